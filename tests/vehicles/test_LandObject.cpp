/*
 * Exercises a ground vehicle's health, death, burning, collision damage, configuration keys,
 * ammunition listing, render state and attachments through test doubles of its host. Each test
 * builds a fresh host, then the object from a short configuration text, and calls the single
 * update steps directly instead of running a whole simulation where it can. Health drives most of
 * the flow: a test forces the cached health, then calls updateDeathState, and only after that
 * reads the fire, smoke, effects or removal timer that follow from it. Doubles for turrets, crew
 * and batch items record what they were asked, and the tests compare those records. Attached
 * doubles are detached by hand before they go out of scope.
 */
#include "LandTestWorld.h"

#include "objects/Bot.h"
#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// The height of 5 is deliberate: the first test expects height 0 afterwards, which shows that
// creation drops the vehicle onto the ground instead of keeping the given height.
const double kAt[3] = {100, 5, 200};

// Two elements with different collision behaviour: the hull's sensitivity of 0 exempts it from
// collision damage, while the engine keeps its default. Firing is the health lost per second of
// fire, and MinFiringHealth is the highest health at which that loss applies.
const char* kTwoElements = R"(class_name = "CAttachedVehicle"
Mass = 4000
Firing = 0.5
MinFiringHealth = 0.3
dmgelement hull { damageablePart = "body", "cab"; CollisioDamageSens = 0 }
dmgelement Engine { damageablePart = "body"; DamageArg = 12 }
)";
} // namespace

TEST(LandObject, IsAGroundVehicleWithADamagePartWhoseHealthIsTheProductOfItsElements)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, kTwoElements);
    CAttachedVehicle& v = truck.vehicle;
    EXPECT_EQ(v.getType(), GOT_VEHICLE);
    EXPECT_EQ(getDamagePart(&v), static_cast<CDamage*>(&v));
    EXPECT_EQ(v.getMaterialType(nullptr, nullptr), MT_ARMOR);
    EXPECT_FLOAT_EQ(v.getLandMass(), 4000);
    EXPECT_EQ(v.getPosition()[1], 0) << "placed on the ground under it";
    ASSERT_EQ(v.getElements().size(), 2u);
    // The block is written "Engine" and found as "engine", so the lookup ignores case. Elements
    // keep the order of the text, which makes this one index 1. A null name finds nothing instead
    // of failing.
    EXPECT_EQ(v.findElement("engine"), v.getElements()[1].get());
    EXPECT_EQ(v.findElement("engine")->getElementDamageArg(), 12);
    EXPECT_EQ(v.findElement(nullptr), nullptr);

    // Changing an element does not refresh the vehicle's cached product, so markHealthDirty has to
    // come before the read. The product here is 0.5 x 0.4 = 0.2.
    v.getElements()[0]->setElementHealth(0.5f);
    v.getElements()[1]->setElementHealth(0.4f);
    v.markHealthDirty();
    EXPECT_NEAR(v.getLocalHealth(), 0.2f, 1e-6f);

    // Repairs and damage move every element, each within 0..1.
    v.decreaseLife(-0.5f);
    EXPECT_FLOAT_EQ(v.getElements()[0]->getElementHealth(), 1.0f);
    EXPECT_FLOAT_EQ(v.getElements()[1]->getElementHealth(), 0.9f);
    // A loss larger than what is left stops at 0 for each element: 1.0 - 2 and 0.9 - 2 both end at
    // 0, and the product is 0 too.
    v.decreaseLife(2);
    EXPECT_FLOAT_EQ(v.getElements()[0]->getElementHealth(), 0.0f);
    EXPECT_FLOAT_EQ(v.getLocalHealth(), 0.0f);

    // Collisions spare an insensitive element.
    v.decreaseLife(-1);
    // The repair just before brought both elements back to 1. The hull stays there and the engine
    // drops to 0.75, so the answer of 2 must not be read as the number of elements that lost
    // health.
    EXPECT_EQ(v.applyCollisionDamage(0.25f), 2);
    EXPECT_FLOAT_EQ(v.getElements()[0]->getElementHealth(), 1.0f);
    EXPECT_FLOAT_EQ(v.getElements()[1]->getElementHealth(), 0.75f);
    EXPECT_FALSE(v.getElements()[0]->applyElementCollisionDamage(1));
}

