// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace velunis {

// For the window benchmark and tests (VELUNIS_WINDOW_STATS set): pictures
// shown, and when the first one was, in milliseconds of the system clock;
// and on every wait for a key, the keys had so far, so that a driver outside
// knows when a key it sends is the one read there. Lines go to standard
// error, and only when `on`.
struct WindowCounters {
    bool on = false;
    int64_t pictures = 0;
    int64_t keys_had = 0;
    int64_t first_picture_epoch_ms = -1;

    void CountPicture();
    void CountKeys(int64_t keys) { keys_had += keys; }
    // "window: waiting keys=N".
    void ReportWaiting() const;
    // "window: renderer=NAME pictures=N first_picture_epoch_ms=T".
    void ReportEnd(const char* renderer) const;
};

}  // namespace velunis
