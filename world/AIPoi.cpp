#include "world/AIPoi.h"

#include "world/MissionCommand.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"

#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/net/NetPacket.h"
#include "platform/net/RecordFields.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
// The bytes the point of interest appends to the block's state.
constexpr size_t kPoiStateSize = 1 + 2 + 1 + 1 + 4 + 4 + 4;
constexpr size_t kBlockHeadSize = 4 + 2; // the block's static id and part count
constexpr double kRadiusUnits = 100; // the radius travels in centimetres
constexpr double kRadiusStep = 0.01;

// The point's own state as it travels, after the block's: taken whole
// before any of it is applied.
struct SPoiState
{
    uint8_t enabled = 0, vehicles = 0, planes = 0;
    int16_t country = 0;
    uint32_t priority = 0;
    int32_t radius = 0, type = 0; // the radius in centimetres
};

template <class Field> void poiStateFields(SPoiState& state, Field&& field)
{
    field(state.enabled);
    field(state.country);
    field(state.vehicles);
    field(state.planes);
    field(state.priority);
    field(state.radius);
    field(state.type);
}
static_assert(sizeof(uint8_t) * 3 + sizeof(int16_t) + sizeof(uint32_t) + sizeof(int32_t) * 2 == kPoiStateSize);
} // namespace

CAIPoi::CAIPoi(int32_t gid, uint32_t networkType, ISimulationHost* owner) : CStaticBlock(gid, networkType, owner) {}

CAIPoi::~CAIPoi() = default;

void CAIPoi::setPosition(const double position[3])
{
    placeAt(position);
}

void CAIPoi::bindMissionObject(int32_t missionObjectId)
{
    const auto* poi = missionObjectOf<const MissionManagerSpace::MCU_TR_AI_Poi>(getOwner(), missionObjectId);
    if (!poi)
        return;
    getAttr().m_CountryID = poi->getCountry();
    setStaticTarget(missionObjectId);
    m_bAttractVehicles = poi->getAttractVehicles();
    m_bAttractPlanes = poi->getAttractPlanes();
    m_bAttackGround = poi->getAttackGround();
    m_bAttackAir = poi->getAttackAir();
    m_bAttackGroundTargets = poi->getAttackGroundTargets();
    m_uPriority = poi->getPriority();
    m_dRadius = poi->getRadius();
    m_iType = poi->getPOIType();
}

void CAIPoi::setCountry(int16_t country)
{
    getAttr().m_CountryID = country;
    markStateChanged();
}

void CAIPoi::writeStaticState(CNetPacket* packet)
{
    if (!packet)
        return;
    CStaticBlock::writeStaticState(packet);
    SPoiState state;
    state.enabled = isEnabled() ? 1 : 0;
    state.country = getAttr().m_CountryID;
    state.vehicles = m_bAttractVehicles;
    state.planes = m_bAttractPlanes;
    state.priority = m_uPriority;
    // Truncated towards zero; a radius beyond the integer's range is held at its ends.
    state.radius = core::limitedInt<int32_t>(m_dRadius * kRadiusUnits);
    state.type = m_iType;
    poiStateFields(state, RecordFields::SPacketWriter{*packet});
}

void CAIPoi::readStaticState(CNetPacket* packet)
{
    // A state too short for the block's head and the point's own bytes is
    // not read at all (the block's part would leave its bytes to the point).
    if (!holdsStaticState(packet, kBlockHeadSize + kPoiStateSize))
        return;
    CStaticBlock::readStaticState(packet);
    if (packet->remaining() < kPoiStateSize)
        return;
    SPoiState state;
    poiStateFields(state, RecordFields::SPacketReader{*packet});
    setEnabled(state.enabled != 0);
    getAttr().m_CountryID = state.country;
    m_bAttractVehicles = state.vehicles != 0;
    m_bAttractPlanes = state.planes != 0;
    m_uPriority = state.priority;
    m_dRadius = static_cast<double>(state.radius) * kRadiusStep;
    m_iType = state.type;
}

CAIPoiMonitor::~CAIPoiMonitor() = default;

void CAIPoiMonitor::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    CCommandMonitor::onMissionCommand(sourceKey, message);
    setCountryOnCommand<CAIPoi>(*this, message);
}
} // namespace SimulationSystem
