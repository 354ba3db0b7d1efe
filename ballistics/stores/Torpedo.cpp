// The torpedo: its water state, the run in water (steering, depth keeping,
// speed control, buoyancy, drag), the float and splash points, its
// animation and its contacts.
#include "ballistics/stores/Torpedo.h"

#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchHost.h"

#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/TickRate.h"
#include "platform/math/Angles.h"
#include "platform/win/Rand.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
using Collision::Vec3f;

namespace
{
constexpr float kRadToDeg = static_cast<float>(Math::kDegreesPerRadian);
constexpr float kGravity = 9.8f;
constexpr float kBottomClearance = 0.2f; // m above the bottom that count as in water
constexpr float kDiveDepth = 0.5f;       // m under the surface that count as dived
constexpr float kSurfaceOffset = 0.1f;   // m, the float and splash points' surface
constexpr float kFloatReach = 10.0f;     // m below and above a float point
constexpr float kNearSurface = -0.25f;   // S - y above which the water arguments show
// One RPM is 1/60 turn per second, so 1/3000 turn per call fits a 0.02 s step: 120 RPM advance the
// phase by 0.04 per call.
constexpr float kPropTurnsPerRPM = 0.00033333333f;
constexpr float kHeadingGain = 4.0f;
constexpr float kRollGain = 10.0f;
constexpr float kRollCouple = 0.03f;
constexpr float kAxialDrag = 0.8f;
constexpr float kCrossDrag = 15.8f;
constexpr float kExplosionDelay = 0.1f;
constexpr size_t kNameLimit = 127;
constexpr uint16_t kPropFlags = 128;
constexpr uint16_t kImmersionFlags = 1;

// A null text becomes an empty string, and longer names are cut to 127 characters.
std::string limited(const char* text) { return std::string(text ? text : "").substr(0, kNameLimit); }

float uniform(float range) { return static_cast<float>(win::rand()) / 32767.0f * range; }

// The run's spin damping: x 0.7 above |w|^2 0.3, 0.9 above 0.12, 0.99 above 0.06.
constexpr SSpinDampingSteps kRunSpinDamping{{0.3f, 0.12f, 0.06f}, {0.7f, 0.9f, 0.99f}};

// Overwrites the whole entry, flags included, so whatever the base class stored under the same id
// is lost and a repeated id keeps its last value.
void resetArg(CPhysicsBody::TArgTable& table, int32_t id, float value, uint16_t flags)
{
    SAnimationVal& entry = table.findOrInsert(id);
    entry = SAnimationVal{id, value, 0.0f, flags, 0, 0};
}
} // namespace

// The root makes the factor steep around the priority speed, so a small speed error already gives
// a clear correction. For a priority speed of 20, speed 15 gives 1 + sqrt(0.25) = 1.5 and speed 25
// gives 0.5, while a mere 1 % lag (19.8) gives 1.1.
float torpedoThrustFactor(float speed, float prioritySpeed)
{
    const float c = prioritySpeed;
    // The negated test also catches NaN, which a plain c <= 0 would let through to the division.
    if (!(c > 0.0f))
        return 0.0f;
    // The root's argument is held to 0..1: from twice the priority speed on
    // there is no thrust, and no speed gives a negative argument.
    if (speed > c)
        return 1.0f - std::sqrt(std::clamp((speed - c) / c, 0.0f, 1.0f));
    return 1.0f + std::sqrt(std::clamp((c - speed) / c, 0.0f, 1.0f));
}

