// The vehicle turret's aim: yaw limits with their wrap through the rear and
// full circle, the centres and half ranges, the default angles, the moves
// toward the commands at rates scaled by the carrier's turret and gun
// health, and the mount the carrier draws.
#include "TurretTestWorld.h"

#include "vehicles/turrets/VehicleTurretAILink.h"

#include "objects/Controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};

// The "sight" element has no part in the truck's own aim. The tests below name it in a turret's
// config to tell a named element from the truck's "turret" and "gun".
const char* kTruckConfig = R"(Mass = 3000
dmgelement hull { }
dmgelement engine { }
dmgelement turret { }
dmgelement gun { }
dmgelement sight { }
attach 1 { }
)";

class VehicleTurretAimTest : public ::testing::Test
{
protected:
    CTurretHost host;
};
} // namespace

TEST_F(VehicleTurretAimTest, YawLimitsGiveTheCentreTheHalfRangeAndTheFullCircle)
{
    // Angles here are relative to the centre, so the limits come out symmetric. For 30 to 150 the
    // centre is 90 and the half range 60, giving -60 to 60. With 270 to 90 the minimum is the
    // larger number: 270 counts as -90, so the centre is 0 and the half range 90.
    struct
    {
        const char* limits;
        float centre, half;
        bool fullCircle;
    } cases[] = {
        {"AngleYawMin = -180\nAngleYawMax = 180\n", 0, 180, true},
        {"AngleYawMin = 270\nAngleYawMax = 90\n", 0, 90, false}, // through the rear: -90 .. 90
        {"AngleYawMin = 30\nAngleYawMax = 150\nAngleYawDef = 90\n", 90, 60, false},
    };
    for (const auto& c : cases)
    {
        // The last case needs its default of 90 to rest at the centre. Without one the barrel
        // would be held at the lower limit, 30, and the direction check below would not hold.
        STurret<> t(host, c.limits);
        ASSERT_TRUE(t.initialised);
        EXPECT_EQ(t.turret.isFullCircle(), c.fullCircle) << c.limits;
        EXPECT_NEAR(t.turret.getYawMax() / kDeg, c.half, 1e-3) << c.limits;
        EXPECT_NEAR(t.turret.getYawMin() / kDeg, -c.half, 1e-3) << c.limits;
        EXPECT_NEAR(t.turret.getHalfYawRange() / kDeg, c.half, 1e-3) << c.limits;
        // The barrel at rest points along the centre.
        const float* m = t.turret.getMountMatrix();
        // The first three matrix values are the barrel's direction. Positive yaw turns it from +x
        // towards -z, hence the negated z: at a centre of 90 the barrel is (0, 0, -1) and atan2(1,
        // 0) gives 90.
        EXPECT_NEAR(std::atan2(-m[2], m[0]) / kDeg, c.centre, 1e-3) << c.limits;
    }
}

TEST_F(VehicleTurretAimTest, AYawCommandOfOneTurnsToTheUpperLimitAndStopsThere)
{
    // The centre is 90 and the half range 60, so a command of 1 means 60 degrees from the centre.
    // The default puts the start at relative 0.
    STurret<> t(host, "AngleYawMin = 30\nAngleYawMax = 150\nAngleYawDef = 90\nYawAngularSpeed = 60\n");
    t.turret.setYawCommand(1);
    t.step(nullptr, 40); // 0.8 s at 60 deg/s: 48 degrees, less than the 60 to go
    EXPECT_NEAR(t.turret.getYaw() / kDeg, 48, 0.01);
    // Another 0.4 s would allow 24 degrees, but only 12 are left, so the turret has to stop at the
    // command and not overshoot to 72.
    t.step(nullptr, 20);
    EXPECT_NEAR(t.turret.getYaw() / kDeg, 60, 1e-3) << "stops at the command, absolute 150";
    const float* m = t.turret.getMountMatrix();
    EXPECT_NEAR(std::atan2(-m[2], m[0]) / kDeg, 150, 1e-3);
}

