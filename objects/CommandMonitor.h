#pragma once
// What a body uses of its command monitor, the companion object that turns
// mission commands into tasks. A monitor is a game object created from the
// body's "commandmonitor" path; the body does not own it (it is removed
// through the simulation thread when the body goes).
#include "objects/Simulated.h"

#include <cstdint>

namespace SimulationSystem
{
class CPhysicsBody;
struct SObjectMessage;

// MSPM kinds a body itself acts on.
constexpr int32_t MSPM_CMD_ENABLE = 37;
constexpr int32_t MSPM_CMD_DISABLE = 38;

// The record in which the mission hands a message of its scenario processor
// to an object. Bodies read only the kind, the word after the first one.
struct SScenarioMessage
{
    int32_t m_iHeader;
    int32_t m_iMspmKind;
};

class CCommandMonitor : public CSimulated
{
public:
    using CSimulated::CSimulated;

    // The body this monitor commands; the monitor tells it when it goes
    // first (CPhysicsBody::detachCommandMonitor).
    virtual void setOwnerBody(CPhysicsBody* owner) { m_pOwnerBody = owner; }
    virtual void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
    {
        (void)sourceKey;
        (void)message;
    }
    virtual void receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
    {
        (void)senderId;
        (void)message;
    }

    // The body leaves the group it flies or drives in; nothing here.
    virtual void leaveGroup() {}

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CCommandMonitor"; }
    CPhysicsBody* getOwnerBody() const { return m_pOwnerBody; }

private:
    CPhysicsBody* m_pOwnerBody = nullptr; // not owned
};
} // namespace SimulationSystem
