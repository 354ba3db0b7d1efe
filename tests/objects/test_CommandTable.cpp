#include "BodyTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace SimulationSystem;
using SoundEngine::ISoundObject;

namespace
{
uint32_t bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

class CommandTableTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
};
} // namespace

TEST_F(CommandTableTest, FirstWriteFixesTheFlagsAndReadsGiveRawBits)
{
    STextBody b(host, "");
    CPhysicsBody& body = b.body;
    int32_t out = 99;
    EXPECT_FALSE(body.getCommandI(7, &out));
    EXPECT_EQ(out, 99);
    EXPECT_FALSE(body.getCommand(7, nullptr));
    EXPECT_EQ(body.getCommandOrDefault(7, -3), -3);

    body.setCommand(7, 1.0f, CMD_STATE);
    body.setCommandValue(7, 42, CMD_DISPATCHED | 0x8);
    const CPhysicsBody::TCommandTable& table = body.getCommandTable();
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.value(0).m_uFlags, CMD_STATE);
    EXPECT_TRUE(body.getCommand(7, &out));
    EXPECT_EQ(out, 42);
    EXPECT_EQ(body.getCommandOrDefault(7, -3), 42);
    EXPECT_FALSE(body.getCommand(7, nullptr));

    body.setCommand(9, -2.5f, 0);
    EXPECT_TRUE(body.getCommandValue(9, &out));
    EXPECT_EQ(static_cast<uint32_t>(out), bits(-2.5f));
    // A NaN pattern goes through untouched.
    body.setCommandValue(11, 0x7FA00001u, 0);
    EXPECT_EQ(static_cast<uint32_t>(body.getCommandOrDefault(11, 0)), 0x7FA00001u);
}

TEST_F(CommandTableTest, BitSettersAndChangeTracking)
{
    STextBody b(host, "");
    CPhysicsBody& body = b.body;
    body.setCommandBits(3, 0x8, 0x8, 0);
    EXPECT_EQ(body.getCommandOrDefault(3, 0), 8);

    body.setCommandValue(4, 0x0F, 0);
    body.setCommandBits(4, 0, 0x3, 0);
    const CPhysicsBody::TCommandTable& table = body.getCommandTable();
    const int i = table.findIndex(4);
    ASSERT_GE(i, 0);
    EXPECT_EQ(bits(table.value(i).m_fValue), 0x0Cu);
    EXPECT_EQ(bits(table.value(i).m_fPrevValue), 0x0Fu);
    EXPECT_TRUE(body.isCommandChanged(4));

    body.setCommandValue(5, 5, 0);
    body.setCommandValue(5, 5, 0);
    EXPECT_FALSE(body.isCommandChanged(5));
    body.setCommandValue(5, 6, 0);
    EXPECT_TRUE(body.isCommandChanged(5));
    EXPECT_FALSE(body.isCommandChanged(12345));
    // A new entry starts from previous 0.
    body.setCommandValue(6, 1, 0);
    EXPECT_TRUE(body.isCommandChanged(6));
    body.setCommandValue(8, 0, 0);
    EXPECT_FALSE(body.isCommandChanged(8));
}

TEST_F(CommandTableTest, DispatchSettlesTheBlocksOwnEntriesWhereverTheTableStarts)
{
    // The block's first entry found whether the table starts inside the
    // block, below it or above it: only the dispatched entries of the block
    // settle (previous value taken from the value).
    struct SCase
    {
        const char* what;
        std::vector<int32_t> ids;
        int32_t base;
    };
    const SCase cases[] = {
        {"starts at the block", {0, 12, 4999, 5000, 10001}, 0},
        {"starts inside the block", {3, 12, 4999, 5000}, 0},
        {"starts below the block", {-7, -1, 0, 12, 4999, 5000}, 0},
        {"starts below, block empty", {-7, -1, 5000}, 0},
        {"starts above the block", {5000, 5001, 9999, 10000}, 0},
        {"sound block inside", {-2, 0, 4999, 5000, 5003, 9999, 10000}, CMD_SOUND_BASE},
        {"sound block first", {5000, 5003, 9999, 10000}, CMD_SOUND_BASE},
    };
    for (const SCase& c : cases)
    {
        STextBody b(host, "");
        CPhysicsBody& body = b.body;
        for (const int32_t id : c.ids)
            body.setCommand(id, 1.0f, CMD_DISPATCHED);
        body.setCommand(12345, 1.0f, 0); // not dispatched: stays changed
        body.dispatchChangedCommands(c.base);
        for (const int32_t id : c.ids)
        {
            const bool inBlock = id >= c.base && int64_t(id) < int64_t(c.base) + CMD_BLOCK_SIZE;
            EXPECT_EQ(body.isCommandChanged(id), !inBlock) << c.what << ", id " << id;
        }
        EXPECT_TRUE(body.isCommandChanged(12345)) << c.what;
    }
}

