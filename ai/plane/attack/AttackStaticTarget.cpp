/*
 * Runs an attack as a fixed sequence of steps per tick, passing a fresh STick from one to the
 * next. Target and own state are read first, the aim point is built from them, precision and
 * geometry need that aim point, and steering, firing and the regulators follow. Modes, timers and
 * earlier misses live in members because they must outlast the tick. Weapons are not fired
 * directly but queued as requests with the AI. status() works apart from the tick's state, judging
 * from current positions and the members whether the run is over. A target id of -1 stands for a
 * fixed point throughout.
 */
#include "ai/plane/attack/AttackStaticTarget.h"

#include "ai/plane/attack/AttackTick.h"

#include "ai/plane/combat/EvasiveFigures.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "ballistics/stores/ParachutedContainer.h"
#include "ballistics/stores/ParatroopersCreator.h"

#include "world/Aerostat.h"

#include "objects/Damage.h"
#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace SimulationSystem;

namespace AI
{
using namespace attack;

namespace
{

// A whole number of degrees from 0 to 359 in radians, so 90 becomes about 1.571. The random start
// keeps the three axes, and different pilots, from swinging in step.
float wobblePhase()
{
    return static_cast<float>(std::rand() % 360) * kDegToRad;
}

// The run keeps only the id and builds the reference anew at each use, so no pointer to the target
// is carried from tick to tick. Callers test for -1 first, since the cast would turn it into a
// huge id.
CObjectRef targetRef(const CPlaneManeuver& maneuver, int32_t id)
{
    SimulationSystem::CController* owner = maneuver.getOwner();
    return CObjectRef(owner ? owner->getOwner() : nullptr, static_cast<uint32_t>(id));
}

// Whether the selected store is a cargo drop with drops left.
bool hasCargoDropsLeft(const CPlane& aircraft)
{
    CAttachedObject* store = aircraft.getSelectedPayloadObject();
    // With nothing selected both casts yield null, so the answer is false without touching the
    // store.
    if (dynamic_cast<CParatroopersCreator*>(store) || dynamic_cast<CParachutedContainer*>(store))
        return store->getItemCount() > 0;
    return false;
}
} // namespace

CPlaneAttackStaticTarget::CPlaneAttackStaticTarget(SimulationSystem::CController* owner, int32_t priority,
                                                   int32_t targetId)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId)
{
    init(owner);
}

CPlaneAttackStaticTarget::CPlaneAttackStaticTarget(SimulationSystem::CController* owner, int32_t priority,
                                                   int32_t targetId, std::unique_ptr<CPlaneManeuver> initial)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId)
{
    init(owner);
    m_pSubManeuver = std::move(initial);
    // Read from the member because initial is empty after the move. A null maneuver leaves the
    // flag false, and the run then starts at once as with the plain constructor.
    m_bExclusiveSub = m_pSubManeuver != nullptr;
}

CPlaneAttackStaticTarget::CPlaneAttackStaticTarget(SimulationSystem::CController* owner, int32_t priority,
                                                   const float point[3], float attackAltitude)
    : CPlaneManeuver(owner, priority), m_nTargetID(-1), m_fAttackAltitude(attackAltitude)
{
    copy3(m_vTargetPoint, point);
    init(owner);
}

void CPlaneAttackStaticTarget::init(SimulationSystem::CController* owner)
{
    m_pIgnition = std::make_unique<CPlaneIgnitionController>(owner, getPriority());
    // The salvo flags are sampled once, at construction, and rocketSalvo later works from these
    // copies.
    m_bSalvoAll = isSalvoAllWeaponSet();
    m_bSalvo2 = isSalvo2WeaponSet();
    m_bSalvo4 = isSalvo4WeaponSet();
    for (float& phase : m_afWobblePhase)
        phase = wobblePhase();
    if (CPlaneAI* ai = getAI())
        ai->setCollisionWatch(true);
}

