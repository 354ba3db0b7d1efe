#pragma once
// Test classes and a working folder for tests of the simulation thread: the
// fixture data is copied to a fresh temporary folder that becomes the
// working directory, so logs the thread writes never land in the sources.
#include "simulation/SimulationThread.h"

#include "tests/support/TestScratchFolder.h"
#include "tests/support/ValueSlotObject.h"

#include "objects/GameObjectFactory.h"
#include "objects/NetSimulated.h"

#include "platform/net/NetIndex.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline std::vector<std::string> g_events;

// The moment the chat log tests name their files and stamp their lines
// with: 2 March 2021, 14:05:09.
inline std::tm chatLogMoment()
{
    std::tm when{};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 2;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    return when;
}

// The replicated value object, counting its steps.
class CTestPeerObject : public CValueSlotObject
{
public:
    CTestPeerObject(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner) : CValueSlotObject(gid, hash, owner, 14) {}
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override
    {
        // The thread registers an object before its init: it can find itself.
        foundItselfAtInit = getOwner() && getOwner()->getObjectByGID(getGID()) == this;
        return CNetSimulated::init(reader, attributes);
    }
    bool uninit() override
    {
        g_events.push_back("uninit " + std::to_string(getGID()));
        return CNetSimulated::uninit();
    }
    ~CTestPeerObject() override { g_events.push_back("destroy " + std::to_string(getGID())); }
    void simulate(float timeStep) override
    {
        ++steps;
        CNetSimulated::simulate(timeStep);
    }

    bool foundItselfAtInit = false;
    int steps = 0;
};

class CTestLocalObject : public SimulationSystem::CSimulated
{
public:
    CTestLocalObject(int32_t gid, SimulationSystem::ISimulationHost* owner) : CSimulated(gid, owner, 3) {}
    void simulate(float timeStep) override
    {
        ++steps;
        CSimulated::simulate(timeStep);
    }
    int steps = 0;
};

template <class Creator>
std::unique_ptr<SimulationSystem::CCreator> makeSimulationTestCreator()
{
    return std::make_unique<Creator>();
}

inline const bool g_simulationTestClasses = [] {
    SimulationSystem::registerCreator("TestPeerObject", &makeSimulationTestCreator<SimulationSystem::CNetCreator<CTestPeerObject>>);
    SimulationSystem::registerCreator("TestLocalObject", &makeSimulationTestCreator<SimulationSystem::CSimCreator<CTestLocalObject>>);
    return true;
}();

// Works in a temporary copy of the fixture data.
// A thread of its own (not bound to the test's) with its command word and
// sound manager open to the test; answer runs the pass that answers the
// code a request left in the word, which the pass clears.
class CProbeThread : public SimulationSystem::CSimulationThread
{
public:
    using CSimulationThread::CSimulationThread;
    using CSimulationThread::setSoundManager;
    using CSimulationThread::storeCommand;

    template <class Request> uint32_t answer(Request&& request)
    {
        request();
        stepCommand();
        EXPECT_EQ(getCommand(), SimulationSystem::CMD_IDLE);
        return getResult();
    }
};

class SimulationFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken first: TearDown restores them even when the copy below fails.
        m_previousIndex = CGNetIndex::sm_p;
        m_scratch.emplace(testScratchPath("simulation_"));
        m_folder = m_scratch->path();
        std::filesystem::copy(std::string(GAME_TEST_DATA), m_folder, std::filesystem::copy_options::recursive);
        // The installation's folder of compiled units.
        std::filesystem::create_directories("LuaScripts/scb");
        g_events.clear();
    }
    void TearDown() override
    {
        CGNetIndex::sm_p = m_previousIndex;
        m_scratch.reset();
    }

    std::filesystem::path m_folder;

private:
    std::optional<CScratchFolder> m_scratch;
    CNetIndex* m_previousIndex = nullptr;
};

// The running state on the manual clock: the thread is not started, the
// test runs its passes (stepCommand) and advances the clock by 1 ms between
// them, as the thread's own 1 ms sleep would. Thread is a test subclass that
// exposes storeCommand.
class SimulationClockTest : public SimulationFolderTest
{
protected:
    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        m_previousClock = win::setClock(&m_clock);
    }
    void TearDown() override
    {
        win::setClock(m_previousClock);
        SimulationFolderTest::TearDown();
    }
    // A mission started and the world switched to running (code 3).
    template <class Thread> void startRunning(Thread& thread)
    {
        thread.createObjectFactory();
        thread.storeCommand(SimulationSystem::CMD_PREPARE_RUNNING);
        thread.stepCommand();
        ASSERT_EQ(thread.getCommand(), SimulationSystem::CMD_RUNNING);
    }
    // Passes of the thread's loop, each after the 1 ms sleep that follows
    // the previous pass.
    template <class Thread> void runPasses(Thread& thread, int passes)
    {
        for (int i = 0; i < passes; ++i)
        {
            m_clock.advance(1);
            thread.stepCommand();
        }
    }
    // Passes until the tick counter has reached ticks.
    template <class Thread> void runTo(Thread& thread, uint32_t ticks)
    {
        for (int guard = 0; thread.getTickCount() < ticks && guard < 1000000; ++guard)
            runPasses(thread, 1);
    }

    win::CManualClock m_clock{100000};

private:
    win::IClock* m_previousClock = nullptr;
};
