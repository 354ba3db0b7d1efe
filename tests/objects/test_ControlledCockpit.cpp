// Cockpit arguments of a controlled body: reading and validation, the
// update from their sources with smoothing and wrap, writing and
// publishing, the argument output with the light values, and the glass step.
#include "ControlledTestHost.h"
#include "tests/support/AnimationArgs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace SimulationSystem;

namespace
{
const CControlled::TCockpitArg* findArg(const CControlled& body, int32_t id)
{
    const int i = body.getCockpitArgs().findIndex(id);
    return i < 0 ? nullptr : &body.getCockpitArgs().value(i);
}

uint16_t commandFlags(const CPhysicsBody& body, int32_t id)
{
    const int i = body.getCommandTable().findIndex(id);
    return i < 0 ? 0xFFFF : body.getCommandTable().value(i).m_uFlags;
}

const SAnimationVal* findVal(const TAnimationVals& list, int32_t id)
{
    return test_support::findArg(list, id);
}
} // namespace

TEST(ControlledCockpit, ReadsOnlyValidCockpitArgsFirstIdWins)
{
    CControlledHost host;
    const std::string text = controlledFixture("CockpitArgs.txt");
    CTestControlled body(host, text.c_str());

    struct SExpect
    {
        int32_t id;
        int16_t source, position;
        uint8_t byte;
        uint16_t mode;
        float value, time;
    };
    const SExpect accepted[] = {
        {100, -2, 10, 0, COCKPIT_SMOOTH_CLAMP, 0.25f, 0.12f},
        {101, -2, 999, 3, COCKPIT_SMOOTH_WRAP | COCKPIT_HIGH_FREQ, 0.0f, 0.5f},
        {103, -2, 1500, 1, COCKPIT_LOW_FREQ, 0.0f, 0.0f},
        {108, -2, 20, 2, COCKPIT_MED_FREQ, 0.0f, 0.0f}, // 258 read as a signed byte is 2
        {109, 3, 40, 0, COCKPIT_SMOOTH_CLAMP | COCKPIT_GRANTED_SINGLE, 0.0f, 0.0f},
        {111, -1, 60, 0, 0, 0.5f, 0.0f},
    };
    for (const SExpect& e : accepted)
    {
        SCOPED_TRACE(e.id);
        const CControlled::TCockpitArg* arg = findArg(body, e.id);
        ASSERT_NE(arg, nullptr);
        EXPECT_EQ(arg->m_iSource, e.source);
        EXPECT_EQ(arg->m_iPosition, e.position);
        EXPECT_EQ(arg->m_uByte, e.byte);
        EXPECT_EQ(arg->m_uMode, e.mode);
        EXPECT_FLOAT_EQ(arg->m_fValue, e.value);
        EXPECT_FLOAT_EQ(arg->m_fSmoothTime, e.time);
        EXPECT_EQ(arg->m_bHasValue, 0);
    }
    // 1500 with byte 2, positions out of range, bytes out of range, seven values.
    for (int32_t skipped : {102, 104, 105, 106, 107, 110})
        EXPECT_EQ(findArg(body, skipped), nullptr) << skipped;
    EXPECT_EQ(body.getCockpitArgs().size(), 10);
    // The first argument with id 100 stays (its position 10, not 30).
    EXPECT_EQ(findArg(body, 100)->m_iPosition, 10);
}

TEST(ControlledCockpit, WriteModesOfAPositionCombineItsArguments)
{
    CControlledHost host;
    const std::string text = controlledFixture("CockpitArgs.txt");
    CTestControlled body(host, text.c_str());
    const struct
    {
        int32_t position;
        uint16_t flags;
    } cases[] = {
        {70, COCKPIT_GRANTED_SINGLE | COCKPIT_HIGH_FREQ},
        {80, COCKPIT_MED_FREQ},
        {999, COCKPIT_HIGH_FREQ},
        {1500, COCKPIT_LOW_FREQ},
        {65, 0},  // between arguments: a zero byte
        {1900, 0}, // past the table
    };
    for (const auto& c : cases)
    {
        body.setArgCommandByte(c.position, 0, 0.5f);
        EXPECT_EQ(commandFlags(body, CMD_COCKPIT_ARG_BASE + c.position), c.flags) << c.position;
    }
}

