/*
 * Checks the core helpers: text formatting, printing with its sink and trace log, the global error
 * record, and file paths. The print tests swap process-wide settings and put them back at their
 * end, since later tests print through the same ones. The path tests run in a scratch folder with
 * a small tree of mixed-case names, so that relative paths can be looked up in other spellings.
 */
#include "platform/core/GlobalError.h"
#include "platform/core/Pather.h"
#include "platform/core/Print.h"
#include "platform/core/Vararg.h"

#include "tests/support/TestScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// user is the address of the string given to setPrintSink. The text is appended, so the pieces of
// several prints join up in order.
void collect(const char* text, void* user)
{
    *static_cast<std::string*>(user) += text;
}

// A scratch folder that is the working directory for one test.
class CoreFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This comes first because the paths below are relative and have to land in the scratch
        // folder.
        m_root.emplace(testScratchPath("core_test_"));
        fs::create_directories("LuaScripts/WorldObjects/Flags");
        touch("LuaScripts/WorldObjects/GameMission.txt");
        touch("LuaScripts/WorldObjects/Flags/Banner5.txt");
        touch("LuaScripts/WorldObjects/Flags/notes.cfg");
    }
    void TearDown() override { m_root.reset(); }
    // An ofstream makes no folders, so the folder of the path must exist already; a failed write
    // would go unnoticed here.
    static void touch(const std::string& path) { std::ofstream(path) << "x"; }

    // Optional, so that SetUp decides when the folder begins and TearDown when it ends, before the
    // fixture itself is destroyed.
    std::optional<CScratchFolder> m_root;
};
} // namespace

TEST(CoreVararg, FormatsShortAndLongTexts)
{
    EXPECT_STREQ(CVararg("%s_%d", "CPlane", 1025).c_str(), "CPlane_1025");
    std::string longText(1000, 'x');
    EXPECT_EQ(CVararg("<%s>", longText.c_str()).str(), "<" + longText + ">");
}

TEST(CorePrint, SinkReceivesEveryText)
{
    std::string seen;
    // Quiet does not silence the sink: the text is still expected in seen.
    core::setPrintQuiet(true);
    core::setPrintSink(&collect, &seen);
    CGPrintf("Could not load mission %s\n", "a.mission");
    // The sink holds the address of the local string, so it has to be taken out before the test
    // returns.
    core::setPrintSink(nullptr, nullptr);
    core::setPrintQuiet(false);
    EXPECT_EQ(seen, "Could not load mission a.mission\n");
}

