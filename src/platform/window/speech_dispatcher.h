// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <string>

#include "platform/screen_reading.h"

namespace velunis {

// Lines said through speech-dispatcher, in Catalan where the voice has it.
// Null, with the reason in `error`, when the service cannot be reached (or
// the program was built without libspeechd).
std::unique_ptr<SpeechSink> MakeSpeechDispatcher(std::string& error);

}  // namespace velunis