TEST(LandObject, DiesAtZeroHealthAndLivesAgainWhenRepaired)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, kTwoElements);
    CAttachedVehicle& v = truck.vehicle;
    // Forces the vehicle's health without going through its elements. The death itself happens in
    // updateDeathState, which compares the cached health with 0, so the two calls belong together
    // in this order.
    v.setCachedHealth(0);
    v.updateDeathState();
    EXPECT_TRUE(v.isDead());
    EXPECT_TRUE(v.areDestroyedEffectsDone());
    EXPECT_TRUE(v.isExplosionSoundPending());
    EXPECT_FLOAT_EQ(v.getDestructArgValue(), 1.0f);
    // The wreck burns down over "FireEffectTime" (100 s).
    v.updateFireAndSmoke(50);
    // The intensity falls linearly over the fire time: 1 - 50 / 100 = 0.5.
    EXPECT_FLOAT_EQ(v.getFireIntensity(), 0.5f);
    EXPECT_TRUE(v.isBurning());

    // Any health above 0 is enough to revive. Reviving also clears the effects mark and the
    // elapsed fire time, so that a later death starts its effects and its burning from the
    // beginning.
    v.setCachedHealth(0.01f);
    v.updateDeathState();
    EXPECT_FALSE(v.isDead());
    EXPECT_FALSE(v.areDestroyedEffectsDone());
    EXPECT_FLOAT_EQ(v.getFireElapsed(), 0.0f);
    v.updateFireAndSmoke(0.02f);
    EXPECT_FLOAT_EQ(v.getDestructArgValue(), 0.0f);
    // Smoke on a living vehicle is the health it lacks: 1 - 0.01 = 0.99.
    EXPECT_FLOAT_EQ(v.getSmokeIntensity(), 0.99f);
    // An attached vehicle is never removed by its own timer.
    EXPECT_FLOAT_EQ(v.updateRemovalTimer(1000), 0.0f);
}

TEST(LandObject, BurnsAtItsFiringRateOnlyAtOrBelowItsFiringHealth)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, kTwoElements);
    CAttachedVehicle& v = truck.vehicle;
    // The limit is inclusive: at 0.31 a full second of fire takes nothing, while at exactly 0.3 it
    // burns. There 0.2 s at 0.5 per second takes 0.1 and leaves 0.2. One more second would take
    // 0.5, so the result stops at 0.
    v.setCachedHealth(0.31f);
    v.applyFireDamage(1);
    EXPECT_FLOAT_EQ(v.getCachedHealth(), 0.31f);
    v.setCachedHealth(0.3f);
    v.applyFireDamage(0.2f);
    EXPECT_FLOAT_EQ(v.getCachedHealth(), 0.2f);
    v.applyFireDamage(1);
    EXPECT_FLOAT_EQ(v.getCachedHealth(), 0.0f);
}

TEST(LandObject, AnAttachedVehicleLosesHealthByTheImpulseOfWhatRunsIntoIt)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, kTwoElements);
    CAttachedVehicle& v = truck.vehicle;
    // These two calls must precede the contacts. The impulse is computed from the body's mass, and
    // that equals the configured 4000 only once a simulated record has been rotated into place.
    // The assertion below guards this precondition.
    v.simulate(0.02f);
    v.rotateRenderRecords(); // the body's mass is its land mass from then on
    ASSERT_FLOAT_EQ(v.getMass(), 4000);
    // Something coming at it along the contact normal (from the vehicle into
    // it) at a speed; the ground's side has no mass of its own.
    auto contact = [](float speed) {
        // The zeroed record leaves the other contact fields neutral. The normal points along +x,
        // so a velocity of -speed along x is an approach for a positive speed and a separation for
        // a negative one.
        SContactPoint c{};
        c.m_Normal[0] = 1;
        c.m_OtherVelocity[0] = -speed;
        return c;
    };
    struct SCase
    {
        float speed;      // m/s, positive: approaching
        bool vulnerable;
        float health;     // after the contact
        float impulseX;   // the contact's force of one tick
    };
    // J = 1.1 x speed x 4000; the impulse J counts above 15000, taking
    // J / 25000 of the health; the force is 50 J against the normal.
    const SCase cases[] = {
        {2.5f, true, 1.0f, -50 * 11000.0f},
        {-3.0f, true, 1.0f, -50 * 11000.0f}, // separating: the last impulse stays
        {5.0f, false, 1.0f, -50 * 22000.0f},
        {5.0f, true, 1.0f - 22000.0f / 25000, -50 * 22000.0f},
        {5.0f, true, 0.0f, -50 * 22000.0f}, // never below 0
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.speed);
        v.setVulnerable(c.vulnerable);
        SContactPoint record = contact(c.speed);
        EXPECT_TRUE(v.onContact(record));
        EXPECT_NEAR(v.getCachedHealth(), c.health, 1e-4f);
        // The factor 50 is one over the 0.02 s tick, which turns the impulse into a force. The
        // tolerance is a whole unit because the values reach about a million, where float steps
        // are coarse.
        EXPECT_NEAR(v.getContactImpulse()[0], c.impulseX, 1.0f);
    }
    // Contacts lower the health but do not kill on their own here. The state changes when
    // updateDeathState sees the 0 left by the last row.
    v.updateDeathState();
    EXPECT_TRUE(v.isDead());
}

