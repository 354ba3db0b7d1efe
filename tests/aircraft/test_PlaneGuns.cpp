// The aircraft's guns: weapon modes and gun slots, gun blocks, ammunition
// kinds and belts, firing batched bullets, the service sequence, unlimited
// ammunition, the rounds counter, the convergence, the aiming aid and the
// gunner orders.
#include "GunTestHost.h"

#include "aircraft/GunnerOrders.h"
#include "aircraft/PlaneGuns.h"
#include "aircraft/PlaneMessages.h"

#include "ballistics/BatchItem.h"

#include "objects/TypeCodes.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/CacheLines.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/Guns.h"
#include "platform/physics/Pilot.h"
#include "platform/physics/Terrain.h"

#include "platform/win/Time.h"

#include "tests/support/AskedStretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CGunHost;
using aircraft_test::CRecordedCase;
using aircraft_test::CReports;
using aircraft_test::SArmedPlane;

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kRoundMass = 12.8 / 500; // the shipped belt's rounds

// Payload variant 0 with the shipped ammunition for gun 2 as well.
constexpr const char* kThreeGuns =
    "Ammunition 0 { name = \"Default\"; GunAmmunition0 = 0; GunAmmunition1 = 0; GunAmmunition2 = 0 }\n";

std::string gunBlock(int32_t slot, const std::string& extra = "")
{
    return "Gun " + std::to_string(slot) + " {\n GunType = \"" + aircraft_test::kGunType +
           "\"\n AttachToPart = \"~gun01\"\n AmmunitionAttachToPart = \"~gun01\"\n CarriagePosition = 1, 0.5, 0\n" + extra +
           "}\n";
}

double length(const float v[3])
{
    return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
}
} // namespace

TEST(PlaneGunsConfig, WeaponModesAreVisitedFromTheHighestBitAndTheSlotRulesHold)
{
    CGunHost host;
    CReports reports;
    // Bit 2 takes slot 1 before bit 0 can, reserves slot 3 and sets the
    // modification argument that bit 3's lower value does not outlast; bit 5
    // has no block; a second block of mode 0 is refused.
    const std::string extra = "WeaponMode 2 {\n PlaneModArg = 7\n" + gunBlock(1, " WeaponGroup2 = true\n") +
                              " Gun 3 { GunType = \"Reserved\"; WeaponGroup3 = true }\n" + gunBlock(12) + "}\n" +
                              "WeaponMode 3 { PlaneModArg = 4; PayloadAdditionalArg = 40000; CargoUnloadTime = -1 }\n" +
                              "WeaponMode 0 { PlaneModArg = 9 }\n";
    SArmedPlane plane(host, extra, 1u | 4u | 8u | 32u);

    EXPECT_TRUE(plane->areGunsInitialised());
    EXPECT_EQ(plane->getPlaneModArg(), 7) << "the lowest set bit above 0 wins";
    EXPECT_EQ(plane->getPayloadAdditionalArg(), -1);
    EXPECT_EQ(plane->getCargoUnloadTime(), 0);
    struct SSlot
    {
        int32_t slot;
        bool taken;
        bool gun;
    } slots[] = {{0, true, true}, {1, true, true}, {2, false, false}, {3, false, false}, {4, false, false}};
    for (const SSlot& s : slots)
    {
        EXPECT_EQ(plane->getGun(s.slot).taken, s.taken) << s.slot;
        EXPECT_EQ(plane->getGun(s.slot).gun != nullptr, s.gun) << s.slot;
    }
    EXPECT_EQ(plane->getGun(0).modelName, "MG 7.92");
    // Slot 1 is bit 2's gun: in group 2; the reserved slot belongs to none.
    EXPECT_EQ(plane->getGun(1).weaponGroups[2], 1);
    EXPECT_EQ(plane->getGun(1).weaponGroups[1], 0);
    EXPECT_EQ(plane->getGun(3).weaponGroups[3], 0);
    EXPECT_TRUE(plane->hasGroupGuns(0));
    EXPECT_TRUE(plane->hasGroupGuns(1));
    EXPECT_TRUE(plane->hasGroupGuns(2));
    EXPECT_FALSE(plane->hasGroupGuns(3));
    EXPECT_EQ(reports.countOf("Gun index is out of range: [0...11]!\nnumGun = 12\nAirplane model name: \"Pipit\""), 1u);
    // Missing mode 5, the second mode 0, the payload argument, the unload time.
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::initGuns"), 4u);
    // A second call does nothing.
    const size_t before = reports.texts.size();
    plane->initGuns();
    EXPECT_EQ(reports.texts.size(), before);
}

TEST(PlaneGunsConfig, GunBlockValuesOutsideTheirLimitsTakeTheirFallbacks)
{
    struct SCase
    {
        const char* line;
        double (*read)(const SPlaneGun&);
        double expected;
        bool reported;
    } cases[] = {
        {"ProbabilityOfHit = 1.5", [](const SPlaneGun& g) { return g.probabilityOfHit; }, 0, true},
        {"ProbabilityOfHit = 0.25", [](const SPlaneGun& g) { return g.probabilityOfHit; }, 0.25, false},
        {"ReArmTime = -1", [](const SPlaneGun& g) { return g.reArmTime; }, -1, false},
        {"ReArmTime = -2", [](const SPlaneGun& g) { return g.reArmTime; }, -1, true},
        {"ReArmTime = 20", [](const SPlaneGun& g) { return g.reArmTime; }, 20, false},
        {"CockingPosition = 0.8, 0.2", [](const SPlaneGun& g) { return g.cockingPosition[0] + g.cockingPosition[1]; }, 0,
         true},
        {"ReLoadingPosition = -0.5, 0.6",
         [](const SPlaneGun& g) { return g.reloadingPosition[0] * 10 + g.reloadingPosition[1]; }, 0.6, true},
        {"FlashAnimationGroup = 6", [](const SPlaneGun& g) { return double(g.flashGroup); }, -1, true},
        {"FlashAnimationGroup = 5", [](const SPlaneGun& g) { return double(g.flashGroup); }, 5, false},
        {"ReservedMagazinesArgIdx = -3", [](const SPlaneGun& g) { return double(g.reservedMagazinesArg); }, -1, true},
        {"MaxReservedMagazines = -1", [](const SPlaneGun& g) { return double(g.maxReservedMagazines); }, 0, true},
        // The carriage has no part to hang on.
        {"AttachToPart = \"NoSuchPart\"", [](const SPlaneGun& g) { return double(g.attachItem); }, -1, true},
    };
    for (const SCase& c : cases)
    {
        CGunHost host;
        CReports reports;
        SArmedPlane plane(host, std::string(kThreeGuns) + "WeaponMode 1 {\n" + gunBlock(2, std::string(c.line) + "\n") + "}\n", 2u);
        EXPECT_NEAR(c.read(plane->getGun(2)), c.expected, 1e-6) << c.line;
        EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::initGun: ASSERTE!") > 0, c.reported) << c.line;
    }
}

TEST(PlaneGunsConfig, TheGunTypesDrawAnimationsTakeTheirModesPointsAndTheCarriersArguments)
{
    CGunHost host;
    CReports reports;
    // The shipped gun type with two animations; faults are reported one
    // by one and the rest is read.
    const std::string type = aircraft_test::readFile(aircraft_test::shippedData() / aircraft_test::kGunType) +
                             "DrawAnimation 3 {\n SmoothAsPeriodic = true\n Speed = 2\n"   // not a key: reported
                             " GunMode autococking { Point = 0, 0; Point = 0.5, 1; Point = 1.5, 0; Width = 1 }\n"
                             " GunMode reloading { Point = 1, 0.25 }\n"
                             " GunMode jamming { Point = 0, 1 }\n"                           // no mode: skipped
                             "}\n"
                             "DrawAnimation 5 { RePlayIfCocked = true; GunMode snapping { Point = 0.2, 0.7 } }\n"
                             "DrawAnimation 3 { }\n"                                         // the id again
                             "Barrel { }\n";                                                 // no animation
    host.setConfig("anim.txt", type.c_str());
    std::string block = gunBlock(2, " DrawAnimationArgIdx = 5, 117\n DrawAnimationArgIdx = 9, 118\n");
    block.replace(block.find(aircraft_test::kGunType), std::strlen(aircraft_test::kGunType), "anim.txt");
    SArmedPlane plane(host, std::string(kThreeGuns) + "WeaponMode 1 {\n" + block + "}\n", 2u);

    const Kestrin::CGun* gun = plane->getGun(2).gun.get();
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->getGunDrawAnimationCount(), 2);
    const Kestrin::CGunDrawAnimation& first = *gun->getGunDrawAnimation(0);
    EXPECT_EQ(first.getID(), 3);
    EXPECT_TRUE(first.isSmoothAsPeriodic());
    EXPECT_FALSE(first.isRePlayIfCocked());
    EXPECT_EQ(first.getDrawArgumentIdx(), -1);
    struct SPoint
    {
        int32_t mode;
        double phase, value;
    } expected[] = {{Kestrin::GUN_MODE_AUTO_COCKING, 0, 0},
                    {Kestrin::GUN_MODE_AUTO_COCKING, 0.5, 1},
                    {Kestrin::GUN_MODE_RELOADING, 1, 0.25}};
    ASSERT_EQ(first.getPoints().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(first.getPoints()[i].mode, expected[i].mode) << i;
        EXPECT_EQ(first.getPoints()[i].phase, expected[i].phase) << i;
        EXPECT_EQ(first.getPoints()[i].value, expected[i].value) << i;
    }
    const Kestrin::CGunDrawAnimation& second = *gun->findGunDrawAnimation(5);
    EXPECT_TRUE(second.isRePlayIfCocked());
    EXPECT_EQ(second.getDrawArgumentIdx(), 117) << "the carrier's argument for animation 5";
    ASSERT_EQ(second.getPoints().size(), 1u);
    EXPECT_EQ(second.getPoints()[0].mode, Kestrin::GUN_MODE_SNAPPING);
    // "Speed", the phase 1.5, "Width", the second animation 3, "Barrel".
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::initGun: ASSERTE!"), 5u);
}

