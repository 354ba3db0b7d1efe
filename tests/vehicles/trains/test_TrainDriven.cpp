// The train's driver drives the locomotive it is given: a way-to order
// searches the route from the last car, the consist runs along it, and the
// driver stops it short of the goal.
#include "TrainTestWorld.h"

#include "ai/ground/train/TrainAI.h"
#include "ai/ground/train/TrainStates.h"

#include "world/MissionCommand.h"

#include <gtest/gtest.h>

#include <string>

using namespace SimulationSystem;

TEST(TrainDriven, TheDriverTakesTheConsistAlongItsRouteAndStopsItShortOfTheGoal)
{
    CLandHost host;
    // Brakes that stop the consist within about 10 m from 10 m/s.
    const std::string brakes = "Cbraking = 40000\n";
    SLand<CTestLocomotive> locomotive(host, (brakes + kLocomotiveText).c_str(), nullptr, 0x1000);
    SLand<CTestWagon> wagon(host, (brakes + kWagonText).c_str(), nullptr, 0x1001);
    CCrewDouble crew(host, 0x2400);
    CCarShelf shelf;
    shelf.cars = {{"w", &wagon.object}};
    layStraightTrack(*locomotive.object.getPathAgent());
    buildConsist(locomotive.object, {"w"}, shelf);
    const double origin[3] = {0, 0, 0};
    locomotive.object.setPosition(origin);
    ASSERT_TRUE(locomotive.object.attachChild(&crew, 0));

    AI::CTrainAI driver{0x10, nullptr};
    ASSERT_TRUE(driver.initDriver());
    driver.setTrain(&locomotive.object);
    MissionManagerSpace::SWorldMessage order;
    order.setKind(MSPM_CMD_WAYTO);
    // The goal is three doubles 8 bytes apart, here x = 200 on the track. The speed of 36 is in
    // km/h, the 10 m/s the brakes above are chosen for.
    order.setF64(AI::TrainOrder::kGoal, 200.0);
    order.setF64(AI::TrainOrder::kGoal + 8, 0.0);
    order.setF64(AI::TrainOrder::kGoal + 16, 0.0);
    order.set<float>(AI::TrainOrder::kSpeed, 36);
    order.set<float>(AI::TrainOrder::kArrivalRadius, 30);
    driver.onCommand(order);
    std::vector<MissionManagerSpace::TPathPoint> route;
    locomotive.object.getPathAgent()->getPathPoints(route);
    ASSERT_FALSE(route.empty());
    // The route must begin under the last car, 6 m behind the head, or the wagon would have no
    // route beneath it when the train sets off.
    EXPECT_NEAR(route.front()[1], -6, 1e-6) << "searched from the last car";
    EXPECT_EQ(wagon.object.getGroundGrace(), 50) << "the cars were refreshed";

    bool moved = false;
    for (int tick = 0; tick < 50 * 120; ++tick)
    {
        // The driver acts before the cars move, so its controls can take effect in the same tick.
        // The loop covers 6000 ticks, 120 s, to drive off, brake and stand.
        driver.control(0.02);
        locomotive.step();
        wagon.step();
        // The flag remembers that the train has moved, since the speed is back to 0 when the loop
        // ends.
        moved = moved || locomotive.object.getSpeed() > 2;
    }
    EXPECT_TRUE(moved) << "it drove";
    const double x = locomotive.object.getPosition()[0];
    EXPECT_GT(x, 100) << "along the route";
    EXPECT_LT(x, 200) << "short of the goal";
    EXPECT_NEAR(locomotive.object.getSpeed(), 0, 0.05) << "stopped";
    EXPECT_NEAR(wagon.object.getPosition()[0], x - 6, 1e-3) << "the wagon behind it";
    EXPECT_FLOAT_EQ(locomotive.object.getBrakeDemand(), 1);
    // The driver is shut down while its train still exists. The crew is destroyed before the
    // locomotive and must be unseated by then.
    driver.uninit();
    locomotive.object.detachChild(&crew);
}
