// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/checked_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace velunis {
namespace {

// Tests float arithmetic and conversions that report a fault where plain C++ would give infinity,
// NaN or an out-of-range integer. The Try functions return false and leave the target alone; the
// Checked ones also call a FaultHandler. Targets are therefore filled with a known number before a
// call, so that a write on a fault shows up. Binary operations share one table, run through
// TryBinary, and a final sweep holds CheckedToInt16 to the answers of TryToInt16.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

using BinaryTry = bool (*)(float, float, float&);

// When ok is false the result is not compared, and the table just puts 0 there.
struct BinaryCase {
    const char* name;
    BinaryTry operation;
    float a;
    float b;
    bool ok;
    float result;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter.
void PrintTo(const BinaryCase& c, std::ostream* out) {
    *out << c.name << " " << Shown(c.a) << ", " << Shown(c.b) << (c.ok ? " gives " + Shown(c.result) : " faults");
}

class TryBinary : public testing::TestWithParam<BinaryCase> {};

TEST_P(TryBinary, GivesTheResultOrFaultsLeavingTheTarget) {
    const BinaryCase& c = GetParam();
    float out = 123.0f;
    EXPECT_EQ(c.operation(c.a, c.b, out), c.ok) << c.name << " " << c.a << ", " << c.b;
    // The comparison is exact, with no tolerance, so an expected result must be the very float the
    // operation rounds to.
    EXPECT_EQ(out, c.ok ? c.result : 123.0f) << c.name << " " << c.a << ", " << c.b;
}

// Infinite or NaN operands fault even where IEEE arithmetic has a finite answer, as in 1 /
// infinity or NaN to the power 0. Underflow is no fault: 1e-30 times 1e-30 gives 0. Overflow is,
// so 10^38 passes while 10^39, above the largest float of about 3.4e38, does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TryBinary,
    testing::Values(
        BinaryCase{"add", TryAdd, 1.5f, 2.25f, true, 3.75f}, BinaryCase{"add", TryAdd, kMax, kMax, false, 0},
        BinaryCase{"add", TryAdd, kInf, 1, false, 0}, BinaryCase{"add", TryAdd, kNaN, 1, false, 0},
        BinaryCase{"sub", TrySub, 1, 3, true, -2}, BinaryCase{"sub", TrySub, -kMax, kMax, false, 0},
        BinaryCase{"mul", TryMul, 1e20f, 1e-20f, true, 1e20f * 1e-20f},
        BinaryCase{"mul", TryMul, 1e20f, 1e20f, false, 0},
        BinaryCase{"mul", TryMul, 1e-30f, 1e-30f, true, 0}, BinaryCase{"div", TryDiv, 1, 4, true, 0.25f},
        BinaryCase{"div", TryDiv, 1, 0, false, 0}, BinaryCase{"div", TryDiv, 0, 0, false, 0},
        BinaryCase{"div", TryDiv, 1, -0.0f, false, 0}, BinaryCase{"div", TryDiv, 1e30f, 1e-30f, false, 0},
        BinaryCase{"div", TryDiv, 1, kInf, false, 0},
        // Powers in single precision: the exponent 1/3 is not whole, so a
        // negative base cannot take it.
        BinaryCase{"pow", TryPow, 2, 10, true, 1024}, BinaryCase{"pow", TryPow, -2, 3, true, -8},
        BinaryCase{"pow", TryPow, -8, 1.0f / 3.0f, false, 0}, BinaryCase{"pow", TryPow, 8, 1.0f / 3.0f, true, 2},
        BinaryCase{"pow", TryPow, 0, -1, false, 0}, BinaryCase{"pow", TryPow, -0.0f, -2, false, 0},
        BinaryCase{"pow", TryPow, 0, 0, true, 1}, BinaryCase{"pow", TryPow, 0, 2, true, 0},
        BinaryCase{"pow", TryPow, 10, 38, true, 1e38f}, BinaryCase{"pow", TryPow, 10, 39, false, 0},
        BinaryCase{"pow", TryPow, -2, 1e30f, false, 0}, BinaryCase{"pow", TryPow, 2, -200, true, 0},
        BinaryCase{"pow", TryPow, kNaN, 0, false, 0}, BinaryCase{"pow", TryPow, 1, kNaN, false, 0}),
    [](const testing::TestParamInfo<BinaryCase>& p) {
        // GoogleTest requires unique names without spaces or punctuation, so the text goes through
        // CaseName together with the index.
        return CaseName(std::string(p.param.name) + " " + Shown(p.param.a) + " " + Shown(p.param.b), p.index);
    });

TEST(TryStoreFloat, RoundsToSinglePrecisionAndFaultsBeyondIt) {
    float out = 7.0f;
    EXPECT_TRUE(TryStoreFloat(0.1, out));
    EXPECT_EQ(out, 0.1f);
    // Far below the smallest float above zero, about 1.4e-45, so it rounds to 0 and still
    // succeeds.
    EXPECT_TRUE(TryStoreFloat(1e-50, out));
    EXPECT_EQ(out, 0.0f);
    // Just above the largest float, still rounding down to it.
    EXPECT_TRUE(TryStoreFloat(static_cast<double>(kMax) * (1.0 + 1e-9), out));
    // Neighbouring floats up here lie about 6e-8 apart relative to their size; an excess of 1e-9
    // is well under half a step.
    EXPECT_EQ(out, kMax);
    out = 7.0f;
    EXPECT_FALSE(TryStoreFloat(1e39, out));
    EXPECT_FALSE(TryStoreFloat(-1e39, out));
    EXPECT_FALSE(TryStoreFloat(std::nan(""), out));
    // One check covers the three faults above, since none of them may write.
    EXPECT_EQ(out, 7.0f);
}

TEST(TryToInt16, RoundsHalvesToEvenWithinTheRange) {
    struct Case {
        double v;
        bool ok;
        int16_t result;
    };
    // Rounding comes before the range check, which makes the two edges differ: 32767.5 goes to the
    // even 32768 and faults, while -32768.5 goes to the even -32768 and fits.
    const Case cases[] = {{2.5, true, 2},        {3.5, true, 4},         {-2.5, true, -2},      {2.4999, true, 2},
                          {-0.4, true, 0},       {32767.0, true, 32767}, {32767.4, true, 32767}, {32767.5, false, 0},
                          {-32768.0, true, -32768}, {-32768.5, true, -32768}, {-32768.6, false, 0}, {1e10, false, 0},
                          {std::nan(""), false, 0}, {-INFINITY, false, 0}};
    for (const Case& c : cases) {
        int16_t out = 99;
        EXPECT_EQ(TryToInt16(c.v, out), c.ok) << c.v;
        EXPECT_EQ(out, c.ok ? c.result : 99) << c.v;
    }
}

class CountingHandler : public FaultHandler {
public:
    // Returns normally, so the Checked function goes on to return false and the test can count
    // several faults in a row.
    void HandleFault() override { ++faults; }
    int faults = 0;
};

TEST(CheckedMath, ReportsEachFaultToTheHandlerOnce) {
    CountingHandler handler;
    float f = 5.0f;
    int16_t i = 5;
    EXPECT_TRUE(CheckedAdd(handler, 1, 2, f));
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(handler.faults, 0);
    EXPECT_FALSE(CheckedDiv(handler, 1, 0, f));
    EXPECT_FALSE(CheckedMul(handler, kMax, 2, f));
    EXPECT_FALSE(CheckedSub(handler, -kMax, kMax, f));
    EXPECT_FALSE(CheckedPow(handler, -8, 0.5f, f));
    EXPECT_FALSE(CheckedStoreFloat(handler, 1e300, f));
    EXPECT_FALSE(CheckedToInt16(handler, 40000.0, i));
    // Six failing calls, one report each: a division by zero, two overflows, a root of a negative
    // number, and two values too large for their target type.
    EXPECT_EQ(handler.faults, 6);
    // Still the sum from CheckedAdd, as no later call may touch it.
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(i, 5);
}

// The inline conversion of the plotted pixels against the checked one: the
// same integer or the same fault, at the halves, beside the edges and
// beyond them.
TEST(CheckedMath, ToInt16FastPathMatchesTheCheckedConversion) {
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, -0.5, -1.5, 1e-300, 32766.5, 32766.9999, 32767.0,
                                  32767.4999, 32767.5, 32768.0, -32767.5, -32768.0, -32768.4999, -32768.5,
                                  -32768.50001, -32769.0, 1e10, -1e10, INFINITY, -INFINITY, std::nan("")};
    // A step of 0.25 is exact in binary, so the sum never drifts and lands on every half. The
    // sweep runs past both ends of the int16_t range.
    for (double v = -33000.0; v <= 33000.0; v += 0.25) values.push_back(v);
    for (double v : values) {
        // A new handler for each value keeps the expected count at 0 or 1.
        CountingHandler handler;
        int16_t fast = 99;
        int16_t checked = 99;
        const bool ok = TryToInt16(v, checked);
        EXPECT_EQ(CheckedToInt16(handler, v, fast), ok) << v;
        // After a fault both must still hold 99, so this also shows that neither conversion wrote.
        EXPECT_EQ(fast, checked) << v;
        EXPECT_EQ(handler.faults, ok ? 0 : 1) << v;
    }
}

}  // namespace
}  // namespace velunis
