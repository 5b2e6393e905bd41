// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Functions drawn at random from families whose features are known in
// closed form (roots, poles, jumps, limits, extrema, inflection points,
// intersections, derivatives, integrals, arc lengths), on random axes,
// profiles and tails; each draw is run headless through one study and what
// it shows is judged against the truth: every listed result within the
// printed bounds of a true one, every true one inside the swept columns
// listed, nothing listed twice; an image, a slope or a total true to its
// last digit or within the bound beside it; a segment drawn thick only
// where the sign asked for holds, and every one far from the true ends
// of the intervals drawn.
// The family's constants are written into the formula with few digits and
// the truth is computed from those decimals, in long double.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "expr/round_for_display.h"
#include "platform/number_format.h"
#include "plot/canvas.h"
#include "support/headless_run.h"

namespace velunis::testing {

enum class Feature { Point, Limit, Pole, Jump, Oscillation, Any };

struct Truth {
    long double x = 0;
    long double y = 0;  // a point's y, a limit, or the right side of a jump
    Feature kind = Feature::Point;
    long double left = 0;  // the left side of a jump
    bool required = true;  // false: may be listed (an end of the domain), need not be
};

// An axis as typed: its unit and how many units lie below the origin; no
// unit keeps the axis as it starts.
struct Units {
    std::string unit;
    int below = 0;
};
struct TypedAxes {
    Units x, y;
};

struct Draw {
    uint64_t seed = 0;
    std::string family;
    std::string f, g;   // g only for intersections
    char option = '3';  // '3' to '7', or 'T'
    TypedAxes axes;
    std::string tail;
    std::vector<Truth> truth;
    bool check_y = false;
    // The derivative at a point (option '8'): the x typed and f' itself.
    std::string typed;
    std::function<long double(long double)> slope;
    std::function<long double(long double)> second;  // f'', for option 'G'
    // f itself, NaN where it has no value: the image (option '1') and the
    // domain of the intervals (options 'B' to 'E').
    std::function<long double(long double)> value;
    // The integral and the arc length (options '9', 'A'): the upper limit
    // typed (`typed` holds the lower) and the true measure between the two
    // floats they are read as; NaN where the integral diverges.
    std::string upper;
    std::function<long double(long double, long double)> measure;
    // The intervals (options 'B' to 'E'): every x where the sign of f' (or
    // f'') may turn or vanish, and the breaks of the domain.
    std::vector<long double> ends;
};

namespace families {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

class Rng {
public:
    explicit Rng(uint64_t seed) : gen_(seed) {}
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen_); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen_); }
    bool Coin() { return Int(0, 1) == 1; }
    double Sign() { return Coin() ? 1.0 : -1.0; }
    template <typename T>
    const T& Pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
    }

private:
    std::mt19937_64 gen_;
};

// A constant written into a formula: its text (no sign, no exponent) and
// the decimal it spells.
struct Num {
    std::string text;
    long double value = 0;
};

// |v| with `digits` significant digits, as the formula language writes it.
inline Num Constant(double v, int digits = 4) {
    const double a = std::fabs(v);
    if (a == 0) return {"0", 0};
    const int magnitude = static_cast<int>(std::floor(std::log10(a)));
    const int decimals = std::max(0, digits - 1 - magnitude);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, a);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (text.empty() || text == "0") return {"0", 0};
    return {text, std::strtold(text.c_str(), nullptr)};
}

// A signed constant: its magnitude's text and the signed value.
struct Signed {
    bool negative = false;
    Num n;
    long double value() const { return negative ? -n.value : n.value; }
};
inline Signed SignedConstant(double v, int digits = 4) { return {v < 0, Constant(v, digits)}; }

// "X-r" or "X+r" (or "X" alone) for a shift by r.
inline std::string Minus(const std::string& x, const Signed& r) {
    if (r.n.value == 0) return x;
    return x + (r.negative ? "+" : "-") + r.n.text;
}
// "+c" or "-c" (or nothing) for an added c.
inline std::string Plus(const Signed& c) {
    if (c.n.value == 0) return "";
    return (c.negative ? "-" : "+") + c.n.text;
}
// A factor at the start of a formula or after "(": "-3*" or "3*".
inline std::string Factor(const Signed& a) { return (a.negative ? "-" : "") + a.n.text + "*"; }

// 1, 2 or 5 times a power of ten near v, within the axis fields' range.
inline double NiceUnit(double v) {
    v = std::clamp(v, 0.0001, 2000.0);
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    const double m = v / p;
    const double nice = m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10;
    return std::clamp(nice * p, 0.0001, 2000.0);
}

// The window a draw is made for: X ends typed as a whole number of units
// left of the origin, 15 units wide, so the unit the program derives is
// exact; `step` the x distance between sampled columns.
struct Window {
    double left = 0, right = 0, unit = 1, step = 0.025;
    int plot_step = 1;
    double Width() const { return right - left; }
    double At(double share) const { return left + share * Width(); }
};

inline Window MakeWindow(Rng& r, TypedAxes& axes, std::string& tail) {
    static const std::vector<std::string> profiles{"", "E", "C", "2"};
    tail = r.Pick(profiles);
    int plot_step = tail == "C" ? 2 : 1;
    if (r.Int(0, 3) == 0) {
        tail += "R";
        plot_step *= 2;
    }
    Window w;
    w.unit = NiceUnit(std::pow(10.0, r.Uniform(-3.0, 2.5)));
    const int left_units = r.Int(0, 15);
    w.left = -left_units * w.unit;
    w.right = w.left + 15 * w.unit;
    w.plot_step = plot_step;
    w.step = plot_step * w.unit / 40;
    axes.x = {Constant(w.unit).text, left_units};
    return w;
}

// The Y axis around values of size `size`.
inline void MakeYAxis(Rng& r, TypedAxes& axes, double size) {
    const double unit = NiceUnit(std::max(size, 1e-4) * r.Uniform(0.1, 0.6));
    axes.y = {Constant(unit).text, r.Int(0, 8)};
}

// The Y axis for a typed y of the anti-images: around it, with y inside.
inline void YAxisHolding(Rng& r, TypedAxes& axes, long double y) {
    // |y| within 7.5 units: 1.5 times the unit at most from the rounding.
    const double unit = NiceUnit(std::max(static_cast<double>(std::fabs(y)), 1e-4) * r.Uniform(0.25, 0.6));
    axes.y = {Constant(unit).text, r.Int(0, 8)};
    const long double u = std::strtold(axes.y.unit.c_str(), nullptr);
    if (y >= 0) axes.y.below = std::clamp(axes.y.below, 0, static_cast<int>(std::floor(8 - y / u)));
    if (y < 0) axes.y.below = std::clamp(axes.y.below, static_cast<int>(std::ceil(-y / u)), 8);
}

// The anti-images (option '2'): a y inside the Y axis, and every x where
// f takes it, from `solve`.
inline void AntiImages(Rng& r, Draw& d, const std::function<std::vector<long double>(long double)>& solve) {
    const double unit = std::strtod(d.axes.y.unit.c_str(), nullptr);
    const Signed y = SignedConstant(unit * (r.Uniform(0.05, 7.95) - d.axes.y.below), 3);
    d.typed = (y.negative && y.n.value != 0 ? "-" : "") + y.n.text;
    d.check_y = false;
    for (const long double x : solve(y.value())) d.truth.push_back({x, y.value()});
}

// Every x0 + k * period inside [lo, hi].
inline std::vector<long double> Lattice(long double x0, long double period, double lo, double hi) {
    std::vector<long double> out;
    period = std::fabs(period);
    const long double k0 = std::floor((lo - x0) / period) - 1;
    for (long double k = k0; x0 + k * period <= hi + period; k += 1) {
        const long double x = x0 + k * period;
        if (x >= lo && x <= hi) out.push_back(x);
    }
    return out;
}

// The sign changes of g on [lo, hi]: a fine grid, then bisection.
inline std::vector<long double> SignChanges(const std::function<long double(long double)>& g, long double lo,
                                            long double hi) {
    std::vector<long double> out;
    const int cells = 20000;
    const long double width = (hi - lo) / cells;
    long double a = lo + width * 0.318309886L, ga = g(a);
    for (int i = 1; i <= cells; ++i) {
        long double b = a + width, gb = g(b);
        if (ga * gb < 0) {
            long double l = a, h = b;
            for (int k = 0; k < 100; ++k) {
                const long double m = (l + h) / 2;
                ((g(m) > 0) == (ga > 0) ? l : h) = m;
            }
            out.push_back((l + h) / 2);
        }
        a = b;
        ga = gb;
    }
    return out;
}

// Where f = y on [lo, hi]: f bisected on each piece between two zeros of
// its slope, where it is monotone, so that two crossings closer than the
// grid of SignChanges (beside a minimum just below y) are both found.
inline std::vector<long double> Crossings(const std::function<long double(long double)>& f,
                                          const std::function<long double(long double)>& slope, long double y,
                                          long double lo, long double hi) {
    std::vector<long double> cuts{lo};
    for (const long double c : SignChanges(slope, lo, hi)) cuts.push_back(c);
    cuts.push_back(hi);
    std::vector<long double> out;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        long double a = cuts[i], b = cuts[i + 1];
        const long double fa = f(a) - y, fb = f(b) - y;
        if (!(fa * fb < 0)) continue;
        for (int k = 0; k < 200; ++k) {
            const long double m = (a + b) / 2;
            ((f(m) - y > 0) == (fa > 0) ? a : b) = m;
        }
        out.push_back((a + b) / 2);
    }
    return out;
}

inline void AddPoints(std::vector<Truth>& t, const std::vector<long double>& xs,
                      const std::function<long double(long double)>& y, Feature kind = Feature::Point) {
    for (const long double x : xs) t.push_back({x, y(x), kind});
}

// An x typed for the derivative at a point, a share of the window in.
inline std::string TypedX(Rng& r, const Window& w, double lo_share = 0.05, double hi_share = 0.9) {
    const double x = w.At(r.Uniform(lo_share, hi_share));
    return (x < 0 ? "-" : "") + Constant(x).text;
}

// The option of a draw among those its family knows the whole truth of.
inline char PickOption(Rng& r, const std::string& options) {
    return options[static_cast<size_t>(r.Int(0, static_cast<int>(options.size()) - 1))];
}

// Truths are looked for a window's width beyond each end: a result just
// outside the swept columns may still be listed.
inline double Lo(const Window& w) { return w.left - w.Width(); }
inline double Hi(const Window& w) { return w.right + w.Width(); }

constexpr long double kNoValue = std::numeric_limits<long double>::quiet_NaN();

// Whether the window holds a number near a share of it that a float and
// the display's four decimals both hold exactly.
inline bool Snappable(const Window& w) { return w.unit >= 0.1; }
// v rounded to such a number: a quarter, below 300; a half, below 3000; a
// whole number beyond.
inline long double Snapped(long double v) {
    const long double q = std::fabs(v) < 300 ? 0.25L : std::fabs(v) < 3000 ? 0.5L : 1;
    return std::round(v / q) * q;
}

// The two limits typed for a measure, lower then upper, inside [lo, hi]
// (the window by default).
inline void Limits(Rng& r, Draw& d, const Window& w, double lo = NAN, double hi = NAN) {
    if (std::isnan(lo)) lo = w.left;
    if (std::isnan(hi)) hi = w.right;
    lo = std::max(lo, w.left);
    hi = std::min(hi, w.right);
    double a = lo + (hi - lo) * r.Uniform(0.02, 0.5), b = lo + (hi - lo) * r.Uniform(0.5, 0.98);
    // Now and then equal limits, or one at an end of the range.
    const int shape = r.Int(0, 9);
    if (shape == 0) b = a;
    if (shape == 1) a = lo;
    if (shape == 2) b = hi;
    d.typed = (a < 0 ? "-" : "") + Constant(a).text;
    d.upper = (b < 0 ? "-" : "") + Constant(b).text;
}

// The ends of the intervals of options 'B' to 'E': where f' (rise, fall)
// or f'' (concavity) changes sign, and `also` (breaks of the domain,
// kinks, zeros that keep the sign).
inline void IntervalEnds(Draw& d, const Window& w, const std::vector<long double>& also = {}) {
    if (d.option < 'B' || d.option > 'E') return;
    d.ends = SignChanges(d.option <= 'C' ? d.slope : d.second, Lo(w), Hi(w));
    d.ends.insert(d.ends.end(), also.begin(), also.end());
}

