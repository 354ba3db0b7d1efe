/*
 * Runs a ship through the simulation one tick at a time and answers for its damage, contacts,
 * mission orders and network state. After init has read the configuration, update settles the hull
 * on the ground, steers, adds thrust, floods and sinks it. These steps gather forces through
 * addForce or change velocity, axes and buoyancy volumes directly; COnWaterPlatform::step follows,
 * and then the accumulators are cleared. Damage sections tie the parts together: a destroyed one
 * drains hull points in flood, makes getLocalHealth report 0 and can set m_bPropulsionLost.
 * writeCommands publishes throttle, engine state and life, which networkUpdate reads back on the
 * network side.
 */
#include "vehicles/ships/Ship.h"

#include "vehicles/ships/ShipIds.h"

#include "vehicles/GroundInfoFlags.h"
#include "vehicles/LandObject.h"
#include "vehicles/VehicleTurretLink.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"

#include "objects/CommandMonitor.h"
#include "objects/MathHelpers.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/input/ControlValue.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/mission/PhysicsRandom.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/win/Rand.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr double kInvTwo31 = 4.656612873077393e-10;
constexpr double kInvTwo32 = 2.3283064365386963e-10;
constexpr int32_t kAssignmentTicks = 30000;
// Where the objective's position of a scenario record lies (x, y, z).
constexpr size_t kObjectiveX = 37;
constexpr size_t kObjectiveY = 45;
constexpr size_t kObjectiveZ = 53;

// A zero vector is left as it is, since dividing by its length would fill it with NaN.
void normalize3(double* v)
{
    const double l = std::sqrt(Math::dot(v, v));
    if (l > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
}
// out must be a different array from a and b: out[0] is written before a[0] and b[0] are read for
// the other two components.
void cross3(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
} // namespace

CShip::CShip(int32_t gid, uint32_t networkType, ISimulationHost* owner) : CShip(gid, networkType, owner, GOT_SHIP) {}

CShip::CShip(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CControlled(gid, networkType, owner, typeCode)
{
}

// m_Turrets holds plain pointers to children, so clearing it deletes no turret.
CShip::~CShip() { m_Turrets.clear(); }

MissionManagerSpace::DBLandscape* CShip::landscape() const
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    return missions ? missions->getDBLandscape() : nullptr;
}

// True whenever the mission has a landscape; the depth at a given place is not looked at.
bool CShip::hasWater() const { return landscape() != nullptr; }

// Without a landscape every kind of height reads as 0, so a difference of two heights is 0 as
// well.
double CShip::waterHeight(double x, double z, int32_t kind) const
{
    const MissionManagerSpace::DBLandscape* land = landscape();
    return land ? land->getHeight(x, z, nullptr, kind) : 0.0;
}

float CShip::waterFactor(double x, double z) const
{
    const MissionManagerSpace::DBLandscape* land = landscape();
    if (!land)
        return 1.0f;
    // The landscape blends its water across a whole grid cell, so on a
    // coarse map the value falls below 1 far out from the coast. Water
    // deeper than the hull is tall is open water to the ship.
    const float factor = land->getWater(x, z);
    if (factor < 1.0f && land->getWaterDepth(x, z) >= m_fHeight)
        return 1.0f;
    return factor;
}

// Takes the mission's random state when there is one and falls back to the ship's own. The result
// is signed, so callers that scale it get values on both sides of zero: times kInvTwo32 it lies
// between -0.5 and 0.5, times kInvTwo31 between -1 and 1.
int32_t CShip::drawRandom()
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    uint32_t* state = missions ? missions->getPhysicsRandom() : nullptr;
    return MissionManagerSpace::drawPhysicsRandom(state ? *state : m_uOwnRandom);
}

// A failure in CControlled::init ends the setup at once, with nothing below it read. readShipKeys
// has to stay behind whatever fills m_Points, because it checks the section point indexes against
// the size of that array.
bool CShip::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CControlled::init(reader, attributes))
        return false;
    initWater(reader, this);
    CSectionAnimObject::init(reader, this);
    CCommObjProperties::init(reader, this);
    CCrewEscape::init(reader, this);
    CTacticalCodeAnimator::init(reader, this);
    rebuildTurretList();
    m_TurretSounds.setStandard();
    if (ISimulationHost* host = getOwner())
        host->attachCameras(this, reader);
    readShipKeys(reader);
    readSoundKeys(reader);

    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    m_fSeasonValue = 0;
    if (missions && missions->getMission())
    {
        const char* season = host->getSeasonPrefix();
        // Exactly "wi" gives 1; a null or different prefix gives 0.
        m_fSeasonValue = season && std::string(season) == "wi" ? 1.0f : 0.0f;
    }
    // The scaled draw lies within half a second of zero, so the first interval falls between 0.8
    // and 1.8 seconds.
    m_fSinkEffectInterval = static_cast<float>(1.3 - static_cast<double>(drawRandom()) * kInvTwo32);
    m_iShipTicks = 0;
    return true;
}

