#pragma once
// The command monitor of device-driven tanks. Beside the base's task
// bookkeeping it keeps the last order shown to the player (posted every 8th
// tick while the player drives), voices the crew's radio calls for the
// platform's object messages, relays commander orders and resets to the
// crew members, reports the player's tank position to the mission every
// 500 m, and takes the tank out of its group once one of its movement
// damage groups fails or its fuel runs out. The vehicle AI asks it every
// tick whether the tank may still move.
#include "ai/ground/vehicle/VehicleAI.h"

#include "objects/CommandMonitor.h"

#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
struct SDamageGroup;

// The order shown to the player, as the game thread reads it (72 bytes).
struct SOrderStatus
{
    enum EKind : int32_t
    {
        NONE = 0,
        MOVE = 1,
        ATTACK = 2,
        ATTACK_AREA = 3,
        COVER = 5,
    };
    int32_t kind = NONE;
    char name[32] = {};
    int32_t targetId = -1;
    int32_t groupId = -1;
    int32_t reserved = 0;
    double position[3] = {0, 0, 0};
};
static_assert(sizeof(SOrderStatus) == 72, "the order status is 72 bytes");
static_assert(offsetof(SOrderStatus, targetId) == 36 && offsetof(SOrderStatus, groupId) == 40 &&
                  offsetof(SOrderStatus, position) == 48,
              "order status layout");

class CTankPlatformMonitor : public CCommandMonitor, public AI::IMobilityMonitor
{
public:
    static constexpr int32_t kMaxMovementGroups = 8;
    // The player's order display refreshes every this many ticks.
    static constexpr int32_t kReportPeriod = 8;
    static constexpr int32_t kOrderStatusKind = 6;
    // Horizontal travel between two position reports (squared metres: 500 m).
    static constexpr double kReportDistanceSquared = 250000.0;
    // Body command 2: the platform's fuel fraction.
    static constexpr int32_t kFuelCommand = 2;

    CTankPlatformMonitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0) {}

    // The base's task, the command's effect on the tank and the order status.
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    // The movement groups on the first tick, the position report, the
    // movement and fuel checks.
    void stepChannel(int32_t channel, float timeStep) override;
    // Kind 6 with the order status, on every 8th tick of the owner.
    bool buildPlayerReport(STaskChannel* channels, int32_t count, SPlayerReport& report) override;
    // Radio calls and relays.
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    void setOwnerBody(CPhysicsBody* owner) override;
    // True without damage groups; false (and out of the group) once a
    // movement group is at or below its minimum.
    bool isMobile() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTankPlatformMonitor"; }

    // The set-damage command's value by level (0, 1, 2: 0.4, 0.7, 1.0, or
    // their negatives to repair); 0 for any other level.
    static float setDamageAmount(int32_t level, bool damage);

    const SOrderStatus& getOrderStatus() const { return m_orderStatus; }
    int32_t getMovementGroupCount() const { return m_movementGroupCount; }
    float getMovementGroupMin(int32_t i) const { return m_movementGroupMin[static_cast<size_t>(i)]; }
    const double* getLastReportedPosition() const { return m_lastReportedPosition; }

private:
    void readMovementGroups();
    bool movementGroupFailed() const;
    void reportPosition();
    void updateOrderStatus(const MissionManagerSpace::SWorldMessage& command);
    // The radio call of one of the crew's messages.
    void sayFor(const SObjectMessage& message);
    // Who voices a target call: 1 the player's own crew, 2 the group's
    // voice, 0 nobody.
    int32_t voice() const;
    void say(const char* phrase, int32_t speakerId, int32_t recipientId, const double* position, int32_t kind);
    // An order or reset to the crew members of the tank and its children.
    void relay(const SObjectMessage& message);
    void commanderCall(const CPhysicsBody& turret, const SObjectMessage& message);

    SOrderStatus m_orderStatus;
    uint8_t m_firstPosition = 1;
    double m_lastReportedPosition[3] = {0, 0, 0};
    int32_t m_movementGroupCount = 0;
    SDamageGroup* m_movementGroups[kMaxMovementGroups] = {};
    float m_movementGroupMin[kMaxMovementGroups] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
} // namespace SimulationSystem
