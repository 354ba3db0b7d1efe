/*
 * Feeds typed lines to a real console and checks what each command returns, prints and changes in
 * the root object. The fixture gives m_game a console, lets createConsoleCommands fill it, and
 * releases the commands again before the console pointer is cleared. Commands that post messages
 * are checked on a simulation thread that was not started, where the payload can be compared byte
 * by byte; those that need a live simulation use a second, running thread and look at its state.
 * The later tests cover lines arriving through a pipe, the UI's key gate and the choice to read
 * standard input.
 */
#include "app/ConsoleCommands.h"

#include "GameThreadTestSupport.h"
#include "SimulationDoubles.h"

#include "platform/console/Console.h"
#include "platform/console/ConsoleInput.h"
#include "platform/sound/Sound.h"

#include "tests/support/Wait.h"

#include <unistd.h>

#include <chrono>
#include <thread>

using namespace gametest;

namespace
{
// The registry looks groups up by this text, so it has to match the registered name letter for
// letter.
const std::string GAME_GROUP = "class CGameThread";

class ConsoleCommandsTest : public GameThreadTest
{
protected:
    void SetUp() override
    {
        GameThreadTest::SetUp();
        ASSERT_TRUE(m_console.init(640, 480, 10, 16, 1000, 32));
        // Must precede createConsoleCommands, which registers its commands on this console.
        m_game.m_pConsole = &m_console;
        m_game.createConsoleCommands();
        ASSERT_NE(m_game.m_pConsoleCommands, nullptr);
        // Drops what the set-up printed, so that tests can compare the whole text with one
        // command's output.
        m_print.clear();
    }
    void TearDown() override
    {
        // Done while m_pConsole is still set, because the end of the registry takes its commands
        // off the console. Some tests have released them already, so a second call has to be
        // harmless.
        m_game.releaseConsoleCommands();
        m_game.m_pConsole = nullptr;
        // Only a test that called useRunningSimulation gets here. One of them also stops the
        // thread itself, so uninit may run twice.
        if (m_game.m_pSimulationThread == &m_running)
            m_running.uninit();
        m_game.m_pSimulationThread = nullptr;
        GameThreadTest::TearDown();
    }
    // A simulation thread that serves holds (it drains its own buffer).
    void useRunningSimulation()
    {
        // A failed ASSERT leaves only this helper, not the test: the failure is recorded and the
        // test goes on without a simulation thread.
        ASSERT_TRUE(m_running.init(nullptr, 1.0f));
        m_game.m_pSimulationThread = &m_running;
    }
    // False has several causes: an unknown name, an argument that does not convert, or a command
    // that ran and returned false itself, as "exit 5" does.
    bool run(const char* line) { return m_console.executeLine(line); }

