// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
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
        CatchUp();
        ++now_ms_;
        ++idle_polls_;
        AllowQuietPollsUntil(quiet_until_ms_);
    }
    bool WaitForNewKey(KeyQueue& queue, const Adapter& screen, int64_t timeout_ms) override;
    int64_t NowMs() override {
        CatchUp();
        return now_ms_;
    }
    void Beep() override {}
    void PaceStep(const Adapter&) override {}
    bool Paces() const override { return false; }
    // Nobody sees this screen until the run ends and it is dumped.
    bool LooksAtScreen() const override { return false; }
    bool KeysArriveUnasked() const override { return false; }

    size_t KeysLeft() const { return keys_.Left(); }
    size_t KeysRead() const { return keys_.Taken(); }

    // Ends the run (RunEnded) once the clock passes `ms`; 0: no limit.
    void LimitVirtualTime(int64_t ms) {
        CatchUp();
        limit_ms_ = ms;
        AllowQuietPollsUntil(0);
    }

protected:
    // For a front-end made from this one that must see every poll and tick
    // (as the page's does): none is taken the quiet way.
    void CountEveryPoll() {
        every_poll_counts_ = true;
        AllowQuietPolls(0);
    }

private:
    // The ticks of the quiet polls taken, into the clock and the idle count.
    void CatchUp() {
        const int64_t polls = QuietPollsTaken();
        now_ms_ += polls;
        idle_polls_ += polls;
    }
    // Empty polls before `until_ms` bring nothing but their tick.
    void AllowQuietPollsUntil(int64_t until_ms) {
        quiet_until_ms_ = until_ms;
        AllowQuietPolls(every_poll_counts_ ? 0 : std::max<int64_t>(0, until_ms - now_ms_));
    }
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
    bool every_poll_counts_ = false;
};

}  // namespace velunis
