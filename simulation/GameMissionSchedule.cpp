// The mission's periodic work beside its clock and indicators: the
// telemetry identity of the first tick, the media every player must finish,
// a server's ban, idle and ping rules and the players' pings, the crew-site
// requests of the game thread, the near-miss sound and console texts.
#include "simulation/GameMission.h"

#include "simulation/SimulationThread.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"
#include "ballistics/BatchItem.h"

#include "world/BatchTrash.h"

#include "objects/CommandMonitor.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/core/LimitedInt.h"
#include "platform/input/Telemetry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace SimulationSystem
{
namespace
{
// The telemetry record of the first tick: own client index, the mission's
// object and the player's name.
constexpr int32_t kTelemetryIdentity = 13;
// The struct goes to the device as raw bytes, so the field order and the 40 bytes (4 + 4 + 32) are
// the record's format; a new or widened field changes what the device receives.
struct STelemetryIdentity
{
    int32_t ownIndex = 0;
    int32_t missionId = 0;
    char name[32] = "";
};
static_assert(sizeof(STelemetryIdentity) == 40, "the telemetry identity is 40 bytes");

constexpr uint32_t kBanCheckTicks = 5;
constexpr uint32_t kIdleCheckTicks = 50;
constexpr uint32_t kPingTicks = 200;
// Ping checks run on multiples of 75 above 500, so the first comes at tick 525. Forgiveness is
// tested inside such a check, so kPingForgiveTicks has to share ticks with it: 3000 is 40 x 75 and
// does.
constexpr uint32_t kPingCheckTicks = 75;
constexpr uint32_t kPingCheckFrom = 500;
constexpr uint32_t kPingForgiveTicks = 3000;
constexpr int32_t kPingStrikesToKick = 5;
constexpr int32_t kIdleLimitLowest = 10;
constexpr double kIdleWarningWindow = 31.0;
// The scenario kind the end of a media item is routed as.
constexpr int32_t kMediaStopEvent = MissionManagerSpace::MSPM_EVENT_MEDIA_STOP;
// Near-miss sounds: at most one per this many ticks, within 50 m of the path.
constexpr uint32_t kWhizTicks = 25;
constexpr float kWhizDistanceSquared = 2500.0f;
constexpr const char* kWhizItem = "LuaScripts\\WorldObjects\\Trash\\AirBullet.txt";
// An aircraft of a player in flight: player-controlled and alive.
constexpr uint32_t kFlownByPlayer = 0x1 | 0x8;
} // namespace

// Media are checked on each call, the idle and ban rules only on a server. At tick 50 both rules
// run, idle first, since 50 is a multiple of 5 too.
void CGameMission::stepLocalMission()
{
    checkMediaCompletion();
    if (getOwner() && getOwner()->getNetworkMode() == CSimulationThread::NET_SERVER)
    {
        if (m_uTickCount % kIdleCheckTicks == 0)
            checkIdlePlayerTimes();
        if (m_uTickCount % kBanCheckTicks == 0)
            kickBannedPlayers();
    }
}

void CGameMission::sendTelemetryIdentity()
{
    inputinterface::ITelemetryDevice* device = inputinterface::InputInterface::Instance().getTelemetryDevice();
    if (!device)
        return;
    STelemetryIdentity identity;
    identity.ownIndex = m_iOwnNetIndex;
    identity.missionId = getGID() & 0x3FF;
    const char* name = getOwner() ? getOwner()->getPlayerName() : "";
    // At most 31 characters go into the zero-filled array, so a longer name is cut and the last
    // byte stays zero.
    std::memcpy(identity.name, name, strnlen(name, sizeof(identity.name) - 1));
    device->event(kTelemetryIdentity, &identity, sizeof(identity));
}

// Banned clients are gathered first and kicked after the loop, so a kick that changes m_Players
// cannot upset the iteration. checkIdlePlayerTimes() and checkPingLimit() keep the same order.
void CGameMission::kickBannedPlayers()
{
    CSimulationThread* owner = thread();
    if (!owner)
        return;
    std::vector<int16_t> banned;
    for (const SPlayerRecord& record : m_Players)
    {
        // strnlen stops at the array's end, so an id that fills it without a closing zero is still
        // read within bounds.
        const std::string personage(record.personageId, strnlen(record.personageId, sizeof(record.personageId)));
        if (isBannedPersonage(personage.c_str()))
            banned.push_back(static_cast<int16_t>(record.clientIndex & 0x3FF));
    }
    for (int16_t client : banned)
        owner->kickClient(client);
}

void CGameMission::refreshPings()
{
    if (!getOwner())
        return;
    // A latency of 0.0424 becomes 42.9 before limitedInt brings it into int16_t. checkPingLimit()
    // compares this stored value, not a fresh one.
    for (SPlayerRecord& record : m_Players)
        record.ping = core::limitedInt<int16_t>(getOwner()->getPeerLatency(record.clientIndex) * 1000.0f + 0.5f);
}

// Flags are kept by craft slot, 1 where a player sits. A second call for the same entity replaces
// the kind and starts the wait anew for whoever is seated now. With nobody seated all flags are 0,
// and the next checkMediaCompletion() that has a slot to look at ends the item.
void CGameMission::addPendingMedia(int32_t entityId, int32_t kind)
{
    SPendingMedia& entry = m_PendingMedia[entityId];
    entry.kind = kind;
    entry.flags.fill(0);
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
        entry.flags[static_cast<size_t>(i)] = m_aCraftSlots[static_cast<size_t>(i)].playerIndex >= 0 ? 1 : 0;
}

void CGameMission::clearMediaFlags(int32_t entityId, int16_t playerIndex)
{
    const auto found = m_PendingMedia.find(entityId);
    if (found == m_PendingMedia.end())
        return;
    // The loop does not stop at the first match: a player who holds several slots must have each
    // flag cleared, or the item stays pending.
    for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
        if (m_aCraftSlots[static_cast<size_t>(i)].playerIndex == playerIndex)
            found->second.flags[static_cast<size_t>(i)] = 0;
}

// An item ends once all its flags are 0: the seated players get GMM_MEDIA_STOP, the scenario gets
// a routed message, and the entry goes. One flag still set keeps the item for a later call.
void CGameMission::checkMediaCompletion()
{
    if (m_iCraftSlotCount <= 0)
        return;
    CSimulationThread* owner = thread();
    // Time control returns only in a call that finds nothing pending, so the call that ends the
    // last item does not yet allow it; the next one does.
    if (m_PendingMedia.empty())
    {
        if (owner)
            owner->setTimeControlAllowed(true);
        return;
    }
    for (auto it = m_PendingMedia.begin(); it != m_PendingMedia.end();)
    {
        const SPendingMedia& entry = it->second;
        if (std::any_of(entry.flags.begin(), entry.flags.end(), [](uint8_t flag) { return flag != 0; }))
        {
            ++it;
            continue;
        }
        for (int16_t i = 0; i < m_iCraftSlotCount; ++i)
        {
            // Two indices are at work: the slot holds a position in m_Players, and the record
            // there holds the clientIndex the message is addressed to.
            const int16_t player = m_aCraftSlots[static_cast<size_t>(i)].playerIndex;
            if (player < 0 || static_cast<size_t>(player) >= m_Players.size())
                continue;
            SStructMessage stop;
            stop.kind = GMM_MEDIA_STOP;
            stop.param1 = it->first;
            stop.param2 = entry.kind;
            deliverGameMissionMessage(m_Players[static_cast<size_t>(player)].clientIndex, stop);
        }
        // The scenario hears of the end through its routing.
        MissionManagerSpace::SWorldMessage record;
        record.setEntityId(it->first);
        record.setKind(kMediaStopEvent);
        record.bytes[8] = 1;
        record.setI32(12, it->first);
        record.setI32(16, entry.kind);
        routeMspMessage(-1, nullptr, kMediaStopEvent, &record);
        // Erasing comes last because entry refers into the map's node. erase() returns the next
        // item, which is why the loop head does not advance.
        it = m_PendingMedia.erase(it);
    }
}

// m_ActivityTimes holds, per client, the last time its aircraft was seen moving. The first loop
// starts or refreshes these times, the second drops stale ones, warns and picks the kicks. A
// timeout below 10 turns the rule off.
void CGameMission::checkIdlePlayerTimes()
{
    CSimulationThread* owner = thread();
    if (!owner || owner->getServerSettings().idleKickTimeout < kIdleLimitLowest)
        return;
    const double limit = owner->getServerSettings().idleKickTimeout;
    const double now = owner->getCurrentTime();
    std::set<int32_t> seen;
    for (CPhysicsBody* body : owner->getObjectList())
    {
        if (body->getType() != GOT_PLANE || (body->getInfoFlags() & kFlownByPlayer) != kFlownByPlayer)
            continue;
        const int32_t client = body->getGID() & 0x3FF;
        const float* v = body->getVelocity();
        // The first sight of a client starts its clock whatever the speed. After that the squared
        // speed must exceed 1 to refresh it, so slow creeping counts as idle, and a null velocity
        // leaves the time alone.
        const auto found = m_ActivityTimes.find(client);
        if (found == m_ActivityTimes.end())
            m_ActivityTimes[client] = now;
        else if (v && v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 1.0f)
            found->second = now;
        seen.insert(client);
    }
    std::vector<int16_t> kicks;
    for (auto it = m_ActivityTimes.begin(); it != m_ActivityTimes.end();)
    {
        const int32_t client = it->first;
        // Client 0 is neither warned nor kicked, and its entry stays.
        if (client == 0)
        {
            ++it;
            continue;
        }
        const SPlayerRecord* player = nullptr;
        for (const SPlayerRecord& record : m_Players)
            if (record.clientIndex == client)
            {
                player = &record;
                break;
            }
        // A client without a player record or a flown aircraft in this pass loses its entry, so
        // its idle time starts from zero when it next flies.
        if (!player || !seen.count(client))
        {
            it = m_ActivityTimes.erase(it);
            continue;
        }
        const double idle = now - it->second;
        ++it;
        if (idle == 0)
            continue;
        const double left = limit - idle;
        const auto whole = core::limitedInt<int32_t>(left);
        // With a limit of 60, an idle time of 29.6 leaves 30.4: the floor 30 is a multiple of ten
        // inside the window, so a warning goes out. With 29.6 left the floor is 29 and nothing is
        // sent. The test of whole drops multiples past the limit, such as -10.
        if (left < kIdleWarningWindow && core::limitedInt<int64_t>(std::floor(left)) % 10 == 0 && whole > 0)
        {
            char format[64];
            // The doubled percent sign leaves a plain %s in the result, so the text sent is itself
            // a format, such as sysIdlePlayerWarning;%s;30, and sendSystemText() gets the player
            // with it.
            std::snprintf(format, sizeof(format), "sysIdlePlayerWarning;%%s;%i", whole);
            owner->sendSystemText(format, *player);
        }
        if (idle >= limit)
            kicks.push_back(static_cast<int16_t>(client));
    }
    for (int16_t client : kicks)
        owner->kickClient(client);
}

// The record at index 0 is exempt, and a limit of 0 or less turns the rule off. Strikes need not
// be consecutive: a check within the limit does not reset them, it takes one away only on a tick
// divisible by 3000.
void CGameMission::checkPingLimit()
{
    CSimulationThread* owner = thread();
    if (!owner || isNetReplica())
        return;
    const int32_t limit = owner->getServerSettings().maxClientPing;
    if (limit <= 0 || m_Players.size() < 2 || m_uTickCount <= kPingCheckFrom || m_uTickCount % kPingCheckTicks != 0)
        return;
    std::vector<int16_t> kicks;
    for (size_t i = 1; i < m_Players.size(); ++i)
    {
        SPlayerRecord& record = m_Players[i];
        if (record.ping > limit)
        {
            // The first strike sends a warning, the second to fourth only count, and the fifth
            // check over the limit finds 4 + 1 >= 5 and kicks.
            if (record.pingStrikes + 1 >= kPingStrikesToKick)
            {
                owner->sendSystemText("sysPlayerPingLimitKick;%s", record);
                kicks.push_back(static_cast<int16_t>(record.clientIndex & 0x3FF));
            }
            else if (++record.pingStrikes == 1)
                owner->sendSystemText("sysPlayerPingLimit;%s", record);
        }
        else if (record.pingStrikes > 0 && m_uTickCount % kPingForgiveTicks == 0)
            --record.pingStrikes;
    }
    for (int16_t client : kicks)
        owner->kickClient(client);
}

void CGameMission::ejectFromCrewSite(int16_t site)
{
    CSimulationThread* owner = thread();
    if (!owner)
        return;
    std::vector<int32_t> clients;
    for (CPhysicsBody* body : owner->getObjectList())
    {
        auto* controlled = dynamic_cast<CControlled*>(body);
        if (!controlled || !(body->getLocalFlags() & kLocalPlayerSeated))
            continue;
        const auto entry = controlled->getCrewSiteMap().find(static_cast<uint16_t>(site));
        // The test for -1 must come before the mask: -1 & 0x3FF is 1023, which would pass for a
        // client index.
        if (entry != controlled->getCrewSiteMap().end() && entry->second.m_iOccupant != -1)
            clients.push_back(entry->second.m_iOccupant & 0x3FF);
    }
    // Messages go out after the search, so a delivery that changes the object list or a crew-site
    // map cannot disturb the loop above.
    for (int32_t client : clients)
    {
        SStructMessage leave;
        leave.kind = GMM_LEAVE_CREW_SITE;
        deliverGameMissionMessage(client, leave);
    }
}

void CGameMission::lockCrewSites(uint8_t flag)
{
    CSimulationThread* owner = thread();
    if (!owner)
        return;
    // Only bit 0 of flag counts: 1 closes the sites, 0 or 2 opens them.
    for (CPhysicsBody* body : owner->getObjectList())
        if (auto* controlled = dynamic_cast<CControlled*>(body); controlled && !body->isNetReplica() &&
                                                                 (body->getLocalFlags() & kLocalPlayerSeated) &&
                                                                 !controlled->getCrewSiteMap().empty())
            controlled->setCrewSitesClosed((flag & 1) != 0);
}

// The sound is placed where the path comes nearest to the viewer. For a path of 100 along x from
// the bullet and a viewer 40 along and 30 aside, along is 40 and distanceSquared is 2500 - 1600 =
// 900, so the item appears 40 along the path.
void CGameMission::spawnBulletWhiz(const double viewer[3], const SBatchBullet& bullet, const float path[3])
{
    if (m_uTickCount - m_uLastWhizTick < kWhizTicks)
        return;
    const float length = std::sqrt(path[0] * path[0] + path[1] * path[1] + path[2] * path[2]);
    if (!(length > 0))
        return;
    const float u[3] = {path[0] / length, path[1] / length, path[2] / length};
    const double* at = bullet.m_Header.m_Position;
    // The subtraction is done in double and only the small difference becomes float, which keeps
    // precision far from the origin.
    const float offset[3] = {static_cast<float>(viewer[0] - at[0]), static_cast<float>(viewer[1] - at[1]),
                             static_cast<float>(viewer[2] - at[2])};
    const float along = offset[0] * u[0] + offset[1] * u[1] + offset[2] * u[2];
    const float distanceSquared = offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2] - along * along;
    // The nearest point must lie strictly between the path's ends. The negated comparisons also
    // turn away NaN, which would slip through the plain opposites.
    if (!(along > 0) || !(distanceSquared < kWhizDistanceSquared) || !(along < length))
        return;
    auto* host = dynamic_cast<IBatchHost*>(getOwner());
    auto* item = host ? static_cast<uint8_t*>(host->createBatchItem(kWhizItem, CBatchTrash::kItemSize)) : nullptr;
    if (!item)
        return;
    float velocity[3] = {0, 0, 0};
    if (const CSimulationThread* owner = thread())
        for (CPhysicsBody* body : owner->getObjectList())
            if (body->hasPlayerFocus())
            {
                if (const float* v = body->getVelocity())
                    std::memcpy(velocity, v, sizeof(velocity));
                break;
            }
    auto* trash = reinterpret_cast<SBatchTrashItem*>(item);
    std::memcpy(trash->m_Velocity, velocity, sizeof(velocity));
    trash->m_Header.m_uFlags |= 1;
    for (int i = 0; i < 3; ++i)
        trash->m_Header.m_Position[i] = at[i] + static_cast<double>(u[i] * along);
    // The tick is noted only once an item exists, so a bullet too far away or a failed creation
    // does not use up the interval.
    m_uLastWhizTick = m_uTickCount;
}

void CGameMission::sendConsoleMessage(int32_t client, const char* text)
{
    if (!text || !*text)
        return;
    // message.data points into this copy, which dies when the function returns; delivery must not
    // keep the pointer beyond that.
    const std::string copy(text);
    SStructMessage message;
    message.kind = GMM_CONSOLE_TEXT;
    // The size includes the closing zero: a text of 3 characters is sent as 4 bytes.
    message.param1 = static_cast<int32_t>(copy.size() + 1);
    message.size = message.param1;
    message.data = const_cast<char*>(copy.c_str());
    deliverGameMissionMessage(client, message);
}
} // namespace SimulationSystem
