// The ground wheel: probing, spring and friction per segment, damage.
#include "drivetrain/WheelCar.h"

#include "drivetrain/Limits.h"
#include "drivetrain/MatrixRow.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"
#include "objects/SimulationHost.h"
#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
using Collision::Vec3d;
using Collision::toVec3f;
using Collision::Vec3f;

constexpr int32_t kGroundQueryFlags = 897;

void store(const Vec3f& v, float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = v[i];
}
// Removes the part of v along the direction, which must have length 1 for the result to be
// perpendicular to it: (3, 4, 0) without (0, 1, 0) is (3, 0, 0).
Vec3f withoutAlong(const Vec3f& v, const Vec3f& unit) { return v - unit * v.dot(unit); }
} // namespace

void CWheelCar::init(CFGREADER* block)
{
    CPhysWheel::init(block);
    if (!block)
        return;
    m_fSpringRadError = block->GetVarFloat("SpringRadError", 0.1f);
    // collectContacts divides by this value, so it is kept above zero; the negated test catches a
    // NaN as well.
    if (!(m_fSpringRadError > 1e-4f))
        m_fSpringRadError = 1e-4f;
    // At least 2, because the spacing of the segments divides by m_iSegments - 1, and at most
    // kMaxSegments, the size of the segment arrays.
    m_iSegments = limitToInt(block->GetVarFloat("subdiv", 4.0f), 2, kMaxSegments, 4);
    m_iIntactCount = m_iSegments;
}

void CWheelCar::setControl(int32_t index, float value)
{
    if (index == 0 || index == 1)
        m_ControlInputs[index] = value;
}

void CWheelCar::simulate(float dt)
{
    CPhysWheel::simulate(dt);
    if (getDamageGroup())
        updateDamage();
}

// Only a life of exactly 0 or exactly 1 gives an end state. Everything else goes through the
// virtual partialDamageState, where the track has its own scale. The outputs stay untouched when
// the result is false.
bool CWheelCar::readDamage(float& life, int32_t& state) const
{
    const SDamageGroup* group = getDamageGroup();
    if (!group)
        return false;
    life = group->getLife();
    state = life == 0.0f ? WHEEL_DESTROYED : life == 1.0f ? WHEEL_INTACT : partialDamageState(life);
    return true;
}

int32_t CWheelCar::partialDamageState(float life) const
{
    return life > 0.5f ? WHEEL_LIGHTLY_DAMAGED : WHEEL_DAMAGED;
}

void CWheelCar::updateDamage()
{
    float life = 0.0f;
    int32_t state = 0;
    if (!readDamage(life, state))
        return;
    ISimulationHost* owner = damageListener();
    if (state < m_iDamageState)
    {
        if (state == WHEEL_DESTROYED)
        {
            // With no intact segment left, collectContacts returns early for a wheel that is not a
            // track, so a destroyed wheel no longer carries the body.
            std::fill(m_IntactSegments, m_IntactSegments + kMaxSegments, false);
            m_iIntactCount = 0;
            m_fSpin = 0.0f;
            if (owner)
                owner->postGuiMessage(GUI_WHEEL_DESTROYED, 1.0f, 0.0f);
        }
        else if (state == WHEEL_DAMAGED)
        {
            setInflation(0.0f);
            if (owner)
                owner->postGuiMessage(GUI_WHEEL_DAMAGED, static_cast<float>(m_iIsTrack), 0.0f);
        }
    }
    else if (state > m_iDamageState)
    {
        // A rise from destroyed to damaged makes the segments whole but leaves the inflation as it
        // is.
        if (state > 0)
            setInflation(1.0f);
        mendSegments();
    }
    m_iDamageState = state;
}

ISimulationHost* CWheelCar::damageListener() const
{
    CPhysPlatform* platform = getPlatform();
    return platform && platform->isPlayerDriven() ? platform->getOwner() : nullptr;
}

void CWheelCar::mendSegments()
{
    std::fill(m_IntactSegments, m_IntactSegments + kMaxSegments, true);
    m_iIntactCount = m_iSegments;
    if (CPhysPlatform* platform = getPlatform())
        platform->unfreeze();
}

