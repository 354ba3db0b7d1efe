#pragma once
// The solid stores on a test host that makes the objects they create (the
// canopy, paratroopers, splash and impact objects), answers the crew's
// bail-out order, and an aircraft double with the services its stores ask
// for. Stores are made from this folder's configurations or from text.
#include "tests/ballistics/StoreTestSupport.h"

#include "ballistics/StoreCarrier.h"

#include "characters/BotCharacter.h"
#include "characters/Parachute.h"

#include "platform/physics/PipelineSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SolidNames
{
constexpr const char* kSolid = "LuaScripts/WorldObjects/Ballistics/Crate.txt";
constexpr const char* kContainer = "LuaScripts/WorldObjects/Ballistics/Container.txt";
constexpr const char* kTorpedo = "LuaScripts/WorldObjects/Ballistics/Torpedo.txt";
constexpr const char* kDropTank = "LuaScripts/WorldObjects/Ballistics/DropTank.txt";
constexpr const char* kParatroopers = "LuaScripts/WorldObjects/Ballistics/Paratroopers.txt";
constexpr const char* kCanopy = "LuaScripts/WorldObjects/Parachutes/Canopy.txt";
constexpr const char* kParatrooper = "LuaScripts/WorldObjects/Ballistics/Paratrooper.txt";
constexpr const char* kSplash = "LuaScripts/WorldObjects/Effects/Splash.txt";
constexpr const char* kImpact = "LuaScripts/WorldObjects/Effects/Impact.txt";
constexpr const char* kTorpedoHit = "LuaScripts/WorldObjects/Explosions/TorpedoHit.txt";
constexpr const char* kTankBurst = "LuaScripts/WorldObjects/Explosions/TankBurst.txt";
} // namespace SolidNames

// A body that stays where it is put: the splash and impact objects.
class CPlacedBody : public SimulationSystem::CPhysicsBody
{
public:
    CPlacedBody(int32_t gid, SimulationSystem::ISimulationHost* host) : CPhysicsBody(gid, 0, host, GOT_TRASH) {}
    void setPosition(const double p[3]) override { placed = {p[0], p[1], p[2]}; }
    std::array<double, 3> placed{0, 0, 0};
};

class CStoreTestHost : public CBatchTestHost
{
public:
    ~CStoreTestHost() override
    {
        for (auto& [gid, object] : made)
            object->uninit();
    }
    // The canopy and the paratrooper by their classes; any other existing
    // configuration as a placed body.
    SimulationSystem::CGameObject* createObject(const char* path, int32_t flag,
                                                const SimulationSystem::SObjectAttr& attributes) override
    {
        using namespace SimulationSystem;
        created.push_back({path ? path : "", flag, attributes.m_BelongsToID});
        CFGREADER* config = path && *path ? getBatchConfig(path) : nullptr;
        if (!config || config->HasError() || !config->GetAllVars())
            return nullptr;
        const int32_t gid = nextGid++ << 10;
        const std::string name = config->GetVarString("class_name", "");
        std::unique_ptr<CGameObject> object;
        if (name == "CParachute")
            object = std::make_unique<CParachute>(gid, 0, this);
        else if (name == "CBotCharacter")
            object = std::make_unique<CBotCharacter>(gid, 0, this);
        else
            object = std::make_unique<CPlacedBody>(gid, this);
        if (!object->init(config, attributes))
            return nullptr;
        CGameObject* raw = object.get();
        objects[gid] = raw;
        made[gid] = std::move(object);
        madePaths[gid] = path;
        return raw;
    }
    bool removeObject(SimulationSystem::CGameObject* object) override
    {
        auto found = object ? made.find(object->getGID()) : made.end();
        if (found == made.end())
            return false;
        objects.erase(found->first);
        found->second->uninit();
        made.erase(found);
        ++removed;
        return true;
    }
    int32_t getEjectOrder(SimulationSystem::CPhysicsBody* body, bool all) override
    {
        ejectOrderAsked.push_back({body, all});
        return useCrewRule ? CBatchTestHost::getEjectOrder(body, all) : ejectOrder;
    }
    CFGREADER* getCachedConfig(const char* path) override { return path ? getBatchConfig(path) : nullptr; }
    // The objects made from a configuration, in order.
    template <class T = SimulationSystem::CGameObject> std::vector<T*> madeOf(const char* path)
    {
        std::vector<T*> out;
        for (auto& [gid, object] : made)
            if (madePaths[gid] == path)
                if (auto* typed = dynamic_cast<T*>(object.get()))
                    out.push_back(typed);
        return out;
    }

