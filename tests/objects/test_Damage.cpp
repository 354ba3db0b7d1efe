/*
 * Drives a simulated vehicle and its damage part tick by tick, then checks what they publish: the
 * packed health command, mission reports and event records, detection and maintenance levels,
 * decals, effects and telemetry. The host double collects the messages, reports, chat lines and
 * effects the tests count, so it is built before the bodies that use it. Setting a life changes
 * only the part; the next step turns it into the command word and compares it with the previous
 * health. Many tests therefore step once first, to have a previous health of 1 before the first
 * loss. Expected numbers are worked from the config text given to each body.
 */
#include "DamageTestHost.h"

#include "objects/Damage.h"
#include "objects/DamageVariants.h"
#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace SimulationSystem;

namespace
{
using CVehicle = CDamagedVehicle<CDamageCommObj>;

// Reads the raw command word: the low 24 bits hold the health scaled to 0..16777215, the top byte
// the status. A missing entry fails the calling test but still returns 0, so the comparison after
// it runs too.
uint32_t healthWord(const CPhysicsBody& body)
{
    int32_t word = 0;
    EXPECT_TRUE(body.getCommand(CMD_HEALTH, &word));
    return static_cast<uint32_t>(word);
}

// Takes the life to h and runs one tick.
void stepTo(CVehicle& v, float h)
{
    // The difference goes in as a loss, so an h above the present life is a negative loss and
    // raises it: from 0.5 to 1.0 passes -0.5. The step must follow, since the tick is what
    // publishes the new health.
    v.damage.decreaseLife(v.damage.getLife() - h);
    v.step();
}

// Point, normal and velocity fit together: the velocity runs against the normal (their dot product
// is -300), which makes it an inward hit. Decals and the telemetry impulse below depend on that
// sign.
const double kHitPoint[3] = {0, 0, 1};
const float kIntoSurface[3] = {0, 0, -300}; // along -z into a surface facing +z
const float kUp[3] = {0, 0, 1};
} // namespace

TEST(DamageHealth, theHealthWordCarriesStatusAndRoundedHealth)
{
    // 0.5 x 16777215 is 8388607.5 and rounds up to 8388608, and a status of 1 lands in bit 24.
    // Healths outside 0..1 are clamped before packing, so 7.0 cannot spill into the status byte,
    // and NAN becomes 0.
    struct SCase
    {
        float health;
        uint8_t status;
        uint32_t word;
    } cases[] = {
        {0.5f, 1, 0x01000000u | 8388608u},
        {1.0f, 0, 16777215u},
        {0.0f, 0, 0},
        {-3.0f, 0, 0},
        {7.0f, 1, 0x01000000u | 16777215u},
        {NAN, 0, 0},
    };
    CDamageHost host;
    CVehicle v(host, "");
    for (const SCase& c : cases)
    {
        CDamage::setHealthCommand(&v, c.health, c.status);
        EXPECT_EQ(healthWord(v), c.word) << c.health;
        EXPECT_FLOAT_EQ(v.damage.getHealth(), static_cast<float>(c.word & 0xFFFFFF) / 16777215.0f) << c.health;
        EXPECT_FLOAT_EQ(CDamage::getBodyHealth(&v), v.damage.getHealth());
    }
    // Without a body the answer is full health, not 0, so a caller that holds no body does not
    // take it for a dead one.
    EXPECT_EQ(CDamage::getBodyHealth(nullptr), 1.0f);
    CDamage unbound;
    EXPECT_EQ(unbound.getHealth(), 1.0f);
    unbound.simulate(); // nothing without a body
}

TEST(DamageHealth, theDamagePartsHealthOrOneWithoutABody)
{
    CDamageHost host;
    CVehicle v(host, "");
    for (float health : {0.25f, 1.0f, 0.0f})
    {
        CDamage::setHealthCommand(&v, health, 0);
        EXPECT_FLOAT_EQ(damagePartHealth(&v), v.damage.getHealth()) << health;
        // The same question through the base pointer, where the static type no longer tells that
        // the body has a damage part; both ways must agree.
        EXPECT_FLOAT_EQ(damagePartHealth(static_cast<CPhysicsBody*>(&v)), health) << health;
    }
    EXPECT_EQ(damagePartHealth(nullptr), 1.0f);
}

namespace
{
// Bodies of many classes: the damage part a base, a held member, or none.
template <int N>
class CBasedBody : public CTestControlled, public CDamage
{
public:
    // Each N makes a distinct class with its own run-time type, which is what the part lookup
    // depends on. The three id ranges keep the kinds apart in the failure messages.
    explicit CBasedBody(CDamageHost& host) : CTestControlled(host, "", 0x2000 + N) {}
};
template <int N>
class CHoldingBody : public CTestControlled, public IDamageHolder
{
public:
    explicit CHoldingBody(CDamageHost& host) : CTestControlled(host, "", 0x3000 + N) {}
    // The holder hands out the address of its member, so the part found for such a body differs
    // from the body's own address and must be worked out per object.
    CDamage* getDamage() override { return &damage; }
    CDamage damage;
};
template <int N>
class CBareBody : public CTestControlled
{
public:
    explicit CBareBody(CDamageHost& host) : CTestControlled(host, "", 0x4000 + N) {}
};
} // namespace

// The part is found by the body's class, as the casts find it, for more
// classes than a thread keeps the answers of; two bodies of one class give
// each its own part.
TEST(DamagePart, aBaseAHeldPartOrNoneForEveryClassAndBody)
{
    CDamageHost host;
    // Twelve classes and fourteen bodies. The second bodies of the classes based0 and holding0
    // show that what is remembered for a class may not be the part's address itself, or based0b
    // would get the part of based0.
    CBasedBody<0> based0(host), based0b(host);
    CBasedBody<1> based1(host);
    CBasedBody<2> based2(host);
    CBasedBody<3> based3(host);
    CHoldingBody<0> holding0(host), holding0b(host);
    CHoldingBody<1> holding1(host);
    CHoldingBody<2> holding2(host);
    CHoldingBody<3> holding3(host);
    CBareBody<0> bare0(host);
    CBareBody<1> bare1(host);
    CBareBody<2> bare2(host);
    CBareBody<3> bare3(host);
    const struct
    {
        CPhysicsBody* body;
        CDamage* part;
    } cases[] = {
        {&based0, &based0}, {&based0b, &based0b}, {&based1, &based1}, {&based2, &based2}, {&based3, &based3},
        {&holding0, &holding0.damage}, {&holding0b, &holding0b.damage}, {&holding1, &holding1.damage},
        {&holding2, &holding2.damage}, {&holding3, &holding3.damage}, {&bare0, nullptr}, {&bare1, nullptr},
        {&bare2, nullptr}, {&bare3, nullptr},
    };
    // The later rounds ask for classes already answered once, after eleven others have come
    // between, so both a first answer and a repeated one are compared with the expected part.
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases)
        {
            EXPECT_EQ(getDamagePart(c.body), c.part) << "round " << round << ", body " << c.body->getGID();
            // The const overload has to find the same part as the other one.
            EXPECT_EQ(getDamagePart(static_cast<const CPhysicsBody*>(c.body)), c.part) << c.body->getGID();
        }
    // Asked again and again of one class between the others.
    for (const auto& c : cases)
    {
        // One class keeps coming back while the others change around it, so its answer must hold
        // whichever class was asked just before.
        EXPECT_EQ(getDamagePart(&holding1), &holding1.damage);
        EXPECT_EQ(getDamagePart(c.body), c.part) << c.body->getGID();
    }
    EXPECT_EQ(getDamagePart(static_cast<CPhysicsBody*>(nullptr)), nullptr);
}

