/*
 * Checks how hits and explosions turn into lost life, for CDamageCommObj with its single life
 * value and for CDamageObject with its list of sections. A typical test registers the round's
 * config on a CDamageHost, builds a CDamagedVehicle from config text, calls onHit or onExplosion
 * and reads the result back. The round takes 0.5 through bare armour 0 and is stopped by 10 mm;
 * what gets through is divided by the life rate, and the expected numbers follow from that. The
 * section tests call simulateSections before they read the object's health or the reported
 * sections.
 */
#include "DamageTestHost.h"
#include "TestRound.h"

#include "objects/DamageVariants.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
using namespace damage_test;

const float kOblique[3] = {0, 300, -300 * 0.2f}; // |cos| = 0.196: armour counts about five times

SHitRecord hitOn(const char* part)
{
    SHitRecord hit;
    hit.m_Part.m_pName = part;
    return hit;
}

// Counts the destroyed sections.
class CCountingSections : public CDamageObject
{
public:
    // The address comparison makes sure the callback receives the object's own section list and
    // not a copy, so a change made through the reference would reach the object.
    void onSectionDestroyed(int32_t index, std::vector<SDamageSection>& sections) override
    {
        destroyed.push_back(index);
        EXPECT_EQ(&sections, &getSections());
    }
    std::vector<int32_t> destroyed;
};
} // namespace

TEST(DamageCommObj, onlyTheListedPartsTakeDamage)
{
    CDamageHost host;
    host.setConfig("Round.txt", kRound);
    // The repeated key adds a second part to the list rather than replacing the first.
    CDamagedVehicle<CDamageCommObj> v(host, "damageablePart = wing\ndamageablePart = tail\nLifeRate = 2\n");
    EXPECT_EQ(v.damage.getDamageableParts(), (std::vector<std::string>{"wing", "tail"}));
    SShot shot{"Round.txt"};
    SHitRecord body = hitOn("body"), wing = hitOn("wing");
    // A part outside the list costs no life, yet the attacker is still recorded.
    v.damage.onHit(nullptr, 3, &shot, &body, kPoint, kNormal, kStraightIn, 1);
    EXPECT_EQ(v.damage.getLife(), 1.0f);
    EXPECT_EQ(v.damage.getLastAttacker(), 3); // the base step still runs
    v.damage.onHit(nullptr, 3, &shot, &wing, kPoint, kNormal, kStraightIn, 2);
    EXPECT_FLOAT_EQ(v.damage.getLife(), 0.75f); // 0.5 / life rate 2
    // Five more hits of 0.25 add up to 1.25 against the 0.75 left, so the last two land on a life
    // that is already 0.
    for (int i = 0; i < 5; ++i)
        v.damage.onHit(nullptr, 3, &shot, &wing, kPoint, kNormal, kStraightIn, 3 + i);
    EXPECT_EQ(v.damage.getLife(), 0.0f); // never below 0
}

TEST(DamageCommObj, armourMeetsObliqueHitsHarderAndBeamHitZeroArmorIgnoresIt)
{
    CDamageHost host;
    host.setConfig("Round.txt", kRound);
    SShot shot{"Round.txt"};
    SHitRecord hit = hitOn("body");
    struct SCase
    {
        const char* config;
        const float* velocity;
        float life;
    } cases[] = {
        {"Armor = 5\n", kStraightIn, 0.75f},           // 0.5 x (1 - 5 / 10)
        {"Armor = 5\n", kOblique, 1.0f},               // about 25 mm: stopped
        {"Armor = 20\nBeamHitZeroArmor = true\n", kOblique, 0.5f},
        // The normal (0, 0, 1) is +z: the box's right side.
        {"armorbox { ArmorRight = 8; ArmorTop = 50 }\nArmor = 0\n", kStraightIn, 0.9f},
    };
    // Each row gets a new vehicle, so life lost in one can't carry into the next. In the box row
    // the right side's 8 mm give 0.5 x (1 - 8 / 10) = 0.1; the top's 50 mm would have stopped the
    // round and the bare armour 0 would have let the full 0.5 through, so 0.9 proves that the
    // right side was picked.
    for (const auto& c : cases)
    {
        CDamagedVehicle<CDamageCommObj> v(host, c.config);
        v.damage.onHit(nullptr, 3, &shot, &hit, kPoint, kNormal, c.velocity, 1);
        EXPECT_NEAR(v.damage.getLife(), c.life, 1e-5) << c.config;
    }
}

