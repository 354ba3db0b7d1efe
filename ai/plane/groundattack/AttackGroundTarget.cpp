/*
 * Flies an attack on a ground object or a fixed point as a chain of sub-maneuvers held one at a
 * time in a single owned slot: an approach leg, a dive or level run, a pull-out, then a new
 * approach. Each update settles the weapon mode and the sight geometry, lets the type of the
 * current sub-maneuver pick the handler, which may replace it, and then steps whatever the slot
 * holds. The approach frame is chosen when an approach begins and stays fixed for its leg. The
 * status is derived separately from the target, the remaining stores and the slot, so emptying the
 * slot is also how an attack on a destroyed object ends.
 */
#include "ai/plane/groundattack/AttackGroundTarget.h"

#include "ai/plane/groundattack/DeepDiveBombing.h"
#include "ai/plane/groundattack/ShallowDiveBombing.h"

#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/combat/EvasiveFigures.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "aircraft/Plane.h"

#include "ballistics/ClusterBallistics.h"
#include "ballistics/stores/ParachutedContainer.h"
#include "ballistics/stores/ParatroopersCreator.h"

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace AI
{
using namespace dive;

// --- The pull-out ---

CPlanePostAttackGroundTarget::CPlanePostAttackGroundTarget(CController* owner, int32_t priority, int32_t targetId)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId)
{
    if (CPlaneAI* ai = getAI())
        ai->setCollisionWatch(true);
}

int32_t CPlanePostAttackGroundTarget::status()
{
    const CPlaneAI* ai = getAI();
    return !ai || !ai->getAircraft() || m_dTimer < 0 ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

void CPlanePostAttackGroundTarget::update(double dt)
{
    // The time runs down even without an aircraft; once it is below zero the status turns to
    // finished.
    m_dTimer -= dt;
    CPlaneAI* ai = getAI();
    if (!ai || !ai->getAircraft())
        return;
    const float step = static_cast<float>(dt);
    // The regulators are given errors: the negated predicted roll levels the wings, and the pitch
    // error leads to the climb pitch.
    ai->updateFlightRegulators(-ai->predictRoll(), kClimbPitch - ai->predictPitch(), 0, 999, step);
}

// --- The attack ---

CPlaneAttackGroundTarget::CPlaneAttackGroundTarget(CController* owner, int32_t priority, int32_t targetId)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId)
{
    CPlaneAI* ai = getAI();
    if (!ai)
        return;
    ai->setCollisionWatch(true);
    CPlane* aircraft = ai->getAircraft();
    // An aircraft that is already low and nose-down pulls out before anything else. Otherwise the
    // slot stays empty and the first full update builds an approach.
    if (aircraft && isGroundTarget() && aircraft->getTrueAltitude() < kLowAltitude &&
        aircraft->getPitch() < kDivingPitch)
        m_pSubManeuver = std::make_unique<CPlanePostAttackGroundTarget>(owner, priority, targetId);
}

CPlaneAttackGroundTarget::CPlaneAttackGroundTarget(CController* owner, int32_t priority, int32_t targetId,
                                                   std::unique_ptr<CPlaneKeepDirection> leg)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId)
{
    if (CPlaneAI* ai = getAI())
        ai->setCollisionWatch(true);
    // Read before the move, which leaves the pointer null. A null leg makes this an ordinary
    // attack.
    m_bExternalLeg = leg != nullptr;
    m_pSubManeuver = std::move(leg);
}

CPlaneAttackGroundTarget::CPlaneAttackGroundTarget(CController* owner, int32_t priority, const float point[3],
                                                   float altitudeOffset)
    : CPlaneManeuver(owner, priority), m_nTargetID(-1), m_fPointAltitudeOffset(altitudeOffset)
{
    if (CPlaneAI* ai = getAI())
        ai->setCollisionWatch(true);
    std::copy(point, point + 3, m_vTargetPoint);
}

CPlaneAttackGroundTarget::~CPlaneAttackGroundTarget()
{
    // The sub-maneuver goes first: its own destructor may still touch the pilot.
    m_pSubManeuver.reset();
    if (CPlaneAI* ai = getAI())
        ai->setCollisionWatch(false);
}

bool CPlaneAttackGroundTarget::isTargetPointInUse() const
{
    // All three coordinates at zero mean that no point was given, and the object's id then decides
    // the target.
    return m_vTargetPoint[0] != 0 || m_vTargetPoint[1] != 0 || m_vTargetPoint[2] != 0;
}