CPlaneAttackStaticTarget::~CPlaneAttackStaticTarget()
{
    CPlaneAI* ai = getAI();
    if (!ai)
        return;
    std::deque<SFireRequest>& requests = ai->getFireRequests();
    // A running gun burst is ended by zeroing its time instead of removing the entry, so the guns
    // do not fire on after the run is gone. Only the front request is touched; other kinds stay
    // queued.
    if (!requests.empty() && requests.front().kind == FIRE_GUN_TRIGGERS && requests.front().timeLeft > 0)
        requests.front().timeLeft = 0;
    if (CPlane* aircraft = ai->getAircraft())
        aircraft->setDesiredPoint(false, nullptr);
}

// Returns whether the run may work in this tick. When the initial maneuver ends, the flag drops in
// the same call, so the run takes over without losing a tick.
bool CPlaneAttackStaticTarget::stepSubManeuver(double dt)
{
    if (m_pSubManeuver)
    {
        m_pSubManeuver->update(dt);
        // A leg that cannot fly ends as a finished one: the run would
        // otherwise wait on it for good.
        if (m_pSubManeuver->status() != MANEUVER_RUNNING)
        {
            m_bExclusiveSub = false;
            m_pSubManeuver.reset();
        }
    }
    // A spiral descent never blocks the run, so the tick goes on while it is being flown. With no
    // maneuver the cast yields null and nothing changes.
    if (dynamic_cast<CPlaneSpiralDown*>(m_pSubManeuver.get()))
        m_bExclusiveSub = false;
    return !m_bExclusiveSub;
}

void CPlaneAttackStaticTarget::chooseWeaponMode(const CPlane& aircraft)
{
    m_bFirstUpdate = false;
    // This count is the reference by which status() tells that something has been released, so it
    // must be taken before the first drop.
    m_nInitialStores = aircraft.getBombsCount();
    m_bBombMode = m_nInitialStores >= 1;
    if (m_nTargetID != -1)
    {
        const CObjectRef target = targetRef(*this, m_nTargetID);
        // Aerostats and aircraft are not bombed even with bombs aboard; the run then falls back on
        // guns, or on rockets if update() finds some.
        if (target.getAerostat() || target.getPlane())
            m_bBombMode = false;
    }
    set3(m_vPrevMiss, 0, 100000, 0);
    m_fHoldTimer = -1;
    std::fill(std::begin(m_vPrevRocketMiss), std::end(m_vPrevRocketMiss), 0.0);
    if (m_bBombMode)
        m_nReleaseKind = FIRE_DROP_BOMBS;
}

void CPlaneAttackStaticTarget::update(double dt)
{
    const float step = static_cast<float>(dt);
    m_pIgnition->update(dt);
    // Aged before the early return below, so the pause between bursts also passes while an
    // exclusive maneuver is flying.
    m_dBurstTimer = std::max(0.0, m_dBurstTimer - dt);
    if (!stepSubManeuver(dt))
        return;

    STick t;
    t.dt = step;
    t.ai = getAI();
    CPlane* aircraft = t.ai ? t.ai->getAircraft() : nullptr;
    t.profile = t.ai ? t.ai->getProfile() : nullptr;
    if (!aircraft || !t.profile)
        return;
    const SPlaneAIProfile& profile = *t.profile;

    if (m_bFirstUpdate)
        chooseWeaponMode(*aircraft);
    // Counts down to just below zero and stops there, a negative value meaning no hold. A 0.1 s
    // hold thus ends within a few ticks.
    if (m_fHoldTimer >= 0)
        m_fHoldTimer -= step;
    // Rockets take precedence over bombs, so this must follow chooseWeaponMode, which could have
    // picked bombs. The flag is only set here, not cleared when the count reaches zero.
    if (aircraft->getRocketsCount() >= 1)
    {
        m_bRocketMode = true;
        m_bBombMode = false;
    }
    t.E = profile.groundEngageDistance * (m_bRocketMode ? profile.groundEngageRocketK : 1.0f);
    t.approachAltitude = profile.approachAltitude;

    gunSafetyRequest(*aircraft);
    if (m_bBombMode)
        bombSight(*aircraft, t);
    else
        aircraft->setBombTargetingEnabled(m_bRocketMode ? 1 : 0);

    // A target that cannot be read ends the tick before anything is aimed, fired or fed to the
    // regulators.
    if (!readTarget(t))
        return;
    readOwnState(*aircraft, t);

    if (m_bBombMode)
        bombAimPoint(t);
    else if (m_bRocketMode)
        rocketAimPoint(*aircraft, t, step);
    else if (t.movingAircraft)
        aircraftGunAimPoint(*aircraft, t, step);
    else
        gunAimPoint(*aircraft, t);
    computePrecision(*aircraft, t);
    computeAimGeometry(t, step);

    if (!steer(*aircraft, t))
        return;
    if (m_nTargetID == -1)
        releaseTimerStep(*aircraft, step);
    if (m_bBombMode)
        bombRelease(*aircraft, t, step);
    else
        fireWeapons(*aircraft, t);
    feedRegulators(*aircraft, t, step);

    // The aim angle's rate (the first one from the angle itself: 0).
    if (m_fPrevAimAngle > 360)
        m_fPrevAimAngle = t.aimAngle;
    // A swing from 5 to 4 within 0.02 s is stored as -50. The previous angle starts at the largest
    // float, which the test above recognizes as no earlier sample.
    m_lstAimAngleRates.push_back(step > 0 ? (t.aimAngle - m_fPrevAimAngle) / step : 0.0f);
    if (m_lstAimAngleRates.size() > kAimRateSamples)
        m_lstAimAngleRates.pop_front();
    m_fPrevAimAngle = t.aimAngle;
}

