// The follow states of vehicles without a leader: the request table they
// share, Follow driving across country to its waypoint and FollowRoad
// along a road route.
#include "FollowTestSupport.h"

#include "ai/ground/follow/FollowVehicle.h"

#include <gtest/gtest.h>

#include <string>

using namespace SimulationSystem;
using namespace AI;

namespace
{
class FollowStatesTest : public CFollowTest
{
protected:
    void drive(SDrivenVehicle& v, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            v.tick();
            moveByInputs(v, 0.02);
        }
    }
};
} // namespace

TEST_F(FollowStatesTest, AStepStartsOnlyWhenNoHullAimTakesTheTickAndThePathIsReady)
{
    SDrivenVehicle tank(host, 0x100, GOT_TANK, "", std::string(kFollowAIConfig) + kMonitored);
    CVehicleAI& ai = *tank.ai;
    const double* p = tank.vehicle.getPosition();
    {
        // Ready, no hull aim: the vehicle is read.
        SFollowVehicle vehicle;
        ASSERT_TRUE(vehicle.readStep(ai, 0.02));
        EXPECT_DOUBLE_EQ(vehicle.position.x(), p[0]);
        EXPECT_DOUBLE_EQ(vehicle.position.z(), p[2]);
        EXPECT_DOUBLE_EQ(vehicle.position.y(), 0.0);
    }
    {
        // A path that is not ready ends the step before the read.
        SFollowVehicle vehicle;
        vehicle.type = -7;
        EXPECT_FALSE(vehicle.readStep(ai, 0.02, false));
        EXPECT_EQ(vehicle.type, -7) << "not read";
    }
    // A hull aim a quarter turn off takes the tick: it drives (no brake),
    // and the vehicle is not read, whether the path is ready or not.
    ai.requestHullAimAtTarget(1.5707964f, tank.driver.getGID(), 0.5f, 0.1f);
    ASSERT_TRUE(ai.isHullAimRequested());
    for (const bool ready : {true, false})
    {
        SFollowVehicle vehicle;
        vehicle.type = -7;
        EXPECT_FALSE(vehicle.readStep(ai, 0.02, ready)) << "ready " << ready;
        EXPECT_EQ(vehicle.type, -7) << "ready " << ready;
        EXPECT_TRUE(ai.isHullAimRequested());
        EXPECT_FALSE(ai.isHullAligned());
        EXPECT_DOUBLE_EQ(ai.getBrakeDemand(), 0.0);
    }
}

TEST(FollowRequests, EveryListedCodeNamesItsStateAndIsConsumed)
{
    struct SCase
    {
        int32_t code, ownId, next, left;
    };
    const SCase cases[] = {
        {DriveRequest::kSubIdle, VEHICLE_STATE_FOLLOW, VEHICLE_STATE_IDLE, -1},
        {DriveRequest::kFollow, VEHICLE_STATE_FOLLOW_ROAD, VEHICLE_STATE_FOLLOW, -1},
        {DriveRequest::kFollowRoad, VEHICLE_STATE_FOLLOW, VEHICLE_STATE_FOLLOW_ROAD, -1},
        {DriveRequest::kFollowColumn, VEHICLE_STATE_FOLLOW, VEHICLE_STATE_FOLLOW_COLUMN, -1},
        {DriveRequest::kFollowFormation, VEHICLE_STATE_FOLLOW_COLUMN, VEHICLE_STATE_FOLLOW_FORMATION, -1},
        // Naming the state itself consumes the code too.
        {DriveRequest::kFollowRoad, VEHICLE_STATE_FOLLOW_ROAD, VEHICLE_STATE_FOLLOW_ROAD, -1},
        // None or an unlisted code: the state stays, the code with it.
        {DriveRequest::kNone, VEHICLE_STATE_FOLLOW_ROAD, VEHICLE_STATE_FOLLOW_ROAD, -1},
        {4, VEHICLE_STATE_FOLLOW, VEHICLE_STATE_FOLLOW, 4},
        {1, VEHICLE_STATE_FOLLOW_COLUMN, VEHICLE_STATE_FOLLOW_COLUMN, 1},
    };
    for (const SCase& c : cases)
    {
        int32_t code = c.code;
        EXPECT_EQ(takeFollowRequest(code, c.ownId), c.next) << "code " << c.code;
        EXPECT_EQ(code, c.left) << "code " << c.code;
    }
}