TEST(DamageHealth, eachTickPublishesTheLocalHealthWithTheRepairStatus)
{
    CDamageHost host;
    CVehicle v(host, "");
    stepTo(v, 0.5f);
    EXPECT_EQ(healthWord(v), 8388608u);
    v.damage.setMaintenanceState(0x8); // repair source 0 at level 8: rate 10
    v.step();                          // repairs 0.02 s x 0.1 x 10
    EXPECT_NEAR(v.damage.getLife(), 0.52f, 1e-5);
    v.step();
    EXPECT_EQ(healthWord(v) >> 24, 1u); // repaired within the last 10 ticks
    // State 0 ends the repair; after ten more ticks without any the status byte falls back to 0,
    // while the health bits are left out of the check by the shift.
    v.damage.setMaintenanceState(0);
    for (int i = 0; i < 10; ++i)
        v.step();
    EXPECT_EQ(healthWord(v) >> 24, 0u);
}

// Every writer's health reaches every reader, also after inserts have moved
// the entries (ids below the health's shift its index; a table grown past
// its first block moves its words): a reader that keeps where the health
// lies must find it again.
TEST(DamageHealth, everyWritersHealthReachesEveryReaderWhileTheTableGrows)
{
    CDamageHost host;
    CVehicle v(host, "");
    v.step(); // the health's entry is in the table
    // The counter runs on across all calls. A reused id would only overwrite an existing entry,
    // and the table would not grow.
    int32_t nextId = 100;
    const auto growTable = [&](int count) {
        for (int k = 0; k < count; ++k)
            v.setCommandValue(nextId++, 7u, CMD_STATE);
    };
    // The rows run in order on one body and build on each other. The command write leaves the life
    // at 0.5, so the next tick brings back 8388608; the row that clears the status bits keeps the
    // 1000 left by the replica's update. Reordering the rows changes the expected words.
    struct SCase
    {
        const char* writer;
        int inserts; // other commands inserted before the write
        std::function<void()> write;
        uint32_t word;
    } cases[] = {
        {"the tick after a loss of life", 0, [&] { stepTo(v, 0.5f); }, 8388608u},
        {"a command write", 3, [&] { v.setCommandValue(CMD_HEALTH, 4194304u, CMD_STATE); }, 4194304u},
        {"the tick after the command", 0, [&] { v.step(); }, 8388608u},
        {"a replica's update", 40, [&] { v.setCommandValue(CMD_HEALTH, 0x01000000u | 1000u, 0); }, 0x01000000u | 1000u},
        {"the status bits alone", 0, [&] { v.setCommandBits(CMD_HEALTH, 0, 0xFF000000u, CMD_STATE); }, 1000u},
        {"the health command", 1, [&] { CDamage::setHealthCommand(&v, 0.25f, 0); }, 4194304u},
        {"the tick after a repair", 20, [&] { stepTo(v, 1.0f); }, 16777215u},
    };
    for (const SCase& c : cases)
    {
        // Entries go in before the write and again after the read, so over all rows the table
        // takes 2 x (3 + 40 + 1 + 20) = 128 new entries.
        growTable(c.inserts);
        c.write();
        // The scale serves as mask and divisor at once, which works because it is 24 one bits. For
        // 0x01000000 | 1000 the mask drops the status and leaves 1000 / 16777215.
        const float health = static_cast<float>(c.word & kHealthScale) / static_cast<float>(kHealthScale);
        EXPECT_EQ(healthWord(v), c.word) << c.writer;
        EXPECT_FLOAT_EQ(v.damage.getHealth(), health) << c.writer;
        EXPECT_FLOAT_EQ(CDamage::getBodyHealth(&v), health) << c.writer;
        EXPECT_FLOAT_EQ(damagePartHealth(&v), health) << c.writer;
        growTable(c.inserts); // moved after the read: the next one finds it again
        EXPECT_FLOAT_EQ(v.damage.getHealth(), health) << c.writer << ", after the inserts";
    }
}

// A tick writes the health unless the entry already holds it as both its
// value and its previous value: a value another writer put there is taken
// as the previous one, and the entry is then no longer changed.
TEST(DamageHealth, theTickWritesTheHealthUnlessTheEntryHoldsItTwice)
{
    CDamageHost host;
    CVehicle v(host, "");
    stepTo(v, 0.5f);
    // The first tick at 0.5 still has another previous value in the entry; the second writes the
    // same word again, which makes value and previous value equal.
    v.step();
    EXPECT_FALSE(v.isCommandChanged(CMD_HEALTH));
    v.setCommandValue(CMD_HEALTH, 100u, CMD_STATE); // another writer's value
    EXPECT_TRUE(v.isCommandChanged(CMD_HEALTH));
    // The entry now goes from 100 to 8388608, with 100 as its previous value, so it still counts
    // as changed although the life has not moved.
    v.step(); // back to the local health
    EXPECT_EQ(healthWord(v), 8388608u);
    EXPECT_TRUE(v.isCommandChanged(CMD_HEALTH));
    v.step(); // the same health again: value and previous value alike
    EXPECT_FALSE(v.isCommandChanged(CMD_HEALTH));
    // The local health written from outside: the tick's write of the same
    // word still makes it the previous value.
    v.setCommandValue(CMD_HEALTH, 100u, CMD_STATE);
    // The entry holds 8388608 with 100 as its previous value. A tick that compared only the value
    // would skip its write here and leave the entry marked as changed.
    v.setCommandValue(CMD_HEALTH, 8388608u, CMD_STATE);
    EXPECT_TRUE(v.isCommandChanged(CMD_HEALTH));
    v.step();
    EXPECT_EQ(healthWord(v), 8388608u);
    EXPECT_FALSE(v.isCommandChanged(CMD_HEALTH));
}

// A part bound again, to another body, reads that body's health.
TEST(DamageHealth, aPartBoundAgainReadsItsNewBody)
{
    CDamageHost host;
    CVehicle first(host, "", 0x1000);
    CVehicle second(host, "", 0x1001);
    CDamage::setHealthCommand(&first, 0.25f, 0);
    CDamage::setHealthCommand(&second, 0.75f, 0);
    CDamage part;
    // The part is bound by hand to a body that has a damage part of its own; it reads the health
    // from the body's command, so no tick is needed after setHealthCommand.
    part.init(nullptr, &first);
    EXPECT_FLOAT_EQ(part.getHealth(), 0.25f);
    // Unbinding must also drop whatever the part remembers of where the first body keeps its
    // health; until the next init it answers 1 like a part that was not bound at all.
    part.uninit();
    EXPECT_EQ(part.getHealth(), 1.0f);
    part.init(nullptr, &second);
    EXPECT_NEAR(part.getHealth(), 0.75f, 1e-6f);
    part.uninit();
}

