// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One headless run through a key script made of steps, showing the screen
// wherever a run of the steps so far would have ended: a walk of N steps
// costs one run instead of N runs from the start.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_frontend.h"

namespace velunis::testing {

// The steps' key scripts joined into one script.
inline std::string JoinedSteps(const std::vector<std::string>& steps) {
    std::string keys;
    for (const std::string& step : steps) keys += step + "\n";  // line breaks are no keys
    return keys;
}

class StepFrontend final : public HeadlessFrontend {
public:
    // at_step_end(n, screen) is called when the keys of steps 0..n are all
    // used and the program blocks for the next key, as a run of those keys
    // alone would end there (RunEnded); the last steps end with the run.
    // A step after the first may not start with {wait N}: such a key can
    // arrive inside a pause, where a run without it would have gone on.
    StepFrontend(const std::vector<std::string>& steps, std::function<void(size_t, const Adapter&)> at_step_end)
        : HeadlessFrontend(ParseKeyScript(JoinedSteps(steps))), at_step_end_(std::move(at_step_end)) {
        size_t keys = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            KeyScript step = ParseKeyScript(steps[i]);
            if (i > 0 && step.Left() > 0 && step.Peek().wait_ms) {
                throw std::invalid_argument("step " + std::to_string(i) + " starts with a {wait}");
            }
            keys += step.size();
            step_ends_.push_back(keys);
        }
    }

    void PollKeys(KeyQueue& queue, const Adapter& screen) override {
        const size_t before = KeysRead();
        HeadlessFrontend::PollKeys(queue, screen);
        StepsEnded(before, screen);
    }

    bool WaitForNewKey(KeyQueue& queue, const Adapter& screen, int64_t timeout_ms) override {
        const size_t before = KeysRead();
        const bool key = HeadlessFrontend::WaitForNewKey(queue, screen, timeout_ms);
        StepsEnded(before, screen);
        return key;
    }

    // The steps whose screen has not been shown: those the run ended after.
    size_t StepsShown() const { return shown_; }
    size_t Steps() const { return step_ends_.size(); }

private:
    // A key that follows a step without a wait arrives only where a run
    // without it ends: a wait without limit, or a poll that stalls. The
    // screen is still as the program left it then.
    void StepsEnded(size_t keys_before, const Adapter& screen) {
        while (shown_ < step_ends_.size() && step_ends_[shown_] < KeysRead()) {
            if (step_ends_[shown_] != keys_before) throw std::logic_error("a step ended inside one delivery of keys");
            at_step_end_(shown_++, screen);
        }
    }

    std::function<void(size_t, const Adapter&)> at_step_end_;
    std::vector<size_t> step_ends_;  // the keys of steps 0..n, for every n
    size_t shown_ = 0;
};

}  // namespace velunis::testing
