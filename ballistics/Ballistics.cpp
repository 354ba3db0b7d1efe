// Ballistic bodies: release, the free step (arming, tail, timers, flight),
// detonation by batch explosions, and the rockets.
#include "ballistics/Ballistics.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchHost.h"
#include "ballistics/ProjectileParameters.h"
#include "ballistics/VectorMath.h"

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SimulationSystem
{
using namespace BallisticsMath;

namespace
{
// Carries a projectile from its carrier to its end: engine animation while attached, then timers,
// fuse arming and flight once free, and at last a batch item created by the host. The flight
// object holds the trajectory, and its parameter block is shared through m_pParameters, so fuse,
// delay and engine values are changed there in place. Each change of the flight's speed must be
// followed by refreshVelocity, because velocity is handed out from a float copy. Detonation goes
// through the virtual explode, which the cumulative rocket replaces with a jet. Most methods
// accept a missing flight, but freeStep and hitHere do not.
constexpr float kEngineEffectFloor = 0.01f;
constexpr float kFlameThrust = 0.99f;
constexpr float kMinRestartSpeed = 0.01f;  // m/s
constexpr float kExplosionOffset = 0.01f;  // m off the surface
constexpr float kEngineTriggerLife = 1.0f; // s a triggered projectile stays
constexpr float kMinMassForAnimation = 0.00001f;
constexpr float kRocketThrustSound = 0.1f;
constexpr float kSoundHigh = 0.8f;
constexpr float kSoundLow = 0.5f;
constexpr int32_t kExplosionItemSize = 208;
constexpr int32_t kBulletItemSize = 288;
// Argument flag words as the renderer takes them.
constexpr uint16_t kFlagsState = 2;
constexpr uint16_t kFlagsScale = 4;
constexpr uint16_t kFlagsVane = 128;
constexpr uint16_t kFlagsLinear = 1;

float lengthOf(const double v[3])
{
    return static_cast<float>(Math::length3(v));
}

IBatchHost* batchHostOf(const CGameObject* object)
{
    // Null when the owner is not a batch host, so each caller tests the result before using it.
    return dynamic_cast<IBatchHost*>(object->getOwner());
}
} // namespace

CBallistics::CBallistics(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CAttachedObject(gid, networkType, owner, typeCode)
{
}

CBallistics::~CBallistics() = default;

bool CBallistics::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // On failure neither flight nor parameters exist; the null tests in the other methods cover
    // that state.
    if (!initStore(reader, attributes))
        return false;
    m_iVaneArg = reader->GetVarInt("VertushkaArg", kDefaultVaneArg);
    m_iVaneHideArg = reader->GetVarInt("VertushkaHideArg", kDefaultVaneHideArg);
    m_iStabiliserArg = reader->GetVarInt("StabAnimArg", 0);
    m_fStabiliserTime = reader->GetVarFloat("StabAnimTime", 0.0f);
    // The timer starts full and counts down in stabiliserStep, so the stabiliser begins at 0.
    m_fStabiliserTimer = m_fStabiliserTime;

    m_Terrain.init(getLandscape());
    m_pFlight = std::make_unique<Kestrin::CBullet>();
    m_pFlight->init(&m_Terrain);
    // The configuration is read into the block the flight hands out, so the flight has to be
    // created and initialised before this.
    m_pParameters = m_pFlight->getBulletParameters();
    readProjectileConfig(*m_pParameters, reader);

    m_fLifeTime = reader->GetVarFloat("LiveTime", 60.0f);
    m_fExplodeTimer = reader->GetVarFloat("ExplodeTime", 0.0f);
    m_bExternalHitDelay = reader->GetVarBoolean("ExplosionExternalControl", false);
    // A time of 0 or a non-finite one means no timed explosion; the timer may still count down,
    // but nothing looks at it.
    m_bTimedExplosion = m_fExplodeTimer != 0 && std::isfinite(m_fExplodeTimer);
    return true;
}

bool CBallistics::uninit()
{
    // The pointer came from the flight, so it is dropped before the flight is destroyed.
    m_pParameters = nullptr;
    m_pFlight.reset();
    return CAttachedObject::uninit();
}

const double* CBallistics::getPosition() const
{
    // The flight's position counts only for a free projectile simulated here; on a carrier, or as
    // a replica, the base's pose is the valid one.
    if (m_pFlight && !getParent() && !isNetReplica())
        return m_pFlight->getPosition();
    return CAttachedObject::getPosition();
}

const float* CBallistics::getVelocity() const
{
    if (m_pFlight && !getParent() && !isNetReplica())
        return m_Velocity;
    return CAttachedObject::getVelocity();
}

// Narrows the flight's double speed into m_Velocity, to which getVelocity returns a pointer. It
// follows every simulation step and every setPositionAndVelocity; without it, readers would get
// the speed of an earlier step.
void CBallistics::refreshVelocity()
{
    if (!m_pFlight)
        return;
    const double* v = m_pFlight->getSpeed();
    for (int i = 0; i < 3; ++i)
        m_Velocity[i] = static_cast<float>(v[i]);
}

bool CBallistics::isFuseArmed() const
{
    const Kestrin::BulletParameters* p = m_pParameters;
    // There are two ways to be armed: without an arm delay the vane must have set m_bArmed, with
    // one the countdown must have reached 0. armingStep keeps m_bArmed false in the delay case, so
    // m_bArmed alone does not tell whether the fuse is armed.
    return p && ((p->m_bArmed && !p->m_bArmDelay) || (p->m_fFuseArmDelay <= 0 && p->m_bArmDelay));
}

// A running engine puts thrust at 1 at once; after it stops, thrust fades by fadeRate per second.
// The flame cycles only while thrust is above 0.99, so it goes out long before the thrust does: at
// a rate of 0.125, after about 0.08 s against 8 s. A stopped projectile has both at 0 immediately.
void CBallistics::thrustAndFlame(float timeStep, float fadeRate, bool engine)
{
    if (isStopped())
    {
        setThrustValue(0);
        setFlameValue(0);
        return;
    }
    if (engine)
    {
        setThrustValue(1);
        setFlameValue(nextFlame(getFlameValue()));
        return;
    }
    if (getThrustValue() > 0)
        setThrustValue(std::clamp(getThrustValue() - timeStep * fadeRate, 0.0f, 1.0f));
    setFlameValue(getThrustValue() > kFlameThrust ? nextFlame(getFlameValue()) : 0.0f);
}

void CBallistics::thrustStep(float timeStep)
{
    bool engine = isEngineOn();
    // On the carrier the switch alone decides; in flight the engine must also still have an effect
    // above the floor, so a burnt-out motor fades although the switch stays on.
    if (!getParent())
        engine = engine && m_pFlight && m_pFlight->getEngineEffect() > kEngineEffectFloor;
    const float stopTime = m_pParameters ? m_pParameters->m_fEngineEffectStopTime : 8.0f;
    // The floor of 0.1 s keeps a stop time of 0 from dividing by zero; such an engine fades at 10
    // per second.
    thrustAndFlame(timeStep, 1.0f / std::max(stopTime, 0.1f), engine);
}

void CBallistics::update(float timeStep)
{
    m_fLastStep = timeStep;
    thrustStep(timeStep);
    // freeStep uses the flight and its parameters without testing them, so this check must stay
    // ahead of it; init sets the two together.
    if (getParent() || !m_pFlight)
        return;
    freeStep(timeStep);
}

// Makes up a contact for explosions that touch nothing: the flight's position with a normal
// pointing up. With the usual offset the explosion therefore sits 0.01 m above the projectile.
SContactPoint CBallistics::hitHere() const
{
    SContactPoint hit{};
    const double* p = m_pFlight->getPosition();
    std::copy(p, p + 3, hit.m_Point);
    hit.m_Normal[0] = hit.m_Normal[2] = 0;
    hit.m_Normal[1] = 1;
    return hit;
}

// One step of a released projectile. The order matters: life runs even when stopped, arming comes
// before the timers so that a fuse armed in this step can already fire in it, and the flight moves
// last. A timer that goes off ends the step before the projectile moves.
void CBallistics::freeStep(float timeStep)
{
    Kestrin::BulletParameters& p = *m_pParameters;
    const double* at = m_pFlight->getPosition();
    std::copy(at, at + 3, m_LastPosition);
    m_fLifeTime -= timeStep;
    // Only marks the object; the rest of this step still runs, so a timer or a detonation can
    // still take effect.
    if (m_fLifeTime < 0)
        markForRemoval(true);
    // A stopped projectile only lives out its remaining time. The skip flag, set by restartFlight,
    // costs exactly one step and is cleared here.
    if (isStopped() || m_bSkipStep)
    {
        m_bSkipStep = false;
        return;
    }
    armingStep(timeStep, lengthOf(m_pFlight->getSpeed()));
    if (hasStabiliserStep())
        stabiliserStep(timeStep);

    if (p.m_bFuseActive)
        m_fExplodeTimer -= timeStep;
    if (m_bTimedExplosion && m_fExplodeTimer < 0)
    {
        if (p.m_bFuseActive && isLive())
            explode(MT_DUMMY, hitHere());
        // Stopped rather than removed: the timer is below 0 here, so the value passed exceeds the
        // life left, and stop, keeping the smaller, leaves that life as it is.
        stop(m_LastPosition, m_fLifeTime - m_fExplodeTimer);
        return; // a stopped projectile stands still
    }
    // The trigger's countdown starts only once the fuse is armed, so the time spent arming comes
    // on top of it.
    if (p.m_iEngineTrigger != 0 && isFuseArmed())
    {
        p.m_fEngineTriggerCountdown -= timeStep;
        if (p.m_fEngineTriggerCountdown <= 0)
        {
            const SContactPoint hit = hitHere();
            if (p.m_bFuseActive && isLive())
            {
                // Cleared before explode, which would otherwise pass the configured hit delay on
                // to the explosion item.
                p.m_fHitDefaultDelay = 0;
                explode(MT_DUMMY, hit);
            }
            stop(hit.m_Point, kEngineTriggerLife);
            return;
        }
    }
    // The flight is held back until the body has counted 2 ticks, while life, arming and the
    // timers above already run.
    if (getBodyTicks() >= 2)
    {
        const int32_t result = m_pFlight->simulation(timeStep);
        refreshVelocity();
        // A flight that is over is removed silently; one that reports detonation explodes if the
        // fuse is active and the object live, and is removed either way.
        if (result == Kestrin::CBullet::FLIGHT_OVER)
            markForRemoval(true);
        else if (result == Kestrin::CBullet::FLIGHT_DETONATE)
        {
            if (p.m_bFuseActive && isLive())
                explode(MT_DUMMY, hitHere());
            markForRemoval(true);
        }
    }
    if (isDebug())
        if (IBatchHost* host = batchHostOf(this))
        {
            float v[3] = {m_Velocity[0], m_Velocity[1], m_Velocity[2]};
            const float speed = normalise(v);
            // Rounding can push the dot product slightly beyond 1, where acos gives NaN, hence the
            // clamp; a projectile at rest shows 0.
            const float angle = speed > 0 ? std::acos(std::clamp(dot(v, m_pFlight->getDirection()), -1.0f, 1.0f)) : 0.0f;
            char text[128];
            std::snprintf(text, sizeof text, kBallisticsDebugText, m_pFlight->getDistance(), speed, angle);
            host->debugOutput(text);
        }
}

void CBallistics::armingStep(float timeStep, float speed)
{
    Kestrin::BulletParameters* p = m_pParameters;
    if (!p || !p->m_bFuseActive)
        return;
    // With an arm delay, time alone arms the fuse: the countdown stops at 0, and the vane is held
    // at 0 and never sets m_bArmed.
    if (p->m_bArmDelay)
    {
        if (p->m_fFuseArmDelay > 0)
            p->m_fFuseArmDelay = std::max(p->m_fFuseArmDelay - timeStep, 0.0f);
        p->m_bArmed = false;
        p->m_fVaneAngle = 0;
        return;
    }
    // Arming latches: once armed, neither the threshold nor the vane angle changes any more.
    if (p->m_bArmed)
        return;
    if (p->m_fEngineThrust > 0)
        p->m_fArmingThreshold = kRocketArmingTurn;
    else
    {
        // Without engine thrust, the hit delay moves the threshold between the two limits: 0 s
        // gives the instant one, 2.5 s the midpoint, 5 s or more the rocket's. It is worked out
        // anew each step until armed, so a delay set in flight still counts.
        const float b = std::clamp(p->m_fHitDefaultDelay * 0.2f, 0.0f, 1.0f);
        p->m_fArmingThreshold = (1 - b) * kInstantFuseArmingTurn + b * kRocketArmingTurn;
    }
    // Speed times step is the distance flown, so the vane turns with metres travelled and a faster
    // projectile arms sooner.
    p->m_fVaneAngle += speed * kVaneDegreesPerMetre * timeStep;
    if (p->m_fVaneAngle > p->m_fArmingThreshold)
        p->m_bArmed = true;
}

void CBallistics::stabiliserStep(float timeStep)
{
    if (m_iStabiliserArg <= 0)
    {
        m_fStabiliserValue = 0;
        return;
    }
    m_fStabiliserTimer -= timeStep;
    // Tested first, so a configured time of 0 gives 1 at once and never reaches the division
    // below. With a time of 2 s and 1.5 s left, the value is 0.25.
    if (m_fStabiliserTimer <= 0)
    {
        m_fStabiliserTimer = 0;
        m_fStabiliserValue = 1;
    }
    else if (m_fStabiliserTimer >= m_fStabiliserTime)
        m_fStabiliserValue = 0;
    else
        m_fStabiliserValue = (m_fStabiliserTime - m_fStabiliserTimer) / m_fStabiliserTime;
}

void CBallistics::collectArgValues(TAnimationVals& list)
{
    addYoungStoreArg(list);
    const Kestrin::BulletParameters* p = m_pParameters;
    if (p)
    {
        if (p->m_iVisualArg != 0)
            addAnimationVal(list, p->m_iVisualArg, isStopped() ? 1.0f : 0.0f, kFlagsState);
        // Mass takes precedence over size: the size argument is sent only when there is no mass
        // animation or the initial mass is too small to divide by. A mass of 80 out of 100 gives
        // 0.8.
        if (p->m_iMassAnimation != 0 && p->m_fInitialMass > kMinMassForAnimation)
            addAnimationVal(list, p->m_iMassAnimation, p->m_fMass / p->m_fInitialMass, kFlagsScale);
        else if (p->m_iSizeArg != 0)
            addAnimationVal(list, p->m_iSizeArg, p->m_fSizeArgValue, kFlagsScale);
    }
    if (getThrustArg() != 0)
        addAnimationVal(list, getThrustArg(), getThrustValue(), kFlagsState);
    if (getFlameArg() != 0)
        addAnimationVal(list, getFlameArg(), getFlameValue(), 0);
    if (p)
    {
        // An armed vane is only hidden and its turn is no longer sent; until then the turn is a
        // fraction of a revolution, so 450 degrees gives 0.25.
        if (p->m_bArmed)
            addAnimationVal(list, m_iVaneHideArg, 1.0f, kFlagsVane);
        else
        {
            addAnimationVal(list, m_iVaneHideArg, 0.0f, kFlagsVane);
            addAnimationVal(list, m_iVaneArg, std::fmod(p->m_fVaneAngle, 360.0f) / 360.0f, kFlagsVane);
        }
    }
    if (m_iStabiliserArg != 0)
        addAnimationVal(list, m_iStabiliserArg, m_fStabiliserValue, 0);
}

void CBallistics::collectAnimArgs(TArgTable& table)
{
    // Calls the physics body directly, passing over CAttachedObject's version, because the flame
    // is advanced below from the thrust found in the table.
    CPhysicsBody::collectAnimArgs(table);
    auto put = [&table](int32_t id, float value, uint16_t flags) {
        // An entry already present under this id is overwritten whole, flags included.
        table.findOrInsert(id) = SAnimationVal{id, value, 0.0f, flags, 0, 0};
    };
    const int32_t thrust = table.findIndex(getThrustArg());
    // Without a thrust entry the flame is neither advanced nor put in the table.
    if (thrust >= 0 && getFlameArg() != 0)
    {
        setFlameValue(table.value(thrust).m_fValue > kFlameThrust ? nextFlame(getFlameValue()) : 0.0f);
        put(getFlameArg(), getFlameValue(), 0);
    }
    if (const Kestrin::BulletParameters* p = m_pParameters)
    {
        if (p->m_bArmed)
            put(m_iVaneHideArg, 1.0f, kFlagsVane);
        else
        {
            put(m_iVaneHideArg, 0.0f, kFlagsVane);
            put(m_iVaneArg, std::fmod(p->m_fVaneAngle, 360.0f) / 360.0f, kFlagsVane);
        }
    }
    if (m_iStabiliserArg != 0)
        put(m_iStabiliserArg, m_fStabiliserValue, kFlagsLinear);
}

void CBallistics::networkUpdate(float timeStep, float delay)
{
    CAttachedObject::networkUpdate(timeStep, delay);
    if (getParent())
        return;
    // For a replica this is the velocity of the base, not of the local flight, so vane and
    // stabiliser follow the motion the base holds.
    const float* v = getVelocity();
    armingStep(timeStep, length(v));
    stabiliserStep(timeStep);
}

void CBallistics::fillFreeState(SBodyRenderRecord& record, float roll) const
{
    if (!m_pFlight)
        return;
    SBodyState& s = record.m_State;
    const double* p = m_pFlight->getPosition();
    const double* v = m_pFlight->getSpeed();
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = p[i];
        s.m_Velocity[i] = static_cast<float>(v[i]);
        // No spin is reported; the roll built into the orientation is all that shows the
        // projectile turning.
        s.m_AngularVelocity[i] = 0;
    }
    orientationFromDirection(m_pFlight->getDirection(), roll, s.m_Orientation);
}

