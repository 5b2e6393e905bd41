// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace velunis {

// How a function behaves as x tends to a point from one side.
enum class Approach { Finite, PlusInfinity, MinusInfinity, Oscillates, Undefined };
struct OneSide {
    Approach kind = Approach::Undefined;
    float value = 0;  // the limit, when finite
    float error = 0;  // how far the limit may be from `value`
};

// What kind of point a break of a function is, from its two sides.
enum class PointKind { Continuous, Removable, Pole, Jump, Oscillation };
struct PointClass {
    PointKind kind = PointKind::Continuous;
    OneSide left, right;
    float limit = 0;  // Continuous and Removable
    float limit_error = 0;
};

}  // namespace velunis
