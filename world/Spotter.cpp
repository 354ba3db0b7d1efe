// The spotter: its parent's data, the periodic step (arrival, release when
// the flight leaves, the lost client, the fighter warning, the area task
// and the designation), the mission commands and the flight's messages,
// the candidates and their weights, the radio phrases.
#include "world/Spotter.h"

#include "world/MissionCommand.h"
#include "world/WorldHost.h"

#include "objects/CommandFloat.h"
#include "objects/Damage.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace SimulationSystem
{
namespace
{
constexpr float kHeightForLowerWeight = 2000; // m above the client leader
constexpr float kLeaveMargin = 500;           // m beyond the range
// Marks the area timer as not running. The countdown stops once the value is below zero, and
// areaTaskStep takes only values strictly between -10 and 0 as expired, so this value never ends a
// task.
constexpr float kNoTimer = -10;
// The command record as the mission delivers it (152 bytes).
constexpr size_t kAttackTarget = 16, kAttackGroup = 25;
// Byte offsets into the raw record. Several, such as 21 and 53, are not multiples of the value's
// size, so the fields must be copied out and not read through a cast pointer.
constexpr size_t kAreaCentre = 21, kAreaAir = 49, kAreaGround = 51, kAreaRadius = 53, kAreaTime = 57;

// Copies the bytes with memcpy, which works at an unaligned offset. T must be trivially copyable,
// and neither a null command nor the record's length is checked here, so the caller has to test
// the pointer first.
template <class T> T readAt(const SScenarioMessage* command, size_t offset)
{
    T value{};
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(command) + offset, sizeof value);
    return value;
}

using Math::distance3;

bool isAir(int32_t type)
{
    return type == GOT_PLANE || type == GOT_AEROSTAT;
}

bool isGroundOrSea(int32_t type)
{
    // The first test depends on the numeric order of the type codes: every code from GOT_VEHICLE
    // to GOT_STATIC_VEHICLE passes, so a code inserted between them becomes a target too.
    return (type >= GOT_VEHICLE && type <= GOT_STATIC_VEHICLE) || type == GOT_SUBMARINE || type == GOT_PHYS_PLATFORM;
}

// The weight of a ground or sea candidate by its detail type.
float groundWeight(int32_t detail, bool vehicle)
{
    // The weight multiplies the distance to the client leader. At 10000 m, DET_AAA scores 10000,
    // artillery 8000, transport 5000 and another vehicle 12000.
    switch (detail)
    {
    case DET_AAA:
        return 1.0f;
    case DET_ARTILLERY:
    case DET_FIRINGPOINT:
        return 0.8f;
    case DET_TRANSPORT:
        return 0.5f;
    default:
        return vehicle ? 1.2f : 0.5f;
    }
}
} // namespace

CSpotter::CSpotter(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_SPOTTER)
{
}

CSpotter::~CSpotter() = default;

bool CSpotter::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(config, attributes))
    {
        // While this flag is false, receiveCustomMessage drops every request, so a spotter whose
        // init failed cannot take a client.
        m_bInitialised = false;
        return false;
    }
    m_fUpdatePeriod = config ? config->GetVarFloat("UpdatePeriod", 1.0f) : 1.0f;
    // The range is kept as a command value and not in a member. getRange reads it back on each
    // use, with the same 50000 default.
    setCommand(SPOTTER_CMD_RANGE, config ? config->GetVarFloat("Range", 50000.0f) : 50000.0f, CMD_STATE);
    m_bInitialised = true;
    return true;
}

IWorldHost* CSpotter::world() const
{
    return worldHostOf(getOwner());
}

CPhysicsBody* CSpotter::bodyById(int32_t id) const
{
    // The cast also yields null when the id belongs to an object that is not a physics body, so
    // callers need a single null test.
    return getOwner() ? dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(id)) : nullptr;
}

float CSpotter::getRange() const
{
    return commandFloatOr(this, SPOTTER_CMD_RANGE, 50000.0f);
}

int32_t CSpotter::coalitionOfBody(const CPhysicsBody* body) const
{
    return body ? missionCoalitionOf(getOwner(), static_cast<int16_t>(body->getAttr().m_CountryID)) : 0;
}

