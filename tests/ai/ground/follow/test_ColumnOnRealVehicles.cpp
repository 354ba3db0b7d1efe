// A column of five real ground vehicles (trucks and tanks with their drive
// models on the flat stand-in terrain) under the vehicle AI and its follow
// states: it follows a road route in order and keeps its spacing, and when
// the leader is destroyed the next leads on and the rest close up behind it.
#include "FollowTestSupport.h"

#include "tests/ai/ground/vehicle/RealVehicleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace AI;

namespace
{
// A plain command monitor (the group is found through it) and an engine
// whose loss stops the vehicle.
const std::string kCommon = std::string(kMonitored) + "PrioritySpeed = 8\nPrioritySpeedRoad = 10\n"
                                                      "dmgelement engine { damageablePart = \"body\" }\nattach 0 { }\n";
const std::string kTank = "Mass = 3000\nMaxEngineForce = 12000\nStartEngineForce = 3000\n" + kCommon;
const std::string kTruck = "Mass = 2000\nMaxEngineForce = 10000\n" + kCommon;

// What the column test asks of a member, whatever its body.
struct IMember
{
    virtual ~IMember() = default;
    virtual void tick() = 0;
    virtual CVehicleAI& ai() = 0;
    virtual CVehicle& body() = 0;
    double x() { return body().getPosition()[0]; }
    double z() { return body().getPosition()[2]; }
    double speed()
    {
        const double* v = body().getLandVelocity();
        return std::hypot(v[0], v[2]);
    }
};

template <typename T> struct SMember : IMember
{
    SMember(CLandHost& host, const std::string& config, const double at[3], int32_t gid, int32_t type)
        : v(host, config, at, gid, type, kFollowAIConfig)
    {
    }
    void tick() override { v.tick(); }
    CVehicleAI& ai() override { return *v.ai; }
    CVehicle& body() override { return v.land.object; }
    SAIVehicle<T> v;
};

int32_t followStateOf(CVehicleAI& ai)
{
    auto* moveTo = dynamic_cast<CVehicleStateMoveTo*>(ai.getDriveMachine()->findState(VEHICLE_STATE_MOVETO));
    const CVehicleState* state = moveTo ? moveTo->getCurrentState() : nullptr;
    return state ? state->getId() : -1;
}

class ColumnOnRealVehiclesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addMonitorMaker(host);
        std::string error;
        ASSERT_TRUE(host.landscape().loadMap(GAME_TEST_FILE("/road.landscape"), error)) << error;
        // Tank, truck, tank, truck, truck at x = 200, 150, ... on the road's
        // first leg, facing east, in one group led by the first.
        std::vector<int32_t> ids;
        for (int i = 0; i < 5; ++i)
        {
            const int32_t gid = 0x1000 * (i + 1);
            const double at[3] = {200.0 - 50.0 * i, 0, 0};
            ids.push_back(gid);
            if (i % 2 == 0 && i < 3)
                members.push_back(std::make_unique<SMember<CTestTank>>(host, kTank, at, gid, GOT_TANK));
            else
                members.push_back(std::make_unique<SMember<CTestTruck>>(host, kTruck, at, gid, GOT_VEHICLE));
        }
        group = std::make_unique<CGroupDouble>(host, 0x50, ids);
        for (auto& m : members)
        {
            ASSERT_NE(m->body().getCommandMonitor(), nullptr);
            m->body().getCommandMonitor()->setGroup(0x50);
        }
    }
    void command(const MissionManagerSpace::SWorldMessage& record)
    {
        for (auto& m : members)
            m->ai().propagateCommand(asScenario(record));
    }
    void drive(int ticks)
    {
        for (int t = 0; t < ticks; ++t)
        {
            ++host.tick;
            for (auto& m : members)
                m->tick();
        }
    }
    // How far along the road (east 800 m, then north) a vehicle is.
    static double alongRoad(IMember& m) { return m.x() < 790 ? m.x() : 800 + std::max(0.0, m.z()); }
    // How far a vehicle is off the road.
    static double offRoad(IMember& m)
    {
        const double east = std::hypot(std::max(0.0, m.x() - 800), m.z());
        const double north = std::hypot(m.x() - 800, std::max(0.0, -m.z()));
        return std::min(east, north);
    }
    // The gaps along the road between the members from `from` on; a member
    // that passed the one ahead is a failure.
    double closestGap(size_t from)
    {
        double closest = 1e9;
        for (size_t i = from + 1; i < members.size(); ++i)
        {
            const double gap = alongRoad(*members[i - 1]) - alongRoad(*members[i]);
            EXPECT_GT(gap, 0.0) << "member " << i << " passed the one ahead at " << members[i]->x() << ", "
                                << members[i]->z();
            closest = std::min(closest, gap);
        }
        return closest;
    }

    SFollowStatesInstalled installed;
    CRealDriveHost host;
    std::vector<std::unique_ptr<IMember>> members;
    std::unique_ptr<CGroupDouble> group;
};
} // namespace