    struct SCreated
    {
        std::string path;
        int32_t flag;
        int32_t owner;
    };
    std::vector<SCreated> created;
    std::map<int32_t, std::unique_ptr<SimulationSystem::CGameObject>> made;
    std::map<int32_t, std::string> madePaths;
    int32_t nextGid = 500;
    int32_t removed = 0;
    int32_t ejectOrder = -1;
    bool useCrewRule = false; // answer by the crew's own rule instead of ejectOrder
    std::vector<std::pair<SimulationSystem::CPhysicsBody*, bool>> ejectOrderAsked;
};

// An aircraft as its stores see it: the carrier with a velocity and height
// of the test's choosing and the aircraft's services.
class CTestAircraft : public CTestCarrier, public SimulationSystem::IStoreCarrier
{
public:
    CTestAircraft(int32_t gid, SimulationSystem::ISimulationHost* host) : CTestCarrier(gid, host) {}
    const float* getVelocity() const override { return velocity; }
    float getTrueAltitude() const override { return altitude; }
    void getVelocityAtPoint(const double point[3], float out[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = velocity[i] + static_cast<float>(point[1]) * turn[i];
    }
    float getArgumentValue(int32_t index) const override
    {
        auto found = arguments.find(index);
        return found == arguments.end() ? 0.0f : found->second;
    }
    void addExternalForce(int32_t item, const double point[3], const float force[3]) override
    {
        forces.push_back({item, {point[0], point[1], point[2]}, {force[0], force[1], force[2]}});
    }
    float getVulnerabilityFactor() const override { return vulnerability; }
    Kestrin::CPipelineSystem* getFuelSystem() override { return hasFuelSystem ? &fuel : nullptr; }
    void registerExplosionPoint(const double centre[3]) override
    {
        if (explosionPoints.empty() || explosionPoints.back() != std::array<double, 3>{centre[0], centre[1], centre[2]})
        {
            explosionPoints.push_back({centre[0], centre[1], centre[2]});
            ++explosionCounter;
        }
    }
    int32_t getExplosionCounter() const override { return explosionCounter; }
    bool isCarrierReplica() const override { return false; }
    const char* getModelName() const override { return "TestPlane"; }

    struct SForce
    {
        int32_t item;
        std::array<double, 3> point;
        std::array<float, 3> force;
    };
    float velocity[3] = {0, 0, 0};
    float turn[3] = {0, 0, 0}; // velocity gained per metre of height at the point
    float altitude = 1000.0f;
    std::map<int32_t, float> arguments;
    std::vector<SForce> forces;
    float vulnerability = 1.0f;
    bool hasFuelSystem = true;
    Kestrin::CPipelineSystem fuel;
    std::vector<std::array<double, 3>> explosionPoints;
    int32_t explosionCounter = 0;
};

// Solid stores on the store host with its factory.
struct SSolidFixture : SStoreFixtureOf<CStoreTestHost>
{
    SSolidFixture() : aircraft(80 << 10, &host) { host.objects[aircraft.getGID()] = &aircraft; }
    // A store from configuration text (class keys included) instead of a file.
    template <class T> T* makeFromText(const std::string& text, int32_t owner = -1)
    {
        auto reader = std::make_unique<CFGREADER>();
        reader->ParseText(text.data(), text.size(), "Store.txt");
        const int32_t gid = (300 + static_cast<int32_t>(stores.size())) << 10;
        T* made = makeWith<T>(gid, reader.get(), owner);
        if (made)
            readers.push_back(std::move(reader));
        return made;
    }
    // One step of a body as the thread steps it: its step, the render
    // records, the world transforms.
    static void tick(SimulationSystem::CPhysicsBody* body, int count = 1)
    {
        for (int i = 0; i < count && !body->isMarkedForRemoval(); ++i)
        {
            body->simulate(0.02f);
            body->rotateRenderRecords();
            body->updateWorldTransforms();
        }
    }
    // Steps every object the host made (canopies follow their loads).
    void tickMade()
    {
        std::vector<SimulationSystem::CPhysicsBody*> bodies;
        for (auto& [gid, object] : host.made)
            if (auto* body = dynamic_cast<SimulationSystem::CPhysicsBody*>(object.get()))
                bodies.push_back(body);
        for (auto* body : bodies)
            tick(body);
    }
    // A flat map: land or water at a height, water this deep.
    void flatMap(bool water, float depth = 50.0f, float height = 0.0f)
    {
        MissionManagerSpace::DBLandscape* landscape = host.manager.getDBLandscape();
        landscape->setFlatMap(height, water);
        landscape->setWaterDepth(depth);
    }
    // Releases a store from the aircraft as a carrier does.
    static void release(SimulationSystem::CAttachedObject* store, const double at[3], const float velocity[3])
    {
        const float forward[3] = {1, 0, 0};
        ASSERT_TRUE(CTestCarrier::release(store, at, velocity, forward, 0.0f));
    }

    CTestAircraft aircraft;
    std::vector<std::unique_ptr<CFGREADER>> readers;
};
