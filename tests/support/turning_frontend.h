// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A headless front-end that asks for a turn as the page does: every so
// many polls and pace steps, instead of waiting inside them.
#include <algorithm>
#include <utility>

#include "platform/headless/headless_frontend.h"

namespace velunis::testing {

struct TurningFrontend final : HeadlessFrontend {
    // The page has no quiet poll: every poll and tick counts.
    TurningFrontend(KeyScript keys, int turn_every) : HeadlessFrontend(std::move(keys)), every(turn_every) {
        CountEveryPoll();
    }

    void PollKeys(KeyQueue& queue, const Adapter& screen) override {
        HeadlessFrontend::PollKeys(queue, screen);
        Count();
    }
    void IdleTick() override {
        HeadlessFrontend::IdleTick();
        Count();
    }
    void PaceStep(const Adapter& screen) override {
        HeadlessFrontend::PaceStep(screen);
        Count();
    }
    bool Paces() const override { return true; }
    void TakeTurn(const Adapter&) override {
        ++turns;
        TurnTaken();
        calls_while_due = 0;
    }

    // A call with a turn already due: the loop has not given it yet.
    void Count() {
        if (TurnDue()) most_calls_while_due = std::max(most_calls_while_due, ++calls_while_due);
        if (++calls % every == 0) AskForTurn();
    }

    const int every;
    int calls = 0;
    int turns = 0;
    int calls_while_due = 0;
    int most_calls_while_due = 0;
};

}  // namespace velunis::testing