// The integral of a polynomial of degree 9 at most, which five Gauss
// points a piece integrate exactly.
inline long double PolynomialIntegral(const std::function<long double(long double)>& f, long double a,
                                      long double b) {
    static const long double nodes[] = {0, 0.538469310105683091036314420700208805L,
                                        -0.538469310105683091036314420700208805L,
                                        0.906179845938663992797626878299392965L,
                                        -0.906179845938663992797626878299392965L};
    static const long double weights[] = {128.0L / 225, 0.478628670499366468041291514835638192L,
                                          0.478628670499366468041291514835638192L,
                                          0.236926885056189087514264040719917363L,
                                          0.236926885056189087514264040719917363L};
    long double sum = 0;
    const int pieces = 8;
    for (int i = 0; i < pieces; ++i) {
        const long double lo = a + (b - a) * i / pieces, hi = a + (b - a) * (i + 1) / pieces;
        for (int j = 0; j < 5; ++j) sum += weights[j] * (hi - lo) / 2 * f((lo + hi) / 2 + nodes[j] * (hi - lo) / 2);
    }
    return sum;
}

// The length of A*(X-p)^2 from a to b: with u = 2A(x-p), the primitive of
// sqrt(1+u^2) over du / 2A.
inline long double ParabolaLength(long double A, long double p, long double a, long double b) {
    auto F = [&](long double x) {
        const long double u = 2 * A * (x - p);
        return (u * std::sqrt(1 + u * u) + std::asinh(u)) / (4 * A);
    };
    return A == 0 ? b - a : F(b) - F(a);
}

// Whether some x0 + k * period lies in [a, b].
inline bool HitsLattice(long double x0, long double period, long double a, long double b) {
    return !Lattice(x0, period, static_cast<double>(a), static_cast<double>(b)).empty();
}

// A*TRIG(a*X+b)+c for the sine, cosine and tangent, n half periods in the
// window; `fast` makes a half period 2.5 to 8 sampled columns.
inline void Trig(Rng& r, Draw& d, const Window& w, bool fast) {
    const int which = r.Int(0, 2);  // sine, cosine, tangent
    const double half_periods = fast ? w.Width() / (w.step * r.Uniform(2.5, 8.0)) : r.Uniform(1.0, 12.0);
    const Signed a = SignedConstant(r.Sign() * half_periods * static_cast<double>(kPi) / w.Width());
    const Signed b = SignedConstant(r.Uniform(-3, 3), 3);
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    const bool tangent = which == 2;
    const Signed c = SignedConstant(tangent || r.Coin() ? 0 : amp.value() * r.Uniform(-0.8, 0.8), 3);
    static const char* names[] = {"SIN(", "COS(", "TAN("};
    const std::string arg = (a.negative ? "-" : "") + a.n.text + "*X" + Plus(b);
    d.f = Factor(amp) + names[which] + arg + ")" + Plus(c);
    const long double A = amp.value(), av = a.value(), bv = b.value(), cv = c.value();
    const long double period = kPi / av;  // half a period of the sine, a period of the tangent
    auto x_of = [&](long double u) { return (u - bv) / av; };
    auto f = [&](long double x) {
        const long double u = av * x + bv;
        return A * (which == 0 ? std::sin(u) : which == 1 ? std::cos(u) : std::tan(u)) + cv;
    };
    // The argument's phase where the sine is zero: cosine is the sine shifted.
    const long double shift = which == 1 ? kPi / 2 : 0;
    d.option = PickOption(r, "123456789BCDEFG");
    d.check_y = true;
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A)) + std::fabs(static_cast<double>(cv)));
    d.typed = TypedX(r, w);
    if (d.option == '2') {
        // A y inside the Y axis, and inside the wave's range but for the tangent.
        const double unit = std::strtod(d.axes.y.unit.c_str(), nullptr);
        double lo = -d.axes.y.below * unit, hi = (8 - d.axes.y.below) * unit;
        if (!tangent) {
            lo = std::max(lo, static_cast<double>(cv - 0.9L * std::fabs(A)));
            hi = std::min(hi, static_cast<double>(cv + 0.9L * std::fabs(A)));
        }
        const Signed y = SignedConstant(lo < hi ? r.Uniform(lo, hi) : 0, 3);
        d.typed = (y.negative ? "-" : "") + y.n.text;
        const long double ratio = (y.value() - cv) / A;
        if (tangent) {
            AddPoints(d.truth, Lattice(x_of(std::atan(ratio)), period, Lo(w), Hi(w)), f);
        } else if (std::fabs(ratio) < 1) {
            const long double s0 = std::asin(ratio);
            AddPoints(d.truth, Lattice(x_of(s0 - shift), 2 * period, Lo(w), Hi(w)), f);
            AddPoints(d.truth, Lattice(x_of(kPi - s0 - shift), 2 * period, Lo(w), Hi(w)), f);
        }
        d.check_y = false;
    }
    d.slope = [=](long double x) {
        const long double u = av * x + bv;
        return A * av * (which == 0 ? std::cos(u) : which == 1 ? -std::sin(u) : 1 / (std::cos(u) * std::cos(u)));
    };
    d.second = [=](long double x) {
        const long double u = av * x + bv, cu = std::cos(u);
        return A * av * av * (which == 0 ? -std::sin(u) : which == 1 ? -cu : 2 * std::tan(u) / (cu * cu));
    };
    d.value = [=](long double x) {
        const long double u = av * x + bv;
        return A * (which == 0 ? std::sin(u) : which == 1 ? std::cos(u) : std::tan(u)) + cv;
    };
    const long double pole = x_of(kPi / 2);
    if (d.option == '9') {
        Limits(r, d, w);
        d.measure = [=](long double lo, long double hi) {
            if (tangent && HitsLattice(pole, period, lo, hi)) return kNoValue;
            auto F = [&](long double x) {
                const long double u = av * x + bv;
                return (which == 0   ? -A * std::cos(u)
                        : which == 1 ? A * std::sin(u)
                                     : -A * std::log(std::fabs(std::cos(u)))) /
                           av +
                       cv * x;
            };
            return F(hi) - F(lo);
        };
    }
    IntervalEnds(d, w, tangent ? Lattice(pole, period, Lo(w), Hi(w)) : std::vector<long double>{});
    switch (d.option) {
        case '3':
            if (tangent) {
                AddPoints(d.truth, Lattice(x_of(0), period, Lo(w), Hi(w)), f);
            } else {
                const long double s = std::asin(-cv / A);
                AddPoints(d.truth, Lattice(x_of(s - shift), 2 * period, Lo(w), Hi(w)), f);
                AddPoints(d.truth, Lattice(x_of(kPi - s - shift), 2 * period, Lo(w), Hi(w)), f);
            }
            break;
        case '4':
            if (tangent) AddPoints(d.truth, Lattice(x_of(kPi / 2), period, Lo(w), Hi(w)), f, Feature::Pole);
            break;
        case '5':
        case '6':
            if (!tangent) {
                // The sine's top at pi/2 is a maximum when A > 0.
                const bool top_is_max = A > 0;
                const bool want_max = d.option == '5';
                const long double u = (want_max == top_is_max ? kPi / 2 : -kPi / 2) - shift;
                AddPoints(d.truth, Lattice(x_of(u), 2 * period, Lo(w), Hi(w)), f);
            }
            break;
        case '7': AddPoints(d.truth, Lattice(x_of(-shift), period, Lo(w), Hi(w)), f); break;
    }
}

// Integrable peaks, A*ABS(X-k)^(-p)+c and A*LN(ABS(X-k))+c: the integral
// across k is finite, the arc length across it is not.
inline void Peak(Rng& r, Draw& d, const Window& w) {
    // Six digits keep the peak off the columns and the typed limits, where
    // the program stops at a point without value.
    const Signed k = SignedConstant(w.At(r.Uniform(0.15, 0.85)), 6);
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 0.5)), 3);
    const Signed c = SignedConstant(r.Uniform(-2, 2), 3);
    static const char* const powers[] = {".5", ".25", ".75"};
    static const long double values[] = {0.5L, 0.25L, 0.75L};
    const int which = r.Int(0, 3);  // 3: the logarithm
    const long double kv = k.value(), A = amp.value(), cv = c.value();
    const std::string u = "ABS(" + Minus("X", k) + ")";
    if (which < 3) {
        const long double p = values[which];
        d.f = Factor(amp) + u + "^(-" + powers[which] + ")" + Plus(c);
        d.value = [=](long double x) { return x == kv ? kNoValue : A * std::pow(std::fabs(x - kv), -p) + cv; };
        d.measure = [=](long double lo, long double hi) {
            auto F = [&](long double x) {
                const long double t = x - kv;
                return A * (t < 0 ? -1 : 1) * std::pow(std::fabs(t), 1 - p) / (1 - p) + cv * x;
            };
            return F(hi) - F(lo);
        };
    } else {
        d.f = Factor(amp) + "LN(" + u + ")" + Plus(c);
        d.value = [=](long double x) { return x == kv ? kNoValue : A * std::log(std::fabs(x - kv)) + cv; };
        d.measure = [=](long double lo, long double hi) {
            auto F = [&](long double x) {
                const long double t = x - kv;
                return (t == 0 ? 0 : A * (t * std::log(std::fabs(t)) - t)) + cv * x;
            };
            return F(hi) - F(lo);
        };
    }
    d.option = PickOption(r, "99A");
    Limits(r, d, w);
    if (d.option == 'A') {
        // Across the peak only, where the length has no bound.
        const long double a = std::strtof(d.typed.c_str(), nullptr), b = std::strtof(d.upper.c_str(), nullptr);
        if (a <= kv && kv <= b) {
            d.measure = [](long double, long double) { return std::numeric_limits<long double>::quiet_NaN(); };
        } else {
            d.option = '9';
        }
    }
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A)) * 4 + std::fabs(static_cast<double>(cv)));
}

// A*LN(a*X+b)+c: one root; the end of the domain may be listed as a pole.
inline void Logarithm(Rng& r, Draw& d, const Window& w) {
    const double end = w.At(r.Uniform(0.1, 0.9));
    const double side = r.Sign();
    const Signed a = SignedConstant(side * r.Uniform(0.3, 3) / w.unit);
    const Signed b = SignedConstant(-a.value() * end);
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    // The root a share of the domain's part of the window away from its end.
    const double room = side > 0 ? w.right - end : end - w.left;
    const double root = end + side * room * r.Uniform(0.1, 0.9);
    const long double av = a.value(), bv = b.value(), A = amp.value();
    const Signed c = SignedConstant(static_cast<double>(-A * std::log(av * static_cast<long double>(root) + bv)), 4);
    const long double cv = c.value();
    d.f = Factor(amp) + "LN(" + (a.negative ? "-" : "") + a.n.text + "*X" + Plus(b) + ")" + Plus(c);
    const long double x0 = -bv / av;
    d.option = PickOption(r, "12345678FG9BCDE");
    d.check_y = true;
    const double typed = end + side * room * r.Uniform(0.05, 0.95);
    d.typed = (typed < 0 ? "-" : "") + Constant(typed).text;
    d.slope = [=](long double x) { return A * av / (av * x + bv); };
    d.second = [=](long double x) { return -A * av * av / ((av * x + bv) * (av * x + bv)); };
    d.value = [=](long double x) { return av * x + bv > 0 ? A * std::log(av * x + bv) + cv : kNoValue; };
    if (d.option == '9') {
        Limits(r, d, w, side > 0 ? end + room * 0.05 : NAN, side > 0 ? NAN : end - room * 0.05);
        d.measure = [=](long double lo, long double hi) {
            auto F = [&](long double x) {
                const long double u = av * x + bv;
                return A * (u * std::log(u) - u) / av + cv * x;
            };
            return F(hi) - F(lo);
        };
    }
    IntervalEnds(d, w, {x0});
    if (d.option == '3') d.truth.push_back({(std::exp(-cv / A) - bv) / av});
    if (d.option == '4') d.truth.push_back({x0, 0, Feature::Any, 0, false});
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A)) * 2);
    if (d.option == '2') {
        AntiImages(r, d, [=](long double y) { return std::vector<long double>{(std::exp((y - cv) / A) - bv) / av}; });
    }
}