// With a null reader only the rudder position and the section points are reset; the other fields
// keep what they held.
void CShip::readShipKeys(CFGREADER* reader)
{
    // The default rudder sits half a length behind the centre, as local x runs forward. It is set
    // before the read so that RudderPos can replace it.
    m_RudderPos[0] = -m_fLength / 2;
    m_RudderPos[1] = m_RudderPos[2] = 0;
    m_SectionPoints.clear();
    if (!reader)
        return;
    reader->GetVarFloatVector(m_RudderPos, 3, "RudderPos");
    m_fMinTorpedoLaunchTimeout = reader->GetVarFloat("minTorpedoLaunchTimeout", 4.0f);
    m_fCsf = reader->GetVarFloat("Csf", 1.5f);
    m_iCommandSectionId = reader->GetVarInt("CommandSectionId", 0);
    m_fMaxEngineForce = m_fCurrentMaxEngineForce = reader->GetVarFloat("MaxEngineForce", 3000000.0f);
    m_fMinEngineForce = reader->GetVarFloat("MinEngineForce", 500000.0f);
    m_fPrioritySpeed = reader->GetVarFloat("PrioritySpeed", 5.0f);
    m_fCbraking = reader->GetVarFloat("Cbraking", 10.0f);
    m_fTurnShift = reader->GetVarFloat("TurnShift", 0.02f);
    // Configured in degrees, kept in radians, because applyPropulsion hands it to sin and cos.
    m_fRudderAngle = reader->GetVarFloat("RudderAngle", 45.0f) * Math::kRadiansPerDegreeF;
    m_fMinMovementHealth = reader->GetVarFloat("MinMovementHealth", 0.0f);
    m_sSinkEffectScript = reader->GetVarString("SinkEffectScript", "");
    m_fMaxDeleteTime = reader->GetVarFloat("MaxDeleteTime", 600.0f);
    // Converted from seconds to ticks, since m_iColDamageCountdown drops by one per update.
    m_iColDamageDelay =
        core::limitedInt(reader->GetVarFloat("ColDamageDelay", 1.0f) * core::kTicksPerSecond + 0.5, 0, 1 << 30, 50);
    m_iLandingApronArg = reader->GetVarInt("LandingApronArg", -1);
    m_fLandingApronTime = reader->GetVarFloat("LandingApronTime", 2.0f);
    m_fMinSplashSoundDelta = reader->GetVarFloat("MinWaterSplashSoundDeltaTime", 2.0f);

    // Counts the Section blocks alone, so the key is a block's rank among them and not its index
    // i. With the blocks X, Section, Y, Section the keys are 0 and 1. flood looks points up by the
    // index in getSections(), so both must follow the same order.
    int32_t section = 0;
    for (int i = 0; i < reader->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader->GetBlock(i);
        if (!block || reader->GetBlockID(i, "Section") < 0)
            continue;
        std::vector<int32_t>& points = m_SectionPoints[section++];
        const int total = std::clamp(block->GetVarInt("pointsTotal", 0), 0, static_cast<int>(m_Points.size()));
        for (int k = 0; k < total; ++k)
        {
            char name[32];
            std::snprintf(name, sizeof name, "point%d", k);
            const int index = block->GetVarInt(name, 0);
            // Indexes outside m_Points are dropped here because flood uses the stored ones without
            // a check. m_Points must therefore not shrink afterwards. An index listed twice is
            // kept twice and drains twice as fast.
            if (index >= 0 && static_cast<size_t>(index) < m_Points.size())
                points.push_back(index);
        }
    }
}

bool CShip::uninit()
{
    CSectionAnimObject::uninit();
    CTacticalCodeAnimator::release();
    return CControlled::uninit();
}

// Lists direct children that are turrets; a turret carried by a child is not found here. The list
// has to be rebuilt whenever the children change, or it would keep pointing at a body that was
// detached.
void CShip::rebuildTurretList()
{
    m_Turrets.clear();
    for (const auto& [child, info] : getChildren())
    {
        (void)info;
        if (auto* turret = dynamic_cast<IVehicleTurret*>(child))
            m_Turrets.push_back(turret);
    }
}

// The list is rebuilt whether or not the base accepted the child, as it is taken afresh from
// getChildren().
bool CShip::attachChild(CPhysicsBody* child, int32_t siteId)
{
    const bool attached = CControlled::attachChild(child, siteId);
    rebuildTurretList();
    return attached;
}

void CShip::detachChild(CPhysicsBody* child)
{
    CControlled::detachChild(child);
    rebuildTurretList();
}

void CShip::setPosition(const double position[3]) { setPlatformPosition(position); }

void CShip::setHeading(double angle) { setPlatformHeading(angle); }

// Only the second angle counts, as the heading; the other three are ignored.
void CShip::setOrientation(const float angles[4]) { setHeading(angles[1]); }

void CShip::setControlValue(int32_t controlId, float value)
{
    // NaN has to be stopped here: std::clamp would hand it on, and it would spread through
    // throttle and forces into the position.
    if (!std::isfinite(value))
        return;
    if (controlId == SHIP_CONTROL_THROTTLE)
        m_fThrottleInput = std::clamp(value, -1.0f, 1.0f);
    else if (controlId == SHIP_CONTROL_RUDDER)
        m_fRudderInput = std::clamp(value, -1.0f, 1.0f);
    else if (controlId == SHIP_CONTROL_BRAKE)
        m_fBrakeInput = std::clamp(value, 0.0f, 1.0f);
}

void CShip::readHelmControls()
{
    // Only the axes: the player's brake is a button whose events reach the
    // helm through setDriveControl, and reading it as an axis would zero it.
    for (int32_t control : {SHIP_CONTROL_THROTTLE, SHIP_CONTROL_RUDDER, SHIP_CONTROL_BRAKE})
        if (inputinterface::asAxis(getControlValue(control)))
            setControlValue(control, ctrlAxis(control));
}

// Leaves out the vertical part, unlike speed(), which counts it.
float CShip::horizontalSpeed() const { return std::hypot(m_Velocity[0], m_Velocity[2]); }

double CShip::getSpeedSquared() const
{
    // Over the water: a hull rising and falling on the waves is not under way.
    return static_cast<double>(m_Velocity[0]) * m_Velocity[0] + static_cast<double>(m_Velocity[2]) * m_Velocity[2];
}

float CShip::speed() const
{
    return std::sqrt(m_Velocity[0] * m_Velocity[0] + m_Velocity[1] * m_Velocity[1] + m_Velocity[2] * m_Velocity[2]);
}

// --- the tick ---

