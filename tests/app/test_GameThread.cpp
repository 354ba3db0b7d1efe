// The root object's frame step: pacing (inactive window, adaptive rate, fps
// limit) on the manual clock, render-scale feedback, the order of one frame,
// window activation, the key-scan delivery, typed characters and the
// bounded path stores.
#include "tests/app/GameThreadTestSupport.h"

#include "platform/win/Time.h"
#include "simulation/SimulationThread.h"
#include "ui/FlashProcess.h"

#include <cmath>
#include <string>

using namespace gametest;

namespace
{
class FrameStepTest : public GameThreadTest
{
protected:
    // Runs frame steps for that many milliseconds of the manual clock and
    // returns the frames rendered in that time.
    uint32_t framesIn(uint64_t ms)
    {
        // The frame counter keeps running across calls, so the result is a difference and not the
        // counter itself.
        const uint32_t before = m_render.getFrameCount();
        const uint64_t end = m_time.clock().milliseconds() + ms;
        // The loop ends only because each step sleeps at least 1 ms on the manual clock; a step
        // that returned without sleeping would hang the test here. The last step may run a little
        // past the end.
        while (m_time.clock().milliseconds() < end)
            EXPECT_TRUE(m_game.frame());
        return m_render.getFrameCount() - before;
    }
};

// One row of inputs for computeTargetRate() and the frames per second it must give, where 0 means
// that no limit applies.
struct STargetCase
{
    const char* what;
    bool vr;
    int mgpu;
    bool active;
    int32_t state;
    bool played; // two date reports, hangar not shown
    int fpsLimit;
    float expected;
};

// The rows follow the precedence: compatibility mode, headset, inactive window, then mission limit
// or display rate. Where the source of the rate matters, the limit differs from the 60 Hz display:
// the menu row has limit 30 and expects 60, so a limit applied in the menu would show up as 30.
const STargetCase s_targetCases[] = {
    {"multi-GPU compatibility: unlimited", false, 1, true, GTS_SINGLE_GAME, true, 60, 0.0f},
    {"a headset: unlimited, even inactive", true, 0, false, GTS_MAIN_MENU, false, 60, 0.0f},
    {"inactive window in the menu", false, 0, false, GTS_MAIN_MENU, false, 60, 10.0f},
    {"inactive window in a mission", false, 0, false, GTS_SINGLE_GAME, true, 60, 10.0f},
    {"inactive window at the login: not limited", false, 0, false, GTS_LOGIN, false, 60, 60.0f},
    {"menu: the display rate", false, 0, true, GTS_MAIN_MENU, false, 30, 60.0f},
    {"briefing: the display rate", false, 0, true, GTS_BRIEFING, false, 30, 60.0f},
    {"mission with the limit", false, 0, true, GTS_SINGLE_GAME, true, 45, 45.0f},
    {"hosted game with the limit", false, 0, true, GTS_HOSTED_GAME, true, 30, 30.0f},
    {"track playback with the limit", false, 0, true, GTS_TRACK_PLAYBACK, true, 30, 30.0f},
    {"mission with limit 0: unlimited", false, 0, true, GTS_SINGLE_GAME, true, 0, 0.0f},
    {"mission state without date reports: the display rate", false, 0, true, GTS_SINGLE_GAME, false, 30, 60.0f},
};
} // namespace

TEST_F(FrameStepTest, TargetRateByPrecedence)
{
    // One game object serves the whole table, so each row writes every input again; an input left
    // out would carry over from the row before.
    for (const STargetCase& c : s_targetCases)
    {
        setSetting("graphics\\mgpu_compatible", c.mgpu);
        setSetting("graphics\\fps_limit", c.fpsLimit);
        m_game.m_bVRActive = c.vr;
        m_game.m_bWindowActive = c.active;
        m_game.m_iGameState = c.state;
        // Two reports are the least that count as a played mission, one report is the nearest
        // value that does not.
        m_game.m_iDateReports = c.played ? 2 : 1;
        m_game.m_bHangarShown = 0;
        EXPECT_FLOAT_EQ(m_game.computeTargetRate(), c.expected) << c.what;
    }
}

// Starts from a state in which all conditions hold and then breaks one at a time, so each failed
// expectation points to a single condition: hangar, date reports or game state.
TEST_F(FrameStepTest, PlayedMissionNeedsTwoDateReportsAndNoHangar)
{
    enterPlayedMission(GTS_JOINED_LOBBY);
    EXPECT_TRUE(m_game.isMissionFrameMode());
    m_game.m_bHangarShown = 1;
    EXPECT_FALSE(m_game.isMissionFrameMode()) << "the hangar lifts the mission limit";
    m_game.m_bHangarShown = 0;
    m_game.m_iDateReports = 1;
    EXPECT_FALSE(m_game.isMissionFrameMode());
    // The reports are put back to 2 before the state loop, so that only the state can make the
    // result false.
    m_game.m_iDateReports = 2;
    for (int32_t state : {GTS_MAIN_MENU, GTS_LOGIN, GTS_MISSION_LOADING, GTS_STATISTICS, GTS_BRIEFING})
    {
        m_game.m_iGameState = state;
        EXPECT_FALSE(m_game.isMissionFrameMode()) << "state " << state;
    }
}

