// The height-map value of a mission: read from the configuration its
// height-map file names when one is installed, "" (and nothing printed)
// when the file is a map key only.
#include "simulation/HeightMapValue.h"

#include "platform/common/CfgPool.h"
#include "platform/core/Print.h"
#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace SimulationSystem;

namespace
{
void collect(const char* text, void* user)
{
    *static_cast<std::string*>(user) += text;
}
} // namespace

TEST(HeightMapValueTest, AnInstalledConfigurationIsReadAndAMapKeyGivesNothingQuietly)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("height_map_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "graphics");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream("graphics/height.hini") << "height_map = \"graphics/height.dds\"\n";
    std::ofstream("graphics/none.hini") << "textures = \"x\"\n";

    std::string printed;
    core::setPrintQuiet(true);
    core::setPrintSink(&collect, &printed);
    struct SCase
    {
        const char* file;
        const char* value;
    };
    const SCase cases[] = {
        {"graphics/height.hini", "graphics/height.dds"},
        {"GRAPHICS\\Height.hini", "graphics/height.dds"},
        {"graphics/none.hini", ""},
        {"flat", ""},
        {"", ""},
    };
    for (const SCase& c : cases)
    {
        MissionManagerSpace::Mission mission;
        mission.setHeightMapFile(c.file);
        EXPECT_EQ(readHeightMapValue(&mission), c.value) << c.file;
    }
    EXPECT_EQ(readHeightMapValue(nullptr), "");
    core::setPrintSink(nullptr, nullptr);
    core::setPrintQuiet(false);
    EXPECT_EQ(printed, "") << "a map key is no missing file";

    CCFGPool::inst().destroy();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
