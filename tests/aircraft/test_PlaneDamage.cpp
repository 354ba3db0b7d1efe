// The aircraft's damage: a projectile's hit and its push, the armour of the
// struck part, the order of the systems stages, holes and leaks, radiator,
// fuel and oxygen hits, tank fires and explosions, fire on board, ammunition
// boxes, the explosion kinds and the tanks' charge, and the state queries.
#include "GunTestHost.h"
#include "PlaneCrew.h"
#include "PlaneSystemSteps.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneDamageTables.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::rifleRound;
using aircraft_test::unitPart;
using aircraft_test::SPlane;

namespace
{
constexpr const char* kRound = "LuaScripts/WorldObjects/Bullets/hit_round.txt";

// An effect as the damage made it: its name, place and what it was told.
class CRecordedEffect : public CBatchItemDouble
{
public:
    explicit CRecordedEffect(std::string name) : CBatchItemDouble("effect"), name(std::move(name)) {}
    void setTntEquivalent(float value) override { tnt = value; }
    void setAttackerId(int32_t id) override { attacker = id; }
    void setTrashMatrix(const float[3][3]) override { matrix = true; }
    void setTrashVelocity(const float* v, float s) override
    {
        spread = s;
        std::copy(v, v + 3, velocity);
    }
    std::string name;
    float tnt = -1;
    int32_t attacker = 0;
    bool matrix = false;
    float velocity[3] = {0, 0, 0};
};

class CEffectsHost : public CDamageHost
{
public:
    CBatchObject* createBatchObject(const char* name, uint32_t) override
    {
        recorded.push_back(std::make_unique<CRecordedEffect>(name));
        return recorded.back().get();
    }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& e : recorded)
            n += e->name == name ? 1 : 0;
        return n;
    }
    const CRecordedEffect* find(const std::string& name) const
    {
        for (const auto& e : recorded)
            if (e->name == name)
                return e.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<CRecordedEffect>> recorded;
};

class PlaneDamageTest : public ::testing::Test
{
protected:
    // Seeds whose draw at position (after skip draws) falls just below p
    // (three) and just above it (three): the law decides each of them.
    static std::vector<uint32_t> seedsAround(double p, int skip)
    {
        std::vector<uint32_t> below, above;
        for (uint32_t seed = 1; seed < 100000 && (below.size() < 3 || above.size() < 3); ++seed)
        {
            Kestrin::CRandomizer::instance().setSeed(seed);
            for (int i = 0; i < skip; ++i)
                Kestrin::CRandomizer::instance().getRandom();
            const double r = Kestrin::CRandomizer::instance().getRandom();
            if (r < p && r > p * 0.8 && below.size() < 3)
                below.push_back(seed);
            else if (r >= p && r < p * 1.2 && above.size() < 3)
                above.push_back(seed);
        }
        below.insert(below.end(), above.begin(), above.end());
        return below;
    }
    void SetUp() override
    {
        host.setConfig(kRound, aircraft_test::fixture("hit_round.txt").c_str());
        Kestrin::CRandomizer::instance().setSeed(12345);
    }
    // A round at a speed along +x hitting a part of the aircraft at rest;
    // each call a round of its own unless the round (its serial) is given.
    void shoot(CPlane& plane, const char* part, float speed, int32_t attacker = 0x2400, float normalX = 0,
               int32_t round = -1)
    {
        if (round < 0)
            round = m_iNextRound++;
        SHitRecord hit;
        hit.m_Part.m_pName = part;
        hit.m_Normal[0] = normalX;
        const double* at = plane.getPosition();
        std::copy(at, at + 3, hit.m_Position);
        const float velocity[3] = {speed, 0, 0};
        SShot shot;
        shot.m_pAmmoPath = kRound;
        SHitResult result;
        plane.onHit(&result, attacker, &shot, &hit, hit.m_Position, hit.m_Normal, velocity, round << 10 | (attacker & 0x3FF));
    }

    CEffectsHost host;
    int32_t m_iNextRound = 7;
};
} // namespace

