/*
 * Checks how a turret turns its configuration text into settings, positions, guns and gun groups,
 * and how turrets are created and recognised by class. Most tests pass a short text to
 * STestTurret, which adds two attachment sites, installs the fake gun maker and runs init; the
 * getters are then compared with the expected values. Tests that must do without that maker or
 * need another class build the turret by hand and call uninit themselves where they ran init. The
 * last two tests need no turret and check the angle helpers and the reading of signed bytes packed
 * into a body's commands.
 */
#include "TurretTestDoubles.h"

#include "turrets/PlaneTurret.h"
#include "turrets/TurretClasses.h"
#include "turrets/TurretMath.h"

#include "objects/GameObjectFactory.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
// Single precision, as the limits it is compared with are floats.
constexpr float kDeg = 0.017453292f;
}

TEST(TurretConfig, AnEmptyBlockTakesEveryDefault)
{
    // The text is empty but for the two sites the helper appends, so no setting, position or gun
    // is given.
    STestTurret t("");
    ASSERT_TRUE(t.ok);
    CTurret& turret = *t.turret;
    EXPECT_EQ(turret.getType(), GOT_VEHICLE_TURRET);
    EXPECT_EQ(turret.getPositionCount(), 0);
    EXPECT_EQ(turret.getGunCount(), 0);
    EXPECT_EQ(turret.getCurrentPositionIndex(), -1);
    EXPECT_EQ(turret.getCurrentGunIndex(), -1);
    // With no position and no gun the three indices are -1, not 0, which would name a first
    // element.
    EXPECT_EQ(turret.getDefaultGunIndex(), -1);
    EXPECT_EQ(turret.getGroupGunCount(), 0);
    EXPECT_FLOAT_EQ(turret.getAimAngleLimits()[0], 45 * kDeg);
    EXPECT_FLOAT_EQ(turret.getAimAngleLimits()[2], 45 * kDeg);
    EXPECT_FLOAT_EQ(turret.getDirectAimPower(), 3.0f);
    EXPECT_FLOAT_EQ(turret.getDirectAimSpeed(), 0.1f);
    EXPECT_TRUE(turret.getPositionWrap());
    EXPECT_FLOAT_EQ(turret.getPositionChangeTime(), 1.0f);
    EXPECT_TRUE(turret.freezesOnReload());
    EXPECT_FLOAT_EQ(turret.getStandDuration(), 2.0f);
    EXPECT_FLOAT_EQ(turret.getSitDuration(), 4.0f);
    EXPECT_FLOAT_EQ(turret.getPreEjectDuration(), 1.0f);
    // The setting is a time and the turret keeps its reciprocal, so a default of 60 appears as
    // 1/60.
    EXPECT_FLOAT_EQ(turret.getReArmRate(), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(turret.getGunGasPoisoning()[0], 0.05f);
    EXPECT_FLOAT_EQ(turret.getGunGasPoisoning()[1], 0.05f);
    EXPECT_FLOAT_EQ(turret.getAIAimDelayModifier(), 1.0f);
    EXPECT_FLOAT_EQ(turret.getGunSightYawDefault(), 0.5f);
    EXPECT_EQ(turret.getFlareHatchArg(), 32);
    EXPECT_FLOAT_EQ(turret.getFlareDirection()[1], 1.0f);
    EXPECT_FLOAT_EQ(turret.getFlarePoint()[1], 0.0174533f);
    EXPECT_EQ(turret.getSignalFlares(), nullptr);
    EXPECT_EQ(turret.getMoveDeviator(), nullptr);
    EXPECT_FALSE(turret.isNoVisorCameraWhenOpened());
    EXPECT_FALSE(turret.isReturningToIdle());
    EXPECT_FALSE(turret.isReturningToDefault());
    // Running, speed and manual commands of sound numbers 1 and 2; none for
    // any other number or column.
    for (int i = 0; i < 3; ++i)
    {
        // Each column is a run of three: i = 2 gives 392 in the first and 395 in the second.
        EXPECT_EQ(turret.getJointSoundCommand(i, 1), 390 + i);
        EXPECT_EQ(turret.getJointSoundCommand(i, 2), 393 + i);
        for (const int32_t other : {0, 3, -1})
            EXPECT_EQ(turret.getJointSoundCommand(i, other), 0) << other;
    }
    // Rows outside 0 to 2 answer 0 on both sides, so 3 must not run on into the next column's 393.
    EXPECT_EQ(turret.getJointSoundCommand(3, 1), 0);
    EXPECT_EQ(turret.getJointSoundCommand(-1, 1), 0);
    // Both random rates lie in (0.002, 0.004].
    for (int i = 0; i < 2; ++i)
    {
        // The rates are random, so the test can pin their range but no exact value.
        EXPECT_GT(turret.getRandomRates()[i], 0.002f);
        EXPECT_LE(turret.getRandomRates()[i], 0.004f);
    }
    // Without positions every position query answers its neutral value.
    EXPECT_FALSE(turret.isHmdSingleEye());
    // Neutral is not false throughout: the turret camera counts as locked when there is no
    // position, while the visor camera does not.
    EXPECT_TRUE(turret.isTurretCameraLocked());
    EXPECT_FALSE(turret.isVisorCameraLocked());
    EXPECT_FALSE(turret.isAimingAllowed());
    EXPECT_FALSE(turret.isLineOfFireClear());
    EXPECT_EQ(turret.getBotSwitchArg(), 0);
    EXPECT_EQ(turret.getCurrentPosition(), nullptr);
    // With no guns to ask the answer is false, not the true that a plain loop over an empty group
    // would give.
    EXPECT_FALSE(turret.allGunsHaveRoundsBeyond(0, 0));
}

// Gives values outside their ranges next to values inside, so that both the limits and the unit
// conversions show in one turret.
TEST(TurretConfig, ValuesAreClampedAndConverted)
{
    STestTurret t("AimAngleLimit = 30, 60\ndefaultgun = 1\nStandDuration = 0.05\nSitDuration = 100\n"
                  "PreEjectDuration = 7\nReArmTime = 20\nGunGasPoisoning = 0.2, 0.4\nDirectAimSpeed = 5\n"
                  "FlareHatchTime = 0.05\nFlareDir = 0, 0, 2\nFlarePos = 1, 2, 3\nTurretType = 12\n"
                  "DefaultTimeout = 1.5\nSectorLimits = 10, 20, -5, 45\nSectorLimits = 1, 2\n"
                  "SectorLimits = 0, 90, 0, 30\nTargetingScript = tables\\a.ft\nNoVisorCameraWhenOpened = 1\n"
                  "movedeviator { MaxDeviation = 0.1 }\naccelDirK = 0.7\nPriorityBotSpeed = 4\n");
    ASSERT_TRUE(t.ok);
    CTurret& turret = *t.turret;
    EXPECT_FLOAT_EQ(turret.getAimAngleLimits()[0], 30 * kDeg);
    EXPECT_FLOAT_EQ(turret.getAimAngleLimits()[1], 60 * kDeg);
    // The third entry follows the setting too: 30 is the first and also the smaller of the pair.
    EXPECT_FLOAT_EQ(turret.getAimAngleLimits()[2], 30 * kDeg);
    // The text has no gun block, yet the index is taken as given; it is not checked against the
    // number of guns here, and the reloader's filter gets the same value.
    EXPECT_EQ(turret.getCurrentGunIndex(), 1);
    EXPECT_EQ(turret.getReloader().m_iGunFilter, 1);
    // 0.05 is raised to the lower limit of 0.1 and the 100 of the next check is cut to the upper
    // limit of 60, while the 7 after it passes unchanged.
    EXPECT_FLOAT_EQ(turret.getStandDuration(), 0.1f);
    EXPECT_FLOAT_EQ(turret.getSitDuration(), 60.0f);
    EXPECT_FLOAT_EQ(turret.getPreEjectDuration(), 7.0f);
    EXPECT_FLOAT_EQ(turret.getReArmRate(), 1.0f / 20.0f);
    EXPECT_FLOAT_EQ(turret.getGunGasPoisoning()[0], 0.2f);
    EXPECT_FLOAT_EQ(turret.getGunGasPoisoning()[1], 0.4f);
    // Held to an upper limit: 5 becomes 0.5.
    EXPECT_FLOAT_EQ(turret.getDirectAimSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(turret.getFlareHatchTime(), 0.1f);
    // The direction 0, 0, 2 is scaled to length 1, while the position checked next keeps its
    // numbers.
    EXPECT_FLOAT_EQ(turret.getFlareDirection()[2], 1.0f);
    EXPECT_FLOAT_EQ(turret.getFlarePoint()[2], 3.0f);
    EXPECT_EQ(turret.getTurretType(), 12);
    // The time becomes a whole count at 50 to the unit: 1.5 * 50 = 75.
    EXPECT_EQ(turret.getDefaultTimeout(), 75);
    // Of the three lines the one with two values is dropped, since a sector takes four. The third
    // line therefore lands at index 1, where its 90 is found below.
    ASSERT_EQ(turret.getSectorLimits().size(), 2u);
    EXPECT_FLOAT_EQ(turret.getSectorLimits()[0][3], 45 * kDeg);
    EXPECT_FLOAT_EQ(turret.getSectorLimits()[1][1], 90 * kDeg);
    // The doubled backslash is C++ escaping; the text and the result hold a single one.
    EXPECT_EQ(turret.getTargetingScript(), "tables\\a.ft");
    EXPECT_TRUE(turret.isNoVisorCameraWhenOpened());
    ASSERT_NE(turret.getMoveDeviator(), nullptr);
    EXPECT_FLOAT_EQ(turret.getMoveDeviator()->getMaxDeviation(), 0.1f);
    // The block for the turret's own deviator does not create the one for the bot.
    EXPECT_EQ(turret.getBotMoveDeviator(), nullptr);
}

TEST(TurretConfig, ReArmTimeOfZeroKeepsTheDefaultRate)
{
    // The reciprocal of 0 would be infinite, so a zero time leaves the rate as it was.
    STestTurret t("ReArmTime = 0\n");
    EXPECT_FLOAT_EQ(t->getReArmRate(), 1.0f / 60.0f);
}

// Covers which distance stands in for one that is not given, then which of the three a target's
// type selects.
TEST(TurretConfig, AttackDistancesFallBackInTheirOrder)
{
    struct SCase
    {
        const char* text;
        float generic, ground, air;
    };
    // Ground and air each take the other's value when one is missing: 900 for air alone serves the
    // ground too. The generic distance follows the ground one, 700 in the fourth row, but not the
    // air one, so it stays 2500 in the third. A lone generic value of 800 replaces the 500 of both
    // others.
    const SCase cases[] = {
        {"", 2500, 500, 500},
        {"AttackDistance = 800\n", 800, 800, 800},
        {"AttackDistanceTrgAir = 900\n", 2500, 900, 900},
        {"AttackDistanceTrgGnd = 700\n", 700, 700, 700},
        {"AttackDistance = 3000\nAttackDistanceTrgGnd = 500\nAttackDistanceTrgAir = 1200\n", 3000, 500, 1200},
    };
    for (const SCase& c : cases)
    {
        STestTurret t(c.text);
        SCOPED_TRACE(c.text);
        // The first flag asks for air and the second for ground; with neither set the generic
        // distance answers.
        EXPECT_FLOAT_EQ(t->getAttackDistance(false, false), c.generic);
        EXPECT_FLOAT_EQ(t->getAttackDistance(false, true), c.ground);
        EXPECT_FLOAT_EQ(t->getAttackDistance(true, false), c.air);
        // For both kinds at once the larger distance counts, 1200 in the last row.
        EXPECT_FLOAT_EQ(t->getAttackDistance(true, true), std::max(c.ground, c.air));
        EXPECT_FLOAT_EQ(t->getAttackDistanceForType(GOT_PLANE), c.air);
        EXPECT_FLOAT_EQ(t->getAttackDistanceForType(GOT_AIRSHIP), c.air);
        // Bots, ships and submarines use the ground distance as well, not the generic one.
        for (int32_t code : {GOT_VEHICLE, GOT_TANK, GOT_STATIC_VEHICLE, GOT_BOT, GOT_TRACK, GOT_PHYS_PLATFORM, GOT_SHIP,
                             GOT_SUBMARINE})
            EXPECT_FLOAT_EQ(t->getAttackDistanceForType(code), c.ground);
        // A turret as target is in neither the air nor the ground list, so it gets the generic
        // distance.
        EXPECT_FLOAT_EQ(t->getAttackDistanceForType(GOT_VEHICLE_TURRET), c.generic);
    }
}

TEST(TurretConfig, PositionsAndGunsAreLinkedInBlockOrder)
{
    // The three guns differ in how they are linked: the first names no position and joins each of
    // the three, the second names 0, 2 and a 7 that does not exist and is ignored, and the third
    // names 1. The Rounds values tell the guns apart, and the animator indices the positions.
    STestTurret t("TurretsPos { BotAnimatorIndex = 3 }\n"
                  "TurretsPos { idlepos = 1; BotAnimatorIndex = 4 }\n"
                  "TurretsPos { defaultturretpos = 1; BotAnimatorIndex = 5 }\n"
                  "TurretsGun { Rounds = 1 }\n"
                  "TurretsGun { LinkedTurretPos = 0, 2, 7; Rounds = 2 }\n"
                  "TurretsGun { LinkedTurretPos = 1; Rounds = 3 }\n");
    ASSERT_TRUE(t.ok);
    CTurret& turret = *t.turret;
    ASSERT_EQ(turret.getPositionCount(), 3);
    ASSERT_EQ(turret.getGunCount(), 3);
    // A default position after an idle one does not take the turret.
    EXPECT_EQ(turret.getCurrentPositionIndex(), 1);
    // The animator index comes from the current position, the idle one, not from the last block
    // read.
    EXPECT_EQ(turret.getCrewAnimatorIndex(), 4);
    EXPECT_TRUE(turret.isReturningToIdle());
    EXPECT_FALSE(turret.isReturningToDefault());
    // Groups list gun indices in block order: gun 0 is in each of them, gun 1 in those of
    // positions 0 and 2, gun 2 in that of position 1.
    EXPECT_EQ(turret.getGroup(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(turret.getGroup(1), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(turret.getGroup(2), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(t.gun(2).rounds, 3);
    // getGunByIndex counts within the current group and getGun within the whole turret. The
    // current group is {0, 2}, so its entry 1 is gun 2.
    EXPECT_EQ(turret.getGunByIndex(1), turret.getGun(2));
    // The group has two entries, so index 2 is past its end although the turret does have a gun 2.
    EXPECT_EQ(turret.getGunByIndex(2), nullptr);
    // A group the map lacks is an empty one.
    EXPECT_TRUE(turret.getGroup(9).empty());
}

TEST(TurretConfig, TheLastIdlePositionWinsAndWithoutMarksTheLastIsCurrent)
{
    // Positions 0 and 1 are both marked idle and the later one is taken; the unmarked position
    // after them does not displace it.
    STestTurret two("TurretsPos { idlepos = 1 }\nTurretsPos { idlepos = 1 }\nTurretsPos { }\n");
    EXPECT_EQ(two->getCurrentPositionIndex(), 1);
    // With no mark anywhere each block read becomes the current one, so the last remains, together
    // with its animator index.
    STestTurret plain("TurretsPos { }\nTurretsPos { BotAnimatorIndex = 2 }\n");
    EXPECT_EQ(plain->getCurrentPositionIndex(), 1);
    EXPECT_EQ(plain->getCrewAnimatorIndex(), 2);
    EXPECT_FALSE(plain->isReturningToIdle());
    // A default mark holds against a later unmarked position in the same way as an idle mark does.
    STestTurret byDefault("TurretsPos { }\nTurretsPos { defaultturretpos = 1 }\nTurretsPos { }\n");
    EXPECT_EQ(byDefault->getCurrentPositionIndex(), 1);
    EXPECT_TRUE(byDefault->isReturningToDefault());
}

TEST(TurretConfig, WithoutAGunMakerNoGunsAreBuilt)
{
    // Built by hand because STestTurret would install a maker. The test relies on none being set,
    // which the helper's destructor sees to after each use.
    CTurretTestHost host;
    CFGREADER reader;
    const char* text = "TurretsPos { }\nTurretsGun { }\n";
    reader.ParseText(text, std::strlen(text), "t.txt");
    CTurret turret(0x10, 1u, &host);
    // A missing maker is not an error: init succeeds and the gun block is passed over.
    ASSERT_TRUE(turret.init(&reader, SObjectAttr{}));
    EXPECT_EQ(turret.getGunCount(), 0);
    EXPECT_TRUE(turret.getCurrentGroup().empty());
    turret.uninit();
}

TEST(TurretConfig, TheFactoryCreatesTheTurretByClassName)
{
    // The creator table is searched below, so the classes have to be entered first.
    registerTurretClasses();
    for (const char* name : {"CTurret", "CPlaneTurret"})
    {
        bool found = false;
        for (const auto& entry : getCreatorTable())
            found = found || entry.first == name;
        EXPECT_TRUE(found) << name;
    }
    // The aircraft's gun position is a turret of its own class name.
    CTurretTestHost host;
    // Nothing is parsed into this reader: init must also succeed with no settings and no sites.
    CFGREADER reader;
    CPlaneTurret turret(0x11, 1u, &host);
    EXPECT_TRUE(turret.init(&reader, SObjectAttr{}));
    // The runtime name carries the word class and the namespace, unlike the bare name in the
    // creator table.
    EXPECT_STREQ(turret.getRuntimeClassName(), "class SimulationSystem::CPlaneTurret");
    turret.uninit();
}

// A body is found as a mount by its class: a plain mount and the kinds built
// on it are, any other body is not.
TEST(TurretConfig, AMountAndTheKindsBuiltOnItAreFoundAsMounts)
{
    // The turrets here are constructed but not initialised, which is enough because the answer
    // depends on the class alone.
    CTurretTestHost host;
    CTurret turret(0x12, 1u, &host);
    CPlaneTurret onAircraft(0x13, 1u, &host);
    CPhysicsBody other(0x14, 1u, &host, GOT_VEHICLE_TURRET);
    // The cast to the base class hides the kind from the compiler, so it has to be found at run
    // time.
    EXPECT_EQ(turretOf(static_cast<CPhysicsBody*>(&turret)), &turret);
    EXPECT_EQ(turretOf(static_cast<CPhysicsBody*>(&onAircraft)), &onAircraft);
    EXPECT_EQ(turretOf(&other), nullptr) << "a body of the mount's type code is no mount";
    EXPECT_EQ(turretOf(nullptr), nullptr);
    // A gun of another kind is no machine gun.
    STestTurret withGun("TurretsPos { }\nTurretsGun { }\n");
    ASSERT_TRUE(withGun.ok);
    // Checked first, so that the null expected next speaks of the gun's kind and not of a missing
    // gun.
    ASSERT_NE(withGun->getGun(0), nullptr);
    EXPECT_EQ(machineGunOf(withGun->getGun(0)), nullptr);
}

// Compares exactly, without tolerance, because the table tells apart results that differ by less
// than a millionth.
TEST(TurretMath, AngleBetweenUnitsHoldsTheDotProductToItsRange)
{
    // A dot product rounded past 1 or -1 gives 0 and the single-precision
    // pi, never the NaN of acos; inside the range, acos itself.
    const double over = 1.0 + 1e-12;
    struct SCase
    {
        const char* what;
        double a[3];
        double b[3];
        double angle;
        // Parallel and opposite vectors have a zero cross product and so no side to turn to: the
        // signed angle is 0 for opposite vectors although the plain angle is pi.
        double signedMagnitude; // about y: 0 where a x b is 0
    };
    // The two opposite cases tell the paths apart: a product of exactly -1 still goes through acos
    // and gives pi in double precision, while one beyond -1 gives the shorter 3.1415927, about
    // 5e-8 more.
    const SCase cases[] = {
        {"the same", {1, 0, 0}, {1, 0, 0}, 0.0, 0.0},
        {"a right angle", {1, 0, 0}, {0, 0, 1}, std::acos(0.0), std::acos(0.0)},
        {"exactly opposite", {1, 0, 0}, {-1, 0, 0}, std::acos(-1.0), 0.0},
        {"rounded past 1", {over, 0, 0}, {1, 0, 0}, 0.0, 0.0},
        {"rounded past -1", {over, 0, 0}, {-1, 0, 0}, 3.1415927, 0.0},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(angleBetweenUnits(c.a, c.b), c.angle) << c.what;
        const double up[3] = {0, 1, 0};
        // The size alone is compared here; the sign is the subject of the next test.
        EXPECT_EQ(std::fabs(signedAngleAroundAxisd(c.a, c.b, up)), c.signedMagnitude) << c.what;
    }
}

TEST(TurretMath, SignedAnglesAndPackedBytes)
{
    const float x[3] = {1, 0, 0};
    const float z[3] = {0, 0, 1};
    const float up[3] = {0, 1, 0};
    // The angle is positive where the cross product points against the axis: x cross z is (0, -1,
    // 0), so about up the result is +pi/2, and about down it is -pi/2.
    EXPECT_NEAR(signedAngleAroundAxis(x, z, up), 1.5707964f, 1e-6f);
    const float down[3] = {0, -1, 0};
    EXPECT_NEAR(signedAngleAroundAxis(x, z, down), -1.5707964f, 1e-6f);
    const float minusX[3] = {-1, 0, 0};
    // Opposite vectors give 0 in the single-precision version too, not pi.
    EXPECT_FLOAT_EQ(signedAngleAroundAxis(x, minusX, up), 0.0f);
    EXPECT_NEAR(angleOfVector(0, 1), 1.5707964f, 1e-6f);
    // The angle runs on from 0 through a full turn, so straight down is 3/2 pi, about 4.712, and
    // not -pi/2.
    EXPECT_NEAR(angleOfVector(0, -1), 4.712389f, 1e-5f);

    CTurretTestHost host;
    CPhysicsBody body(0x20, 1u, &host, 0);
    // Kind 2: command 25 holds k = 0..3, command 26 k = 4..7.
    body.setCommandValue(25, 0x11223344u, 0);
    body.setCommandValue(26, 0x55667788u, 0);
    // Signs are kept apart from the sizes, two to a command: the even k of a pair has its sign in
    // the low half and the odd k in the high half, where a 1 means negative.
    body.setCommandValue(5, 0x00010000u, 0); // k = 0 positive, k = 1 negative
    body.setCommandValue(7, 0x00000001u, 0); // k = 4 negative, k = 5 positive
    // Bytes are taken from the top of the word down, so k = 0 of 0x11223344 is 0x11 and k = 1 is
    // 0x22, which its sign turns into -0x22.
    EXPECT_EQ(readPackedSignedByte(&body, 2, 0), 0x11);
    EXPECT_EQ(readPackedSignedByte(&body, 2, 1), -0x22);
    EXPECT_EQ(readPackedSignedByte(&body, 2, 4), -0x55);
    EXPECT_EQ(readPackedSignedByte(&body, 2, 5), 0x66);
    // Two commands hold eight bytes, k = 0 to 7; the first k beyond them reads as 0.
    EXPECT_EQ(readPackedSignedByte(&body, 2, 8), 0);
    EXPECT_EQ(readPackedSignedByte(&body, 9, 0), 0); // kind 0 reads command 21: missing
}