CObjectRef CPlaneAttackGroundTarget::targetRef() const
{
    const CPlane* aircraft = getAircraft();
    // The reference is built anew on each call and the attack keeps only the id, so every caller
    // must be ready for an object that is no longer there.
    return CObjectRef(aircraft ? aircraft->getOwner() : nullptr, static_cast<uint32_t>(m_nTargetID));
}

bool CPlaneAttackGroundTarget::isGroundTarget() const
{
    if (m_nTargetID == -1)
        return false;
    const CObjectRef ref = targetRef();
    if (!ref.getThread() || !ref.getObject())
        return false;
    // An aircraft counts as a ground target only while it is parked. Once it rolls or flies this
    // turns false, and status() ends the attack. Destruction is not tested here; callers ask for
    // it separately.
    if (const CPlane* plane = ref.getPlane())
        return !isPlaneMovingOrAirborne(plane);
    if (ref.getAerostat())
        return false;
    return ref.getVehicle() || ref.getStaticVehicle() || ref.getShip() || ref.getStaticBlock() ||
           ref.getPhysPlatform();
}

int32_t CPlaneAttackGroundTarget::status()
{
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return MANEUVER_FINISHED;
    // A point comes before an object. Its attack lasts while bombs remain or the release wait
    // runs, and rockets alone do not keep it going.
    if (isTargetPointInUse())
        return aircraft->getBombsCount() > 0 || m_fReleaseWait > 0 ? MANEUVER_RUNNING : MANEUVER_FINISHED;
    if (!isGroundTarget())
        return MANEUVER_FINISHED;
    // After the object's destruction the attack goes on while the slot is filled, so that a
    // pull-out can complete. A keep-direction leg answers with its own status instead.
    if (!targetRef().isDestroyed())
        return MANEUVER_RUNNING;
    if (!m_pSubManeuver)
        return MANEUVER_FINISHED;
    if (dynamic_cast<CPlaneKeepDirection*>(m_pSubManeuver.get()))
        return m_pSubManeuver->status();
    return MANEUVER_RUNNING;
}

void CPlaneAttackGroundTarget::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    (void)senderId;
    // A zero parameter clears the weave again. The flag reaches the flight only through
    // approachLeg(), which copies it to the leg each tick.
    if (event.m_uKind == FLIGHT_TASK_THREAT_ALERT)
        m_bWeave = event.m_iParam1 != 0;
}

SApproachFrame CPlaneAttackGroundTarget::chooseApproachFrame() const
{
    const CPlaneAI* ai = getAI();
    const CPlane* aircraft = getAircraft();
    // A point attack gets the default frame here, and newApproach() then replaces the coordinates
    // derived from it.
    if (!aircraft || !isGroundTarget())
        return SApproachFrame{};
    const CObjectRef ref = targetRef();
    float T[3], v[3];
    ref.getPosition(T);
    if (dynamic_cast<const CClusterBallistics*>(aircraft->getSelectedPayloadObject()))
        ref.getTravelDirection(v);
    else
        ref.getVelocity(v);
    float motion[3] = {v[0], 0, v[2]};
    // The unit is taken only of a nonzero motion; zero has to stay zero, since the choice of
    // heading reads it as a standing target.
    if (motion[0] != 0 || motion[2] != 0)
        hor(motion, motion);
    float wind[3];
    aircraft->getWindSpeed_wcs(wind);
    const SPlaneAIProfile* p = const_cast<CPlaneAI*>(ai)->getProfile();
    // Only a deep dive with this profile setting approaches along the wind; all other attacks fly
    // against it.
    const bool followWind = m_bDeepDiveMode && p && p->owerWingDive;
    const TGroundHeight ground = [aircraft](float x, float z) {
        const float probe[3] = {x, 1000, z};
        // The probe sits at a world height of 1000 m, so a reading of 880 m above the ground means
        // ground at 120 m. The lambda holds the bare aircraft pointer and must not outlive this
        // call.
        return 1000 - static_cast<float>(aircraft->getTrueAltitude(probe));
    };
    // The qualifier is needed: the member function of the same name would hide the free one.
    return AI::chooseApproachFrame(T, motion, aircraft->getWind(), wind, followWind, ground);
}

