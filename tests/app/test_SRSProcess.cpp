/*
 * Checks how starts of a companion program are counted, how the program is found among the running
 * processes, and how the watching thread ends. The counter is fed made-up ticks by hand, so no
 * test has to wait five real seconds. The search sees the processes that the fixture adds, and the
 * last test runs a real thread.
 */
#include "app/SRSProcess.h"
#include "tests/app/StartupTestSupport.h"

#include "platform/win/Process.h"
#include "platform/win/Time.h"
#include "tests/support/ProcessTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// One scan per row: presence at that tick, whether an appearance is counted.
struct SScan
{
    bool present;
    uint32_t now;
    bool counted;
};

struct SScanCase
{
    const char* name;
    std::vector<SScan> scans;
};

TEST(CompanionCounter, CountsEachAppearanceOnceItHasRunFiveSeconds)
{
    // The wrap case relies on unsigned subtraction: 0xFFFFF000 plus 5000 (0x1388) wraps to 0x388,
    // so 0x387 is 4999 ms after the appearance and must not count yet. A comparison of absolute
    // ticks would fail there.
    const SScanCase cases[] = {
        {"running before the game: counted 5 s after the first scan",
         {{true, 1000, false}, {true, 5999, false}, {true, 6000, true}, {true, 9000, false}}},
        {"gone again within 5 s: still counted when due",
         {{true, 1000, false}, {false, 2000, false}, {false, 6000, true}}},
        {"closed and started again: each start once",
         {{true, 0, false}, {true, 5000, true}, {false, 6000, false}, {true, 7000, false}, {true, 12000, true}}},
        {"the tick count wraps", {{true, 0xFFFFF000u, false}, {true, 0x00000387u, false}, {true, 0x00000388u, true}}},
    };
    for (const SScanCase& test : cases)
    {
        CCompanionCounter counter;
        for (size_t i = 0; i < test.scans.size(); ++i)
        {
            const SScan& scan = test.scans[i];
            counter.observe(scan.present, scan.now);
            EXPECT_EQ(counter.takeDue(scan.now), scan.counted) << test.name << ", scan " << i;
        }
    }
}

class CompanionProcessTest : public ::testing::Test
{
protected:
    void addProcess(int pid, const std::string& argv0) { m_table.addProcess(pid, argv0); }
    CTestProcessTable m_table{"proc_"};
};

TEST_F(CompanionProcessTest, TheCompanionIsFoundByTheBeginningOfItsModuleName)
{
    EXPECT_FALSE(CSRSProcess::isCompanionRunning()) << "an empty process table";
    addProcess(10, "/usr/bin/bash");
    addProcess(11, "/opt/radio/PELLION-SR-Clien");
    EXPECT_FALSE(CSRSProcess::isCompanionRunning()) << "a name one letter short";
    // The folders in front and the ".exe" behind must not matter; the entry before lacks just the
    // last letter of the name.
    addProcess(12, "C:/Programs/Radio/PELLION-SR-Client.exe");
    EXPECT_TRUE(CSRSProcess::isCompanionRunning());
}

TEST(CompanionWatcher, RunsItsThreadAndEndsItAtOnceWhenDeleted)
{
    // A watcher that would wait an hour between scans: deleting it must not
    // wait that out (the bound below is far from any load's delay).
    const int before = countAllThreads();
    const auto start = std::chrono::steady_clock::now();
    {
        CSRSProcess watcher(3600u * 1000u);
        EXPECT_TRUE(watcher.isActive());
        EXPECT_FALSE(watcher.takeNewStart()) << "nothing counted yet";
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(5))
        << "deleting does not wait out the hour between scans";
    // The baseline was taken before the watcher existed, so getting back to it shows that its
    // thread has ended and was not merely told to stop.
    EXPECT_EQ(waitForAllThreads(before), before);
}
} // namespace
