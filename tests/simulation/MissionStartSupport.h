#pragma once
// Doubles and a working folder for tests of mission start and stop: the
// shipped object configurations and missions beside the fixture data, the
// mission object's, chat's and batch factory's classes as test doubles, and
// a mission object that makes one body per placed mission object, as the
// world creation of the mission will.
#include "SimulationNeighbourDoubles.h"

#include "platform/mission/MissionObject.h"

#include <filesystem>
#include <map>

// The mission object of the shipped configurations ("CGameMission",
// "CDFMission"): the first manager it is handed makes one body for each
// placed object of the mission, at its position.
class CWorldMission : public CTestMission
{
public:
    using CTestMission::CTestMission;
    void attachMissionManager(MissionManagerSpace::MissionManager* manager) override
    {
        CTestMission::attachMissionManager(manager);
        if (!manager || built)
            return;
        built = true;
        for (int32_t i = 0; i < manager->getObjectCount(); ++i)
        {
            const MissionManagerSpace::MissionObject* placed = manager->getObjectByIndex(i);
            if (!MissionManagerSpace::MissionStuff::isPlacedType(placed->getType()))
                continue;
            SimulationSystem::CGameObject* object = getOwner()->createObject(placed->getScript().c_str(), 0, {});
            if (auto* body = dynamic_cast<SimulationSystem::CPhysicsBody*>(object))
            {
                bodies[placed->getId()] = body;
                gids.push_back(body->getGID());
            }
        }
    }
    SimulationSystem::CGameObject* getObjectForMissionId(int32_t id) const override
    {
        auto found = bodies.find(id);
        return found == bodies.end() ? nullptr : found->second;
    }
    void dropQueuedMessages() override { ++drops; }

    std::map<int32_t, SimulationSystem::CPhysicsBody*> bodies;
    std::vector<int32_t> gids;
    bool built = false;
    int drops = 0;
};

inline const bool g_missionStartClasses = [] {
    using namespace SimulationSystem;
    registerCreator("CGameMission", &makeSimulationTestCreator<CSimCreator<CWorldMission>>);
    registerCreator("CDFMission", &makeSimulationTestCreator<CSimCreator<CWorldMission>>);
    registerCreator("CGameChat", &makeSimulationTestCreator<CSimCreator<CTestChat>>);
    return true;
}();

// The fixture data with the shipped object configurations and missions.
class MissionStartTest : public SimulationClockTest
{
protected:
    void SetUp() override
    {
        SimulationClockTest::SetUp();
        const std::filesystem::path shipped = std::filesystem::path(GAME_TEST_DATA) / "../../../data";
        std::filesystem::copy(shipped / "LuaScripts/WorldObjects", "LuaScripts/WorldObjects",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(shipped / "Missions", "Missions", std::filesystem::copy_options::recursive);
        // What the shipped aircraft read (their types, profiles and hit
        // models) and the hit models of the shipped blocks and vehicles.
        for (const char* folder : {"Physics", "LuaScripts/AI", "graphics/Planes", "graphics/Bots", "graphics/blocks",
                                   "graphics/vehicles"})
        {
            std::filesystem::create_directories(folder);
            std::filesystem::copy(shipped / folder, folder, std::filesystem::copy_options::recursive |
                                                                std::filesystem::copy_options::overwrite_existing);
        }
    }

    // A start on the test's own thread, as the request of code 1 makes it.
    template <class Thread> uint32_t start(Thread& thread, const SimulationSystem::SMissionStartRecord& record)
    {
        thread.writeArgument(&record, sizeof(record));
        thread.storeCommand(SimulationSystem::CMD_START_MISSION);
        thread.stepCommand();
        EXPECT_EQ(thread.getCommand(), SimulationSystem::CMD_IDLE);
        return thread.getResult();
    }
    static SimulationSystem::SMissionStartRecord record(const char* mission)
    {
        SimulationSystem::SMissionStartRecord out;
        std::strcpy(out.missionPath, mission);
        return out;
    }
};
