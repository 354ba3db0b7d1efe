#pragma once
// Ordinary flight to a point. A flight's leader flies there itself with a
// fly-to; a wingman flies for its leader instead: the fly-for picks, each
// time its sub-maneuver ends, what fits (take off from the ground, regain
// speed, circle over a parked leader, catch up with a far one, hold its
// place near one).
#include "ai/plane/pilot/Maneuver.h"

#include <memory>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
class CPlaneCruise : public CPlaneManeuver
{
public:
    // point: world x, altitude, z; speed km/h; radius m.
    CPlaneCruise(SimulationSystem::CController* owner, int32_t priority, const float point[3], float speed,
                 float radius);
    ~CPlaneCruise() override;

    // The fly-to's status; a wingman's cruise never finishes.
    int32_t status() override;
    // Without a course (its sub-maneuver) the step makes one and flies it
    // from the next step on; with one it flies it.
    void update(double dt) override;
    // Any message, of whatever kind, makes the course of a cruise still
    // without one (as its step would), then goes to the course. The AI
    // pilot counts the cruises without a course (`noteCruiseWaiting`): the
    // crew's load, which comes every tick, reaches its maneuvers only while
    // one waits.
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::CRUISE; }

    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }

private:
    // Every change of the course goes through here, for the pilot's count.
    void setCourse(std::unique_ptr<CManeuver> course);

    float m_vTarget[3];
    float m_fSpeed;
    float m_fRadius;
    std::unique_ptr<CManeuver> m_pSubManeuver;
};

class CPlaneFlyFor : public CPlaneManeuver
{
public:
    CPlaneFlyFor(SimulationSystem::CController* owner, int32_t priority);
    ~CPlaneFlyFor() override;

    // Finished once the AI pilot follows nobody.
    int32_t status() override;
    void update(double dt) override;
    // The leader's spiral order to the formation hold; the store releases
    // as the fly-to makes them, except the salvo, which waits until the
    // wingman is where its leader was told it (`getReleaseDelay`).
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::FLY_FOR; }

    // What the table chose last.
    enum class EChoice
    {
        NONE,
        TAKE_OFF,
        STABILIZE,
        CIRCLE_PARKED_LEADER,
        CATCH_UP,
        HOLD_FORMATION,
        CIRCLE_ALONE,
    };
    EChoice getChoice() const { return m_eChoice; }
    CManeuver* getSubManeuver() const { return m_pSubManeuver.get(); }

    // The catch-up point off a far leader (world x, altitude, z).
    static void catchUpPoint(const float own[3], const float leader[3], const float leaderVelocity[3], float out[3]);

    static constexpr float kFarLeader = 10000;
    static constexpr float kCircleRadius = 250;
    // The salvo in step with the leader waits no longer at or below this.
    static constexpr float kSalvoInactive = -10;
    // Seconds until the salvo in step with the leader; none waits at or
    // below kSalvoInactive.
    float getReleaseDelay() const { return m_fReleaseDelay; }

private:
    static constexpr float kSalvoIdle = -20;
    void choose(SimulationSystem::CPlane& aircraft);
    // The salvo's wait runs down; once over, the stores go when the list is
    // free (over 50 m only), and nothing waits any more.
    void stepSalvoInStep(CPlaneAI& ai, const SimulationSystem::CPlane& aircraft, float dt);

    std::unique_ptr<CManeuver> m_pSubManeuver;
    EChoice m_eChoice = EChoice::NONE;
    float m_fReleaseDelay = kSalvoIdle;
};
} // namespace AI
