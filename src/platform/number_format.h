// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace velunis {

// The standard number format of the screen and printer: a leading blank for
// a non-negative number or "-", at most seven significant digits rounded in
// the last place, no leading zero before the point, no trailing zeros, no
// point after a whole number, exponent form d.dddddE+nn for numbers that do
// not fit seven digits. No trailing blank.
std::string FormatNumber(float x);

// Numeric picture formatting; the only picture the program uses is
// "+###.###". A value too wide for the picture is shown with a leading "%",
// in the picture's form when that takes at most kWidestFixed characters,
// else in the standard number format, so no result is wider than that.
constexpr size_t kWidestFixed = 14;  // "%" and the widest standard form, "-1.234567E+38"
std::string FormatFixed(std::string_view picture, float x);

// The platform's text-to-number reading: the longest leading part of `text`
// that forms a decimal number (blanks skipped, optional sign, digits with one
// optional decimal point or comma, as Catalan writes it, optional exponent
// with E or D and an optional sign),
// rounded to single precision. No number, or a value beyond single
// precision, gives 0.
float ReadDecimalNumber(std::string_view text);

// Reads a plain decimal number in C syntax (digits, one point, exponent
// with "e") from the start of `text`, rounded to the nearest float, the
// same in every locale. False when there is none or it overflows a float.
bool ParseFloat(std::string_view text, float& value);

}  // namespace velunis
