#pragma once
// Yes-or-no tests on horizontal headings and speeds that the drive
// integrator asks every step. Each gives the answer of its plain form
// (std::hypot and std::acos, as written beside each) bit for bit: the
// answer is read off the squared lengths and a cosine where these lie
// clearly to one side of the limit, and the plain form decides the narrow
// band around it, where rounding could tell the two apart. Beside them the
// arc sine of the turn rates, which a vehicle that did not turn answers at
// once.
#include <cmath>

namespace SimulationSystem
{
// An angle limit in 0 .. pi with its cosine, worked out once.
struct SAngleLimit
{
    explicit SAngleLimit(double angle);
    double angle;
    double cosine;
};

// Whether the horizontal (x, z) parts of forward and velocity lie more than
// the limit apart: acos(clamp(f . v, -1, 1)) > limit for the parts each
// divided by its std::hypot (a zero part left as it is).
bool horizontallyApart(const double* forward, const double* velocity, const SAngleLimit& limit);
// The plain form itself, which decides within the band. Out of line: the
// shortcut answers nearly every step.
[[gnu::cold]] bool horizontallyApartPlain(const double* forward, const double* velocity, double limit);

// std::hypot(a, b) < limit.
bool hypotBelow(double a, double b, double limit);

// std::asin(x) itself, out of line: the poses of most vehicles do not turn
// from one tick to the next, and the call's code (its spills around it)
// then stays off the lines of their steps.
[[gnu::cold]] double arcSineTurned(double x);
// std::asin(x): a zero (of either sign; a pose that did not turn since the
// last tick) is its own arc sine.
inline double arcSine(double x) { return x == 0 ? x : arcSineTurned(x); }
} // namespace SimulationSystem
