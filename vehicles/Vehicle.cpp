// The ground vehicle: configuration, the per-step update, the drive
// integrator, the surface coefficients, the body sway, contacts and the
// animation arguments.
#include "vehicles/Vehicle.h"

#include "vehicles/HeadingChecks.h"

#include "objects/AnimationValRun.h"
#include "objects/BodyContact.h"
#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include "world/BlocksArray.h"
#include "world/ShakeTiltGains.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/win/Rand.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr double kGravity = 9.8;
constexpr double kTurnLeastSpeed = 0.5;
constexpr double kTurnLeastRadius = 0.001;
const SAngleLimit kBackwards(1.7707963705062866); // pi / 2 + 0.2: the heading against the motion
constexpr double kLateralFrictionScale = 20;
constexpr double kWaterDragScale = 20;
constexpr double kRestHeight = 0.001;
constexpr double kRestSpeedTick = 0.02;
constexpr float kMaxCAng = 49.9f;
constexpr int32_t kSendPeriodCheck = 10;
constexpr float kRestingTime = 2;
constexpr int32_t kRestingSendInterval = 50;
constexpr float kSpinLeast = 0.1f;
constexpr float kSpinRest = 0.05f;
constexpr float kSpinMoving = 0.01f;
constexpr int32_t kSurfacePeriod = 64;
constexpr float kSurfaceLeastSpeed = 0.2f;
constexpr double kBridgeHeight = 0.1;
constexpr float kRoadWater = 0.2f;
constexpr float kOffRoadRoughness = 0.5f;
constexpr float kCoefficientKeep = 0.9f;
constexpr uint16_t kLightsFlags = 2;
constexpr uint16_t kReplicaFlags = 0x200;
constexpr float kLightsOffHealth = 0.5f;
constexpr double kWallNormalY = -0.866;
constexpr float kLeastDepth = 0.02f;
constexpr double kLeastContactHeight = 0.1;
constexpr float kMaxPush = 0.1f;
constexpr float kSwayAccelGain = 5;

using Math::length3;

// v less its part along the unit normal n.
void projectOnGround(double* v, const double* n)
{
    const double d = Math::dot(v, n);
    for (int i = 0; i < 3; ++i)
        v[i] -= d * n[i];
}

void unitOrZero(const double* v, double* out)
{
    const double l = length3(v);
    if (l > 0)
        for (int i = 0; i < 3; ++i)
            out[i] = v[i] / l;
    else
        std::fill(out, out + 3, 0.0);
}

// Whether a vector has a length: sqrt(x) > 0 exactly when x > 0, so the
// squared length answers without the root.
bool hasLength(const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 0; }

// The cosine between a (of length la) and b limited to -1 .. 1; 0 when
// either is zero.
double cosineBetween(const double* a, double la, const double* b)
{
    const double lb = length3(b);
    if (!(la > 0) || !(lb > 0))
        return 0;
    return std::clamp(Math::dot(a, b) / (la * lb), -1.0, 1.0);
}

// A resisting force at most the one that, beside the drive force fd (of
// length drive)'s part along the unit direction, halts the velocity along
// it within the step. A force without a length is never more than any:
// the lateral friction of a vehicle without side motion, the resistance
// of one standing still, are left at once.
void capAtHalt(double* force, const double* fd, double drive, const double* velocity, const double* direction,
               double mass, float dt)
{
    if (!hasLength(force))
        return;
    const double c = cosineBetween(fd, drive, direction);
    double halt[3];
    for (int i = 0; i < 3; ++i)
        halt[i] = -(mass / dt) * velocity[i] - drive * c * direction[i];
    // The root keeps the order of what it roots (it is rounded exactly): a
    // force whose squared length is no more than the halt's is never longer,
    // and only one that may be longer is rooted.
    const double squared = Math::dot(force, force);
    if (squared > Math::dot(halt, halt) && std::sqrt(squared) > length3(halt))
        std::copy(halt, halt + 3, force);
}

// The side velocity on the ground (vs) and its unit direction (ds, zero
// without one) from the velocity's product with the side row s (across =
// v . s; s need not be unit). Rare (a vehicle sliding sideways): out of
// line, its code stays off the lines of the drive step.
[[gnu::noinline, gnu::cold]] void sideMotion(double across, const double* s, const double* n, double* vs, double* ds)
{
    const double along = across / std::max(length3(s), 1e-300);
    for (int i = 0; i < 3; ++i)
        vs[i] = along * s[i];
    projectOnGround(vs, n);
    unitOrZero(vs, ds);
}