// Rational functions with chosen roots and simple poles.
inline void Rational(Rng& r, Draw& d, const Window& w) {
    const int roots = r.Int(0, 2), poles = r.Int(1, 2);
    std::vector<Signed> rs, ps;
    std::vector<double> used;
    auto fresh = [&]() {
        for (;;) {
            const double x = w.At(r.Uniform(0.05, 0.95));
            bool ok = true;
            for (const double u : used) ok = ok && std::fabs(x - u) > 0.1 * w.Width();
            if (ok) {
                used.push_back(x);
                return SignedConstant(x);
            }
        }
    };
    for (int i = 0; i < roots; ++i) rs.push_back(fresh());
    for (int i = 0; i < poles; ++i) ps.push_back(fresh());
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) * std::pow(w.unit, poles - roots), 3);
    std::string num = roots == 0 ? "" : "*";
    for (size_t i = 0; i < rs.size(); ++i) num += (i ? "*(" : "(") + Minus("X", rs[i]) + ")";
    std::string den;
    for (size_t i = 0; i < ps.size(); ++i) den += (i ? "*(" : "(") + Minus("X", ps[i]) + ")";
    if (ps.size() > 1) den = "(" + den + ")";
    d.f = (amp.negative ? "-" : "") + amp.n.text + num + "/" + den;
    d.option = PickOption(r, "134BCDE");
    {
        std::vector<long double> zs, qs;
        for (const Signed& x : rs) zs.push_back(x.value());
        for (const Signed& x : ps) qs.push_back(x.value());
        const long double A = amp.value();
        d.value = [=](long double x) {
            long double y = A;
            for (const long double z : zs) y *= x - z;
            for (const long double q : qs) y /= x - q;
            return std::isfinite(y) ? y : kNoValue;
        };
        // f'/f and its derivative, from the factors.
        auto sums = [=](long double x, long double& s1, long double& s2) {
            s1 = s2 = 0;
            for (const long double z : zs) s1 += 1 / (x - z), s2 += 1 / ((x - z) * (x - z));
            for (const long double q : qs) s1 -= 1 / (x - q), s2 -= 1 / ((x - q) * (x - q));
        };
        const auto value = d.value;
        d.slope = [=](long double x) {
            long double s1, s2;
            sums(x, s1, s2);
            return value(x) * s1;
        };
        d.second = [=](long double x) {
            long double s1, s2;
            sums(x, s1, s2);
            return value(x) * (s1 * s1 - s2);
        };
        d.typed = TypedX(r, w);
        IntervalEnds(d, w, qs);
    }
    if (d.option == '3') {
        for (const Signed& x : rs) d.truth.push_back({x.value()});
    } else if (d.option == '4') {
        for (const Signed& x : ps) d.truth.push_back({x.value(), 0, Feature::Pole});
    }
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(amp.value())) / std::pow(w.unit, poles - roots));
}

// A/((X-m)^2-C): two poles at m +- sqrt(C), a peak at m between them; with
// `close`, the poles lie within one sampled step of each other.
inline void TwoPoles(Rng& r, Draw& d, const Window& w, bool close) {
    // The centre is 0 a third of the time, as in 1/(X*X-2).
    const bool centred = w.left < 0 && w.right > 0 && r.Int(0, 2) == 0;
    const Signed m = SignedConstant(centred ? 0 : w.At(r.Uniform(0.2, 0.8)));
    const double half = close ? w.step * r.Uniform(0.1, 0.45) : w.Width() * r.Uniform(0.03, 0.2);
    const Num c = Constant(half * half, 3);
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) * half * half, 3);
    const std::string square = m.n.value == 0 ? "X*X" : "(" + Minus("X", m) + ")^2";
    d.f = (amp.negative ? "-" : "") + amp.n.text + "/(" + square + "-" + c.text + ")";
    const long double mv = m.value(), cv = c.value, A = amp.value();
    const long double root = std::sqrt(cv);
    d.option = PickOption(r, "134567BCDE");
    d.check_y = true;
    d.value = [=](long double x) {
        const long double D = (x - mv) * (x - mv) - cv;
        return D == 0 ? kNoValue : A / D;
    };
    d.slope = [=](long double x) {
        const long double D = (x - mv) * (x - mv) - cv;
        return -2 * A * (x - mv) / (D * D);
    };
    d.second = [=](long double x) {
        const long double t = x - mv, D = t * t - cv;
        return A * (6 * t * t + 2 * cv) / (D * D * D);
    };
    d.typed = TypedX(r, w);
    IntervalEnds(d, w, {mv - root, mv + root});
    if (d.option == '4') {
        d.truth.push_back({mv - root, 0, Feature::Pole});
        d.truth.push_back({mv + root, 0, Feature::Pole});
    }
    // -A / C at m: a maximum for A > 0. Between close poles it is there but
    // need not be found.
    if ((d.option == '5' && A > 0) || (d.option == '6' && A < 0))
        d.truth.push_back({mv, -A / cv, Feature::Point, 0, !close});
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A / cv)));
}

// A/SIN(a*X+b) and A/COS(a*X+b): poles at the zeros, peaks of size A.
inline void ReciprocalTrig(Rng& r, Draw& d, const Window& w) {
    const bool cosine = r.Coin();
    const Signed a = SignedConstant(r.Sign() * r.Uniform(1.0, 10.0) * static_cast<double>(kPi) / w.Width());
    const Signed b = SignedConstant(r.Uniform(-3, 3), 3);
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    d.f = (amp.negative ? "-" : "") + amp.n.text + (cosine ? "/COS(" : "/SIN(") + (a.negative ? "-" : "") + a.n.text +
          "*X" + Plus(b) + ")";
    const long double av = a.value(), bv = b.value(), A = amp.value();
    const long double shift = cosine ? kPi / 2 : 0;
    const long double period = kPi / av;
    auto x_of = [&](long double u) { return (u - bv) / av; };
    auto f = [&](long double x) { return A / (cosine ? std::cos(av * x + bv) : std::sin(av * x + bv)); };
    d.option = PickOption(r, "134567BCDE");
    d.check_y = true;
    // With s the sine (or cosine) and c its derivative's factor: (A/s)' =
    // -A a c / s^2, (A/s)'' = A a^2 (1 + c^2) / s^3.
    d.value = [=](long double x) {
        const long double u = av * x + bv, sv = cosine ? std::cos(u) : std::sin(u);
        return sv == 0 ? kNoValue : A / sv;
    };
    d.slope = [=](long double x) {
        const long double u = av * x + bv, sv = cosine ? std::cos(u) : std::sin(u);
        const long double cv = cosine ? -std::sin(u) : std::cos(u);
        return -A * av * cv / (sv * sv);
    };
    d.second = [=](long double x) {
        const long double u = av * x + bv, sv = cosine ? std::cos(u) : std::sin(u);
        const long double cv = cosine ? -std::sin(u) : std::cos(u);
        return A * av * av * (1 + cv * cv) / (sv * sv * sv);
    };
    d.typed = TypedX(r, w);
    IntervalEnds(d, w, Lattice(x_of(-shift), period, Lo(w), Hi(w)));
    if (d.option == '4') AddPoints(d.truth, Lattice(x_of(-shift), period, Lo(w), Hi(w)), f, Feature::Pole);
    if (d.option == '5' || d.option == '6') {
        // Where the sine is 1 the function is A, a minimum for A > 0.
        const bool want_min = d.option == '6';
        const long double u = (want_min == (A > 0) ? kPi / 2 : -kPi / 2) - shift;
        AddPoints(d.truth, Lattice(x_of(u), 2 * period, Lo(w), Hi(w)), f);
    }
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A)) * 3);
}

// A*(X-r1)^m1*(X-r2)^m2*(X-r3)^m3: the roots, and the extrema at the even
// roots and at the one zero of f'/f = sum m/(x - r) between two roots.
inline void Polynomial(Rng& r, Draw& d, const Window& w) {
    const int count = r.Int(1, 3);
    std::vector<double> xs;
    while (static_cast<int>(xs.size()) < count) {
        const double x = w.At(r.Uniform(0.05, 0.95));
        bool ok = true;
        for (const double u : xs) ok = ok && std::fabs(x - u) > 0.12 * w.Width();
        if (ok) xs.push_back(x);
    }
    std::sort(xs.begin(), xs.end());
    std::vector<Signed> rs;
    std::vector<int> ms;
    int degree = 0;
    for (const double x : xs) {
        rs.push_back(SignedConstant(x));
        ms.push_back(r.Int(1, 3));
        degree += ms.back();
    }
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) / std::pow(w.Width() / 4, degree), 3);
    std::string text = Factor(amp);
    for (size_t i = 0; i < rs.size(); ++i) {
        text += (i ? "*(" : "(") + Minus("X", rs[i]) + ")";
        if (ms[i] > 1) text += "^" + std::to_string(ms[i]);
    }
    d.f = text;
    const long double A = amp.value();
    auto f = [&](long double x) {
        long double y = A;
        for (size_t i = 0; i < rs.size(); ++i) y *= std::pow(x - rs[i].value(), static_cast<long double>(ms[i]));
        return y;
    };
    d.option = PickOption(r, "12345678FG9BCDE");
    d.check_y = true;
    d.typed = TypedX(r, w);
    d.value = [=](long double x) {
        long double y = A;
        for (size_t i = 0; i < rs.size(); ++i) y *= std::pow(x - rs[i].value(), static_cast<long double>(ms[i]));
        return y;
    };
    d.slope = [=](long double x) {
        // The product rule, term by term.
        long double sum = 0;
        for (size_t i = 0; i < rs.size(); ++i) {
            long double term = A * ms[i] * std::pow(x - rs[i].value(), static_cast<long double>(ms[i] - 1));
            for (size_t j = 0; j < rs.size(); ++j) {
                if (j != i) term *= std::pow(x - rs[j].value(), static_cast<long double>(ms[j]));
            }
            sum += term;
        }
        return sum;
    };
    d.second = [=](long double x) {
        long double y = A, s1 = 0, s2 = 0;
        for (size_t j = 0; j < rs.size(); ++j) {
            const long double t = x - rs[j].value();
            y *= std::pow(t, static_cast<long double>(ms[j]));
            s1 += ms[j] / t;
            s2 += ms[j] / (t * t);
        }
        return degree < 2 ? 0.0L : y * (s1 * s1 - s2);
    };
    if (d.option == '3') {
        for (const Signed& x : rs) d.truth.push_back({x.value()});
    }
    if (d.option == '9') {
        Limits(r, d, w);
        d.measure = [f = d.value](long double lo, long double hi) { return PolynomialIntegral(f, lo, hi); };
    }
    // A root of order m is a zero of f' for m > 1 and of f'' for m > 2
    // that need not turn their sign.
    std::vector<long double> flat;
    for (size_t i = 0; i < rs.size(); ++i) {
        if (ms[i] > (d.option <= 'C' ? 1 : 2)) flat.push_back(rs[i].value());
    }
    IntervalEnds(d, w, flat);
    if (d.option == '2') {
        // A y the curve takes in the window, and every x where it does.
        const long double y = d.value(static_cast<long double>(w.At(r.Uniform(0.1, 0.9))));
        const Signed typed = SignedConstant(static_cast<double>(y), 3);
        d.typed = (typed.negative ? "-" : "") + typed.n.text;
        const long double yv = typed.value();
        YAxisHolding(r, d.axes, yv);
        const std::vector<long double> crossings = Crossings(d.value, d.slope, yv, Lo(w), Hi(w));
        for (size_t i = 0; i < crossings.size(); ++i) {
            const bool near_before = i > 0 && crossings[i] - crossings[i - 1] < 3 * w.step;
            const bool near_after = i + 1 < crossings.size() && crossings[i + 1] - crossings[i] < 3 * w.step;
            d.truth.push_back({crossings[i], yv, Feature::Point, 0, !near_before && !near_after});
        }
        d.check_y = false;
        return;
    }
    if (d.option == '7') {
        // f'' = f ((sum m/(x-r))^2 - sum m/(x-r)^2), its sign changes found
        // on a fine grid and bisected (a line has none: its two sums cancel).
        auto second = [&](long double x) {
            long double s1 = 0, s2 = 0;
            for (size_t j = 0; j < rs.size(); ++j) {
                const long double t = x - rs[j].value();
                s1 += ms[j] / t;
                s2 += ms[j] / (t * t);
            }
            return degree < 2 ? 0.0L : f(x) * (s1 * s1 - s2);
        };
        const int cells = 20000;
        // The grid is set off by an odd share of a cell, so that no point of
        // it falls on a root of f, where the sums are infinite.
        const long double width = Hi(w) - Lo(w), lo = Lo(w) + width / cells * 0.318309886L;
        for (int i = 0; i < cells; ++i) {
            long double a = lo + width * i / cells, b = lo + width * (i + 1) / cells;
            const long double fa = second(a), fb = second(b);
            if (!(fa * fb < 0)) continue;
            for (int k = 0; k < 100; ++k) {
                const long double m = (a + b) / 2;
                ((second(m) > 0) == (fa > 0) ? a : b) = m;
            }
            d.truth.push_back({(a + b) / 2, f((a + b) / 2)});
        }
    }
    if (d.option == '5' || d.option == '6') {
        std::vector<long double> extrema;
        for (size_t i = 0; i < rs.size(); ++i) {
            if (ms[i] % 2 == 0) extrema.push_back(rs[i].value());
        }
        for (size_t i = 0; i + 1 < rs.size(); ++i) {
            long double lo = rs[i].value(), hi = rs[i + 1].value();
            auto g = [&](long double x) {
                long double s = 0;
                for (size_t j = 0; j < rs.size(); ++j) s += ms[j] / (x - rs[j].value());
                return s;
            };
            // g falls from +inf to -inf between two roots.
            for (int k = 0; k < 200; ++k) {
                const long double mid = (lo + hi) / 2;
                (g(mid) > 0 ? lo : hi) = mid;
            }
            extrema.push_back((lo + hi) / 2);
        }
        for (const long double x : extrema) {
            const long double e = std::max(std::fabs(x), 1.0L) * 1e-7L;
            const long double y = f(x);
            const bool is_max = f(x - e) < y && f(x + e) < y;
            if (is_max == (d.option == '5')) d.truth.push_back({x, y});
        }
    }
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(f(static_cast<long double>(w.At(r.Uniform(0.1, 0.9)))))) + 1e-3);
}

