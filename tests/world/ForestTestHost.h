#pragma once
// A host for the forest and effect tests: the world host (mission manager,
// landscape, mission time) with the batch services of a real batch factory
// holding the world's handler classes, configurations read from this
// folder's data, and the names of the items asked for, in order.
#include "tests/world/WorldTestHost.h"

#include "ballistics/BatchFactory.h"
#include "ballistics/BatchHandler.h"
#include "ballistics/BatchHost.h"

#include "world/WorldClasses.h"

#include "platform/common/CfgReader.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CForestHost : public CWorldTestHost, public SimulationSystem::IBatchHost
{
public:
    CForestHost()
    {
        SimulationSystem::registerWorldBatchHandlers();
        factory = std::make_unique<SimulationSystem::CBatchFactory>(7 << 10, 0, this);
        const char text[] = "class_name = CBatchFactory\nobject_name = BatchFactory\n";
        factoryConfig.ParseText(text, std::strlen(text), "BatchFactory.txt");
        factory->init(&factoryConfig, SimulationSystem::SObjectAttr{});
        manager.createMission();
    }
    ~CForestHost() override { factory->uninit(); }

    int32_t getNetworkMode() const override { return networkMode; }
    CFGREADER* getCachedConfig(const char* path) override { return getBatchConfig(path); }

    // IBatchHost
    void* createBatchItem(const char* name, uint32_t expectedSize) override
    {
        requested.emplace_back(name);
        return factory->createItem(name, expectedSize);
    }
    CFGREADER* getBatchConfig(const char* path) override
    {
        // The reader finds the file whatever its case and separators.
        const std::string file = std::string(GAME_TEST_DATA) + "/" + path;
        std::unique_ptr<CFGREADER>& reader = configs[path];
        if (!reader)
            reader = std::make_unique<CFGREADER>(file.c_str(), true, true);
        return reader.get();
    }
    std::string getBatchConfigPath(uint32_t) override { return {}; }
    SimulationSystem::IGroundImages* getGroundImages() override { return nullptr; }
    void debugOutput(const char*) override {}

    // How many items of that name were asked for.
    size_t countRequested(const std::string& name) const
    {
        size_t n = 0;
        for (const std::string& r : requested)
            n += r == name;
        return n;
    }
    // A step of the batch factory as the thread runs it.
    void stepBatches(float dt = 0.02f)
    {
        factory->simulate(dt);
        CQuickVector<int32_t> ids;
        factory->endStep(ids, true);
    }

    std::unique_ptr<SimulationSystem::CBatchFactory> factory;
    CFGREADER factoryConfig;
    std::map<std::string, std::unique_ptr<CFGREADER>> configs;
    std::vector<std::string> requested;
    int32_t networkMode = 1;
};

namespace ForestNames
{
constexpr const char* kLeaves = "LuaScripts/WorldObjects/Trash/Leaves.txt";
constexpr const char* kRustle = "LuaScripts/WorldObjects/Trash/Rustle.txt";
constexpr const char* kCrack = "LuaScripts/WorldObjects/Trash/Crack.txt";
constexpr const char* kDrifting = "LuaScripts/WorldObjects/Trash/Drifting.txt";
constexpr const char* kSplinter = "LuaScripts/WorldObjects/Trash/Splinter.txt";
constexpr const char* kRocket = "LuaScripts/WorldObjects/Trash/Rocket.txt";
constexpr const char* kSteady = "LuaScripts/WorldObjects/Trash/Steady.txt";
constexpr const char* kSmoke = "LuaScripts/WorldObjects/Trash/Smoke.txt";
constexpr const char* kPuff = "LuaScripts/WorldObjects/Trash/Puff.txt";
constexpr const char* kFlares = "LuaScripts/WorldObjects/Ballistics/Flare.txt";
} // namespace ForestNames
