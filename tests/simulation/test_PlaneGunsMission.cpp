// The trainers' mission with a real hangar: the player's trainer, armed with
// its nose guns, fires at the hangar across the field, and the hits of its
// bullets reach the hangar and damage it.
#include "SeatedPlayer.h"
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "aircraft/Plane.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchFactory.h"

#include "platform/physics/Aeroplane.h"

#include "world/StaticBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

using namespace SimulationSystem;

namespace
{
constexpr const char* kRound = "LuaScripts/WorldObjects/Bullets/b_7_92.txt";

} // namespace

TEST_F(WorldCreationTest, TheTrainersGunsHitTheHangarAndDamageIt)
{
    auto* hangar = openTrainersHangar();
    ASSERT_NE(hangar, nullptr);
    ASSERT_GE(hangar->getStaticId(), 0) << "bound to its mission static";
    mission->startSinglePlayerCraft();
    CPlane* pipit = findPlane(thread, "Pipit");
    ASSERT_NE(pipit, nullptr);
    ASSERT_NE(pipit->getAeroplane(), nullptr);
    // The player sits in it: an aircraft nobody flies holds no trigger.
    SSeatedPlayer player(thread, *pipit, 0x7F001);
    ASSERT_TRUE(player.seated);

    // On the grass 20 m west of the hangar's wall, facing it; the loadout.
    pipit->getAeroplane()->setOnTheGround(1025, 1980, 0);
    pipit->setWeaponMode(1);
    pipit->applyPayloadVariant(0);
    pipit->resetWeaponInstruments();
    ASSERT_TRUE(pipit->getGun(0).ammunitionLoaded);
    pipit->getGun(0).fireCommand = true;
    pipit->getGun(1).fireCommand = true;

    // Half a second of fire, then the bullets' flight. The hangar is this
    // peer's: the mission hands it the hits at once, and it damages its part
    // a tick later in the attacker's name.
    auto* factory = dynamic_cast<CBatchFactory*>(thread.getBatchFactory());
    ASSERT_NE(factory, nullptr);
    std::set<int32_t> attackers;
    int32_t stopped = 0;
    for (int tick = 0; tick < 100; ++tick)
    {
        if (tick == 25)
            pipit->getGun(0).fireCommand = pipit->getGun(1).fireCommand = false;
        thread.simulateStep(0.02f);
        for (const auto& [part, pending] : hangar->getPendingDamage())
            attackers.insert(pending.attacker);
        // Before the first stopped rounds are cleared away: where they are.
        CBatchHandler* bullets = factory->getHandlerByName(kRound);
        for (int32_t i = 0; tick == 30 && bullets && i < bullets->getItemCount(); ++i)
        {
            const auto* bullet = reinterpret_cast<const SBatchBullet*>(bullets->getItemAddress(i, 0));
            stopped += (bullet->m_uBulletFlags & BULLET_STOPPED) && std::fabs(bullet->m_Header.m_Position[0] - 1045) < 0.01 &&
                       bullet->m_Header.m_Position[1] > 0 && bullet->m_Header.m_Position[1] < 10;
        }
    }
    const int32_t fired = 1000 - pipit->getGun(0).gun->getRoundsLeft() - pipit->getGun(1).gun->getRoundsLeft();
    EXPECT_GE(fired, 2 * 8);
    EXPECT_EQ(stopped, fired) << "every round stopped in the hangar's west wall";
    EXPECT_EQ(attackers, std::set<int32_t>{pipit->getGID()});
    // The damage shows: the part's byte and its level in the mission static.
    ASSERT_EQ(hangar->getPartDamage().size(), 1u);
    EXPECT_GT(hangar->getPartDamage().begin()->second, 0);
    ASSERT_NE(hangar->getVisualParts(), nullptr);
    EXPECT_GT(hangar->getPartLevel(*hangar->getVisualParts()->front()), 0.0f);
}
