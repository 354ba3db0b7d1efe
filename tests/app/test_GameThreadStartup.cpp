/*
 * Runs the game's start-up, frame loop and shutdown in the fixture's folder and checks the traces
 * they leave: global service pointers, printed lines, the trace log, message boxes and the saved
 * settings. Most tests go the same way: put files or a command line in place, call init, look at
 * the game, call shutdown, then read what the shutdown wrote. That order matters, because shutdown
 * sets the service pointers back to null and the saved settings are read after it. The thread
 * count taken before the start-up is the baseline for finding threads left running. A
 * parameterised fixture repeats this for start-ups that fail, and another swaps the folder's
 * contents for the shipped data and lets the menu movie end the run.
 */
#include "app/GameThreadStartup.h"
#include "tests/app/StartupTestSupport.h"
#include "tests/support/Headsets.h"

#include "app/SRSProcess.h"
#include "objects/GameObjectFactory.h"
#include "online/InetServiceThread.h"
#include "platform/core/Print.h"
#include "platform/graphics/Effects.h"
#include "platform/render/TexCache.h"
#include "platform/sound/Sound.h"
#include "platform/steam/Steam.h"
#include "platform/uikit/Transcript.h"
#include "simulation/SimulationThread.h"
#include "ui/UI4Movie.h"

#include <chrono>

#include <cmath>

