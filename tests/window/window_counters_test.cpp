// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/window_counters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace velunis {
namespace {

// Checks the counters alone, without a window: what they add up, and the exact text they report on
// standard error. The clock here gives milliseconds since the epoch, the unit of
// first_picture_epoch_ms, so the two can be compared directly.
int64_t EpochMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The lines the window benchmark and the X connection tests read.
TEST(WindowCountersTest, ReportsThePicturesAndKeysWhenOn) {
    WindowCounters counters;
    counters.on = true;
    const int64_t before = EpochMs();
    counters.CountPicture();
    const int64_t after = EpochMs();
    const int64_t first = counters.first_picture_epoch_ms;
    EXPECT_GE(first, before);
    EXPECT_LE(first, after);
    // Longer than the clock's one millisecond step, so a second picture that overwrote the time
    // would show a different value.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    counters.CountPicture();
    EXPECT_EQ(counters.first_picture_epoch_ms, first);  // the first picture's time stays
    counters.CountKeys(2);
    counters.CountKeys(1);
    testing::internal::CaptureStderr();
    counters.ReportWaiting();
    counters.ReportEnd("software");
    // The whole text is compared, so wording, order and line ends count; keys=3 is the sum of 2
    // and 1.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "window: waiting keys=3\nwindow: renderer=software pictures=2 first_picture_epoch_ms=" +
                  std::to_string(first) + "\n");
}

TEST(WindowCountersTest, SaysNothingWhenOff) {
    // Counting is off unless switched on, so the calls below must leave no trace.
    WindowCounters counters;
    counters.CountPicture();
    counters.CountKeys(4);
    testing::internal::CaptureStderr();
    counters.ReportWaiting();
    counters.ReportEnd("gpu");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(counters.pictures, 0);
    // -1 means that no picture has been counted yet.
    EXPECT_EQ(counters.first_picture_epoch_ms, -1);
}

}  // namespace
}  // namespace velunis
