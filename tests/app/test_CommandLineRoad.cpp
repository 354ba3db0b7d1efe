// The user's road from the command line, as real runs of the game
// executable: a long headless mission, hosting and joining in two processes
// through the master service program, and the roads that cannot be done.
// Each run has an installation of its own (tests/support/GameRun.h); a UI
// script of the test's plays the player's part in the menus.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <regex>

using namespace gamerun;
using namespace std::chrono_literals;

namespace
{
// The player of these runs: logs in offline as the shipped menu does.
std::string offlineLogin(const std::string& login)
{
    return "uiscript 1\nconnector\nobject root.cppConnector.batch\nframes 1\ncall onGoOffline\n"
           "call onCallLogin login=" +
           login + "&password=&password2=&loginSave=0&passwordSave=0&playOffline=1\n";
}

// The number after the text in the first line that holds it; -1 without one.
long numberAfter(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
    {
        const size_t at = line.find(text);
        if (at != std::string::npos)
            return std::strtol(line.c_str() + at + text.size(), nullptr, 10);
    }
    return -1;
}
} // namespace

// A minute of mission time is 3000 steps of the 50 Hz simulation: the run
// resumes the pause the single player's mission takes at tick 125 and ends
// the mission at its time. The mission's log starts with its own date and
// the logged-in user. Headless runs take the clock's time: this one is a
// minute long.
TEST(CommandLineRoad, ASixtySecondMissionStepsItsThreeThousandTicksAndLogsItsDateAndUser)
{
    CInstallation game("minute");
    game.setStartup("system {\n    mission_text_log = 1\n    text_log_folder = \"Logs/\"\n}\n");
    game.setInterface(offlineLogin("pilot") + "wait setState value=MainState\ncall onQuitGame\n");
    ASSERT_TRUE(game.start({"mission=Missions/Quiet", "mission_time=60000", "quit_after=150000"}));
    EXPECT_EQ(game.game().finish(180s), 0) << game.logTail();

    const std::vector<std::string> log = game.logLines();
    EXPECT_TRUE(game.logHas("Command line: the simulation paused itself at tick 125; resuming it")) << game.logTail();
    const long ticks = numberAfter(log, "ms, ");
    EXPECT_GE(ticks, 3000) << game.logTail();
    EXPECT_LE(ticks, 3010) << "the mission ends at its time, not later";
    EXPECT_TRUE(game.logHas("SetThreadState: 5 -> 1"));

    std::vector<fs::path> firstParts;
    for (const auto& entry : fs::directory_iterator(game.data() / "Logs"))
        if (entry.path().filename().string().find("[0].txt") != std::string::npos)
            firstParts.push_back(entry.path());
    ASSERT_EQ(firstParts.size(), 1u) << "one mission, one first log part";
    const std::vector<std::string> part = readLines(firstParts[0]);
    ASSERT_GE(part.size(), 3u);
    EXPECT_EQ(part[0], "T:0 AType:15 VER:17");
    const std::string all = readText(firstParts[0]);
    EXPECT_NE(all.find("T:0 AType:20 USERID:pilot USERNICKID:pilot\n"), std::string::npos) << all.substr(0, 400);
    EXPECT_EQ(part[1].rfind("T:0 AType:0 ", 0), 0u) << "the start record comes first";
    EXPECT_TRUE(std::regex_search(all, std::regex(R"(T:0 AType:0 GDate:1942\.6\.15 GTime:7:30:0 MFile:Missions/Quiet\.mission )")))
        << all.substr(0, 400);
}

