// The pilot's steering by a commanded direction: with the direction flag
// set it brings the nose onto the direction the aircraft commands each tick
// (in the aeroplane's own axes) and holds it there.
#include "FlightFixture.h"

#include "platform/physics/Damage.h"

#include <cmath>
#include <cstdio>

using namespace Kestrin;
using physics_test::FlightTest;

namespace
{
constexpr double kDegree = 3.14159265358979323846 / 180;

// Both lengths are divided out, so the inputs need not be unit vectors, but neither may be zero.
double angleBetween(const double a[3], const double b[3])
{
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // Rounding can put the cosine of two nearly equal directions slightly above 1, where acos
    // gives NaN; the clamp keeps the result between 0 and pi.
    return std::acos(std::fmax(-1.0, std::fmin(1.0, d / (la * lb))));
}

struct SCommandedTurn
{
    const char* name;
    const char* type;
    double turnRight; // degrees from the starting nose, about the vertical
    double climb;     // degrees above the horizon
    double within;    // seconds to bring the nose within 3 degrees
};

class PilotSteeringTest : public FlightTest, public ::testing::WithParamInterface<SCommandedTurn>
{
protected:
    // The nose's direction in the world.
    void nose(double out[3]) const
    {
        // The first three numbers of the orientation serve as the nose's axis in world
        // coordinates, with y up.
        const double* rows = m_Plane->getPointerToDynamicBody()->getOrientation();
        for (int i = 0; i < 3; ++i)
            out[i] = rows[i];
    }
    // What the aircraft does each tick: the world direction turned into the
    // aeroplane's own axes, as azimuth and elevation.
    void command(const double world[3])
    {
        double own[3];
        // The conversion uses the attitude of this moment, so a fixed world direction gives new
        // angles whenever the aeroplane turns. Angles kept from an earlier tick would swing round
        // with the nose and never be reached.
        m_Plane->getPointerToDynamicBody()->calcVector_ocsByVector_bcs(world, own);
        double azimuth = 0, elevation = 0;
        CDirectionMethods::calcAzimuthAndElevationByVector3D(own, azimuth, elevation);
        m_Pilot.setCommandedYaw(azimuth);
        m_Pilot.setCommandedPitch(elevation);
        m_Pilot.setFlag(CPilot::kDirectionCommandedFlag, 1);
    }
};
} // namespace

TEST_P(PilotSteeringTest, theNoseConvergesOnTheCommandedDirectionAndStays)
{
    const SCommandedTurn& c = GetParam();
    fly(c.type, 1500, 300);
    double start[3];
    nose(start);
    // The heading is measured from +x toward +z, so a positive turnRight adds to it and a negative
    // one turns left.
    const double heading = std::atan2(start[2], start[0]) + c.turnRight * kDegree;
    // A unit vector whose climb counts from the horizon, not from the starting nose. With climb 10
    // its height is sin 10° = 0.174 and its level part cos 10° = 0.985.
    const double wanted[3] = {std::cos(heading) * std::cos(c.climb * kDegree), std::sin(c.climb * kDegree),
                              std::sin(heading) * std::cos(c.climb * kDegree)};
    // A tick counts as 0.02 s, so 50 make a second. The 10 s beyond the limit give time to see
    // whether the nose stays: "ahead" runs (1 + 10) * 50 = 550 ticks.
    const int ticks = static_cast<int>((c.within + 10) * 50);
    // -1 means not reached yet, because 0 is a valid answer: the first tick may already be within
    // 3 degrees.
    int reached = -1;
    double worstAfter = 0, error = 0, lowest = altitude();
    for (int n = 0; n < ticks; ++n)
    {
        // The command comes before the tick, so that the pilot steers by the attitude the step
        // starts from.
        command(wanted);
        tick();
        double now[3];
        nose(now);
        error = angleBetween(now, wanted) / kDegree;
        lowest = std::fmin(lowest, altitude());
        // The tick that first comes within 3 degrees only sets the mark. Later ones count toward
        // worstAfter, also when the error grows past 3 again.
        if (reached < 0 && error < 3)
            reached = n;
        else if (reached >= 0)
            worstAfter = std::fmax(worstAfter, error);
    }
    // Printed ahead of the checks, so the figures also appear for a case that fails.
    std::printf("%s: within 3 deg after %.2f s, worst after %.2f deg, last %.2f deg, %.0f km/h, lost %.0f m\n",
                c.name, reached * 0.02, worstAfter, error, kmh(), 1500 - lowest);
    // This has to stop the test: with reached still -1 the time would be -0.02 s and worstAfter 0,
    // and the next two checks would pass.
    ASSERT_GE(reached, 0) << "never within 3 degrees; last error " << error;
    EXPECT_LE(reached * 0.02, c.within) << "seconds to converge";
    EXPECT_LT(worstAfter, 5) << "the nose left the direction again (degrees)";
    EXPECT_LT(error, 1.5) << "last error (degrees)";
    EXPECT_FALSE(m_Plane->isStalled());
}

