// The quick mission of the shipped theatre folder, generated through the
// entry point as the game shell asks for it, saved, and opened as the game
// opens a shipped mission; one seed gives one mission file.
#include "missiongen/entry/GeneratorEntry.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace MissionGeneratorSpace;

namespace
{
class ShippedQuickMission : public mgen_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // The generator's files and the map, copied from the shipped data folder.
        const std::filesystem::path data =
            (std::filesystem::path(GAME_TEST_DATA) / ".." / ".." / ".." / ".." / "data").lexically_normal();
        for (const char* folder : {"scg", "landscapes"})
            std::filesystem::copy(data / folder, folder, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories("Missions/Generated");
    }
    static std::string read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    bool generate(unsigned seed, const std::string& output)
    {
        win::srand(seed);
        testing::internal::CaptureStdout();
        const bool generated = mgen_GenerateQuickMission(nullptr, output.c_str());
        log = testing::internal::GetCapturedStdout();
        return generated;
    }

    std::string log;
};

TEST_F(ShippedQuickMission, GeneratesSavesAndOpensLikeAShippedMission)
{
    ASSERT_TRUE(generate(7, "Missions/Generated/quick")) << log;
    // The theatre ships its English briefing only: the other languages are told missing.
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("error") != std::string::npos)
            EXPECT_TRUE(line.find("i18n") != std::string::npos || line == "[briefing]:error: failed to open file")
                << line;
    EXPECT_NE(log.find("Patrol over the front on 12.7.1917 at 10:30. The weather holds."), std::string::npos)
        << log;
    EXPECT_NE(log.find("[core]: quick mission generation [template: scg\\1\\templates\\default\\default\\default.mt]\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[core]:info: destroying template data\n"), std::string::npos);
    const std::string text = read("Missions/Generated/quick.mission");
    EXPECT_EQ(read("Missions/Generated/quick.msnbin"), text);
    EXPECT_EQ(read("Missions/Generated/quick.eng").substr(0, 2), "\xFF\xFE");

    MissionManagerSpace::MissionManager missions;
    ASSERT_EQ(missions.openMission("Missions/Generated/quick.msnbin"), 0) << missions.getLastError() << "\n" << text;
    const MissionManagerSpace::MissionDesc& desc = missions.getMission()->getDescription();
    EXPECT_EQ(desc.heightMap, "flat");
    EXPECT_EQ(desc.year * 10000 + desc.month * 100 + desc.day, 19170712);
    int planes = 0;
    int players = 0;
    for (int32_t i = 0; i < missions.getObjectCount(); ++i)
        if (const auto* plane = dynamic_cast<const MissionManagerSpace::MPlane*>(missions.getObjectByIndex(i)))
        {
            ++planes;
            players += plane->getAILevel() == 0 ? 1 : 0;
        }
    EXPECT_EQ(planes, 3) << text;
    EXPECT_EQ(players, 1) << text;
}

TEST_F(ShippedQuickMission, OneSeedOneMissionFile)
{
    ASSERT_TRUE(generate(11, "Missions/Generated/first")) << log;
    ASSERT_TRUE(generate(11, "Missions/Generated/second")) << log;
    const std::string first = read("Missions/Generated/first.mission");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(read("Missions/Generated/second.mission"), first);
}
} // namespace
