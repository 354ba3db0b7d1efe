// Damage groups: shields, destruction effects, children, repair, smoke,
// hits, blasts and collisions by part, the condition and the body's damage.
#include "tests/objects/DamageTestHost.h"

#include "collision/bodies/DamageGroups.h"

#include "objects/Controlled.h"

#include <gtest/gtest.h>

#include <string>

using namespace SimulationSystem;

namespace
{
using CGroupedVehicle = CDamagedVehicle<CDamageGroups>;

// The group text is appended after the shape key at the top level, so a test can also put
// body-wide keys such as IsCritical in front of its dgroup blocks.
std::string mountConfig(const std::string& groups)
{
    return std::string("collisionbody = ") + GAME_TEST_FILE("/mount.col") + "\n" + groups;
}

// Tests build a vehicle from group text, damage it through its CDamageGroups and read the results
// back from the groups or from what the host recorded.
class DamageGroupsTest : public ::testing::Test
{
protected:
    // Transforms, render records and images are brought up to date in this order before a test
    // sees the vehicle, because explosion placement and collision damage depend on where the
    // parts' centres stand. The text lives in the fixture, so the pointer given to the constructor
    // stays valid until the next call of make.
    std::unique_ptr<CGroupedVehicle> make(const std::string& groups)
    {
        text = mountConfig(groups);
        auto vehicle = std::make_unique<CGroupedVehicle>(host, text.c_str());
        vehicle->updateWorldTransforms();
        vehicle->rotateRenderRecords();
        vehicle->updateImages(nullptr, 0, nullptr);
        return vehicle;
    }
    // Ids come back in the order they were sent, so one comparison checks the order, the number
    // and the absence of extra messages.
    std::vector<int32_t> guiIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& g : host.gui)
            ids.push_back(g.id);
        return ids;
    }
    SHitPart part(const char* name) const
    {
        SHitPart p;
        p.m_pName = name;
        return p;
    }

    // As a fixture member the host outlives the vehicles, which the tests hold as locals and which
    // refer to it.
    CDamageHost host;
    std::string text;
};
} // namespace

TEST_F(DamageGroupsTest, GroupsAreReadInBlockOrderWithTheirParts)
{
    auto v = make("dgroup hull { convex = hull, 20, 2, MT_METAL; convex = missing, 1, 1; convex = gun, 1; }\n"
                  "dgroup engine { convex = engine, 5, 1; damagearg = 30; smokearg = 31; shield = 0.5 }\n"
                  "dgroup a_name_longer_than_twenty { }\n");
    CDamageGroups& d = v->damage;
    ASSERT_EQ(d.getGroupCount(), 3);
    EXPECT_EQ(d.getGroup(0)->getName(), "hull");
    // Names are cut to 20 characters.
    EXPECT_EQ(d.getGroup(2)->getName(), "a_name_longer_than_t");
    EXPECT_EQ(d.getGroup(0)->getPartCount(), 1); // the unknown part and the short entry are skipped
    EXPECT_EQ(d.getGroup(1)->getDamageArg(), 30);
    EXPECT_EQ(d.getGroup(1)->getSmokeArg(), 31);
    // Strength is the full life of 1 plus the shield of 0.5.
    EXPECT_FLOAT_EQ(d.getGroup(1)->getStrength(), 1.5f);
    const SHitPart hull = part("hull"), engine = part("engine"), gun = part("gun");
    EXPECT_EQ(d.findGroupByPart(&hull), d.getGroup(0));
    EXPECT_EQ(d.findGroupByPart(&engine), d.getGroup(1));
    EXPECT_EQ(d.findGroupByPart(&gun), nullptr);
    EXPECT_EQ(d.findByName("engine"), d.getGroup(1));
    EXPECT_EQ(d.getMaterialType(&hull, nullptr), MT_METAL);
    EXPECT_EQ(d.getMaterialType(&engine, nullptr), MT_ARMOR); // three values
    EXPECT_EQ(d.getMaterialType(&gun, nullptr), MT_ARMOR);    // in no group
    // The averages run over groups, and the third group, which has no parts, adds 0 but still
    // counts in the divisor: 3 / 3 = 1 for the life rate and 25 / 3 for the armour.
    EXPECT_FLOAT_EQ(d.getLifeRate(), (2.0f + 1.0f + 0.0f) / 3);
    EXPECT_FLOAT_EQ(d.getArmorForAI(), (20.0f + 5.0f + 0.0f) / 3);
    EXPECT_FLOAT_EQ(d.getLifeRateFrag(), 1.0f);
}