TEST(DamageCommObj, explosionsUseTheBoxEvenWithBeamHitZeroArmorAndLifeStaysInRange)
{
    CDamageHost host;
    // The flag that lets the round pass 20 mm in the test above has no effect on a blast: the 30
    // mm still count against its 20 mm.
    CDamagedVehicle<CDamageCommObj> v(host, "BeamHitZeroArmor = true\narmorbox { ArmorRight = 30 }\n");
    CExplosionDouble explosion; // blast reach 10, 20 mm, 0.5
    const double centre[3] = {0, 0, 3};
    SHitPart shape;
    shape.m_pName = "body";
    v.damage.onExplosion(&explosion, centre, 4, &shape, kPoint, kNormal);
    EXPECT_EQ(v.damage.getLife(), 1.0f); // 30 mm on the right side stops the blast
    EXPECT_EQ(v.damage.getLastAttacker(), 4);
    v.damage.onExplosion(&explosion, centre, 4, nullptr, kPoint, kNormal); // missing shape: nothing
    CDamagedVehicle<CDamageCommObj> bare(host, "", 0x1001);
    bare.damage.onExplosion(&explosion, centre, 4, &shape, kPoint, kNormal);
    // The loss falls off linearly with distance: 2 of 10 m leaves a factor of 0.8, so 0.5 becomes
    // 0.4 and life ends at 0.6.
    EXPECT_NEAR(bare.damage.getLife(), 1 - 0.5f * 0.8f, 1e-5); // 2 m of a 10 m reach

    // A negative decrease adds life, and the result is held at 1; the opposite call below is held
    // at 0.
    bare.damage.decreaseLife(-5);
    EXPECT_EQ(bare.damage.getLife(), 1.0f);
    bare.damage.decreaseLife(5);
    EXPECT_EQ(bare.damage.getLife(), 0.0f);
    CDamagedVehicle<CDamageCommObj> killed(host, "", 0x1002);
    killed.step();
    EXPECT_TRUE(killed.damage.kill());
    EXPECT_EQ(killed.damage.getLife(), 0.0f);
    EXPECT_EQ(killed.damage.getHealth(), 0.0f);
}

TEST(DamageObject, sectionWeightingAndOneSectionMode)
{
    // Health is weighted by life rate: with the second section at 0 the first keeps 1 of 1 + 3,
    // which is 0.25. The influence flag changes nothing in that mode. In one-section mode a lost
    // section that counts brings the whole object to 0, and one that doesn't leaves it at 1.
    // SectionsHealthPercent scales the result, so 0.5 x 0.25 = 0.125.
    struct SCase
    {
        const char* mode;
        bool secondCounts;
        float health;
    } cases[] = {
        {"", true, 0.25f},
        {"", false, 0.25f},
        {"OneSectionMode = true\n", true, 0.0f},
        {"OneSectionMode = true\n", false, 1.0f},
        {"SectionsHealthPercent = 0.5\n", true, 0.125f},
        {"SectionsHealthPercent = 7\n", true, 0.25f}, // clamped to 1
    };
    for (const SCase& c : cases)
    {
        CDamageHost host;
        const std::string text = std::string(c.mode) + "Section { ConvexName = bow; LifeRate = 1; Armor = 2 }\n" +
                                 "Section { ConvexName = stern; LifeRate = 3; Armor = 4; InfluenceOnTotalHealth = " +
                                 (c.secondCounts ? "true" : "false") + " }\n";
        CDamagedVehicle<CDamageObject> ship(host, text.c_str());
        ASSERT_EQ(ship.damage.getSections().size(), 2u);
        // The object's life rate is the sum 1 + 3, while its armour is 4 and not the sum 6.
        EXPECT_FLOAT_EQ(ship.damage.getLifeRate(), 4);
        EXPECT_FLOAT_EQ(ship.damage.getArmor(), 4);
        // Health is written straight into the section, bypassing onHit, so that only the weighting
        // is under test.
        ship.damage.getSections()[1].m_fHealth = 0;
        ship.damage.simulateSections();
        EXPECT_FLOAT_EQ(ship.damage.getObjectHealth(), c.health) << c.mode << c.secondCounts;
    }
}

TEST(DamageObject, aDestroyedSectionIsReportedOnce)
{
    CDamageHost host;
    CDamagedVehicle<CCountingSections> ship(host, "Section { ConvexName = bow }\nSection { ConvexName = stern }\n");
    ship.damage.simulateSections();
    // A section with any health left, however little, doesn't count as destroyed.
    ship.damage.getSections()[1].m_fHealth = 0.002f;
    ship.damage.simulateSections();
    EXPECT_TRUE(ship.damage.destroyed.empty());
    ship.damage.getSections()[1].m_fHealth = 0;
    // The first pass reports the section; the second finds it still at 0 and must not report it
    // again.
    ship.damage.simulateSections();
    ship.damage.simulateSections();
    EXPECT_EQ(ship.damage.destroyed, (std::vector<int32_t>{1}));
}

