/*
 * Lets a test run damage code against a vehicle and then read back what that code asked of its
 * host. The test fills the host's tables first, steps the vehicle, and looks at the recorded
 * vectors afterwards. The vehicle holds a reference to the host and unregisters itself there on
 * destruction, so the host must outlive it. Effects handed out as raw pointers stay owned by the
 * host.
 */
#pragma once
// Doubles for damage tests: a host that records mission messages, chat
// lines and created effects and answers the service query and ammunition
// configurations from the test's tables; a controlled vehicle that holds a
// damage component; an explosion type with fixed curves.
#include "ControlledTestHost.h"

#include "objects/BatchObject.h"
#include "objects/Damage.h"
#include "objects/DamageVariants.h"

#include "platform/physics/Kestrin.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBatchItemDouble : public SimulationSystem::CBatchObject
{
public:
    explicit CBatchItemDouble(std::string kind) : kind(std::move(kind)) {}
    const char* getBatchClassName() const override { return kind.c_str(); }
    // A bit missing from the map was never set, which differs from one stored as false.
    void setFlagBit(uint32_t bit, bool value) override { flags[bit] = value; }
    void setPosition(const double p[3]) override { std::memcpy(position, p, sizeof position); }
    // Shares position with setPosition(); only placed tells which of the two calls wrote it.
    void placeExplosionItem(const float*, const double p[3], float, const float*) override
    {
        placed = true;
        std::memcpy(position, p, sizeof position);
    }
    void attachBatchItemToBody(SimulationSystem::CPhysicsBody* body, const double*) override { attachedTo = body; }
    void setTrashVelocity(const float*, float s) override { spread = s; }
    void setTrashOrientation(const float*, bool) override { oriented = true; }

    std::string kind;
    std::map<uint32_t, bool> flags;
    double position[3] = {0, 0, 0};
    bool placed = false, oriented = false;
    // Stays -1 until setTrashVelocity() stores a value.
    float spread = -1;
    SimulationSystem::CPhysicsBody* attachedTo = nullptr;
};

class CDamageHost : public CControlledHost
{
public:
    struct SMissionMessage
    {
        uint32_t kind;
        std::string data;
    };
    // Without a mission routeMissionMessage() refuses and records nothing, so reports() would stay
    // empty.
    CDamageHost() { hasMission = true; }

    bool sendGameMissionMessage(uint32_t kind, const void* data, uint32_t length) override
    {
        // The bytes are copied, embedded zeros included, for recordField() to read later; null
        // data gives an empty record whatever the length.
        missionMessages.push_back({kind, std::string(static_cast<const char*>(data), data ? length : 0)});
        return true;
    }
    void postChatMessage(const char* text, const char* type) override { chat.push_back(std::string(type) + ":" + text); }
    const char* getPlayerName() const override { return "Ace"; }
    bool isSystemChatOn() const override { return systemChat; }
    SimulationSystem::CBatchObject* createBatchObject(const char* name, uint32_t) override
    {
        auto kind = effectClasses.find(name);
        if (kind == effectClasses.end())
            return nullptr;
        // Holding each effect by pointer keeps its address valid when the vector grows.
        effects.push_back(std::make_unique<CBatchItemDouble>(kind->second));
        return effects.back().get();
    }
    uint32_t queryServicesAround(SimulationSystem::CPhysicsBody*) override
    {
        ++serviceQueries;
        return services;
    }
    // Unlike configFor(), a miss gives null and adds no entry. A later setConfig() on the same
    // path destroys the reader returned here.
    CFGREADER* getCachedConfig(const char* path) override
    {
        auto found = configs.find(path);
        return found == configs.end() ? nullptr : found->second.get();
    }
    int32_t getNetworkMode() const override { return networkMode; }

    // MSPM kinds of the routed reports.
    std::vector<int32_t> reports() const
    {
        std::vector<int32_t> kinds;
        for (const auto& r : routes)
            kinds.push_back(r.mspmKind);
        return kinds;
    }

    std::vector<SMissionMessage> missionMessages;
    std::vector<std::string> chat;
    std::map<std::string, std::string> effectClasses; // effect name -> batch class
    std::vector<std::unique_ptr<CBatchItemDouble>> effects;
    bool systemChat = true;
    uint32_t services = 0;
    int serviceQueries = 0;
    int32_t networkMode = 0;
};

// A controlled vehicle holding damage component D, bound to its own
// configuration. step() runs one body tick and then the damage step.
template <typename D>
class CDamagedVehicle : public CTestControlled, public SimulationSystem::IDamageHolder
{
public:
    CDamagedVehicle(CDamageHost& host, const char* text, int32_t gid = 0x1000, int32_t typeCode = GOT_PLANE)
        : CTestControlled(host, text, gid, false, typeCode)
    {
        // The base constructor has already parsed the text and initialised the body; with null
        // text the component still gets the reader, just empty.
        damage.init(&reader, this);
        damage.setMaintenancePhase(1); // no maintenance step unless a test asks for one
    }
    // Runs before the base destructor, so the component is shut down while the body is still
    // initialised and registered.
    ~CDamagedVehicle() override { damage.uninit(); }
    SimulationSystem::CDamage* getDamage() override { return &damage; }
    // Fifty calls make one simulated second. Unlike stepBodies(), this makes no
    // updateWorldTransforms() call.
    void step()
    {
        simulate(0.02f);
        rotateRenderRecords();
        damage.simulate();
    }
    D damage;
};

class CExplosionDouble : public SimulationSystem::CBatchExplosion
{
public:
    // Null stands for an absent part; by default there is blast but no fragments.
    const Kestrin::ArmorParameters* getArmorParametersSpec1() const override { return hasBlast ? &blast : nullptr; }
    const Kestrin::ArmorParameters* getArmorParametersSpec2() const override { return hasFragments ? &fragments : nullptr; }
    float getShrapnelQuantity() const override { return shrapnel; }
    float getRadius() const override { return radius; }

    Kestrin::ArmorParameters blast{10, 20, 0.5f};
    Kestrin::ArmorParameters fragments{10, 20, 0.1f};
    bool hasBlast = true, hasFragments = false;
    float shrapnel = 0;
    float radius = 5;
};

// Reads a record field at a byte offset.
template <typename T>
T recordField(const std::string& record, size_t offset)
{
    // Copying avoids an unaligned read. The caller must keep offset + sizeof(T) within the record:
    // an int32_t at offset 4 needs at least 8 bytes.
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof(T));
    return value;
}
