// The entry points' own work: template folders, the template choice with
// its default, the parameters they need and the log each run opens.
#include "missiongen/entry/GeneratorEntry.h"

#include "missiongen/base/GeneratorLog.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/base/TreeBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace MissionGeneratorSpace;
using mgen_test::makeRoot;

namespace
{
class GeneratorEntry : public mgen_test::ScratchFolder
{
protected:
    // Searches the text the test itself put into log; the capture has to be ended and stored there
    // first.
    bool logHas(const std::string& text) const { return log.find(text) != std::string::npos; }
    // The names of the files of the working folder that end so.
    static std::set<std::string> filesEndingWith(const std::string& ending)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
        {
            const std::string name = entry.path().filename().string();
            // The length is checked first, because for a name shorter than the ending the unsigned
            // subtraction would wrap round to a huge position and compare would throw.
            if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                names.insert(name);
        }
        return names;
    }
    // Only the names matter for the choice of a template, so each file holds just a comment line.
    // An empty list of names still makes the folder, which gives a folder without templates.
    void makeTemplates(const std::string& folder, std::initializer_list<const char*> names)
    {
        std::filesystem::create_directories(folder);
        for (const char* name : names)
            write(folder + "/" + name, "# empty\n");
    }

    std::string log;
};

TEST_F(GeneratorEntry, TemplateFoldersOfMissionsAndQuickMissions)
{
    auto parameters = makeRoot({{"$tvd", "scg\\2\\"}, {"$missiontype", "103"}});
    // Without a range and a start type the mission folder falls back on "default" and "0" for its
    // last two parts.
    EXPECT_EQ(missionTemplateFolder(*parameters), "scg\\2\\templates\\103\\default\\0");
    parameters->addProperty("$missionrange", "far");
    parameters->addProperty("$starttype", "2");
    EXPECT_EQ(missionTemplateFolder(*parameters), "scg\\2\\templates\\103\\far\\2");
    // The quick folder takes no notice of the range "far" set above: it is made of the mission
    // type and the start type only.
    EXPECT_EQ(quickTemplateFolder(*parameters), "scg\\2\\templates\\103\\2");
    // Here a missing start type becomes "default", not "0" as in the mission folder, and so does a
    // missing mission type.
    EXPECT_EQ(quickTemplateFolder(*makeRoot({{"$tvd", "scg\\1\\"}})), "scg\\1\\templates\\default\\default");

    struct Case
    {
        const char* respawn;
        const char* folder;
    };
    // No respawn type at all counts as 0. Values outside 0 to 5, such as 9 and -1, also lead to
    // "norespawn" and not to an error.
    const Case cases[] = {{nullptr, "norespawn"},          {"0", "norespawn"},          {"1", "respawnfixed"},
                          {"2", "respawnrandom"},        {"3", "respawnrandomfighter"}, {"4", "respawnrandomrecon"},
                          {"5", "respawnrandombomber"},  {"9", "norespawn"},            {"-1", "norespawn"}};
    for (const Case& c : cases)
    {
        // A new tree for each case keeps the respawn type of the previous one from being seen.
        // Unlike type 103 above, type 702 gets a respawn folder as its last part.
        auto quick = makeRoot({{"$tvd", "scg\\1\\"}, {"$missiontype", "702"}, {"$starttype", "air"}});
        if (c.respawn)
            quick->addProperty("$respawn_type", c.respawn);
        // The message swaps the null pointer of the first case for a word, as a null character
        // pointer must not be streamed.
        EXPECT_EQ(quickTemplateFolder(*quick), std::string("scg\\1\\templates\\702\\air\\") + c.folder)
            << (c.respawn ? c.respawn : "none");
    }
}

