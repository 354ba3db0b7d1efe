#pragma once
// A scratch copy of the shipped data with the simulation thread on the
// manual clock: the thread is not started, the test runs its passes and
// advances the clock by 1 ms between them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/win/Time.h"
#include "recording/SimulationRecorders.h"
#include "simulation/SimulationThread.h"
#include "tests/support/TestScratchFolder.h"

namespace rectest
{
class CTrackThread : public SimulationSystem::CSimulationThread
{
public:
    // The test's thread stands for the simulation thread: the object lists
    // answer it.
    CTrackThread() { bindToCurrentThread(); }
    using CSimulationThread::storeCommand;
    using CSimulationThread::writeArgument;
};

class ShippedMissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch.emplace(testScratchPath("recording_"));
        m_folder = m_scratch->path();
        std::filesystem::copy(std::string(GAME_TEST_FILE("/../../../data")), m_folder,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories("LuaScripts/scb");
        std::filesystem::create_directories("Tracks");
        m_previousClock = win::setClock(&m_clock);
        SimulationSystem::installTrackRecording();
    }
    void TearDown() override
    {
        win::setClock(m_previousClock);
        m_scratch.reset();
    }

    // A start on the test's own thread, as the request of code 1 makes it,
    // then the switch to running.
    bool startMission(CTrackThread& thread, const char* mission, const char* track, int32_t mode)
    {
        SimulationSystem::SMissionStartRecord record;
        std::strcpy(record.missionPath, mission);
        std::strcpy(record.trackPath, track);
        record.trackMode = mode;
        thread.writeArgument(&record, sizeof(record));
        thread.storeCommand(SimulationSystem::CMD_START_MISSION);
        thread.stepCommand();
        if (thread.getResult() != 1)
            return false;
        thread.storeCommand(SimulationSystem::CMD_PREPARE_RUNNING);
        thread.stepCommand();
        return thread.getCommand() == SimulationSystem::CMD_RUNNING;
    }
    void stopMission(CTrackThread& thread)
    {
        thread.storeCommand(SimulationSystem::CMD_STOP_MISSION);
        thread.stepCommand();
    }
    void runPasses(CTrackThread& thread, int passes)
    {
        for (int i = 0; i < passes; ++i)
        {
            m_clock.advance(1);
            thread.stepCommand();
        }
    }
    // Passes until the tick counter has reached ticks; each new tick is
    // handed to the observer.
    void runTo(CTrackThread& thread, uint32_t ticks, const std::function<void(uint32_t)>& observer = {})
    {
        uint32_t seen = thread.getTickCount();
        for (int guard = 0; thread.getTickCount() < ticks && guard < 1000000; ++guard)
        {
            m_clock.advance(1);
            thread.stepCommand();
            if (thread.getTickCount() != seen)
            {
                seen = thread.getTickCount();
                if (observer)
                    observer(seen);
            }
        }
    }

    std::filesystem::path m_folder;
    win::CManualClock m_clock{100000};

private:
    std::optional<CScratchFolder> m_scratch;
    win::IClock* m_previousClock = nullptr;
};
} // namespace rectest