TEST(PlaneGunsConfig, AmmunitionKindsReadTheirLimitsAndTheMassOfOneRound)
{
    CGunHost host;
    CReports reports;
    SArmedPlane plane(host, "GunAmmunition 1 { ExpendableMass = 30; RoundsInMagazine = 100; ReservedMagazines = 1 }\n"
                            "GunAmmunition 2 { MaxRoundsInMagazine = 0; RoundsInMagazine = -5; ExpendableMass = 3 }\n"
                            "GunAmmunition 1 { RoundsInMagazine = 7 }\n"
                            "GunAmmunition 16 { RoundsInMagazine = 7 }\n");
    EXPECT_NEAR(plane->getGunAmmunition(1).roundMass, 0.15, 1e-9);
    EXPECT_EQ(plane->getGunAmmunition(1).roundsInMagazine, 100) << "the second block 1 is refused";
    const SGunAmmunition& faulty = plane->getGunAmmunition(2);
    EXPECT_EQ(faulty.maxRoundsInMagazine, 1);
    EXPECT_EQ(faulty.roundsInMagazine, 0);
    EXPECT_EQ(faulty.roundMass, 0);
    EXPECT_EQ(faulty.bushConfig, "LuaScripts/WorldObjects/Trash/BatchTrashBush.txt");
    // Kind 2: max rounds, rounds, mass without rounds; the repeated and the
    // out-of-range block.
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::initGunAmmunitions: ASSERTE!"), 5u);
    const SGunAmmunition& shipped = plane->getGunAmmunition(0);
    EXPECT_EQ(shipped.objects[0], aircraft_test::kBullet);
    EXPECT_TRUE(shipped.objects[1].empty());
    EXPECT_NEAR(shipped.roundMass, kRoundMass, 1e-9);
    // Loaded: 500 rounds and the box on the fuselage.
    EXPECT_TRUE(plane->getGun(0).ammunitionLoaded);
    EXPECT_EQ(plane->getGun(0).rounds, 500);
    EXPECT_NEAR(plane->getAeroplane()->getItemAddedMass(0), 2 * (12.8 + 1.5), 1e-5);
}

TEST(PlaneGunsBelt, ABeltHoldsItsMagazinesWithABoundaryBeforeEachReserve)
{
    CReports reports;
    std::unique_ptr<Kestrin::CAmmunitionBelt> belt;
    ASSERT_EQ(buildAmmunitionBelt(7.92, 2, 50, 0, belt), 0);
    ASSERT_EQ(belt->getNumberOfElements(), 152);
    EXPECT_EQ(beltElementCount(50, 2), 152);
    int32_t rounds = 0;
    std::vector<int32_t> boundaries;
    for (int32_t i = 0; i < belt->getNumberOfElements(); ++i)
    {
        if (belt->getElementKind(i) == Kestrin::BELT_ELEMENT_BOUNDARY)
            boundaries.push_back(i);
        rounds += belt->getElementKind(i) == Kestrin::BELT_ELEMENT_ROUND;
        EXPECT_FALSE(belt->isMisFire(i));
    }
    EXPECT_EQ(boundaries, (std::vector<int32_t>{50, 101}));
    EXPECT_EQ(rounds, 150);
    EXPECT_EQ(belt->countLiveRounds(), 150);
    // A belt that is there already is not replaced.
    EXPECT_EQ(buildAmmunitionBelt(7.92, 0, 10, 0, belt), 16);
    EXPECT_EQ(reports.countOf("NULL pointer has found among the arguments of the function!"), 1u);
    EXPECT_EQ(belt->getNumberOfElements(), 152);

    // At most the magazine's misfires, in every magazine.
    Kestrin::CRandomizer::instance().setSeed(11);
    int32_t total = 0;
    for (int trial = 0; trial < 20; ++trial)
    {
        std::unique_ptr<Kestrin::CAmmunitionBelt> misfiring;
        ASSERT_EQ(buildAmmunitionBelt(7.92, 1, 20, 2, misfiring), 0);
        for (int32_t magazine = 0; magazine < 2; ++magazine)
        {
            int32_t n = 0;
            for (int32_t r = 0; r < 20; ++r)
                n += misfiring->isMisFire(magazine * 21 + r);
            EXPECT_LE(n, 2);
            total += n;
        }
        EXPECT_FALSE(misfiring->isMisFire(20)) << "a boundary never misfires";
    }
    EXPECT_GT(total, 0);
}

TEST(PlaneGunsFire, TheGroupTriggerFiresBatchedBulletsAtTheGunsRate)
{
    CGunHost host;
    SArmedPlane plane(host);
    // "Weapon_Group_1_Fire" is held for one second.
    plane->press(GunControl::kAllGunsFire + 1);
    plane.step();
    EXPECT_TRUE(plane->isGroupFire(1));
    plane->hold(GunControl::kAllGunsFire + 1);
    plane.step(49);
    plane->release(GunControl::kAllGunsFire + 1);
    plane.step();
    EXPECT_FALSE(plane->isGroupFire(1));
    plane->idle();
    plane.step(5);
    // 1100 rounds a minute from each gun for about a second.
    const size_t shots = host.bullets.size();
    EXPECT_GE(shots, 2u * 18u);
    EXPECT_LE(shots, 2u * 20u);
    EXPECT_EQ(host.names.front(), aircraft_test::kBullet);
    EXPECT_TRUE(plane->isGunFired());
    EXPECT_EQ(plane->getGun(0).gun->getRoundsLeft() + plane->getGun(1).gun->getRoundsLeft(),
              static_cast<int32_t>(1000 - shots));

    // One round in five has a tracer; every bullet leaves the muzzles at
    // 760 m/s within the gun's cold dispersion, forward, shot by the aircraft.
    size_t tracers = 0;
    const double dispersion = 0.06 * kPi / 180;
    double spread = 0;
    for (const SBatchBullet& bullet : host.bullets)
    {
        tracers += (bullet.m_Header.m_uFlags & BATCH_HIDDEN) == 0;
        EXPECT_NEAR(length(bullet.m_Velocity), 760, 1.0);
        // Off the gun's line (turned to the convergence point) by the
        // dispersion times a normal draw's length.
        const double* axis = plane->getGun(bullet.m_Header.m_Position[2] < 0 ? 0 : 1).currentPosition->getOrientation();
        const double along = (bullet.m_Velocity[0] * axis[0] + bullet.m_Velocity[1] * axis[1] +
                              bullet.m_Velocity[2] * axis[2]) / length(bullet.m_Velocity);
        const double off = std::acos(std::min(along, 1.0));
        EXPECT_LT(off, 5 * dispersion);
        spread += off * off;
        EXPECT_EQ(bullet.m_iShooterId, plane->getGID());
        EXPECT_EQ(bullet.m_iOwnerGroupId, plane->getIgnoreCollisionId());
        EXPECT_NEAR(bullet.m_Header.m_Position[0], 1.2, 1e-6);
        EXPECT_NEAR(bullet.m_Header.m_Position[1], 10.4, 1e-6);
        EXPECT_NEAR(std::fabs(bullet.m_Header.m_Position[2]), 0.3, 1e-6);
    }
    EXPECT_NEAR(static_cast<double>(tracers), shots / 5.0, 2.0);
    // The mean square of the deviation of a two-dimensional normal: 2 A^2.
    EXPECT_NEAR(spread / shots, 2 * dispersion * dispersion, 1.2 * dispersion * dispersion);
    // The mass of every round fired left the airframe.
    EXPECT_NEAR(plane->getAeroplane()->getItemAddedMass(0), 2 * (12.8 + 1.5) - shots * kRoundMass, 1e-5);
    EXPECT_EQ(plane->getGun(0).rounds + plane->getGun(1).rounds, static_cast<int32_t>(1000 - shots));
    // What the peers' copies fire: rate x 0.0001, speed / 1300, dispersion / 30 degrees.
    float byte = 0;
    ASSERT_TRUE(plane->getCommandByte(CMD_PLANE_GUN_SHOT, 0, &byte));
    EXPECT_NEAR(byte, 0.11, 1.0 / 255);
    ASSERT_TRUE(plane->getCommandByte(CMD_PLANE_GUN_SHOT, 1, &byte));
    EXPECT_NEAR(byte, 760.0 / 1300, 1.0 / 255);
    ASSERT_TRUE(plane->getCommandByte(CMD_PLANE_GUN_SHOT + 1, 2, &byte));
    EXPECT_NEAR(byte, 0.06 / 30, 1.0 / 255);
    // The firing state changed twice per gun (on and off).
    EXPECT_TRUE(plane->isGunStateChanged());
    EXPECT_EQ(plane->getGunStateCounters()[1], 2);
    EXPECT_EQ(plane->getGunStateCounters()[2], 2);
    EXPECT_EQ(plane->getGunStateCounters()[0], 1);
}