// The generator turns each name into part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Turns, PilotSteeringTest,
                         ::testing::Values(SCommandedTurn{"ahead", "Pipit", 0, 0, 1},
                                           SCommandedTurn{"right30", "Pipit", 30, 0, 12},
                                           SCommandedTurn{"left60", "Pipit", -60, 0, 15},
                                           SCommandedTurn{"right120", "Pipit", 120, 0, 25},
                                           SCommandedTurn{"left170", "Pipit", -170, 0, 30},
                                           SCommandedTurn{"climb10", "Pipit", 0, 10, 8},
                                           SCommandedTurn{"dive20", "Pipit", 0, -20, 8},
                                           SCommandedTurn{"diveRight45", "Pipit", 45, -15, 15},
                                           SCommandedTurn{"heronRight90", "Heron", 90, 0, 30}),
                         [](const ::testing::TestParamInfo<SCommandedTurn>& info) { return info.param.name; });

TEST_F(FlightTest, withoutTheDirectionFlagOrLifeThePilotLeavesTheStickAlone)
{
    fly("Pipit", 1500, 300);
    CControlSystem& controls = *m_Plane->getPointerToControlSystem();
    // Yaw and pitch are commanded while the flag is clear, so a pilot that steered by them anyway
    // would move the roll signal off 0.25.
    m_Pilot.setCommandedYaw(1.0);
    m_Pilot.setCommandedPitch(0.5);
    m_Pilot.setRollSignal(0.25);
    tick();
    EXPECT_EQ(controls.getStickSignal(CControlSystem::CHANNEL_ROLL), 0.25) << "flag clear: the stick is the pilot's";
    m_Pilot.setFlag(CPilot::kDirectionCommandedFlag, 1);
    tick();
    EXPECT_GT(controls.getStickSignal(CControlSystem::CHANNEL_ROLL), 0.25) << "banking right toward the azimuth";
    EXPECT_GT(controls.getStickSignal(CControlSystem::CHANNEL_YAW), 0) << "right pedal";
    m_Pilot.setLife(0);
    tick();
    // The direction flag and the roll signal of 0.25 are both still set here, so life takes
    // precedence over either source.
    EXPECT_EQ(controls.getStickSignal(CControlSystem::CHANNEL_ROLL), 0) << "a pilot without life lets go";
    // The NaN is set before life returns, so the first tick of the revived pilot already meets it,
    // with the flag still on. Only isnan can detect it, since NaN compares unequal to everything.
    m_Pilot.setCommandedYaw(NAN);
    m_Pilot.setLife(1);
    tick();
    for (auto channel : {CControlSystem::CHANNEL_ROLL, CControlSystem::CHANNEL_PITCH, CControlSystem::CHANNEL_YAW})
        EXPECT_FALSE(std::isnan(controls.getStickSignal(channel))) << "a direction that is no number steers nowhere";
}
