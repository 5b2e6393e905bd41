// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/frontend.h"

namespace velunis {

namespace {
// More changed lines than this are a new screen: what was still being said
// of the old one is stopped.
constexpr size_t kNewScreenLines = 3;
}  // namespace

void Frontend::ScreenRead(const ScreenReading& reading) {
    if (speech_ == nullptr || reading.changed.empty()) return;
    if (reading.changed.size() > kNewScreenLines) speech_->Hush();
    for (const std::string& line : reading.changed) speech_->Say(line);
}

}  // namespace velunis
