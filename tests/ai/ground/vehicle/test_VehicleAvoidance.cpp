// The vehicle AI's obstacle search, its stuck watch and hull aiming.
#include "VehicleAITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;
using namespace AI;

namespace
{
// Every call searches.
const std::string kEverySearch = std::string(kVehicleAIConfig) + "TimeColSearch = -1\n";

class VehicleAvoidanceTest : public ::testing::Test
{
protected:
    // One search of the vehicle at its place along its heading.
    SAvoidance search(SDrivenVehicle& v)
    {
        const double heading[3] = {std::cos(v.vehicle.heading), 0, std::sin(v.vehicle.heading)};
        SAvoidance out;
        out.side = 99;
        v.ai->avoidObstacles(v.vehicle.getPosition(), heading, 2 * v.ai->getSearchDist(), false, out);
        return out;
    }
    CDriveHost host;
};
} // namespace

TEST_F(VehicleAvoidanceTest, AnEmptyListGivesSideZeroAndAnOpenWay)
{
    SDrivenVehicle tank(host, 0x100, GOT_TANK, "", kEverySearch);
    tank.vehicle.place(500, 500, 0.4);
    tank.vehicle.setSpeed(5);
    tank.tick();
    const SAvoidance out = search(tank);
    EXPECT_EQ(out.side, 0);
    EXPECT_EQ(out.wayOpen, 1);
    EXPECT_EQ(out.unobstructed, 1);
    EXPECT_EQ(out.avoiding, 0);
    EXPECT_EQ(out.blocked, 0);
    EXPECT_EQ(out.obstacleId, -1);
    EXPECT_NEAR(tank.ai->getAvoidanceHeading()[0], std::cos(0.4), 1e-6) << "the heading unchanged";
    EXPECT_NEAR(tank.ai->getAvoidanceHeading()[2], std::sin(0.4), 1e-6);
    EXPECT_EQ(host.gridQueries, 1) << "the first search fills the nearby list";
}

TEST_F(VehicleAvoidanceTest, AVehicleComingHeadOnIsPassedOnThePositiveSide)
{
    SDrivenVehicle tank(host, 0x100, GOT_TANK, "", kEverySearch);
    SDrivenVehicle truck(host, 0x200, GOT_VEHICLE, "", kEverySearch);
    tank.vehicle.place(0, 0, 0);
    tank.vehicle.setSpeed(5);
    truck.vehicle.place(30, -0.5, 3.14159265358979);
    truck.vehicle.setSpeed(5);
    tank.tick();
    truck.tick();
    const SAvoidance forTank = search(tank);
    EXPECT_EQ(forTank.side, 1);
    EXPECT_EQ(forTank.avoiding, 1);
    EXPECT_EQ(forTank.obstacleId, truck.vehicle.getGID());
    EXPECT_GT(tank.ai->getAvoidanceHeading()[2], 0.1f) << "turned towards +z";
    EXPECT_EQ(tank.ai->getSearchTimer(), 0) << "the next tick searches again";
    // The truck sees the tank head-on as well: +1, its own positive side.
    const SAvoidance forTruck = search(truck);
    EXPECT_EQ(forTruck.side, 1);
    EXPECT_LT(truck.ai->getAvoidanceHeading()[2], -0.1f) << "heading -x, the positive side is -z";

    // The same vehicle moving the same way farther than 0.3 L is ignored.
    truck.vehicle.place(30, 0.5, 0);
    truck.vehicle.setSpeed(5);
    truck.tick();
    EXPECT_EQ(search(tank).side, 0);
    // A standing one off the line of travel is ignored too; one on it is not.
    truck.vehicle.setSpeed(0);
    truck.vehicle.place(25, 15, 0);
    truck.tick();
    EXPECT_EQ(search(tank).avoiding, 0);
    truck.vehicle.place(15, 0.5, 0);
    truck.tick();
    EXPECT_NE(search(tank).side, 0);
}

TEST_F(VehicleAvoidanceTest, AStandingVehicleIsStuckAfterTwentyOrFortySearches)
{
    // Away from the last stuck point (none yet: the origin) with the way
    // unobstructed: 20 searches; near it: 40. The first search sees the
    // vehicle arrive, the next ones count.
    const struct
    {
        double x, z;
        int searches;
    } cases[] = {{500, 500, 20}, {0, 0, 40}};
    for (const auto& c : cases)
    {
        SDrivenVehicle tank(host, 0x100, GOT_TANK, "", kEverySearch);
        tank.vehicle.place(c.x, c.z, 0);
        tank.tick();
        for (int i = 0; i <= c.searches; ++i)
        {
            const SAvoidance out = search(tank);
            ASSERT_EQ(out.blocked, 0) << c.searches << ": search " << i;
            ASSERT_EQ(out.avoiding, 0) << c.searches << ": search " << i;
        }
        EXPECT_EQ(tank.ai->getStuckCounter(), c.searches);
        const SAvoidance stuck = search(tank);
        EXPECT_EQ(stuck.blocked, 1) << c.searches;
        EXPECT_EQ(stuck.avoiding, 1);
        EXPECT_EQ(stuck.wayOpen, 1) << "back off";
        EXPECT_EQ(stuck.unobstructed, 0);
        EXPECT_FLOAT_EQ(tank.ai->getHoldTimer(), 10);
        // resetAvoidance ends the episode.
        tank.ai->resetAvoidance();
        EXPECT_EQ(tank.ai->getStuckCounter(), 0);
    }
}

TEST_F(VehicleAvoidanceTest, AHullAimRequestNotRenewedForTenTicksIsDropped)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    const int32_t target = tank.driver.getGID(); // any object that exists
    ai.requestHullAimAtTarget(1.5707964f, target, 2.0f, 0.1f);
    EXPECT_TRUE(ai.isHullAimRequested());
    // Another target's request does not replace a running one.
    ai.requestHullAimAtTarget(0, 0x999, 2.0f, 0.1f);
    EXPECT_EQ(ai.getHullAimTargetId(), target);
    // Idle turns the hull while the request holds: maneuvering stays 1, no brake.
    for (int i = 0; i < 10; ++i)
    {
        tank.tick();
        ASSERT_TRUE(ai.isHullAimRequested()) << "tick " << i;
        EXPECT_TRUE(ai.isManeuvering());
        EXPECT_DOUBLE_EQ(ai.getBrakeDemand(), 0.0);
        EXPECT_FALSE(ai.isHullAligned());
    }
    tank.tick();
    EXPECT_FALSE(ai.isHullAimRequested()) << "more than 10 ticks old";
    EXPECT_FALSE(ai.isManeuvering());
    EXPECT_EQ(ai.getHullAimTargetId(), -1);
    EXPECT_DOUBLE_EQ(ai.getBrakeDemand(), 1.0);

    // Renewed every tick it holds; aligned within the tolerance it brakes.
    for (int i = 0; i < 30; ++i)
    {
        ai.requestHullAimAtTarget(0.05f, target, 2.0f, 0.1f);
        tank.tick();
    }
    EXPECT_TRUE(ai.isHullAimRequested());
    EXPECT_TRUE(ai.isHullAligned()) << "0.05 rad off, within 0.1";
    EXPECT_DOUBLE_EQ(ai.getBrakeDemand(), 1.0);
    // A target that is gone drops it at once.
    host.objects.erase(target);
    tank.tick();
    EXPECT_FALSE(ai.isHullAimRequested());
    host.add(&tank.driver);
}