// Roots at an end of the domain: A*(C-(X-m)^2)^.5 and A*(X-r)^e, A*(r-X)^e.
inline void DomainEnd(Rng& r, Draw& d, const Window& w) {
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    const long double A = amp.value();
    d.check_y = true;
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A)) * 2);
    if (r.Coin()) {
        const Signed m = SignedConstant(w.At(r.Uniform(0.3, 0.7)));
        const double half = w.Width() * r.Uniform(0.05, 0.25);
        const Num c = Constant(half * half, 3);
        d.f = Factor(amp) + "(" + c.text + "-(" + Minus("X", m) + ")^2)^.5";
        const long double mv = m.value(), root = std::sqrt(c.value), C = c.value;
        d.option = PickOption(r, "1345679BCDE");
        d.value = [=](long double x) {
            const long double q = C - (x - mv) * (x - mv);
            return q < 0 ? kNoValue : A * std::sqrt(q);
        };
        d.slope = [=](long double x) { return -A * (x - mv) / std::sqrt(C - (x - mv) * (x - mv)); };
        d.second = [=](long double x) { return -A * C / std::pow(C - (x - mv) * (x - mv), 1.5L); };
        d.typed = TypedX(r, w);
        if (d.option == '9') {
            Limits(r, d, w, static_cast<double>(mv - 0.98L * root), static_cast<double>(mv + 0.98L * root));
            d.measure = [=](long double lo, long double hi) {
                auto F = [&](long double x) {
                    const long double t = x - mv;
                    return A / 2 * (t * std::sqrt(C - t * t) + C * std::asin(t / root));
                };
                return F(hi) - F(lo);
            };
        }
        IntervalEnds(d, w, {mv - root, mv + root});
        if (d.option == '3') {
            d.truth.push_back({mv - root});
            d.truth.push_back({mv + root});
        }
        if (d.option == '4') {
            d.truth.push_back({mv - root, 0, Feature::Any, 0, false});
            d.truth.push_back({mv + root, 0, Feature::Any, 0, false});
        }
        const bool top_is_max = A > 0;
        if (d.option == '5' || d.option == '6') {
            if ((d.option == '5') == top_is_max) {
                d.truth.push_back({mv, A * root});
            } else {
                d.truth.push_back({mv - root, 0, Feature::Point, 0, false});
                d.truth.push_back({mv + root, 0, Feature::Point, 0, false});
            }
        }
        return;
    }
    static const std::vector<std::string> exponents{".5", "(1/3)", "1.5", ".25"};
    static const std::vector<long double> powers{0.5L, 1.0L / 3, 1.5L, 0.25L};
    const size_t which = static_cast<size_t>(r.Int(0, 3));
    const std::string e = exponents[which];
    Signed root = SignedConstant(w.At(r.Uniform(0.1, 0.9)));
    const bool right = r.Coin();  // defined right of the root
    d.option = PickOption(r, "345678");
    // The derivative at the end of the domain needs the end typed as it is
    // written: a number the display and a float hold exactly.
    const bool at_end = d.option == '8' && Snappable(w) && r.Coin();
    if (at_end) root.n = Constant(static_cast<double>(Snapped(root.value())), 12);
    const std::string base = right ? Minus("X", root) : (root.negative ? "-" : "") + root.n.text + "-X";
    d.f = Factor(amp) + "(" + (root.n.value == 0 ? (right ? "X" : "-X") : base) + ")^" + e;
    if (d.option == '8') {
        d.typed = at_end ? (root.negative && root.n.value != 0 ? "-" : "") + root.n.text : TypedX(r, w);
        const long double rv = root.value(), ev = powers[which];
        d.slope = [=](long double x) {
            const long double t = right ? x - rv : rv - x;
            if (t < 0) return kNoValue;
            // A vertical tangent at the end for a power below 1, a flat one above.
            const long double sign = (right ? 1 : -1) * (A > 0 ? 1 : -1);
            if (t == 0) return ev < 1 ? sign * std::numeric_limits<long double>::infinity() : 0.0L;
            return (right ? 1 : -1) * A * ev * std::pow(t, ev - 1);
        };
    }
    if (d.option == '3') d.truth.push_back({root.value()});
    if (d.option == '4') d.truth.push_back({root.value(), 0, Feature::Any, 0, false});
    if (d.option == '5' || d.option == '6') d.truth.push_back({root.value(), 0, Feature::Point, 0, false});
}

// Kinks: A*ABS(a*X-b)+c (a peak at the kink) and A*(X-k)*ABS(X-k)+c (an
// inflection point at it).
inline void Kink(Rng& r, Draw& d, const Window& w) {
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    const long double A = amp.value();
    const Signed k = SignedConstant(w.At(r.Uniform(0.1, 0.9)));
    const long double kv = k.value();
    d.check_y = true;
    if (r.Coin()) {
        const Signed a = SignedConstant(r.Uniform(0.5, 5) / w.unit, 3);
        // c so that the roots lie a share of the window away from the kink.
        const double reach = w.Width() * r.Uniform(0.02, 0.3);
        const Signed c = SignedConstant(-static_cast<double>(A) * static_cast<double>(a.value()) * reach *
                                        (r.Int(0, 4) == 0 ? -1 : 1));
        const Signed b = SignedConstant(static_cast<double>(a.value() * kv));
        const long double av = a.value(), bv = b.value(), cv = c.value();
        d.f = Factor(amp) + "ABS(" + a.n.text + "*X" + (b.negative ? "+" : "-") + b.n.text + ")" + Plus(c);
        d.option = PickOption(r, "123456789ABCDE");
        if (d.option == '8' && Snappable(w) && r.Coin()) {
            // At the kink itself, of A*ABS(X-k)+c, typed as it is written:
            // no derivative there.
            const long double at = Snapped(kv);
            const Num text = Constant(static_cast<double>(at), 12);
            d.f = Factor(amp) + "ABS(X" + (at < 0 ? "+" : "-") + text.text + ")" + Plus(c);
            d.typed = (at < 0 ? "-" : "") + text.text;
            d.slope = [=](long double x) { return x == at ? kNoValue : A * (x > at ? 1 : -1); };
            MakeYAxis(r, d.axes, static_cast<double>(std::fabs(cv)) + std::fabs(static_cast<double>(A)) * w.Width() / 4);
            return;
        }
        const long double centre = bv / av;
        d.value = [=](long double x) { return A * std::fabs(av * x - bv) + cv; };
        d.slope = [=](long double x) { return A * av * (av * x > bv ? 1 : -1); };
        d.second = [](long double) { return 0.0L; };
        d.typed = TypedX(r, w);
        if (d.option == '9' || d.option == 'A') {
            Limits(r, d, w);
            d.measure = [=, option = d.option](long double lo, long double hi) {
                // Two lines of slopes -A a and A a meeting at the kink.
                if (option == 'A') return std::sqrt(1 + A * av * A * av) * (hi - lo);
                auto F = [&](long double x) {
                    const long double t = av * x - bv;
                    return A * t * std::fabs(t) / (2 * av) + cv * x;
                };
                return F(hi) - F(lo);
            };
        }
        IntervalEnds(d, w, {centre});
        if (d.option == '3' && -cv / A > 0) {
            d.truth.push_back({centre - (-cv / A) / av});
            d.truth.push_back({centre + (-cv / A) / av});
        }
        if ((d.option == '5' && A < 0) || (d.option == '6' && A > 0)) d.truth.push_back({centre, cv});
        MakeYAxis(r, d.axes,
                  static_cast<double>(std::fabs(cv)) + std::fabs(static_cast<double>(A * av)) * w.Width() / 4);
        if (d.option == '2') {
            AntiImages(r, d, [=](long double y) {
                const long double t = (y - cv) / A;
                return t > 0 ? std::vector<long double>{centre - t / av, centre + t / av} : std::vector<long double>{};
            });
        }
        return;
    }
    const double reach = w.Width() * r.Uniform(0.05, 0.3) * r.Sign();
    const Signed c = SignedConstant(-static_cast<double>(A) * reach * std::fabs(reach) / (w.unit * w.unit));
    const Signed a2 = SignedConstant(static_cast<double>(A) / (w.unit * w.unit), 3);
    const long double Av = a2.value(), cv = c.value();
    const std::string t = "(" + Minus("X", k) + ")";
    d.f = Factor(a2) + t + "*ABS" + t + Plus(c);
    d.option = PickOption(r, "13456789ABCDE");
    d.value = [=](long double x) { return Av * (x - kv) * std::fabs(x - kv) + cv; };
    d.slope = [=](long double x) { return 2 * Av * std::fabs(x - kv); };
    d.second = [=](long double x) { return 2 * Av * (x > kv ? 1 : -1); };
    d.typed = TypedX(r, w);
    if (d.option == '9' || d.option == 'A') {
        Limits(r, d, w);
        d.measure = [=, option = d.option](long double lo, long double hi) {
            // |f'| is that of the parabola Av (x - k)^2.
            if (option == 'A') return ParabolaLength(Av, kv, lo, hi);
            auto F = [&](long double x) { return Av * (x - kv) * (x - kv) * std::fabs(x - kv) / 3 + cv * x; };
            return F(hi) - F(lo);
        };
    }
    IntervalEnds(d, w, {kv});
    if (d.option == '3') {
        const long double s = -cv / Av;
        d.truth.push_back({kv + (s > 0 ? 1 : -1) * std::sqrt(std::fabs(s))});
    }
    if (d.option == '7') d.truth.push_back({kv, cv});
    MakeYAxis(r, d.axes, static_cast<double>(std::fabs(cv)) + 1e-3);
}

// A jump (A*ABS(X-k)/(X-k)+c) and a removable point (SIN(a*(X-k))/(X-k)).
inline void JumpOrLimit(Rng& r, Draw& d, const Window& w) {
    const Signed k = SignedConstant(w.At(r.Uniform(0.1, 0.9)));
    const long double kv = k.value();
    const std::string t = "(" + Minus("X", k) + ")";
    d.check_y = true;
    if (r.Coin()) {
        const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
        const Signed c = SignedConstant(static_cast<double>(amp.value()) * r.Uniform(-3, 3), 3);
        const long double A = amp.value(), cv = c.value();
        d.f = Factor(amp) + "ABS" + t + "/" + t + Plus(c);
        d.option = '4';
        d.truth.push_back({kv, cv + A, Feature::Jump, cv - A});
        MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A)) + std::fabs(static_cast<double>(cv)));
        return;
    }
    const Signed a = SignedConstant(r.Uniform(1, 12) * static_cast<double>(kPi) / w.Width());
    const long double av = a.value();
    d.f = "SIN(" + a.n.text + "*" + t + ")/" + t;
    d.option = PickOption(r, "34");
    if (d.option == '4') d.truth.push_back({kv, av, Feature::Limit});
    if (d.option == '3') {
        for (const long double x : Lattice(kv, kPi / av, Lo(w), Hi(w))) {
            if (std::fabs(x - kv) > kPi / av / 2) d.truth.push_back({x});
        }
    }
    MakeYAxis(r, d.axes, static_cast<double>(av));
}

// (M+a)*X-M*X-b: a line whose terms cancel, with one root b/a.
inline void Cancellation(Rng& r, Draw& d, const Window& w) {
    const int big = r.Int(3, 6);
    const long double M = std::pow(10.0L, big);
    const int a = r.Int(1, 3);
    const double root = w.At(r.Uniform(0.1, 0.9));
    const Signed b = SignedConstant(a * root);
    d.f = Constant(static_cast<double>(M) + a).text + "*X-" + Constant(static_cast<double>(M)).text + "*X" +
          Plus(SignedConstant(-static_cast<double>(b.value())));
    d.option = PickOption(r, "3567");
    if (d.option == '3') d.truth.push_back({b.value() / a});
    MakeYAxis(r, d.axes, a * w.Width() / 4);
}

