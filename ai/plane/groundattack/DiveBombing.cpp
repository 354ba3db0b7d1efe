/*
 * Runs the frame of a dive that a derived dive fills in. Each tick it reads a fresh flight state
 * and passes it to fly, which can place the aim point and queue the drop through the helpers here.
 * The status is worked out from the phase, the target and the bomb count.
 */
#include "ai/plane/groundattack/DiveBombing.h"

#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

using namespace SimulationSystem;

namespace AI
{
CPlaneDiveBombing::CPlaneDiveBombing(CController* owner, int32_t priority, int32_t targetId, bool salvoAll,
                                     bool salvo2, bool salvo4)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId), m_bSalvoAll(salvoAll), m_bSalvo2(salvo2),
      m_bSalvo4(salvo4)
{
}

CPlaneDiveBombing::~CPlaneDiveBombing()
{
    if (CPlaneAI* ai = getAI())
        stopGunBurst(*ai);
}

void CPlaneDiveBombing::update(double dt)
{
    SDiveInputs in;
    // A failed read skips the step, so fly may use the aircraft and profile unchecked.
    if (readDiveInputs(getAI(), m_nTargetID, m_vTargetPoint, in))
        fly(in, dt);
}

int32_t CPlaneDiveBombing::diveStatus(int32_t donePhase)
{
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return MANEUVER_RUNNING;
    if (m_nPhase == donePhase)
        return MANEUVER_FINISHED;
    if (m_nTargetID != -1)
        return CObjectRef(aircraft->getOwner(), static_cast<uint32_t>(m_nTargetID)).isDestroyed() ? MANEUVER_FINISHED
                                                                                                  : MANEUVER_RUNNING;
    return m_nBombsReference == 0 || aircraft->getBombsCount() < m_nBombsReference ? MANEUVER_FINISHED
                                                                                   : MANEUVER_RUNNING;
}

void CPlaneDiveBombing::aimAt(const SDiveInputs& in, float lead)
{
    // hv has unit length, or none for a standing target, so lead is in metres: 10 m/s over 9 s
    // needs 90.
    float hv[3];
    dive::hor(in.target.velocity, hv);
    for (int i = 0; i < 3; ++i)
        m_vAim[i] = in.target.position[i] + hv[i] * lead;
}

void CPlaneDiveBombing::releaseBombs(const SDiveInputs& in)
{
    m_nReleaseKind = FIRE_DROP_BOMBS;
    // This only queues the presses; the shallow dive tells the flight itself.
    queueBombRelease(*in.ai, in.bombs, m_nTargetID, m_bSalvoAll, m_bSalvo2, m_bSalvo4);
    m_bReleased = true;
}
} // namespace AI