void CBallistics::fillRootRenderState(SBodyRenderRecord& record)
{
    // The flight's angle enters the orientation with its sign reversed. Without a flight the
    // record is left untouched.
    if (m_pFlight)
        fillFreeState(record, -m_pFlight->getAngle());
}

void CBallistics::fillChildRenderState(SBodyRenderRecord& record)
{
    CAttachedObject::fillChildRenderState(record);
    // Written after the base has filled the record, so that the parameters' current mass is the
    // one that stands.
    if (m_pParameters)
        record.m_State.m_fMass = m_pParameters->m_fMass;
}

// Half the distance covered in the last step: 300 m/s over 0.02 s gives 3 m. getBoundsCenter moves
// the centre forward by the same amount, so the sphere reaches from the projectile to 6 m ahead
// and a fast one is not treated as a point.
float CBallistics::getRadius(bool) const
{
    return length(m_Velocity) * m_fLastStep * 0.5f;
}

void CBallistics::getBoundsCenter(bool hitImage, float out[3]) const
{
    out[0] = getRadius(hitImage);
    out[1] = out[2] = 0;
}

int32_t CBallistics::setMotionWithRoll(const double position[3], const float velocity[3], const float direction[3],
                                       float roll)
{
    if (!m_pFlight)
        return 1;
    m_pFlight->setPositionAndVelocity(position, velocity, direction, roll);
    refreshVelocity();
    return 0;
}

