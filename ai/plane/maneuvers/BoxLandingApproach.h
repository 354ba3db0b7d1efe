#pragma once
// The landing pattern: from wherever the aircraft is it joins the box the
// airfield dialogue has placed around the runway at one of its first two
// corners, flies corner to corner with a speed and a height per leg, takes
// its place in the airfield's landing queue (flying the pattern again, and
// higher, while others go first), lowers gear and flaps for the last legs
// and is finished once it flies toward the threshold on final. Without the
// dialogue's data it flies a racetrack of its own in front of the
// touch-down point. In the hold-only mode it only circles and never
// finishes. The flying is done by a fly-to per leg, or by the fly-for
// behind a leader.
#include "ai/plane/pilot/Maneuver.h"

#include <memory>

namespace SimulationSystem
{
class CAirfield;
class CPlane;
class ISimulationHost;
} // namespace SimulationSystem

namespace AI
{
class CPlaneBoxLandingApproach : public CPlaneManeuver
{
public:
    // touchDown: world point; heading: the runway's, degrees.
    CPlaneBoxLandingApproach(SimulationSystem::CController* owner, int32_t priority, const float touchDown[3],
                             float heading, bool holdOnly);
    ~CPlaneBoxLandingApproach() override;

    int32_t status() override { return m_bFinished ? MANEUVER_FINISHED : MANEUVER_RUNNING; }
    void update(double dt) override;
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;

    // The aircraft that stands for a queue entry: the aircraft itself, or a
    // group's current lead member; null for anything else or nothing.
    static SimulationSystem::CPlane* getQueueEntryPlane(SimulationSystem::ISimulationHost* host, int32_t id);
    // Queues the aircraft (near the field), purges the queue once an airfield
    // step and answers the extra height (m) the queue asks of it.
    static float queueSpacing(SimulationSystem::CPlane& aircraft, SimulationSystem::CAirfield& airfield,
                              const float reference[3]);

    // Heights (m) in the queue: an aircraft ahead, a group ahead and each further member.
    static constexpr float kPlaneSpacing = 150, kGroupSpacing = 300, kMemberSpacing = 40;

    int32_t getPointIndex() const { return m_iPointIndex; }
    bool isOnFinal() const { return m_bOnFinal; }
    bool isHolding() const { return m_bHolding; }
    bool hasAirfieldData() const { return m_bAirfieldData; }
    const float* getTargetPoint() const { return m_vTarget; }
    const float* getThreshold() const { return m_vThreshold; }
    float getSpacing() const { return m_fSpacing; }
    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }

private:
    bool isFollowing() const;
    void flyTo(const float point[3], float speed, float radius, bool ignition);
    void joinPattern(SimulationSystem::CPlane& aircraft);
    void nextCorner(SimulationSystem::CPlane& aircraft);
    void configureForLanding(SimulationSystem::CPlane& aircraft, bool down);
    float cornerSpeed(int32_t index) const;

    int32_t m_iPointIndex = 3;
    bool m_bAirfieldData = false;
    bool m_bFirstStep = false;
    bool m_bOnFinal = false;
    bool m_bFinished = false;
    bool m_bHolding = true;
    bool m_bHoldOnly;
    float m_vRunway[3] = {1, 0, 0};
    float m_vThreshold[3] = {0, 0, 0};
    float m_vTouchDown[3];
    float m_vTarget[3] = {0, 0, 0};
    std::unique_ptr<CManeuver> m_pSubManeuver;
    int32_t m_iLastStep = 0;
    float m_fSpacing = 0;
};
} // namespace AI