namespace
{
// A body whose handler of a change writes other commands of its table, as
// the handlers of derived bodies may: every dispatched change is noted.
class CEchoBody : public CPhysicsBody
{
public:
    using CPhysicsBody::CPhysicsBody;
    void onCommandChanged(int32_t base, int32_t id, float value, float delta) override
    {
        reported.push_back(id);
        for (const auto& [from, to] : echoes)
            if (from == id)
                setCommand(to, value, CMD_DISPATCHED);
        CPhysicsBody::onCommandChanged(base, id, value, delta);
    }
    std::vector<std::pair<int32_t, int32_t>> echoes; // a change of first writes second
    std::vector<int32_t> reported;
};

struct SEchoBody
{
    explicit SEchoBody(CBodyTestHost& host) : body(0x1000, 77, &host, 12)
    {
        reader.ParseText("", 0, "Body.txt");
        body.init(&reader, {});
    }
    ~SEchoBody() { body.uninit(); }
    CFGREADER reader;
    CEchoBody body;
};
} // namespace

// Pass after pass, the dispatch reports each change of a dispatched entry
// once and settles it, whichever lines of the table were written between
// passes, by the writers or by a handler of a change in the pass itself
// (before or after the changed entry, on its line or another), and through
// an insert that moves the entries from line to line.
TEST_F(CommandTableTest, DispatchReportsEveryChangeOnceWhateverLinesWereWritten)
{
    SEchoBody b(host);
    CEchoBody& body = b.body;
    // Six lines of entries: dispatched ones of ids 10 to 400, one that is
    // not dispatched among them and one past the block.
    for (int32_t id = 10; id <= 400; id += 10)
        body.setCommand(id, 1.0f, CMD_DISPATCHED);
    body.setCommand(255, 1.0f, 0);
    body.setCommand(5005, 1.0f, CMD_DISPATCHED);
    body.dispatchChangedCommands(0);
    body.reported.clear();

    const struct
    {
        const char* what;
        std::vector<int32_t> writes; // each takes the pass's number
        std::vector<std::pair<int32_t, int32_t>> echoes;
        std::vector<int32_t> reported;
    } passes[] = {
        {"nothing written", {}, {}, {}},
        {"one entry", {130}, {}, {130}},
        {"nothing written again", {}, {}, {}},
        {"an entry of each line", {400, 10, 90, 170, 250, 330}, {}, {10, 90, 170, 250, 330, 400}},
        {"a held value again", {}, {}, {}},
        {"a handler writes around its entry", {150}, {{150, 140}, {150, 20}, {150, 160}, {150, 390}}, {150, 160, 390}},
        {"the pass after settles what it wrote behind", {}, {}, {20, 140}},
        {"settled", {}, {}, {}},
        {"a handler inserts at the front", {300}, {{300, 5}}, {300}},
        {"the pass after reports the new entry", {}, {}, {5}},
        {"a handler inserts behind its entry: reported in the same pass", {300}, {{300, 305}}, {300, 305}},
        {"settled after the insert behind", {}, {}, {}},
        {"the entries moved on, one per line", {80, 160, 240}, {}, {80, 160, 240}},
        {"settled again", {}, {}, {}},
    };
    float value = 1.0f;
    for (const auto& p : passes)
    {
        value += 1.0f;
        body.echoes = p.echoes;
        body.reported.clear();
        for (const int32_t id : p.writes)
            body.setCommand(id, value, CMD_DISPATCHED);
        if (std::string(p.what) == "a held value again")
            body.setCommand(130, value - 3.0f, CMD_DISPATCHED); // the value 130 took three passes ago
        body.dispatchChangedCommands(0);
        EXPECT_EQ(body.reported, p.reported) << p.what;
        body.echoes.clear();
    }
    // Every dispatched entry of the block is settled; the others keep their
    // change (the entry past the block, the one not dispatched).
    for (int32_t id = 10; id <= 400; id += 10)
        EXPECT_FALSE(body.isCommandChanged(id)) << id;
    EXPECT_FALSE(body.isCommandChanged(5));
    EXPECT_FALSE(body.isCommandChanged(305));
    EXPECT_TRUE(body.isCommandChanged(255));
    EXPECT_TRUE(body.isCommandChanged(5005));
}

TEST_F(CommandTableTest, KeysStaySortedAcrossManyInsertions)
{
    STextBody b(host, "");
    const int32_t ids[] = {20000, 5, 15000, 5001, 10000, 1, 29999, 7000, 3, 25001, 28000, 2, 9999, 4, 6, 8, 10001, 20018};
    for (int32_t id : ids)
        b.body.setCommandValue(id, static_cast<uint32_t>(id) * 3, 0);
    for (int32_t id : ids)
        EXPECT_EQ(b.body.getCommandOrDefault(id, -1), id * 3) << id;
    const CPhysicsBody::TCommandTable& table = b.body.getCommandTable();
    for (int i = 1; i < table.size(); ++i)
        EXPECT_LT(table.key(i - 1), table.key(i));
}