// A host and a player who joins it, each a process of its own, meet through
// the master service program: the host logs in, hosts the mission and
// registers it; the player logs in, finds it in the list, downloads the
// mission file it lacks and joins the lobby. A chat line goes each way; the
// player leaves and the host serves on.
TEST(CommandLineRoad, AHostAndAJoiningPlayerMeetThroughTheMasterService)
{
    CInstallation host("host");
    CInstallation joiner("joiner", false);
    CMasterProgram master(host.root() / "master");
    ASSERT_GT(master.port(), 0) << master.output();
    host.setMaster(master.port());
    joiner.setMaster(master.port());
    const int gamePort = freeLoopbackPort(SOCK_DGRAM);
    const int downloadPort = freeLoopbackPort(SOCK_STREAM);
    ASSERT_GT(gamePort, 0);
    ASSERT_GT(downloadPort, 0);
    host.setStartup("network {\n    tcp_port = " + std::to_string(gamePort) + "\n    downloader_port = " +
                    std::to_string(downloadPort) + "\n}\n");
    host.setInterface(offlineLogin("host") +
                      "wait setState value=GameLobbyState\n"
                      "wait setChatNewString chatString=joiner-says-hello\n"
                      "call onChatMessageSubmit chatString=host-says-hello\n"
                      "wait setChatNewString chatString=sysPilotExit;joiner\n"
                      "call onSetFile path=joiner_left.txt&data=left\n");
    joiner.setInterface(offlineLogin("joiner") +
                        "wait setState value=GameLobbyState\n"
                        "call onChatMessageSubmit chatString=joiner-says-hello\n"
                        "wait setChatNewString chatString=host-says-hello\n"
                        "call onSetFile path=host_heard.txt&data=heard\n"
                        "call onQuitPostMission\n"
                        "wait setState value=MainState\n"
                        "call onQuitGame\n");

    ASSERT_TRUE(host.start({"host=Missions/Quiet", "server_name=Loopback", "quit_after=120000"}));
    ASSERT_TRUE(host.waitForLog("Command line: serving Missions/Quiet as \"Loopback\"", 60s));
    ASSERT_TRUE(host.waitForLog("Command line: the master service lists the server \"Loopback\"", 30s));
    ASSERT_TRUE(joiner.start({"join=Loopback", "quit_after=90000"}));
    EXPECT_EQ(joiner.game().finish(100s), 0) << joiner.logTail();

    EXPECT_TRUE(joiner.logHas("Command line: joining \"Loopback\" at 127.0.0.1:" + std::to_string(gamePort)))
        << joiner.logTail();
    EXPECT_TRUE(fs::exists(joiner.data() / "missions/quiet.mission")) << "the mission came from the host";
    EXPECT_EQ(readText(joiner.data() / "missions/quiet.mission"), readText(host.data() / "Missions/Quiet.mission"));
    EXPECT_TRUE(joiner.logHas("SetThreadState: 3 -> 4")) << "the download, then the load";
    EXPECT_TRUE(joiner.logHas("SetThreadState: 4 -> 9")) << joiner.logTail();
    EXPECT_TRUE(fs::exists(joiner.data() / "host_heard.txt")) << "the host's chat line reached the player";
    EXPECT_TRUE(joiner.logHas("Command line: left the server"));

    // The host saw the player's line and his leaving, and goes on serving.
    EXPECT_TRUE(waitUntil([&] { return fs::exists(host.data() / "joiner_left.txt"); }, 30s)) << host.logTail();
    EXPECT_TRUE(host.game().running()) << host.logTail();
    EXPECT_FALSE(host.logHas("SetThreadState: 8 ->")) << "the host stays in its lobby:\n" << host.logTail();
    host.game().signal(SIGTERM);
    EXPECT_EQ(host.game().finish(60s), 0) << host.logTail();
    EXPECT_TRUE(host.logHas("Shutdown done"));
}

// What the command line asks for and cannot be done ends the run at once
// with a line saying why and exit status 2.
TEST(CommandLineRoad, WhatCannotBeDoneEndsTheRunWithALineAndStatusTwo)
{
    struct SCase
    {
        std::vector<std::string> arguments;
        std::string line;
    };
    CInstallation game("refused");
    CMasterProgram master(game.root() / "master");
    ASSERT_GT(master.port(), 0) << master.output();
    game.setMaster(master.port());
    game.setInterface(offlineLogin("pilot"));
    const SCase cases[] = {
        {{"host=Missions/NoSuch"}, "Command line: host=Missions/NoSuch: no such mission"},
        {{"play=Tracks/none"}, "Command line: play=Tracks/none: no such track"},
        {{"join=Nobody"}, "Command line: join=Nobody: the master service lists no such server (0 listed)"},
        {{"mission=Missions/Quiet", "host=Missions/Quiet"},
         "Command line: the command line asks for mission= and host=; one flight at a time"},
        {{"record=Tracks/alone"}, "Command line: record= records a flight of mission=, quick_mission=, host= or join="},
        {{"mission=Missions/Quiet", "record=../outside"},
         "Command line: record=../outside: no track of that name can be written inside the data folder"},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("quit_after=90000");
        ASSERT_TRUE(game.start(arguments));
        EXPECT_EQ(game.game().finish(100s), 2) << c.line << "\n" << game.logTail();
        EXPECT_TRUE(game.logHas(c.line + "\n")) << game.logTail();
        EXPECT_TRUE(game.logHas("Shutdown done")) << c.line;
    }
}
