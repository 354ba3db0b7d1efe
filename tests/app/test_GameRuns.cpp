// The game as a user runs it, each run a process of this build's
// executable in an installation of its own: every shipped mission flies for
// 10 s without an error line; the help; unknown and malformed command-line
// words; a mission that is not there; a second instance; a missing data
// folder; and the files that do not read (mission, landscape, aircraft,
// template), each named with its file and line, the run ending with its
// exit status instead of flying something else.
#include "tests/support/GameRun.h"

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

using namespace gamerun;

namespace
{
// A run of a mission or a failure ends in seconds; these bound a slow,
// loaded machine under the sanitizers.
constexpr int kRunEndsMs = 120000;
constexpr int kMissionTimeMs = 10000;

// The lines of a run that report a fault: an error, an assert, a file that
// is not there, a sanitizer's report.
std::vector<std::string> errorLines(const std::string& text)
{
    static const char* const kMarks[] = {"error",     "assert",       "cannot", "can not",    "can`t",
                                         "could not", "undefined",    "not found", "failed",  "refused",
                                         "not opened", "not loaded",  "warning", "leak",       "not read"};
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text))
    {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* mark : kMarks)
            if (lower.find(mark) != std::string::npos)
            {
                found.push_back(line);
                break;
            }
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The missions the installation ships, by the names the command line takes.
std::vector<std::string> shippedMissions()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(shippedData() / "Missions"))
    {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".mission" || extension == ".msnbin"))
            names.push_back("Missions/" + entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
} // namespace

// Every shipped mission, all at once, each in its own installation: 10 s of
// flight, back to the menu, out through the quit button; nothing in the log
// or on the terminal reports a fault.
TEST(GameRunTest, EveryShippedMissionFliesTenSecondsWithoutAnErrorLine)
{
    const std::vector<std::string> missions = shippedMissions();
    ASSERT_FALSE(missions.empty()) << "no missions in " << (shippedData() / "Missions");
    struct SFlight
    {
        std::string mission;
        std::unique_ptr<CInstallation> installation;
        std::unique_ptr<CGameRun> run;
    };
    std::vector<SFlight> flights;
    for (size_t i = 0; i < missions.size(); ++i)
    {
        SFlight flight{missions[i], std::make_unique<CInstallation>("mission" + std::to_string(i)), nullptr};
        flight.installation->useMenu("fly_command_line.gfx");
        flight.run = std::make_unique<CGameRun>(
            *flight.installation,
            std::vector<std::string>{"mission=" + missions[i], "mission_time=" + std::to_string(kMissionTimeMs),
                                     "quit_after=" + std::to_string(kRunEndsMs)},
            flight.installation->root() / "runtime");
        flights.push_back(std::move(flight));
    }
    for (SFlight& flight : flights)
    {
        SCOPED_TRACE(flight.mission);
        ASSERT_TRUE(flight.run->waitForEnd(kRunEndsMs + 30000));
        const std::string log = flight.installation->log();
        EXPECT_EQ(flight.run->status(), 0) << tailOf(flight.run->output());
        EXPECT_NE(log.find("Command line: mission " + flight.mission + " for 10000 ms"), std::string::npos) << log;
        EXPECT_NE(log.find("SetThreadState: 12 -> 5"), std::string::npos) << "it flew";
        EXPECT_NE(log.find("Command line: mission ended"), std::string::npos) << tailOf(log);
        EXPECT_NE(log.find("Shutdown done"), std::string::npos) << tailOf(log);
        EXPECT_EQ(joined(errorLines(log)), "") << "in game.log";
        EXPECT_EQ(joined(errorLines(flight.run->output())), "") << "on the terminal";
    }
}

// "--help" and "-h" list every key, one line each, and start nothing: no
// data folder is needed and no lock is taken.
TEST(GameRunTest, TheHelpListsEveryKeyOnALineOfItsOwnAndStartsNothing)
{
    const CInstallation installation("help", false);
    for (const char* word : {"--help", "-h"})
    {
        SCOPED_TRACE(word);
        const fs::path runtime = installation.root() / (std::string("runtime") + word);
        CGameRun run(installation, {word}, runtime);
        ASSERT_TRUE(run.waitForEnd(kRunEndsMs));
        EXPECT_EQ(run.status(), 0);
        const std::vector<std::string> lines = linesOf(run.output());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Usage: game [key=value ...]");
        for (const SCommandLineKey& key : commandLineKeys())
        {
            const std::string start = "  " + std::string(key.name) + (*key.value ? "=" : "");
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(start, 0) == 0; }),
                      1)
                << key.name << " in\n" << run.output();
        }
        EXPECT_TRUE(fs::is_empty(runtime)) << "no lock";
    }
}

