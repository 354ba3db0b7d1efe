// The player commands the shipped platoon of platform tanks from his tank's
// commander's mount: the mission makes the four tanks one platoon (his tank
// leads it), seats him at the mount with the commander's controller, and
// his orders go as the user interface sends them (simulation message 51 with
// the order's key/value text, 52 to withdraw it) through the tank commands
// pool and each tank's platform monitor to its AI driver, who drives the
// tank's engine, gearbox and tracks by the commander machine.
#include "GroundMotion.h"
#include "WorldDoubles.h"

#include "ai/ground/TankCommandsPool.h"
#include "ai/ground/TankPlatformMonitor.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include "vehicles/platform/CommanderInputController.h"
#include "vehicles/platform/PlatformTank.h"

#include "simulation/GameMessages.h"

#include "objects/Bot.h"
#include "objects/ObjectGroup.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace ground_motion;

namespace
{
constexpr const char* kMission = "Missions/TankPlatoon.mission";
// A button's press in the step's events.
constexpr uint8_t kPressed = 0x08;

class TankPlatoonMission : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NE(open(kMission), nullptr);
        mission->startSinglePlayerCraft();
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* tank = dynamic_cast<CPlatformTank*>(body))
                (isCrewPlayer(tank->getCrewMember()) ? player : platoon.emplace_back()) = tank;
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(platoon.size(), 3u);
        std::sort(platoon.begin(), platoon.end(),
                  [](const CPlatformTank* a, const CPlatformTank* b) { return a->getPosition()[2] > b->getPosition()[2]; });
    }
    static bool isCrewPlayer(const CBot* crew) { return crew && crew->isPlayerControlled(); }

    // The player at the commander's mount of his tank (site 1).
    CBot* commander() const
    {
        for (const auto& [child, site] : player->getChildren())
            if (auto* mount = dynamic_cast<CControlled*>(child); mount && site.m_iAttachSiteID == 1)
                if (CBot* crew = mount->getCrewMember();
                    crew && dynamic_cast<CCommanderInputController*>(crew->getActiveController()))
                    return crew;
        return nullptr;
    }
    // A button of the player's pressed for one step.
    void press(const char* name)
    {
        thread.getInputBuffer()->setControl(name, 1, kPressed);
        tick();
        thread.getInputBuffer()->setControl(name, 0, 0);
        tick();
    }
    // The last selection record (message 66) the game thread was sent.
    std::string commanderRecord()
    {
        std::vector<SStructMessage> raw;
        thread.getOutQueue().PeekOutMessages(raw);
        std::string last;
        for (const SStructMessage& message : raw)
            if (message.kind == OUT_MSG_COMMANDER_TARGET && message.data && message.size > 0)
                last.assign(static_cast<const char*>(message.data), static_cast<size_t>(message.size - 1));
        freeMessages(raw);
        return last;
    }
    // An order as the user interface sends it to the simulation thread.
    void order(const std::string& text)
    {
        const std::string full = "commanderGID=" + std::to_string(commander()->getGID()) + "&cmdGroup=0&" + text;
        thread.handleGameMessage(IN_MSG_COMMANDER, reinterpret_cast<const uint8_t*>(full.c_str()), full.size() + 1);
    }

    CPlatformTank* player = nullptr;
    std::vector<CPlatformTank*> platoon;
};

