// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/window_counters.h"

#include <chrono>
#include <cstdio>

namespace velunis {

void WindowCounters::CountPicture() {
    if (!on) return;
    ++pictures;
    // A negative time means no picture yet, so later pictures leave the first time alone.
    if (first_picture_epoch_ms < 0) {
        first_picture_epoch_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
    }
}

void WindowCounters::ReportWaiting() const {
    if (!on) return;
    std::fprintf(stderr, "window: waiting keys=%lld\n", static_cast<long long>(keys_had));
}

// Without any picture the time is printed as -1. The casts match %lld, since int64_t is plain long
// on some platforms.
void WindowCounters::ReportEnd(const char* renderer) const {
    if (!on) return;
    std::fprintf(stderr, "window: renderer=%s pictures=%lld first_picture_epoch_ms=%lld\n", renderer,
                 static_cast<long long>(pictures), static_cast<long long>(first_picture_epoch_ms));
}

}  // namespace velunis
