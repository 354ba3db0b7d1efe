/*
 * Checks the host that plays the splash and preloader movies, in two ways. The fixture runs begin,
 * update and end by hand on the test's own thread with a manual clock, so times, presents and
 * messages can be compared exactly; what reached the movie is read back from the transcript. The
 * last two tests go through loadMovie, which starts a real thread, so they poll until the expected
 * result shows up. Either way the movie exists between onBeginRun and onEndRun, and its registered
 * calls go away with it.
 */
#include "ui/FlashProcess.h"

#include "UITestSupport.h"
#include "platform/uikit/Device.h"
#include "ui/UIKitFiles.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <OpenThreads/Thread>

#include <thread>

using namespace uitest;

namespace
{
// Drives the host's thread work on the test's own thread: "started" only
// lifts the stop flag, as start() does before the loop runs.
class CDrivenFlash : public CFlashProcess
{
public:
    // No thread is created here, so the test has to run onBeginRun, update and onEndRun itself.
    // The path must be set before onBeginRun, which loads the movie from it.
    void pretendStarted(const std::string& path)
    {
        m_moviePath = path;
        m_bStop = false;
    }
    void pretendStopped() { m_bStop = true; }
};

class FlashProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeMovie("swf/gamesplash.gfx", "connector\ncall onGetLocale\nwait setLocale\n");
        // The four numbers are edges, not sizes: 810 - 10 gives the width 800 and 620 - 20 the
        // height 600 that the first test reads back.
        m_flash.setViewportRect({10, 20, 810, 620});
        m_flash.pretendStarted("swf\\gamesplash.gfx");
        ASSERT_TRUE(m_flash.onBeginRun());
        ASSERT_NE(m_flash.getMovie(), nullptr);
    }
    void TearDown() override
    {
        // The first test has already ended the run by itself, so onEndRun must bear a second call.
        m_flash.onEndRun();
        m_flash.pretendStopped();
        // The swap chain is reached through a global function, so a failure left switched on would
        // carry over into later tests.
        render::getSwapChain()->setPresentFails(false);
    }

    std::vector<std::string> invokes()
    {
        std::vector<std::string> out;
        // Calls made by the movie are dropped and the tag is cut: "[preloader] invoke setPreload
        // value=55" becomes "invoke setPreload value=55".
        for (const std::string& line : m_transcript.lines())
            if (line.find("] invoke ") != std::string::npos)
                out.push_back(line.substr(line.find("invoke ")));
        return out;
    }
    Scaleform::GFx::Movie* kitMovie() { return static_cast<CUI4Movie*>(m_flash.getMovie())->getKitMovie(); }

    // Members are destroyed in reverse order, so the host goes first, while the folder, the
    // transcript and the clock it works with still exist.
    CScratchDataFolder m_data;
    CSettingsStore m_settings;
    CTranscriptOn m_transcript;
    CManualTime m_time;
    CDrivenFlash m_flash;
};
} // namespace

TEST_F(FlashProcessTest, BeginRunSetsTheMovieUpOnThisThread)
{
    Scaleform::GFx::Movie* movie = kitMovie();
    EXPECT_FLOAT_EQ(movie->GetBackgroundAlpha(), 0.0f);
    EXPECT_EQ(movie->GetBackgroundColor().r, 255);
    EXPECT_EQ(movie->GetBackgroundColor().g, 0);
    EXPECT_EQ(movie->GetViewport().Left, 0);
    EXPECT_EQ(movie->GetViewport().Top, 0);
    EXPECT_EQ(movie->GetViewport().Width, 800);
    EXPECT_EQ(movie->GetViewport().Height, 600);
    EXPECT_TRUE(movie->IsActivated());
    EXPECT_FALSE(static_cast<CUI4Movie*>(m_flash.getMovie())->getLog()->hasFiles());
    EXPECT_EQ(m_flash.getCallCount(), 7u);
    for (const char* name : {"onGetLocale", "onGetFilesList", "onGetFile", "onSetFile", "onRenameFile", "onDeleteFile",
                             "onIsFileExists"})
        EXPECT_TRUE(m_flash.hasCall(name)) << name;

    uint32_t owner = 0;
    // The device's private data names the thread that owns it. It stays readable after the run,
    // holding 0 instead of a thread id.
    ASSERT_TRUE(render::d3d_device->getPrivateData(render::GUID_D3DDEVICE_THREADID, sizeof(owner), &owner));
    EXPECT_EQ(owner, static_cast<uint32_t>(OpenThreads::Thread::CurrentThreadId()));

    m_flash.onEndRun();
    EXPECT_EQ(m_flash.getMovie(), nullptr);
    EXPECT_EQ(m_flash.getCallCount(), 0u);
    EXPECT_FALSE(m_flash.isActive());
    ASSERT_TRUE(render::d3d_device->getPrivateData(render::GUID_D3DDEVICE_THREADID, sizeof(owner), &owner));
    EXPECT_EQ(owner, 0u) << "the device's record is given back";
}

