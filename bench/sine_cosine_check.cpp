// SPDX-License-Identifier: GPL-2.0-or-later
// Compares the evaluator's sine and cosine with the C library's over every
// float argument, both signs: the float each stores must be the float the
// library's double rounds to. Prints how many arguments were compared, how
// many the library decided, and any difference; exits 1 on a difference.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "expr/sine_cosine.h"

namespace {

struct Tally {
    uint64_t compared = 0;
    uint64_t by_library = 0;
    uint64_t different = 0;
    uint32_t first_different = 0;
};

float FloatOf(uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void Check(uint64_t from, uint64_t to, Tally& t) {
    using namespace velunis;
    for (uint64_t b = from; b < to; ++b) {
        const auto bits = static_cast<uint32_t>(b);
        const float x = FloatOf(bits);
        if (!std::isfinite(x)) continue;
        const double d = x;
        const float ours_sin = static_cast<float>(SineOfFloat(x));
        const float ours_cos = static_cast<float>(CosineOfFloat(x));
        const float lib_sin = static_cast<float>(std::sin(d));
        const float lib_cos = static_cast<float>(std::cos(d));
        t.compared += 2;
        if (std::fabs(d) < sine_cosine_detail::kLimit) {
            t.by_library += !sine_cosine_detail::RoundsSurely(sine_cosine_detail::Reduced(d, 0));
            t.by_library += !sine_cosine_detail::RoundsSurely(sine_cosine_detail::Reduced(d, 1));
        } else {
            t.by_library += 2;
        }
        if (std::memcmp(&ours_sin, &lib_sin, sizeof(float)) != 0 || std::memcmp(&ours_cos, &lib_cos, sizeof(float)) != 0) {
            if (t.different++ == 0) t.first_different = bits;
        }
    }
}

}  // namespace

int main() {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    // Every bit pattern: both signs, past the limit too (the library's path).
    constexpr uint64_t kAll = uint64_t{1} << 32;
    const uint64_t chunk = kAll / 4096;
    std::atomic<uint64_t> next{0};
    std::vector<Tally> tallies(threads);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) {
        pool.emplace_back([&, i] {
            for (uint64_t c = next++; c * chunk < kAll; c = next++) {
                Check(c * chunk, (c + 1) * chunk, tallies[i]);
            }
        });
    }
    for (std::thread& t : pool) t.join();
    Tally all;
    for (const Tally& t : tallies) {
        all.compared += t.compared;
        all.by_library += t.by_library;
        if (t.different != 0 && all.different == 0) all.first_different = t.first_different;
        all.different += t.different;
    }
    std::printf("sine and cosine: %llu values compared, %llu decided by the library, %llu different\n",
                static_cast<unsigned long long>(all.compared), static_cast<unsigned long long>(all.by_library),
                static_cast<unsigned long long>(all.different));
    if (all.different != 0) {
        std::printf("first different argument: %a\n", static_cast<double>(FloatOf(all.first_different)));
        return 1;
    }
    return 0;
}