TEST_F(VehicleTurretAimTest, TheDefaultYawIsAnAngleFromTheCentreWithinTheLimits)
{
    struct
    {
        const char* config;
        // The expected value is the default less the centre, after wrapping and clamping. 120 with
        // a centre of 90 gives 30. A missing default counts as 0, is held at 30 and gives 30 - 90
        // = -60. 300 with a centre of 0 wraps to -60.
        float yaw; // relative, degrees
    } cases[] = {
        {"AngleYawMin = 30\nAngleYawMax = 150\nAngleYawDef = 120\n", 30},
        {"AngleYawMin = 30\nAngleYawMax = 150\n", -60}, // 0 lies below: held at 30
        {"AngleYawMin = 270\nAngleYawMax = 90\nAngleYawDef = 300\n", -60},
        {"AngleYawMin = -180\nAngleYawMax = 180\nAngleYawDef = -170\n", -170},
    };
    for (const auto& c : cases)
    {
        STurret<> t(host, c.config);
        EXPECT_NEAR(t.turret.getYaw() / kDeg, c.yaw, 1e-3) << c.config;
        // The reset returns a command, a fraction of the half range, so it is multiplied back into
        // degrees: 30 of 60 is 0.5, and 0.5 x 60 is 30 again. This keeps the command in step with
        // the resting yaw, so the turret does not start to turn by itself.
        EXPECT_NEAR(t.turret.resetYawCommand() * t.turret.getYawMax() / kDeg, c.yaw, 1e-3) << c.config;
    }
}

TEST_F(VehicleTurretAimTest, AFullCircleTurretTurnsTheShorterWayThroughTheRear)
{
    STurret<> t(host, "AngleYawMin = -180\nAngleYawMax = 180\nAngleYawDef = -170\nYawAngularSpeed = 10\n");
    ASSERT_NEAR(t.turret.getYaw() / kDeg, -170, 1e-3);
    // From -170 to 170 it is 20 degrees through the rear but 340 across the front. A move that
    // simply compared the two numbers would take the long way.
    t.turret.setYawCommand(170.0f / 180);
    float lowest = 0;
    bool crossedFront = false;
    for (int i = 0; i < 150; ++i) // 3 s: 30 degrees of turn, 20 needed
    {
        t.step();
        const float yaw = t.turret.getYaw() / kDeg;
        // Each step turns 0.2 degrees, so some sampled yaw must fall below -179 before the sign
        // flips at the rear.
        lowest = std::min(lowest, yaw);
        // The short way stays beyond 170 on either side. The band of 100 degrees about the front
        // would be entered only on the long way.
        crossedFront |= std::abs(yaw) < 100;
    }
    EXPECT_FALSE(crossedFront) << "never across the front";
    EXPECT_LT(lowest, -179);
    EXPECT_NEAR(t.turret.getYaw() / kDeg, 170, 1e-3);
}

TEST_F(VehicleTurretAimTest, PitchMovesWithinItsLimitsFromTheDefault)
{
    // Limits of -10 and 70 give a centre of 30 and a half range of 40. The default of 90 is
    // clamped to 70, which is 40 from the centre and so a command of 40 / 40 = 1.
    STurret<> t(host, "AnglePitchMin = -10\nAnglePitchMax = 70\nAnglePitchDef = 90\nPitchAngularSpeed = 50\n");
    EXPECT_NEAR(t.turret.getPitchCentre() / kDeg, 30, 1e-3);
    EXPECT_NEAR(t.turret.getPitch() / kDeg, 40, 1e-3) << "the default clamped to 70, relative to the centre";
    EXPECT_NEAR(t.turret.resetPitchCommand(), 1, 1e-5);
    // The command is deliberately outside -1 to 1. Taken literally it would mean -80 degrees from
    // the centre, and 2 s at 50 deg/s is time enough to pass the limit at -40.
    t.turret.setPitchCommand(-2);
    t.step(nullptr, 100);
    EXPECT_NEAR(t.turret.getPitch() / kDeg, -40, 1e-3) << "held at the lower limit";
    const float* m = t.turret.getMountMatrix();
    // The second value of the barrel's unit direction is its height, so the arcsine gives the
    // elevation: -40 from the centre of 30 is -10.
    EXPECT_NEAR(std::asin(m[1]) / kDeg, -10, 1e-3) << "the barrel's absolute elevation";
}