TEST(DamageConfig, keysAndDefaults)
{
    CDamageHost host;
    // A body whose config names none of the keys, so each value read here is the part's own
    // default. The restore delay is kept in ticks: 250 ticks are 5 s at 50 ticks a second.
    CVehicle defaults(host, "", 0x1000);
    const CDamage& d = defaults.damage;
    EXPECT_FLOAT_EQ(d.getBeamStopDistance(), 0.05f);
    EXPECT_EQ(d.getFieldMaintenance(), 0u);
    EXPECT_FLOAT_EQ(d.getRepairSpeed(), 0.1f);
    EXPECT_EQ(d.getRepairSource(), 0);
    EXPECT_FLOAT_EQ(d.getMinDetectionLevel(), 0.1f);
    EXPECT_FLOAT_EQ(d.getMaxDetectionLevel(), 1.0f);
    EXPECT_EQ(d.getDetectionRestoreDelay(), 250);
    EXPECT_FLOAT_EQ(d.getLogThreshold(), 0.999f);
    EXPECT_FLOAT_EQ(d.getReportStep(), 0.75f);
    EXPECT_TRUE(d.isReportThresholdOnly());
    EXPECT_TRUE(d.isVulnerable());
    EXPECT_FALSE(d.isCritical());
    EXPECT_EQ(d.getLastAttacker(), -1);

    // The spellings FieldMaintence and logtreshold are the keys these values are read from, so
    // they have to stay as they are. Each listed field value v sets level 1 in nibble v: 1 gives
    // 0x10 and 3 gives 0x1000, while 0 and -2 add nothing. A restore time of 2 s becomes 100
    // ticks.
    CVehicle set(host,
                 "BeamStopDistance = 0.2\nFieldMaintence = 1, 3, 0, -2\nSeekMaintenance = true\nRepairSpeed = 0.5\n"
                 "RepairSource = 9\nDetectionLevelMin = 0.2\nDetectionLevelMax = 0.8\nDetectionLevelRestore = 2\n"
                 "logtreshold = 0.3\ntargetheight = 4\nIsCritical = true\nLifeK = 2\n",
                 0x1001);
    const CDamage& s = set.damage;
    EXPECT_FLOAT_EQ(s.getBeamStopDistance(), 0.2f);
    EXPECT_EQ(s.getFieldMaintenance(), 0x1010u); // values 1 and 3
    EXPECT_TRUE(s.getSeekMaintenance());
    EXPECT_FLOAT_EQ(s.getRepairSpeed(), 0.5f);
    EXPECT_EQ(s.getRepairSource(), 4); // clamped
    EXPECT_FLOAT_EQ(s.getMinDetectionLevel(), 0.2f);
    EXPECT_FLOAT_EQ(s.getMaxDetectionLevel(), 0.8f);
    EXPECT_EQ(s.getDetectionRestoreDelay(), 100);
    EXPECT_FLOAT_EQ(s.getLogThreshold(), 0.3f);
    EXPECT_FLOAT_EQ(set.damage.getTargetHeight(), 4.0f);
    EXPECT_TRUE(s.isCritical());
    EXPECT_FLOAT_EQ(s.getLifeWeight(), 2.0f);

    // A negative time and one far beyond the integer range must both end as a delay from 0 to one
    // day, 24 x 3600 x 50 = 4320000 ticks.
    for (const char* restore : {"DetectionLevelRestore = -3\n", "DetectionLevelRestore = 1e30\n"})
    {
        CVehicle odd(host, restore, 0x1002);
        EXPECT_GE(odd.damage.getDetectionRestoreDelay(), 0) << restore;
        EXPECT_LE(odd.damage.getDetectionRestoreDelay(), 24 * 3600 * 50) << restore;
    }
}

TEST(DamageReports, reportStepsAndThresholdCrossings)
{
    // With steps of 0.25, 0.7 and 0.6 lie in the same step between 0.5 and 0.75, so only the first
    // reports; the fall to 0.2 passes two step borders but gives one report. In threshold mode the
    // step is a single level: 0.8 is still above 0.75, 0.7 crosses it, and 0.1 is already below. A
    // step of 1e-12 puts health 1 at index 1e12, which needs more than 32 bits.
    struct SCase
    {
        bool thresholdOnly;
        float step;
        std::vector<float> healths; // from 1.0
        std::vector<int> reported;  // damaged reports after each step, running total
    } cases[] = {
        {false, 0.25f, {0.7f, 0.6f, 0.2f}, {1, 1, 2}},
        {true, 0.75f, {0.8f, 0.7f, 0.1f}, {0, 1, 1}},
        {false, 0.25f, {0.70f, 0.76f}, {1, 2}}, // a repair across a step reports too
        {true, 0.75f, {0.7f, 0.8f}, {1, 1}},    // a rise never reports in threshold mode
        {false, 1e-12f, {0.9f, 0.8f}, {1, 2}},  // step indices far beyond 32 bits
    };
    for (const SCase& c : cases)
    {
        CDamageHost host;
        CVehicle v(host, "");
        v.damage.setDamageThreshold(c.thresholdOnly);
        v.damage.setDamageReport(c.step);
        v.step(); // previous health 1
        for (size_t i = 0; i < c.healths.size(); ++i)
        {
            stepTo(v, c.healths[i]);
            // The reports are fetched again after each step because the count is a running total
            // over the whole scene.
            const auto kinds = host.reports();
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), MSPM_EVENT_DAMAGED), c.reported[i])
                << c.thresholdOnly << " " << c.step << " step " << i;
        }
    }
    // A negative step is replaced by 0.1; this works on a part without a body, as the setter needs
    // none.
    CDamage d;
    d.setDamageReport(-1);
    EXPECT_FLOAT_EQ(d.getReportStep(), 0.1f);
}

// A health that holds from one step to the next: nothing is reported again,
// except a health stuck below the death level, which counts as a step down
// to zero at every step, as it does while it changes.
TEST(DamageReports, aSteadyHealthReportsAgainOnlyBelowTheDeathLevel)
{
    // 0.0005 lies below the death level but above zero, which is the one state that repeats its
    // damaged report. At exactly 0 there is nothing left to step down to, so a dead body stays
    // quiet.
    const struct
    {
        float health;
        int damagedPerStep;
    } cases[] = {{1.0f, 0}, {0.5f, 0}, {0.0f, 0}, {0.0005f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "health " << c.health);
        CDamageHost host;
        CVehicle v(host, "", 0x1000);
        v.damage.setDamageThreshold(false); // every step of 0.25 crossed reports
        v.damage.setDamageReport(0.25f);
        v.step(); // previous health 1
        stepTo(v, c.health);
        // Taken after the fall itself, so the differences below cover only the three steps in
        // which the health holds.
        const auto before = host.reports();
        const size_t messages = host.missionMessages.size();
        for (int i = 0; i < 3; ++i)
            v.step();
        const auto after = host.reports();
        const auto count = [](const auto& kinds, auto kind) { return std::count(kinds.begin(), kinds.end(), kind); };
        EXPECT_EQ(count(after, MSPM_EVENT_DAMAGED) - count(before, MSPM_EVENT_DAMAGED), 3 * c.damagedPerStep);
        EXPECT_EQ(count(after, MSPM_EVENT_KILLED), count(before, MSPM_EVENT_KILLED));
        EXPECT_EQ(host.missionMessages.size(), messages); // no kill record again
        EXPECT_EQ(v.damage.getPreviousHealth(), v.damage.getLife());
    }
}

