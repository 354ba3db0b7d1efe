#pragma once
// The escort: the AI pilot stays with the objects it covers (one object,
// or one and the rest of its group), keeps station with them and attacks
// what its flight reports. A fighter, or any aircraft covering ground
// objects, circles over them; a bomber covering aircraft flies formation
// on them. Finished once nothing is left to cover.
#include "ai/plane/pilot/Maneuver.h"
#include "ai/plane/pilot/ObjectRef.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AI
{
class CPlaneCoverTarget : public CPlaneManeuver
{
public:
    CPlaneCoverTarget(SimulationSystem::CController* owner, int32_t priority, int32_t objectId, bool includeGroup);
    ~CPlaneCoverTarget() override;

    int32_t status() override { return m_Covered.empty() ? MANEUVER_FINISHED : MANEUVER_RUNNING; }
    void update(double dt) override;
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::COVER_TARGET; }

    // The formation station of this pilot beside the covered lead aircraft.
    void getStationPoint(float out[3]) const;
    // The first covered object when it is an aircraft: the one a covering
    // bomber follows.
    SimulationSystem::CPlane* getEscortedAircraft() const override;
    // The station, while the cover covers aircraft.
    bool getEscortStation(float out[3]) const override;
    void engageTarget(const SAIEvent& event);

    const std::vector<CObjectRef>& getCovered() const { return m_Covered; }
    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }
    float getTrackedAltitude() const { return m_fTrackedAltitude; }
    void setTrackedAltitude(float altitude) { m_fTrackedAltitude = altitude; }
    const float* getCentroid() const { return m_vCentroid; }
    const float* getCentroidVelocity() const { return m_vCentroidVelocity; }
    bool isCoveringAircraft() const { return m_bCoveredAircraft; }
    bool isWeaving() const { return m_bWeave; }
    float getWeaveClock() const { return m_fWeaveClock; }
    // The spacing of the stations beside the lead (m): 150, breathing by
    // 25 m while weaving.
    static float stationSpacing(bool weaving, float weaveClock);
    // The height of slot n's station above the lead (m).
    static float stationHeight(int32_t slot);

private:
    void updateCoverRoute(double dt);
    // The entry still names a live object of a kind that may be covered.
    bool isCoverable(const CObjectRef& entry) const;

    std::vector<CObjectRef> m_Covered;
    std::unique_ptr<CManeuver> m_pSubManeuver;
    float m_fTrackedAltitude = 100;
    float m_vPreviousCentroid[3] = {0, 0, 0};
    float m_vCentroidVelocity[3] = {0, 0, 0};
    float m_vCentroid[3] = {0, 0, 0};
    float m_fVelocityTimer = 0;
    bool m_bCoveredAircraft = false;
    bool m_bWeave = false;
    float m_fWeaveClock = 0;
    float m_fCoverAltitude = 100;
    int32_t m_iTurnDirection = 0;
    float m_fSideBlend = 0;
};
} // namespace AI