// A missing, disabled, removed or badly placed body counts as destroyed. Otherwise the health
// limit depends on the type: at 0.4 a GOT_STATIC body is destroyed, while a tank still counts as
// alive.
bool CSpotter::isDestroyed(const CPhysicsBody* body) const
{
    if (!body || !body->isEnabled() || body->isMarkedForRemoval() || !body->isPositionValid())
        return true;
    return CDamage::getBodyHealth(body) <= (body->getType() == GOT_STATIC ? 0.49f : 0.0001f);
}

// Classes 1 and 2 are the ones getTargetPhrase also names as fighters. Without a world host or a
// body the class is 0, so the answer is false.
bool CSpotter::isFighter(const CPhysicsBody* body) const
{
    const IWorldHost* host = world();
    const int32_t kind = host && body ? host->getAircraftClass(body) : 0;
    return kind == 1 || kind == 2;
}

// The client id may name a shared group or a single object. If the host knows no such group, the
// list holds just the client itself. isGroup tells the two apart, which matters because a group
// may come back with no members.
std::vector<int32_t> CSpotter::clientMembers(bool* isGroup) const
{
    std::vector<int32_t> members;
    int32_t leader = -1;
    const IWorldHost* host = world();
    const bool group = host && host->getSharedGroupMembers(m_iClient, members, leader);
    if (isGroup)
        *isGroup = group;
    if (!group)
    {
        members.clear();
        if (m_iClient >= 0)
            members.push_back(m_iClient);
    }
    return members;
}

// Resolves a group id to its leader and takes any other id as the aircraft itself. The result is
// null unless the body is a GOT_PLANE, so callers need not check the type again.
CPhysicsBody* CSpotter::getClientLeader(int32_t clientId) const
{
    std::vector<int32_t> members;
    int32_t leader = -1;
    const IWorldHost* host = world();
    int32_t id = clientId;
    if (host && host->getSharedGroupMembers(clientId, members, leader))
    {
        if (leader <= 0)
            return nullptr;
        id = leader;
    }
    CPhysicsBody* body = bodyById(id);
    return body && body->getType() == GOT_PLANE ? body : nullptr;
}

// The recipients come from m_iClient at the time of the call, so this must run before the client
// is cleared. Members whose body cannot be found are skipped.
void CSpotter::notifyClient(uint32_t kind, int32_t a, int32_t b)
{
    SObjectMessage message;
    message.m_uKind = kind;
    message.m_iParam1 = a;
    message.m_iParam2 = b;
    for (int32_t member : clientMembers())
        if (CPhysicsBody* body = bodyById(member))
            sendMessage(body, message);
}

// The order goes out through the parent, while the second parameter carries the spotter's own id.
void CSpotter::sendAttack(int32_t memberId, int32_t targetId)
{
    CPhysicsBody* member = bodyById(memberId);
    if (!member || member->getType() != GOT_PLANE || !getParent())
        return;
    SObjectMessage message;
    message.m_uKind = SPOTTER_MSG_ATTACK;
    message.m_iParam1 = targetId;
    message.m_iParam2 = getGID();
    getParent()->sendMessage(member, message);
}

// Sends the phrase to the client leader with the offset from the leader to the subject: the
// current target or the parent. It reads m_iClient and m_iTarget, so both must be set before the
// call.
void CSpotter::sayPhrase(const std::string& key, bool aboutTarget)
{
    IWorldHost* host = world();
    CPhysicsBody* leader = m_iClient >= 0 ? getClientLeader(m_iClient) : nullptr;
    if (!host || !getParent() || !leader || key.empty())
        return;
    double relative[3] = {0, 0, 0};
    const double* from = leader->getPosition();
    const double* about = nullptr;
    // If the target's body cannot be found, the offset stays zero and the phrase is still sent.
    if (aboutTarget && m_iTarget > 0)
    {
        if (const CPhysicsBody* target = bodyById(m_iTarget))
            about = target->getPosition();
    }
    else
        about = getParent()->getPosition();
    if (about)
        for (int k = 0; k < 3; ++k)
            relative[k] = about[k] - from[k];
    host->sendRadioPhraseAt(key.c_str(), getGID(), leader->getGID(), relative);
}

