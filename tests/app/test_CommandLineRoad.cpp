// The user's road from the command line, as real runs of the game
// executable: a long headless mission, hosting and joining in two processes
// through the master service program, and the roads that cannot be done.
// Each run has an installation of its own (tests/support/GameRun.h); a UI
// script of the test's plays the player's part in the menus.
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <regex>

using namespace gamerun;

namespace
{
// Every run ends in seconds (the minute-long one in a minute); these bound a
// slow, loaded machine under the sanitizers.
constexpr int kRunEndsMs = 120000;
constexpr int kMinuteRunEndsMs = 240000;

// The player of these runs: logs in offline as the shipped menu does.
std::string offlineLogin(const std::string& login)
{
    return "uiscript 1\nconnector\nobject root.cppConnector.batch\nframes 1\ncall onGoOffline\n"
           "call onCallLogin login=" +
           login + "&password=&password2=&loginSave=0&passwordSave=0&playOffline=1\n";
}

// The number after the text in the first line that holds it; -1 without one.
long numberAfter(const std::string& text, const std::string& part)
{
    const size_t at = text.find(part);
    return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + part.size(), nullptr, 10);
}

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A host and a player, each with an installation of its own, the master
// service program between them, and the host's game and download ports
// free on loopback.
struct SLoopbackGame
{
    SLoopbackGame(const std::string& hostName, const std::string& joinerName)
        : host(hostName), joiner(joinerName), master(host.root())
    {
    }
    // Both pointed at the master service, the host at its ports.
    testing::AssertionResult prepare()
    {
        gamePort = freeLoopbackPort(SOCK_DGRAM);
        downloadPort = freeLoopbackPort(SOCK_STREAM);
        if (master.port() <= 0)
            return testing::AssertionFailure() << "no master service: " << master.output();
        if (gamePort <= 0 || downloadPort <= 0)
            return testing::AssertionFailure() << "no free loopback port";
        host.useMaster(master.port());
        joiner.useMaster(master.port());
        host.writeStartup("network {\n    tcp_port = " + std::to_string(gamePort) + "\n    downloader_port = " +
                          std::to_string(downloadPort) + "\n}\n");
        return testing::AssertionSuccess();
    }

    const CInstallation host;
    const CInstallation joiner;
    CMasterRun master;
    int gamePort = 0;
    int downloadPort = 0;
};
} // namespace

// A minute of mission time is 3000 steps of the 50 Hz simulation: the run
// resumes the pause the single player's mission takes at tick 125 and ends
// the mission at its time. The mission's log starts with its own date and
// the logged-in user. Headless runs take the clock's time: this one is a
// minute long.
TEST(CommandLineRoad, ASixtySecondMissionStepsItsThreeThousandTicksAndLogsItsDateAndUser)
{
    const CInstallation game("minute");
    game.writeStartup("system {\n    mission_text_log = 1\n    text_log_folder = \"Logs/\"\n}\n");
    game.writeMenu(offlineLogin("pilot") + "wait setState value=MainState\ncall onQuitGame\n");
    CGameRun run(game, {"mission=Missions/Quiet", "mission_time=60000", "quit_after=200000"}, game.root() / "runtime");
    ASSERT_TRUE(run.waitForEnd(kMinuteRunEndsMs));
    EXPECT_EQ(run.status(), 0) << tailOf(run.output());

    const std::string log = game.log();
    EXPECT_TRUE(holds(log, "Command line: the simulation paused itself at tick 125; resuming it")) << tailOf(log);
    const long ticks = numberAfter(firstLineWith(log, "Command line: the mission ran"), "ms, ");
    EXPECT_GE(ticks, 3000) << tailOf(log);
    EXPECT_LE(ticks, 3010) << "the mission ends at its time, not later";
    EXPECT_TRUE(holds(log, "SetThreadState: 5 -> 1"));
    EXPECT_FALSE(holds(log, " Objects at ")) << "the object counts are a networked mission's";

    std::vector<fs::path> firstParts;
    for (const auto& entry : fs::directory_iterator(game.data() / "Logs"))
        if (entry.path().filename().string().find("[0].txt") != std::string::npos)
            firstParts.push_back(entry.path());
    ASSERT_EQ(firstParts.size(), 1u) << "one mission, one first log part";
    const std::string all = readFile(firstParts[0]);
    const std::vector<std::string> part = linesOf(all);
    ASSERT_GE(part.size(), 3u);
    EXPECT_EQ(part[0], "T:0 AType:15 VER:17");
    EXPECT_TRUE(std::regex_search(part[1], std::regex(R"(^T:0 AType:0 GDate:1942\.6\.15 GTime:7:30:0 MFile:Missions/Quiet\.mission )")))
        << "the start record comes first, with the mission's date: " << part[1];
    EXPECT_TRUE(holds(all, "T:0 AType:20 USERID:pilot USERNICKID:pilot\n")) << all.substr(0, 400);
}