TEST_F(GeneratorEntry, PickTemplatePrefersTheNamesWithTheFragment)
{
    std::string chosen;
    // A folder that does not exist gives false and leaves the result empty.
    EXPECT_FALSE(mgen_PickTemplate("t/none", "", chosen));
    EXPECT_EQ(chosen, "");

    makeTemplates("t/one", {"only.mt", "notes.txt"});
    // The choice involves chance, so it is repeated. "only.mt" must come back each time:
    // "notes.txt" has another ending, and a fragment that matches nothing must not make the call
    // fail.
    for (int run = 0; run < 5; ++run)
    {
        ASSERT_TRUE(mgen_PickTemplate("t/one", "nothing like it", chosen));
        // The picker joins folder and name with a backslash, whatever slashes the folder itself
        // was given with.
        EXPECT_EQ(chosen, "t/one\\only.mt");
    }

    makeTemplates("t/many", {"big_raid.mt", "small_raid.mt", "patrol.mt"});
    // A fixed seed makes the draws the same in each run of the test.
    win::srand(3);
    std::set<std::string> seen;
    // Sixty draws give both matching names ample chance to turn up, and the set keeps each of them
    // once. "patrol.mt" lacks the fragment and must not appear even once.
    for (int run = 0; run < 60; ++run)
    {
        ASSERT_TRUE(mgen_PickTemplate("t/many", "raid", chosen));
        seen.insert(chosen);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"t/many\\big_raid.mt", "t/many\\small_raid.mt"}));
    // A fragment no name holds: any template of the folder.
    seen.clear();
    for (int run = 0; run < 60; ++run)
    {
        ASSERT_TRUE(mgen_PickTemplate("t/many", "escort", chosen));
        seen.insert(chosen);
    }
    // Three different names mean that "patrol.mt" was drawn too, so the fragment no longer narrows
    // the choice.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(GeneratorEntry, AFolderWithoutTemplatesFallsBackOnTheDefaultOfTheKind)
{
    // No folder for this theatre is made, so neither kind of mission can find a template of its
    // own.
    auto parameters = makeRoot({{"$tvd", "scg\\5\\"}, {"$missiontype", "103"}});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mgen_GenerateMission(parameters.get(), "out", false));
    EXPECT_FALSE(mgen_GenerateQuickMission(parameters.get(), "out"));
    log = testing::internal::GetCapturedStdout();
    // The folder in the message is the one missionTemplateFolder builds when range and start type
    // are missing. The template name is empty because nothing was picked. The default comes from
    // theatre 0 here, whichever theatre was asked for.
    EXPECT_TRUE(logHas("[core]: can't find templates in directory 'scg\\5\\templates\\103\\default\\0', will try "
                       "default\n[core]: template '' not found, using default\n"
                       "[core]: mission generation [template: scg/0/templates/default/default/default.mt]\n"))
        << log;
    // Quick missions have a shorter folder and take their default from theatre 1.
    EXPECT_TRUE(logHas("[core]: can't find templates in directory 'scg\\5\\templates\\103\\default', will try "
                       "default\n[core]: template '' not found, using default\n"
                       "[core]: quick mission generation [template: scg/1/templates/default/default/default.mt]\n"))
        << log;
    // Neither default template is there: the template object is not made.
    EXPECT_TRUE(logHas("[parser]:error: failed to open file 'scg/0/templates/default/default/default.mt'.\n"
                       "[core]: mission generation failed\n"))
        << log;
    EXPECT_TRUE(logHas("[core]: quick mission generation failed\n")) << log;
    // The output name is given without its ending, so the file to look for is "out.mission".
    EXPECT_FALSE(std::filesystem::exists("out.mission"));
}

// A template with a statement that does not read would make another
// mission than it says: it is refused, named with the statement's line, and
// nothing is written.
TEST_F(GeneratorEntry, ATemplateWithAStatementThatDoesNotReadIsRefused)
{
    // This is the folder quickTemplateFolder gives for the parameters below: type "test" and start
    // type "broken". The picker finds the single template there, so the default is not tried.
    std::filesystem::create_directories("scg/7/templates/test/broken");
    write("scg/7/templates/test/broken/broken.mt", "# a phase without its set\n\nphase;p;random(1);set;\n");
    auto parameters = makeRoot({{"$tvd", "scg\\7\\"}, {"$missiontype", "test"}, {"$starttype", "broken"}});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mgen_GenerateQuickMission(parameters.get(), "out"));
    log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(logHas("[parser]:error: unknown block set 'set'\n"
                       "[parser]:error: scg\\7\\templates\\test\\broken\\broken.mt:3: statement not read\n"))
        << log;
    // The parser reports the statement and the core then refuses the template, with the number of
    // unread statements in its own line.
    EXPECT_TRUE(logHas("[core]:error: scg\\7\\templates\\test\\broken\\broken.mt: 1 statements not read; the "
                       "template is refused\n"))
        << log;
    EXPECT_TRUE(logHas("[core]: quick mission generation failed\n")) << log;
    EXPECT_FALSE(std::filesystem::exists("out.mission"));
    EXPECT_FALSE(logHas("blocksFolder.ini")) << "a theatre without one reads none";
}

