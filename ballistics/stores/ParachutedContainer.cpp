// The parachuted container: the opening, the slings and canopy, the canopy
// drag, and the removal after landing or at the end of its life.
#include "ballistics/stores/ParachutedContainer.h"

#include "ballistics/StoreCarrier.h"
#include "ballistics/VectorMath.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Collision::Vec3f;

namespace
{
constexpr uint16_t kHideArgFlags = 128;
constexpr uint16_t kAttachLocksFlags = 0x201;
constexpr float kLandedSpeed = 1.0f; // m/s

// The canopy spin damping: x 0.97 above |w|^2 1, 0.98 above 0.2, 0.99 above 0.06.
constexpr SSpinDampingSteps kCanopySpinDamping{{1.0f, 0.2f, 0.06f}, {0.97f, 0.98f, 0.99f}};
} // namespace

// Null both when the store has no parent and when the parent is not a carrier, so callers need
// only one test. The fuel tank uses it too.
IStoreCarrier* carrierOf(const CPhysicsBody& store) { return dynamic_cast<IStoreCarrier*>(store.getParent()); }

CParachutedContainer::CParachutedContainer(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CSolidAttachedObject(gid, networkType, owner, typeCode)
{
}

CParachutedContainer::~CParachutedContainer() = default;

bool CParachutedContainer::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    const bool result = CSolidAttachedObject::init(reader, attributes);
    loadWindConfig(reader);
    if (!reader)
        return result;
    m_iParachuteDelay = storeTicks(reader->GetVarFloat("ParachuteDelay", 3.0f));
    loadHookConfig(reader);
    m_iParachuteHideArg = reader->GetVarInt("ParachuteHideArg", kDefaultParachuteHideArg);
    m_iLifeDelay = storeTicks(reader->GetVarFloat("LifeTimeDelay", 600.0f));
    m_iLandedDelay = storeTicks(reader->GetVarFloat("LandedDelay", 60.0f));
    m_fMinParachuteSpeed = reader->GetVarFloat("MinParachuteSpeed", m_fMinParachuteSpeed);
    m_fMinDropSpeed = reader->GetVarFloat("minDropSpeed", m_fMinDropSpeed);
    m_fMinDropAltitude = reader->GetVarFloat("minDropAltitude", m_fMinDropAltitude);
    return result;
}

// Looks the canopy up by its id each time instead of keeping a pointer, so the container does not
// hold on to an object the host has removed.
CParachute* CParachutedContainer::getParachute() const
{
    ISimulationHost* host = getOwner();
    return host && m_iParachuteId != -1 ? dynamic_cast<CParachute*>(host->getObjectByGID(m_iParachuteId)) : nullptr;
}

void CParachutedContainer::removeParachute()
{
    // Must be fetched before the id is cleared, since the lookup needs that id.
    CParachute* parachute = getParachute();
    m_iParachuteId = -1;
    if (parachute && getOwner())
        getOwner()->removeObject(parachute);
}

void CParachutedContainer::openParachute()
{
    // The opening tick also tells the phase: -1 is not scheduled, a positive value is the tick to
    // wait for, 0 is opened. Setting 0 keeps update() from opening twice.
    m_iOpeningTick = 0;
    m_bOpened = true;
    const Collision::Vec3d& p = getState().position;
    for (int i = 0; i < 3; ++i)
    {
        m_adCanopyPoint[i] = p[i];
        m_afCanopyVelocity[i] = getState().velocity[i];
    }
    // Slings and canopy start small; parachutePhase() lets them grow.
    m_fSlingLength = 1.0f;
    m_fCanopyRadius = getParachuteParams().minRad;
    m_fParachuteTime = 0.0f;
    ISimulationHost* host = getOwner();
    const std::string& config = getParachuteParams().visibleParachute;
    // Without a host or a canopy script the container still counts as opened, but has no canopy
    // object and so gets no canopy drag.
    if (!host || config.empty())
        return;
    SObjectAttr attributes = getAttr();
    attributes.m_BelongsToID = getGID();
    CGameObject* made = host->createObject(config.c_str(), 0, attributes);
    // An object of any other type is removed again, so it is not left in the world unused.
    if (auto* parachute = dynamic_cast<CParachute*>(made))
    {
        const double at[3] = {p[0], p[1], p[2]};
        parachute->setPosition(at);
        parachute->setHookedBody(getGID());
        m_iParachuteId = parachute->getGID();
    }
    else if (made)
        host->removeObject(made);
}

