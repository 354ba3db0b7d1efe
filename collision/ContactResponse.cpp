// Penalty and impulse forces of one contact, and their weighting.
#include "collision/ContactResponse.h"

#include <algorithm>
#include <cmath>

namespace Collision
{
namespace
{
constexpr float kGravity = 9.8f;
constexpr float kMaxSpringDepth = 2.0f; // deeper penetrations count as this
} // namespace

SContactSliding contactSliding(const Vec3f& normal, const Vec3f& dv)
{
    SContactSliding out;
    out.vn = -dv.dot(normal);
    const Vec3f sliding = dv + normal * out.vn;
    out.s = sliding.length();
    out.t = out.s > 0.0f ? sliding / out.s : sliding;
    return out;
}

Vec3f penaltyForce(const SContactTerms& c, bool withFriction)
{
    const SContactSliding k = contactSliding(c.normal, c.dv);
    // The weight falls in a straight line with the speed along the normal, in either direction:
    // with radius 1 a vn of 1 gives 0.5, and from 2 on the spring is off.
    float w = c.fullWeight ? 1.0f : std::max(1.0f - std::fabs(k.vn) * 0.5f / c.radius, 0.0f);
    // Written as negated tests so that a NaN also ends here, and so that the division below never
    // sees a zero divisor.
    if (!(w > 0.01f) || !(c.kn > 0.0f) || !(c.maxDepth > 0.0f))
        return Vec3f();
    // With kn 0.5 (2 kg), maxDepth 0.2 and gravityFactor 1 this is 78.4 / 0.1 = 784 per metre, so
    // a depth of 0.2 carries 156.8, eight times the weight.
    float stiffness = 8.0f * c.gravityFactor * kGravity / (c.kn * c.maxDepth);
    if (c.rebound < 0.0f)
    {
        // A negative rebound softens the spring by a square: -0.5 leaves a quarter of the
        // stiffness, -1 or less leaves none.
        const float soft = std::clamp(c.rebound + 1.0f, 0.0f, 1.0f);
        stiffness *= soft * soft;
    }
    const float load = std::min(c.depth, kMaxSpringDepth) * stiffness * w;
    Vec3f force = -c.normal * load;
    if (withFriction)
    {
        const float dvLength = c.dv.length();
        const Vec3f q = dvLength > 0.0f ? c.dv / dvLength : c.dv;
        // Friction rises linearly to its peak at sliding speed 1, which avoids a jump around rest,
        // then decays slowly: speed 32 gives 0.5.
        const float x = k.s >= 1.0f ? std::pow(k.s, -0.2f) : std::clamp(k.s, 0.0f, 1.0f);
        force += k.t * (std::fabs(q.dot(k.t)) * c.friction * load * x);
    }
    return force;
}

Vec3f contactImpulse(const SContactTerms& c, bool withFriction)
{
    SContactSliding k = contactSliding(c.normal, c.dv);
    const float fade = std::clamp(1.0f - std::fabs(k.vn) * 5.0f / c.radius, 0.0f, 1.0f);
    float rebound = c.rebound;
    bool friction = false;
    if (k.vn >= 0.0f)
    {
        friction = c.friction > 0.0f && withFriction;
    }
    else
    {
        // A separating contact gets a small pull that damps the bounce.
        rebound = 0.0f;
        // vn stays negative, so the impulse turns towards the obstacle. With radius 10 and vn -1,
        // fade is 0.5 and vn becomes -0.25; a fast separation fades to 0 and returns below.
        k.vn *= fade * 0.5f;
    }
    if (k.vn == 0.0f || !(c.kn > 0.0f))
        return Vec3f();
    const float jn = (rebound + 1.0f) * k.vn / c.kn;
    float jt = 0.0f;
    if (friction && c.kt > 0.0f)
    {
        const float dvLength = c.dv.length();
        const Vec3f q = dvLength > 0.0f ? c.dv / dvLength : c.dv;
        // The cap s / kt is the impulse that just stops the sliding, so friction cannot reverse
        // it.
        jt = std::min(std::pow(k.s + 1.0f, -0.2f) * jn * c.friction * std::fabs(q.dot(k.t)) *
                          std::clamp(k.s * 0.5f, 0.0f, 1.0f),
                      k.s / c.kt);
    }
    return -c.normal * jn + k.t * jt;
}

Vec3f weightedForce(const Vec3f& force, float sum)
{
    if (!(sum > 0.0f))
        return Vec3f();
    // Forces of length 3 and 1 with sum 4 become 2.25 and 0.25.
    return force * (force.length() / sum);
}

Vec3f limitedTorque(const Vec3f& torque, float limit)
{
    if (limit > 0.0f)
    {
        const float length = torque.length();
        if (length > limit)
            return torque * (limit / length);
    }
    return torque;
}
} // namespace Collision