// Measures the pacing from outside: steps run about every millisecond and only the due ones
// render. With a target of 30, one second of steps must give 30 rendered frames, and the others
// pass as skipped steps.
TEST_F(FrameStepTest, FramesAreSkippedByIndexAtTheTarget)
{
    struct SCase
    {
        const char* what;
        bool active;
        int fpsLimit;
        uint32_t expected;
    };
    const SCase cases[] = {
        {"mission at 30", true, 30, 30},
        {"mission at 60", true, 60, 60},
        {"inactive window: 10 per second", false, 60, 10},
    };
    for (const SCase& c : cases)
    {
        setSetting("graphics\\fps_limit", c.fpsLimit);
        enterPlayedMission();
        m_game.setActive(c.active);
        // A changed target restarts the pacing period, so half a second is run and its count
        // thrown away before the measured second begins.
        framesIn(500); // the pacing clock settles on the new target
        const uint32_t frames = framesIn(1000);
        // One frame of tolerance, because a due frame can fall just inside or just outside either
        // edge of the measured second.
        EXPECT_NEAR(static_cast<double>(frames), c.expected, 1.0) << c.what;
    }
}

// With limit 0 in a played mission the target is 0, and a step must then render without asking
// whether a frame is due: 50 steps, 50 frames.
TEST_F(FrameStepTest, UnlimitedTargetRendersEveryStep)
{
    setSetting("graphics\\fps_limit", 0);
    enterPlayedMission();
    const uint32_t before = m_render.getFrameCount();
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(m_game.frame());
    EXPECT_EQ(m_render.getFrameCount() - before, 50u) << "no frame is skipped without a target";
}

// Checks the sleep both without a target and with one. The loops in framesIn() depend on it to
// move the manual clock forward.
TEST_F(FrameStepTest, EveryStepSleepsAtLeastOneMillisecond)
{
    setSetting("graphics\\fps_limit", 0);
    enterPlayedMission();
    const uint64_t before = m_time.clock().milliseconds();
    m_game.frame();
    EXPECT_GE(m_time.clock().milliseconds() - before, 1u);
    setSetting("graphics\\fps_limit", 30);
    const uint64_t skipped = m_time.clock().milliseconds();
    m_game.frame(); // a skipped frame sleeps too
    EXPECT_GE(m_time.clock().milliseconds() - skipped, 1u);
}

// In the menu the target is the display rate, so changing the renderer's refresh rate is enough to
// change the target between two frames.
TEST_F(FrameStepTest, SmallTargetChangesKeepThePacingClock)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.frame();
    const uint32_t start = m_game.m_uPacingStart;
    // Zero would mean that the first frame never set the pacing start, and the comparisons below
    // would prove nothing.
    ASSERT_NE(start, 0u);
    // The clock has to move before each change: a restart in the same millisecond would store the
    // same start value and go unnoticed.
    m_time.clock().advance(7);
    m_render.setRefreshRate(59.94f);
    m_game.frame();
    EXPECT_EQ(m_game.m_uPacingStart, start) << "0.06 frames per second is no change of target";
    m_time.clock().advance(7);
    m_render.setRefreshRate(75.0f);
    m_game.frame();
    EXPECT_NE(m_game.m_uPacingStart, start) << "a new target restarts the pacing period";
    EXPECT_FLOAT_EQ(m_game.m_fAppliedTargetRate, 75.0f);
}

// The target is the display rate over a whole divisor from 1 to 3, which gives 60, 30 and 20.
// Going up from divisor 1 takes a run of slow frames, and coming back takes a run of fast ones, so
// a single odd frame does not change the rate.
TEST_F(FrameStepTest, AdaptiveRateFollowsTheFrameTimes)
{
    // A 60 Hz display, "graphics\fps_limit" -1: each row is one evaluation
    // (a due frame) with the renderer's last frame time.
    struct SStep
    {
        float frameTime;
        float target;
    };
    // The rows form one sequence, since scores and divisor carry over from row to row. A time of
    // 0.016 s is under the 0.0167 s period and still counts as slow. At divisor 2 the period is
    // 0.0333 s, and one frame of 0.031 s is enough to move to 3. The seventh frame of 0.010 s
    // brings back 30, and the next one 60.
    const SStep steps[] = {
        {0.016f, 60.0f}, {0.016f, 60.0f}, {0.016f, 60.0f}, {0.016f, 60.0f}, {0.016f, 60.0f}, {0.016f, 60.0f},
        {0.016f, 30.0f}, // the seventh slow frame in a row
        {0.031f, 20.0f}, // slower than the divisor 2 allows: 3, the most
        {0.031f, 20.0f},
        {0.010f, 20.0f}, {0.010f, 20.0f}, {0.010f, 20.0f}, {0.010f, 20.0f}, {0.010f, 20.0f}, {0.010f, 20.0f},
        {0.010f, 30.0f}, // fast frames bring it back one step
        {0.010f, 60.0f},
    };
    setSetting("graphics\\fps_limit", -1);
    enterPlayedMission();
    int row = 0;
    for (const SStep& step : steps)
    {
        m_render.setFrameTimes(step.frameTime, step.frameTime);
        // Without this the rate in force would decide when the next evaluation is due, and a row
        // would not always be one evaluation.
        m_game.m_fTargetRate = 0.0f; // below 1: the rate is evaluated now
        EXPECT_FLOAT_EQ(m_game.computeTargetRate(), step.target) << "row " << row;
        ++row;
    }
}

