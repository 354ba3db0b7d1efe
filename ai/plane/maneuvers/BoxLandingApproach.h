#pragma once
// The landing pattern: from wherever the aircraft is it joins the box the
// airfield dialogue has placed around the runway at one of its first two
// corners, flies corner to corner with a speed and a height per leg, takes
// its place in the airfield's landing queue (flying the pattern again, and
// higher, while others go first), lowers gear and flaps for the last legs
// and is finished once it flies toward the threshold on final. Without the
// dialogue's data it flies a racetrack of its own in front of the
// touch-down point. In the hold-only mode it only circles and never
// finishes; a holding wingman flies his downwind and base the longer the
// further back his place in the flight, so that a flight holding behind its
// leader strings out along the approach, and his landing, when his turn
// comes, goes on round the circuit from the corner he was flying to. The
// flying is done by a fly-to per leg, or by the fly-for behind a leader.
#include "ai/plane/pilot/Maneuver.h"

#include <memory>

namespace SimulationSystem
{
class CAirfield;
class CAirfieldDialogue;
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

    // The landing of an aircraft that was holding in the pattern: it goes on
    // from the corner it was flying to instead of joining anew at the first
    // two (on final when that is the runway's, having passed the last turn
    // with the threshold ahead). Taken at the first join only.
    void continueCircuit(int32_t corner) { m_iContinueCorner = corner, m_bStretched = true; }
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
    // The pattern's corner, raised, and moved back along the approach by
    // the holding stretch of the aircraft's place for the downwind's end
    // and the base.
    void cornerPoint(const SimulationSystem::CAirfieldDialogue& dialogue, int32_t index, float height,
                     float out[3]) const;
    // That stretch (m): the lag's way for each place behind the leader, as
    // far as the map leaves room.
    float holdStretch(const SimulationSystem::CAirfieldDialogue& dialogue) const;
    bool continueOnFinal(SimulationSystem::CPlane& aircraft);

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
    int32_t m_iContinueCorner = -1;
    bool m_bStretched = false;
};
} // namespace AI