void CShip::update(float dt)
{
    // The order below matters. Ground handling, steering and forces come before the platform step
    // that follows them, and hooks, splashes and published commands come after it, so they see the
    // state of the finished tick.
    CControlled::update(dt);
    ++m_iShipTicks;
    // Counts down to 0 and stays there, which is the value that lets applyDelayedCollisionDamage
    // act again.
    if (m_iColDamageCountdown > 0)
        --m_iColDamageCountdown;
    readHelmControls();

    if (m_iShipTicks % kStatusTicks == 0)
    {
        setInfoFlags(GroundInfoFlags::refreshed(getInfoFlags(), health(), getCommandMonitor()));
    }
    updateDestroyed(dt);
    m_fTorpedoLaunchTimeout = std::max(m_fTorpedoLaunchTimeout - dt, 0.0f);

    double transform[16];
    getTransform(transform);
    updateGroundProbes(dt, getOwner(), transform);
    // Uses the probes refreshed just above. It turns and lifts the hull first, then
    // pushBackFromGround adds its forces at the probe positions of the same refresh.
    restOnGround();
    pushBackFromGround();

    double rudderPoint[3];
    // Must run before applyPropulsion: it moves m_fThrottle and m_fRudder, sets m_bPropInWater and
    // fills rudderPoint. applyShallowFriction relies on the same throttle values to rebuild the
    // thrust.
    steer(dt, rudderPoint);
    applyPropulsion(rudderPoint);
    checkBowAndStern();
    if (m_bShallow)
        applyShallowFriction();
    flood(dt);
    spawnSinkEffects(dt);
    rightHull(dt);
    if (m_bDebugInfo && getOwner())
    {
        char text[96];
        std::snprintf(text, sizeof text, "SHIP CTRL[%.2f] SPEED[%.2f]\n", m_fThrottleInput, speed());
        getOwner()->appendText(text);
    }
    // A beached, frozen hull skips the step and the section update, so it holds its place.
    if (!m_bBeachedFrozen)
    {
        COnWaterPlatform::step(dt);
        updateSections(dt);
    }
    // Runs even when the step was skipped; otherwise the forces of frozen ticks would pile up and
    // act together at the first step after the release.
    clearAccumulators();
    if (!m_bShallow)
    {
        updateFloatHooks();
        updateSplashes(dt);
    }
    updateGunChannels(dt);
    // Decided after the step, so a new freeze first holds the hull back in the next tick.
    updateBeachedFreeze();
    writeCommands();
    CCrewEscape::update();
}

// Counts the time since destruction and marks the wreck for removal. A ship that is alive, or that
// is not to be deleted after death, has the clock held at 0, so a repaired ship starts a full wait
// if it is destroyed again.
void CShip::updateDestroyed(float dt)
{
    if (health() > 0)
    {
        m_fTimeSinceDestruction = 0;
        return;
    }
    m_fWakeIntensity = std::max(m_fWakeIntensity - 0.2f * dt, 0.0f);
    if (!isDeleteAfterDeath())
    {
        m_fTimeSinceDestruction = 0;
        return;
    }
    m_fTimeSinceDestruction += dt;
    const double surface = waterHeight(m_Position[0], m_Position[2], WATER_WAVES);
    // The wreck goes when its time is up or when its centre lies more than one hull length below
    // the waves, whichever comes first.
    if (m_fTimeSinceDestruction > m_fMaxDeleteTime || surface - m_Position[1] > m_fLength)
        markForRemoval(true);
}

// Adds a mostly upward force at each touching probe and slows the ship. The horizontal parts of
// the ground normal are cut to a tenth, so a slope lifts the hull far more than it shoves it
// sideways. The damping is applied once per touching probe, so more contacts brake harder.
void CShip::pushBackFromGround()
{
    if (m_iShipTicks < kPushBackTick)
        return;
    bool touched = false;
    for (const SGroundProbe& probe : m_Probes)
    {
        if (probe.noContact)
            continue;
        touched = true;
        // Full strength at or below the ground, fading with the gap above it: a probe 0.3 above
        // the ground gives 0.7.
        const double d = probe.world[1] <= probe.groundHeight ? 1.0 : 1.0 - (probe.world[1] - probe.groundHeight);
        const double k = m_fMass * 8.82 * d;
        const double force[3] = {k * probe.normal[0] * 0.1, k * probe.normal[1], k * probe.normal[2] * 0.1};
        addForce(force, probe.world);
        m_Velocity[0] *= static_cast<float>(1 - 0.01 * d);
        m_Velocity[2] *= static_cast<float>(1 - 0.01 * d);
        if (m_Velocity[1] < 0)
            m_Velocity[1] *= 0.9f;
    }
    // With the throttle near zero and a horizontal speed below about 0.03, the rest of the motion
    // is cut to 0, so a grounded ship does not creep on.
    if (touched && std::fabs(m_fThrottle) < 0.01f &&
        m_Velocity[0] * m_Velocity[0] + m_Velocity[2] * m_Velocity[2] < 0.001f)
        m_Velocity[0] = m_Velocity[2] = 0;
}

// Lays the hull on the ground under its probes by setting axes and height directly, not by forces.
// Bow and stern give the forward axis, the beam probes the side axis; a pair without contact
// leaves its axis as it was.
void CShip::restOnGround()
{
    if (m_iShipTicks < kRestTick)
        return;
    const SGroundProbe* p = m_Probes;
    const bool pairFree = p[PROBE_BOW].noContact && p[PROBE_STERN].noContact;
    const bool beamFree = p[PROBE_BEAM_PLUS].noContact && p[PROBE_BEAM_MINUS].noContact;
    const bool topFree = p[PROBE_TOP].noContact != 0;
    if (pairFree && beamFree && topFree)
        return;
    for (float& w : m_AngularVelocity)
        w *= 0.95f;
    double h[PROBE_COUNT];
    // A probe below the ground counts at ground height, one above it at its own height. A bow at 1
    // over ground at 3 gives 3, so the axis built from it tips the bow up.
    for (int i = 0; i < PROBE_COUNT; ++i)
        h[i] = !p[i].noContact && p[i].groundHeight > p[i].world[1] ? p[i].groundHeight : p[i].world[1];
    double f[3] = {forward()[0], forward()[1], forward()[2]};
    double s[3] = {side()[0], side()[1], side()[2]};
    if (!pairFree)
    {
        f[0] = p[PROBE_BOW].world[0] - p[PROBE_STERN].world[0];
        f[1] = h[PROBE_BOW] - h[PROBE_STERN];
        f[2] = p[PROBE_BOW].world[2] - p[PROBE_STERN].world[2];
        normalize3(f);
    }
    if (!beamFree)
    {
        s[0] = p[PROBE_BEAM_PLUS].world[0] - p[PROBE_BEAM_MINUS].world[0];
        s[1] = h[PROBE_BEAM_PLUS] - h[PROBE_BEAM_MINUS];
        s[2] = p[PROBE_BEAM_PLUS].world[2] - p[PROBE_BEAM_MINUS].world[2];
        normalize3(s);
    }
    double u[3];
    // f and s come from separate probes and need not be at right angles. up is taken from both,
    // then side is rebuilt from forward and up, so setAxes gets three perpendicular unit axes and
    // forward keeps the measured direction.
    cross3(s, f, u);
    normalize3(u);
    cross3(f, u, s);
    setAxes(f, u, s);
    // The huge negative value means that no pair touches, in which case the height stays
    // untouched. If both pairs touch, the higher midpoint wins.
    double centre = -1e300;
    if (!pairFree)
        centre = std::max(centre, (h[PROBE_BOW] + h[PROBE_STERN]) / 2);
    if (!beamFree)
        centre = std::max(centre, (h[PROBE_BEAM_PLUS] + h[PROBE_BEAM_MINUS]) / 2);
    if (centre > -1e300)
        m_Position[1] = std::max(m_Position[1], centre + m_fHeight * u[1] * 0.8);
    // An overturned hull resting on its top probe: u[1] is negative here, so the term raises the
    // centre. Fully upside down, with u[1] at -1, it ends at least two hull heights above the top
    // probe.
    if (u[1] < 0 && !topFree)
        m_Position[1] = std::max(m_Position[1], h[PROBE_TOP] - 2.0 * m_fHeight * u[1]);
    for (float& v : m_Velocity)
        v *= 0.99f;
}

