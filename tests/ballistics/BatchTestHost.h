/*
 * Runs a CBatchFactory against an in-memory host, with the two pointing at each other: the factory
 * gets the host at construction, and the host passes item requests back to the factory.
 * Configurations are parsed on first request and kept by the host, while ground images and debug
 * lines pile up in vectors for a test to read. A test calls init() before step(); the fixture's
 * destructor does the uninit.
 */
#pragma once
// A simulation host for the batch handler tests: the object look-up, the
// sound manager, the mission, and the batch services (configurations read
// from this folder's data, items from the test's factory, ground images and
// debug lines recorded).
#include "ballistics/BatchFactory.h"
#include "ballistics/BatchHandler.h"
#include "ballistics/BatchHost.h"

#include "objects/ConfigLookup.h"
#include "objects/PhysicsBody.h"
#include "objects/GameObject.h"
#include "objects/SimulationHost.h"

#include "tests/support/QuietSimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Pather.h"
#include "platform/mission/Mission.h"
#include "platform/sound/Sound.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBatchTestHost : public CQuietSimulationHost,
                       public SimulationSystem::IBatchHost,
                       public SimulationSystem::IGroundImages
{
public:
    CBatchTestHost()
    {
        // Builds the reverse table for getBatchConfigPath, from hash to path. The key is hashed
        // from the path relative to the data root, in the same form as the BatchNames constants,
        // so both spellings must stay alike.
        const std::string root = GAME_TEST_DATA;
        const CPather files(root + "/LuaScripts", "*.txt");
        for (const std::string& file : files.files())
        {
            // The extra 1 skips the slash after the root.
            const std::string relative = file.substr(root.size() + 1);
            paths[SimulationSystem::CConfigLookup::getConfigHash(relative.c_str())] = relative;
        }
        manager.createMission();
    }

    // ISimulationHost: the quiet host, with no object for GID -1
    SimulationSystem::CGameObject* getObjectByGID(int32_t gid) override
    {
        auto found = objects.find(gid);
        // GID -1 gives null even if a test stored an object under it.
        return gid == -1 || found == objects.end() ? nullptr : found->second;
    }
    SoundEngine::ISoundManager* getSoundManager() override { return &sound; }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }

    // IBatchHost
    void* createBatchItem(const char* name, uint32_t expectedSize) override
    {
        // Null until a fixture has linked its factory.
        return factory ? factory->createItem(name, expectedSize) : nullptr;
    }
    CFGREADER* getBatchConfig(const char* path) override
    {
        // The reference is to the map's own slot, so filling it caches the reader. Later calls
        // with the same path return the same pointer, which stays valid as long as the host keeps
        // the entry. A reader is cached even when its file could not be read, so callers check
        // HasError() rather than null.
        std::unique_ptr<CFGREADER>& reader = configs[path];
        if (!reader)
            reader = std::make_unique<CFGREADER>((std::string(GAME_TEST_DATA) + "/" + path).c_str(), true, true);
        return reader.get();
    }
    std::string getBatchConfigPath(uint32_t hash) override
    {
        auto found = paths.find(hash);
        return found == paths.end() ? std::string() : found->second;
    }
    SimulationSystem::IGroundImages* getGroundImages() override { return hasTerrain ? this : nullptr; }
    void debugOutput(const char* text) override { debug.emplace_back(text); }
    void queryBodiesNear(const double position[3], std::vector<SimulationSystem::CPhysicsBody*>& out) override
    {
        (void)position;
        // Replaces what the caller had in out, and gives the same bodies for any position.
        out = nearBodies;
    }

    // IGroundImages
    void addGroundImage(const char* image, const double position[3]) override
    {
        // Text and coordinates are copied, so the record outlives the caller's arrays.
        groundImages.push_back({image, {position[0], position[1], position[2]}});
    }

    struct SGroundImage
    {
        std::string image;
        std::array<double, 3> position;
    };

    // Not owned; set by the fixture's constructor.
    SimulationSystem::CBatchFactory* factory = nullptr;
    std::map<std::string, std::unique_ptr<CFGREADER>> configs;
    std::map<uint32_t, std::string> paths;
    SoundEngine::ISoundManager sound;
    MissionManagerSpace::MissionManager manager;
    bool hasTerrain = true;
    std::vector<SGroundImage> groundImages;
    std::vector<std::string> debug;
    std::vector<SimulationSystem::CPhysicsBody*> nearBodies; // what the grid answers
};

// A factory on a test host, initialised as the mission makes it.
template <class THost = CBatchTestHost>
struct SFactoryFixtureOf
{
    // 7 << 10 is 7168. The other fixtures here also shift their serial by 10, leaving the low ten
    // bits zero.
    static constexpr int32_t kGid = 7 << 10;

    explicit SFactoryFixtureOf(int32_t gid = kGid) : factory(gid, 0, &host)
    {
        host.factory = &factory;
        const char text[] = "class_name = CBatchFactory\nobject_name = BatchFactory\n";
        // Parsed from memory; the file name is just a label here. The length leaves out the
        // terminating zero.
        config.ParseText(text, std::strlen(text), "BatchFactory.txt");
    }
    // Runs before the members are destroyed, so the factory can still reach its host and
    // configuration.
    ~SFactoryFixtureOf() { factory.uninit(); }
    bool init() { return factory.init(&config, SimulationSystem::SObjectAttr{}); }
    // A step as the thread runs it: the factory, then the end of the step.
    void step(std::vector<int32_t>* removed = nullptr, float dt = 0.02f)
    {
        // endStep must follow simulate, as it closes the step and fills the ids. The caller's list
        // is overwritten, so it holds the ids of this step alone.
        factory.simulate(dt);
        CQuickVector<int32_t> ids;
        factory.endStep(ids, true);
        if (removed)
            removed->assign(ids.begin(), ids.end());
    }

    // Declaration order matters: the host is built before the factory that takes its address and
    // destroyed after it.
    THost host;
    CFGREADER config;
    SimulationSystem::CBatchFactory factory;
};
using SFactoryFixture = SFactoryFixtureOf<>;

// Names of this folder's configurations.
namespace BatchNames
{
// Paths are relative to the test data root, which getBatchConfig puts in front.
constexpr const char* kBullet = "LuaScripts/WorldObjects/Bullets/Bullet.txt";
constexpr const char* kTwin = "LuaScripts/WorldObjects/Bullets/BulletTwin.txt";
constexpr const char* kShell = "LuaScripts/WorldObjects/Bullets/Shell.txt";
constexpr const char* kCavity = "LuaScripts/WorldObjects/Bullets/Cavity.txt";
constexpr const char* kSounding = "LuaScripts/WorldObjects/Bullets/Sounding.txt";
constexpr const char* kDrifting = "LuaScripts/WorldObjects/Bullets/Drifting.txt";
constexpr const char* kUnknown = "LuaScripts/WorldObjects/Bullets/Unknown.txt";
constexpr const char* kDummy = "LuaScripts/WorldObjects/Explosions/Dummy.txt";
constexpr const char* kBlast = "LuaScripts/WorldObjects/Explosions/Blast.txt";
constexpr const char* kDirected = "LuaScripts/WorldObjects/Explosions/Directed.txt";
constexpr const char* kSoft = "LuaScripts/WorldObjects/Explosions/Soft.txt";
} // namespace BatchNames