TEST(PlaneGunsFire, TheFiringSoundFlagRisesWhileAGunFiresAndFallsEverywhereAfter)
{
    CGunHost host;
    SArmedPlane plane(host);
    SPlaneSoundState& sound = plane->getSoundState();
    // A flag left up in a slot without a gun falls at the next step as well.
    sound.guns[7].firing = 1;
    plane->getGun(0).fireCommand = true;
    plane.step();
    EXPECT_EQ(sound.guns[0].firing, 1);
    EXPECT_EQ(sound.guns[1].firing, 0);
    EXPECT_EQ(sound.guns[7].firing, 0);
    plane->getGun(0).fireCommand = false;
    plane.step(5);
    for (size_t slot = 0; slot < sound.guns.size(); ++slot)
        EXPECT_EQ(sound.guns[slot].firing, 0) << slot;
}

TEST(PlaneGunsFire, EachShotPushesTheFuselageBackAndLightsItsFlashGroup)
{
    CGunHost host;
    SArmedPlane plane(host);
    plane->getGun(0).fireCommand = true;
    plane.step();
    ASSERT_EQ(host.bullets.size(), 1u);
    // Recoil: minus the bullet's mass times its velocity, on the fuselage.
    const double* force = plane->getItemForce(0);
    EXPECT_NEAR(force[0], -0.0128 * host.bullets[0].m_Velocity[0], 1e-3);
    EXPECT_GT(plane->getGun(0).flashPhase, 0);
    EXPECT_EQ(plane->getFlashIntensity(0), 1) << "group 0 lit in its first 0.025 s";
    EXPECT_EQ(plane->getFlashIntensity(1), 0.82);
    plane->getGun(0).fireCommand = false;
    plane.step(3);
    EXPECT_EQ(plane->getFlashTimer(0), -1);
    EXPECT_EQ(plane->getGun(0).flashPhase, 0) << "a flash lasts 0.05 s";
    EXPECT_EQ(plane->getFlashIntensity(0), 0.82);
}

TEST(PlaneGunsFire, SpentCasesFlyFromTheGunsEjectionPointWhenSeenAndNoFasterThanTheirClock)
{
    // The wall clock stands unless the test moves it.
    struct SClock
    {
        win::CManualClock clock{1000000};
        win::IClock* previous = win::setClock(&clock);
        ~SClock() { win::setClock(previous); }
    } wall;
    win::CManualClock& clock = wall.clock;
    CReports reports;
    CGunHost host;
    SArmedPlane plane(host);
    plane->getGun(0).fireCommand = true;

    // Unseen: the viewer is asked about a 0.8 m object, within the frustum,
    // at the gun's ejection point (0.1, -0.05, 0 in its axes; the gun sits at
    // 1.2, 0.4, -0.3 on the fuselage 10 m up); nothing is made.
    plane.step();
    ASSERT_EQ(host.bullets.size(), 1u);
    ASSERT_EQ(host.viewerAsks.size(), 1u);
    const std::array<double, 5>& ask = host.viewerAsks[0];
    EXPECT_NEAR(ask[0], 1.3, 0.01);
    EXPECT_NEAR(ask[1], 10.35, 0.01);
    EXPECT_NEAR(ask[2], -0.3, 0.01);
    EXPECT_FLOAT_EQ(static_cast<float>(ask[3]), 0.8f);
    EXPECT_EQ(ask[4], 0);
    EXPECT_TRUE(host.cases.empty());

    // Seen: the first case is made at once, then none while the wall clock
    // stands, however many rounds are fired.
    host.viewerSees = true;
    plane.step(25);
    const size_t shots = host.bullets.size();
    EXPECT_GE(shots, 8u);
    ASSERT_EQ(host.cases.size(), 1u);
    const CRecordedCase& first = host.cases[0];
    EXPECT_EQ(first.name, "LuaScripts/WorldObjects/Trash/BatchTrashBush.txt");
    EXPECT_NEAR(first.position[0], 1.3, 0.01);
    EXPECT_NEAR(first.position[1], 10.35, 0.01);
    // The aircraft stands still: the ejection speed alone, turned with the gun.
    EXPECT_NEAR(first.velocity[0], 0, 0.05);
    EXPECT_NEAR(first.velocity[1], -3, 0.05);
    EXPECT_NEAR(first.velocity[2], 0.5, 0.05);
    EXPECT_FLOAT_EQ(first.spread, 0.3f);

    // 0.09 s of wall clock is still too soon; 0.101 s is not (the minimum is
    // read as a single-precision 0.1 s, a hair above the clock's 100 ms).
    clock.advance(90);
    plane.step(4);
    EXPECT_EQ(host.cases.size(), 1u);
    clock.advance(11);
    plane.step(4);
    EXPECT_EQ(host.cases.size(), 2u);

    // A case the factory cannot make is reported and does not start the clock.
    host.makesCases = false;
    clock.advance(101);
    const std::string failed = "Visual cartridge case";
    for (int32_t i = 0; i < 4 && reports.countOf(failed) == 0; ++i)
        plane.step();
    EXPECT_EQ(reports.countOf("Visual cartridge case \"LuaScripts/WorldObjects/Trash/BatchTrashBush.txt\" has not "
                              "created!\n\nAirplane model name: \"Pipit\"\nGun 0\niGunAmmunIdx = 0"),
              1u);
    host.makesCases = true;
    plane.step(4);
    EXPECT_EQ(host.cases.size(), 3u);

    // A slot that ejects no cases asks nothing.
    plane->getGun(0).casesEjected = false;
    clock.advance(1000);
    const size_t asked = host.viewerAsks.size();
    plane.step(10);
    EXPECT_EQ(host.viewerAsks.size(), asked);
    EXPECT_EQ(host.cases.size(), 3u);
}

TEST(PlaneGunsFire, OnlyItsOwnControlFiresAGunOfNoGroupAndASafetyLockHoldsIt)
{
    CGunHost host;
    SArmedPlane plane(host, std::string(kThreeGuns) + "WeaponMode 1 {\n" + gunBlock(2, " WeaponGroupCommon = false\n") + "}\n", 3u);
    plane->press(GunControl::kAllGunsFire);
    plane.step(10);
    // The common group: the shipped guns 0 and 1, not gun 2.
    EXPECT_GT(plane->getGun(0).gun->getRoundsLeft(), 0);
    EXPECT_LT(plane->getGun(0).gun->getRoundsLeft(), 500);
    EXPECT_EQ(plane->getGun(2).gun->getRoundsLeft(), 500);
    plane->release(GunControl::kAllGunsFire);
    plane.step();
    plane->press(GunControl::kGunFire1 + 2);
    plane.step(5);
    EXPECT_LT(plane->getGun(2).gun->getRoundsLeft(), 500);
    // Its safety lock, once pressed, stops it.
    plane->idle();
    plane->hold(GunControl::kGunFire1 + 2);
    plane->press(GunControl::kSafetyLock1 + 2);
    plane.step();
    plane->idle();
    plane->hold(GunControl::kGunFire1 + 2);
    plane.step(20);
    const int32_t locked = plane->getGun(2).gun->getRoundsLeft();
    plane.step(20);
    EXPECT_EQ(plane->getGun(2).gun->getRoundsLeft(), locked);
    EXPECT_GT(plane->getGun(2).gun->getSafetyLockPosition(), 0.5);
}