TEST_F(PlaneDamageTest, ARoundPushesTheStruckItemAndAPiercingOneReachesTheSystemsBehindItsArmour)
{
    CReports reports;
    // The engine behind 2.5 mm of armour: half of the round's 100 passes.
    SPlane plain(host, aircraft_test::shippedConfig("pipit"));
    SPlane armoured(host,
                    aircraft_test::shippedConfig("pipit") + "PlanePartProtection { PartName = \"~eng01\"; DirectHitArmor = 2.5 }\n",
                    false, 101, 0x1800);
    ASSERT_TRUE(plain->initKestrin());
    ASSERT_TRUE(armoured->initKestrin());
    shoot(*plain.plane, "~eng01", 900);
    shoot(*armoured.plane, "~eng01", 900);
    EXPECT_NEAR(plain->getAeroplane()->getPointerToEngine(0)->getLife(), 1 - 100.0 / 400, 1e-6);
    EXPECT_NEAR(armoured->getAeroplane()->getPointerToEngine(0)->getLife(), 1 - 50.0 / 400, 1e-6);

    // A wing section: pushed by 0.2 x mass x relative velocity, damaged as an item.
    SPlane pushed(host, aircraft_test::shippedConfig("pipit"), false, 101, 0x1c00);
    ASSERT_TRUE(pushed->initKestrin());
    SPlanePart wing;
    ASSERT_TRUE(pushed->getPlanePart(pushed->getModelName().c_str(), pushed->getCollisionMap(), "WingL_In_0", wing));
    shoot(*pushed.plane, "WingL_In_0", 900);
    const double* push = pushed->getItemForce(wing.itemIdx);
    ASSERT_NE(push, nullptr);
    EXPECT_NEAR(std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]), 0.2 * 0.1 * 900, 1e-3);
    auto* item = dynamic_cast<Kestrin::CItem*>(pushed->getAeroplane()->getPointersToItems()[wing.itemIdx]);
    EXPECT_EQ(item->getHits(), 1);
    EXPECT_LT(item->getLife(), 1.0);
    // Internal parts take no structural damage.
    SPlanePart engine;
    ASSERT_TRUE(plain->getPlanePart(plain->getModelName().c_str(), plain->getCollisionMap(), "~eng01", engine));
    EXPECT_EQ(dynamic_cast<Kestrin::CItem*>(plain->getAeroplane()->getPointersToItems()[engine.itemIdx])->getHits(),
              engine.itemIdx == wing.itemIdx ? 1 : 0);
    // With the vulnerable factor 0 a round still pushes, but damages nothing.
    ASSERT_EQ(armoured->setOptionsVulnerable(0), 0);
    shoot(*armoured.plane, "~eng01", 900);
    EXPECT_NEAR(armoured->getAeroplane()->getPointerToEngine(0)->getLife(), 1 - 50.0 / 400, 1e-6);
    // One spark a tenth of a second: the second hit makes none.
    EXPECT_EQ(host.count("LuaScripts\\WorldObjects\\Trash\\BTBulletPlane.txt"), 3);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

