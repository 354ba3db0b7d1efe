// The step every turret state shares and the engagement of its target.
#include "ai/ground/TurretState.h"

#include "ai/ground/TurretQueries.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

// Runs one control step of a turret gunner: the fire request is dropped, a target is searched for
// when due, and the gunner then engages it or goes back to rest. update drives this; it gets an
// object id from the virtual selectTarget, resolves it to a body and hands that to engageTarget,
// which aims through the aim solver and sets the fire request. The target is kept as an id, -1 for
// none, and looked up again each step. The turret's report record is shared with the selecting
// states, so that they space their messages together.
void sendGunnerMessage(CPhysicsBody* from, CPhysicsBody* to, uint32_t kind, int32_t objectId, int32_t param2)
{
    if (!from || !to)
        return;
    SObjectMessage message;
    message.m_uKind = kind;
    message.m_iParam1 = objectId;
    message.m_iParam2 = param2;
    from->sendMessage(to, message);
}

bool hasPlayerCrew(CPhysicsBody* body)
{
    const auto* carrier = controlledOf(body);
    const CBot* crew = carrier ? carrier->getCrewMember() : nullptr;
    return crew && crew->isPlayerControlled();
}

CTurretState::CTurretState(int32_t id, CTurretAI* owner) : CState<CTurretAI>(id, owner) {}

// Sets the search flag, so the first update searches without waiting for the search time. The
// stored event is left alone, because derived states read their order from it after calling this.
void CTurretState::enter(int32_t previousId)
{
    (void)previousId;
    m_fSearchTimer = 0;
    m_iCurrentTarget = -1;
    m_bSearchNow = true;
    m_fErrorTimer = kErrorTimerAtEntry;
}

void CTurretState::exit(int32_t nextId)
{
    (void)nextId;
    m_fSearchTimer = 0;
    m_iCurrentTarget = -1;
    m_bSearchNow = false;
    m_fErrorTimer = kErrorTimerAtEntry;
    getOwner()->setSeatFlag(false);
}

int32_t CTurretState::getNextStateId()
{
    // A request is used up by reading it: with 5 requested, the first call returns 5 and the next
    // one the own id. Derived versions therefore call this once and keep the result. Only the
    // first word is cleared; the rest of the event stays.
    const int32_t next = m_StoredEvent.words[0];
    if (next < 0)
        return getId();
    m_StoredEvent.words[0] = -1;
    return next;
}

const double* CTurretState::turretPosition() const
{
    static const double kOrigin[3] = {0, 0, 0};
    const CTurret* t = turret();
    // Elements 12 to 14 of the transform are the position.
    return t ? t->getWorldTransform() + 12 : kOrigin;
}

float CTurretState::attackDistance(bool air, bool ground) const
{
    const CTurret* t = turret();
    return t ? t->getAttackDistance(air, ground) : 0.0f;
}

float CTurretState::ownAttackDistance() const
{
    return attackDistance(getOwner()->searchAirTargets(), getOwner()->searchLandTargets());
}

void CTurretState::gatherOwnKinds(float radius, TTurretTargets& list) const
{
    CTurretAI& ai = *getOwner();
    ai.gatherTargets(turretPosition(), radius, false, list, ai.searchAirTargets(), ai.searchLandTargets());
}

CPhysicsBody* CTurretState::bodyOf(int32_t id) const
{
    ISimulationHost* h = host();
    return h && id != -1 ? physicsBodyOf(h->getObjectByGID(id)) : nullptr;
}

int32_t CTurretState::idOf(const CPhysicsBody* body) { return body ? body->getGID() : -1; }