// Passes far outnumber rendered frames, so scores that changed on each pass would react to the
// loop's speed instead of the renderer's frame times.
TEST_F(FrameStepTest, AdaptiveRateIsEvaluatedOnlyWhenAFrameIsDue)
{
    setSetting("graphics\\fps_limit", -1);
    enterPlayedMission();
    m_render.setFrameTimes(0.05f, 0.05f);
    m_game.frame();
    const float slow = m_game.m_fSlowFrameScore;
    // The score has to be above zero first, otherwise a decay on the second pass could not be
    // seen.
    ASSERT_GT(slow, 0.0f);
    // The next pass comes 1 ms later: no new frame is due at 60 per second.
    m_game.frame();
    EXPECT_FLOAT_EQ(m_game.m_fSlowFrameScore, slow) << "scores decay per rendered frame, not per pass";
}

// The load of a frame grows with its pixel count, the square of the scale, so the new scale is the
// old one times the root of budget over GPU time. At limit 60 and 0.02 s that is sqrt(0.01667 /
// 0.02), about 0.913.
TEST_F(FrameStepTest, RenderScaleFeedback)
{
    struct SCase
    {
        const char* what;
        float rescaleTarget;
        int fpsLimit;
        int vsync;
        bool active;
        float start;
        float gpu;
        float expected;
    };
    const float budget60 = 1.0f / 60.0f;
    // Between this lower bound and the budget, 0.01417 s to 0.01667 s, the scale stays as it is;
    // the row with 0.015 s lies in that band. The band keeps the scale from swinging up and down
    // around the budget.
    const float low60 = budget60 - 0.0025f;
    // Growth aims at the lower bound: 0.5 * sqrt(0.01417 / 0.012) is about 0.543, while 0.8 at
    // 0.005 s would reach 1.35 and is cut to 1. The limit 500 row uses the floor 0.25 on purpose:
    // its result is about 0.408, which a floor of 0.5 would hide, and without the cap at 300 it
    // would be 0.316.
    const SCase cases[] = {
        {"too slow for the limit: smaller", 0.5f, 60, 0, true, 1.0f, 0.02f, std::sqrt(budget60 / 0.02f)},
        {"fast: larger, at most 1", 0.5f, 60, 0, true, 0.8f, 0.005f, 1.0f},
        {"fast, from a small scale", 0.5f, 60, 0, true, 0.5f, 0.012f, 0.5f * std::sqrt(low60 / 0.012f)},
        {"never below the target", 0.5f, 60, 0, true, 0.5f, 0.5f, 0.5f},
        {"a target below 0.25 counts as 0.25", 0.1f, 60, 0, true, 0.25f, 0.9f, 0.25f},
        {"within the budget: unchanged", 0.5f, 60, 0, true, 0.7f, 0.015f, 0.7f},
        {"vertical sync: budget 1 / (rate + 10)", 0.5f, 0, 1, true, 1.0f, 0.02f, std::sqrt((1.0f / 70.0f) / 0.02f)},
        {"limit 500 counts as 300", 0.25f, 500, 0, true, 1.0f, 0.02f, std::sqrt((1.0f / 300.0f) / 0.02f)},
        {"no limit, no sync: off", 0.5f, 0, 0, true, 0.7f, 0.5f, 0.7f},
        {"target 0.9 or more: off", 0.9f, 60, 0, true, 0.7f, 0.5f, 0.7f},
        {"inactive window: off", 0.5f, 60, 0, false, 0.7f, 0.5f, 0.7f},
    };
    for (const SCase& c : cases)
    {
        setSetting("graphics\\rescale_target", c.rescaleTarget);
        setSetting("graphics\\fps_limit", c.fpsLimit);
        setSetting("graphics\\VSync", c.vsync);
        m_game.m_bWindowActive = c.active;
        m_scene.setRenderScale(c.start);
        // Only the second value, the GPU time, drives the scale; the first is 0 here and must not
        // matter.
        m_render.setFrameTimes(0.0f, c.gpu);
        m_game.updateRenderScale();
        EXPECT_NEAR(m_scene.getRenderScale(), c.expected, 1e-4) << c.what;
    }
}