// A packed command written field by field on one look-up leaves the entry
// (value and previous value, so the change tracking too) as the same fields
// written one call each would.
TEST_F(CommandTableTest, PackedFieldsWriteAsTheFieldsOneByOne)
{
    const struct
    {
        const char* what;
        uint32_t start;     // the entry's value before, written twice (settled)
        bool unsettled;     // written once more with 0x1 first: previous differs
        uint32_t set[3];
        uint32_t clear[3];
        int count;
    } cases[] = {
        {"unchanged fields", 0x00112233u, false, {0x33, 0x2200, 0x110000}, {0xFF, 0xFF00, 0xFF0000}, 3},
        {"one field changes", 0x00112233u, false, {0x33, 0x4400, 0x110000}, {0xFF, 0xFF00, 0xFF0000}, 3},
        {"every field changes", 0x00112233u, false, {0x01, 0x0200, 0x030000}, {0xFF, 0xFF00, 0xFF0000}, 3},
        {"the last field only", 0x00112233u, false, {0x33, 0x2200, 0x990000}, {0xFF, 0xFF00, 0xFF0000}, 3},
        {"unchanged but not settled", 0x00112233u, true, {0x33, 0x2200, 0x110000}, {0xFF, 0xFF00, 0xFF0000}, 3},
        {"changed and not settled", 0x00112233u, true, {0x77, 0x2200, 0x110000}, {0xFF, 0xFF00, 0xFF0000}, 3},
        {"halves", 0xABCD1234u, false, {0x5678, 0xABCD0000u}, {0xFFFF, 0xFFFF0000u}, 2},
        {"one field", 0u, false, {0x80}, {0xFF}, 1},
    };
    for (const auto& c : cases)
    {
        STextBody packed(host, ""), single(host, "");
        for (CPhysicsBody* body : {&packed.body, &single.body})
        {
            body->setCommandValue(28000, c.start, CMD_STATE);
            body->setCommandValue(28000, c.start, CMD_STATE);
            if (c.unsettled)
            {
                body->setCommandValue(28000, 0x1, CMD_STATE);
                body->setCommandValue(28000, c.start, CMD_STATE);
            }
        }
        packed.body.setCommandFields(28000, c.set, c.clear, c.count, CMD_STATE);
        for (int k = 0; k < c.count; ++k)
            single.body.setCommandBits(28000, c.set[k], c.clear[k], CMD_STATE);
        const SAnimationVal& a = packed.body.getCommandTable().value(0);
        const SAnimationVal& b = single.body.getCommandTable().value(0);
        EXPECT_EQ(bits(a.m_fValue), bits(b.m_fValue)) << c.what;
        EXPECT_EQ(bits(a.m_fPrevValue), bits(b.m_fPrevValue)) << c.what;
        EXPECT_EQ(packed.body.isCommandChanged(28000), single.body.isCommandChanged(28000)) << c.what;
    }
    // The first write of a missing command inserts it with the fields.
    STextBody fresh(host, "");
    const uint32_t set[2] = {0x12, 0x3400};
    const uint32_t clear[2] = {0xFF, 0xFF00};
    fresh.body.setCommandFields(28001, set, clear, 2, CMD_STATE);
    EXPECT_EQ(fresh.body.getCommandOrDefault(28001, -1), 0x3412);
}

