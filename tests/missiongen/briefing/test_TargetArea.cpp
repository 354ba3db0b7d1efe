// Named map points and the target area variables of a briefing.
#include "missiongen/briefing/NamedPointList.h"
#include "missiongen/briefing/TargetArea.h"

#include "missiongen/base/WideText.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/base/TreeBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
// Writes a places file into the scratch folder and reads it back through the constructor of the
// list. What was printed meanwhile is kept in log, for the latest load alone.
class NamedPoints : public mgen_test::ScratchFolder
{
protected:
    NamedPointList load(const std::string& bytes)
    {
        write("citynames.eng", bytes);
        testing::internal::CaptureStdout();
        NamedPointList list("citynames.eng");
        log = testing::internal::GetCapturedStdout();
        return list;
    }

    std::string log;
};

TEST_F(NamedPoints, LinesUpToTheEndOfTheList)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    };
    // Each line is kind;x;z;name. The byte-order mark stands in a literal of its own because a hex
    // escape takes all the hex digits that follow it, so the 30 would be drawn into the last one.
    // In the last case Saint is the fourth field and Croix the fifth, and the text after the last
    // separator wins.
    const Case cases[] = {
        {"carriage return and line feed", "30;1;2;Alpha\r\n10;3;4;Beta\r\n", {"Alpha", "Beta"}},
        {"byte-order mark", "\xEF\xBB\xBF" "30;1;2;Alpha\r\n", {"Alpha"}},
        // Lines ended by a line feed alone lose nothing of the next line.
        {"line feeds alone", "30;1;2;Alpha\n10;3;4;Beta\n40;5;6;Gamma\n", {"Alpha", "Beta", "Gamma"}},
        {"an empty line ends it", "30;1;2;Alpha\r\n\r\n10;3;4;Beta\r\n", {"Alpha"}},
        {"a line without ';' ends it", "30;1;2;Alpha\r\nno fields\r\n10;3;4;Beta\r\n", {"Alpha"}},
        {"a last line without break is not read", "30;1;2;Alpha\r\n10;3;4;Beta", {"Alpha"}},
        {"the name follows the last ';'", "30;1;2;Saint;Croix\r\n", {"Croix"}},
    };
    for (const Case& c : cases)
    {
        const NamedPointList list = load(c.bytes);
        std::vector<std::string> names;
        for (const NamedPoint& point : list.points())
            names.push_back(point.name);
        EXPECT_EQ(names, c.names) << c.what;
    }
    const NamedPointList list = load("30;1.5;-2;Alpha\r\nx;y;z;Odd\r\n");
    ASSERT_EQ(list.points().size(), 2u);
    EXPECT_EQ(list.points()[0].kind, 30);
    EXPECT_FLOAT_EQ(list.points()[0].x, 1.5f);
    EXPECT_FLOAT_EQ(list.points()[0].z, -2.0f);
    EXPECT_EQ(list.points()[1].kind, 0); // fields that do not parse stay 0
}

TEST_F(NamedPoints, NearestByModeAndMissingFiles)
{
    // Seen from the origin, City is 50 away, Field 100, and Town and Twin 200 each. Mode 1 passes
    // over the nearer City because its kind 60 is not below 50. Mode 2 leaves only the two points
    // of kind 30, and the tie goes to Town, the line read first.
    const NamedPointList list = load("10;0;100;Field\r\n30;0;200;Town\r\n60;0;50;City\r\n30;0;-200;Twin\r\n");
    EXPECT_EQ(list.findNearest(0, 0, 1)->name, "Field"); // below 50
    EXPECT_EQ(list.findNearest(0, 0, 0)->name, "City");  // above 20
    EXPECT_EQ(list.findNearest(0, 0, 2)->name, "Town");  // 21..49; the earlier of two equally near
    testing::internal::CaptureStdout();
    NamedPointList missing("nowhere.eng");
    // Opening and reading each report their own failure, so one missing file gives two lines. The
    // empty list can still be searched and answers with a null pointer.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[briefing]:error: failed to open file 'nowhere.eng'\n[briefing]:error: failed to read 'nowhere.eng'\n");
    EXPECT_EQ(missing.findNearest(0, 0, 0), nullptr);
}

