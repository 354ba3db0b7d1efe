#pragma once
// Doubles for the world creation of the mission object: bodies that record
// the transform the mission gives them (a static block with its damage
// part, a craft, an airfield), the mission object itself under test class
// names (the shipped "CGameMission" is the start tests' double in this
// program), a recording mission log and an error object that keeps every
// report.
#include "ActingAs.h"
#include "MissionStartSupport.h"

#include "tests/support/Matching.h"

#include "simulation/GameMission.h"
#include "simulation/SharedGroup.h"

#include "objects/Damage.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "world/StaticBlock.h"

#include "platform/common/CfgPool.h"
#include "platform/core/GlobalError.h"
#include "platform/net/NetLoopback.h"

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// A placed body: the transform it was given.
class CWorldTestBody : public SimulationSystem::CPhysicsBody, public SimulationSystem::CDamage
{
public:
    CWorldTestBody(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner, int32_t type = GOT_TRASH)
        : CPhysicsBody(gid, hash, owner, type)
    {
    }
    void setPosition(const double p[3]) override
    {
        std::memcpy(position, p, sizeof(position));
        ++placements;
    }
    void setOrientation(const float angles[4]) override { std::memcpy(orientation, angles, sizeof(orientation)); }
    // Where the body stands in the world, once told (before, its world
    // transform's origin).
    void standAt(double x, double y, double z)
    {
        stand = {x, y, z};
        standing = true;
    }
    const double* getPosition() const override { return standing ? stand.data() : CPhysicsBody::getPosition(); }
    std::array<double, 3> stand{};
    bool standing = false;
    double position[3] = {-1, -1, -1};
    float orientation[4] = {-1, -1, -1, -1};
    int placements = 0;
};

// A body without a damage part (no static block).
class CWorldTestCraft : public SimulationSystem::CPhysicsBody
{
public:
    CWorldTestCraft(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner)
        : CPhysicsBody(gid, hash, owner, GOT_TRASH)
    {
    }
    void setPosition(const double p[3]) override { std::memcpy(position, p, sizeof(position)); }
    double position[3] = {-1, -1, -1};
};

class CWorldTestAirfield : public CWorldTestBody
{
public:
    CWorldTestAirfield(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner)
        : CWorldTestBody(gid, hash, owner, GOT_AIRFIELD)
    {
    }
    const double* getPosition() const override { return position; }
};

// The mission object, recording the game-mission messages that leave this
// machine (the link to other machines is not this test's).
class CWorldTestMission : public SimulationSystem::CGameMission
{
public:
    using CGameMission::CGameMission;
    struct SSent
    {
        int32_t client, kind, a, b;
    };
    void sendGameMissionMessage(int32_t client, const SStructMessage& message) override
    {
        sent.push_back({client, message.kind, message.param1, message.param2});
    }
    void onMissionMessage(const SStructMessage& message) override
    {
        posted.push_back({-1, message.kind, message.size, 0});
    }
    std::vector<SSent> ofKind(int32_t kind) const
    {
        return matching(sent, [&](const SSent& s) { return s.kind == kind; });
    }
    std::vector<SSent> sent;
    std::vector<SSent> posted; // the structure messages of this machine's objects: kind, size
};

class CWorldTestLog : public SimulationSystem::IMissionLogManager
{
public:
    void removeEntry(int32_t) override {}
    std::string getEntryText(int32_t) const override { return {}; }
    void logEvent(const uint8_t* record, size_t size) override { events.emplace_back(record, record + size); }
    void setMissionType(int32_t type) override { missionType = type; }
    int32_t missionType = -1;
    template <class T> static T at(const std::vector<uint8_t>& record, size_t offset)
    {
        T value{};
        std::memcpy(&value, record.data() + offset, sizeof(value));
        return value;
    }
    std::vector<std::vector<uint8_t>> events;
};

// Keeps every report of the global error object while it lives.
class CErrorRecorder : public CError
{
public:
    CErrorRecorder() : m_previous(CGlobalError::ms_pErr) { CGlobalError::ms_pErr = this; }
    ~CErrorRecorder() override { CGlobalError::ms_pErr = m_previous; }
    std::vector<std::string> texts;

protected:
    void report(const std::string& function, const std::string& text) override
    {
        texts.push_back(function + ": " + text);
    }

private:
    CError* m_previous;
};

