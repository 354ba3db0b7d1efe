#pragma once
// A record the game hands the scenario processor: an event of a kind, from
// an entity, with a text (a server input's name); and the fixture of the
// scenario tests, a mission text opened by a manager of its own.
#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

inline MissionManagerSpace::SWorldMessage event(int32_t kind, int32_t entity, const std::string& text = "")
{
    MissionManagerSpace::SWorldMessage record;
    record.setKind(kind);
    record.setEntityId(entity);
    record.setText(text);
    return record;
}

// The text is written into the test's scratch folder under the file name
// and opened; a failed opening is a fatal failure of open. An update hands
// the processor the records; messages() is what it sent in that update.
class ScenarioTest : public ::testing::Test
{
protected:
    void open(const char* text, const char* fileName)
    {
        path = testing::TempDir() + "/" + fileName;
        std::ofstream(path) << text;
        ASSERT_EQ(manager.openMission(path), 0) << manager.getLastError();
        processor = manager.getMSP();
    }
    void update(double dt, const std::vector<MissionManagerSpace::SWorldMessage>& in)
    {
        processor->update(dt, in.data(), static_cast<int32_t>(in.size()));
    }
    std::vector<MissionManagerSpace::SWorldMessage> messages() const
    {
        int32_t count = 0;
        const MissionManagerSpace::SWorldMessage* records = processor->getMessageBuffer(count);
        return {records, records + count};
    }

    std::string path;
    MissionManagerSpace::MissionManager manager{true, nullptr, 0};
    MissionManagerSpace::MissionScenarioProcessor* processor = nullptr;
};
