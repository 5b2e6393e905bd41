// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend.h"

namespace velunis {

// The browser page: the emulated screen on a canvas, keys from the page's
// key events, the beep through Web Audio, drawing paced as in the window.
// Every wait gives the browser its turn (the program is compiled with
// Asyncify); a wait for a key sleeps until a key event or the test hook's
// key script wakes it, with no timer running meanwhile. The page's side is
// web/velunis-page.js.

// A key of the test hook's key script: without `wait_ms` it arrives when
// the program next waits for a key without a time limit, with it that many
// milliseconds after the previous key (as in the headless runner).
struct ScriptedKey {
    Key key;
    std::optional<int64_t> wait_ms;
};

struct WebOptions {
    int pace_ms_per_column = -1;  // -1: the window's pace; 0: no pacing
    // Every poll and pace step asks for a browser turn (the tests' ?turns=all):
    // each place that polls then returns to the browser and resumes.
    bool turn_at_every_poll = false;
    // Reads a key script; throws std::exception for a bad one.
    std::function<std::vector<ScriptedKey>(std::string_view)> read_key_script;
};

std::unique_ptr<Frontend> MakeWebFrontend(const WebOptions& options);

// The page's query settings: the command tail (?tail=), the pace (?pace=)
// and ?turns=all.
std::string PageTail();
int PagePace();
bool PageTurnsAtEveryPoll();

// Hands a finished PDF to the page, which offers it as a download.
void OfferDownload(const std::string& file_name, const std::string& bytes);

}  // namespace velunis