TEST_F(FollowStatesTest, MoveToHoldsTheFourFollowStatesAndEntersFollowAcrossCountry)
{
    SDrivenVehicle tank(host, 0x100, GOT_TANK, "", kFollowAIConfig);
    auto* moveTo = dynamic_cast<CVehicleStateMoveTo*>(tank.ai->getDriveMachine()->findState(VEHICLE_STATE_MOVETO));
    ASSERT_NE(moveTo, nullptr);
    for (int32_t id : {VEHICLE_STATE_IDLE, VEHICLE_STATE_FOLLOW, VEHICLE_STATE_FOLLOW_ROAD, VEHICLE_STATE_FOLLOW_COLUMN,
                       VEHICLE_STATE_FOLLOW_FORMATION})
        EXPECT_NE(moveTo->findState(id), nullptr) << id;
    tank.command(formationOrder(5)); // column across country
    tank.command(waypointOrder(300, 100, 2, 36));
    tank.tick(3);
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_MOVETO);
    EXPECT_EQ(followStateId(tank), VEHICLE_STATE_FOLLOW);
    // Its path: a leg of one search distance ahead, then on to the waypoint.
    std::vector<MissionManagerSpace::TPathPoint> path;
    tank.ai->getPathAgent()->getPathPoints(path);
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front(), (MissionManagerSpace::TPathPoint{0, 0}));
    EXPECT_EQ(path[1], (MissionManagerSpace::TPathPoint{0, 20}));
    EXPECT_EQ(path.back(), (MissionManagerSpace::TPathPoint{100, 300}));
}

TEST_F(FollowStatesTest, FollowDrivesToItsWaypointAndStopsWithinTheOneMetreFloor)
{
    SDrivenVehicle tank(host, 0x100, GOT_TANK, "", kFollowAIConfig);
    tank.command(formationOrder(5));
    tank.command(waypointOrder(300, 100, 2, 36));
    auto arrived = [&] {
        const auto* follow = dynamic_cast<const CVehicleStateFollow*>(followState(tank));
        return follow && follow->isArrived();
    };
    int ticks = 0;
    double top = 0.0;
    for (; ticks < 50 * 200 && !arrived(); ++ticks)
    {
        drive(tank, 1);
        top = std::max(top, speedOf(tank));
    }
    ASSERT_TRUE(arrived()) << "after " << ticks * 0.02 << " s at " << tank.vehicle.at[0] << ", " << tank.vehicle.at[2];
    EXPECT_LT(distanceTo(tank, 300, 100), 2.0) << "within r, at its closest approach or the 1 m floor";
    EXPECT_GT(top, 5.0);
    // Arrived, it holds with brake demand 4 and comes to a stand.
    drive(tank, 50 * 10);
    EXPECT_EQ(tank.ai->getBrakeDemand(), 4.0);
    EXPECT_LT(speedOf(tank), 0.01);
    EXPECT_LT(distanceTo(tank, 300, 100), 12.0) << "10 m/s take 8 m to stop";
}

TEST_F(FollowStatesTest, FollowRoadDrivesTheRoadRouteAndArrivesWithinTenMetres)
{
    std::string error;
    ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/road.landscape"), error)) << error;
    SDrivenVehicle truck(host, 0x100, GOT_TANK, kMonitored, kFollowAIConfig);
    truck.vehicle.place(-20, 10, 0);
    truck.tick();
    truck.command(formationOrder(4)); // column on the road
    truck.command(waypointOrder(805, 600, 3, 36));
    truck.tick(3);
    ASSERT_EQ(followStateId(truck), VEHICLE_STATE_FOLLOW_ROAD);
    std::vector<MissionManagerSpace::TPathPoint> path;
    truck.ai->getPathAgent()->getPathPoints(path);
    ASSERT_GT(path.size(), 10u) << "along the road's points";
    EXPECT_EQ(path[1], (MissionManagerSpace::TPathPoint{0, 0})) << "onto the road at its nearest point";

    // Driving it, the truck keeps near the road: never more than 15 m off
    // the corner's two legs.
    auto arrived = [&] {
        const auto* road = dynamic_cast<const CVehicleStateFollowRoad*>(followState(truck));
        return road && road->isArrived();
    };
    double worst = 0.0;
    int ticks = 0;
    for (; ticks < 50 * 400 && !arrived(); ++ticks)
    {
        drive(truck, 1);
        const double x = truck.vehicle.at[0], z = truck.vehicle.at[2];
        if (ticks > 50 * 10)
            worst = std::max(worst, std::min(std::fabs(z), std::fabs(x - 800)));
    }
    ASSERT_TRUE(arrived()) << "after " << ticks * 0.02 << " s at " << truck.vehicle.at[0] << ", " << truck.vehicle.at[2];
    EXPECT_LT(distanceTo(truck, 805, 600), 10.0) << "max(r, 10)";
    EXPECT_LT(worst, 15.0);
}

