// The trainers' mission with a real hangar: the patrol's leader, a twin with
// a bomb in its bay, hangs above the hangar with its bay open and drops the
// bomb; it falls onto the roof, bursts, and its blast damages the hangar.
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "aircraft/Plane.h"

#include "ballistics/Ballistics.h"

#include "platform/physics/Aeroplane.h"

#include "world/StaticBlock.h"

#include <gtest/gtest.h>


using namespace SimulationSystem;

TEST_F(WorldCreationTest, TheTwinsBombFallsOnTheHangarAndItsBlastDamagesIt)
{
    auto* hangar = openTrainersHangar();
    ASSERT_NE(hangar, nullptr);
    mission->startSinglePlayerCraft();
    CPlane* heron = findPlane(thread, "Heron");
    ASSERT_NE(heron, nullptr);
    ASSERT_NE(heron->getAeroplane(), nullptr);

    // Variant 1 carries the bomb; 60 m above the hangar, held there while
    // the bay opens and the bomb is loaded.
    heron->setPayloadVariant(1);
    Kestrin::CDynamicBody& body = *heron->getAeroplane()->getPointerToDynamicBody();
    const double above[3] = {1060, 60, 1980};
    const double still[3] = {0, 0, 0};
    const double level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    auto hold = [&]() {
        body.setPosition(above);
        body.setOrientation(level);
        body.setVelocity(still);
        body.setAngularVelocity(still);
    };
    heron->getAeroplane()->getPointerToStoresRelease()->setBombDoorsCommand(true);
    for (int tick = 0; tick < 150; ++tick)
    {
        hold();
        thread.simulateStep(0.02f);
    }
    // The mission's scenario closes the hangar a second after the mission
    // begins (its entity disabled, so projectiles pass it): open it again
    // for the drop.
    EXPECT_FALSE(hangar->isEnabled()) << "the mission has begun";
    hangar->setEnabled(true);
    ASSERT_EQ(heron->getPayloadSlot(0).state, SLOT_ATTACHED);
    auto* bomb = dynamic_cast<CBallistics*>(heron->getPayloadSlot(0).store);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(heron->getBombDoor().getPosition(0), 1.0f) << "the bay is open";
    EXPECT_EQ(heron->getBombsCount(), 1);

    // One single release; then the fall (60 m take about 3.5 s).
    heron->throwBombSalvo(2);
    EXPECT_EQ(heron->getPayloadSlot(0).state, SLOT_RELEASED);
    bool burst = false;
    for (int tick = 0; tick < 250; ++tick)
    {
        hold();
        thread.simulateStep(0.02f);
        bool flying = false;
        for (CPhysicsBody* body : thread.getObjectList())
            flying = flying || body == bomb;
        if (flying && !bomb->getParent())
            EXPECT_GT(bomb->getPosition()[1], 9.0) << "it meets the roof, 10 m up";
        else
            burst = true;
    }
    EXPECT_TRUE(burst) << "the bomb is gone";
    EXPECT_EQ(heron->getPayloadSlot(0).state, SLOT_EMPTY) << "gone from its holder";
    EXPECT_EQ(heron->getBombsCount(), 0);
    // The damage shows: the part's byte and its level in the mission static.
    ASSERT_FALSE(hangar->getPartDamage().empty());
    EXPECT_GT(hangar->getPartDamage().begin()->second, 0);
    ASSERT_NE(hangar->getVisualParts(), nullptr);
    EXPECT_GT(hangar->getPartLevel(*hangar->getVisualParts()->front()), 0.0f);
}