// The rows of m turned about their up axis: m x Y(theta).
void turnRows(double* m, double theta)
{
    const double c = std::cos(theta), s = std::sin(theta);
    for (int row = 0; row < 3; ++row)
    {
        double* r = m + row * 4;
        const double x = r[0], z = r[2];
        r[0] = x * c - z * s;
        r[2] = x * s + z * c;
    }
}

// The spin contacts gave, damped while the vehicle moves and turning its
// rows about their up axis; once slow, it stops. Rare (a contact's spin):
// out of line, its code stays off the lines of the drive step.
[[gnu::noinline, gnu::cold]] void dampCollisionSpin(float* spin, float cAng, double* m, const double* velocity,
                                                    float dt)
{
    if (!(Math::length3InDouble(velocity) > kSpinMoving && Math::length3InDouble(spin) > kSpinLeast))
        return;
    for (int i = 0; i < 3; ++i)
        spin[i] -= cAng * spin[i] * dt;
    if (Math::length3InDouble(spin) < kSpinRest)
        std::fill(spin, spin + 3, 0.0f);
    turnRows(m, spin[1] * dt);
}

// The sway's pitch and roll terms of broken wheels (bits 0 .. 3: front
// left, front right, rear left, rear right), into qp and qr. Most
// vehicles have none broken: out of line.
[[gnu::noinline, gnu::cold]] void brokenWheelTilt(uint8_t wheels, double& qp, double& qr)
{
    auto broken = [wheels](int bit) { return wheels >> bit & 1 ? 1.0 : 0.0; };
    const double fl = broken(0), fr = broken(1), rl = broken(2), rr = broken(3);
    qp = fl + fr - rl - rr;
    qr = fl - fr + rl - rr;
}
} // namespace

double signedAngle4d(double* a, double* b, const double* axis)
{
    auto normalize4 = [](double* v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
        if (l > 0)
            for (int i = 0; i < 4; ++i)
                v[i] /= l;
    };
    normalize4(a);
    normalize4(b);
    const double x = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    const double angle = x > 1 ? 0.0 : x < -1 ? Math::kPi : std::acos(x);
    double c[3];
    cross3d(a, b, c);
    const double s = Math::dot(c, axis);
    return s > 0 ? -angle : s < 0 ? angle : 0.0;
}

float CMovingObjProperties::getTurnSpeedFactor(float headingError) const
{
    constexpr float kLow = 0.17453294f, kHigh = 1.0471976f, kSlope = 1.1459156f;
    const float e = std::fabs(headingError);
    if (e < kLow)
        return 1;
    if (e > kHigh)
        return m_fPrioritySpeedDropOnTurn;
    return 1 - (1 - m_fPrioritySpeedDropOnTurn) * (e - kLow) * kSlope;
}

CVehicle::CVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner, int32_t typeCode)
    : CStaticVehicle(gid, configHash, owner, typeCode)
{
    m_iSurfacePhase = static_cast<int32_t>(static_cast<int64_t>(win::rand()) * kSurfacePeriod / 32768);
}

bool CVehicle::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CStaticVehicle::init(reader, attributes))
        return false;
    if (reader)
    {
        m_iLightsArgBase = reader->GetVarInt("LightsArgBase", 0);
        m_iLightsCount = static_cast<int16_t>(core::limitedInt(reader->GetVarInt("LightsCount", 0), 0, 1024, 0));
        m_fPrioritySpeed = reader->GetVarFloat("PrioritySpeed", 1.0f);
        m_fPrioritySpeedRoad = reader->GetVarFloat("PrioritySpeedRoad", m_fPrioritySpeed);
        m_fPrioritySpeedDropOnTurn = reader->GetVarFloat("PrioritySpeedDropOnTurn", 0.1f);
        m_fCDrag = reader->GetVarFloat("Cdrag", 10.0f);
        m_fCrr = reader->GetVarFloat("Crr", 250.0f);
        m_fCrrOffRoad = reader->GetVarFloat("CrrOffRoad", m_fCrr);
        m_fCsf = reader->GetVarFloat("Csf", 0.17f);
        m_fCsfOffRoad = reader->GetVarFloat("CsfOffRoad", m_fCsf);
        m_fCAng = reader->GetVarFloat("Cang", 2.0f);
        m_fMinMovementHealth = reader->GetVarFloat("MinMovementHealth", 0.0f);
        readShakeTiltGains(*reader, false, m_fAccelDirK, m_fAccelDirSmooth, m_fAccelSideK, m_fAccelSideSmooth);
    }
    else
        m_fPrioritySpeed = m_fPrioritySpeedRoad = 1;
    m_fCAng = std::isfinite(m_fCAng) ? std::clamp(m_fCAng, 0.0f, kMaxCAng) : 0.0f;
    m_fCrrCurrent = m_fCrrTarget = m_fCrr;
    m_fCsfCurrent = m_fCsfTarget = m_fCsf;
    std::fill(m_CollisionSpin, m_CollisionSpin + 3, 0.0f);
    std::fill(m_ExternalForce, m_ExternalForce + 3, 0.0f);
    m_fRestTime = 0;
    m_bParked = 0;
    resolveElements();
    return true;
}