TEST(DamageEvents, aRootBodyReportsEveryFallBelowTheDeathLevelAndPostsTheKillRecord)
{
    CDamageHost host;
    // The attacker has to exist in the host, for the kill record finds its name through the id
    // 0x2000 set below.
    CVehicle attacker(host, "object_name = Hunter\n", 0x2000);
    CVehicle v(host, "object_name = Prey\n", 0x1000);
    v.step();
    v.damage.setLastAttacker(0x2000);
    // Both falls count: 1 to 0.0005 passes the death level, and 0.0005 to 0 falls again below it,
    // which gives two killed reports.
    stepTo(v, 0.0005f);
    stepTo(v, 0.0f);
    const auto kinds = host.reports();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), MSPM_EVENT_KILLED), 2);
    ASSERT_FALSE(host.missionMessages.empty());
    // The kill record is the last message. A loss of 0.9995 is also above the default log
    // threshold of 0.999, so the list holds a damage record as well and the first entry would be
    // the wrong one.
    const auto& kill = host.missionMessages.back();
    EXPECT_EQ(kill.kind, GMM_DAMAGE_EVENT);
    // The size is asserted before any field is read, since the reads below go by fixed offsets
    // into the data. The attacker's id and name lie at 32 and 36, the victim's at 164 and 168;
    // each name has 128 bytes before the next field.
    ASSERT_EQ(kill.data.size(), kEventRecordSize);
    EXPECT_EQ(recordField<int32_t>(kill.data, 0), kKillEventKind);
    EXPECT_EQ(recordField<int32_t>(kill.data, 32), 0x2000);
    EXPECT_STREQ(kill.data.data() + 36, "Hunter");
    EXPECT_EQ(recordField<int32_t>(kill.data, 164), 0x1000);
    EXPECT_STREQ(kill.data.data() + 168, "Prey");
    EXPECT_EQ(recordField<int32_t>(kill.data, 296), -1);
    EXPECT_EQ(recordField<int32_t>(kill.data, 300), 65535);
    // Bytes between the listed fields stay 0.
    for (size_t i = 4; i < 32; ++i)
        EXPECT_EQ(kill.data[i], 0) << i;
    // An assertion rather than an expectation, so a wrongly filled record stops at its first bad
    // byte instead of printing one failure for each.
    for (size_t i = 328; i < kEventRecordSize; ++i)
        ASSERT_EQ(kill.data[i], 0) << i;
}

TEST(DamageEvents, anUnknownAttackerIsNamedUnknownAndLongNamesAreCut)
{
    CDamageHost host;
    const std::string longName(200, 'x');
    // 200 characters are more than the 128 bytes a name has in the record. The copy keeps 126 of
    // them, so the string still ends before the field at offset 296.
    CVehicle v(host, ("object_name = " + longName + "\n").c_str());
    v.step();
    stepTo(v, 0.0f);
    const auto& kill = host.missionMessages.back();
    EXPECT_EQ(recordField<int32_t>(kill.data, 32), -1);
    EXPECT_STREQ(kill.data.data() + 36, "unknown");
    EXPECT_EQ(std::strlen(kill.data.data() + 168), 126u);
}

TEST(DamageEvents, damageAboveTheLogThresholdPostsADamageRecordAndAnAttackerIsForgotten)
{
    CDamageHost host;
    // The threshold is compared with the damage added up since the last record, not with a single
    // loss: 0.1 after the first fall is too little, 0.1 + 0.15 = 0.25 after the second is enough.
    CVehicle v(host, "logtreshold = 0.2\n");
    v.step();
    v.damage.setLastAttacker(77);
    stepTo(v, 0.9f);
    EXPECT_TRUE(host.missionMessages.empty());
    stepTo(v, 0.75f);
    ASSERT_EQ(host.missionMessages.size(), 1u);
    const std::string& r = host.missionMessages[0].data;
    // The damage record shares the kind at 0 and the attacker at 32 with the kill record, but here
    // the victim's id follows at 36 and no names are stored. An attacker id without a body, such
    // as 77, goes in as it is.
    EXPECT_EQ(recordField<int32_t>(r, 0), kDamageEventKind);
    EXPECT_EQ(recordField<int32_t>(r, 32), 77);
    EXPECT_EQ(recordField<int32_t>(r, 36), 0x1000);
    EXPECT_EQ(recordField<int32_t>(r, 40), -1);
    EXPECT_EQ(recordField<int16_t>(r, 44), -1);
    EXPECT_NEAR(recordField<float>(r, 48), 0.25f, 1e-5);
    // Posting the record starts the sum again from 0; otherwise the next small loss would post the
    // same damage a second time.
    EXPECT_EQ(v.damage.getAccumulatedDamage(), 0);

    // No further damage in these ticks, so the attacker runs out of its time and the id returns to
    // -1, the value for none.
    for (int i = 0; i < kAttackerForgetTicks; ++i)
        v.step();
    EXPECT_EQ(v.damage.getLastAttacker(), -1);
}

