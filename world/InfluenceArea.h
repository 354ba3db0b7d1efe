#pragma once
// An influence area: the game object of a mission's influence-area trigger,
// a polygon of the map that belongs to a country and counts, every 5 s of
// its clock, the active aircraft inside it per coalition. It sends its
// packed description to the peer that runs the mission (kind 14 once its
// boundary is built, 13 on every change) and replicates its country,
// counts and boundary. Its monitor takes the mission's country command.
#include "world/AirfieldInfo.h"
#include "world/MissionCommand.h"
#include "world/StaticBlock.h"

#include <array>
#include <vector>

namespace SimulationSystem
{
// Game-mission message kinds of an influence area's description.
constexpr uint32_t GMM_INFLUENCE_AREA_CHANGED = 13;
constexpr uint32_t GMM_INFLUENCE_AREA_BUILT = 14;
// The whole message: kind, 28 zero bytes, the packed description.
constexpr size_t kInfluenceAreaMessageSize = 2080;
constexpr size_t kInfluenceAreaMessageHeader = 32;

class CInfluenceArea : public CStaticBlock
{
public:
    static constexpr double kCountInterval = 5.0; // s

    CInfluenceArea(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    void setEnabled(bool enabled) override;
    void update(float dt) override;
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CInfluenceArea"; }

    // The trigger's polygon (x, z); the world boundary is built from it.
    void setMapBoundary(const std::vector<std::array<double, 2>>& points) { m_vMapBoundary = points; }
    void countPlanes();
    void setCountry(int16_t country);
    // Sends the packed description with that kind; false when it is too
    // large for the message or nothing takes it.
    bool sendInfo(uint32_t kind);
    SInfluenceAreaInfo& fillInfo(SInfluenceAreaInfo& info) const;

    const std::vector<std::array<double, 3>>& getBoundary() const { return m_vBoundary; }
    const uint8_t* getPlaneCounts() const { return m_Counts; }

private:
    std::vector<std::array<double, 2>> m_vMapBoundary;
    std::vector<std::array<double, 3>> m_vBoundary;
    bool m_bBoundaryBuilt = false; // also for an empty map boundary
    uint8_t m_Counts[5] = {};
    double m_dLastCount = 0;
    double m_dClock = 0;
};

class CInfluenceAreaMonitor : public CCommandMonitor
{
public:
    CInfluenceAreaMonitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0) {}
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CInfluenceAreaMonitor"; }
};
} // namespace SimulationSystem