double CVehicle::landSpeed() const { return length3(m_Velocity); }

void CVehicle::getCornerHeights(double heights[4]) const
{
    double corners[4][3];
    getCornerPoints(corners);
    for (int i = 0; i < 4; ++i)
        heights[i] = corners[i][1];
}

bool CVehicle::isStopped() const { return !(landSpeed() > 0.1); }

// --- the per-step update ---

void CVehicle::update(float timeStep)
{
    CStaticVehicle::update(timeStep);
    m_fRestTime = m_bParked ? m_fRestTime + timeStep : 0.0f;
    // A vehicle parked for 2 s sends its motion once a second.
    if (getBodyTicks() % kSendPeriodCheck == 0)
        setMotionSendInterval(m_fRestTime >= kRestingTime ? kRestingSendInterval : getConfiguredMotionSendInterval());
    updateLights();
    updateSway(timeStep);
    updateSurfaceCoefficients();
}

void CVehicle::updateLights()
{
    if (ctrlDown(CONTROL_LANDING_LIGHTS))
        toggleLights();
    if (lightsKilled())
        m_bLightsOn = 0;
}

bool CVehicle::lightsKilled()
{
    if (!m_MoveMemo.lightsValid)
        readLightsKilled();
    return m_MoveMemo.lightsKilled != 0;
}

void CVehicle::readLightsKilled()
{
    const CVehicleDmgElement* engine = m_Named[EL_ENGINE];
    const CVehicleDmgElement* hull = m_Named[EL_HULL];
    m_MoveMemo.lightsKilled = (engine && engine->getElementHealth() <= kLightsOffHealth) ||
                              (hull && hull->getElementHealth() <= kLightsOffHealth);
    m_MoveMemo.lightsValid = 1;
}

uint8_t CVehicle::brokenWheels()
{
    if (!m_MoveMemo.wheelsValid)
        readBrokenWheels();
    return m_MoveMemo.brokenWheels;
}

void CVehicle::readBrokenWheels()
{
    const EElement wheels[4] = {EL_WHEEL_FL, EL_WHEEL_FR, EL_WHEEL_RL, EL_WHEEL_RR};
    uint8_t bits = 0;
    for (int i = 0; i < 4; ++i)
    {
        const CVehicleDmgElement* e = m_Named[wheels[i]];
        if (e && e->getElementHealth() <= 0.001f)
            bits |= static_cast<uint8_t>(1u << i);
    }
    m_MoveMemo.brokenWheels = bits;
    m_MoveMemo.wheelsValid = 1;
}

// --- the drive integrator ---

