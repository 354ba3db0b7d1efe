#pragma once
// How a wingman keeps its place in the flight: every tick it takes its
// formation point, moves it on with the leader, chooses a track between
// flying parallel to the formation and flying to the point, and feeds the
// AI pilot's roll, pitch, yaw and throttle regulators. It climbs in a spiral
// when the leader orders one (flight task 0xFAAC0020) until past the
// ordered height, and finishes once the leader stands still on the ground.
// The wingman's fly-for maneuver owns it and hands it the leader's orders.
#include "ai/plane/combat/SpiralUp.h"
#include "ai/plane/pilot/Maneuver.h"

#include <memory>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
struct SPlaneAIProfile;

class CPlaneHoldFormation : public CPlaneIgnitionController
{
public:
    // Samples of each running average, and slots of the leader's
    // turn-centre ring.
    static constexpr int kSamples = 25;
    // The leader counts as circling while the own aircraft is nearer its
    // turn centre than this (m).
    static constexpr float kCirclingRange = 1600;

    CPlaneHoldFormation(SimulationSystem::CController* owner, int32_t id);
    ~CPlaneHoldFormation() override;

    // Finished once the followed aircraft is below 10 m above the terrain
    // and slower than 1 m/s.
    int32_t status() override;
    void update(double dt) override;
    // The leader's spiral climb: its side and its stop height (whole metres).
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;

    const CPlaneSpiralUp* getClimb() const { return m_pClimb.get(); }
    float getStopHeight() const { return m_fStopHeight; }
    bool isLeaderCircling() const { return m_bCircling; }
    bool isOvershooting() const { return m_bOvershoot; }
    // The last tick's wanted track (horizontal unit) and speed (km/h).
    const float* getTrack() const { return m_afTrack; }
    float getSpeedDemand() const { return m_fSpeedDemand; }

    // A running mean of the last kSamples values.
    class CAverage
    {
    public:
        float push(float value);
        float mean() const { return m_iCount ? m_fSum / static_cast<float>(m_iCount) : 0.0f; }

    private:
        float m_afValues[kSamples] = {};
        int m_iCount = 0, m_iNext = 0;
        float m_fSum = 0;
    };

    // The climb rate (m/s) the climb-time table gives at an altitude above
    // 5000 m: a thousand metres over the time of the highest 1000 m below
    // it that take any time; 0 when none do.
    static float climbRateAt(const SimulationSystem::CPlane& aircraft, float altitude);
    // The wanted horizontal track between the formation's direction F, the
    // direction to the point and the point a moment on.
    struct STrackInputs
    {
        float distance;   // 3-D, to the point
        float horizontal; // B
        float formation[3], toPoint[3], ahead[3];
        bool circling;
        float centreApproach; // distance to the turn centre x cos(air velocity, to point)
        float pursueDistance;
    };
    static void desiredTrack(const STrackInputs& in, float out[3]);
    // The speed allowance (km/h) of an overshooting wingman behind WLTAS.
    static float overshootSlowing(int32_t formationType, float forDistance);

private:
    void keepTurnCentre(const SimulationSystem::CPlane& leader, double dt);
    bool leaderCircling(const double own[3], float& centreDistance) const;

    bool m_bFirst = true;
    double m_adPrevious[3] = {0, 0, 0};
    float m_fPrevHeadingError = 0, m_fPrevDistance = 0, m_fPrevHeight = 0, m_fPrevTAS = 0;
    CAverage m_HeadingRate, m_DistanceRate, m_SpeedRate, m_HeightRate;
    float m_afLeaderHeading[3] = {0, 0, 0};
    double m_adLeaderPosition[3] = {0, 0, 0};
    float m_aafCentres[kSamples][3] = {};
    float m_afCentreSum[3] = {0, 0, 0};
    int m_iCentreSlot = 0;
    std::unique_ptr<CPlaneSpiralUp> m_pClimb;
    float m_fStopHeight = 0;
    bool m_bCircling = false;
    bool m_bOvershoot = false;
    float m_afTrack[3] = {0, 0, 0};
    float m_fSpeedDemand = 0;
};
} // namespace AI
