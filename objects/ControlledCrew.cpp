// The controlled body's crew: crew-site requests and their expiry, the swap
// of a site's own object for a player's object and back, the saved state
// that travels with a site from one occupant to the next, the crew order
// with the local player's seat, and the loads the crew feels.
#include "objects/Controlled.h"

#include "objects/Bot.h"
#include "objects/BodyReplication.h"
#include "objects/SimulationHost.h"

#include "platform/net/NetPacket.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// A vehicle's few crew members, kept inside the list: the crew-load step
// walks them every tick and allocates nothing.
using TFewBots = CQuickVector<CBot*, 8>;

// Whether member sits anywhere in the tree of body, found by pointer alone:
// a person deleted without its uninit sits nowhere. The walk stops at the
// first seat that holds it, most often the body's own.
bool isSeatedIn(CPhysicsBody* body, const CBot* member)
{
    if (const CControlled* controlled = body->asControlled())
        if (const CBot* crew = controlled->getCrewMember(); crew && crew == member)
            return true;
    for (const auto& [child, info] : body->getChildList())
        if (isSeatedIn(child, member))
            return true;
    return false;
}

constexpr int32_t kSavedStateSlot = 7;
// A request names one of the first this many free sites.
constexpr int32_t kRequestableSites = 32;
// A granted site that nobody occupies within this many ticks is free again.
constexpr int32_t kReservationTicks = 1000;
// The crew-load step waits this many ticks for the vehicle's motion to settle.
constexpr int32_t kCrewLoadSettleTicks = 100;

bool hasLocalPlayer(const CBot* bot)
{
    return (bot->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) != 0;
}

void setLocalPlayer(CBot* bot, bool on)
{
    const uint32_t flags = bot->getLocalFlags();
    bot->setLocalFlags(on ? flags | BOT_LOCAL_PLAYER_INPUT : flags & ~BOT_LOCAL_PLAYER_INPUT);
}

