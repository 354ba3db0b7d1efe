// The monitor's threat chain and its reactions: self-defence against the
// strongest threat, the types that avoid a fight, the pilot's threat alert,
// the crew's combat alert, the front cone; and the monitor's class in the
// object factory's table.
#include "tests/ai/plane/monitor/MonitorTestHost.h"
#include "tests/objects/TestHost.h"

#include "ai/plane/monitor/PlaneMonitorClasses.h"

#include "objects/GameObjectFactory.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;
using namespace monitor_test;

namespace
{
// The own aircraft flies east at 100 m/s at 1000 m; an enemy (country 201)
// 800 m ahead comes head-on, another 800 m to the north flies away north.
class MonitorThreatWatchTest : public MonitorFixture
{
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        own = std::make_unique<SFlightPlane>(host, 0x100);
        own->plane.fly(0, 1000, 0, 100);
        own->plane.heading[0] = 1, own->plane.heading[2] = 0;
        headOn = std::make_unique<SFlightPlane>(host, 0x200, 201);
        headOn->plane.fly(800, 1000, 0, -100);
        away = std::make_unique<SFlightPlane>(host, 0x300, 201);
        away->plane.fly(0, 1000, 800, 0, 0, 100);
        own->run(1); // the picture's first track table
    }
    AI::CGroupTacticalPicture& picture() { return *own->monitor.getTacticalPicture(); }
    std::unique_ptr<SFlightPlane> own, headOn, away;
};
} // namespace

TEST_F(MonitorThreatWatchTest, TheChainNamesWhoAimsAtTheLeaderAndWhomTheLeaderAimsAt)
{
    const AI::SThreatChain& chain = picture().getTargets(1, -1);
    EXPECT_EQ(chain.strongest.target.getId(), 0x200u);
    EXPECT_FLOAT_EQ(chain.strongest.score, 1.0f);
    EXPECT_EQ(chain.second.target.getId(), 0x200u);
    EXPECT_EQ(chain.toProtected.target.getId(), AI::kNoObject);
    // Cached for the interval: a new geometry shows only once it runs out
    // (or the picture is reset).
    headOn->plane.fly(800, 1000, 0, 100);
    EXPECT_EQ(picture().getTargets(1, -1).strongest.target.getId(), 0x200u);
    picture().reset();
    EXPECT_EQ(picture().getTargets(1, -1).strongest.target.getId(), AI::kNoObject);
}

TEST_F(MonitorThreatWatchTest, SelfDefenceTakesOnTheStrongestThreatUnlessTheTypeAvoidsFights)
{
    STaskChannel& task = own->monitor.getChannel(0);
    own->plane.priorityType = 6;
    own->monitor.checkSelfDefence(task);
    EXPECT_EQ(own->monitor.getCurrentTarget().getId(), AI::kNoObject);
    own->plane.priorityType = 1;
    own->monitor.checkSelfDefence(task);
    EXPECT_EQ(own->monitor.getCurrentTarget().getId(), 0x200u);
    EXPECT_EQ(own->pilot.count(FLIGHT_TASK_ATTACK), 1);
    EXPECT_EQ(own->plane.count(FLIGHT_TASK_ATTACK), 1);
}

TEST_F(MonitorThreatWatchTest, AThreatRaisesThePilotsAlertAndItsAbsenceLowersIt)
{
    STaskChannel& task = own->monitor.getChannel(0);
    own->monitor.watchThreats(task, 0.02f);
    ASSERT_EQ(own->pilot.count(FLIGHT_TASK_THREAT_ALERT), 1);
    EXPECT_EQ(own->pilot.received.back().first, 1);
    // Gone: the alert holds 15 s, then goes off once.
    headOn->plane.fly(800, 1000, 0, 100);
    picture().reset();
    for (int i = 0; i < 800; ++i)
        own->monitor.watchThreats(task, 0.02f);
    ASSERT_EQ(own->pilot.count(FLIGHT_TASK_THREAT_ALERT), 2);
    EXPECT_EQ(own->pilot.received.back().first, 0);
}

TEST_F(MonitorThreatWatchTest, TheFrontCone)
{
    // Ahead and flying away within 500 m: in the cone; closing or behind: not.
    headOn->plane.fly(300, 1000, 0, 100);
    EXPECT_TRUE(CFokkerDr1Monitor::isInFrontCone(&own->plane, &headOn->plane));
    headOn->plane.fly(300, 1000, 0, -100);
    EXPECT_FALSE(CFokkerDr1Monitor::isInFrontCone(&own->plane, &headOn->plane));
    headOn->plane.fly(-300, 1000, 0, -100);
    EXPECT_FALSE(CFokkerDr1Monitor::isInFrontCone(&own->plane, &headOn->plane));
    headOn->plane.fly(600, 1000, 0, 100);
    EXPECT_FALSE(CFokkerDr1Monitor::isInFrontCone(&own->plane, &headOn->plane));
}

TEST_F(MonitorThreatWatchTest, AnAttackThatStraysFromItsAreaIsGivenUp)
{
    auto area = makeCommand(MSPM_CMD_ATTACK_AREA);
    setPoint(area, 0, 0, 0);
    area.set<uint32_t>(FlightCommand::kAreaPriority, 2);
    area.set<float>(FlightCommand::kAreaRadius, 1000);
    area.set<float>(FlightCommand::kAreaDuration, 600);
    area.set<uint8_t>(FlightCommand::kAreaAir, 1);
    own->command(7, area);
    STaskChannel& task = own->monitor.getChannel(0);
    own->monitor.assignTarget(&own->plane, &own->plane, 0x200, false, false);
    own->monitor.manageAttack(&own->plane, task, 10);
    EXPECT_EQ(own->monitor.getCurrentTarget().getId(), 0x200u);
    // High priority: a target beyond the area's radius is dropped.
    headOn->plane.fly(1500, 1000, 0, -100);
    own->monitor.manageAttack(&own->plane, task, 10);
    EXPECT_EQ(own->monitor.getCurrentTarget().getId(), AI::kNoObject);
}

TEST(MonitorPursuit, TheDistanceFromTheRemainingLeg)
{
    SRouteLeg leg;
    leg.progress[0] = 0, leg.progress[2] = 0;
    leg.end[0] = 1000, leg.end[2] = 0;
    struct SCase
    {
        double x, y, z, distance;
    };
    // Behind the progress point, alongside (heights ignored), past the end.
    const SCase cases[] = {{-300, 0, 400, 500}, {500, 2000, -200, 200}, {1300, 0, 400, 500}};
    for (const SCase& c : cases)
    {
        const double at[3] = {c.x, c.y, c.z};
        EXPECT_NEAR(CFokkerDr1Monitor::distanceFromLeg(leg, at), c.distance, 1e-9) << c.x;
    }
}

TEST(PlaneMonitorClasses, TheFactoryCreatesTheFlightCommandMonitor)
{
    registerPlaneMonitorClasses();
    CTestHost host;
    CGameObjectFactory factory(&host, GAME_TEST_FILE("/"));
    EXPECT_TRUE(factory.hasCreator("CFokkerDr1Monitor"));
}
