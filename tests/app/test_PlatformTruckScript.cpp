// The player seated in the shipped platform truck by the command line
// starts its engine and drives it off through the numbered controls a
// script of the input library's scripted device sends ("All_Engines_Switch",
// then "VC_GAS"); without a script the truck stays where the mission put it.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace gamerun;

namespace
{
// A run ends in seconds; these bound a slow, loaded machine under the
// sanitizers.
constexpr int kRunEndsMs = 120000;
constexpr int kMissionTimeMs = 12000;
// The mission's place of the truck.
constexpr double kStartX = 1000, kStartZ = 2000;

struct SEnd
{
    bool found = false;
    double x = 0, y = 0, z = 0;
};

SEnd endOf(const std::string& log)
{
    SEnd end;
    const std::string line = firstLineWith(log, "Mission end: the player's Platform truck is at ");
    end.found = std::sscanf(line.c_str(), "Mission end: the player's Platform truck is at %lf, %lf, %lf", &end.x,
                            &end.y, &end.z) == 3;
    return end;
}

using SRun = SScriptedRun;

SRun start(const char* name, const char* script)
{
    return startScriptedRun(name, "Missions/PlatformTruck", script, {}, kMissionTimeMs, kRunEndsMs);
}
} // namespace

// Both runs at once, each in its own installation.
TEST(PlatformTruckScriptTest, TheScriptStartsThePlayersTruckAndDrivesItOff)
{
    std::vector<SRun> runs;
    runs.push_back(start("platform_truck_script", "Input/drive_platform_truck.txt"));
    runs.push_back(start("platform_truck_still", nullptr));
    for (SRun& run : runs)
    {
        SCOPED_TRACE(run.script ? run.script : "no script");
        ASSERT_TRUE(run.run->waitForEnd(kRunEndsMs + 30000));
        EXPECT_EQ(run.run->status(), 0) << tailOf(run.run->output());
        const std::string log = run.installation->log();
        EXPECT_NE(log.find("Command line: mission ended"), std::string::npos) << tailOf(log);
        const SEnd end = endOf(log);
        ASSERT_TRUE(end.found) << "no end line of the player's truck in\n" << tailOf(log);
        const double moved = std::hypot(end.x - kStartX, end.z - kStartZ);
        if (run.script)
        {
            EXPECT_NE(log.find("Input: script Input/drive_platform_truck.txt starts: 4 events over 550 steps"),
                      std::string::npos)
                << tailOf(log);
            EXPECT_NE(log.find("Input: script Input/drive_platform_truck.txt:3: step 10, All_Engines_Switch 1"),
                      std::string::npos);
            EXPECT_NE(log.find("Input: script Input/drive_platform_truck.txt done at step 550"), std::string::npos);
            EXPECT_GT(moved, 20.0) << "the engine and the gas drove the truck off";
        }
        else
            EXPECT_LT(moved, 0.5) << "nobody drove it";
        EXPECT_LT(std::fabs(end.y), 5.0) << "it stays on the ground";
    }
}
