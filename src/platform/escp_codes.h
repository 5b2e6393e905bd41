// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The ESC/P bytes of an Epson-compatible printer: those the print job and
// the screen copy send, and those the PDF output interprets.
namespace velunis::escp {

// Control codes.
constexpr char kBackspace = 8;
constexpr char kTab = 9;  // to the next horizontal tab stop
constexpr char kLineFeed = 10;
constexpr char kVerticalTab = 11;  // taken as a line feed
constexpr char kFormFeed = 12;
constexpr char kCarriageReturn = 13;
constexpr char kShiftOut = 14;     // SO: the rest of the line in double width
constexpr char kShiftOutOff = 20;  // DC4: ends SO
constexpr char kEsc = 27;          // starts a command: ESC and a command byte

// Command bytes after ESC.
constexpr char kReset = '@';
constexpr char kEmphasized = 'E';  // emphasized printing on
constexpr char kEmphasizedOff = 'F';
constexpr char kDoubleStrike = 'G';  // double-strike printing on
constexpr char kDoubleStrikeOff = 'H';
constexpr char kCondensed = 15;            // SI after ESC: condensed pitch
constexpr char kDoubleWidth = 'W';         // W n: double width on (bit 0 of n) or off
constexpr char kMasterSelect = '!';        // ! n: print modes by bit
constexpr char kSpacingEighth = '0';       // 1/8 inch line spacing
constexpr char kSpacing7of72 = '1';        // 7/72 inch line spacing
constexpr char kSpacingSixth = '2';        // 1/6 inch line spacing, the default
constexpr char kSpacing216 = '3';          // 3 n: n/216 inch line spacing
constexpr char kSpacing72 = 'A';           // A n: n/72 inch line spacing
constexpr char kFeed216 = 'J';             // J n: feed n/216 inch now
constexpr char kReverseFeed216 = 'j';      // j n: back n/216 inch now
constexpr char kAbsolutePosition = '$';    // $ nL nH: to n/60 inch from the margin
constexpr char kRelativePosition = '\\';   // \ nL nH: move n/120 inch (signed)
constexpr char kTabStops = 'D';            // D n1 n2 ... NUL: horizontal tab stops
constexpr char kBitImage = '*';            // * m nL nH data: n columns in density m
constexpr char kSingleDensity = 'K';       // K nL nH data: as * 0
constexpr char kDoubleDensity = 'L';       // as * 1
constexpr char kDoubleSpeed = 'Y';         // as * 2
constexpr char kQuadrupleDensity = 'Z';    // as * 3
constexpr char kNinePinImage = '^';        // ^ m nL nH data: two bytes a column
constexpr char kExtended = '(';            // ( c nL nH data: a command with its own length
constexpr char kVerticalTabs = 'B';        // B n1 ... NUL
constexpr char kVerticalTabChannel = 'b';  // b c n1 ... NUL
constexpr char kPageLength = 'C';          // C n (lines) or C NUL n (inches)

}  // namespace velunis::escp
