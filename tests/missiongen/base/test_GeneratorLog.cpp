/*
 * Checks the run log on disk and on the console: which file name an open picks, when the run
 * counter moves, and what text ends up in the file. A typical test writes "startup.cfg", opens,
 * logs, closes, then reads the folder back. The counter belongs to the whole program run and not
 * to the fixture, so tests note its value first and compare against that start. Opening reads the
 * settings from the working directory, so the settings must be written before the open call.
 */
#include "missiongen/base/GeneratorLog.h"

#include "platform/win/DateTimeText.h"

#include "tests/support/TestScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;
using MissionGeneratorSpace::logRunCounter;
using MissionGeneratorSpace::perRunLogName;
using test_support::readFile;

namespace
{
// Each test runs in a folder of its own, the working directory the log and
// "startup.cfg" are taken from, at a fixed local time of 17 May 2024 14:03:09.
class GeneratorLog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist before anything is written, because both the settings and the
        // log use relative names.
        m_folder.emplace(testScratchPath("mgen_log_"));
        // The third field of SYSTEMTIME is the weekday, not the day: 5 is Friday, and the 17 after
        // it is the day of the month.
        SYSTEMTIME fixed{2024, 5, 5, 17, 14, 3, 9, 0};
        win::setLocalTime(&fixed);
    }

    void TearDown() override
    {
        // The log is closed before the folder goes, so that no open file is left in it. Tests that
        // closed it already rely on a second close doing nothing.
        mgen_CloseLog();
        win::setLocalTime(nullptr);
        m_folder.reset();
    }

    static void writeSettings(const std::string& text)
    {
        std::ofstream("startup.cfg") << text;
    }


    // Names of the entries in the working directory apart from the settings file, so a test can
    // compare the exact set of logs created. A set makes the comparison independent of the
    // directory order.
    static std::set<std::string> files()
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename() != "startup.cfg")
                names.insert(entry.path().filename().string());
        return names;
    }

    std::optional<CScratchFolder> m_folder;
};
} // namespace

TEST_F(GeneratorLog, PerRunNameFromTheRuntimeDateAndTime)
{
    // The counter is padded with blanks to three places, so 0 gives two blanks and a digit. It is
    // a minimum width: 65535 below keeps its five digits.
    EXPECT_EQ(perRunLogName(MGEN_LOG_QUICK, 0), "_mgen_24-05-17_14-03-09_  0_quickmis.log");
    EXPECT_EQ(perRunLogName(MGEN_LOG_OLD_CAREER, 7), "_mgen_24-05-17_14-03-09_  7_oldcareer.log");
    EXPECT_EQ(perRunLogName(MGEN_LOG_TARGET_POINT, 42), "_mgen_24-05-17_14-03-09_ 42_career_obj.log");
    EXPECT_EQ(perRunLogName(MGEN_LOG_ROUTE_POINTS, 999), "_mgen_24-05-17_14-03-09_999_career_wpt.log");
    EXPECT_EQ(perRunLogName(MGEN_LOG_CAREER_FINAL, 65535), "_mgen_24-05-17_14-03-09_65535_career-fin.log");
    EXPECT_EQ(perRunLogName(5, 1), "_mgen_24-05-17_14-03-09_  1_"); // an unknown kind adds no name
    EXPECT_EQ(perRunLogName(-1, 1), "_mgen_24-05-17_14-03-09_  1_");
}

TEST_F(GeneratorLog, PerRunLogsOfOneProgramRunGetDifferentCounters)
{
    // Mode 2 selects the dated names. The clock stands still here, so the counter alone keeps the
    // two names apart.
    writeSettings("system\n{\n    mgenlog = 2\n}\n");
    const uint16_t start = logRunCounter();
    mgen_OpenLog(MGEN_LOG_QUICK);
    mgen_Log("[core]: first %d\n", 1);
    mgen_CloseLog();
    mgen_OpenLog(MGEN_LOG_QUICK);
    mgen_Log("[core]: second\n");
    mgen_CloseLog();
    EXPECT_EQ(logRunCounter(), start + 2);
    const std::string first = perRunLogName(MGEN_LOG_QUICK, start);
    // The sum is an int, so it is cast back to the 16-bit type of the counter.
    const std::string second = perRunLogName(MGEN_LOG_QUICK, static_cast<uint16_t>(start + 1));
    EXPECT_NE(first, second);
    EXPECT_EQ(files(), (std::set<std::string>{first, second}));
    EXPECT_EQ(readFile(first), "[core]: first 1\n");
    EXPECT_EQ(readFile(second), "[core]: second\n");
}

