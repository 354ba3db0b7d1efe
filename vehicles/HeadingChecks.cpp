#include "vehicles/HeadingChecks.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// The band around a limit left to the plain form. The shortcuts' values lie
// within some ulps of the plain ones (relative 1e-15), far inside it.
constexpr double kBand = 1e-9;
// Squares kept inside these lose no precision to underflow or overflow.
constexpr double kLeastSquare = 1e-280;
constexpr double kMostSquare = 1e280;

bool comfortable(double square) { return square > kLeastSquare && square < kMostSquare; }

// The plain form of hypotBelow, which decides within the band.
[[gnu::noinline, gnu::cold]] bool hypotBelowPlain(double a, double b, double limit) { return std::hypot(a, b) < limit; }
} // namespace

[[gnu::noinline]] double arcSineTurned(double x) { return std::asin(x); }

[[gnu::noinline]] bool horizontallyApartPlain(const double* forward, const double* velocity, double limit)
{
    double f[2] = {forward[0], forward[2]}, v[2] = {velocity[0], velocity[2]};
    const double lf = std::hypot(f[0], f[1]), lv = std::hypot(v[0], v[1]);
    if (lf > 0)
        f[0] /= lf, f[1] /= lf;
    if (lv > 0)
        v[0] /= lv, v[1] /= lv;
    return std::fabs(std::acos(std::clamp(f[0] * v[0] + f[1] * v[1], -1.0, 1.0))) > limit;
}

SAngleLimit::SAngleLimit(double a) : angle(a), cosine(std::cos(a)) {}

bool horizontallyApart(const double* forward, const double* velocity, const SAngleLimit& limit)
{
    const double ff = forward[0] * forward[0] + forward[2] * forward[2];
    const double vv = velocity[0] * velocity[0] + velocity[2] * velocity[2];
    if (comfortable(ff) && comfortable(vv))
    {
        // acos falls from pi to 0 over -1 .. 1 with a slope of at least 1.
        // The lengths are taken apart: the product of two squares within
        // the bounds could itself overflow or underflow.
        const double cosine =
            (forward[0] * velocity[0] + forward[2] * velocity[2]) / (std::sqrt(ff) * std::sqrt(vv));
        if (cosine < limit.cosine - kBand)
            return true;
        if (cosine > limit.cosine + kBand)
            return false;
    }
    return horizontallyApartPlain(forward, velocity, limit.angle);
}

bool hypotBelow(double a, double b, double limit)
{
    const double most = limit * limit;
    if (limit > 0 && comfortable(most))
    {
        const double square = a * a + b * b;
        // A square lost to underflow stands for a length far below the limit.
        if (square < most * (1 - kBand))
            return true;
        if (square > most * (1 + kBand))
            return false;
    }
    return hypotBelowPlain(a, b, limit);
}
} // namespace SimulationSystem