void CVehicle::integrateMotion(float dt, float engineForce, float turnRadius, float brakeForce, float& direction)
{
    double* m = m_Orientation;
    double* v = m_Velocity;
    const double mass = m_fMass;
    const double n[3] = {m_GroundPlane[0], m_GroundPlane[1], m_GroundPlane[2]};
    const double y0 = m_Probes[0].height;
    const double speed = length3(v);
    const double entryForward[3] = {m[0], m[1], m[2]};

    // 1. Direction.
    direction = 1;
    if (speed > 0 && hasLength(m) && horizontallyApart(m, v, kBackwards))
        direction = -1;
    // 2. Turning.
    if (m_bOnGround && speed > kTurnLeastSpeed)
    {
        const double w = std::fabs(turnRadius) > kTurnLeastRadius ? speed / turnRadius : 0.0;
        turnRows(m, direction * w * dt);
    }
    // 3. Ground velocity, brake, rolling resistance, drag, gravity.
    double vg[3] = {v[0], v[1], v[2]};
    projectOnGround(vg, n);
    double d[3];
    unitOrZero(vg, d);
    const double cd = m_bInWater ? m_fCDrag * kWaterDragScale : m_fCDrag;
    const double fg[3] = {0, -kGravity * mass, 0};
    const double e[3] = {m_ExternalForce[0], m_ExternalForce[1], m_ExternalForce[2]};
    double f[3];
    if (m_bOnGround)
    {
        // Normal load along the up axis.
        const double load = kGravity * mass * forwardDownSine();
        const double* u = m + 4;
        const double* s = m + 8;
        // Side velocity on the ground. A vehicle that does not slide
        // sideways has none: its direction is then zero, as is the lateral
        // friction along it, and the friction's cap leaves that as it is.
        double vs[3] = {0, 0, 0}, ds[3] = {0, 0, 0};
        const double across = Math::dot(v, s);
        if (across != 0)
            sideMotion(across, s, n, vs, ds);
        m_bGroundContactStep = 1;
        const double k = speed >= 1 ? 1.0 : speed >= 0.1 ? 1 + (1 - speed) * 0.5555556 : 0.05 + 14.5 * speed;
        double fsl[3], flat[3], fd[3];
        for (int i = 0; i < 3; ++i)
        {
            fsl[i] = -m_fCsfCurrent * load * d[i] * k;
            flat[i] = -kLateralFrictionScale * m_fCsfCurrent * load * ds[i] * k;
            fd[i] = fg[i] + load * u[i] + engineForce * entryForward[i] + e[i];
        }
        // Lateral friction never more than what cancels the sideways motion.
        const double drive = length3(fd);
        if (across != 0)
            capAtHalt(flat, fd, drive, vs, ds, mass, dt);
        double fr[3];
        for (int i = 0; i < 3; ++i)
            fr[i] = fsl[i] + flat[i] - m_fCrrCurrent * vg[i] - brakeForce * d[i] - cd * vg[i];
        // The resistance never more than what stops the motion.
        capAtHalt(fr, fd, drive, vg, d, mass, dt);
        for (int i = 0; i < 3; ++i)
            f[i] = fd[i] + fr[i];
    }
    else
        for (int i = 0; i < 3; ++i)
            f[i] = fg[i] + e[i] - cd * v[i];

    double next[3];
    for (int i = 0; i < 3; ++i)
        next[i] = v[i] + f[i] * dt / mass;
    if (m_Position[1] - y0 < kRestHeight && hypotBelow(next[0], next[2], (brakeForce / mass + 1) * kRestSpeedTick))
        std::fill(next, next + 3, 0.0);
    for (int i = 0; i < 3; ++i)
        m_Position[i] += dt * next[i];
    if (m_bOnGround)
        projectOnGround(next, n);
    std::copy(next, next + 3, v);

    // Spin from contacts: none (all zero) is no more than the least.
    if (m_CollisionSpin[0] != 0 || m_CollisionSpin[1] != 0 || m_CollisionSpin[2] != 0)
        dampCollisionSpin(m_CollisionSpin, m_fCAng, m, next, dt);
    std::fill(m_ExternalForce, m_ExternalForce + 3, 0.0f);
    std::fill(m_ContactImpulse, m_ContactImpulse + 3, 0.0f);
}

double CVehicle::forwardDownSine()
{
    const double* m = m_Orientation;
    const SLoadMemo& memo = m_LoadMemo;
    if (std::memcmp(memo.forward, m, sizeof memo.forward) == 0 && std::memcmp(memo.side, m + 8, sizeof memo.side) == 0)
        return memo.sine;
    return forwardDownSineAnew();
}

double CVehicle::forwardDownSineAnew()
{
    double* m = m_Orientation;
    SLoadMemo& memo = m_LoadMemo;
    double before[4];
    std::memcpy(before, m, sizeof before);
    double down[4] = {0, -1, 0, 0};
    const double sine = std::sin(signedAngle4d(m, down, m + 8));
    if (std::memcmp(before, m, sizeof before) == 0)
    {
        std::memcpy(memo.forward, m, sizeof memo.forward);
        std::memcpy(memo.side, m + 8, sizeof memo.side);
        memo.sine = sine;
    }
    return sine;
}

// --- road and off-road coefficients ---