// Probes the ground at each segment and returns the mean rolling speed over the contacts. The
// records go to m_Contacts and the copies to the solver. The means divide by the size of
// m_Contacts, so that list must be empty on entry.
float CWheelCar::collectContacts(std::vector<SContactPoint>& solver, float& meanFrictionLimit)
{
    meanFrictionLimit = 0.0f;
    CPhysPlatform* platform = getPlatform();
    // A track goes on making contacts even with no intact segment.
    if (!platform || (m_iIntactCount == 0 && !isTrack()))
        return 0.0f;
    const double* m = getWorldMatrix();
    const Vec3d up(m[4], m[5], m[6]);
    // The segments run from the wheel's origin along matrix row 0, which computeContact also takes
    // as the rolling direction. Four segments sit at 0, 1/3, 2/3 and 1 of that row.
    const Vec3d span = Vec3d(m[0], m[1], m[2]) / static_cast<double>(m_iSegments - 1);
    const Vec3d bottom = Vec3d(m[12], m[13], m[14]) + up * static_cast<double>(m_fSpringRadError - m_fRadius);
    const float drive = getDriveForce();
    float rollingSum = 0.0f;
    int32_t slipping = 0;
    for (int32_t i = 0; i < m_iSegments; ++i)
    {
        const Vec3d p = bottom + span * static_cast<double>(i);
        const float h = m_SegmentDepths[i];
        // The ground is sampled where this segment last touched it, not at the bottom of the
        // wheel.
        const Vec3d q = p + up * static_cast<double>(h);
        float normal[4] = {0, 1, 0, 0};
        const float ground = platform->getDistortedHeight(q[0], q[2], 0.0f, normal, kGroundQueryFlags);
        // On flat ground under an upright wheel the old depth cancels out: p at 1.0, h = 0.05 and
        // ground at 1.08 give 0.05 + 0.03 = 0.08. On a slope the normal's vertical part scales the
        // correction.
        float depth = h + static_cast<float>(ground - q[1]) * normal[1];
        if (depth > 0.0f)
        {
            const Vec3d r = Vec3d(q[0], ground, q[2]) - p;
            const double rUp = r.dot(up);
            const auto side = static_cast<float>(std::sqrt(std::fabs(r.lengthSquared() - rUp * rUp)));
            // Ground found off to the side counts less: fully up to m_fSpringRadError, not at all
            // from twice that. With 0.1, a side of 0.15 halves the depth.
            depth *= clamp01(1.0f - (side - m_fSpringRadError) / m_fSpringRadError);
            if (depth > 0.0f)
            {
                SContactPoint record{};
                for (int k = 0; k < 3; ++k)
                {
                    record.m_Point[k] = p[k];
                    // The record's normal points into the ground; computeContact and solveFriction
                    // both negate it to get the outward one.
                    record.m_Normal[k] = -normal[k];
                }
                record.m_fDepth = depth;
                const TVec3f velocity = platform->getVelocityAt(record.m_Point);
                std::copy(velocity.begin(), velocity.end(), record.m_OwnVelocity);
                SContactPoint copy{};
                float limit = 0.0f;
                bool isStatic = m_StaticSegments[i];
                // A broken segment keeps a tenth of its spring stiffness.
                rollingSum += computeContact(h, record, drive, record.m_Force, copy,
                                             m_IntactSegments[i] ? 1.0f : 0.1f, limit, isStatic);
                m_StaticSegments[i] = isStatic;
                if (!isStatic)
                    ++slipping;
                meanFrictionLimit += limit;
                m_Contacts.push_back(record);
                solver.push_back(copy);
            }
            else
                m_StaticSegments[i] = true;
        }
        // A segment without contact is reset, so its next touch starts with static hold and no
        // previous depth. The negated test also catches a NaN.
        if (!(depth > 0.0f))
        {
            depth = 0.0f;
            m_StaticSegments[i] = true;
        }
        m_SegmentDepths[i] = depth;
    }
    const auto count = static_cast<int32_t>(m_Contacts.size());
    // One slipping contact out of four still counts as static, two do not, and no contact at all
    // gives false.
    m_bStaticContact = slipping < count / 2.0f;
    if (count == 0)
        return 0.0f;
    meanFrictionLimit /= static_cast<float>(count);
    return rollingSum / static_cast<float>(count);
}