// A host and a player who joins it, each a process of its own, meet through
// the master service program: the host logs in, hosts the mission and
// registers it; the player logs in, finds it in the list, downloads the
// mission file it lacks and joins the lobby. A chat line goes each way; the
// player leaves and the host serves on.
TEST(CommandLineRoad, AHostAndAJoiningPlayerMeetThroughTheMasterService)
{
    SLoopbackGame game("host", "joiner");
    ASSERT_TRUE(game.prepare());
    const CInstallation& host = game.host;
    const CInstallation& joiner = game.joiner;
    const int gamePort = game.gamePort;
    fs::remove_all(joiner.data() / "Missions");
    host.writeMenu(offlineLogin("host") +
                   "wait setState value=GameLobbyState\n"
                   "wait setChatNewString chatString=joiner-says-hello\n"
                   "call onChatMessageSubmit chatString=host-says-hello\n"
                   "wait setChatNewString chatString=sysPilotExit;joiner\n"
                   "call onSetFile path=joiner_left.txt&data=left\n");
    joiner.writeMenu(offlineLogin("joiner") +
                     "wait setState value=GameLobbyState\n"
                     "call onChatMessageSubmit chatString=joiner-says-hello\n"
                     "wait setChatNewString chatString=host-says-hello\n"
                     "call onSetFile path=host_heard.txt&data=heard\n"
                     "call onQuitPostMission\n"
                     "wait setState value=MainState\n"
                     "call onQuitGame\n");

    CGameRun hosting(host, {"host=Missions/Quiet", "server_name=Loopback", "quit_after=200000"}, host.root() / "runtime");
    ASSERT_TRUE(waitForText([&] { return host.log(); }, "Command line: serving Missions/Quiet as \"Loopback\"", kRunEndsMs));
    ASSERT_TRUE(waitForText([&] { return host.log(); }, "Command line: the master service lists the server \"Loopback\"",
                            kRunEndsMs));
    CGameRun joining(joiner, {"join=Loopback", "quit_after=150000"}, joiner.root() / "runtime");
    ASSERT_TRUE(joining.waitForEnd(kRunEndsMs));
    EXPECT_EQ(joining.status(), 0) << tailOf(joining.output());

    const std::string joined = joiner.log();
    EXPECT_TRUE(holds(joined, "Command line: joining \"Loopback\" at 127.0.0.1:" + std::to_string(gamePort)))
        << tailOf(joined);
    EXPECT_TRUE(fs::exists(joiner.data() / "missions/quiet.mission")) << "the mission came from the host";
    EXPECT_EQ(readFile(joiner.data() / "missions/quiet.mission"), readFile(host.data() / "Missions/Quiet.mission"));
    EXPECT_TRUE(holds(joined, "SetThreadState: 3 -> 4")) << "the download, then the load";
    EXPECT_TRUE(holds(joined, "SetThreadState: 4 -> 9")) << tailOf(joined);
    EXPECT_TRUE(fs::exists(joiner.data() / "host_heard.txt")) << "the host's chat line reached the player";
    EXPECT_TRUE(holds(joined, "Command line: left the server"));

    // The host saw the player's line and his leaving, and goes on serving.
    EXPECT_TRUE(waitForText([&] { return fs::exists(host.data() / "joiner_left.txt") ? std::string("left") : host.log(); },
                            "left", kRunEndsMs));
    EXPECT_TRUE(hosting.running()) << tailOf(host.log());
    EXPECT_FALSE(holds(host.log(), "SetThreadState: 8 ->")) << "the host stays in its lobby:\n" << tailOf(host.log());
    hosting.terminate();
    ASSERT_TRUE(hosting.waitForEnd(kRunEndsMs));
    EXPECT_EQ(hosting.status(), 0) << tailOf(hosting.output());
    EXPECT_TRUE(holds(host.log(), "Shutdown done"));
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
    const CInstallation game("refused");
    CMasterRun master(game.root());
    ASSERT_GT(master.port(), 0) << master.output();
    game.useMaster(master.port());
    game.writeMenu(offlineLogin("pilot"));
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
        arguments.push_back("quit_after=150000");
        CGameRun run(game, arguments, game.root() / "runtime");
        ASSERT_TRUE(run.waitForEnd(kRunEndsMs)) << c.line;
        EXPECT_EQ(run.status(), 2) << c.line << "\n" << tailOf(run.output());
        EXPECT_TRUE(holds(game.log(), c.line + "\n")) << tailOf(game.log());
        EXPECT_TRUE(holds(game.log(), "Shutdown done")) << c.line;
    }
}