TEST_F(VehicleTurretAimTest, RatesScaleWithTheTruckTurretAndGunHealth)
{
    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin);
    // The named "sight" element stays at full health, so a yaw rate taken from it would give 10
    // degrees in 1 s. The 5 expected comes from the truck's "turret" at 0.5, and the pitch of 2.5
    // from its "gun" at 0.25.
    STurret<> t(host,
                "AngleYawMin = -90\nAngleYawMax = 90\nAnglePitchMin = -45\nAnglePitchMax = 45\n"
                "YawAngularSpeed = 10\nPitchAngularSpeed = 10\n"
                "DmgElementTurret = \"sight\"\n",
                &truck.object);
    truck.object.findElement("turret")->setElementHealth(0.5f);
    truck.object.findElement("gun")->setElementHealth(0.25f);
    truck.object.markHealthDirty();
    t.turret.setYawCommand(1);
    t.turret.setPitchCommand(1);
    t.step(&truck.object, 50); // 1 s
    EXPECT_NEAR(t.turret.getYaw() / kDeg, 5, 1e-2) << "the vehicle's own turret element, not the named one";
    EXPECT_NEAR(t.turret.getPitch() / kDeg, 2.5, 1e-2);

    // A dead turret element stops everything, even with the gun intact and
    // the named "sight" element alive.
    truck.object.findElement("turret")->setElementHealth(0);
    // With the gun restored, the turret element is the only dead one, so nothing else can explain
    // why the yaw stands still. The command of 1 still has 85 degrees to go.
    truck.object.findElement("gun")->setElementHealth(1);
    truck.object.markHealthDirty();
    const float yaw = t.turret.getYaw();
    t.step(&truck.object, 50);
    EXPECT_FLOAT_EQ(t.turret.getYaw(), yaw);
}

TEST_F(VehicleTurretAimTest, ANamedElementOfTheCarrierGatesTheWeapons)
{
    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin);
    STurret<> t(host, "AngleYawMin = -90\nAngleYawMax = 90\nYawAngularSpeed = 10\nDmgElementGun = \"SIGHT\"\n",
                &truck.object);
    // The truck's own "turret" and "gun" stay intact. A dead element named as the gun must stop
    // the yaw as well, not only the firing.
    truck.object.findElement("sight")->setElementHealth(0);
    truck.object.markHealthDirty();
    t.turret.setYawCommand(1);
    t.step(&truck.object, 10);
    EXPECT_FLOAT_EQ(t.turret.getYaw(), 0) << "the named gun element (case ignored) is dead";
}

TEST_F(VehicleTurretAimTest, TheCarrierPlacesTheTurretByItsMount)
{
    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin);
    STurret<> t(host,
                "AngleYawMin = -180\nAngleYawMax = 180\nAngleYawDef = 90\nAnglePitchMin = 0\nAnglePitchMax = 60\n"
                "AnglePitchDef = 30\nPitchPoint = 1, 2, 0\n",
                &truck.object);
    t.step(&truck.object, 2);
    const double* w = t.turret.getWorldTransform();
    const double* c = truck.object.getWorldTransform();
    // The barrel turned 90 degrees left and 30 up, in the carrier's frame.
    double local[3];
    // Multiplying the barrel's world direction by each axis row of the carrier turns it back into
    // the carrier's frame, so the check does not depend on how the carrier stands on the ground.
    // Yaw 90 and pitch 30 give (0, sin 30, -cos 30).
    for (int i = 0; i < 3; ++i)
        local[i] = w[0] * c[i * 4] + w[1] * c[i * 4 + 1] + w[2] * c[i * 4 + 2];
    EXPECT_NEAR(local[0], 0, 1e-4);
    EXPECT_NEAR(local[1], 0.5, 1e-4);
    EXPECT_NEAR(local[2], -std::cos(30 * kDeg), 1e-4);
    // The pitch pivot swings with the yaw: (1, 2, 0) turned 90 degrees.
    const double* p = t.turret.getChildPosition();
    // The yaw turns the pivot's +x into -z and leaves its height alone, so (1, 2, 0) becomes (0,
    // 2, -1).
    EXPECT_NEAR(p[0], 0, 1e-5);
    EXPECT_NEAR(p[1], 2, 1e-5);
    EXPECT_NEAR(p[2], -1, 1e-5);
}