std::string CSpotter::getTargetPhrase(int32_t targetId, bool plural) const
{
    const CPhysicsBody* target = bodyById(targetId);
    if (!target)
        return {};
    const int32_t detail = target->getDetailType();
    std::string key;
    bool pluralAllowed = true;
    // Indexed by detail - 1, so the order must match the detail codes from DET_AAA to
    // DET_TRANSPORT, which have to start at 1 and be consecutive.
    static const char* const kDetailKeys[] = {"ts_ord_triplea", "ts_ord_artillery", "ts_ord_firingpnt", "ts_ord_transport"};
    const bool detailKnown = detail >= DET_AAA && detail <= DET_TRANSPORT;
    switch (target->getType())
    {
    case GOT_PLANE:
    {
        const IWorldHost* host = world();
        switch (host ? host->getAircraftClass(target) : 0)
        {
        case 1:
        case 2:
            key = "ts_ord_fighter";
            break;
        case 3:
        case 4:
            key = "ts_ord_bomb";
            break;
        case 5:
        case 6:
            key = "ts_ord_recon";
            break;
        case 7:
            key = "ts_ord_atkpl";
            break;
        case 8:
            key = "ts_ord_trpln";
            break;
        default:
            key = "ts_ord_pln";
            break;
        }
        break;
    }
    case GOT_SHIP:
        key = "ts_ord_ship";
        break;
    case GOT_TANK:
        key = detailKnown ? kDetailKeys[detail - 1] : "ts_ord_tank";
        break;
    case GOT_TRACK:
        // Tracks with any detail other than the first three are called transport. Only the firing
        // point may take the plural, giving "ts_ord_firingpnts".
        key = detail >= DET_AAA && detail <= DET_FIRINGPOINT ? kDetailKeys[detail - 1] : "ts_ord_transport";
        pluralAllowed = detail == DET_FIRINGPOINT;
        break;
    default:
        key = detailKnown ? kDetailKeys[detail - 1] : "ts_ord_vehicles";
        pluralAllowed = false;
        break;
    }
    if (plural && pluralAllowed)
        key += 's';
    return key;
}

// Ends the work with the current client and clears the target and both kinds of task. Calling it
// with no client does nothing, so no phrase or message is repeated.
void CSpotter::release(bool withPhrase)
{
    if (m_iClient < 0)
        return;
    // The phrase and the message both look up their recipients through m_iClient, so they come
    // before it is reset.
    if (withPhrase)
        sayPhrase("ts_ord_rtb", false);
    notifyClient(SPOTTER_MSG_RELEASED, getGID(), withPhrase ? 1 : 0);
    m_bArrivalPending = false;
    m_iClient = -1;
    markChanged();
    m_iTarget = -1;
    m_bDesignating = false;
    m_bAreaTask = m_bAttackAir = m_bAttackGround = false;
    m_AreaCentre[0] = m_AreaCentre[1] = m_AreaCentre[2] = 0;
    m_fAreaTimer = kNoTimer;
    m_fAreaRadius = 0;
}

// Unlike release, this sends no message and no phrase, as it serves a client that is already lost.
void CSpotter::dropClient()
{
    m_iClient = -1;
    markChanged();
    m_bArrivalPending = false;
}

void CSpotter::readParent()
{
    CPhysicsBody* parent = getParent();
    if (!parent)
        return;
    // The parent's own range command decides whether the spotter works. A parent without one gives
    // -1 and leaves it inactive.
    m_bActive = commandFloatOr(parent, SPOTTER_CMD_RANGE, -1.0f) > 0;
    if (const IWorldHost* host = world())
        host->getCallSign(parent, m_uCallSign, m_uCallNumber);
    markChanged();
}

void CSpotter::linkToMission()
{
    if (!m_bActive || !getParent() || m_iClient == 0)
        return;
    if (IWorldHost* host = world())
        host->addSpotterLink(getParent()->getGID(), getGID());
}

