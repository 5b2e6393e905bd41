// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/number_format.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velunis {

namespace {

constexpr int kDigits = 7;

// A finite non-zero float rounded to seven significant digits: value =
// d0.d1d2d3d4d5d6 x 10^exponent. The rounding works on the float's exact
// value, so it matches what the C library prints for the same number.
struct Decimal7 {
    bool negative = false;
    std::string digits;  // exactly kDigits characters
    int exponent = 0;
};

#if !defined(__cpp_lib_to_chars)
// The seven digits through double arithmetic: the float scaled to
// [10^6, 10^7) is off its exact value by a few units in the last place of a
// double, so its nearest integer is the correctly rounded one unless the
// scaled value lies next to a half. Then it answers false.
bool QuickDecimal7(float x, Decimal7& d) {
    const double magnitude = std::fabs(static_cast<double>(x));
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    double scaled = magnitude / std::pow(10.0, exponent - (kDigits - 1));
    if (scaled < 1e6) {
        --exponent;
        scaled *= 10.0;
    } else if (scaled >= 1e7) {
        ++exponent;
        scaled /= 10.0;
    }
    if (!(scaled >= 1e6 && scaled < 1e7)) return false;
    const double below = std::floor(scaled);
    if (std::fabs(scaled - below - 0.5) < 1e-6) return false;
    long digits = static_cast<long>(below) + (scaled - below > 0.5 ? 1 : 0);
    if (digits == 10'000'000) {
        digits = 1'000'000;
        ++exponent;
    }
    char text[8];
    std::to_chars(text, text + sizeof text, digits);
    d.negative = x < 0;
    d.digits.assign(text, kDigits);
    d.exponent = exponent;
    return true;
}
#endif

// The prompt lines print numbers at every plotted column, so this avoids
// the C library's printf: to_chars gives the same correctly rounded digits.
Decimal7 ToDecimal7(float x) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    const char* const end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(x), std::chars_format::scientific, kDigits - 1)
            .ptr;
#else
    // Standard libraries without a floating-point to_chars (the web build's):
    // the C library rounds correctly too, and "%e" reads no locale, but it
    // is slow; it only settles the values next to a half.
    if (Decimal7 quick; QuickDecimal7(x, quick)) return quick;
    const char* const end =
        buffer + std::snprintf(buffer, sizeof buffer, "%.*e", kDigits - 1, static_cast<double>(x));
#endif
    // buffer is "[-]d.dddddde[+-]nn".
    const char* p = buffer;
    Decimal7 d;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    d.digits.reserve(kDigits);
    d.digits.push_back(*p++);
    ++p;  // the point
    while (*p != 'e') d.digits.push_back(*p++);
    ++p;
    const bool negative_exponent = *p == '-';
    int exponent = 0;
    for (++p; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    d.exponent = negative_exponent ? -exponent : exponent;
    return d;
}

std::string NonFinite(float x) {
    if (std::isnan(x)) return " NAN";
    return x < 0 ? "-INF" : " INF";
}

struct Picture {
    bool sign_always = false;
    int integer_digits = 0;
    bool point = false;
    int decimals = 0;
};

