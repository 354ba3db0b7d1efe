#pragma once
// The command monitors of land objects, static and moving vehicles, tanks
// and ships. Every accepted command reaches the object's crew, whose
// controllers (the vehicle and turret AIs) act on it; the monitor only
// decides when the mission's task is complete: attack tasks on channel 1,
// every other task on channel 0. It also applies the commands that act on
// the object itself (vulnerability, engagement, ammunition, damage,
// country) and takes the object out of its group once it can no longer
// fight or move.
#include "objects/CommandMonitor.h"

#include <cstdint>

namespace SimulationSystem
{
class CCommObjProperties;
class CDamage;
class CVehicle;
class IDamageHolder;
class IMovingVehicle;

class CLandObjectMonitor : public CCommandMonitor
{
public:
    // What the attack channel waits for.
    enum EAttackMode : int32_t
    {
        ATTACK_NONE = 0,   // nothing: complete at once
        ATTACK_AREA = 1,   // an area attack running for its duration
        ATTACK_TARGET = 2, // the death of the target object
        ATTACK_GROUP = 3,  // the target group becoming empty
    };
    static constexpr int32_t kMoveChannel = 0;
    static constexpr int32_t kAttackChannel = 1;

    CLandObjectMonitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0) {}

    // A flare command of a group member that is not its leader is ignored;
    // any other command is stored and passed on, then applied (message is
    // the mission's 152-byte record).
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    // Attack and area attack on channel 1, everything else on channel 0.
    int32_t channelFor(const MissionManagerSpace::SWorldMessage& command) const override;
    // The owner's health and fitness, then channel 0 to stepMoveChannel and
    // channel 1 to stepAttackChannel; nothing without a damage part. The
    // step asks the channels in turn from channel 0, and no channel's step
    // changes the owner: the health and fitness are read on channel 0 and
    // kept for the others.
    void stepChannel(int32_t channel, float timeStep) override;
    virtual void stepMoveChannel(int32_t channel, float timeStep)
    {
        (void)channel;
        (void)timeStep;
    }
    virtual void stepAttackChannel(int32_t channel, float timeStep);
    // The step, at once, while it is quiet: it completes, cancels and
    // reports nothing, leaves and leads no group (the owner is in none),
    // runs no script and posts nothing for the player, so that it writes
    // only this monitor's health, fitness and area clock and reads the
    // owner, whom the controllers do not write. Only these two classes.
    bool simulateAhead(float timeStep) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CLandObjectMonitor"; }

    // The set-damage command's value by level (0, 1, 2) for damage (flag
    // set) or repair (clear, negative); 0 for any other level.
    static float setDamageAmount(int32_t level, bool damage);

    float getHealth() const { return m_fHealth; }
    int32_t getAttackMode() const { return m_iAttackMode; }
    float getAreaDuration() const { return m_fAreaDuration; }
    float getAreaElapsed() const { return m_fAreaElapsed; }
    int32_t getAttackTargetId() const { return m_iAttackTargetId; }
    int32_t getAttackGroupId() const { return m_iAttackGroupId; }

protected:
    // The owner's parts by their types, found once for each owner: every
    // step of every channel asks for them.
    struct SOwnerParts
    {
        const CPhysicsBody* body = nullptr;
        CDamage* damage = nullptr;       // the owner itself, or
        IDamageHolder* holder = nullptr; // the owner holding it
        const IMovingVehicle* vehicle = nullptr;
        const CCommObjProperties* properties = nullptr;
        // The owner as a driven vehicle, or null: its fitness and minimum
        // movement health are asked through its own table, on the lines the
        // step reads of it anyway, not through the two interfaces' tables
        // on lines of their own.
        const CVehicle* driven = nullptr;
    };
    // The owner's minimum movement health through the parts found.
    static float minMovementHealth(const SOwnerParts& parts);
    const SOwnerParts& ownerParts();
    // The parts as ownerParts last found them.
    const SOwnerParts& foundOwnerParts() const { return m_OwnerParts; }
    // Whether this tick's step of the move channel, at that health, may
    // complete or cancel its task; a land object's never does.
    virtual bool moveChannelActs(float health) const
    {
        (void)health;
        return false;
    }

private:
    // Whether the step would write anything but this monitor (see
    // simulateAhead); it reads what the step reads, through the same tests.
    bool stepIsQuiet();
    // Whether this tick's step of the attack channel, at that health, may
    // complete or cancel its task.
    bool attackChannelActs(float health) const;
    // The attack target is gone or destroyed.
    bool attackTargetDown() const;
    // Whether a flare command is this monitor's to pass on: the owner leads
    // its group, or is in none, or its leader is gone.
    bool passesFlare() const;
    // The effect of the command on the owner itself.
    void applyCommand(const MissionManagerSpace::SWorldMessage& command);
    void startAttack(const MissionManagerSpace::SWorldMessage& command);
    // The attack task's completion by its kind and the attack mode.
    void stepAttack(int32_t channel, const MissionManagerSpace::SWorldMessage& task);

    // The parts, the health and fitness and the health kept for the step
    // ahead, which every step reads, start a line of their own and fill it;
    // the attack's state, read while an attack runs, follows.
    alignas(64) SOwnerParts m_OwnerParts;
    float m_fHealth = 1.0f;
    // The health stepIsQuiet read for the step simulateAhead runs next
    // (while the flag is set): channel 0 takes it instead of reading again.
    float m_fQuietHealth = 0;
    // Read with the health: the owner can no longer move or fight, so it
    // leaves its group; false without a damage part.
    bool m_bUnfit = false;
    bool m_bHasDamage = false;
    bool m_bQuietHealth = false;
    int32_t m_iAttackMode = ATTACK_NONE;
    float m_fAreaDuration = 0;
    float m_fAreaElapsed = 0;
    int32_t m_iAttackTargetId = -1;
    int32_t m_iAttackGroupId = -1;
};

// The monitor of moving vehicles and ships: a way-to task completes inside
// its arrival radius, for a ship also when it stops at a shallow goal with
// a free slot (moored).
class CVehicleMonitor : public CLandObjectMonitor
{
public:
    CVehicleMonitor(int32_t gid, ISimulationHost* owner) : CLandObjectMonitor(gid, owner) {}

    void stepMoveChannel(int32_t channel, float timeStep) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleMonitor"; }

    // A ship moors at a goal where the water is shallower than this (m),
    // once it is slower than kMooredSpeed (m/s).
    static constexpr float kMooringDepth = 0.5f;
    static constexpr float kMooredSpeed = 1.0f;

protected:
    // A ship's busy way-to task counts as acting: its mooring test asks
    // the landscape.
    bool moveChannelActs(float health) const override;
};
} // namespace SimulationSystem