// Advances an opened parachute: the slings run out first, then the canopy widens. Once the canopy
// is collapsing and the container is slower than 1 m/s, the landed timer starts, and it is set
// only once.
void CParachutedContainer::parachutePhase(float dt, float speed)
{
    CParachute* parachute = getParachute();
    if (parachute)
    {
        const SParachuteParams& params = getParachuteParams();
        if (parachute->isOpen())
        {
            // With 10 of sling in 2 s and dt 0.1, each step adds 0.5. The canopy waits for 90% of
            // the length, here 9, before it widens; a damaged one stays at its smallest radius.
            m_fSlingLength = std::clamp(m_fSlingLength + dt * params.maxSlings / params.slingsDuration, 0.0f,
                                        params.maxSlings);
            if (parachute->isDamaged())
                m_fCanopyRadius = params.minRad;
            else if (m_fSlingLength >= 0.9f * params.maxSlings)
                m_fCanopyRadius =
                    std::clamp(m_fCanopyRadius + dt * params.maxRad / params.pDuration, 0.0f, params.maxRad);
            Vec3f& spin = getState().spin;
            // The factor follows the squared spin: 0.5 lies between 0.2 and 1, so the spin is
            // multiplied by 0.98.
            spin = spin * spinDamping(spin.lengthSquared(), kCanopySpinDamping);
            const Vec3f& v = getState().velocity;
            const float vs = v.length(), ws = spin.length();
            if (vs > 0.0f && ws > 0.0f)
            {
                const Vec3f vHat = v / vs;
                // Takes off spin about the direction of flight. Both vectors are unit length, so a
                // call removes at most 0.05, however fast the container spins.
                spin = spin - vHat * (0.05f * vHat.dot(spin / ws));
            }
        }
        else if (parachute->getState() >= CParachute::STATE_COLLAPSING && m_iLandedTick == -1 && speed < kLandedSpeed)
            m_iLandedTick = getBodyTicks() + m_iLandedDelay;
    }
    m_fParachuteTime += dt;
}

// A hung container only runs the base update. A free one schedules the opening, runs its timers
// and the parachute, and reaches the base update only if it is not being removed.
void CParachutedContainer::update(float dt)
{
    if (getParent())
    {
        CSolidAttachedObject::update(dt);
        return;
    }
    const int32_t tick = getBodyTicks();
    const float speed = getState().velocity.length();
    // Scheduled once, when the speed first exceeds the minimum: at tick 500 with a delay of 150 it
    // opens at tick 651. A later loss of speed does not cancel it.
    if (m_iOpeningTick == -1 && speed > m_fMinParachuteSpeed)
        m_iOpeningTick = tick + m_iParachuteDelay;
    if (m_iOpeningTick > 0 && tick > m_iOpeningTick)
        openParachute();
    if (m_iRemovalTick == -1)
        m_iRemovalTick = tick + m_iLifeDelay;
    if (m_iWakeTick == -1)
        m_iWakeTick = tick + kStoreWakeTicks;
    if (tick < m_iWakeTick && (isFrozen() || !isEnabled()))
        unfreeze();
    // Tested after the opening above, so the first parachute step falls in the same frame. Before
    // opening, a speed of 1 m/s or more resets the landed timer, so the container must stay at
    // rest for the whole delay.
    if (m_iOpeningTick == 0)
        parachutePhase(dt, speed);
    else if (speed < kLandedSpeed)
    {
        // Not opened yet (or never scheduled): a container at rest lands.
        if (m_iLandedTick == -1)
            m_iLandedTick = tick + m_iLandedDelay;
    }
    else
        m_iLandedTick = -1;
    const bool landed = m_iLandedTick >= 1 && m_iLandedTick < tick;
    const bool expired = m_iRemovalTick >= 1 && m_iRemovalTick < tick;
    if (landed || expired)
    {
        markForRemoval(true);
        return;
    }
    CSolidAttachedObject::update(dt);
}