// The damage the log threshold weighs adds up over the falls of health
// only: a rise (a repair) and a held health, at any level, add nothing.
TEST(DamageEvents, theAccumulatedDamageCountsOnlyTheFalls)
{
    // For 0.8, 0.9, 0.7 the falls are 0.2 and 0.2, together 0.4, although the health ends only 0.3
    // below its start. A sum that took the rise into account would give 0.3.
    const struct
    {
        std::vector<float> healths; // from 1.0
        float accumulated;
    } cases[] = {
        {{1.0f, 1.0f, 1.0f}, 0.0f},
        {{0.9f, 0.9f, 0.9f}, 0.1f},
        {{0.8f, 0.9f, 0.7f}, 0.4f},        // the rise between the falls adds nothing
        {{0.5f, 0.5f, 0.6f, 0.6f}, 0.5f},  // nor a held health after a rise
        {{0.0005f, 0.0005f, 0.0005f}, 0.9995f}, // held below the death level
        {{0.0f, 0.0f}, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case of " << c.healths.size() << " healths from " << c.healths[0]);
        CDamageHost host;
        // A threshold of 5 is out of reach for falls that add up to at most 1, so no record is
        // posted and the sum is not reset during the case.
        CVehicle v(host, "logtreshold = 5\n");
        v.step(); // previous health 1
        for (float h : c.healths)
            stepTo(v, h);
        EXPECT_NEAR(v.damage.getAccumulatedDamage(), c.accumulated, 1e-5);
        v.step();
        EXPECT_NEAR(v.damage.getAccumulatedDamage(), c.accumulated, 1e-5); // a held tick more adds nothing
    }
}

TEST(DamageEvents, killedMessagesOfTheLocalPilotAndAircraft)
{
    // The type and the local flag must match: 0x1 goes with the bot and 0x2 with the plane, and
    // the crossed pairs send nothing beyond the two records. The chat switch silences only the
    // chat line; the crew message is still sent.
    struct SCase
    {
        int32_t type;
        uint32_t localFlags;
        bool systemChat;
        std::vector<uint32_t> kinds; // after the kill record
        size_t chatLines;
    } cases[] = {
        {GOT_BOT, 0x1, true, {GMM_CREW_KILLED}, 1},
        {GOT_BOT, 0x1, false, {GMM_CREW_KILLED}, 0},
        {GOT_BOT, 0x2, true, {}, 0},
        {GOT_PLANE, 0x2, true, {GMM_AIRCRAFT_KILLED}, 0},
        {GOT_PLANE, 0x1, true, {}, 0},
    };
    for (const SCase& c : cases)
    {
        CDamageHost host;
        host.systemChat = c.systemChat;
        CVehicle v(host, "", 0x1000, c.type);
        v.setLocalFlags(c.localFlags);
        v.step();
        // The loss of 1.0 exceeds the default log threshold of 0.999, which is why a damage record
        // comes before the kill record and the kinds below start at index 2.
        stepTo(v, 0);
        // The whole life lost at once: the damage record, then the kill record.
        ASSERT_EQ(host.missionMessages.size(), 2 + c.kinds.size()) << c.type;
        EXPECT_EQ(recordField<int32_t>(host.missionMessages[0].data, 0), kDamageEventKind);
        EXPECT_EQ(recordField<int32_t>(host.missionMessages[1].data, 0), kKillEventKind);
        for (size_t i = 0; i < c.kinds.size(); ++i)
        {
            EXPECT_EQ(host.missionMessages[2 + i].kind, c.kinds[i]);
            EXPECT_TRUE(host.missionMessages[2 + i].data.empty());
        }
        ASSERT_EQ(host.chat.size(), c.chatLines);
        if (c.chatLines)
            EXPECT_EQ(host.chat[0], "system:sysPilotKilled;Ace");
    }
}

TEST(DamageDetection, raiseKeepsTheHigherLevelAndFallsBackAfterTheDelay)
{
    CDamageHost host;
    // Restore 1 s is 50 ticks. The minimum is the level of an ordinary raise, the maximum that of
    // a raise with true.
    CVehicle v(host, "DetectionLevelRestore = 1\nDetectionLevelMin = 0.2\nDetectionLevelMax = 0.9\n");
    EXPECT_FLOAT_EQ(v.damage.getDetectionLevel(), 0.2f); // no command yet: the minimum
    v.step();
    v.damage.raiseDetectionLevel(true);
    EXPECT_FLOAT_EQ(v.damage.getDetectionLevel(), 0.9f);
    const int32_t restoreAt = v.damage.getDetectionRestoreTick();
    EXPECT_EQ(restoreAt, v.getBodyTicks() + 50);
    // If the lower raise moved the restore tick, repeated weak raises would hold the high level up
    // for longer than its delay.
    v.damage.raiseDetectionLevel(false); // lower: ignored, the restore stays
    EXPECT_FLOAT_EQ(v.damage.getDetectionLevel(), 0.9f);
    EXPECT_EQ(v.damage.getDetectionRestoreTick(), restoreAt);
    // Stops one tick short of the restore, so the two checks around the next step pin the fall to
    // that very tick.
    while (v.getBodyTicks() < restoreAt - 1)
        v.step();
    EXPECT_FLOAT_EQ(v.damage.getDetectionLevel(), 0.9f);
    v.step();
    // After the restore the level is 0, not the minimum: the minimum is answered only while there
    // is no command, and 0 is now a published value. The restore tick 0 means that none is
    // pending, so the next raise to 0.2 counts as higher again.
    EXPECT_FLOAT_EQ(v.damage.getDetectionLevel(), 0.0f);
    EXPECT_EQ(v.damage.getDetectionRestoreTick(), 0);
    v.damage.raiseDetectionLevel(false);
    EXPECT_FLOAT_EQ(v.damage.getDetectionLevel(), 0.2f);
}

TEST(DamageMaintenance, seekingTakesTheNibbleMaximumOfServicesAndFieldLevels)
{
    CDamageHost host;
    // Each nibble is a service of its own and the higher level wins. The services give 0x0305 and
    // the field values 1 and 3 give 0x1010: nibble by nibble max(5,0), max(0,1), max(3,0),
    // max(0,1), read from the lowest, make 0x1315. Adding or or-ing whole words would be wrong as
    // soon as two levels share a nibble.
    host.services = 0x00000305u;
    CVehicle v(host, "SeekMaintenance = true\nFieldMaintence = 1, 3\n");
    v.setLocalFlags(0x2);
    // A fixed phase settles on which ticks the body looks for services. In 64 ticks it then asks
    // the host exactly twice, once every 32 ticks.
    v.damage.setMaintenancePhase(0);
    for (int i = 0; i < 64; ++i)
        v.step();
    EXPECT_EQ(v.damage.getMaintenanceState(), 0x1315u);
    int32_t word = 0;
    ASSERT_TRUE(v.getCommand(CMD_MAINTENANCE, &word));
    EXPECT_EQ(static_cast<uint32_t>(word), 0x1315u);
    ASSERT_TRUE(v.getCommand(CMD_MAINTENANCE_EXT, &word));
    EXPECT_EQ(static_cast<uint32_t>(word), 0x1315u);
    EXPECT_EQ(host.serviceQueries, 2);

    // Moving: not ready, no service.
    v.velocity[0] = 1;
    // The state changes only when the body looks again, so the loop runs long enough to include a
    // new look after the velocity was set.
    for (int i = 0; i < 64; ++i)
        v.step();
    EXPECT_EQ(v.damage.getMaintenanceState(), 0u);
    // Standing with the canopy closed: not ready either.
    v.velocity[0] = 0;
    v.setCanopyOpen(0);
    for (int i = 0; i < 64; ++i)
        v.step();
    EXPECT_EQ(v.damage.getMaintenanceState(), 0u);
}

TEST(DamageMaintenance, withNoServiceAtAllTheRepairSourceZeroGetsLevelOne)
{
    CDamageHost host;
    CVehicle v(host, "SeekMaintenance = true\n");
    v.damage.setMaintenancePhase(0);
    for (int i = 0; i < 64; ++i)
        v.step();
    // Level 1 in the lowest nibble, the one of the default repair source 0. This fallback is for a
    // body that is ready but finds nothing; the moving body of the test before gets 0.
    EXPECT_EQ(v.damage.getMaintenanceState(), 1u);
    int32_t word = 0;
    EXPECT_FALSE(v.getCommand(CMD_MAINTENANCE_EXT, &word)); // published only with local flag 2
}

TEST(DamageMaintenance, theRepairRateFollowsTheLevelOfTheRepairSourceNibble)
{
    // Source 2 reads bits 8 to 11. Level 1 gives 0.02 x 0.1 x 1 = 0.002 of life in a tick, level 8
    // gives 0.02 and level 15 gives 0.2. The state 0x0FF has full levels in the other two nibbles
    // and must repair nothing.
    struct SCase
    {
        uint32_t state;
        float rate;
    } cases[] = {{0x100, 1.0f}, {0x800, 10.0f}, {0xF00, 100.0f}, {0x0FF, 0.0f}};
    for (const SCase& c : cases)
    {
        CDamageHost host;
        CVehicle v(host, "RepairSource = 2\nRepairSpeed = 0.1\n");
        stepTo(v, 0.2f);
        v.damage.setMaintenanceState(c.state);
        v.step();
        EXPECT_NEAR(v.damage.getLife(), 0.2f + 0.02f * 0.1f * c.rate, 1e-4) << std::hex << c.state;
    }
    CDamageHost host;
    CVehicle dead(host, "");
    stepTo(dead, 0);
    // Level 15 is the fastest repair, so any repair of a dead body would show clearly in one tick.
    dead.damage.setMaintenanceState(0xF);
    dead.step();
    EXPECT_EQ(dead.damage.getLife(), 0); // a dead body is not repaired
}

namespace
{
// A vehicle taking decals, its ammunition's decal codes given, one tick
// stepped; hits come straight into its hull part 3.
struct SDecalScene
{
    // Called inside v's initializer so that the ammunition's config is in the host before the
    // vehicle is built; it returns the host to be passed straight on.
    static CDamageHost& withAmmo(CDamageHost& host)
    {
        host.setConfig("Ammo.txt", "HitMisc = 0, 5, 7, 0.1, 6, 2, 0.3\n");
        return host;
    }
    SDecalScene() : v(withAmmo(host), "EnabledDecals = true\n")
    {
        hit.m_Part.m_pName = "hull^3";
        v.step();
    }
    // The hit id is the only thing that varies: the same id counts as the same hit, a new id as a
    // new one.
    void hitWith(int32_t hitId) { v.damage.onHit(nullptr, 5, &shot, &hit, kHitPoint, kUp, kIntoSurface, hitId); }

    // Members are built in this order and destroyed in reverse, so the host must stay in front of
    // the vehicle that refers to it.
    CDamageHost host;
    CVehicle v;
    SShot shot{"Ammo.txt"};
    SHitRecord hit;
};
} // namespace

TEST(DamageDecals, oneDecalPerHitHandedOnFromTheSecondTickAfterTheHit)
{
    SDecalScene scene;
    CVehicle& v = scene.v;
    scene.hitWith(42);
    // The second call with id 42 is the same hit touching again and adds no decal.
    scene.hitWith(42);
    ASSERT_EQ(v.damage.getDecalQueue().size(), 1);
    // The ammunition line gives two decals, 5, 7, 0.1 and 6, 2, 0.3. Each code packs its pair as
    // high and low byte: (5 << 8) | 7 is 1287. The part number 3 comes from the name "hull^3".
    const SHitDecal& d = v.damage.getDecalQueue()[0];
    EXPECT_EQ(d.m_uCodeA, (5 << 8) | 7);
    EXPECT_EQ(d.m_uCodeB, (6 << 8) | 2);
    EXPECT_FLOAT_EQ(d.m_fSizeA, 0.1f);
    EXPECT_FLOAT_EQ(d.m_fSizeB, 0.3f);
    EXPECT_EQ(d.m_uPartNumber, 3);
    EXPECT_FLOAT_EQ(d.m_Stretch[2], -1.0f); // straight in: k = 1
    // The id ties the beam stop to the decal still waiting in the queue, so this has to happen
    // before the decal is handed on; afterwards the choice of the second code could not reach it.
    v.damage.checkBeamStop(true, kHitPoint, 42); // stopped in the surface: the second decal
    EXPECT_EQ(v.damage.getDecalQueue()[0].m_bUseB, 1);
    v.step();
    EXPECT_EQ(v.getDecalCount(), 0);
    v.step();
    EXPECT_EQ(v.getDecalCount(), 1);
    EXPECT_TRUE(v.damage.getDecalQueue().empty());
    ASSERT_TRUE(v.getBatch());
    // The slot carries the second code, since the stop switched the decal over, and the part
    // number as its kind.
    EXPECT_EQ(v.getBatch()->slots[0].id, (6 << 8) | 2);
    EXPECT_EQ(v.getBatch()->slots[0].kind, 3);
}

// Hits on later ticks: each decal is handed on from the second tick after
// its hit, one still waiting keeps the queue's hand-on going, and a hit
// after the queue ran empty is handed on as the first one was.
TEST(DamageDecals, hitsOnLaterTicksAreHandedOnInTurn)
{
    SDecalScene scene;
    CVehicle& v = scene.v;
    // Traced: hit 1 waits after tick 0; tick 1 hands it on while hit 2 begins to wait, so one
    // stays queued; tick 2 hands on hit 2. Hit 3 on tick 4 starts from an empty queue and leaves
    // on tick 5.
    const struct
    {
        int32_t hitId; // 0: no hit before the tick
        size_t queued; // decals still waiting after the tick
    } ticks[] = {
        {1, 1}, {2, 1}, {0, 0}, {0, 0}, {3, 1}, {0, 0}, {0, 0},
    };
    for (size_t t = 0; t < std::size(ticks); ++t)
    {
        if (ticks[t].hitId)
            scene.hitWith(ticks[t].hitId);
        v.step();
        EXPECT_EQ(v.damage.getDecalQueue().size(), ticks[t].queued) << "tick " << t;
    }
    EXPECT_GT(v.getDecalCount(), 0);
}

TEST(DamageDecals, decalsNeedAPartNumberAnInwardVelocityAndTheMaterialVariable)
{
    CDamageHost host;
    host.setConfig("Ammo.txt", "HitMisc = 0, 5, 7, 0.1\nHitArmor = 0, -1, 7, 0.1\n");
    host.setConfig("Net.txt", "HitMisc = 0, 5, 7, 0.1\nnetworkdecals = true\n");
    CVehicle v(host, "EnabledDecals = true\n");
    SShot shot{"Ammo.txt"};
    // A name ending in "^" has part number 0 and takes decals; a name without "^" has none and
    // does not.
    SHitRecord numbered, plain, bare;
    numbered.m_Part.m_pName = "hull^";
    plain.m_Part.m_pName = "hull";
    const float outward[3] = {0, 0, 300};
    // Each call below uses a new hit id, so a decal that does not appear is refused by the rule
    // under test and not as a repeat of an earlier hit.
    v.damage.onHit(nullptr, 5, &shot, &plain, kHitPoint, kUp, kIntoSurface, 1);
    v.damage.onHit(nullptr, 5, &shot, &numbered, kHitPoint, kUp, outward, 2);
    EXPECT_TRUE(v.damage.getDecalQueue().empty());
    v.damage.onHit(nullptr, 5, &shot, &numbered, kHitPoint, kUp, kIntoSurface, 3);
    ASSERT_EQ(v.damage.getDecalQueue().size(), 1);
    EXPECT_EQ(v.damage.getDecalQueue()[0].m_uPartNumber, 0);

    host.networkMode = 1; // only "networkdecals" ammunition leaves decals
    v.damage.onHit(nullptr, 5, &shot, &numbered, kHitPoint, kUp, kIntoSurface, 4);
    EXPECT_EQ(v.damage.getDecalQueue().size(), 1);
    SShot net{"Net.txt"};
    v.damage.onHit(nullptr, 5, &net, &numbered, kHitPoint, kUp, kIntoSurface, 5);
    EXPECT_EQ(v.damage.getDecalQueue().size(), 2);
    // The same ammunition and part left a decal one call earlier; only the vulnerability has
    // changed, so that alone stops it.
    v.damage.setVulnerable(false);
    v.damage.onHit(nullptr, 5, &net, &numbered, kHitPoint, kUp, kIntoSurface, 6);
    EXPECT_EQ(v.damage.getDecalQueue().size(), 2);

    // The digits after "^" are read up to the first other character and capped at 31, giving 0
    // when there are none. -1 is kept for a name without "^" and for null, so that part 0 stays
    // distinct from no part.
    EXPECT_EQ(CDamage::parsePartNumber("a^12b"), 12);
    EXPECT_EQ(CDamage::parsePartNumber("a^99"), 31);
    EXPECT_EQ(CDamage::parsePartNumber("a^"), 0);
    EXPECT_EQ(CDamage::parsePartNumber("a"), -1);
    EXPECT_EQ(CDamage::parsePartNumber(nullptr), -1);
}

namespace
{
// A component whose hit surfaces are of a fixed material.
class CMaterialDamage : public CDamageCommObj
{
public:
    int32_t getMaterialType(const SHitPart*, const double*) override { return material; }
    int32_t material = MT_MISC;
};
} // namespace

TEST(DamageDecals, materialsAboveTheTableSpawnNeitherDecalNorEffect)
{
    CDamageHost host;
    host.setConfig("Ammo.txt", "HitMisc = 0, 5, 7, 0.1\nHitMiscEffect = Sparks, 5, 7, 0.1\n");
    host.effectClasses["Sparks"] = kBatchTrashClass;
    CDamagedVehicle<CMaterialDamage> v(host, "EnabledDecals = true\n");
    // onHit asks the component for the material, so the override steers that path; spawnHitEffect
    // takes the material as an argument and is given 11 directly.
    v.damage.material = 11;
    SShot shot{"Ammo.txt"};
    SHitRecord hit;
    hit.m_Part.m_pName = "hull^1";
    v.damage.onHit(nullptr, 5, &shot, &hit, kHitPoint, kUp, kIntoSurface, 1);
    v.damage.spawnHitEffect(&hit, 11, "Ammo.txt", kIntoSurface, true, true, false);
    EXPECT_TRUE(v.damage.getDecalQueue().empty());
    EXPECT_TRUE(host.effects.empty());
    // The same hit and ammunition with a material that has entries: this shows that the material
    // alone held back the decal and the effect above.
    v.damage.spawnHitEffect(&hit, MT_MISC, "Ammo.txt", kIntoSurface, true, true, false);
    ASSERT_EQ(host.effects.size(), 1u);
    EXPECT_FLOAT_EQ(host.effects[0]->spread, 2.0f);
    EXPECT_TRUE(host.effects[0]->flags[1]);
    EXPECT_EQ(v.getDecalCount(), 1); // the effect's own decal
}

TEST(DamageDecals, hitExplosionsSitOnTheSurfaceAndFollowTheBodyWithoutADecalVariable)
{
    CDamageHost host;
    // The code -1 means the effect brings no decal, and the trailing true makes it conditional: it
    // appears only when the call's second flag allows it.
    host.setConfig("Ammo.txt", "HitMiscEffect = Flash, -1, 0, 0, true\n");
    host.effectClasses["Flash"] = kBatchExplosionClass;
    CVehicle v(host, "");
    SHitRecord hit;
    hit.m_Part.m_pName = "hull";
    hit.m_Position[2] = 1;
    v.damage.spawnHitEffect(&hit, MT_MISC, "Ammo.txt", kIntoSurface, false, false, false);
    EXPECT_TRUE(host.effects.empty()); // conditional, not allowed
    v.damage.spawnHitEffect(&hit, MT_MISC, "Ammo.txt", kIntoSurface, false, true, false);
    ASSERT_EQ(host.effects.size(), 1u);
    EXPECT_TRUE(host.effects[0]->placed);
    // The small lift along the normal keeps the explosion from lying exactly in the surface it
    // hit.
    EXPECT_NEAR(host.effects[0]->position[1], 0.01, 1e-9); // 0.01 along the normal (0, 1, 0)
    EXPECT_EQ(host.effects[0]->attachedTo, &v);
    EXPECT_FALSE(host.effects[0]->flags[1]);
}

TEST(DamageEnergyLoss, partEntriesByNameAndTheDefault)
{
    CDamageHost host;
    // The values after the name are flag, armor, second value and an optional exponent, which is 1
    // when left out. An entry with only three values, as for "tail", is dropped whole.
    CVehicle v(host, "energyloss = wing, false, 5, 100, 2\nenergyloss = \"\", true, 1, 2\nenergyloss = tail, 1, 3\n");
    SHitPart wing, other;
    wing.m_pName = "wing";
    other.m_pName = "fin";
    const SEnergyLoss* w = v.damage.getEnergyLoss(&wing);
    EXPECT_FLOAT_EQ(w->m_fArmor, 5);
    EXPECT_FLOAT_EQ(w->m_fSecond, 100);
    EXPECT_FLOAT_EQ(w->m_fExponent, 2);
    EXPECT_EQ(w->m_uFlag, 0u);
    const SEnergyLoss* d = v.damage.getEnergyLoss(&other); // the empty name replaced the default
    EXPECT_FLOAT_EQ(d->m_fArmor, 1);
    EXPECT_FLOAT_EQ(d->m_fSecond, 2);
    EXPECT_FLOAT_EQ(d->m_fExponent, 1);
    EXPECT_EQ(d->m_uFlag, 1u);
    EXPECT_EQ(v.damage.getEnergyLossMap().count("tail"), 0u); // fewer than four values
    // No part gives the very same entry as an unknown part, so the pointers are compared and not
    // just the values.
    EXPECT_EQ(v.damage.getEnergyLoss(nullptr), d);
    const SEnergyLoss defaults;
    // A part that has read no config still answers with the built-in entry, so callers get a
    // usable pointer here too.
    CDamage plain;
    EXPECT_FLOAT_EQ(plain.getEnergyLoss(&wing)->m_fArmor, defaults.m_fArmor);
    EXPECT_FLOAT_EQ(plain.getEnergyLoss(&wing)->m_fSecond, 300);
}

TEST(DamageEnergyLoss, aNamedPartOfTheHitImageIsFoundByItsIndex)
{
    CDamageHost host;
    // Two boxes with indices 0 and 1; the config entry for "wing" is tied to index 1 through the
    // name of that box in the hit image.
    const std::string hit = shape_files::path(shape_files::file(
        {shape_files::box(0, "fuselage", 0, 0, 0, 1, 1, 1), shape_files::box(1, "wing", 3, 0, 0, 2, 0.1, 1)}));
    const std::string config = "collisionbody = " + shape_files::boxPath(0, 0, 0, 1, 1, 1) + "\nhitbody = " + hit +
                               "\nenergyloss = wing, true, 7, 70\n";
    CVehicle v(host, config.c_str());
    ASSERT_NE(v.getHitImage(), nullptr);
    ASSERT_EQ(v.getHitImage()->instances().size(), 2u);
    // The name matches no entry, so armor 7 can only come from the index. The lookup goes by index
    // first, then by name, then to the default, whose armor is 20.
    SHitPart byIndex;
    byIndex.m_pName = "renamed";
    byIndex.m_iIndex = 1;
    EXPECT_FLOAT_EQ(v.damage.getEnergyLoss(&byIndex)->m_fArmor, 7);
    byIndex.m_iIndex = 0; // no entry at 0, no entry of that name: the default
    EXPECT_FLOAT_EQ(v.damage.getEnergyLoss(&byIndex)->m_fArmor, 20);
    byIndex.m_iIndex = 99; // out of the index: by name
    byIndex.m_pName = "wing";
    EXPECT_FLOAT_EQ(v.damage.getEnergyLoss(&byIndex)->m_fArmor, 7);
}

TEST(DamageDestroyed, weightedHealthComesFromTheChildrenOrTheCriticalAnswer)
{
    CDamageHost host;
    CVehicle alone(host, "LifeK = 2\n", 0x1000);
    alone.step();
    // Started at -1 so that the zeros checked below prove that both outputs were written.
    float weighted = -1, weight = -1;
    // A body without children reports 0 and 0, whatever its own health.
    EXPECT_FALSE(alone.damage.isDestroyed(&weighted, &weight));
    EXPECT_EQ(weighted, 0);
    EXPECT_EQ(weight, 0);

    CVehicle critical(host, "LifeK = 2\nIsCritical = true\n", 0x1001);
    stepTo(critical, 0);
    // A critical body with no life answers for itself: health 0 times its weight, and the weight 2
    // from LifeK.
    EXPECT_TRUE(critical.damage.isDestroyed(&weighted, &weight));
    EXPECT_EQ(weighted, 0);
    EXPECT_EQ(weight, 2);

    CVehicle parent(host, "", 0x1002);
    CVehicle child(host, "LifeK = 3\n", 0x1003);
    CVehicle criticalChild(host, "LifeK = 1\nIsCritical = true\n", 0x1004);
    ASSERT_TRUE(parent.attachChild(&child, 1));
    stepTo(child, 0.5f);
    // Half the life on a child that is not critical does not destroy the parent; its weight of 3
    // stays out of the outputs as well.
    EXPECT_FALSE(parent.damage.isDestroyed(&weighted, &weight));
    EXPECT_FLOAT_EQ(weighted, 0); // the child's own health reaches no output either
    EXPECT_FLOAT_EQ(weight, 0);
    ASSERT_TRUE(parent.attachChild(&criticalChild, 2));
    stepTo(criticalChild, 0);
    // One dead critical child is enough to destroy the parent, although the parent's own life is
    // untouched.
    EXPECT_TRUE(parent.damage.isDestroyed(&weighted, &weight));
    // The children are destroyed before the parent at the end of the scope, so the links are taken
    // apart while both sides still exist.
    parent.detachChild(&child);
    parent.detachChild(&criticalChild);
}

TEST(DamageDestroyed, anAttachedBodyPostsItsKillButNeverTheKilledReport)
{
    CDamageHost host;
    CVehicle parent(host, "", 0x1000);
    CVehicle child(host, "", 0x1001);
    ASSERT_TRUE(parent.attachChild(&child, 1));
    child.step();
    stepTo(child, 0);
    const auto kinds = host.reports();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), MSPM_EVENT_KILLED), 0);
    // The two messages are the damage record for losing the whole life at once and the kill
    // record. Being attached holds back only the killed report.
    ASSERT_EQ(host.missionMessages.size(), 2u);
    EXPECT_EQ(recordField<int32_t>(host.missionMessages[1].data, 0), kKillEventKind);
    // Vulnerability and kill reach the children's damage parts.
    parent.damage.setVulnerable(false);
    EXPECT_FALSE(child.damage.isVulnerable());
    parent.detachChild(&child);
}