TEST_F(ColumnOnRealVehiclesTest, FiveVehiclesFollowTheRoadInOrderAndCloseUpBehindTheNextWhenTheLeaderIsDestroyed)
{
    command(formationOrder(4)); // column on the road, safe interval 50 m
    command(waypointOrder(800, 700, 5, 36));
    drive(5);
    ASSERT_EQ(followStateOf(members[0]->ai()), VEHICLE_STATE_FOLLOW_ROAD);
    for (size_t i = 1; i < members.size(); ++i)
        ASSERT_EQ(followStateOf(members[i]->ai()), VEHICLE_STATE_FOLLOW_COLUMN) << i;

    double closest = 1e9, fastest = 0, widest = 0;
    for (int second = 0; second < 70; ++second)
    {
        drive(50);
        closest = std::min(closest, closestGap(0));
        fastest = std::max(fastest, members[4]->speed());
        for (auto& m : members)
            widest = std::max(widest, offRoad(*m));
    }
    EXPECT_GT(alongRoad(*members[4]), 300.0) << "the column moves";
    EXPECT_GT(fastest, 4.0) << "the last one drives, not creeps";
    EXPECT_GT(closest, 40.0) << "the safe interval of 50 m kept";
    EXPECT_LT(widest, 12.0) << "on the road, the corner taken at speed";

    // The leader's engine is destroyed where it is; it stops and leaves the
    // group, which goes on under the next.
    IMember& dead = *members[0];
    dead.body().decreaseLife(1);
    ASSERT_FALSE(dead.body().canMove());
    group->members.erase(group->members.begin());
    group->leader = group->members.front();
    const double wreckAt = alongRoad(dead);
    closest = 1e9;
    for (int second = 0; second < 150; ++second)
    {
        drive(50);
        closest = std::min(closest, closestGap(1));
        for (size_t i = 1; i < members.size(); ++i)
            widest = std::max(widest, offRoad(*members[i]));
    }
    EXPECT_LT(alongRoad(dead) - wreckAt, 15.0) << "the wreck stays";
    EXPECT_EQ(followStateOf(members[1]->ai()), VEHICLE_STATE_FOLLOW_ROAD) << "the next leads";
    for (size_t i = 2; i < members.size(); ++i)
        EXPECT_EQ(followStateOf(members[i]->ai()), VEHICLE_STATE_FOLLOW_COLUMN) << i;
    EXPECT_LT(std::hypot(members[1]->x() - 800, members[1]->z() - 700), 12.0) << "the new leader reached the waypoint";
    EXPECT_GT(closest, 40.0);
    EXPECT_LT(widest, 12.0);
    // The rest stand closed up behind it, the interval kept.
    for (size_t i = 2; i < members.size(); ++i)
    {
        const double gap = alongRoad(*members[i - 1]) - alongRoad(*members[i]);
        EXPECT_GT(gap, 40.0) << i;
        EXPECT_LT(gap, 100.0) << i;
        EXPECT_LT(members[i]->speed(), 0.3) << i;
    }
}