// Several fields written together leave the entry as the same fields
// written one by one: value, previous value and the change mark, from a
// settled and an unsettled entry, for bytes and halves, from any first
// field, with fields past the position's last dropped.
TEST(ControlledCockpit, ArgCommandBytesWriteAsTheFieldsOneByOne)
{
    CControlledHost host;
    const struct
    {
        const char* what;
        int32_t position;
        int32_t first;
        uint32_t start;
        bool unsettled;
        float values[4];
        int count;
    } cases[] = {
        {"bytes that hold", 7, 0, 0x80FF4000u, false, {0.25f, 1.0f, 0.5f, 0.0f}, 4},
        {"one byte moves", 7, 0, 0x80FF4000u, false, {0.25f, 0.5f, 0.5f, 0.0f}, 4},
        {"from the third byte", 7, 2, 0x11223344u, false, {0.0f, 1.0f}, 2},
        {"past the last byte", 7, 3, 0x11223344u, false, {1.0f, 0.5f, 0.5f}, 3},
        {"holding but unsettled", 7, 0, 0x80FF4000u, true, {0.25f, 1.0f, 0.5f, 0.0f}, 4},
        {"halves", 1200, 0, 0x8000FFFFu, false, {1.0f, 0.5f}, 2},
        {"the upper half", 1200, 1, 0x8000FFFFu, false, {0.25f, 0.5f}, 2},
        {"clamped and NaN", 9, 0, 0u, false, {2.0f, -1.0f, std::nanf(""), 0.1f}, 4},
    };
    for (const auto& c : cases)
    {
        CTestControlled packed(host, ""), single(host, "");
        const int32_t id = CMD_COCKPIT_ARG_BASE + c.position;
        for (CTestControlled* body : {&packed, &single})
        {
            body->setCommandValue(id, c.start, CMD_STATE);
            body->setCommandValue(id, c.start, CMD_STATE);
            if (c.unsettled)
            {
                body->setCommandValue(id, 0x1, CMD_STATE);
                body->setCommandValue(id, c.start, CMD_STATE);
            }
        }
        packed.setArgCommandBytes(c.position, c.first, c.values, c.count);
        const int fields = c.position >= kCockpitArgWidePositions ? 2 : 4;
        for (int k = 0; k < c.count && c.first + k < fields; ++k)
            single.setArgCommandByte(c.position, c.first + k, c.values[k]);
        const SAnimationVal& a = packed.getCommandTable().value(packed.getCommandTable().findIndex(id));
        const SAnimationVal& b = single.getCommandTable().value(single.getCommandTable().findIndex(id));
        EXPECT_EQ(std::bit_cast<uint32_t>(a.m_fValue), std::bit_cast<uint32_t>(b.m_fValue)) << c.what;
        EXPECT_EQ(std::bit_cast<uint32_t>(a.m_fPrevValue), std::bit_cast<uint32_t>(b.m_fPrevValue)) << c.what;
        EXPECT_EQ(packed.isCommandChanged(id), single.isCommandChanged(id)) << c.what;
    }
}

