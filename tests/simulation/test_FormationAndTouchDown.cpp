// The wingman's formation hold and the touch-down flown on the flight model:
// a Pipit wingman given the formation hold behind its AI leader (flying
// straight, circling, low, parked, ordering a spiral climb), and a Pipit
// (the Pipit carries the flight command monitor that keeps a flight, and
// flaps) put on final that flares, touches down on the runway and brakes.
#include "HoldCourse.h"
#include "MissionCraft.h"

#include "ai/plane/combat/HoldFormation.h"
#include "ai/plane/combat/TouchDown.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;

double distance3(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

struct FormationFlight : AiFlightMissionTest
{
    void SetUp() override
    {
        AiFlightMissionTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openFlight("Missions/AIFormation.mission"));
        // Placed at their mission positions, profiles loaded, standby circles
        // pushed; within the first two seconds, in which a test may still
        // move an aircraft: later its pilot would feel the jump as a deadly
        // load.
        fly(1);
        ASSERT_NO_FATAL_FAILURE(pickFlight([](const CPlane& plane) { return plane.getPosition()[2] < 2500; }));
        ASSERT_EQ(wingmanAI->pickLeaderOrTarget(), leader) << "one flight, the leader first";
    }
    // The leader straight on along its track at an altitude and airspeed.
    void leaderStraight(float altitude, float cas)
    {
        float v[3];
        leader->getVelocity_wcs(v);
        const float length = std::hypot(v[0], v[2]);
        const float direction[3] = {v[0] / length, 0, v[2] / length};
        leaderAI->getMainSchedule().clear();
        leaderAI->getMainSchedule().push(std::make_unique<CHoldCourse>(leaderAI, direction, altitude, cas));
    }
    AI::CPlaneHoldFormation* holdFormation()
    {
        auto made = std::make_unique<AI::CPlaneHoldFormation>(wingmanAI, 0);
        AI::CPlaneHoldFormation* raw = made.get();
        wingmanAI->getMainSchedule().clear();
        wingmanAI->getMainSchedule().push(std::move(made));
        EXPECT_EQ(wingmanAI->getCurrentManeuver(), raw);
        return raw;
    }
    double fromSlot() const
    {
        double point[3];
        wingmanAI->getFormationPoint(point);
        return distance3(point, wingman->getPosition());
    }
    // Flies the seconds; the farthest the wingman was from its place.
    double flyHolding(AI::CPlaneHoldFormation* hold, double seconds)
    {
        double farthest = 0;
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i)
        {
            thread.simulateStep(kStep);
            EXPECT_EQ(wingmanAI->getCurrentManeuver(), hold) << "at " << i * kStep << " s";
            if (wingmanAI->getCurrentManeuver() != hold)
                return 1e9;
            farthest = std::max(farthest, fromSlot());
        }
        return farthest;
    }
};
} // namespace

TEST_F(FormationFlight, AWingmanConvergesOnItsSlotBehindALeaderFlyingStraight)
{
    leaderStraight(800, 240);
    AI::CPlaneHoldFormation* hold = holdFormation();
    const double start = fromSlot();
    ASSERT_GT(start, 500) << "begun 1000 m to the side";
    flyHolding(hold, 150);
    const double settled = flyHolding(hold, 30);
    EXPECT_LT(settled, 60) << "from " << start << " m";
    EXPECT_FALSE(hold->isLeaderCircling());
}

TEST_F(FormationFlight, AWingmanInPlaceFollowsItsLeaderIntoACircle)
{
    leaderStraight(800, 240);
    AI::CPlaneHoldFormation* hold = holdFormation();
    flyHolding(hold, 150);
    ASSERT_LT(fromSlot(), 60) << "in place behind the straight flight";
    // The leader back on its standby circle.
    leaderAI->getMainSchedule().clear();
    bool circling = false;
    double farthest = 0;
    for (int i = 0; i < 120 * 50; ++i)
    {
        thread.simulateStep(kStep);
        ASSERT_EQ(wingmanAI->getCurrentManeuver(), hold);
        circling = circling || hold->isLeaderCircling();
        farthest = std::max(farthest, fromSlot());
    }
    EXPECT_TRUE(circling) << "the turn centre was found";
    EXPECT_LT(farthest, 250) << "kept near its place round the circle";
}