// Two functions: a parabola on a line against the line; a sine against a
// constant; M*X against (M+a)*X-c, whose difference cancels.
inline void Intersection(Rng& r, Draw& d, const Window& w) {
    d.option = 'T';
    d.check_y = true;
    const int which = r.Int(0, 3);
    if (which == 3) {
        // A parabola touching a line: one meeting point, where the difference
        // has a double zero.
        const Signed x0 = SignedConstant(w.At(r.Uniform(0.1, 0.9)));
        const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) / w.unit, 3);
        const Signed c = SignedConstant(r.Uniform(-2, 2) * w.unit, 3);
        d.f = Factor(amp) + "(" + Minus("X", x0) + ")^2" + Plus(c);
        d.g = (c.negative ? "-" : "") + c.n.text;
        if (c.n.value == 0) d.g = "0";
        d.truth.push_back({x0.value(), c.value()});
        MakeYAxis(r, d.axes, std::fabs(static_cast<double>(c.value())) + w.unit);
        return;
    }
    if (which == 0) {
        const double x1 = w.At(r.Uniform(0.05, 0.45)), x2 = w.At(r.Uniform(0.55, 0.95));
        const Signed r1 = SignedConstant(x1), r2 = SignedConstant(x2);
        const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) / w.unit, 3);
        const Signed slope = SignedConstant(r.Uniform(-2, 2), 3);
        const Signed c = SignedConstant(r.Uniform(-2, 2) * w.unit, 3);
        const std::string line = Factor(slope) + "X" + Plus(c);
        d.f = Factor(amp) + "(" + Minus("X", r1) + ")*(" + Minus("X", r2) + ")+" +
              (slope.negative ? "(" + line + ")" : line);
        d.g = line;
        for (const Signed& x : {r1, r2}) d.truth.push_back({x.value(), slope.value() * x.value() + c.value()});
        MakeYAxis(r, d.axes, std::fabs(static_cast<double>(c.value())) + w.Width());
        return;
    }
    if (which == 1) {
        const Signed a = SignedConstant(r.Sign() * r.Uniform(1.0, 12.0) * static_cast<double>(kPi) / w.Width());
        const Signed b = SignedConstant(r.Uniform(-3, 3), 3);
        const Signed c = SignedConstant(r.Uniform(-0.9, 0.9), 3);
        d.f = "SIN(" + std::string(a.negative ? "-" : "") + a.n.text + "*X" + Plus(b) + ")";
        d.g = (c.negative ? "-" : "") + c.n.text;
        const long double av = a.value(), bv = b.value(), s = std::asin(c.value());
        for (const long double u : {s, kPi - s}) {
            for (const long double x : Lattice((u - bv) / av, 2 * kPi / av, Lo(w), Hi(w)))
                d.truth.push_back({x, c.value()});
        }
        MakeYAxis(r, d.axes, 1.5);
        return;
    }
    const long double M = std::pow(10.0L, r.Int(3, 6));
    const int a = r.Int(1, 3);
    const double x = w.At(r.Uniform(0.1, 0.9));
    const Signed c = SignedConstant(a * x);
    d.f = Constant(static_cast<double>(M)).text + "*X";
    d.g = Constant(static_cast<double>(M) + a).text + "*X" + Plus(SignedConstant(-static_cast<double>(c.value())));
    const long double xv = c.value() / a;
    d.truth.push_back({xv, M * xv});
    MakeYAxis(r, d.axes, static_cast<double>(M) * std::max(std::fabs(w.left), std::fabs(w.right)));
}

// ABS of a sine: zeros that are kinks, maxima at the tops, no inflection.
inline void AbsoluteSine(Rng& r, Draw& d, const Window& w) {
    const Signed a = SignedConstant(r.Sign() * r.Uniform(1.0, 14.0) * static_cast<double>(kPi) / w.Width());
    const Signed b = SignedConstant(r.Uniform(-3, 3), 3);
    const Signed amp = SignedConstant(std::pow(10.0, r.Uniform(-1, 1)), 3);
    d.f = amp.n.text + "*ABS(SIN(" + (a.negative ? "-" : "") + a.n.text + "*X" + Plus(b) + "))";
    const long double av = a.value(), bv = b.value(), A = amp.value();
    auto x_of = [&](long double u) { return (u - bv) / av; };
    d.option = PickOption(r, "1345679BCDE");
    d.check_y = true;
    d.value = [=](long double x) { return A * std::fabs(std::sin(av * x + bv)); };
    d.slope = [=](long double x) {
        const long double u = av * x + bv;
        return A * av * std::cos(u) * (std::sin(u) > 0 ? 1 : -1);
    };
    d.second = [=](long double x) { return -A * av * av * std::fabs(std::sin(av * x + bv)); };
    d.typed = TypedX(r, w);
    if (d.option == '9') {
        Limits(r, d, w);
        d.measure = [=](long double lo, long double hi) {
            // A primitive of |sin u|: 2 for each half period passed, and
            // 1 - cos over the one begun.
            auto G = [](long double u) {
                const long double k = std::floor(u / kPi);
                return 2 * k + 1 - std::cos(u - k * kPi);
            };
            return A * (G(av * hi + bv) - G(av * lo + bv)) / av;
        };
    }
    IntervalEnds(d, w, Lattice(x_of(0), kPi / av, Lo(w), Hi(w)));
    if (d.option == '3' || d.option == '6')
        AddPoints(d.truth, Lattice(x_of(0), kPi / av, Lo(w), Hi(w)), [](long double) { return 0.0L; });
    if (d.option == '5')
        AddPoints(d.truth, Lattice(x_of(kPi / 2), kPi / av, Lo(w), Hi(w)), [&](long double) { return A; });
    MakeYAxis(r, d.axes, static_cast<double>(A));
}

// Poles of even order (no sign change), a removable point of a quotient of
// polynomials, and X*SIN(w*X), whose zero at 0 is double.
inline void MorePoints(Rng& r, Draw& d, const Window& w) {
    const Signed k = SignedConstant(w.At(r.Uniform(0.1, 0.9)), 3);
    const long double kv = k.value();
    const std::string t = "(" + Minus("X", k) + ")";
    d.check_y = true;
    const int which = r.Int(0, 2);
    if (which == 0) {
        const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) * w.unit * w.unit, 3);
        d.f = (amp.negative ? "-" : "") + amp.n.text + "/" + t + "^2";
        d.option = PickOption(r, "34567");
        if (d.option == '4') d.truth.push_back({kv, 0, Feature::Pole});
        MakeYAxis(r, d.axes, std::fabs(static_cast<double>(amp.value())) / (w.unit * w.unit));
        return;
    }
    if (which == 1) {
        // (X*X-k*k)/(X-k) = X+k away from k: the limit 2k there, the root -k.
        const Num square = Constant(static_cast<double>(kv * kv), 12);
        d.f = "(X*X-" + square.text + ")/" + t;
        d.option = PickOption(r, "34");
        if (d.option == '4') d.truth.push_back({kv, 2 * kv, Feature::Limit});
        if (d.option == '3' && kv != 0) d.truth.push_back({-kv});
        MakeYAxis(r, d.axes, std::fabs(static_cast<double>(kv)) * 2 + w.Width());
        return;
    }
    const Signed a = SignedConstant(r.Uniform(1.0, 12.0) * static_cast<double>(kPi) / w.Width());
    const long double av = a.value();
    d.f = "X*SIN(" + a.n.text + "*X)";
    d.option = '3';
    for (const long double x : Lattice(0, kPi / av, Lo(w), Hi(w))) d.truth.push_back({x});
    MakeYAxis(r, d.axes, w.Width() / 2);
}

// The program's P, which the degree functions use: the float of 3.141593.
constexpr long double kProgramP = static_cast<long double>(3.141593f);

// A*SIG(a*X+b) and A*TAG(a*X+b), in degrees: the sine of (a x + b) P / 180.
inline void Degrees(Rng& r, Draw& d, const Window& w) {
    const bool tangent = r.Coin();
    const double half_periods = r.Uniform(1.0, 12.0);
    const Signed a = SignedConstant(r.Sign() * half_periods * 180.0 / w.Width());
    const Signed b = SignedConstant(r.Uniform(-180, 180), 3);
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    d.f = Factor(amp) + (tangent ? "TAG(" : "SIG(") + (a.negative ? "-" : "") + a.n.text + "*X" + Plus(b) + ")";
    const long double av = a.value(), bv = b.value(), A = amp.value();
    // The argument in radians, u = (a x + b) P / 180.
    auto x_of = [&](long double u) { return (u * 180 / kProgramP - bv) / av; };
    const long double period = kPi * 180 / kProgramP / av;
    auto f = [&](long double x) {
        const long double u = (av * x + bv) * kProgramP / 180;
        return A * (tangent ? std::tan(u) : std::sin(u));
    };
    d.option = PickOption(r, "345678FG");
    d.check_y = true;
    d.typed = TypedX(r, w);
    d.slope = [=](long double x) {
        const long double u = (av * x + bv) * kProgramP / 180, k = A * av * kProgramP / 180;
        return tangent ? k / (std::cos(u) * std::cos(u)) : k * std::cos(u);
    };
    d.second = [=](long double x) {
        const long double u = (av * x + bv) * kProgramP / 180, k = av * kProgramP / 180, cu = std::cos(u);
        return A * k * k * (tangent ? 2 * std::tan(u) / (cu * cu) : -std::sin(u));
    };
    if (d.option == '3' || d.option == '7') AddPoints(d.truth, Lattice(x_of(0), period, Lo(w), Hi(w)), f);
    if (d.option == '4' && tangent) AddPoints(d.truth, Lattice(x_of(kPi / 2), period, Lo(w), Hi(w)), f, Feature::Pole);
    if ((d.option == '5' || d.option == '6') && !tangent) {
        const long double u = ((d.option == '5') == (A > 0) ? kPi / 2 : -kPi / 2);
        AddPoints(d.truth, Lattice(x_of(u), 2 * period, Lo(w), Hi(w)), f);
    }
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A)));
}

// A*ATA(a*X+b), A*ASI(a*X+b), A*ACO(a*X+b) and A*EXP(a*X)+c: one root and,
// for the inverse functions, an inflection point where the argument is 0.
inline void Inverse(Rng& r, Draw& d, const Window& w) {
    const int which = r.Int(0, 3);
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    const long double A = amp.value();
    const double centre = w.At(r.Uniform(0.2, 0.8));
    const Signed a = SignedConstant(r.Sign() * r.Uniform(0.5, which == 0 ? 20 : 5) / w.Width());
    const Signed b = SignedConstant(-static_cast<double>(a.value()) * centre);
    const long double av = a.value(), bv = b.value();
    const std::string arg = (a.negative ? "-" : "") + a.n.text + "*X" + Plus(b);
    d.check_y = true;
    const long double zero = -bv / av;  // where the argument is 0
    if (which == 3) {
        // A*EXP(a*X)-c, with the root at the centre.
        const Signed c = SignedConstant(static_cast<double>(A * std::exp(av * static_cast<long double>(centre))));
        d.f = Factor(amp) + "EXP(" + (a.negative ? "-" : "") + a.n.text + "*X)" +
              Plus(SignedConstant(-static_cast<double>(c.value())));
        d.option = PickOption(r, "13456789BCDE");
        const long double cv = c.value();
        if (d.option == '3') d.truth.push_back({std::log(cv / A) / av});
        d.value = [=](long double x) { return A * std::exp(av * x) - cv; };
        d.slope = [=](long double x) { return A * av * std::exp(av * x); };
        d.second = [=](long double x) { return A * av * av * std::exp(av * x); };
        d.typed = TypedX(r, w);
        if (d.option == '9') {
            Limits(r, d, w);
            d.measure = [=](long double lo, long double hi) {
                return A * (std::exp(av * hi) - std::exp(av * lo)) / av - cv * (hi - lo);
            };
        }
        IntervalEnds(d, w);
        MakeYAxis(r, d.axes, std::fabs(static_cast<double>(cv)) * 2);
        return;
    }
    static const char* names[] = {"ATA(", "ASI(", "ACO("};
    d.f = Factor(amp) + names[which] + arg + ")";
    d.option = PickOption(r, "1345678FG9BCDE");
    // Inside the domain of the arcsine and arccosine, |a x + b| < 1.
    const double reach = which == 0 ? w.Width() / 2 : 0.95 / std::fabs(static_cast<double>(av));
    const double typed = std::clamp(centre + reach * r.Uniform(-1, 1), w.left, w.right);
    d.typed = (typed < 0 ? "-" : "") + Constant(typed).text;
    d.slope = [=](long double x) {
        const long double u = av * x + bv;
        return which == 0 ? A * av / (1 + u * u) : (which == 1 ? 1 : -1) * A * av / std::sqrt(1 - u * u);
    };
    d.second = [=](long double x) {
        const long double u = av * x + bv;
        if (which == 0) return -2 * A * av * av * u / ((1 + u * u) * (1 + u * u));
        return (which == 1 ? 1 : -1) * A * av * av * u / std::pow(1 - u * u, 1.5L);
    };
    d.value = [=](long double x) {
        const long double u = av * x + bv;
        if (which != 0 && std::fabs(u) > 1) return kNoValue;
        return A * (which == 0 ? std::atan(u) : which == 1 ? std::asin(u) : std::acos(u));
    };
    // The ends of the domain of the arcsine and arccosine, in order.
    const long double e1 = std::min((-1 - bv) / av, (1 - bv) / av), e2 = std::max((-1 - bv) / av, (1 - bv) / av);
    if (d.option == '9') {
        if (which == 0) {
            Limits(r, d, w);
        } else {
            Limits(r, d, w, static_cast<double>(e1 + (e2 - e1) * 0.02L), static_cast<double>(e2 - (e2 - e1) * 0.02L));
        }
        d.measure = [=](long double lo, long double hi) {
            auto F = [&](long double x) {
                const long double u = av * x + bv;
                const long double p = which == 0   ? u * std::atan(u) - std::log(1 + u * u) / 2
                                      : which == 1 ? u * std::asin(u) + std::sqrt(1 - u * u)
                                                   : u * std::acos(u) - std::sqrt(1 - u * u);
                return A * p / av;
            };
            return F(hi) - F(lo);
        };
    }
    // The program's arccosine jumps, by P - pi, where its argument is 0
    // (its kernel adds P for a negative one): a break the rise or fall is
    // not proved across.
    std::vector<long double> breaks{e1, e2};
    if (which == 2) breaks.push_back(zero);
    IntervalEnds(d, w, which == 0 ? std::vector<long double>{} : breaks);
    // The arccosine is 0 where its argument is 1, at an end of its domain.
    if (d.option == '3') d.truth.push_back({which == 2 ? (1 - bv) / av : zero});
    if (d.option == '7') d.truth.push_back({zero, which == 2 ? A * kPi / 2 : 0});
    MakeYAxis(r, d.axes, std::fabs(static_cast<double>(A)) * 2);
}

