// What group import brings beside the objects (the extended helpers' and the
// localisation files' texts) and the overlays added after the merge.
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/actions/GeneratorRules.h"
#include "tests/missiongen/Utf16.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/overlay/LgbWriter.h"
#include "tests/missiongen/pipeline/GeneratorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace MissionGeneratorSpace;

using mgen_test::utf16;

namespace
{
// Indices 1..4: an extended helper handing "Fuel" and "Country" to the
// plane and, through its entity, again to the plane; a target that is not there.
constexpr const char* kExtendedBlock = R"(MCU_H_Extended
{
Index = 1;
Name = "extras";
Fuel = 0.5;
Country = 201;
XPos = 9;
Targets = [2,3,77];
}
Plane
{
Index = 2;
Name = "lead";
}
MCU_TR_Entity
{
Index = 3;
MisObjID = 2;
}
MCU_H_Extended
{
Index = 4;
Name = "bare";
Targets = [2];
}
)";

// The tests share one path: set the parameters and any extra files, call build to parse a template
// with one phase on one block, then run import or a later stage. Localisation texts, descriptions
// and the mode have to be in place before import, because import is the step that reads them.
class GroupExtras : public mgen_test::GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        parameters = mgen_test::makeRoot();
        std::filesystem::create_directories("blocks");
        write("blocks/extended.Group", kExtendedBlock);
    }

    // The argument hides the fixture member of the same name. The generator gets a bare pointer
    // from it, so the tree has to outlive the generator. The return type is void because
    // ASSERT_TRUE can stand only in a function returning nothing.
    void build(const std::unique_ptr<PropertyNode>& parameters)
    {
        // The phase "only" draws from a set with a single block, so the random pick has one
        // possible result. The template holds a single backslash in the path, and the import log
        // repeats that spelling.
        write("test.mt", "blocks_set;set;b(blocks\\extended.Group);\nphase;only;random();set;\n");
        testing::internal::CaptureStdout();
        bool parsed = false;
        generator = mgen_test::generatorOn("test.mt", "scg\\0\\", rules, stages, parameters.get(), &parsed);
        log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(parsed) << log;
    }

    bool import()
    {
        return logged([&] { return generator->importGroups(); });
    }

};

TEST_F(GroupExtras, ExtendedHelpersHandTheirPropertiesToTheirTargets)
{
    build(parameters);
    ASSERT_TRUE(import()) << log;
    PropertyNode* group = generator->findPhase("only")->getGroup();
    ASSERT_NE(group, nullptr);
    // The file's lowest index is 1, so import leaves the numbers as written and the plane is still
    // 2.
    PropertyNode* plane = group->findByIndex(2);
    ASSERT_NE(plane, nullptr);
    // Once straight, once through its entity; names, ids and positions stay home.
    PropertyList fuel;
    plane->collectProperties("Fuel", fuel);
    // Targets 2 and 3 both end at the plane, the second through MisObjID = 2. Equal properties are
    // not merged, hence two entries of Fuel.
    ASSERT_EQ(fuel.size(), 2u);
    EXPECT_EQ(fuel.front().value, "0.5");
    EXPECT_TRUE(fuel.front().extended);
    EXPECT_EQ(plane->getString("Name"), "lead");
    EXPECT_FALSE(plane->hasProperty("XPos"));
    EXPECT_FALSE(plane->hasProperty("Targets"));
    // The wrong target 77 is logged and passed over; import still succeeds and the two good
    // targets are served.
    EXPECT_TRUE(logHas("[core]:error: MCU_H_Extended targets to wrong index 77\n")) << log;
    // The second helper holds just Index, Name and Targets, none of which is handed on, so nothing
    // is left to give.
    EXPECT_TRUE(logHas("[core]:warning: MCU_H_Extended has no extended properties, ignored.\n")) << log;
    EXPECT_EQ(group->findChild("MCU_H_Extended"), nullptr); // mode 4 removes them

    generator.reset();
    build(parameters);
    // The mode has to be set between parsing and import, since import decides whether the helpers
    // stay. The second build gives a generator whose groups are not imported yet.
    generator->setMode(2);
    ASSERT_TRUE(import());
    EXPECT_NE(generator->findPhase("only")->getGroup()->findChild("MCU_H_Extended"), nullptr);
}

