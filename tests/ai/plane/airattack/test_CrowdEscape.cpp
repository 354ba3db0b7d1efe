// The attack leaves a crowd: with more than five aircraft near the flight's
// leader it flies away from their centroid for 5 s, level, at full speed.
#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "tests/ai/plane/controller/FlightTestHost.h"

#include "objects/CommandMonitor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace SimulationSystem;
// Puts a pilot AI into a test aircraft whose command monitor reports a friend count and centroid
// the test can set, then checks when an air-target attack breaks away into a keep-direction
// sub-maneuver. The fixture registers a maker under this name, the aircraft's script asks for the
// monitor by the same name, and the test reaches the picture back through the aircraft. Count and
// centroid must be set before the tick that is to see them.
constexpr const char* kCrowdMonitor = "TestCrowdMonitor";

class CCrowdPicture : public AI::IFlightTacticalPicture
{
public:
    AI::SCollisionForecast getNearestAirCollision(float) override { return {}; }
    AI::SCollisionForecast getNearestGroundCollision(float) override { return {}; }
    void reset() override {}
    bool isFireConeClear(float, float, float) override { return true; }
    bool isLineOfFireClear(const float*, float, float) const override { return true; }
    int32_t countFriendsNearLeader(float refreshPeriod) override
    {
        // Records the period the attack asked for, so the test can check that it wants a count
        // refreshed every 1 s.
        period = refreshPeriod;
        return friends;
    }
    const float* getFriendsCentroid() const override { return centroid; }
    int32_t friends = 0;
    float centroid[3] = {0, 0, 0};
    float period = 0;
};

class CCrowdMonitor : public CCommandMonitor, public AI::IFlightPictureSource
{
public:
    CCrowdMonitor(int32_t gid, ISimulationHost* host) : CCommandMonitor(gid, host, 0) {}
    AI::IFlightTacticalPicture* getFlightTacticalPicture(bool) override { return &picture; }
    CCrowdPicture picture;
};

struct CrowdEscape : ::testing::Test
{
    CrowdEscape()
    {
        // Registered before own is built, because the script passed to own names this monitor.
        host.makers[kCrowdMonitor] = [this](int32_t id) { return std::make_unique<CCrowdMonitor>(id, &host); };
        own = std::make_unique<flight_test::CTestPlane>(host, 100, 101,
                                                        "attach 0 { }\ncommandmonitor = \"TestCrowdMonitor\"\n");
        target = std::make_unique<flight_test::CTestPlane>(host, 200, 201);
        pilot = std::make_unique<flight_test::CTestPilot>(host, 101);
        ai = std::make_unique<AI::CPlaneAI>(102, &host);
        own->engines.resize(1), target->engines.resize(1);
        EXPECT_TRUE(own->attachChild(pilot.get(), 0));
        pilot->setSeat(own.get(), GOT_PLANE);
        pilot->addController(ai.get());
        auto profile = std::make_unique<AI::SPlaneAIProfile>();
        profile->maxSpeed = 320;
        profile->engageDistance = 3000;
        profile->approachAltitude = 600;
        ai->setProfile(std::move(profile));
        // The target starts 5000 m ahead on x, beyond the 3000 m engage distance, and both
        // aircraft share height and speed.
        own->place(1000, 2000, 0, 2000);
        own->world[0] = 80;
        target->place(6000, 2000, 0, 2000);
        target->world[0] = 80;
    }
    ~CrowdEscape() override
    {
        // Members are destroyed in reverse order, ai before pilot and pilot before own, so both
        // links are undone here while both ends still exist.
        pilot->removeController(ai.get());
        own->detachChild(pilot.get());
    }
    CCrowdPicture& picture() { return dynamic_cast<CCrowdMonitor*>(own->getCommandMonitor())->picture; }

    // Declared first so that it is destroyed last; the objects below are built with a reference or
    // pointer to it.
    flight_test::CFlightHost host;
    std::unique_ptr<flight_test::CTestPlane> own, target;
    std::unique_ptr<flight_test::CTestPilot> pilot;
    std::unique_ptr<AI::CPlaneAI> ai;
};

TEST_F(CrowdEscape, MoreThanFiveFriendsNearTheLeaderSendTheAttackerAwayFromThem)
{
    ASSERT_NE(own->getCommandMonitor(), nullptr);
    AI::CPlaneAttackAirTarget attack(ai.get(), 1, static_cast<uint32_t>(target->getGID()));
    // Five is the boundary: the count has to exceed it, so this tick must not create the escape.
    picture().friends = 5;
    attack.update(0.02);
    EXPECT_EQ(dynamic_cast<const AI::CPlaneKeepDirection*>(attack.getSubManeuver()), nullptr) << "five are no crowd";

    picture().friends = 6;
    // The aircraft is at x 1000, z 0 and the centroid at x 1000, z 500, so the direction away is
    // (0, -500) scaled to unit length, which is (0, -1) in x and z.
    picture().centroid[0] = 1000, picture().centroid[2] = 500; // south of the aircraft
    attack.update(0.02);
    EXPECT_FLOAT_EQ(picture().period, 1.0f);
    auto* away = dynamic_cast<AI::CPlaneKeepDirection*>(attack.getSubManeuver());
    ASSERT_NE(away, nullptr);
    float direction[3];
    away->getTargetDirection(direction);
    EXPECT_NEAR(direction[0], 0, 1e-4);
    EXPECT_NEAR(direction[2], -1, 1e-4);
    EXPECT_FLOAT_EQ(away->getTargetSpeed(), 320);
    // The tick that creates the escape also steps it, so 4.98 s are left and not the full 5.
    EXPECT_NEAR(away->getTime(), 5 - 0.02, 1e-4) << "5 s, one step flown";
    // While it runs it is kept.
    attack.update(0.02);
    // Comparing pointers proves that the same object flies on; a new escape made each tick would
    // restart the 5 s and never end.
    EXPECT_EQ(attack.getSubManeuver(), away);
}
} // namespace
