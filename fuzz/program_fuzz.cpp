// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the whole program: the first byte picks one of the
// soak's eight configurations, the rest is a key script (whole_program_run.h).
#include <cstdint>
#include <string>

#include "whole_program_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velunis;
    if (size == 0) return 0;
    KeyScript keys;
    try {
        keys = KeyScript(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const KeyScriptError&) {
        return 0;
    }
    fuzzing::RunWholeProgram(data[0], std::move(keys));
    return 0;
}