TEST(PlaneGunsService, RequestsAreServicedOneGunAtATimeInSlotOrder)
{
    CGunHost host;
    SArmedPlane plane(host, std::string(kThreeGuns) + "WeaponMode 1 {\n" + gunBlock(2, " AfterServiceOperationDelay = 0.1\n") + "}\n", 3u);
    // Both reload controls in one step: both accepted.
    plane->press(GunControl::kGunReload1);
    plane->press(GunControl::kGunReload1 + 1);
    plane.step();
    plane->idle();
    EXPECT_EQ(plane->getGun(0).serviceState, 3) << "in its cocking position at once: cocking";
    EXPECT_EQ(plane->getGun(1).serviceState, 1) << "waits for slot 0";
    EXPECT_TRUE(plane->getGun(0).gun->isMainManuallyCocking() || plane->getGun(0).gun->isReserveManuallyCocking());
    // A request while slot 0 is serviced is dropped.
    plane->gunCocking(2);
    plane.step();
    EXPECT_EQ(plane->getGun(2).serviceState, kServiceIdle);
    // Slot 0 finishes (cocking 2.5 s with the engine stopped), then slot 1.
    std::vector<int32_t> states0, states1;
    for (int i = 0; i < 400; ++i)
    {
        plane.step();
        if (states0.empty() || states0.back() != plane->getGun(0).serviceState)
            states0.push_back(plane->getGun(0).serviceState);
        if (states1.empty() || states1.back() != plane->getGun(1).serviceState)
            states1.push_back(plane->getGun(1).serviceState);
    }
    EXPECT_EQ(states0, (std::vector<int32_t>{3, 2, -1}));
    EXPECT_EQ(states1, (std::vector<int32_t>{1, 3, 2, -1}));
    // Cocking threw the chambered round out whole: one round and its mass gone.
    EXPECT_EQ(plane->getGun(0).gun->getRoundsLeft(), 499);
    EXPECT_EQ(plane->getGun(0).rounds, 499);
    EXPECT_EQ(plane->getGun(0).gun->getCurrentBeltElement(), 1);
    EXPECT_TRUE(plane->getGun(0).gun->isReadyForFire());
}

TEST(PlaneGunsAmmunition, UnlimitedAmmunitionTakesNoMassAndTheOrdinaryBeltResumesWhereItStopped)
{
    CGunHost host;
    SArmedPlane plane(host);
    plane->getGun(0).fireCommand = true;
    plane.step(10);
    const int32_t fired = 500 - plane->getGun(0).gun->getRoundsLeft();
    ASSERT_GT(fired, 0);
    const double mass = plane->getAeroplane()->getItemAddedMass(0);
    plane->getGun(0).fireCommand = false;
    plane.step();

    plane->setUnlimAmmo(true);
    EXPECT_EQ(plane->getGun(0).gun->getAmmunitionBelt(), plane->getGun(0).unlimitedBelt.get());
    EXPECT_EQ(plane->getGun(0).gun->getCurrentBeltElement(), fired);
    plane->getGun(0).fireCommand = true;
    plane.step(10);
    plane->getGun(0).fireCommand = false;
    plane.step();
    const int32_t unlimitedAt = plane->getGun(0).gun->getCurrentBeltElement();
    EXPECT_GT(unlimitedAt, fired);
    EXPECT_DOUBLE_EQ(plane->getAeroplane()->getItemAddedMass(0), mass) << "no mass leaves with unlimited rounds";

    plane->setUnlimAmmo(false);
    EXPECT_EQ(plane->getGun(0).gun->getAmmunitionBelt(), plane->getGun(0).belt.get());
    EXPECT_EQ(plane->getGun(0).gun->getRoundsLeft(), 500 - fired);
    // On again: the unlimited belt goes on past the rounds already fired.
    plane->setUnlimAmmo(true);
    EXPECT_EQ(plane->getGun(0).gun->getCurrentBeltElement(), fired);
    EXPECT_EQ(plane->getGun(0).unlimitedBelt->getCartridgeStatus(fired - 1), Kestrin::CARTRIDGE_NONE);

    // An empty gun with unlimited ammunition is serviced and gets a fresh belt.
    plane->getGun(1).gun->unloadAmmunitionBelt();
    for (int i = 0; i < 300 && plane->getGun(1).gun->getRoundsLeft() == 0; ++i)
        plane.step();
    EXPECT_GT(plane->getGun(1).gun->getRoundsLeft(), 400);
}

TEST(PlaneGunsAmmunition, MassGoesOnWithTheBeltAndComesOffRoundByRoundThenWhole)
{
    CGunHost host;
    CReports reports;
    SArmedPlane plane(host, "GunAmmunition 3 { RoundsInMagazine = 30; ExpendableMass = 3; ResidualMass = 1 }\n"
                            "Ammunition 1 { name = \"Light\"; GunAmmunition0 = 3 }\n");
    SPlaneGun& gun = plane->getGun(0);
    ASSERT_EQ(plane->setAmmunitionMass(0, false), 0); // the shipped belt off
    plane->applyPayloadVariant(1);
    const double before = plane->getAeroplane()->getItemAddedMass(0);
    ASSERT_EQ(plane->setAmmunitionMass(0, true), 0);
    EXPECT_NEAR(plane->getAeroplane()->getItemAddedMass(0) - before, 30 * 0.1 + 1, 1e-9);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(plane->releaseRoundMass(0), 0);
    EXPECT_EQ(gun.rounds, 20);
    ASSERT_EQ(plane->setAmmunitionMass(0, false), 0);
    EXPECT_NEAR(plane->getAeroplane()->getItemAddedMass(0), before, 1e-9) << "the residual mass and 20 rounds";
    EXPECT_FALSE(gun.ammunitionLoaded);
    EXPECT_EQ(plane->releaseRoundMass(0), PlaneResult::kNotExists);
    // Loaded and used up: the last release reports and changes nothing.
    ASSERT_EQ(plane->setAmmunitionMass(0, true), 0);
    for (int i = 0; i < 30; ++i)
        plane->releaseRoundMass(0);
    EXPECT_EQ(plane->releaseRoundMass(0), 6);
    EXPECT_EQ(reports.countOf("There is no rounds any more in the Gun 1 ammunition!\niRounds = 0"), 1u);
}

TEST(PlaneGunsAmmunition, EachSlotsAmmunitionKindIsTheCurrentVariantsAfterEveryChange)
{
    CGunHost host;
    CReports reports; // the out-of-range variant's report
    SArmedPlane plane(host, "Ammunition 9 { name = \"Light\"; GunAmmunition0 = 3; GunAmmunition1 = 2 }\n"
                            "Ammunition 10 { name = \"Heavy\"; GunAmmunition0 = 1; GunAmmunition1 = 4; GunAmmunition2 = 0 }\n");
    // Back and forth between the variants: every slot follows the last one
    // chosen, whatever was chosen before.
    const struct
    {
        int32_t variant;
        int32_t slot0, slot1, slot2;
    } steps[] = {{9, 3, 2, -1}, {10, 1, 4, 0}, {9, 3, 2, -1}, {200, -2, -2, -2}, {10, 1, 4, 0}};
    for (const auto& step : steps)
    {
        plane->setPayloadVariant(step.variant);
        const int32_t variant = plane->getCurrentPayloadVariant();
        const auto& expected = plane->getPlaneConfig().payloadVariants[static_cast<size_t>(variant)].gunAmmunition;
        for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
            EXPECT_EQ(plane->getGunAmmunitionIndex(slot), expected[static_cast<size_t>(slot)])
                << "variant " << step.variant << ", slot " << slot;
        if (step.slot0 != -2) // an out-of-range variant is variant 0: the shipped one, compared above
        {
            EXPECT_EQ(plane->getGunAmmunitionIndex(0), step.slot0) << step.variant;
            EXPECT_EQ(plane->getGunAmmunitionIndex(1), step.slot1) << step.variant;
            EXPECT_EQ(plane->getGunAmmunitionIndex(2), step.slot2) << step.variant;
        }
        EXPECT_EQ(plane->getGunAmmunitionIndex(-1), -1);
        EXPECT_EQ(plane->getGunAmmunitionIndex(kPlaneGuns), -1);
    }
}

TEST(PlaneGunsAmmunition, AGunWhosePartIsShotOffIsUnloadedOnceAndKeepsItsSlot)
{
    CGunHost host;
    SArmedPlane plane(host, std::string(kThreeGuns) + "WeaponMode 1 {\n" + gunBlock(2, "") + "}\n", 3u);
    // Gun 2 on the left wing.
    plane->getGun(2).attachItem = 1;
    plane->getAeroplane()->setItemExists(1, false);
    plane->requestGunsCheck();
    plane.step();
    EXPECT_TRUE(plane->getGun(2).taken);
    EXPECT_FALSE(plane->getGun(2).itemPresent);
    EXPECT_EQ(plane->getGun(2).gun->getAmmunitionBelt(), nullptr);
    EXPECT_NE(plane->getGun(0).gun->getAmmunitionBelt(), nullptr);
}