// A frame with a lost device sleeps at least 100 ms, asks for the restore and returns true, so the
// main loop goes on instead of ending or spinning.
TEST_F(FrameStepTest, LostDeviceSuspendsTheFrame)
{
    useMainUI();
    m_render.setLostCallback(&m_game, 2);
    m_render.loseDevice();
    m_game.m_bDeviceLost = 1;
    // The start-up state serves as the marker, because a frame that did its state work would move
    // on from it, as the splash test shows with GTS_LOGIN.
    m_game.m_iGameState = GTS_STARTUP;
    const uint64_t before = m_time.clock().milliseconds();
    EXPECT_TRUE(m_game.update(false));
    EXPECT_GE(m_time.clock().milliseconds() - before, 100u);
    EXPECT_EQ(m_game.m_iGameState, GTS_STARTUP) << "no state work while the device is lost";
    EXPECT_FALSE(m_render.isDeviceLost()) << "the frame asked the renderer to restore it";
}

// update() returns false to end the program, and the two reasons are checked separately.
TEST_F(FrameStepTest, ExitRequestAndLostHeadsetEndTheLoop)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    EXPECT_TRUE(m_game.update(false));
    m_game.m_bVRActive = 1; // the stand-in's input interface reports no headset
    EXPECT_FALSE(m_game.update(false)) << "a headset lost during the run ends the program";
    // The headset flag is cleared again, so that the end of the loop below can only come from the
    // exit request.
    m_game.m_bVRActive = 0;
    EXPECT_TRUE(m_game.quitGame());
    EXPECT_TRUE(m_print.contains("\"exit\"-not implemented yet!\n"));
    bool running = true;
    // A step that is not due returns true without looking at the request, so several steps may be
    // needed; the bound of 100 keeps a lost request from hanging the test.
    for (int i = 0; i < 100 && running; ++i)
        running = m_game.frame(); // skipped steps go on; the next frame ends
    EXPECT_FALSE(running);
}

// While the splash movie is loaded, update() does the state work but skips input, typed characters
// and rendering, and sleeps at least 10 ms. Once the movie is unloaded, the next update() does all
// of it.
TEST_F(FrameStepTest, SplashMovieHoldsBackInputAndRendering)
{
    useMainUI();
    CIdleFlash splash;
    splash.loadMovie("swf\\gamesplash.gfx");
    m_game.m_pUIThread = &splash;
    m_game.onCharacter('a');
    const uint32_t frames = m_render.getFrameCount();
    const uint32_t updates = m_buffer.getUpdateCount();
    const uint64_t before = m_time.clock().milliseconds();
    EXPECT_TRUE(m_game.update(false));
    EXPECT_TRUE(splash.isActive()) << "the splash movie is switched on";
    EXPECT_EQ(m_game.m_iGameState, GTS_LOGIN) << "the state work runs under the splash";
    EXPECT_EQ(m_render.getFrameCount(), frames) << "nothing is rendered";
    EXPECT_EQ(m_buffer.getUpdateCount(), updates) << "no input is read";
    EXPECT_EQ(m_game.m_uTypedCount, 1) << "typed characters wait";
    EXPECT_GE(m_time.clock().milliseconds() - before, 10u);

    splash.unloadMovie();
    // Empties the transcript, so that the character found below must come from the second
    // update().
    takeTranscript();
    EXPECT_TRUE(m_game.update(false));
    EXPECT_EQ(m_render.getFrameCount(), frames + 1);
    EXPECT_EQ(m_buffer.getUpdateCount(), updates + 1);
    EXPECT_EQ(m_game.m_uTypedCount, 0);
    bool typed = false;
    // The character is searched for among the other lines, since the same update may also write
    // state work to the transcript. The movie gets the code of 'a', which is 97.
    for (const std::string& line : takeTranscript())
        typed = typed || line == "char 97";
    EXPECT_TRUE(typed) << "the queued character reached the main movie";
    // The splash object lives on this test's stack, so the pointer is cleared before the object
    // goes away.
    m_game.m_pUIThread = nullptr;
}

// A pending name is consumed by the next update() in both cases; only an idle UI thread also loads
// it. A name that stayed pending would start its movie much later, when the thread became idle.
TEST_F(FrameStepTest, PendingMovieGoesToAnIdleUIThreadOnly)
{
    CIdleFlash preloader;
    m_game.m_pUIThread = &preloader;
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.m_sPendingMovie = "swf\\preloader.gfx";
    m_game.update(false);
    EXPECT_EQ(preloader.loads, std::vector<std::string>{"swf\\preloader.gfx"});
    EXPECT_TRUE(m_game.m_sPendingMovie.empty());
    EXPECT_TRUE(preloader.isActive()) << "the movie is switched on while it shows";

    // A UI thread that shows a movie takes no other; the pending one is
    // dropped all the same.
    m_game.m_sPendingMovie = "swf\\other.gfx";
    m_game.update(false);
    EXPECT_EQ(preloader.loads.size(), 1u);
    EXPECT_TRUE(m_game.m_sPendingMovie.empty());
    m_game.m_pUIThread = nullptr;
}