    CDirectConsole m_console;
    SimulationSystem::CSimulationThread m_idle; // never started: posts stay in its buffer
    SimulationSystem::CSimulationThread m_running;
};

TEST_F(ConsoleCommandsTest, TheCommandTableInItsOrder)
{
    EXPECT_EQ(m_game.m_pConsoleCommands->getCommands("class CConsoleCommandCore"), std::vector<std::string>{"help"});
    // "exit" is listed twice because a command is identified by its name together with its
    // argument count: one form takes none, the other takes one.
    const std::vector<std::string> game = {"game_help", "logs",       "start",       "load_single",
                                           "load_server_coal", "load_server", "easy_flight", "exit",
                                           "exit",      "debug_info", "res",         "record",
                                           "load_record", "show_col", "msg",         "end_mission",
                                           "update_missions_cache", "setDFCoalition"};
    EXPECT_EQ(m_game.m_pConsoleCommands->getCommands(GAME_GROUP), game);
    struct SCount
    {
        const char* name;
        int32_t count;
    } const counts[] = {{"help", 0},        {"game_help", 0},   {"logs", 0},        {"start", 0},
                        {"load_single", 1}, {"load_server_coal", 2}, {"load_server", 1}, {"easy_flight", 1},
                        {"exit", 0},        {"exit", 1},        {"debug_info", 1},  {"res", 1},
                        {"record", 1},      {"load_record", 2}, {"show_col", 1},    {"msg", 2},
                        {"end_mission", 0}, {"update_missions_cache", 0}, {"setDFCoalition", 1}};
    for (const SCount& command : counts)
        EXPECT_TRUE(m_console.hasCommand(command.name, command.count)) << command.name << " " << command.count;
    // One core command and eighteen game commands make 19, so the console holds nothing beyond the
    // table above.
    EXPECT_EQ(m_console.getCommandCount(), 19u);
    EXPECT_FALSE(run("net_help")) << "named in the help, never registered";
    EXPECT_TRUE(m_print.contains("Unknown command \"net_help\"\n"));
}

// The texts are compared whole, so a change of wording, spelling or spacing in the help needs the
// same change here.
TEST_F(ConsoleCommandsTest, HelpTextsExactly)
{
    EXPECT_TRUE(run("help"));
    EXPECT_EQ(m_print.text(), "\nUse commands:\n   \"game_help\" - Commands game help;\n   \"net_help\" - Commands net "
                              "help;\n   \"bot_help\" - Commands bot help;\n   \"plane_help\" - Commands plane help;\n   "
                              "\"balloon_help\" - Commands balloon help;\n   \"camera_help\" - Commands camera help;\n   "
                              "\"exit\" - Application exit;\n");
    m_print.clear();
    EXPECT_TRUE(run("game_help"));
    EXPECT_EQ(m_print.text(),
              "\nUse commands:\n   \"load_single\" - Load Single game;\n   \"load_server_coal <missiion name> "
              "<coalition>\"\n   \"load_server <missiion name>\" \n   \"load_client <IP> \"\n   \"load_client <IP> "
              "<password>\"\n   \"load_client_coal <IP> <coalition>\" \n   \"load_client_coal <IP> <password> "
              "<coalition>\" \n   \"easy_flight <string>\" - ... ;\n   \"exit\" - ...;\n   \"exit <num>\" - ...;\n   "
              "\"debug_info <num>\" - ...;\n   \"res <num>\" - ...;\n   \"record <num>\" - ...;\n   \"load_record "
              "<string> <mode>\" - mode: 2=read, 3=read/write;\n   \"show_col <num>\" - ...;\n   \"msg <num> "
              "<string>\" - Send message to 'num' client;\n   \"gebug <num>\" - Debuging;\n   "
              "\"update_missions_cache\" - Updates missions cahce;\n   \"show_airfields\" - Show airfields\n   "
              "\"spawn_object <creatorId> <objectIndex>\" - spawns object\n   \"spawn_object_cancel\" \n   "
              "\"spawn_object_status\" \n");
    m_print.clear();
    CSpectatorCameras cameras;
    // camera_help is not among the commands made at set-up; it can be run only once the camera
    // group is registered.
    EXPECT_TRUE(m_game.m_pConsoleCommands->registerCameraCommands(&cameras));
    EXPECT_TRUE(run("camera_help"));
    EXPECT_EQ(m_print.text(), "\nUse commands:\n   \"AllowSpectrator <0 or 1>\" - set AllowSpectrator;\n");
}

TEST_F(ConsoleCommandsTest, GroupsRegisterAppendAndUnregister)
{
    CConsoleCommandCore& core = *m_game.m_pConsoleCommands;
    CSpectatorCameras cameras;
    ASSERT_TRUE(core.registerCameraCommands(&cameras));
    EXPECT_EQ(core.getCommands(consolecommands::GROUP_CAMERA), (std::vector<std::string>{"camera_help", "AllowSpectator"}));
    EXPECT_TRUE(run("AllowSpectator 1"));
    EXPECT_EQ(cameras.allowSpectator, 1);
    EXPECT_FALSE(run("AllowSpectator yes")) << "text for an int: not called";
    EXPECT_EQ(cameras.allowSpectator, 1);

    // A refused registration leaves the registry as it was: a name the
    // console already has with that argument count.
    const size_t groups = core.getGroupCount();
    // A second manager, so that a call through the new target shows in other and cannot be
    // mistaken for one that reached cameras.
    CSpectatorCameras other;
    CCameraConsoleCommands target(&other);
    // The group name is new, but camera_help without arguments is already on the console, and that
    // alone refuses the registration.
    EXPECT_FALSE(core.registerCommand("class Other", "camera_help",
                                      new console::TCFunctor0<CCameraConsoleCommands, bool>(&target, &CCameraConsoleCommands::printHelp)));
    EXPECT_EQ(core.getGroupCount(), groups) << "a new group that the console refused is gone again";
    EXPECT_FALSE(core.registerCommand(consolecommands::GROUP_CAMERA, "AllowSpectator",
                                      new console::TCFunctor1<CCameraConsoleCommands, bool, int>(&target, &CCameraConsoleCommands::allowSpectator)));
    EXPECT_EQ(core.getCommands(consolecommands::GROUP_CAMERA).size(), 2u);
    // A missing functor is refused as well, even under a free name.
    EXPECT_FALSE(core.registerCommand(consolecommands::GROUP_CAMERA, "x", nullptr));

    // A second command in an existing group is appended.
    EXPECT_TRUE(core.registerCommand(consolecommands::GROUP_CAMERA, "camera_other",
                                     new console::TCFunctor1<CCameraConsoleCommands, bool, int>(&target, &CCameraConsoleCommands::allowSpectator)));
    EXPECT_EQ(core.getCommands(consolecommands::GROUP_CAMERA).back(), "camera_other");
    EXPECT_TRUE(run("camera_other 0"));
    // The value moved from -7 to 0, which shows that the appended command calls its own target.
    EXPECT_EQ(other.allowSpectator, 0);

    // The end of a mission takes the camera group away; the aircraft and
    // bot groups are not there to remove.
    EXPECT_FALSE(core.unregisterGroup(consolecommands::GROUP_PLANE));
    // No simulation thread is set in this test, so the camera group has to go even when there is
    // no thread to stop.
    m_game.stopSimulationMission();
    EXPECT_TRUE(core.getCommands(consolecommands::GROUP_CAMERA).empty());
    EXPECT_FALSE(m_console.hasCommand("camera_help", 0));
    EXPECT_FALSE(m_console.hasCommand("camera_other", 1));
    EXPECT_FALSE(core.unregisterGroup(consolecommands::GROUP_CAMERA)) << "unknown now: nothing changes";
    // Back to the 19 of the set-up: the three camera commands that were added have all gone.
    EXPECT_EQ(m_console.getCommandCount(), 19u);

    m_game.releaseConsoleCommands();
    EXPECT_EQ(m_console.getCommandCount(), 0u) << "the registry's end takes every command off the console";
}

TEST_F(ConsoleCommandsTest, ExitWithAndWithoutANumber)
{
    // The form with a number only prints its line and returns false; the exit request stays 0.
    EXPECT_FALSE(run("exit 5"));
    EXPECT_EQ(m_print.text(), "\"debug <5>\"-not implemented yet!\n");
    EXPECT_EQ(m_game.m_bExitRequest, 0);
    m_print.clear();
    EXPECT_TRUE(run("exit"));
    EXPECT_EQ(m_print.text(), "\"exit\"-not implemented yet!\n");
    // The plain form prints a similar line but does raise the request, which the next update
    // answers with false.
    EXPECT_EQ(m_game.m_bExitRequest, 1);
    EXPECT_FALSE(m_game.update(false)) << "the frame step then ends the program";
}

TEST_F(ConsoleCommandsTest, EasyFlightIsOffOnlyForExactlyOff)
{
    useRunningSimulation();
    struct SCase
    {
        const char* line;
        // Each line expected to give 1 follows an "off", so the flag is known to be 0 before it
        // and the 1 must come from that line. The comparison is case-sensitive and does not read
        // numbers: "OFF" and "0" both turn easy flight on.
        uint8_t flag;
    } const cases[] = {{"easy_flight off", 0}, {"easy_flight OFF", 1}, {"easy_flight off", 0},
                       {"easy_flight 0", 1},   {"easy_flight off", 0}, {"easy_flight \"\"", 1}};
    for (const SCase& test : cases)
    {
        EXPECT_TRUE(run(test.line)) << test.line;
        // Read as soon as the line returns, so the command must have set the flag by then and not
        // leave it to a later step of the thread.
        EXPECT_EQ(m_running.getEasyFlight(), test.flag) << test.line;
    }
}

TEST_F(ConsoleCommandsTest, EndMissionOnlyInTheMissionStates)
{
    EXPECT_FALSE(run("end_mission")) << "no main UI host";
    useMainUI();
    m_game.m_iGameState = GTS_MAIN_MENU;
    EXPECT_FALSE(run("end_mission"));
    EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU);
    // A refusal must also leave the state alone, so both the result and the state are checked for
    // each of these.
    for (int32_t state : {GTS_LOGIN, GTS_MISSION_LOADING, GTS_STATISTICS, GTS_BRIEFING})
    {
        m_game.m_iGameState = state;
        EXPECT_FALSE(run("end_mission")) << state;
        EXPECT_EQ(m_game.m_iGameState, state);
    }
    for (int32_t state : {GTS_SINGLE_GAME, GTS_JOINED_LOBBY, GTS_TRACK_PLAYBACK})
    {
        // Set anew in each round, because a successful end_mission leaves the game in the main
        // menu, where the next one would be refused.
        m_game.m_iGameState = state;
        EXPECT_TRUE(run("end_mission")) << state;
        EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU);
    }
}

