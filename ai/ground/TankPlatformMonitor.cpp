// The tank platform monitor: commands and the order status, the first
// tick's movement groups, the position report, the movement and fuel
// checks, radio calls and relays.
#include "ai/ground/TankPlatformMonitor.h"

#include "ai/ground/GroundCommandRecord.h"
#include "ai/ground/vehicle/TankCommand.h"

#include "turrets/Turret.h"
#include "world/WorldHost.h"

#include "collision/bodies/DamageGroups.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
using MissionManagerSpace::SWorldMessage;

namespace
{
// Object messages the monitor voices or relays.
constexpr uint32_t kGunnerReady = 0xBABA0001u;
constexpr uint32_t kReset = 0xBABA0004u;
constexpr uint32_t kTargetDestroyed = 0xEAAC0000u;
constexpr uint32_t kTargetSpotted = 0xEAAC0018u;
// The commander's turret.
constexpr uint8_t kCommanderTurretType = 12;
// Command record fields of the order status.
constexpr size_t kMoveName = 57;
constexpr size_t kAreaName = 61;
constexpr size_t kGoal = 21;
constexpr size_t kTarget = 16;
// Recipient kinds of a radio call.
constexpr int32_t kLocalOnly = -1;
constexpr int32_t kEveryone = 0;

// Null when the body's damage part has no groups; callers then treat the tank as one whose
// movement cannot fail.
CDamageGroups* damageGroupsOf(CPhysicsBody* body) { return dynamic_cast<CDamageGroups*>(getDamagePart(body)); }

// Body commands are stored as 32-bit integers, and a float is kept there as its bit pattern. The
// bits are therefore copied, not converted: 0x3F800000 reads as 1.0, where a cast would give
// 1065353216. The present flag lets a caller tell a missing command from a stored zero.
float floatCommand(const CPhysicsBody& body, int32_t id, bool& present)
{
    int32_t bits = 0;
    present = body.getCommandI(id, &bits);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Takes at most 31 characters and stops at a zero byte or at the end of the record. The buffer is
// cleared first, so the name is always terminated and a shorter name leaves no tail of the
// previous one in the bytes posted by buildPlayerReport.
void copyName(char (&out)[32], const SWorldMessage& command, size_t at)
{
    std::memset(out, 0, sizeof out);
    for (size_t i = 0; i + 1 < sizeof out && at + i < sizeof command.bytes; ++i)
    {
        const char c = static_cast<char>(command.bytes[at + i]);
        if (c == 0)
            break;
        out[i] = c;
    }
}
} // namespace

float CTankPlatformMonitor::setDamageAmount(int32_t level, bool damage)
{
    static constexpr float kDamage[3] = {0.4f, 0.7f, 1.0f};
    if (level < 0 || level > 2)
        return 0.0f;
    return damage ? kDamage[level] : -kDamage[level];
}

void CTankPlatformMonitor::setOwnerBody(CPhysicsBody* owner)
{
    CCommandMonitor::setOwnerBody(owner);
    if (owner)
        return;
    // The group pointers refer to objects of the body being let go, so they are dropped with it. A
    // minimum of -1 switches a slot's test off in movementGroupFailed.
    m_movementGroupCount = 0;
    std::fill(std::begin(m_movementGroups), std::end(m_movementGroups), nullptr);
    std::fill(std::begin(m_movementGroupMin), std::end(m_movementGroupMin), -1.0f);
}

// --- commands ---

void CTankPlatformMonitor::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    if (!message || !getOwnerBody())
        return;
    SWorldMessage command;
    // Copies a full record's worth of bytes whatever the command's kind, so the caller must hand
    // over a buffer of at least that size.
    std::memcpy(command.bytes, message, sizeof command.bytes);
    takeCommand(sourceKey, command);
    // The level-to-amount table is passed as a function, which keeps the tank's own damage steps
    // here while the shared code applies the command.
    applyOwnerCommand(getOwnerBody(), command, &setDamageAmount);
    updateOrderStatus(command);
}