TEST_F(DamageGroupsTest, TheShieldTakesDamageFirstThenTheLife)
{
    auto v = make("dgroup g { shield = 0.5 }\n");
    SDamageGroup* g = v->damage.getGroup(0);
    g->applyDamage(7, 0.3f);
    EXPECT_FLOAT_EQ(g->getLife(), 1.0f);
    EXPECT_NEAR(g->getShield(), 0.2f, 1e-6f);
    // Only 0.2 of the shield is left, so it absorbs half of this 0.4 and the other 0.2 comes off
    // the life.
    g->applyDamage(7, 0.4f);
    EXPECT_NEAR(g->getLife(), 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(g->getShield(), 0.0f);
    EXPECT_EQ(v->damage.getLastAttacker(), 7);
    // The level measures what is gone from life and shield together: 0.8 of 1.5 remains, which
    // gives about 0.47.
    EXPECT_NEAR(g->getDamageLevel(), 1 - 0.8f / 1.5f, 1e-6f);
}

TEST_F(DamageGroupsTest, DestructionFiresItsEffectsOnceAndKillsTheChildren)
{
    host.effectClasses = {{"Boom", kBatchExplosionClass}, {"Burst", kBatchTrashAnimatedClass}};
    // KillChildren also lists a name that matches no group; it must be passed over without
    // disturbing the kill of gun.
    auto v = make("dgroup engine { convex = engine, 1, 1; MinValidLife = 0.2; Explosion = Boom; "
                  "ExplosionAnimation = Burst; GuiParam = 12, 1, 0, 0, 1; KillChildren = gun, nothing }\n"
                  "dgroup gun { convex = gun, 1, 1 }\n");
    // Flag 0x2 makes this the local player's vehicle; without it no group message would reach the
    // host.
    v->setLocalFlags(0x2);
    SDamageGroup* engine = v->damage.getGroup(0);
    SDamageGroup* gun = v->damage.getGroup(1);
    engine->applyDamage(-1, 0.4f); // 0.6: above half, no message yet
    EXPECT_TRUE(host.gui.empty());
    engine->applyDamage(-1, 0.45f); // 0.15 is below the valid life
    // A life under MinValidLife is not kept as a remainder: 0.15 is below 0.2, so it becomes 0 and
    // the group counts as destroyed.
    EXPECT_FLOAT_EQ(engine->getLife(), 0.0f);
    EXPECT_FLOAT_EQ(gun->getLife(), 0.0f);
    ASSERT_EQ(host.effects.size(), 2u);
    // The animation is created before the explosion, so the indices below depend on that order.
    EXPECT_EQ(host.effects[0]->kind, kBatchTrashAnimatedClass);
    EXPECT_TRUE(host.effects[0]->flags[1]);
    EXPECT_TRUE(host.effects[1]->placed);
    EXPECT_NEAR(host.effects[1]->position[0], 1.0, 1e-6); // the engine part's centre
    // The fall from 0.6 to 0 also passes half life, yet only the destruction is reported.
    ASSERT_EQ(guiIds(), (std::vector<int32_t>{GUI_GROUP_DESTROYED}));
    EXPECT_FLOAT_EQ(host.gui[0].value, 12);
    // The message carries the damage of the final hit, not the 0.6 of life that was lost.
    EXPECT_NEAR(host.gui[0].extra, 0.45f, 1e-6f);
    // A hit on a group that is already dead must not repeat its effects or its message.
    engine->applyDamage(-1, 0.5f);
    EXPECT_EQ(host.effects.size(), 2u);
    EXPECT_EQ(host.gui.size(), 1u);
}

TEST_F(DamageGroupsTest, ADropBelowHalfLifeIsReportedToTheLocalPlayerOnly)
{
    auto v = make("dgroup g { GuiParam = 4, 0, 0, 0, 1 }\n");
    SDamageGroup* g = v->damage.getGroup(0);
    g->applyDamage(-1, 0.6f);
    EXPECT_TRUE(host.gui.empty()); // not the local player's vehicle
    // The life has to stop at 1 here: 0.4 + 1 kept as 1.4 would leave 0.8 after the next hit, and
    // no half-life message would follow.
    g->addLife(1);
    v->setLocalFlags(0x2);
    g->applyDamage(-1, 0.6f);
    ASSERT_EQ(guiIds(), (std::vector<int32_t>{GUI_GROUP_HALF_LIFE}));
    EXPECT_FLOAT_EQ(host.gui[0].value, 4);
}

TEST_F(DamageGroupsTest, RepairRunsAtTheRateOfItsMaintenanceField)
{
    struct SCase
    {
        uint32_t state;
        float expected; // life after 0.1 s from 0.5
    };
    // RepairSource 1 reads the second nibble; 0xF000F == 1 would halve it.
    const SCase cases[] = {{0x80, 0.6f}, {0x10, 0.51f}, {0x00, 0.5f}, {0x81, 0.55f}};
    // Life gained is RepairSpeed x decoded level x time. Code 8 decodes to 10, so 0x80 gives 0.1 x
    // 10 x 0.1 = 0.1; code 1 decodes to 1 and gives 0.01; code 0 repairs nothing. 0x81 has the
    // same second nibble as 0x80, but its low nibble of 1 halves the gain to 0.05.
    for (const SCase& c : cases)
    {
        auto v = make("dgroup g { RepairSource = 1; RepairSpeed = 0.1 }\n");
        SDamageGroup* g = v->damage.getGroup(0);
        g->applyDamage(-1, 0.5f);
        v->damage.setMaintenanceState(c.state);
        v->damage.repair(1, 0.1f);
        EXPECT_NEAR(g->getLife(), c.expected, 1e-5f) << std::hex << c.state;
    }
}

TEST_F(DamageGroupsTest, RepairWaitsForItsDependencyAndReportsItsTime)
{
    // The engine may be repaired only once frame has a life of 0.6. A RepairSpeed of 0 keeps frame
    // from healing by itself, so the test decides when that happens.
    auto v = make("dgroup engine { RepairSpeed = 0.1; RepairDependsOn = frame, 0.6; GuiParam = 3, 0, 1, 1 }\n"
                  "dgroup frame { RepairSpeed = 0 }\n");
    v->setLocalFlags(0x2);
    CDamageGroups& d = v->damage;
    SDamageGroup* engine = d.getGroup(0);
    SDamageGroup* frame = d.getGroup(1);
    engine->applyDamage(-1, 0.5f);
    frame->applyDamage(-1, 0.5f);
    d.setMaintenanceState(0x8); // 10 x 0.1 = 1 life per second
    d.repair(1, 0.1f);
    EXPECT_FLOAT_EQ(engine->getLife(), 0.5f);
    // This lifts frame from 0.5 to 0.6; reaching the threshold is enough, it need not be exceeded.
    frame->addLife(0.1f);
    d.repair(1, 0.1f);
    EXPECT_NEAR(engine->getLife(), 0.6f, 1e-5f);
    ASSERT_EQ(guiIds(), (std::vector<int32_t>{GUI_GROUP_REPAIR_TIME}));
    EXPECT_FLOAT_EQ(host.gui[0].extra, 1); // at least one minute
    d.repair(1, 0.1f);
    EXPECT_EQ(host.gui.size(), 1u); // the same minutes again
    // The engine stands at 0.7, so half a second at 1 life per second would overshoot; the life
    // stops at 1 and the repair is reported as finished.
    d.repair(1, 0.5f);
    EXPECT_FLOAT_EQ(engine->getLife(), 1.0f);
    EXPECT_EQ(guiIds().back(), GUI_GROUP_REPAIRED);
    // Reported times are at least 1, so -1 equals none of them and the next repair can report its
    // time again.
    EXPECT_EQ(engine->m_iLastRepairMinutes, -1);
    EXPECT_TRUE(d.wasHitRecently());
}

TEST_F(DamageGroupsTest, InstantRepairCompletesAtOnce)
{
    auto v = make("dgroup g { RepairSpeed = 0.1; InstantRepair = true }\n");
    SDamageGroup* g = v->damage.getGroup(0);
    g->applyDamage(-1, 0.5f);
    v->damage.setMaintenanceState(0x8);
    v->damage.repair(1, 0.3f);
    // Progress gathers apart from the life, which stays at 0.5 until the repair is complete. The
    // second call brings the progress to 0.6, enough for the missing 0.5, so the life jumps to 1
    // and the progress starts over.
    EXPECT_FLOAT_EQ(g->getLife(), 0.5f);
    EXPECT_NEAR(g->m_fInstantProgress, 0.3f, 1e-6f);
    v->damage.repair(1, 0.3f);
    EXPECT_FLOAT_EQ(g->getLife(), 1.0f);
    EXPECT_FLOAT_EQ(g->m_fInstantProgress, 0.0f);
}

TEST_F(DamageGroupsTest, SmokeFadesAndBurningEatsTheLife)
{
    auto v = make("dgroup g { SmokeDec = 0.1; BurnLifeReduce = 0.5 }\n");
    SDamageGroup* g = v->damage.getGroup(0);
    g->m_fSmokeLevel = 1;
    // One step covers 0.02 s and takes 0.1 x 0.02 = 0.002 off the smoke, so 499 steps leave a
    // trace and the 500th uses it up.
    for (int i = 0; i < 499; ++i)
        v->damage.simulate();
    EXPECT_GT(g->getLevel(), 0.0f);
    v->damage.simulate();
    EXPECT_NEAR(g->getLevel(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(g->getLife(), 1.0f);
    // BurnLifeReduce did nothing during the 500 steps above; it acts while this command is set, at
    // 0.5 x 0.02 = 0.01 life per step.
    v->setCommand(CMD_STALLED, 1, 0);
    v->damage.simulate();
    EXPECT_NEAR(g->getLife(), 0.99f, 1e-6f);
}

TEST_F(DamageGroupsTest, CollisionsDamageByForceAndSide)
{
    auto v = make("dgroup always { CollisionMinImpulse = 10; CollisionLifeRate = 100; AlwaysColDamage = true }\n"
                  "dgroup partless { CollisionMinImpulse = 10; CollisionLifeRate = 100 }\n"
                  "dgroup engine { convex = engine, 1, 1; CollisionMinImpulse = 10; CollisionLifeRate = 100 }\n");
    CDamageGroups& d = v->damage;
    SContactPoint contact{};
    contact.m_Point[0] = 2; // on the engine's side, twice its distance
    contact.m_Force[1] = 5; // below the minimum
    d.onCollision(contact);
    EXPECT_FLOAT_EQ(d.getGroup(0)->getLife(), 1.0f);
    contact.m_Force[1] = 40;
    d.onCollision(contact);
    // The whole force counts once it passes the minimum: 40 / 100 = 0.4. AlwaysColDamage applies
    // it regardless of parts or side.
    EXPECT_NEAR(d.getGroup(0)->getLife(), 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(d.getGroup(1)->getLife(), 1.0f);      // no parts: never damaged
    EXPECT_NEAR(d.getGroup(2)->getLife(), 0.8f, 1e-4f);   // 0.4 x (1 . 2) / 4
    contact.m_Point[0] = -2;                              // the other side
    d.onCollision(contact);
    // With the contact at -2 the product with the engine's centre is negative, so the engine is
    // spared, while the first group takes another 0.4.
    EXPECT_NEAR(d.getGroup(2)->getLife(), 0.8f, 1e-4f);
    d.setVulnerable(false);
    d.onCollision(contact);
    // Only the contact at -2 lowered this from 0.6 to 0.2; the one after setVulnerable(false) must
    // be ignored, or the life would be 0.
    EXPECT_NEAR(d.getGroup(0)->getLife(), 0.2f, 1e-5f);
}

TEST_F(DamageGroupsTest, HitsAndBlastsDamageTheGroupOfTheStruckPart)
{
    // Penetration and damage are the same at every listed speed, so the expected values do not
    // depend on how the table is read between entries.
    host.setConfig("Ammo.txt", "ArmorSpeed = 100, 200, 300, 400, 500\nArmorPenetration = 10, 10, 10, 10, 10\n"
                               "ArmorDamage = 0.5, 0.5, 0.5, 0.5, 0.5\n");
    auto v = make("dgroup engine { convex = engine, 5, 2; SphereHitProtection = 8; LifeRateFrag = 0.5 }\n"
                  "dgroup hull { convex = hull, 5, 1 }\n");
    CDamageGroups& d = v->damage;
    SShot shot{"Ammo.txt"};
    SHitRecord hit;
    hit.m_Part = part("engine");
    const float velocity[3] = {0, -300, 0};
    const float normal[3] = {0, 1, 0};
    const double at[3] = {1, 0.5, 0};
    d.onHit(nullptr, 9, &shot, &hit, at, normal, velocity, 1);
    // 0.5 x (1 - 5 / 10) = 0.25, over the part's strength 2.
    EXPECT_NEAR(d.getGroup(0)->getLife(), 1 - 0.125f, 1e-5f);
    EXPECT_FLOAT_EQ(d.getGroup(1)->getLife(), 1.0f);
    hit.m_Part = part("gun"); // in no group
    d.onHit(nullptr, 9, &shot, &hit, at, normal, velocity, 2);
    EXPECT_NEAR(d.getGroup(0)->getLife(), 1 - 0.125f, 1e-5f);

    CExplosionDouble blast;
    // At 5 m with a first value of 10 the factor s is 0.5; it scales the 20 to P = 10 and the 0.5
    // to 0.25.
    blast.blast = {10, 20, 0.5f};
    const SHitPart engine = part("engine");
    const double centre[3] = {1, 5.5, 0}; // 5 m above the struck point
    d.onExplosion(&blast, centre, 9, &engine, at, normal);
    // Protection 8 beats the armour 5: s = 0.5, P = 10, D = 0.25 x (1 - 0.8) = 0.05, over 2.
    EXPECT_NEAR(d.getGroup(0)->getLife(), 1 - 0.125f - 0.025f, 1e-5f);
    EXPECT_LT(d.getCondition(), 1.0f);
}

TEST_F(DamageGroupsTest, TheConditionIsTheWeightedMeanUntilACriticalGroupDies)
{
    auto v = make("IsCritical = true\n"
                  "dgroup a { LifeK = 3 }\n"
                  "dgroup b { LifeK = 1 }\n"
                  "dgroup c { IsCritical = true; AutokillWithBody = false }\n");
    CDamageGroups& d = v->damage;
    EXPECT_FLOAT_EQ(d.getCondition(), 1.0f);
    d.getGroup(1)->applyDamage(-1, 1);
    // The condition is cached, and damage applied directly to a group needs this call before the
    // mean is read again. With weights 3, 1 and the default 1, losing b leaves (3 + 1) / 5.
    d.markDirty();
    EXPECT_FLOAT_EQ(d.getCondition(), 4.0f / 5);
    d.getGroup(2)->applyDamage(-1, 1);
    d.markDirty();
    EXPECT_TRUE(d.isDestroyed(nullptr, nullptr));
    // Group a is still whole, but a dead critical group overrides the mean.
    EXPECT_FLOAT_EQ(d.getCondition(), 0.0f);
    // The step carries the condition over to the body's health, which is read next.
    v->step();
    EXPECT_FLOAT_EQ(CDamage::getBodyHealth(v.get()), 0.0f);
}

TEST_F(DamageGroupsTest, BodyDamageHitsTheGroupsThatDieWithTheBodyAndANegativeValueRepairs)
{
    auto v = make("dgroup a { }\ndgroup b { AutokillWithBody = false }\n");
    CDamageGroups& d = v->damage;
    d.applyBodyDamage(0.5f);
    EXPECT_FLOAT_EQ(d.getGroup(0)->getLife(), 0.5f);
    EXPECT_FLOAT_EQ(d.getGroup(1)->getLife(), 1.0f);
    // Group b keeps its life but still counts in the mean: (0.5 + 1) / 2. No markDirty is needed,
    // as applyBodyDamage refreshes the condition itself.
    EXPECT_FLOAT_EQ(d.getCondition(), 0.75f);
    d.applyBodyDamage(-0.25f);
    EXPECT_FLOAT_EQ(d.getGroup(0)->getLife(), 0.75f);
    EXPECT_FLOAT_EQ(d.getGroup(1)->getLife(), 1.0f);
    EXPECT_FLOAT_EQ(d.getCondition(), 0.875f);
    d.applyBodyDamage(-5); // clamped to -1, never above full life
    EXPECT_FLOAT_EQ(d.getGroup(0)->getLife(), 1.0f);
    EXPECT_FLOAT_EQ(d.getCondition(), 1.0f);
}

TEST_F(DamageGroupsTest, KillTakesDownTheGroupsThatDieWithTheBody)
{
    auto v = make("dgroup a { }\ndgroup b { AutokillWithBody = false }\n");
    v->step();
    EXPECT_FLOAT_EQ(CDamage::getBodyHealth(v.get()), 1.0f);
    EXPECT_TRUE(v->damage.kill());
    // The health is 0 straight after kill, with no further step.
    EXPECT_FLOAT_EQ(CDamage::getBodyHealth(v.get()), 0.0f);
    EXPECT_FLOAT_EQ(v->damage.getGroup(0)->getLife(), 0.0f);
    EXPECT_FLOAT_EQ(v->damage.getGroup(1)->getLife(), 1.0f);
    // The mean of the two lives would be 0.5; a killed body reports 0 whatever its surviving
    // groups hold.
    EXPECT_FLOAT_EQ(v->damage.getCondition(), 0.0f);
}

// The second argument picks the nibble, counted from the lowest. Codes 1, 8 and 15 give 1, 10 and
// 100, a factor of ten for every seven codes. Code 0 stands apart and means 0, and index 8 lies
// past the 32 bits and also yields 0.
TEST(DecodeLogNibble, CodesAreLogarithmicLevels)
{
    EXPECT_FLOAT_EQ(decodeLogNibble(0x0, 0), 0.0f);
    EXPECT_FLOAT_EQ(decodeLogNibble(0x1, 0), 1.0f);
    EXPECT_NEAR(decodeLogNibble(0x80, 1), 10.0f, 1e-4f);
    EXPECT_NEAR(decodeLogNibble(0xF0000000u, 7), 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(decodeLogNibble(0xF, 8), 0.0f);
}