// Writes through a run's slots leave the table as the same writes made one
// look-up each: keys, values, previous values and flags, over ticks whose
// ids follow the state (an id written on some ticks only), with ids that
// are missing at first and inserted by a write of the run or by another
// writer (before the run, inside it, after it), an id outside the run,
// and a value written twice in a tick.
TEST_F(CommandTableTest, SlotWritesWriteAsTheLookUpsDid)
{
    STextBody slotted(host, ""), single(host, "");
    for (CPhysicsBody* body : {&slotted.body, &single.body})
    {
        body->setCommandValue(5002, 1, CMD_DISPATCHED);
        body->setCommandValue(5010, 2, CMD_DISPATCHED);
        body->setCommandValue(5012, 3, 0);
    }
    CCommandSlots slots(5004, 10); // 5004..5013
    const int32_t kIds[] = {5010, 5012, 5005, 5013, 5010, 5020, 5004, 5007};
    const uint32_t kValues[] = {0x3F400000u, 0x3F000000u, 0u, 0x7FC00000u, 0x3F4CCCCDu};
    for (int tick = 0; tick < 8; ++tick)
    {
        SCOPED_TRACE(tick);
        if (tick == 3)
            for (CPhysicsBody* body : {&slotted.body, &single.body})
            {
                // Other writers move the run's entries up and add one of its own.
                body->setCommandValue(5001, 9, 0);
                body->setCommandValue(5008, 10, CMD_STATE);
                body->setCommandValue(5030, 11, 0);
            }
        for (size_t i = 0; i < std::size(kIds); ++i)
        {
            // Some ids are written only on some ticks; a value holds for two.
            if ((tick + static_cast<int>(i)) % 3 == 0 && i % 2 == 1)
                continue;
            const uint32_t value = kValues[(static_cast<size_t>(tick / 2) + i) % std::size(kValues)];
            const uint16_t flags = i % 2 ? CMD_DISPATCHED : 0;
            slotted.body.setCommandInSlots(slots, kIds[i], value, flags);
            single.body.setCommandValue(kIds[i], value, flags);
        }
        const CPhysicsBody::TCommandTable& a = slotted.body.getCommandTable();
        const CPhysicsBody::TCommandTable& b = single.body.getCommandTable();
        ASSERT_EQ(a.size(), b.size());
        for (int e = 0; e < a.size(); ++e)
        {
            SCOPED_TRACE(a.key(e));
            EXPECT_EQ(a.key(e), b.key(e));
            EXPECT_EQ(bits(a.value(e).m_fValue), bits(b.value(e).m_fValue));
            EXPECT_EQ(bits(a.value(e).m_fPrevValue), bits(b.value(e).m_fPrevValue));
            EXPECT_EQ(a.value(e).m_uFlags, b.value(e).m_uFlags);
        }
    }
    // The slots found the run's entries of the table as it is, and no others.
    const CPhysicsBody::TCommandTable& table = slotted.body.getCommandTable();
    for (int32_t id = 5000; id < 5016; ++id)
    {
        const int32_t at = slots.entry(id);
        if (id < 5004 || id > 5013 || slotted.body.findCommandIndex(id) < 0)
            EXPECT_EQ(at, -1) << id;
        else
            EXPECT_EQ(table.key(at), id);
    }
}

// Reads through the slots answer as the look-up does: ids of the run in
// the table and not in it, ids outside the run, and after other writers
// insert before, inside and after the run (the entries move up).
TEST_F(CommandTableTest, SlotReadsReadAsTheLookUpsDid)
{
    STextBody b(host, "");
    CPhysicsBody& body = b.body;
    body.setCommandValue(5002, 1, 0);
    body.setCommandValue(5006, 2, 0);
    body.setCommandValue(5009, 3, 0);
    body.setCommandValue(5020, 4, 0);
    CCommandSlots slots(5004, 6); // 5004..5009
    auto expectSame = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int32_t id = 5000; id < 5024; ++id)
        {
            int32_t looked = -7, slotted = -7;
            const bool found = body.getCommandI(id, &looked);
            EXPECT_EQ(body.getCommandInSlots(slots, id, &slotted), found) << id;
            EXPECT_EQ(slotted, looked) << id;
        }
        int32_t out = 0;
        EXPECT_FALSE(body.getCommandInSlots(slots, 5006, nullptr));
        EXPECT_TRUE(body.getCommandInSlots(slots, 5006, &out));
    };
    expectSame("first");
    body.setCommandValue(5001, 9, 0);
    body.setCommandValue(5005, 10, 0);
    body.setCommandValue(5030, 11, 0);
    body.setCommandInSlots(slots, 5009, 12, 0);
    expectSame("after inserts");
    int32_t out = 0;
    ASSERT_TRUE(body.getCommandInSlots(slots, 5005, &out));
    EXPECT_EQ(out, 10);
    ASSERT_TRUE(body.getCommandInSlots(slots, 5009, &out));
    EXPECT_EQ(out, 12);
}

// A long run whose held ids lie further from its first entry than a byte
// of offset tells (a table holding most of a run of 400 ids), for runs
// that start inside, before and after other entries: every read and write
// answers as the look-up does, those far ones included, and still after
// inserts before the run move all its entries up.
TEST_F(CommandTableTest, LongRunsReadAndWriteTheirFarIdsAsTheLookUpsDid)
{
    struct SCase
    {
        const char* name;
        int32_t before; // ids below the run already held
        int32_t step;   // every step-th id of the run is held
    };
    const SCase kCases[] = {{"every id", 0, 1}, {"others before", 40, 1}, {"every other id", 3, 2}};
    constexpr int32_t kFirst = 5004, kCount = 400;
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        STextBody slotted(host, ""), single(host, "");
        for (CPhysicsBody* body : {&slotted.body, &single.body})
        {
            for (int32_t i = 0; i < c.before; ++i)
                body->setCommandValue(4000 + i, static_cast<uint32_t>(i), 0);
            for (int32_t id = kFirst; id < kFirst + kCount; id += c.step)
                body->setCommandValue(id, static_cast<uint32_t>(id * 3), CMD_DISPATCHED);
        }
        CCommandSlots slots(kFirst, kCount);
        auto expectSame = [&](const char* when) {
            SCOPED_TRACE(when);
            for (int32_t id = kFirst - 2; id < kFirst + kCount + 2; ++id)
            {
                int32_t looked = -7, read = -7;
                const bool found = single.body.getCommandI(id, &looked);
                ASSERT_EQ(slotted.body.getCommandInSlots(slots, id, &read), found) << id;
                ASSERT_EQ(read, looked) << id;
            }
        };
        expectSame("first");
        // Writes far into the run and near its start, and one the table
        // does not hold yet (inserted by the write).
        for (const int32_t id : {kFirst + kCount - 1, kFirst + 300, kFirst, kFirst + 1, kFirst + 260})
        {
            slotted.body.setCommandInSlots(slots, id, 0xABCD0000u + static_cast<uint32_t>(id), 0);
            single.body.setCommandValue(id, 0xABCD0000u + static_cast<uint32_t>(id), 0);
        }
        expectSame("after the writes");
        for (CPhysicsBody* body : {&slotted.body, &single.body})
            body->setCommandValue(3000, 1, 0);
        expectSame("after an insert before the run");
        const CPhysicsBody::TCommandTable& a = slotted.body.getCommandTable();
        const CPhysicsBody::TCommandTable& b = single.body.getCommandTable();
        ASSERT_EQ(a.size(), b.size());
        for (int e = 0; e < a.size(); ++e)
        {
            ASSERT_EQ(a.key(e), b.key(e));
            EXPECT_EQ(bits(a.value(e).m_fValue), bits(b.value(e).m_fValue)) << a.key(e);
            EXPECT_EQ(bits(a.value(e).m_fPrevValue), bits(b.value(e).m_fPrevValue)) << a.key(e);
        }
    }
}

