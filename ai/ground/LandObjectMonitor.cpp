// The land object and vehicle monitors: their commands, the fitness of
// their owner and the completion of attack and movement tasks.
#include "ai/ground/LandObjectMonitor.h"

#include "ai/ground/GroundCommandRecord.h"

#include "vehicles/CommObjProperties.h"
#include "vehicles/CraftQueries.h"
#include "vehicles/Vehicle.h"

#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace SimulationSystem
{
using MissionManagerSpace::SWorldMessage;

namespace
{
CCommObjProperties* propertiesOf(CPhysicsBody* body) { return dynamic_cast<CCommObjProperties*>(body); }

// The owner stands within the way-to task's arrival radius (horizontally).
bool withinArrival(const CPhysicsBody& owner, const SWorldMessage& task)
{
    using namespace GroundCommand;
    const double* at = owner.getPosition();
    const double dx = task.getF64(kGoal) - at[0], dz = task.getF64(kGoal + 16) - at[2];
    return std::sqrt(dx * dx + dz * dz) < task.get<float>(kArrivalRadius);
}
} // namespace

float CLandObjectMonitor::setDamageAmount(int32_t level, bool damage)
{
    static constexpr float kDamage[3] = {0.2f, 0.5f, 1.0f};
    static constexpr float kRepair[3] = {-0.4f, -0.7f, -1.0f};
    if (level < 0 || level > 2)
        return 0.0f;
    return damage ? kDamage[level] : kRepair[level];
}

int32_t CLandObjectMonitor::channelFor(const SWorldMessage& command) const
{
    const int32_t kind = command.getKind();
    return kind == MSPM_CMD_ATTACK || kind == MSPM_CMD_ATTACK_AREA ? kAttackChannel : kMoveChannel;
}

bool CLandObjectMonitor::passesFlare() const
{
    const CPhysicsBody* owner = getOwnerBody();
    const IObjectGroup* group = findObjectGroup(owner);
    if (!group || !getOwner())
        return true;
    // The member in the leader slot, or the owner itself without one.
    const int32_t leader = group->getGroupLeader();
    if (leader == -1 || leader == owner->getGID())
        return true;
    return getOwner()->getObjectByGID(leader) == nullptr;
}

void CLandObjectMonitor::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    if (!message || !getOwnerBody())
        return;
    SWorldMessage command;
    std::memcpy(command.bytes, message, sizeof command.bytes);
    // Only the group's leader passes a flare command on.
    if (command.getKind() == MSPM_CMD_FLARE && !passesFlare())
        return;
    takeCommand(sourceKey, command);
    applyCommand(command);
}

bool applyOwnerCommand(CPhysicsBody* owner, const SWorldMessage& command, float (*damageOf)(int32_t, bool))
{
    using namespace GroundCommand;
    const bool on = command.get<uint8_t>(kSwitch) != 0;
    switch (command.getKind())
    {
    case MSPM_CMD_BEHAVIOUR_VULNERABLE:
        // The damage part passes the flag on to its children's.
        if (CDamage* damage = getDamagePart(owner))
            damage->setVulnerable(on);
        return true;
    case MSPM_CMD_BEHAVIOUR_ENGAGEABLE:
        if (CCommObjProperties* properties = propertiesOf(owner))
            properties->setEngageable(on ? 1 : 0);
        return true;
    case MSPM_CMD_SETDAMAGE:
        if (const float amount = damageOf(command.getI32(kObjectId), on); amount != 0.0f)
            if (CDamage* damage = getDamagePart(owner))
                damage->setDamage(amount);
        return true;
    case MSPM_CMD_BEHAVIOUR_COUNTRY:
    {
        // The land object's replicated state does not carry its country
        // yet: peers learn it from the same command.
        const int16_t country = command.get<int16_t>(kObjectId);
        owner->getAttr().m_CountryID = country;
        for (const auto& [child, info] : owner->getChildren())
            child->getAttr().m_CountryID = country;
        return true;
    }
    default:
        return false;
    }
}

void CLandObjectMonitor::applyCommand(const SWorldMessage& command)
{
    using namespace GroundCommand;
    CPhysicsBody* owner = getOwnerBody();
    const bool on = command.get<uint8_t>(kSwitch) != 0;
    switch (command.getKind())
    {
    case MSPM_CMD_ATTACK:
        startAttack(command);
        break;
    case MSPM_CMD_ATTACK_AREA:
        m_fAreaDuration = command.get<float>(kAreaDuration);
        m_fAreaElapsed = 0;
        m_iAttackMode = ATTACK_AREA;
        break;
    case MSPM_CMD_BEHAVIOUR_LIMITAMMO:
        if (CCommObjProperties* properties = propertiesOf(owner))
            properties->setAmmoLimited(on ? 1 : 0);
        break;
    case MSPM_CMD_FORCECOMPLETE:
        m_iAttackMode = ATTACK_NONE;
        break;
    default:
        applyOwnerCommand(owner, command, &setDamageAmount);
        break;
    }
}