// Losing the window frees the input at once, while regaining it only sets a time one second ahead,
// which a later frame acts on. NO_TIME means that nothing is scheduled.
TEST_F(FrameStepTest, ActivationTakesExclusiveInputBackAfterASecond)
{
    useMainUI();
    setSetting("input\\exclusive", 1);
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_input.setExclusive(true);
    m_game.setActive(false);
    EXPECT_FALSE(m_input.isExclusive()) << "released at once";
    EXPECT_FALSE(m_input.isActive());
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke SetWindowFocus active=0"});

    m_game.setActive(true);
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke SetWindowFocus active=1"});
    EXPECT_TRUE(m_input.isActive());
    // 990 ms is just short of the second; the 20 ms added below pass it, together with what the
    // frame itself sleeps.
    m_time.clock().advance(990);
    m_game.frame();
    EXPECT_FALSE(m_input.isExclusive()) << "not before the second has passed";
    m_time.clock().advance(20);
    m_game.frame();
    EXPECT_TRUE(m_input.isExclusive());
    EXPECT_EQ(m_game.m_uInputReacquireTime, CGameThread::NO_TIME);

    // In the login state the input is not taken.
    m_input.setExclusive(false);
    m_game.m_iGameState = GTS_LOGIN;
    m_game.setActive(true);
    m_time.clock().advance(1500);
    m_game.frame();
    EXPECT_FALSE(m_input.isExclusive());

    // Without "input\exclusive" activation leaves the input alone.
    setSetting("input\\exclusive", 0);
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.setActive(true);
    EXPECT_EQ(m_game.m_uInputReacquireTime, CGameThread::NO_TIME);
}

// A leading underscore marks an inverted axis: it is taken off the name and passed on as invert=1,
// while a plain name gets invert=0. One delivery empties the whole batch, though only its first
// name reaches the movie.
TEST_F(FrameStepTest, KeyScanDeliversTheFirstNameOnly)
{
    useMainUI();
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.getKeyScanListener().onScanControl("_joy0_axis_x");
    m_game.getKeyScanListener().onScanControl("key_F1");
    m_game.deliverKeyScan();
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke setInputCommand value=joy0_axis_x&invert=1"});
    m_game.deliverKeyScan();
    EXPECT_TRUE(takeTranscript().empty()) << "the second name of the batch was dropped";

    // 56 characters is the first length refused and 55 the last accepted. A shortened name would
    // bind a control that does not exist, so the name is dropped whole.
    m_game.getKeyScanListener().onScanControl(std::string(56, 'k').c_str());
    m_game.deliverKeyScan();
    EXPECT_TRUE(takeTranscript().empty()) << "a name longer than 55 characters is not passed on cut";
    m_game.getKeyScanListener().onScanControl(std::string(55, 'k').c_str());
    m_game.deliverKeyScan();
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke setInputCommand value=" + std::string(55, 'k') +
                                                         "&invert=0"});
}

// The scanned name must outlast states that do not deliver: it is held through both and appears on
// the first step in the briefing.
TEST_F(FrameStepTest, KeyScanWaitsInLoginAndLoadingStates)
{
    useMainUI();
    m_game.getKeyScanListener().onScanControl("key_A");
    for (int32_t state : {GTS_LOGIN, GTS_NONE})
    {
        m_game.m_iGameState = state;
        m_game.stepState();
    }
    // State work may write other lines, so the test looks for the command inside each line instead
    // of expecting an empty transcript.
    for (const std::string& line : takeTranscript())
        EXPECT_EQ(line.find("setInputCommand"), std::string::npos) << line;
    m_game.m_iGameState = GTS_BRIEFING;
    m_game.stepState();
    bool delivered = false;
    for (const std::string& line : takeTranscript())
        delivered = delivered || line == "invoke setInputCommand value=key_A&invert=0";
    EXPECT_TRUE(delivered) << "the name waited for a state that delivers";
}