// A tick's cockpit writes made through a flat plan leave the command table
// as the same writes made one call each: keys, values, previous values and
// flags, over ticks that insert the entries, hold them, move them and write
// a position twice, with slots refused and fields past a position's last
// dropped, and across inserts of other commands that move the entries.
// Both bodies first hold entriesBelow commands of lower ids.
void checkPlannedArgCommandWritesAsCalls(int entriesBelow)
{
    CControlledHost host;
    const std::string text = controlledFixture("CockpitArgs.txt");
    CTestControlled called(host, text.c_str()), planned(host, text.c_str());
    for (CTestControlled* body : {&called, &planned})
        for (int i = 0; i < entriesBelow; ++i)
            body->setCommandValue(i - entriesBelow, static_cast<uint32_t>(i), 0);
    const struct
    {
        int32_t position, first, count;
    } writes[] = {{10, 0, 4}, {999, 3, 3}, {1500, 1, 1}, {20, 2, 2}, {2000, 0, 1}, {1200, 0, 2},
                  {10, 3, 1}, {40, 0, 3},  {10, 4, 1},   {1000, 2, 1}, {60, 1, 4}};
    CCommandWritePlan plan;
    std::vector<int> fieldsOf;
    for (const auto& w : writes)
        fieldsOf.push_back(planned.addArgCommandWrite(plan, w.position, w.first, w.count));
    ASSERT_EQ(plan.size(), 8); // the three refused slots add nothing
    EXPECT_EQ(fieldsOf[1], 1);

    const float kValues[] = {0.0f, 0.25f, 0.5f, 1.0f, std::nanf(""), 2.0f, 0.7f};
    // Ticks 1 and 3 write what the tick before wrote.
    const int kValueTick[] = {0, 0, 2, 2, 4, 5};
    for (int tick = 0; tick < 6; ++tick)
    {
        SCOPED_TRACE(tick);
        if (tick == 3)
            for (CTestControlled* body : {&called, &planned})
            {
                // Other writers: one entry between the plan's, one of its own.
                body->setCommandValue(CMD_COCKPIT_ARG_BASE + 15, 7, 0);
                body->setCommandValue(CMD_COCKPIT_ARG_BASE + 20, 0x12345678u, 0);
                body->setCommandValue(5, 1, 0);
            }
        int k = 0;
        for (size_t i = 0; i < std::size(writes); ++i)
        {
            float values[4];
            for (int f = 0; f < writes[i].count; ++f)
                values[f] = kValues[(kValueTick[tick] * 5 + static_cast<int>(i) * 3 + f) % std::size(kValues)];
            called.setArgCommandBytes(writes[i].position, writes[i].first, values, writes[i].count);
            if (fieldsOf[i] == 0)
                continue;
            const CCommandWritePlan::SWrite& write = plan.write(k);
            uint32_t word = 0;
            for (int f = 0; f < write.fields; ++f)
                word |= CControlled::argCommandField(write.width, values[f]) << (write.firstShift + write.width * f);
            plan.words()[k++] = word;
        }
        planned.writeCommandPlan(plan);

        const CPhysicsBody::TCommandTable& a = called.getCommandTable();
        const CPhysicsBody::TCommandTable& b = planned.getCommandTable();
        ASSERT_EQ(a.size(), b.size());
        for (int e = 0; e < a.size(); ++e)
        {
            const SAnimationVal& x = a.value(e);
            const SAnimationVal& y = b.value(e);
            const bool same = a.key(e) == b.key(e) &&
                              std::bit_cast<uint32_t>(x.m_fValue) == std::bit_cast<uint32_t>(y.m_fValue) &&
                              std::bit_cast<uint32_t>(x.m_fPrevValue) == std::bit_cast<uint32_t>(y.m_fPrevValue) &&
                              x.m_uFlags == y.m_uFlags;
            if (same)
                continue;
            SCOPED_TRACE(a.key(e));
            EXPECT_EQ(a.key(e), b.key(e));
            EXPECT_EQ(std::bit_cast<uint32_t>(x.m_fValue), std::bit_cast<uint32_t>(y.m_fValue));
            EXPECT_EQ(std::bit_cast<uint32_t>(x.m_fPrevValue), std::bit_cast<uint32_t>(y.m_fPrevValue));
            EXPECT_EQ(x.m_uFlags, y.m_uFlags);
        }
    }
    // The write modes became the flags of the entries the plan inserted.
    EXPECT_EQ(commandFlags(planned, CMD_COCKPIT_ARG_BASE + 999), commandFlags(called, CMD_COCKPIT_ARG_BASE + 999));
    EXPECT_NE(commandFlags(planned, CMD_COCKPIT_ARG_BASE + 999), 0);
}

TEST(ControlledCockpit, PlannedArgCommandWritesWriteAsTheCallsDid)
{
    checkPlannedArgCommandWritesAsCalls(0);
}