TVec3f sub3(const TVec3f& a, const TVec3f& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

float dot3(const TVec3f& a, const TVec3f& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

TVec3f cross3(const TVec3f& a, const TVec3f& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float length3(const TVec3f& v)
{
    return std::sqrt(dot3(v, v));
}
} // namespace

CPhysicsBody* CControlled::childOnSite(int32_t siteId) const
{
    for (const auto& [child, info] : getChildren())
        if (info.m_iAttachSiteID == siteId)
            return child;
    return nullptr;
}

// ---- crew-site requests --------------------------------------------------

bool CControlled::reserveCrewSite(int32_t clientIndex, uint16_t siteId)
{
    SCrewSiteAnswer answer;
    answer.m_iClientIndex = clientIndex;
    answer.m_iVehicleGID = getGID();
    answer.m_uSiteId = static_cast<uint8_t>(siteId);
    auto reply = [&](int32_t code) {
        if (getOwner())
            getOwner()->answerCrewSiteRequest(code, answer);
        return code == CREW_SITE_GRANTED;
    };

    uint16_t free[kRequestableSites];
    const int32_t count = isNetReplica() ? 0 : getFreeCrewSites(free, kRequestableSites);
    auto entry = m_CrewSites.find(siteId);
    if (entry == m_CrewSites.end() || std::find(free, free + count, siteId) == free + count)
        return reply(CREW_SITE_NOT_FREE);
    CPhysicsBody* site = childOnSite(siteId);
    if (!site || site->isNetReplica())
        return reply(CREW_SITE_NO_OBJECT);

    entry->second.m_iOccupant = -1;
    // Reservation tick 0 means free: a grant before the first tick must
    // still hold the site.
    entry->second.m_iReservationTick = std::max(getBodyTicks(), 1);
    answer.m_uConfigHash = site->getConfigHash();
    answer.m_iCountry = getAttr().m_CountryID;
    markChanged();
    return reply(CREW_SITE_GRANTED);
}

void CControlled::expireCrewSiteReservations()
{
    for (auto& [site, entry] : m_CrewSites)
        if (entry.m_iReservationTick != 0 && entry.m_iOccupant == -1 &&
            getBodyTicks() - entry.m_iReservationTick > kReservationTicks)
        {
            entry.m_iReservationTick = 0;
            markChanged();
        }
}

// ---- the player's object replaces the site's own -------------------------

bool CControlled::attachChild(CPhysicsBody* child, int32_t siteId)
{
    auto* controlled = dynamic_cast<CControlled*>(child);
    auto entry = m_CrewSites.find(static_cast<uint16_t>(siteId));
    CControlled* displaced = nullptr;
    if (!isNetReplica() && controlled && controlled->isCrewSite() && siteId >= 0 && siteId <= 0xFFFF &&
        entry != m_CrewSites.end() && entry->second.m_iReservationTick != 0)
    {
        for (const auto& [other, info] : getChildren())
        {
            auto* candidate = dynamic_cast<CControlled*>(other);
            if (info.m_iAttachSiteID != siteId || !other->isEnabled() || !candidate || candidate->isNetReplica())
                continue;
            displaced = candidate;
            sendSiteState(static_cast<uint16_t>(siteId), controlled);
            entry->second.m_iOccupant = controlled->getGID();
            markChanged();
            break;
        }
    }

    auto* bot = dynamic_cast<CBot*>(child);
    CBot* previousCrew = m_pCrewMember;
    if (bot)
        m_pCrewMember = bot;
    if (!CPhysicsBody::attachChild(child, siteId))
    {
        m_pCrewMember = previousCrew;
        return false;
    }
    // Attached again on another site of this body: it is listed once.
    if (controlled && std::find(m_ControlledChildren.begin(), m_ControlledChildren.end(), controlled) == m_ControlledChildren.end())
        m_ControlledChildren.push_back(controlled);

    if (displaced)
    {
        bool hadLocalPlayer = false;
        if (CBot* crew = displaced->getCrewMember())
        {
            hadLocalPlayer = hasLocalPlayer(crew);
            setLocalPlayer(crew, false);
        }
        displaced->setEnabled(false);
        displaced->setSkipInQueries(true);
        if (hadLocalPlayer)
        {
            // The local player sat in the displaced object: it keeps a seat.
            std::vector<CBot*> crew;
            collectCrewOrdered(crew, true);
            if (!crew.empty() && std::none_of(crew.begin(), crew.end(), hasLocalPlayer))
                setLocalPlayer(crew.front(), true);
        }
    }
    return true;
}

void CControlled::detachChild(CPhysicsBody* child)
{
    auto* controlled = dynamic_cast<CControlled*>(child);
    const SAttachInfo* info = controlled ? getAttachInfo(child) : nullptr;
    if (!isNetReplica() && info && controlled->isCrewSite() && info->m_iAttachSiteID >= 0 &&
        info->m_iAttachSiteID <= 0xFFFF)
    {
        const int32_t siteId = info->m_iAttachSiteID;
        auto entry = m_CrewSites.find(static_cast<uint16_t>(siteId));
        if (entry != m_CrewSites.end() && entry->second.m_iOccupant == child->getGID())
        {
            entry->second = SCrewSite{0, -1};
            for (const auto& [other, otherInfo] : getChildren())
            {
                auto* own = dynamic_cast<CControlled*>(other);
                if (otherInfo.m_iAttachSiteID != siteId || !own || own == child || own->isNetReplica() || own->isEnabled())
                    continue;
                own->setEnabled(true);
                own->setSkipInQueries(false);
                sendSiteState(static_cast<uint16_t>(siteId), own);
                break;
            }
            markChanged();
        }
    }

    if (child && child == m_pCrewMember)
        m_pCrewMember = nullptr;
    CPhysicsBody::detachChild(child);
    auto at = std::find(m_ControlledChildren.begin(), m_ControlledChildren.end(), child);
    if (at != m_ControlledChildren.end())
        m_ControlledChildren.erase(at);
}

// ---- saved states ----------------------------------------------------------

void CControlled::refreshSavedState()
{
    m_SavedState.Close(true);
    const uint16_t length = saveState(m_SavedState);
    const size_t size = std::min<size_t>(length, m_SavedState.GetSize());
    if (static_cast<int32_t>(length) != m_iLastSentStateLength ||
        (size && std::memcmp(m_SavedState.GetDataPointer(), m_LastSentState, std::min<size_t>(size, kMaxSavedStateLength)) != 0))
        sendSavedState();
}

void CControlled::sendSavedState()
{
    const size_t length = m_SavedState.GetSize();
    if (length > static_cast<size_t>(kMaxSavedStateLength))
    {
        // The copy and the slot's 16-bit length hold no more: the state is
        // not sent and the last one sent stays as it was.
        if (!m_bLongStateReported)
        {
            m_bLongStateReported = 1;
            char what[128];
            std::snprintf(what, sizeof what, "saved state of %zu bytes is longer than %d and is not sent", length,
                          kMaxSavedStateLength);
            reportConfigError(what, getConfigFileName());
        }
        return;
    }
    if (length)
        std::memcpy(m_LastSentState, m_SavedState.GetDataPointer(), length);
    m_iLastSentStateLength = static_cast<int32_t>(length);

    // A site on a vehicle of this peer hands its state over locally.
    const SPacketSlot& slot = *getPacketSlot(kSavedStateSlot);
    if (!slot.packet || (getParent() && !getParent()->isNetReplica()))
        return;
    CNetPacket* packet = slot.packet;
    packet->open();
    packet->add(m_bStateReceived);
    packet->add(static_cast<uint16_t>(length));
    if (length && !packet->add(length, m_SavedState.GetDataPointer()))
        return;
    packet->close();
    sendPacket(slot, kAllPeers, kDelivery);
}

void CControlled::collectSiteStates()
{
    if (isNetReplica())
        return;
    std::vector<uint16_t> seen;
    for (const auto& [child, info] : getChildren())
    {
        CControlled* site = controlledOf(child);
        if (!site || !site->isCrewSite() || !site->isEnabled() || info.m_iAttachSiteID < 0 || info.m_iAttachSiteID > 0xFFFF)
            continue;
        const auto siteId = static_cast<uint16_t>(info.m_iAttachSiteID);
        if (std::find(seen.begin(), seen.end(), siteId) != seen.end())
            continue;
        seen.push_back(siteId);
        if (!site->hasReceivedState() && site->isNetReplica())
            continue;
        CMemStream& kept = m_SiteStates[siteId];
        kept.Close(true);
        const CMemStream& state = site->getSavedState();
        if (state.GetSize())
            kept.Write(state.GetDataPointer(), 1, state.GetSize());
    }
}

void CControlled::sendSiteState(uint16_t siteId, CPhysicsBody* body)
{
    auto kept = m_SiteStates.find(siteId);
    if (!body || kept == m_SiteStates.end() || kept->second.GetSize() == 0)
        return;
    kept->second.Seek(0);
    SObjectMessage message;
    message.m_uKind = OBJ_MSG_SAVED_STATE;
    message.m_uLength = static_cast<uint32_t>(kept->second.GetSize());
    message.m_pData = kept->second.GetDataPointer();
    sendMessage(body, message);
}

void CControlled::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    CPhysicsBody::receiveCustomMessage(senderId, message);
    if (!message || message->m_uKind != OBJ_MSG_SAVED_STATE)
        return;
    m_bStateReceived = 1;
    m_SavedState.Close(true);
    if (message->m_pData && message->m_uLength)
        m_SavedState.Write(message->m_pData, 1, message->m_uLength);
    sendSavedState();
    m_SavedState.Seek(0);
    loadState(m_SavedState);
}

// ---- crew order and the local player's seat --------------------------------

void CControlled::collectCrewOrdered(std::vector<CBot*>& out, bool aliveOnly)
{
    if (!isEnabled() || isNetReplica())
        return;
    if (CBot* crew = getCrewMember();
        crew && crew->hasHumanController(getType()) && (!aliveOnly || (crew->getInfoFlags() & BOT_INFO_ALIVE)))
        out.push_back(crew);
    // By object name as bytes: "gunner_1034" comes before "gunner_998".
    std::vector<CControlled*> children;
    for (const auto& [child, info] : getChildren())
        if (auto* controlled = dynamic_cast<CControlled*>(child))
            children.push_back(controlled);
    std::stable_sort(children.begin(), children.end(), [](const CControlled* a, const CControlled* b) {
        return std::strcmp(a->getName().c_str(), b->getName().c_str()) < 0;
    });
    for (CControlled* child : children)
        child->collectCrewOrdered(out, aliveOnly);
}

void CControlled::collectCrew(std::vector<CBot*>& out)
{
    if (!isEnabled())
        return;
    if (CBot* crew = getCrewMember(); crew && (crew->getInfoFlags() & BOT_INFO_ALIVE) && crew->isEnabled())
        out.push_back(crew);
    for (const auto& [child, info] : getChildren())
        if (auto* controlled = dynamic_cast<CControlled*>(child))
            controlled->collectCrew(out);
}

bool CControlled::switchCrewPosition(CBot* target)
{
    std::vector<CBot*> crew;
    collectCrewOrdered(crew, false);
    if (crew.empty())
        return true;
    const auto alive = [](const CBot* bot) { return (bot->getInfoFlags() & BOT_INFO_ALIVE) != 0; };
    const size_t n = crew.size();
    size_t i = std::find_if(crew.begin(), crew.end(), hasLocalPlayer) - crew.begin();
    CBot* current = i < n ? crew[i] : nullptr;
    CBot* next = nullptr;
    if (!target)
    {
        // From the member after the seat, past the end back to the first;
        // with nobody seated the search starts at the first.
        size_t j = i;
        for (size_t k = 0; k < n && !next; ++k)
        {
            j = j + 1 >= n ? 0 : j + 1;
            if (alive(crew[j]))
                next = crew[j];
        }
    }
    else
    {
        if (std::find(crew.begin(), crew.end(), target) == crew.end() || !alive(target))
            return false;
        next = target;
    }
    if (next == current)
        return true;
    if (current)
    {
        if (!current->isPlayerControlled())
            current->selectController(true);
        setLocalPlayer(current, false);
    }
    if (next)
    {
        if (!next->isPlayerControlled())
            next->selectController(false);
        setLocalPlayer(next, true);
    }
    return true;
}

// ---- crew loads ----------------------------------------------------------

void CControlled::onHierarchyChanged()
{
    CPhysicsBody::onHierarchyChanged();
    updateCrewLoads();
}

void CControlled::updateCrewLoads()
{
    if (getParent())
        return;
    std::vector<CBot*> crew;
    collectCrew(crew);
    // Members that stay keep their last load; new ones start from zero.
    std::vector<std::pair<CBot*, TVec3f>> kept;
    for (CBot* member : crew)
    {
        const int i = m_CrewLoads.findIndex(member);
        kept.emplace_back(member, i >= 0 ? m_CrewLoads.value(i) : TVec3f{0, 0, 0});
    }
    m_CrewLoads.clear();
    for (const auto& [member, load] : kept)
        m_CrewLoads.insert(member, load);
}

void CControlled::crewLoadStep(float timeStep)
{
    const float* velocity = getVelocity();
    const float* spin = getAngularVelocity();
    const TVec3f v{velocity[0], velocity[1], velocity[2]};
    const TVec3f w{spin[0], spin[1], spin[2]};
    const int32_t ticks = getBodyTicks();
    // A crew member deleted without leaving the vehicle must not be read.
    // Most often the vehicle holds one member, in its own seat: that is
    // seen at once (by the map's first key, beside its count, without its
    // list of keys); any other crew is looked for in the tree, out of line.
    const int crewCount = m_CrewLoads.size();
    if (crewCount > 1 || (crewCount == 1 && (!m_pCrewMember || m_CrewLoads.firstKey() != m_pCrewMember)))
        [&]() __attribute__((noinline)) {
            for (int k = 0; k < m_CrewLoads.size(); ++k)
                if (!isSeatedIn(this, m_CrewLoads.key(k)))
                {
                    updateCrewLoads();
                    break;
                }
        }();
    if (ticks >= kCrewLoadSettleTicks && timeStep > 0.0f && m_CrewLoads.size() > 0)
    {
        const TVec3f dv = sub3(v, TVec3f{m_PrevVelocity[0], m_PrevVelocity[1], m_PrevVelocity[2]});
        const TVec3f dw = sub3(w, TVec3f{m_PrevAngularVelocity[0], m_PrevAngularVelocity[1], m_PrevAngularVelocity[2]});
        TVec3f n = w;
        if (const float length = length3(w); length > 0.0f)
            n = {w[0] / length, w[1] / length, w[2] / length};
        // The centre of mass in the world: a row vector times the world transform.
        const float* com = getCenterOfMass();
        const double* m = getWorldTransform();
        double centre[3];
        for (int c = 0; c < 3; ++c)
            centre[c] = com[0] * m[c] + com[1] * m[4 + c] + com[2] * m[8 + c] + m[12 + c];

        // The load member feels, kept at k, and its overload message.
        const auto feel = [&](CBot* member, int k) {
            const double* p = member->getPosition();
            const TVec3f r{static_cast<float>(p[0] - centre[0]), static_cast<float>(p[1] - centre[1]),
                           static_cast<float>(p[2] - centre[2])};
            TVec3f a;
            if (member->getHead())
            {
                const TVec3f turn = cross3(dw, r);
                a = {(turn[0] + dv[0]) / timeStep, (turn[1] + dv[1]) / timeStep, (turn[2] + dv[2]) / timeStep};
            }
            else
                a = {dv[0] / timeStep, dv[1] / timeStep, dv[2] / timeStep};
            // The centripetal part, towards the spin axis.
            const float b = dot3(r, n);
            const float c = std::fabs(dot3(r, r) - b * b);
            if (c > 0.0f)
            {
                const TVec3f rw = cross3(r, w);
                const float scale = dot3(rw, rw) / c;
                for (int i = 0; i < 3; ++i)
                    a[i] -= (r[i] - n[i] * b) * scale;
            }
            a[1] += Kestrin::g_SeaLevelGravitation;
            float load = length3(a);
            if (ticks > kCrewLoadSettleTicks)
                load = std::max(load, length3(sub3(a, m_CrewLoads.value(k))));
            m_CrewLoads.value(k) = a;
            const CControlled* seat = member->getSeat();
            if (member->getBodyTicks() > 3 && seat && (member->getInfoFlags() & BOT_INFO_ALIVE) && member->isEnabled() &&
                load > seat->getCockpitSafetyRate() * member->getOverloadLimit())
            {
                SObjectMessage message;
                message.m_uKind = OBJ_MSG_OVERLOAD;
                message.m_iParam1 = std::bit_cast<int32_t>(load);
                // A member of this peer hears it at once, as any message to
                // it would be heard; a replica's goes out as every message.
                if (member->isNetReplica())
                    sendMessage(member, message);
                else
                    member->receiveCustomMessage(getGID(), &message);
            }
        };
        // A member may leave the vehicle while it hears its load, which
        // rebuilds the map: with more than one member, walk them as they were
        // and find each again (out of line). A lone member is walked in
        // place, as nothing hears a load before it does.
        if (m_CrewLoads.size() == 1)
            feel(m_CrewLoads.firstKey(), 0);
        else
            [&]() __attribute__((noinline)) {
                TFewBots members;
                for (CBot* member : m_CrewLoads.keys())
                    members.pushBack(member);
                for (CBot* member : members)
                    if (const int k = m_CrewLoads.findIndex(member); k >= 0)
                        feel(member, k);
            }();
    }
    std::copy(v.begin(), v.end(), m_PrevVelocity);
    std::copy(w.begin(), w.end(), m_PrevAngularVelocity);
}
} // namespace SimulationSystem
