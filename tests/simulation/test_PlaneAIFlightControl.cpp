// The AI pilot's flight controller on the flight model: a Shrike in the
// air over the flat map given a fixed direction, altitude and airspeed
// turns onto the heading, settles at the altitude and the airspeed, keeps
// its errors within their limits and banks no more than 40 degrees low
// over the ground.
#include "HoldCourse.h"
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "ai/plane/pilot/FlyInDirection.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;
constexpr double kRadToDeg = 57.29577951308232;

struct FlightControlTest : AiCraftMissionTest
{
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openAiCraft("Missions/AIStandby.mission"));
        thread.simulateStep(kStep); // the profile is loaded and the standby circle pushed
        ASSERT_NE(ai->getProfile(), nullptr);
    }
    // The controller in place of the standby circle.
    void hold(const float direction[3], float altitude, float speed)
    {
        ai->getMainSchedule().clear();
        ai->getMainSchedule().push(std::make_unique<CHoldCourse>(ai, direction, altitude, speed));
    }
    // The angle (degrees) between the horizontal track and a direction.
    double trackError(const float direction[3]) const
    {
        float v[3];
        shrike->getVelocity_wcs(v);
        const double track = std::atan2(v[2], v[0]), wanted = std::atan2(direction[2], direction[0]);
        return std::fabs(std::remainder(track - wanted, 2 * 3.14159265358979)) * kRadToDeg;
    }
    double altitude() const { return shrike->getPosition()[1]; }

};
} // namespace

TEST_F(FlightControlTest, ADirectionAltitudeAndAirspeedAreTakenUpAndHeld)
{
    // Opposite to the current track, 200 m higher, 150 km/h.
    float v[3];
    shrike->getVelocity_wcs(v);
    const float back = std::hypot(v[0], v[2]);
    const float direction[3] = {-v[0] / back + 0.1f, 0, -v[2] / back};
    const float length = std::hypot(direction[0], direction[2]);
    const float wanted[3] = {direction[0] / length, 0, direction[2] / length};
    const float target = 1000, cas = 150;
    hold(wanted, target, cas);
    const AI::SPlaneAIProfile& p = *ai->getProfile();

    double worstPitchError = 0, worstRollError = 0;
    for (int i = 0; i < 120 * 50; ++i)
    {
        thread.simulateStep(kStep);
        ASSERT_EQ(ai->getEmergencyManeuver(), nullptr) << "no emergency at " << i * kStep << " s";
        worstPitchError = std::max(worstPitchError, std::fabs(double(ai->getPitchRegulator().getLastError())));
        worstRollError = std::max(worstRollError, std::fabs(double(ai->getRollRegulator().getLastError())));
    }
    EXPECT_LE(worstPitchError, 5.0001) << "the vertical-speed error is limited to 5 m/s";
    EXPECT_LE(worstRollError, 5.0001) << "the bank error is limited to 5 degrees";

    // Settled within two minutes; then held for another half minute.
    double widestTrack = 0, widestAltitude = 0, widestSpeed = 0;
    for (int i = 0; i < 30 * 50; ++i)
    {
        thread.simulateStep(kStep);
        widestTrack = std::max(widestTrack, trackError(wanted));
        widestAltitude = std::max(widestAltitude, std::fabs(altitude() - target));
        widestSpeed = std::max(widestSpeed, std::fabs(double(ai->getCAS() - cas)));
    }
    EXPECT_LT(widestTrack, 5) << "on the heading";
    EXPECT_LT(widestAltitude, p.refAltError) << "within the reference altitude error band";
    EXPECT_LT(widestAltitude, 30);
    EXPECT_LT(widestSpeed, 10) << "at the airspeed";
}

TEST_F(FlightControlTest, LowOverTheGroundATurnBanksNoMoreThanFortyDegrees)
{
    // At 180 m, a full turn about: below 250 m the bank stays within 40
    // degrees (the Shrike's "MaxRoll" is 60).
    const double at[3] = {2000, 180, 2000};
    shrike->getAeroplane()->setInTheFlight(at, 0, 150 / 3.6);
    thread.simulateStep(kStep);
    float v[3];
    shrike->getVelocity_wcs(v);
    const float now = std::hypot(v[0], v[2]);
    const float about[3] = {-v[0] / now + 0.05f, 0, -v[2] / now};
    const float length = std::hypot(about[0], about[2]);
    const float back[3] = {about[0] / length, 0, about[2] / length};
    hold(back, 180, 150);
    double steepest = 0;
    for (int i = 0; i < 60 * 50; ++i)
    {
        thread.simulateStep(kStep);
        ASSERT_EQ(ai->getEmergencyManeuver(), nullptr) << "no emergency at " << i * kStep << " s";
        ASSERT_GT(shrike->getTrueAltitude(), 100) << "never near the ground";
        if (shrike->getTrueAltitude() < 250)
            steepest = std::max(steepest, std::fabs(double(shrike->getRoll())));
    }
    EXPECT_GT(steepest, 20) << "it did bank into the turn";
    EXPECT_LE(steepest, 40 + 3) << "a few degrees of overshoot at most";
    EXPECT_LT(trackError(back), 10) << "turned about";
}
