#pragma once
// A small world for the simulation track's recorders: a simulation thread
// (the test's own thread stands for it) with an object factory over a
// scratch folder holding the playback objects' configurations and that of
// a test body whose pose, arguments and looks the test sets.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "MissionTrackSupport.h"
#include "objects/DecalsContainer.h"
#include "objects/GameObjectFactory.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"
#include "recording/PhysicsTracker.h"
#include "recording/RecorderFactorySim.h"
#include "recording/SimulationRecorders.h"
#include "recording/TrackBody.h"

namespace rectest
{
// A body whose render record the test writes, with hit decals.
class CPosedBody : public SimulationSystem::CPhysicsBody, public SimulationSystem::CDecalsContainer
{
public:
    CPosedBody(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner)
        : CPhysicsBody(gid, hash, owner, GOT_PLANE)
    {
    }
    void fillRootRenderState(SimulationSystem::SBodyRenderRecord& record) override
    {
        std::memcpy(record.m_State.m_Position, position, sizeof position);
        std::memcpy(record.m_State.m_Orientation, orientation, sizeof orientation);
    }
    void fillChildRenderState(SimulationSystem::SBodyRenderRecord& record) override { fillRootRenderState(record); }
    using CPhysicsBody::init;
    using CPhysicsBody::update;
    void collectArgValues(SimulationSystem::TAnimationVals& list) override
    {
        for (const SimulationSystem::SAnimationVal& arg : args)
            list.pushBack(arg);
    }
    double position[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    std::vector<SimulationSystem::SAnimationVal> args;
};

inline const bool g_trackWorldClasses = [] {
    SimulationSystem::registerCreator("TestPosedBody",
                                      &SimulationSystem::makeCreator<SimulationSystem::CNetCreator<CPosedBody>>);
    return true;
}();

constexpr const char* kPosedBody = "LuaScripts/WorldObjects/PosedBody.txt";

class TrackWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch.emplace(testScratchPath("trackworld_"));
        m_folder = m_scratch->path();
        std::filesystem::create_directories(m_folder / "LuaScripts/WorldObjects");
        std::filesystem::create_directories(m_folder / "LuaScripts/scb");
        const std::filesystem::path shipped = std::filesystem::path(GAME_TEST_FILE("/../../../data/LuaScripts/WorldObjects"));
        for (const char* name : {"Track.txt", "TrackMission.txt", "TrackCamera.txt", "TrackHandler.txt"})
            std::filesystem::copy_file(shipped / name, m_folder / "LuaScripts/WorldObjects" / name);
        std::ofstream(m_folder / kPosedBody) << "class_name = \"TestPosedBody\"\nobject_name = \"Posed\"\n"
                                             << "attach 3\n{\n}\n";
        SimulationSystem::installTrackRecording();
        m_pThread = std::make_unique<CTrackThread>();
        m_pThread->createObjectFactory();
        m_track = &static_cast<SimulationSystem::CSimulationRecorders*>(m_pThread->getRecorderSet())
                       ->getSimulationTrack();
    }
    void TearDown() override
    {
        m_pThread.reset();
        m_scratch.reset();
    }

    CPosedBody* addBody(double x, double y, double z)
    {
        auto* body = dynamic_cast<CPosedBody*>(m_pThread->createObject(kPosedBody));
        if (body)
        {
            body->position[0] = x;
            body->position[1] = y;
            body->position[2] = z;
        }
        m_pThread->rebuildRegistry();
        return body;
    }
    // One step of the world, then the recording's tick, as the thread runs them.
    void recordTick()
    {
        m_pThread->simulateStep(0.02f);
        m_track->tick();
    }
    // The playback's tick, then the step.
    bool playTick()
    {
        const bool read = m_track->tick();
        m_pThread->simulateStep(0.02f);
        return read;
    }
    SimulationSystem::CPhysicsRecorder& bodies() const
    {
        return *static_cast<SimulationSystem::CPhysicsRecorder*>(m_track->getRecorder(0));
    }
    SimulationSystem::CPhysicsTracker* playedTracker(int32_t recordedId) const
    {
        return dynamic_cast<SimulationSystem::CPhysicsTracker*>(bodies().getPlayTracker(recordedId));
    }
    SimulationSystem::CTrackBody* playedBody(int32_t recordedId) const
    {
        SimulationSystem::CPhysicsTracker* tracker = playedTracker(recordedId);
        return tracker ? dynamic_cast<SimulationSystem::CTrackBody*>(tracker->getBody()) : nullptr;
    }
    // The recording closed, the track opened again for playback and its
    // first tick played: the body played for the recorded one, or null.
    SimulationSystem::CTrackBody* playFirstTick(const std::string& path, int32_t recordedId)
    {
        m_track->closeTrack();
        if (!m_track->openTrack(path, false))
        {
            ADD_FAILURE() << "the track " << path << " does not open for playback";
            return nullptr;
        }
        if (!playTick())
        {
            ADD_FAILURE() << "the track's first tick is not read";
            return nullptr;
        }
        return playedBody(recordedId);
    }
    std::string trackPath(const char* name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
    std::unique_ptr<CTrackThread> m_pThread;
    SimulationSystem::CRecorderFactorySim* m_track = nullptr;

private:
    std::optional<CScratchFolder> m_scratch;
};
} // namespace rectest