int32_t CBallistics::setMotion(const double position[3], const float velocity[3], const float direction[3])
{
    // Keeps the roll the flight has now; without a flight there is no angle to read, and the
    // answer is 1.
    return m_pFlight ? setMotionWithRoll(position, velocity, direction, m_pFlight->getAngle()) : 1;
}

bool CBallistics::aimAt(float outDirection[3], const double from[3], const double to[3],
                        const Kestrin::CEarth_Terrain* terrain, float* outTime, float value)
{
    // The terrain is passed on as given; unlike predictImpact and aim, a null one is not replaced
    // by the projectile's own.
    return m_pParameters && Kestrin::CBullet::Aim(outDirection, *m_pParameters, from, to, terrain, outTime, value);
}

bool CBallistics::predictImpact(double outPoint[3], const Kestrin::CEarth_Terrain* terrain, float limit)
{
    // Starts from the flight's present state, whereas aim takes start and velocity from the caller
    // and needs only the parameters.
    return m_pFlight && m_pFlight->AimSimulation(outPoint, terrain ? terrain : &m_Terrain, limit);
}

bool CBallistics::aim(double outPoint[3], const double start[3], const double velocity[3],
                      const Kestrin::CEarth_Terrain* terrain, float* outTime, float limit) const
{
    return m_pParameters && Kestrin::CBullet::AimFromState(*m_pParameters, start, velocity,
                                                           terrain ? terrain : &m_Terrain, limit, outPoint, outTime);
}