// A long run's offsets start on a line of their own, in a copy and after a
// move too, for runs of lengths that would straddle one more line than
// they need when placed anywhere else; a short run keeps its offsets
// inline. A copy resolved for another layout answers for its own.
TEST(CommandSlotsTest, LongRunsKeepTheirOffsetsFromTheStartOfALine)
{
    auto lineOffset = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p) % 64; };
    for (int32_t count : {17, 63, 64, 65, 100, 368, 400})
    {
        SCOPED_TRACE(count);
        CCommandSlots slots(5004, count);
        uint8_t* offsets = slots.offsetsToResolve(7, 3);
        EXPECT_EQ(lineOffset(offsets), 0u);
        offsets[count - 1] = 2;
        CCommandSlots copy(slots);
        EXPECT_EQ(lineOffset(copy.offsetsToResolve(8, 10)), 0u);
        EXPECT_EQ(copy.entry(5004 + count - 1), CCommandSlots::kNotHeld);
        EXPECT_EQ(slots.entry(5004 + count - 1), 5);
        CCommandSlots moved(std::move(slots));
        EXPECT_EQ(moved.entry(5004 + count - 1), 5);
        EXPECT_TRUE(moved.resolvedFor(7));
        copy = moved;
        EXPECT_EQ(copy.entry(5004 + count - 1), 5);
        EXPECT_EQ(lineOffset(copy.offsetsToResolve(9, 0)), 0u);
    }
    CCommandSlots shortRun(5004, 16);
    const uint8_t* inlined = shortRun.offsetsToResolve(1, 0);
    EXPECT_GE(inlined, reinterpret_cast<const uint8_t*>(&shortRun));
    EXPECT_LT(inlined, reinterpret_cast<const uint8_t*>(&shortRun) + sizeof(shortRun));
}

// The commands a body reads through slots of its own (its group and its
// published health) answer as the look-up: before they are written, once
// written, and after inserts around them move their entries.
TEST_F(CommandTableTest, CommandsReadThroughTheBodysSlotsReadAsTheLookUp)
{
    const struct
    {
        const char* what;
        int32_t id;
        bool (CPhysicsBody::*read)(int32_t*) const;
    } slots[] = {{"group", BODY_GROUP_COMMAND, &CPhysicsBody::getGroupCommand},
                 {"health", BODY_HEALTH_COMMAND, &CPhysicsBody::getHealthCommand}};
    for (const auto& slot : slots)
    {
        SCOPED_TRACE(slot.what);
        STextBody b(host, "");
        CPhysicsBody& body = b.body;
        auto expectSame = [&](const char* when) {
            SCOPED_TRACE(when);
            int32_t looked = -7, read = -7;
            const bool found = body.getCommandI(slot.id, &looked);
            EXPECT_EQ((body.*slot.read)(&read), found);
            EXPECT_EQ(read, looked);
            EXPECT_FALSE((body.*slot.read)(nullptr));
        };
        expectSame("no table");
        body.setCommandValue(20, 1, 0);
        expectSame("not held");
        body.setCommandValue(slot.id, 77, 0);
        expectSame("held");
        body.setCommandValue(5, 2, 0);
        body.setCommandValue(slot.id - 1, 3, 0);
        body.setCommandValue(slot.id + 1, 4, 0);
        expectSame("moved up");
        body.setCommandValue(slot.id, static_cast<uint32_t>(-1), 0);
        expectSame("rewritten");
        int32_t out = 0;
        ASSERT_TRUE((body.*slot.read)(&out));
        EXPECT_EQ(out, -1);
    }
}