// Moves rudder and throttle towards their inputs at a limited rate, with min and max stopping them
// at the input so they never overshoot. At the default TurnShift of 0.02 the rudder needs 50
// seconds from the middle to full deflection.
void CShip::steer(float dt, double rudderPoint[3])
{
    const float step = m_fTurnShift * dt;
    m_fRudder = m_fRudder < m_fRudderInput ? std::min(m_fRudder + step, m_fRudderInput)
                                           : std::max(m_fRudder - step, m_fRudderInput);
    const double local[3] = {m_RudderPos[0], m_RudderPos[1], m_RudderPos[2]};
    toWorld(local, rudderPoint);
    // The propeller still counts as in the water up to 0.2 above the waves.
    m_bPropInWater = waterHeight(rudderPoint[0], rudderPoint[2], WATER_WAVES) - rudderPoint[1] >= -0.2 ? 1 : 0;

    const float u = m_fThrottleInput;
    // Input 1 with the throttle at 0.2 moves at kThrottleRate; input 0.2 with the throttle at 1 is
    // easing off and has kEaseOffFactor applied to the rate.
    const bool pushing = (u >= 0 && m_fThrottle < u) || (u < 0 && m_fThrottle > u);
    const float rate = pushing ? kThrottleRate : kThrottleRate * kEaseOffFactor;
    m_fThrottle = m_fThrottle < u ? std::min(m_fThrottle + rate * dt, u) : std::max(m_fThrottle - rate * dt, u);
    m_fThrottle = std::clamp(m_fThrottle, -1.0f, 1.0f);
}

// Adds thrust and rudder force at the rudder point, where they also turn the hull, and the brake
// at the ship's position. Needs the throttle, rudder and rudderPoint that steer has just set.
void CShip::applyPropulsion(const double rudderPoint[3])
{
    const float u = m_fThrottleInput;
    // The minimum force follows the input at once, the rest follows the slow throttle. With the
    // default 3000000 and 500000, input 1 and throttle 0.5 the engine gives 1250000 + 500000 =
    // 1750000.
    double engine = (m_fCurrentMaxEngineForce - m_fMinEngineForce) * m_fThrottle;
    if (std::fabs(u) > 0.001f)
    {
        unfreeze();
        engine += m_fMinEngineForce * u;
    }
    if (!m_bPropInWater)
        engine = 0;
    const double alpha = m_fRudder * m_fRudderAngle;
    const double* f = forward();
    const double* s = side();
    double direction[3];
    // Only thrust ahead is turned by the rudder; astern it runs straight along the hull.
    for (int j = 0; j < 3; ++j)
        direction[j] = engine >= 0 ? f[j] * std::cos(alpha) - s[j] * std::sin(alpha) : f[j];
    const double v[3] = {m_Velocity[0], m_Velocity[1], m_Velocity[2]};
    const double speed = std::sqrt(Math::dot(v, v));
    // Cosine between motion and bow: 1 ahead, -1 astern, 0 for a pure sideways drift. It flips the
    // rudder force when the ship goes astern. The test on speed avoids dividing 0 by 0 at rest.
    const double along = speed > 0 ? Math::dot(v, f) / speed : 0.0;
    // Grows with speed, so the rudder gives no side force at rest. With Cbraking 10, speed 5
    // straight ahead and alpha at 45 degrees it is -6 * 10 * 5 * 0.707, about -212 along the side
    // axis.
    const double rudder = -6.0 * m_fCbraking * speed * std::sin(alpha) * along;
    double rudderForce[3], thrust[3], brake[3];
    for (int j = 0; j < 3; ++j)
    {
        rudderForce[j] = rudder * s[j];
        thrust[j] = engine * direction[j];
        brake[j] = -v[j] * m_fCbraking * m_fBrakeInput;
    }
    addForce(rudderForce, rudderPoint);
    addForce(thrust, rudderPoint);
    addForce(brake, m_Position);
}

// Refreshes the two flags that applyShallowFriction uses. The landscape queries are skipped until
// kBowCheckPeriod has passed or the ship has moved more than half its length, so the flags can be
// a little old.
void CShip::checkBowAndStern()
{
    const double now = m_iShipTicks / static_cast<double>(core::kTicksPerSecond);
    const double moved = std::hypot(m_Position[0] - m_LastBowCheckPos[0], m_Position[2] - m_LastBowCheckPos[2]);
    if (now - m_dLastBowCheck < kBowCheckPeriod && moved <= m_fLength / 2)
        return;
    m_dLastBowCheck = now;
    std::copy(m_Position, m_Position + 3, m_LastBowCheckPos);
    const double half = m_fLength / 2;
    const double bow[2] = {m_Position[0] + forward()[0] * half, m_Position[2] + forward()[2] * half};
    const double stern[2] = {m_Position[0] - forward()[0] * half, m_Position[2] - forward()[2] * half};
    // An end is wet with at least 0.1 of water over the bed. Without a landscape both heights are
    // 0 and both ends read as dry.
    const auto wet = [&](const double* at) {
        return waterHeight(at[0], at[1], WATER_LEVEL) - waterHeight(at[0], at[1], GROUND_BED) >= 0.1;
    };
    m_bBowInWater = wet(bow) ? 1 : 0;
    m_bSternInWater = wet(stern) ? 1 : 0;
}

