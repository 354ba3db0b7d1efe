// The wheel base: configuration, the wheel step, the contact step with the
// parking hold, the rotation, the animation arguments and a network copy's
// spin.
#include "drivetrain/PhysWheel.h"

#include "drivetrain/ControlMap.h"
#include "drivetrain/EngineCommon.h"
#include "drivetrain/Limits.h"
#include "drivetrain/MatrixRow.h"
#include "drivetrain/PhysEngine.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"
#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
using Collision::Vec3d;
using Collision::toVec3f;
using Collision::Vec3f;

constexpr uint16_t kArgFlagsRotation = 640;
constexpr uint16_t kArgFlagsDust = 1;
constexpr uint16_t kArgFlagsTurn = 9;

// A configured radius: spins and inertias divide by it, so it is kept at
// 0.01 m or more (100 m at most); NaN gives the default 0.2.
float dividingRadius(float r) { return std::isnan(r) ? 0.2f : std::clamp(r, 0.01f, 100.0f); }
Vec3f toVec3f(const TVec3f& v) { return Vec3f(v[0], v[1], v[2]); }

} // namespace

CPhysWheel::CPhysWheel(CPhysPlatform* platform) : CPhysDevice(platform) {}

// A null block returns once the index is set, leaving the other fields at their defaults. The
// engine must be created before the final setInflation call, which hands it the radius.
void CPhysWheel::init(CFGREADER* block)
{
    CPhysDevice::init(block);
    CPhysPlatform* platform = getPlatform();
    m_iWheelIndex = platform ? static_cast<int32_t>(platform->getWheels().size()) : 0;
    if (!block)
        return;
    // Only the first "device" block counts, whether or not a device comes of it. A title that does
    // not begin with "CEngine" (in any letter case) yields no device, and the wheel then runs
    // without drive.
    for (int i = 0; i < block->GetAllBlocks(); ++i)
        if (block->GetBlockID(i, "device") == 0)
        {
            // The platform's device list owns the engine; the wheel keeps a plain pointer that
            // uninit and onDeviceRemoved must clear.
            if (platform)
                m_pEngine = dynamic_cast<CPhysEngine*>(platform->createDevice(block->GetBlock(i), "CEngine"));
            break;
        }

    block->GetVarFloatVector(m_AnisotropyLocal, 3, "FrictionAnisotropyDir");
    m_fCasterCorrection = std::clamp(block->GetVarFloat("TurnCasterCorrection", 0.0f), -0.05f, 0.05f);
    if (const CFGVARIABLE* radius = block->GetVar("wheelrad", 1))
    {
        m_fRadiusInflated = dividingRadius(radius->apVal[0]->F);
        // With a single value the flat radius equals the inflated one, so inflation no longer
        // changes the wheel's size.
        m_fRadiusFlat = radius->AllVals >= 2 ? dividingRadius(radius->apVal[1]->F) : m_fRadiusInflated;
    }
    m_fRevolutionSpan = block->GetVarFloat("WheelRevolutions", 1.0f) * Math::kTwoPiF;
    // The negated test also catches NaN. advanceRotation and collectArgs divide by this span.
    if (!(m_fRevolutionSpan > 1e-6f))
        m_fRevolutionSpan = Math::kTwoPiF;
    m_fStaticFrictionMul = block->GetVarFloat("StatifFrictionMul", 3.0f);
    m_fFriction = block->GetVarFloat("Friction", 0.5f);
    m_fIceFriction = block->GetVarFloat("IceFriction", 0.25f);
    if (const CFGVARIABLE* dust = block->GetVar("dustargs", 1))
        for (int i = 0; i < dust->AllVals; ++i)
            m_DustArgs.push_back(limitToInt(dust->apVal[i]->F, 0, INT32_MAX, 0));
    m_iWheelArg = limitToInt(block->GetVarFloat("WheelArg", 0.0f), 0, INT32_MAX, 0);
    m_iTurnArg = limitToInt(block->GetVarFloat("turnarg", 0.0f), 0, INT32_MAX, 0);
    const float mass = block->GetVarFloat("Mass", 15.0f);
    m_fMass = std::isnan(mass) ? 15.0f : std::clamp(mass, 10.0f, 100000.0f);
    m_fSpringK = block->GetVarFloat("SpringsK", 1.0f);
    m_fSpringD = block->GetVarFloat("SpringsD", 0.5f);
    m_fMaxSpringDepth = block->GetVarFloat("MaxSpringDeep", 0.2f);
    readControlMapKeys(block, "ControlMapRowMax", m_MapHigh);
    // The low-speed map starts as a copy of the high-speed one before its own keys are read. Where
    // the two stay equal, steering does not depend on speed.
    std::copy(&m_MapHigh[0][0], &m_MapHigh[0][0] + 9, &m_MapLow[0][0]);
    readControlMapKeys(block, "ControlMapRowMin", m_MapLow);

    m_fRadius = -1.0f; // the inflation below sets radius, ratio and inertia
    setInflation(1.0f);
}

