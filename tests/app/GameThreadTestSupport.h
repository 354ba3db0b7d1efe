#pragma once
// Helpers of the root-object tests: a scratch data folder as the working
// directory, a settings store, the manual clock, the UI transcript, the
// print channel's lines, and a root object wired to the stand-ins of the
// renderer, the scene manager, the input library and the landscape without
// running the start-up.
#include "app/GameThread.h"

#include "platform/core/Print.h"
#include "platform/input/Input.h"
#include "platform/landscape/ChunkSystem.h"
#include "platform/render/RenderApi.h"
#include "platform/scene/SceneManager.h"
#include "tests/ui/UITestSupport.h"
#include "tests/support/PrintCapture.h"
#include "ui/FlashProcess.h"
#include "ui/GameInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
using uitest::CManualTime;
using uitest::CScratchDataFolder;
using uitest::CSettingsStore;
using uitest::CTranscriptOn;

// The lines of the print channel while the object lives; stdout stays quiet.
using ::CPrintCapture;

// An integer or float setting of the store.
inline void setSetting(const char* path, int value)
{
    CCommonRecord<int>(path, value).setValue(value);
}
inline void setSetting(const char* path, float value)
{
    CCommonRecord<float>(path, value).setValue(value);
}

// The UI thread host without its thread: loading a movie only records the
// path and lifts the stop flag, as the thread's start does before its loop
// runs; unloading drops both.
class CIdleFlash : public CFlashProcess
{
public:
    bool loadMovie(const std::string& path) override
    {
        loads.push_back(path);
        m_moviePath = path;
        m_bStop = false;
        return true;
    }
    bool unloadMovie() override
    {
        ++unloads;
        m_moviePath.clear();
        m_bStop = true;
        return true;
    }
    std::vector<std::string> loads;
    int unloads = 0;
};

// The root object over the stand-ins, as the start-up would have left it
// (the parts the tests need), in a data folder of its own.
class GameThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RendAPI::SRenderInit init;
        init.width = 640;
        init.height = 480;
        ASSERT_TRUE(m_render.init(init));
        ASSERT_TRUE(m_input.init(0x6F, ".\\input\\default.map"));
        ASSERT_TRUE(m_buffer.init(&m_input, 1));
        m_game.m_pRenderApi = &m_render;
        m_game.m_pSceneManager = &m_scene;
        m_game.m_pInputInterface = &m_input;
        m_game.m_pInputBuffer = &m_buffer;
        m_game.m_pLandscape = &m_landscape;
    }
    void TearDown() override
    {
        // The services are the test's: the root object only links them.
        m_game.m_pRenderApi = nullptr;
        m_game.m_pSceneManager = nullptr;
        m_game.m_pInputInterface = nullptr;
        m_game.m_pInputBuffer = nullptr;
        m_game.m_pLandscape = nullptr;
        if (m_game.m_pMainUI)
        {
            m_game.m_pMainUI->unloadMovie();
            delete m_game.m_pMainUI;
            m_game.m_pMainUI = nullptr;
        }
    }

    // A main UI host over a UI script with the connector and its batch object.
    CGameInterface* useMainUI(const std::string& script = "")
    {
        uitest::writeMovie("swf/interface.gfx", "connector\nobject root.cppConnector.batch\n" + script);
        auto* host = new CGameInterface(&m_game);
        EXPECT_TRUE(host->loadMovie(CGameInterface::MOVIE_PATH));
        m_game.m_pMainUI = host;
        uikit::transcript().clear();
        return host;
    }
    // Transcript lines since the last call, without the movie's tag.
    std::vector<std::string> takeTranscript()
    {
        std::vector<std::string> lines;
        for (const std::string& line : uikit::transcript().lines())
            lines.push_back(line.substr(line.find("] ") + 2));
        uikit::transcript().clear();
        return lines;
    }
    // The game in a played mission: the frame limit of missions applies.
    void enterPlayedMission(int32_t state = GTS_SINGLE_GAME)
    {
        m_game.m_iGameState = state;
        m_game.m_iDateReports = 2;
        m_game.m_bHangarShown = 0;
    }

    CScratchDataFolder m_data;
    CSettingsStore m_store;
    CManualTime m_time{100000};
    CTranscriptOn m_transcript;
    CPrintCapture m_print;
    RendAPI::IRenderApi m_render;
    sm::ISceneManager m_scene;
    input::IInputInterface m_input;
    inputinterface::InputBuffer m_buffer;
    ChunkSystem m_landscape;
    CGameThread m_game{0, 0, false};
};
} // namespace gametest
