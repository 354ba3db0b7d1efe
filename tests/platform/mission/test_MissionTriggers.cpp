// Complex triggers and AI points of interest in the mission file, and the
// scenario processor firing a complex trigger's events by their code.
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionFileWriter.h"
#include "platform/mission/MissionObject.h"
#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MissionManagerSpace;

namespace
{
const std::string kHeader = "Mission { Type = 0 }\n";

// Gives null both when no object has the number and when the first one that has it is of another
// type. The pointer belongs to the content and must not outlive it.
template <class T> const T* find(const MissionContent& content, int32_t id)
{
    for (const auto& object : content.objects)
        if (object->getId() == id)
            return dynamic_cast<const T*>(object.get());
    return nullptr;
}
} // namespace

TEST(MissionTriggers, theTriggerAndThePointOfInterestAreRead)
{
    MissionContent content;
    std::string error;
    ASSERT_TRUE(MissionFileReader::readFile(GAME_TEST_FILE("/Triggers.mission"), content, error)) << error;
    const auto* trigger = find<MCU_TR_ComplexTrigger>(content, 3);
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(MissionStuff::isLogicType(OT_MCU_TR_COMPLEXTRIGGER));
    EXPECT_FALSE(MissionStuff::isPlacedType(OT_MCU_TR_COMPLEXTRIGGER));
    EXPECT_TRUE(trigger->getCylinder());
    EXPECT_EQ(trigger->getRadius(), 250.0);
    EXPECT_FALSE(trigger->getDamageThreshold());
    EXPECT_EQ(trigger->getDamageReport(), 10);
    EXPECT_TRUE(trigger->getCheckVehicles());
    EXPECT_FALSE(trigger->getCheckPlanes());
    // The mask has bits 0, 1, 13, 17 and 20 set, which stand for the event codes 57, 58, 70, 75
    // and 78 by the table in the next test.
    EXPECT_EQ(trigger->getEventsFilter(), 0x1u | 0x2u | 0x2000u | 0x20000u | 0x100000u);
    EXPECT_EQ(trigger->getCountries(), (std::vector<int32_t>{101, 201}));
    EXPECT_EQ(trigger->getObjectScripts(), (std::vector<std::string>{"LuaScripts\\WorldObjects\\Vehicles\\truck.txt"}));
    EXPECT_EQ(trigger->getObjectNames(), (std::vector<std::string>{"Column\\Tank", "Lead"}));
    ASSERT_EQ(trigger->getEvents().size(), 2u);
    // This second event ties code 70 to object 11. The processor test below relies on it when it
    // sends code 70 and expects the mission to end.
    EXPECT_EQ(trigger->getEvents()[1].kind, 70);
    EXPECT_EQ(trigger->getEvents()[1].target, 11);

    const auto* poi = find<MCU_TR_AI_Poi>(content, 4);
    ASSERT_NE(poi, nullptr);
    EXPECT_EQ(poi->getCountry(), 201);
    EXPECT_FALSE(poi->getAttractVehicles());
    EXPECT_TRUE(poi->getAttractPlanes());
    EXPECT_FALSE(poi->getAttackGround());
    EXPECT_TRUE(poi->getAttackAir());
    EXPECT_TRUE(poi->getAttackGroundTargets());
    EXPECT_EQ(poi->getPriority(), 2u);
    EXPECT_EQ(poi->getRadius(), 1234.567);
    EXPECT_EQ(poi->getPOIType(), 3);
    EXPECT_EQ(poi->getPosition()[2], -2000.0);
}

TEST(MissionTriggers, eventCodesFollowTheFilterBits)
{
    // Up to bit 16 the code is 57 plus the bit, giving 73. Code 74 is left out, so from bit 17 on
    // it is 58 plus the bit: 75 to 78. A plain addition would be wrong for the last four bits.
    const int32_t expected[21] = {57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 75, 76, 77, 78};
    for (int32_t bit = 0; bit < 21; ++bit)
        EXPECT_EQ(MCU_TR_ComplexTrigger::eventCodeOfBit(bit), expected[bit]) << bit;
    EXPECT_STREQ(MCU_TR_ComplexTrigger::kEventsFilterNames[14], "EventsFilterDropedBombs");
}