// Timers run on every call, but the checks below run once per update period. Their order matters:
// arrival or departure first, then the lost client, then the fighter warning, and the tasks last,
// since each earlier step may end the service.
void CSpotter::update(float dt)
{
    CPhysicsBody::update(dt);
    // The parent is read once per refresh request, here and not in init, and the link to the
    // mission follows only if that reading made the spotter active.
    if (m_bRefresh)
    {
        m_bRefresh = false;
        readParent();
        if (!m_bActive)
            return;
        linkToMission();
    }
    if (!m_bActive || !getParent() || m_iClient < 0)
        return;
    m_fUpdateTimer -= dt;
    // Counts down on every call, ahead of the period test, so the task time does not depend on the
    // period. A negative value is left alone, which preserves kNoTimer.
    if (m_fAreaTimer >= 0)
        m_fAreaTimer -= dt;
    if (m_fUpdateTimer > 0)
        return;
    // The overshoot is dropped: with a period of 1 s and a timer at -0.3, the next step is due
    // after another full second.
    m_fUpdateTimer = m_fUpdatePeriod;

    CPhysicsBody* leader = getClientLeader(m_iClient);
    const double range = getRange();
    const double d = leader ? distance3(leader->getPosition(), getParent()->getPosition()) : 0.0;
    // Arrival needs a distance below the range, release one beyond the range plus the margin. With
    // 50000 m, a flight at 50300 m is neither greeted nor released, so flying along the edge does
    // not toggle the service.
    if (m_bArrivalPending)
    {
        if (leader && d < range)
        {
            sayPhrase("ts_arrive_confirm", false);
            notifyClient(SPOTTER_MSG_ARRIVED, getGID(), 1);
            m_bArrivalPending = false;
        }
    }
    else if (leader && d > range + kLeaveMargin)
        release(true);

    if (m_iClient >= 0)
    {
        bool group = false;
        const std::vector<int32_t> members = clientMembers(&group);
        const CPhysicsBody* lead = getClientLeader(m_iClient);
        // A group is lost when it has no members left; a single client when its aircraft is gone
        // or its health is 0.1 or less.
        if (group ? members.empty() : !lead || CDamage::getBodyHealth(lead) <= 0.1f)
            dropClient();
    }
    if (m_iClient < 0)
        return;
    // This may release the client. release also clears both task flags, so the two tests below
    // then fail without a further client check.
    runawayCheck();
    if (m_bAreaTask)
        areaTaskStep();
    if (m_bDesignating)
        designateStep();
}

void CSpotter::propagateCommand(const SScenarioMessage* command)
{
    if (!m_bActive)
        return;
    CPhysicsBody::propagateCommand(command);
    if (!command)
        return;
    switch (command->m_iMspmKind)
    {
    case MSPM_CMD_ATTACK:
    {
        const int32_t target = readAt<int32_t>(command, kAttackTarget);
        if (target < 0)
            return;
        // Set before the phrase, because sayPhrase takes the position from m_iTarget. Both kinds
        // are allowed so that designateStep does not filter out the target by type.
        m_iTarget = target;
        m_bAttackAir = m_bAttackGround = true;
        sayPhrase(getTargetPhrase(target, true), true);
        // With the group flag set, designateStep later shares out the target's group among the
        // members. Otherwise every member gets this one target at once.
        if (readAt<uint8_t>(command, kAttackGroup))
            m_bDesignating = true;
        else
            notifyClient(SPOTTER_MSG_ATTACK, target, getGID());
        break;
    }
    case MSPM_CMD_ATTACK_AREA:
        m_bAreaTask = true;
        std::memcpy(m_AreaCentre, reinterpret_cast<const uint8_t*>(command) + kAreaCentre, sizeof m_AreaCentre);
        m_bAttackAir = readAt<uint8_t>(command, kAreaAir) != 0;
        m_bAttackGround = readAt<uint8_t>(command, kAreaGround) != 0;
        // A time of 0 is still counted down, so it falls below zero at the next update and the
        // task ends at the next step.
        m_fAreaTimer = readAt<float>(command, kAreaTime);
        m_fAreaRadius = readAt<float>(command, kAreaRadius);
        break;
    case MSPM_CMD_FORCECOMPLETE:
        release(true);
        break;
    default:
        break;
    }
}