void CBallistics::setInert(bool inert, bool flag, float value)
{
    CAttachedObject::setInert(inert, flag, value);
    if (m_pParameters)
    {
        m_pParameters->m_bReleaseFlag = flag;
        m_pParameters->m_fReleaseValue = value;
    }
}

void CBallistics::stop(const double position[3], float remainingLife)
{
    // A second stop changes nothing, neither the position nor the remaining life.
    if (isStopped())
        return;
    if (m_pFlight)
    {
        const float still[3] = {0, 0, 0};
        m_pFlight->setPositionAndVelocity(position, still, nullptr, m_pFlight->getAngle());
        refreshVelocity();
    }
    setStopped();
    // Life can only be shortened: with 40 s left, a value of 1 leaves 1 s, while a value of 60
    // leaves 40 s. freeStep counts the rest down and then marks the projectile for removal.
    m_fLifeTime = std::min(m_fLifeTime, remainingLife);
}

void CBallistics::setEngineOn(bool on)
{
    CAttachedObject::setEngineOn(on);
    if (m_pParameters)
        m_pParameters->m_fEngineOn = on ? 1.0f : 0.0f;
}

void CBallistics::setHitDelay(float seconds)
{
    // Ignored unless the configuration sets "ExplosionExternalControl". The new value also shifts
    // the arming threshold of an unpowered projectile that is not armed yet.
    if (m_bExternalHitDelay && m_pParameters)
        m_pParameters->m_fHitDefaultDelay = seconds;
}