TEST_F(FormationFlight, AWingmanAheadOfItsSlotSlowsBelowTheFormationAndFallsBack)
{
    leaderStraight(800, 240);
    // Put the wingman 200 m ahead of its leader, on the leader's track, at
    // the start; it flies the leader's course with him for 20 s.
    float v[3];
    leader->getVelocity_wcs(v);
    const double speed = std::hypot(v[0], v[2]);
    const double* at = leader->getPosition();
    const double ahead[3] = {at[0] + 200 * v[0] / speed, at[1], at[2] + 200 * v[2] / speed};
    wingman->getAeroplane()->setInTheFlight(ahead, std::atan2(-v[2], v[0]), speed);
    const float direction[3] = {static_cast<float>(v[0] / speed), 0, static_cast<float>(v[2] / speed)};
    wingmanAI->getMainSchedule().clear();
    wingmanAI->getMainSchedule().push(std::make_unique<CHoldCourse>(wingmanAI, direction, 800, 240));
    fly(20);
    AI::CPlaneHoldFormation* hold = holdFormation();
    thread.simulateStep(kStep);
    EXPECT_TRUE(hold->isOvershooting());
    EXPECT_LT(hold->getSpeedDemand(), leader->getEAS() * 3.6f) << "slower than the formation";
    // Back in its slot the flag may come and go by a metre or two either
    // way: what counts is that the overshoot ends.
    int steps = 0;
    for (; steps < static_cast<int>(120 / kStep) && hold->isOvershooting(); ++steps)
        flyHolding(hold, kStep);
    EXPECT_FALSE(hold->isOvershooting()) << "still ahead after " << steps * kStep << " s, " << fromSlot() << " m";
    flyHolding(hold, 60);
    const double settled = flyHolding(hold, 20);
    EXPECT_LT(settled, 60);
}

TEST_F(FormationFlight, LowOverTheGroundTheWingmansPointStaysAtTheSafeHeight)
{
    leaderStraight(120, 240);
    AI::CPlaneHoldFormation* hold = holdFormation();
    fly(120);
    double lowest = 1e9;
    for (int i = 0; i < 30 * 50; ++i)
    {
        thread.simulateStep(kStep);
        ASSERT_EQ(wingmanAI->getCurrentManeuver(), hold);
        lowest = std::min(lowest, wingman->getTrueAltitude());
    }
    const AI::SPlaneAIProfile& p = *wingmanAI->getProfile();
    EXPECT_GT(lowest, 0.75 * p.maxSafeAltitude0) << "the leader at 120 m, \"MaxSafeAltitude0\" " << p.maxSafeAltitude0;
}

TEST_F(FormationFlight, ASpiralOrderClimbsTheWingmanToItsHeightThenTheFormationHoldsAgain)
{
    leaderStraight(800, 240);
    AI::CPlaneHoldFormation* hold = holdFormation();
    fly(5);
    AI::SAIEvent order;
    order.m_uKind = FLIGHT_TASK_SPIRAL_CLIMB;
    order.m_iParam1 = 1, order.m_iParam2 = 1000;
    wingmanAI->getMainSchedule().handleEvent(leader->getGID(), order);
    ASSERT_NE(hold->getClimb(), nullptr);
    const double from = wingman->getPosition()[1];
    double highest = 0, bank = 0;
    int i = 0;
    for (; i < 300 * 50 && hold->getClimb(); ++i)
    {
        thread.simulateStep(kStep);
        highest = std::max(highest, wingman->getPosition()[1]);
        bank = std::max(bank, std::fabs(double(wingman->getRoll())));
    }
    EXPECT_EQ(hold->getClimb(), nullptr) << "still climbing after " << i * kStep << " s at " << highest << " m";
    EXPECT_GT(highest, 1000) << "from " << from << " m in " << i * kStep << " s";
    EXPECT_GT(bank, 15) << "in a spiral";
    EXPECT_EQ(wingmanAI->getCurrentManeuver(), hold) << "the formation hold goes on";
}