void CPhysWheel::uninit()
{
    CPhysDevice::uninit();
    CPhysEngine* engine = m_pEngine;
    // Cleared before the platform deletes the engine, so that nothing running during the removal
    // can reach it through this wheel.
    m_pEngine = nullptr;
    if (engine && getPlatform())
        getPlatform()->removeDevice(engine);
}

// Covers an engine that is removed other than through this wheel's uninit. Only addresses are
// compared, so the device is not dereferenced.
void CPhysWheel::onDeviceRemoved(const CPhysDevice* device)
{
    if (device && device == m_pEngine)
        m_pEngine = nullptr;
}

void CPhysWheel::setInflation(float x)
{
    x = std::isnan(x) ? 0.0f : clamp01(x);
    const float radius = m_fRadiusFlat + (m_fRadiusInflated - m_fRadiusFlat) * x;
    if (radius != m_fRadius)
    {
        m_fRadius = radius;
        if (m_pEngine)
            m_pEngine->setGroundSpinRatio(radius);
        m_fInertia = radius * radius * m_fMass * 5.0f;
    }
    if (CPhysPlatform* platform = getPlatform())
    {
        // Each wheel writes four bits of the command word. For wheel 3 at x = 0.5 the shift is 12
        // and the value lround(7.5) = 8, so 0x8000 goes in under the mask 0xF000. The modulo keeps
        // the shift below the word's 32 bits.
        const uint32_t shift = static_cast<uint32_t>(4 * m_iWheelIndex) % 32u;
        const auto nibble = static_cast<uint32_t>(std::lround(x * 15.0f));
        platform->setCommandBits(CMD_WHEEL_INFLATION, nibble << shift, 0xFu << shift, CMD_STATE);
    }
}

float CPhysWheel::getFriction() const
{
    return getPlatform() && getPlatform()->isOnRiverIce() ? m_fIceFriction : m_fFriction;
}

// The engine's torque as a force at the tread: 900 at a radius of 0.45 gives 2000. It is 0 without
// an engine.
float CPhysWheel::getDriveForce() const
{
    return m_pEngine && m_fRadius != 0.0f ? m_pEngine->getSpindleTorque() / m_fRadius : 0.0f;
}

// The matrix position moved by half of row 0, so the offset scales with that row's length.
void CPhysWheel::treadCentre(double out[3]) const
{
    const double* m = getWorldMatrix();
    for (int i = 0; i < 3; ++i)
        out[i] = m[12 + i] + 0.5 * m[i];
}

// The base wheel finds no contacts. An override must fill m_Contacts itself, since updateContacts
// reads that list afterwards, and return the mean rolling speed that decides the parking hold.
float CPhysWheel::collectContacts(std::vector<SContactPoint>&, float& meanFrictionLimit)
{
    meanFrictionLimit = 0.0f;
    return 0.0f;
}

void CPhysWheel::setControl(int32_t index, float value)
{
    if (index != 0 && index != 1)
        return;
    const SDamageGroup* group = getDamageGroup();
    // A wheel whose damage group has no life left takes 0 for any input, and steer then eases it
    // towards the map's value for that input.
    m_ControlInputs[index] = group && !(group->getLife() > 0.0f) ? 0.0f : value;
}

