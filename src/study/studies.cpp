// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/studies.h"

#include <array>

#include "study/one_function_studies.h"

namespace velunis {

namespace {

using Study = void (*)(Velunis&);

// Finds the study for an option character by searching a table, and calls it with the program
// state alone. Options that share a function must therefore be told apart inside it; the options
// box stores the key in ChosenOption before the call.
struct OptionStudy {
    char option;
    Study study;
};

void DefiniteIntegral(Velunis& v) { IntegralStudy(v, false); }

void ArcLength(Velunis& v) { IntegralStudy(v, true); }

constexpr std::array<OptionStudy, 17> kStudies{{
    {'1', ImageStudy},           {'2', AntiImageStudy},       {'3', CriticalPointScan},   {'4', CriticalPointScan},
    {'5', CriticalPointScan},    {'6', CriticalPointScan},    {'7', CriticalPointScan},   {'8', DerivativeStudy},
    {'9', DefiniteIntegral},     {'A', ArcLength},            {'B', IntervalStudy},       {'C', IntervalStudy},
    {'D', IntervalStudy},        {'E', IntervalStudy},        {'F', DerivativeGraphStudy}, {'G', DerivativeGraphStudy},
    {'H', IntegralFunctionStudy},
}};

}  // namespace

void RunStudy(Velunis& v, char option) {
    for (const OptionStudy& entry : kStudies) {
        if (entry.option == option) {
            entry.study(v);
            return;
        }
    }
    // An unknown option ends with code 1, on which the menu neither beeps nor waits.
    v.state.AbortFlag = 1;
}

}  // namespace velunis
