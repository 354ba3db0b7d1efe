#pragma once
// Stores for the tests: created from this folder's configurations on the
// batch test host, a carrier double that stands in for an aircraft's calls
// (hanging stores, the cockpit bomb fuse switch, the fuse delay setting,
// release), and a target with a damage component of a set health.
#include "BatchTestHost.h"

#include "ballistics/Ballistics.h"
#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchExplosion.h"

#include "objects/Damage.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "tests/support/AnimationArgs.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace StoreNames
{
constexpr const char* kBomb = "LuaScripts/WorldObjects/Ballistics/Bomb.txt";
constexpr const char* kRocket = "LuaScripts/WorldObjects/Ballistics/Rocket.txt";
constexpr const char* kJetRocket = "LuaScripts/WorldObjects/Ballistics/JetRocket.txt";
constexpr const char* kCluster = "LuaScripts/WorldObjects/Ballistics/Cluster.txt";
constexpr const char* kPusher = "LuaScripts/WorldObjects/Ballistics/Pusher.txt";
constexpr const char* kBigBlast = "LuaScripts/WorldObjects/Ballistics/BigBlast.txt";
constexpr const char* kAirBurst = "LuaScripts/WorldObjects/Ballistics/AirBurst.txt";
constexpr const char* kJet = "LuaScripts/WorldObjects/Bullets/Jet.txt";
constexpr const char* kGroundHit = "LuaScripts/WorldObjects/Explosions/Ground.txt";
constexpr const char* kWaterHit = "LuaScripts/WorldObjects/Explosions/Water.txt";
} // namespace StoreNames

namespace StoreTest
{
// The value of an animation argument in a list, or null.
using test_support::findArg;

// A body's command value of that id; -1 when it has none.
inline float commandOf(const SimulationSystem::CPhysicsBody* body, int32_t id)
{
    const int i = body->getCommandTable().findIndex(id);
    return i < 0 ? -1.0f : body->getCommandTable().value(i).m_fValue;
}
} // namespace StoreTest

// An aircraft as its stores see it: one attach site, and the calls the
// aircraft's payload makes.
class CTestCarrier : public SimulationSystem::CPhysicsBody
{
public:
    CTestCarrier(int32_t gid, SimulationSystem::ISimulationHost* host) : CPhysicsBody(gid, 0, host, GOT_PLANE)
    {
        const char text[] = "object_name = Carrier\nattach 1 { position = 0, -1, 0 }\n";
        m_Config.ParseText(text, std::strlen(text), "Carrier.txt");
        init(&m_Config, SimulationSystem::SObjectAttr{});
    }
    ~CTestCarrier() override { uninit(); }

    bool hang(SimulationSystem::CAttachedObject* store) { return attachChild(store, 1); }
    // The cockpit bomb fuse switch: bombs (not rockets) on the carrier are
    // fused below 0.5 and safe from it on.
    void setBombFuseSwitch(float value)
    {
        for (const auto& [child, info] : getChildren())
            if (auto* store = dynamic_cast<SimulationSystem::CBallistics*>(child);
                store && store->getType() != GOT_ROCKET && store->getParameters())
                store->getParameters()->m_bFuseActive = value < 0.5f;
    }
    // The cockpit fuse-delay setting to every store.
    void setFuseDelay(float seconds)
    {
        for (const auto& [child, info] : getChildren())
            if (auto* store = dynamic_cast<SimulationSystem::CAttachedObject*>(child))
                store->setHitDelay(seconds);
    }
    // Lets one store go with the release state; false when it stayed.
    static bool release(SimulationSystem::CAttachedObject* store, const double position[3], const float velocity[3],
                        const float direction[3], float roll)
    {
        if (!store->detachFromCarrier())
            return false;
        store->setMotionWithRoll(position, velocity, direction, roll);
        store->setInert(false, false, 0.0f);
        return true;
    }

private:
    CFGREADER m_Config;
};

// A body with a damage component of a set health, for the cluster's target
// test and the jet.
class CTestTarget : public SimulationSystem::CPhysicsBody, public SimulationSystem::IDamageHolder
{
public:
    CTestTarget(int32_t gid, SimulationSystem::ISimulationHost* host) : CPhysicsBody(gid, 0, host, GOT_TANK)
    {
        damage.init(nullptr, this);
    }
    ~CTestTarget() override { damage.uninit(); }
    void setHealth(float health) { SimulationSystem::CDamage::setHealthCommand(this, health, 0); }
    SimulationSystem::CDamage* getDamage() override { return alive ? &damage : nullptr; }
    const double* getPosition() const override { return position; }
    const float* getVelocity() const override { return velocity; }
    float getRadius(bool) const override { return 3.0f; }

    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    bool alive = true;
    SimulationSystem::CDamage damage;
};

// Stores on the batch test host with its factory: each made from its file
// and initialised as the object factory would.
template <class THost = CBatchTestHost>
struct SStoreFixtureOf : SFactoryFixtureOf<THost>
{
    SStoreFixtureOf() { this->init(); }
    ~SStoreFixtureOf()
    {
        for (auto& store : stores)
            store->uninit();
    }
    template <class T>
    T* make(const char* path, int32_t serial = 0, int32_t owner = -1)
    {
        const int32_t gid = (100 + serial + static_cast<int32_t>(stores.size())) << 10;
        return makeWith<T>(gid, this->host.getBatchConfig(path), owner);
    }
    // A store of that GID initialised from a configuration, known to the
    // host by its GID and kept; null when it does not initialise.
    template <class T> T* makeWith(int32_t gid, CFGREADER* config, int32_t owner)
    {
        auto store = std::make_unique<T>(gid, 0, &this->host);
        SimulationSystem::SObjectAttr attributes{};
        attributes.m_BelongsToID = owner;
        if (!store->init(config, attributes))
            return nullptr;
        this->host.objects[gid] = store.get();
        T* made = store.get();
        stores.push_back(std::move(store));
        return made;
    }
    // Steps the store n times (as the thread steps a body).
    static void run(SimulationSystem::CPhysicsBody* body, int steps, float dt = 0.02f)
    {
        for (int i = 0; i < steps; ++i)
            body->simulate(dt);
    }
    // The explosion items of a handler that are alive now.
    int32_t itemsOf(const char* name)
    {
        SimulationSystem::CBatchHandler* handler = this->factory.getHandlerByName(name);
        return handler ? handler->getItemCount() : 0;
    }
    // The live record of a handler's item, as its item type; null when the
    // handler or the item does not exist.
    template <class TItem> TItem* liveItemOf(const char* name, int32_t index)
    {
        SimulationSystem::CBatchHandler* handler = this->factory.getHandlerByName(name);
        if (!handler || index >= handler->getItemCount())
            return nullptr;
        return reinterpret_cast<TItem*>(handler->getItemAddress(index, SimulationSystem::CBatchHandler::kLiveBuffer));
    }
    SimulationSystem::SBatchExplosionItem* explosionOf(const char* name, int32_t index = 0)
    {
        return liveItemOf<SimulationSystem::SBatchExplosionItem>(name, index);
    }
    SimulationSystem::SBatchBullet* bulletOf(const char* name, int32_t index = 0)
    {
        return liveItemOf<SimulationSystem::SBatchBullet>(name, index);
    }

    std::vector<std::unique_ptr<SimulationSystem::CPhysicsBody>> stores;
};
using SStoreFixture = SStoreFixtureOf<>;