// --- the land object's own keys, lists and states ---

namespace
{
// A crew member that keeps the skill its controllers were given.
class CSkilledCrew : public CCrewDouble
{
public:
    using CCrewDouble::CCrewDouble;
    void setControllersAISkill(uint8_t level) override { skill = level; }
    // The setter takes an unsigned byte, so -1 can never come from a call and means that no skill
    // has arrived yet.
    int skill = -1;
};

// The head of a turret configuration, to which the tests append bullet blocks. Its timing gives a
// mean of (3 x 0.2 + 1.4) / 3, about 0.67 s per round.
const char* kTurretConfig = "class_name = \"CVehicleTurret\"\nNumBulletsInQueue = 3\nQueueRechargeTime = 1.4\n"
                            "BulletRechargeTime = 0.2\n";
} // namespace

TEST(LandObject, KeysTakeTheirDefaultsAndTheirLimits)
{
    CLandHost host;
    {
        // An empty text makes every value below a default. The inner scope destroys this object
        // before the next ones are created on the same host.
        SLand<> land(host, "");
        const CTestLand& v = land.object;
        EXPECT_FLOAT_EQ(v.getLandMass(), 1e15f);
        EXPECT_FLOAT_EQ(v.getMinFiringHealth(), 0);
        EXPECT_FLOAT_EQ(v.getDivingSpeed(), 0.3f);
        EXPECT_FLOAT_EQ(v.getCriticalWaterLevel(), 1);
        EXPECT_FLOAT_EQ(v.getCriticalHeightLevel(), 4);
        EXPECT_FLOAT_EQ(v.getMoveOrientSmooth(), 0.35f);
        EXPECT_EQ(v.getDestructArg(), 281);
        EXPECT_EQ(v.getSmokeArgBase(), 60000);
        EXPECT_EQ(v.getSmokeArgTotalNum(), 1);
        EXPECT_FLOAT_EQ(v.getSmokeStartHealth(), 0.6f);
        EXPECT_EQ(v.getFiringArg(), 60100);
        EXPECT_TRUE(v.isExplosive());
        EXPECT_TRUE(v.isFiring());
        EXPECT_FALSE(v.getFreezeOnDestroy());
        EXPECT_TRUE(v.getUseDistortions());
        EXPECT_FLOAT_EQ(v.getFireEffectTime(), 100);
        EXPECT_TRUE(v.getExplosionScript().empty());
        EXPECT_FLOAT_EQ(v.getMinAttackHealth(), 0);
        EXPECT_TRUE(v.isEngageable() && v.isAmmoLimited() && v.isDeleteAfterDeath());
        EXPECT_EQ(v.getEscapeVisArg(), 1000);
        EXPECT_FLOAT_EQ(v.getEscapeHealth(), -1);
        // Maps a gun's sound number to its sound variable. The sound test in
        // test_LandObjectArgs.cpp relies on this table: sound 1 is variable 381, which is driven
        // through command 5381, and sound 5 is variable 379.
        const std::map<int32_t, int32_t> sounds = {{1, 381}, {2, 382}, {5, 379}, {6, 380}};
        EXPECT_EQ(v.getGunSounds(), sounds);
    }
    // The value is clamped to 0.01..1, not rejected: 5 becomes 1, while 0, -3 and 0.005 all become
    // 0.01, and 0.5 passes unchanged.
    const struct
    {
        const char* text;
        float smooth;
    } smoothing[] = {{"MoveOrientSmooth = 0", 0.01f},  {"MoveOrientSmooth = 5", 1.0f},
                     {"MoveOrientSmooth = 0.5", 0.5f}, {"MoveOrientSmooth = -3", 0.01f},
                     {"MoveOrientSmooth = 0.005", 0.01f}};
    for (const auto& c : smoothing)
    {
        SCOPED_TRACE(c.text);
        SLand<> land(host, c.text);
        EXPECT_FLOAT_EQ(land.object.getMoveOrientSmooth(), c.smooth);
    }
    // Script paths are cut, not refused. Of these 200 characters the object keeps the first 119,
    // for both keys alike.
    const std::string longPath(200, 'x');
    const std::string text = "ExplosionScript = \"" + longPath + "\"\nOnDropLandScript = \"" + longPath + "\"\n";
    SLand<> land(host, text.c_str());
    EXPECT_EQ(land.object.getExplosionScript(), std::string(119, 'x'));
    EXPECT_EQ(land.object.getDropLandScript(), std::string(119, 'x'));
}