namespace
{
using startuptest::StartupTest;

TEST_F(StartupTest, BuildsEveryServiceInOrderAndTheShutdownLeavesNothingRunning)
{
    // An ASSERT, since the checks below follow pointers that only a successful init has filled.
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    EXPECT_TRUE(m_game.m_bInitialised);
    // The pieces are listed in the order they must be printed: the simulation thread starts and
    // the object factory ends between progress 80 and 90, and the online-service thread starts
    // before the main movie is named.
    EXPECT_TRUE(startuptest::inOrder(m_print.text(), {"progress 0", "progress 50", "progress 80",
                                                      "simulation thread started", "object factory over",
                                                      "progress 90", "online-service thread started",
                                                      "main movie swf\\interface.gfx", "Start-up done"}));

    // What each step left, as the later steps and the frame step rely on it.
    ASSERT_NE(RendAPI::pRenderApi, nullptr);
    EXPECT_EQ(RendAPI::pRenderApi->getSettings().width, 1280);
    EXPECT_EQ(RendAPI::pRenderApi->getSettings().height, 768);
    EXPECT_EQ(RendAPI::pRenderApi->getLostCallback(), static_cast<RendAPI::OnLostCallback*>(&m_game));
    EXPECT_TRUE(RendAPI::pRenderApi->hasSurface(HUD_SURFACE));
    EXPECT_TRUE(RendAPI::pRenderApi->hasSurface(HUD_DEPTH));
    ASSERT_NE(g_pTexCache, nullptr);
    EXPECT_EQ(g_pTexCache->getEntries(), 620);
    EXPECT_EQ(g_pTexCache->getPageSize(), 4096);
    ASSERT_NE(SoundEngine::pSoundManager, nullptr);
    EXPECT_TRUE(SoundEngine::pSoundManager->hasBank(SOUND_BANK));
    ASSERT_NE(m_game.m_pSimulationThread, nullptr);
    EXPECT_TRUE(m_game.m_pSimulationThread->isStarted());
    ASSERT_NE(m_game.m_pObjectFactory, nullptr);
    EXPECT_EQ(m_game.m_pObjectFactory->getConfigPaths().size(), 2u);
    ASSERT_NE(m_game.m_pInetService, nullptr);
    EXPECT_TRUE(m_game.m_pInetService->isStarted());
    ASSERT_NE(m_game.m_pUIThread, nullptr);
    // The qualified name calls CThread's own isActive, even if the UI thread's class has another
    // function of that name.
    EXPECT_FALSE(m_game.m_pUIThread->CThread::isActive()) << "the splash thread ends before the main movie loads";
    ASSERT_NE(m_game.m_pMainUI, nullptr);
    EXPECT_NE(m_game.m_pMainUI->getMovie(), nullptr);
    EXPECT_NE(m_game.m_pCompanionWatcher, nullptr);
    EXPECT_EQ(m_game.m_pInputInterface->getStartupNotifications(), 2);
    EXPECT_EQ(m_game.m_pInputInterface->getFlags(), INPUT_FLAGS_VR) << "\"graphics\\or_enable\" defaults to 1";
    EXPECT_EQ(m_game.m_pInputInterface->getMapPath(), ".\\input\\default.map");
    EXPECT_EQ(m_game.m_fUiWidth, 1280.0f);
    // Half of the 1280 by 768 output: 640 and 384.
    EXPECT_EQ(m_game.m_fCursorX, 640.0f) << "with \"input\\exclusive\" 1 the UI mouse starts in the centre";
    EXPECT_EQ(m_game.m_fCursorY, 384.0f);
    EXPECT_EQ(m_game.m_iGameState, GTS_STARTUP);

    // The console's control first, then the global controls in their order.
    const std::vector<std::string>& order = m_game.m_pInputBuffer->getOrder();
    // One more than the table, for the console's control in front. It is an ASSERT because the
    // loop below indexes order up to that size.
    ASSERT_EQ(order.size(), std::size(GLOBAL_CONTROLS) + 1);
    EXPECT_EQ(order[0], CONTROL_CONSOLE);
    for (size_t i = 0; i < std::size(GLOBAL_CONTROLS); ++i)
    {
        EXPECT_EQ(order[i + 1], GLOBAL_CONTROLS[i].name);
        // Axis controls carry the GUI mouse curve, and every other kind has an empty curve name.
        EXPECT_EQ(m_game.m_pInputBuffer->getControl(order[i + 1])->curve,
                  GLOBAL_CONTROLS[i].kind == inputinterface::CONTROL_AXIS ? GUI_MOUSE_CURVE : "");
    }
    // The whole text is compared, so an added, missing or reordered line fails as well.
    EXPECT_EQ(startuptest::readFile(m_folder.path() / "graphics" / "filter_settings.inc"),
              "MipFilter=LINEAR;\nMagFilter=LINEAR;\nMinFilter=ANISOTROPIC;\nMaxAnisotropy=4;");
    EXPECT_FALSE(m_game.m_bSteamInitialised) << "no \"steam\\user_id\": no client";
    EXPECT_EQ(m_game.m_uSteamId, 0u);
    EXPECT_FALSE(m_print.contains("SetThreadState")) << "the state machine moves on the first frame only";

    m_game.shutdown();
    EXPECT_FALSE(m_game.m_bInitialised);
    // Compared with the count from before the start-up, so that threads the test program already
    // had are not taken for leftovers.
    EXPECT_EQ(waitForAllThreads(m_iThreadsBefore), m_iThreadsBefore) << "a service thread is still running";
    // The game object outlives its shutdown, so both the globals and the game's own members can be
    // read here. A pointer that is not null would lead to a service that has already ended.
    EXPECT_EQ(RendAPI::pRenderApi, nullptr);
    EXPECT_EQ(g_pTexCache, nullptr);
    EXPECT_EQ(SoundEngine::pSoundManager, nullptr);
    EXPECT_EQ(input::g_pInputInterface, nullptr);
    EXPECT_EQ(g_pChunkSystem, nullptr);
    EXPECT_EQ(effect::pPlayerMan, nullptr);
    EXPECT_EQ(effect::pResourceManager, nullptr);
    EXPECT_EQ(m_game.m_pSimulationThread, nullptr);
    EXPECT_EQ(m_game.m_pMainUI, nullptr);
    EXPECT_EQ(m_game.m_pInetService, nullptr);

    // The first save writes every start-up key with its default.
    const std::string saved = savedSettings();
    // The settings are written with strings in quotes and floats with five decimals, so the
    // expected pieces have that form: a volume of 1 is looked for as "1.00000".
    for (const char* line : {"fps_limit = 60", "win_width = 1280", "exclusive = 1", "language = \"eng\"",
                             "volume = 1.00000", "or_ca = 0.00000", "multisampling = 2", "modes = 0"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    EXPECT_NE(startuptest::readFile(m_folder.path() / TRACE_LOG_FILE).find("Shutdown done"), std::string::npos)
        << "the trace log holds the run";
}

// Opening the trace log moves the log already there to the kept name and starts a new one. Each
// pass below stands for one run: open, print a line, end the log, then read both files.
TEST_F(StartupTest, EachRunKeepsThePreviousRunsTraceLogBesideItsOwn)
{
    const std::filesystem::path log = m_folder.path() / TRACE_LOG_FILE;
    const std::filesystem::path kept = m_folder.path() / TRACE_LOG_KEPT_FILE;
    // No log before: none is kept, and the run's own opens.
    openTraceLog();
    CGPrintf("first run\n");
    core::setTraceLog("");
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_NE(startuptest::readFile(log).find("first run"), std::string::npos);
    // Each later run keeps the one before it, and only that one.
    const char* previous = "first run";
    // In the pass for "third run", the kept file must hold exactly the second run's log, and the
    // new log must not mention "second run".
    for (const char* run : {"second run", "third run"})
    {
        SCOPED_TRACE(run);
        // Read before openTraceLog, which replaces this file; afterwards the text is found under
        // the kept name only.
        const std::string before = startuptest::readFile(log);
        openTraceLog();
        CGPrintf("%s\n", run);
        core::setTraceLog("");
        EXPECT_EQ(startuptest::readFile(kept), before);
        const std::string now = startuptest::readFile(log);
        EXPECT_NE(now.find(run), std::string::npos);
        // Shows that the log was begun afresh and not appended to.
        EXPECT_EQ(now.find(previous), std::string::npos) << now;
        previous = run;
    }
}

TEST_F(StartupTest, TheFirstFrameMovesToTheLoginStateAndTheUIScriptEndsTheRun)
{
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    int frames = 0;
    // The loop ends when frame returns false, and that last frame is not counted. The bound of 200
    // turns a run that does not end by itself into a failed check instead of a test that hangs.
    while (m_game.frame() && frames < 200)
        ++frames;
    EXPECT_LT(frames, 200) << "the UI's \"onQuitGame\" ends the run";
    EXPECT_EQ(m_game.m_iGameState, GTS_LOGIN);
    // The line break belongs to the text looked for: without it a longer state number such as 20
    // would match too.
    EXPECT_TRUE(m_print.contains("SetThreadState: 0 -> 2\n"));
    m_game.shutdown();
    EXPECT_EQ(waitForAllThreads(m_iThreadsBefore), m_iThreadsBefore);
}

TEST_F(StartupTest, StoredSettingsAndTheCommandLineShapeTheStartUp)
{
    // The file switches "or_enable" on and the command line switches it off, so the result tells
    // which of the two wins. "exclusive" is not in the file, so there the command line is set
    // against the default of 1.
    writeSettings("graphics\n{\n    fullscreen = 1\n    full_width = 0\n    VSync = 1\n    or_enable = 1\n}\n"
                  "steam\n{\n    user_id = 76561197960287930\n}\n");
    CFGREADER commandLine;
    ASSERT_TRUE(commandLine.ParseLine("exclusive=0 or_enable=0"));
    ASSERT_TRUE(m_game.init(nullptr, nullptr, &commandLine));

    // Full screen without a width: the last display mode the renderer lists.
    EXPECT_EQ(RendAPI::pRenderApi->getSettings().width, 1920);
    EXPECT_EQ(RendAPI::pRenderApi->getSettings().height, 1080);
    EXPECT_TRUE(RendAPI::pRenderApi->getSettings().vsync);
    EXPECT_EQ(m_game.m_pInputInterface->getFlags(), INPUT_FLAGS) << "the command line switched VR off";
    EXPECT_TRUE(m_game.m_bSteamInitialised);
    // The id does not fit into 32 bits, so this also checks that it is read at full width.
    EXPECT_EQ(m_game.m_uSteamId, 76561197960287930ull);
    EXPECT_EQ(m_game.m_fCursorX, 0.0f) << "with \"input\\exclusive\" 0 the UI mouse is not centred";

    m_game.shutdown();
    EXPECT_FALSE(steam::isStarted());
    const std::string saved = savedSettings();
    EXPECT_NE(saved.find("exclusive = 0"), std::string::npos) << "the command line's value is saved";
    EXPECT_NE(saved.find("user_id = 76561197960287930"), std::string::npos) << "a key nobody defines stays";
}

TEST_F(StartupTest, ADamagedSettingsFileIsTracedKeptAsBadAndItsGoodPartSaved)
{
    // The faulty string opens on the seventh line: "graphics", its brace, "fps_limit", the closing
    // brace, "interface", its brace, "language". The closing quote is absent, while "fps_limit"
    // comes before the fault and is complete.
    const std::string damaged = "graphics\n{\n    fps_limit = 30\n}\ninterface\n{\n    language = \"cut\n}\n";
    writeSettings(damaged);
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    EXPECT_TRUE(m_print.contains("Start-up: startup.cfg loaded with a fault at line 7; the settings after it take "
                                 "their defaults\n"))
        << m_print.text();
    // A file that is there but damaged must not be reported as a missing one.
    EXPECT_FALSE(m_print.contains("no startup.cfg yet"));
    EXPECT_EQ(m_game.m_settings.m_fpsLimit.getValue(), 30) << "the setting before the fault is in effect";
    m_game.shutdown();

    // The kept copy must equal the damaged text in full, because startup.cfg itself is written
    // anew by the save.
    EXPECT_EQ(startuptest::readFile(m_folder.path() / "startup.cfg.bad"), damaged);
    const std::string log = startuptest::readFile(m_folder.path() / TRACE_LOG_FILE);
    // The fault is told twice: once when the file is loaded, and again after "Shutdown", when the
    // save keeps the damaged file under its new name. The second line also gives the reader's
    // reason.
    EXPECT_TRUE(startuptest::inOrder(log, {"loaded with a fault at line 7", "Shutdown\n",
                                           "Settings: startup.cfg loaded with a fault at line 7 (startup.cfg:7: "
                                           "unterminated string); the damaged file is kept as startup.cfg.bad\n"}));
    const std::string saved = savedSettings();
    // The value from the good part, 30, is saved in place of the default, 60.
    EXPECT_NE(saved.find("fps_limit = 30"), std::string::npos) << saved;
    EXPECT_NE(saved.find("language = \"eng\""), std::string::npos) << "the damaged key takes its default";
}

TEST_F(StartupTest, SkippedCommandLineWordsAreInTheTraceLogAndTheKeysAroundThemCount)
{
    // Both stored values are the opposite of those on the command line, so a key lost on either
    // side of the overlong word would show up as a 1.
    writeSettings("input\n{\n    exclusive = 1\n}\ngraphics\n{\n    or_enable = 1\n}\n");
    CFGREADER commandLine("", false, true);
    // The word has 100 * 1024 = 102400 characters where a name may have 63. ParseLine returns
    // false for it but still keeps the keys before and after, so false here does not mean that the
    // line was rejected as a whole.
    EXPECT_FALSE(commandLine.ParseLine(("exclusive=0 " + std::string(100 * 1024, 'x') + " or_enable=0").c_str()));
    ASSERT_TRUE(m_game.init(nullptr, nullptr, &commandLine));
    EXPECT_EQ(m_game.m_pInputInterface->getFlags(), INPUT_FLAGS) << "\"or_enable\" after the bad word counts";
    EXPECT_EQ(m_game.m_settings.m_exclusive.getValue(), 0) << "\"exclusive\" before it counts";
    m_game.shutdown();
    // The trace cuts the word to its first 40 characters and gives its full length as a number,
    // which keeps the log readable.
    const std::string line = "Start-up: command line:1: name longer than 63 characters; the word \"" +
                             std::string(40, 'x') + "...\" (102400 bytes) is skipped\n";
    // The word is skipped in ParseLine, before init is called, yet its line must stand after
    // "Start-up" in the log. So init has to pass on what the reader noted earlier.
    EXPECT_TRUE(startuptest::inOrder(startuptest::readFile(m_folder.path() / TRACE_LOG_FILE), {"Start-up\n", line}));
}

// Each failure ends the start-up with false; the shutdown that follows saves
// the settings and ends whatever the start-up had started.
struct SFailure
{
    // Used as the last part of the test's name and when the parameter is printed.
    const char* name;
    // Brings the failure about and runs before init. It is a plain function pointer, so the
    // lambdas in the table cannot capture anything and get the test and its folder as arguments.
    void (*arrange)(StartupTest& test, const std::filesystem::path& folder);
    // Part of the printed text that names the cause.
    const char* trace;
    // This flag and the next tell how far the start-up got: whether the splash thread's and the
    // simulation thread's objects exist once init has returned false.
    bool splashMade;
    bool simulationMade;
    const char* box; // the message box shown, or null
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// SFailure. Without it a parameter would be printed as raw bytes.
void PrintTo(const SFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

// Runs one test body for each row of the table and undoes the one change a row makes outside the
// test's folder, the cleared scene visualiser.
class StartupFailureTest : public StartupTest, public ::testing::WithParamInterface<SFailure>
{
protected:
    // The visualiser is a global that the "Visualiser" row sets to null. It is put back after
    // every row, as later tests in the same process would otherwise fail in init.
    void TearDown() override
    {
        sm::visualizer = s_pVisualizer;
        StartupTest::TearDown();
    }
    // Taken at static initialisation, so it holds the pointer from before a row could clear it.
    static inline sm::IVisualizer* s_pVisualizer = sm::visualizer;
};

// The rows differ in how far the start-up gets. The renderer fails before the splash and the
// simulation thread are made; the other two fail after both. Only the main movie's failure is also
// shown to the user in a message box.
const SFailure s_failures[] = {
    {"Renderer",
     [](StartupTest&, const std::filesystem::path& folder) {
         startuptest::writeFile(folder / "startup.cfg", "graphics\n{\n    adapter = 3\n}\n");
     },
     "the renderer could not be initialised", false, false, nullptr},
    {"Visualiser", [](StartupTest&, const std::filesystem::path&) { sm::visualizer = nullptr; },
     "the scene manager has no visualiser", true, true, nullptr},
    {"MainMovie",
     [](StartupTest&, const std::filesystem::path& folder) { std::filesystem::remove(folder / "swf/interface.gfx"); },
     "swf\\interface.gfx did not load", true, true, "Can not load GFX flash"},
};

TEST_P(StartupFailureTest, EndsTheStartUpAndTheShutdownStillSavesAndEndsEverything)
{
    const SFailure& failure = GetParam();
    // Must come before init, since it changes what init reads: the settings file, the visualiser
    // or the movie file.
    failure.arrange(*this, m_folder.path());
    EXPECT_FALSE(m_game.init(nullptr, nullptr, nullptr));
    EXPECT_FALSE(m_game.m_bInitialised);
    EXPECT_TRUE(m_print.contains(failure.trace)) << m_print.text();
    // Compared with the expected flag instead of being tested for presence alone, so a service
    // made earlier than expected fails the check too. It has to be looked at before shutdown,
    // which clears these pointers.
    EXPECT_EQ(m_game.m_pUIThread != nullptr, failure.splashMade);
    EXPECT_EQ(m_game.m_pSimulationThread != nullptr, failure.simulationMade);
    if (failure.box)
    {
        // The pointer may be followed here because the row that has a box also has splashMade set.
        EXPECT_FALSE(m_game.m_pUIThread->CThread::isActive()) << "the splash ends before the main movie loads";
    }
    if (failure.box)
    {
        // An ASSERT, as the checks below read the first element.
        ASSERT_EQ(startuptest::boxes().size(), 1u);
        EXPECT_EQ(startuptest::boxes()[0].text, failure.box);
        EXPECT_EQ(startuptest::boxes()[0].caption, "Error") << "no caption of its own: the system's default";
        EXPECT_EQ(startuptest::boxes()[0].type, MB_OK);
    }
    else
    {
        EXPECT_TRUE(startuptest::boxes().empty());
    }

    // Called although init returned false: shutdown has to cope with services that were never
    // made, such as the simulation thread in the "Renderer" row.
    m_game.shutdown();
    // No row sets "fps_limit", so the default of 60 is what the save must write.
    EXPECT_NE(savedSettings().find("fps_limit = 60"), std::string::npos) << "settings saved after the failure";
    EXPECT_EQ(waitForAllThreads(m_iThreadsBefore), m_iThreadsBefore) << "a thread the start-up began is still running";
    EXPECT_EQ(m_game.m_pSimulationThread, nullptr);
    EXPECT_EQ(RendAPI::pRenderApi, nullptr);
}

// The row's name becomes the end of the test's name, as in "/Renderer". GoogleTest wants these
// names to be unique and made of letters, digits and underscores, so a new row's name has to keep
// to that.
INSTANTIATE_TEST_SUITE_P(Failures, StartupFailureTest, ::testing::ValuesIn(s_failures),
                         [](const ::testing::TestParamInfo<SFailure>& info) { return info.param.name; });

TEST_F(StartupTest, TheMainMovieViewportIsTheOutputOrTheHudSurface)
{
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    auto* movie = dynamic_cast<CUI4Movie*>(m_game.m_pMainUI->getMovie());
    ASSERT_NE(movie, nullptr);
    // The checks after sizeUiViewport read this same reference again, so it must refer to the
    // movie's own viewport. A copy would still say 1280 by 768.
    const Scaleform::GFx::Viewport& viewport = movie->getKitMovie()->GetViewport();
    EXPECT_EQ(viewport.Left, 0);
    EXPECT_EQ(viewport.Top, 0);
    EXPECT_EQ(viewport.Width, 1280);
    EXPECT_EQ(viewport.Height, 768);
    EXPECT_EQ(m_game.m_fUiLeft, 0.0f);
    EXPECT_EQ(m_game.m_fUiTop, 0.0f);

    // With the 3D HUD the UI is the size of the surface it is drawn into.
    ASSERT_NE(m_game.m_pHudSurface, nullptr);
    // The mode and the surface's size are set by hand, and sizeUiViewport then carries them to the
    // game's UI size and to the movie's viewport. Setting them alone changes neither.
    m_game.m_bHud3D = true;
    m_game.m_pHudSurface->width = HUD_3D_WIDTH;
    m_game.m_pHudSurface->height = HUD_3D_HEIGHT;
    m_game.sizeUiViewport();
    EXPECT_EQ(m_game.m_fUiWidth, static_cast<float>(HUD_3D_WIDTH));
    EXPECT_EQ(m_game.m_fUiHeight, static_cast<float>(HUD_3D_HEIGHT));
    EXPECT_EQ(viewport.Width, HUD_3D_WIDTH);
    EXPECT_EQ(viewport.Height, HUD_3D_HEIGHT);
    // Switched off again so that the shutdown runs without the 3D HUD.
    m_game.m_bHud3D = false;
    m_game.shutdown();
}

TEST_F(StartupTest, TheUIMouseIsClampedToTheUIAndTheWheelScaled)
{
    // Declared before init so that the transcript is already being written when the movie is made.
    gametest::CTranscriptOn transcript;
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    // A size other than the start-up's 1280 by 768, so the limits checked below can come only from
    // these two fields.
    m_game.m_fUiWidth = 1920.0f;
    m_game.m_fUiHeight = 1080.0f;
    uikit::transcript().clear(); // what the start-up did is not looked at here

    // Both coordinates lie outside: -5 becomes 0, and 10000 becomes 1079, the last position inside
    // a height of 1080. The wheel value of 0 sends no wheel event.
    m_game.setUiMousePosition(-5.0f, 10000.0f, 0.0f);
    EXPECT_EQ(m_game.m_fCursorX, 0.0f);
    EXPECT_EQ(m_game.m_fCursorY, 1079.0f);
    // The cursor is rounded to the nearest whole position, so 100.4 gives 100 and 200.6 gives 201.
    // The wheel's 300 is above the limit and counts as 127.
    m_game.setUiMousePosition(100.4f, 200.6f, 300.0f);
    const std::vector<std::string> lines = transcript.lines();
    ASSERT_EQ(lines.size(), 3u) << "two moves and one wheel event";
    EXPECT_NE(lines[0].find("mouse move 0 1079"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("mouse move 100 201"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("mouse wheel 100 201"), std::string::npos) << lines[2];
    // The leading space makes the number start a word of its own, so it is not found at the end of
    // a longer one.
    EXPECT_NE(lines[2].find(" " + std::to_string(static_cast<int>(127 * WHEEL_SCALE))), std::string::npos)
        << "the wheel is clamped to 127 before scaling: " << lines[2];
    m_game.shutdown();
}
} // namespace

namespace
{
// A headset with fixed answers that the tests can recognise in the stored settings. The post
// effect is chosen at construction, and resets are counted.
class CTestHeadset : public input::IHMD
{
public:
    explicit CTestHeadset(bool postEffect) : m_bPostEffect(postEffect) {}
    void getRenderSize(int32_t width, int32_t height, int32_t& renderWidth, int32_t& renderHeight) override
    {
        // One and a half times the output. The multiplication comes first because 3 / 2 alone is 1
        // in integers: 1280 gives 1920 and 768 gives 1152.
        renderWidth = width * 3 / 2;
        renderHeight = height * 3 / 2;
    }
    float getEyeDistance() override { return 0.07f; }
    float getChromatic() override { return 0.25f; }
    bool wantsSystemPostEffect() override { return m_bPostEffect; }
    void resetOrientation() override { ++resets; }
    int resets = 0;

private:
    bool m_bPostEffect;
};

TEST_F(StartupTest, TheHeadsetSetUpStoresItsRenderSizeAndAsksForThePostEffect)
{
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    // The game's own interface is kept aside while a local one stands in for it.
    input::IInputInterface* own = m_game.m_pInputInterface;
    CHeadsetInput headsetInput;
    m_game.m_pInputInterface = &headsetInput;

    EXPECT_FALSE(m_game.initHeadset()) << "no headset: nothing happens";
    // A record read with a default of -1 gives -1 as long as nothing has stored the key, which
    // shows that initHeadset wrote nothing.
    EXPECT_EQ(CCommonRecord<int>("graphics\\or_width", -1).getValue(), -1);

    CTestHeadset plain(false);
    headsetInput.m_pHeadset = &plain;
    // The result tells whether the post effect was asked for, not whether a headset was found:
    // here it is false, and yet the size, eye distance and chromatic value are stored.
    EXPECT_FALSE(m_game.initHeadset());
    EXPECT_EQ(CCommonRecord<int>("graphics\\or_width", -1).getValue(), 1920);
    EXPECT_EQ(CCommonRecord<int>("graphics\\or_height", -1).getValue(), 1152);
    EXPECT_FLOAT_EQ(m_game.m_settings.m_orIpd.getValue(), 0.07f);
    EXPECT_FLOAT_EQ(m_game.m_settings.m_orCa.getValue(), 0.25f);
    EXPECT_TRUE(m_game.m_pRenderClientMan->getPostEffects().empty());

    CTestHeadset lenses(true);
    headsetInput.m_pHeadset = &lenses;
    EXPECT_TRUE(m_game.initHeadset());
    ASSERT_EQ(m_game.m_pRenderClientMan->getPostEffects().size(), 1u);
    EXPECT_EQ(m_game.m_pRenderClientMan->getPostEffects()[0], SYSTEM_POST_EFFECT);

    // Put back before shutdown, so that shutdown ends the interface the start-up made and not the
    // local one, which lives on this test's stack.
    m_game.m_pInputInterface = own;
    m_game.shutdown();
}

// Needs no init: resetHeadset is tried with the input interface and the VR flag alone. The headset
// is turned only if it is present and VR is active.
TEST_F(StartupTest, ResetHMDTurnsTheActiveHeadsetsViewStraightAhead)
{
    CHeadsetInput headsetInput;
    m_game.m_pInputInterface = &headsetInput;
    m_game.resetHeadset(); // no headset: nothing to reset
    CTestHeadset headset(false);
    headsetInput.m_pHeadset = &headset;
    m_game.m_bVRActive = false;
    m_game.resetHeadset();
    EXPECT_EQ(headset.resets, 0) << "a headset that is not in use";
    m_game.m_bVRActive = true;
    m_game.resetHeadset();
    EXPECT_EQ(headset.resets, 1);
    // The local interface ends with this test body while the game object lives on in the fixture,
    // so the pointer must not stay behind.
    m_game.m_bVRActive = false;
    m_game.m_pInputInterface = nullptr;
}
} // namespace

namespace
{
TEST_F(StartupTest, TheFactoryScanReportsTwoConfigurationsOfOneHash)
{
    // One path in two spellings: one configuration hash.
    startuptest::writeFile(m_folder.path() / "LuaScripts/WorldObjects/gamechat.txt", "class_name = \"CGameChat\"\n");
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr)) << "the scan goes on after the report";
    ASSERT_EQ(startuptest::boxes().size(), 1u);
    // rfind with position 0 can match only at the very beginning, so this checks how the text
    // starts.
    EXPECT_EQ(startuptest::boxes()[0].text.rfind("Same hash for configs: '", 0), 0u) << startuptest::boxes()[0].text;
    EXPECT_NE(startuptest::boxes()[0].text.find("\nPlease rename file(s) name"), std::string::npos);
    // The same count as in a start-up without the extra file: the second spelling is reported but
    // not added as a third configuration.
    EXPECT_EQ(m_game.m_pObjectFactory->getConfigPaths().size(), 2u);
    m_game.shutdown();
}
} // namespace

namespace
{
// The run of the shipped data folder, as "./run" makes it: start-up, the
// login state on the first frame, the shipped menu movie's offline login
// answered by the offline service, the main menu, the movie's quit,
// shutdown.
class ShippedDataTest : public StartupTest
{
protected:
    // The base SetUp runs first because it provides the folder. Its contents, apart from "proc",
    // then make way for a copy of the shipped data, so the run writes into the copy and not into
    // the data folder.
    void SetUp() override
    {
        StartupTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            if (entry.path().filename() != "proc")
                std::filesystem::remove_all(entry.path());
        std::filesystem::copy(GAME_TEST_FILE("/../../../data"), m_folder.path(),
                              std::filesystem::copy_options::recursive);
        // A run in the data folder may have left these files. Without them the test begins like a
        // first run, and finding them later proves that this run wrote them. Removing a file that
        // is not there is no error.
        for (const char* generated : {"startup.cfg", "game.log", "graphics/filter_settings.inc"})
            std::filesystem::remove(m_folder.path() / generated);
    }
};

TEST_F(ShippedDataTest, StartsLogsInOfflineFliesTheShippedMissionAndEndsThroughTheMenuMovie)
{
    // The movie's own record of its calls and checks.
    uikit::transcript().clear();
    // Switched on before init so that the calls made while the movie loads are recorded too.
    uikit::transcript().enable(true);
    ASSERT_TRUE(m_game.init(nullptr, nullptr, nullptr));
    // The streamed text is evaluated only when the check fails, so the first box is not read from
    // an empty list.
    EXPECT_TRUE(startuptest::boxes().empty()) << startuptest::boxes()[0].text;
    // The offline service answers the login on its own thread: frames run
    // until the movie quits, bounded by a generous deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    // Starts as true so that a run cut off by the deadline still has it set and fails the check
    // after the loop.
    bool running = true;
    while (running && std::chrono::steady_clock::now() < deadline)
        running = m_game.frame();
    EXPECT_FALSE(running) << "the shipped interface movie ends the run through \"onQuitGame\"";
    EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU) << "the walk ends in the main menu";
    m_game.shutdown();
    EXPECT_EQ(waitForAllThreads(m_iThreadsBefore), m_iThreadsBefore);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "graphics/filter_settings.inc"));
    const std::string log = startuptest::readFile(m_folder.path() / TRACE_LOG_FILE);
    // The menu movie's walk: login, the single-mission list and the start
    // (the offline service has no pilot profiles), the preloader's stages,
    // the briefing, the flight, and back to the menu.
    EXPECT_TRUE(startuptest::inOrder(
        log, {"Start-up\n", "Start-up done", "SetThreadState: 0 -> 2", "SetThreadState: 2 -> 1",
              "UI: no pilot profile is chosen; the mission is flown as pilot", "LOADING IN PROGRESS Missions/Quiet.mission...",
              "SetThreadState: 1 -> 4", "Loading: stage 0, progress 0", "Loading: stage 4, progress 50",
              "Loading: stage 8, progress 100", "SetThreadState: 4 -> 12", "SetThreadState: 12 -> 5"}))
        << log;
    // Copied out before the transcript is switched off and cleared. The transcript is shared by
    // the whole process, so leaving it on would carry this run's lines into later tests.
    const std::string movie = uikit::transcript().text();
    uikit::transcript().enable(false);
    uikit::transcript().clear();
    EXPECT_TRUE(startuptest::inOrder(
        movie, {"call onGetFileTree rootdir=Missions/", "invoke setFileTree STATUS=1&subFolder=", "fileName%3DQuiet%26", // among the missions, in any order
                "call onStartTrackRecord fileName=Tracks/quiet",
                "call onStartSinglePlayerMission value=Missions/Quiet", "invoke setState value=PreloadState",
                "invoke setState value=PreMissionState", "call onGetMapDesc", "invoke setMapDesc STATUS=1",
                "call onStartOfflineGame", "invoke setState value=GameState", "call onQuitMission",
                "call onQuitPostMission", "invoke setState value=MainState", "call onQuitGame"}))
        << movie;
    // The movie writes "expect failed" for a check of its own that does not hold, so its absence
    // is the result of those checks.
    EXPECT_EQ(movie.find("expect failed"), std::string::npos) << "every check of the movie held: " << movie;
    // The debriefing comes with the simulation's end of the mission; until
    // the mission tells its end, the movie goes on to the menu after its wait.
    if (log.find("SetThreadState: 5 -> 11") != std::string::npos)
        EXPECT_TRUE(startuptest::inOrder(log, {"SetThreadState: 12 -> 5", "SetThreadState: 5 -> 11",
                                               "SetThreadState: 11 -> 1", "Shutdown\n", "Shutdown done"}))
            << log;
    else
    {
        EXPECT_TRUE(startuptest::inOrder(log, {"SetThreadState: 12 -> 5", "SetThreadState: 5 -> 1", "Shutdown\n",
                                               "Shutdown done"}))
            << log;
        const size_t passed = movie.find("within passed line ");
        ASSERT_NE(passed, std::string::npos) << movie;
        const std::string debriefing = ": setState value=MissionStatisticsState";
        EXPECT_EQ(movie.substr(movie.find(": ", passed), debriefing.size()), debriefing)
            << "the wait for the debriefing passed";
    }
    EXPECT_EQ(log.find("Could not load"), std::string::npos) << log;
    EXPECT_NE(savedSettings().find("language = \"eng\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "mtreecache.eng")) << "the mission tree's cache is written";
}

TEST_F(ShippedDataTest, ACommandLineMissionLoadsRunsAndEndsBeforeTheMenuQuits)
{
    CFGREADER commandLine("", false, true);
    // The mission is given without its extension, and mission_time is in milliseconds: the log
    // below names 2000 ms.
    commandLine.ParseLine("mission=Missions/Quiet mission_time=2000");
    ASSERT_TRUE(m_game.init(nullptr, nullptr, &commandLine));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool running = true;
    // While it flies, the effects drift in the mission's wind (Quiet: 2.5
    // m/s towards +z on the ground) that the simulation thread publishes.
    float windInFlight[3] = {0, 0, 0};
    // Wind is sampled after each frame while the mission flies. Outside GTS_SINGLE_GAME, or before
    // the effects have a wind handler, nothing is read.
    while (running && std::chrono::steady_clock::now() < deadline)
    {
        running = m_game.frame();
        if (m_game.m_iGameState == GTS_SINGLE_GAME && effect::pPlayerMan)
            if (effect::IWindHandler* wind = effect::pPlayerMan->getWindHandler())
            {
                const double at[3] = {100, 15, -200};
                float now[3];
                wind->getWind(at, now);
                // Readings with no wind along z are passed over, since the simulation may not have
                // published its wind yet. The last real reading stays, and if none comes the zeros
                // remain and the check for 2.5 fails.
                if (now[2] != 0)
                    std::copy(now, now + 3, windInFlight);
            }
    }
    EXPECT_FALSE(running) << "the menu movie quits once the mission has ended";
    EXPECT_NEAR(windInFlight[0], 0.0f, 1e-5f);
    EXPECT_NEAR(windInFlight[1], 0.0f, 1e-5f);
    EXPECT_NEAR(windInFlight[2], 2.5f, 1e-5f) << "the effects' wind handler gives the mission's wind";
    m_game.shutdown();
    EXPECT_EQ(waitForAllThreads(m_iThreadsBefore), m_iThreadsBefore);
    const std::string log = startuptest::readFile(m_folder.path() / TRACE_LOG_FILE);
    // The mission's end is traced in three steps: the time has run out, the state goes from 5 to
    // 1, and only then is the mission reported as ended, before the shutdown begins.
    EXPECT_TRUE(startuptest::inOrder(
        log, {"SetThreadState: 2 -> 1", "Command line: mission Missions/Quiet for 2000 ms",
              "LOADING IN PROGRESS Missions/Quiet.mission...", "SetThreadState: 1 -> 4", "Loading: stage 0, progress 0",
              "Loading: stage 1, progress 12", "Loading: stage 4, progress 50", "Loading: stage 8, progress 100",
              "SetThreadState: 4 -> 12", "SetThreadState: 12 -> 5", "Command line: the mission ran",
              "SetThreadState: 5 -> 1", "Command line: mission ended", "Shutdown\n", "Shutdown done"}))
        << log;
    EXPECT_EQ(log.find("Could not load"), std::string::npos) << log;
}
} // namespace