CTorpedo::CTorpedo(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CParachutedContainer(gid, networkType, owner, GOT_CARGO_CONTAINER)
{
}

CTorpedo::~CTorpedo() = default;

bool CTorpedo::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // The container reads its keys first; if it fails, no torpedo key is read and the members keep
    // their header defaults.
    if (!CParachutedContainer::init(reader, attributes))
        return false;
    m_sHit = limited(reader->GetVarString("Hit", ""));
    // Passing the member as its own default keeps the header value when the key is absent.
    m_iBackTrailArg = reader->GetVarInt("BackTrailArg", m_iBackTrailArg);
    m_iPropArg = reader->GetVarInt("PropRotationArg", m_iPropArg);
    m_fPropRPM = reader->GetVarFloat("PropRotationRPM", m_fPropRPM);
    // The random term spans 0 to 0.3, so torpedoes of one type differ slightly: a key of 20 yields
    // 19.85 to 20.15. A key below 0.15 can end up at or below zero, which means no thrust and no
    // wake.
    m_fPrioritySpeed = reader->GetVarFloat("PrioritySpeed", 20.0f) + win::rand() * 9.155553e-6f - 0.15f;
    m_fEngineThrust = reader->GetVarFloat("EngineThrust", m_fEngineThrust);
    m_fLifeTime = reader->GetVarFloat("LiveTime", m_fLifeTime);
    m_fCruiseDepth = reader->GetVarFloat("CruiseDepth", m_fCruiseDepth);
    m_bDebug = reader->GetVarBoolean("debuginfo", false);
    m_sWaterDrop = reader->GetVarString("OnDropWaterScript", "");
    m_fPitchByDepth = reader->GetVarFloat("kPitchByDepth", m_fPitchByDepth);
    m_fMaxPitch = reader->GetVarFloat("maxPitch", m_fMaxPitch);
    m_fMaxDepthRudder = reader->GetVarFloat("maxDepthRudderAngle", m_fMaxDepthRudder);
    m_fMaxRudder = reader->GetVarFloat("maxRudderAngle", m_fMaxRudder);
    // The key may occur several times, so the variables are scanned one by one, and an entry
    // without exactly five values (x, y, z, argument, wave flag) is skipped without a message.
    for (int i = 0; i < reader->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader->GetVar(i);
        if (!var || std::strcmp(var->Name, "floathook") != 0 || var->AllVals != 5)
            continue;
        STorpedoFloatPoint point;
        for (int k = 0; k < 3; ++k)
            point.position[k] = var->apVal[k]->F;
        point.arg = var->apVal[3]->I;
        point.waves = var->apVal[4]->I != 0;
        m_FloatPoints.push_back(point);
    }
    for (int i = 0; i < reader->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader->GetBlock(i);
        if (!block || std::strcmp(block->GetName(), "splash") != 0)
            continue;
        // A fresh point per block, so a numeric splash key missing from the block falls back to
        // the struct's default and not to the previous block's value.
        STorpedoSplashPoint point;
        block->GetVarFloatVector(point.position, 3, "pos");
        point.arg = block->GetVarInt("splasharg", point.arg);
        point.koeff = block->GetVarFloat("splashkoeff", point.koeff);
        point.totalTime = block->GetVarFloat("splashtotaltime", point.totalTime);
        point.attackTime = block->GetVarFloat("splashattacktime", point.attackTime);
        point.startValue = block->GetVarFloat("startargvalue", point.startValue);
        point.diffHeight = block->GetVarFloat("splashdiffheight", point.diffHeight);
        point.stackCount = block->GetVarInt("splashstackcount", point.stackCount);
        point.stackTime = block->GetVarFloat("splashstacktime", point.stackTime);
        m_SplashPoints.push_back(std::move(point));
    }
    return true;
}

// The vector need not be normalised: runInWater uses its x and z parts, scales them to unit length
// and ignores y.
void CTorpedo::setCourse(const double course[3]) { std::copy(course, course + 3, m_Course); }

// Without a landscape the height is 0, the same as a surface at y = 0. Callers for which that
// matters test getLandscape() themselves, as updateWaterState and backTrailValue do.
double CTorpedo::surfaceAt(double x, double z, int32_t flags) const
{
    const MissionManagerSpace::DBLandscape* landscape = CSolidProperty::getLandscape();
    return landscape ? landscape->getHeight(x, z, nullptr, flags) : 0.0;
}

// The matrix holds the X, Y and Z axes at elements 0, 4 and 8 and the translation at 12; the run
// treats X as the nose and Y as the hull's up direction.
void CTorpedo::worldPoint(const float local[3], double out[3]) const
{
    double w[16];
    getWorldMatrix(w);
    for (int j = 0; j < 3; ++j)
        out[j] = local[0] * w[j] + local[1] * w[4 + j] + local[2] * w[8 + j] + w[12 + j];
}