TEST_F(FollowStatesTest, FollowRoadSearchesItsRouteAgainEveryTenSecondsWhenOffIt)
{
    std::string error;
    ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/road.landscape"), error)) << error;
    SDrivenVehicle truck(host, 0x100, GOT_TANK, kMonitored, kFollowAIConfig);
    truck.command(formationOrder(4));
    truck.command(waypointOrder(800, 800, 3, 36));
    truck.tick(3);
    ASSERT_EQ(followStateId(truck), VEHICLE_STATE_FOLLOW_ROAD);
    // Carried off far from the road (the test moves it, standing).
    truck.vehicle.place(300, 300, 0);
    truck.tick(50 * 9);
    std::vector<MissionManagerSpace::TPathPoint> path;
    truck.ai->getPathAgent()->getPathPoints(path);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (MissionManagerSpace::TPathPoint{0, 0})) << "not yet searched again";
    truck.tick(50 * 2);
    truck.ai->getPathAgent()->getPathPoints(path);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (MissionManagerSpace::TPathPoint{300, 300})) << "searched from where it is";
}

TEST_F(FollowStatesTest, AVehicleFacingAwayFromItsWaypointTurnsRoundAndArrives)
{
    // Facing +x, its way straight down -x: across country the point ahead
    // on its path lies exactly behind it once past its first leg, on the
    // road the route's first point does at once. It must turn round (to
    // one fixed side) and arrive, not drive on straight away from it.
    std::string error;
    ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/road.landscape"), error)) << error;
    struct SCase
    {
        const char* name;
        int32_t order; // 5 across country, 4 on the road
        double x, z, wx, wz, radius;
        int32_t state;
    };
    const SCase cases[] = {
        {"across country", 5, 0, -300, -300, -300, 2, VEHICLE_STATE_FOLLOW},
        {"on the road", 4, 400, 0, 0, 0, 3, VEHICLE_STATE_FOLLOW_ROAD},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SDrivenVehicle tank(host, 0x100, GOT_TANK, kMonitored, kFollowAIConfig);
        tank.vehicle.place(c.x, c.z, 0);
        tank.tick();
        tank.command(formationOrder(c.order));
        tank.command(waypointOrder(c.wx, c.wz, static_cast<float>(c.radius), 36));
        tank.tick(3);
        ASSERT_EQ(followStateId(tank), c.state);
        auto arrived = [&] {
            if (const auto* follow = dynamic_cast<const CVehicleStateFollow*>(followState(tank)))
                return follow->isArrived();
            const auto* road = dynamic_cast<const CVehicleStateFollowRoad*>(followState(tank));
            return road && road->isArrived();
        };
        int ticks = 0;
        double farthest = 0.0;
        for (; ticks < 50 * 200 && !arrived(); ++ticks)
        {
            drive(tank, 1);
            farthest = std::max(farthest, tank.vehicle.at[0] - c.x);
        }
        ASSERT_TRUE(arrived()) << "after " << ticks * 0.02 << " s at " << tank.vehicle.at[0] << ", "
                               << tank.vehicle.at[2] << ", heading " << tank.vehicle.heading;
        EXPECT_LT(distanceTo(tank, c.wx, c.wz), std::max(c.radius, 10.0));
        EXPECT_LT(farthest, 60.0) << "it turned round near where it started";
    }
}
