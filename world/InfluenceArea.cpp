// The influence area: its boundary, plane counts, description messages and
// replicated state, and its command monitor.
#include "world/InfluenceArea.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/net/NetPacket.h"
#include "platform/net/RecordFields.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr uint32_t kInfoActive = 8;
// 2080 - 32 - 1 = 2047 bytes, which leaves at least one zero byte after the packed description in
// the zeroed message.
constexpr size_t kMaxPacked = kInfluenceAreaMessageSize - kInfluenceAreaMessageHeader - 1; // below 2048
constexpr size_t kPointSize = 24;

// The head of the area's own state, after the block's: the country in two
// bytes, the five plane counts and the number of boundary points (each
// three doubles) that follow.
template <class Country, class Counts, class Field>
void areaHeadFields(Country& country, Counts& counts, uint32_t& n, Field&& field)
{
    // Writer and reader both go through this function, so the order and the widths of the fields
    // cannot drift apart. A new field added here changes both sides at once.
    field(RecordFields::as<uint16_t>(country));
    field(counts);
    field(n);
}
} // namespace

CInfluenceArea::CInfluenceArea(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBlock(gid, networkType, owner)
{
}

void CInfluenceArea::setEnabled(bool enabled)
{
    CStaticBlock::setEnabled(enabled);
    // A replica takes over the flag but sends nothing, so that the description comes from the side
    // that owns the area.
    if (!isNetReplica())
        sendInfo(GMM_INFLUENCE_AREA_CHANGED);
}

void CInfluenceArea::update(float dt)
{
    CStaticBlock::update(dt);
    if (!m_bBoundaryBuilt)
    {
        // Built once, even from an empty polygon, so that the description
        // goes out once and not every tick.
        const double y = getStaticTransform().matrix[13];
        // The map's pairs are x and z, and the block's own height goes between them: (100, 200) on
        // a block at height 30 becomes (100, 30, 200).
        for (const auto& point : m_vMapBoundary)
            m_vBoundary.push_back({point[0], y, point[1]});
        // Set whatever sendInfo returns below, so a failed send is not repeated on the next tick.
        m_bBoundaryBuilt = true;
        markStateChanged();
        sendInfo(GMM_INFLUENCE_AREA_BUILT);
    }
    m_dClock += dt;
    // The comparison is strict and the new start is the current clock, so intervals stretch to
    // whole ticks: with ticks of 2 s the counts fall at 6 s and 12 s.
    if (m_dClock - m_dLastCount > kCountInterval)
    {
        countPlanes();
        m_dLastCount = m_dClock;
    }
}

// Counts into a local array and publishes just on a difference, so an area whose traffic does not
// change causes no messages. Without the trigger object the old counts stay.
void CInfluenceArea::countPlanes()
{
    const auto* trigger = missionObjectOf<MissionManagerSpace::MCU_TR_InfluenceArea>(getOwner(), getStaticId());
    if (!trigger)
        return;
    const MissionManagerSpace::Mission* mission = runningMissionOf(getOwner());
    uint8_t counts[5] = {};
    const CQuickVector<CPhysicsBody*>* bodies = getOwner()->getBodyList();
    for (int i = 0; bodies && i < bodies->size(); ++i)
    {
        const CPhysicsBody* body = (*bodies)[i];
        // The polygon tested is the trigger's own and not the world boundary kept here.
        if (!body || body->getType() != GOT_PLANE || !(body->getInfoFlags() & kInfoActive) ||
            !trigger->isPointInsideBoundary(body->getPosition()))
            continue;
        // Without a running mission every counted plane falls into coalition 0.
        const int32_t c = mission ? mission->getMissionCountryCoalition(body->getAttr().m_CountryID) : 0;
        // Coalitions beyond the five counters are not counted.
        if (c >= 0 && c < 5)
            ++counts[c];
    }
    if (std::memcmp(counts, m_Counts, sizeof counts) == 0)
        return;
    std::memcpy(m_Counts, counts, sizeof counts);
    markStateChanged();
    sendInfo(GMM_INFLUENCE_AREA_CHANGED);
}

void CInfluenceArea::setCountry(int16_t country)
{
    getAttr().m_CountryID = country;
    markStateChanged();
    sendInfo(GMM_INFLUENCE_AREA_CHANGED);
}

// Overwrites the whole record and returns the same reference, which lets sendInfo pass the result
// straight to the packer.
SInfluenceAreaInfo& CInfluenceArea::fillInfo(SInfluenceAreaInfo& info) const
{
    info = SInfluenceAreaInfo{};
    info.id = getGID();
    info.country = getAttr().m_CountryID;
    info.coalition = missionCoalitionOf(getOwner(), getAttr().m_CountryID);
    info.enabled = isEnabled() ? 1 : 0;
    std::memcpy(info.planes, m_Counts, sizeof m_Counts);
    info.boundary = m_vBoundary;
    return info;
}

// Sends the full fixed size however short the description is. One that is too large is dropped
// whole, not cut.
bool CInfluenceArea::sendInfo(uint32_t kind)
{
    SInfluenceAreaInfo info;
    size_t size = 0;
    const auto packed = packInfluenceAreaInfo(size, fillInfo(info));
    ISimulationHost* host = getOwner();
    if (size > kMaxPacked || !host)
        return false;
    // Zeroed first, because the bytes between the kind (0 to 3) and the packed data (from 32), and
    // those after the data, go out as well.
    uint8_t message[kInfluenceAreaMessageSize] = {};
    std::memcpy(message, &kind, sizeof kind);
    std::memcpy(message + kInfluenceAreaMessageHeader, packed.get(), size);
    return host->sendGameMissionMessage(kind, message, sizeof message);
}

// The order is the block's state, the head with the point count, then the points; readStaticState
// has to take them in the same order.
void CInfluenceArea::writeStaticState(CNetPacket* packet)
{
    CStaticBlock::writeStaticState(packet);
    uint32_t n = static_cast<uint32_t>(m_vBoundary.size());
    areaHeadFields(getAttr().m_CountryID, m_Counts, n, RecordFields::SPacketWriter{*packet});
    for (const auto& point : m_vBoundary)
        for (double v : point)
            packet->add(v);
}

void CInfluenceArea::readStaticState(CNetPacket* packet)
{
    if (!holdsStaticState(packet))
        return;
    CStaticBlock::readStaticState(packet);
    // The head is read into locals and copied to the members after the checks, so a packet with a
    // bad head leaves the country, counts and boundary as they were. The block's state has been
    // taken over by then.
    int16_t country = 0;
    uint8_t counts[5] = {};
    uint32_t n = 0;
    RecordFields::SPacketReader head{*packet};
    areaHeadFields(country, counts, n, head);
    // Checked before the vector is sized, so a wrong count cannot cause a huge allocation. With
    // 240 bytes left at most 10 points pass; dividing the rest avoids an overflow that multiplying
    // n could bring.
    if (!head.ok || n > packet->remaining() / kPointSize)
        return;
    std::vector<std::array<double, 3>> boundary(n);
    for (auto& point : boundary)
        for (double& v : point)
            packet->take(v);
    getAttr().m_CountryID = country;
    std::memcpy(m_Counts, counts, sizeof counts);
    m_vBoundary = std::move(boundary);
    // Keeps update from adding the points of the map polygon to the received boundary and sending
    // the built message.
    m_bBoundaryBuilt = true;
}

void CInfluenceAreaMonitor::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    CCommandMonitor::onMissionCommand(sourceKey, message);
    setCountryOnCommand<CInfluenceArea>(*this, message);
}
} // namespace SimulationSystem