TEST(PlaneGunsCockpit, RoundsCounterWheelsTurnTheShortWay)
{
    struct SCase
    {
        int32_t from, to;
        std::array<uint8_t, 3> forward; // after the change
        std::array<double, 3> settled;
    } cases[] = {
        {10, 9, {0, 0, 1}, {0.9, 0.0, 0.0}},  // ones 0 -> 9 and tens 1 -> 0 backwards
        {0, 3, {1, 1, 1}, {0.3, 0.0, 0.0}},
        {0, 7, {0, 1, 1}, {0.7, 0.0, 0.0}},
        {250, 255, {1, 1, 1}, {0.5, 0.5, 0.2}}, // five apart keeps the direction
        {199, 200, {1, 1, 1}, {0.0, 0.0, 0.2}},
    };
    for (const SCase& c : cases)
    {
        std::array<int32_t, 3> digits{};
        std::array<double, 3> wheels{};
        std::array<uint8_t, 3> forward{1, 1, 1};
        for (int i = 0; i < 200; ++i)
            stepRoundsCounter(c.from, digits, wheels, forward);
        stepRoundsCounter(c.to, digits, wheels, forward);
        EXPECT_EQ(forward, c.forward) << c.from << " -> " << c.to;
        for (int i = 0; i < 200; ++i)
            stepRoundsCounter(c.to, digits, wheels, forward);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(wheels[k], c.settled[k], 1e-9) << c.from << " -> " << c.to << " wheel " << k;
    }
    // From 10 to 9 the ones wheel passes through the wrap, never through 0.5.
    std::array<int32_t, 3> digits{};
    std::array<double, 3> wheels{};
    std::array<uint8_t, 3> forward{1, 1, 1};
    for (int i = 0; i < 200; ++i)
        stepRoundsCounter(10, digits, wheels, forward);
    for (int i = 0; i < 10; ++i)
    {
        stepRoundsCounter(9, digits, wheels, forward);
        EXPECT_TRUE(wheels[0] == 0 || wheels[0] > 0.85) << wheels[0];
    }
}

TEST(PlaneGunsCockpit, TheReadyLampWritesOnlyWhileItMoves)
{
    CGunHost host;
    SArmedPlane plane(host);
    plane->gunReadyLampArg(0, 1);
    EXPECT_EQ(plane->getGun(0).lampValue, 1);
    float value = 0;
    EXPECT_TRUE(plane->getCommandByte(CMD_COCKPIT_ARG_BASE + 476, 1, &value));
    EXPECT_EQ(value, 1.0f);
    // Already at its end: nothing written.
    plane->setArgCommandByte(476, 1, 0.5f);
    plane->gunReadyLampArg(0, 1);
    EXPECT_TRUE(plane->getCommandByte(CMD_COCKPIT_ARG_BASE + 476, 1, &value));
    EXPECT_NEAR(value, 0.5f, 1.0 / 255);
    // Without the cockpit's lamp supply the lamp moves but shows dark.
    Kestrin::CCockpitInstruments& cockpit = *plane->getAeroplane()->getPointerToCockpitInstruments();
    cockpit.setLampSupply(0, 0.5);
    plane->gunReadyLampArg(1, 2);
    EXPECT_EQ(plane->getGun(1).lampValue, 1);
    EXPECT_TRUE(plane->getCommandByte(CMD_COCKPIT_ARG_BASE + 476, 2, &value));
    EXPECT_EQ(value, 0.0f);
    // The drum turns one sixth at the change to ready.
    for (int i = 0; i < 3; ++i)
        plane->gunReadyCounterArg(0, 0);
    EXPECT_NEAR(plane->getGun(0).drumValue, 1.0 / 6, 1e-12);
    EXPECT_FALSE(plane->getGun(0).drumStepRunning);
    EXPECT_TRUE(plane->getGun(0).lastReady);
}

TEST(PlaneGunsAiming, AParallaxChangeLimitsTheDistanceAndAimsTheFixedGunsAgain)
{
    CGunHost host;
    CReports reports;
    SArmedPlane plane(host);
    plane.step();
    ASSERT_TRUE(plane->isConvergenceDone());
    auto yawOf = [&](int32_t slot) {
        const double* rows = plane->getGun(slot).currentPosition->getOrientation();
        return std::atan2(rows[2], rows[0]);
    };
    auto pitchOf = [&](int32_t slot) { return std::asin(plane->getGun(slot).currentPosition->getOrientation()[1]); };
    // Gun 0 at z = -0.3 turns right, gun 1 left, towards the point 150 m
    // ahead of the sight (x -0.6, y 0.9).
    EXPECT_NEAR(yawOf(0), std::atan(0.3 / (150 - 0.6 - 1.2)), 1e-9);
    EXPECT_NEAR(yawOf(1), -yawOf(0), 1e-12);
    const double pitch150 = pitchOf(0);
    EXPECT_GT(pitch150, 0) << "up to the sight's height, and for the drop";

    plane->setParallaxDistance(40);
    EXPECT_EQ(plane->getParallaxDistance(), 50);
    EXPECT_EQ(reports.countOf("distance is out of range: [50...1000] meters!\nDistance = 40.000000 and wil be limited "
                              "to 50!"),
              1u);
    EXPECT_FALSE(plane->isConvergenceDone());
    float byte = 1;
    ASSERT_TRUE(plane->getCommandByte(CMD_PLANE_PAYLOAD, 1, &byte));
    EXPECT_EQ(byte, 0.0f);
    plane.step();
    EXPECT_TRUE(plane->isConvergenceDone());
    EXPECT_NEAR(yawOf(0), std::atan(0.3 / (50 - 0.6 - 1.2)), 1e-9);
    EXPECT_GT(pitchOf(0), pitch150);
}

TEST(PlaneGunsAiming, AGunAheadOfTheConvergencePointIsReportedAndNotTurned)
{
    CGunHost host;
    CReports reports;
    // Gun 2 sits 200 m ahead: beyond the point 150 m ahead of the sight.
    SArmedPlane plane(host, std::string(kThreeGuns) + "WeaponMode 1 {\n" + gunBlock(2).replace(gunBlock(2).find("1, 0.5, 0"), 9, "200, 0.5, 0") + "}\n", 3u);
    plane.step();
    EXPECT_EQ(reports.countOf("Horizontal distance from Gun 2 to the Target = -50.600000 meters!"), 1u);
    const double* rows = plane->getGun(2).currentPosition->getOrientation();
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[2], 0);
}

namespace
{
class CTargetBody : public CPhysicsBody
{
public:
    CTargetBody(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t type, int16_t country, double x, double y,
                double z)
        : CPhysicsBody(gid, 0, owner, type)
    {
        getAttr().m_CountryID = country;
        at[0] = x;
        at[1] = y;
        at[2] = z;
    }
    const double* getPosition() const override { return at; }
    const float* getVelocity() const override { return velocity; }
    double at[3];
    float velocity[3] = {0, 0, 0};
};
} // namespace

TEST(PlaneGunsAiming, TheAimingAidTakesTheNearestEnemyAheadWithinItsCone)
{
    CGunHost host;
    SArmedPlane plane(host);
    plane->setPlayerAboard(true);
    // The aircraft is at (0, 10, 0) looking along +x.
    struct SCase
    {
        int32_t type;
        int16_t country;
        double x, y, z;
    } bodies[] = {
        {GOT_PLANE, 102, 100, 10, 0},    // a friend
        {GOT_PLANE, 201, -100, 10, 0},   // behind
        {GOT_PLANE, 201, 650, 10, 0},    // beyond 600 m
        {GOT_PLANE, 201, 200, 10, 260},  // more than 45 degrees off the nose
        {GOT_TRASH, 201, 50, 10, 0},     // no target kind
        {GOT_PLANE, 201, 300, 10, 0},
        {GOT_TANK, 202, 250, 0, 40},     // the nearest enemy
        {GOT_AEROSTAT, 201, 0.5, 10, 0}, // within a metre
    };
    std::vector<std::unique_ptr<CTargetBody>> targets;
    int32_t gid = 0x2000;
    for (const SCase& c : bodies)
    {
        targets.push_back(std::make_unique<CTargetBody>(gid += 0x400, &host, c.type, c.country, c.x, c.y, c.z));
        host.bodyList.pushBack(targets.back().get());
    }
    EXPECT_EQ(plane->aimingHelper(), targets[6]->getGID());
    plane->setAimingAid(false);
    EXPECT_EQ(plane->aimingHelper(), 0);
    plane->setAimingAid(true);
    plane->setPlayerAboard(false);
    EXPECT_EQ(plane->aimingHelper(), 0);
}