void CTurretState::update(double dt)
{
    CTurretAI& ai = *getOwner();
    CTurret* t = turret();
    // Firing has to be earned anew each step: any path below that does not reach the end of
    // engageTarget leaves the request off.
    holdFire();
    m_fSearchTimer += static_cast<float>(dt);
    if (!t)
        return;
    if (ai.isEjectRequested())
        m_iCurrentTarget = -1;
    else
    {
        // The flag forces a search at once; otherwise the timer decides. A forced search does not
        // restart the timer, so a timed one may follow soon after.
        bool search = m_bSearchNow;
        if (m_fSearchTimer > ai.getMaxSearchTime())
        {
            m_fSearchTimer = 0;
            search = true;
        }
        if (search)
        {
            // A turret without ammunition gets no target, which sends the gunner to rest.
            m_iCurrentTarget = t->groupHasAmmo(-1, true) ? selectTarget(static_cast<float>(dt)) : -1;
            m_bSearchNow = false;
        }
    }

    // True means that the time on target is dropped at the end of this step. engageTarget sets it
    // to false to keep that time.
    bool keepAimHold = true;
    const bool operational = isOperational(*t);
    // The seat flag gives one more pass here after the target is lost: the flag is cleared unless
    // a kept user direction holds it, and once it is clear the next step goes to rest.
    if ((m_iCurrentTarget >= 0 || ai.getSeatFlag()) && operational)
    {
        if (m_iCurrentTarget >= 0)
            ai.setSeatFlag(true);
        else if (!t->holdsKeptUserDirection())
            ai.setSeatFlag(false);
        if (m_iCurrentTarget >= 0)
            t->clearKeptUserDirections();
        onSeatFlag(ai.getSeatFlag());
        // Nobody aims or fires until the gunner stands; until then each step only repeats the
        // request.
        if (ai.isStanding())
        {
            if (CPhysicsBody* target = bodyOf(m_iCurrentTarget))
            {
                const CDamage* damage = getDamagePart(target);
                // A target without a damage part counts as alive here.
                if (!damage || damage->getHealth() >= kDestroyedHealth)
                    engageTarget(static_cast<float>(dt), target, keepAimHold);
                else
                    onTargetDestroyed();
            }
        }
        else
            ai.requestStand();
    }
    else
        rest();
    if (keepAimHold)
    {
        m_bAimed = false;
        m_fAimedTime = 0;
    }
}

void CTurretState::rest()
{
    CTurretAI& ai = *getOwner();
    CTurret& t = *turret();
    ai.setSeatFlag(false);
    CTurretAimSolver* s = solver();
    // Asked before getCurrentAim, so the angles below are read after this call.
    const bool explicitSight = s && s->targetGunSightPoint();
    holdFire();
    double pitch = 0, yaw = 0;
    const bool aim = s && s->getCurrentAim(&pitch, &yaw);
    if (explicitSight && isOperational(t))
    {
        if (!ai.isStanding())
            ai.requestStand();
    }
    else if (aim && t.getBodyTicks() > kSitMinimumTicks)
    {
        // The larger of the two angles decides: yaw 1 and pitch 1.5 degrees seat the gunner, yaw 1
        // and pitch 3 degrees make him stand until the gun has come closer.
        if (std::max(std::fabs(yaw), std::fabs(pitch)) < kSitAimError)
            ai.requestSit();
        else if (!ai.isStanding())
            ai.requestStand();
    }
}

void CTurretState::onTargetDestroyed()
{
    CTurret& t = *turret();
    m_iCurrentTarget = -1;
    m_bSearchNow = true;
    if (CPhysicsBody* parent = t.getParent())
    {
        const auto* carrier = controlledOf(parent);
        const CBot* crew = carrier ? carrier->getCrewMember() : nullptr;
        // Outside aircraft any crew member is enough and the message carries the vehicle's id; in
        // an aircraft the crew member must be the player's and the turret's id is sent.
        if (parent->getType() != GOT_PLANE && crew)
            sendGunnerMessage(parent, parent, GUNNER_MSG_TARGET_DESTROYED, parent->getGID());
        else if (parent->getType() == GOT_PLANE && crew && crew->isPlayerControlled())
            sendGunnerMessage(parent, parent, GUNNER_MSG_TARGET_DESTROYED, t.getGID());
    }
    // Cleared even when no message was sent, so that the next target can be announced afresh.
    STurretGunnerReports& reports = t.getGunnerReports();
    reports.m_iAnnouncedTarget = -1;
    reports.m_iFiredAtTarget = -1;
}