// Every line of the trace log carries its time, however the texts cut the
// lines: a text with several lines, a line written in pieces.
TEST(CorePrint, TraceLogLinesBeginWithTheMillisecondsSinceStart)
{
    struct SCase
    {
        const char* what;
        std::vector<std::string> texts;
        std::string log;
    };
    const SCase cases[] = {
        {"one line", {"Start-up\n"}, "      42 Start-up\n"},
        {"two lines in one text", {"a\nb\n"}, "      42 a\n      42 b\n"},
        {"a line in pieces", {"Loading: ", "stage 1\n", "done\n"}, "      42 Loading: stage 1\n      42 done\n"},
        {"an unended line", {"half"}, "      42 half"},
        {"an empty line", {"\n"}, "      42 \n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        // Carried from one text to the next. In the case of pieces, "Loading: " gets the time and
        // leaves a line open, "stage 1\n" goes on without a time and ends it, so "done\n" gets a
        // time again.
        bool lineStart = true;
        for (const std::string& text : c.texts)
            core::writeTraceLines(file, text, lineStart, 42);
        // A stream that was written to must be repositioned before it is read.
        std::rewind(file);
        std::string written;
        for (int ch; (ch = std::fgetc(file)) != EOF;)
            written += static_cast<char>(ch);
        std::fclose(file);
        EXPECT_EQ(written, c.log);
    }
}

TEST_F(CoreFiles, TheTraceLogTimesItsLinesAndTheSinkGetsTheTextAlone)
{
    std::string seen;
    core::setPrintQuiet(true);
    core::setPrintSink(&collect, &seen);
    ASSERT_TRUE(core::setTraceLog("trace.log"));
    // The times taken before and after the print enclose the stamp, so the test needs no fixed
    // clock.
    const uint64_t before = core::millisecondsSinceStart();
    CGPrintf("SetThreadState: %i -> %i\n", 0, 2);
    const uint64_t after = core::millisecondsSinceStart();
    core::setTraceLog("");
    core::setPrintSink(nullptr, nullptr);
    core::setPrintQuiet(false);
    EXPECT_EQ(seen, "SetThreadState: 0 -> 2\n");
    std::ifstream in("trace.log");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // The time takes eight columns and a space, so the text starts at index 9. The check also
    // keeps substr from throwing on a shorter line.
    ASSERT_GT(line.size(), 9u);
    EXPECT_EQ(line.substr(9), "SetThreadState: 0 -> 2");
    const uint64_t stamp = std::stoull(line.substr(0, 8));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST(CoreGlobalError, KeepsTheLastReportAndCounts)
{
    // One error object serves the whole program, so it is cleared first; otherwise reports from
    // other tests would add to the count of 1 expected below.
    CError* err = CGlobalError::ms_pErr;
    ASSERT_NE(err, nullptr);
    core::setPrintQuiet(true);
    err->clear();
    err->message("SimulationSystem::CGameObjectFactory::create", "Can`t create undefined object! [class name - \"%s\"]",
                 "CNothing");
    core::setPrintQuiet(false);
    EXPECT_EQ(err->lastFunction(), "SimulationSystem::CGameObjectFactory::create");
    EXPECT_EQ(err->lastMessage(), "Can`t create undefined object! [class name - \"CNothing\"]");
    EXPECT_EQ(err->count(), 1u);
}

TEST(CorePather, CorrectSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"LuaScripts\\WorldObjects\\Trash\\AirBullet.txt", "LuaScripts/WorldObjects/Trash/AirBullet.txt"},
        {"a//b\\\\c", "a/b/c"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CPather::correctSeparator(in), out) << in;
}

TEST(CorePather, MatchMask)
{
    EXPECT_TRUE(CPather::matchMask("Banner5.txt", "*.txt"));
    EXPECT_TRUE(CPather::matchMask("Banner5.TXT", "*.txt"));
    EXPECT_TRUE(CPather::matchMask("a.txt", "?.txt"));
    // A question mark stands for exactly one character, so the two letters of "ab" are one too
    // many.
    EXPECT_FALSE(CPather::matchMask("ab.txt", "?.txt"));
    EXPECT_FALSE(CPather::matchMask("notes.cfg", "*.txt"));
    EXPECT_TRUE(CPather::matchMask("anything", "*"));
}

TEST_F(CoreFiles, ResolveFindsMixedCaseAndBackslashPaths)
{
    // The result has the spelling found on disk, for folders and file alike, whatever case or
    // separator was asked for.
    EXPECT_EQ(CPather::resolve("luascripts\\worldobjects\\GAMEMISSION.txt"), "LuaScripts/WorldObjects/GameMission.txt");
    EXPECT_EQ(CPather::resolve("LuaScripts/WorldObjects/Flags/banner5.TXT"), "LuaScripts/WorldObjects/Flags/Banner5.txt");
    EXPECT_TRUE(CPather::exists("LUASCRIPTS/worldobjects/flags/BANNER5.txt"));
    FILE* f = CPather::open("luaScripts\\WorldObjects\\gamemission.txt", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    // Nothing matches: the corrected path comes back, and opening fails.
    EXPECT_EQ(CPather::resolve("LuaScripts\\Missing\\x.txt"), "LuaScripts/Missing/x.txt");
    EXPECT_FALSE(CPather::exists("LuaScripts/Missing/x.txt"));
    EXPECT_EQ(CPather::open("LuaScripts/Missing/x.txt", "rb"), nullptr);

    // A new file in an existing folder written with other letter case lands in that folder.
    FILE* w = CPather::open("luascripts/worldobjects/new.txt", "wb");
    // Opening for writing must work although the file does not exist yet: the folder is matched
    // regardless of case and the new name is kept as given.
    ASSERT_NE(w, nullptr);
    std::fclose(w);
    EXPECT_TRUE(fs::exists("LuaScripts/WorldObjects/new.txt"));
}

TEST_F(CoreFiles, ListsMatchingFilesOfSubfoldersInTextOrder)
{
    CPather list("LuaScripts\\WorldObjects\\", "*.txt");
    ASSERT_EQ(list.size(), 2u);
    // Whole paths are compared, so the file in Flags comes before GameMission.txt, F sorting
    // before G. The mask leaves out notes.cfg.
    EXPECT_EQ(list[0], "LuaScripts/WorldObjects/Flags/Banner5.txt");
    EXPECT_EQ(list[1], "LuaScripts/WorldObjects/GameMission.txt");

    CPather lower("luascripts/worldobjects", "*.TXT");
    ASSERT_EQ(lower.size(), 2u);
    // The folder keeps the caller's spelling; only the parts found below it have the spelling on
    // disk.
    EXPECT_EQ(lower[0], "luascripts/worldobjects/Flags/Banner5.txt");

    // A folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(CPather("NoSuchFolder/", "*.txt").size(), 0u);
}