TEST(PlaneGunsAiming, TheAimingAidLeadsAMovingEnemyWithTheFirstGunThatHasASolution)
{
    CGunHost host;
    SArmedPlane plane(host);
    plane->setPlayerAboard(true);
    // 300 m ahead at the aircraft's height, crossing to the left at 50 m/s.
    CTargetBody enemy(0x2400, &host, GOT_PLANE, 201, 300, 10, 0);
    enemy.velocity[2] = -50;
    host.bodyList.pushBack(&enemy);

    ASSERT_EQ(plane->aimingHelper(), enemy.getGID());
    const SAimingRecord& record = plane->getAimingRecord();
    EXPECT_EQ(record.count, 12);
    EXPECT_EQ(record.leadState, kLeadFound);
    EXPECT_EQ(record.ownId, plane->getGID());
    EXPECT_NEAR(record.ownPosition[1], 10, 1e-9);
    EXPECT_NEAR(record.nosePoint[0], 5000, 1e-6);
    EXPECT_NEAR(record.nosePoint[1], 10, 1e-6);
    // Gun 0 (1.2, 0.4 on the aircraft) finds the lead: the crossing target
    // moves about 50 m/s x 0.4 s of flight, the aim point lies ahead of it
    // and above, for the drop.
    EXPECT_EQ(record.targetIds[0], enemy.getGID());
    EXPECT_NEAR(record.leadOffset[0], 0, 1e-6);
    EXPECT_NEAR(record.leadOffset[1], 0, 1e-6);
    EXPECT_LT(record.leadOffset[2], -15);
    EXPECT_GT(record.leadOffset[2], -30);
    const std::array<double, 3>& aim = record.aimPoints[0];
    EXPECT_NEAR(aim[0], 300, 1);
    EXPECT_GT(aim[1], 0);
    EXPECT_NEAR(aim[2], record.leadOffset[2], 2);
    EXPECT_EQ(record.targetVelocities[0], (std::array<double, 3>{0, 0, -50}));
    for (size_t slot = 1; slot < 12; ++slot)
        EXPECT_EQ(record.targetIds[slot], 0) << slot;

    // A gun whose part is gone has no solution: the next gun's is published.
    plane->getGun(0).itemPresent = false;
    plane->aimingHelper();
    EXPECT_EQ(record.leadState, kLeadFound);
    EXPECT_EQ(record.targetIds[0], 0);
    EXPECT_EQ(record.aimPoints[0], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(record.targetIds[1], enemy.getGID());

    // Out of the solver's reach (the enemy flies off too fast to be met)
    // or with the aid off, nothing is published.
    enemy.velocity[0] = 2000;
    plane->aimingHelper();
    EXPECT_EQ(record.leadState, 0);
    EXPECT_EQ(record.targetIds[1], 0);
    enemy.velocity[0] = 0;
    plane->setAimingAid(false);
    EXPECT_EQ(plane->aimingHelper(), 0);
    EXPECT_EQ(record.leadState, 0);
    EXPECT_EQ(record.leadOffset[2], 0);
    EXPECT_EQ(record.targetIds[1], 0);
}

TEST(PlaneGunsAiming, TheAIAimsWithTheAimingGunAndAsksSlotZeroForItsMuzzleAndFlightTime)
{
    CGunHost host;
    SArmedPlane plane(host);
    // A target 400 m ahead climbing at 30 m/s.
    const double target[3] = {400, 10, 0};
    const float velocity[3] = {0, 30, 0};
    double aim[3] = {0, 0, 0}, bullet[3] = {0, 0, 0}, time = 0;
    ASSERT_TRUE(plane->aimGunsAtTarget(3, aim, bullet, target, velocity, time, nullptr));
    EXPECT_GT(time, 0.45);
    EXPECT_LT(time, 0.7);
    EXPECT_NEAR(aim[0], 400 - 1.2, 1);
    EXPECT_GT(aim[1], 30 * time - 0.4) << "ahead of the climbing target";
    EXPECT_GT(bullet[0], 700) << "along the gun, at the bullet's speed";
    EXPECT_FALSE(plane->aimGunsAtTarget(0.2, aim, bullet, target, velocity, time, nullptr)) << "beyond the time limit";

    SGunMuzzleState state;
    plane->getGunMuzzleState(state);
    EXPECT_NEAR(state.position[0], 1.2, 0.2);
    EXPECT_NEAR(state.position[1], 10.4, 0.2);
    EXPECT_NEAR(state.position[2], -0.3, 0.2);
    EXPECT_NEAR(state.velocity[0], 760, 1) << "the bullet's speed from a cold barrel";
    double flight = 0;
    ASSERT_TRUE(plane->getGunBulletFlightTime(400, flight));
    EXPECT_GT(flight, 400 / 760.0);
    EXPECT_LT(flight, 0.7);

    // Slot 0 without rounds answers nothing.
    plane->getGun(0).gun->unloadAmmunitionBelt();
    EXPECT_FALSE(plane->aimGunsAtTarget(3, aim, bullet, target, velocity, time, nullptr));
    plane->getGunMuzzleState(state);
    EXPECT_EQ(state.position[0], 0);
    EXPECT_EQ(state.velocity[0], 0);
    EXPECT_FALSE(plane->getGunBulletFlightTime(400, flight));
}

namespace
{
class CTestGunner : public IGunnerOrderController
{
public:
    explicit CTestGunner(int32_t served) : served(served) {}
    int32_t getServedType() const override { return served; }
    void handleCommand(const SGunnerCommand& command) override { codes.push_back(command.code); }
    int32_t served;
    std::vector<int32_t> codes;
};

class CTestTurret : public CControlled, public IGunnerOrderTurret
{
public:
    CTestTurret(int32_t gid, SimulationSystem::ISimulationHost* owner)
        : CControlled(gid, 0, owner, GOT_VEHICLE_TURRET)
    {
    }
    int32_t getGunnerControllerCount() const override { return static_cast<int32_t>(gunners.size()); }
    IGunnerOrderController* getGunnerController(int32_t i) override { return gunners[static_cast<size_t>(i)]; }
    std::vector<IGunnerOrderController*> gunners;
};
} // namespace

TEST(PlaneGunnerOrders, EachOrderReachesTheTurretsGunnersWithItsRadioText)
{
    CGunHost host;
    SArmedPlane plane(host, "attach 3 { }\nattach 4 { }\n");
    CTestTurret turret(0x2400, &host), copy(0x2800, &host);
    copy.setNetReplica();
    CTestGunner gunner(GOT_VEHICLE_TURRET), driver(GOT_VEHICLE), copied(GOT_VEHICLE_TURRET);
    turret.gunners = {&gunner, &driver};
    copy.gunners = {&copied};
    ASSERT_TRUE(plane->attachChild(&turret, 3));
    ASSERT_TRUE(plane->attachChild(&copy, 4));
    struct SCase
    {
        int32_t control, code;
        const char* radio;
    } cases[] = {
        {268, 10001, "tp_gun_fireatwill"}, {267, 10000, "tp_gun_ceasefire"}, {274, 10008, nullptr},
        {275, 10009, "tp_gun_retfire"},    {269, 10002, nullptr},            {270, 10003, "tp_gun_gndfire"},
        {271, 10004, "tp_gun_rngshort"},   {272, 10005, "tp_gun_rnglong"},   {273, 10006, "tp_gun_rngmed"},
    };
    const std::string sender = std::to_string(plane->getGID()) + " 4 ";
    for (const SCase& c : cases)
    {
        gunner.codes.clear();
        host.radio.clear();
        plane->press(c.control);
        plane.step();
        plane->hold(c.control);
        plane.step(); // held: no second order
        plane->idle();
        EXPECT_EQ(gunner.codes, std::vector<int32_t>{c.code}) << c.control;
        EXPECT_EQ(host.radio, c.radio ? std::vector<std::string>{sender + c.radio} : std::vector<std::string>{})
            << c.control;
    }
    EXPECT_TRUE(driver.codes.empty()) << "a controller that serves no turret";
    EXPECT_TRUE(copied.codes.empty()) << "a network copy of a turret";
    plane->detachChild(&turret);
    plane->detachChild(&copy);
}

TEST(PlaneGunnerOrders, AnAircraftWithoutTurretsStillSendsTheRadioText)
{
    CGunHost host;
    SArmedPlane plane(host);
    plane->press(268);
    plane.step();
    EXPECT_EQ(host.radio, std::vector<std::string>{std::to_string(plane->getGID()) + " 4 tp_gun_fireatwill"});
}

TEST(PlaneGunsFire, BulletSpeedComesFromTheEntryOfTheGunElseTheDefault)
{
    CGunHost host;
    CReports reports;
    host.setConfig("speeds.txt", "DefaultBulletSpeed = 700\nBulletSpeed = \"MG 7.92\", 810\nBulletSpeed = \"Other\", 900\n"
                                 "BulletSpeed = \"MG 7.92\", 820\n");
    host.setConfig("none.txt", "Mass = 0.01\n");
    EXPECT_EQ(CPlane::readBulletSpeed(&host, "MG 7.92", "speeds.txt"), 820);
    EXPECT_EQ(CPlane::readBulletSpeed(&host, "MG 7.9", "speeds.txt"), 700);
    EXPECT_EQ(CPlane::readBulletSpeed(&host, "MG 7.92", "none.txt"), 800);
    EXPECT_EQ(CPlane::readBulletSpeed(&host, "MG 7.92", "missing.txt"), 800);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::readBulletSpeed: ASSERTE!"), 1u);
}

// The walk ahead asks, with the aircraft's object, for the blocks kept apart
// from it that every tick reads: each taken gun slot's first line (and no
// slot left empty), the stores' bomb series and ripple slots, the pilot, the
// terrain and the sound switches' offsets. A block left out is read from
// memory by every tick of a large fleet.
TEST(PlaneGunsWalkAhead, TheBlocksKeptApartThatEveryTickReadsAreAskedWithTheObject)
{
    CGunHost host;
    SArmedPlane armed(host);
    const CPlane& plane = *armed.plane;
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { plane.prefetchObjectLines(asks); });
    const auto asked = [&listed](const void* data, size_t bytes)
    { return test_support::asksCover(listed, data, bytes); };
    int taken = 0;
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        const SPlaneGun& gun = plane.getGun(slot);
        taken += gun.taken ? 1 : 0;
        EXPECT_EQ(asked(&gun, Kestrin::kCacheLineBytes), gun.taken) << "slot " << slot;
    }
    EXPECT_EQ(taken, 2) << "the two nose guns";

    ASSERT_NE(plane.getPilot(), nullptr);
    ASSERT_NE(plane.getTerrain(0), nullptr);
    const CCommandSlots& sounds = plane.getSoundSlots();
    ASSERT_NE(sounds.offsetsApart(), nullptr) << "the sound switches are a long run";
    const SPlaneStores& stores = plane.getStores();
    const struct
    {
        const void* data;
        size_t bytes;
        const char* what;
    } blocks[] = {
        {&stores.bombSeries, sizeof(stores.bombSeries), "bomb series"},
        {stores.rippleSlot.data(), sizeof(stores.rippleSlot), "ripple slots"},
        {plane.getPilot(), sizeof(Kestrin::CPilot), "pilot"},
        {plane.getTerrain(0), sizeof(Kestrin::CEarth_Terrain), "terrain"},
        {sounds.offsetsApart(), sounds.offsetsApartBytes(), "sound switches' offsets"},
    };
    for (const auto& block : blocks)
        EXPECT_TRUE(asked(block.data, block.bytes)) << block.what;
}

