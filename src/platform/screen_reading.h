// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/adapter.h"

namespace velunis {

// The screen as a person who cannot see it is told it: one UTF-8 line per
// text row, frames and unreadable cells as blanks, runs of blanks as one,
// no blanks at either end. Empty rows stay, so a line's index is its row - 1.
std::vector<std::string> ScreenLines(const Adapter& screen);

// What a front-end that reads the screen aloud is given each time the
// program waits: the whole screen, and the lines that are not what they
// were at the last wait (top to bottom, empty ones left out), so a result
// is said once.
struct ScreenReading {
    std::vector<std::string> lines;
    std::vector<std::string> changed;
};

// Remembers the lines of the last wait.
class ScreenReader {
public:
    // False when nothing changed since the last call.
    bool Read(const Adapter& screen, ScreenReading& reading);

private:
    std::vector<std::string> last_;
};

// Where spoken lines go: speech-dispatcher in the window, a recorder in tests.
class SpeechSink {
public:
    virtual ~SpeechSink() = default;
    virtual void Say(std::string_view utf8) = 0;
    // Stops what is being said (a new screen makes it stale).
    virtual void Hush() {}
};

}  // namespace velunis