TEST_F(GeneratorLog, ModeZeroOpensNothingAndCountsNothing)
{
    writeSettings("system { mgenlog = 0 }\n");
    const uint16_t start = logRunCounter();
    mgen_OpenLog(MGEN_LOG_OLD_CAREER);
    // Capturing starts after the open call, so the output compared is that of the log line alone.
    testing::internal::CaptureStdout();
    mgen_Log("[geo]: only on the console\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[geo]: only on the console\n");
    mgen_CloseLog();
    EXPECT_EQ(logRunCounter(), start);
    EXPECT_TRUE(files().empty());
}

TEST_F(GeneratorLog, FixedNameIsTruncatedPerRunAndFlushedPerLine)
{
    // Every row must lead to the fixed name, with mode 0 and mode 2 as the exceptions tested
    // elsewhere. In the last row the first block asks for 2 and the second for 3; if the first one
    // won, a dated file would appear and the check of the folder would fail.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "no startup.cfg"},
        {"graphics { mgenlog = 2 }\n", "no system block"},
        {"system { other = 1 }\n", "no mgenlog key"},
        {"system { mgenlog = 1 }\n", "mgenlog 1"},
        {"system { mgenlog = 7 }\n", "any other value"},
        {"system { mgenlog = 2 }\nsystem { mgenlog = 3 }\n", "the last system block wins"},
    };
    for (const auto& [settings, why] : cases)
    {
        // Clears the settings of the previous row, so that the null row really runs without a
        // file. Removing a file that does not exist is no error.
        fs::remove("startup.cfg");
        if (settings)
            writeSettings(settings);
        const uint16_t start = logRunCounter();
        testing::internal::CaptureStdout(); // the settings reader may report a missing file
        mgen_OpenLog(MGEN_LOG_CAREER_FINAL);
        testing::internal::GetCapturedStdout();
        mgen_Log("[core]: %s\n", why);
        // The log is still open here, so the line can be found only if it was flushed. The file
        // also still held the line of the previous row, so an exact match shows that opening
        // emptied it.
        EXPECT_EQ(readFile("_mgen.log"), std::string("[core]: ") + why + "\n") << why; // already on disk
        mgen_CloseLog();
        EXPECT_EQ(logRunCounter(), start + 1) << why;
        EXPECT_EQ(files(), (std::set<std::string>{"_mgen.log"})) << why;
    }
}

TEST_F(GeneratorLog, FailedOpenIsReportedAndStillCounted)
{
    // A directory with the log's name makes the open fail. Without settings the fixed name is the
    // one tried.
    fs::create_directory("_mgen.log"); // a folder in the way
    const uint16_t start = logRunCounter();
    testing::internal::CaptureStdout();
    mgen_OpenLog(MGEN_LOG_QUICK);
    mgen_Log("[core]: goes on\n");
    std::string out = testing::internal::GetCapturedStdout();
    // Searched for and not compared whole, since the settings reader may print its own message
    // about the missing file first.
    EXPECT_NE(out.find("[core]:error: failed to open file _mgen.log.\n[core]: goes on\n"), std::string::npos) << out;
    EXPECT_EQ(logRunCounter(), start + 1);
    mgen_CloseLog();
    mgen_CloseLog(); // closing twice is harmless
}

TEST_F(GeneratorLog, LinesArePrintedAsTextNeverAsAFormat)
{
    writeSettings("system { mgenlog = 1 }\n");
    mgen_OpenLog(MGEN_LOG_QUICK);
    // Far longer than a usual line buffer, so a cut or overrun would show. The line before it
    // carries percent signs in its argument, which must come out unchanged: "%%d" becomes "%d"
    // once and is not expanded again.
    const std::string longText(20000, 'w');
    testing::internal::CaptureStdout();
    mgen_Log("[parser]: %s %%d\n", "100% %s %n");
    mgen_Log("%s\n", longText.c_str());
    mgen_Log("no line end");
    const std::string expected = "[parser]: 100% %s %n %d\n" + longText + "\nno line end";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(readFile("_mgen.log"), expected);
}

TEST_F(GeneratorLog, ReopeningClosesTheEarlierFile)
{
    writeSettings("system { mgenlog = 2 }\n");
    const uint16_t start = logRunCounter();
    mgen_OpenLog(MGEN_LOG_ROUTE_POINTS);
    mgen_Log("a\n");
    mgen_OpenLog(MGEN_LOG_TARGET_POINT); // the first run never closed its log
    mgen_Log("b\n");
    mgen_CloseLog();
    // Both files are complete, and the counters are start and start + 1: an open without a close
    // before it counts as a run of its own.
    EXPECT_EQ(readFile(perRunLogName(MGEN_LOG_ROUTE_POINTS, start)), "a\n");
    EXPECT_EQ(readFile(perRunLogName(MGEN_LOG_TARGET_POINT, static_cast<uint16_t>(start + 1))), "b\n");
}
