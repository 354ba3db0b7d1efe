// The generated mission into the mission library: sky defaults, texts,
// localisation ids, options with their defaults and clamps, the export.
#include "missiongen/entry/MissionOutput.h"

#include "tests/missiongen/Utf16.h"
#include "tests/missiongen/entry/RunFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace MissionGeneratorSpace;
using MissionManagerSpace::Mission;
using MissionManagerSpace::MissionManager;
using mgen_test::addNode;
using mgen_test::makeRoot;

namespace
{
class MissionOutput : public mgen_test::RunFixture
{
protected:
    // The base must come first, as it makes the generator. The country is set so that the options
    // do not log a missing one, and the mission is created because mission() dereferences it
    // without a check.
    void SetUp() override
    {
        RunFixture::SetUp();
        parameters->addProperty("$playercountryid", "102");
        missions.createMission();
    }
    Mission& mission() { return *missions.getMission(); }

    MissionManager missions{false, nullptr, false};
};

TEST_F(MissionOutput, DefaultSkyClearsTheAtmosphere)
{
    // The values set here differ from the expected ones, so the checks show that the old sky was
    // replaced and not merely left alone.
    MissionManagerSpace::MAtmosphere stormy;
    stormy.precipitationType = 2;
    stormy.temperature = 30;
    stormy.windLayers.push_back({0, 90, 5});
    mission().setAtmosphereProperties(stormy);
    setDefaultSky(missions);
    const MissionManagerSpace::MAtmosphere& sky = mission().getAtmosphereProperties();
    EXPECT_EQ(sky.precipitationType, 0);
    // The default sky is not all zeros: the level stays at 10 although the type 0 is expected
    // beside it, and the clouds have a height of 500.
    EXPECT_EQ(sky.precipitationLevel, 10);
    EXPECT_EQ(sky.cloudLevel, 0);
    EXPECT_EQ(sky.cloudHeight, 500);
    EXPECT_EQ(sky.cloudConfig, "sky.ini");
    EXPECT_EQ(sky.temperature, 0.0);
    EXPECT_TRUE(sky.windLayers.empty());
}

TEST_F(MissionOutput, OptionsWithTheirDefaults)
{
    // Day, month, hour and minute are written with one digit here. The values expected below are
    // not these, so such texts are not taken and the defaults stand.
    parameters->addProperty("$date", "7.6.1942");
    parameters->addProperty("$time", "9:5");
    capture();
    EXPECT_TRUE(applyMissionOptions(*generator, missions));
    release();
    const MissionManagerSpace::MissionDesc& desc = mission().getDescription();
    // The date is packed into one number for a single comparison: 1942 * 10000 + 11 * 100 + 19 =
    // 19421119. The time below is packed the same way, 12:30 as 1230.
    EXPECT_EQ(desc.year * 10000 + desc.month * 100 + desc.day, 19421119);
    EXPECT_EQ(desc.hour * 100 + desc.minute, 1230);
    EXPECT_EQ(desc.heightMap, "graphics\\landscape\\height.hini");
    EXPECT_EQ(mission().getTexturesFile(), "graphics\\landscape\\textures.tini");
    EXPECT_EQ(mission().getForestsFile(), "graphics\\landscape\\trees\\woods.wds");
    EXPECT_EQ(mission().getSeasonPrefix(), "su");
    EXPECT_EQ(mission().getGeneratedMissionType(), 0);
    EXPECT_EQ(mission().getAqmId(), 0);
    EXPECT_FALSE(logHas("can't determine player country")) << log;

    // The assignment frees the old tree, whose plain pointer the generator was given in SetUp. The
    // new pointer has to be passed on before the generator is used again.
    parameters = makeRoot();
    generator->setParameters(parameters.get());
    capture();
    applyMissionOptions(*generator, missions);
    release();
    EXPECT_TRUE(logHas("[core]:error: can't determine player country\n")) << log;
}

TEST_F(MissionOutput, OptionsFromTheParameters)
{
    // Only the first element is spelled as a pair: it fixes the type of the list, and the braces
    // after it are converted to that type.
    for (const auto& [name, value] :
         {std::pair{"$date", "21.03.1918"}, {"$time", "05:45:30"}, {"$missiontype", "103"}, {"$campaignId", "3"},
          {"$chapterId", "7"}, {"$hmap", "flat"}, {"$guimap", "gui\\map"}, {"$seasonprefix", "wi"},
          {"$cloudconfig", "winter\\sky.ini"}, {"$cloudlevel", "900"}, {"$seastate", "2"}, {"$preclevel", "4"},
          {"$prectype", "2"}, {"$turbulence", "0.5"}, {"$temperature", "-5.5"}, {"$pressure", "745.9"},
          {"$haze", "0.25"}, {"$layerfog", "1"}})
        parameters->addProperty(name, value);
    EXPECT_TRUE(applyMissionOptions(*generator, missions));
    const MissionManagerSpace::MissionDesc& desc = mission().getDescription();
    EXPECT_EQ(desc.year * 10000 + desc.month * 100 + desc.day, 19180321);
    // 05:45:30 becomes 5 * 10000 + 45 * 100 + 30 = 54530; the leading zero is lost in the number.
    EXPECT_EQ(desc.hour * 10000 + desc.minute * 100 + desc.second, 54530);
    EXPECT_EQ(mission().getGeneratedMissionType(), 103);
    // With campaign 3 and chapter 7 the id is 3 * 256 + 7 = 775.
    EXPECT_EQ(mission().getAqmId(), 775);
    EXPECT_EQ(desc.heightMap, "flat");
    EXPECT_EQ(mission().getGUIMapFolder(), "gui\\map");
    EXPECT_EQ(mission().getSeasonPrefix(), "wi");
    const MissionManagerSpace::MAtmosphere& sky = mission().getAtmosphereProperties();
    EXPECT_EQ(sky.cloudConfig, "winter\\sky.ini");
    EXPECT_EQ(sky.cloudLevel, 900);
    EXPECT_EQ(sky.seaState, 2);
    EXPECT_EQ(sky.precipitationLevel, 4);
    EXPECT_EQ(sky.precipitationType, 2);
    // The fractions in these checks, 0.5, -5.5 and 0.25, are exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(sky.turbulence, 0.5);
    EXPECT_EQ(sky.temperature, -5.5);
    EXPECT_EQ(sky.pressure, 745.0); // an integer text
    EXPECT_EQ(sky.haze, 0.25);
    EXPECT_EQ(sky.layerFog, 1);
}

TEST_F(MissionOutput, CloudHeightIsRoundedHereAndInTheParameters)
{
    struct Case
    {
        const char* given;
        int32_t height;
    };
    // Heights go to the nearest hundred with halves going up: 1450 gives 1500 and 1449 gives 1400.
    // A height of 1 would round to 0 but is raised to 100. Zero and negative values stay as they
    // are.
    for (const Case& c : {Case{"1450", 1500}, {"1449", 1400}, {"50", 100}, {"1", 100}, {"100", 100}, {"0", 0},
                          {"-20", -20}})
    {
        // The property is set, not added, because each turn reuses the same name and the previous
        // turn has left its rounded value there.
        parameters->setProperty("$cloudheight", c.given);
        applyMissionOptions(*generator, missions);
        EXPECT_EQ(mission().getAtmosphereProperties().cloudHeight, c.height) << c.given;
        // The rounded height is written back, so whoever reads the parameter later gets the same
        // value as the mission.
        EXPECT_EQ(parameters->getInt("$cloudheight"), c.height) << c.given;
    }
}

TEST_F(MissionOutput, TextsWithoutBriefingOrLocalisedBlocks)
{
    // Without a mission manager nothing can be written, and the call reports this with false.
    EXPECT_FALSE(writeMission(*generator, nullptr));
    capture();
    EXPECT_TRUE(writeMission(*generator, &missions));
    release();
    // No startup.cfg here: the installation's language is "eng".
    EXPECT_EQ(parameters->getString("$language"), "eng");
    EXPECT_EQ(missions.getCurrentLocalizationExt(), "eng");
    // A missing briefing is only logged; the call above still returns true.
    EXPECT_TRUE(logHas("Failed to set briefing for eng\n")) << log;
    EXPECT_TRUE(logHas("[i18n]: skipping localisation build step (no blocks have assigned localizations)\n"));
    EXPECT_EQ(mission().getLCAuthor(), u"TARN auto-generated");
    EXPECT_EQ(mission().getLCName(), u"");
    // The name of the mission type is empty, yet the language has an entry in the map after the
    // run.
    EXPECT_EQ(generator->getMissionTypeNames().count("eng"), 1u);

    generator->setQuickMission(1);
    // The first run has stored "eng" in this property, so it has to be replaced. A language given
    // in the parameters is then used instead of that of the installation.
    parameters->setProperty("$language", "ger");
    // The accessor hands out a reference to the entry of the language, so the name can be assigned
    // in place. For the quick mission it becomes the name of the mission.
    generator->missionTypeName("ger") = u"Streife";
    capture();
    EXPECT_TRUE(writeMission(*generator, &missions));
    release();
    EXPECT_EQ(missions.getCurrentLocalizationExt(), "ger");
    EXPECT_EQ(mission().getLCAuthor(), u"QEN mission generator");
    EXPECT_EQ(mission().getLCName(), u"Streife");
}

TEST_F(MissionOutput, LocalisedTextsOfThePhasesGetOneRangeFromThree)
{
    std::filesystem::create_directories("blocks");
    // Each line of the UTF-16 file holds an id, a colon and the text. The ids are local to the
    // file and need not start at 1.
    write("blocks/a.eng", mgen_test::utf16(u"5:Alpha\r\n6:Beta\r\n"));
    write("blocks/b.eng", mgen_test::utf16(u"1:Gamma\r\n"));
    Phase& a = addPhase("a");
    PropertyNode* icon = addNode(*a.getGroup(), "MCU_Icon", {{"LCName", "5"}, {"LCDesc", "6"}});
    Phase& b = addPhase("b");
    PropertyNode* subtitle = addNode(*b.getGroup(), "MCU_TR_Subtitle", {{"LCText", "1"}});
    addPhase("c");
    // A disabled phase is passed over in silence, while "c", which is enabled but has no texts,
    // costs a warning.
    addPhase("d").enabled = 0;
    capture();
    // The import gets the path of the group file and finds the texts beside it, with the language
    // as the ending: "a.Group" leads to "a.eng".
    generator->importLocalizations(a, "blocks/a.Group");
    generator->importLocalizations(b, "blocks/b.Group");
    EXPECT_TRUE(buildLocalisation(*generator, &missions));
    release();
    // The new ids run on through the phases from 3: 5 and 6 of "a" become 3 and 4, then 1 of "b"
    // becomes 5. The properties must be changed along with the table, or the objects would show
    // the wrong texts.
    EXPECT_EQ(icon->getString("LCName"), "3");
    EXPECT_EQ(icon->getString("LCDesc"), "4");
    EXPECT_EQ(subtitle->getString("LCText"), "5");
    const auto* texts = mission().getLocalizationTable().getTexts("eng");
    ASSERT_NE(texts, nullptr);
    // The whole map is compared, so neither an old id nor any id below 3 may be left in it.
    EXPECT_EQ(*texts, (std::map<uint32_t, std::u16string>{{3, u"Alpha"}, {4, u"Beta"}, {5, u"Gamma"}}));
    EXPECT_TRUE(logHas("[i18n]: processing localisation for phase 'a'\n")) << log;
    EXPECT_TRUE(logHas("[i18n]:warning: no localisation for phase 'c', ignoring\n")) << log;
    EXPECT_FALSE(logHas("phase 'd'")) << log;
}

TEST_F(MissionOutput, ExportCleansTheGroupsAndMakesTheirObjects)
{
    Phase& a = addPhase("a");
    PropertyNode& group = *a.getGroup();
    // The name carries its quotation marks inside the text. The exported object is expected to be
    // called plain Flier, without them.
    addNode(group, "Plane", {{"Index", "1"}, {"Name", "\"Flier\""}, {"Script", "p.txt"}, {"XPos", "5"}});
    // The waypoint points to index 3, a helper node that the export removes. Its link has to go
    // too, which is why "[]" is expected at the end.
    addNode(group, "MCU_Waypoint", {{"Index", "2"}, {"Targets", "[3]"}, {"Objects", "[1]"}});
    addNode(group, "MCU_H_Output", {{"Index", "3"}, {"Name", "out_1"}});
    addNode(group, "MCU_H_Input", {{"Index", "4"}, {"Name", "in_1"}, {"Targets", "[2]"}});
    addNode(group, "to_delete", {{"Index", "5"}});
    addNode(group, "MCU_H_Dynamic", {{"Index", "6"}, {"Name", "set"}});
    // Links and positions are still texts at this point and have to be read before the export uses
    // them.
    group.readLinks();
    group.readPositions();
    // A phase without a group is passed over with a warning and does not make the export fail.
    addPhase("bare", false);
    capture();
    EXPECT_TRUE(exportPhases(*generator, missions));
    release();
    EXPECT_TRUE(logHas("[mission]:warning: no group for phase 'bare'm ignore\n")) << log;
    // Six nodes went in; the output, the input, the node to delete and the dynamic set are taken
    // out. The plane and the waypoint remain in their order, so the second child below is the
    // waypoint.
    ASSERT_EQ(group.children().size(), 2u);
    EXPECT_EQ(group.children()[1]->getString("Targets"), "[]");
    ASSERT_EQ(missions.getObjectCount(), 2);
    EXPECT_EQ(missions.getObjectByIndex(0)->getName(), "Flier");
}
} // namespace