void CSpotter::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    CPhysicsBody::receiveCustomMessage(senderId, message);
    if (!m_bActive || !m_bInitialised || !message)
        return;
    switch (message->m_uKind)
    {
    case SPOTTER_MSG_TAKE:
    case SPOTTER_MSG_TAKE_IF_FREE:
    {
        const int32_t client = message->m_iParam1;
        // TAKE replaces another client, while TAKE_IF_FREE is refused when there is one. A repeat
        // of the current client or a negative id starts nothing new.
        if (client == m_iClient || client < 0 || (message->m_uKind == SPOTTER_MSG_TAKE_IF_FREE && hasClient()))
        {
            m_bArrivalPending = false;
            return;
        }
        // The old client must be released before m_iClient is overwritten, or the release message
        // would go to the new one.
        if (hasClient())
            release(true);
        m_iClient = client;
        markChanged();
        m_bArrivalPending = true;
        if (CPhysicsBody* parent = getParent())
        {
            SMissionEvent event;
            event.m_iHeader = 0;
            event.m_iMspmKind = MSPM_EVENT_SPOTTING_STARTED;
            event.m_uFlag = 1;
            parent->reportToMission(-1, &event);
        }
        break;
    }
    case SPOTTER_MSG_LEAVE:
        sayPhrase("ts_exit_confirm", false);
        // The exit phrase has just been said, so release is told not to add the return phrase.
        release(false);
        break;
    default:
        break;
    }
}

void CSpotter::writeNetState(CNetPacket* packet)
{
    if (!packet)
        return;
    // The order and the types must match readNetState: the client as 32 bits, then the active flag
    // as one byte.
    packet->add(m_iClient);
    packet->add(static_cast<uint8_t>(m_bActive ? 1 : 0));
}

void CSpotter::readNetState(CNetPacket* packet)
{
    if (!packet)
        return;
    int32_t client = 0;
    uint8_t active = 0;
    // A record cut short changes nothing.
    if (!packet->take(client) || !packet->take(active))
        return;
    m_iClient = client;
    m_bActive = active != 0;
    linkToMission();
}

void CSpotter::collectAnimArgs(TArgTable& table)
{
    CPhysicsBody::collectAnimArgs(table);
    // Only a network replica goes on. It takes the active state from the parent as readParent
    // does, but neither reads the call sign nor marks itself changed.
    if (!isNetReplica())
        return;
    if (m_bRefresh)
    {
        m_bRefresh = false;
        if (CPhysicsBody* parent = getParent())
            m_bActive = commandFloatOr(parent, SPOTTER_CMD_RANGE, -1.0f) > 0;
    }
    linkToMission();
}

// Fills both containers with the same hostile bodies: scores ordered for choosing, scoreOf for
// lookup by id. The centre and radius only select; the score uses the distance from the client
// leader. Both are left empty when there is no leader or body list.
void CSpotter::collectCandidates(TScores& scores, TScoreOf& scoreOf, const double centre[3], float radius) const
{
    scores.clear();
    scoreOf.clear();
    const CPhysicsBody* leader = getClientLeader(m_iClient);
    const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr;
    if (!leader || !bodies)
        return;
    const int32_t friends = coalitionOfBody(leader);
    const double* from = leader->getPosition();
    for (CPhysicsBody* body : *bodies)
    {
        // Skips bodies whose id no longer resolves to the same object, as all later steps work
        // with ids alone.
        if (!body || bodyById(body->getGID()) != body || coalitionOfBody(body) == friends)
            continue;
        const int32_t type = body->getType();
        if (isAir(type) ? !m_bAttackAir : !isGroundOrSea(type) || !m_bAttackGround)
            continue;
        const double* at = body->getPosition();
        // Height is left out, so the area is a vertical cylinder and a high aircraft above it
        // still counts.
        const double dx = at[0] - centre[0], dz = at[2] - centre[2];
        if (std::sqrt(dx * dx + dz * dz) > radius || isDestroyed(body))
            continue;
        float weight = 1.0f;
        if (type == GOT_PLANE || type == GOT_AEROSTAT)
        {
            const IWorldHost* host = world();
            const int32_t kind = type == GOT_PLANE && host ? host->getAircraftClass(body) : 0;
            weight = kind == 1 || kind == 2 ? 1.0f : kind == 5 || kind == 6 || kind == 8 ? 1.2f : 1.4f;
            // An aircraft of class 1 at 10000 m scores 10000, but 5000 if it is more than 2000 m
            // above the leader.
            if (at[1] - from[1] > kHeightForLowerWeight)
                weight *= 0.5f;
        }
        else if (type == GOT_SHIP)
            weight = 1.2f;
        else
            weight = groundWeight(body->getDetailType(), type == GOT_TANK || type == GOT_STATIC_VEHICLE);
        const float score = weight * static_cast<float>(distance3(at, from));
        scores.emplace(score, body->getGID());
        scoreOf[body->getGID()] = score;
    }
}