TEST(DamageExplosions, exposureAndFragmentCounts)
{
    const double blast[3] = {0, 0, 0};
    const double target[3] = {0, 0, 2};
    const float facingBlast[3] = {0, 0, -1};
    const float away[3] = {0, 0, 1};
    // The normal decides which case applies: against the direction from the blast to the target
    // the face sees the blast at its distance of 2, along it the point counts as in contact and
    // the distance is 0.
    const SExplosionExposure seen = CDamage::computeExplosionExposure(blast, target, facingBlast);
    EXPECT_FALSE(seen.m_bContact);
    EXPECT_FLOAT_EQ(seen.m_fDistance, 2);
    const SExplosionExposure contact = CDamage::computeExplosionExposure(blast, target, away);
    EXPECT_TRUE(contact.m_bContact);
    EXPECT_EQ(contact.m_fDistance, 0);

    CExplosionDouble explosion;
    explosion.shrapnel = 100;
    // In contact all fragments hit, and no shape is needed, so null is passed for it.
    EXPECT_EQ(CDamage::countFragmentHits(&explosion, contact, nullptr, away), 100);
    // A face of 8 m² seen from 2 m: 8 / (4π · 4) of 100 fragments = 15.9.
    const SHitFace faces[] = {{{0, 0, 1}, 8}, {{0, 0, -1}, 8}};
    SHitPart shape;
    shape.m_pFaces = faces;
    shape.m_uFaceCount = 2;
    // Only the face along the given direction counts. With both faces the 16 m² would give 32 hits
    // instead of 16.
    EXPECT_EQ(CDamage::countFragmentHits(&explosion, seen, &shape, away), 16);
    const SHitFace huge[] = {{{0, 0, 1}, 1000}};
    shape.m_pFaces = huge;
    shape.m_uFaceCount = 1;
    // 1000 m² at 2 m would be almost 20 times the whole sphere, so the share is capped at 0.5.
    EXPECT_EQ(CDamage::countFragmentHits(&explosion, seen, &shape, away), 50); // at most half
    explosion.shrapnel = 1;
    shape.m_pFaces = faces;
    shape.m_uFaceCount = 2;
    // With one fragment the expected 0.159 hits cannot be rounded to a useful count, so it is
    // drawn by chance. The fixed seed makes the draws repeatable; about 159 hits in 1000 are
    // expected, and the limits lie some five standard deviations away.
    Kestrin::CRandomizer::instance().setSeed(7);
    int hits = 0;
    for (int i = 0; i < 1000; ++i)
        hits += CDamage::countFragmentHits(&explosion, seen, &shape, away);
    EXPECT_GT(hits, 100); // chance 0.159
    EXPECT_LT(hits, 220);
    EXPECT_EQ(CDamage::countFragmentHits(nullptr, seen, &shape, away), 0);
}

