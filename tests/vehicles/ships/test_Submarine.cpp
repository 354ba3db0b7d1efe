// The submarine: it stays up with its first command, dives to
// "diveindepth" in diveindepth / diveinspeed seconds (the submerged engine
// limit only past the threshold), floats that much lower, surfaces on a
// move order to a point 2 m or less below the water and on a smoking
// section, and hears its order and alarm cues only once.
#include "ShipTestWorld.h"

#include "vehicles/ships/ShipIds.h"

#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
using SBoat = SShipRig<CSubmarine>;

MissionManagerSpace::SWorldMessage moveTo(double y)
{
    MissionManagerSpace::SWorldMessage order;
    order.setKind(MISSION_CMD_MOVE);
    order.setF64(37, 500);
    order.setF64(45, y);
    order.setF64(53, 0);
    return order;
}

void order(CSubmarine& boat, double y)
{
    const MissionManagerSpace::SWorldMessage record = moveTo(y);
    boat.onMissionCommand(0, reinterpret_cast<const SScenarioMessage*>(record.bytes));
}
} // namespace

TEST(Submarine, StaysUpUntilOrderedDown)
{
    SBoat boat;
    ASSERT_TRUE(boat.initialised);
    EXPECT_EQ(boat.ship.getType(), GOT_SUBMARINE);
    EXPECT_EQ(boat.ship.getDiveCommand(), -1);
    for (int i = 0; i < 100; ++i)
    {
        boat.step();
        ASSERT_EQ(boat.ship.getDepth(), 0);
        ASSERT_EQ(boat.ship.getCurrentMaxEngineForce(), boat.ship.getMaxEngineForce());
    }
    EXPECT_FLOAT_EQ(shipCommand(boat.ship, CMD_SUBMARINE_DEPTH), 0);
}

TEST(Submarine, DivesToItsDepthInAbout17Seconds)
{
    SBoat boat;
    boat.step(100);
    order(boat.ship, -20);
    EXPECT_EQ(boat.ship.getDiveCommand(), 1);
    EXPECT_EQ(boat.ship.getPendingCues().count(CUE_DIVE), 1u);
    int ticks = 0;
    bool switched = false;
    while (boat.ship.getDepth() < boat.ship.getDiveInDepth() && ticks < 2000)
    {
        boat.step();
        ++ticks;
        if (!switched && boat.ship.getCurrentMaxEngineForce() == boat.ship.getSubmergedEngineForce())
        {
            switched = true;
            EXPECT_GT(boat.ship.getDepth(), boat.ship.getDiveInThreshold()) << "only past the threshold";
        }
    }
    EXPECT_NEAR(ticks * 0.02, 5 / 0.3, 0.05) << "5 m at 0.3 m/s";
    EXPECT_TRUE(switched);
    EXPECT_TRUE(boat.ship.isSubmerged());
    EXPECT_GT(boat.ship.getDiveAnimation(), 0);
    EXPECT_FLOAT_EQ(shipCommand(boat.ship, CMD_SUBMARINE_DEPTH), 5);
    for (const SBuoyancyPoint& point : boat.ship.m_Points)
        EXPECT_DOUBLE_EQ(point.local[1], point.rest[1] + 5);
    boat.step(1500);
    EXPECT_NEAR(boat.ship.getPosition()[1], -5, 0.2) << "the hull floats 5 m lower";
}

TEST(Submarine, SurfacesOnAShallowOrderAndOnASmokingSection)
{
    SBoat boat;
    order(boat.ship, -20);
    boat.step(600);
    ASSERT_GT(boat.ship.getDepth(), 1);
    order(boat.ship, -2); // 2 m below the water level: up
    EXPECT_EQ(boat.ship.getDiveCommand(), -1);
    boat.step(1000);
    EXPECT_EQ(boat.ship.getDepth(), 0);

    order(boat.ship, -20);
    boat.step(600);
    ASSERT_EQ(boat.ship.getDiveCommand(), 1);
    boat.ship.getSections()[1].m_fHealth = 0.5f;
    boat.step();
    EXPECT_EQ(boat.ship.getDiveCommand(), -1) << "a smoking section surfaces the boat";
}

TEST(Submarine, CueCooldownsNeverRunOnABoat)
{
    SBoat boat;
    boat.ship.initSound();
    boat.ship.queueSoundCue(CUE_ALARM, 0.75f);
    boat.step();
    EXPECT_GE(shipCommand(boat.ship, CUE_ALARM + CMD_SOUND_BASE), 0.75f);
    boat.step(4000);
    boat.ship.queueSoundCue(CUE_ALARM, 0.75f);
    EXPECT_TRUE(boat.ship.getPendingCues().empty()) << "each of cues 361 and 362 sounds once on a boat";
}