void CVehicle::updateSurfaceCoefficients()
{
    m_fCsfCurrent = kCoefficientKeep * m_fCsfCurrent + (1 - kCoefficientKeep) * m_fCsfTarget;
    m_fCrrCurrent = kCoefficientKeep * m_fCrrCurrent + (1 - kCoefficientKeep) * m_fCrrTarget;
    if (!m_bGroundContactStep)
        return;
    m_bGroundContactStep = 0;
    if ((m_iSurfacePhase + getBodyTicks()) % kSurfacePeriod != 0)
        return;
    if (!(Math::length3InDouble(getVelocity()) > kSurfaceLeastSpeed))
        return;
    MissionManagerSpace::DBLandscape* land = landscape();
    if (!land)
        return;
    const double* p = getPosition();
    bool offRoad = false;
    const double raised = land->getHeight(p[0], p[1] + kBridgeHeight, p[2], nullptr, 0) -
                          land->getHeight(p[0], p[2], nullptr, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    if (!(raised > kBridgeHeight) && land->getWater(p[0], p[2]) < kRoadWater)
    {
        const float r = land->getDBSurface()->getSurfaceRoughness(p[0], p[2], false);
        offRoad = (r - kOffRoadRoughness) * 2 >= kOffRoadRoughness;
    }
    m_fCsfTarget = offRoad ? m_fCsfOffRoad : m_fCsf;
    m_fCrrTarget = offRoad ? m_fCrrOffRoad : m_fCrr;
}

// --- body sway ---

void CVehicle::updateSway(float dt)
{
    const double* world = isNetReplica() || getParent() ? getWorldTransform() : m_Orientation;
    const double* F = world;
    const double* U = world + 4;
    const double* S = world + 8;
    const float* v = getVelocity();
    // Fixed-size copies: std::copy of these small arrays becomes a library
    // call the tick would make three times.
    if (getBodyTicks() < 2)
        std::memcpy(m_PreviousVelocity, v, sizeof m_PreviousVelocity);
    double a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = dt > 0 ? (v[i] - m_PreviousVelocity[i]) / dt : 0.0;

    const double c1 = Math::dot(U, m_PreviousUp), c2 = Math::dot(S, m_PreviousUp), c3 = Math::dot(F, m_PreviousUp);
    const double rollLength = std::sqrt(c1 * c1 + c2 * c2);
    const double rollDelta = arcSine(std::clamp(rollLength > 0 ? c2 / rollLength : c2, -1.0, 1.0));
    const double rollRate = rollDelta / dt * 0.2 + m_dRollRate * 0.8;
    const double rollAccel = (rollRate - m_dRollRate) / dt;
    m_dRollRate = rollRate;
    const double pitchLength = std::sqrt(c3 * c3 + c1 * c1);
    const double pitchDelta = arcSine(std::clamp(pitchLength > 0 ? c3 / pitchLength : c3, -1.0, 1.0));
    const double pitchRate = pitchDelta / dt * 0.2 + m_dPitchRate * 0.8;
    const double pitchAccel = (pitchRate - m_dPitchRate) / dt;
    m_dPitchRate = pitchRate;
    if (m_bOnGround)
        a[1] += kGravity;
    std::memcpy(m_PreviousUp, U, sizeof m_PreviousUp);
    std::memcpy(m_PreviousVelocity, v, sizeof m_PreviousVelocity);

    double along = 0, side = 0;
    if (hasLength(a))
    {
        double fu[3], su[3];
        unitOrZero(F, fu);
        unitOrZero(S, su);
        along = Math::dot(fu, a) * m_fAccelDirK;
        side = -Math::dot(su, a) * m_fAccelSideK;
    }
    // Without a broken wheel both sums are 0.
    double qp = 0, qr = 0;
    if (const uint8_t wheels = brokenWheels())
        brokenWheelTilt(wheels, qp, qr);
    if (m_bOnGround && m_bDistortionActive)
    {
        double h[4];
        getCornerHeights(h);
        for (int i = 0; i < 4; ++i)
            h[i] = std::clamp(h[i] - m_Corners[i][1], 0.0, 1.5) * 2 / 3;
        qp = qp - h[0] - h[1] + h[2] + h[3];
        qr = qr - h[0] + h[1] + h[2] - h[3];
    }
    const double pitch = along - (pitchAccel * kSwayAccelGain + qp);
    const double roll = side - (qr - rollAccel * kSwayAccelGain);
    m_fPitchSway += (static_cast<float>(std::clamp(pitch, -1.0, 1.0)) - m_fPitchSway) * m_fAccelDirSmooth;
    m_fRollSway += (static_cast<float>(std::clamp(roll, -1.0, 1.0)) - m_fRollSway) * m_fAccelSideSmooth;
}

// --- contacts ---

bool CVehicle::onContact(SContactPoint& contact)
{
    if (m_bDead && m_bDestroyedEffectsDone)
        return true;
    CStaticVehicle::onContact(contact);
    CPhysicsBody* other = contact.m_pHitBody;
    const int32_t otherType = other ? other->getType() : -1;
    bool passable = false;
    if (otherType == GOT_STATICARRAY)
    {
        auto* blocks = dynamic_cast<CBlocksArray*>(other);
        passable = blocks && blocks->getKind() == BLOCKS_KIND_BRIDGES;
        feedObstacle(contact);
    }
    const bool noImpulse = m_ContactImpulse[0] == 0 && m_ContactImpulse[1] == 0 && m_ContactImpulse[2] == 0;
    if (noImpulse && (!(contact.m_fDepth > 0) || passable))
        return true;
    if (otherType == GOT_STATICARRAY || otherType == GOT_STATIC)
    {
        const double* p = getPosition();
        const double* up = m_Orientation + 4;
        double height = 0;
        for (int i = 0; i < 3; ++i)
            height += (contact.m_Point[i] - p[i]) * up[i];
        if (contact.m_Normal[1] < kWallNormalY || std::fabs(contact.m_fDepth) < kLeastDepth ||
            height < kLeastContactHeight)
            return true;
    }
    const double inverse =
        (other && other->getMass() > 0 ? 1.0 / other->getMass() : 0.0) + (getMass() > 0 ? 1.0 / getMass() : 0.0);
    const double push = inverse > 0 ? std::min(contact.m_fDepth, kMaxPush) / inverse * -10 : 0.0;
    for (int i = 0; i < 3; ++i)
        m_ContactImpulse[i] = static_cast<float>((m_ContactImpulse[i] + 20 * push * contact.m_Normal[i]));
    const double* p = getPosition();
    const double arm[3] = {contact.m_Point[0] - p[0], contact.m_Point[1] - p[1], contact.m_Point[2] - p[2]};
    const double impulse[3] = {m_ContactImpulse[0], m_ContactImpulse[1], m_ContactImpulse[2]};
    double torque[3];
    cross3d(arm, impulse, torque);
    const double r = getRadius(false);
    const double spinScale = getMass() > 0 && r > 0 ? 12.0 / (5.0 * getMass() * r * r) * 0.02 : 0.0;
    for (int i = 0; i < 3; ++i)
    {
        m_ContactTorque[i] = static_cast<float>(torque[i]);
        m_CollisionSpin[i] -= static_cast<float>(torque[i] * spinScale);
        m_ExternalForce[i] += m_ContactImpulse[i];
    }
    m_bParked = 0;
    return true;
}

// --- animation arguments and the copy's step ---

void CVehicle::collectArgValues(TAnimationVals& list)
{
    CStaticVehicle::collectArgValues(list);
    const SArgOut sway[] = {{ARG_PITCH_SWAY, (m_fPitchSway + 1) / 2, 0}, {ARG_ROLL_SWAY, (m_fRollSway + 1) / 2, 0}};
    addAnimationVals(list, sway, 2);
    for (int32_t i = 0; i < m_iLightsCount; ++i)
        addAnimationVal(list, m_iLightsArgBase + i, m_bLightsOn ? 1.0f : 0.0f, kLightsFlags);
    collectElementArgs(list);
}

void CVehicle::collectAnimArgs(TArgTable& table)
{
    CStaticVehicle::collectAnimArgs(table);
    auto set = [&table](int32_t id, float value) {
        SAnimationVal& entry = table.findOrInsert(id);
        entry.m_iId = id;
        entry.m_fValue = value;
        entry.m_uFlags = kReplicaFlags;
    };
    set(ARG_PITCH_SWAY, (m_fPitchSway + 1) / 2);
    set(ARG_ROLL_SWAY, (m_fRollSway + 1) / 2);
    collectReplicaElementArgs(table);
}

void CVehicle::networkUpdate(float timeStep, float delay)
{
    CStaticVehicle::networkUpdate(timeStep, delay);
    updateSway(timeStep);
    takeElementStates();
}
} // namespace SimulationSystem
