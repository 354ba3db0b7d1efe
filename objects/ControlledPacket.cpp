// The controlled body's part of the description packet: the crew-site map,
// the site flags, canopy and window, and the decal batch.
//
// Wire layout (little-endian), after the body's own description fields:
//   1  site count n
//   n times: 1 site id (low byte), 4 reservation tick (0: free),
//            4 occupant GID (only when the reservation tick is not 0)
//   1  site flags (bit 0: sites closed)
//   4  canopy (float)   4  window (float)
//   1  has decals (1: a decal batch follows in its own wire form)
#include "objects/Controlled.h"

#include "platform/net/NetPacket.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace SimulationSystem
{
namespace
{
// The site count travels in one byte.
constexpr size_t kMaxWireSites = 255;
} // namespace

void CControlled::writeNetState(CNetPacket* packet)
{
    if (!packet)
        return;
    const size_t count = std::min(m_CrewSites.size(), kMaxWireSites);
    packet->add(static_cast<uint8_t>(count));
    size_t written = 0;
    for (const auto& [site, entry] : m_CrewSites)
    {
        if (written++ == count)
            break;
        // Sites that do not fit the byte never enter the map.
        packet->add(static_cast<uint8_t>(site));
        packet->add(entry.m_iReservationTick);
        if (entry.m_iReservationTick != 0)
            packet->add(entry.m_iOccupant);
    }
    packet->add(m_uSiteFlags);
    packet->add(m_fCanopy);
    packet->add(m_fWindow);
    const TDecalBatchRef& batch = getBatch();
    packet->add(static_cast<uint8_t>(batch ? 1 : 0));
    if (batch)
        writeDecalBatch(*batch, *packet);
}

void CControlled::readNetState(CNetPacket* packet)
{
    if (!packet)
        return;
    // The whole record is read before anything changes: a short packet
    // leaves the body as it was.
    uint8_t count = 0;
    if (!packet->take(count))
        return;
    std::vector<std::pair<uint16_t, SCrewSite>> sites;
    sites.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        uint8_t site = 0;
        SCrewSite entry{0, -1};
        if (!packet->take(site) || !packet->take(entry.m_iReservationTick))
            return;
        if (entry.m_iReservationTick != 0 && !packet->take(entry.m_iOccupant))
            return;
        sites.emplace_back(site, entry);
    }
    uint8_t flags = 0, hasDecals = 0;
    float canopy = 0, window = 0;
    if (!packet->take(flags) || !packet->take(canopy) || !packet->take(window) || !packet->take(hasDecals))
        return;
    SDecalBatch received;
    if (hasDecals == 1 && !readDecalBatch(received, *packet))
        return;

    m_CrewSites.clear();
    for (const auto& [site, entry] : sites)
        m_CrewSites[site] = entry;
    m_uSiteFlags = flags;
    // Openings are 0..1 on every peer, whatever a damaged packet says.
    m_fCanopy = canopy >= 0.0f ? std::min(canopy, 1.0f) : 0.0f;
    m_fWindow = window >= 0.0f ? std::min(window, 1.0f) : 0.0f;
    if (hasDecals != 1)
        return;
    if (!getBatch())
    {
        auto empty = std::make_shared<SDecalBatch>();
        initDecalBatch(*empty);
        setBatch(std::move(empty));
    }
    const TDecalBatchRef& current = getBatch();
    if (current->addCounter == received.addCounter && current->clearCounter == received.clearCounter)
        return;
    setBatch(std::make_shared<const SDecalBatch>(received));
}
} // namespace SimulationSystem