void CPlaneAttackGroundTarget::decideWeaponMode(CPlane& aircraft, const SPlaneAIProfile& p)
{
    const float climb =
        aircraft.getClimbTime(p.diveBombAltitude) - aircraft.getClimbTime(static_cast<float>(aircraft.getTrueAltitude()));
    const SWeaponMode mode = chooseWeaponMode(p, getAI()->getSettings().deepDiveDecisionTimeLimit,
                                              aircraft.getCurrentPayloadVariant(), climb);
    m_bDeepDiveMode = mode.deep;
    m_bShallowDiveMode = mode.shallow;
    m_bSalvoAll = isSalvoAllWeaponSet();
    m_bSalvo2 = isSalvo2WeaponSet();
    m_bSalvo4 = isSalvo4WeaponSet();
    // Set only for a shallow mode, so the height must not be read as current in any other mode.
    if (m_bShallowDiveMode)
        m_fShallowEntryHeight = shallowEntryHeight(p);
    // The decision holds from tick to tick until breakOff() clears it at the end of a level run.
    m_bWeaponModeDecided = true;
}

SApproachInputs CPlaneAttackGroundTarget::approachInputs(const CPlane& aircraft, const SPlaneAIProfile& p,
                                                         const float T[3], float approachHeight) const
{
    SApproachInputs in;
    std::copy(T, T + 3, in.target);
    in.frame = m_ApproachFrame;
    in.distance = p.approachDistance;
    in.radius = p.approachRadius;
    in.approachHeight = approachHeight;
    // This is world y and not the height over the ground, because the point functions compare it
    // with the target's world height.
    in.ownHeight = static_cast<float>(aircraft.getPosition()[1]);
    in.slot = getAI()->getPositionInGroup();
    in.rockets = aircraft.getRocketsCount() > 0;
    in.deep = m_bDeepDiveMode;
    in.shallow = m_bShallowDiveMode;
    in.cluster = dynamic_cast<const CClusterBallistics*>(aircraft.getSelectedPayloadObject()) != nullptr;
    in.diveBombAltitude = p.diveBombAltitude;
    in.theta = p.shallowDiveAngle;
    in.entryHeight = m_fShallowEntryHeight;
    return in;
}