TEST_F(ConsoleCommandsTest, SlotCoalitionAndRecordPostsAndSwitches)
{
    EXPECT_FALSE(run("res 3")) << "no simulation thread";
    // The thread that was not started keeps the posts in its buffer, where drainPosts can read
    // them in order.
    m_game.m_pSimulationThread = &m_idle;
    EXPECT_TRUE(run("res 3"));
    EXPECT_TRUE(run("res -1"));
    EXPECT_TRUE(run("setDFCoalition 2"));
    EXPECT_FALSE(run("res three"));
    const auto posts = drainPosts(m_idle);
    // Five lines were typed after the first refusal at most, but "res three" does not convert to a
    // number and must post nothing.
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].first, 16u);
    // The payload is the number as a 32-bit little-endian integer: 3 gives 03 00 00 00, and -1
    // below gives four FF bytes.
    EXPECT_EQ(posts[0].second, (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(posts[1].second, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(posts[2].first, 15u);
    EXPECT_EQ(posts[2].second, (std::vector<uint8_t>{2, 0, 0, 0}));

    // A name is put in first so that the clearing done by "record 0" can be seen.
    std::snprintf(m_game.m_szTrackFile, sizeof(m_game.m_szTrackFile), "flight.trk");
    EXPECT_TRUE(run("record 0"));
    EXPECT_EQ(m_game.m_iTrackMode, 0);
    EXPECT_STREQ(m_game.m_szTrackFile, "");
    EXPECT_TRUE(run("record 7"));
    // The number acts as a switch: 7 is stored as 1. show_col below treats its 5 the same way.
    EXPECT_EQ(m_game.m_iTrackMode, 1);

    m_print.clear();
    EXPECT_TRUE(run("show_col 5"));
    EXPECT_EQ(m_print.text(), "Collision visible: 1\n");
    EXPECT_EQ(m_idle.getCollisionVisible(), 1);
    EXPECT_TRUE(run("debug_info 4"));
    // Unlike the switches above, debug_info passes its number on unchanged, and it goes to the
    // scene, not to the simulation thread.
    EXPECT_EQ(m_scene.getDebugInfo(), 4);
}

TEST_F(ConsoleCommandsTest, StartBeginsTheMissionOnlyFromTheBriefing)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    // The result is true although nothing starts, so the state has to be checked to see whether
    // the mission began.
    EXPECT_TRUE(run("start"));
    EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU);
    useRunningSimulation();
    m_game.m_iGameState = GTS_BRIEFING;
    EXPECT_TRUE(run("start"));
    EXPECT_EQ(m_game.m_iGameState, GTS_SINGLE_GAME);
    EXPECT_EQ(m_running.getCommand(), SimulationSystem::CMD_RUNNING);
}