class SoundEventTest : public CommandTableTest
{
protected:
    void SetUp() override { host.sound.setVariableEvent(20, static_cast<SoundEngine::SOUND_TYPES>(14)); }
};

TEST_F(SoundEventTest, EventsFollowTheThresholdsWhenTheyChange)
{
    STextBody b(host, "soundscript = engine");
    CPhysicsBody& body = b.body;
    ISoundObject* sound = body.getSoundObject();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getScript(), "engine");

    struct SStep
    {
        float value;
        std::vector<ISoundObject::SCall::EKind> kinds;
        float flag;
    };
    const SStep steps[] = {
        {0.8f, {ISoundObject::SCall::PLAY}, 0.0f},
        {0.95f, {ISoundObject::SCall::PLAY}, 1.0f},
        {0.95f, {}, 0},
        {0.3f, {}, 0},
        {0.5f, {ISoundObject::SCall::STOP}, 0.0f},
        {0.0f, {ISoundObject::SCall::STOP}, 1.0f},
    };
    for (const SStep& step : steps)
    {
        sound->clearCalls();
        body.setCommand(5020, step.value, CMD_DISPATCHED);
        body.updateSoundVariables(0.02f);
        const auto& calls = sound->getCalls();
        ASSERT_EQ(calls.size(), step.kinds.size()) << step.value;
        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ(calls[i].kind, step.kinds[i]) << step.value;
            EXPECT_EQ(calls[i].index, 14);
            EXPECT_EQ(calls[i].value, step.flag) << step.value;
        }
    }
}

TEST_F(SoundEventTest, PlainVariablesAreSetEveryTickAndOtherBlocksAreUntouched)
{
    STextBody b(host, "soundscript = engine");
    CPhysicsBody& body = b.body;
    ISoundObject* sound = body.getSoundObject();
    ASSERT_NE(sound, nullptr);
    body.setCommand(5003, 0.25f, 0);
    body.setCommand(5000, 1.0f, CMD_DISPATCHED);   // dispatched, but index 0 is no variable
    body.setCommand(10000, 1.0f, CMD_DISPATCHED);  // another block
    body.setCommand(5020, 0.8f, 0);                // an event without dispatch flag
    body.updateSoundVariables(0.02f);
    body.updateSoundVariables(0.02f);
    const auto& calls = sound->getCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls)
    {
        EXPECT_EQ(call.kind, ISoundObject::SCall::SET_LVAR);
        EXPECT_EQ(call.index, 3);
        EXPECT_EQ(call.value, 0.25f);
    }
    EXPECT_TRUE(body.isCommandChanged(10000));
    EXPECT_FALSE(body.isCommandChanged(5000));
    EXPECT_TRUE(body.isCommandChanged(5020));
}

TEST_F(SoundEventTest, NoSoundObjectWhenTheAttributesSayNoSound)
{
    SObjectAttr attr;
    attr.m_Flags0 = ATTR_NO_SOUND;
    STextBody b(host, "soundscript = engine", 0x1000, attr);
    EXPECT_EQ(b.body.getSoundObject(), nullptr);
    b.body.setCommand(5003, 0.25f, 0);
    b.body.updateSoundVariables(0.02f);
    EXPECT_EQ(host.sound.getObjectCount(), 0u);
}

TEST_F(SoundEventTest, UninitHandsTheSoundObjectBack)
{
    {
        STextBody b(host, "soundscript = engine");
        EXPECT_EQ(host.sound.getObjectCount(), 1u);
    }
    EXPECT_EQ(host.sound.getObjectCount(), 0u);
    EXPECT_EQ(host.sound.getReleasedCount(), 1);
}

class CommandMonitorTest : public CommandTableTest
{
protected:
    void SetUp() override
    {
        host.makers["monitors/basic.txt"] = [this](int32_t gid) { return std::make_unique<CMonitorDouble>(gid, &host); };
        host.makers["things/plain.txt"] = [this](int32_t gid) { return std::make_unique<CPlainObject>(gid, &host); };
    }
};

TEST_F(CommandMonitorTest, MissionCommandsEnableDisableAndReachAnEnabledMonitor)
{
    STextBody b(host, "commandmonitor = monitors/basic.txt");
    CPhysicsBody& body = b.body;
    auto* monitor = dynamic_cast<CMonitorDouble*>(body.getCommandMonitor());
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->getOwnerBody(), &body);

    const SScenarioMessage disable{0, MSPM_CMD_DISABLE};
    const SScenarioMessage enable{0, MSPM_CMD_ENABLE};
    const SScenarioMessage other{0, 11};
    body.onMissionCommand(5, &other);
    body.onMissionCommand(6, &disable);
    EXPECT_FALSE(body.isEnabled());
    EXPECT_EQ(monitor->enables, std::vector<bool>{false});
    body.onMissionCommand(7, &other);
    body.onMissionCommand(8, &enable);
    EXPECT_TRUE(body.isEnabled());
    body.onMissionCommand(9, nullptr);
    EXPECT_EQ(monitor->commands, (std::vector<std::pair<int32_t, int32_t>>{{5, 11}, {8, MSPM_CMD_ENABLE}}));

    body.receiveCustomMessage(33, nullptr);
    ASSERT_EQ(monitor->custom.size(), 1u);
    EXPECT_EQ(monitor->custom[0].first, 33);

    body.detachCommandMonitor(nullptr);
    EXPECT_EQ(body.getCommandMonitor(), monitor);
    body.detachCommandMonitor(monitor);
    EXPECT_EQ(body.getCommandMonitor(), nullptr);
}

