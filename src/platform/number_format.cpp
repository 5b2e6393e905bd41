// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

namespace velunis {

namespace {

constexpr int kDigits = 7;
constexpr int kMaxTop = 38;  // the largest decimal exponent of a float

// A finite non-zero float rounded to seven significant digits: value =
// d0.d1d2d3d4d5d6 x 10^exponent. The rounding works on the float's exact
// value (ties to the even digit), so it matches what the C library prints
// for the same number.
struct Decimal7 {
    bool negative = false;
    char digits[kDigits] = {};
    int exponent = 0;
};

// The digits as the standard library rounds them; ToDecimal7 below works
// them out faster from the float's bits wherever 128 bits hold the number.
Decimal7 ToDecimal7ByLibrary(float x) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    const char* const end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(x),
                                          std::chars_format::scientific, kDigits - 1)
                                .ptr;
#else
    // Standard libraries without a floating-point to_chars (the web build's):
    // the C library rounds correctly too, and "%e" reads no locale.
    const char* const end = buffer + std::snprintf(buffer, sizeof buffer, "%.*e", kDigits - 1, static_cast<double>(x));
#endif
    // buffer is "[-]d.dddddde[+-]nn".
    const char* p = buffer;
    Decimal7 d;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    d.digits[0] = *p++;
    ++p;  // the point
    for (int i = 1; *p != 'e'; ++i) d.digits[i] = *p++;
    ++p;
    const bool negative_exponent = *p == '-';
    int exponent = 0;
    for (++p; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    d.exponent = negative_exponent ? -exponent : exponent;
    return d;
}

#if defined(__SIZEOF_INT128__)
// The bits of |x| (the web build's standard library has no std::bit_cast).
uint32_t MagnitudeBits(float x) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits & 0x7FFFFFFFu;
}

__extension__ typedef unsigned __int128 Wide;  // a GCC and Clang extension