void checkSettledPlanWritesAsCalls(bool spread)
{
    CControlledHost host;
    const std::string text = controlledFixture("CockpitArgs.txt");
    CTestControlled called(host, text.c_str()), planned(host, text.c_str());
    const int fillers = spread ? CCommandTable::kEntriesPerCount * CCommandWritePlan::kMostSettledLines : 0;
    for (CTestControlled* body : {&called, &planned})
    {
        for (int i = 0; i < 40; ++i)
            body->setCommandValue(i - 40, static_cast<uint32_t>(i), 0);
        for (int i = 0; i < fillers; ++i)
            body->setCommandValue(CMD_COCKPIT_ARG_BASE + 100 + i, static_cast<uint32_t>(i), 0);
    }
    const struct
    {
        int32_t position, first, count;
    } writes[] = {{10, 0, 4}, {20, 2, 2}, {1200, 0, 2}, {30, 1, 1}, {40, 0, 3}, {60, 1, 4}};
    CCommandWritePlan plan;
    for (const auto& w : writes)
        ASSERT_GT(planned.addArgCommandWrite(plan, w.position, w.first, w.count), 0);

    const float kValues[] = {0.0f, 0.25f, 0.5f, 1.0f, 0.7f};
    const struct
    {
        int values;
        int other; // what another writer does before the tick's writes
    } kTicks[] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 0}, {1, 0}, {1, 2},
                  {1, 0}, {1, 0}, {1, 3}, {1, 0}, {1, 0}, {1, 4}, {1, 0}, {1, 0}, {1, 5}, {1, 0}, {1, 0},
                  {1, 6}, {1, 0}, {1, 0}, {1, 7}, {1, 0}, {1, 0}};
    int settledTicks = 0;
    for (size_t tick = 0; tick < std::size(kTicks); ++tick)
    {
        SCOPED_TRACE(tick);
        for (CTestControlled* body : {&called, &planned})
            switch (kTicks[tick].other)
            {
            case 1: // one of the plan's own entries
                body->setCommandValue(CMD_COCKPIT_ARG_BASE + 20, 0x12345678u, 0);
                break;
            case 2: // an entry among the plan's, new
                body->setCommandValue(CMD_COCKPIT_ARG_BASE + 15, 7, 0);
                break;
            case 3: // the same, changed
                body->setCommandValue(CMD_COCKPIT_ARG_BASE + 15, 8, 0);
                break;
            case 4: // a bit of one of the plan's entries
                body->setCommandBits(CMD_COCKPIT_ARG_BASE + 40, 0x80000000u, 0x80000000u, 0);
                break;
            case 5: // an entry on a line of its own, far below
                body->setCommandValue(-40, 1234, 0);
                break;
            case 6: // a new entry below every one of the plan's
                body->setCommandValue(5, 1, 0);
                break;
            case 7: // the plan's last entry, on its last line
                body->setCommandValue(CMD_COCKPIT_ARG_BASE + 1200, 0x2468u, 0);
                break;
            default:
                break;
            }
        const bool settledBefore = plan.isSettled();
        for (size_t i = 0; i < std::size(writes); ++i)
        {
            float values[4];
            for (int f = 0; f < writes[i].count; ++f)
                values[f] = kValues[(kTicks[tick].values * 3 + static_cast<int>(i) * 2 + f) % std::size(kValues)];
            called.setArgCommandBytes(writes[i].position, writes[i].first, values, writes[i].count);
            const CCommandWritePlan::SWrite& write = plan.write(static_cast<int>(i));
            uint32_t word = 0;
            for (int f = 0; f < write.fields; ++f)
                word |= CControlled::argCommandField(write.width, values[f]) << (write.firstShift + write.width * f);
            plan.setWord(static_cast<int>(i), word);
        }
        if (settledBefore && plan.isSettled())
            ++settledTicks;
        planned.writeCommandPlan(plan);

        const CPhysicsBody::TCommandTable& a = called.getCommandTable();
        const CPhysicsBody::TCommandTable& b = planned.getCommandTable();
        ASSERT_EQ(a.size(), b.size());
        for (int e = 0; e < a.size(); ++e)
        {
            SCOPED_TRACE(a.key(e));
            EXPECT_EQ(a.key(e), b.key(e));
            EXPECT_EQ(std::bit_cast<uint32_t>(a.value(e).m_fValue), std::bit_cast<uint32_t>(b.value(e).m_fValue));
            EXPECT_EQ(std::bit_cast<uint32_t>(a.value(e).m_fPrevValue),
                      std::bit_cast<uint32_t>(b.value(e).m_fPrevValue));
        }
    }
    if (spread)
        EXPECT_EQ(settledTicks, 0);
    else // the plan did settle on the ticks that held their words
        EXPECT_GE(settledTicks, 8);
}

// A plan whose pass wrote nothing and whose words stand is left out while
// nobody changes the lines of its entries: over ticks that hold the same
// words, the table stays as the same writes made one call each leave it,
// whatever other writers do in between: a write to one of the plan's own
// entries, one to an entry among them (inserted, then changed), a bit set
// on one of them, a change on a line of its own far below, a new entry,
// a write to the last of its entries.
TEST(ControlledCockpit, SettledPlansWriteAsTheCallsDidWhateverOthersWrite)
{
    // Spread: other entries between the plan's, more lines of them than a
    // settled plan keeps the counts of; such a plan is never left out.
    for (const bool spread : {false, true})
    {
        SCOPED_TRACE(spread);
        checkSettledPlanWritesAsCalls(spread);
    }
}

// The plan keeps short entry indices: entries beyond them are written
// through the look-up, with the same result.
TEST(ControlledCockpit, PlannedWritesToEntriesBeyondTheShortIndicesWriteAsTheCallsDid)
{
    checkPlannedArgCommandWritesAsCalls(CCommandWritePlan::kMostEntry + 100);
}