// Typed characters collect between frames and are handed to the main movie by update(), which then
// empties the queue. The queue holds 31; further ones in the same frame are lost without
// disturbing those already stored.
TEST_F(FrameStepTest, TypedCharactersAndClipboard)
{
    CGameInterface* host = useMainUI();
    for (uint32_t c = 0; c < 32; ++c)
        m_game.onCharacter('a' + (c % 26));
    EXPECT_EQ(m_game.m_uTypedCount, 31) << "the 32nd character of a frame is dropped";
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.update(false);
    int characters = 0;
    // Counts the lines that start with "char "; rfind with position 0 tests the start of the line
    // only, and the comparison adds 0 or 1.
    for (const std::string& line : takeTranscript())
        characters += line.rfind("char ", 0) == 0;
    EXPECT_EQ(characters, 31);
    EXPECT_EQ(m_game.m_uTypedCount, 0);

    m_game.onClipboardText("copied");
    (void)host;
    m_game.m_pMainUI = nullptr;
    m_game.onClipboardText("nobody takes it"); // no host: nothing happens
    // The host goes back in place, so that the fixture finds its pointer as it set it up.
    m_game.m_pMainUI = host;
}

// The mode is kept in the game object in any case, and also posted to the simulation thread when
// there is one. The thread is never started here, so nobody else empties its queue and the test
// can read the message itself.
TEST_F(FrameStepTest, MissionModeReachesTheSimulationThread)
{
    SimulationSystem::CSimulationThread simulation;
    m_game.setMissionMode(MM_CAMPAIGN);
    EXPECT_EQ(m_game.getMissionMode(), MM_CAMPAIGN) << "stored without a simulation thread";
    m_game.m_pSimulationThread = &simulation;
    m_game.setMissionMode(MM_TRACK);
    const CThreadBuffer::SMessage* message = simulation.nextMessage();
    if (!message)
        message = simulation.nextMessage(); // the first read swaps the buffers in
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->uId, SIM_MSG_MISSION_MODE);
    ASSERT_EQ(message->length(), 4u);
    int32_t mode = 0;
    // The payload is raw bytes, so it is copied into an int32_t instead of being read through a
    // cast pointer, which might be misaligned.
    std::memcpy(&mode, message->pData, 4);
    EXPECT_EQ(mode, MM_TRACK);
    // The simulation object is local to this test, so the game must let go of it before the scope
    // ends.
    m_game.m_pSimulationThread = nullptr;
}

// Centring leaves half of the free space on each side: (1920 - 1280) / 2 = 320 and (1080 - 720) /
// 2 = 180, so the right and bottom edges are 1600 and 900. Without the setting the window sits at
// the origin.
TEST_F(FrameStepTest, WindowSizeIsCentredOnTheScreen)
{
    win::setScreenSize(1920, 1080);
    WNDCLASSA cls = {};
    cls.lpfnWndProc = &DefWindowProcA;
    cls.lpszClassName = "FrameStepTestWindow";
    ASSERT_TRUE(RegisterClassA(&cls));
    // The style is a bare popup without borders, so window size and drawing size agree. It lacks
    // the visible flag, so the check further down proves that setWindowSize() shows the window.
    HWND window = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    m_game.m_hWnd = window;
    setSetting("graphics\\desktop_center", 1);
    m_game.setWindowSize(1280, 720);
    EXPECT_EQ(m_game.m_iWidth, 1280);
    EXPECT_EQ(m_game.m_iHeight, 720);
    EXPECT_EQ(m_game.m_windowRect.left, 320);
    EXPECT_EQ(m_game.m_windowRect.top, 180);
    EXPECT_EQ(m_game.m_windowRect.right, 1600);
    EXPECT_EQ(m_game.m_windowRect.bottom, 900);
    EXPECT_TRUE(IsWindowVisible(window));
    setSetting("graphics\\desktop_center", 0);
    m_game.setWindowSize(800, 600);
    EXPECT_EQ(m_game.m_windowRect.left, 0);
    EXPECT_EQ(m_game.m_windowRect.top, 0);
    EXPECT_EQ(m_game.m_windowRect.right, 800);
    // The window goes first: a class cannot be unregistered while a window of it still exists.
    DestroyWindow(window);
    UnregisterClassA(cls.lpszClassName, nullptr);
    m_game.m_hWnd = nullptr;
}

// Resolved paths go into 256-character buffers: a path that does not fit is
// refused with the not-found trace and the buffer keeps its old path.
TEST_F(FrameStepTest, MissionAndTrackPathsAreBounded)
{
    // The length excludes the closing zero, so 255 characters fill a 256-character buffer exactly
    // and 256 is the first length that does not fit.
    struct SCase
    {
        bool track;
        size_t length;
        bool stored;
    };
    const SCase cases[] = {
        {false, 255, true}, {false, 256, false}, {false, 4000, false},
        {true, 255, true},  {true, 256, false},  {true, 1000, false},
    };
    for (const SCase& c : cases)
    {
        // "Missions/" takes 9 characters and the rest is filler, which makes the path exactly as
        // long as the row says.
        const std::string path = "Missions/" + std::string(c.length - 9, 'm');
        ASSERT_EQ(path.size(), c.length);
        // Copied into a string, because the getter gives access to the game's own buffer, and a
        // pointer would show the new content after the call.
        const std::string before = c.track ? m_game.getTrackFile() : m_game.getMissionPath();
        m_print.clear();
        const bool stored = c.track ? m_game.storeTrackPath(path.c_str()) : m_game.storeMissionPath(path.c_str());
        EXPECT_EQ(stored, c.stored) << c.length;
        const std::string after = c.track ? m_game.getTrackFile() : m_game.getMissionPath();
        if (c.stored)
        {
            EXPECT_EQ(after, path);
            EXPECT_TRUE(m_print.text().empty());
        }
        else
        {
            EXPECT_EQ(after, before) << "a refused path leaves the buffer as it was";
            EXPECT_EQ(m_print.text(), std::string(c.track ? "Track not found: " : "Mission not found: ") + path + "\n");
        }
    }
    // A null path is refused like one that does not fit.
    EXPECT_FALSE(m_game.storeMissionPath(nullptr));
}