// ABS(A*(X-r1)*(X-r2)): zeros that are kinks and minima, a maximum between
// them, and no inflection point (the concavity turns only at the kinks).
inline void AbsoluteParabola(Rng& r, Draw& d, const Window& w) {
    const Signed r1 = SignedConstant(w.At(r.Uniform(0.05, 0.45))), r2 = SignedConstant(w.At(r.Uniform(0.55, 0.95)));
    const Signed amp = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) / w.unit, 3);
    d.f = "ABS(" + Factor(amp) + "(" + Minus("X", r1) + ")*(" + Minus("X", r2) + "))";
    const long double A = std::fabs(amp.value()), m = (r1.value() + r2.value()) / 2,
                      half = (r2.value() - r1.value()) / 2;
    d.option = PickOption(r, "1345679BCDE");
    d.check_y = true;
    const long double a1 = r1.value(), a2 = r2.value();
    d.value = [=](long double x) { return A * std::fabs((x - a1) * (x - a2)); };
    d.slope = [=](long double x) { return A * (2 * x - a1 - a2) * ((x - a1) * (x - a2) > 0 ? 1 : -1); };
    d.second = [=](long double x) { return 2 * A * ((x - a1) * (x - a2) > 0 ? 1 : -1); };
    d.typed = TypedX(r, w);
    if (d.option == '9') {
        Limits(r, d, w);
        d.measure = [=](long double lo, long double hi) {
            // The primitive of (x - r1)(x - r2), its sign kept piece by piece.
            auto P = [&](long double x) { return x * x * x / 3 - (a1 + a2) * x * x / 2 + a1 * a2 * x; };
            std::vector<long double> cuts{lo};
            for (const long double c : {a1, a2}) {
                if (c > lo && c < hi) cuts.push_back(c);
            }
            cuts.push_back(hi);
            long double sum = 0;
            for (size_t i = 0; i + 1 < cuts.size(); ++i) sum += std::fabs(P(cuts[i + 1]) - P(cuts[i]));
            return A * sum;
        };
    }
    IntervalEnds(d, w, {a1, a2});
    if (d.option == '3' || d.option == '6') {
        d.truth.push_back({r1.value(), 0});
        d.truth.push_back({r2.value(), 0});
    }
    if (d.option == '5') d.truth.push_back({m, A * half * half});
    MakeYAxis(r, d.axes, static_cast<double>(A * half * half));
}

// A sum of a sine and a cosine of different frequencies: its features are
// found numerically from the closed forms of f, f' and f''. Two features
// closer than three steps, and a zero where f' is nearly 0 too, need not
// be listed.
inline void SumOfWaves(Rng& r, Draw& d, const Window& w) {
    const Signed a1 = SignedConstant(r.Uniform(1.0, 8.0) * static_cast<double>(kPi) / w.Width());
    const Signed a2 = SignedConstant(r.Uniform(1.0, 8.0) * static_cast<double>(kPi) / w.Width());
    const Signed b1 = SignedConstant(r.Uniform(-3, 3), 3), b2 = SignedConstant(r.Uniform(-3, 3), 3);
    const Signed A1 = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-0.5, 0.5)), 3);
    const Signed A2 = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-0.5, 0.5)), 3);
    d.f = Factor(A1) + "SIN(" + a1.n.text + "*X" + Plus(b1) + ")" + (A2.negative ? "-" : "+") + A2.n.text + "*COS(" +
          a2.n.text + "*X" + Plus(b2) + ")";
    const long double p1 = A1.value(), p2 = A2.value(), f1 = a1.value(), f2 = a2.value(), c1 = b1.value(),
                      c2 = b2.value();
    auto f = [=](long double x) { return p1 * std::sin(f1 * x + c1) + p2 * std::cos(f2 * x + c2); };
    d.slope = [=](long double x) { return p1 * f1 * std::cos(f1 * x + c1) - p2 * f2 * std::sin(f2 * x + c2); };
    d.second = [=](long double x) {
        return -p1 * f1 * f1 * std::sin(f1 * x + c1) - p2 * f2 * f2 * std::cos(f2 * x + c2);
    };
    d.option = PickOption(r, "135678FG9BCDE");
    d.check_y = true;
    d.typed = TypedX(r, w);
    d.value = f;
    if (d.option == '9') {
        Limits(r, d, w);
        d.measure = [=](long double lo, long double hi) {
            auto F = [&](long double x) { return -p1 * std::cos(f1 * x + c1) / f1 + p2 * std::sin(f2 * x + c2) / f2; };
            return F(hi) - F(lo);
        };
    }
    IntervalEnds(d, w);
    const long double size = std::fabs(p1) + std::fabs(p2);
    std::vector<long double> xs;
    if (d.option == '3') xs = SignChanges(f, Lo(w), Hi(w));
    if (d.option == '5' || d.option == '6') xs = SignChanges(d.slope, Lo(w), Hi(w));
    if (d.option == '7') xs = SignChanges(d.second, Lo(w), Hi(w));
    for (size_t i = 0; i < xs.size(); ++i) {
        const long double x = xs[i];
        const bool near_before = i > 0 && x - xs[i - 1] < 3 * w.step;
        const bool near_after = i + 1 < xs.size() && xs[i + 1] - x < 3 * w.step;
        bool required = !near_before && !near_after;
        if (d.option == '3') required = required && std::fabs(d.slope(x)) * w.step > 0.01L * size;
        if (d.option == '5' || d.option == '6') {
            const bool is_max = d.second(x) < 0;
            if (is_max != (d.option == '5')) continue;
        }
        d.truth.push_back({x, f(x), Feature::Point, 0, required});
    }
    MakeYAxis(r, d.axes, static_cast<double>(size));
}

// A line, a parabola, a catenary and a reciprocal, whose integrals, arc
// lengths and intervals have closed forms.
inline void Curves(Rng& r, Draw& d, const Window& w) {
    const int which = r.Int(0, 3);
    d.check_y = true;
    d.typed = TypedX(r, w);
    const double size = std::pow(10.0, r.Uniform(-1, 1));
    const Signed p = SignedConstant(w.At(r.Uniform(0.1, 0.9)));
    const long double pv = p.value();
    const std::string shifted = Minus("X", p);
    std::function<long double(long double, long double)> integral, length;
    std::vector<long double> breaks;
    if (which == 0) {
        // m*X+c, now and then flat.
        const Signed m = SignedConstant(r.Int(0, 9) == 0 ? 0 : r.Sign() * size, 3);
        const Signed c = SignedConstant(r.Uniform(-1, 1) * size * w.Width(), 3);
        const long double mv = m.value(), cv = c.value();
        d.f = Factor(m) + "X" + Plus(c);
        d.value = [=](long double x) { return mv * x + cv; };
        d.slope = [=](long double) { return mv; };
        d.second = [](long double) { return 0.0L; };
        integral = [=](long double a, long double b) { return mv * (b * b - a * a) / 2 + cv * (b - a); };
        length = [=](long double a, long double b) { return std::sqrt(1 + mv * mv) * (b - a); };
    } else if (which == 1) {
        // A*(X-p)^2+c.
        const Signed A = SignedConstant(r.Sign() * size / w.Width(), 3);
        const Signed c = SignedConstant(r.Uniform(-1, 1) * size * w.Width(), 3);
        const long double Av = A.value(), cv = c.value();
        d.f = Factor(A) + "(" + shifted + ")^2" + Plus(c);
        d.value = [=](long double x) { return Av * (x - pv) * (x - pv) + cv; };
        d.slope = [=](long double x) { return 2 * Av * (x - pv); };
        d.second = [=](long double) { return 2 * Av; };
        integral = [=](long double a, long double b) {
            return Av * ((b - pv) * (b - pv) * (b - pv) - (a - pv) * (a - pv) * (a - pv)) / 3 + cv * (b - a);
        };
        length = [=](long double a, long double b) { return ParabolaLength(Av, pv, a, b); };
    } else if (which == 2) {
        // k*(ALN((X-p)/k)+ALN((p-X)/k))/2, k cosh((x - p)/k), upside down
        // now and then.
        const Num k = Constant(w.Width() * r.Uniform(0.1, 0.5), 3);
        const bool down = r.Coin();
        const long double kv = k.value, sign = down ? -1 : 1;
        const std::string back = (p.n.value == 0 ? "" : (p.negative ? "-" : "") + p.n.text) + "-X";
        d.f = (down ? "-" : "") + k.text + "*(ALN((" + shifted + ")/" + k.text + ")+ALN((" + back + ")/" + k.text +
              "))/2";
        d.value = [=](long double x) { return sign * kv * std::cosh((x - pv) / kv); };
        d.slope = [=](long double x) { return sign * std::sinh((x - pv) / kv); };
        d.second = [=](long double x) { return sign * std::cosh((x - pv) / kv) / kv; };
        integral = [=](long double a, long double b) {
            return sign * kv * kv * (std::sinh((b - pv) / kv) - std::sinh((a - pv) / kv));
        };
        length = [=](long double a, long double b) {
            return kv * (std::sinh((b - pv) / kv) - std::sinh((a - pv) / kv));
        };
    } else {
        // A/(X-p): the integral diverges over the pole.
        const Signed A = SignedConstant(r.Sign() * size * w.Width(), 3);
        const long double Av = A.value();
        d.f = (A.negative ? "-" : "") + A.n.text + "/(" + shifted + ")";
        d.value = [=](long double x) { return x == pv ? kNoValue : Av / (x - pv); };
        d.slope = [=](long double x) { return -Av / ((x - pv) * (x - pv)); };
        d.second = [=](long double x) { return 2 * Av / ((x - pv) * (x - pv) * (x - pv)); };
        integral = [=](long double a, long double b) {
            return a <= pv && pv <= b ? kNoValue : Av * std::log((b - pv) / (a - pv));
        };
        breaks.push_back(pv);
    }
    d.option = PickOption(r, which == 3 ? "12899BCDE" : "12899AABCDE");
    if (d.option == '9' || d.option == 'A') {
        Limits(r, d, w);
        d.measure = d.option == '9' ? integral : length;
    }
    IntervalEnds(d, w, breaks);
    MakeYAxis(r, d.axes, size * w.Width());
    if (d.option == '2') {
        // A y inside the Y axis, and every x where the curve takes it.
        const double unit = std::strtod(d.axes.y.unit.c_str(), nullptr);
        const Signed y = SignedConstant(unit * (r.Uniform(0, 8) - d.axes.y.below), 3);
        d.typed = (y.negative ? "-" : "") + y.n.text;
        d.check_y = false;
        const long double yv = y.value();
        std::vector<long double> xs;
        if (which == 0) {
            const long double m = d.slope(0);
            if (m != 0) xs.push_back((yv - d.value(0)) / m);
        } else if (which == 3) {
            // A / (x - p) = y: one x, however near the pole.
            if (yv != 0) xs.push_back(pv + d.value(pv + 1) / yv);
        } else {
            xs = Crossings(d.value, d.slope, yv, Lo(w), Hi(w));
        }
        for (const long double x : xs) {
            // A double root (the vertex at y) need not be listed.
            const bool touching = std::fabs(d.slope(x)) * w.step < 1e-3L * std::fabs(yv) + 1e-9L;
            d.truth.push_back({x, yv, Feature::Point, 0, !touching});
        }
    }
}