TEST_F(ConsoleCommandsTest, MessagesAndSoundLogging)
{
    CLobbyMission mission;
    // Set before the thread starts, so that the pointer does not change under a running thread.
    m_running.setMission(&mission);
    useRunningSimulation();
    // The quotes make the two words one argument; msg takes exactly two.
    EXPECT_TRUE(run("msg 2 \"hello there\""));
    ASSERT_EQ(mission.messages.size(), 1u);
    EXPECT_EQ(mission.messages[0], (std::pair<int32_t, std::string>{2, "hello there"}));

    SoundEngine::ISoundManager sound;
    m_game.m_pSoundManager = &sound;
    // The command is a toggle: the first call switches logging on and the second switches it off.
    EXPECT_TRUE(run("logs"));
    EXPECT_TRUE(sound.isLogging());
    EXPECT_TRUE(run("logs"));
    EXPECT_FALSE(sound.isLogging());
    EXPECT_EQ(m_print.text(), "Logging sound...\nStopped logging sound.\n");
    // The sound manager is a local of this test, so the root object must not keep its address into
    // the tear-down.
    m_game.m_pSoundManager = nullptr;
    // Stop the thread first, then detach the mission: it is a local too, and a thread still
    // running could call into it.
    m_running.uninit();
    m_running.setMission(nullptr);
}

