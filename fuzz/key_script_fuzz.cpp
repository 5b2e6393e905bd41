// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for key scripts: any bytes are either refused with a
// position inside the text or give keys the keyboard can hold, the count
// of the checking pass equal to the keys then taken, and no wait past the
// limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless/key_script.h"

namespace {
void Require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    velunis::KeyScript script;
    try {
        script = velunis::KeyScript(text);
    } catch (const velunis::KeyScriptError& e) {
        Require(e.line >= 1 && e.column >= 1);
        Require(static_cast<size_t>(e.line) <= size + 1 && static_cast<size_t>(e.column) <= size + 1);
        return 0;
    }
    size_t taken = 0;
    while (script.Left() > 0) {
        const velunis::ScriptKey& key = script.Peek();
        Require(key.key.size() == 1 || (key.key.size() == 2 && key.key[0] == '\0'));
        if (key.wait_ms) Require(*key.wait_ms >= 0 && *key.wait_ms <= velunis::kMaxWaitMs);
        script.Take();
        ++taken;
    }
    Require(taken == script.size());
    Require(taken <= size);
    return 0;
}