// The result holds the target itself even when it has no group or no body, so filtering by it
// never loses a target that is a candidate.
std::vector<int32_t> CSpotter::collectTargetGroup(int32_t target) const
{
    std::vector<int32_t> ids{target};
    const CPhysicsBody* body = bodyById(target);
    const IWorldHost* host = world();
    int32_t groupId = -1;
    if (!body || !host || !body->getCommandI(CMD_SHARED_GROUP, &groupId))
        return ids;
    // The command value arrives as the raw bits of a float. Bits 0x40E00000 mean 7.0, hence group
    // 7; used directly as an integer they would name a wrong group.
    float asFloat = 0;
    std::memcpy(&asFloat, &groupId, sizeof asFloat);
    std::vector<int32_t> members;
    int32_t leader = -1;
    if (host->getSharedGroupMembers(core::limitedInt<int32_t>(asFloat, -1), members, leader))
        for (int32_t member : members)
            if (member != target)
                ids.push_back(member);
    return ids;
}

void CSpotter::keepOnly(TScores& scores, TScoreOf& scoreOf, const std::vector<int32_t>& ids)
{
    for (auto it = scores.begin(); it != scores.end();)
    {
        if (std::find(ids.begin(), ids.end(), it->second) == ids.end())
        {
            // The id is read through the iterator, so this erase comes before the one that
            // invalidates it. Both containers must keep the same set of ids.
            scoreOf.erase(it->second);
            it = scores.erase(it);
        }
        else
            ++it;
    }
}

// Adds new members with -1 for no target. emplace leaves existing entries alone, so current
// assignments survive, and for a group the entries of members who left are removed.
void CSpotter::syncMembers()
{
    bool group = false;
    const std::vector<int32_t> members = clientMembers(&group);
    for (int32_t member : members)
        m_MemberTargets.emplace(member, -1);
    if (group)
        for (auto it = m_MemberTargets.begin(); it != m_MemberTargets.end();)
            it = std::find(members.begin(), members.end(), it->first) == members.end() ? m_MemberTargets.erase(it)
                                                                                        : std::next(it);
}

// Deals candidates out in turn, wrapping at the end. With candidates X and Y, start 1 and the
// leader skipped, the second member gets Y and the third X. scores must not be empty, since
// wrapping then reads its first entry; both callers check this.
void CSpotter::assignMembers(const TScores& scores, const TScoreOf& scoreOf, size_t start, int32_t leaderId,
                             bool skipLeader)
{
    auto next = scores.begin();
    std::advance(next, std::min(start, scores.size()));
    for (int32_t member : clientMembers())
    {
        if (skipLeader && member == leaderId)
            continue;
        int32_t& assigned = m_MemberTargets[member];
        // A member whose target is still a candidate keeps it and gets no new order, so attack
        // messages go out only on a change.
        if (scoreOf.count(assigned))
            continue;
        if (next == scores.end())
            next = scores.begin();
        assigned = next->second;
        ++next;
        sendAttack(member, assigned);
    }
}

