/*
 * Exercises the indicator map, a list of entries sorted by id, each with a value, a previous value
 * and flags. Tests fill it through set(), reset() and the setters, then read the entries back or
 * pass them to applySoundVariables(), which turns some ids into sound events and others into sound
 * variables. Since previous carries over from one write to the next, steps on the same map depend
 * on their order.
 */
#include "simulation/MissionIndicators.h"

#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;
using SoundEngine::ISoundObject;

TEST(MissionIndicators, SetKeepsKeysSortedAndTheFirstFlags)
{
    CMissionIndicators map;
    // The ids arrive out of order, so the checks can tell sorted storage from insertion order.
    map.set(5020, 1, 0x100);
    map.set(5001, 2, 0);
    map.set(5010, 3, 0x4);
    map.set(5010, 4, 0x100); // only the value changes
    ASSERT_EQ(map.entries().size(), 3u);
    EXPECT_EQ(map.entries()[0].id, 5001);
    EXPECT_EQ(map.entries()[1].id, 5010);
    EXPECT_EQ(map.entries()[2].id, 5020);
    EXPECT_EQ(map.entries()[1].flags, 0x4);
    EXPECT_EQ(map.entries()[1].value, 4.0f);
    // Writing an existing entry moves its old value into previous: 3 goes there as 4 is stored.
    EXPECT_EQ(map.entries()[1].previous, 3.0f);
}

TEST(MissionIndicators, ResetGivesTheInitialEntriesWithTheirFlags)
{
    CMissionIndicators map;
    map.reset();
    EXPECT_EQ(map.entries().size(), 17u);
    EXPECT_EQ(map.find(5012)->flags, 0x104);
    EXPECT_EQ(map.find(5311)->flags, 0x100);
    EXPECT_EQ(map.value(5312), 1.0f);
    EXPECT_EQ(map.value(5004), 1.0f);
    // reset() does not make 5019, and find() answers a missing id with null.
    EXPECT_EQ(map.find(5019), nullptr);
    // The setter limits its input: 3 is stored as 1, and -1 below as 0.
    map.setIndicator5004(3.0f);
    EXPECT_EQ(map.value(5004), 1.0f);
    map.setIndicator5004(-1.0f);
    EXPECT_EQ(map.value(5004), 0.0f);
}

class IndicatorSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Binds sound variable 1 to event 7. An id becomes a variable number by subtracting 5000,
        // so 5001 drives this event.
        manager.setVariableEvent(1, static_cast<SoundEngine::SOUND_TYPES>(7));
        sound = manager.getSoundObject("mission");
        map.reset();
    }
    void TearDown() override { manager.releaseSoundObject(sound); }
    // Sets 5001 and applies; the calls of events it made.
    std::vector<ISoundObject::SCall> apply(float value)
    {
        sound->clearCalls();
        map.set(5001, value);
        map.applySoundVariables(sound, &manager);
        std::vector<ISoundObject::SCall> events;
        // The same pass also writes plain variables from the entries reset() made, so these are
        // dropped before the events are counted.
        for (const auto& call : sound->getCalls())
            if (call.kind != ISoundObject::SCall::SET_LVAR)
                events.push_back(call);
        return events;
    }
    SoundEngine::ISoundManager manager;
    ISoundObject* sound = nullptr;
    CMissionIndicators map;
};

TEST_F(IndicatorSoundTest, EventValuesPlayStopOrDoNothing)
{
    struct Case
    {
        float value;
        int calls;
        ISoundObject::SCall::EKind kind;
        float flag; // looped or immediate
    } const cases[] = {
        {0.8f, 1, ISoundObject::SCall::PLAY, 0},   {0.8f, 0, ISoundObject::SCall::PLAY, 0},
        {0.95f, 1, ISoundObject::SCall::PLAY, 1},  {0.5f, 1, ISoundObject::SCall::STOP, 0},
        {0.6f, 0, ISoundObject::SCall::STOP, 0},   {0.74f, 0, ISoundObject::SCall::STOP, 0},
        {0.0f, 1, ISoundObject::SCall::STOP, 1},
    };
    // All rows share one map and each starts from the value the last one left, so their order
    // matters. The second 0.8 is silent because nothing changed; 0.6 and 0.74 do change the value
    // after the stop at 0.5, yet send nothing more.
    for (const Case& c : cases)
    {
        const auto events = apply(c.value);
        ASSERT_EQ(static_cast<int>(events.size()), c.calls) << c.value;
        if (c.calls)
        {
            EXPECT_EQ(events[0].kind, c.kind) << c.value;
            EXPECT_EQ(events[0].index, 7) << c.value;
            EXPECT_EQ(events[0].value, c.flag) << c.value;
        }
    }
}

TEST_F(IndicatorSoundTest, PlainIdsBecomeSoundVariables)
{
    map.set(5013, 123.0f);
    map.applySoundVariables(sound, &manager);
    EXPECT_EQ(sound->getLVar(13), 123.0f);
    EXPECT_EQ(sound->getLVar(1), 0.0f); // the event variable is not set as a variable
    // This 1 comes from reset() in SetUp: 5312 - 5000 = 312.
    EXPECT_EQ(sound->getLVar(312), 1.0f);
}

