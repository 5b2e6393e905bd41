// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace velunis {

// The rounding of every value a study shows: four decimals up to 3, one
// decimal fewer for each tenfold magnitude above, whole numbers up to 30000
// and larger values as they are. Halves go to the even neighbour.
float RoundForDisplay(float value);

}  // namespace velunis