bool CPlaneAttackStaticTarget::readTarget(STick& t)
{
    if (m_nTargetID == -1)
    {
        copy3(t.T, m_vTargetPoint);
        t.T0 = t.T[1];
        return true;
    }
    const CObjectRef target = targetRef(*this, m_nTargetID);
    CPhysicsBody* body = target.getPhysicsBody();
    // Object, body and collision image must all be present; otherwise the tick state is left
    // without a target and the caller stops.
    if (!target.getObject() || !body || !body->getCollisionImage())
        return false;
    t.body = body;
    target.getPosition(t.T);
    if (CPlane* plane = target.getPlane())
    {
        t.targetPlane = plane;
        plane->getVelocity_wcs(t.Vt);
        t.movingAircraft = isPlaneMovingOrAirborne(plane);
    }
    else if (CPhysicsBody* vehicle = target.getVehicle())
    {
        const TVec3f velocity = vehicle->getAbsVelocity();
        set3(t.Vt, velocity[0], velocity[1], velocity[2]);
        // The aim is lifted from the object's origin by its target height, but only if the body
        // carries damage data; otherwise the origin itself is aimed at.
        if (const auto* damage = dynamic_cast<const CDamage*>(vehicle))
            t.T[1] += damage->getTargetHeight();
        t.shipOrTank = vehicle->getType() == GOT_TANK;
    }
    else if (CAerostat* aerostat = target.getAerostat())
    {
        t.aerostat = true;
        if (const auto* damage = dynamic_cast<const CDamage*>(aerostat))
            t.T[1] += damage->getTargetHeight();
    }
    else if (target.getShip())
        t.shipOrTank = true;
    // A target at rest has no course, so the direction is computed only for a nonzero velocity.
    if (dot(t.Vt, t.Vt) > 0)
        horizontal::unit(t.Vt, t.dT);
    t.speedT = length3(t.Vt);
    // Saved here because the rocket and gun aim steps may change t.T afterwards.
    t.T0 = t.T[1];
    return true;
}