// Pins the values that hold before init() is called, without the fixture, which could set some of
// them itself.
TEST(GameThreadLifetimeTest, InitialValues)
{
    // Declared before the game object, so it is destroyed after it and the settings exist for the
    // game's whole life.
    CSettingsStore store;
    CGameThread game(0, 0, true);
    EXPECT_EQ(game.getThreadState(), GTS_STARTUP);
    EXPECT_STREQ(game.getMissionPath(), "My.Mission");
    EXPECT_STREQ(game.getTrackFile(), "track.trk");
    EXPECT_EQ(game.m_iTrackMode, 1);
    EXPECT_EQ(game.m_iFrameDivisor, 1);
    EXPECT_EQ(game.m_uInputReacquireTime, CGameThread::NO_TIME);
    EXPECT_EQ(game.m_bWindowActive, 1);
    EXPECT_FLOAT_EQ(game.m_fMouseGain, 1.0f);
    EXPECT_FLOAT_EQ(game.m_fMouseExponent, 1.0625f);
    EXPECT_TRUE(game.m_bGraphicsLibrary);
    EXPECT_EQ(game.getSimulationThread(), nullptr);
    EXPECT_FALSE(game.isNetworkGame());
    game.setStartDirectory(std::string(1024, 'd').c_str());
    EXPECT_STREQ(game.m_szFolder, "") << "a start folder that does not fit is not kept";
    game.setStartDirectory("/games/start");
    EXPECT_STREQ(game.m_szFolder, "/games/start");
}

// Each axis moves the cursor by the size of the input raised to the exponent, times the gain, with
// the sign put back. An input of 8 gives 8^1.0625, about 9.11, so the cursor goes from 100 to
// about 109.11 and 90.89. A power of the negative input itself would not be a number.
TEST_F(FrameStepTest, PointerMovesTheUIMouseWithGainAndExponent)
{
    useMainUI();
    for (const char* axis : {"GUI_mouse_x", "GUI_mouse_y", "GUI_mouse_z"})
        m_buffer.registerControl(axis, inputinterface::CONTROL_AXIS);
    m_game.m_fUiWidth = 1920.0f;
    m_game.m_fUiHeight = 1080.0f;
    m_game.m_fCursorX = 100.0f;
    m_game.m_fCursorY = 100.0f;
    m_buffer.setControl("GUI_mouse_x", 8.0f, 0);
    m_buffer.setControl("GUI_mouse_y", -8.0f, 0);
    m_game.readInput();
    const float step = std::pow(8.0f, 1.0625f) * 1.0f; // gain: mouse speed 10 x 0.1
    EXPECT_NEAR(m_game.m_afPointerDelta[0], step, 1e-4);
    EXPECT_NEAR(m_game.m_afPointerDelta[1], -step, 1e-4);
    EXPECT_NEAR(m_game.m_fCursorX, 100.0f + step, 1e-3);
    EXPECT_NEAR(m_game.m_fCursorY, 100.0f - step, 1e-3);

    // Below the threshold nothing moves.
    m_buffer.setControl("GUI_mouse_x", 0.0005f, 0);
    m_buffer.setControl("GUI_mouse_y", 0.0f, 0);
    const float x = m_game.m_fCursorX;
    m_game.readInput();
    EXPECT_FLOAT_EQ(m_game.m_fCursorX, x);
}