// Builds the inputs of setTargetAreaVariables by hand: the sector keywords, the preset nodes and a
// variable tree that run fills. presets holds bare pointers to nodes added under group, so group
// has to live as long as they are used.
class TargetArea : public mgen_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        const char* sectors[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
        for (int i = 0; i < 8; ++i)
        {
            WidePropertyNode* child = keywords.addChild(std::make_unique<WidePropertyNode>(u"Keyword", &keywords));
            // The keys run from compas:0 to compas:315, in the spelling by which directionText
            // finds them; E, at index 2, gets compas:90.
            child->setProperty(u"Keyword", toWide("compas:" + std::to_string(i * 45)));
            child->setProperty(u"Text", toWide(sectors[i]));
        }
        std::filesystem::create_directories("scg/0/i18n/eng");
    }

    // Adds a preset of the given type at x and z and lists it for run. In the tests below type 0
    // is the start, 1 the player's end and 10 the target.
    PropertyNode* preset(int type, float x, float z)
    {
        // The string made by to_string lives until the end of this statement, which keeps its
        // c_str pointer valid for the whole call.
        PropertyNode* node = mgen_test::addNode(*group, "MCU_H_PresetDescription", {{"PresetType", std::to_string(type).c_str()}});
        node->setPosition(x, 0.0f, z);
        presets.push_back({nullptr, node});
        return node;
    }

    std::string variable(const char16_t* name) const { return toUtf8(variables.getString(name, u"<none>")); }
    // The texts the variables must hold; a failure names the variable.
    void expectVariables(std::initializer_list<std::pair<const char16_t*, const char*>> expected) const
    {
        for (const auto& [name, text] : expected)
            EXPECT_EQ(variable(name), text) << toUtf8(name);
    }

    void run()
    {
        testing::internal::CaptureStdout();
        setTargetAreaVariables(variables, keywords, presets, "eng");
        log = testing::internal::GetCapturedStdout();
    }

    WidePropertyNode keywords{u"Keywords", nullptr};
    WidePropertyNode variables{u"briefparams", nullptr};
    std::unique_ptr<PropertyNode> group = mgen_test::makeRoot();
    PresetSets presets;
    std::string log;
};

TEST_F(TargetArea, DirectionsBySector)
{
    // The first coordinate points north and the second east. A sector is the bearing / 45 cut
    // down, not rounded: just under 360 gives 7 and so NW, where rounding would lead to N.
    EXPECT_EQ(toUtf8(directionText(keywords, 0.0f, 1000.0f)), "E");   // bearing 90
    EXPECT_EQ(toUtf8(directionText(keywords, 1000.0f, 0.0f)), "NW");  // just under 360
    EXPECT_EQ(toUtf8(directionText(keywords, -1000.0f, 0.0f)), "S"); // a little above 180
    WidePropertyNode none(u"Keywords", nullptr);
    EXPECT_EQ(toUtf8(directionText(none, 0.0f, 1000.0f)), "unknown");
}