bool CBallistics::restartFlight(const float velocity[3], const double position[3])
{
    if (length(velocity) >= kMinRestartSpeed)
    {
        // The next freeStep is skipped, so the projectile stays at the given position for one step
        // before it flies on.
        m_bSkipStep = true;
        if (m_pFlight)
        {
            m_pFlight->setPositionAndVelocity(position, velocity, nullptr, m_pFlight->getAngle());
            refreshVelocity();
        }
        return false;
    }
    // With a positive destroy time the spent projectile lies where it stopped for at most that
    // long; otherwise it goes at once.
    if (m_pParameters && m_pParameters->m_fTimeToDestroy > 0)
        stop(position, m_pParameters->m_fTimeToDestroy);
    else
        markForRemoval(true);
    return true;
}

// Kinds met in flight share the name of their plain counterpart. An unknown kind gives an empty
// name, which explodeWith refuses, so nothing is created.
const char* CBallistics::getExplosionName(int32_t kind) const
{
    const Kestrin::BulletParameters* p = m_pParameters;
    if (!p)
        return "";
    switch (kind)
    {
    case MT_DUMMY:
        return p->m_sHitDummy;
    case MT_WATER:
        return p->m_sHitWater;
    case MT_GROUND:
        return p->m_sHitGround;
    case MT_FOREST:
        return p->m_sHitForest;
    case MT_BUILDING:
        return p->m_sHitBuilding;
    case MT_ARMOR:
    case MT_INFLIGHT_ARMOR:
        return p->m_sHitArmor;
    case MT_METAL:
    case MT_INFLIGHT_METAL:
        return p->m_sHitMetal;
    case MT_MISC:
    case MT_INFLIGHT_MISC:
        return p->m_sHitMisc;
    default:
        return "";
    }
}