TEST(ControlledCockpit, ArgCommandBytesKeepTheOtherBytesAndRefuseBadSlots)
{
    CControlledHost host;
    CTestControlled body(host, "");
    body.setCommandValue(CMD_COCKPIT_ARG_BASE + 5, 0x11223344u, 0);
    body.setArgCommandByte(5, 2, 1.0f);
    EXPECT_EQ(static_cast<uint32_t>(body.getCommandOrDefault(CMD_COCKPIT_ARG_BASE + 5, 0)), 0x11FF3344u);
    body.setArgCommandByte(5, 0, std::nanf(""));
    EXPECT_EQ(static_cast<uint32_t>(body.getCommandOrDefault(CMD_COCKPIT_ARG_BASE + 5, 0)), 0x11FF3300u);
    body.setArgCommandByte(1200, 1, 0.5f); // upper half: 32768
    EXPECT_EQ(static_cast<uint32_t>(body.getCommandOrDefault(CMD_COCKPIT_ARG_BASE + 1200, 0)), 0x80000000u);
    body.setArgCommandByte(1200, 0, 2.0f); // clamped to 1
    EXPECT_EQ(static_cast<uint32_t>(body.getCommandOrDefault(CMD_COCKPIT_ARG_BASE + 1200, 0)), 0x8000FFFFu);

    const int before = body.getCommandTable().size();
    const int32_t refused[][2] = {{2000, 0}, {-1, 0}, {10, 4}, {1000, 2}, {10, -1}};
    for (const auto& r : refused)
        body.setArgCommandByte(r[0], r[1], 0.5f);
    EXPECT_EQ(body.getCommandTable().size(), before);

    // The general byte access of the command table.
    float x = -1;
    EXPECT_TRUE(body.setCommandByte(700, 1, 0.2f, 0));
    EXPECT_TRUE(body.getCommandByte(700, 1, &x));
    EXPECT_NEAR(x, 51 / 255.0f, 1e-6f);
    EXPECT_FALSE(body.getCommandByte(700, 4, &x));
    EXPECT_FALSE(body.getCommandByte(701, 0, &x));
    EXPECT_FALSE(body.setCommandByte(0x10000, 0, 0.2f, 0));
    EXPECT_FALSE(body.setCommandByte(700, 4, 0.2f, 0));
}

TEST(ControlledCockpit, SmoothingFollowsItsModeAndWrapsThroughOne)
{
    struct SCase
    {
        const char* kind;
        float time, from, target, expected;
    };
    const SCase cases[] = {
        {"smooth_clamp", 0.12f, 0.2f, 0.6f, 0.4f},             // g = 0.5
        {"smooth_clamp", 0.03f, 0.2f, 0.6f, 0.6f},             // g clamped to 1
        {"smooth_clamp", 0.0f, 0.2f, 0.6f, 0.6f},              // no smoothing time
        {"smooth_wrap", 0.12f, 0.95f, 0.05f, 0.0005f},         // forward through 1
        {"smooth_wrap", 0.12f, 0.05f, 0.95f, 0.9995f},         // backward through 0
        {"smooth_wrap", 0.12f, 0.2f, 0.4f, 0.3f},              // the short way inside
        {"none", 0.12f, 0.2f, 0.6f, 0.6f},                     // no smoothing kind: the target
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.from << " -> " << c.target);
        CControlledHost host;
        char text[160];
        std::snprintf(text, sizeof text, "CockpitArg = -2, 900, 1, 55, %g, %s, %g, none\n", c.from, c.kind, c.time);
        CTestControlled body(host, text);
        body.setArgCommandByte(900, 1, c.target);
        // The target comes back in 1/255 steps.
        const float target = std::floor(c.target * 255.0f + 0.5f) / 255.0f;
        body.updateCockpitArgs(false);
        const float expected = c.expected + (target - c.target) * (c.expected == c.target ? 1.0f : 0.5f);
        EXPECT_NEAR(findArg(body, 55)->m_fValue, expected, 2e-3f);
        EXPECT_EQ(findArg(body, 55)->m_bHasValue, 1);
    }
}

