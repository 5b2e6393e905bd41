// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the whole program on key scripts made of what a
// person types: the fuzzed bytes choose named keys, waits, menu letters,
// formulas (well formed or not) and, now and then, a bad brace. A script
// the check refuses must be refused at a position inside it; any other
// runs whole, as in program_fuzz (whole_program_run.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "whole_program_run.h"

namespace {

using namespace velunis;

constexpr std::array<const char*, 44> kNamedKeys = {
    "{Enter}",  "{Esc}",    "{Tab}",    "{Backspace}", "{Space}",  "{Del}",    "{Up}",         "{Down}",     "{Left}",
    "{Right}",  "{PgUp}",   "{PgDn}",   "{Home}",      "{End}",    "{F1}",     "{F2}",         "{F3}",       "{F4}",
    "{F5}",     "{F6}",     "{F7}",     "{F8}",        "{F9}",     "{Ctrl+A}", "{Ctrl+C}",     "{Ctrl+D}",   "{Ctrl+L}",
    "{Ctrl+P}", "{Ctrl+S}", "{Ctrl+Z}", "{Ctrl+Left}", "{LBrace}", "{#0}",     "{#7}",         "{#27}",      "{#127}",
    "{#200}",   "{#255}",   "y",        "n",           "s",        "S",        "{Enter}{Esc}", "{Esc}{Esc}",
};

// The letters of the menus: the main form's commands, the studies, the
// print menu and the boxes' answers.
constexpr std::string_view kMenuLetters = "MIOTDFHKQRSCNAE0123456789ABCDEFGHJLPUVWXYZ;,";
// The study menu's options, after O.
constexpr std::string_view kStudyOptions = "0123456789ABCDEFGHR";

constexpr std::array<const char*, 22> kFormulaParts = {
    "X", "X",    "2",    "0.5",  "1E3", "-",    "+",    "*",    "/",    "^",    "(",
    ")", "SIN(", "COS(", "TAN(", "LN(", "LOG(", "EXP(", "ABS(", "ASI(", "ATA(", "SIG(",
};

// Braces the check must refuse, each at its own position.
constexpr std::array<const char*, 12> kBadBraces = {
    "{", "}{", "{Foo}", "{F11}", "{#256}", "{#-1}", "{Ctrl+1}", "{wait}", "{wait x}", "{wait 86400001}", "{Enter", "{}",
};

std::string Formula(FuzzedDataProvider& in) {
    std::string formula;
    for (int n = in.ConsumeIntegralInRange(1, 12); n > 0; --n) {
        formula += kFormulaParts[in.ConsumeIntegralInRange<size_t>(0, kFormulaParts.size() - 1)];
    }
    return formula;
}

std::string Script(FuzzedDataProvider& in) {
    // A first key for the title screen.
    std::string script = "A";
    while (in.remaining_bytes() > 0 && script.size() < 4096) {
        switch (in.ConsumeIntegralInRange(0, 9)) {
            case 0:
            case 1: script += kNamedKeys[in.ConsumeIntegralInRange<size_t>(0, kNamedKeys.size() - 1)]; break;
            case 2: script += "{wait " + std::to_string(in.ConsumeIntegralInRange(0, 5000)) + "}"; break;
            case 3:
            case 4: script += kMenuLetters[in.ConsumeIntegralInRange<size_t>(0, kMenuLetters.size() - 1)]; break;
            case 5:
                // A function typed in the next field, or over the one there.
                script += (in.ConsumeBool() ? "{Tab}s" : "") + Formula(in) + "{Enter}";
                break;
            case 6:
                script +=
                    "O" + std::string(1, kStudyOptions[in.ConsumeIntegralInRange<size_t>(0, kStudyOptions.size() - 1)]);
                break;
            case 7:
                // A value at a prompt.
                script +=
                    std::to_string(in.ConsumeIntegralInRange(-100, 100)) + (in.ConsumeBool() ? ".5" : "") + "{Enter}";
                break;
            case 8:
                script += static_cast<char>(in.ConsumeIntegralInRange(32, 126));
                if (script.back() == '{') script.back() = '(';
                break;
            default:
                if (in.ConsumeIntegralInRange(0, 7) == 0) {
                    script += kBadBraces[in.ConsumeIntegralInRange<size_t>(0, kBadBraces.size() - 1)];
                } else {
                    script += in.ConsumeBool() ? "\n" : " ";
                }
                break;
        }
    }
    return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto configuration = in.ConsumeIntegral<uint8_t>();
    const std::string script = Script(in);
    KeyScript keys;
    try {
        keys = KeyScript(script);
    } catch (const KeyScriptError& e) {
        // Refused where the fault is: a line and column of the text.
        int lines = 1;
        for (const char c : script) lines += c == '\n';
        fuzzing::Require(e.line >= 1 && e.line <= lines && e.column >= 1);
        return 0;
    }
    fuzzing::RunWholeProgram(configuration, std::move(keys));
    return 0;
}