// An unknown key and a word that cannot be read are logged as skipped, and
// the run goes on to the menu and ends as its menu asks.
TEST(GameRunTest, AnUnknownKeyAndAMalformedWordAreSkippedAndTheRunGoesOn)
{
    const CInstallation installation("unknown");
    installation.useMenu("quit_at_menu.gfx");
    const std::string longName(70, 'n');
    CGameRun run(installation, {"bogus=1", longName + "=1", "quit_after=" + std::to_string(kRunEndsMs)},
                 installation.root() / "runtime");
    ASSERT_TRUE(run.waitForEnd(kRunEndsMs + 30000));
    EXPECT_EQ(run.status(), 0) << tailOf(run.output());
    const std::vector<std::string> log = linesOf(installation.log());
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(withoutTime(log[0]), "Start-up");
    EXPECT_EQ(withoutTime(log[1]), "Start-up: command line:1: name longer than 63 characters; the word \"" +
                                       std::string(40, 'n') + "...\" (72 bytes) is skipped");
    EXPECT_EQ(withoutTime(log[2]), "Start-up: command line:1: unknown key 'bogus' is skipped (--help lists the keys)");
    const std::string text = installation.log();
    EXPECT_NE(text.find("Start-up done"), std::string::npos);
    EXPECT_NE(text.find("SetThreadState: 2 -> 1"), std::string::npos) << "the run went on to the menu";
}

// A mission name that names no mission ends the run with one line and
// status 2, at once: nothing else is loaded or flown.
TEST(GameRunTest, AMissionThatIsNotThereEndsTheRunWithStatusTwo)
{
    const CInstallation installation("nomission");
    installation.useMenu("stay.gfx");
    CGameRun run(installation, {"mission=Missions/Nope", "quit_after=" + std::to_string(kRunEndsMs)},
                 installation.root() / "runtime");
    ASSERT_TRUE(run.waitForEnd(kRunEndsMs + 30000));
    EXPECT_EQ(run.status(), EXIT_COMMAND_LINE_FAILED);
    const std::string log = installation.log();
    EXPECT_EQ(firstLineWith(log, "Command line:"),
              "Command line: no mission Missions/Nope (no Missions/Nope.msnbin, .mission or .cmpbin); the run ends");
    EXPECT_EQ(log.find("LOADING IN PROGRESS"), std::string::npos) << log;
    EXPECT_NE(log.find("Shutdown done"), std::string::npos);
}

// A second run of the same user while the first runs: the message, status
// 3, and the first goes on undisturbed until it is closed.
TEST(GameRunTest, ASecondInstanceShowsItsMessageAndEndsWithStatusThree)
{
    const CInstallation installation("second");
    installation.useMenu("stay.gfx");
    const fs::path runtime = installation.root() / "runtime";
    CGameRun first(installation, {"quit_after=" + std::to_string(kRunEndsMs)}, runtime);
    ASSERT_TRUE(waitForText([&] { return installation.log(); }, "SetThreadState: 2 -> 1", kRunEndsMs));

    CGameRun second(installation, {"quit_after=1000"}, runtime);
    ASSERT_TRUE(second.waitForEnd(kRunEndsMs));
    EXPECT_EQ(second.status(), EXIT_ALREADY_RUNNING);
    const std::vector<std::string> lines = linesOf(second.output());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "[Error starting \"Pellion-Drovane Qen\"] Another instance of \"Pellion-Drovane Qen Editor\" "
                        "or \"Pellion-Drovane Qen Game\" application is already running");
    EXPECT_EQ(lines.size(), 1u) << second.output();

    first.terminate();
    ASSERT_TRUE(first.waitForEnd(kRunEndsMs));
    EXPECT_EQ(first.status(), 0) << tailOf(first.output());
    const std::string log = installation.log();
    EXPECT_NE(log.find("Shutdown done"), std::string::npos) << "the first instance's own log, whole";
    EXPECT_EQ(log.find("Start-up\n", log.find("Start-up\n") + 1), std::string::npos) << "one run wrote it";
}