TEST_F(IndicatorSoundTest, WithoutSoundObjectOnlyThePreviousValuesMove)
{
    map.set(5001, 0.8f);
    map.applySoundVariables(nullptr, &manager);
    EXPECT_EQ(map.find(5001)->previous, 0.8f);
    // The change was taken: with the object back, the same value plays nothing.
    EXPECT_TRUE(apply(0.8f).empty());
}

TEST(MissionIndicators, PilotIndicatorsFromPhaseAndStrengths)
{
    CMissionIndicators map;
    map.reset();
    map.setPilotIndicators(0.7f, 0.4f, 0.5f, 0.25f);
    // p = 0.2, k = trunc(1.2) = 1, q = (0.4 - 1/3) * 3 = 0.2
    EXPECT_NEAR(map.value(5316), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(map.value(5315), 0.5f);
    EXPECT_FLOAT_EQ(map.value(5314), 1.0f);
    EXPECT_FLOAT_EQ(map.value(5313), 0.4f);
    EXPECT_NEAR(map.value(5311), 0.87f, 1e-4f); // fraction of 1.6, x 0.2, + 0.75
    EXPECT_FLOAT_EQ(map.value(5020), 1.0f);
    EXPECT_FLOAT_EQ(map.value(5021), 0.1f);
    EXPECT_FLOAT_EQ(map.value(5312), 0.25f);
    // q below 0.125 leaves the breathing entries alone.
    map.setPilotIndicators(0.0f, 0.9f, 0.01f, 1.0f);
    // The second argument is now 0.9, but the 0.4 from the first call stays, while 5312 still
    // follows its argument.
    EXPECT_FLOAT_EQ(map.value(5313), 0.4f);
    EXPECT_FLOAT_EQ(map.value(5020), 0.0f);
    EXPECT_FLOAT_EQ(map.value(5312), 1.0f);
}

// The surroundings write indicators 5012 to 5019 as set() would: on an
// empty map each is made (previous = value), after a reset the missing
// 5019 is made and the others keep their flags, and each later step moves
// every value into previous, whatever was made first.
TEST(MissionIndicators, SurroundingsWriteEachIndicatorAsSetWould)
{
    struct SCase
    {
        const char* name;
        bool reset;
        size_t entries;
    };
    const SCase cases[] = {{"empty", false, 8u}, {"reset", true, 18u}};
    // Indicator 5018 is three times the rain: 0.5 gives 1.5 and 1 gives 3. resetFlags is 0 for
    // 5019 because reset() does not make that entry.
    struct SExpected
    {
        int32_t id;
        float first;
        float second;
        uint16_t resetFlags;
    };
    // altitude 120 then 300, hour 14 then 15, rain 0.5 then 1, season 0.25
    // then 0.75, water 2.2 then 0.1.
    const SExpected expected[] = {{5012, 1.0f, 1.0f, 0x104},    {5013, 120.0f, 300.0f, 0x4}, {5014, 1.0f, 1.0f, 0x104},
                                  {5015, 2.2f, 0.1f, 0x4},      {5016, 14.0f, 15.0f, 0x4},   {5017, 120.0f, 300.0f, 0x4},
                                  {5018, 1.5f, 3.0f, 0x4},      {5019, 0.25f, 0.75f, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMissionIndicators map;
        if (c.reset)
            map.reset();
        map.updateSurroundings(120.0f, 14, 0.5f, 0.25f, 2.2f);
        ASSERT_EQ(map.entries().size(), c.entries);
        for (const SExpected& e : expected)
        {
            const SIndicatorEntry* entry = map.find(e.id);
            ASSERT_NE(entry, nullptr) << e.id;
            EXPECT_EQ(entry->value, e.first) << e.id;
            // Made now with its value, or moved from reset's value.
            const float before = !c.reset || e.id == 5019 ? e.first : 0.0f;
            // For 5013 the first write of 120 leaves previous at 0 after a reset, but at 120 on an
            // empty map, where the entry is new.
            EXPECT_EQ(entry->previous, before) << e.id;
            EXPECT_EQ(entry->flags, c.reset ? e.resetFlags : 0) << e.id;
        }
        map.updateSurroundings(300.0f, 15, 1.0f, 0.75f, 0.1f);
        ASSERT_EQ(map.entries().size(), c.entries);
        for (const SExpected& e : expected)
        {
            const SIndicatorEntry* entry = map.find(e.id);
            EXPECT_EQ(entry->value, e.second) << e.id;
            EXPECT_EQ(entry->previous, e.first) << e.id;
        }
        // Strictly ascending ids also rule out duplicates.
        for (size_t i = 1; i < map.entries().size(); ++i)
            EXPECT_LT(map.entries()[i - 1].id, map.entries()[i].id);
    }
}
