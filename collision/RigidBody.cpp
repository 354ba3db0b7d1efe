// Integration of the rigid-body state and its rotation conversions.
#include "collision/RigidBody.h"

#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace Collision
{
namespace
{
// Below this speed (m/s) a body loses 0.2 % of its velocity and spin a tick.
constexpr float kSlowSpeed = 1.5f;
constexpr float kSlowDamping = 0.998f;
} // namespace

// Identity matrices let a fresh state go through integrate() before its owner fills in the
// inertia.
SRigidState::SRigidState()
{
    bodyInverseInertia.identity();
    inertia.identity();
    worldInverseInertia.identity();
    orientation.identity();
}

Vec3f rowTimes(const Vec3f& v, const Mat3f& m)
{
    Vec3f out;
    for (int j = 0; j < 3; ++j)
        out[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j];
    return out;
}

// Rodrigues' formula for row vectors: spin (0, 0, w) takes the x axis to (cos, -sin, 0), the sense
// that fits torques taken as force x lever. Zero spin leaves the axis zero, but then c = 1 and k =
// 0, so the result is the identity.
Mat3f rotationStep(const Vec3f& spin, float dt)
{
    const float length = spin.length();
    const Vec3f a = length > 0.0f ? spin / length : spin;
    const float theta = length * dt;
    const float c = std::cos(theta), s = std::sin(theta), k = 1.0f - c;
    Mat3f r;
    r.m[0][0] = k * a[0] * a[0] + c;
    r.m[0][1] = k * a[0] * a[1] - a[2] * s;
    r.m[0][2] = k * a[0] * a[2] + a[1] * s;
    r.m[1][0] = k * a[0] * a[1] + a[2] * s;
    r.m[1][1] = k * a[1] * a[1] + c;
    r.m[1][2] = k * a[1] * a[2] - a[0] * s;
    r.m[2][0] = k * a[0] * a[2] - a[1] * s;
    r.m[2][1] = k * a[1] * a[2] + a[0] * s;
    r.m[2][2] = k * a[2] * a[2] + c;
    return r;
}

// Read left to right on a world row vector: into the body frame, through the inverse inertia, back
// to the world. This needs an orthonormal orientation, whose transpose is its inverse.
Mat3f worldInverseInertia(const Mat3f& orientation, const Mat3f& bodyInverseInertia)
{
    return Math::multiply(Math::multiply(Math::transpose(orientation), bodyInverseInertia), orientation);
}

void integrate(SRigidState& st, float dt, const SIntegrationLimits& limits)
{
    st.dt = dt;
    // Mass 0 means forces have no effect; a velocity already present still moves the body.
    const float inverseMass = st.mass != 0.0f ? 1.0f / st.mass : 0.0f;
    st.velocity += st.force * inverseMass * dt;
    for (int i = 0; i < 3; ++i)
        st.position[i] += static_cast<double>(st.velocity[i]) * dt;

    const Vec3f oldSpin = st.spin;
    // Uses the tensor left by the previous tick, so whoever sets the orientation or body inertia
    // from outside must rebuild it first.
    st.spin += rowTimes(st.torque, st.worldInverseInertia) * dt;
    if (limits.spinLimit > 0.0f)
    {
        const float length = st.spin.length();
        if (length > limits.spinLimit)
            st.spin *= limits.spinLimit / length;
    }
    // The step goes on the right because spin is in the world frame: a body vector is turned by
    // the orientation first, then by the step.
    st.orientation = Math::multiply(st.orientation, rotationStep(st.spin, dt));

    // A reversal counts as jitter if both spins are small and nearly cancel. With stabSpin 0.1,
    // going from 0.3 to -0.25 sums to 0.05 and stops the spin; going from 0.3 to -0.1 sums to 0.2
    // and is kept.
    if (limits.stabSpin > 0.0f && st.spin.dot(oldSpin) < 0.0f)
    {
        const float larger = std::max(st.spin.length(), oldSpin.length());
        if (larger < 7.0f * limits.stabSpin && (oldSpin + st.spin).length() < limits.stabSpin)
            st.spin = Vec3f();
    }

    if (st.velocity.length() < kSlowSpeed)
        st.velocity *= kSlowDamping;
    // At or above the slow speed, the spin factor rises from 0.97 near rest to 0.999 at stabSpin
    // and beyond, so slow spins fade faster.
    if (st.velocity.length() < kSlowSpeed)
        st.spin *= kSlowDamping;
    else if (limits.stabSpin > 0.0f)
        st.spin *= 0.97f + 0.029f * std::clamp(st.spin.length() / limits.stabSpin, 0.0f, 1.0f);

    st.force = Vec3f();
    st.torque = Vec3f();
    // Must follow the orientation update: the next tick's torque is applied through this tensor.
    st.worldInverseInertia = worldInverseInertia(st.orientation, st.bodyInverseInertia);
}

// The cross product enters twice, so its sign cancels and the order of u and lever is free. Mass 0
// drops the linear term.
float inverseEffectiveMass(float mass, const Mat3f& worldInverse, const Vec3f& u, const Vec3f& lever)
{
    const Vec3f c = Math::cross(u, lever);
    const float linear = mass != 0.0f ? 1.0f / mass : 0.0f;
    return linear + rowTimes(c, worldInverse).dot(c);
}

// Adjugate over determinant. Only a determinant of exactly zero or a non-finite one falls back to
// the identity; a tiny one still gives huge entries.
Mat3f inverse3(const Mat3f& a)
{
    const auto& m = a.m;
    const double det = static_cast<double>(m[0][0]) * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       static_cast<double>(m[0][1]) * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       static_cast<double>(m[0][2]) * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3f out;
    if (det == 0.0 || !std::isfinite(det))
        return out.identity();
    const double k = 1.0 / det;
    out.m[0][0] = static_cast<float>((m[1][1] * m[2][2] - m[1][2] * m[2][1]) * k);
    out.m[0][1] = static_cast<float>((m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k);
    out.m[0][2] = static_cast<float>((m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k);
    out.m[1][0] = static_cast<float>((m[1][2] * m[2][0] - m[1][0] * m[2][2]) * k);
    out.m[1][1] = static_cast<float>((m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k);
    out.m[1][2] = static_cast<float>((m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k);
    out.m[2][0] = static_cast<float>((m[1][0] * m[2][1] - m[1][1] * m[2][0]) * k);
    out.m[2][1] = static_cast<float>((m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k);
    out.m[2][2] = static_cast<float>((m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k);
    return out;
}

Vec4f quaternionFromMatrix(const Mat3f& a)
{
    const auto& m = a.m;
    float q[4] = {0, 0, 0, 1};
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace >= 0.0f)
    {
        // s is at least 1 here, so the division is well conditioned.
        const float s = std::sqrt(trace + 1.0f);
        q[3] = s * 0.5f;
        const float k = 0.5f / s;
        q[0] = (m[2][1] - m[1][2]) * k;
        q[1] = (m[0][2] - m[2][0]) * k;
        q[2] = (m[1][0] - m[0][1]) * k;
    }
    else
    {
        int i = 0;
        if (m[1][1] > m[0][0])
            i = 1;
        if (m[2][2] > m[i][i])
            i = 2;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        // Leading with the largest diagonal element keeps s away from zero for a rotation. A half
        // turn about z, diagonal (-1, -1, 1), gives i = 2, s = 2 and the quaternion (0, 0, 1, 0).
        const float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
        const float h = 0.5f / s;
        q[i] = s * 0.5f;
        q[j] = (m[i][j] + m[j][i]) * h;
        q[k] = (m[i][k] + m[k][i]) * h;
        q[3] = (m[k][j] - m[j][k]) * h;
    }
    return Vec4f(q[0], q[1], q[2], q[3]);
}

// Expects a unit quaternion. Scaling the rows restores their length but not their right angles,
// and a zero row is left as it is.
Mat3f matrixFromQuaternion(const Vec4f& q, bool normaliseRows)
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    Mat3f r;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y - w * z);
    r.m[0][2] = 2 * (x * z + w * y);
    r.m[1][0] = 2 * (x * y + w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z - w * x);
    r.m[2][0] = 2 * (x * z - w * y);
    r.m[2][1] = 2 * (y * z + w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    if (normaliseRows)
        for (auto& row : r.m)
        {
            const float length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
            if (length > 0.0f)
                for (float& v : row)
                    v /= length;
        }
    return r;
}

// The same turn as rotationStep for spin (0, heading, 0) over one second. The entries not set here
// rely on Mat3f starting at zero.
Mat3f headingMatrix(float heading)
{
    const float c = std::cos(heading), s = std::sin(heading);
    Mat3f r;
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[1][1] = 1;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}
} // namespace Collision
