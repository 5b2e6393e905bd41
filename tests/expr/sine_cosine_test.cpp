// SPDX-License-Identifier: GPL-2.0-or-later
// The evaluator's own sine and cosine store the float the C library's would:
// at random arguments of every size, and where it is hardest, at the floats
// nearest to the multiples of pi/2 (the reduced argument is tiny there).
// bench/sine_cosine_check goes through every float.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "expr/sine_cosine.h"

namespace velunis {
namespace {

// 1 when the sine or the cosine of x differs from the library's.
int Disagreements(float x) {
    const auto ours_sin = static_cast<float>(SineOfFloat(x));
    const auto ours_cos = static_cast<float>(CosineOfFloat(x));
    const auto lib_sin = static_cast<float>(std::sin(static_cast<double>(x)));
    const auto lib_cos = static_cast<float>(std::cos(static_cast<double>(x)));
    const bool same = std::memcmp(&ours_sin, &lib_sin, sizeof(float)) == 0 &&
                      std::memcmp(&ours_cos, &lib_cos, sizeof(float)) == 0;
    return same ? 0 : 1;
}

// Arguments whose library sine or cosine lies within 160 units of the
// double's last place from the middle between two floats, found by going
// through every float below 200: a result a little less exact than the
// library's, or let through too near the middle, rounds the other way here.
constexpr float kHardest[] = {
    0x1.20ffccp-7f, 0x1p-12f, 0x1.8f219cp+5f, 0x1.a8872ap-11f, 0x1.e7061ep-2f, 0x1.6f1b7p+5f, 
    0x1.9eab2ep-4f, 0x1.a88a5p+6f, 0x1.1e377ap-11f, 0x1.bf4e1cp-3f, 0x1.0ca1d4p-5f, 0x1.fffffcp-13f, 
    0x1.b5f77p-2f, 0x1.01a84cp-1f, 0x1.2cf7dp-4f, 0x1.8198aep-2f, 0x1.5d798cp-6f, 0x1.bb67bp-12f, 
    0x1.91b9d4p-1f, 0x1.4b5168p-5f, 0x1.efbdecp-11f, 0x1.59a062p-8f, 0x1.d12ecep-12f, 0x1.0da308p-9f, 
    0x1.c73078p-6f, 0x1.250cp-11f, 0x1.894b14p-1f, 0x1.8b3bfp+5f, 0x1.b69fe8p+3f, 0x1.16f834p-10f, 
    0x1.4fd68p-1f, 0x1.7d990cp-3f, 0x1.45beeap+2f, 0x1.efa36ap-4f, 0x1.a03d0ap+4f, 0x1.2561d8p+0f, 
    0x1.7bfee6p+3f, 0x1.b823dap-3f, 0x1.32bb74p+5f, 0x1.d12ed4p-12f, 0x1.f8bb2ap-8f, 0x1.6f4d1ep+6f, 
    0x1.b4cf56p+2f, 0x1.4432b2p+0f, 0x1.5b27d8p-1f, 0x1.d38c8ap+0f, 0x1.8c8b3ap-1f, 0x1.7f953ep-5f, 
    0x1.155138p-5f, 0x1.250bfcp-11f, 0x1.0122f4p+5f, 0x1.14a522p+6f, 0x1.645642p-10f, 0x1.79464ap-9f, 
    0x1.fffffap-13f, 0x1.f2b5fcp+5f, 0x1.3b6e46p-3f, 0x1.908c6ap-2f, 0x1.6a6664p+0f, 0x1.0e2b36p+5f
};

TEST(SineCosine, StoresWhatTheLibraryStores) {
    int different = 0;
    for (const float x : kHardest) different += Disagreements(x) + Disagreements(-x);
    EXPECT_EQ(different, 0) << "at the hardest arguments";
    std::mt19937 random(20261225);
    // Random bit patterns: every exponent, both signs, NaN and infinities.
    for (int i = 0; i < 2'000'000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(random());
        float x = 0;
        std::memcpy(&x, &bits, sizeof x);
        different += Disagreements(x);
    }
    // The plot's and studies' usual range, densely.
    std::uniform_real_distribution<float> usual(-100.0f, 100.0f);
    for (int i = 0; i < 1'000'000; ++i) different += Disagreements(usual(random));
    // Eight floats on each side of every multiple of pi/2 up to the fast
    // path's limit and a little past it.
    for (int k = -45000; k <= 45000; ++k) {
        float x = static_cast<float>(k * 1.5707963267948966);
        for (int step = 0; step < 8; ++step) x = std::nextafter(x, -INFINITY);
        for (int step = 0; step < 17; ++step, x = std::nextafter(x, INFINITY)) different += Disagreements(x);
    }
    EXPECT_EQ(different, 0);
}

// Outside the fast path the library answers: the values fault as before.
TEST(SineCosine, NonFiniteArgumentsGiveNaN) {
    for (const float x : {INFINITY, -INFINITY, NAN}) {
        EXPECT_TRUE(std::isnan(SineOfFloat(x)));
        EXPECT_TRUE(std::isnan(CosineOfFloat(x)));
    }
}

}  // namespace
}  // namespace velunis