// The event byte adds 1 for a release and 8 for a press, and readInput() replays them alternately.
// The press comes first unless bit 6 is set. In 0x11 there are two presses and one release, so the
// result is down, up, down. The left button, 0, is replayed before the right button, 1.
TEST_F(FrameStepTest, ButtonEventsReplayInTheirOrder)
{
    struct SCase
    {
        uint8_t left;
        uint8_t right;
        std::vector<std::string> expected;
    };
    const SCase cases[] = {
        {0x08, 0x00, {"mouse down 12 34 0"}},
        {0x01, 0x00, {"mouse up 12 34 0"}},
        {0x09, 0x00, {"mouse down 12 34 0", "mouse up 12 34 0"}},
        {0x49, 0x00, {"mouse up 12 34 0", "mouse down 12 34 0"}}, // bit 6: the release came first
        {0x11, 0x08, {"mouse down 12 34 0", "mouse up 12 34 0", "mouse down 12 34 0", "mouse down 12 34 1"}},
    };
    useMainUI();
    m_buffer.registerControl("GUI_mouse_lb", inputinterface::CONTROL_BUTTON);
    m_buffer.registerControl("GUI_mouse_rb", inputinterface::CONTROL_BUTTON);
    m_game.m_fCursorX = 12.7f; // truncated, not rounded
    m_game.m_fCursorY = 34.2f;
    for (const SCase& c : cases)
    {
        m_buffer.setControl("GUI_mouse_lb", 0.0f, c.left);
        m_buffer.setControl("GUI_mouse_rb", 0.0f, c.right);
        // Throws away the lines of the row before, so each row sees its own events only.
        takeTranscript();
        m_game.readInput();
        std::vector<std::string> mouse;
        for (const std::string& line : takeTranscript())
            if (line.rfind("mouse ", 0) == 0)
                mouse.push_back(line.substr(0, line.rfind(' '))); // without the wheel delta
        EXPECT_EQ(mouse, c.expected) << int(c.left) << " " << int(c.right);
    }
}

// The counter switch reacts to a press event, the eye distance to the value of a held control;
// hence the event byte 0x08 for the first and 0 for the others.
TEST_F(FrameStepTest, FpsCounterAndEyeDistanceControls)
{
    for (const char* name : {"FPS_counter", "IPDInc", "IPDDec"})
        m_buffer.registerControl(name, inputinterface::CONTROL_BUTTON);
    setSetting("graphics\\fps_counter", 0);
    m_buffer.setControl("FPS_counter", 1.0f, 0x08);
    m_game.readInput();
    EXPECT_EQ(CCommonRecord<int>("graphics\\fps_counter", 0).getValue(), 1);
    m_buffer.setControl("FPS_counter", 1.0f, 0x00); // held, not pressed again
    m_game.readInput();
    EXPECT_EQ(CCommonRecord<int>("graphics\\fps_counter", 0).getValue(), 1);

    // The eye distance moves only with a headset, 0.03 a frame, within 0.3.
    setSetting("graphics\\OR_SIPDC", 0.0f);
    m_buffer.setControl("IPDInc", 1.0f, 0);
    m_game.readInput();
    EXPECT_FLOAT_EQ(CCommonRecord<float>("graphics\\OR_SIPDC", 0.0f).getValue(), 0.0f);
    m_game.m_bVRActive = 1;
    // 20 frames of 0.03 would add up to 0.6, so the limit of 0.3 is reached after ten and the rest
    // must change nothing.
    for (int i = 0; i < 20; ++i)
        m_game.readInput();
    EXPECT_NEAR(CCommonRecord<float>("graphics\\OR_SIPDC", 0.0f).getValue(), 0.3f, 1e-5) << "saturates";
    // The comparison can be exact because readInput() lets no time pass on the manual clock.
    EXPECT_EQ(m_game.m_uIpdTextUntil, GetTickCount() + 5000);
    m_buffer.setControl("IPDInc", 0.0f, 0);
    m_buffer.setControl("IPDDec", 1.0f, 0);
    m_game.readInput();
    // One step down from the limit gives 0.27; had the value run on past 0.3 unseen, the first
    // step down would not show.
    EXPECT_NEAR(CCommonRecord<float>("graphics\\OR_SIPDC", 0.0f).getValue(), 0.27f, 1e-5);
    m_game.m_bVRActive = 0;
}

// The switch is toggled once for each press counted in the event byte, not once for each frame
// that saw a press. Two presses in one frame therefore cancel out.
TEST_F(FrameStepTest, EasyFlightSwitchTogglesOncePerPress)
{
    // The simulation thread's handshake polls in real 1 ms sleeps: its loop
    // runs on the system clock, not on the test's.
    win::setClock(nullptr);
    SimulationSystem::CSimulationThread simulation;
    ASSERT_TRUE(simulation.init(nullptr, 4.0f / 3.0f));
    m_game.m_pSimulationThread = &simulation;
    m_buffer.registerControl("EasyFlightSwith", inputinterface::CONTROL_BUTTON);
    m_buffer.setControl("EasyFlightSwith", 1.0f, 0x08);
    EXPECT_EQ(simulation.getEasyFlight(), 0);
    m_game.readInput();
    EXPECT_EQ(simulation.getEasyFlight(), 1);
    m_buffer.setControl("EasyFlightSwith", 1.0f, 0x10); // two presses in one frame
    m_game.readInput();
    EXPECT_EQ(simulation.getEasyFlight(), 1) << "toggled twice";
    // The thread is ended while the system clock is still in use, then the pointer is cleared, and
    // the manual clock comes back last for the fixture.
    simulation.uninit();
    m_game.m_pSimulationThread = nullptr;
    win::setClock(&m_time.clock());
}