bool CBallistics::explode(int32_t kind, const SContactPoint& hit)
{
    return explodeWith(kind, hit, getExplosionName(kind), kExplosionOffset);
}

bool CBallistics::explodeWith(int32_t kind, const SContactPoint& hit, const char* name, float offset)
{
    const Kestrin::BulletParameters* p = m_pParameters;
    if (m_bExternalHitDelay && !(p && p->m_bFuseActive) && !isFuseArmed())
        return false;
    // Nothing explodes with an unarmed fuse, without a name, on a replica or a second time.
    // Refusal here leaves m_bExploded unset, so a later hit may still succeed.
    if (!p || !isFuseArmed() || !name || !*name || isNetReplica() || m_bExploded)
        return false;
    // Set before the item is requested: if the host is missing or returns none, the projectile
    // still counts as exploded and does not try again.
    m_bExploded = true;
    IBatchHost* host = batchHostOf(this);
    auto* item = host ? static_cast<SBatchExplosionItem*>(host->createBatchItem(name, kExplosionItemSize)) : nullptr;
    if (item)
    {
        item->m_iShooterId = getAttr().m_BelongsToID;
        double at[3];
        for (int i = 0; i < 3; ++i)
            at[i] = hit.m_Point[i] + hit.m_Normal[i] * offset;
        const bool surface = kind == MT_WATER || kind == MT_GROUND;
        const bool inFlight = kind == MT_INFLIGHT_ARMOR || kind == MT_INFLIGHT_METAL || kind == MT_INFLIGHT_MISC;
        // Kinds met in flight explode without delay, whatever is configured. Only water and ground
        // pass their normal on; other kinds give null.
        CBatchExplosionHandler::placeExplosionItem(item, m_pFlight->getDirection(), at,
                                                   inFlight ? 0.0f : p->m_fHitDefaultDelay,
                                                   surface ? hit.m_Normal : nullptr);
    }
    // Follows the configured delay alone: at 0.5 s the answer is false although the item was
    // placed, so false does not mean that nothing happened.
    return p->m_fHitDefaultDelay <= 0;
}

