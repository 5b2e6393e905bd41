// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The studies of the options box, on the study function (StudySlots(1)).
// Each leaves its exit code in AbortFlag: 0 ended normally, 1 left by the
// user, 2 a message stands on the prompt line, 3 the last point had no value.
void ImageStudy(Velunis& v);                      // option 1
void AntiImageStudy(Velunis& v);                  // option 2
void CriticalPointScan(Velunis& v);               // options 3 to 7, by ChosenOption
void DerivativeStudy(Velunis& v);                 // option 8
void IntegralStudy(Velunis& v, bool arc_length);  // options 9 and A
void IntervalStudy(Velunis& v);                   // options B to E, by ChosenOption
void DerivativeGraphStudy(Velunis& v);            // options F and G, by ChosenOption
void IntegralFunctionStudy(Velunis& v);           // option H

}  // namespace velunis