struct Family {
    const char* name;
    void (*make)(Rng&, Draw&, const Window&);
};

inline const std::vector<Family>& All() {
    static const std::vector<Family> table{
        {"trig", [](Rng& r, Draw& d, const Window& w) { Trig(r, d, w, false); }},
        {"oscillation", [](Rng& r, Draw& d, const Window& w) { Trig(r, d, w, true); }},
        {"logarithm", Logarithm},
        {"rational", Rational},
        {"two_poles", [](Rng& r, Draw& d, const Window& w) { TwoPoles(r, d, w, false); }},
        {"close_poles", [](Rng& r, Draw& d, const Window& w) { TwoPoles(r, d, w, true); }},
        {"reciprocal_trig", ReciprocalTrig},
        {"polynomial", Polynomial},
        {"domain_end", DomainEnd},
        {"kink", Kink},
        {"jump_or_limit", JumpOrLimit},
        {"cancellation", Cancellation},
        {"intersection", Intersection},
        {"absolute_sine", AbsoluteSine},
        {"more_points", MorePoints},
        {"degrees", Degrees},
        {"inverse", Inverse},
        {"absolute_parabola", AbsoluteParabola},
        {"sum_of_waves", SumOfWaves},
        {"curves", Curves},
        {"peak", Peak},
    };
    return table;
}

}  // namespace families

// The draw of one seed: its family, function, option, axes and tail.
inline Draw MakeDraw(uint64_t seed, int family = -1) {
    families::Rng r(seed);
    const auto& all = families::All();
    const int index = family >= 0 ? family : r.Int(0, static_cast<int>(all.size()) - 1);
    // A formula field holds 50 characters: a draw too long is drawn again.
    for (;;) {
        Draw d;
        d.seed = seed;
        d.family = all[static_cast<size_t>(index)].name;
        const families::Window w = families::MakeWindow(r, d.axes, d.tail);
        all[static_cast<size_t>(index)].make(r, d, w);
        if (d.f.size() <= 50 && d.g.size() <= 50) return d;
    }
}

inline std::string Describe(const Draw& d) {
    return "seed " + std::to_string(d.seed) + " " + d.family + ": " + d.f + (d.g.empty() ? "" : " and " + d.g) +
           " option " + d.option + " X unit " + d.axes.x.unit + " from -" + std::to_string(d.axes.x.below) +
           " Y unit " + d.axes.y.unit + " from -" + std::to_string(d.axes.y.below) + " tail '" + d.tail + "'" +
           (d.option == '1' || d.option == '2' || d.option == '8' ? " at " + d.typed : "") +
           (d.option == '9' || d.option == 'A' ? " from " + d.typed + " to " + d.upper : "");
}

namespace families {

// A field emptied and typed anew.
inline std::string FieldKeys(const std::string& text) {
    std::string keys;
    for (int i = 0; i < 12; ++i) keys += "{Del}";
    return keys + text;
}

// The axis fields are checked as each is left, and a unit the check
// computes is shown with all its digits: typed in this order, every step is
// a whole number of units wide with a unit of few digits, and the last one
// rescales the axis to the unit wanted.
inline std::string AxisKeys(const TypedAxes& a, int downs_to_x_left) {
    std::string keys;
    for (int i = 0; i < downs_to_x_left; ++i) keys += "{Down}";
    auto axis = [&](const Units& u, int span) {
        if (u.unit.empty()) return;
        keys += FieldKeys("0") + "{Down}" + FieldKeys(std::to_string(span)) + "{Up}" +
                FieldKeys(u.below == 0 ? "0" : "-" + std::to_string(u.below)) + "{Down}" +
                FieldKeys(std::to_string(span - u.below)) + "{Down}" + FieldKeys(u.unit);
    };
    axis(a.x, 15);
    keys += "{Down}";
    axis(a.y, 8);
    return keys;
}

struct Listed {
    long double x, y;
    Feature kind;
    long double left;
};

inline std::vector<Listed> ListOf(const Velunis& v, char option) {
    std::vector<Listed> out;
    const int slot = v.study.StudySlots[1];
    const char mark = option == '2'   ? 'G'
                      : option == '3' ? 'A'
                      : option == '5' ? 'X'
                      : option == '6' ? 'I'
                      : option == '7' ? 'F'
                                      : 'C';
    for (int col = kFirstPlotColumn; col <= kLastPlotColumn; ++col) {
        const auto i = static_cast<size_t>(col - kFirstPlotColumn);
        const long double x = v.study.ResultX[i], y = v.study.ResultY[i];
        if (option == '4') {
            const char k = v.study.Discontinuity[i];
            if (k == 0) continue;
            const Feature kind = k == 'L'   ? Feature::Limit
                                 : k == 'P' ? Feature::Pole
                                 : k == 'S' ? Feature::Jump
                                            : Feature::Oscillation;
            out.push_back({x, y, kind, v.study.ResultLeft[i]});
        } else if (v.samples.SampleMark(slot, col) == mark) {
            out.push_back({x, y, Feature::Point, 0});
        }
    }
    return out;
}

// A float's own resolution near v: what a listed float cannot do better than.
inline long double Ulps(long double v) {
    const float f = static_cast<float>(v);
    return 2.0L * (std::nextafter(std::fabs(f), INFINITY) - std::fabs(f));
}

inline bool Matches(const Listed& l, const Truth& t, bool check_y, long double dx, long double dy) {
    if (t.kind != Feature::Any && l.kind != t.kind) return false;
    if (std::fabs(l.x - t.x) > dx + Ulps(t.x)) return false;
    if (t.kind == Feature::Any) return true;
    const bool with_y = (check_y && t.kind == Feature::Point) || t.kind == Feature::Limit || t.kind == Feature::Jump;
    if (with_y && std::fabs(l.y - t.y) > dy + Ulps(t.y)) return false;
    return t.kind != Feature::Jump || std::fabs(l.left - t.left) <= dy + Ulps(t.left);
}

// Kuhn's augmenting paths: one true result for each listed one.
inline bool Augment(size_t l, const std::vector<std::vector<size_t>>& edges, std::vector<int>& owner,
                    std::vector<bool>& seen) {
    for (const size_t t : edges[l]) {
        if (seen[t]) continue;
        seen[t] = true;
        if (owner[t] < 0 || Augment(static_cast<size_t>(owner[t]), edges, owner, seen)) {
            owner[t] = static_cast<int>(l);
            return true;
        }
    }
    return false;
}

inline std::string Number(long double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.9Lg", v);
    return buffer;
}

}  // namespace families