// Keeps the last order that has something to show. Kinds not listed leave the status as it is, so
// a skill or damage command does not wipe the displayed order.
void CTankPlatformMonitor::updateOrderStatus(const SWorldMessage& command)
{
    switch (command.getKind())
    {
    case MSPM_CMD_MOVETO:
    case MSPM_CMD_WAYTO:
    case MSPM_CMD_ATTACK_AREA:
        m_orderStatus.kind = command.getKind() == MSPM_CMD_ATTACK_AREA ? SOrderStatus::ATTACK_AREA : SOrderStatus::MOVE;
        // The goal is three consecutive doubles, at bytes 21, 29 and 37 of the record.
        for (int i = 0; i < 3; ++i)
            m_orderStatus.position[i] = command.getF64(kGoal + 8 * static_cast<size_t>(i));
        // The area record holds its name four bytes further on than the move records, at 61
        // instead of 57.
        copyName(m_orderStatus.name, command, command.getKind() == MSPM_CMD_ATTACK_AREA ? kAreaName : kMoveName);
        m_orderStatus.targetId = -1;
        break;
    case MSPM_CMD_ATTACK:
    case MSPM_CMD_COVER:
    {
        m_orderStatus.kind = command.getKind() == MSPM_CMD_ATTACK ? SOrderStatus::ATTACK : SOrderStatus::COVER;
        // An order against an object is shown by its id, so the name of an earlier move order must
        // not stay behind.
        std::memset(m_orderStatus.name, 0, sizeof m_orderStatus.name);
        m_orderStatus.targetId = command.getI32(kTarget);
        ISimulationHost* host = getOwner();
        if (auto* target = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(m_orderStatus.targetId)) : nullptr)
        {
            m_orderStatus.groupId = target->getCommandOrDefault(BODY_GROUP_COMMAND, -1);
            // The position is taken once, when the order arrives; it does not follow a target that
            // moves afterwards.
            std::copy(target->getPosition(), target->getPosition() + 3, m_orderStatus.position);
        }
        break;
    }
    default:
        break;
    }
}

// --- the per-tick work ---

void CTankPlatformMonitor::readMovementGroups()
{
    // The count is cleared before the early return, so a tank without damage groups or without the
    // config block ends with none, and movementGroupFailed then answers false.
    m_movementGroupCount = 0;
    CPhysicsBody* owner = getOwnerBody();
    auto* groups = damageGroupsOf(owner);
    const CFGREADER* config = owner ? owner->getConfig() : nullptr;
    const CFGREADER* block = config ? config->GetBlock("MovementDamageGroups") : nullptr;
    if (!groups || !block)
        return;
    // Each entry gives a damage group's name as its first value and the minimum strength as its
    // second. Reading stops once the fixed arrays are full, and later entries are ignored.
    for (int i = 0; i < block->GetAllVars() && m_movementGroupCount < kMaxMovementGroups; ++i)
    {
        const CFGVARIABLE* var = block->GetVar(i);
        // Entries with fewer than two values are skipped because the second one is read below.
        // MinMovementHealth sits in the same block but does not name a group.
        if (!var || var->AllVals < 2 || strcasecmp(var->Name, "MinMovementHealth") == 0)
            continue;
        SDamageGroup* group = groups->findByName(var->apVal[0]->Text ? var->apVal[0]->Text : "");
        // A name without a matching group takes no slot, so the used slots stay contiguous from 0
        // to the count.
        if (!group)
            continue;
        m_movementGroups[m_movementGroupCount] = group;
        m_movementGroupMin[m_movementGroupCount] = var->apVal[1]->F;
        ++m_movementGroupCount;
    }
}

// One failed group is enough. The limit itself counts as failed: with a minimum of 0.25, a
// strength of 0.25 fails and 0.26 does not. A negative minimum never fails.
bool CTankPlatformMonitor::movementGroupFailed() const
{
    for (int32_t i = 0; i < m_movementGroupCount; ++i)
        if (m_movementGroups[i] && m_movementGroupMin[i] >= 0 &&
            m_movementGroups[i]->getStrength() <= m_movementGroupMin[i])
            return true;
    return false;
}

// Not a pure query: each call made while a group is failed also asks the tank to leave its group.
// Fuel plays no part in the answer; stepChannel handles it.
bool CTankPlatformMonitor::isMobile()
{
    if (!damageGroupsOf(getOwnerBody()))
        return true;
    if (!movementGroupFailed())
        return true;
    leaveGroup();
    return false;
}

