// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

#include "platform/frontend.h"
#include "platform/headless/key_script.h"

namespace velunis {

// The in-memory front-end: keys from a key script, virtual time, no sound.
// The clock starts at 0, advances 1 ms at every ReadKey that finds no key,
// by the time a pause lasts, and up to the next key's arrival while the
// program waits. When the program waits for a key and the script has none
// left, RunEnded is thrown.
class HeadlessFrontend : public Frontend {
public:
    explicit HeadlessFrontend(KeyScript keys) : keys_(std::move(keys)) {}

    void PollKeys(KeyQueue& queue, const Adapter& screen) override;
    void IdleTick() override {
        ++now_ms_;
        ++idle_polls_;
    }
    bool QuietPoll() override {
        if (now_ms_ >= quiet_until_ms_) return false;
        HeadlessFrontend::IdleTick();
        return true;
    }
    bool WaitForNewKey(KeyQueue& queue, const Adapter& screen, int64_t timeout_ms) override;
    int64_t NowMs() override { return now_ms_; }
    void Beep() override {}
    void PaceStep(const Adapter&) override {}
    // Nobody sees this screen until the run ends and it is dumped.
    bool LooksAtScreen() const override { return false; }
    bool KeysArriveUnasked() const override { return false; }

    size_t KeysLeft() const { return keys_.Left(); }
    size_t KeysRead() const { return keys_.Taken(); }

    // Ends the run (RunEnded) once the clock passes `ms`; 0: no limit.
    void LimitVirtualTime(int64_t ms) {
        limit_ms_ = ms;
        quiet_until_ms_ = 0;
    }

private:
    void Deliver(KeyQueue& queue, int64_t arrival_ms);
    void CheckLimit() const;

    KeyScript keys_;
    int64_t limit_ms_ = 0;
    int64_t now_ms_ = 0;
    int64_t last_arrival_ms_ = 0;
    int64_t idle_polls_ = 0;
    // Before this time a poll with nothing queued brings nothing: no timed
    // key arrives, the limit and the stall lie later. Set by PollKeys.
    int64_t quiet_until_ms_ = 0;
};

}  // namespace velunis
