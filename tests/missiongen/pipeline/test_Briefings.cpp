// The briefing stage of a generation: route point descriptions, the
// briefing variables, mission type names and the briefings per language.
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/actions/GeneratorRules.h"
#include "missiongen/base/WideText.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/pipeline/GeneratorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
// The start, end and primary target descriptions (the last inside a node).
constexpr const char* kPresetBlock = R"(MCU_H_PresetDescription
{
Index = 1;
PresetType = 0;
XPos = 30000;
ZPos = 0;
}
MCU_H_PresetDescription
{
Index = 2;
PresetType = 1;
XPos = 30000;
ZPos = 0;
}
Group
{
Index = 3;
MCU_H_PresetDescription
{
Index = 4;
PresetType = 10;
LCText = 1;
}
}
)";

// The direction is looked up as a keyword by its angle. The start lies at XPos 30000 and the
// target node gives no position; the briefing expected below puts the target 30 km away at 180,
// hence "south". The mission type key is the value of $missiontype.
constexpr const char* kBriefingConfig = R"(Keywords
{
Sector
{
Keyword = "compas:180";
Text = "south";
}
}
MissionTypes
{
patrol = "Patrol flight";
}
)";

// SetUp leaves a generator whose pass has run and whose groups are imported. A test that adds
// files the import has to see calls start() again.
class Briefings : public mgen_test::GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        // Only slot 3 gets a route type, so slot 4 can serve as the one without a description.
        parameters = mgen_test::makeRoot(
            {{"$tvd", "scg\\0\\"}, {"$missiontype", "patrol"}, {"$route3_type", "1"}, {"$plane", "scout"}});
        std::filesystem::create_directories("blocks");
        std::filesystem::create_directories("scg/0/i18n/eng");
        std::filesystem::create_directories("scg/0/i18n/ger");
        write("blocks/presets.Group", kPresetBlock);
        // Phase 'only' takes its set from the preset group, while 'empty' points to a file that
        // does not exist and to the set none. That leaves it without a set, which collecting the
        // descriptions must report and survive.
        write("test.mt", "blocks_set;set;b(blocks\\presets.Group);\nphase;only;random();set;\n"
                         "blocks_set;none;n(blocks\\missing.Group);\nphase;empty;random();none;\n");
        start();
    }

    // A generator on the template, its pass run (stages of the doubles) and its groups imported.
    void start()
    {
        testing::internal::CaptureStdout();
        generator = mgen_test::generatorOn("test.mt", "scg\\0\\", rules, stages, parameters.get());
        const bool passed = generator->runMainPass("", "", "", nullptr);
        // The stage double only logs the import during the pass, so the generator's own import is
        // called here to bring the groups in.
        generator->importGroups();
        log = testing::internal::GetCapturedStdout();
        // A failed assertion leaves only this function, not the test that called it.
        ASSERT_TRUE(passed) << log;
    }

};

TEST_F(Briefings, PresetDescriptionsOfEveryGroup)
{
    PresetSets presets;
    logged([&] { generator->collectPresetDescriptions(presets); });
    // Three descriptions although the third sits inside a nested Group: the search goes down into
    // child nodes.
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[2].node->getInt("PresetType"), 10);
    EXPECT_EQ(presets[2].phase, generator->findPhase("only"));
    EXPECT_TRUE(logHas("[briefing]: set for phase 'empty' is not set\n")) << log;
}

TEST_F(Briefings, RoutePointDescriptionsOfTheSlotsWithAType)
{
    // The line break is there to be dropped: both lines come out as one, with {$plane} replaced
    // from the parameters.
    write("scg/0/i18n/eng/waypoint_3_desc.cfg", "Cross the river\n in a {$plane}\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(toUtf8(generator->buildRoutePointDescription(3)), "Cross the river in a scout");
    EXPECT_EQ(generator->buildRoutePointDescription(4), u"");
    log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(logHas("icon description data for point #3: Cross the river in a scout\n")) << log;
}

TEST_F(Briefings, EveryLanguageGetsItsBriefingAndMissionTypeName)
{
    write("scg/0/i18n/eng/briefing.cfg", kBriefingConfig);
    write("scg/0/i18n/eng/template.cfg",
          "{$plane} patrol, target {$primary_distance} km {$primary_direction}.\n%%foreach PlayerPrimaryAction\n"
          "%%print_i18n LCText\n%%endfor\n");
    // The language file is UTF-16 little endian: the mark FF FE, then each ASCII character
    // followed by a zero byte. The zero is added as a char, since appending it as a C string would
    // add nothing.
    std::string english = "\xFF\xFE";
    for (char c : std::string("1:Bridge\r\n"))
        english += std::string(1, c) + '\0';
    // Same name as the group file, with the language as extension. Entry 1 is the text the
    // target's LCText = 1 refers to.
    write("blocks/presets.eng", english);
    write("scg/0/i18n/ger/template.cfg", "Streife\n");
    start();
    EXPECT_TRUE(logged([&] { return generator->buildBriefings(); }));
    const auto& briefings = generator->getBriefings();
    // Each language code has an entry, even rus, which has no template and so gets an empty
    // briefing.
    ASSERT_EQ(briefings.size(), kLanguageCodes.size());
    // The break after the full stop is dropped too, so the target's text follows it directly.
    EXPECT_EQ(toUtf8(briefings.at("eng")), "scout patrol, target 30 km south.Bridge") << log;
    EXPECT_EQ(toUtf8(briefings.at("ger")), "Streife");
    EXPECT_EQ(briefings.at("rus"), u"");
    EXPECT_EQ(toUtf8(generator->getMissionTypeNames().at("eng")), "Patrol flight");
    // Without its briefing configuration a language gets no variables and no name.
    EXPECT_EQ(generator->getMissionTypeNames().count("ger"), 0u);
    EXPECT_TRUE(logHas("error, failed to parse briefing template 'scg\\0\\i18n\\ger\\briefing.cfg'\n")) << log;
    EXPECT_TRUE(logHas("briefing data:\n---\nStreife\n---\n")) << log;
}
} // namespace