TEST(LandObject, TheSeasonArgumentFollowsTheMissionsSeasonAndIsFullOnCopiesOutsideWinter)
{
    // On the owner the four seasons give four different values. A copy shows 1 in summer where the
    // owner shows 0.66, but still 0 in winter. Without a mission the season text is ignored and
    // the value is 1.
    const struct
    {
        const char* season;
        bool replica;
        bool mission;
        float value;
    } cases[] = {
        {"sp", false, true, 0.33f}, {"su", false, true, 0.66f}, {"au", false, true, 1.0f}, {"wi", false, true, 0.0f},
        {"su", true, true, 1.0f},   {"wi", true, true, 0.0f},   {"su", false, false, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.season) + (c.replica ? " copy" : " owner") + (c.mission ? "" : " no mission"));
        CLandHost host;
        host.season = c.season;
        host.withMission = c.mission;
        // The null place leaves the position at its default, since the season value does not
        // depend on where the object stands. The last argument makes it a network copy from the
        // start.
        SLand<> land(host, "", nullptr, 0x1000, c.replica);
        EXPECT_FLOAT_EQ(land.object.getSeasonValue(), c.value);
    }
}

TEST(LandObject, TheAmmunitionListHasOneEntryPerRoundAndTimingOfItsVehicleTurrets)
{
    struct SCase
    {
        const char* name;
        const char* turret; // the bullet blocks of the attached turret configuration
        size_t entries;
    };
    const SCase cases[] = {
        {"two blocks of the same round and timing", "bullet { BulletScript = \"ap\" }\nbullet { BulletScript = \"ap\" }\n", 1},
        {"two rounds", "bullet { BulletScript = \"ap\" }\nbullet { BulletScript = \"he\" }\n", 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLandHost host;
        host.setConfig("gun.txt", (std::string(kTurretConfig) + c.turret).c_str());
        SLand<> land(host, "attach 1 { object = \"gun.txt\" }\n");
        // The list arrives with three stale entries. Getting 1 or 2 back shows that the call
        // replaces the contents instead of appending to them.
        std::vector<SAmmunitionEntry> list = {SAmmunitionEntry{}, SAmmunitionEntry{}, SAmmunitionEntry{}};
        land.object.getAmmunitionList(list);
        EXPECT_EQ(list.size(), c.entries);
    }

    // The timing of a second turret makes its round another entry; other
    // classes and configurations without a class list nothing.
    CLandHost host;
    // The entries come from the configurations that the attach blocks name, looked up through the
    // host. No turret object is attached in this test, so the list does not depend on live
    // children.
    host.setConfig("gun.txt", (std::string(kTurretConfig) +
                               "bullet { BulletScript = \"ap\"; ExplosionScript = \"hit\"; PriorityArmorMin = 5; "
                               "PriorityArmorMax = 40 }\n")
                                  .c_str());
    host.setConfig("slow.txt", "class_name = \"CVehicleExplosionTurret\"\nbullet { BulletScript = \"ap\" }\n");
    host.setConfig("lamp.txt", "class_name = \"CSpotlight\"\nbullet { BulletScript = \"x\" }\n");
    host.setConfig("bare.txt", "bullet { BulletScript = \"y\" }\n");
    // Five sites, two entries: the spotlight's class does not count, the configuration without a
    // class is skipped, and site 5 names no object at all.
    SLand<> land(host, "attach 1 { object = \"gun.txt\" }\nattach 2 { object = \"slow.txt\" }\n"
                       "attach 3 { object = \"lamp.txt\" }\nattach 4 { object = \"bare.txt\" }\nattach 5 { }\n");
    std::vector<SAmmunitionEntry> list;
    land.object.getAmmunitionList(list);
    ASSERT_EQ(list.size(), 2u);
    // The mean spreads one reload over the whole queue: three rounds at 0.2 s plus 1.4 s, divided
    // by three. The second turret gives none of these keys, so its defaults yield (1 x 1 + 1) / 1
    // = 2.
    EXPECT_FLOAT_EQ(list[0].meanRoundTime, (3 * 0.2f + 1.4f) / 3);
    EXPECT_EQ(list[0].bulletScript, "ap");
    EXPECT_EQ(list[0].explosionScript, "hit");
    EXPECT_FLOAT_EQ(list[0].priorityArmorMin, 5);
    EXPECT_FLOAT_EQ(list[0].priorityArmorMax, 40);
    EXPECT_FLOAT_EQ(list[1].meanRoundTime, 2.0f) << "one round, 1 s apart, 1 s to reload";
    EXPECT_FLOAT_EQ(list[1].priorityArmorMax, 100);
}

TEST(LandObject, DeathPlaysItsEffectsOnceAndARepairedObjectPlaysThemAgain)
{
    struct SCase
    {
        const char* name;
        const char* text;
        const char* kind; // the item class of the handler "boom", or null: no handler
        bool placed;
    };
    // A batch item is placed just when the object is explosive, names a script, the host has a
    // handler for it, and the handler is of one of the two known kinds. Failing any of these must
    // leave the death itself unaffected, which the checks after updateDeathState confirm for all
    // rows.
    const SCase cases[] = {
        {"debris", "ExplosionScript = \"boom\"", kBatchTrashAnimatedClass, true},
        {"an explosion", "ExplosionScript = \"boom\"", kBatchExplosionClass, true},
        {"another kind of item", "ExplosionScript = \"boom\"", "CBatchBullet", false},
        {"no such handler", "ExplosionScript = \"boom\"", nullptr, false},
        {"not explosive", "ExplosionScript = \"boom\"\nIsExplosive = 0", kBatchExplosionClass, false},
        {"no script", "", kBatchExplosionClass, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLandHost host;
        // A null kind leaves the host without the handler. That differs from a handler of the
        // wrong kind, though both end with nothing placed.
        if (c.kind)
            host.batchKinds["boom"] = c.kind;
        const double at[3] = {30, 0, 40};
        SLand<> land(host, c.text, at, 0x1400);
        CTestLand& v = land.object;
        v.setCachedHealth(0);
        v.updateDeathState();
        EXPECT_TRUE(v.isDead()) << "dead on the tick its health reaches 0";
        EXPECT_TRUE(v.isExplosionSoundPending());
        EXPECT_FLOAT_EQ(v.getDestructArgValue(), 1);
        // Whether the host should be asked for a handler, derived from the text: a script is named
        // and IsExplosive is not switched off. The request is expected even in the rows where no
        // usable handler exists, so asking and placing are checked separately.
        const bool asked = std::string(c.text).find("boom") != std::string::npos && std::string(c.text).find("IsExplosive") == std::string::npos;
        EXPECT_EQ(host.batchNames.size(), asked ? 1u : 0u);
        if (c.placed)
        {
            // Two kinds take different paths. Debris gets a position raised by 0.3 and one flag,
            // with no spread. An explosion gets the object's own position, an upward direction, no
            // power, and the object's id 0x1400 as attacker.
            ASSERT_EQ(host.items.size(), 1u);
            const CBatchItemDouble& item = *host.items[0];
            ASSERT_EQ(item.position.size(), 3u);
            EXPECT_DOUBLE_EQ(item.position[0], 30);
            EXPECT_DOUBLE_EQ(item.position[2], 40);
            if (item.kind == kBatchTrashAnimatedClass)
            {
                EXPECT_DOUBLE_EQ(item.position[1], 0.3) << "debris rises from above the object";
                ASSERT_EQ(item.flags.size(), 1u);
                EXPECT_EQ(item.flags[0].first, 2u);
                EXPECT_FLOAT_EQ(item.spread, 0);
            }
            else
            {
                EXPECT_DOUBLE_EQ(item.position[1], 0);
                ASSERT_EQ(item.placed.size(), 3u);
                EXPECT_FLOAT_EQ(item.placed[1], 1) << "straight up";
                EXPECT_FLOAT_EQ(item.power, 0);
                EXPECT_EQ(item.attacker, 0x1400) << "an object on its own is the owner";
            }
        }
        else
            for (const auto& item : host.items)
                EXPECT_TRUE(item->position.empty() && item->flags.empty());
        // Once per death; a repair revives it and the next death plays again.
        v.updateDeathState();
        // The second update at health 0 must not ask again, because the effects mark is still set.
        // Only the revival below clears it, which is why the next death raises the count to 2.
        EXPECT_EQ(host.batchNames.size(), asked ? 1u : 0u);
        v.setCachedHealth(0.01f);
        v.updateDeathState();
        EXPECT_FALSE(v.isDead());
        EXPECT_FALSE(v.areDestroyedEffectsDone());
        v.setCachedHealth(0);
        v.updateDeathState();
        EXPECT_EQ(host.batchNames.size(), asked ? 2u : 0u);
    }
}

TEST(LandObject, TheWreckBurnsForItsFireTimeAndIsRemoved450SecondsAfterDeath)
{
    CMaintenanceHost host;
    SSupplier truck(host, 101, kAt, 0x2000, "class_name = \"CAttachedVehicle\"\nFireEffectTime = 2\n");
    CAttachedVehicle& v = truck.vehicle;
    v.kill();
    // Looks the id up in a freshly collected list. The answer of -1 for a missing id keeps "not
    // sent" apart from a flag that was sent as 0.
    auto flag = [&](int32_t id) {
        TAnimationVals list;
        v.collectFireFlags(list);
        for (const SAnimationVal& a : list)
            if (a.m_iId == id)
                return a.m_fValue;
        return -1.0f;
    };
    // Fifty ticks of 0.02 s make 1 s, half of the 2 s fire time. The tolerance of 0.011 is a
    // little more than one tick's share, 0.02 / 2 = 0.01, so the check does not depend on whether
    // the tick of death counts as burning.
    for (int tick = 0; tick < 50; ++tick)
        v.simulate(0.02f);
    EXPECT_TRUE(v.isDead());
    EXPECT_NEAR(v.getFireIntensity(), 0.5f, 0.011f);
    EXPECT_TRUE(v.isBurning());
    EXPECT_FLOAT_EQ(flag(ARG_FIRE_FLAG), 1);
    // These bring the total to 101 ticks, or 2.02 s, one tick past the fire time. From there the
    // intensity is held at 0 and the flag goes out.
    for (int tick = 0; tick < 51; ++tick)
        v.simulate(0.02f);
    EXPECT_FLOAT_EQ(v.getFireIntensity(), 0);
    EXPECT_FALSE(v.isBurning());
    EXPECT_FLOAT_EQ(flag(ARG_FIRE_FLAG), 0);

    // The base's removal: from the tick its timer reaches 450 s.
    CLandHost landHost;
    for (const bool deleteAfterDeath : {true, false})
    {
        SCOPED_TRACE(deleteAfterDeath);
        SLand<> land(landHost, "");
        CTestLand& wreck = land.object;
        wreck.setDeleteAfterDeath(deleteAfterDeath ? 1 : 0);
        wreck.setCachedHealth(0);
        wreck.updateDeathState();
        // After 450 steps of one second the timer has reached the limit but the wreck is not
        // marked yet. The following call marks it and leaves the timer at 451. With deletion
        // switched off the wreck is never marked here and the timer reads 0.
        for (int second = 0; second < 450; ++second)
            wreck.updateRemovalTimer(1);
        EXPECT_FALSE(wreck.isMarkedForRemoval());
        wreck.updateRemovalTimer(1);
        EXPECT_EQ(wreck.isMarkedForRemoval(), deleteAfterDeath);
        EXPECT_FLOAT_EQ(wreck.getRemovalTimer(), deleteAfterDeath ? 451.0f : 0.0f);
        wreck.setCachedHealth(0.5f);
        wreck.updateDeathState();
        EXPECT_FLOAT_EQ(wreck.updateRemovalTimer(1), 0.0f) << "alive again: the timer starts afresh";
    }
}

TEST(LandObject, InfoFlagsAreRewrittenOnEvery58thTick)
{
    CLandHost host;
    SLand<> land(host, "", kAt);
    CTestLand& v = land.object;
    // Sets 0x51 by hand to see which bits survive. The rewrite keeps 0x10, drops 0x40 and 0x1, and
    // adds 0x08 for being alive, which gives 0x18.
    v.setInfoFlags(0x10 | 0x40 | 0x1);
    land.step(57);
    EXPECT_EQ(v.getInfoFlags(), 0x51u);
    land.step();
    EXPECT_EQ(v.getInfoFlags(), 0x18u) << "alive, the kept 0x10, nothing else";
    // The flags may lag behind the state: the object is killed now, yet 0x08 stays for another 57
    // ticks until the next rewrite removes it.
    v.kill();
    land.step(57);
    EXPECT_EQ(v.getInfoFlags(), 0x18u);
    land.step();
    EXPECT_EQ(v.getInfoFlags(), 0x10u);
}

TEST(LandObject, TheRenderStateTurnsTheLastTicksTurnIntoTheWorldsSpinAndFreezesAWreck)
{
    CLandHost host;
    SLand<> land(host, "Mass = 2000\nFreezeOnDestroy = 1", kAt);
    CTestLand& v = land.object;
    v.setRadiusOverride(0, 2);
    const float start[4] = {0, 0.5f, 0, 0};
    v.setOrientation(start);
    SBodyRenderRecord record;
    v.fillRootRenderState(record);
    for (float w : record.m_State.m_AngularVelocity)
        EXPECT_FLOAT_EQ(w, 0) << "a placement is no turn";
    // The inertia is that of a solid sphere, 0.4 x mass x radius squared, with the overridden
    // radius of 2: 0.4 x 2000 x 4 = 3200.
    EXPECT_FLOAT_EQ(record.m_State.m_Inertia[0], 0.4f * 2000 * 4);
    EXPECT_FLOAT_EQ(record.m_State.m_fMass, 2000);

    // The heading grew by 0.01 in the last tick: the body turned to the
    // right, about -y, at 0.5 rad/s.
    makeHeadingMatrix(v.m_Orientation, 0.5);
    // The spin is taken from the difference between the kept rows and the current ones, so this
    // must run after the old heading is set and before the new one. It gives (0.51 - 0.5) / 0.02 s
    // = 0.5 rad/s, negative about y because headings grow to the right.
    v.keepPreviousRows();
    makeHeadingMatrix(v.m_Orientation, 0.51);
    v.fillRootRenderState(record);
    EXPECT_NEAR(record.m_State.m_AngularVelocity[0], 0, 1e-6);
    EXPECT_NEAR(record.m_State.m_AngularVelocity[1], -0.5, 1e-4);
    EXPECT_NEAR(record.m_State.m_AngularVelocity[2], 0, 1e-6);
    double q[4];
    matrixToQuaternion(v.m_Orientation, q);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(record.m_State.m_Orientation[i], q[i], 1e-6);

    // With FreezeOnDestroy set, death zeroes both velocities and raises the inertia to 1e15, so
    // that practically no torque can turn the wreck.
    v.setCachedHealth(0);
    v.updateDeathState();
    v.fillRootRenderState(record);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(record.m_State.m_Velocity[i], 0);
        EXPECT_FLOAT_EQ(record.m_State.m_AngularVelocity[i], 0);
        EXPECT_FLOAT_EQ(record.m_State.m_Inertia[i], 1e15f);
    }
}

TEST(LandObject, TheSkillGoesToTheCrewOfTheObjectAndOfItsTurrets)
{
    CLandHost host;
    SLand<> land(host, "attach 0 { }\nattach 1 { }\nattach 2 { }\n", kAt);
    CTestLand& v = land.object;
    // Site 0 of the object and site 0 of the first turret take crew, while sites 1 and 2 take
    // turrets. The assertions below check that attaching filled the turret list and the crew
    // links, since setAISkill depends on both.
    CTurretDouble first(host, 0x1100), second(host, 0x1200);
    ASSERT_TRUE(v.attachChild(&first, 1));
    ASSERT_TRUE(v.attachChild(&second, 2));
    ASSERT_EQ(v.getTurrets().size(), 2u);
    CSkilledCrew driver(host, 0x1300), gunner(host, 0x1301);
    ASSERT_TRUE(v.attachChild(&driver, 0));
    ASSERT_TRUE(first.attachChild(&gunner, 0));
    ASSERT_EQ(v.getCrewMember(), &driver);
    ASSERT_EQ(first.getCrewMember(), &gunner);
    // One call has to reach two levels: the object's own crew member and, by way of the turret
    // list, the gunner sitting in a turret.
    v.setAISkill(3);
    EXPECT_EQ(driver.skill, 3);
    EXPECT_EQ(gunner.skill, 3);

    // Siege: another turret's counts, the asking one's not.
    first.args.siegeArg = 40;
    first.pose.siege = 0.5f;
    EXPECT_FALSE(v.isOtherTurretInSiege(&first));
    EXPECT_TRUE(v.isOtherTurretInSiege(&second));

    v.resetTurretAIs();
    EXPECT_EQ(first.aiLinksDropped, 1);
    EXPECT_EQ(second.aiLinksDropped, 1);
    v.removeAttachments();
    EXPECT_TRUE(v.getTurrets().empty());
    EXPECT_TRUE(first.isMarkedForRemoval() && second.isMarkedForRemoval() && driver.isMarkedForRemoval());
    // removeAttachments empties the turret list and marks the children, but the links are still
    // undone here by hand. The doubles are locals, destroyed in reverse order with the crew first,
    // so no parent should hold them by then.
    first.detachChild(&gunner);
    v.detachChild(&driver);
    v.detachChild(&first);
    v.detachChild(&second);
}

// Whether getPosition answers the object's own position or its transform's,
// after each sequence of what gives or takes its parent and makes it a copy.
TEST(LandObject, ThePositionIsTheObjectsOwnOnlyWhileItIsARootOfThisProcess)
{
    enum EStep
    {
        kAttach,        // onto the carrier's site 0
        kDetach,        // the carrier lets go of it
        kCarrierGoes,   // the carrier is uninitialised and deleted while it holds it
        kReplica,       // made a network copy
        kSetNoParent,   // told of no parent directly
        kClearParent,   // its parent link cleared directly
    };
    struct SCase
    {
        const char* name;
        std::vector<EStep> steps;
        bool own; // getPosition answers m_Position
    };
    // The own position answers just when the object has no parent and is no copy. Being a copy is
    // permanent here: detaching or clearing the link restores the own position for an owner but
    // not for a copy.
    const SCase cases[] = {
        {"fresh", {}, true},
        {"attached", {kAttach}, false},
        {"attached then detached", {kAttach, kDetach}, true},
        {"attached, detached, attached again", {kAttach, kDetach, kAttach}, false},
        {"its carrier deleted first", {kAttach, kCarrierGoes}, true},
        {"a copy", {kReplica}, false},
        {"a copy, attached and detached", {kReplica, kAttach, kDetach}, false},
        {"attached, then made a copy, then detached", {kAttach, kReplica, kDetach}, false},
        {"told of no parent", {kAttach, kSetNoParent}, true},
        {"its link cleared", {kAttach, kClearParent}, true},
        {"a copy whose link is cleared", {kReplica, kAttach, kClearParent}, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLandHost host;
        // Held by pointer so that a step can delete the carrier while the object is still
        // attached. The object is expected to have lost its parent link afterwards instead of
        // pointing at a deleted carrier.
        auto carrier = std::make_unique<SLand<>>(host, "attach 0 { }\n", kAt, 0x1000);
        SLand<> land(host, "", kAt, 0x2000);
        CTestLand& v = land.object;
        for (EStep step : c.steps)
            switch (step)
            {
            case kAttach:
                ASSERT_TRUE(carrier->object.attachChild(&v, 0));
                ASSERT_EQ(v.getParent(), &carrier->object);
                break;
            case kDetach:
                carrier->object.detachChild(&v);
                break;
            case kCarrierGoes:
                carrier.reset();
                break;
            case kReplica:
                v.setNetReplica();
                break;
            case kSetNoParent:
                v.setParent(nullptr);
                break;
            case kClearParent:
                v.clearParent();
                break;
            }
        // Recomputes the rule from the object's actual state, so a wrong entry in the table shows
        // up separately from a wrong answer of getPosition.
        const bool root = v.getParent() == nullptr && !v.isNetReplica();
        EXPECT_EQ(root, c.own) << "the case's expectation itself";
        EXPECT_EQ(v.getPosition() == v.m_Position, c.own);
        if (!c.own)
            EXPECT_EQ(v.getPosition(), v.CControlled::getPosition());
        // Let go of it in every case, whatever its own link says.
        if (carrier)
            carrier->object.detachChild(&v);
    }
}