void CShip::applyShallowFriction()
{
    // The thrust of this tick, as applyPropulsion gave it.
    double engine = (m_fCurrentMaxEngineForce - m_fMinEngineForce) * m_fThrottle;
    if (std::fabs(m_fThrottleInput) > 0.001f)
        engine += m_fMinEngineForce * m_fThrottleInput;
    if (!m_bPropInWater)
        engine = 0;
    double thrust[3] = {forward()[0] * engine, forward()[1] * engine, forward()[2] * engine};
    const double magnitude = std::sqrt(Math::dot(thrust, thrust));
    // The most that ground friction can hold: weight times the configured coefficient.
    const double limit = kGravity * m_fMass * m_fCsf;
    double g[3];
    // Below the limit friction cancels the whole thrust, above it only the limit is taken off.
    // With a limit of 1000, a thrust of 800 gets -800 and one of 1500 gets -1000. The test on
    // magnitude avoids dividing by 0.
    for (int j = 0; j < 3; ++j)
        g[j] = magnitude < limit ? -thrust[j] : (magnitude > 0 ? -thrust[j] / magnitude * limit : 0.0);
    g[0] -= m_Velocity[0] * 0.1 * m_fMass;
    g[2] -= m_Velocity[2] * 0.1 * m_fMass;
    const double h2 = m_Velocity[0] * m_Velocity[0] + m_Velocity[2] * m_Velocity[2];
    // A constant drag against the motion, added to the one that grows with speed. The threshold, a
    // speed of 0.1, also keeps the division by h away from 0.
    if (h2 > 0.01)
    {
        const double h = std::sqrt(h2);
        g[0] -= m_Velocity[0] / h * 0.01 * m_fMass;
        g[2] -= m_Velocity[2] / h * 0.01 * m_fMass;
    }
    addForce(g, m_Position);
    const double half = m_fLength / 2;
    // A dry end receives the same force once more at its own tip, on top of the one at the centre.
    if (!m_bBowInWater)
    {
        const double bow[3] = {m_Position[0] + forward()[0] * half, m_Position[1] + forward()[1] * half,
                               m_Position[2] + forward()[2] * half};
        addForce(g, bow);
    }
    if (!m_bSternInWater)
    {
        const double stern[3] = {m_Position[0] - forward()[0] * half, m_Position[1] - forward()[1] * half,
                                 m_Position[2] - forward()[2] * half};
        addForce(g, stern);
    }
}

// Drains buoyancy from hull points. Points of a destroyed section lose floodingRate per second,
// and while any section is destroyed all points also lose sinkingRate. With a volume of 10 and
// rates of 2 and 0.5, a point in one destroyed section is empty after 4 seconds and one elsewhere
// after 20.
void CShip::flood(float dt)
{
    const std::vector<SDamageSection>& sections = getSections();
    bool anyDestroyed = false;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        if (sections[i].m_fHealth > 0)
            continue;
        anyDestroyed = true;
        const auto points = m_SectionPoints.find(static_cast<int32_t>(i));
        if (points == m_SectionPoints.end())
            continue;
        for (int32_t index : points->second)
        {
            SBuoyancyPoint& point = m_Points[static_cast<size_t>(index)];
            point.volume = std::max(point.volume - point.floodingRate * dt, 0.0f);
        }
    }
    updateSectionHealth(dt);
    if (!anyDestroyed)
        return;
    for (SBuoyancyPoint& point : m_Points)
        point.volume = std::max(point.volume - point.sinkingRate * dt, 0.0f);
}

// Places an effect now and then on the water over a destroyed ship that is going down faster than
// 0.02.
void CShip::spawnSinkEffects(float dt)
{
    if (health() > 0 || !(m_Velocity[1] < -0.02f))
        return;
    m_fSinkEffectTimer += dt;
    if (m_fSinkEffectTimer < m_fSinkEffectInterval)
        return;
    m_fSinkEffectTimer = 0;
    // Between 0.8 and 1.6 seconds. The timer and the three draws are spent even if the spot then
    // proves too deep, so the random sequence advances alike in both cases.
    m_fSinkEffectInterval = static_cast<float>(1.2 - static_cast<double>(drawRandom()) * 1.8626452e-10);
    // The spot lies up to 0.4 of the length fore or aft of the centre, and up to 0.4 of the width
    // to either side.
    const double a = static_cast<double>(drawRandom()) * -kInvTwo31 * m_fLength * 0.4;
    const double b = static_cast<double>(drawRandom()) * -kInvTwo31 * m_fWidth * 0.4;
    double spot[3];
    for (int j = 0; j < 3; ++j)
        spot[j] = m_Position[j] + forward()[j] * a + side()[j] * b;
    const double surface = waterHeight(spot[0], spot[2], WATER_WAVES);
    if (surface - spot[1] >= 2)
        return;
    spot[1] = surface + 0.1;
    placeShipEffect(getOwner(), m_sSinkEffectScript, spot, m_Velocity, getGID(), false);
}

// While the timer set by a repair runs, the axes are set upright each tick, overriding any roll or
// pitch the last step gave the hull.
void CShip::rightHull(float dt)
{
    if (m_fRightingTimer <= 0)
        return;
    m_fRightingTimer = std::max(m_fRightingTimer - dt, 0.0f);
    // Upright with the heading kept: forward levelled, up vertical.
    double f[3] = {forward()[0], 0, forward()[2]};
    // With the bow nearly vertical, forward has no usable horizontal part. The up axis then lies
    // flat and supplies the direction instead; with the bow straight up its negative is the old
    // heading.
    if (Math::dot(f, f) < 1e-12)
    {
        f[0] = -up()[0];
        f[2] = -up()[2];
    }
    normalize3(f);
    const double u[3] = {0, 1, 0};
    double s[3];
    cross3(f, u, s);
    setAxes(f, u, s);
}

