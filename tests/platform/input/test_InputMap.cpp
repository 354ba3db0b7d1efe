/*
 * Takes one input map through load, save and load again, comparing both the structure and the text
 * of the written file. The parser is then driven on text alone, where one broken line refuses the
 * whole map. The last test covers the ids a mapper hands out and the events an input interface
 * keeps once they are sent.
 */
#include "platform/input/Input.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const std::string kSampleMap = std::string(GAME_TEST_DATA) + "/sample.map";

using test_support::readFile;
} // namespace

TEST(InputMap, TheActionMapperReadsAndWritesMapFiles)
{
    input::SInputMap map;
    // Load must replace the map's actions, not add to them: were this entry kept, the count below
    // would be 3.
    map.actions.push_back({"stale", "x"});
    ASSERT_TRUE(input::actionMapper.load(kSampleMap, map));
    ASSERT_EQ(map.actions.size(), 2u);
    EXPECT_EQ(map.actions[1], (std::pair<std::string, std::string>("pitch", "_mouse_y")));
    EXPECT_FLOAT_EQ(map.mouseSensitivity, 1.25f);
    EXPECT_TRUE(map.mouseInvertYAxis);
    EXPECT_FLOAT_EQ(map.joyFilter, 0.3f);
    EXPECT_TRUE(map.ffEnabled);
    EXPECT_FLOAT_EQ(map.ffShaking, 0.5f);
    ASSERT_EQ(map.curves.size(), 1u);
    EXPECT_EQ(map.curves[0].points, "0%2c0;1%2c1");
    EXPECT_TRUE(map.curves[0].symmetry);
    EXPECT_EQ(map.curves[0].spline, 2);
    EXPECT_FLOAT_EQ(map.curves[0].data[0], -1.0f);
    EXPECT_FLOAT_EQ(map.curves[0].data[100], 1.0f);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("inputmap_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "copy.map").string();
    ASSERT_TRUE(input::actionMapper.save(path, map));
    input::SInputMap back;
    ASSERT_TRUE(input::actionMapper.load(path, back));
    EXPECT_EQ(back, map);
    std::string expected = readFile(kSampleMap);
    // The saved copy has neither the fixture's "# the two" line nor its blank line, so both are
    // cut from the expected text: first that line with its line end, then one of two adjacent line
    // ends.
    expected.erase(expected.find("# the two"), expected.find('\n', expected.find("# the two")) - expected.find("# the two") + 1);
    expected.erase(expected.find("\n\n"), 1);
    EXPECT_EQ(readFile(path), expected) << "the file is written as the fixture reads";

    input::SInputMap bad = map;
    // Tabs separate the fields of a line, so a tab inside a value would read back as one field
    // more. Save refuses the map and leaves no file behind.
    bad.actions[0].second = "two\tfields";
    EXPECT_FALSE(input::actionMapper.save((folder / "bad.map").string(), bad));
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.map"));
    EXPECT_FALSE(input::actionMapper.load((folder / "none.map").string(), back));
    // The folder "no" does not exist, and save does not create it.
    EXPECT_FALSE(input::actionMapper.save((folder / "no" / "such.map").string(), map));
    std::filesystem::remove_all(folder);
}

TEST(InputMap, TextsThatAreNotMapsAreRefused)
{
    input::SInputMap map;
    // Among the faults are a wrong first line, a word where a number belongs, a flag of 2, a curve
    // with only two data values, an action with one field, and 1e99, which is beyond the range of
    // a float.
    for (const char* text : {"", "not a map\n", "inputmap 2\n", "inputmap 1\nmouse\tx\t1\t0\n",
                             "inputmap 1\nmouse\t1\t1\t2\n", "inputmap 1\ncurve\ta\t0\t0\tp\td\t1 2\n",
                             "inputmap 1\naction\tonly\n", "inputmap 1\nunknown\t1\n", "inputmap 1\njoystick\t1e99\n"})
        EXPECT_FALSE(input::parseInputMap(text, map)) << text;
    EXPECT_TRUE(input::parseInputMap("inputmap 1\n", map));
    EXPECT_EQ(map, input::SInputMap()) << "an empty map has the defaults";
}

TEST(InputMap, EventIdsAndSentEvents)
{
    input::CActionMapper mapper;
    // Ids count up from 1 in the order names are first asked for; asking again gives the same id.
    EXPECT_EQ(mapper.getEventId("flaps"), 1);
    EXPECT_EQ(mapper.getEventId("gear"), 2);
    EXPECT_EQ(mapper.getEventId("flaps"), 1);
    input::IInputInterface inputInterface;
    inputInterface.sendEvent({2, 1, 0.5f});
    ASSERT_EQ(inputInterface.getEvents().size(), 1u);
    EXPECT_EQ(inputInterface.getEvents()[0].id, 2);
    EXPECT_FLOAT_EQ(inputInterface.getEvents()[0].value, 0.5f);
}
