// The area attack's legs, its reported targets and its one bombing run.
#include "ai/plane/orders/AttackArea.h"

#include "ai/plane/orders/CoverTarget.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/groundattack/AttackGroundTarget.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Flies one sub-maneuver at a time and swaps it as the leader, the bombing flag and the flight's
// messages change. An update picks a following or circling leg when none is held, runs the area
// clock, starts the bombing run if it is due, and then advances whatever is held. Messages replace
// or drop that same sub-maneuver, so an empty one is a normal state which the next update fills.
// m_bAreaBombing is set at construction and afterwards only cleared, so a bombing run that was
// given up does not come back.
constexpr uint32_t kEngageableSignal = 0xADDA0001;
// The circling leg stays this high over the terrain below the centre.
constexpr float kLegClearance = 100;
constexpr float kProbeHeight = 1000;

// An empty sub-maneuver reads as OTHER, so a match with a specific kind also proves the pointer is
// not null.
EManeuverKind kindOf(const CManeuver* maneuver) { return maneuver ? maneuver->getKind() : EManeuverKind::OTHER; }
} // namespace

CPlaneAttackArea::CPlaneAttackArea(CController* owner, int32_t priority, float timeLimit, const float centre[3],
                                   float radius, bool firstFlag, bool groundTargets, bool areaBombing)
    : CPlaneManeuver(owner, priority), m_fRadius(radius), m_fTimeLeft(timeLimit), m_fTimeLimit(timeLimit),
      m_bFirstFlag(firstFlag), m_bGroundTargets(groundTargets), m_bAreaBombing(areaBombing),
      m_vCentre{centre[0], centre[1], centre[2]}
{
}

CPlaneAttackArea::~CPlaneAttackArea() = default;

// Half the time needed to close all but the last 200 m, with both speeds added as if head-on: 2200
// m at 60 and 40 m/s gives 0.5 * 2000 / 100 = 10 s. From 300 m the same speeds give 0.5 s, which
// is raised to 2.
float CPlaneAttackArea::offsetLegTime(float distance, float targetForward, float ownForward)
{
    const float closing = targetForward + ownForward;
    const float gap = std::max(distance - 200, 0.0f);
    if (gap <= 0)
        return 0;
    // Not closing at all: the leg is flown for its shortest time.
    if (closing <= 0)
        return 2;
    return std::max(0.5f * gap / closing, 2.0f);
}

void CPlaneAttackArea::update(double dt)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return;
    const SPlaneAIProfile* profile = ai->getProfile();
    CPlane* leader = ai->pickLeaderOrTarget();
    if (!m_pSubManeuver)
    {
        if (leader && !isObjectDisabled(leader))
            replace(std::make_unique<CPlaneFlyFor>(ai, getPriority()));
        else
        {
            const float probe[3] = {m_vCentre[0], m_vCentre[1] + kProbeHeight, m_vCentre[2]};
            // The ground is the probe's height less its altitude reading: centre 150, probe 1150,
            // reading 950 gives ground 200, so the circle is flown at 300 instead of 150.
            const float ground = static_cast<float>(m_vCentre[1] + kProbeHeight - aircraft->getTrueAltitude(probe));
            const float centre[3] = {m_vCentre[0], std::max(m_vCentre[1], ground + kLegClearance), m_vCentre[2]};
            replace(std::make_unique<CPlaneFlyAround>(ai, getPriority(), centre, profile ? profile->cruiseCAS : 0,
                                                      ai->getSettings().standByRadius));
        }
    }
    if (auto* circle = dynamic_cast<CPlaneFlyAround*>(m_pSubManeuver.get()))
    {
        const double* at = aircraft->getPosition();
        const float* c = circle->getCenter();
        // The clock runs only on the circling leg and inside the radius, so transit and attacks
        // cost no area time. It may pass below 0; the maneuver keeps running.
        if (std::hypot(at[0] - c[0], at[2] - c[2]) < m_fRadius)
            m_fTimeLeft -= static_cast<float>(dt);
    }
    if (m_bAreaBombing)
    {
        // Without a leader the aircraft bombs; with one it is held on the following leg.
        if (!leader)
        {
            const EManeuverKind kind = kindOf(m_pSubManeuver.get());
            // A run under way is left alone, otherwise each update would start it afresh.
            if (kind == EManeuverKind::ATTACK_STATIC_TARGET || kind == EManeuverKind::ATTACK_GROUND_TARGET)
            {
                // The flag must fall before the finished run is dropped further down; left set, it
                // would start another run while bombs remain.
                if (m_pSubManeuver->status() == MANEUVER_FINISHED)
                    m_bAreaBombing = false;
            }
            else if (aircraft->getBombsCount() > 0)
            {
                // Aims at the ground under the centre: a reading of 880 from a probe at 1000 puts
                // the point at 120. A circling leg created earlier in this same update is replaced
                // before it has flown.
                const float probe[3] = {m_vCentre[0], kProbeHeight, m_vCentre[2]};
                const float point[3] = {m_vCentre[0], static_cast<float>(kProbeHeight - aircraft->getTrueAltitude(probe)),
                                        m_vCentre[2]};
                replace(std::make_unique<CPlaneAttackGroundTarget>(ai, getPriority(), point, m_vCentre[1]));
            }
        }
        else if (kindOf(m_pSubManeuver.get()) != EManeuverKind::FLY_FOR)
            replace(std::make_unique<CPlaneFlyFor>(ai, getPriority()));
    }
    // With the leader gone the following leg ends, and the next update chooses a circle.
    if (kindOf(m_pSubManeuver.get()) == EManeuverKind::FLY_FOR && !leader)
        m_pSubManeuver.reset();
    if (!m_pSubManeuver)
        return;
    if (m_pSubManeuver->status() == MANEUVER_FINISHED)
    {
        if (m_bAreaBombing && kindOf(m_pSubManeuver.get()) == EManeuverKind::ATTACK_STATIC_TARGET)
            m_bAreaBombing = false;
        m_pSubManeuver.reset();
        return;
    }
    m_pSubManeuver->update(dt);
}