// Holds a beached ship still once the apron is out, the throttle is near zero, the ground is
// touched and the body is frozen or disabled. If one of these fails the hold is dropped, so
// throttle input releases the ship.
void CShip::updateBeachedFreeze()
{
    const bool touching = isTouchingGround();
    if (m_fApronValue > 0.99f && std::fabs(m_fThrottle) < 0.05f && touching && (isFrozen() || !isEnabled()))
    {
        m_bBeachedFrozen = 1;
        std::fill(m_Velocity, m_Velocity + 3, 0.0f);
        std::fill(m_AngularVelocity, m_AngularVelocity + 3, 0.0f);
    }
    else
        m_bBeachedFrozen = 0;
}

void CShip::writeCommands()
{
    // Running means a throttle beyond 0.05 in either direction, so going astern counts too.
    setCommand(CMD_SHIP_ENGINE_RUNNING, std::fabs(m_fThrottle) > 0.05f ? 1.0f : 0.0f, CMD_STATE);
    setCommand(CMD_SHIP_LIFE, health(), CMD_STATE);
    setCommand(CMD_SHIP_THROTTLE, m_fThrottle + static_cast<float>(win::rand()) * 3.051851e-8f, 16);
}

// --- damage ---

float CShip::getLocalHealth()
{
    // A replica reports the life last received in networkUpdate and does not look at its own
    // sections.
    if (isNetReplica())
        return m_fReplicaLife;
    // One destroyed section is enough to make the whole ship read as dead, however healthy the
    // others are.
    for (const SDamageSection& section : getSections())
        if (section.m_fHealth <= 0)
            return 0;
    return CSectionAnimObject::getLocalHealth();
}

// Damage goes to section 0 alone; a negative amount is a repair. NaN and infinity are refused, as
// they would stay in the health for good or wipe it out.
void CShip::decreaseLife(float amount)
{
    std::vector<SDamageSection>& sections = getSections();
    if (!std::isfinite(amount) || sections.empty())
        return;
    sections[0].m_fHealth = std::clamp(sections[0].m_fHealth - amount, 0.0f, 1.0f);
    if (amount >= 0)
        return;
    // A repair refills the hull and rights it.
    const float h = std::clamp(health() - amount, 0.0f, 1.0f);
    // Set from configuredVolume and not from the current volume, so earlier flooding is undone. If
    // health() reads 0.5 here and amount is -0.3, each point gets 0.8 of its configured volume.
    for (SBuoyancyPoint& point : m_Points)
        point.volume = h * point.configuredVolume;
    m_fRightingTimer = 1;
}

// Burning and repair stop at death, so a destroyed ship cannot mend itself by this path.
void CShip::updateSectionHealth(float dt)
{
    if (health() <= 0)
        return;
    burnAndRepair(dt);
}

void CShip::simulateSections()
{
    CSectionAnimObject::simulateSections();
    updatePropulsionLost();
    if (m_iShipTicks % kAlarmTicks == 0)
        checkEnemyAircraft();
    if (!m_bLineOfFireSwitched)
    {
        // The turrets of the ship and of everything it carries keep their
        // fire off the ship's own hull.
        m_bLineOfFireSwitched = true;
        // Walks the whole tree of children with an explicit stack, so turrets mounted on carried
        // bodies are reached as well. The flag makes this happen once; children attached later are
        // not visited.
        std::vector<CPhysicsBody*> open = {this};
        while (!open.empty())
        {
            CPhysicsBody* body = open.back();
            open.pop_back();
            for (const auto& [child, info] : body->getChildren())
            {
                (void)info;
                if (auto* turret = dynamic_cast<CVehicleTurret*>(child))
                    turret->setLineOfFireCheck(true);
                open.push_back(child);
            }
        }
    }
}

void CShip::updatePropulsionLost()
{
    const std::vector<SDamageSection>& sections = getSections();
    float lowest = 1;
    for (const SDamageSection& section : sections)
        if (section.m_bInfluenceOnTotalHealth)
            lowest = std::min(lowest, section.m_fHealth);
    const bool commandLost = m_iCommandSectionId >= 0 && static_cast<size_t>(m_iCommandSectionId) < sections.size() &&
                             sections[static_cast<size_t>(m_iCommandSectionId)].m_fHealth <= 0;
    m_bPropulsionLost = commandLost || lowest <= m_fMinMovementHealth ? 1 : 0;
}

// Both coalitions must be above 0 and differ, so a country without a side is hostile to nobody.
// Without a running mission nothing is hostile.
bool CShip::isHostile(const CPhysicsBody& other) const
{
    ISimulationHost* host = getOwner();
    const MissionManagerSpace::Mission* mission = runningMissionOf(host);
    if (!mission)
        return false;
    const int16_t own = mission->getMissionCountryCoalition(getAttr().m_CountryID);
    const int16_t theirs = mission->getMissionCountryCoalition(other.getAttr().m_CountryID);
    return own > 0 && theirs > 0 && own != theirs;
}

// Queues an alarm for each hostile plane that was not in range at the previous check. The list is
// replaced by the planes seen now, so a plane that leaves and comes back raises the alarm again,
// while one that stays does not.
void CShip::checkEnemyAircraft()
{
    ISimulationHost* host = getOwner();
    const CQuickVector<CPhysicsBody*>* bodies = host ? host->getBodyList() : nullptr;
    if (!bodies)
        return;
    std::vector<int32_t> seen;
    for (int i = 0; i < bodies->size(); ++i)
    {
        const CPhysicsBody* body = (*bodies)[i];
        // Planes with a parent are left out, so one carried by another body raises no alarm.
        if (!body || body->getType() != GOT_PLANE || !body->isEnabled() || !(body->getInfoFlags() & GroundInfoFlags::kAlive) ||
            body->getParent() || !isHostile(*body))
            continue;
        const double* p = body->getPosition();
        const double d[3] = {p[0] - m_Position[0], p[1] - m_Position[1], p[2] - m_Position[2]};
        if (Math::dot(d, d) > static_cast<double>(kAlarmRange) * kAlarmRange)
            continue;
        seen.push_back(body->getGID());
        if (std::find(m_EnemyAircraft.begin(), m_EnemyAircraft.end(), body->getGID()) == m_EnemyAircraft.end())
            queueSoundCue(CUE_ALARM, 0.75f);
    }
    m_EnemyAircraft = std::move(seen);
}