TEST_F(GroupExtras, LocalisationFilesOfTheBlockAreKeptWithTheirTokensReplaced)
{
    // A text file lies beside the block under the same name, with the language as extension. An
    // entry is a number, a colon and the text, ended by a line break.
    write("blocks/extended.eng", utf16(u"1:fly $waypoint_03_desc now\r\n2:plain\r\n"));
    write("blocks/extended.ger", utf16(u"1:x")); // empty: discarded
    // There is a line break here but no numbered entry, so this file is dropped too and one
    // localisation of three remains.
    write("blocks/extended.chs", utf16(u"no entries at all\r\n"));
    build(parameters);
    // The token's "03" is matched as the number 3. The text is replaced while importing, so a
    // description set later would come too late.
    generator->setRoutePointDescription(3, u"to the bridge");
    EXPECT_EQ(generator->getLocalizationFlag(), 0);
    ASSERT_TRUE(import()) << log;
    const Phase* phase = generator->findPhase("only");
    EXPECT_TRUE(logHas("[i18n]: localisation file 'blocks\\extended.eng'.. OK\n")) << log;
    EXPECT_EQ(phase->localizations().size(), 1u);
    LocalizationFile* english = phase->findLocalization("eng");
    ASSERT_NE(english, nullptr);
    std::u16string text;
    ASSERT_TRUE(english->getText(1, text));
    EXPECT_EQ(text, u"fly to the bridge now");
    MissionTextTable table;
    EXPECT_TRUE(english->applyToMission(&table));
    // Entry 1 of the file lands at 0 in the mission's table.
    EXPECT_EQ(table[0], u"fly to the bridge now");
    EXPECT_EQ(generator->getLocalizationFlag(), 1);
}

TEST_F(GroupExtras, NoLocalisationFileLeavesTheFlagDown)
{
    build(parameters);
    ASSERT_TRUE(import());
    EXPECT_TRUE(generator->findPhase("only")->localizations().empty());
    EXPECT_EQ(generator->getLocalizationFlag(), 0);
    EXPECT_FALSE(logHas("[i18n]")) << log;
}

TEST_F(GroupExtras, OverlaysAreNumberedOneAfterTheOtherAndCutByTheirRange)
{
    using mgen_test::LgbSet;
    std::filesystem::create_directories("scg/0");
    LgbSet near("near", 100.0f, 0.0f, 0.0f, 5);
    LgbSet far("far", 20000.0f, 0.0f, 0.0f, 6);
    LgbSet root("root");
    // Both sets lie on the x axis, 100 and 20000 away from the centre set below, so one range can
    // separate them.
    root.children = {near, far};
    write("scg/0/statics.lgb", mgen_test::lgbFile(root, 3, 5, 6));
    // The same key may occur several times, and the entries are worked through in this order. The
    // number after the colon is in kilometres: 10 is logged as 10000.00.
    parameters = mgen_test::makeRoot({{"$tvd", "scg\\0\\"},
                                      {"$overlay", "statics:10"},
                                      {"$overlay", "missing"},
                                      {"$overlay", "statics:none"},
                                      {"$overlay", "statics:0"}});
    build(parameters);
    // The pass settles the base folder; its stages are the doubles'.
    const bool passed = logged([&] { return generator->runMainPass("", "", "", nullptr); });
    ASSERT_TRUE(passed) << log;
    // The cut needs the centre and radius before the overlays are imported: 10000 + 500 = 10500,
    // with 100 inside and 20000 outside.
    generator->setMissionGeometry(0.0f, 0.0f, 0.0f, 500.0f);
    logged([&] { generator->importOverlays(); });
    EXPECT_TRUE(logHas("[core]: importing overlay 'scg\\0\\statics.lgb' (range: 10000.00)\n")) << log;
    EXPECT_TRUE(logHas("[core]: importing overlay 'scg\\0\\missing.lgb' (range: -1.00)\n")) << log;
    EXPECT_TRUE(logHas("[core]:error: failed to read overlay data\n")) << log;
    EXPECT_TRUE(logHas("[core]: importing overlay 'scg\\0\\statics.lgb' (range: 0.00)\n")) << log;
    const auto& overlays = generator->getOverlays();
    // Four entries give three overlays, because the unreadable one adds nothing. Position 1
    // therefore belongs to "statics:none".
    ASSERT_EQ(overlays.size(), 3u);
    // 10 km plus the 500 m radius keeps the near set and drops the far one.
    LgbRecord first = overlays[0]->root();
    std::vector<uint16_t> enabled;
    first.forEachChild([&](LgbRecord& child) { enabled.push_back(child.enabled()); });
    EXPECT_EQ(enabled, (std::vector<uint16_t>{1, 0}));
    enabled.clear();
    LgbRecord uncut = overlays[1]->root();
    uncut.forEachChild([&](LgbRecord& child) { enabled.push_back(child.enabled()); });
    EXPECT_EQ(enabled, (std::vector<uint16_t>{1, 1}));
    std::vector<int32_t> ids;
    for (const auto& overlay : overlays)
    {
        LgbRecord top = overlay->root();
        // The far set of the first overlay is disabled but still takes number 2; cutting does not
        // close gaps in the numbering.
        top.forEachChild([&](LgbRecord& child) { ids.push_back(child.id()); });
    }
    // Each overlay starts above the value the previous renumbering returned.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 4, 5, 7, 8}));
    // Every overlay uses up three numbers although it has two children, so three overlays end at 3
    // * 3 = 9. Index and object count grow together.
    EXPECT_EQ(generator->getHighestIndex(), 9);
    EXPECT_EQ(generator->getIndexedObjectCount(), 9u);
}
} // namespace
