// A commander orders a platoon of three tanks through the tank commands
// pool in a mission: one drives to a point and stops there, one turns a
// quarter to the left on the move and then halts, one follows the
// commander's own tank as it drives on. The orders travel as the game's:
// the pool delivers them to each tank, the tank platform monitor relays
// them to the driver, whose vehicle AI drives by its commander machine.
#include "GroundMotion.h"
#include "WorldDoubles.h"

#include "ai/ground/TankCommandsPool.h"
#include "ai/ground/TankPlatformMonitor.h"
#include "ai/ground/vehicle/TankCommand.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include "vehicles/Tank.h"

#include "objects/Bot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using namespace SimulationSystem;
using namespace ground_motion;

namespace
{
constexpr const char* kMission = "Missions/TankCommands.mission";

class TankCommandsMission : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NE(open(kMission), nullptr);
        // The world's pool, which world creation makes.
        pool = CTankCommandsPool::find(&thread);
        ASSERT_NE(pool, nullptr);
        // The commanded tanks are those with the tank platform monitor.
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* tank = dynamic_cast<CTank*>(body))
            {
                if (dynamic_cast<CTankPlatformMonitor*>(tank->getCommandMonitor()))
                    platoon.push_back(tank);
                else
                    commander = tank;
            }
        ASSERT_NE(commander, nullptr);
        ASSERT_EQ(platoon.size(), 3u);
        std::sort(platoon.begin(), platoon.end(),
                  [](const CTank* a, const CTank* b) { return a->getPosition()[2] > b->getPosition()[2]; });
        for (CTank* tank : platoon)
        {
            pool->registerUnit(tank->getGID());
            ASSERT_NE(driverOf(*tank), nullptr) << "tank " << tank->getGID() << " has no AI driver";
        }
        mission->startSinglePlayerCraft();
    }
    void order(CTank& tank, int16_t code, std::initializer_list<std::pair<uint8_t, int8_t>> arguments, double x = 0,
               double z = 0, int32_t target = -1)
    {
        STankCommandHeader header;
        header.issuer = commander->getGID();
        header.addressee = tank.getGID();
        header.code = code;
        header.slot = 0;
        header.subPriority = 0;
        STankCommand command;
        command.code = code;
        for (const auto& [kind, value] : arguments)
        {
            command.kinds[command.count] = kind;
            command.values[command.count++] = value;
        }
        command.targetId = target;
        command.position[0] = static_cast<float>(x);
        command.position[2] = static_cast<float>(z);
        ASSERT_TRUE(pool->addCommand(&header, &command));
    }

    CTankCommandsPool* pool = nullptr;
    std::vector<CTank*> platoon;
    CTank* commander = nullptr;
};

TEST_F(TankCommandsMission, ThePlatoonMovesTurnsHaltsAndFollowsAsOrdered)
{
    CTank& mover = *platoon[0];
    CTank& turner = *platoon[1];
    CTank& follower = *platoon[2];
    const double turnerStartX = turner.getPosition()[0];

    // Move: to a point 300 m east of the first tank at full speed.
    order(mover, 1, {{TANK_ARG_SPEED, 1}}, 1300, 1900);
    // Turn: a quarter to the left (+z) at two thirds of the top speed.
    order(turner, 4, {{TANK_ARG_ANGLE_NUM, 5}});
    // Follow: the commander's tank, across country.
    order(follower, 2, {{TANK_ARG_SPEED, 1}}, 0, 0, commander->getGID());

    double turnedBy = 0;
    const int turned = runUntil(30, [&] {
        turnedBy = headingOf(turner);
        return std::fabs(turnedBy - std::numbers::pi / 2) < 0.15;
    });
    EXPECT_GE(turned, 0) << "the turner's heading reached " << turnedBy;
    EXPECT_TRUE(driverOf(turner)->isCommanderMode());
    EXPECT_GT(std::hypot(turner.getPosition()[0] - turnerStartX, turner.getPosition()[2] - 1800), 3.0)
        << "it turned on the move";

    // Halt.
    order(turner, 11, {});
    const int halted = runUntil(20, [&] { return speedOf(turner) < 0.2; });
    EXPECT_GE(halted, 0) << "the turner still drives at " << speedOf(turner);
    const double haltX = turner.getPosition()[0], haltZ = turner.getPosition()[2];

    const int arrived = runUntil(90, [&] {
        return horizontalDistance(mover.getPosition(), 1300, 1900) < 45 && speedOf(mover) < 0.3;
    });
    EXPECT_GE(arrived, 0) << "the mover stands " << horizontalDistance(mover.getPosition(), 1300, 1900)
                          << " m from its point at " << speedOf(mover) << " m/s";
    EXPECT_LT(horizontalDistance(turner.getPosition(), haltX, haltZ), 2.0) << "the halted tank stays";

    // The follower has closed up on the commander's tank, which drove on east.
    EXPECT_GT(commander->getPosition()[0], 1100) << "the commander drove on";
    const double gap = horizontalDistance(follower.getPosition(), commander->getPosition()[0], commander->getPosition()[2]);
    EXPECT_LT(gap, 80) << "the follower is " << gap << " m behind";
    EXPECT_GT(follower.getPosition()[0], 1050) << "it followed east";
}
} // namespace