TEST_F(TargetArea, DistancesArrivalAndNamedPlaces)
{
    write("scg/0/i18n/eng/citynames.eng", "30;0;12500;Bridgetown\r\n10;30000;100;Home field\r\n");
    // The flight starts and ends at x 30000 and the target is the origin, 30 km away, which takes
    // 21 minutes: 600 is 10:00, so the arrival is 10:21. Bridgetown is 12500 m from the target,
    // and 12.5 km is rounded up to 13. Home field lies 100 m from the start, Bridgetown 32.5 km.
    preset(0, 30000.0f, 0.0f);
    preset(1, 30000.0f, 0.0f);
    preset(10, 0.0f, 0.0f);
    variables.setInt(u"$daytime", 600);
    run();
    expectVariables({{u"$primary_distance", "30"},
                     {u"$primary_hour", "10"},
                     {u"$primary_minutes", "21"},
                     {u"$primary_days", "0"},
                     {u"$city", "Bridgetown"},
                     {u"$city_to_primary_distance", "12500"},
                     {u"$city_to_primary_distance_km", "13"},
                     {u"$base_airfield", "Home field"}});
    EXPECT_NE(log.find("closest location is 'Bridgetown'\n"), std::string::npos) << log;
    EXPECT_NE(log.find("closest airfield is 'Home field'\n"), std::string::npos) << log;
}

TEST_F(TargetArea, ArrivalWrapsAtMidnightAndCountsTheDays)
{
    preset(0, 30000.0f, 0.0f);
    preset(1, 0.0f, 0.0f);
    preset(10, 0.0f, 0.0f);
    // The daytime counts minutes and may pass one day. With 21 minutes of flight, 1419 gives 1440,
    // exactly the next midnight, and 4300 gives 4321, which is three days of 1440 and one minute.
    const struct
    {
        int daytime;
        const char* hour;
        const char* minutes;
        const char* days;
    } cases[] = {{1430, "00", "11", "1"}, {1419, "00", "00", "1"}, {1418, "23", "59", "0"}, {4300, "00", "01", "3"}};
    for (const auto& c : cases)
    {
        variables.setInt(u"$daytime", c.daytime);
        run();
        EXPECT_EQ(variable(u"$primary_hour"), c.hour) << c.daytime;
        EXPECT_EQ(variable(u"$primary_minutes"), c.minutes) << c.daytime;
        EXPECT_EQ(variable(u"$primary_days"), c.days) << c.daytime;
    }
    // No named places: the place variables stay unset.
    EXPECT_EQ(variable(u"$city"), "<none>");
    EXPECT_EQ(variable(u"$primary_direction"), "S"); // from the start at x 30 km towards x 0
}

// A target no map holds (its distance overflows or is huge) is counted at
// once: the days held to the largest count, the distance too, no endless
// count of days.
TEST_F(TargetArea, ATargetBeyondAnyMapIsCountedAtOnce)
{
    preset(0, 0.0f, 0.0f);
    preset(1, 0.0f, 0.0f);
    PropertyNode* target = preset(10, 3e38f, 3e38f);
    variables.setInt(u"$daytime", 600);
    run();
    expectVariables({{u"$primary_distance", "2147483647"},
                     {u"$primary_days", "2147483647"},
                     {u"$primary_hour", "00"},
                     {u"$primary_minutes", "00"}});

    // 1e15 m are 1e12 km, still more than the largest int, so the distance stays at the limit. At
    // about 21 minutes for 30 km the flight takes some 490 million days, which does fit, so the
    // day count is a real one and only its rough size is checked.
    target->setPosition(1e15f, 0.0f, 0.0f);
    run();
    EXPECT_EQ(variable(u"$primary_distance"), "2147483647");
    EXPECT_GT(std::stoll(variable(u"$primary_days")), 1000000);
    const int hour = std::stoi(variable(u"$primary_hour")), minutes = std::stoi(variable(u"$primary_minutes"));
    EXPECT_TRUE(hour >= 0 && hour < 24 && minutes >= 0 && minutes < 60) << hour << ":" << minutes;
}

TEST_F(TargetArea, AMissingPresetSetsNothing)
{
    // Type 1 is left out. Start and target are both there, yet the distance stays unset, so the
    // check for missing presets comes before it is written.
    preset(0, 0.0f, 0.0f);
    preset(10, 0.0f, 0.0f);
    run();
    EXPECT_EQ(log, "[briefing]:error: PlayerEnd description was not set\n");
    EXPECT_EQ(variable(u"$primary_distance"), "<none>");
}
} // namespace