void CTurretState::engageTarget(float dt, CPhysicsBody* target, bool& keepAimHold)
{
    CTurretAI& ai = *getOwner();
    CTurret* t = turret();
    CTurretAimSolver* s = solver();
    if (!t || !s || !target)
        return;
    t->ceaseFire();
    const double* P = turretPosition();
    const bool ground = isGroundOrNavalVehicleType(target->getType());
    double A[3];
    auto aimPoint = [&] {
        std::copy(target->getPosition(), target->getPosition() + 3, A);
        if (ground)
        {
            const CDamage* damage = getDamagePart(target);
            // Index 1 is the height: a ground target at height 10 without a damage part is aimed
            // at 11.25.
            A[1] += damage ? damage->getTargetHeight() : kDefaultTargetHeight;
        }
    };
    aimPoint();
    const int32_t gun = s->selectGunIndexForTarget(A);
    if (gun < 0)
        return;
    const double distance = std::hypot(A[0] - P[0], A[1] - P[1], A[2] - P[2]);
    // The gun's scale shortens or stretches the state's distance: 800 m with a scale of 0.5 lets
    // this gun engage up to 400 m.
    if (distance > ai.getFireRangeScale(gun) * getSearchDistance())
        return;
    TVec3f velocity = target->getAbsVelocity();
    if (const CPhysicsBody* root = t->getRootBody(); root && root != t)
    {
        const TVec3f own = root->getAbsVelocity();
        // The lead needs the velocity relative to the carrier: a target at 100 m/s ahead of a
        // carrier doing 80 m/s the same way leaves 20 m/s.
        for (int i = 0; i < 3; ++i)
            velocity[i] -= own[i];
    }
    aimPoint();

    // Counts engaged time only, since steps that returned above do not reach it. The preferred gun
    // is chosen again at the same moment as the aim error.
    m_fErrorTimer += dt;
    if (m_fErrorTimer >= ai.getErrorChangeTime())
    {
        s->updateAimError(ai.getOverloadCoef() * ai.getGunnerOverload() + ai.getAimErrorCoef());
        m_fErrorTimer = 0;
        ai.setPreferredGun(s->selectGunForTarget(A));
    }
    s->setTarget(A, velocity.data(), target->getType());
    double pitch = 0, yaw = 0;
    // A blocked line of fire also loses the time on target, because keepAimHold is still true.
    if (!t->isLineOfFireClear() || !s->getCurrentAim(&pitch, &yaw))
        return;

    const double e = std::max(std::fabs(yaw), std::fabs(pitch));
    // The miss limit tightens with distance: 2.5 m at 100 m is about 1.4 degrees. The angle limit
    // rules at very short range and keeps the tangent from turning negative past 90 degrees, where
    // it would pass the test.
    if (e < kOnTargetAngle && std::tan(e) * distance < kOnTargetMiss)
    {
        m_bAimed = true;
        keepAimHold = false;
        m_fAimedTime += dt;
    }
    bool fire = false;
    if (m_bAimed && m_fAimedTime > ai.getMaxWaitTime())
    {
        fire = true;
        STurretGunnerReports& reports = t->getGunnerReports();
        if (reports.m_iFiredAtTarget != target->getGID())
        {
            CPhysicsBody* parent = t->getParent();
            if (reports.isReportDue(t->getBodyTicks(), kGunnerReportSpacing) && hasPlayerCrew(parent))
            {
                sendGunnerMessage(parent, parent, GUNNER_MSG_FIRING, t->getGID());
                reports.m_iReportTick = t->getBodyTicks();
            }
            // Noted even when the report was not due, so the message for this target is then
            // skipped, not postponed.
            reports.m_iFiredAtTarget = target->getGID();
        }
    }
    else if (m_bAimed)
        keepAimHold = false;
    ai.setFireRequest(fire);
}
} // namespace AI