// Of the aircraft's object and its aeroplane the walk asks for the
// stretches a tick reads, not the whole: the body's transforms, the sound
// slots, the animation record, the aeroplane's body and cockpit, but not
// the last state sent, the cockpit's release slots nor the aeroplane's
// draw-argument pages' table beyond the lines that point at pages. Every stretch stays inside its
// block (members laid in another order would turn one inside out).
TEST(PlaneGunsWalkAhead, OfTheObjectAndItsAeroplaneTheStretchesTheTickReadsAreAsked)
{
    CGunHost host;
    SArmedPlane armed(host);
    const CPlane& plane = *armed.plane;
    const Kestrin::CAeroplane* aeroplane = plane.getAeroplane();
    ASSERT_NE(aeroplane, nullptr);
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { plane.prefetchObjectLines(asks); });
    const auto asked = [&listed](const void* data, size_t bytes)
    { return test_support::asksCover(listed, data, bytes); };
    // The bytes listed inside [block, block + bytes), each stretch that
    // starts there ending there too.
    const auto askedInside = [&listed](const void* block, size_t bytes)
    {
        const char* first = static_cast<const char*>(block);
        size_t inside = 0;
        for (const Kestrin::SAskedStretch& stretch : listed)
        {
            const char* from = static_cast<const char*>(stretch.data);
            if (from < first || from >= first + bytes)
                continue;
            EXPECT_LE(from + stretch.bytes, first + bytes) << "a stretch runs past its block";
            inside += stretch.bytes;
        }
        return inside;
    };
    const auto touched = [&listed](const void* data, size_t bytes)
    { return test_support::asksTouch(listed, data, bytes); };
    Kestrin::CAeroplane& flown = *plane.getAeroplane();
    const struct
    {
        const void* data;
        size_t bytes;
        const char* what;
    } read[] = {
        {plane.getWorldTransform(), 16 * sizeof(double), "world transform"},
        {plane.getLocalTransform(), 16 * sizeof(double), "local transform"},
        {&plane.getSoundSlots(), sizeof(CCommandSlots), "sound slots"},
        {&plane.getAnimationRecord(), sizeof(SPlaneAnimationState), "animation record"},
        {aeroplane->getPointerToDynamicBody(), sizeof(Kestrin::CDynamicBody), "aeroplane's body"},
        {&flown.getPointerToCockpitInstruments()->getPayloadLists().m_nBombSlots, 3 * sizeof(int32_t), "payload lists' counts"},
        {plane.getDecalQueue().headBegin(),
         static_cast<size_t>(reinterpret_cast<const char*>(&plane.getDecalQueue() + 1) -
                             static_cast<const char*>(plane.getDecalQueue().headBegin())),
         "decal queue's head"},
    };
    for (const auto& block : read)
        EXPECT_TRUE(asked(block.data, block.bytes)) << block.what;
    // The cockpit's release slots, read on a release only: their counts
    // and markers, not the slots.
    const Kestrin::CCockpitInstruments& cockpit = *flown.getPointerToCockpitInstruments();
    for (const Kestrin::SReleaseRequest* request : {&cockpit.getBombReleaseRequest(), &cockpit.getRocketLaunchRequest()})
    {
        EXPECT_TRUE(asked(&request->m_nCount, sizeof(request->m_nCount)));
        EXPECT_TRUE(asked(&request->m_iMarker, sizeof(request->m_iMarker)));
        EXPECT_FALSE(touched(request->m_aSlots, sizeof(request->m_aSlots)));
    }
    // The last state sent: none of its lines but the two it shares.
    const uint8_t* lastSent = plane.getLastSentState();
    EXPECT_FALSE(touched(lastSent + Kestrin::kCacheLineBytes, kMaxSavedStateLength - 2 * Kestrin::kCacheLineBytes));
    EXPECT_LT(askedInside(&plane, sizeof(CPlane)), sizeof(CPlane) * 3 / 4);
    EXPECT_LT(askedInside(aeroplane, sizeof(Kestrin::CAeroplane)), sizeof(Kestrin::CAeroplane) * 3 / 4);
}

// The aircraft's object lays what its tick reads together in a few
// stretches, and its walk asks those: each member of the table that every
// tick reads lies in an asked stretch, each member that a tick leaves lies
// outside them all, and of the records kept by engine the walk asks those
// of the engines the aircraft has. A member moved out of its stretch, or a
// stretch asked by bounds that no longer hold it, shows here.
TEST(PlaneGunsWalkAhead, TheObjectsMembersTheTickReadsAreAskedAndThoseItLeavesAreNot)
{
    CGunHost host;
    SArmedPlane armed(host);
    const CPlane& plane = *armed.plane;
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { plane.prefetchObjectLines(asks); });
    const auto touched = [&listed](const void* data, size_t bytes)
    { return test_support::asksTouch(listed, data, bytes); };
    const SPlaneConfig& config = plane.getPlaneConfig();
    const SExteriorAnimationData& exterior = plane.getExteriorAnimationData();
    const SPlaneSoundState& sound = plane.getSoundState();
    ASSERT_EQ(plane.getNumEngines(), 1) << "a trainer of one engine";
    const struct
    {
        const void* data;
        size_t bytes;
        bool read; // every tick reads it
        const char* what;
    } members[] = {
        {&plane.getEngineAirWash(0), sizeof(SEngineAirWash), true, "first engine's air wash"},
        {&plane.getClassicFuelTank(0), sizeof(SClassicFuelTank), true, "first classic tank"},
        {&plane.getFuelEffects(), sizeof(TFuelEffects), true, "fuel effects"},
        {&plane.getOilRadiatorDamage(0), sizeof(SPlaneRadiatorDamage), true, "oil radiator's damage"},
        {&plane.getSiren(1), sizeof(SPlaneSirenRecord), true, "last siren"},
        {&config.payloadSlots, sizeof(config.payloadSlots), true, "payload slots"},
        {&config.payloadDoorSlots, sizeof(config.payloadDoorSlots), true, "payload door slots"},
        {&config.flareDisabled, sizeof(config.flareDisabled), true, "flare flag"},
        {&plane.getPerformance().priorityType, sizeof(int32_t), true, "priority type"},
        {&exterior.caches.bombBayDoors, sizeof(exterior.caches.bombBayDoors), true, "bomb-bay doors' cache"},
        {&exterior.caches.valuesRevision, sizeof(exterior.caches.valuesRevision), true, "caches' revision"},
        {&exterior.engines[0], sizeof(SExteriorEngineAnimation), true, "engine's exterior record"},
        {&exterior.oilCoolers, sizeof(exterior.oilCoolers), true, "exterior oil coolers"},
        {&exterior.fuelTanks, sizeof(exterior.fuelTanks), true, "exterior tanks"},
        {&plane.getAnimationRecord(), sizeof(SPlaneAnimationState), true, "animation record"},
        {&sound.guns, sizeof(sound.guns), true, "guns' sounds"},
        {&sound.engines[0], sizeof(SPlaneEngineSound), true, "engine's sound"},
        {static_cast<const COxygenProvider*>(&plane), sizeof(COxygenProvider), true, "oxygen provider"},
        {&plane.getWheel(0), sizeof(SPlaneWheel), false, "wheels"},
        {&plane.getPartProtection(), sizeof(TPlanePartProtectionMap), false, "parts' armour"},
        {&plane.getBombSightRecord(), sizeof(SPlaneBombSightRecord), false, "bomb sight"},
        {&plane.getGunStateCounters(), sizeof(plane.getGunStateCounters()), false, "guns' state counters"},
        {&plane.getNetEngine(0), sizeof(SPlaneNetEngine), false, "network copy's engines"},
        {&plane.getTurretConfigs(), sizeof(plane.getTurretConfigs()), false, "turret configurations"},
        {&config.gunCoord, sizeof(config.gunCoord), false, "guns' places"},
        {&plane.getCollisionMap(), sizeof(TPlaneCollisionMap), false, "collision map"},
        {&exterior.caches.frames, sizeof(exterior.caches.frames), false, "cached frames"},
        {&sound.engines[1], sizeof(SPlaneEngineSound) * (sound.engines.size() - 1), false, "sounds of absent engines"},
        {&exterior.engines[1], sizeof(SExteriorEngineAnimation) * (exterior.engines.size() - 1), false,
         "exterior records of absent engines"},
    };
    for (const auto& member : members)
        EXPECT_EQ(touched(member.data, member.bytes), member.read) << member.what;
    // Of the object's bytes the walk asks fewer than three in five.
    size_t inside = 0;
    const char* first = reinterpret_cast<const char*>(&plane);
    for (const Kestrin::SAskedStretch& stretch : listed)
        if (const char* from = static_cast<const char*>(stretch.data); from >= first && from < first + sizeof(CPlane))
            inside += stretch.bytes;
    EXPECT_LT(inside, sizeof(CPlane) * 3 / 5);
}

