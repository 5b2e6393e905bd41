// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/studies.h"

#include <array>

#include "core/study_options.h"
#include "study/one_function_studies.h"

namespace velunis {

namespace {

using Study = void (*)(Velunis&);

// Runs the study behind an option key: the key gives a row of the option table, and the row's id
// indexes an array of function pointers. Two wrappers fix the flag of IntegralStudy so that it
// fits the common signature.
void DefiniteIntegral(Velunis& v) { IntegralStudy(v, false); }

void ArcLength(Velunis& v) { IntegralStudy(v, true); }

// The study of each option, in the order of StudyOptionId.
constexpr std::array<Study, kStudyOptionCount> kStudyOf{
    ImageStudy,           AntiImageStudy,        CriticalPointScan, CriticalPointScan, CriticalPointScan,
    CriticalPointScan,    CriticalPointScan,     DerivativeStudy,   DefiniteIntegral,  ArcLength,
    IntervalStudy,        IntervalStudy,         IntervalStudy,     IntervalStudy,     DerivativeGraphStudy,
    DerivativeGraphStudy, IntegralFunctionStudy,
};

}  // namespace

void RunStudy(Velunis& v, char option) {
    const StudyOption* row = StudyOptionOfKey(std::string_view(&option, 1));
    // An unmatched key must stop here, since the lookup below reads the row's id.
    if (row == nullptr) {
        v.state.AbortFlag = kAbortLeft;
        return;
    }
    kStudyOf[static_cast<size_t>(row->id)](v);
}

}  // namespace velunis
