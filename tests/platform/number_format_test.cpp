// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace velunis {
namespace {

TEST(NumberFormatTest, FormatNumberTable) {
    struct Case {
        float x;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {3.0f, " 3"},
        {-7.5f, "-7.5"},
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {1024.0f, " 1024"},
        {1.1667f, " 1.1667"},
        {7.166667f, " 7.166667"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},          // rounded in the last place
        {std::nextafter(3.0f, 0.0f), " 3"},  // rounding carries through the nines
        {1234567.0f, " 1234567"},            // largest exponent still plain
        {-9999999.0f, "-9999999"},
        {10000000.0f, " 1E+07"},
        {12345678.0f, " 1.234568E+07"},
        {-3.402823e38f, "-3.402823E+38"},
        {0.01f, " .01"},
        {0.001234f, " .001234"},
        {0.0000001f, " .0000001"},           // seven places after the point
        {0.00000015f, " 1.5E-07"},           // would need eight
        {0.001234567f, " 1.234567E-03"},     // would need nine
        {1e-8f, " 1E-08"},
        {-1.175494e-38f, "-1.175494E-38"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.x), c.text) << "x = " << c.x;
    }
}

TEST(NumberFormatTest, FieldDefaultsFormatWithoutTheirBlank) {
    struct Case {
        float value;
        const char* field;
    };
    const Case defaults[] = {{-7.5f, "-7.5"}, {7.5f, "7.5"}, {1.0f, "1"},
                             {-4.0f, "-4"},   {4.0f, "4"},   {1.0f, "1"}};
    for (const Case& c : defaults) {
        std::string text = FormatNumber(c.value);
        if (text.front() == ' ') text.erase(0, 1);
        EXPECT_EQ(text, c.field);
        EXPECT_EQ(ReadDecimalNumber(text), c.value) << text;
    }
}

TEST(NumberFormatTest, FormatNumberReadsBack) {
    const float literals[] = {3.0f, -7.5f, 0.5f, -0.25f, 1.1667f, 7.166667f, 1234567.0f, 9999999.0f,
                              1e7f, 0.0000001f, 1.5e-7f, 0.001234567f, 3.402823e38f, 1.175494e-38f};
    for (float x : literals) {
        EXPECT_EQ(ReadDecimalNumber(FormatNumber(x)), x) << FormatNumber(x);
    }
    // Seven-digit mantissas across the normal range, both signs.
    const char* mantissas[] = {"1", "1.5", "9.999999", "1.000001", "7.654321", "3.141593", "5"};
    for (const char* m : mantissas) {
        for (int e = -37; e <= 38; ++e) {
            for (const char* sign : {"", "-"}) {
                const std::string text = std::string(sign) + m + "e" + std::to_string(e);
                const float x = std::strtof(text.c_str(), nullptr);
                if (!std::isfinite(x)) continue;
                EXPECT_EQ(ReadDecimalNumber(FormatNumber(x)), x) << text << " -> " << FormatNumber(x);
            }
        }
    }
}

TEST(NumberFormatTest, FormatNumberShowsTheCLibrarysSevenDigits) {
    // Over floats of every magnitude (random bit patterns, subnormals
    // included): the number shown is the one printf rounds to seven
    // significant digits, and the sign and exponent forms agree with it.
    std::mt19937 random(11u);
    for (int i = 0; i < 300000; ++i) {
        const auto x = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (!std::isfinite(x) || x == 0.0f) continue;
        char reference[32];
        std::snprintf(reference, sizeof reference, "%.6e", static_cast<double>(x));
        const std::string shown = FormatNumber(x);
        ASSERT_EQ(std::strtod(shown.c_str(), nullptr), std::strtod(reference, nullptr)) << reference << " " << shown;
        ASSERT_EQ(shown[0], x < 0 ? '-' : ' ') << shown;
        const size_t e = shown.find('E');
        if (e != std::string::npos) {
            ASSERT_EQ(shown.size(), e + 4) << shown;  // E, sign, two digits
            ASSERT_EQ(shown.substr(e + 1), std::string(std::strchr(reference, 'e') + 1)) << shown;
        }
    }
}

