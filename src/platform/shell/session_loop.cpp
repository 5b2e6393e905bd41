// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shell/session_loop.h"

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace velunis {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 20;  // longest wait for output before the keyboard is looked at again
// Silence after which a scripted run blocks for its next key: one poll when
// the process or a program it started waits to read the terminal, else
// longer (the process may be leaving, or run a command that reads nothing).
constexpr int64_t kQuietMs = kPollMs;
constexpr int64_t kLongQuietMs = 200;
constexpr int kLastOutputMs = 300;  // wait for the output of a process that has ended
// Longest a key script's next key waits for a process that never stops
// writing (yes): a script always reaches its end.
constexpr int64_t kBusyKeyMs = 500;

// What the process wrote last may still be on its way through the
// terminal; it has all come once nobody holds the terminal open, unless a
// process it left behind still does.
void DrainLastOutput(ShellTerminal& terminal, PtyProcess& process) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kLastOutputMs);
    std::string output;
    for (;;) {
        output.clear();
        const PtyOutput got = process.Read(output);
        terminal.Feed(output);
        if (got == PtyOutput::Closed || Clock::now() >= deadline) return;
        pollfd readable{process.Master(), POLLIN, 0};
        poll(&readable, 1, kPollMs);
    }
}

}  // namespace

void RunSessionLoop(Platform& io, ShellTerminal& terminal, PtyProcess& process) {
    TextPage& page = io.Screen().pages[0];
    auto quiet_since = Clock::now();
    auto key_due_since = quiet_since;
    int64_t clock_at_quiet = io.NowMs();
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    std::string output;
    for (;;) {
        pollfd readable{process.Master(), POLLIN, 0};
        bool busy = false;
        bool closed = false;
        if (poll(&readable, 1, kPollMs) > 0) {
            output.clear();
            closed = process.Read(output) == PtyOutput::Closed;
            terminal.Feed(output);
            busy = !output.empty();
        }
        if (!closed && process.Exited()) {
            DrainLastOutput(terminal, process);
            closed = true;
        }
        terminal.Show(page);
        for (int bells = terminal.TakeBells(); bells > 0; --bells) io.Beep();
        if (closed) return;

        const Key key = io.ReadKey();
        if (!key.empty()) {
            terminal.Type(key);
            busy = true;
            key_due_since = Clock::now();
        }
        if (busy && !io.KeysArriveUnasked() && since(key_due_since) >= kBusyKeyMs) {
            io.AwaitKey();
            key_due_since = Clock::now();
        }
        if (busy) {
            quiet_since = Clock::now();
            clock_at_quiet = io.NowMs();
            continue;
        }
        // A clock that stood nearly still while real time went by is a key
        // script's, whose keys come only when the program blocks for one.
        const int64_t quiet_ms = since(quiet_since);
        if ((io.NowMs() - clock_at_quiet) * 2 >= quiet_ms) continue;
        if (quiet_ms >= kLongQuietMs || (quiet_ms >= kQuietMs && process.WaitsForInput())) io.AwaitKey();
    }
}

}  // namespace velunis
