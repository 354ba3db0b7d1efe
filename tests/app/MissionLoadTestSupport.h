#pragma once
// The root object over a started simulation thread in a data folder with
// the shipped missions, maps and object configurations, a logged-in player, the preloader host
// without its thread and the package manager: the start requests and the
// staged loads run for real. Frames of state 4 are stepped by hand.
#include "GameThreadTestSupport.h"

#include "platform/common/CfgPool.h"
#include "platform/common/Packages.h"
#include "simulation/SimulationThread.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gametest
{
class MissionLoadTest : public GameThreadTest
{
protected:
    void SetUp() override
    {
        GameThreadTest::SetUp();
        // Configurations read by an earlier test's folder are not this one's.
        CCFGPool::inst().destroy();
        const std::filesystem::path shipped = std::filesystem::path(GAME_TEST_DATA) / "../../../data";
        // The missions and maps, and what their objects are made of: a
        // mission whose objects cannot all be made does not start.
        for (const char* folder : {"Missions", "landscapes", "LuaScripts", "Physics", "graphics"})
            std::filesystem::copy(shipped / folder, folder, std::filesystem::copy_options::recursive |
                                                                std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(m_landscape.init(SChunkSystemInit()));
        m_game.m_pPackages = &m_packages;
        m_game.m_pUIThread = &m_preloader;
        m_game.m_sPersonageId = "p-1";
        m_game.m_sUserId = "u-1";
        m_game.m_sNickName = "Pilot";
        m_game.m_iGameState = GTS_MAIN_MENU;
        ASSERT_TRUE(m_simulation.init(nullptr, 1.0f));
        m_game.m_pSimulationThread = &m_simulation;
    }
    void TearDown() override
    {
        m_simulation.requestStopMission();
        m_simulation.uninit();
        m_game.m_pSimulationThread = nullptr;
        m_game.m_pUIThread = nullptr;
        m_game.m_pPackages = nullptr;
        CCFGPool::inst().destroy();
        GameThreadTest::TearDown();
    }
    // One frame of the load (the checksum step first, as the state runs it).
    void loadFrame() { m_game.stepMissionLoad(); }
    // Frames until the state leaves 4, at most limit; the frames run.
    int loadUntilDone(int limit = 20)
    {
        int frames = 0;
        while (m_game.getThreadState() == GTS_MISSION_LOADING && frames < limit)
        {
            loadFrame();
            ++frames;
        }
        return frames;
    }
    // The preloader percentages the load traced, in order.
    std::vector<int> progressValues() const
    {
        std::vector<int> values;
        const std::string& text = m_print.text();
        for (size_t at = text.find("Loading: stage "); at != std::string::npos; at = text.find("Loading: stage ", at + 1))
        {
            const size_t comma = text.find("progress ", at);
            values.push_back(std::stoi(text.substr(comma + 9)));
        }
        return values;
    }

    CPackageManager m_packages;
    CIdleFlash m_preloader;
    SimulationSystem::CSimulationThread m_simulation;
};
} // namespace gametest