TEST(DamageFeedback, hitsExplosionsAndContactsOfTheLocalPlayersVehicleReachTheTelemetry)
{
    // Installed before any hit, so that the first check sees an event list that is empty because
    // nobody sits in the vehicle, not because no device was listening.
    STelemetryInstalled telemetry;
    CDamageHost host;
    host.setConfig("Ammo.txt", "mass = 2\n");
    CVehicle v(host, "");
    SShot shot{"Ammo.txt"};
    SHitRecord hit;
    v.damage.onHit(nullptr, 5, &shot, &hit, kHitPoint, kUp, kIntoSurface, 1);
    EXPECT_TRUE(telemetry.device.getEvents().empty()); // nobody of this peer sits in it

    CCrewDouble crew(host, 0x2400);
    ASSERT_TRUE(v.attachChild(&crew, 0));
    crew.setLocalFlags(BOT_LOCAL_PLAYER_INPUT);
    // The tick after the crew was attached is what lets the vehicle find that a local player
    // controls it.
    v.step();
    ASSERT_TRUE(v.isPlayerControlled());
    // Only the growth from here on is compared, since the step above may have added events of its
    // own.
    const size_t before = telemetry.device.getEvents().size();
    v.damage.onHit(nullptr, 5, &shot, &hit, kHitPoint, kUp, kIntoSurface, 2);
    CExplosionDouble explosion;
    v.damage.onExplosion(&explosion, kHitPoint, 6, &hit.m_Part, kHitPoint, kUp);
    const SContactFeedback contact{{1, 2, 3}, {0, 5, 0}};
    v.damage.onContactFeedback(&contact);
    const auto& events = telemetry.device.getEvents();
    ASSERT_EQ(events.size(), before + 3);
    // The event data is a plain run of bytes; copying it into floats avoids reading them through a
    // pointer of the wrong type or alignment.
    auto floats = [](const std::vector<uint8_t>& data) {
        std::vector<float> out(data.size() / sizeof(float));
        std::memcpy(out.data(), data.data(), out.size() * sizeof(float));
        return out;
    };
    EXPECT_EQ(events[before].kind, FEEDBACK_HIT);
    // j = (v · n) / (1 / body mass + 1 / ammunition mass) = -300 / 1.5.
    EXPECT_EQ(floats(events[before].data), (std::vector<float>{0, 0, 1, 0, 0, 50 * -200.0f}));
    EXPECT_EQ(events[before + 1].kind, FEEDBACK_EXPLOSION);
    EXPECT_EQ(floats(events[before + 1].data), (std::vector<float>{0, 0, 1, 5}));
    EXPECT_EQ(events[before + 2].kind, FEEDBACK_CONTACT);
    EXPECT_EQ(floats(events[before + 2].data), (std::vector<float>{1, 2, 3, 0, 5, 0}));
    v.detachChild(&crew);
}