TEST_F(GeneratorEntry, MissingParametersAndTheatre)
{
    testing::internal::CaptureStdout();
    // Without parameters each kind tries its own file of defaults. The fresh folder has none, so
    // both calls end with an error.
    EXPECT_FALSE(mgen_GenerateMission(nullptr, "out", false));
    EXPECT_FALSE(mgen_GenerateQuickMission(nullptr, "out"));
    // Here the parameters exist but lack "$tvd", from which the folders are built. This must fail
    // with another message than missing parameters do.
    auto noTheatre = makeRoot({{"$missiontype", "103"}});
    EXPECT_FALSE(mgen_GenerateMission(noTheatre.get(), "out", false));
    // The text serves as a marker: a query that fails has to leave the caller's string as it was.
    std::string out = "unchanged";
    EXPECT_FALSE(mgen_GetRoutePoints(nullptr, out));
    EXPECT_FALSE(mgen_GetTargetPoint(nullptr, out));
    EXPECT_FALSE(mgen_GetRoutePoints(noTheatre.get(), out));
    log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(logHas("[core]: no mission params, trying defaultparams.dat\n")) << log;
    EXPECT_TRUE(logHas("[parser]:error: file 'scg\\0\\defaultparams.dat' not found\n"
                       "[core]:error: no mission params\n"))
        << log;
    EXPECT_TRUE(logHas("[core]: no quick mission params, trying scg\\1\\quickdefaultparams.dat\n"));
    EXPECT_TRUE(logHas("[core]:error: no quick mission params\n"));
    EXPECT_TRUE(logHas("[core]:error: no tvd provided!\n")) << log;
    // The queries abort at once when they get no parameters; unlike the missions they try no file
    // of defaults.
    EXPECT_TRUE(logHas("[core]: no get route points params, aborting\n"));
    EXPECT_TRUE(logHas("[core]: no get target params, aborting\n"));
    EXPECT_TRUE(logHas("[core]: no tvd provided! \n"));
    EXPECT_EQ(out, "unchanged");
}

TEST_F(GeneratorEntry, QueriesWithoutTemplatesAbortWithoutADefault)
{
    auto parameters = makeRoot({{"$tvd", "scg\\5\\"}});
    // This folder exists but is empty, so the target query fails for want of templates and not for
    // want of the folder.
    makeTemplates("scg/5/templates/103", {});
    std::string out = "unchanged";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(mgen_GetRoutePoints(parameters.get(), out));
    EXPECT_FALSE(mgen_GetTargetPoint(parameters.get(), out));
    log = testing::internal::GetCapturedStdout();
    // Only the theatre was given, so "103", "5000" and "1" in this path are the values the route
    // query falls back on.
    EXPECT_TRUE(logHas("\n[core]: mgen_GetRoutePoints started. \n\n"
                       "[core]: can't find templates in directory 'scg\\5\\templates\\103\\5000\\1\\route', aborting\n"))
        << log;
    // The target query looks directly in the folder of the mission type, without the further parts
    // of the route query.
    EXPECT_TRUE(logHas("[core]: can't find templates in directory 'scg\\5\\templates\\103', aborting\n")) << log;
    EXPECT_EQ(out, "unchanged");
}

// Each run writes its own log: with "mgenlog" 2 the file's name tells the kind.
TEST_F(GeneratorEntry, EveryEntryPointOpensTheLogOfItsKind)
{
    // The setting must be on disk before the first entry point is called, since that call already
    // opens a log.
    write("startup.cfg", "system { mgenlog = 2 }\n");
    std::string out;
    testing::internal::CaptureStdout();
    // These calls all fail for lack of parameters, and their results are not checked. The log has
    // to be opened before that failure. The last argument picks the kind of log: false gives
    // "oldcareer.log", true gives "career-fin.log".
    mgen_GenerateMission(nullptr, "out", false);
    mgen_GenerateMission(nullptr, "out", true);
    mgen_GenerateQuickMission(nullptr, "out");
    mgen_GetRoutePoints(nullptr, out);
    mgen_GetTargetPoint(nullptr, out);
    log = testing::internal::GetCapturedStdout();
    // Just the ending of the name is compared, so what comes before it is left open. There must be
    // exactly one file for each kind.
    for (const char* kind : {"oldcareer.log", "career-fin.log", "quickmis.log", "career_wpt.log", "career_obj.log"})
        EXPECT_EQ(filesEndingWith(kind).size(), 1u) << kind;
    const std::set<std::string> finals = filesEndingWith("career-fin.log");
    // The first element is dereferenced next, which an empty set would not allow.
    ASSERT_EQ(finals.size(), 1u);
    std::ifstream file(*finals.begin());
    // The extra brackets round the first argument keep the compiler from reading this line as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Comparing the whole text shows that the file holds the lines of its own run only, although
    // four other runs wrote logs in the same test.
    EXPECT_EQ(text, "[core]: no mission params, trying defaultparams.dat\n[core]:error: no mission params\n");
}
} // namespace