TEST(NumberFormatTest, SevenDigitTiesGoToTheEvenDigitAsInTheCLibrary) {
    // Floats that lie exactly halfway between two seven-digit numbers:
    // whole numbers from 10^7 ending in 5, and halves from 10^6.
    std::vector<float> ties;
    for (uint32_t n = 10000005; n < (1u << 24); n += 9990) ties.push_back(static_cast<float>(n));
    for (uint32_t n = 1000000; n < (1u << 23); n += 997) ties.push_back(static_cast<float>(n) + 0.5f);
    ties.push_back(16777215.0f);
    ties.push_back(9999999.5f);
    for (const float tie : ties) {
        for (const float x : {tie, -tie}) {
            char reference[32];
            std::snprintf(reference, sizeof reference, "%.6e", static_cast<double>(x));
            ASSERT_EQ(std::strtod(FormatNumber(x).c_str(), nullptr), std::strtod(reference, nullptr))
                << reference << " " << FormatNumber(x);
        }
    }
}

TEST(NumberFormatTest, FormatFixedTable) {
    struct Case {
        const char* picture;
        float x;
        const char* text;
    };
    const Case cases[] = {
        {"+###.###", 1.5f, "  +1.500"},
        {"+###.###", -12.25f, " -12.250"},
        {"+###.###", 0.0f, "  +0.000"},
        {"+###.###", 0.0004f, "  +0.000"},
        {"+###.###", -0.0004f, "  -0.000"},     // sign of the value before rounding
        {"+###.###", 0.0005f, "  +0.001"},
        {"+###.###", 1.0005f, "  +1.001"},      // the decimal half, not the float below it
        {"+###.###", -2.9995f, "  -3.000"},     // carry into the integer part
        {"+###.###", 123.4567f, "+123.457"},
        {"+###.###", -999.999f, "-999.999"},
        {"+###.###", 999.9996f, "%+1000.000"},  // too wide after rounding
        {"+###.###", -1234.5f, "%-1234.500"},
        {"+###.###", 1e9f, "% 1E+09"},           // wider than the widest standard form: that form
        {"+###.###", 12345678.f, "%+12345680.000"},  // fourteen characters, as wide as "%" and the widest standard form
        {"+###.###", 123456789.f, "% 1.234568E+08"},
        {"+###.###", -3.4028235e38f, "%-3.402823E+38"},
        {"##.#", -1.25f, "-1.3"},               // the minus takes a digit position
        {"##.#", -12.5f, "%-12.5"},
        {"###", 7.5f, "  8"},
        {"#.##", 0.5f, "0.50"},
        {"+.##", 0.5f, "+.50"},
        {"abc", 3.0f, "% 3"},                   // not a picture
        {"#.#.#", -2.0f, "%-2"},
        {"", 1.0f, "% 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixed(c.picture, c.x), c.text) << c.picture << " x = " << c.x;
    }
}

TEST(NumberFormatTest, ReadDecimalNumberTable) {
    struct Case {
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"2.5", 2.5f},     {"1E3", 1000.0f},  {" -3", -3.0f},    {"3,5", 3.5f},
        {"", 0.0f},        {"ABC", 0.0f},     {"P", 0.0f},       {"--3", 0.0f},
        {"1.2.3", 1.2f},   {"2E", 2.0f},      {"2E+", 2.0f},     {"2E-x", 2.0f},
        {"1.5D2", 150.0f}, {"1e-2", 0.01f},   {"4d+1", 40.0f},   {"+4", 4.0f},
        {".5", 0.5f},      {"5.", 5.0f},      {".", 0.0f},       {"-", 0.0f},
        {"1 2", 12.0f},    {"- 1 . 5", -1.5f}, {"1 E 2", 100.0f}, {"\t7.5 X", 7.5f},
        {"3PI", 3.0f},     {"E5", 0.0f},      {"-0", 0.0f},      {"1E39", 0.0f},
        {"-1E39", 0.0f},   {"1E-50", 0.0f},   {"3.4028235E38", 3.4028235e38f},
        {"16777217", 16777216.0f},  // rounded to single precision
        // A decimal comma reads as the point; only one separator counts.
        {"-2,25", -2.25f}, {",5", 0.5f}, {"2,5,3", 2.5f}, {"2.5,3", 2.5f}, {"1,5E2", 150.0f}, {",", 0.0f},
    };
    for (const Case& c : cases) {
        const float value = ReadDecimalNumber(c.text);
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        EXPECT_FALSE(value == 0.0f && std::signbit(value)) << '"' << c.text << "\" gives -0";
    }
}

}  // namespace
}  // namespace velunis
