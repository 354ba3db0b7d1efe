#pragma once
// A host for the ground AI tests: the body test host with a mission manager
// (a flat landscape), the mission's tick count, the game thread's messages
// and the game-mission requests recorded whole; and the doubles of the
// objects the monitors and the pool serve: land objects, vehicles, ships
// and tanks that record what they are sent (groups: tests/objects/GroupDouble.h).
#include "tests/objects/BodyTestHost.h"
#include "tests/objects/GroupDouble.h"
#include "tests/objects/ScenarioCommand.h"
#include "tests/support/Matching.h"

#include "ai/ground/GroundCommandRecord.h"

#include "vehicles/CommObjProperties.h"
#include "vehicles/CraftQueries.h"

#include "objects/BodyReplication.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/mission/Mission.h"

#include <cstring>
#include <string>
#include <vector>

class CGroundTestHost : public CBodyTestHost
{
public:
    struct SOut
    {
        int32_t kind;
        int32_t param1;
        std::string data;
    };
    struct SRequest
    {
        int32_t client;
        uint32_t kind;
        int32_t a;
        int32_t b;
        std::string data;
    };

    CGroundTestHost() { hasMission = true; }

    bool postOutMessage(const SStructMessage& message) override
    {
        CBodyTestHost::postOutMessage(message);
        outs.push_back({message.kind, message.param1,
                        message.data && message.size > 0
                            ? std::string(static_cast<const char*>(message.data), static_cast<size_t>(message.size))
                            : std::string()});
        return true;
    }
    bool sendGameMissionMessageTo(int32_t client, uint32_t kind, int32_t a, int32_t b, const void* data,
                                  uint32_t length) override
    {
        requests.push_back(
            {client, kind, a, b, data ? std::string(static_cast<const char*>(data), length) : std::string()});
        return true;
    }
    int32_t getMissionTickCount() const override { return tick; }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }
    SimulationSystem::CPhysicsBody* findFirstObjectOfType(int32_t type) override
    {
        for (auto& [gid, object] : objects)
            if (object && object->getType() == type)
                if (auto* body = dynamic_cast<SimulationSystem::CPhysicsBody*>(object))
                    return body;
        return nullptr;
    }
    std::vector<SOut> outsOf(int32_t kind) const
    {
        return matching(outs, [kind](const SOut& out) { return out.kind == kind; });
    }

    MissionManagerSpace::MissionManager manager;
    std::vector<SOut> outs;
    std::vector<SRequest> requests;
    int32_t tick = 0;
};

// What a body was sent: kind, the two ints and the data.
struct SReceived
{
    uint32_t kind;
    int32_t param1;
    int32_t param2;
    std::string data;
};

// A land object: a body with a damage part (its health the test sets) and
// the mission's common properties; it records set-damage values, the
// commands passed to it and the messages it receives. Registered with the
// host; position and velocity are the test's.
class CLandDouble : public SimulationSystem::CPhysicsBody,
                    public SimulationSystem::CDamage,
                    public SimulationSystem::CCommObjProperties
{
public:
    CLandDouble(CGroundTestHost& host, int32_t gid, int32_t type = GOT_STATIC_VEHICLE, const char* config = "")
        : CPhysicsBody(gid, 77, &host, type), m_Host(host)
    {
        m_Reader.ParseText(config, std::strlen(config), "Land.txt");
        CPhysicsBody::init(&m_Reader, SimulationSystem::SObjectAttr{});
        CDamage::init(&m_Reader, this);
        CCommObjProperties::init(&m_Reader, this);
        host.add(this);
        setHealth(1.0f);
    }
    ~CLandDouble() override
    {
        m_Host.objects.erase(getGID());
        uninit();
    }
    bool uninit() override
    {
        CDamage::uninit();
        return CPhysicsBody::uninit();
    }
    int32_t getMaterialType(const SimulationSystem::SHitPart*, const double*) override { return 7; }
    void setHealth(float health) { SimulationSystem::CDamage::setHealthCommand(this, health, 0); }
    void setDamage(float value) override { damages.push_back(value); }
    float getMinAttackHealth() const override { return minAttackHealth; }
    float getMinMovementHealth() const override { return minMovementHealth; }
    const double* getPosition() const override { return position; }
    const float* getVelocity() const override { return velocity; }
    void propagateCommand(const SimulationSystem::SScenarioMessage* command) override
    {
        passed.push_back(command->m_iMspmKind);
        CPhysicsBody::propagateCommand(command);
    }
    void receiveCustomMessage(int32_t, const SimulationSystem::SObjectMessage* message) override
    {
        received.push_back({message->m_uKind, message->m_iParam1, message->m_iParam2,
                            message->m_pData ? std::string(reinterpret_cast<const char*>(message->m_pData),
                                                           message->m_uLength)
                                             : std::string()});
    }
    using CPhysicsBody::getConfig;
    using CPhysicsBody::simulate;

    std::vector<float> damages;
    std::vector<int32_t> passed;
    std::vector<SReceived> received;
    float minAttackHealth = 0;
    float minMovementHealth = 0;
    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};

private:
    CGroundTestHost& m_Host;
    CFGREADER m_Reader;
};

// A vehicle that moves by itself (canMove is the test's).
class CVehicleDouble : public CLandDouble, public SimulationSystem::IMovingVehicle
{
public:
    CVehicleDouble(CGroundTestHost& host, int32_t gid, int32_t type = GOT_VEHICLE, const char* config = "")
        : CLandDouble(host, gid, type, config)
    {
    }
    bool canMove() const override { return moves; }
    bool moves = true;
};

// A ship with slot records (hasFreeSlot is the test's).
class CShipDouble : public CVehicleDouble, public SimulationSystem::IShipSlots
{
public:
    CShipDouble(CGroundTestHost& host, int32_t gid) : CVehicleDouble(host, gid, GOT_SHIP) {}
    bool hasFreeSlot() const override { return freeSlot; }
    bool freeSlot = true;
};

// The mission's command record of a kind with its completion byte.
inline MissionManagerSpace::SWorldMessage groundCommand(int32_t kind, bool wantsCompletion = true)
{
    MissionManagerSpace::SWorldMessage record = commandRecord(kind);
    record.set<uint8_t>(20, wantsCompletion ? 1 : 0);
    return record;
}
