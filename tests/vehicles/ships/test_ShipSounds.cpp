// Ship sounds and arguments: cues 361 and 362 at most once a minute, the
// move-order cues, a splash and its cue, float hooks, the turret guns that
// sound while the ship lives and fall silent when it is lost or disabled,
// and the hull's arguments.
#include "ShipTestWorld.h"

#include "vehicles/ships/ShipIds.h"

#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{

MissionManagerSpace::SWorldMessage moveOrder(double x, double y, double z)
{
    MissionManagerSpace::SWorldMessage order;
    order.setKind(MISSION_CMD_MOVE);
    order.setF64(37, x);
    order.setF64(45, y);
    order.setF64(53, z);
    return order;
}

const SScenarioMessage* asMessage(const MissionManagerSpace::SWorldMessage& record)
{
    return reinterpret_cast<const SScenarioMessage*>(record.bytes);
}
} // namespace

TEST(ShipSounds, AlarmAndOrderCuesAtMostOnceAMinute)
{
    SShipRig<> rig;
    rig.ship.initSound();
    for (int32_t cue : {CUE_ALARM, CUE_ORDER})
    {
        rig.ship.queueSoundCue(cue, 0.75f);
        EXPECT_EQ(rig.ship.getPendingCues().count(cue), 1u);
        rig.step();
        EXPECT_TRUE(rig.ship.getPendingCues().empty()) << "a pending cue sounds with the next tick";
        EXPECT_GE(shipCommand(rig.ship, cue + CMD_SOUND_BASE), 0.75f);
        for (int i = 0; i < 10; ++i)
            rig.ship.queueSoundCue(cue, 0.75f);
        EXPECT_TRUE(rig.ship.getPendingCues().empty()) << "however many come, within the minute";
    }
    rig.step(3000);
    rig.ship.queueSoundCue(CUE_ALARM, 0.75f);
    EXPECT_EQ(rig.ship.getPendingCues().count(CUE_ALARM), 1u) << "again after 60 s";
    // Other cues have no cool-down.
    rig.ship.queueSoundCue(CUE_MOVE_LEFT, 0.75f);
    rig.step();
    rig.ship.queueSoundCue(CUE_MOVE_LEFT, 0.75f);
    EXPECT_EQ(rig.ship.getPendingCues().count(CUE_MOVE_LEFT), 1u);
}

TEST(ShipSounds, MoveOrdersAndASmokingSectionGiveTheirCues)
{
    SShipRig<> rig;
    rig.ship.initSound();
    const MissionManagerSpace::SWorldMessage ahead = moveOrder(500, 0, 100);
    rig.ship.onMissionCommand(0, asMessage(ahead));
    EXPECT_EQ(rig.ship.getPendingCues().count(CUE_MOVE_FROM_STOP), 1u) << "nearly stopped";
    rig.ship.m_Velocity[0] = 4;
    rig.step();
    rig.ship.onMissionCommand(0, asMessage(ahead));
    EXPECT_EQ(rig.ship.getPendingCues().count(CUE_MOVE_RIGHT), 1u) << "the target on the +z side";
    rig.step();
    EXPECT_LT(shipCommand(rig.ship, CUE_ALARM + CMD_SOUND_BASE), 0.75f);
    rig.ship.getSections()[1].m_fHealth = 0.5f;
    rig.step();
    EXPECT_GE(shipCommand(rig.ship, CUE_ALARM + CMD_SOUND_BASE), 0.75f) << "a section starts to smoke";
}