void CPlaneAttackStaticTarget::readOwnState(const CPlane& aircraft, STick& t)
{
    t.cas = t.ai->getCAS();
    t.H = static_cast<float>(aircraft.getTrueAltitude());
    t.psiF = t.cas > 1 ? aircraft.getFoldedHeading() : 0.0f;
    aircraft.getVelocity_wcs(t.v);
    normalizedCopy3f(t.v, t.vhat);
    t.Vy = t.v[1];
    const double* at = aircraft.getPosition();
    set3(t.P, static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2]));
    aircraft.getHeadingVector(t.h);
    aircraft.getHeadingVectorHorizontal(t.hh);
    const double* m = aircraft.getWorldTransform();
    // The axes are taken from elements 0, 4 and 8 of the transform, three values each, skipping
    // every fourth. They are normalized below so that they serve as pure directions.
    set3(t.x, static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2]));
    set3(t.y, static_cast<float>(m[4]), static_cast<float>(m[5]), static_cast<float>(m[6]));
    set3(t.z, static_cast<float>(m[8]), static_cast<float>(m[9]), static_cast<float>(m[10]));
    normalize3f(t.x), normalize3f(t.y), normalize3f(t.z);
    SGunMuzzleState muzzle;
    aircraft.getGunMuzzleState(muzzle);
    for (int i = 0; i < 3; ++i)
    {
        t.M[i] = static_cast<float>(muzzle.position[i]);
        t.Vm[i] = static_cast<float>(muzzle.velocity[i]);
    }
    // A muzzle position within 1 cm of the world origin is taken as no data and replaced by the
    // aircraft's position. Likewise a near-zero bullet velocity becomes 800 m/s along the nose, so
    // the gun line always gets a value to work from.
    if (dot(t.M, t.M) < 0.0001f)
        copy3(t.M, t.P);
    if (dot(t.Vm, t.Vm) < 0.0001f)
        set3(t.Vm, 800 * t.h[0], 800 * t.h[1], 800 * t.h[2]);
}

// Must follow the aim point, since it reads t.A. The factor scales the firing distances in
// fireGuns. It stays 1 for point targets, and a moving aircraft below 10 m is treated as a ground
// target.
void CPlaneAttackStaticTarget::computePrecision(const CPlane& aircraft, STick& t)
{
    (void)aircraft;
    t.p = 1;
    if (m_nTargetID == -1)
        return;
    const SPlaneAISettings& settings = t.ai->getSettings();
    if (t.movingAircraft)
    {
        const float above = static_cast<float>(t.targetPlane->getTrueAltitude());
        if (above >= 10)
        {
            float toA[3];
            sub3(toA, t.A, t.P);
            normalize3f(toA);
            t.p = dot(toA, t.h) > 0 ? 1.0f : settings.planeFrontalAttackPrecisionFactor;
        }
        else
            t.p = settings.groundAttackPrecisionFactor;
    }
    if (t.aerostat)
        t.p = settings.balloonAttackPrecisionFactor;
    if (!t.movingAircraft && !t.aerostat)
        t.p = settings.groundAttackPrecisionFactor;
}

void CPlaneAttackStaticTarget::computeAimGeometry(STick& t, float dt)
{
    (void)dt;
    const bool guns = !m_bBombMode && !m_bRocketMode;
    // Guns are judged from the muzzle along the bullet line, bombs and rockets from the aircraft's
    // position along the nose. Mixing the two would add the muzzle offset to the angles.
    const float* from = guns ? t.M : t.P;
    sub3(t.toAim, t.A, from);
    sub3(t.toB, t.B, from);
    // Distances come before the normalization below, which would reduce them to 1. An offset of
    // (300, -400, 0) gives D = 500 and Dh = 300.
    t.D = length3(t.toAim);
    t.Dh = std::hypot(t.toAim[0], t.toAim[2]);
    horizontal::unit(t.toAim, t.u);
    normalize3f(t.toAim);
    normalize3f(t.toB);
    if (guns)
        normalizedCopy3f(t.Vm, t.ha);
    else
        normalizedCopy3f(t.h, t.ha);
    if (!m_bBombMode)
    {
        // The axis is perpendicular to both directions, so the angle about it is the full
        // deviation in space. The pitch plane angle below is taken about the aircraft's own z axis
        // instead.
        float axis[3] = {t.toAim[1] * t.ha[2] - t.toAim[2] * t.ha[1], t.toAim[2] * t.ha[0] - t.toAim[0] * t.ha[2],
                         t.toAim[0] * t.ha[1] - t.toAim[1] * t.ha[0]};
        normalize3f(axis);
        t.aimAngle = signedAngleDeg(t.toAim, t.ha, axis);
    }
    t.pitchPlaneAngle = signedAngleDeg(t.toAim, t.ha, t.z);
}