// A round through a part meets its surface where it goes in (the surface
// faces the round) and where it comes out (the surface faces the way it
// flies): it strikes the part, its systems and its tank once, on its way in.
TEST_F(PlaneDamageTest, ARoundThroughAPartStrikesItOnceOnItsWayIn)
{
    SPlane pipit(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(pipit->initKestrin());
    SPlanePart wing;
    ASSERT_TRUE(pipit->getPlanePart(pipit->getModelName().c_str(), pipit->getCollisionMap(), "WingL_In_0", wing));
    auto* item = dynamic_cast<Kestrin::CItem*>(pipit->getAeroplane()->getPointersToItems()[wing.itemIdx]);
    ASSERT_NE(item, nullptr);
    shoot(*pipit.plane, "WingL_In_0", 900, 0x2400, -1); // in
    EXPECT_EQ(item->getHits(), 1);
    const double life = item->getLife();
    EXPECT_LT(life, 1.0);
    shoot(*pipit.plane, "WingL_In_0", 900, 0x2400, 1); // out
    EXPECT_EQ(item->getHits(), 1);
    EXPECT_EQ(item->getLife(), life);
    // The engine behind the cowling: the way in takes its life, the way out none.
    shoot(*pipit.plane, "~eng01", 900, 0x2400, -1);
    const double engine = pipit->getAeroplane()->getPointerToEngine(0)->getLife();
    EXPECT_NEAR(engine, 1 - 100.0 / 400, 1e-6);
    shoot(*pipit.plane, "~eng01", 900, 0x2400, 1);
    EXPECT_EQ(pipit->getAeroplane()->getPointerToEngine(0)->getLife(), engine);
}

// A round along the fuselage crosses several of its bays: it strikes the
// fuselage once, at the first bay, and the wing beyond once more; the next
// round strikes the fuselage again.
TEST_F(PlaneDamageTest, ARoundCrossingSeveralPartsOfAnItemStrikesTheItemOnce)
{
    SPlane pipit(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(pipit->initKestrin());
    SPlanePart bays[2], wing;
    ASSERT_TRUE(pipit->getPlanePart(pipit->getModelName().c_str(), pipit->getCollisionMap(), "Fuse_Ctl_0", bays[0]));
    ASSERT_TRUE(pipit->getPlanePart(pipit->getModelName().c_str(), pipit->getCollisionMap(), "Fuse_Ctl_2", bays[1]));
    ASSERT_TRUE(pipit->getPlanePart(pipit->getModelName().c_str(), pipit->getCollisionMap(), "WingL_In_0", wing));
    ASSERT_EQ(bays[0].itemIdx, bays[1].itemIdx) << "two bays of one fuselage";
    ASSERT_NE(wing.itemIdx, bays[0].itemIdx);
    const auto& items = pipit->getAeroplane()->getPointersToItems();
    auto* fuselage = dynamic_cast<Kestrin::CItem*>(items[static_cast<size_t>(bays[0].itemIdx)]);
    auto* wingItem = dynamic_cast<Kestrin::CItem*>(items[static_cast<size_t>(wing.itemIdx)]);
    ASSERT_NE(fuselage, nullptr);
    ASSERT_NE(wingItem, nullptr);

    constexpr int32_t kRound = 300;
    shoot(*pipit.plane, "Fuse_Ctl_0", 900, 0x2400, -1, kRound);
    const double once = fuselage->getLife();
    EXPECT_LT(once, 1.0);
    shoot(*pipit.plane, "Fuse_Ctl_2", 900, 0x2400, -1, kRound);
    shoot(*pipit.plane, "Fuse_Ctl_0", 900, 0x2400, -1, kRound);
    EXPECT_EQ(fuselage->getHits(), 1);
    EXPECT_EQ(fuselage->getLife(), once);
    shoot(*pipit.plane, "WingL_In_0", 900, 0x2400, -1, kRound);
    EXPECT_EQ(wingItem->getHits(), 1) << "another item the same round reaches";
    // The same serial from another peer's shooter is another round.
    shoot(*pipit.plane, "Fuse_Ctl_2", 900, 0x2401, -1, kRound);
    EXPECT_EQ(fuselage->getHits(), 2);
    shoot(*pipit.plane, "Fuse_Ctl_2", 900, 0x2400, -1, kRound + 1);
    EXPECT_EQ(fuselage->getHits(), 3);
    EXPECT_NEAR(fuselage->getLife(), 1 - 3 * (1 - once), 1e-9);
}

TEST_F(PlaneDamageTest, TheSystemsStagesClaimTheirPartsInOrder)
{
    CReports reports;
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    // A hit that surely makes its hole.
    const Kestrin::SDirectHitToArmored hit = rifleRound(1e9f);
    struct SCase
    {
        const char* part;
        int32_t result;
    };
    const SCase cases[] = {
        {"~eng01", 8},       // the engine takes it
        {"~eng02", 16},      // a single-engine aircraft has no second engine: reported
        {"~ocooler01", 0},   // the oil radiator
        {"~wtank01", 0},     // the water radiator
        {"~gun01_ammo", 0},  // an ignored ammunition box ends the dispatch
        {"~Instr_C", 5},     // a cockpit zone lets it go on
        {"WingL_In_0", 5},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(plane->hitSystems(0x2400, unitPart(test.part), &hit, nullptr), test.result) << test.part;
    EXPECT_EQ(reports.countOf("Engine #2 hit detected but the pointer to the Engine is NULL!"), 1u);
    EXPECT_EQ(plane->getOilRadiatorDamage(0).hits, 1);
    EXPECT_EQ(plane->getWaterRadiatorDamage(0).hits, 1);
    // Neither record, or both.
    EXPECT_EQ(plane->hitSystems(0, unitPart("~eng01"), nullptr, nullptr), 16);
    Kestrin::SExplosionHitToArmored blast;
    EXPECT_EQ(plane->hitSystems(0, unitPart("~eng01"), &hit, &blast), 8);
    EXPECT_EQ(reports.countOf("both are not NULL"), 2u); // the entry's and the engines'
}

TEST_F(PlaneDamageTest, HolesFollowTheirLawAndLeakByTheHolesArea)
{
    CReports reports;
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    // One round of 100: p = 1 - 1 / 1.5; ten fragments of 100: 1 - (2/3)^10, int(10 p + 0.5) holes.
    const Kestrin::SDirectHitToArmored direct = rifleRound(100);
    Kestrin::SExplosionHitToArmored fragments;
    fragments.m_iFragments = 10;
    fragments.m_fFragmentDamage = 100;
    fragments.m_fFragmentMass = 0.002f;
    const double pFragments = 1 - std::pow(2.0 / 3.0, 10);
    int directHoles = 0, fragmentEvents = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i)
    {
        const uint32_t one = plane->calcNumHitHoles(&direct, nullptr);
        ASSERT_LE(one, 1u);
        directHoles += static_cast<int>(one);
        const uint32_t many = plane->calcNumHitHoles(nullptr, &fragments);
        ASSERT_TRUE(many == 0 || many == static_cast<uint32_t>(10 * pFragments + 0.5)) << many;
        fragmentEvents += many ? 1 : 0;
    }
    EXPECT_NEAR(directHoles / double(kDraws), 1.0 / 3.0, 0.03);
    EXPECT_NEAR(fragmentEvents / double(kDraws), pFragments, 0.02);
    // No damage, no hole.
    const Kestrin::SDirectHitToArmored nothing = rifleRound(0);
    EXPECT_EQ(plane->calcNumHitHoles(&nothing, nullptr), 0u);
    // The leak of one hole: 250 to 500 times its area.
    const double area = 7.92 * 7.92 * 2.5e-7 * 3.14159265358979;
    for (int i = 0; i < 50; ++i)
    {
        const double leak = plane->calcHitHoleLeak(&direct, nullptr);
        EXPECT_GE(leak, 250 * area * (1 - 1e-6));
        EXPECT_LT(leak, 500 * area);
    }
    const double steel = Kestrin::CDamageModel::getSteelFragmentProjectionArea(0.002);
    const double leak = plane->calcHitHoleLeak(nullptr, &fragments);
    EXPECT_GE(leak, 250 * steel * (1 - 1e-6));
    EXPECT_LT(leak, 500 * steel);
    // Both records, or none: reported and nothing.
    EXPECT_EQ(plane->calcNumHitHoles(&direct, &fragments), 0u);
    EXPECT_EQ(plane->calcHitHoleLeak(nullptr, nullptr), 0.0);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::calcNumHitHoles"), 1u);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::calcHitHoleLeak"), 1u);
}

