// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Permission tests that must hold for a user: root passes every
// permission check, so there they run as the user nobody.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace velunis::testing {

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process, as nobody when the tests run as root;
// its result is the child's exit status (-1 when it did not exit).
inline int InChildWithoutRoot(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                               setresuid(kNobody, kNobody, kNobody) != 0)) {
            _exit(120);
        }
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace velunis::testing
