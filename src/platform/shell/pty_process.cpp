// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shell/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace velunis {

namespace {

using Clock = std::chrono::steady_clock;

// The limit is on a single stall: Write waits afresh whenever the terminal is full again after
// taking some bytes.
constexpr int kWriteWaitMs = 100;    // how long a full terminal may hold up a write
constexpr int kHangupGraceMs = 300;  // time a hung-up program has to leave before it is killed

constexpr std::array kDefaultSignals{SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE, SIGXFSZ,
                                     SIGTERM, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU};

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecProgram(char* const argv[], char* const envp[], int status_fd, int handed_fd) {
    // A blocked-signal mask survives exec, so without this the program would inherit whatever this
    // process had blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Exec resets handled signals by itself but leaves ignored ones ignored; a shell that
    // inherited an ignored SIGINT could not be interrupted.
    for (const int sig : kDefaultSignals) signal(sig, SIG_DFL);
    // The program's own files (printer, window) are not the child's.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (handed_fd >= 0) {
        // The pipe may itself have landed on kHandedFd, where the dup2 below would close it. Its
        // copy goes to 10 or higher and stays close-on-exec, so the parent still sees end of file
        // when exec succeeds.
        if (status_fd == PtyProcess::kHandedFd)
            status_fd = fcntl(status_fd, F_DUPFD_CLOEXEC, PtyProcess::kHandedFd + 1);
        if (handed_fd == PtyProcess::kHandedFd) {
            // dup2 onto the same number does nothing and would leave the close-on-exec flag that
            // close_range has just set, so the flag is cleared by hand. In the other branch the
            // copy dup2 makes starts with the flag clear.
            fcntl(handed_fd, F_SETFD, 0);
        } else {
            dup2(handed_fd, PtyProcess::kHandedFd);
        }
    }
    // Returns only on failure; what follows reports that to the parent waiting in Start.
    execvpe(argv[0], argv, envp);
    const char failed = 1;
    if (write(status_fd, &failed, 1) < 0) {
    }
    // _exit runs no exit handlers and flushes no stdio buffers, which here are copies of the
    // parent's.
    _exit(127);
}

// The pointers lead into `strings` itself, so the vector must outlive them and stay unchanged
// until exec.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// `ok` says only that the file could be opened: an empty file gives empty text with `ok` true. No
// more than 512 bytes are taken.
std::string ReadSmallFile(const std::string& path, bool& ok) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "r");
    ok = file != nullptr;
    if (file == nullptr) return text;
    char buffer[512];
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    text.assign(buffer, got);
    return text;
}

}  // namespace

std::unique_ptr<PtyProcess> PtyProcess::Start(std::vector<std::string> args, std::vector<std::string> env, int rows,
                                              int cols, int handed_fd) {
    // Both arrays are built before the fork because the child may not allocate memory.
    std::vector<char*> envp = NullTerminated(env);
    std::vector<char*> argv = NullTerminated(args);

    // Closes by itself when exec succeeds; a byte on it means exec failed.
    std::array<int, 2> status{};
    if (pipe2(status.data(), O_CLOEXEC) != 0) return nullptr;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    int master = -1;
    // The child gets the terminal as its standard input, output and error and as its controlling
    // terminal; the parent gets only the master.
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        close(status[0]);
        ExecProgram(argv.data(), envp.data(), status[1], handed_fd);
    }
    // While the parent held this write end, the read below would never see end of file after a
    // successful exec.
    close(status[1]);
    if (pid < 0) {
        close(status[0]);
        return nullptr;
    }
    // From here on the object owns the child and the master, so the failure return below closes
    // and reaps through the destructor.
    std::unique_ptr<PtyProcess> child(new PtyProcess(pid, master));
    char failed = 0;
    ssize_t got = 0;
    do {
        got = read(status[0], &failed, 1);
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    // 0 is end of file, so exec took place; 1 is the failure byte, and a negative value means the
    // outcome is unknown and counts as failure.
    if (got != 0) return nullptr;
    // Read and Write rely on EAGAIN to learn that the terminal has nothing to give or no room.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return child;
}

PtyProcess::~PtyProcess() {
    close(master_);
    // Once reaped, the pid may belong to another process and must not be signalled.
    if (reaped_) return;
    kill(pid_, SIGHUP);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHangupGraceMs);
    while (!Exited() && Clock::now() < deadline) usleep(2000);
    if (reaped_) return;
    // SIGKILL cannot be caught or ignored, so the wait below needs no time limit.
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Closed can come from a call that has also appended text, so the caller must use `out` whatever
// the result.
PtyOutput PtyProcess::Read(std::string& out) {
    std::array<char, 4096> buffer{};
    PtyOutput result = PtyOutput::None;
    // The size is tested before each read, so `out` can end up to 4095 bytes over the limit. Text
    // already in `out` counts too: at the limit or above, nothing is read and the result is None.
    while (out.size() < kReadLimit) {
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n > 0) {
            out.append(buffer.data(), static_cast<size_t>(n));
            result = PtyOutput::Some;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return result;
        } else {
            // End of file or EIO: nobody holds the terminal open any more.
            return PtyOutput::Closed;
        }
    }
    return result;
}

void PtyProcess::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        pollfd writable{master_, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && poll(&writable, 1, kWriteWaitMs) > 0) continue;
        return;  // a terminal that takes nothing more loses the rest
    }
}

bool PtyProcess::Exited() {
    if (!reaped_) {
        const pid_t got = waitpid(pid_, nullptr, WNOHANG);
        // ECHILD means there is no such child left to wait for; without it this would answer false
        // for ever. The answer stays true once given, and the destructor then sends no signals.
        reaped_ = got == pid_ || (got < 0 && errno == ECHILD);
    }
    return reaped_;
}

bool PtyProcess::WaitsForInput() const {
    // The kernel functions a process sleeps in while it reads a terminal or
    // waits on one with select or poll.
    static constexpr std::array<std::string_view, 4> kReading = {"wait_woken", "n_tty_read", "do_select",
                                                                 "do_sys_poll"};
    // Walks the process tree from the program down, since the reader may be a command the shell
    // has started. At most 64 processes are looked at, which bounds the work on each call.
    std::vector<pid_t> pending{pid_};
    for (size_t visited = 0; !pending.empty() && visited < 64; ++visited) {
        const pid_t pid = pending.back();
        pending.pop_back();
        const std::string dir = "/proc/" + std::to_string(pid);
        bool ok = false;
        const std::string wchan = ReadSmallFile(dir + "/wchan", ok);
        // Only the program itself counts as unknown when unreadable. A descendant may simply have
        // ended since it was listed, and is then passed over.
        if (!ok && pid == pid_) return true;
        if (std::find(kReading.begin(), kReading.end(), wchan) != kReading.end()) return true;
        const std::string children = ReadSmallFile(dir + "/task/" + std::to_string(pid) + "/children", ok);
        if (!ok && pid == pid_) return true;
        const char* at = children.c_str();
        char* end = nullptr;
        // strtol leaves `end` at `at` when no number is left: "12 34 " gives 12, then 34, then
        // stops.
        for (long child = std::strtol(at, &end, 10); end != at; child = std::strtol(at, &end, 10)) {
            pending.push_back(static_cast<pid_t>(child));
            at = end;
        }
    }
    return false;
}

}  // namespace velunis