// The player takes a target with the selection, then gives his orders:
// number 1 drives east to a point, stops there and faces north on the spot,
// number 2 turns a quarter toward +z on the move and is then halted, number
// 3 follows number 1.
TEST_F(TankPlatoonMission, TheCommandersOrdersDriveThePlatoonsTanks)
{
    CPlatformTank& mover = *platoon[0];
    CPlatformTank& turner = *platoon[1];
    CPlatformTank& follower = *platoon[2];
    for (CPlatformTank* tank : platoon)
        ASSERT_NE(driverOf(*tank), nullptr) << "tank " << tank->getGID() << " has no AI driver";
    // The mission makes its groups once the player's craft is assigned.
    const IObjectGroup* group = nullptr;
    runUntil(5, [&] {
        group = player->getCommandMonitor() ? player->getCommandMonitor()->getSharedGroup() : nullptr;
        return group != nullptr;
    });
    ASSERT_NE(group, nullptr) << "the mission made no platoon";
    EXPECT_EQ(group->getGroupSize(), 4);
    EXPECT_EQ(group->getGroupLeader(), player->getGID());
    ASSERT_NE(commander(), nullptr) << "the player is not at the commander's mount";

    // The selection: "commandmenu" starts it, "TC_FIRE" takes the target.
    press("commandmenu");
    EXPECT_NE(commanderRecord().find("state=0"), std::string::npos) << commanderRecord();
    press("TC_FIRE");
    EXPECT_NE(commanderRecord().find("state=1"), std::string::npos) << commanderRecord();

    // Move: number 1 to a point 150 m east at full speed.
    order("cmdID=1&who=2&unit=2&speed=1&x=1150&y=0&z=1950");
    // Turn: number 2 a quarter toward +z (angle step 5).
    order("cmdID=4&who=2&unit=3&angleNum=5");
    // Follow: number 3 after number 1, across country.
    order("cmdID=2&who=2&unit=4&speed=1&targetGID=" + std::to_string(mover.getGID()));

    // Each driver has taken his order: the commander machine drives them.
    const int taken = runUntil(2, [&] {
        return std::all_of(platoon.begin(), platoon.end(), [](CPlatformTank* tank) { return driverOf(*tank)->isCommanderMode(); });
    });
    EXPECT_GE(taken, 0) << "not every driver is in commander mode";

    // Number 2 turns a quarter toward +z on the move, as a tank does: in a
    // few seconds, by braking its inner track.
    double turnedBy = 0;
    const int turned = runUntil(10, [&] {
        turnedBy = headingOf(turner);
        return turnedBy > 80 * std::numbers::pi / 180;
    });
    EXPECT_GE(turned, 0) << "the turner's heading reached " << turnedBy;
    EXPECT_GT(std::hypot(turner.getPosition()[0] - 1000, turner.getPosition()[2] - 1900), 3.0) << "it turned on the move";

    // Halt: number 2's driver takes his gas off, his tracks brake and the
    // tank stops within a few metres and stays.
    order("cmdID=11&who=2&unit=3");
    const double haltedAt[3] = {turner.getPosition()[0], turner.getPosition()[1], turner.getPosition()[2]};
    double speed = 0;
    const int stopped = runUntil(5, [&] {
        speed = speedOf(turner);
        return speed < 0.5 && turner.ctrlAxis(inputinterface::controls::VC_GAS) < 0.01f;
    });
    EXPECT_GE(stopped, 0) << "the halted tank still runs at " << speed << " m/s, gas "
                          << turner.ctrlAxis(inputinterface::controls::VC_GAS);
    const double stopPlace[3] = {turner.getPosition()[0], turner.getPosition()[1], turner.getPosition()[2]};
    EXPECT_LT(horizontalDistance(stopPlace, haltedAt[0], haltedAt[2]), 8.0) << "the halted tank ran on";

    // Number 1 drives east to its point and stops near it; number 3 comes
    // up behind number 1. The halted tank stays where it stopped.
    double closest = 1e9;
    const int arrived = runUntil(40, [&] {
        closest = std::min(closest, horizontalDistance(mover.getPosition(), 1150, 1950));
        return horizontalDistance(mover.getPosition(), 1150, 1950) < 20 && speedOf(mover) < 0.5;
    });
    EXPECT_GE(arrived, 0) << "the mover came within " << closest << " m of its point and is now "
                          << horizontalDistance(mover.getPosition(), 1150, 1950) << " m from it at " << speedOf(mover)
                          << " m/s";
    EXPECT_LT(std::fabs(mover.getPosition()[2] - 1950), 10) << "the mover kept its line";
    const double gap = horizontalDistance(follower.getPosition(), mover.getPosition()[0], mover.getPosition()[2]);
    EXPECT_GT(follower.getPosition()[0], 1050) << "the follower followed east";
    EXPECT_LT(gap, 110) << "the follower is " << gap << " m behind";
    EXPECT_LT(horizontalDistance(turner.getPosition(), stopPlace[0], stopPlace[2]), 1.0) << "the halted tank moved on";
    EXPECT_LT(speedOf(turner), 0.5);
    EXPECT_LT(turner.ctrlAxis(inputinterface::controls::VC_GAS), 0.01f)
        << "the turner's driver gives gas again " << turner.ctrlAxis(inputinterface::controls::VC_GAS);

    // At its point number 1 faces north (+z) on the spot: the outer track
    // drives, the inner one brakes.
    order("cmdID=6&who=2&unit=2&direction=3");
    const double pivot[3] = {mover.getPosition()[0], mover.getPosition()[1], mover.getPosition()[2]};
    double facing = 0;
    const int faced = runUntil(12, [&] {
        facing = headingOf(mover);
        return facing > 80 * std::numbers::pi / 180;
    });
    EXPECT_GE(faced, 0) << "the mover's heading reached " << facing;
    EXPECT_LT(horizontalDistance(mover.getPosition(), pivot[0], pivot[2]), 5.0) << "it turned on the spot";

    // The player's own tank stayed where it was.
    EXPECT_LT(horizontalDistance(player->getPosition(), 1000, 2000), 2.0);
}
} // namespace