// A free torpedo goes through life time, arming and water state in that order, and the water state
// then picks which base update moves it. Removal on an expired life time returns early, so no
// forces are added in that step.
void CTorpedo::update(float dt)
{
    // The trace comes before this step's run, so the engine value shown is the one the previous
    // step left. Depth is surface minus height, positive under water.
    if (m_bDebug)
    {
        if (auto* host = dynamic_cast<IBatchHost*>(getOwner()))
        {
            double w[16];
            getWorldMatrix(w);
            char line[128];
            std::snprintf(line, sizeof(line), kTorpedoDebugText, getState().velocity.length(),
                          surfaceAt(w[12], w[14], kTorpedoSurfaceQuery) - w[13], m_fEngineValue);
            host->debugOutput(line);
        }
    }
    // While carried, neither the life time nor the arming time counts down; both start with the
    // release.
    if (getParent())
    {
        CParachutedContainer::update(dt);
        return;
    }
    // Running out of time removes the torpedo without creating its hit explosion.
    m_fLifeTime -= dt;
    if (m_fLifeTime < 0.0f)
    {
        markForRemoval(true);
        return;
    }
    // Since the block is entered only with time left, the collision exemption ends once, in the
    // step where the timer reaches zero. Storing the torpedo's own id replaces the launcher's.
    if (m_fArmingTimer > 0.0f)
    {
        m_fArmingTimer -= dt;
        // Armed, it is clear of the ship that launched it: from now on it
        // meets that hull like any other.
        if (!(m_fArmingTimer > 0.0f))
            setIgnoreCollisionId(getGID());
    }
    // Must precede the switch: runInWater tests the same state again and returns unless it is
    // WATER_RUNNING.
    updateWaterState();
    switch (m_iWaterState)
    {
    case WATER_RUNNING:
        removeParachute();
        // The flag starts true and is not set again, so just the first step in water passes
        // without engine, rudder and drag; a later re-entry runs at once.
        if (m_bSkipRun)
            m_bSkipRun = false;
        else
            runInWater(dt);
        updateFloatPoints();
        updateSplashPoints(dt);
        // Calls the solid store's update directly, passing over the container's own, since the
        // parachute is gone. The run's impulses have to be added before it.
        CSolidAttachedObject::update(dt);
        break;
    case WATER_AIR:
        m_fEngineValue = 0.0f;
        CParachutedContainer::update(dt);
        break;
    default:
        CSolidAttachedObject::update(dt);
        m_fEngineValue = 0.0f;
        break;
    }
}

void CTorpedo::updateWaterState()
{
    if (!CSolidProperty::getLandscape())
    {
        m_iWaterState = WATER_NONE;
        return;
    }
    double w[16];
    getWorldMatrix(w);
    const double y = w[13];
    const double s = surfaceAt(w[12], w[14], kTorpedoSurfaceQuery);
    const double b = surfaceAt(w[12], w[14], kTorpedoBottomQuery);
    if (y > b + kBottomClearance && y <= s)
    {
        m_iWaterState = WATER_RUNNING;
        // The drop effect appears on the first water step after air. Leaving the water clears
        // m_bEnteredWater, so a torpedo that leaps out makes another one on return, until it has
        // dived; m_bDived is never cleared.
        if (!m_bEnteredWater && !m_bDived && !m_sWaterDrop.empty() && getOwner())
        {
            CGameObject* drop = getOwner()->createObject(m_sWaterDrop.c_str(), 0, SObjectAttr{});
            // An object that is not a physics body is still created, but stays where createObject
            // put it.
            if (auto* body = dynamic_cast<CPhysicsBody*>(drop))
            {
                const double at[3] = {w[12], w[13], w[14]};
                body->setPosition(at);
            }
        }
        m_bEnteredWater = true;
        // Both conditions must hold in the same step: more than 0.5 m under the surface and the
        // arming time over.
        if (y < s - kDiveDepth && !(m_fArmingTimer > 0.0f))
            m_bDived = true;
    }
    else if (y > b + kBottomClearance)
    {
        m_iWaterState = WATER_AIR;
        m_bEnteredWater = false;
    }
    else
        m_iWaterState = y <= s ? WATER_NONE : WATER_LAND;
}

