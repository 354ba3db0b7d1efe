// A tank and a lorry placed by a mission file: their drivers drive by the
// vehicle AI, the mission's waypoints send them along their routes, they
// pass each other head-on, the lorry halts and drives on when the server
// says so, and each arrival the vehicles report orders them on.
#include "GroundMotion.h"
#include "WorldDoubles.h"

#include "ai/ground/vehicle/VehicleAI.h"
#include "ai/ground/vehicle/VehicleAIIds.h"

#include "vehicles/Tank.h"
#include "vehicles/Truck.h"

#include "objects/Bot.h"

#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace SimulationSystem;
using namespace ground_motion;

namespace
{
constexpr float kStep = 0.02f;
constexpr int32_t kTankEntity = 11;
constexpr int32_t kLorryEntity = 21;
constexpr int32_t kLogObjective = 8;

class VehicleConvoyMissionTest : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NE(open("Missions/Convoy.mission"), nullptr);
        tank = entityObject<CTank>(kTankEntity);
        lorry = entityObject<CTruck>(kLorryEntity);
        ASSERT_NE(tank, nullptr);
        ASSERT_NE(lorry, nullptr);
        tankAI = driverOf(*tank);
        lorryAI = driverOf(*lorry);
        ASSERT_NE(tankAI, nullptr) << "the tank's driver drives by the vehicle AI";
        ASSERT_NE(lorryAI, nullptr) << "the lorry's driver drives by the vehicle AI";
        ASSERT_EQ(tankAI->getVehicle(), tank);
        ASSERT_EQ(lorryAI->getVehicle(), lorry);
        ASSERT_TRUE(tankAI->isActive() && lorryAI->isActive());
        startSinglePlayer([this] { tick(); });
    }
    void tick()
    {
        m_clock.advance(20);
        thread.simulateStep(kStep);
        const double apart = horizontal(tank->getPosition(), lorry->getPosition());
        closest = std::min(closest, apart);
        // Each keeps to its right of the other while they are close.
        if (apart < 20)
        {
            tankAside = std::max(tankAside, tank->getPosition()[2]);
            lorryAside = std::min(lorryAside, lorry->getPosition()[2]);
            slowest = std::min(slowest, speedOf(*tank));
        }
    }
    // Ticks until the condition holds, at most for the seconds; false when it never did.
    bool runUntil(const std::function<bool()>& done, double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i)
        {
            if (done())
                return true;
            tick();
        }
        return done();
    }
    int objectivesLogged() const
    {
        return static_cast<int>(std::count_if(log.events.begin(), log.events.end(), [](const auto& event) {
            return CWorldTestLog::at<int32_t>(event, 0) == kLogObjective;
        }));
    }
    static bool waypointIs(const AI::CVehicleAI& ai, double x, double z)
    {
        return ai.getWaypoint()[0] == x && ai.getWaypoint()[2] == z;
    }

    CTank* tank = nullptr;
    CTruck* lorry = nullptr;
    AI::CVehicleAI* tankAI = nullptr;
    AI::CVehicleAI* lorryAI = nullptr;
    double closest = 1e9;
    double tankAside = 0, lorryAside = 0, slowest = 1e9;
};
} // namespace

TEST_F(VehicleConvoyMissionTest, TheWaypointsGiveEachVehicleItsRouteWithPointRadiusAndSpeed)
{
    ASSERT_TRUE(runUntil([&] { return waypointIs(*tankAI, 240, 0) && waypointIs(*lorryAI, 0, 0); }, 1));
    // Each driver has the skill of its vehicle's AI level.
    EXPECT_EQ(tankAI->getSkillLevel(), 2);
    EXPECT_EQ(lorryAI->getSkillLevel(), 3);
    EXPECT_DOUBLE_EQ(tankAI->getWaypointRadius(), 15);
    EXPECT_FLOAT_EQ(tankAI->getCommandedSpeed(), 30 * AI::VehicleCommand::kKmhToMs);
    EXPECT_FLOAT_EQ(lorryAI->getCommandedSpeed(), 25 * AI::VehicleCommand::kKmhToMs);
    EXPECT_EQ(tankAI->getDriveMachine()->getCurrentState()->getId(), AI::VEHICLE_STATE_MOVETO);
    EXPECT_EQ(lorryAI->getDriveMachine()->getCurrentState()->getId(), AI::VEHICLE_STATE_MOVETO);
    // Both set off towards each other.
    ASSERT_TRUE(runUntil([&] { return tank->getPosition()[0] > 10 && lorry->getPosition()[0] < 230; }, 20))
        << "tank at x " << tank->getPosition()[0] << ", lorry at x " << lorry->getPosition()[0];
}