void CTankPlatformMonitor::reportPosition()
{
    CPhysicsBody* owner = getOwnerBody();
    if ((owner->getInfoFlags() & 1) == 0)
        return;
    const double* at = owner->getPosition();
    double p[3];
    // The position is rounded to float precision before it is compared and stored, so both ends of
    // the distance are rounded alike. The report itself sends the unrounded position.
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<double>(static_cast<float>(at[i]));
    const double dx = m_lastReportedPosition[0] - p[0], dz = m_lastReportedPosition[2] - p[2];
    // Height is ignored, so climbing alone triggers nothing. A move of 300 m in x and 400 m in z
    // gives 90000 + 160000 = 250000, which is not below the limit and is reported. The first call
    // reports wherever the tank stands.
    if (!m_firstPosition && dx * dx + dz * dz < kReportDistanceSquared)
        return;
    m_firstPosition = 0;
    std::copy(p, p + 3, m_lastReportedPosition);
    if (IWorldHost* world = worldHostOf(getOwner()))
        world->sendPositionReport(owner->getGID(), at);
}

void CTankPlatformMonitor::stepChannel(int32_t channel, float timeStep)
{
    (void)channel;
    (void)timeStep;
    CPhysicsBody* owner = getOwnerBody();
    if (!owner)
        return;
    // The groups are looked up once, at body tick 1. Until then the count is 0 and no movement
    // check can fail.
    if (owner->getBodyTicks() == 1)
        readMovementGroups();
    reportPosition();
    if (damageGroupsOf(owner) && movementGroupFailed())
        leaveGroup();
    bool present = false;
    const float fuel = floatCommand(*owner, kFuelCommand, present);
    // A tank without the fuel command is treated like one with an empty tank. The request is
    // repeated on each step while this holds.
    if (!present || fuel == 0.0f)
        leaveGroup();
}

bool CTankPlatformMonitor::buildPlayerReport(STaskChannel* channels, int32_t count, SPlayerReport& report)
{
    (void)channels;
    (void)count;
    const CPhysicsBody* owner = getOwnerBody();
    // True on body ticks 0, 8, 16 and so on; on the others the report is left untouched.
    if (!owner || owner->getBodyTicks() % kReportPeriod != 0)
        return false;
    report.kind = kOrderStatusKind;
    report.data.resize(sizeof m_orderStatus);
    // The struct goes out as raw bytes, so any change to its fields changes what the reader gets;
    // the size and offset asserts in the header guard that layout.
    std::memcpy(report.data.data(), &m_orderStatus, sizeof m_orderStatus);
    return true;
}

// --- radio calls and relays ---

void CTankPlatformMonitor::say(const char* phrase, int32_t speakerId, int32_t recipientId, const double* position,
                               int32_t kind)
{
    IWorldHost* world = worldHostOf(getOwner());
    if (!world)
        return;
    // The position is sent as an offset from the tank: a target at x 1500 seen from a tank at x
    // 1200 goes out as 300. A call without a position passes null, not a zero offset.
    double relative[3] = {0, 0, 0};
    const CPhysicsBody* owner = getOwnerBody();
    if (position && owner)
        for (int i = 0; i < 3; ++i)
            relative[i] = position[i] - owner->getPosition()[i];
    world->sendChatPhrase(phrase, speakerId, recipientId, position ? relative : nullptr, kind);
}

int32_t CTankPlatformMonitor::voice() const
{
    auto* owner = controlledOf(getOwnerBody());
    if (!owner)
        return 0;
    // A human crew is tested before the group, so it gets its own calls even when the tank has no
    // group or is not the leader.
    if (owner->hasHumanCrew(nullptr))
        return 1;
    const IObjectGroup* group = getSharedGroup();
    if (!group || group->getGroupLeader() == -1)
        return 0;
    const int32_t leader = group->getGroupLeader();
    const bool gone = !getOwner() || !getOwner()->getObjectByGID(leader);
    // While the leader's object exists, it alone speaks for the group, which keeps several tanks
    // from calling the same event. Once it is gone, any member may.
    if (!gone && leader != owner->getGID())
        return 0;
    return static_cast<double>(std::rand()) / 32767.0 > 0.75 ? 2 : 0;
}