TEST_F(CommandMonitorTest, UninitRemovesTheMonitorThroughTheHost)
{
    int32_t monitorGid = 0;
    {
        STextBody b(host, "commandmonitor = monitors/basic.txt");
        ASSERT_NE(b.body.getCommandMonitor(), nullptr);
        monitorGid = b.body.getCommandMonitor()->getGID();
    }
    EXPECT_EQ(host.removed, std::vector<int32_t>{monitorGid});
}

TEST_F(CommandMonitorTest, AnObjectThatIsNoMonitorIsReportedAndRemoved)
{
    STextBody b(host, "commandmonitor = things/plain.txt");
    EXPECT_EQ(b.body.getCommandMonitor(), nullptr);
    ASSERT_EQ(host.removed.size(), 1u);
    EXPECT_EQ(host.objects.count(host.removed[0]), 0u);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().first, OUT_MSG_TEXT);
    EXPECT_NE(host.messages.back().second.find("commandmonitor is not a command monitor: 'things/plain.txt'"), std::string::npos)
        << host.messages.back().second;
}

TEST_F(CommandMonitorTest, NoMonitorOnACopyOrWithTheNoAttachmentsFlag)
{
    SObjectAttr attr;
    attr.m_Flags0 = ATTR_NO_ATTACHED_OBJECTS;
    {
        STextBody b(host, "commandmonitor = monitors/basic.txt", 0x1000, attr);
        EXPECT_EQ(b.body.getCommandMonitor(), nullptr);
    }
    {
        STextBody b(host, "commandmonitor = monitors/basic.txt", 0x1001, {}, true);
        EXPECT_EQ(b.body.getCommandMonitor(), nullptr);
    }
    EXPECT_TRUE(host.created.empty());
}

TEST_F(CommandTableTest, OnlyRootBodiesReportToTheMission)
{
    STextBody parent(host, "attach 1 { }");
    STextBody child(host, "", 0x1001);
    ASSERT_TRUE(parent.body.attachChild(&child.body, 1));
    const SScenarioMessage message{0, 26};
    host.hasMission = true;
    child.body.reportToMission(-1, &message);
    EXPECT_TRUE(host.routes.empty());
    parent.body.reportToMission(-1, nullptr);
    EXPECT_TRUE(host.routes.empty());
    parent.body.reportToMission(-1, &message);
    ASSERT_EQ(host.routes.size(), 1u);
    EXPECT_EQ(host.routes[0].kind, -1);
    EXPECT_EQ(host.routes[0].object, &parent.body);
    EXPECT_EQ(host.routes[0].mspmKind, 26);
    host.hasMission = false;
    parent.body.reportToMission(-1, &message);
    EXPECT_EQ(host.routes.size(), 1u);
}

// The dispatched entries lie among others that are not, at any place of a
// run of four entries and next to the block's ends (the end inside such a
// run or after it): the dispatch reports each once, in the table's order,
// and every other entry keeps its change.
TEST_F(CommandTableTest, DispatchFindsEachFlaggedEntryAmongOthersUpToTheBlocksEnd)
{
    // Sixteen entries of the block, then the next block's: its end falls
    // after a run of four. Fourteen: inside one.
    std::vector<int32_t> sixteen, fourteen;
    for (int32_t id = 1; id <= 13; ++id)
        sixteen.push_back(id);
    fourteen = sixteen;
    fourteen.pop_back();
    for (const int32_t id : {4997, 4998, 4999, 5000, 5001, 5002, 5003})
        sixteen.push_back(id);
    for (const int32_t id : {4999, 5000, 5001, 5002})
        fourteen.push_back(id);
    const struct
    {
        const char* what;
        const std::vector<int32_t>& ids;
        std::vector<int32_t> flagged;
    } cases[] = {
        {"none", sixteen, {}},
        {"all", sixteen, sixteen},
        {"the table's first", sixteen, {1}},
        {"each place of a four", sixteen, {5, 10, 3, 12}},
        {"two of one four", sixteen, {6, 7}},
        {"the block's last, last of a four", sixteen, {4999}},
        {"the block's last three and the next block's first", sixteen, {4997, 4998, 4999, 5000}},
        {"the next block's alone", sixteen, {5000, 5003}},
        {"end inside a four: all", fourteen, fourteen},
        {"end inside a four: the block's last", fourteen, {4999}},
        {"end inside a four: the next block's alone", fourteen, {5001}},
    };
    for (const auto& c : cases)
    {
        SEchoBody b(host);
        CEchoBody& body = b.body;
        std::vector<int32_t> expected;
        for (const int32_t id : c.ids)
        {
            const bool flagged = std::find(c.flagged.begin(), c.flagged.end(), id) != c.flagged.end();
            body.setCommand(id, 1.0f, flagged ? CMD_DISPATCHED : 0);
            if (flagged && id < CMD_BLOCK_SIZE)
                expected.push_back(id);
        }
        body.dispatchChangedCommands(0);
        EXPECT_EQ(body.reported, expected) << c.what;
        for (const int32_t id : c.ids)
            EXPECT_EQ(body.isCommandChanged(id), std::find(expected.begin(), expected.end(), id) == expected.end())
                << c.what << ", id " << id;
    }
}

