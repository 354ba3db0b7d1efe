// The height-map value of a mission: read from the configuration its
// height-map file names when one is installed, "" (and nothing printed)
// when the file is a map key only.
#include "simulation/HeightMapValue.h"

#include "platform/common/CfgPool.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/ScratchFolder.h"
#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace SimulationSystem;

// Writes two small configurations, one with a height_map key and one without, then reads the value
// for a mission naming each of them, a bare map key, an empty name, and for no mission at all.
// Printing is captured throughout, because a silent "" is part of the result.
TEST(HeightMapValueTest, AnInstalledConfigurationIsReadAndAMapKeyGivesNothingQuietly)
{
    const CScratchFolder folder(std::filesystem::temp_directory_path() / ("height_map_" + std::to_string(::getpid())));
    std::filesystem::create_directories("graphics");
    std::ofstream("graphics/height.hini") << "height_map = \"graphics/height.dds\"\n";
    std::ofstream("graphics/none.hini") << "textures = \"x\"\n";

    std::string printed;
    {
        const CPrintCapture print;
        struct SCase
        {
            const char* file;
            const char* value;
        };
        // The second name differs from the file on disk in case and slash and must still find it.
        // A configuration without the key gives "" just as an absent one does.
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
        // The text is taken while the capture is still alive; it ends with this block.
        printed = print.text();
    }
    EXPECT_EQ(printed, "") << "a map key is no missing file";

    // The pool is a shared instance, so it is emptied here to keep this test's configurations from
    // reaching later ones.
    CCFGPool::inst().destroy();
}