void CTankPlatformMonitor::sayFor(const SObjectMessage& message)
{
    CPhysicsBody* owner = getOwnerBody();
    switch (message.m_uKind)
    {
    case kGunnerReady:
        // The second parameter is the speaker, and a negative one means there is nobody to speak.
        // The first picks the phrase: 999 gives gun_readystop, 1000 gives gun_readyslow.
        if (message.m_iParam2 >= 0)
            say(message.m_iParam1 < 1000 ? "gun_readystop" : "gun_readyslow", message.m_iParam2, -1, nullptr,
                kLocalOnly);
        break;
    case kTargetDestroyed:
        switch (voice())
        {
        case 1:
            say("gun_trgdestroyed", message.m_iParam1, -1, nullptr, kLocalOnly);
            break;
        case 2:
            say("ext_trgdestroyed", owner->getGID(), -1, nullptr, kEveryone);
            break;
        default:
            break;
        }
        break;
    case kTargetSpotted:
    {
        ISimulationHost* host = getOwner();
        const auto* target = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(message.m_iParam1)) : nullptr;
        // The call needs the target's id and position, so nothing is said once its object no
        // longer exists.
        if (!target)
            break;
        const int32_t who = voice();
        if (who)
            say(who == 1 ? "gun_spotted" : "ext_spotted", owner->getGID(), target->getGID(), target->getPosition(),
                kEveryone);
        break;
    }
    default:
        break;
    }
}

void CTankPlatformMonitor::commanderCall(const CPhysicsBody& turret, const SObjectMessage& message)
{
    const auto* gunner = dynamic_cast<const CTurret*>(&turret);
    const CBot* crew = gunner ? gunner->getCrewMember() : nullptr;
    // Only a living crew member in the commander's turret speaks. The negated comparison also
    // rejects a health value that is not a number.
    if (!gunner || gunner->getTurretType() != kCommanderTurretType || !crew || !(CDamage::getBodyHealth(crew) > 0.001f))
        return;
    // The order code is in the low 16 bits; 0x0002006A, for example, gives 106.
    const int32_t code = message.m_iParam1 & 0xFFFF;
    const int32_t speaker = crew->getGID();
    if (code == 104)
        say("cmdr_squad_fire_gnd", speaker, -1, nullptr, kLocalOnly);
    else if (code == 105)
        say("cmdr_crew_fire_air", speaker, -1, nullptr, kLocalOnly);
    else if (code == 106 && message.m_pData && message.m_uLength >= sizeof(STankCommand))
    {
        // The payload is copied into a local only after its length was checked above. A squad
        // order names no recipient, while one for a single tank is addressed to its target id.
        STankCommand command;
        std::memcpy(&command, message.m_pData, sizeof command);
        if (command.squad)
            say("cmdr_squad_dolikeme", speaker, -1, nullptr, kLocalOnly);
        else
            say("cmdr_tank_dolikeme", speaker, command.targetId, nullptr, kLocalOnly);
    }
}

void CTankPlatformMonitor::relay(const SObjectMessage& message)
{
    auto* owner = controlledOf(getOwnerBody());
    if (!owner)
        return;
    if (CBot* crew = owner->getCrewMember())
        owner->sendMessage(crew, message);
    for (const auto& [child, info] : owner->getChildren())
    {
        auto* controlled = controlledOf(child);
        CBot* crew = controlled ? controlled->getCrewMember() : nullptr;
        if (!crew)
            continue;
        // Only an order coming into force is spoken. Withdrawals and resets pass on to the crews
        // silently, and the call goes out before that crew member gets the message.
        if (message.m_uKind == TANK_ORDER_IN_FORCE)
            commanderCall(*child, message);
        owner->sendMessage(crew, message);
    }
}

void CTankPlatformMonitor::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    (void)senderId;
    if (!message || !getOwnerBody())
        return;
    sayFor(*message);
    if (message->m_uKind == TANK_ORDER_IN_FORCE || message->m_uKind == TANK_ORDER_WITHDRAWN ||
        message->m_uKind == kReset)
        relay(*message);
}
} // namespace SimulationSystem
