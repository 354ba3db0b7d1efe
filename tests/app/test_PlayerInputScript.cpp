// The player seated in a tank by the command line drives it and fires its
// gun through the numbered controls a script of the input library's
// scripted device sends (throttle 331, steering 332, the brake 334 that is
// also the gun's trigger); a script that does not read is refused with its
// file and line, and the tank then stays where it is and fires nothing.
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
constexpr int kMissionTimeMs = 10000;

// The tank's data of the test (the tank, its gun, their crews and the
// player's controllers) and the scripts.
const std::vector<std::string> kTankFiles = {
    "Missions/PlayerTank.mission",
    "LuaScripts/WorldObjects/Vehicles/player_tank.txt",
    "LuaScripts/WorldObjects/VehicleTurrets/player_tank_gun.txt",
    "LuaScripts/WorldObjects/VehicleTurrets/player_gunner.txt",
    "LuaScripts/WorldObjects/VehicleTurrets/player_gunner_input.txt",
    "LuaScripts/WorldObjects/VehicleTurrets/ai_gunner_ai.txt",
    "LuaScripts/WorldObjects/Bots/player_driver.txt",
    "LuaScripts/WorldObjects/Controllers/VehicleInputController.txt",
    "LuaScripts/WorldObjects/Controllers/VehicleAI.txt",
    "LuaScripts/WorldObjects/VehicleMonitor.txt",
    "Input/drive_tank.txt",
    "Input/broken_tank.txt",
};

// The tank's place as the mission ended and the rounds its gun fired,
// from the log's "Mission end" line.
struct SEnd
{
    bool found = false;
    double x = 0, y = 0, z = 0;
    int rounds = -1;
};

SEnd endOf(const std::string& log)
{
    SEnd end;
    const std::string line = firstLineWith(log, "Mission end: the player's Player tank is at ");
    end.found = std::sscanf(line.c_str(), "Mission end: the player's Player tank is at %lf, %lf, %lf; its guns fired %d rounds",
                            &end.x, &end.y, &end.z, &end.rounds) == 4;
    return end;
}

// The mission's place of the tank.
constexpr double kStartX = 1000, kStartZ = 2000;

using SRun = SScriptedRun;

SRun start(const char* name, const char* script)
{
    return startScriptedRun(name, "Missions/PlayerTank", script, kTankFiles, kMissionTimeMs, kRunEndsMs);
}
} // namespace

// The three runs at once, each in its own installation: the script, a
// script with a faulty line, a script that is not there.
TEST(PlayerInputScriptTest, TheScriptDrivesThePlayersTankAndFiresItsGunAndAFaultyOneIsRefused)
{
    std::vector<SRun> runs;
    runs.push_back(start("tank_script", "Input/drive_tank.txt"));
    runs.push_back(start("tank_broken", "Input/broken_tank.txt"));
    runs.push_back(start("tank_missing", "Input/none.txt"));
    for (SRun& run : runs)
    {
        SCOPED_TRACE(run.script);
        ASSERT_TRUE(run.run->waitForEnd(kRunEndsMs + 30000));
        EXPECT_EQ(run.run->status(), 0) << tailOf(run.run->output());
        const std::string log = run.installation->log();
        EXPECT_NE(log.find("Command line: mission ended"), std::string::npos) << tailOf(log);
        const SEnd end = endOf(log);
        ASSERT_TRUE(end.found) << "no end line of the player's tank in\n" << tailOf(log);
        const double moved = std::hypot(end.x - kStartX, end.z - kStartZ);
        if (run.script == std::string("Input/drive_tank.txt"))
        {
            EXPECT_NE(log.find("Input: script Input/drive_tank.txt read: 6 events over 400 steps"), std::string::npos)
                << tailOf(log);
            EXPECT_NE(log.find("Input: script Input/drive_tank.txt starts: 6 events over 400 steps"),
                      std::string::npos);
            EXPECT_NE(log.find("Input: script Input/drive_tank.txt:7: step 250, VC_BRAKE 1"), std::string::npos);
            EXPECT_NE(log.find("Input: script Input/drive_tank.txt done at step 400"), std::string::npos);
            EXPECT_GT(moved, 5.0) << "331 drove the tank off";
            EXPECT_GT(std::fabs(end.z - kStartZ), 0.1) << "332 turned it";
            // Bursts of three a second: three bursts in the 3 s held, none
            // in the 2 s after the release but the one under way.
            EXPECT_GE(end.rounds, 6) << "the trigger fired the gun";
            EXPECT_LE(end.rounds, 12) << "the release let the trigger go";
        }
        else
        {
            const std::string refused = run.script == std::string("Input/none.txt")
                                            ? "Input: script Input/none.txt cannot be read; it is not replayed"
                                            : "Input: script Input/broken_tank.txt:3: a line is \"<tick> <control> "
                                              "<value>\", not 2 fields; it is not replayed";
            EXPECT_NE(log.find(refused), std::string::npos) << tailOf(log);
            EXPECT_EQ(log.find("starts:"), std::string::npos) << "nothing of it is replayed";
            EXPECT_LT(moved, 0.5) << "the tank stayed";
            EXPECT_EQ(end.rounds, 0) << "nothing fired";
        }
    }
}