// Points shipped configurations (in the test's copy) at test classes for one
// test; the configuration pool forgets them before and after, so no other
// test sees either text.
class CClassStandIns
{
public:
    explicit CClassStandIns(std::vector<std::pair<std::string, std::string>> configs) : m_configs(std::move(configs))
    {
        for (const auto& [path, className] : m_configs)
        {
            std::ofstream(path) << "class_name = " << className << "\n";
            CCFGPool::inst().resetConfig(path.c_str());
        }
    }
    ~CClassStandIns()
    {
        for (const auto& entry : m_configs)
            CCFGPool::inst().resetConfig(entry.first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::string>> m_configs;
};

inline const bool g_worldTestClasses = [] {
    using namespace SimulationSystem;
    registerCreator("TestWorldMission", &makeSimulationTestCreator<CSimCreator<CWorldTestMission>>);
    registerCreator("TestWorldStatic", &makeSimulationTestCreator<CNetCreator<CWorldTestBody>>);
    registerCreator("TestWorldCraft", &makeSimulationTestCreator<CNetCreator<CWorldTestCraft>>);
    registerCreator("TestWorldAirfield", &makeSimulationTestCreator<CNetCreator<CWorldTestAirfield>>);
    return true;
}();

// A world as the world tests make it: a thread bound to the test's own
// thread, its factory, the mission manager, the mission log double, a
// loopback peer for network modes and the mission object under test.
struct SWorldTestSet
{
    static constexpr const char* kWorldMission = "LuaScripts/WorldObjects/WorldMission.txt";

    // Opens the mission in the manager (<opened> sets it up before the
    // thread takes it), makes the factory and the mission object and hands
    // it the manager (which creates the world).
    CWorldTestMission* open(const char* missionPath, int32_t networkMode = 0,
                            const std::function<void(MissionManagerSpace::MissionManager&)>& opened = {})
    {
        thread.createObjectFactory();
        EXPECT_EQ(manager.openMission(missionPath), 0) << manager.getLastError();
        if (opened)
            opened(manager);
        thread.setMissionManager(&manager);
        thread.setMissionLogManager(&log);
        if (networkMode)
            thread.setNetworkPeer(&peer, static_cast<SimulationSystem::CSimulationThread::ENetworkMode>(networkMode));
        mission = dynamic_cast<CWorldTestMission*>(thread.createObject(kWorldMission));
        EXPECT_NE(mission, nullptr);
        if (mission)
            mission->attachMissionManager(&manager);
        return mission;
    }

    MissionManagerSpace::MissionManager manager{true, nullptr, 0};
    CWorldTestLog log;
    CNetLoopback medium;
    CNetLoopbackPeer& peer = *medium.addPeer(0);
    CRegistryThread thread;
    CWorldTestMission* mission = nullptr;
};

// The shipped configurations and missions with the fixture data, and one
// world of them.
class WorldCreationTest : public MissionStartTest, protected SWorldTestSet
{
protected:

    template <class T = SimulationSystem::CGameObject> T* entityObject(int32_t entity) const
    {
        return dynamic_cast<T*>(mission->findEntityObject(entity));
    }
    // The trainers' mission opened with the batch factory (the rounds and
    // bombs fly); its hangar (entity 13), or null with the failure said.
    SimulationSystem::CStaticBlock* openTrainersHangar()
    {
        if (!open("Missions/Trainers.mission"))
            return nullptr;
        if (!thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"))
        {
            ADD_FAILURE() << "no batch factory";
            return nullptr;
        }
        auto* hangar = entityObject<SimulationSystem::CStaticBlock>(13);
        EXPECT_NE(hangar, nullptr) << "the trainers' hangar";
        return hangar;
    }
    // One tick of the thread, 20 ms of the system clock with it.
    void tick()
    {
        m_clock.advance(20);
        thread.simulateStep(0.02f);
    }
    // Steps the thread for the seconds, in whole ticks, the system clock
    // left where it is.
    void fly(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5); ++i)
            thread.simulateStep(0.02f);
    }
    // Ticks until done holds, for at most seconds; the tick it held on
    // (counted from 0), or -1.
    int runUntil(double seconds, const std::function<bool()>& done)
    {
        const int ticks = static_cast<int>(seconds / 0.02f);
        for (int n = 0; n < ticks; ++n)
        {
            tick();
            if (done())
                return n;
        }
        return -1;
    }
    // The single player's craft started, ticks (the fixture's own, where it
    // watches every tick) until the mission runs, at most 700.
    void startSinglePlayer(const std::function<void()>& ownTick = {})
    {
        mission->startSinglePlayerCraft();
        for (int i = 0; i < 700 && mission->getServerState() != SimulationSystem::GMS_STARTED; ++i)
            ownTick ? ownTick() : tick();
        ASSERT_EQ(mission->getServerState(), SimulationSystem::GMS_STARTED);
    }

};