TEST_F(VehicleConvoyMissionTest, TheyPassHeadOnAndEachArrivalOrdersTheVehicleOn)
{
    // Head-on along the same line: each turns aside and they pass.
    ASSERT_TRUE(runUntil([&] { return tank->getPosition()[0] > lorry->getPosition()[0] + 20; }, 90))
        << "tank at " << tank->getPosition()[0] << ", " << tank->getPosition()[2] << "; lorry at "
        << lorry->getPosition()[0] << ", " << lorry->getPosition()[2];
    // Their 2 m boxes never touched (2 sqrt 2 m apart at any turn), each
    // turned to its right, and they slowed for it.
    EXPECT_GT(closest, 2 * std::sqrt(2.0));
    EXPECT_GT(tankAside, 1) << "the tank, heading along +x, turned towards +z";
    EXPECT_LT(lorryAside, -1) << "the lorry, heading along -x, turned towards -z";
    EXPECT_LT(slowest, 5) << "the tank cruises at 8 m/s";

    // The first arrival each reports sends it to its second waypoint.
    ASSERT_TRUE(runUntil([&] { return waypointIs(*tankAI, 280, 60) && waypointIs(*lorryAI, -40, -60); }, 90))
        << "tank at " << tank->getPosition()[0] << ", " << tank->getPosition()[2] << "; lorry at "
        << lorry->getPosition()[0] << ", " << lorry->getPosition()[2];
    EXPECT_DOUBLE_EQ(tankAI->getWaypointRadius(), 10);
    EXPECT_EQ(objectivesLogged(), 0);

    // The tank's last waypoint is the objective: reported once it is there.
    const double goal[3] = {280, 0, 60};
    ASSERT_TRUE(runUntil([&] { return objectivesLogged() == 1; }, 90))
        << "tank at " << tank->getPosition()[0] << ", " << tank->getPosition()[2];
    EXPECT_LT(horizontal(tank->getPosition(), goal), 10.5);
}

TEST_F(VehicleConvoyMissionTest, TheLorryHaltsOnOrderAndDrivesOnWhenTold)
{
    ASSERT_TRUE(runUntil([&] { return speedOf(*lorry) > 3; }, 30)) << "the lorry drives off";
    mission->sendServerInput("halt");
    const auto lorryState = [&] { return lorryAI->getDriveMachine()->getCurrentState()->getId(); };
    ASSERT_TRUE(runUntil([&] { return lorryState() == AI::VEHICLE_STATE_STOP; }, 1));
    ASSERT_TRUE(runUntil([&] { return speedOf(*lorry) < 0.05; }, 15)) << "last speed " << speedOf(*lorry);
    const double halted[3] = {lorry->getPosition()[0], 0, lorry->getPosition()[2]};
    // It stays where it halted while the tank drives on.
    const double tankBefore = tank->getPosition()[0];
    for (int i = 0; i < 250; ++i)
        tick();
    EXPECT_LT(horizontal(lorry->getPosition(), halted), 0.5);
    EXPECT_GT(tank->getPosition()[0], tankBefore + 5);
    EXPECT_TRUE(waypointIs(*lorryAI, 0, 0)) << "halting reports no arrival";

    mission->sendServerInput("go");
    ASSERT_TRUE(runUntil([&] { return horizontal(lorry->getPosition(), halted) > 10; }, 30));
    EXPECT_EQ(lorryState(), AI::VEHICLE_STATE_MOVETO);
}

TEST_F(VehicleConvoyMissionTest, APlayersVehicleIsDrivenByItsPlayerNotByTheAI)
{
    // The lorry made again as the player's craft (game-mission message 2, b = 0).
    SStructMessage create;
    create.kind = GMM_CREATE_OBJECT;
    create.param1 = 20;
    create.param2 = 0;
    auto* own = dynamic_cast<CTruck*>(mission->createCraftFromMessage(create, nullptr));
    ASSERT_NE(own, nullptr);
    const CBot* driver = own->getCrewMember();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->isPlayerControlled());
    EXPECT_EQ(driver->getActiveController(), nullptr) << "no player's controller of a lorry, and the AI is off";
    // The AI craft made the same way is the AI's.
    create.param2 = 1;
    auto* ai = dynamic_cast<CTruck*>(mission->createCraftFromMessage(create, nullptr));
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(driverOf(*ai), nullptr);
    EXPECT_TRUE(driverOf(*ai)->isActive());
    EXPECT_FALSE(ai->getCrewMember()->isPlayerControlled());
}