int32_t CPlaneAttackStaticTarget::status()
{
    CPlane* aircraft = getAircraft();
    if (!aircraft)
        return MANEUVER_RUNNING;
    const double* at = aircraft->getPosition();
    const float P[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
    float hh[3];
    aircraft->getHeadingVectorHorizontal(hh);
    if (m_nTargetID == -1)
    {
        // Until the first update the store count is still zero, and the test for no initial stores
        // would end the run before it began.
        if (m_bFirstUpdate)
            return MANEUVER_RUNNING;
        if (m_bBombMode)
        {
            // In bomb mode a point at exactly (0, 0, 0) counts as no target and finishes the run.
            if (m_vTargetPoint[0] == 0 && m_vTargetPoint[1] == 0 && m_vTargetPoint[2] == 0)
                return MANEUVER_FINISHED;
            float to[3];
            sub3(to, m_vTargetPoint, P);
            normalize3f(to);
            const float down[3] = {0, -1, 0};
            if (std::fabs(signedAngleDeg(hh, to, down)) > 95)
                return MANEUVER_FINISHED;
            if (m_bSalvoAll && aircraft->getBombsCount() > 0)
            {
                // While bombs of a full salvo are still aboard, the timer is kept at 10 s or more,
                // so the linger starts only once the last one has gone.
                m_fReleaseTimer = std::max(m_fReleaseTimer, kReleaseLinger);
                return MANEUVER_RUNNING;
            }
            if (!m_bSalvoAll && hasCargoDropsLeft(*aircraft))
                m_fReleaseTimer = std::max(m_fReleaseTimer, kReleaseLinger);
        }
        if (m_nInitialStores == 0)
            return MANEUVER_FINISHED;
        // With 4 stores at the start the run goes on while 4 remain. Once 3 or fewer are left, it
        // lasts until the release timer falls below zero.
        if (aircraft->getBombsCount() >= m_nInitialStores)
            return MANEUVER_RUNNING;
        return m_fReleaseTimer < 0 ? MANEUVER_FINISHED : MANEUVER_RUNNING;
    }
    const CObjectRef target = targetRef(*this, m_nTargetID);
    float position[3];
    target.getPosition(position);
    float to[3], unit[3];
    sub3(to, position, P);
    horizontal::unit(to, unit);
    const float c = dot(hh, unit);
    // c is the cosine of the horizontal angle to the target, so 0.5 means within 60 degrees of the
    // nose. Outside that the run is over, even during a hold, except for guns or rockets against
    // an aerostat, where it may come round again.
    if (c >= 0.5f || (!m_bBombMode && target.getAerostat()))
    {
        // The hold keeps the run alive over a destroyed target, so a salvo just ordered is not cut
        // short by the run ending.
        if (m_fHoldTimer >= 0)
            return MANEUVER_RUNNING;
        return target.isDestroyed() ? MANEUVER_FINISHED : MANEUVER_RUNNING;
    }
    return MANEUVER_FINISHED;
}

float CPlaneAttackStaticTarget::commandedAltitude(float wanted, float ownY, float height)
{
    // ownY - height is the ground level below. At 500 m with 420 m of clearance it is 80, so the
    // floor is 110: a wanted 90 becomes 110, while 200 stays.
    return std::max(ownY - height + 30, wanted);
}

bool CPlaneAttackStaticTarget::hasPendingRequest() const
{
    CPlaneAI* ai = getAI();
    if (!ai)
        return false;
    const std::deque<SFireRequest>& requests = ai->getFireRequests();
    // Only the front request counts. A pause there does not block new requests, but a gun safety
    // request does, so firing waits until it has left the front.
    return !requests.empty() && requests.front().kind != FIRE_PAUSE;
}
} // namespace AI