CRocket::CRocket(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CBallistics(gid, networkType, owner, GOT_ROCKET)
{
}

void CRocket::initSound()
{
    CBallistics::initSound();
    setCommand(kEngineSoundA, kSoundLow, 0x102);
    setCommand(kEngineSoundB, kSoundLow, 0x102);
    setCommand(kEngineSoundC, 1.0f, kFlagsState);
}

void CRocket::simulateLocal(float timeStep)
{
    CBallistics::simulateLocal(timeStep);
    // Run after the base's step, so the sounds use the thrust value which that step left.
    prepareSoundArguments();
}

void CRocket::prepareSoundArguments()
{
    // Thrust fades rather than dropping, so the louder level outlasts the engine: with a stop time
    // of 8 s, by about 7.2 s.
    const float value = getThrustValue() > kRocketThrustSound ? kSoundHigh : kSoundLow;
    setCommand(kEngineSoundA, value, 0);
    setCommand(kEngineSoundB, value, 0);
}

CCumulativeRocket::CCumulativeRocket(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CRocket(gid, networkType, owner)
{
}

bool CCumulativeRocket::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // A rocket whose own init failed has no flight: it is refused too.
    if (!CRocket::init(reader, attributes))
        return false;
    m_sHitItemConfig = reader->GetVarString("HitItemConfig", "");
    // -1 means that the jet keeps the rocket's own speed; an empty item name above means that
    // there is no jet.
    m_iHitItemStartSpeed = reader->GetVarInt("HitItemStartSpeed", -1);
    return true;
}

// Launches a batch bullet in place of the batch explosion, whatever the kind of hit. It marks the
// rocket for removal and answers true in every case, even when no jet could be made.
bool CCumulativeRocket::explode(int32_t, const SContactPoint& hit)
{
    IBatchHost* host = batchHostOf(this);
    auto* jet = host && !hasExploded() && !m_sHitItemConfig.empty()
                    ? static_cast<SBatchBullet*>(host->createBatchItem(m_sHitItemConfig.c_str(), kBulletItemSize))
                    : nullptr;
    // Has to follow the hasExploded test above, which would otherwise always refuse the jet.
    markExploded();
    if (jet)
    {
        // The shooter is the rocket itself, whereas explodeWith enters the id the projectile
        // belongs to.
        jet->m_iShooterId = getGID();
        jet->m_uBulletFlags = static_cast<uint8_t>((jet->m_uBulletFlags & ~BULLET_NO_HIT_EFFECTS) | BULLET_BALLISTIC);
        SBatchBullet::setNoTracer(jet, true);
        jet->m_Header.m_uFlags &= static_cast<uint8_t>(~BATCH_REPLICATE);
        const double* p = getPosition();
        double start[3] = {p[0], p[1], p[2]};
        const float* own = getVelocity();
        float v[3] = {own[0], own[1], own[2]};
        // Moves the start along with the struck body by one tick of its motion, so that a moving
        // target does not leave the jet behind.
        if (hit.m_pHitBody)
        {
            const float* target = hit.m_pHitBody->getVelocity();
            for (int i = 0; i < 3; ++i)
                start[i] += target[i] * core::kTickSeconds;
        }
        // Replaces only the speed: the velocity is normalised and scaled, so the jet keeps the
        // rocket's direction.
        if (m_iHitItemStartSpeed != -1)
        {
            normalise(v);
            for (int i = 0; i < 3; ++i)
                v[i] *= static_cast<float>(m_iHitItemStartSpeed);
        }
        // The jet starts one tick behind.
        for (int i = 0; i < 3; ++i)
            start[i] -= v[i] * core::kTickSeconds;
        SBatchBullet::setMotion(jet, start, v, nullptr);
    }
    markForRemoval(true);
    return true;
}
} // namespace SimulationSystem