TEST(MissionTriggers, badValuesAreRefusedWithTheirLine)
{
    struct SCase
    {
        std::string text;
        std::string error;
    };
    // Each text breaks one rule on its third line. The number after "value" in a message is the
    // place in the list, counted from 1, and not the value read: in "101, -4" the second one is at
    // fault, so the message says value 2. The OnEvent case is well formed and fails only because
    // object 9 does not exist, yet it still reports its line.
    const SCase cases[] = {
        {kHeader + "MCU_TR_ComplexTrigger { Index = 1\nRadius = -1 }\n", "test.mission:3: 'Radius' is below 0"},
        {kHeader + "MCU_TR_ComplexTrigger { Index = 1\nCheckVehicles = 2 }\n",
         "test.mission:3: 'CheckVehicles' value 1 is not a whole number from 0 to 1"},
        {kHeader + "MCU_TR_ComplexTrigger { Index = 1\nEventsFilterKilled = 2 }\n",
         "test.mission:3: 'EventsFilterKilled' value 1 is not a whole number from 0 to 1"},
        {kHeader + "MCU_TR_ComplexTrigger { Index = 1\nOnEvent = 57, 9 }\n",
         "test.mission:3: 'OnEvent' names object 9, which the mission does not have"},
        {kHeader + "MCU_TR_ComplexTrigger { Index = 1\nCountry = 101, -4 }\n",
         "test.mission:3: 'Country' value 2 is not a whole number from 0 to 32767"},
        {kHeader + "MCU_TR_AI_Poi { Index = 1\nPriority = -1 }\n",
         "test.mission:3: 'Priority' value 1 is not a whole number from 0 to 4294967295"},
        {kHeader + "MCU_TR_AI_Poi { Index = 1\nRadius = -0.5 }\n", "test.mission:3: 'Radius' is below 0"},
    };
    for (const SCase& c : cases)
    {
        MissionContent content;
        std::string error;
        EXPECT_FALSE(MissionFileReader::readText(c.text.data(), c.text.size(), "test.mission", content, error))
            << c.text;
        // The whole message is compared, with the file name given to the reader and the line in
        // front.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(MissionTriggers, theProcessorFiresTheTriggersEventsByCode)
{
    MissionManager manager{true, nullptr, 0};
    ASSERT_EQ(manager.openMission(GAME_TEST_FILE("/Triggers.mission")), 0) << manager.getLastError();
    MissionScenarioProcessor* processor = manager.getMSP();
    // Builds a report as the processor receives it: who sent it, what kind of message it is, and
    // the event code inside the message body. Kind and code are separate, which is why a record of
    // kind 57 with code 57 must not fire the trigger.
    auto event = [](int32_t entity, int32_t kind, int32_t code) {
        SWorldMessage record;
        record.setEntityId(entity);
        record.setKind(kind);
        record.setI32(SWorldMessage::kEventCodeOffset, code);
        return record;
    };
    // Copies the kinds out of the processor's message buffer. The buffer shows the latest update
    // only, so call this before the next update.
    auto kinds = [&] {
        int32_t count = 0;
        const SWorldMessage* out = processor->getMessageBuffer(count);
        std::vector<int32_t> result;
        for (int32_t i = 0; i < count; ++i)
            result.push_back(out[i].getKind());
        return result;
    };
    // Code 57 fires the subtitle; an unlisted code, another kind with the
    // same code or the entity's report fire nothing.
    std::vector<SWorldMessage> in = {event(3, MSPM_EVENT_COMPLEX_TRIGGER, 57), event(3, MSPM_EVENT_COMPLEX_TRIGGER, 58),
                                     event(3, 57, 57), event(2, MSPM_EVENT_COMPLEX_TRIGGER, 70)};
    // Of the four records only the first may have an effect. The last one carries code 70, which
    // the trigger does list, but it comes from entity 2 and not from trigger 3.
    processor->update(0.02, in.data(), static_cast<int32_t>(in.size()));
    EXPECT_EQ(kinds(), (std::vector<int32_t>{MSPM_CMD_SUBTITLE}));
    // Switched off, the trigger fires nothing.
    dynamic_cast<MCUObject*>(manager.getObjectByID(3))->setEnabled(false);
    in = {event(3, MSPM_EVENT_COMPLEX_TRIGGER, 70)};
    processor->update(0.02, in.data(), 1);
    // Being empty also shows that the subtitle from the update before is gone from the buffer.
    EXPECT_TRUE(kinds().empty());
    dynamic_cast<MCUObject*>(manager.getObjectByID(3))->setEnabled(true);
    // The same record is sent again. Exactly one mission end comes out, so the event ignored while
    // the trigger was off was dropped and not kept for later.
    processor->update(0.02, in.data(), 1);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{MSPM_TR_MISSIONEND}));
}