TEST(ShipSounds, TurretGunsSoundWhileTheShipLivesAndFallSilentWhenLost)
{
    SShipRig<> rig("attach 0 { }\n");
    rig.ship.initSound();
    CTurretDouble turret(rig.host, 0x3200);
    ASSERT_TRUE(rig.ship.attachChild(&turret, 0));
    ASSERT_EQ(rig.ship.getTurrets().size(), 1u);
    turret.sound[0] = 1; // variable 381
    turret.fired[0] = true;
    rig.step();
    EXPECT_GE(shipCommand(rig.ship, 5381), 0.75f) << "a healthy ship's gun sounds";
    EXPECT_FALSE(turret.fired[0]);
    turret.looped[0] = true;
    turret.fired[0] = true;
    rig.step();
    EXPECT_FLOAT_EQ(shipCommand(rig.ship, 5381), 0.75f);
    turret.fired[0] = false;
    rig.step();
    EXPECT_FLOAT_EQ(shipCommand(rig.ship, 5381), 0.5f);

    turret.fired[0] = true;
    rig.ship.getSections()[0].m_fHealth = 0;
    rig.step();
    EXPECT_FLOAT_EQ(shipCommand(rig.ship, 5381), 0.5f) << "a lost ship's guns are silent";
    rig.ship.getSections()[0].m_fHealth = 1;
    rig.step();
    EXPECT_FLOAT_EQ(shipCommand(rig.ship, 5381), 0.75f);
    rig.ship.setEnabled(false);
    EXPECT_FLOAT_EQ(shipCommand(rig.ship, 5381), 0.5f) << "and so are a disabled ship's";
    EXPECT_FLOAT_EQ(shipCommand(rig.ship, SHIP_SOUND_WATER_SPEED), 11);
    rig.ship.detachChild(&turret);
}

TEST(ShipSounds, FloatHooksAndSplashes)
{
    SShipRig<> rig;
    rig.ship.initSound();
    rig.step(150); // past "MinWaterSplashSoundDeltaTime"
    ASSERT_EQ(rig.ship.getFloatHooks().size(), 1u);
    EXPECT_NEAR(rig.ship.getFloatHooks()[0].value, (10 + 0.1) * 0.05, 1e-3) << "the hook at the surface";
    // A bow point that drops by more than 2 m between samples splashes.
    ASSERT_EQ(rig.ship.getSplashPoints().size(), 1u);
    rig.ship.m_Position[1] = 3;
    rig.step(20);
    rig.ship.m_Position[1] = -1;
    rig.ship.m_Velocity[0] = 3;
    rig.step(6);
    EXPECT_GT(rig.ship.getSplashPoints()[0].timer, 0) << "the splash animation runs";
    rig.step(); // the cue queued by the splash sounds with the next tick
    EXPECT_GE(shipCommand(rig.ship, CUE_SPLASH + CMD_SOUND_BASE), 0.75f) << "at 3 m/s the splash sounds";
    TAnimationVals list;
    rig.ship.collectArgValues(list);
    EXPECT_GT(argOf(list, 901), 0.5f);
    EXPECT_GE(argOf(list, 900), 0);
    EXPECT_FLOAT_EQ(argOf(list, ARG_SHIP_RUDDER), 0.5f);
    EXPECT_FLOAT_EQ(argOf(list, 60200), 0) << "no lights by day";
    rig.host.daylight = 0.2f;
    list.clear();
    rig.ship.collectArgValues(list);
    EXPECT_FLOAT_EQ(argOf(list, 60200), 1) << "lights by night";
}

TEST(ShipSounds, NewEnemyAircraftWithin1000MetresSoundTheAlarmOnce)
{
    SShipRig<> rig; // country 101, coalition 1
    rig.ship.initSound();
    CPlaneDouble far(rig.host, 0x4000, 201, 1500, 300, 0);
    CPlaneDouble friendly(rig.host, 0x4001, 101, 100, 300, 0);
    rig.step(60);
    EXPECT_TRUE(rig.ship.getEnemyAircraft().empty()) << "a friend, and an enemy 1.5 km off";
    CPlaneDouble near(rig.host, 0x4002, 201, 600, 500, 0);
    rig.step(50);
    ASSERT_EQ(rig.ship.getEnemyAircraft(), (std::vector<int32_t>{0x4002}));
    EXPECT_GE(shipCommand(rig.ship, CUE_ALARM + CMD_SOUND_BASE), 0.75f);
    EXPECT_GT(rig.ship.getCueCooldown(CUE_ALARM), 0);
    far.at[0] = 900;
    rig.step(50);
    EXPECT_EQ(rig.ship.getEnemyAircraft().size(), 2u);
    EXPECT_TRUE(rig.ship.getPendingCues().empty()) << "within the minute no second alarm";
    near.setInfoFlags(0); // shot down
    rig.step(50);
    EXPECT_EQ(rig.ship.getEnemyAircraft(), (std::vector<int32_t>{0x4000}));
}