void CPlaneAttackArea::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    CPlaneAI* ai = getAI();
    switch (event.m_uKind)
    {
    case FLIGHT_TASK_ATTACK: engageTarget(event); break;
    case FLIGHT_TASK_CANCEL_ATTACK:
        if (isTargetAttackKind(kindOf(m_pSubManeuver.get())))
        {
            CPlane* aircraft = getAircraft();
            // engageTarget clears the flag, so an attack held while it is still set is the area
            // run itself. A cancel leaves that run alone as long as bombs remain.
            if (!aircraft || aircraft->getBombsCount() <= 0 || !m_bAreaBombing)
                m_pSubManeuver.reset();
        }
        break;
    case FLIGHT_TASK_COVER_TARGET:
        // Without a leader the cover order is ignored and the current leg goes on.
        if (ai && ai->pickLeaderOrTarget())
        {
            replace(std::make_unique<CPlaneCoverTarget>(ai, getPriority(), event.m_iParam1, false));
            m_bAreaBombing = false;
        }
        break;
    case kEngageableSignal:
        // The signal drops an air attack only when it names that attack's own target.
        if (event.m_iParam2 == 0)
            if (auto* attack = dynamic_cast<CPlaneAttackAirTarget*>(m_pSubManeuver.get());
                attack && attack->getTargetId() == static_cast<uint32_t>(event.m_iParam1))
                m_pSubManeuver.reset();
        break;
    case FLIGHT_TASK_RELEASE_BOMBS:
    case FLIGHT_TASK_THREAT_ALERT:
    case FLIGHT_TASK_BOMB_DOORS:
    case FLIGHT_TASK_RELEASE_ALL_STORES:
    case 0xFAAC0016:
    case 0xFAAC0018:
        if (m_pSubManeuver)
            m_pSubManeuver->handleEvent(senderId, event);
        break;
    default: break;
    }
}

void CPlaneAttackArea::engageTarget(const SAIEvent& event)
{
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft || event.m_iParam1 == -1)
        return;
    const CPlane* leader = ai->pickLeaderOrTarget();
    const CObjectRef target(ai->getOwner(), static_cast<uint32_t>(event.m_iParam1));
    if (!target.isValidTarget())
        return;
    // Cleared after the target checks, so a report of an invalid target does not cost the bombing
    // run.
    m_bAreaBombing = false;
    const uint32_t id = static_cast<uint32_t>(event.m_iParam1);
    CPlane* plane = target.getPlane();
    const bool aerostat = target.getAerostat() != nullptr;
    if (event.m_iParam2 == 0 || aerostat)
    {
        // Emptied first, because a ground target may be refused here; the next update then returns
        // to following or circling.
        m_pSubManeuver.reset();
        // A plane that is neither moving nor airborne falls through to the ground attack, if
        // ground targets are allowed.
        if (plane && isPlaneMovingOrAirborne(plane))
            replace(std::make_unique<CPlaneAttackAirTarget>(ai, getPriority(), id));
        else if (aerostat)
            replace(std::make_unique<CPlaneAttackStaticTarget>(ai, getPriority(), event.m_iParam1));
        else if (m_bGroundTargets)
            replace(std::make_unique<CPlaneAttackGroundTarget>(ai, getPriority(), event.m_iParam1));
        return;
    }
    if (!plane)
    {
        replace(std::make_unique<CPlaneAttackGroundTarget>(ai, getPriority(), event.m_iParam1));
        return;
    }
    float p[3], vt[3], vo[3];
    target.getPosition(p);
    plane->getVelocity_ocs(vt);
    aircraft->getVelocity_ocs(vo);
    const double* own = aircraft->getPosition();
    const float distance = static_cast<float>(
        std::sqrt((p[0] - own[0]) * (p[0] - own[0]) + (p[1] - own[1]) * (p[1] - own[1]) + (p[2] - own[2]) * (p[2] - own[2])));
    const float time = offsetLegTime(distance, vt[0], vo[0]);
    if (time <= 0)
    {
        replace(std::make_unique<CPlaneAttackAirTarget>(ai, getPriority(), id));
        return;
    }
    // Odd and even positions approach from opposite sides, 50 m apart in height: with the leader
    // at 1500, position 1 flies its leg at 1525 and position 2 at 1475.
    const bool odd = (ai->getPositionInGroup() % 2) != 0;
    const float height = static_cast<float>((leader ? leader->getPosition() : own)[1]) + (odd ? 25 : -25);
    auto leg = std::make_unique<CPlaneKeepDirection>(ai, getPriority(), time, id, odd ? 30.0f : -30.0f, height,
                                                     aircraft->getTAS() * kMsToKmhF);
    // The attack takes ownership of the leg, so it ends together with the attack.
    replace(std::make_unique<CPlaneAttackAirTarget>(ai, getPriority(), id, std::move(leg)));
}
} // namespace AI