// The ordinary drag acts in any case. The canopy adds its pull only when the container is free and
// a canopy object exists and is open.
void CParachutedContainer::applyCanopyDrag(float dt)
{
    applyDrag(dt);
    if (getParent() || !m_bOpened)
        return;
    CParachute* parachute = getParachute();
    if (!parachute || !parachute->isOpen())
        return;
    const Vec3f u = airVelocity();
    const float s = u.length();
    // Keeps the division below from a zero speed, and stops on NaN as well.
    if (!(s > 0.0f))
        return;
    const double r = m_fCanopyRadius;
    // Grows with the squares of radius and speed: radius 5 at 10 m/s gives 2500 times the factor.
    const float magnitude = static_cast<float>(kCanopyDragFactor * r * r * s * s);
    const float force[3] = {-magnitude * u[0] / s, -magnitude * u[1] / s, -magnitude * u[2] / s};
    double at[3];
    // The pull acts at the sling hook and not at the centre, so it also turns the container.
    getHookPoint(at);
    addImpulse(force, at);
}

void CParachutedContainer::getHookPoint(double out[3]) const
{
    double w[16];
    getWorldMatrix(w);
    const float* a = getParachuteParams().slingsAttach;
    // The axes are in elements 0, 4 and 8 onwards and the position in 12 to 14, so a zero
    // attachment gives the container's own position.
    for (int j = 0; j < 3; ++j)
        out[j] = a[0] * w[j] + a[1] * w[4 + j] + a[2] * w[8 + j] + w[12 + j];
}

float CParachutedContainer::getAttachLocksValue() const { return getParent() && isAttached() ? 0.0f : 1.0f; }

// Without a carrier nothing holds the release back. With one, speed and altitude must both lie
// above their minimums; equal is not enough.
bool CParachutedContainer::isReleaseAllowed() const
{
    const IStoreCarrier* carrier = carrierOf(*this);
    if (!carrier)
        return true;
    const float speed = BallisticsMath::length(getParent()->getVelocity());
    return speed > m_fMinDropSpeed && carrier->getTrueAltitude() > m_fMinDropAltitude;
}

// Without terrain or target it answers true and leaves the time untouched. It refuses only when
// the target is not above the ground and the value is negative.
bool aimDescent(const double target[3], const Kestrin::CEarth_Terrain* terrain, float* outTime, float value)
{
    if (!terrain || !target)
        return true;
    const double ground = terrain->getGeneralSurfaceHeight(target[0], target[2]);
    if (ground >= target[1] && value < 0.0f)
        return false;
    // The time is proportional to the height over the ground: a target at 200 over ground at 50
    // gives 150 times the constant.
    if (outTime)
        *outTime = static_cast<float>((target[1] - ground) * kContainerDescentTime);
    return true;
}

bool CParachutedContainer::aimAt(float[3], const double[3], const double to[3], const Kestrin::CEarth_Terrain* terrain,
                                 float* outTime, float value)
{
    return aimDescent(to, terrain, outTime, value);
}

void CParachutedContainer::collectArgValues(TAnimationVals& list)
{
    CSolidAttachedObject::collectArgValues(list);
    addAnimationVal(list, m_iParachuteHideArg, m_bOpened ? 1.0f : 0.0f, kHideArgFlags);
    addAnimationVal(list, getAttachLocksArg(), getAttachLocksValue(), kAttachLocksFlags);
}

void CParachutedContainer::collectAnimArgs(TArgTable& table)
{
    CAttachedObject::collectAnimArgs(table);
    SAnimationVal& hide = table.findOrInsert(m_iParachuteHideArg);
    hide = SAnimationVal{m_iParachuteHideArg, m_bOpened ? 1.0f : 0.0f, 0.0f, kHideArgFlags, 0, 0};
    const int32_t locksArg = getAttachLocksArg();
    // Looked up only after the hide entry is written, so that reference need not outlive a second
    // insert.
    SAnimationVal& locks = table.findOrInsert(locksArg);
    locks = SAnimationVal{locksArg, getAttachLocksValue(), 0.0f, kAttachLocksFlags, 0, 0};
}
} // namespace SimulationSystem