// The object counts a game printed every 10 s of mission time, in order:
// aircraft, vehicles and ships of each "Objects at" line.
std::vector<std::array<long, 3>> objectCounts(const std::string& log)
{
    std::vector<std::array<long, 3>> counts;
    for (const std::string& line : linesOf(log))
        if (holds(line, " Objects at "))
            counts.push_back({numberAfter(line, "(aircraft "), numberAfter(line, ", vehicles "), numberAfter(line, ", ships ")});
    return counts;
}

// The quick mission, generated on the host and hosted there, runs on the
// server while a player joins it from a process of his own: both print the
// objects they hold every 10 s of mission time, the same aircraft, vehicles
// and ships on both sides; the player leaves after his 25 s and the server
// goes on to the mission's end at 40 s.
TEST(CommandLineRoad, AHostedQuickMissionRunsOnWhileAJoiningPlayerSeesItsObjectsAndLeaves)
{
    SLoopbackGame game("hostrun", "joinrun");
    ASSERT_TRUE(game.prepare());
    const CInstallation& host = game.host;
    const CInstallation& joiner = game.joiner;
    const std::string quit = "wait setState value=MainState\ncall onQuitGame\n";
    host.writeMenu(offlineLogin("host") + quit);
    {
        CGameRun generating(host, {"quick_mission=tvd=1&loc_filename=front&hmap=front&date=12.07.1917&time=10:30:00&playersquad=102001",
                                   "quick_seed=7", "mission_time=100", "quit_after=150000"},
                            host.root() / "runtime");
        ASSERT_TRUE(generating.waitForEnd(kRunEndsMs));
        ASSERT_EQ(generating.status(), 0) << tailOf(generating.output());
    }
    ASSERT_TRUE(fs::exists(host.data() / "Generated/quick.msnbin")) << tailOf(host.log());

    host.writeMenu(offlineLogin("host") + "wait setState value=GameLobbyState\n" + quit);
    joiner.writeMenu(offlineLogin("joiner") + "wait setState value=GameLobbyState\n" + quit);
    CGameRun hosting(host, {"host=Generated/quick", "server_name=Loopback", "mission_time=40000", "quit_after=200000"},
                     host.root() / "runtime");
    ASSERT_TRUE(waitForText([&] { return host.log(); }, "Command line: the master service lists the server \"Loopback\"",
                            kRunEndsMs));
    CGameRun joining(joiner, {"join=Loopback", "mission_time=25000", "quit_after=150000"}, joiner.root() / "runtime");
    ASSERT_TRUE(joining.waitForEnd(kRunEndsMs));
    EXPECT_EQ(joining.status(), 0) << tailOf(joining.output());
    const std::string joined = joiner.log();
    EXPECT_TRUE(holds(joined, "Command line: joined \"Loopback\", mission ")) << tailOf(joined);
    EXPECT_TRUE(holds(joined, "Command line: the mission ran ")) << tailOf(joined);
    EXPECT_TRUE(holds(joined, "ticks; leaving the server\n")) << tailOf(joined);
    EXPECT_TRUE(holds(joined, "Command line: left the server\n")) << tailOf(joined);

    // The server goes on after the player has left, to its mission's end.
    EXPECT_TRUE(hosting.running()) << tailOf(host.log());
    ASSERT_TRUE(hosting.waitForEnd(kRunEndsMs));
    EXPECT_EQ(hosting.status(), 0) << tailOf(hosting.output());
    const std::string hosted = host.log();
    EXPECT_TRUE(holds(hosted, "ticks; ending the hosted game\n")) << tailOf(hosted);
    EXPECT_TRUE(holds(hosted, "Command line: the hosted game has ended\n")) << tailOf(hosted);

    // Both sides hold the same craft: the quick mission's twelve AI aircraft
    // (the player's fighter is made only for a player), its column, train
    // and steamer.
    const auto served = objectCounts(hosted);
    const auto seen = objectCounts(joined);
    ASSERT_EQ(served.size(), 4u) << "every 10 s of the 40\n" << tailOf(hosted);
    ASSERT_EQ(seen.size(), 2u) << "every 10 s of the 25\n" << tailOf(joined);
    EXPECT_GT(served[0][0], 0);
    EXPECT_GT(served[0][1], 0);
    EXPECT_GT(served[0][2], 0);
    for (const auto& counts : served)
        EXPECT_EQ(counts, served[0]) << "nothing is lost in the first 40 s";
    for (const auto& counts : seen)
        EXPECT_EQ(counts, served[0]) << "the player sees the server's craft";
}