TEST(DamageObject, hitsFindTheirSectionByConvexName)
{
    CDamageHost host;
    host.setConfig("Round.txt", kRound);
    CDamagedVehicle<CDamageObject> ship(
        host, "Section { ConvexName = bow; LifeRate = 2 }\nSection { ConvexName = bow; Armor = 5 }\nSection { ConvexName = stern }\n");
    EXPECT_EQ(ship.damage.findSection("bow"), 0); // the first section of a name keeps it
    SShot shot{"Round.txt"};
    SHitRecord bow = hitOn("bow"), keel = hitOn("keel");
    ship.damage.onHit(nullptr, 3, &shot, &bow, kPoint, kNormal, kStraightIn, 1);
    EXPECT_FLOAT_EQ(ship.damage.getSections()[0].m_fHealth, 0.75f);
    // No section is called keel, so this hit must not fall back to any of them. The loop also
    // shows that the second bow section missed the earlier hit, and the last check would reveal
    // damage to section 0.
    ship.damage.onHit(nullptr, 3, &shot, &keel, kPoint, kNormal, kStraightIn, 2);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(ship.damage.getSections()[i].m_fHealth, 1.0f);
    ship.damage.setVulnerable(false);
    ship.damage.onHit(nullptr, 3, &shot, &bow, kPoint, kNormal, kStraightIn, 3);
    EXPECT_FLOAT_EQ(ship.damage.getSections()[0].m_fHealth, 0.75f);
}

TEST(DamageObject, withoutSectionBlocksNothingCanBeHit)
{
    CDamageHost host;
    host.setConfig("Round.txt", kRound);
    // Without Section blocks there is still one section, fed from the top-level LifeRate and
    // Armor, but none of the part names tried below reaches it.
    CDamagedVehicle<CDamageObject> hulk(host, "LifeRate = 2\nArmor = 3\nSectionsHealthPercent = 0.8\n");
    ASSERT_EQ(hulk.damage.getSections().size(), 1u);
    EXPECT_FLOAT_EQ(hulk.damage.getLifeRate(), 2);
    EXPECT_FLOAT_EQ(hulk.damage.getArmor(), 3);
    SShot shot{"Round.txt"};
    CExplosionDouble explosion;
    const double centre[3] = {0, 0, 3};
    for (const char* part : {"", "hull", "body"})
    {
        SHitRecord hit = hitOn(part);
        hulk.damage.onHit(nullptr, 3, &shot, &hit, kPoint, kNormal, kStraightIn, 1);
        hulk.damage.onExplosion(&explosion, centre, 3, &hit.m_Part, kPoint, kNormal);
    }
    hulk.damage.simulateSections();
    EXPECT_EQ(hulk.damage.getSections()[0].m_fHealth, 1.0f);
    EXPECT_FLOAT_EQ(hulk.damage.getObjectHealth(), 0.8f); // stays at the sections health factor
}

TEST(DamageObject, explosionsDamageTheSectionOfTheHitShape)
{
    CDamageHost host;
    CDamagedVehicle<CDamageObject> ship(host, "Section { ConvexName = bow; LifeRate = 0.5 }\n");
    CExplosionDouble explosion;
    // Fragments come on top of a blast that already takes everything, so the section would go
    // below 0 if it weren't held there.
    explosion.hasFragments = true;
    explosion.shrapnel = 3;
    const double centre[3] = {0, 0, -1}; // behind the surface: contact, all fragments hit
    SHitPart bow;
    bow.m_pName = "bow";
    ship.damage.onExplosion(&explosion, centre, 3, &bow, kPoint, kNormal);
    // Blast 0.5 / 0.5 takes it all; the section stops at 0.
    EXPECT_EQ(ship.damage.getSections()[0].m_fHealth, 0.0f);
    ship.damage.uninit();
    EXPECT_TRUE(ship.damage.getSections().empty());
}

TEST(DamageCommObj, aSwappedArmorSetServesUntilTheHolderPutsTheOwnOneBack)
{
    CDamageHost host;
    host.setConfig("Round.txt", kRound);
    SShot shot{"Round.txt"};
    SHitRecord hit = hitOn("body");
    CDamagedVehicle<CDamageCommObj> v(host, "armorbox { ArmorRight = 10 }\nLifeRate = 2\n");
    // This is a copy taken before the swap, and its box pointer still refers to the object's own
    // box. Whoever swaps a set in has to keep such a copy to be able to restore it.
    const CDamageCommObj::SArmorSet own = v.damage.getArmorSet();
    EXPECT_EQ(own.m_pBox, v.damage.getArmorBox());
    EXPECT_EQ(own.m_fLifeRate, 2.0f);
    v.damage.setArmorSet({nullptr, 0, 4, 4}); // no box: the bare armour 0 and life rate 4
    v.damage.onHit(nullptr, 3, &shot, &hit, kPoint, kNormal, kStraightIn, 1);
    // With armour 0 the round's full 0.5 is divided by the swapped life rate 4, costing 0.125
    // instead of the 0.25 the own rate would give.
    EXPECT_FLOAT_EQ(v.damage.getLife(), 0.875f);
    EXPECT_EQ(v.damage.getLifeRate(), 4.0f);
    v.damage.setArmorSet(own); // the box's 10 mm stop the round again
    v.damage.onHit(nullptr, 3, &shot, &hit, kPoint, kNormal, kStraightIn, 2);
    EXPECT_FLOAT_EQ(v.damage.getLife(), 0.875f);
}