float CPhysWheel::getDustValue() const
{
    if (!m_bInContact || !getPlatform() || !getPlatform()->isOnGround())
        return 0.5f;
    // 0.5 means no dust, and the platform's dust level measures the distance from it. A smoothed
    // spin of 12.57 rad/s gives 0.75; the value saturates at 0 or 1 near 25.1 rad/s in either
    // direction.
    return (std::clamp(m_fSmoothedSpin * 0.039788734f, -1.0f, 1.0f) + 1.0f) * 0.5f;
}

void CPhysWheel::updateContacts(float, std::vector<SContactPoint>& solver)
{
    // simulate consumes this flag, so the contact result lasts for one tick unless the contact
    // step runs again.
    m_bContactsFresh = true;
    m_Contacts.clear();
    const float meanRolling = collectContacts(solver, m_fMeanFrictionLimit);
    m_bInContact = !m_Contacts.empty();
    CPhysPlatform* platform = getPlatform();
    if (!platform)
        return;
    float normalSum[3] = {0, 0, 0};
    float forceSum[3] = {0, 0, 0};
    const auto count = static_cast<float>(m_Contacts.size());
    for (const SContactPoint& contact : m_Contacts)
    {
        // Applies the mean of the contact forces, spread over their points: four contacts of 1000
        // each push with 250, 1000 in all. With no contacts the loop is skipped, so count never
        // divides as zero.
        const float force[3] = {contact.m_Force[0] / count, contact.m_Force[1] / count, contact.m_Force[2] / count};
        platform->addImpulse(force, contact.m_Point);
        for (int i = 0; i < 3; ++i)
        {
            normalSum[i] += contact.m_Normal[i];
            forceSum[i] += contact.m_Force[i];
        }
    }
    if (m_pEngine && !platform->isDebugOutput())
        applyParkingHold(meanRolling, normalSum, forceSum, m_Contacts.size());
}

// Keeps a standing vehicle from creeping by pulling the tread centre back to an anchor like a
// spring. The hold starts when throttle x clutch is below 0.2 and rolling is below 0.5; once it is
// on, only the drive or the load tests at the end release it.
void CPhysWheel::applyParkingHold(float meanRolling, const float normalSum[3], const float forceSum[3], size_t count)
{
    const bool driveOff = std::fabs(m_pEngine->getCurrentThrottle() * m_pEngine->getClutch()) < 0.2f;
    if (!driveOff || !(m_bHolding || std::fabs(meanRolling) < 0.5f))
    {
        m_bHolding = false;
        return;
    }
    double centre[3];
    treadCentre(centre);
    if (!m_bHolding)
    {
        m_bHolding = true;
        std::copy(centre, centre + 3, m_HoldAnchor);
    }
    CPhysPlatform* platform = getPlatform();
    const float mass = platform->getMass();
    const Vec3f hold(float(m_HoldAnchor[0] - centre[0]), float(m_HoldAnchor[1] - centre[1]),
                     float(m_HoldAnchor[2] - centre[2]));
    // The pull grows with mass, so the stiffness per unit of mass is the same for every platform:
    // 0.02 m off the anchor at a mass of 10000 gives 4000.
    const Vec3f force = hold * (mass * 20.0f);
    const float f[3] = {force[0], force[1], force[2]};
    platform->addImpulse(f, centre);
    if (count == 0)
        return;
    const Vec3f ground = (-toVec3f(normalSum)).normalized();
    const Vec3f meanForce = toVec3f(forceSum) / static_cast<float>(count);
    const float along = force.dot(ground);
    const float tangential = (force - ground * along).length();
    // Mass cancels in the first test, which releases the hold past 0.015 m of offset along the
    // ground normal. The second releases it beyond grip: friction 0.5 under a load of 6000 allows
    // 3000 sideways. The next hold takes a new anchor where the wheel then stands, so the vehicle
    // slips rather than being dragged back.
    if (std::fabs(along) > 0.3f * mass || tangential > getFriction() * ground.dot(meanForce))
        m_bHolding = false;
}

