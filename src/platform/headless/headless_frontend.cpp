// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/headless_frontend.h"

#include <algorithm>

namespace velunis {

namespace {
// A loop that polls without ever blocking would wait for ever for a key
// that only arrives when the program blocks. After this much virtual time
// of empty polls the poll counts as blocking, so a run always ends.
constexpr int64_t kStalledPolls = 600'000;
}  // namespace

void HeadlessFrontend::Deliver(KeyQueue& queue, int64_t arrival_ms) {
    queue.push_back(keys_.Peek().key);
    keys_.Take();
    last_arrival_ms_ = arrival_ms;
    idle_polls_ = 0;
}

void HeadlessFrontend::CheckLimit() const {
    if (limit_ms_ > 0 && now_ms_ > limit_ms_) throw RunEnded{};
}

void HeadlessFrontend::PollKeys(KeyQueue& queue, const Adapter&) {
    CatchUp();
    CheckLimit();
    while (keys_.Left() > 0 && keys_.Peek().wait_ms && last_arrival_ms_ + *keys_.Peek().wait_ms <= now_ms_) {
        Deliver(queue, last_arrival_ms_ + *keys_.Peek().wait_ms);
    }
    if (idle_polls_ >= kStalledPolls && queue.empty()) {
        if (keys_.Left() == 0) throw RunEnded{};
        if (!keys_.Peek().wait_ms) Deliver(queue, now_ms_);
    }
    // Empty polls from now on only tick, each adding one to both the clock
    // and the idle count, until one of these.
    int64_t until = now_ms_ + (kStalledPolls - idle_polls_);
    if (limit_ms_ > 0) until = std::min(until, limit_ms_ + 1);
    if (keys_.Left() > 0 && keys_.Peek().wait_ms) until = std::min(until, last_arrival_ms_ + *keys_.Peek().wait_ms);
    AllowQuietPollsUntil(until);
}

bool HeadlessFrontend::WaitForNewKey(KeyQueue& queue, const Adapter&, int64_t timeout_ms) {
    CatchUp();
    AllowQuietPollsUntil(0);
    idle_polls_ = 0;
    CheckLimit();
    const bool unlimited = timeout_ms < 0;
    if (keys_.Left() == 0) {
        if (unlimited) throw RunEnded{};
        now_ms_ += timeout_ms;
        return false;
    }
    const ScriptKey& key = keys_.Peek();
    if (!key.wait_ms) {
        // Keys without a wait arrive only when the program blocks without a time limit.
        if (unlimited) {
            Deliver(queue, now_ms_);
            return true;
        }
        now_ms_ += timeout_ms;
        return false;
    }
    const int64_t arrival_ms = last_arrival_ms_ + *key.wait_ms;
    if (unlimited || arrival_ms <= now_ms_ + timeout_ms) {
        now_ms_ = std::max(now_ms_, arrival_ms);
        Deliver(queue, arrival_ms);
        return true;
    }
    now_ms_ += timeout_ms;
    return false;
}

}  // namespace velunis