namespace families {

// The display's resolution near v: four decimals up to 3, one fewer for
// each tenfold above, whole numbers up to 30000, seven digits beyond.
inline long double DisplayQuantum(long double v) {
    const long double a = std::fabs(v);
    if (a < 3) return 1e-4L;
    if (a < 30) return 1e-3L;
    if (a < 300) return 1e-2L;
    if (a < 3000) return 1e-1L;
    if (a < 30000) return 1;
    return a * 1e-6L;
}

// The derivative at the point typed: a slope within half a unit of its last
// digit of the truth where the point is on the screen.
inline std::vector<std::string> JudgeSlope(const HeadlessRun& run, const Draw& d) {
    const ProgramState& s = run.v->state;
    const std::string line = run.TextAt(s.TextRows, 1, s.PromptColumn - 1);
    std::vector<std::string> problems;
    if (line.find("Fora") != std::string::npos || line.find("NO TE IMATGE") != std::string::npos) return problems;
    const long double x = RoundForDisplay(std::strtof(d.typed.c_str(), nullptr));
    const long double truth = d.slope(x);
    const size_t at = line.find("y'=");
    if (at == std::string::npos && line.find("\xEF\xBF\xBD") != std::string::npos) return problems;
    // No derivative (NaN) and a vertical tangent (an infinity) have their
    // messages, and only they.
    const bool none = line.find("NO TE DERIVADA") != std::string::npos;
    // 40 columns cut the message short.
    const bool vertical = line.find("TANGENT") != std::string::npos;
    if (std::isnan(truth) || none) {
        if (!std::isnan(truth) || !none) problems.push_back("'" + line + "' at x " + Number(x) + ", truth " + Number(truth));
        return problems;
    }
    if (std::isinf(truth) || vertical) {
        const bool up = line.find("+\xE2\x88\x9E") != std::string::npos;
        if (!std::isinf(truth) || !vertical || up != (truth > 0))
            problems.push_back("'" + line + "' at x " + Number(x) + ", truth " + Number(truth));
        return problems;
    }
    if (at == std::string::npos || line.find("TANGENT") != std::string::npos) {
        problems.push_back("no slope shown: '" + line + "', truth " + Number(truth));
        return problems;
    }
    // The tangent may cross the prompt line and hide a digit: a number that
    // does not end in a blank cannot be read.
    const char* start = line.c_str() + at + 3;
    char* end = nullptr;
    const long double shown = std::strtold(start, &end);
    if (end == start || (*end != ' ' && *end != 0)) return problems;
    const long double quantum = std::max(DisplayQuantum(truth), DisplayQuantum(shown));
    if (std::fabs(shown - truth) > quantum / 2 * (1 + 1e-6L) + Ulps(truth)) {
        problems.push_back("slope " + Number(shown) + " at x " + Number(x) + ", truth " + Number(truth));
    }
    return problems;
}

// The derivative graphs (F, G): the value at every column the sweep computed one,
// within half a unit of its last digit shown of the truth there. A column
// left at 0 has no value (the graph marks it) unless the truth is 0.
inline std::vector<std::string> JudgeSlopeGraph(const HeadlessRun& run, const Draw& d) {
    const ProgramState& s = run.v->state;
    std::vector<std::string> problems;
    for (int k = kFirstPlotColumn + s.PlotStep; k <= kLastPlotColumn - s.PlotStep; k += s.PlotStep) {
        const long double shown = run.v->study.ResultY[static_cast<size_t>(k - kFirstPlotColumn)];
        if (shown == 0) continue;
        const long double x = ColumnX(s, static_cast<float>(k));
        const long double truth = d.option == 'G' ? d.second(x) : d.slope(x);
        if (!std::isfinite(static_cast<double>(truth))) continue;
        if (std::fabs(shown - truth) > DisplayQuantum(truth) / 2 + Ulps(truth)) {
            problems.push_back("slope " + Number(shown) + " at column " + std::to_string(k) + " x " + Number(x) +
                               ", truth " + Number(truth));
            if (problems.size() >= 3) break;
        }
    }
    return problems;
}

// A number shown on the prompt line at `at`, and the bound "±b" beside it
// (0 when none); false when it cannot be read (cut by the end of the
// line or hidden by a drawing).
inline bool ShownNumber(const std::string& line, size_t at, long double& value, long double& bound) {
    const char* start = line.c_str() + at;
    char* end = nullptr;
    value = std::strtold(start, &end);
    if (end == start) return false;
    bound = 0;
    // The number is written with a blank after it, and the bound after that.
    const std::string pm = " \xC2\xB1";
    if (line.compare(static_cast<size_t>(end - line.c_str()), pm.size(), pm) == 0) {
        const char* b = end + pm.size();
        bound = std::strtold(b, &end);
        if (end == b) return false;
    }
    // The number may end where the line read ends: what follows there is
    // the menu, which would show a number it covers as cut.
    return *end == ' ' || *end == 0;
}

// Half a unit of the last digit of the number at the start of `text`
// (where the display has fewer digits than its own rounding would keep).
inline long double LastDigitHalfUnit(const std::string& text) {
    const size_t start = text.find_first_not_of(" -");
    if (start == std::string::npos) return 0;
    size_t end = text.find_first_not_of("0123456789.", start);
    if (end == std::string::npos) end = text.size();
    const size_t point = text.find('.', start);
    int exponent = 0;
    if (end < text.size() && text[end] == 'E') exponent = std::atoi(text.c_str() + end + 1);
    int decimals = point != std::string::npos && point < end ? static_cast<int>(end - point - 1) : 0;
    // A whole number's trailing zeros are read as rounding: 12080 to tens.
    if (decimals == 0 && exponent == 0) {
        for (size_t i = end; i > start + 1 && text[i - 1] == '0'; --i) --decimals;
    }
    return std::pow(10.0L, exponent - decimals) / 2;
}

// Whether a value shown (with its bound, 0 when none) holds the truth:
// within the bound, or within half a unit of the last digit shown.
inline bool Holds(long double shown, long double bound, long double truth, long double at_least = 0) {
    const long double allowed = bound > 0 ? bound : std::max(at_least, static_cast<long double>(DisplayHalfUnit(static_cast<float>(shown))));
    return std::fabs(shown - truth) <= allowed * (1 + 1e-6L) + Ulps(truth);
}

// The image at the x typed: the value shown true to its last digit or
// within the bound beside it, "NO TE IMATGE" only where f has no value.
inline std::vector<std::string> JudgeImage(const HeadlessRun& run, const Draw& d) {
    const ProgramState& s = run.v->state;
    const std::string line = run.TextAt(s.TextRows, 1, s.PromptColumn - 1);
    std::vector<std::string> problems;
    // A drawing over the line leaves it unreadable.
    if (line.find("\xEF\xBF\xBD") != std::string::npos) return problems;
    const size_t xat = line.find("x="), yat = line.find("y=");
    long double x = 0, y = 0, bound = 0;
    if (xat == std::string::npos || yat == std::string::npos || !ShownNumber(line, xat + 2, x, bound)) {
        problems.push_back("no image shown: '" + line + "'");
        return problems;
    }
    // The program evaluates at the float of the x it shows.
    const long double truth = d.value(static_cast<float>(x));
    if (line.find("NO TE IMATGE", yat) != std::string::npos) {
        // The decimal shown may be the very point without value (a pole
        // typed as it is written) while its float is beside it.
        if (std::isfinite(truth) && std::isfinite(d.value(x)))
            problems.push_back("no image shown at x " + Number(x) + ", truth " + Number(truth));
        return problems;
    }
    if (!ShownNumber(line, yat + 2, y, bound)) return problems;
    if (!std::isfinite(truth)) {
        problems.push_back("image " + Number(y) + " shown at x " + Number(x) + " where f has none");
    } else if (!Holds(y, bound, truth)) {
        problems.push_back("image " + Number(y) + (bound > 0 ? " +- " + Number(bound) : "") + " at x " + Number(x) +
                           ", truth " + Number(truth));
    }
    return problems;
}

// The integral or the arc length between the limits typed: the total
// within the bound printed beside it (or true to its last digit), "NO
// CONVERGEIX" only where the integral diverges, "NO TE IMATGE" only at a
// point without value.
inline std::vector<std::string> JudgeMeasure(const HeadlessRun& run, const Draw& d) {
    const ProgramState& s = run.v->state;
    const std::string line = run.TextAt(s.TextRows, 1, s.PromptColumn - 1);
    std::vector<std::string> problems;
    const long double a = std::strtof(d.typed.c_str(), nullptr), b = std::strtof(d.upper.c_str(), nullptr);
    const long double truth = d.measure(a, b);
    long double x = 0, bound = 0;
    const bool diverges = line.find("NO CONVERGEIX") != std::string::npos;
    if (diverges || line.find("NO TE IMATGE") != std::string::npos) {
        const size_t at = line.find("x=");
        if (at == std::string::npos || !ShownNumber(line, at + 2, x, bound)) x = NAN;
        // Over a pole either message is right; elsewhere only a point
        // without value stops the sweep.
        // (The decimal shown may be the point without value, its float beside it.)
        if (std::isfinite(truth) &&
            (diverges || (std::isfinite(d.value(static_cast<float>(x))) && std::isfinite(d.value(x)))))
            problems.push_back("stopped: '" + line + "', truth " + Number(truth));
        return problems;
    }
    // The total from column 20 (a negative one takes the blank after "="),
    // unless a drawing hides some of it.
    const std::string shown = run.TextAt(s.TextRows, 20, s.PromptColumn - 20);
    // In 40 columns, with no room for a bound, the total keeps fewer digits
    // than the display's rounding: each as far as its last digit goes.
    const bool narrow = s.PromptColumn <= 40;
    if (shown.find("\xEF\xBF\xBD") != std::string::npos) return problems;
    long double total = 0;
    if (!ShownNumber(shown, 0, total, bound)) {
        problems.push_back("no total shown: '" + line + "'");
        return problems;
    }
    if (!std::isfinite(truth)) {
        problems.push_back("total " + Number(total) + " shown where the integral diverges");
    } else if (!Holds(total, bound, truth, narrow ? LastDigitHalfUnit(shown) : 0)) {
        problems.push_back("total " + Number(total) + (bound > 0 ? " +- " + Number(bound) : "") + ", truth " +
                           Number(truth) + ": '" + line + "'");
    }
    return problems;
}

// The intervals of rise, fall, concavity or convexity: every segment drawn
// thick lies where the sign asked for holds, but within the bound of a
// shown end (ErrorDX) of a true end; every segment farther than that from
// every true end where the sign holds is drawn thick.
inline std::vector<std::string> JudgeIntervals(const HeadlessRun& run, const Draw& d) {
    const Velunis& v = *run.v;
    const ProgramState& s = v.state;
    std::vector<std::string> problems;
    const long double dx = std::strtold(FormatNumber(v.study.ErrorDX).c_str(), nullptr);
    const bool first_order = d.option <= 'C';
    const long double sign = d.option == 'B' || d.option == 'D' ? 1 : -1;
    auto holds = [&](long double x) {
        long double g = first_order ? d.slope(x) : d.second(x);
        // A closed form may be 0 times infinity where it is continuous (at
        // a root of a product): the value a little beside it, where the
        // infinities it sums do not cancel all its digits.
        if (std::isnan(g)) {
            const long double beside = x + 1e-9L * dx;
            g = first_order ? d.slope(beside) : d.second(beside);
        }
        return std::isfinite(d.value(x)) && sign * g > 0;
    };
    auto far = [&](long double lo, long double hi) {
        for (const long double e : d.ends) {
            if (e > lo - dx - Ulps(e) && e < hi + dx + Ulps(e)) return false;
        }
        return true;
    };
    const int step = s.PlotStep;
    for (int k = kFirstPlotColumn + step; k <= kLastPlotColumn - step; k += step) {
        const long double lo = ColumnX(s, static_cast<float>(k - step)), hi = ColumnX(s, static_cast<float>(k));
        const bool thick = v.study.Thickened[static_cast<size_t>(k - kFirstPlotColumn)] != 0;
        bool all = true, wrong_far = false;
        constexpr int kPoints = 16;
        for (int i = 0; i <= kPoints; ++i) {
            const long double x = lo + (hi - lo) * i / kPoints;
            if (holds(x)) continue;
            all = false;
            if (far(x, x)) wrong_far = true;
        }
        if (thick && wrong_far) {
            problems.push_back("thick but untrue: x " + Number(lo) + " to " + Number(hi));
        } else if (!thick && all && far(lo, hi)) {
            problems.push_back("missing: x " + Number(lo) + " to " + Number(hi));
        }
        if (problems.size() >= 3) break;
    }
    return problems;
}

}  // namespace families

// Runs a draw and gives what is wrong with its list (nothing when it holds).
inline std::vector<std::string> RunAndJudge(const Draw& d) {
    using namespace families;
    const std::string answers(800, 'C');
    std::string keys;
    if (d.option == 'T') {
        keys = "A" + d.f + "{Down}" + d.g + AxisKeys(d.axes, 4) + "{Enter}T" + answers;
    } else {
        keys = "A" + d.f + AxisKeys(d.axes, 5) + "{Enter}O" + std::string(1, d.option) + answers;
    }
    if (d.option == '8') keys = "A" + d.f + AxisKeys(d.axes, 5) + "{Enter}O8" + d.typed + "{Enter}";
    if (d.option == '2') keys = "A" + d.f + AxisKeys(d.axes, 5) + "{Enter}O2" + d.typed + "{Enter}" + answers;
    if (d.option == 'F' || d.option == 'G' || (d.option >= 'B' && d.option <= 'E'))
        keys = "A" + d.f + AxisKeys(d.axes, 5) + "{Enter}O" + std::string(1, d.option);
    if (d.option == '1') keys = "A" + d.f + AxisKeys(d.axes, 5) + "{Enter}O1" + d.typed + "{Enter}";
    if (d.option == '9' || d.option == 'A')
        keys = "A" + d.f + AxisKeys(d.axes, 5) + "{Enter}O" + std::string(1, d.option) + d.typed + "{Enter}" +
               d.upper + "{Enter}";
    const std::vector<std::string> args =
        d.tail.empty() ? std::vector<std::string>{} : std::vector<std::string>{d.tail};
    const HeadlessRun run = RunScript(keys, args);
    const Velunis& v = *run.v;
    const ProgramState& s = v.state;
    std::vector<std::string> problems;
    auto near = [](float a, long double b, long double unit) { return std::fabs(a - b) <= 1e-5L * unit; };
    const long double xu = std::strtold(d.axes.x.unit.c_str(), nullptr),
                      yu = std::strtold(d.axes.y.unit.c_str(), nullptr);
    const bool typed = !d.axes.x.unit.empty();
    if (typed && (!near(s.XUnit, xu, xu) || !near(s.XLeft, -d.axes.x.below * xu, xu) ||
                  !near(s.XRight, (15 - d.axes.x.below) * xu, xu) || !near(s.YUnit, yu, yu) ||
                  !near(s.YLower, -d.axes.y.below * yu, yu) || !near(s.YUpper, (8 - d.axes.y.below) * yu, yu))) {
        problems.push_back("the axes were not taken as typed");
        return problems;
    }
    if (d.option == '8') return JudgeSlope(run, d);
    if (d.option == 'F' || d.option == 'G') return JudgeSlopeGraph(run, d);
    if (d.option == '1') return JudgeImage(run, d);
    if (d.option == '9' || d.option == 'A') return JudgeMeasure(run, d);
    if (d.option >= 'B' && d.option <= 'E') return JudgeIntervals(run, d);
    if (d.option == '2' && v.study.ListReady != 1) {
        // A y outside the Y axis is refused, as it must be.
        const float y = std::strtof(d.typed.c_str(), nullptr);
        if (y < s.YLower || y > s.YUpper) return problems;
    }
    if (v.study.ListReady != 1) {
        problems.push_back("the study left no list");
        return problems;
    }
    // The bounds as the print menu shows them.
    const long double dx = std::strtold(FormatNumber(v.study.ErrorDX).c_str(), nullptr);
    const long double dy = std::strtold(FormatNumber(BoundForDisplay(v.study.ErrorDY)).c_str(), nullptr);
    const std::vector<Listed> listed = ListOf(v, d.option);
    std::vector<std::vector<size_t>> edges(listed.size());
    for (size_t l = 0; l < listed.size(); ++l) {
        for (size_t t = 0; t < d.truth.size(); ++t) {
            if (Matches(listed[l], d.truth[t], d.check_y, dx, dy)) edges[l].push_back(t);
        }
    }
    std::vector<int> owner(d.truth.size(), -1);
    for (size_t l = 0; l < listed.size(); ++l) {
        std::vector<bool> seen(d.truth.size(), false);
        if (!Augment(l, edges, owner, seen)) {
            problems.push_back((edges[l].empty() ? "untrue: x " : "listed twice: x ") + Number(listed[l].x) + " y " +
                               Number(listed[l].y) + " (dx " + Number(dx) + " dy " + Number(dy) + ")");
        }
    }
    // Every true result inside the swept columns, a step from their ends.
    const long double step = static_cast<long double>(s.PlotStep) * s.XUnit / s.UnitPixels;
    const long double first = ColumnX(s, static_cast<float>(kFirstPlotColumn + 2 * s.PlotStep)) + step;
    const long double last = ColumnX(s, static_cast<float>(kLastPlotColumn - 2 * s.PlotStep)) - step;
    for (size_t t = 0; t < d.truth.size(); ++t) {
        const Truth& tr = d.truth[t];
        if (!tr.required || owner[t] >= 0 || tr.x < first || tr.x > last) continue;
        problems.push_back("missing: x " + Number(tr.x) + " y " + Number(tr.y) + " (dx " + Number(dx) + " dy " +
                           Number(dy) + ", " + std::to_string(listed.size()) + " listed)");
    }
    return problems;
}

}  // namespace velunis::testing
