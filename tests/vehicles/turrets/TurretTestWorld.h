#pragma once
// Doubles for the vehicle turret tests: a host that also hands out batched
// bullet records by handler name (and keeps them), and a turret of a class
// configured from text, seated with a gunner and attached to a carrier, the
// pair stepped as the simulation thread steps them.
#include "tests/vehicles/GroundTestWorld.h"

#include "vehicles/turrets/VehicleTurret.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CTurretHost : public CLandHost, public SimulationSystem::IBatchHost
{
public:
    void* createBatchItem(const char* name, uint32_t expectedSize) override
    {
        itemNames.emplace_back(name ? name : "");
        if (!name || refused.count(name))
            return nullptr;
        if (expectedSize != SimulationSystem::CBatchBallistics::kItemSize)
        {
            effects.push_back(std::make_unique<uint8_t[]>(expectedSize));
            effectNames.emplace_back(name);
            return effects.back().get();
        }
        bullets.push_back(std::make_unique<SimulationSystem::SBatchBullet>());
        bulletNames.emplace_back(name);
        return bullets.back().get();
    }
    CFGREADER* getBatchConfig(const char* path) override { return getCachedConfig(path); }
    std::string getBatchConfigPath(uint32_t) override { return ""; }
    SimulationSystem::IGroundImages* getGroundImages() override { return nullptr; }
    void debugOutput(const char*) override {}
    // A configuration the host answers by path.
    void addConfig(const std::string& path, const char* text)
    {
        auto reader = std::make_unique<CFGREADER>();
        reader->ParseText(text, std::strlen(text), path.c_str());
        configs[path] = std::move(reader);
    }

    std::set<std::string> refused; // handler names that make nothing
    std::vector<std::string> itemNames;
    std::vector<std::string> bulletNames;
    std::vector<std::unique_ptr<SimulationSystem::SBatchBullet>> bullets;
    std::vector<std::string> effectNames; // items of other handlers, zeroed
    std::vector<std::unique_ptr<uint8_t[]>> effects;
};

// A turret of class T from text (the gunner's site 0 added), optionally on
// a carrier's site 1, with a gunner seated unless asked otherwise.
template <class T = SimulationSystem::CVehicleTurret>
struct STurret
{
    STurret(CTurretHost& host, const char* text, SimulationSystem::CPhysicsBody* carrier = nullptr,
            bool seated = true, int32_t gid = 0x3000, bool replica = false)
        : host(host), turret(gid, 80, &host), gunner(host, gid + 1)
    {
        const std::string withSite = std::string("attach 0 { }\n") + text;
        reader.ParseText(withSite.c_str(), withSite.size(), "turret.txt");
        if (replica)
            turret.setNetReplica();
        initialised = turret.init(&reader, SimulationSystem::SObjectAttr{});
        host.add(&turret);
        host.add(&gunner);
        if (carrier)
            carrier->attachChild(&turret, 1);
        if (seated)
            turret.attachChild(&gunner, 0);
    }
    ~STurret()
    {
        if (turret.getParent())
            turret.getParent()->detachChild(&turret);
        if (gunner.getParent())
            turret.detachChild(&gunner);
        host.objects.erase(gunner.getGID());
        host.objects.erase(turret.getGID());
        gunner.uninit();
        turret.uninit();
    }
    // One step of the carrier (when given) and the turret.
    void step(SimulationSystem::CPhysicsBody* carrier = nullptr, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            if (carrier)
                carrier->simulate(0.02f);
            turret.simulate(0.02f);
            SimulationSystem::CPhysicsBody* root = carrier ? carrier : &turret;
            root->updateWorldTransforms();
            root->rotateRenderRecords();
            if (carrier)
                turret.rotateRenderRecords();
        }
    }
    CTurretHost& host;
    CFGREADER reader;
    T turret;
    CCrewDouble gunner;
    bool initialised = false;
};

constexpr float kDeg = 3.14159265f / 180;

// The float value of a body's command (0 without one).
inline float commandOf(const SimulationSystem::CPhysicsBody& body, int32_t id)
{
    float value = 0;
    SimulationSystem::commandFloat(body, id, value);
    return value;
}