void CShip::onSmokeStarted() { queueSoundCue(CUE_ALARM, 0.75f); }

// An index without a record counts as above water. On an upright hull the raised point and the 1
// in the comparison together allow the effect up to 2 below the waves, about the depth at which
// spawnSinkEffects gives up.
bool CShip::isEffectAboveWater(int32_t section)
{
    const std::vector<SSectionAnimRecord>& records = getSectionRecords();
    if (section < 0 || static_cast<size_t>(section) >= records.size())
        return true;
    const double* c = records[static_cast<size_t>(section)].effectCoord;
    const double raised[3] = {c[0] + up()[0] * 0.0, c[1] + 1.0, c[2]};
    double world[3];
    toWorld(raised, world);
    return waterHeight(world[0], world[2], WATER_WAVES) - 1 <= world[1];
}

// When the ship dies, its controlled children are damaged with it. One with a crew escape is
// brought just under its escape health, for example from 1 to 0.29 where that is 0.3; others go
// down to 0. Children already at or below the target are left alone.
void CShip::onSectionDestroyed(int32_t section)
{
    CSectionAnimObject::onSectionDestroyed(section);
    if (health() > 0)
        return;
    for (CControlled* child : getControlledChildren())
    {
        if (!child)
            continue;
        const auto* escape = dynamic_cast<const CCrewEscape*>(child);
        const float target = escape ? std::max(escape->getEscapeHealth() - 0.01f, 0.0f) : 0.0f;
        // A vehicle without a positive target is spared.
        if (child->getType() == GOT_VEHICLE && !(target > 0))
            continue;
        CDamage* damage = getDamagePart(child);
        if (damage && damage->getLocalHealth() > target)
            damage->decreaseLife(damage->getLocalHealth() - target);
    }
}

void CShip::sectionPointToWorld(const double local[3], double out[3]) const { toWorld(local, out); }

void CShip::sectionOwnerVelocity(float out[3]) const { std::copy(m_Velocity, m_Velocity + 3, out); }

// Passes the setting on to the children so that ship and turrets agree; children without these
// properties are skipped.
void CShip::setEngageable(uint8_t on)
{
    CCommObjProperties::setEngageable(on);
    for (CControlled* child : getControlledChildren())
        if (auto* properties = dynamic_cast<CCommObjProperties*>(child))
            properties->setEngageable(on);
}

void CShip::setAmmoLimited(uint8_t on)
{
    CCommObjProperties::setAmmoLimited(on);
    for (CControlled* child : getControlledChildren())
        if (auto* properties = dynamic_cast<CCommObjProperties*>(child))
            properties->setAmmoLimited(on);
}

// --- contacts ---

bool CShip::onContact(SContactPoint& contact)
{
    // Returning false means the contact was refused and added no force. Written with a negation so
    // that a NaN depth is refused too.
    if (!(contact.m_fDepth > 0))
        return false;
    const double n[3] = {contact.m_Normal[0], contact.m_Normal[1], contact.m_Normal[2]};
    float vRel = 0;
    // Speed of the other body relative to the ship along the normal. The normal points away from
    // the ship, so a negative value means that the two are closing.
    for (int i = 0; i < 3; ++i)
        vRel += (contact.m_OtherVelocity[i] - contact.m_OwnVelocity[i]) * contact.m_Normal[i];
    const CPhysicsBody* other = contact.m_pHitBody;
    const bool staticOther = other && (other->getType() == GOT_STATIC || other->getType() == GOT_STATICARRAY);
    const double offset[3] = {contact.m_Point[0] - m_Position[0], contact.m_Point[1] - m_Position[1],
                              contact.m_Point[2] - m_Position[2]};
    const bool aboveKeel = Math::dot(offset, up()) >= 0.1;
    // Refuses a static body almost straight below (a normal within 30 degrees of vertical), a
    // touch shallower than 0.02, and a point less than 0.1 above the ship's position along its up
    // axis.
    if (staticOther && (n[1] < -0.866 || contact.m_fDepth < 0.02f || !aboveKeel))
        return false;
    // A mass of 0 or a non-finite one counts as immovable and adds nothing to the sum. If both
    // bodies are like that, there is nothing to push and the contact is refused.
    const auto inverse = [](float mass) { return mass > 0 && std::isfinite(mass) ? 1.0 / mass : 0.0; };
    const double masses = inverse(other ? other->getMass() : 0.0f) + inverse(m_fMass);
    if (masses <= 0)
        return false;
    double force[3] = {0, 0, 0};
    // Both terms are negative and so push the ship back against the normal. For a ship of mass
    // 1000 against an immovable body, depth 0.1 gives -2000, and closing at 2 adds -110000. The
    // depth is capped at 0.5 to bound the force of a deep overlap.
    const double penalty = std::min(contact.m_fDepth, 0.5f) / masses * -2.0 * 10.0;
    const double impulse = vRel < 0 ? -50.0 * (-1.1 * vRel / masses) : 0.0;
    for (int j = 0; j < 3; ++j)
        force[j] = (penalty + impulse) * n[j];
    addForce(force, contact.m_Point);
    if (isVulnerable())
        applyDelayedCollisionDamage(static_cast<float>(std::sqrt(Math::dot(force, force))), contact);
    // A hit releases a beached ship, so the force just added can move it, until
    // updateBeachedFreeze decides again.
    m_bBeachedFrozen = 0;
    return true;
}