// Accepts [+]#...#[.#...#] with at least one '#'.
bool ParsePicture(std::string_view text, Picture& picture) {
    size_t i = 0;
    if (i < text.size() && text[i] == '+') {
        picture.sign_always = true;
        ++i;
    }
    for (; i < text.size() && text[i] == '#'; ++i) ++picture.integer_digits;
    if (i < text.size() && text[i] == '.') {
        picture.point = true;
        ++i;
    }
    for (; i < text.size() && text[i] == '#'; ++i) ++picture.decimals;
    if (picture.decimals > 0 && !picture.point) return false;
    return i == text.size() && picture.integer_digits + picture.decimals > 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Plain form when the rounded value has a decimal exponent from 0 to 6 (so
// 1234567 stays plain and 10000000 becomes 1E+07), or, below one, when the
// plain form needs at most seven places after the point counting the zeros
// that lead them (.0000001 is plain, .00000015 and 1E-08 are not, nor is
// .001234567, which would need nine places). Everything else takes the
// exponent form.
std::string FormatNumber(float x) {
    if (x == 0.0f) return " 0";
    if (!std::isfinite(x)) return NonFinite(x);
    Decimal7 d = ToDecimal7(x);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    const int count = static_cast<int>(d.digits.size());
    const int e = d.exponent;

    std::string out = d.negative ? "-" : " ";
    if (e >= 0 && e < kDigits) {
        if (count <= e + 1) {
            out += d.digits + std::string(static_cast<size_t>(e + 1 - count), '0');
        } else {
            out += d.digits.substr(0, static_cast<size_t>(e + 1)) + "." +
                   d.digits.substr(static_cast<size_t>(e + 1));
        }
    } else if (e < 0 && count - 1 - e <= kDigits) {
        out += "." + std::string(static_cast<size_t>(-e - 1), '0') + d.digits;
    } else {
        out += d.digits[0];
        if (count > 1) out += "." + d.digits.substr(1);
        const int magnitude = std::abs(e);  // at most 45
        out += 'E';
        out += e < 0 ? '-' : '+';
        out += static_cast<char>('0' + magnitude / 10);
        out += static_cast<char>('0' + magnitude % 10);
    }
    return out;
}

// The value is rounded from its seven-digit decimal form (the digits
// FormatNumber shows), halves away from zero, so 1.0005 gives 1.001 even
// though the float lies a little below it. The sign is that of the value
// before rounding: -0.0004 shows as -0.000. A "+" picture always shows the
// sign; without it a minus sign takes one of the integer positions. A
// result wider than the picture is shown whole behind a "%" while that
// fits kWidestFixed characters, and as "%" and the standard number format
// beyond (1E+30 in "+###.###" would take 35). A picture
// that is not [+]#...[.#...] gives "%" followed by the standard number
// format.
std::string FormatFixed(std::string_view picture_text, float x) {
    Picture picture;
    if (!ParsePicture(picture_text, picture) || !std::isfinite(x)) {
        return "%" + FormatNumber(x);
    }
    const bool negative = x < 0;
    // Digits for the places from 10^top down to 10^-decimals.
    std::string places;
    int top = 0;
    if (x != 0.0f) {
        const Decimal7 d = ToDecimal7(x);
        top = std::max(d.exponent, 0);
        for (int place = top; place >= -picture.decimals; --place) {
            const int i = d.exponent - place;
            places += (i >= 0 && i < kDigits) ? d.digits[static_cast<size_t>(i)] : '0';
        }
        const int next = d.exponent + picture.decimals + 1;
        if (next >= 0 && next < kDigits && d.digits[static_cast<size_t>(next)] >= '5') {
            int i = static_cast<int>(places.size()) - 1;
            for (; i >= 0 && places[static_cast<size_t>(i)] == '9'; --i) places[static_cast<size_t>(i)] = '0';
            if (i >= 0) {
                ++places[static_cast<size_t>(i)];
            } else {
                places.insert(places.begin(), '1');
                ++top;
            }
        }
    } else {
        places.assign(static_cast<size_t>(1 + picture.decimals), '0');
    }
    std::string integer = places.substr(0, static_cast<size_t>(top + 1));
    const std::string fraction = places.substr(static_cast<size_t>(top + 1));
    const size_t first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? (picture.integer_digits > 0 ? "0" : "") : integer.substr(first);

    std::string body;
    if (negative) {
        body = "-";
    } else if (picture.sign_always) {
        body = "+";
    }
    body += integer;
    if (picture.point) body += "." + fraction;
    if (body.size() > picture_text.size()) return body.size() < kWidestFixed ? "%" + body : "%" + FormatNumber(x);
    return std::string(picture_text.size() - body.size(), ' ') + body;
}

// Like the BASIC VAL function, blanks are skipped anywhere inside the
// number ("1 2" reads 12). An exponent letter without digits after it is
// not part of the number. Overflow, and underflow below the smallest
// single-precision number, give 0.
float ReadDecimalNumber(std::string_view text) {
    size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < text.size() && IsBlank(text[i])) ++i;
    };
    std::string clean;
    skip_blanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') clean += '-';
        ++i;
    }
    bool any_digit = false;
    bool point = false;
    for (skip_blanks(); i < text.size(); ++i, skip_blanks()) {
        if (IsDigit(text[i])) {
            any_digit = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        clean += text[i];
    }
    if (!any_digit) return 0.0f;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        std::string exponent = "e";
        skip_blanks();
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') exponent += '-';
            ++i;
        }
        bool exponent_digit = false;
        for (skip_blanks(); i < text.size() && IsDigit(text[i]); ++i, skip_blanks()) {
            exponent += text[i];
            exponent_digit = true;
        }
        if (exponent_digit) clean += exponent;
    }
    float value = 0.0f;
    if (!ParseFloat(clean, value)) return 0.0f;
    return value == 0.0f ? 0.0f : value;  // no negative zero
}

bool ParseFloat(std::string_view text, float& value) {
#if defined(__cpp_lib_to_chars)
    float read = 0.0f;
    if (std::from_chars(text.data(), text.data() + text.size(), read).ec != std::errc()) return false;
    value = read;
    return true;
#else
    // Standard libraries without a floating-point from_chars (the web
    // build's): strtof rounds correctly too, and that C library reads
    // numbers the same way whatever the locale.
    const std::string copy(text);
    if (copy.empty() || std::isspace(static_cast<unsigned char>(copy[0])) != 0) return false;
    char* end = nullptr;
    errno = 0;
    const float read = std::strtof(copy.c_str(), &end);
    if (end == copy.c_str()) return false;
    if (errno == ERANGE && (std::isinf(read) || read == 0.0f)) return false;
    value = read;
    return true;
#endif
}

}  // namespace velunis