constexpr std::array<Wide, 39> kPowersOfTen = [] {
    std::array<Wide, 39> powers{};
    Wide p = 1;
    for (Wide& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// |x| times 10^scale rounded to a whole number, ties to even, computed
// exactly from the float's bits; false where 128 bits do not hold it.
bool ScaledRounded(float x, int scale, uint64_t& rounded) {
    const uint32_t bits = MagnitudeBits(x);
    const int biased = static_cast<int>(bits >> 23);
    const uint64_t mantissa = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
    const int binary_exponent = (biased == 0 ? 1 : biased) - 150;  // |x| = mantissa * 2^binary_exponent
    Wide quotient = 0;
    Wide remainder = 0;
    Wide half = 0;  // half of the divisor, 0 when the division is exact
    bool remainder_is_half = false;
    if (scale >= 0) {
        if (scale > 27) return false;
        Wide numerator = Wide{mantissa} * kPowersOfTen[static_cast<size_t>(scale)];  // below 2^114
        if (binary_exponent >= 0) {
            if (binary_exponent > 13) return false;
            quotient = numerator << binary_exponent;
        } else {
            const int shift = -binary_exponent;
            if (shift > 126) return false;
            quotient = numerator >> shift;
            remainder = numerator & ((Wide{1} << shift) - 1);
            half = Wide{1} << (shift - 1);
        }
    } else {
        if (-scale > 38 || binary_exponent < 0 || binary_exponent > 103) return false;
        const Wide numerator = Wide{mantissa} << binary_exponent;
        const Wide divisor = kPowersOfTen[static_cast<size_t>(-scale)];
        quotient = numerator / divisor;
        remainder = numerator % divisor;
        // The divisor is even: its half is exact.
        half = divisor / 2;
    }
    if (half != 0) {
        remainder_is_half = remainder == half;
        if (remainder > half || (remainder_is_half && (quotient & 1) != 0)) ++quotient;
    }
    if (quotient > Wide{UINT64_MAX}) return false;
    rounded = static_cast<uint64_t>(quotient);
    return true;
}

Decimal7 ToDecimal7(float x) {
    constexpr uint64_t kLow = 1000000;    // 10^(kDigits - 1)
    constexpr uint64_t kHigh = 10000000;  // 10^kDigits
    // log10(2) is about 78913 / 2^18: a first guess at the decimal
    // exponent from the binary one, put right below when it is one off.
    const uint32_t bits = MagnitudeBits(x);
    const int biased = static_cast<int>(bits >> 23);
    const int binary = biased == 0 ? std::bit_width(bits) - 150 : biased - 127;  // floor(log2 |x|)
    int exponent = (binary * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        uint64_t q = 0;
        if (!ScaledRounded(x, kDigits - 1 - exponent, q)) break;
        if (q > kHigh) {
            ++exponent;
            continue;
        }
        if (q < kLow) {
            --exponent;
            continue;
        }
        if (q == kHigh) {  // rounded up into the next decade
            q = kLow;
            ++exponent;
        }
        Decimal7 d;
        d.negative = std::signbit(x);
        d.exponent = exponent;
        for (int i = kDigits - 1; i >= 0; --i, q /= 10) d.digits[i] = static_cast<char>('0' + q % 10);
        return d;
    }
    return ToDecimal7ByLibrary(x);
}
#else
Decimal7 ToDecimal7(float x) { return ToDecimal7ByLibrary(x); }
#endif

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
    const Decimal7 d = ToDecimal7(x);
    std::string_view digits(d.digits, kDigits);
    while (digits.size() > 1 && digits.back() == '0') digits.remove_suffix(1);
    const int count = static_cast<int>(digits.size());
    const int e = d.exponent;

    // At most 13 characters (-1.234567E+38), put together on the stack.
    char text[16];
    char* out = text;
    const auto put = [&out](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
    *out++ = d.negative ? '-' : ' ';
    if (e >= 0 && e < kDigits) {
        if (count <= e + 1) {
            put(digits);
            out = std::fill_n(out, e + 1 - count, '0');
        } else {
            put(digits.substr(0, static_cast<size_t>(e + 1)));
            *out++ = '.';
            put(digits.substr(static_cast<size_t>(e + 1)));
        }
    } else if (e < 0 && count - 1 - e <= kDigits) {
        *out++ = '.';
        out = std::fill_n(out, -e - 1, '0');
        put(digits);
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            put(digits.substr(1));
        }
        const int magnitude = std::abs(e);  // at most 45
        *out++ = 'E';
        *out++ = e < 0 ? '-' : '+';
        *out++ = static_cast<char>('0' + magnitude / 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    }
    return std::string(text, out);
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
    // Digits for the places from 10^top down to 10^-decimals, with room for
    // a carry in front; on the stack for any picture of sensible size.
    const size_t room = static_cast<size_t>(kMaxTop + 2 + picture.decimals);
    char on_stack[96];
    std::string on_heap;
    char* places = on_stack;
    if (room > sizeof on_stack) {
        on_heap.resize(room);
        places = on_heap.data();
    }
    size_t count = 0;
    int top = 0;
    if (x != 0.0f) {
        const Decimal7 d = ToDecimal7(x);
        top = std::max(d.exponent, 0);
        places[count++] = '0';  // the carry's place
        for (int place = top; place >= -picture.decimals; --place) {
            const int i = d.exponent - place;
            places[count++] = (i >= 0 && i < kDigits) ? d.digits[i] : '0';
        }
        const int next = d.exponent + picture.decimals + 1;
        if (next >= 0 && next < kDigits && d.digits[next] >= '5') {
            size_t i = count - 1;
            for (; places[i] == '9'; --i) places[i] = '0';
            ++places[i];
        }
    } else {
        places[count++] = '0';
        for (int i = 0; i <= picture.decimals; ++i) places[count++] = '0';
    }
    // places[0] is the carry, places[1 .. top + 1] the integer part.
    const size_t integer_end = static_cast<size_t>(top + 2);
    size_t first = 0;
    while (first < integer_end && places[first] == '0') ++first;
    std::string_view integer(places + first, integer_end - first);
    if (integer.empty() && picture.integer_digits > 0) integer = "0";
    const std::string_view fraction(places + integer_end, count - integer_end);

    const size_t width =
        (negative || picture.sign_always ? 1 : 0) + integer.size() + (picture.point ? 1 + fraction.size() : 0);
    const bool too_wide = width > picture_text.size();
    if (too_wide && width >= kWidestFixed) return "%" + FormatNumber(x);
    std::string out(too_wide ? width + 1 : picture_text.size(), ' ');
    char* at = out.data() + (too_wide ? 0 : picture_text.size() - width);
    if (too_wide) *at++ = '%';
    if (negative) {
        *at++ = '-';
    } else if (picture.sign_always) {
        *at++ = '+';
    }
    at = std::copy(integer.begin(), integer.end(), at);
    if (picture.point) {
        *at++ = '.';
        std::copy(fraction.begin(), fraction.end(), at);
    }
    return out;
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
        } else if ((text[i] == '.' || text[i] == ',') && !point) {
            point = true;
        } else {
            break;
        }
        clean += IsDigit(text[i]) ? text[i] : '.';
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