// Gives the leader a target, then spreads the rest of the flight over that target's group. The
// result tells areaTaskStep whether to announce a new target, call a hold or stay silent.
CSpotter::EAreaChoice CSpotter::chooseAreaTarget()
{
    CPhysicsBody* leader = m_iClient >= 0 ? getClientLeader(m_iClient) : nullptr;
    if (!getParent() || !m_bAreaTask || !leader)
        return AREA_NOTHING;
    syncMembers();
    TScores scores;
    TScoreOf scoreOf;
    collectCandidates(scores, scoreOf, m_AreaCentre, m_fAreaRadius);
    bool group = false;
    clientMembers(&group);
    int32_t& leaderTarget = m_MemberTargets[leader->getGID()];
    if (scores.empty())
    {
        // Targets are reported as gone only if the leader had one. The entry is reset below, so
        // the next empty step returns AREA_NOTHING and the hold is not repeated.
        const bool had = leaderTarget != -1;
        for (auto& entry : m_MemberTargets)
            if (group || entry.first == leader->getGID())
                entry.second = -1;
        return had ? AREA_TARGETS_GONE : AREA_NOTHING;
    }
    EAreaChoice result = AREA_KEPT_TARGET;
    if (!scoreOf.count(leaderTarget))
    {
        leaderTarget = scores.begin()->second;
        m_iTarget = leaderTarget;
        result = AREA_NEW_TARGET;
    }
    if (group)
    {
        keepOnly(scores, scoreOf, collectTargetGroup(leaderTarget));
        // Starts at the second candidate because the leader, when newly assigned, holds the first.
        // With a single candidate left, the whole flight shares it.
        if (!scores.empty())
            assignMembers(scores, scoreOf, 1, leader->getGID(), true);
    }
    return result;
}

void CSpotter::areaTaskStep()
{
    // The lower bound keeps kNoTimer from counting as an expired task.
    if (m_fAreaTimer > kNoTimer && m_fAreaTimer < 0)
    {
        m_fAreaTimer = kNoTimer;
        m_bAreaTask = false;
        release(true);
        return;
    }
    switch (chooseAreaTarget())
    {
    case AREA_NEW_TARGET:
    {
        const std::string phrase = getTargetPhrase(m_iTarget, true);
        if (!phrase.empty())
            sayPhrase(phrase, true);
        // Only the leader is ordered here; the other members of a group got their orders in
        // assignMembers.
        if (CPhysicsBody* leader = m_iClient >= 0 ? getClientLeader(m_iClient) : nullptr)
            sendAttack(leader->getGID(), m_iTarget);
        break;
    }
    case AREA_TARGETS_GONE:
        sayPhrase("ts_ord_hold", false);
        notifyClient(SPOTTER_MSG_HOLD, getGID(), 1);
        break;
    default:
        break;
    }
}

void CSpotter::designateStep()
{
    CPhysicsBody* leader = m_iClient >= 0 ? getClientLeader(m_iClient) : nullptr;
    if (!getParent() || !m_bDesignating || m_iTarget < 0 || !leader)
        return;
    syncMembers();
    TScores scores;
    TScoreOf scoreOf;
    // The area is centred on the parent with the full range, unlike the area task, which uses the
    // commanded centre and radius.
    collectCandidates(scores, scoreOf, getParent()->getPosition(), getRange());
    keepOnly(scores, scoreOf, collectTargetGroup(m_iTarget));
    bool group = false;
    clientMembers(&group);
    if (scores.empty())
    {
        for (auto& entry : m_MemberTargets)
            if (group || entry.first == m_iClient)
                entry.second = -1;
        return;
    }
    // The leader takes part like any other member, so dealing starts at the first candidate.
    assignMembers(scores, scoreOf, 0, leader->getGID(), false);
}

// Counts living hostile fighters within range of the parent. A single client is warned off at two,
// a group at twice its size, so three aircraft need six fighters. A flight led by a fighter is
// never warned.
void CSpotter::runawayCheck()
{
    CPhysicsBody* leader = m_iClient >= 0 ? getClientLeader(m_iClient) : nullptr;
    const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr;
    if (!leader || isFighter(leader) || !getParent() || !bodies)
        return;
    const int32_t friends = coalitionOfBody(leader);
    const double range = getRange();
    int count = 0;
    int32_t last = -1;
    for (CPhysicsBody* body : *bodies)
        if (body && body->getType() == GOT_PLANE && coalitionOfBody(body) != friends &&
            distance3(body->getPosition(), getParent()->getPosition()) <= range && !isDestroyed(body) && isFighter(body))
        {
            ++count;
            last = body->getGID();
        }
    bool group = false;
    const size_t members = clientMembers(&group).size();
    if (count > 0 && static_cast<size_t>(count) >= (group ? 2 * members : 2))
    {
        // The phrase gives the position of the last fighter counted, so the target is set first.
        // The release is silent because this phrase already tells the flight to leave.
        m_iTarget = last;
        sayPhrase("ts_ord_runaway", true);
        release(false);
    }
}
} // namespace SimulationSystem