// The table's list of the entries carrying a flag holds, after any run of
// inserts and whichever flag was asked before, the entries a reading of
// every entry's flags finds, by ascending index; past the list's own room
// too.
TEST(CommandTableListTest, EntriesWithListsTheFlaggedEntriesAcrossInsertsAndFlags)
{
    constexpr uint16_t kA = 0x0100;
    constexpr uint16_t kB = 0x0002;
    constexpr uint16_t kC = 0x4000;
    const struct
    {
        const char* what;
        std::vector<std::pair<int32_t, uint16_t>> inserts;
        uint16_t asked;
    } steps[] = {
        {"an empty table", {}, kA},
        {"none flagged", {{50, 0}, {60, kB}}, kA},
        {"none flagged, asked again", {}, kA},
        {"one flagged among others", {{40, kA}, {70, 0}}, kA},
        {"another flag, nothing inserted", {}, kB},
        {"both flags asked as one", {{45, kA | kB}}, kA | kB},
        {"an insert in front moves every index", {{1, 0}, {2, kA}}, kA},
        {"past the list's room", {{100, kA}, {101, kA}, {102, kA}, {103, kA}, {104, kA}, {105, kA}, {106, kA}}, kA},
        {"an insert among the listed", {{99, kA}, {107, 0}, {3, kA}}, kA},
        {"the same flag again, nothing inserted", {}, kA},
        {"a flag no entry carries", {}, kC},
        {"the same, asked again", {}, kC},
        {"a flag some entries carry, between", {}, kA},
        {"the flag none carries, once more", {}, kC},
        {"an entry without it inserted", {{5, kA}}, kC},
        {"an entry with it inserted", {{0, kC}}, kC},
        {"back to the first flag", {}, kA},
    };
    CCommandTable table;
    for (const auto& s : steps)
    {
        for (const auto& [id, flags] : s.inserts)
            table.insert(id, 1.0f, 0.0f, flags);
        std::vector<int32_t> expected;
        for (int i = 0; i < table.size(); ++i)
            if ((table.flags(i) & s.asked) == s.asked)
                expected.push_back(i);
        const CCommandTable::TEntryList& listed = table.entriesWith(s.asked);
        EXPECT_EQ(std::vector<int32_t>(listed.begin(), listed.end()), expected) << s.what;
    }
}

// An entry read whole is written out afresh at each read, into room that
// grows with the table: every read after any inserts gives the entry as it
// is, and two records read with no insert between both hold.
TEST(CommandTableListTest, EntriesReadWholeHoldAsTheTableGrows)
{
    const struct
    {
        const char* what;
        int inserts; // new ids, each below every id before (all move on)
    } bursts[] = {
        {"the first entry", 1}, {"past the inline room", 20}, {"a few more", 3}, {"past the grown room", 60},
    };
    CCommandTable table;
    int32_t next = 10000;
    for (const auto& b : bursts)
    {
        for (int n = 0; n < b.inserts; ++n, --next)
            table.insert(next, static_cast<float>(next), -static_cast<float>(next), static_cast<uint16_t>(next & 0xFF));
        for (int i = 0; i < table.size(); ++i)
        {
            const SAnimationVal& record = table.value(i);
            EXPECT_EQ(record.m_iId, table.key(i)) << b.what << " " << i;
            EXPECT_EQ(record.m_fValue, static_cast<float>(table.key(i))) << b.what << " " << i;
            EXPECT_EQ(record.m_fPrevValue, -static_cast<float>(table.key(i))) << b.what << " " << i;
            EXPECT_EQ(record.m_uFlags, table.key(i) & 0xFF) << b.what << " " << i;
        }
        const SAnimationVal& first = table.value(0);
        const SAnimationVal& last = table.value(table.size() - 1);
        EXPECT_EQ(first.m_iId, table.key(0)) << b.what;
        EXPECT_EQ(last.m_iId, table.key(table.size() - 1)) << b.what;
    }
}