// Drive is read first, so the spin is worked out from the engine's torque before this tick's
// feedback reaches it. The feedback is set once the new spin is known.
void CPhysWheel::simulate(float dt)
{
    CPhysDevice::simulate(dt);
    CPhysPlatform* platform = getPlatform();
    const float drive = getDriveForce();
    if (m_bContactsFresh)
        m_bContactsFresh = false;
    else
        m_bInContact = false;
    const double* m = getWorldMatrix();
    const Vec3f anisotropy = matrixRow(m, 0).normalized() * m_AnisotropyLocal[0] +
                             matrixRow(m, 1) * m_AnisotropyLocal[1] +
                             matrixRow(m, 2).normalized() * m_AnisotropyLocal[2];
    for (int i = 0; i < 3; ++i)
        m_AnisotropyWorld[i] = anisotropy[i];

    // A stopped or gripping wheel returns the full drive to the engine as reaction; only the
    // slipping branch below replaces it.
    float reaction = drive;
    if (!platform || platform->isFrozen() || isBroken())
        m_fSpin = 0.0f;
    else
    {
        double centre[3];
        treadCentre(centre);
        const float rolling = matrixRow(m, 0).normalized().dot(toVec3f(platform->getVelocityAt(centre)));
        if (m_bInContact && m_bStaticContact && m_fRadius != 0.0f)
            m_fSpin = rolling / m_fRadius;
        else
        {
            // Slip is tread speed minus ground speed. The reaction grows with it and reaches the
            // friction limit at 0.5 m/s: radius 0.45, spin 22 and rolling 9 give 0.9, hence the
            // full limit, while a slip of 0.2 gives 40% of it. Off the ground both are 0 and the
            // drive alone turns the wheel.
            const float error = m_bInContact ? m_fRadius * m_fSpin - rolling : 0.0f;
            const float sign = error > 0.0f ? 1.0f : (error < 0.0f ? -1.0f : 0.0f);
            reaction = clamp01(2.0f * std::fabs(error)) * sign * m_fMeanFrictionLimit;
            m_fSpin += (drive - reaction) * m_fRadius / m_fInertia * dt;
            // Once slip is under 0.1 m/s the wheel grips, and in contact its spin then comes
            // straight from the rolling speed. The slip tested is the one from before this tick's
            // spin change.
            if (std::fabs(error) < 0.1f)
                m_bStaticContact = true;
        }
    }
    if (m_pEngine)
    {
        m_pEngine->setFeedbackSpindleTorque(reaction * m_fRadius);
        m_pEngine->setFeedbackSpindleSpin(m_fSpin);
        // Under static braking the smoothed spin fades by a tenth per tick instead of following
        // the wheel, so the drawn rotation comes to rest.
        if (m_pEngine->getBrakes() > 0.5f && m_pEngine->isStaticBraking())
            m_fSmoothedSpin *= 0.9f;
        else
            m_fSmoothedSpin = (m_fSpin + m_fSmoothedSpin) * 0.5f;
    }
    else
        m_fSmoothedSpin = (m_fSpin + m_fSmoothedSpin) * 0.5f;
    if (platform)
        steer();
}

void CPhysWheel::steer()
{
    CPhysPlatform* platform = getPlatform();
    const Vec3f velocity = toVec3f(platform->getAbsVelocity());
    const float speed = velocity.length();
    const float low = CEngineCommon::evaluateControlMap(m_MapLow, m_ControlInputs[0], m_ControlInputs[1]);
    const float high = CEngineCommon::evaluateControlMap(m_MapHigh, m_ControlInputs[0], m_ControlInputs[1]);
    // Blends from the low-speed map at rest to the high-speed one at 15 m/s: with 0.2 and 0.4, 7.5
    // m/s gives 0.3. Steering then closes 8% of the gap per tick, regardless of dt.
    const float target = low + (high - low) * clamp01(speed * 0.06666667f);
    m_fSteering += (target - m_fSteering) * 0.08f;
    if (m_fCasterCorrection != 0.0f && speed > 4.0f)
    {
        double body[16];
        platform->getCurrentWorldMatrix(body);
        const Vec3f travel = velocity / speed;
        const Vec3f forward = matrixRow(body, 0);
        // Turns the wheel by the sine of the angle between travel and heading, fading in from 4 to
        // 8 m/s. The 0.94 limit confines it to about 20 degrees either side of forward, so it does
        // not act in reverse.
        if (travel.dot(forward) > 0.94f)
            m_fSteering += Math::cross(travel, forward).dot(matrixRow(body, 1)) * m_fCasterCorrection *
                           clamp01((speed - 4.0f) * 0.25f);
    }
    m_fSteering = clamp01(m_fSteering);
}