void CPlaneAttackGroundTarget::approachLeg(CPlane& aircraft, const SPlaneAIProfile& p, const float T[3],
                                           const SSightGeometry& g, float approachHeight)
{
    // The cast relies on update() having found a fly-around leg in the slot. Each replacement of
    // the slot below destroys that leg, so the pointer must not be used afterwards.
    auto* leg = static_cast<CPlaneFlyAround*>(m_pSubManeuver.get());
    if (isTargetPointInUse())
        m_bDeepDiveMode = m_bShallowDiveMode = false;
    const SApproachInputs in = approachInputs(aircraft, p, T, approachHeight);
    // An object's leg follows the approach point every tick; a point's leg
    // keeps the point it was given (beyond the target at the attack's
    // height) until it is turned toward the point from afar, and the point
    // kept is the one it flies to.
    if (m_nTargetID != -1)
    {
        // The point is computed from the target's present position but the stored frame: the leg
        // follows a moving object without turning its approach heading.
        legApproachPoint(in, m_vApproachPoint);
        leg->setCenter(m_vApproachPoint);
    }
    else if (g.r > 3 * p.approachDistance && g.b != 0)
    {
        // The sign of the bearing picks the side for the offset. The centre lies short of the
        // point by the approach distance, or by 1.2 times the height if that height is larger:
        // 3000 m up with a distance of 2000 m gives 3600 m.
        const float s = signOf(g.b);
        const float perp[3] = {-g.u[2] * s, 0, g.u[0] * s};
        const float d = g.hT > p.approachDistance ? 1.2f * g.hT : p.approachDistance;
        const float centre[3] = {T[0] - d * g.u[0] + p.approachRadius * perp[0], T[1] + m_fPointAltitudeOffset,
                                 T[2] - d * g.u[2] + p.approachRadius * perp[2]};
        std::copy(centre, centre + 3, m_vApproachPoint);
        leg->setCenter(centre);
    }
    leg->m_bWeave = m_bWeave;
    // The weave is full up to a cosine of 0.707, 45 degrees off, and fades to none when heading
    // straight at the target; at 0.85 the factor is about 0.51.
    leg->m_fWeaveFactor = 1 - std::clamp((g.c - 0.707f) * 3.4129696f, 0.0f, 1.0f);

    if (m_bDeepDiveMode)
    {
        // The nose must be within about 18 degrees of the target. Without the wing-over the
        // aircraft must also still be outside the push-dive distance.
        if (!(g.c > 0.95f) || (!p.owerWingDive && g.r <= p.pushDiveEntranceDistance))
            return;
        float tc = aircraft.getClimbTime(p.diveBombAltitude) - aircraft.getClimbTime(g.hT);
        const float q = g.r - 500 - (p.owerWingDive ? 0 : p.pushDiveEntranceDistance);
        float v[3];
        aircraft.getVelocity_wcs(v);
        const float speed = length3(v);
        // The climb time left is reduced by the flying time to the entry. With 60 s of climb and
        // 9000 m to go at 120 m/s, 75 s away, it becomes -15 s: the height will be reached in time
        // and the dive may take over. The speed test keeps the divisor away from zero.
        if (speed > 10 && tc > 0)
            tc -= q / speed;
        float wind[3], heading[3];
        aircraft.getWindSpeed_wcs(wind);
        aircraft.getHeadingVectorHorizontal(heading);
        // In wind of 10 or more the heading must also lie within about 18 degrees of the chosen
        // approach direction; in weaker wind any heading will do.
        if ((g.hT >= p.diveBombAltitude || tc < 0) &&
            (length3(wind) < 10 || dot(heading, m_ApproachFrame.direction) >= 0.95f))
            m_pSubManeuver = std::make_unique<CPlaneAttackDeepDiveBombing>(getOwner(), getPriority(), m_nTargetID,
                                                                          m_bSalvoAll, m_bSalvo2, m_bSalvo4);
    }
    else if (m_bShallowDiveMode)
    {
        const float hs = p.shallowDiveAngle >= 41 ? m_fShallowEntryHeight : shallowStartHeight(p.shallowDiveAngle);
        // The window is relative to the start height: a 24-degree dive starts from 720 m and is
        // accepted between 576 and 1440 m above the target.
        if (0.8f * hs <= g.hT && g.hT <= 2 * hs && g.c > 0.95f)
            m_pSubManeuver = std::make_unique<CPlaneAttackShallowDiveBombing>(getOwner(), getPriority(), m_nTargetID,
                                                                             m_bSalvoAll, m_bSalvo2, m_bSalvo4);
    }
    else
    {
        // The level run: within its distance band, lined up, at a sight
        // angle the true altitude allows.
        const bool point = m_nTargetID == -1;
        // With an approach distance of 2000 m the run on an object starts between 720 and 2400 m,
        // the run on a point between 1680 and 5600 m.
        const float far = (point ? 2.8f : 1.2f) * p.approachDistance;
        const float trueAltitude = static_cast<float>(aircraft.getTrueAltitude());
        if (!point)
        {
            // An object's run also waits until the aircraft's height over the ground is near that
            // of the approach point, 0.8 to 2 times as much.
            const float legHeight = static_cast<float>(aircraft.getTrueAltitude(m_vApproachPoint));
            if (!(trueAltitude >= 0.8f * legHeight && trueAltitude <= 2 * legHeight))
                return;
        }
        const float sight = std::atan2(g.hT, g.r) * kRadToDeg;
        // The steepest sight angle allowed is 15 degrees up to 200 m, 45 degrees at 1100 m and 75
        // degrees from 2000 m on.
        if (0.3f * far <= g.r && g.r <= far && g.c > 0.95f &&
            sight <= 15 + 60 * std::clamp((trueAltitude - 200) / 1800, 0.0f, 1.0f))
        {
            if (point)
                m_pSubManeuver = std::make_unique<CPlaneAttackStaticTarget>(getOwner(), getPriority(), T,
                                                                           m_fPointAltitudeOffset);
            else
                m_pSubManeuver = std::make_unique<CPlaneAttackStaticTarget>(getOwner(), getPriority(), m_nTargetID);
        }
    }
}