// Splits one contact between the wheel and the solver: force receives the spring, friction and
// drive, while copy keeps the depth the spring could not take. Returns the ground speed along the
// rolling direction.
float CWheelCar::computeContact(float previousDepth, SContactPoint& record, float driveForce, float force[3],
                                SContactPoint& copy, float weight, float& frictionLimit, bool& isStatic)
{
    CPhysPlatform* platform = getPlatform();
    const double* m = getWorldMatrix();
    const Vec3f n = toVec3f(record.m_Normal);
    const Vec3f g = -n;
    const Vec3f up = matrixRow(m, 1);
    const Vec3f rolling = withoutAlong(matrixRow(m, 0), g).normalized();
    const float treadSpeed = m_fSmoothedSpin * m_fRadius;
    const Vec3f v = toVec3f(record.m_OwnVelocity) - toVec3f(record.m_OtherVelocity);

    // The slip of the tread over the ground.
    const Vec3f vt = withoutAlong(v, n);
    const float slip = (vt - rolling * treadSpeed).length();
    // This only switches the hold on, at a slip below about 0.205. A segment that already holds
    // keeps holding until its force exceeds the friction limit further down.
    if (slip < 0.2f + 0.8f * clamp01(slip / 30.0f))
        isStatic = true;

    // The spring across the tilt of the wheel over the ground.
    const float c = std::max(-n.dot(up), 0.001f);
    const float limitDepth = c * m_fMaxSpringDepth;
    const float d = std::clamp(record.m_fDepth / c, 0.0f, limitDepth);
    const float d0 = std::clamp(previousDepth / c, 0.0f, limitDepth);
    // Compression makes u negative and so adds damping force, by at most 2 units, while rebound
    // takes away up to 5. The outer max keeps the spring from pulling the body down.
    const float u = std::clamp((d - d0) * -50.0f, -2.0f, 5.0f);
    const float mass = platform->getMass();
    const float spring = std::max(0.0f, mass * (d * m_fSpringK * weight - u * m_fSpringD) * c);
    const Vec3f normalForce = g * spring;
    frictionLimit = spring * c * getFriction();

    copy = record;
    // The solver sees the slip of the tread instead of the speed of the wheel, and only the depth
    // beyond the spring's travel: depth 0.2 with a limit of 0.15 on level ground leaves 0.05.
    store(toVec3f(copy.m_OwnVelocity) - rolling * treadSpeed, copy.m_OwnVelocity);
    for (int k = 0; k < 3; ++k)
        copy.m_Point[k] += static_cast<double>(up[k] * d);
    copy.m_fDepth -= d * c;
    float solved[3];
    solveFriction(copy, frictionLimit, isStatic, solved);
    Vec3f f = toVec3f(solved);

    const bool rolls = canRoll();
    // The spring is at the end of its travel, so the solver's copy also receives a rigid
    // correction from computeImpulse.
    if (d >= limitDepth - 0.01f)
    {
        if (rolls)
            f = withoutAlong(f, rolling);
        f = withoutAlong(f, g);
        const Collision::Vec3f correction = platform->computeImpulse(copy, false);
        Vec3f copyForce = f + correction * 50.0f;
        if (rolls)
            copyForce = withoutAlong(copyForce, rolling);
        store(copyForce, copy.m_Force);
    }
    else
    {
        if (rolls)
            f = withoutAlong(f, rolling);
        // The normal part must be copied before the next line removes it from f.
        store(g * f.dot(g), copy.m_Force);
        f = withoutAlong(f, g);
    }
    if (rolls)
        f += rolling * driveForce;
    const float magnitude = f.length();
    // Sideways friction and drive share one limit: 300 across and 400 along make 500, and a limit
    // of 250 halves both and ends the static hold.
    if (magnitude > frictionLimit)
    {
        isStatic = false;
        f = magnitude > 0.0f ? f * (frictionLimit / magnitude) : f;
    }
    store(f + normalForce, force);
    return vt.dot(rolling);
}

void CWheelCar::solveFriction(const SContactPoint& copy, float& frictionLimit, bool isStatic, float out[3]) const
{
    CPhysPlatform* platform = getPlatform();
    const Vec3f n = toVec3f(copy.m_Normal);
    const Vec3f g = -n;
    const Vec3f v = toVec3f(copy.m_OwnVelocity) - toVec3f(copy.m_OtherVelocity);
    const float vn = v.dot(n);
    const float radius = platform->getRadius(false);
    // Without a radius the ratio is 2, so the weight is 0 and there is no push. Otherwise the push
    // fades as the normal speed nears the radius: 1.5 against 3 leaves half.
    const float ratio = radius > 0.0f ? std::fabs(vn) / radius : 2.0f;
    const float w = ratio < 1.0f ? 1.0f - ratio : 0.0f;
    Vec3f push;
    if (w > 0.01f)
    {
        const Collision::SRigidState& state = platform->getState();
        const Vec3f arm(float(copy.m_Point[0] - state.position[0]), float(copy.m_Point[1] - state.position[1]),
                        float(copy.m_Point[2] - state.position[2]));
        const Vec3f angular = Math::cross(Collision::rowTimes(Math::cross(arm, n), state.worldInverseInertia), arm);
        // The inverse of the mass felt at the contact point along the normal, from the body's mass
        // and its world inertia.
        const float k = 1.0f / std::max(state.mass, 1e-3f) + angular.dot(n);
        if (k > 1e-9f)
        {
            const float h = 784.0f / k * std::min(copy.m_fDepth, 2.0f) * w;
            push = g * h;
            frictionLimit = std::max(frictionLimit, h);
        }
    }
    const Vec3f t = withoutAlong(v, n);
    const float slip = t.length();
    Vec3f friction;
    if (slip > 1e-6f)
    {
        // The static hold grows with the slip and is capped only by the caller. Sliding friction
        // reaches the full limit at a slip of 0.5, and half of it at 0.25.
        const float magnitude = isStatic ? platform->getMass() * slip * m_fStaticFrictionMul * 9.8f
                                         : clamp01(2.0f * slip) * frictionLimit;
        friction = t * (-magnitude / slip);
    }
    const Vec3f a = toVec3f(m_AnisotropyWorld);
    const float lambda = a.length();
    // The length of the vector scales the friction along its direction: 0.5 turns a part of 100
    // into 50. The result is put back into the ground plane, as the direction may lean out of it.
    if (std::fabs(lambda - 1.0f) > 0.01f && lambda > 1e-6f)
    {
        const Vec3f unit = a / lambda;
        friction += unit * (friction.dot(unit) * (lambda - 1.0f));
        friction = withoutAlong(friction, g);
    }
    store(push + friction, out);
}
} // namespace SimulationSystem