void CShip::applyDelayedCollisionDamage(float force, const SContactPoint& contact)
{
    if (!isVulnerable() || m_iColDamageCountdown != 0)
        return;
    // Started before the damage is worked out, so a touch too weak to hurt also opens the pause.
    // With a delay of 0 no contact is held back.
    m_iColDamageCountdown = m_iColDamageDelay;
    applyCollisionDamage(force * 0.02f, contact);
}

float CShip::applyCollisionDamage(float impulse, const SContactPoint& contact)
{
    if (!isVulnerable())
        return getLocalHealth();
    std::vector<SDamageSection>& sections = getSections();
    // The whole impulse counts once it passes the threshold, not just the excess. An impulse of
    // 100 with a threshold of 50 and a life rate of 1000 takes 0.1. A life rate of 0 or less makes
    // the section immune and keeps the division valid.
    const auto hurt = [impulse](SDamageSection& section) {
        if (impulse > section.m_fCollisionMinImpulse && section.m_fCollisionLifeRate > 0)
            section.m_fHealth = std::max(section.m_fHealth - impulse / section.m_fCollisionLifeRate, 0.0f);
    };
    const Collision::CConvex* convex = contact.m_pOwnPart ? contact.m_pOwnPart->getConvex() : nullptr;
    const int32_t hit = convex ? findSection(convex->getName().c_str()) : -1;
    if (hit >= 0)
        hurt(sections[static_cast<size_t>(hit)]);
    // Sections marked for it suffer from hits anywhere on the ship. Section 0 is left out and is
    // hurt only when its own part was hit.
    for (size_t i = 1; i < sections.size(); ++i)
        if (sections[i].m_bAlwaysColDamage)
            hurt(sections[i]);
    return getLocalHealth();
}

// --- torpedo assignments ---

int32_t CShip::getTorpedoAssignments(int32_t target)
{
    const int32_t now = m_iShipTicks;
    // Stamps lie in the future of the tick that set them, so entries never
    // expire: kept as the assignments have always behaved.
    m_TorpedoAssignments.erase(std::remove_if(m_TorpedoAssignments.begin(), m_TorpedoAssignments.end(),
                                              [now](const STorpedoAssignment& a) {
                                                  return a.stamp - now >= kAssignmentTicks + 1;
                                              }),
                               m_TorpedoAssignments.end());
    for (const STorpedoAssignment& a : m_TorpedoAssignments)
        if (a.target == target)
            return a.stamp - now < kAssignmentTicks ? a.count : 0;
    return 0;
}

// Keeps one entry per target: a repeat raises the count and renews the stamp.
void CShip::addTorpedoAssignment(int32_t target)
{
    for (STorpedoAssignment& a : m_TorpedoAssignments)
        if (a.target == target)
        {
            ++a.count;
            a.stamp = m_iShipTicks;
            return;
        }
    m_TorpedoAssignments.push_back({target, 1, m_iShipTicks});
}

// --- mission commands ---

void CShip::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    CControlled::onMissionCommand(sourceKey, message);
    if (!message)
        return;
    const auto record = MissionManagerSpace::SWorldMessage::copyOf(message);
    const int32_t kind = record.getKind();
    if (kind == MISSION_CMD_MOVE)
    {
        // Below a tenth of PrioritySpeed, 0.5 by default, the ship counts as stopped and gets the
        // start cue in place of a turn cue.
        if (speed() < 0.1f * m_fPrioritySpeed)
            queueSoundCue(CUE_MOVE_FROM_STOP, 0.75f);
        else
        {
            const double to[3] = {record.getF64(kObjectiveX) - m_Position[0], 0,
                                  record.getF64(kObjectiveZ) - m_Position[2]};
            // The sign of the projection on the side axis tells the side of the objective; one
            // dead ahead or astern counts as left.
            queueSoundCue(Math::dot(to, side()) > 0 ? CUE_MOVE_RIGHT : CUE_MOVE_LEFT, 0.75f);
        }
    }
    else if (kind == MISSION_CMD_ORDER_A || kind == MISSION_CMD_ORDER_B)
        queueSoundCue(CUE_ORDER, 0.75f);
    (void)kObjectiveY;
}

// --- network copy and render state ---

void CShip::networkUpdate(float timeStep, float delay)
{
    CControlled::networkUpdate(timeStep, delay);
    updateFloatHooks();
    updateSplashes(timeStep);
    float value = 0;
    // Stands in when no valid throttle command is there. The engine state is read after the
    // throttle so that a stopped engine overrides it with 0.
    m_fThrottle = 0.05f;
    if (commandFloat(*this, CMD_SHIP_THROTTLE, value) && std::isfinite(value))
        m_fThrottle = std::clamp(value, -1.0f, 1.0f);
    if (commandFloat(*this, CMD_SHIP_ENGINE_RUNNING, value) && value < 0.01f)
        m_fThrottle = 0;
    // Without a life command the last received life stays in m_fReplicaLife, which getLocalHealth
    // returns.
    float life = 1;
    if (commandFloat(*this, CMD_SHIP_LIFE, life))
        m_fReplicaLife = life;
    CCrewEscape::update();
}

void CShip::updateReplicaImage(float timeStep)
{
    CControlled::updateReplicaImage(timeStep);
    updateGunChannels(timeStep);
}

void CShip::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    double w[3];
    worldAngularVelocity(w);
    double quaternion[4] = {0, 0, 0, 1};
    matrixToQuaternion(m_Orientation, quaternion);
    const double norm = quaternion[0] * quaternion[0] + quaternion[1] * quaternion[1] + quaternion[2] * quaternion[2] +
                        quaternion[3] * quaternion[3];
    // A degenerate orientation matrix would give a zero or NaN quaternion; identity is handed to
    // the renderer instead. The negated comparison catches NaN, the second test infinity.
    if (!(norm > 1e-12) || !std::isfinite(norm))
    {
        quaternion[0] = quaternion[1] = quaternion[2] = 0;
        quaternion[3] = 1;
    }
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = m_Position[i];
        s.m_Velocity[i] = m_Velocity[i];
        s.m_AngularVelocity[i] = static_cast<float>(w[i]);
        s.m_Inertia[i] = m_Inertia[i];
    }
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = static_cast<float>(quaternion[i]);
    s.m_fMass = m_fMass;
}
} // namespace SimulationSystem