TEST_F(FormationFlight, TheFormationHoldFinishesOnceTheLeaderIsParked)
{
    AI::CPlaneHoldFormation* hold = holdFormation();
    fly(0.8); // parked within the first two seconds
    const double* at = leader->getPosition();
    const double ground[3] = {at[0], 0, at[2]};
    leader->getAeroplane()->setOnTheGround(ground, 0, 0, 0);
    bool finished = false;
    for (int i = 0; i < 10 * 50 && !finished; ++i)
    {
        thread.simulateStep(kStep);
        finished = wingmanAI->getCurrentManeuver() != hold;
    }
    EXPECT_TRUE(finished) << "the leader stands " << leader->getTrueAltitude() << " m up";
}

namespace
{
// A Pipit put on final 1000 m before the runway's threshold at 50 m,
// at its approach speed, and given the touch-down.
struct TouchDownFlight : WorldCreationTest
{
    explicit TouchDownFlight(const char* missionName = "Missions/AIFinal.mission") : missionName(missionName) {}
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NE(open(missionName), nullptr);
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* plane = dynamic_cast<CPlane*>(body))
                pipit = plane;
        ASSERT_NE(pipit, nullptr);
        ai = AI::findPlaneAI(pipit);
        ASSERT_NE(ai, nullptr);
        thread.simulateStep(kStep);
        ASSERT_NE(ai->getProfile(), nullptr);
    }
    // From (2000, 50, 2000) along a horizontal unit direction: the
    // threshold A 1000 m on, B 2000 m beyond it.
    void putOnFinal(float cas, const float direction[3] = kEast)
    {
        const double at[3] = {2000, 50, 2000};
        std::copy(direction, direction + 3, along);
        a[0] = 2000 + 1000 * direction[0], a[1] = 2000 + 1000 * direction[2];
        b[0] = a[0] + 2000 * direction[0], b[1] = 0, b[2] = a[1] + 2000 * direction[2];
        pipit->getAeroplane()->setInTheFlight(at, std::atan2(-direction[2], direction[0]), cas / 3.6);
        ai->getMainSchedule().clear();
        ai->getMainSchedule().push(std::make_unique<CHoldCourse>(ai, direction, 50, cas));
        for (int i = 0; i < 3 * 50; ++i)
            thread.simulateStep(kStep);
        ASSERT_GT(alongRunway(pipit->getPosition()), -950) << "flown on";
        ASSERT_LT(alongRunway(pipit->getPosition()), -300) << "still on final";
        auto made = std::make_unique<AI::CPlaneTouchDown>(ai, 0, a, b);
        touchDown = made.get();
        ai->getMainSchedule().clear();
        ai->getMainSchedule().push(std::move(made));
    }
    // How far past A a point lies along the runway, and how far beside it.
    double alongRunway(const double* at) const { return (at[0] - a[0]) * along[0] + (at[2] - a[1]) * along[2]; }
    double besideRunway(const double* at) const { return (at[0] - a[0]) * along[2] - (at[2] - a[1]) * along[0]; }
    double aimDistance() const
    {
        const double aim[3] = {touchDown->getAimPoint()[0], 0, touchDown->getAimPoint()[2]};
        return alongRunway(aim);
    }
    float forwardSpeed() const
    {
        float v[3];
        pipit->getVelocity_wcs(v);
        const double* m = pipit->getWorldTransform();
        return static_cast<float>(v[0] * m[0] + v[1] * m[1] + v[2] * m[2]) * 3.6f;
    }

    static constexpr float kEast[3] = {1, 0, 0};
    const char* missionName;
    float along[3] = {1, 0, 0};
    float a[2] = {0, 0};
    float b[3] = {0, 0, 0};
    CPlane* pipit = nullptr;
    AI::CPlaneAI* ai = nullptr;
    AI::CPlaneTouchDown* touchDown = nullptr;
};