TEST_F(FlashProcessTest, ProgressIsClampedAndShownOnlyWhileActive)
{
    // Each value is clamped when it is posted: 150 becomes 100, -3 becomes 0 and 42 stays. None
    // replaces an earlier one, so all three arrive later, in order.
    m_flash.setPreloadProgress(150);
    m_flash.setPreloadProgress(-3);
    m_flash.setPreloadProgress(42);
    m_flash.update();
    EXPECT_TRUE(invokes().empty()) << "inactive: the messages wait in the buffer";
    EXPECT_EQ(kitMovie()->GetFrameCount(), 0u) << "and the movie is not advanced";

    m_flash.setActive(true);
    m_flash.update();
    const std::vector<std::string> expected = {"invoke setPreload value=100", "invoke setPreload value=0",
                                               "invoke setPreload value=42", "invoke setLocale locale=eng"};
    EXPECT_EQ(invokes(), expected) << "progress first, then the advance whose call the host answers";

    m_flash.pretendStopped();
    m_flash.setPreloadProgress(70);
    m_flash.update();
    EXPECT_EQ(invokes().size(), expected.size()) << "nothing is posted once the thread is told to stop";
}

TEST_F(FlashProcessTest, OneStepEvery30MsAndNoPresentOnTheFirst)
{
    render::CSwapChain* chain = render::getSwapChain();
    const uint64_t start = m_time.clock().milliseconds();
    const uint32_t presents = chain->getPresentCount();
    m_flash.update();
    EXPECT_EQ(m_time.clock().milliseconds() - start, 30u) << "an inactive step only sleeps";

    m_flash.setActive(true);
    EXPECT_EQ(m_flash.getStepCount(), 0);
    for (int step = 1; step <= 3; ++step)
    {
        m_flash.update();
        EXPECT_EQ(m_flash.getStepCount(), step);
        // The inactive step used the first 30 ms, so the clock stands at 60 after active step 1
        // and at 120 after step 3.
        EXPECT_EQ(m_time.clock().milliseconds() - start, 30u * (step + 1));
    }
    EXPECT_EQ(chain->getPresentCount() - presents, 2u) << "the first active step draws but does not present";
    EXPECT_NEAR(kitMovie()->GetTime(), 0.09, 1e-6) << "each step advances the movie by the 30 ms that passed";

    chain->setPresentFails(true);
    // Activating again restarts the step count at 0, although it had reached 3, so the next update
    // is once more one without a present.
    m_flash.setActive(true);
    m_flash.update();
    EXPECT_TRUE(m_flash.isActive()) << "step 0 does not present, so it cannot fail";
    m_flash.update();
    EXPECT_FALSE(m_flash.isActive()) << "a failed present switches the display off";
    EXPECT_EQ(m_flash.getStepCount(), 2);
}

TEST_F(FlashProcessTest, TheSplashMovieServesTheFileCalls)
{
    SUVarValues arguments("path=notes/x.txt&data=hi");
    m_flash.dispatch("onSetFile", arguments);
    SUVarValues list("path=notes");
    m_flash.dispatch("onGetFilesList", list);
    SUVarValues outside("path=../x.txt");
    m_flash.dispatch("onIsFileExists", outside);
    // The list is escaped twice over: %3D is "=", %26 is "&" and %0A ends the row. The folder
    // comes back with a closing slash, and a path that leaves the data folder is answered as not
    // existing.
    const std::vector<std::string> expected = {
        "invoke setFileSystemStatus STATUS=1",
        "invoke setFilesList path=notes/&list=fileName%3Dx.txt%26isDirectory%3D0%26name%3Dx%26extension%3Dtxt%26"
        "readOnly%3D0%0A&STATUS=1",
        "invoke isFileExists isexists=0",
    };
    EXPECT_EQ(invokes(), expected) << "the UI thread's list rows carry no size";
}

TEST(FlashProcessThreadTest, RunsTheMovieOnItsOwnThread)
{
    CScratchDataFolder data;
    CSettingsStore settings;
    CTranscriptOn transcript;
    writeMovie("swf/preloader.gfx", "connector\n");
    CFlashProcess flash;
    EXPECT_TRUE(flash.loadMovie("swf\\preloader.gfx"));
    EXPECT_EQ(flash.getMoviePath(), "swf\\preloader.gfx");
    flash.setActive(true);
    flash.setPreloadProgress(55);

    const auto lines = [&] {
        // The leading newline lets a search for "\n...\n" match a whole line even when it is the
        // first.
        std::string text = "\n";
        for (const std::string& line : transcript.lines())
            text += line + "\n";
        return text;
    };
    EXPECT_TRUE(test_support::eventually(
        [&] { return lines().find("\n[preloader] invoke setPreload value=55\n") != std::string::npos; }, lines));
    EXPECT_TRUE(flash.unloadMovie());
    // The qualified name asks whether the thread runs; the host's own isActive tells whether the
    // display is switched on.
    EXPECT_FALSE(flash.CThread::isActive());
    EXPECT_TRUE(flash.getMoviePath().empty());
    EXPECT_EQ(flash.getMovie(), nullptr) << "the thread unloaded its movie";
    flash.setPreloadProgress(60);
    EXPECT_TRUE(flash.isWriteEmpty()) << "nothing is posted after unloadMovie";
}

TEST(FlashProcessThreadTest, AMissingMovieLeavesTheThreadRunningWithout)
{
    CScratchDataFolder data;
    CFlashProcess flash;
    EXPECT_TRUE(flash.loadMovie("swf\\missing.gfx")) << "the thread loads; the call itself always succeeds";
    flash.setActive(true);
    // Two steps of the thread, each after the messages it took.
    ASSERT_TRUE(test_support::eventually([&] { return flash.getStepCount() >= 2; },
                                         [&] { return "step " + std::to_string(flash.getStepCount()); }));
    // Without a movie the loop still steps and takes messages, but no call gets registered.
    EXPECT_TRUE(flash.CThread::isActive());
    EXPECT_EQ(flash.getCallCount(), 0u);
    EXPECT_TRUE(flash.unloadMovie());
}