TEST_F(VehicleTurretAimTest, ProgressCommandsAndAttackDistances)
{
    STurret<> bare(host, "AttackDistanceTrgGnd = 800\nAttackDistanceTrgAir = 1500\n");
    bare.step();
    EXPECT_FLOAT_EQ(commandOf(bare.turret, CMD_TURRET_PROGRESS), 0) << "neither siege nor cover: 0";
    EXPECT_FLOAT_EQ(bare.turret.getAttackDistance(GOT_TANK), 800);
    EXPECT_FLOAT_EQ(bare.turret.getAttackDistance(GOT_PLANE), 1500);
    EXPECT_FLOAT_EQ(bare.turret.getAttackDistance(GOT_SHIP), 800) << "ship: falls back to the ground key";
    EXPECT_FLOAT_EQ(bare.turret.getAttackDistance(GOT_VEHICLE_TURRET), 800) << "generic: the ground key";

    STurret<> siege(host, "SiegeArgNum = 40\nSiegeTime = 1\n", nullptr, true, 0x3100);
    siege.turret.setSiegeDirection(1);
    // 25 steps are 0.5 s, half of the "SiegeTime" of 1 s, hence 0.5.
    siege.step(nullptr, 25);
    EXPECT_NEAR(siege.turret.getSiegeValue(), 0.5f, 1e-4);
    EXPECT_NEAR(commandOf(siege.turret, CMD_TURRET_PROGRESS), 0.5f, 1e-4) << "no cover: the siege stays shown";
    siege.turret.setSiegeDirection(-1);
    // The way back takes 0.5 s but gets a full second, so the value also has to stop at 0.
    siege.step(nullptr, 50);
    EXPECT_FLOAT_EQ(siege.turret.getSiegeValue(), 0);
}

namespace
{
// The turret AI's side of the link: it is told to forget the carrier's
// vehicle AI.
class CLinkedAI : public CController, public IVehicleTurretAILink
{
public:
    CLinkedAI(int32_t gid, ISimulationHost* host) : CController(gid, host, GOT_VEHICLE_TURRET) {}
    void createInputs() override {}
    // The calls are counted rather than flagged, so the test can tell one notice from a repeated
    // one.
    void clearVehicleAILink() override { ++cleared; }
    int cleared = 0;
};
} // namespace

TEST_F(VehicleTurretAimTest, TheCarrierDropsTheLinkOfTheTurretAIThroughTheTurret)
{
    SLand<> land(host, "attach 1 { }\n", kOrigin);
    STurret<> t(host, "", &land.object);
    ASSERT_EQ(land.object.getTurrets().size(), 1u);
    // The gunner has no controller yet, so the walk from carrier to turret to gunner has to cope
    // with an empty end.
    land.object.resetTurretAIs(); // a gunner without such an AI: nothing
    CLinkedAI ai(0x5000, &host);
    static const char text[] = "controlledtype = 8\nartificial = 1\n";
    CFGREADER reader;
    reader.ParseText(text, std::strlen(text), "ai.txt");
    ai.initController(&reader, SObjectAttr{}, 0);
    t.gunner.addController(&ai);
    t.gunner.selectController(true);
    // The notice is expected to reach the gunner's active controller, so this makes sure that the
    // AI holds that place before the reset.
    ASSERT_EQ(t.gunner.getActiveController(), &ai);
    land.object.resetTurretAIs();
    EXPECT_EQ(ai.cleared, 1);
    // The AI is declared after the turret and so is destroyed first. It must leave the gunner
    // before that, or the gunner would keep a pointer to a dead object.
    t.gunner.removeController(&ai);
    ai.uninit();
}