// The same Pipit in a wind of 10 m/s toward +z (the mission's winds do not
// reach the air yet: the test sets the air's wind itself, and calms it after).
struct WindyTouchDownFlight : TouchDownFlight
{
    void SetUp() override
    {
        TouchDownFlight::SetUp();
        const float wind[3] = {0, 0, 10};
        Kestrin::CAtmosphere::create()->setWind(wind);
    }
    void TearDown() override
    {
        const float calm[3] = {0, 0, 0};
        Kestrin::CAtmosphere::create()->setWind(calm);
        TouchDownFlight::TearDown();
    }
    // The aim point's distance past A on a final along the direction.
    double aimInTheWind(const float direction[3])
    {
        putOnFinal(ai->getProfile()->landingApproachCAS, direction);
        float wind[3];
        pipit->getWindSpeed_wcs(wind);
        EXPECT_NEAR(wind[2], 10, 0.01) << "the air's wind at the aircraft";
        thread.simulateStep(kStep);
        EXPECT_GE(pipit->getFlapsPosition(), 0.05f) << "flaps partly out";
        return aimDistance();
    }
};
} // namespace

TEST_F(TouchDownFlight, ThePipitFlaresTouchesDownOnTheRunwayBrakesAndFinishesSlow)
{
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    putOnFinal(p.landingApproachCAS);
    thread.simulateStep(kStep);
    ASSERT_TRUE(touchDown->hasAimPoint());
    // The flaps partly out at the approach speed: "TouchDownDistance" down
    // the runway from A (not short of it).
    ASSERT_GE(pipit->getFlapsPosition(), 0.05f);
    EXPECT_NEAR(aimDistance(), p.touchDownDistance, 1);
    double touchX = 0, touchZ = 0, sinkAtTouch = 0, pitchAtTouch = 0;
    bool touched = false, braked = false, finished = false;
    int i = 0;
    for (; i < 180 * 50 && !finished; ++i)
    {
        float v[3];
        pipit->getVelocity_wcs(v);
        const double* at = pipit->getPosition();
        if (!touched && pipit->getAeroplane()->getInContactTimer() > 0)
        {
            touched = true;
            touchX = alongRunway(at), touchZ = besideRunway(at), sinkAtTouch = v[1], pitchAtTouch = pipit->getPitch();
        }
        thread.simulateStep(kStep);
        braked = braked || ai->getRegulator(AI::CPlaneAI::REG_WHEEL_BRAKES).getLastError() > 0.5f;
        finished = ai->getCurrentManeuver() != touchDown;
    }
    ASSERT_TRUE(touched) << "at " << pipit->getPosition()[0] << ", " << pipit->getTrueAltitude() << " m up";
    EXPECT_GT(touchX, 0) << "on the runway, past the threshold";
    EXPECT_LT(touchX, 2000);
    EXPECT_LT(std::fabs(touchZ), 30) << "on the runway's axis";
    EXPECT_GT(sinkAtTouch, -3) << "flared: no hard landing";
    EXPECT_GT(pitchAtTouch, 0) << "nose up";
    EXPECT_TRUE(braked);
    ASSERT_TRUE(finished) << "still " << forwardSpeed() << " km/h after " << i * kStep << " s";
    EXPECT_LT(forwardSpeed(), AI::CPlaneTouchDown::kStopSpeed);
    EXPECT_LT(pipit->getTrueAltitude(), AI::CPlaneTouchDown::kStopHeight);
}

TEST_F(WindyTouchDownFlight, ATailwindAimsOneAndAHalfTimesTheTouchDownDistanceOn)
{
    const float downwind[3] = {0, 0, 1};
    EXPECT_NEAR(aimInTheWind(downwind), 1.5 * ai->getProfile()->touchDownDistance, 4);
}

TEST_F(WindyTouchDownFlight, AHeadwindAimsHalfTheTouchDownDistanceOn)
{
    const float upwind[3] = {0, 0, -1};
    EXPECT_NEAR(aimInTheWind(upwind), 0.5 * ai->getProfile()->touchDownDistance, 4);
}
