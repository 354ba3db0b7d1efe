#include "vehicles/HeadingChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A fixed sequence of values in -1 .. 1 (the same on every run).
struct SSequence
{
    uint64_t state = 0x9e3779b97f4a7c15ull;
    double next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / static_cast<double>(1ull << 52) - 1;
    }
};

const double kLimits[] = {0.0, 0.2, 1.5707963267948966, 1.7707963705062866, 3.0, 3.141592653589793};
} // namespace

// The plain form's own answers: opposite, square and along, against the
// backwards limit (pi / 2 + 0.2) and a narrow one.
TEST(HeadingChecks, ThePlainFormTellsTheAngleBetweenTheHorizontalParts)
{
    struct SCase
    {
        double forward[3], velocity[3], limit;
        bool apart;
    };
    const SCase cases[] = {
        {{1, 0, 0}, {-3, 0, 0}, 1.7707963705062866, true},
        {{1, 0, 0}, {0, 0, 2}, 1.7707963705062866, false},
        {{1, 0, 0}, {-0.1, 0, 1}, 1.7707963705062866, false},  // 95.7 degrees
        {{1, 0, 0}, {-0.25, 0, 1}, 1.7707963705062866, true},  // 104.0 degrees
        {{0, 0, 2}, {0, 9, 5}, 0.01, false},                   // the heights play no part
        {{1, 0, 1}, {1, 0, -1}, 1.5, true},
        {{0, 1, 0}, {1, 0, 0}, 1.5, true},                     // no heading: a right angle
        {{0, 1, 0}, {1, 0, 0}, 1.6, false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(horizontallyApartPlain(c.forward, c.velocity, c.limit), c.apart)
            << "(" << c.forward[0] << ", " << c.forward[2] << ") and (" << c.velocity[0] << ", " << c.velocity[2]
            << ")";
        EXPECT_EQ(horizontallyApart(c.forward, c.velocity, SAngleLimit(c.limit)), c.apart);
    }
}

// Headings and velocities at angles on and around each limit, within some
// ulps of it and far from it, at every scale: the answer is the plain one.
TEST(HeadingChecks, ApartAnswersAsThePlainFormAroundItsLimit)
{
    const double offsets[] = {0,     1e-16, -1e-16, 3e-16, -3e-16, 1e-12, -1e-12, 1e-9,
                              -1e-9, 2e-9,  -2e-9,  1e-6,  -1e-6,  0.3,   -0.3};
    const double scales[] = {1, 1e-3, 37, 1e-100, 1e-150, 1e-160, 1e100, 1e150, 1e160};
    int cases = 0;
    for (double limit : kLimits)
    {
        const SAngleLimit checked(limit);
        for (double heading : {0.0, 0.7, -2.4})
            for (double offset : offsets)
                for (double fs : scales)
                    for (double vs : scales)
                    {
                        const double angle = heading + limit + offset;
                        const double forward[3] = {fs * std::cos(heading), 0.4 * fs, fs * std::sin(heading)};
                        const double velocity[3] = {vs * std::cos(angle), -2 * vs, vs * std::sin(angle)};
                        ASSERT_EQ(horizontallyApart(forward, velocity, checked),
                                  horizontallyApartPlain(forward, velocity, limit))
                            << "limit " << limit << ", heading " << heading << ", offset " << offset << ", scales "
                            << fs << " and " << vs;
                        ++cases;
                    }
    }
    EXPECT_GT(cases, 3000);
}

// Zero, vertical, infinite and undefined parts, and a fixed sequence of
// ordinary ones.
TEST(HeadingChecks, ApartAnswersAsThePlainFormForOddAndOrdinaryParts)
{
    const std::vector<std::vector<double>> odd = {
        {0, 0, 0},    {0, 5, 0},    {-0.0, 1, -0.0}, {1, 0, 0},        {-1, 0, 1e-300},
        {kInf, 0, 1}, {1, 0, kInf}, {kNaN, 0, 1},    {1e300, 0, 1e300}};
    for (double limit : kLimits)
    {
        const SAngleLimit checked(limit);
        for (const auto& f : odd)
            for (const auto& v : odd)
                EXPECT_EQ(horizontallyApart(f.data(), v.data(), checked),
                          horizontallyApartPlain(f.data(), v.data(), limit))
                    << "limit " << limit << ", forward (" << f[0] << ", " << f[2] << "), velocity (" << v[0] << ", "
                    << v[2] << ")";
        SSequence sequence;
        for (int i = 0; i < 20000; ++i)
        {
            const double f[3] = {sequence.next(), sequence.next(), sequence.next()};
            const double v[3] = {30 * sequence.next(), sequence.next(), 30 * sequence.next()};
            ASSERT_EQ(horizontallyApart(f, v, checked), horizontallyApartPlain(f, v, limit))
                << "limit " << limit << ", case " << i;
        }
    }
}

// Lengths on and around the limit by some ulps and far from it, limits of
// every scale and none: the answer is std::hypot's.
TEST(HeadingChecks, HypotBelowAnswersAsHypot)
{
    const double limits[] = {0.02, 1, 7.5e-3, 1e-150, 1e-170, 1e150, 1e170, 0, -0.0, -1, kInf, kNaN};
    const double ratios[] = {0, 1, 1 - 1e-16, 1 + 1e-16, 1 - 4e-16, 1 + 4e-16, 1 - 1e-9, 1 + 1e-9, 0.5, 2};
    for (double limit : limits)
        for (double ratio : ratios)
            for (double direction : {0.0, 0.3, 1.5707963267948966, 2.5})
            {
                const double length = std::isfinite(limit) ? std::fabs(limit) * ratio : ratio;
                const double a = length * std::cos(direction), b = length * std::sin(direction);
                ASSERT_EQ(hypotBelow(a, b, limit), std::hypot(a, b) < limit)
                    << "limit " << limit << ", ratio " << ratio << ", direction " << direction;
                // The nearest doubles to each side of the limit's own length.
                const double up = std::nextafter(std::fabs(limit), kInf), down = std::nextafter(std::fabs(limit), 0.0);
                for (double x : {up, down})
                    ASSERT_EQ(hypotBelow(x, 0, limit), std::hypot(x, 0.0) < limit) << "limit " << limit << ", " << x;
            }
    for (double a : {kInf, -kInf, kNaN, 1e-320, 1e300})
        for (double limit : {0.02, 1e300, kInf})
            EXPECT_EQ(hypotBelow(a, 1e-3, limit), std::hypot(a, 1e-3) < limit) << a << " against " << limit;
    SSequence sequence;
    for (int i = 0; i < 20000; ++i)
    {
        const double a = 0.03 * sequence.next(), b = 0.03 * sequence.next(), limit = 0.02 * (1 + sequence.next());
        ASSERT_EQ(hypotBelow(a, b, limit), std::hypot(a, b) < limit) << "case " << i;
    }
}

// The arc sine is std::asin's, bit for bit, the sign of a zero kept.
TEST(HeadingChecks, ArcSineIsTheLibrarysWithZeroesKept)
{
    for (double x : {0.0, -0.0, 1e-300, -1e-300, 4.9e-324, 1e-9, 0.5, -0.75, 1.0, -1.0})
    {
        const double mine = arcSine(x), plain = std::asin(x);
        EXPECT_EQ(std::memcmp(&mine, &plain, sizeof mine), 0) << x;
    }
    EXPECT_TRUE(std::signbit(arcSine(-0.0)));
    EXPECT_FALSE(std::signbit(arcSine(0.0)));
    EXPECT_TRUE(std::isnan(arcSine(kNaN)));
}
