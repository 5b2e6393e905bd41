// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velunis {

enum class PtyOutput { None, Some, Closed };

// A program running on a pseudo-terminal of its own, seen from the master
// side: what it writes is read here and what is written here is its input.
class PtyProcess {
public:
    // Output taken per Read, so that keys still get through a flood.
    static constexpr size_t kReadLimit = 64 * 1024;

    // The descriptor a file handed to the program has there.
    static constexpr int kHandedFd = 9;

    // Runs args[0] (looked up in PATH) with `args` and the environment `env`
    // on a new terminal of `rows` x `cols`, its signals back at their
    // defaults and none of this program's files open but `handed_fd`, if
    // any, which it gets as kHandedFd. Null when no terminal could be
    // opened or the program could not be started.
    static std::unique_ptr<PtyProcess> Start(std::vector<std::string> args, std::vector<std::string> env, int rows,
                                             int cols, int handed_fd = -1);

    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;
    // Hangs the terminal up and reaps the program, killing it if it does not
    // leave.
    ~PtyProcess();

    // The master side, non-blocking, to poll on.
    int Master() const { return master_; }
    // Appends what the program has written, up to kReadLimit.
    PtyOutput Read(std::string& out);
    // Writes all of `bytes`, unless the terminal takes nothing for a while.
    void Write(std::string_view bytes);
    // Whether the program has ended (it is reaped then).
    bool Exited();
    // Whether the program or one of its descendants sleeps waiting for
    // input, as the system shows it; true when the system does not tell.
    bool WaitsForInput() const;

private:
    PtyProcess(pid_t pid, int master) : pid_(pid), master_(master) {}

    pid_t pid_;
    int master_;
    bool reaped_ = false;
};

}  // namespace velunis