TEST_F(ConsoleCommandsTest, LinesFromStandardInputRunInTheFrame)
{
    // A pipe takes the place of standard input: the reader gets the first end and the test types
    // into the second.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    m_game.m_pSimulationThread = &m_idle;
    m_game.m_pConsoleInput = new CConsoleInputReader(ends[0]);
    // With the pipe still empty this call has to return at once; a blocking read would hold up the
    // frame.
    m_game.runConsoleInput();
    EXPECT_TRUE(drainPosts(m_idle).empty()) << "nothing typed: the frame goes on";
    const std::string typed = "res 4\nbogus\n";
    ASSERT_EQ(write(ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> posts;
    // It may take several frames for the typed lines to arrive, so posts are gathered over all of
    // them. "bogus" is typed last, so once it is reported the "res 4" before it has run as well.
    EXPECT_TRUE(test_support::waitFor([&] { return m_print.contains("bogus"); },
                                      [&] {
                                          m_game.runConsoleInput();
                                          for (auto& post : drainPosts(m_idle))
                                              posts.push_back(std::move(post));
                                      }));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].first, 16u);
    EXPECT_TRUE(m_print.contains("Unknown command \"bogus\"\n"));
    // Released before the ends are closed, so that no reader is left on a descriptor that is gone.
    m_game.releaseConsoleCommands();
    close(ends[0]);
    close(ends[1]);
}

TEST_F(ConsoleCommandsTest, TheUIPassesKeysOnlyWhileTheConsoleIsClosed)
{
    CGameInterface* host = useMainUI();
    EXPECT_TRUE(m_game.isUiKeyInputAllowed());
    m_console.setOpen(true);
    EXPECT_FALSE(m_game.isUiKeyInputAllowed());
    // The key gate follows the console at once, but the host learns of the change only through
    // this frame step.
    m_game.runConsoleInput();
    EXPECT_TRUE(host->isConsoleOpen()) << "the frame tells the host";
    m_console.setOpen(false);
    m_game.runConsoleInput();
    EXPECT_FALSE(host->isConsoleOpen());
    m_game.m_pConsole = nullptr;
    EXPECT_TRUE(m_game.isUiKeyInputAllowed()) << "no console";
    // Put back for the tear-down, which releases the commands while the console is still attached.
    m_game.m_pConsole = &m_console;
}

TEST_F(ConsoleCommandsTest, StandardInputIsReadOnlyWhenAsked)
{
    // The fixture has already created the commands; they are released so that
    // createConsoleCommands can run again under the settings of this test.
    m_game.releaseConsoleCommands();
    CFGREADER commandLine("", false, true);
    ASSERT_TRUE(commandLine.ParseLine("console_stdin=0"));
    m_game.m_pCommandLine = &commandLine;
    m_game.createConsoleCommands();
    EXPECT_EQ(m_game.m_pConsoleInput, nullptr);
    m_game.releaseConsoleCommands();
    // The setting now asks for standard input while the command line still says 0, so the two
    // disagree and the result shows which one counts.
    setSetting("system\\console_stdin", 1);
    m_game.createConsoleCommands();
    EXPECT_EQ(m_game.m_pConsoleInput, nullptr) << "the command line wins over the setting";
    // The reader object is a local, so its address must not stay in m_game when the test ends.
    m_game.m_pCommandLine = nullptr;
}
} // namespace
