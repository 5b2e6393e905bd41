// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Seeded random key scripts drawn from every key the program reacts to.
#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace velunis::testing {

// `picks` keys or phrases are drawn, so the script holds at least that
// many keys; the caller counts the keys a run actually read.
inline std::string RandomKeyScript(uint32_t seed, int picks) {
    static const std::array<const char*, 88> kKeys = {
        // The formula language.
        "X", "S", "I", "N", "C", "O", "T", "A", "L", "G", "E", "P", "B", "x", "s", "n", "0", "1", "2", "3", "4", "5",
        "6", "7", "8", "9", ".", "+", "-", "*", "/", "^", "(", ")", "(", ")",
        // Editing and moving.
        "{Left}", "{Right}", "{Up}", "{Down}", "{Del}", "{Backspace}", "{Space}", "{Home}", "{End}", "{PgUp}", "{PgDn}",
        "{Ctrl+Left}",
        // Commands, boxes, menus and options.
        "{Enter}", "{Enter}", "{Esc}", "{Tab}", "{F1}", "{F4}", "{F5}", "{F9}", "{F10}", "{F2}", "{Ctrl+A}", "{Ctrl+C}",
        "{Ctrl+D}", "{Ctrl+L}", "{Ctrl+S}", "{Ctrl+P}", "M", "M", "I", "O", "O", "R", "T", "D", "F", "H", "K", "Q", ";",
        "n", "s", "y", "{#127}", "{#200}", "{#7}", "Z", "%", ",", "a", "b",
    };
    // Whole phrases now and then, so that runs reach the graph and the studies.
    static const std::array<const char*, 16> kPhrases = {
        "{Tab}sX^2-2{Enter}", "{Tab}sSIN(X){Enter}", "{Tab}s1/X{Enter}", "{Tab}sX*X*X-3*X{Enter}",
        "{Tab}sX{Down}-X{Enter}", "{Tab}sTAN(X){Enter}",
        "O1", "O2", "O3", "O4", "O5", "O7", "O8", "O9", "OB", "OF",
    };
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick_phrase(0, kPhrases.size() - 1);
    std::uniform_int_distribution<size_t> pick(0, kKeys.size() - 1);
    std::uniform_int_distribution<int> chance(0, 99);
    std::uniform_int_distribution<int> wait_ms(0, 400);
    // A first key for the title screen, then keys; now and then one that
    // arrives while the program draws or sweeps.
    std::string script = "A";
    if (chance(random) < 50) script += kPhrases[pick_phrase(random) % 6];
    for (int i = 0; i < picks; ++i) {
        const int roll = chance(random);
        if (roll < 8) script += "{wait " + std::to_string(wait_ms(random)) + "}";
        if (roll >= 90) {
            script += kPhrases[pick_phrase(random)];
        } else {
            script += kKeys[pick(random)];
        }
    }
    return script;
}

}  // namespace velunis::testing