TEST(ControlledCockpit, SourcesAreThisBodyTheCarrierOrACrewSiteChild)
{
    CControlledHost host;
    CTestControlled carrier(host, "", 0x1000);
    CTestControlled body(host,
                         "CockpitArg = -2, 1, 0, 10, 0, none, 0, none\n"
                         "CockpitArg = -3, 1, 0, 11, 0, none, 0, none\n"
                         "CockpitArg = 2, 1, 0, 12, 0, none, 0, none\n"
                         "CockpitArg = 5, 1, 0, 13, 0.7, none, 0, none\n"
                         "CockpitArg = -1, 1, 0, 14, 0.3, none, 0, none\n"
                         "CockpitArg = -2, 1, 1, 15, 0.1, none, 0, high_freq\n"
                         "SetCockpitArgs = true\n",
                         0x1400);
    CTestControlled site(host, "", 0x1800);
    ASSERT_TRUE(carrier.attachChild(&body, 1));
    ASSERT_TRUE(body.attachChild(&site, 2));
    body.setCommandValue(CMD_COCKPIT_ARG_BASE + 1, 0x0000FF33u, 0);
    carrier.setCommandValue(CMD_COCKPIT_ARG_BASE + 1, 0x00000066u, 0);
    site.setCommandValue(CMD_COCKPIT_ARG_BASE + 1, 0x00000099u, 0);

    TAnimationVals list;
    body.collectArgValues(list);
    EXPECT_NEAR(findVal(list, 10)->m_fValue, 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(findVal(list, 11)->m_fValue, 0x66 / 255.0f, 1e-6f);
    EXPECT_NEAR(findVal(list, 12)->m_fValue, 0x99 / 255.0f, 1e-6f);
    // No child on site 5, not driven, and published by this owner: no value.
    EXPECT_EQ(findVal(list, 13), nullptr);
    EXPECT_EQ(findVal(list, 14), nullptr);
    EXPECT_EQ(findVal(list, 15), nullptr);
    EXPECT_EQ(findVal(list, 12)->m_uFlags, 0);

    // A disabled crew-site child no longer drives its argument.
    site.setCommandValue(CMD_COCKPIT_ARG_BASE + 1, 0x00000011u, 0);
    site.setEnabled(false);
    body.updateCockpitArgs(true);
    EXPECT_NEAR(findArg(body, 12)->m_fValue, 0x99 / 255.0f, 1e-6f);

    // Without a carrier the carrier source is this body.
    carrier.detachChild(&body);
    body.updateCockpitArgs(true);
    EXPECT_NEAR(findArg(body, 11)->m_fValue, 0x33 / 255.0f, 1e-6f);
}

TEST(ControlledCockpit, OwnerPublishesImageArgumentsIntoItsCommands)
{
    CControlledHost host;
    CTestControlled body(host,
                         "SetCockpitArgs = true\n"
                         "CockpitArg = -2, 3, 1, 40, 0, none, 0, low_freq\n"
                         "CockpitArg = -2, 3, 2, 41, 0, none, 0, none\n");
    body.addPendingArg(41, 0.5f, 0); // not published
    body.addPendingArg(99, 0.1f, COCKPIT_HIGH_FREQ); // a class flag: skipped
    body.addPendingArg(40, 1.0f, 0);
    stepBodies({&body});
    EXPECT_EQ(static_cast<uint32_t>(body.getCommandOrDefault(CMD_COCKPIT_ARG_BASE + 3, 0)), 0x0000FF00u);
    EXPECT_EQ(commandFlags(body, CMD_COCKPIT_ARG_BASE + 3), COCKPIT_LOW_FREQ);

    // A network copy publishes nothing.
    CTestControlled copy(host, "SetCockpitArgs = true\nCockpitArg = -2, 3, 1, 40, 0, none, 0, low_freq\n", 0x1400, true);
    TArgBindings bindings;
    copy.applyArgsToImage(bindings, nullptr, body.getRenderRecord(false).m_Args, false);
    EXPECT_EQ(copy.getCommandTable().findIndex(CMD_COCKPIT_ARG_BASE + 3), -1);
}

TEST(ControlledCockpit, CanopyThresholdsMarkTheBodyChangedOnTheNextCheck)
{
    const struct
    {
        float from, to;
        bool changed;
        float stored;
    } cases[] = {
        {1.0f, 0.995f, false, 0.995f}, {0.98f, 0.995f, true, 0.995f}, {0.6f, 0.4f, true, 0.4f},
        {0.4f, 0.0005f, true, 0.0005f}, {0.3f, -3.0f, true, 0.0f},  {0.0f, std::nanf(""), false, 0.0f},
        {0.7f, 0.8f, false, 0.8f},     {0.9f, 5.0f, true, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        CControlledHost host;
        CTestControlled body(host, "");
        body.setCanopyOpen(c.from);
        body.setWindowOpen(c.from);
        stepBodies({&body}); // tick 1: no check
        for (int i = 0; i < 5; ++i)
            stepBodies({&body});
        body.clearChanged();
        body.setCanopyOpen(c.to);
        EXPECT_FLOAT_EQ(body.getCanopyOpen(), c.stored);
        for (int i = 0; i < 4; ++i) // ticks 7 to 10: no check
            stepBodies({&body});
        EXPECT_FALSE(body.isChanged());
        stepBodies({&body}); // tick 11: (11 - 1) is a multiple of 10, not a canopy check
        EXPECT_FALSE(body.isChanged());
        for (int i = 0; i < 5; ++i) // tick 16
            stepBodies({&body});
        EXPECT_EQ(body.isChanged(), c.changed);
    }
}

TEST(ControlledCockpit, LightValuesFollowTheOpeningAndTheDaylight)
{
    struct SCase
    {
        const char* key;
        float daylight, opening, expected;
    };
    // Three values: closed 0.2, open 0.8, half-open = closed. Four: half 0.5.
    const SCase cases[] = {
        {"CockpitLightArg = 7, 0.2, 0.8", 1.0f, 0.0f, 0.2f},
        {"CockpitLightArg = 7, 0.2, 0.8", 1.0f, 0.25f, 0.2f},
        {"CockpitLightArg = 7, 0.2, 0.8", 1.0f, 1.0f, 0.8f},
        {"CockpitLightArg = 7, 0.2, 0.8", 0.5f, 0.75f, 0.25f},
        {"CockpitLightArg = 7, 0.2, 0.5, 0.8", 1.0f, 0.25f, 0.35f},
        {"CockpitLightArg = 7, 0.2, 0.5, 0.8", 1.0f, 0.75f, 0.65f},
        {"CockpitLightArg = 7, 1.5, 2.0, 3.0", 1.0f, 0.0f, 1.0f}, // clamped
        {"CockpitLightArg = 7, 0.2", 1.0f, 0.0f, 0.6f},           // too short: the defaults
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " d " << c.daylight << " o " << c.opening);
        CControlledHost host;
        host.daylight = c.daylight;
        std::string text = std::string(c.key) + "\n" + "WindowLightArg = 8, 0.1, 0.3, 0.9\nOpenCockpitArg = 9\n";
        CTestControlled body(host, text.c_str());
        body.setCanopyOpen(c.opening);
        body.setWindowOpen(0.5f);
        EXPECT_NEAR(body.getCockpitLight(), c.expected, 1e-6f);
        TAnimationVals list;
        body.collectArgValues(list);
        const SAnimationVal* light = findVal(list, 7);
        if (std::strcmp(c.key, "CockpitLightArg = 7, 0.2") == 0)
        {
            EXPECT_EQ(light, nullptr);
            continue;
        }
        ASSERT_NE(light, nullptr);
        EXPECT_NEAR(light->m_fValue, c.expected, 1e-6f);
        EXPECT_EQ(light->m_uFlags, 3);
        EXPECT_NEAR(findVal(list, 8)->m_fValue, 0.3f * c.daylight, 1e-6f);
        EXPECT_FLOAT_EQ(findVal(list, 9)->m_fValue, c.opening);
    }
}

// Each glass and light argument alone, and all of them together, comes out
// with its value and flags in their fixed order; a body with none of them
// gives no value at all.
TEST(ControlledCockpit, EachGlassAndLightArgumentComesOutAloneOrWithTheOthers)
{
    struct SOutput
    {
        const char* key;
        int32_t id;
        uint16_t flags;
    };
    const SOutput outputs[] = {
        {"DropsArg = 21", 21, 0},
        {"HumidityArg = 22", 22, 0},
        {"CockpitLightArg = 7, 0.2, 0.8", 7, 3},
        {"WindowLightArg = 8, 0.1, 0.3, 0.9", 8, 3},
        {"OpenCockpitArg = 9", 9, 3},
        {"OpenWindowArg = 10", 10, 3},
        {"FireArg = 23", 23, 0},
    };
    auto collect = [](const std::string& text) {
        CControlledHost host;
        CTestControlled body(host, text.c_str());
        body.setCanopyOpen(0.25f);
        body.setWindowOpen(0.75f);
        TAnimationVals list;
        body.collectArgValues(list);
        std::vector<std::pair<int32_t, uint16_t>> out;
        for (const SAnimationVal& value : list)
            out.emplace_back(value.m_iId, value.m_uFlags);
        return out;
    };
    EXPECT_TRUE(collect("TransparentCockpit = false\n").empty());
    std::string all;
    std::vector<std::pair<int32_t, uint16_t>> expected;
    for (const SOutput& output : outputs)
    {
        SCOPED_TRACE(output.key);
        const std::vector<std::pair<int32_t, uint16_t>> alone = {{output.id, output.flags}};
        EXPECT_EQ(collect(std::string(output.key) + "\n"), alone);
        all += std::string(output.key) + "\n";
        expected.emplace_back(output.id, output.flags);
    }
    EXPECT_EQ(collect(all), expected);
}

TEST(ControlledCockpit, GlassStepGathersRainCloudsAndRiverSpray)
{
    struct SCase
    {
        const char* name;
        int32_t precipitation;
        const char* season;
        float rain, clouds; // clouds < 0: no cloud volume
        bool water;
        float altitude, speed;
        float drops, target;
    };
    const SCase cases[] = {
        {"dry", 0, "su", 0.8f, -1, false, 100, 0, 0.0f, 0.0f},
        {"rain", 1, "su", 0.4f, -1, false, 100, 0, 0.4f, 0.8f},
        {"rain fast", 1, "su", 0.4f, -1, false, 100, 25, 0.4f, 0.6f},
        {"winter rain", 1, "wi", 0.4f, -1, false, 100, 0, 0.0f, 0.4f},
        {"clouds", 0, "su", 0, 0.1f, false, 100, 0, 0.4f, 0.8f},
        {"clouds capped", 0, "su", 0, 0.9f, false, 100, 0, 0.5f, 1.0f},
        {"winter clouds", 0, "wi", 0, 0.1f, false, 100, 0, 0.0f, 0.4f},
        {"river", 0, "su", 0, -1, true, 2, 10, 0.4f, 0.9f * 0.8f},
        {"river high", 0, "su", 0, -1, true, 12, 10, 0.0f, 0.0f},
        {"snow", 2, "su", 0.4f, -1, false, 100, 55, 0.25f, 0.25f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CControlledHost host;
        host.withMission = true;
        MissionManagerSpace::Mission* mission = host.missions.createMission();
        MissionManagerSpace::MAtmosphere atmosphere;
        atmosphere.precipitationType = c.precipitation;
        mission->setAtmosphereProperties(atmosphere);
        mission->setSeasonPrefix(c.season);
        host.missions.getDBSky()->setRain(c.rain);
        if (c.clouds >= 0)
            host.missions.getDBSky()->setHCloudVol(c.clouds);
        host.missions.getDBLandscape()->setFlatMap(0.0f, c.water);
        CTestControlled body(host, "DropsArg = 21\nHumidityArg = 22\n");
        body.setInfoFlags(1); // a human player aboard
        body.position[1] = c.altitude;
        body.velocity[0] = c.speed;
        for (int i = 0; i < 4; ++i) // tick 4 works the glass out
            stepBodies({&body});
        EXPECT_NEAR(body.getDropsLevel(), c.drops, 1e-5f);
        EXPECT_NEAR(body.getHumidityLevel(), c.target * 0.01f, 1e-5f);
        TAnimationVals list;
        body.collectArgValues(list);
        EXPECT_NEAR(findVal(list, 21)->m_fValue, c.drops, 1e-5f);
        EXPECT_NEAR(findVal(list, 22)->m_fValue, c.target * 0.01f, 1e-5f);
    }
}

TEST(ControlledCockpit, GlassWaitsForAPlayerAboardAndDriesToZero)
{
    CControlledHost host;
    host.withMission = true;
    MissionManagerSpace::MAtmosphere atmosphere;
    atmosphere.precipitationType = 1;
    host.missions.createMission()->setAtmosphereProperties(atmosphere);
    host.missions.getDBSky()->setRain(0.5f);
    CTestControlled body(host, "HumidityArg = 22\nFireArg = 23\n");
    for (int i = 0; i < 8; ++i)
        stepBodies({&body});
    EXPECT_EQ(body.getHumidityLevel(), 0.0f); // no player aboard: untouched
    body.setInfoFlags(1);
    for (int i = 0; i < 4 * 400; ++i)
        stepBodies({&body});
    EXPECT_GT(body.getHumidityLevel(), 0.95f);
    host.missions.getDBSky()->setRain(0.0f);
    for (int i = 0; i < 4 * 400; ++i)
        stepBodies({&body});
    // Once close to a dry target the level settles on it.
    EXPECT_EQ(body.getHumidityLevel(), 0.0f);

    // The fire level follows a stalled engine, on every tick.
    body.setStalled(true);
    stepBodies({&body});
    EXPECT_NEAR(body.getFireLevel(), 0.05f, 1e-6f);
    EXPECT_TRUE(body.isStalled());
}

TEST(ControlledCockpit, NetworkCopyTakesItsArgumentsIntoTheReceivedTable)
{
    CControlledHost host;
    CTestControlled copy(host,
                         "DropsArg = 21\nFireArg = 23\n"
                         "CockpitArg = -2, 4, 0, 30, 0, smooth_wrap, 0, high_freq\n"
                         "CockpitArg = -2, 4, 1, 31, 0.5, none, 0, none\n",
                         0x5000, true);
    copy.setCommandValue(CMD_COCKPIT_ARG_BASE + 4, 0x0000FF40u, 0);
    CPhysicsBody::TArgTable table;
    table.findOrInsert(21) = SAnimationVal{21, 0.9f, 0, 5, 0, 0}; // replaced by the level
    copy.collectAnimArgs(table);
    ASSERT_GE(table.findIndex(21), 0);
    EXPECT_EQ(table.value(table.findIndex(21)).m_fValue, 0.0f);
    EXPECT_EQ(table.value(table.findIndex(21)).m_uFlags, 0);
    EXPECT_GE(table.findIndex(23), 0);
    // A copy reads its published arguments from the commands it received.
    const SAnimationVal& wrapped = table.value(table.findIndex(30));
    EXPECT_NEAR(wrapped.m_fValue, 0x40 / 255.0f, 1e-6f);
    EXPECT_EQ(wrapped.m_uFlags, COCKPIT_SMOOTH_WRAP | COCKPIT_HIGH_FREQ);
    EXPECT_NEAR(table.value(table.findIndex(31)).m_fValue, 1.0f, 1e-6f);
}