void CPlaneAttackGroundTarget::breakOff(CPlane& aircraft, const SPlaneAIProfile& p, const SSightGeometry& g)
{
    CPlaneAI* ai = getAI();
    const int32_t bombs = aircraft.getBombsCount();
    const int32_t rockets = aircraft.getRocketsCount();
    const float exitHeight = bombs > 0 && rockets == 0 ? p.shallowExitAltitude : p.groundAttackExitAltitude;
    const float trueAltitude = static_cast<float>(aircraft.getTrueAltitude());
    // Both heights count, since the ground below the aircraft may lie higher or lower than the
    // target.
    const bool low = exitHeight > trueAltitude || exitHeight > g.hT;
    auto* run = dynamic_cast<CPlaneAttackStaticTarget*>(m_pSubManeuver.get());
    // Being low does not end a run with bombs alone outside the deep mode. Spent rockets end a
    // level run only after its hold timer has run out.
    const bool breakOffNow = (low && (rockets > 0 || bombs <= 0 || m_bDeepDiveMode)) ||
                             (run && run->areRocketsSpent() && run->getHoldTimer() <= 0);
    const auto& requests = ai->getFireRequests();
    // A pending bomb drop or troops still unloading hold back only the break-off for having passed
    // the target, not the one for its destruction or for low height.
    bool keepOn = std::any_of(requests.begin(), requests.end(),
                              [](const SFireRequest& r) { return r.kind == FIRE_DROP_BOMBS; });
    if (const auto* troops = dynamic_cast<const CParatroopersCreator*>(aircraft.getSelectedPayloadObject()))
        keepOn = keepOn || troops->isUnloading();
    // In a group of two or more a shallow dive is carried through although the target is already
    // destroyed.
    const bool shallowInFlight =
        dynamic_cast<CPlaneAttackShallowDiveBombing*>(m_pSubManeuver.get()) && ai->getGroupSize() >= 2;
    const bool destroyed = m_nTargetID >= 0 && targetRef().isDestroyed() && !isTargetPointInUse() && !shallowInFlight;
    if (!(destroyed || (g.c < -0.1f && !keepOn) || breakOffNow))
        return;
    if (run)
    {
        // The next pass chooses its weapons again; a spiral descent onto a
        // live target goes on.
        m_bWeaponModeDecided = false;
        if (!targetRef().isDestroyed() && g.r >= 25 && dynamic_cast<CPlaneSpiralDown*>(run->getSubManeuver()) &&
            !run->isSubManeuverExclusive())
            return;
    }
    // The pull-out only steers, so the guns have to be stopped before it takes the slot.
    stopGunBurst(*ai);
    m_pSubManeuver = std::make_unique<CPlanePostAttackGroundTarget>(getOwner(), getPriority(), m_nTargetID);
}

void CPlaneAttackGroundTarget::newApproach(CPlane& aircraft, const SPlaneAIProfile& p, const float T[3],
                                           const SSightGeometry& g, float approachHeight)
{
    // The frame comes first because approachInputs() copies it.
    m_ApproachFrame = chooseApproachFrame();
    m_pSubManeuver.reset();
    const SApproachInputs in = approachInputs(aircraft, p, T, approachHeight);
    newApproachPoint(in, m_vApproachPoint);
    if (m_nTargetID == -1)
    {
        // A point is approached from beyond it.
        const float s = signOf(g.b);
        const float perp[3] = {-g.u[2] * s, 0, g.u[0] * s};
        const float d = g.hT > p.approachDistance ? 1.2f * g.hT : p.approachDistance;
        // The sign along the sight line is the opposite of approachLeg()'s: this centre lies
        // behind the point, so the aircraft flies past before it turns back.
        m_vApproachPoint[0] = T[0] + d * g.u[0] + p.approachRadius * perp[0];
        m_vApproachPoint[2] = T[2] + d * g.u[2] + p.approachRadius * perp[2];
        m_vApproachPoint[1] = T[1] + m_fPointAltitudeOffset;
    }
    const int32_t slot = getAI()->getPositionInGroup();
    // The places in the group are stacked 20 m apart, so slot 3 starts 60 m higher, and the turn
    // is widened by the size of the formation offset.
    m_vApproachPoint[1] += 20 * static_cast<float>(slot);
    float depth = 0;
    if (slot > 0)
    {
        float offset[3];
        getAI()->getBlendedFormationOffset(slot, offset);
        depth = std::fabs(offset[0]);
    }
    m_pSubManeuver = std::make_unique<CPlaneFlyAround>(getOwner(), getPriority(), m_vApproachPoint, p.approachCAS,
                                                       p.approachRadius + depth);
}