TEST_F(PlaneDamageTest, RadiatorHitsBelowTwentyChangeNothingAndHolesLeakTheEnginesOil)
{
    CReports reports;
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    const Kestrin::SDirectHitToArmored weak = rifleRound(19.9f);
    EXPECT_EQ(plane->hitSystems(0, unitPart("~ocooler01"), &weak, nullptr), 5);
    EXPECT_EQ(plane->getOilRadiatorDamage(0).hits, 0);
    // At 20 the hit counts whether or not it makes a hole.
    const Kestrin::SDirectHitToArmored least = rifleRound(20);
    plane->hitSystems(0, unitPart("~ocooler01"), &least, nullptr);
    EXPECT_EQ(plane->getOilRadiatorDamage(0).hits, 1);
    // Many heavy hits make holes, and the oil leaks through them.
    const Kestrin::SDirectHitToArmored heavy = rifleRound(1000);
    for (int i = 0; i < 20; ++i)
    {
        plane->hitSystems(0, unitPart("~otank01"), &heavy, nullptr);
        plane->hitSystems(0, unitPart("~wcooler01"), &heavy, nullptr);
    }
    Kestrin::CEngine* engine = plane->getAeroplane()->getPointerToEngine(0);
    EXPECT_GT(plane->getOilRadiatorDamage(0).holes, 0);
    EXPECT_EQ(engine->getPointerToOilSystem()->holes, plane->getOilRadiatorDamage(0).holes);
    EXPECT_GT(engine->getPointerToOilSystem()->leak, 0);
    EXPECT_GT(plane->getWaterRadiatorDamage(0).holes, 0);
    EXPECT_GT(plane->getAeroplane()->getPointerToEngine(0)->getPointerToCoolingSystem()->leak, 0);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(PlaneDamageTest, FuelTankHitsMakeHolesAndLightTheTankByTheLeak)
{
    CReports reports;
    {
        // Damageable 0: nothing happens, even at full vulnerability.
        SPlane plane(host, aircraft_test::shippedConfig("pipit"));
        ASSERT_TRUE(plane->initKestrin());
        ASSERT_EQ(plane->setOptionsDamageable(0), 0);
        const Kestrin::SDirectHitToArmored heavy = rifleRound(1000);
        EXPECT_EQ(plane->hitFuelSystem(0, "~ftank02", &heavy, nullptr), 5);
        EXPECT_EQ(plane->getClassicFuelTank(0).hits, 0);
    }
    // A tank whose fuel system leaks hard almost surely catches fire; one
    // that does not leak never does.
    int fires[2] = {0, 0};
    for (int leaking = 0; leaking < 2; ++leaking)
        for (int trial = 0; trial < 8; ++trial)
        {
            SPlane plane(host, aircraft_test::shippedConfig("pipit"));
            ASSERT_TRUE(plane->initKestrin());
            Kestrin::CFuelSystem* fuel = plane->getAeroplane()->getPointerToFuelSystem();
            const Kestrin::SDirectHitToArmored hit = rifleRound(1000);
            if (leaking)
                fuel->hitHole(1e6);
            else
            {
                // Holes without leak: the calibre 0 makes no area.
                Kestrin::SDirectHitToArmored bare = hit;
                bare.m_fCalibre = 0;
                for (int i = 0; i < 5; ++i)
                    plane->hitFuelSystem(0, "~ftank03", &bare, nullptr);
                fires[leaking] += plane->getClassicFuelTank(0).fireLevel >= 0.01 ? 1 : 0;
                continue;
            }
            for (int i = 0; i < 5 && plane->getClassicFuelTank(0).holes == 0; ++i)
                plane->hitFuelSystem(0, "~ftank04", &hit, nullptr);
            fires[leaking] += plane->getClassicFuelTank(0).fireLevel >= 0.01 ? 1 : 0;
            EXPECT_GT(plane->getClassicFuelTank(0).hits, 0);
        }
    EXPECT_EQ(fires[0], 0);
    EXPECT_GE(fires[1], 7);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(PlaneDamageTest, AnExplosionHitBurstsTheTanksByTheFuelOnBoard)
{
    // The draws of one explosion hit on a tank: holes, leak, fire, burst;
    // the burst comes with probability v (0.02 - 0.015 fuel / capacity).
    for (const double share : {0.0, 1.0})
    {
        int bursts = 0, expected = 0;
        for (uint32_t seed : seedsAround(0.02 - 0.015 * share, 2))
        {
            SPlane plane(host, aircraft_test::shippedConfig("pipit"));
            ASSERT_TRUE(plane->initKestrin());
            Kestrin::CFuelSystem* fuel = plane->getAeroplane()->getPointerToFuelSystem();
            fuel->setFuel(share * fuel->getFuelSystemCapacity());
            Kestrin::SExplosionHitToArmored blast;
            blast.m_iFragments = 1;
            blast.m_fFragmentDamage = 1e9f; // a sure hole
            blast.m_fFragmentMass = 0;      // that leaks nothing: the fire draw is sure too
            Kestrin::CRandomizer::instance().setSeed(seed);
            Kestrin::CRandomizer& random = Kestrin::CRandomizer::instance();
            random.getRandom(); // the hole
            random.getRandom(); // the leak
            const double p = 0.02 - 0.015 * share;
            expected += random.getRandom() < p ? 1 : 0;
            Kestrin::CRandomizer::instance().setSeed(seed);
            plane->hitFuelSystem(0x2400, "~ftank02", nullptr, &blast);
            bursts += plane->isFuelTanksExploded() ? 1 : 0;
            if (plane->isFuelTanksExploded())
                EXPECT_EQ(plane->getClassicFuelTank(0).fireLevel, 1.0);
        }
        EXPECT_EQ(bursts, expected) << share;
        EXPECT_EQ(expected, 3) << share;
    }
}

TEST_F(PlaneDamageTest, AFireOnBoardDrainsThePilotsLifeAndMayBurstTheTanks)
{
    CReports reports;
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    aircraft_test::CCrewPerson pilot(host, 0x3000, true);
    ASSERT_TRUE(pilot.board(*plane.plane, false));
    // With both fires out the burning time stays 0 and the onset fade 1.
    plane->fireSimulation(0.02);
    EXPECT_EQ(plane->getBurningTime(), 0.0);
    EXPECT_EQ(plane->calcFireOnsetFade(), 1.0);
    // A burning engine takes a sixtieth of the pilot's life a second.
    plane->setEngineFire(true);
    plane->setEngineFireIntensity(1, 0.5);
    for (int i = 0; i < 50; ++i)
        plane->fireSimulation(0.02);
    EXPECT_NEAR(pilot.getHealth(), 1 - 1.0 / 60, 1e-4);
    EXPECT_NEAR(plane->getBurningTime(), 1.0, 1e-9);
    EXPECT_TRUE(plane->isFireOnBoard());
    EXPECT_TRUE(plane->isOutOfAction());
    EXPECT_NEAR(plane->calcFireOnsetFade(), 2.0 / 3.0, 1e-9);
    // A fuel fire away from the cockpit does not reach the pilot, but the
    // longer it burns the likelier the tanks go.
    plane->setEngineFire(false);
    plane->setFuelFire(true);
    plane->setBurningTime(0);
    const float before = pilot.getHealth();
    int steps = 0;
    while (!plane->isFuelTanksExploded() && steps < 100000)
    {
        plane->fireSimulation(0.02);
        ++steps;
    }
    EXPECT_TRUE(plane->isFuelTanksExploded());
    EXPECT_GT(steps, 50); // not within the first second
    const bool cockpitTank = plane->getClassicFuelTank(0).part == 0;
    if (!cockpitTank)
        EXPECT_EQ(pilot.getHealth(), before);
    plane->detachChild(&pilot);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(PlaneDamageTest, AnAmmunitionBoxDetonatesByItsFillAndTheHitsDamage)
{
    // The shipped trainer keeps gun 1's rounds in "~gun02_ammo"; "~gun01_ammo" is ignored.
    // Of the second-world-war set, a full box's detonation is small, medium
    // or large by the next draw r: 1 - trunc((r^2 - 1) x 3), at most 3.
    const char* const kBoxes[3] = {"LuaScripts\\WorldObjects\\Explosions\\Detonation\\AmmoBox_small.txt",
                                   "LuaScripts\\WorldObjects\\Explosions\\Detonation\\AmmoBox_medium.txt",
                                   "LuaScripts\\WorldObjects\\Explosions\\Detonation\\AmmoBox_large.txt"};
    const char* box = kBoxes[0];
    auto boxes = [&box](const aircraft_test::CGunHost& host) {
        return std::count_if(host.cases.begin(), host.cases.end(),
                             [&box](const aircraft_test::CRecordedCase& c) { return c.name == box; });
    };
    int detonations = 0;
    for (uint32_t seed : seedsAround(0.03, 0))
    {
        aircraft_test::CGunHost guns;
        aircraft_test::SArmedPlane plane(guns);
        ASSERT_TRUE(plane->getGun(1).gun);
        ASSERT_GT(plane->getGun(1).gun->getRoundsLeft(), 0);
        const Kestrin::SDirectHitToArmored hit = rifleRound(80 + 920); // s = 1
        Kestrin::CRandomizer::instance().setSeed(seed);
        const double fill = 1.0;
        const bool expected = Kestrin::CRandomizer::instance().getRandom() < fill * 1.0 * 0.03;
        const double r = Kestrin::CRandomizer::instance().getRandom();
        box = kBoxes[std::min(1 - static_cast<int32_t>(std::trunc((r * r - 1) * fill * 3)), 3) - 1];
        Kestrin::CRandomizer::instance().setSeed(seed);
        EXPECT_EQ(plane->hitSystems(0x2400, unitPart("~gun02_ammo"), &hit, nullptr), 0);
        EXPECT_EQ(boxes(guns), expected ? 1 : 0) << seed;
        EXPECT_EQ(plane->getGun(1).gun->getLife() == 0, expected) << seed;
        detonations += expected ? 1 : 0;
        // A hit of 80 never sets it off, nor does one on the ignored box.
        const Kestrin::SDirectHitToArmored weak = rifleRound(80);
        plane->hitSystems(0x2400, unitPart("~gun02_ammo"), &weak, nullptr);
        plane->hitSystems(0x2400, unitPart("~gun01_ammo"), &hit, nullptr);
        EXPECT_EQ(boxes(guns), expected ? 1 : 0) << seed;
        EXPECT_EQ(plane->getGun(0).gun->getLife(), 1.0);
    }
    EXPECT_EQ(detonations, 3);
}

TEST_F(PlaneDamageTest, TheTablesAnswerByTypeAndPart)
{
    int32_t value = 0;
    EXPECT_EQ(findDamageTank(1, "~ftank01", value), DAMAGE_FOUND);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(findDamageTank(74, "^2aftank02", value), DAMAGE_FOUND);
    EXPECT_EQ(findDamageTank(100, "~ftank01", value), DAMAGE_NOT_LISTED);
    EXPECT_EQ(findDamageTank(75, "~ftank01", value), DAMAGE_BAD_TYPE);
    EXPECT_EQ(findDamageTank(101, "~ftank01", value), DAMAGE_BAD_TYPE);
    // Type 13's boxes depend on the modification bit 0x20.
    EXPECT_EQ(findAmmunitionBox(13, "~gun01_ammo", 0x20, value), DAMAGE_FOUND);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(findAmmunitionBox(13, "~gun01_ammo", 0, value), DAMAGE_FOUND);
    EXPECT_EQ(value, kAmmoIgnored);
    EXPECT_EQ(findAmmunitionBox(10, "~gun01_ammo", 0, value), DAMAGE_NOT_LISTED);
    EXPECT_EQ(findAmmunitionBox(90, "~gun01_ammo", 0, value), DAMAGE_BAD_TYPE);
    double p = 0;
    EXPECT_EQ(findCockpitZone(2, "~Instr_C", value, p), DAMAGE_FOUND); // every other type
    EXPECT_EQ(value, 1);
    EXPECT_EQ(p, 0.05);
    EXPECT_EQ(findCockpitZone(40, "~Instr_C", value, p), DAMAGE_NOT_LISTED);
    const SDoorEntry* doors = findDoorEntry(19, "Fuse_Ctl_4");
    ASSERT_NE(doors, nullptr);
    EXPECT_EQ(doors->doors.size(), 8u);
    EXPECT_EQ(doors->chance, DOOR_SCALED);
    EXPECT_EQ(findDoorEntry(4, "WingL_In_0"), nullptr);
    EXPECT_EQ(findOxygenWeight(54, "^_Fuse_Ctl_7", p), DAMAGE_FOUND);
    EXPECT_EQ(p, 0.15);
    EXPECT_EQ(findOxygenWeight(84, "Fuse_Ctl_3", p), DAMAGE_BAD_TYPE);
}

TEST_F(PlaneDamageTest, OxygenAndCockpitHitsFollowTheirWeights)
{
    CReports reports;
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    // Type 1: "Fuse_Ctl_3" with weight 0.03 per hit of more than 20.
    const Kestrin::SDirectHitToArmored weak = rifleRound(20);
    const Kestrin::SDirectHitToArmored hit = rifleRound(100);
    for (int i = 0; i < 100; ++i)
        plane->hitSystems(0, unitPart("Fuse_Ctl_3"), &weak, nullptr);
    EXPECT_EQ(aeroplane.getPointerToOxygenSystem()->getHoles(), 0);
    for (int i = 0; i < 2000; ++i)
        plane->hitSystems(0, unitPart("Fuse_Ctl_3"), &hit, nullptr);
    EXPECT_NEAR(aeroplane.getPointerToOxygenSystem()->getHoles() / 2000.0, 0.03, 0.012);
    // Cockpit zone 1 of type 1: 0.1 a hit of more than 10.
    for (int i = 0; i < 1000; ++i)
        plane->hitSystems(0, unitPart("~Instr_C"), &hit, nullptr);
    EXPECT_NEAR(aeroplane.getCockpitDamage(1) / 100 / 1000.0, 0.1, 0.03);
    EXPECT_EQ(aeroplane.getCockpitDamage(0), 0.0);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(PlaneDamageTest, TheExplosionKindFollowsHeightWaterAndAngle)
{
    struct SCase
    {
        const char* name;
        double height;
        bool water;
        double diveDegrees;
        int32_t kind;
    };
    const SCase cases[] = {
        {"high in the air", 100, false, 0, 0},
        {"4.9 m over water, level", 4.9, true, 0, 3},
        {"diving 60 degrees into the water", 4.9, true, 60, 4},
        {"level along the ground", 1, false, 0, 1},
        {"diving into the ground", 1, false, 80, 2},
        {"below the surface, raised to it", -3, false, 0, 1},
    };
    for (const SCase& test : cases)
    {
        CEffectsHost effects;
        SPlane plane(effects, aircraft_test::shippedConfig("pipit"));
        ASSERT_TRUE(plane->initKestrin()) << test.name;
        plane->getTerrain(0)->setFlat(0, test.water);
        const double at[3] = {0, test.height, 0};
        plane->getDynamicBody()->setPosition(at);
        const double a = test.diveDegrees * 3.14159265358979 / 180;
        const double v[3] = {50 * std::cos(a), -50 * std::sin(a), 0};
        plane->setExplosionVelocity(v);
        plane->explosionAirplane(0x2400);
        EXPECT_EQ(plane->getExplosionKind(), test.kind) << test.name;
        const int fireballs = effects.count("LuaScripts/WorldObjects/Trash/ExplosionPlaneFireball.txt");
        if (test.kind == 0)
        {
            EXPECT_GE(fireballs, 2) << test.name;
            EXPECT_LE(fireballs, 5) << test.name;
        }
        else
            EXPECT_EQ(fireballs, 0) << test.name;
        const char* detonations[] = {"PlaneAir", "PlaneAlongGnd", "PlaneGnd", "PlaneAlongWtr", "PlaneWtr"};
        const CRecordedEffect* detonation =
            effects.find(std::string("LuaScripts/WorldObjects/Explosions/Detonation/") + detonations[test.kind] + ".txt");
        ASSERT_NE(detonation, nullptr) << test.name;
        EXPECT_EQ(detonation->attacker, 0x2400);
        EXPECT_GE(detonation->position[1], 0.0) << test.name;
        // Once only, and the tanks cannot go after it.
        plane->explosionAirplane(0x2400);
        plane->explosionFuelTanks(0x2400);
        EXPECT_EQ(effects.count(detonation->name), 1) << test.name;
        EXPECT_TRUE(plane->isFuelTanksExploded());
    }
    // A network copy shows the effects but makes no detonation.
    CEffectsHost effects;
    SPlane copy(effects, aircraft_test::shippedConfig("pipit"), true);
    copy->explosionAirplane(-1);
    EXPECT_EQ(effects.count("LuaScripts\\WorldObjects\\Trash\\ExplosionPlaneAir.txt") +
                  effects.count("LuaScripts\\WorldObjects\\Trash\\ExplosionPlaneAlongGnd.txt") +
                  effects.count("LuaScripts\\WorldObjects\\Trash\\ExplosionPlaneGnd.txt"),
              1);
    for (const auto& e : effects.recorded)
        EXPECT_EQ(e->name.find("Detonation"), std::string::npos) << e->name;
}

TEST_F(PlaneDamageTest, TheTanksChargeFollowsTheFuelAndTheirDetonationTheFlight)
{
    for (const double share : {0.05, 0.8})
    {
        CEffectsHost effects;
        SPlane plane(effects, aircraft_test::shippedConfig("pipit"));
        ASSERT_TRUE(plane->initKestrin());
        Kestrin::CFuelSystem* fuel = plane->getAeroplane()->getPointerToFuelSystem();
        const double capacity = fuel->getFuelSystemCapacity();
        fuel->setFuel(share * capacity);
        plane->explosionFuelTanks(0x2400);
        // Standing on the ground: the slow-or-low detonation, pointing down.
        const CRecordedEffect* detonation = effects.find(plane->getPlaneConfig().fuelTankExplosionSlowOrLow);
        ASSERT_NE(detonation, nullptr) << share;
        const double mass = std::max(0.2 * capacity, share * capacity);
        EXPECT_NEAR(detonation->tnt, fuel->getFuelDensity() * mass * Kestrin::g_PetrolTNT, 1e-3) << share;
        EXPECT_EQ(detonation->attacker, 0x2400);
        EXPECT_EQ(detonation->attachedTo, plane.plane.get());
        EXPECT_TRUE(fuel->isExploded());
        // Once per aircraft.
        plane->explosionFuelTanks(0x2400);
        EXPECT_EQ(effects.count(detonation->name), 1);
    }
}

namespace
{
// An aircraft whose priority type the test sets.
class CTypedPlane : public CPlane
{
public:
    using CPlane::CPlane;
    int32_t getPriorityType() const override { return priority; }
    int32_t priority = 0;
};
} // namespace

TEST_F(PlaneDamageTest, StateQueries)
{
    CReports reports;
    CTypedPlane typed(0x1c00, 77, &host);
    const int32_t fighters[] = {0, 1, 2};
    const int32_t bombers[] = {3, 4};
    const int32_t neither[] = {5, 8, -1};
    for (int32_t p : fighters)
    {
        typed.priority = p;
        EXPECT_TRUE(typed.isFighter()) << p;
        EXPECT_FALSE(typed.isBomber()) << p;
    }
    for (int32_t p : bombers)
    {
        typed.priority = p;
        EXPECT_TRUE(typed.isBomber()) << p;
        EXPECT_FALSE(typed.isFighter()) << p;
    }
    for (int32_t p : neither)
    {
        typed.priority = p;
        EXPECT_FALSE(typed.isBomber()) << p;
        EXPECT_FALSE(typed.isFighter()) << p;
    }

    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    // Engine fire: false out of range without a report.
    plane->setEngineFireIntensity(1, 0.3);
    EXPECT_TRUE(plane->isEngineOnFire(1));
    EXPECT_FALSE(plane->isEngineOnFire(0));
    EXPECT_FALSE(plane->isEngineOnFire(2));
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_FALSE(plane->isEngineExist(2));
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::isEngineExist"), 1u);
    // Out of action by the removal countdown or a fire.
    EXPECT_FALSE(plane->isOutOfAction());
    plane->setRemovalCountdown(0);
    EXPECT_TRUE(plane->isOutOfAction());
    plane->setRemovalCountdown(-1);
    plane->setFuelFire(true);
    EXPECT_TRUE(plane->isOutOfAction());
    plane->setFuelFire(false);
    // Oil above 40 degrees Celsius on every engine.
    Kestrin::COilSystem* oil = plane->getAeroplane()->getPointerToEngine(0)->getPointerToOilSystem();
    oil->temperatureOut = 273.15 + 40;
    EXPECT_FALSE(plane->isOilTemperatureReadyForTakeOff());
    oil->temperatureOut = 273.15 + 41;
    EXPECT_TRUE(plane->isOilTemperatureReadyForTakeOff());
    // The gun fire command out of range is reported.
    EXPECT_FALSE(plane->isGunFireCommand(12));
    EXPECT_EQ(reports.countOf("Gun index is out of range: [0...11]!\nnumGun = 12"), 1u);
    // The crew's armour is answered once and kept.
    EXPECT_EQ(plane->isCrewArmored(), 0);
    // The children follow the vulnerable factor above 0.3.
    EXPECT_TRUE(plane->getChildrenFlag());
    ASSERT_EQ(plane->setOptionsVulnerable(0.3), 0);
    EXPECT_FALSE(plane->getChildrenFlag());
    EXPECT_FALSE(plane->isFireOnBoard());
    EXPECT_FALSE(plane->isAirborneReported());
    plane->setAirborneReported(true);
    EXPECT_TRUE(plane->isAirborneReported());
}