// Of the exterior coolers the walk asks the records the aircraft's radiators
// bind, as its last tick counted them, and none after them; it goes on
// from the fuel tanks.
TEST(PlaneGunsWalkAhead, TheWalkAsksTheCoolerRecordsTheRadiatorsBindAndNoneAfter)
{
    CGunHost host;
    SArmedPlane armed(host);
    armed->refreshExteriorAnimationData();
    const CPlane& plane = *armed.plane;
    const SExteriorAnimationData& exterior = plane.getExteriorAnimationData();
    const size_t inUse = exterior.coolersInUse;
    ASSERT_GT(inUse, 0u);
    ASSERT_LT(inUse, static_cast<size_t>(kExteriorCoolers));
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { plane.prefetchObjectLines(asks); });
    for (const auto* records : {&exterior.oilCoolers, &exterior.waterCoolers})
    {
        EXPECT_TRUE(test_support::asksCover(listed, records->data(), inUse * sizeof(SExteriorCoolerAnimation)));
        EXPECT_FALSE(test_support::asksTouch(listed, records->data() + inUse,
                                             (records->size() - inUse) * sizeof(SExteriorCoolerAnimation)));
    }
    EXPECT_TRUE(test_support::asksCover(listed, &exterior.fuelTanks, sizeof(exterior.fuelTanks)));
}

// The sound state's guns' records, whose flags every tick reads, are asked;
// the breaks' done flags after the engines, read on a break only, are not.
TEST(PlaneGunsWalkAhead, TheWalkAsksTheSoundStatesGunsAndNotTheBreaksFlags)
{
    CGunHost host;
    SArmedPlane armed(host);
    const CPlane& plane = *armed.plane;
    const SPlaneSoundState& sound = plane.getSoundState();
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { plane.prefetchObjectLines(asks); });
    EXPECT_TRUE(test_support::asksCover(listed, &sound.guns, sizeof(sound.guns)));
    EXPECT_TRUE(test_support::asksCover(listed, &sound.engines[0], sizeof(SPlaneEngineSound)));
    EXPECT_FALSE(test_support::asksTouch(listed, &sound.gearDoorDone, sizeof(sound.gearDoorDone)));
    EXPECT_FALSE(test_support::asksTouch(listed, &sound.bulgeDone, sizeof(sound.bulgeDone)));
}

// The command monitor's walk asks of the aircraft, at its first depth, the
// few members its step reads (the profile's priority, the flare flag, the
// guns' block) and those of the body's readers, a few lines of the object
// and not the stretches of the tick.
TEST(PlaneGunsWalkAhead, TheMonitorsWalkAsksTheFewMembersItsStepReads)
{
    CGunHost host;
    SArmedPlane armed(host);
    const CPlane& plane = *armed.plane;
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { plane.prefetchForMonitor(asks, 0); });
    const auto asked = [&listed](const void* data, size_t bytes)
    { return test_support::asksCover(listed, data, bytes); };
    EXPECT_TRUE(asked(&plane.getPerformance().priorityType, sizeof(int32_t))) << "priority type";
    EXPECT_TRUE(asked(&plane.getPlaneConfig().flareDisabled, sizeof(bool))) << "flare flag";
    EXPECT_FALSE(asked(&plane.getPlaneConfig().payloadSlots, sizeof(plane.getPlaneConfig().payloadSlots)))
        << "the payload slots, which the tick reads and the monitor does not";
    std::vector<uintptr_t> lines;
    const uintptr_t first = reinterpret_cast<uintptr_t>(&plane);
    for (const Kestrin::SAskedStretch& stretch : listed)
    {
        const uintptr_t from = reinterpret_cast<uintptr_t>(stretch.data);
        if (from < first || from >= first + sizeof(CPlane) || stretch.bytes == 0)
            continue;
        const uintptr_t last = (from + stretch.bytes - 1) / Kestrin::kCacheLineBytes;
        for (uintptr_t line = from / Kestrin::kCacheLineBytes; line <= last; ++line)
            lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    EXPECT_LE(lines.size(), 24u) << "lines of the object asked";
}

// The aeroplane's walk ahead asks, of each taken slot's carriage and gun,
// what a step that does not fire reads: the tail of each object from the
// carriage's gun-position argument and from the gun's safety-lock argument
// on (the arguments, the state, the sounds, the magazine count), with the
// belt; not the poses and the rest of the performances before them. Of the
// airframe's parts it asks the list and which exist, not the parts
// themselves, which the tick does not read.
TEST(PlaneGunsWalkAhead, TheAeroplaneAsksForTheGunsTailsAndThePartsListNotTheParts)
{
    CGunHost host;
    SArmedPlane armed(host);
    const CPlane& plane = *armed.plane;
    Kestrin::CAeroplane* aeroplane = plane.getAeroplane();
    ASSERT_NE(aeroplane, nullptr);
    const std::vector<Kestrin::SAskedStretch> listed =
        test_support::listAsks([&](Kestrin::CLineAsks& asks) { aeroplane->prefetchForNextStep(asks); });
    const auto asked = [&listed](const void* data, size_t bytes)
    { return test_support::asksCover(listed, data, bytes); };
    const auto toEnd = [](const auto* object, const void* from)
    { return static_cast<size_t>(reinterpret_cast<const char*>(object + 1) - static_cast<const char*>(from)); };
    int taken = 0;
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        const SPlaneGun& gun = plane.getGun(slot);
        if (!gun.taken)
            continue;
        ++taken;
        ASSERT_TRUE(gun.carriage && gun.gun) << "slot " << slot;
        const Kestrin::CCarriage& carriage = *gun.carriage;
        const Kestrin::CGun& weapon = *gun.gun;
        const void* carriageTail = &carriage.getPerformance().gunPositionArg;
        const void* gunTail = &weapon.getPerformance().safetyLockArg;
        EXPECT_TRUE(asked(carriageTail, toEnd(&carriage, carriageTail))) << "slot " << slot;
        EXPECT_TRUE(asked(gunTail, toEnd(&weapon, gunTail))) << "slot " << slot;
        ASSERT_NE(weapon.getAmmunitionBelt(), nullptr) << "slot " << slot;
        EXPECT_TRUE(asked(weapon.getAmmunitionBelt(), sizeof(Kestrin::CAmmunitionBelt))) << "slot " << slot;
        EXPECT_FALSE(asked(carriage.getPerformance().position, 1)) << "slot " << slot;
        EXPECT_FALSE(asked(&weapon.getPerformance().name, 1)) << "slot " << slot;
    }
    EXPECT_EQ(taken, 2) << "the two nose guns";

    const std::vector<Kestrin::CSimpleObject*>& parts = aeroplane->getPointersToItems();
    ASSERT_FALSE(parts.empty());
    EXPECT_TRUE(asked(parts.data(), parts.size() * sizeof(parts[0])));
    EXPECT_TRUE(asked(aeroplane->getExistsItems(), parts.size()));
    for (const Kestrin::CSimpleObject* part : parts)
        EXPECT_FALSE(asked(part, 1));
}