// Without its data folder the game says so and ends with status 1, and
// leaves nothing behind: not in the folder it was started in, not in its
// installation, not in the lock folder.
TEST(GameRunTest, WithoutADataFolderTheGameEndsWithStatusOneAndWritesNothing)
{
    const CInstallation installation("nodata", false);
    const fs::path start = scratchFolder("nodata_start");
    const fs::path runtime = scratchFolder("nodata_runtime");
    CGameRun run(installation, {"quit_after=1000"}, runtime, start);
    ASSERT_TRUE(run.waitForEnd(kRunEndsMs));
    EXPECT_EQ(run.status(), EXIT_STARTUP_FAILED);
    const std::vector<std::string> lines = linesOf(run.output());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "WinMain: no data folder '" + (installation.root() / "data").string() +
                            "'; the game does not start");
    EXPECT_TRUE(fs::is_empty(start)) << "nothing in the start folder";
    EXPECT_TRUE(fs::is_empty(runtime)) << "no lock";
    std::vector<std::string> installed;
    for (const fs::directory_entry& entry : fs::directory_iterator(installation.root()))
        installed.push_back(entry.path().filename().string());
    EXPECT_EQ(installed, std::vector<std::string>{"bin"});
    fs::remove_all(start);
    fs::remove_all(runtime);
}

// Each file that does not read is named with its file and line in the first
// line that names it; the run ends with status 2 and flies nothing.
TEST(GameRunTest, AFileThatDoesNotReadIsNamedWithItsLineAndTheRunEndsWithStatusTwo)
{
    struct SCase
    {
        const char* what;
        std::vector<std::string> files; // from the test data's "runs"
        std::vector<std::string> words;
        const char* named;              // what the first line names
        std::string line;               // that line
        bool inOutput;                  // the generator's log goes to the terminal only
    };
    const std::vector<SCase> cases = {
        {"mission", {"Missions/Broken.mission"}, {"mission=Missions/Broken"}, "Broken.mission:",
         "Mission Missions/Broken.mission not opened: Missions/Broken.mission:5: unterminated string", false},
        {"landscape",
         {"Missions/BadMap.mission", "landscapes/broken.landscape"},
         {"mission=Missions/BadMap"},
         "broken.landscape:",
         "Mission Missions/BadMap.mission not opened: map 'broken' does not load: landscapes/broken.landscape:3: "
         "unknown key 'bogus'",
         false},
        {"aircraft configuration",
         {"Missions/BadPlane.mission", "LuaScripts/WorldObjects/Planes/broken_test.txt"},
         {"mission=Missions/BadPlane"},
         "broken_test.txt:",
         "LuaScripts/WorldObjects/Planes/broken_test.txt:3: unterminated string",
         false},
        {"aircraft type",
         {"Missions/BadTypes.mission", "LuaScripts/WorldObjects/Planes/typed_test.txt", "Physics/Broken.cfg"},
         {"mission=Missions/BadTypes"},
         "Broken.cfg:",
         "Aircraft types not loaded: Physics/Broken.cfg:3: wing_area must lie in 0.100000 .. 10000.000000",
         false},
        {"template",
         {"scg/1/templates/test/broken/broken.mt"},
         {"quick_mission=tvd=1&loc_filename=front&missiontype=test&starttype=broken"},
         "broken.mt:",
         "[parser]:error: scg\\1\\templates\\test\\broken\\broken.mt:5: statement not read",
         true},
    };
    struct SRun
    {
        std::unique_ptr<CInstallation> installation;
        std::unique_ptr<CGameRun> run;
    };
    std::vector<SRun> runs;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        auto installation = std::make_unique<CInstallation>("badfile" + std::to_string(i));
        installation->useMenu("stay.gfx");
        installation->add(c.files);
        if (std::string(c.what) == "aircraft type")
            std::ofstream(installation->data() / "Physics" / "Planes.cfg", std::ios::app) << "plane = Broken.cfg\n";
        std::vector<std::string> words = c.words;
        words.push_back("quit_after=" + std::to_string(kRunEndsMs));
        auto run = std::make_unique<CGameRun>(*installation, words, installation->root() / "runtime");
        runs.push_back({std::move(installation), std::move(run)});
    }
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.what);
        CGameRun& run = *runs[i].run;
        ASSERT_TRUE(run.waitForEnd(kRunEndsMs + 30000));
        const std::string log = runs[i].installation->log();
        EXPECT_EQ(run.status(), EXIT_COMMAND_LINE_FAILED) << tailOf(run.output());
        EXPECT_EQ(firstLineWith(c.inOutput ? run.output() : log, c.named), c.line);
        EXPECT_NE(log.find("; the run ends"), std::string::npos) << tailOf(log);
        EXPECT_EQ(log.find("SetThreadState: 12 -> 5"), std::string::npos) << "nothing flew";
        EXPECT_NE(log.find("Shutdown done"), std::string::npos) << tailOf(log);
    }
}