// Adds one step's forces through addImpulse, at points chosen so that they also turn the hull. The
// amounts are not scaled by dt here: the lift, for example, is the plain weight m * 9.8. The
// rudder angles and the engine value stay in members for the getters and the trace.
void CTorpedo::runInWater(float dt)
{
    (void)dt;
    if (getParent() || m_iWaterState != WATER_RUNNING)
        return;
    double w[16];
    getWorldMatrix(w);
    const float X[3] = {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
    const float Y[3] = {static_cast<float>(w[4]), static_cast<float>(w[5]), static_cast<float>(w[6])};
    const float Z[3] = {static_cast<float>(w[8]), static_cast<float>(w[9]), static_cast<float>(w[10])};
    const double P[3] = {w[12], w[13], w[14]};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    const float m = getState().mass;

    // The nose flattened to the horizontal plane. If it points straight up or down there is
    // nothing to normalise, and world X stands in to avoid dividing by zero.
    float f[3] = {X[0], 0.0f, X[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[2] * f[2]);
    if (fl > 0.0f)
    {
        f[0] /= fl;
        f[2] /= fl;
    }
    else
        f[0] = 1.0f;
    // 1. The heading error towards the course.
    float heading = 0.0f;
    // A course without a horizontal part leaves the error at zero, hence the rudder too, so the
    // torpedo holds its heading.
    float course[3] = {static_cast<float>(m_Course[0]), 0.0f, static_cast<float>(m_Course[2])};
    const float cl = std::sqrt(course[0] * course[0] + course[2] * course[2]);
    if (cl > 0.0f)
    {
        course[0] /= cl;
        course[2] /= cl;
        heading = signedAngleDeg(f, course, up);
    }
    // 2. The roll couple that keeps the torpedo upright.
    const float roll = signedAngleDeg(Y, up, f);
    // With a gain of 10 the limit is reached at 1 degree of roll, so the couple is at full
    // strength for nearly any visible tilt: 10 * 0.03 = 0.3 times the mass at each point.
    const float t = std::clamp(kRollGain * roll, -10.0f, 10.0f);
    const float couple[3] = {Z[0] * m * t * kRollCouple, Z[1] * m * t * kRollCouple, Z[2] * m * t * kRollCouple};
    const float minus[3] = {-couple[0], -couple[1], -couple[2]};
    const double above[3] = {P[0] + Y[0], P[1] + Y[1], P[2] + Y[2]};
    const double below[3] = {P[0] - Y[0], P[1] - Y[1], P[2] - Y[2]};
    // Equal and opposite pushes 1 m above and below the origin turn the hull without shifting it;
    // leaving one out would drive the torpedo sideways.
    addImpulse(minus, above);
    addImpulse(couple, below);
    // 3. Depth, heading rudder and buoyancy.
    const double depth = surfaceAt(P[0], P[2], kTorpedoSurfaceQuery) - P[1];
    // The gain of 4 turns a 3 degree error into 12 degrees of rudder; with the default limit of 20
    // the rudder is hard over from 5 degrees on.
    m_fHeadingRudder = std::clamp(kHeadingGain * heading, -m_fMaxRudder, m_fMaxRudder);
    // The lift equals the weight at 9.8, so depth is held by the rudder and not by buoyancy. At or
    // above the surface there is none.
    if (depth > 0.0)
    {
        const float lift[3] = {0.0f, m * kGravity, 0.0f};
        const double centre[3] = {getState().position[0], getState().position[1], getState().position[2]};
        addImpulse(lift, centre);
    }
    // 4. The depth rudder from the pitch the depth error asks for.
    const float pitch = std::asin(std::clamp(X[1], -1.0f, 1.0f)) * kRadToDeg;
    // The depth error asks for a nose pitch, and the rudder works on what is still missing. With
    // the defaults, 3 m deep for a cruise depth of 1 gives -2 * 7 = -14; a level torpedo then gets
    // rudder -10 (the limit) and is pushed up, and at 14 degrees nose-up the demand is zero.
    const float demand =
        std::clamp(static_cast<float>(m_fCruiseDepth - depth) * m_fPitchByDepth, -m_fMaxPitch, m_fMaxPitch) + pitch;
    m_fDepthRudder = std::clamp(demand, -m_fMaxDepthRudder, m_fMaxDepthRudder);
    // 5. The thrust direction: turned by the heading rudder, tilted down by
    // the depth rudder.
    const float eta = m_fHeadingRudder * Math::kRadiansPerDegreeF, delta = m_fDepthRudder * Math::kRadiansPerDegreeF;
    // The horizontal normal to f. For f = (1, 0, 0) it is (0, 0, -1), so a positive heading rudder
    // pushes towards +z. Built on f and not on X, the thrust direction does not follow the hull's
    // pitch: rudders of 20 and 10 degrees give about (0.925, -0.174, 0.337).
    const float side[3] = {f[2], 0.0f, -f[0]};
    float D[3];
    for (int i = 0; i < 3; ++i)
        D[i] = std::cos(delta) * (std::cos(eta) * f[i] - std::sin(eta) * side[i]) - std::sin(delta) * up[i];
    // 6. Speed control.
    const Vec3f& v = getState().velocity;
    const float speed = v.length();
    const float thrust = torpedoThrustFactor(speed, m_fPrioritySpeed) * m_fEngineThrust;
    m_fEngineValue = thrust;
    const float push[3] = {D[0] * thrust, D[1] * thrust, D[2] * thrust};
    // Acting 2 m ahead of the origin, the sideways and vertical parts of the thrust swing the nose
    // round, which is how both rudders steer.
    const double nose[3] = {P[0] + 2.0 * X[0], P[1] + 2.0 * X[1], P[2] + 2.0 * X[2]};
    addImpulse(push, nose);
    // 7. The water's drag, small along the axis and large across it.
    if (speed > 0.0f)
    {
        // Dividing by the speed is why a torpedo at rest skips the drag. Each axis takes its share
        // of speed squared: at 20 m/s that is 320 straight ahead but 6320 broadside. With thrust
        // 1000 and a priority speed of 20, axial drag balances the engine at 25 m/s: 0.8 * 625 =
        // 0.5 * 1000.
        const float u[3] = {v[0] / speed, v[1] / speed, v[2] / speed};
        const float s2 = speed * speed;
        const float ax = -kAxialDrag * s2 * (X[0] * u[0] + X[1] * u[1] + X[2] * u[2]);
        const float ay = -kCrossDrag * s2 * (Y[0] * u[0] + Y[1] * u[1] + Y[2] * u[2]);
        const float az = -kCrossDrag * s2 * (Z[0] * u[0] + Z[1] * u[1] + Z[2] * u[2]);
        const float drag[3] = {ax * X[0] + ay * Y[0] + az * Z[0], ax * X[1] + ay * Y[1] + az * Z[1],
                               ax * X[2] + ay * Y[2] + az * Z[2]};
        // Drag acts 1 m behind the origin, so, like tail fins, it turns the hull back into its
        // direction of travel.
        const double tail[3] = {P[0] - X[0], P[1] - X[1], P[2] - X[2]};
        addImpulse(drag, tail);
    }
    // 8. Spin damping.
    Vec3f& spin = getState().spin;
    // The thresholds are squared lengths: a spin of 0.5 gives 0.25, lies between 0.12 and 0.3 and
    // is scaled by 0.9. This happens per call, whatever the step length.
    spin = spin * spinDamping(spin.lengthSquared(), kRunSpinDamping);
}

void CTorpedo::updateFloatPoints()
{
    double w[16];
    getWorldMatrix(w);
    for (STorpedoFloatPoint& point : m_FloatPoints)
    {
        double at[3];
        worldPoint(point.position, at);
        const double lowY = at[1] - kFloatReach * w[5];
        const double highY = at[1] + kFloatReach * w[5];
        const double plane =
            surfaceAt(at[0], at[2], point.waves ? kTorpedoWaveQuery : kTorpedoCalmQuery) + kSurfaceOffset;
        // The span shrinks as the hull tilts and is zero when it lies on its side; then, or with
        // the surface out of reach, the neutral 0.5 is used. Upside down it is negative and the
        // fraction is mirrored.
        const double span = highY - lowY;
        if (span != 0.0 && (plane - lowY) / span >= 0.0 && (plane - lowY) / span <= 1.0)
            point.immersion = static_cast<float>((plane - lowY) / span * 2.0 * kFloatReach * 0.05);
        else
            point.immersion = 0.5f;
    }
}

// Looks for a fall in a short history of heights and starts the splash timer that splashValue
// plays out. It is called only in the running state, so runningTime counts time in water.
void CTorpedo::updateSplashPoints(float dt)
{
    for (STorpedoSplashPoint& point : m_SplashPoints)
    {
        point.runningTime += dt;
        if (!point.heights.empty() && point.runningTime - point.lastSampleTime < point.stackTime)
            continue;
        point.lastSampleTime = point.runningTime;
        double at[3];
        worldPoint(point.position, at);
        const float sample = static_cast<float>(at[1] - (surfaceAt(at[0], at[2], kTorpedoWaveQuery) + kSurfaceOffset));
        // An older sample must lie more than diffHeight above a newer one, so rising does not
        // count. The new sample joins after the test and is compared at the next sampling.
        if (point.heights.size() > 2)
        {
            bool dropped = false;
            for (size_t i = 0; i < point.heights.size() && !dropped; ++i)
                for (size_t j = i + 1; j < point.heights.size() && !dropped; ++j)
                    dropped = point.heights[i] - point.heights[j] > point.diffHeight;
            if (dropped)
            {
                // Clearing the history keeps the same fall from starting the splash again at the
                // next sample.
                point.timer = point.totalTime;
                point.heights.clear();
            }
        }
        point.heights.push_back(sample);
        // The defaults keep 30 samples 0.1 s apart, about 3 s. The max keeps a negative count from
        // becoming a huge size_t; a count of zero or less leaves the history empty, so no fall is
        // found.
        while (point.heights.size() > static_cast<size_t>(std::max(point.stackCount, 0)))
            point.heights.pop_front();
    }
}

float CTorpedo::backTrailValue(float horizontalSpeed) const
{
    double w[16];
    getWorldMatrix(w);
    if (!CSolidProperty::getLandscape() || !(surfaceAt(w[12], w[14], kTorpedoSurfaceQuery) - w[13] > kNearSurface) ||
        !(m_fPrioritySpeed > 0.0f))
        return 0.0f;
    // At half the priority speed the result is about 0.5. The random parts make it flicker, at the
    // ends too, where 1 becomes 0.99 to 1, without leaving 0..1. Two calls in one step can
    // therefore differ.
    float b = std::clamp((horizontalSpeed + uniform(0.1f)) / m_fPrioritySpeed, 0.0f, 1.0f);
    if (b <= 0.0f)
        b += uniform(0.01f);
    else if (b >= 1.0f)
        b -= uniform(0.01f);
    return b;
}

// Counts the point's timer down by one tick per call, so it must be called once per tick. With the
// defaults the value climbs from 0.5 to 1 in the first half second and falls back in the second:
// 0.75 at timer 0.75 and again at 0.25. An attack time of zero, or equal to the total, leaves the
// branch that would divide by zero unreached.
float CTorpedo::splashValue(STorpedoSplashPoint& point, float q) const
{
    point.timer = std::max(point.timer - core::kTickSeconds, 0.0f);
    const float total = point.totalTime, attack = point.attackTime, start = point.startValue;
    if (point.timer > total - attack && q > 0.5f)
        return (1.0f - start) * std::clamp((total - point.timer) / attack, 0.0f, 1.0f) + start;
    if (point.timer > 0.0f && q > 0.5f)
        return (1.0f - start) * std::clamp(point.timer / (total - attack), 0.0f, 1.0f) + start;
    // Without a splash, or at no more than half the priority speed, the value follows the speed
    // ratio up to startValue and is zero up to a ratio of 0.1.
    return q > 0.1f ? std::clamp(q, 0.0f, 1.0f) * start : 0.0f;
}

void CTorpedo::collectArgValues(TAnimationVals& list)
{
    CParachutedContainer::collectArgValues(list);
    if (getParent())
        return;
    // Advances per call and then keeps the fraction, so the phase stays in 0..1 for a negative RPM
    // too: -0.04 wraps to 0.96.
    m_fPropPhase = std::clamp(m_fPropPhase + m_fPropRPM * kPropTurnsPerRPM, -100.0f, 100.0f);
    m_fPropPhase -= std::floor(m_fPropPhase);
    addAnimationVal(list, m_iPropArg, m_fPropPhase, kPropFlags);
    const Vec3f& v = getState().velocity;
    const float horizontal = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    const float b = backTrailValue(horizontal);
    double w[16];
    getWorldMatrix(w);
    // Higher than 0.25 m above the surface the float and splash arguments are not added and the
    // splash timers stand still. Points with argument 0 are skipped.
    if (CSolidProperty::getLandscape() && surfaceAt(w[12], w[14], kTorpedoSurfaceQuery) - w[13] > kNearSurface)
    {
        for (const STorpedoFloatPoint& point : m_FloatPoints)
            if (point.arg)
                addAnimationVal(list, point.arg, point.immersion, kImmersionFlags);
        const float q = m_fPrioritySpeed > 0.0f ? horizontal / m_fPrioritySpeed : 0.0f;
        for (STorpedoSplashPoint& point : m_SplashPoints)
            if (point.arg)
                addAnimationVal(list, point.arg, splashValue(point, q), kImmersionFlags);
    }
    addAnimationVal(list, m_iBackTrailArg, b, 0);
    addAnimationVal(list, kTorpedoDivedArg, m_bDived ? 1.0f : 0.0f, 0);
}

// Adds the wake and float values to those of the container but no propeller or splash values, so
// this part moves neither the phase nor the splash timers.
void CTorpedo::collectAnimArgs(TArgTable& table)
{
    CParachutedContainer::collectAnimArgs(table);
    if (getParent())
        return;
    const float* v = getVelocity();
    resetArg(table, m_iBackTrailArg, backTrailValue(std::sqrt(v[0] * v[0] + v[2] * v[2])), 0);
    for (const STorpedoFloatPoint& point : m_FloatPoints)
        if (point.arg)
            resetArg(table, point.arg, point.immersion, kImmersionFlags);
}

// Returning true here goes with removing the torpedo. The arming test comes first, so an early hit
// ends a replica as well.
bool CTorpedo::resolveContact(SContactPoint& contact)
{
    if (m_fArmingTimer > 0.0f)
    {
        markForRemoval(true);
        return true;
    }
    // A replica creates no explosion of its own and is handled like a torpedo without a hit name.
    if (m_sHit.empty() || isNetReplica())
        return CParachutedContainer::resolveContact(contact);
    auto* host = dynamic_cast<IBatchHost*>(getOwner());
    // The cast is unchecked, so the Hit name must denote a batch of SBatchExplosionItem. With no
    // batch host or no item there is no explosion, but the torpedo is still removed.
    auto* item = host ? static_cast<SBatchExplosionItem*>(host->createBatchItem(m_sHit.c_str(), sizeof(SBatchExplosionItem))) : nullptr;
    if (item)
    {
        // The one its launcher credits (a tube names its ship), else its creator.
        item->m_iShooterId = getBodyOwnerId() != -1 ? getBodyOwnerId() : getAttr().m_BelongsToID;
        // The explosion is oriented along world up, whatever the direction of the surface struck.
        const float upward[3] = {0.0f, 1.0f, 0.0f};
        CBatchExplosionHandler::placeExplosionItem(item, upward, contact.m_Point, kExplosionDelay, nullptr);
    }
    markForRemoval(true);
    return true;
}
} // namespace SimulationSystem
