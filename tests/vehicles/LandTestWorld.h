#pragma once
// Doubles for the land object tests: a host that also hands out recorded
// batch items, cached configurations by path and attach requests; a land
// object of the base's own behaviour whose impacts are recorded; a vehicle
// turret that answers what the carrier reads; a land object configured from
// text with its reader.
#include "MaintenanceTestWorld.h"

#include "vehicles/LandObject.h"
#include "vehicles/VehicleTurretLink.h"

#include "objects/BatchObject.h"
#include "objects/TypeCodes.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// One batch item as the destruction effect places it.
class CBatchItemDouble : public SimulationSystem::CBatchObject
{
public:
    explicit CBatchItemDouble(std::string kind) : kind(std::move(kind)) {}
    const char* getBatchClassName() const override { return kind.c_str(); }
    void setFlagBit(uint32_t bit, bool value) override { flags.push_back({bit, value}); }
    void setPosition(const double p[3]) override { position.assign(p, p + 3); }
    void placeExplosionItem(const float direction[3], const double p[3], float value, const float*) override
    {
        placed.assign(direction, direction + 3);
        position.assign(p, p + 3);
        power = value;
    }
    void attachBatchItemToBody(SimulationSystem::CPhysicsBody*, const double*) override {}
    void setTrashVelocity(const float v[3], float s) override
    {
        velocity.assign(v, v + 3);
        spread = s;
    }
    void setTrashOrientation(const float*, bool) override {}
    void setAttackerId(int32_t id) override { attacker = id; }

    std::string kind;
    std::vector<std::pair<uint32_t, bool>> flags;
    std::vector<double> position;
    std::vector<float> placed, velocity;
    float power = -1, spread = -1;
    int32_t attacker = -2;
};

class CLandHost : public CMaintenanceHost
{
public:
    struct SReattach
    {
        SimulationSystem::CGameObject* body;
        int32_t parent;
        int32_t site;
    };

    SimulationSystem::CBatchObject* createBatchObject(const char* name, uint32_t) override
    {
        batchNames.emplace_back(name);
        auto kind = batchKinds.find(name);
        if (kind == batchKinds.end())
            return nullptr;
        items.push_back(std::make_unique<CBatchItemDouble>(kind->second));
        return items.back().get();
    }
    CFGREADER* getCachedConfig(const char* path) override
    {
        auto found = configs.find(path ? path : "");
        return found == configs.end() ? nullptr : found->second.get();
    }
    void requestReattachment(SimulationSystem::CGameObject* body, int32_t parent, int32_t site) override
    {
        reattachments.push_back({body, parent, site});
    }
    MissionManagerSpace::DBLandscape& landscape() { return *missions.getDBLandscape(); }
    int32_t getNetworkMode() const override { return networkMode; }
    double getCurrentTime() const override { return now; }

    std::map<std::string, std::string> batchKinds; // handler name to item class
    std::vector<std::string> batchNames;
    std::vector<std::unique_ptr<CBatchItemDouble>> items;
    std::vector<SReattach> reattachments;
    int32_t networkMode = 0; // single player
    double now = 0;          // s
};

// The base land object's own steps, on a ground vehicle; what it is told of
// impacts is kept.
class CTestLand : public SimulationSystem::CLandObject
{
public:
    CTestLand(int32_t gid, SimulationSystem::ISimulationHost* host, int32_t type = GOT_VEHICLE)
        : CLandObject(gid, 77, host, type)
    {
    }
    void applyImpactDamage(float impulse, const SimulationSystem::SContactPoint* contact) override
    {
        impacts.push_back(impulse);
        (void)contact;
    }
    // Probe 0's smoothed plane and the footprint, as tests set them up.
    using CLandObject::keepPreviousRows;
    using CLandObject::m_ContactPoints;
    using CLandObject::m_Orientation;
    using CLandObject::m_Position;
    using CLandObject::m_Velocity;
    std::vector<float> impacts;
};

// A land object from configuration text at a point, registered with the host.
template <class T = CTestLand>
struct SLand
{
    SLand(CLandHost& host, const char* text, const double at[3] = nullptr, int32_t gid = 0x1000, bool replica = false,
          int16_t country = 101)
        : host(host), object(gid, &host)
    {
        reader.ParseText(text, std::strlen(text), "land.txt");
        if (replica)
            object.setNetReplica();
        SimulationSystem::SObjectAttr attributes;
        attributes.m_CountryID = country;
        initialised = object.init(&reader, attributes);
        if (at)
            object.setPosition(at);
        host.add(&object);
    }
    ~SLand()
    {
        host.objects.erase(object.getGID());
        object.uninit();
    }
    // One step of the simulation thread for a root body.
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            object.simulate(0.02f);
            object.updateWorldTransforms();
            object.rotateRenderRecords();
        }
    }
    CLandHost& host;
    CFGREADER reader;
    T object;
    bool initialised = false;
};

// A vehicle turret: the records and flags the test sets.
class CTurretDouble : public SimulationSystem::CControlled, public SimulationSystem::IVehicleTurret
{
public:
    CTurretDouble(CLandHost& host, int32_t gid) : CControlled(gid, 79, &host, GOT_VEHICLE_TURRET), host(host)
    {
        static const char text[] = "class_name = \"CVehicleTurret\"\nattach 0 { }\n";
        reader.ParseText(text, std::strlen(text), "turret.txt");
        init(&reader, SimulationSystem::SObjectAttr{});
        host.add(this);
    }
    ~CTurretDouble() override
    {
        host.objects.erase(getGID());
        uninit();
    }
    SimulationSystem::CControlled* getTurretBody() override { return this; }
    SimulationSystem::IVehicleTurret* asVehicleTurret() override { return this; }
    bool hasSecondGun() const override { return secondGun; }
    const SimulationSystem::STurretGunAnimation& getGunAnimation(int32_t gun) const override { return animation[gun]; }
    int32_t getGunSoundNumber(int32_t gun) const override { return sound[gun]; }
    bool isGunSoundLooped(int32_t gun) const override { return looped[gun]; }
    bool getFireSoundFlag(int32_t gun) const override { return fired[gun]; }
    void clearFireSoundFlag(int32_t gun) override { fired[gun] = false; }
    int32_t getShotCount() const override { return shots; }
    const SimulationSystem::STurretArgs& getArgRecord() const override { return args; }
    SimulationSystem::STurretPose getPose() const override { return pose; }
    SimulationSystem::SRestingArgs& getRestingArgs() override { return resting; }
    void dropVehicleAILink() override { ++aiLinksDropped; }
    // The gun's fire state, as the turret publishes it.
    void setFireState(int32_t gun, float state) { setCommand(SimulationSystem::CMD_TURRET_GUN_FIRE + gun, state, 2); }

    CLandHost& host;
    CFGREADER reader;
    bool secondGun = false;
    SimulationSystem::STurretGunAnimation animation[2];
    int32_t sound[2] = {0, 0};
    bool looped[2] = {false, false};
    bool fired[2] = {false, false};
    int32_t shots = 0;
    SimulationSystem::STurretArgs args;
    SimulationSystem::STurretPose pose;
    SimulationSystem::SRestingArgs resting;
    int aiLinksDropped = 0;
};