void CLandObjectMonitor::startAttack(const SWorldMessage& command)
{
    using namespace GroundCommand;
    const int32_t targetId = command.getI32(kObjectId);
    if (command.get<uint8_t>(kWholeGroup) != 0)
    {
        auto* target = getOwner() ? dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(targetId)) : nullptr;
        // An attack on the group of nothing leaves the mode as it was.
        if (!target)
            return;
        const CCommandMonitor* monitor = target->getCommandMonitor();
        if (monitor && monitor->getSharedGroup())
        {
            m_iAttackGroupId = target->getCommandOrDefault(BODY_GROUP_COMMAND, -1);
            m_iAttackMode = ATTACK_GROUP;
            return;
        }
    }
    m_iAttackTargetId = targetId;
    m_iAttackMode = ATTACK_TARGET;
}

const CLandObjectMonitor::SOwnerParts& CLandObjectMonitor::ownerParts()
{
    CPhysicsBody* owner = getOwnerBody();
    if (owner != m_OwnerParts.body)
    {
        m_OwnerParts.body = owner;
        m_OwnerParts.damage = dynamic_cast<CDamage*>(owner);
        m_OwnerParts.holder = m_OwnerParts.damage ? nullptr : dynamic_cast<IDamageHolder*>(owner);
        m_OwnerParts.vehicle = dynamic_cast<const IMovingVehicle*>(owner);
        m_OwnerParts.properties = propertiesOf(owner);
        m_OwnerParts.driven = dynamic_cast<const CVehicle*>(owner);
    }
    return m_OwnerParts;
}

float CLandObjectMonitor::minMovementHealth(const SOwnerParts& parts)
{
    // The vehicle's own answer is final: the same value without its table.
    if (parts.driven)
        return parts.driven->getMinMovementHealth();
    return parts.properties ? parts.properties->getMinMovementHealth() : 0.0f;
}

bool CLandObjectMonitor::simulateAhead(float timeStep)
{
    // A subclass's steps may reach further. The type records of one program
    // are one each, so their addresses answer at once; only records that
    // differ by address are compared by name.
    const std::type_info& type = typeid(*this);
    const bool plain = &type == &typeid(CVehicleMonitor) || &type == &typeid(CLandObjectMonitor) ||
                       type == typeid(CVehicleMonitor) || type == typeid(CLandObjectMonitor);
    if (!plain || !stepIsQuiet())
        return false;
    simulate(timeStep);
    m_bQuietHealth = false;
    return true;
}

bool CLandObjectMonitor::stepIsQuiet()
{
    // What the base's step does besides the channels: the script, a group
    // waiting for its object, leadership, the player's report, completions.
    if (!getOwnerBody() || getScriptInstance() || getPendingGroupId() >= 0 || isPlayerControlled() ||
        isOwnerPlayerControlled())
        return false;
    for (int32_t i = 0; i < kTaskChannels; ++i)
        if (hasCompletedTask(i))
            return false;
    // In a group the step reads its leader and may leave it, which the steps
    // of the others in the pass write and read.
    if (getSharedGroup())
        return false;
    const SOwnerParts& parts = ownerParts();
    const CDamage* damage = parts.damage ? parts.damage : parts.holder ? parts.holder->getDamage() : nullptr;
    if (!damage)
        return true;
    const float health = damage->getHealth();
    if (moveChannelActs(health) || attackChannelActs(health))
        return false;
    // The step that follows at once reads the same parts and health.
    m_fQuietHealth = health;
    m_bQuietHealth = true;
    return true;
}

void CLandObjectMonitor::stepChannel(int32_t channel, float timeStep)
{
    if (channel == 0)
    {
        // Ahead of the pass, stepIsQuiet has just found the parts and read
        // the health, which nothing has changed since.
        const bool quiet = m_bQuietHealth;
        m_bQuietHealth = false;
        const SOwnerParts& parts = quiet ? m_OwnerParts : ownerParts();
        const CDamage* damage = parts.damage ? parts.damage : parts.holder ? parts.holder->getDamage() : nullptr;
        m_bHasDamage = damage != nullptr;
        m_bUnfit = false;
        if (damage)
        {
            m_fHealth = quiet ? m_fQuietHealth : damage->getHealth();
            // A vehicle that cannot move, or a static object destroyed.
            if (const CVehicle* driven = parts.driven)
                m_bUnfit = !driven->canMove();
            else if (const IMovingVehicle* vehicle = parts.vehicle)
                m_bUnfit = !vehicle->canMove();
            else if (const CCommObjProperties* properties = parts.properties)
                m_bUnfit = properties->getMinMovementHealth() >= m_fHealth;
        }
    }
    if (!m_bHasDamage)
        return;
    // Leaves its group; again on every channel, as a channel's task may
    // have put it in one.
    if (m_bUnfit)
        leaveGroup();
    if (channel == kMoveChannel)
        stepMoveChannel(channel, timeStep);
    else if (channel == kAttackChannel)
        stepAttackChannel(channel, timeStep);
}