void CPhysWheel::advanceRotation(float dt)
{
    const bool raw = getPlatform() && getPlatform()->isDebugOutput();
    const float angle = m_fRotation + (raw ? m_fSpin : m_fSmoothedSpin) * dt;
    // floor wraps backward rotation too: -0.1 with a span of 6.283 becomes 6.183. The check after
    // it catches NaN and a result rounded up to the span itself.
    m_fRotation = angle - std::floor(angle / m_fRevolutionSpan) * m_fRevolutionSpan;
    if (!(m_fRotation >= 0.0f && m_fRotation < m_fRevolutionSpan))
        m_fRotation = 0.0f;
}

void CPhysWheel::collectArgs(TAnimationVals& list)
{
    CPhysPlatform* platform = getPlatform();
    if (m_iWheelArg)
        addAnimationVal(list, m_iWheelArg, m_fRotation / m_fRevolutionSpan, kArgFlagsRotation);
    const bool dusty = platform && m_bInContact && platform->isOnGround() && !platform->isInWater() &&
                       platform->getSurfaceRoughness() > 0.1f;
    // The neutral 0.5 is sent as well, so the arguments return to rest when the dust stops.
    for (int32_t arg : m_DustArgs)
        addAnimationVal(list, arg, dusty ? getDustValue() : 0.5f, kArgFlagsDust);
    if (m_iTurnArg && platform && !platform->isNetReplica())
        addAnimationVal(list, m_iTurnArg, m_fSteering, kArgFlagsTurn);
}

void CPhysWheel::simulateReplica(float dt)
{
    CPhysDevice::simulateReplica(dt);
    CPhysPlatform* platform = getPlatform();
    if (!platform)
        return;
    double centre[3];
    treadCentre(centre);
    // An all-zero last centre means there is no earlier position yet; skipping that tick avoids a
    // huge false speed measured from the origin.
    if ((m_LastCentre[0] != 0.0 || m_LastCentre[1] != 0.0 || m_LastCentre[2] != 0.0) && dt > 0.0f)
        for (int i = 0; i < 3; ++i)
            m_ReplicaVelocity[i] += (float((centre[i] - m_LastCentre[i]) / dt) - m_ReplicaVelocity[i]) * 0.5f;
    std::copy(centre, centre + 3, m_LastCentre);
    float normal[4];
    const float ground = platform->getDistortedHeight(centre[0], centre[2], 0.0f, normal, HEIGHT_TERRAIN_CONTACT);
    if (centre[1] - ground > 0.25)
    {
        m_bInContact = false;
        float byte = 0.5f;
        if (m_iWheelIndex <= 3 && !platform->getCommandByte(CMD_WHEEL_SPINS, m_iWheelIndex, &byte))
            byte = 0.5f;
        // The replicated value 0..1 maps to -100..100 rad/s with rest at 0.5, so 0.6 means 20.
        // Targets under 0.5 rad/s count as rest. Wheels past index 3 read no value and slow
        // towards 0.
        float target = (byte - 0.5f) * 200.0f;
        if (std::fabs(target) < 0.5f)
            target = 0.0f;
        m_fSmoothedSpin += (target - m_fSmoothedSpin) * 0.05f;
        m_fSpin = m_fSmoothedSpin;
    }
    else
    {
        const double* m = getWorldMatrix();
        // Near the ground the spin follows from the copy's own movement along the wheel's row 0,
        // so the wheel rolls without needing a replicated spin.
        m_fSpin = m_fRadius != 0.0f ? toVec3f(m_ReplicaVelocity).dot(matrixRow(m, 0).normalized()) / m_fRadius : 0.0f;
        m_fSmoothedSpin = m_fSpin;
        m_bInContact = true;
    }
}
} // namespace SimulationSystem
