// The monitor's threat chain and its reactions: self-defence against the
// strongest threat, the types that avoid a fight, the pilot's threat alert,
// the crew's combat alert, the front cone; and the monitor's class in the
// object factory's table.
#include "tests/ai/plane/monitor/MonitorTestHost.h"
#include "tests/objects/TestHost.h"

#include "ai/plane/monitor/PlaneMonitorClasses.h"

#include "world/AIPoi.h"

#include "objects/GameObjectFactory.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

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

TEST_F(MonitorThreatWatchTest, ALeaderFightingItsStrongestThreatSharesNoTargetsOut)
{
    // Self-defence sets the head-on threat as the leader's target; the
    // share-out leaves it be (it would hand the leader the list's first
    // target, and the next check would take the threat back, a new attack
    // every tick).
    STaskChannel& task = own->monitor.getChannel(0);
    own->monitor.checkSelfDefence(task);
    ASSERT_EQ(own->monitor.getCurrentTarget().getId(), 0x200u);
    own->monitor.distributeTargets(0, task);
    EXPECT_FALSE(own->monitor.isDistributed());
    EXPECT_EQ(own->monitor.getCurrentTarget().getId(), 0x200u);
    EXPECT_EQ(own->pilot.count(FLIGHT_TASK_ATTACK), 1);
    EXPECT_EQ(own->pilot.count(FLIGHT_TASK_CANCEL_ATTACK), 1) << "only the call-off before the first attack";
    // The threat turned away: the leader shares its targets out again.
    headOn->plane.fly(800, 1000, 0, 100);
    picture().reset();
    own->monitor.distributeTargets(0, task);
    EXPECT_TRUE(own->monitor.isDistributed());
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

namespace
{
// A friendly point of interest that draws aircraft, at a point.
class CTestPoi : public CAIPoi
{
public:
    CTestPoi(CMonitorHost& host, int32_t gid, int16_t country, double x, double z) : CAIPoi(gid, 79, &host), host(host)
    {
        getAttr().m_CountryID = country;
        at[0] = x, at[2] = z;
        setAttractPlanes(true);
        host.add(this);
        host.bodies.pushBack(this);
    }
    ~CTestPoi() override
    {
        host.remove(this);
        host.objects.erase(getGID());
    }
    const double* getPosition() const override { return at; }
    CMonitorHost& host;
    double at[3] = {0, 0, 0};
};

class MonitorGroundShareTest : public MonitorFixture
{
protected:
    // A bomber flight of two at 1000 m; two enemy trucks 3 km east.
    void SetUp() override
    {
        MonitorFixture::SetUp();
        leader = std::make_unique<SFlightPlane>(host, 0x100);
        wingman = std::make_unique<SFlightPlane>(host, 0x200);
        for (SFlightPlane* p : {leader.get(), wingman.get()})
        {
            p->plane.priorityType = 3;
            p->plane.fly(0, 1000, 0, 60);
        }
        flight = group(0x3000, {&leader->plane, &wingman->plane});
        trucks.push_back(std::make_unique<picture_test::CTestGround>(host, 0x500, GOT_VEHICLE, 201, 3000, 0));
        trucks.push_back(std::make_unique<picture_test::CTestGround>(host, 0x510, GOT_VEHICLE, 201, 3000, 300));
    }
    std::vector<uint32_t> groundIds(CFokkerDr1Monitor& monitor)
    {
        std::vector<uint32_t> out;
        for (const auto& [score, ref] : monitor.getTacticalPicture()->getGroundTargets())
            out.push_back(ref.getId());
        return out;
    }
    std::unique_ptr<SFlightPlane> leader, wingman;
    std::unique_ptr<flight_test::CTestGroup> flight;
    std::vector<std::unique_ptr<picture_test::CTestGround>> trucks;
};
} // namespace

TEST_F(MonitorGroundShareTest, AnAreaAttacksGroundTargetsAreSharedOutByHolderAndSlot)
{
    for (SFlightPlane* p : {leader.get(), wingman.get()})
    {
        p->run(1);
        AI::CGroupTacticalPicture& picture = *p->monitor.getTacticalPicture();
        const float centre[3] = {3000, 0, 0};
        picture.setAreaTask(centre, 2000, 0, 1);
        picture.refreshTargets(1, 0, true);
    }
    const std::vector<uint32_t> order = groundIds(leader->monitor);
    ASSERT_EQ(order.size(), 2u);
    // The leader takes the first and holds it; again it keeps its own.
    EXPECT_EQ(leader->monitor.shareGroundTarget(&leader->plane, &leader->plane), static_cast<int32_t>(order[0]));
    EXPECT_EQ(leader->monitor.getMemberTargets().at(0x100), static_cast<int32_t>(order[0]));
    EXPECT_EQ(leader->monitor.shareGroundTarget(&leader->plane, &leader->plane), static_cast<int32_t>(order[0]));
    // The wingman in slot 1 takes the second of its list; with one target
    // in the area the slot wraps round to it.
    const std::vector<uint32_t> own = groundIds(wingman->monitor);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(wingman->monitor.shareGroundTarget(&wingman->plane, &leader->plane), static_cast<int32_t>(own[1]));
    const float near[3] = {3000, 0, 0};
    wingman->monitor.getTacticalPicture()->setAreaTask(near, 200, 0, 1); // only the first truck
    wingman->monitor.getTacticalPicture()->update(1.1f); // the refresh interval has run out
    wingman->monitor.getTacticalPicture()->refreshTargets(1, 0, true);
    ASSERT_EQ(groundIds(wingman->monitor).size(), 1u);
    EXPECT_EQ(wingman->monitor.shareGroundTarget(&wingman->plane, &leader->plane), 0x500);
}

TEST_F(MonitorGroundShareTest, AnIdleLeaderWorksForTheNearestFriendlyPointOfInterest)
{
    CTestPoi poi(host, 0x700, 101, 3000, 100);
    poi.setAttack(false, false, true);
    poi.setPoiRadius(2000);
    for (int i = 0; i < 5 && leader->pilot.count(FLIGHT_TASK_ATTACK) == 0; ++i)
        leader->run(1);
    // The flight is told of the point, and the leader takes a truck by it.
    EXPECT_EQ(leader->plane.count(FLIGHT_ORDER_ATTACK_POI), 1);
    EXPECT_EQ(wingman->plane.count(FLIGHT_ORDER_ATTACK_POI), 1);
    ASSERT_GE(leader->pilot.count(FLIGHT_TASK_ATTACK), 1);
    const uint32_t target = leader->monitor.getCurrentTarget().getId();
    EXPECT_TRUE(target == 0x500u || target == 0x510u) << target;
    EXPECT_EQ(leader->monitor.getTacticalPicture()->getTaskKind(), AI::TASK_AREA);
}

// The picture's search for a point of interest over points of either side,
// enabled or not, drawing aircraft or not, with and without its leader.
TEST_F(MonitorFixture, TheNearestFriendlyPointOfInterestIsTheNearestEnabledDrawingPointOfTheLeadersSide)
{
    struct SPoint
    {
        int32_t gid;
        int16_t country;
        double x;
        bool enabled = true;
        bool attracts = true;
    };
    struct SCase
    {
        const char* what;
        bool leaderThere;
        std::vector<SPoint> points;
        uint32_t expected;
    };
    const SCase cases[] = {
        {"no point at all", true, {}, AI::kNoObject},
        {"one friendly point", true, {{0x700, 101, 3000}}, 0x700},
        {"the nearer of two friendly points", true, {{0x700, 101, 5000}, {0x710, 101, 2000}}, 0x710},
        {"an enemy point first, then a friendly one", true, {{0x700, 201, 1000}, {0x710, 101, 4000}}, 0x710},
        {"only an enemy point", true, {{0x700, 201, 1000}}, AI::kNoObject},
        {"a disabled point first", true, {{0x700, 101, 1000, false}, {0x710, 101, 4000}}, 0x710},
        {"a point drawing no aircraft", true, {{0x700, 101, 1000, true, false}}, AI::kNoObject},
        {"a friendly point without the leader", false, {{0x700, 101, 1000}}, AI::kNoObject},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<picture_test::CPicturePlane> leader;
        if (c.leaderThere)
        {
            leader.emplace(host, 0x100, 101);
            leader->fly(0, 1000, 0);
        }
        std::vector<std::unique_ptr<CTestPoi>> points;
        for (const SPoint& p : c.points)
        {
            points.push_back(std::make_unique<CTestPoi>(host, p.gid, p.country, p.x, 0));
            points.back()->setEnabled(p.enabled);
            points.back()->setAttractPlanes(p.attracts);
        }
        AI::CGroupTacticalPicture picture(&host, 0x100, 4);
        EXPECT_EQ(picture.findNearestFriendlyPoi(1).getId(), c.expected);
        // Asked again within the period: a found point stands, none is
        // looked for afresh with the same answer.
        EXPECT_EQ(picture.findNearestFriendlyPoi(1).getId(), c.expected);
    }
}