void CLandObjectMonitor::stepAttackChannel(int32_t channel, float timeStep)
{
    if (!isChannelBusy(channel))
        return;
    const CCommObjProperties* properties = ownerParts().properties;
    if ((properties ? properties->getMinAttackHealth() : 0.0f) >= m_fHealth)
    {
        // Too weak to fight on: the task ends unreported.
        completeTask(channel, nullptr);
        return;
    }
    const SWorldMessage& task = std::as_const(*this).getChannel(channel).task;
    if (task.getKind() == MSPM_CMD_ATTACK_AREA)
    {
        if (m_iAttackMode == ATTACK_NONE || m_fAreaDuration <= m_fAreaElapsed)
        {
            const SWorldMessage result = GroundCommand::makeResult(task, MSPM_CMD_ATTACK_AREA);
            completeTask(channel, &result);
            m_iAttackMode = ATTACK_NONE;
        }
        m_fAreaElapsed += timeStep;
        return;
    }
    if (task.getKind() == MSPM_CMD_ATTACK)
        stepAttack(channel, task);
}

bool CLandObjectMonitor::attackChannelActs(float health) const
{
    if (!isChannelBusy(kAttackChannel))
        return false;
    const CCommObjProperties* properties = m_OwnerParts.properties;
    if ((properties ? properties->getMinAttackHealth() : 0.0f) >= health)
        return true;
    const int32_t kind = getChannel(kAttackChannel).task.getKind();
    if (kind == MSPM_CMD_ATTACK_AREA)
        return m_iAttackMode == ATTACK_NONE || m_fAreaDuration <= m_fAreaElapsed;
    if (kind != MSPM_CMD_ATTACK)
        return false;
    // A group's count moves with the steps of its members' monitors.
    return m_iAttackMode == ATTACK_NONE || m_iAttackMode == ATTACK_GROUP ||
           (m_iAttackMode == ATTACK_TARGET && attackTargetDown());
}

bool CLandObjectMonitor::attackTargetDown() const
{
    ISimulationHost* host = getOwner();
    auto* target = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(m_iAttackTargetId)) : nullptr;
    const CDamage* damage = getDamagePart(target);
    return !damage || !(damage->getHealth() > 0);
}

void CLandObjectMonitor::stepAttack(int32_t channel, const SWorldMessage& task)
{
    ISimulationHost* host = getOwner();
    bool done = false;
    switch (m_iAttackMode)
    {
    case ATTACK_NONE:
        done = true;
        break;
    case ATTACK_TARGET:
        done = attackTargetDown();
        break;
    case ATTACK_GROUP:
    {
        const auto* group = host ? dynamic_cast<const IObjectGroup*>(host->getObjectByGID(m_iAttackGroupId)) : nullptr;
        done = !group || group->getGroupSize() == 0;
        break;
    }
    default: // an area attack: its own task completes it
        break;
    }
    if (!done)
        return;
    const SWorldMessage result = GroundCommand::makeResult(task, MSPM_CMD_ATTACK);
    completeTask(channel, &result);
    m_iAttackMode = ATTACK_NONE;
}

void CVehicleMonitor::stepMoveChannel(int32_t channel, float)
{
    using namespace GroundCommand;
    if (!isChannelBusy(channel))
        return;
    CPhysicsBody* owner = getOwnerBody();
    const SOwnerParts& parts = ownerParts();
    if (!parts.properties)
        return;
    if (getHealth() <= minMovementHealth(parts))
    {
        // Too damaged to move on: the task ends unreported.
        completeTask(channel, nullptr);
        return;
    }
    const SWorldMessage& task = std::as_const(*this).getChannel(channel).task;
    if (task.getKind() != MSPM_CMD_WAYTO)
        return;
    const double goalX = task.getF64(kGoal), goalZ = task.getF64(kGoal + 16);
    if (owner->getType() == GOT_SHIP)
    {
        ISimulationHost* host = getOwner();
        MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
        const auto* ship = dynamic_cast<const IShipSlots*>(owner);
        const float* v = owner->getVelocity();
        const float speed2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (missions && missions->getDBLandscape()->getWaterDepth(goalX, goalZ) < kMooringDepth && ship &&
            ship->hasFreeSlot() && speed2 < kMooredSpeed * kMooredSpeed)
        {
            const SWorldMessage result = makeResult(task, MSPM_EVENT_MOORED);
            completeTask(channel, &result);
        }
    }
    if (withinArrival(*owner, task))
    {
        // Nothing once the ship has moored: the channel is free.
        const SWorldMessage result = makeResult(task, MSPM_EVENT_MOVETO);
        completeTask(channel, &result);
    }
}

bool CVehicleMonitor::moveChannelActs(float health) const
{
    if (!isChannelBusy(kMoveChannel))
        return false;
    const SOwnerParts& parts = foundOwnerParts();
    if (!parts.properties)
        return false;
    if (health <= minMovementHealth(parts))
        return true;
    const SWorldMessage& task = getChannel(kMoveChannel).task;
    if (task.getKind() != MSPM_CMD_WAYTO)
        return false;
    const CPhysicsBody* owner = getOwnerBody();
    return owner->getType() == GOT_SHIP || withinArrival(*owner, task);
}
} // namespace SimulationSystem