void CPlaneAttackGroundTarget::update(double dt)
{
    const float step = static_cast<float>(dt);
    if (m_bExternalLeg)
    {
        if (m_pSubManeuver)
        {
            m_pSubManeuver->update(dt);
            // While the given leg runs, neither target nor weapons are looked at. The tick in
            // which it ends does nothing more, and the attack proper starts with the next update.
            if (m_pSubManeuver->status() != MANEUVER_FINISHED)
                return;
            m_pSubManeuver.reset();
        }
        m_bExternalLeg = false;
        return;
    }
    CPlaneAI* ai = getAI();
    CPlane* aircraft = getAircraft();
    if (!aircraft || !isPlaneMovingOrAirborne(aircraft))
        return;
    const SPlaneAIProfile* profile = ai->getProfile();
    if (!profile)
        return;
    const SPlaneAIProfile& p = *profile;
    float approachHeight = p.approachAltitude;

    // A point attack waits on the last paratroopers or containers.
    const int32_t bombs = aircraft->getBombsCount();
    // The wait is set again on every tick while such stores remain, so the 5 s count from the last
    // release. They keep status() running after the bomb count has reached zero.
    if (bombs <= 0)
        m_fReleaseWait = std::max(m_fReleaseWait - step, 0.0f);
    else if (m_nTargetID != -1)
        m_fReleaseWait = 0;
    else if (const CAttachedObject* store = aircraft->getSelectedPayloadObject())
        m_fReleaseWait = dynamic_cast<const CParatroopersCreator*>(store) ||
                                 dynamic_cast<const CParachutedContainer*>(store)
                             ? 5.0f
                             : 0.0f;

    if (!m_bWeaponModeDecided)
        decideWeaponMode(*aircraft, p);
    // This must follow the decision, which would set the modes again. An aircraft with rockets and
    // bombs therefore flies level first, and its bombs can get a dive once the rockets are gone
    // and breakOff() has asked for a new decision.
    if (bombs <= 0 || aircraft->getRocketsCount() > 0)
        m_bDeepDiveMode = m_bShallowDiveMode = false;
    else if (dynamic_cast<const CClusterBallistics*>(aircraft->getSelectedPayloadObject()) &&
             p.approachAltitudeCluster > 0)
        approachHeight = p.approachAltitudeCluster;

    float T[3];
    if (isTargetPointInUse())
        std::copy(m_vTargetPoint, m_vTargetPoint + 3, T);
    else if (isGroundTarget())
        targetRef().getPosition(T);
    else
        return;

    float heading[3];
    aircraft->getHeadingVectorHorizontal(heading);
    const SSightGeometry g = sightGeometry(aircraft->getPosition(), T, heading);

    // A destroyed object is not attacked again: a leg is dropped, a run
    // that has ended is followed by its pull-out and nothing after it.
    const bool destroyedObject = m_nTargetID != -1 && !isTargetPointInUse() && targetRef().isDestroyed();
    // Valid only for choosing the branch: the handlers may replace the slot, so the step at the
    // end reads the member again.
    CPlaneManeuver* sub = m_pSubManeuver.get();
    const bool pullingOut = dynamic_cast<CPlanePostAttackGroundTarget*>(sub) != nullptr;
    if (dynamic_cast<CPlaneFlyAround*>(sub))
    {
        if (destroyedObject)
            m_pSubManeuver.reset();
        else
            approachLeg(*aircraft, p, T, g, approachHeight);
    }
    else if (dynamic_cast<CPlaneAttackShallowDiveBombing*>(sub) || dynamic_cast<CPlaneAttackStaticTarget*>(sub))
        breakOff(*aircraft, p, g);
    else if (!sub || sub->status() == MANEUVER_FINISHED)
    {
        // With the object destroyed an empty slot stays empty, and that lets status() finish the
        // attack.
        if (destroyedObject)
        {
            if (sub && !pullingOut)
                m_pSubManeuver = std::make_unique<CPlanePostAttackGroundTarget>(getOwner(), getPriority(), m_nTargetID);
        }
        else if (!(targetRef().isDestroyed() && bombs <= 0 && pullingOut))
            newApproach(*aircraft, p, T, g, approachHeight);
    }

    if (m_pSubManeuver)
    {
        // A sub-maneuver created above gets its first step in the same tick.
        m_pSubManeuver->update(dt);
        // A finished pull-out is removed at once, so the next update finds the slot empty and
        // starts a new approach if the target still stands.
        if (dynamic_cast<CPlanePostAttackGroundTarget*>(m_pSubManeuver.get()) &&
            m_pSubManeuver->status() != MANEUVER_RUNNING)
            m_pSubManeuver.reset();
    }
}
} // namespace AI
