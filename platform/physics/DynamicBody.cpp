/*
 * Moves rigid bodies through time and converts their orientation between rows, quaternions and
 * angles. Forces, moments and spin are held in the object frame, position and velocity in the
 * world frame, so each step turns vectors through the orientation rows before adding them. Both
 * integrate overloads update the velocities first, move the position with the new velocity and
 * leave the frame to turnFrame at the end. One of them uses and clears the stored external force
 * and moment; the other takes its loads as arguments and leaves the stored ones alone.
 */
#include "platform/physics/DynamicBody.h"
#include "platform/physics/PhysicsConstants.h"

#include "platform/math/Quaternion.h"
#include "platform/math/Transform.h"

#include <atomic>
#include <cmath>

namespace Kestrin
{
namespace
{
using Math::cross;
using Math::dot;
// Scales v to unit length in place; a zero vector stays zero instead of being divided by 0.
void normalise(double v[3])
{
    const double length = std::sqrt(dot(v, v));
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}
// Rodrigues: v turned by angle about the unit axis.
void rotate(double v[3], const double axis[3], double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    double k[3];
    cross(axis, v, k);
    // Both the cross and the dot product are taken before the loop, because it overwrites v.
    const double d = dot(axis, v) * (1 - c);
    for (int i = 0; i < 3; ++i)
        v[i] = v[i] * c + k[i] * s + axis[i] * d;
}
// x of a x = b (a row by row) by Cramer's rule; false when a is singular.
bool solve3(const double a[9], const double b[3], double x[3])
{
    const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                       a[2] * (a[3] * a[7] - a[4] * a[6]);
    // On a singular or non-finite matrix x is left unwritten, so the caller has to test the result
    // before using it.
    if (!std::isfinite(det) || det == 0)
        return false;
    x[0] = (b[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (b[1] * a[8] - a[5] * b[2]) +
            a[2] * (b[1] * a[7] - a[4] * b[2])) / det;
    x[1] = (a[0] * (b[1] * a[8] - a[5] * b[2]) - b[0] * (a[3] * a[8] - a[5] * a[6]) +
            a[2] * (a[3] * b[2] - b[1] * a[6])) / det;
    x[2] = (a[0] * (a[4] * b[2] - b[1] * a[7]) - a[1] * (a[3] * b[2] - b[1] * a[6]) +
            b[0] * (a[3] * a[7] - a[4] * a[6])) / det;
    return true;
}

// The axis must have unit length for the result to be a unit quaternion; the scalar part comes
// last.
Quat axisAngle(double x, double y, double z, double angle)
{
    const double s = std::sin(angle * 0.5);
    return Quat(x * s, y * s, z * s, std::cos(angle * 0.5));
}

// q v q* for a unit quaternion.
Vec3 rotate(const Quat& q, const Vec3& v)
{
    const Vec3 u(q[0], q[1], q[2]);
    // With t = 2 (u x v), the sum v + w t + u x t gives the rotated vector without building a
    // matrix or two quaternion products.
    const Vec3 t = Math::cross(u, v) * 2.0;
    return v + t * q[3] + Math::cross(u, t);
}
} // namespace

void CStaticObject::setPosition(const double position[3])
{
    for (int i = 0; i < 3; ++i)
        m_Position[i] = position[i];
}

void CStaticObject::setOrientation(const double rows[9])
{
    for (int i = 0; i < 9; ++i)
        m_Orientation[i] = rows[i];
}

void CStaticObject::calcPosition_bcsByPosition_ocs(const double ocs[3], double bcs[3]) const
{
    calcVector_bcsByVector_ocs(ocs, bcs);
    for (int j = 0; j < 3; ++j)
        bcs[j] += m_Position[j];
}

void CStaticObject::calcPosition_ocsByPosition_bcs(const double bcs[3], double ocs[3]) const
{
    // The translation comes off before the turn, the reverse of the order in
    // calcPosition_bcsByPosition_ocs.
    const double d[3] = {bcs[0] - m_Position[0], bcs[1] - m_Position[1], bcs[2] - m_Position[2]};
    calcVector_ocsByVector_bcs(d, ocs);
}

namespace
{
std::atomic<uint32_t> g_uExternalForcesGiven{0};
} // namespace

void CSimpleObject::setExternalForce_ocs(const double force[3])
{
    // A given vector counts even when its components are all zero; only null, the clear, goes
    // uncounted. Relaxed order is enough for a plain tally, which orders no other memory.
    if (force)
        g_uExternalForcesGiven.fetch_add(1, std::memory_order_relaxed);
    for (int i = 0; i < 3; ++i)
        m_Force[i] = force ? force[i] : 0.0;
}

void CSimpleObject::setExternalMoment_ocs(const double moment[3])
{
    if (moment)
        g_uExternalForcesGiven.fetch_add(1, std::memory_order_relaxed);
    for (int i = 0; i < 3; ++i)
        m_Moment[i] = moment ? moment[i] : 0.0;
}

uint32_t CSimpleObject::externalForcesGiven()
{
    return g_uExternalForcesGiven.load(std::memory_order_relaxed);
}

void CDynamicBody::setInertia(const double inertia[3])
{
    // Clearing all nine values drops any products that an earlier full tensor left behind.
    for (int i = 0; i < 9; ++i)
        m_Tensor[i] = m_InverseTensor[i] = 0;
    for (int i = 0; i < 3; ++i)
    {
        // A moment that is zero, negative or NaN becomes 1, so the divisions by it stay defined.
        m_Inertia[i] = inertia[i] > 0 ? inertia[i] : 1.0;
        m_Tensor[4 * i] = m_Inertia[i];
        m_InverseTensor[4 * i] = 1.0 / m_Inertia[i];
    }
}

void CDynamicBody::setInertia(const double moments[3], const double products[3])
{
    // Products enter the tensor negated: I = [Ixx -Ixy -Izx; -Ixy Iyy -Iyz; -Izx -Iyz Izz].
    const double a = moments[0], b = moments[1], c = moments[2];
    const double d = -products[0], e = -products[1], f = -products[2];
    const double I[9] = {a, d, f, d, b, e, f, e, c};
    const double det = a * (b * c - e * e) - d * (d * c - e * f) + f * (d * e - b * f);
    // Written as negated comparisons so that a NaN moment or determinant is turned down too.
    // Nothing has been stored yet, so a refusal leaves the old tensor, inverse and moments
    // together.
    if (!(det > 1e-9) || !(a > 0) || !(b > 0) || !(c > 0))
        return; // not positive definite: the tensor stays as it was
    for (int i = 0; i < 9; ++i)
        m_Tensor[i] = I[i];
    // The cofactors of a symmetric matrix are symmetric as well, so dividing them by the
    // determinant gives the inverse with no transpose.
    const double inv[9] = {b * c - e * e, f * e - d * c, d * e - f * b, f * e - d * c, a * c - f * f,
                           d * f - a * e, d * e - f * b, d * f - a * e, a * b - d * d};
    for (int i = 0; i < 9; ++i)
        m_InverseTensor[i] = inv[i] / det;
    for (int i = 0; i < 3; ++i)
        m_Inertia[i] = moments[i];
}

void CDynamicBody::setVelocity(const double velocity[3])
{
    for (int i = 0; i < 3; ++i)
        m_Velocity[i] = velocity[i];
}

void CDynamicBody::setAngularVelocity(const double spin[3])
{
    for (int i = 0; i < 3; ++i)
        m_Spin[i] = spin[i];
}

void CDynamicBody::getPointVelocity(const double bcs[3], double out[3]) const
{
    double spin[3], lever[3], turn[3];
    // The spin is held in the object frame while the lever is a world vector, so the spin is
    // turned first; the result is v + w x r in world axes.
    calcVector_bcsByVector_ocs(m_Spin, spin);
    for (int i = 0; i < 3; ++i)
        lever[i] = bcs[i] - m_Position[i];
    cross(spin, lever, turn);
    for (int i = 0; i < 3; ++i)
        out[i] = m_Velocity[i] + turn[i];
}

void CDynamicBody::lift(double height)
{
    m_Position[1] += height;
    for (int i = 0; i < 3; ++i)
        m_Velocity[i] = m_Spin[i] = 0;
}

// Gravity is not added here, so weight has to come in through worldForce. The spin uses the
// principal moments alone, without products or a gyroscopic term.
void CDynamicBody::integrate(double dt, const double worldForce[3], const double extraMoment[3])
{
    double force[3];
    calcVector_bcsByVector_ocs(m_Force, force);
    for (int i = 0; i < 3; ++i)
    {
        // The position uses the velocity just updated: 10 N on 2 kg for 0.1 s adds 0.5 m/s, and a
        // body that was at rest moves 0.05 m in the same step.
        m_Velocity[i] += (force[i] + worldForce[i]) / m_dMass * dt;
        m_Position[i] += m_Velocity[i] * dt;
    }
    for (int i = 0; i < 3; ++i)
        m_Spin[i] += (m_Moment[i] + extraMoment[i]) / m_Inertia[i] * dt;

    turnFrame(dt);
    // The stored loads last for one step, so a lasting force must be set again before each call.
    for (int i = 0; i < 3; ++i)
        m_Force[i] = m_Moment[i] = 0;
}

void CDynamicBody::turnFrame(double dt)
{
    double spin[3];
    // The rows are world vectors, so the axis they turn about must be in world axes too. From the
    // identity, a spin of (0, 1, 0) over 0.1 s turns x and z by 0.1 rad about y, which
    // getYawPitchRoll reads as a yaw of 0.1.
    calcVector_bcsByVector_ocs(m_Spin, spin);
    const double rate = std::sqrt(dot(spin, spin));
    if (rate > 0)
    {
        const double axis[3] = {spin[0] / rate, spin[1] / rate, spin[2] / rate};
        for (int row = 0; row < 3; ++row)
            rotate(&m_Orientation[3 * row], axis, rate * dt);
    }
    // Gram-Schmidt keeps the frame a rotation over long runs.
    double* x = &m_Orientation[0];
    double* y = &m_Orientation[3];
    double* z = &m_Orientation[6];
    normalise(x);
    const double d = dot(x, y);
    for (int i = 0; i < 3; ++i)
        y[i] -= x[i] * d;
    normalise(y);
    // Taking z from x and y keeps the frame right-handed and discards whatever drift z had
    // gathered.
    cross(x, y, z);
}

void CDynamicBody::integrate(const Vec3& force_ocs, const Vec3& moment_ocs, double dt, const Vec3& rotorMomentum_ocs)
{
    if (!(dt > 0))
        return;
    // The gyroscopic term, the spin crossed with the angular momentum at
    // the step's start (the body's and its rotors'), is taken at the mean
    // of the old and the new spin: I (w1 - w0) / dt = M + L0 x (w0 + w1) / 2.
    // It then turns the spin without changing its energy at any step
    // length; taken at the old spin alone it would feed the spin a share of
    // itself every step and, fast enough (a big rotor, a tumble), grow it
    // without bound.
    const double* I = m_Tensor;
    const double* w = m_Spin;
    double L[3];
    for (int i = 0; i < 3; ++i)
        L[i] = I[3 * i] * w[0] + I[3 * i + 1] * w[1] + I[3 * i + 2] * w[2] + rotorMomentum_ocs[i];
    // step x = I x / dt - (L x x) / 2
    double step[9];
    for (int i = 0; i < 9; ++i)
        step[i] = I[i] / dt;
    // These six terms are minus half the cross-product matrix of L; the diagonal gets none, since
    // L x x has no share of a component in itself.
    step[1] += 0.5 * L[2];
    step[2] -= 0.5 * L[1];
    step[3] -= 0.5 * L[2];
    step[5] += 0.5 * L[0];
    step[6] += 0.5 * L[1];
    step[7] -= 0.5 * L[0];
    double turn[3];
    cross(L, w, turn);
    double b[3];
    // The known side of the same equation: the old spin's momentum over dt, the moment, and the
    // half of the gyroscopic term that belongs to the old spin.
    for (int i = 0; i < 3; ++i)
        b[i] = (I[3 * i] * w[0] + I[3 * i + 1] * w[1] + I[3 * i + 2] * w[2]) / dt + moment_ocs[i] + 0.5 * turn[i];
    double spin[3];
    // If the system has no finite solution the old spin is kept, while the velocity, position and
    // frame still advance.
    if (solve3(step, b, spin) && std::isfinite(spin[0]) && std::isfinite(spin[1]) && std::isfinite(spin[2]))
        for (int i = 0; i < 3; ++i)
            m_Spin[i] = spin[i];
    // Stored before gravity is taken off: a level body held up by a force of mass * kGravity reads
    // kGravity upwards, while its vertical speed does not change.
    m_Acceleration = force_ocs / m_dMass;
    const Vec3 a = toWorld(m_Acceleration);
    for (int i = 0; i < 3; ++i)
    {
        m_Velocity[i] += (a[i] - (i == 1 ? kGravity : 0.0)) * dt;
        m_Position[i] += m_Velocity[i] * dt;
    }
    // The frame turns last, so the force above was turned with the orientation at the start of the
    // step.
    turnFrame(dt);
}

Quat CDynamicBody::getOrientationQuaternion() const
{
    // The matrix taking object vectors to world vectors is the transpose of
    // the rows: m(j, i) = row i, component j.
    auto m = [this](int j, int i) { return m_Orientation[3 * i + j]; };
    // The branches keep the square root away from zero by working from the trace or the largest
    // diagonal value. The identity has trace 3, so s = 0.25 and w = 1; a half turn about y has
    // trace -1 and takes the third branch, with s = 4 and y = 1.
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    Quat q;
    if (trace > 0)
    {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        q = Quat((m(2, 1) - m(1, 2)) * s, (m(0, 2) - m(2, 0)) * s, (m(1, 0) - m(0, 1)) * s, 0.25 / s);
    }
    else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2))
    {
        const double s = 2.0 * std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2));
        q = Quat(0.25 * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(2, 1) - m(1, 2)) / s);
    }
    else if (m(1, 1) > m(2, 2))
    {
        const double s = 2.0 * std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2));
        q = Quat((m(0, 1) + m(1, 0)) / s, 0.25 * s, (m(1, 2) + m(2, 1)) / s, (m(0, 2) - m(2, 0)) / s);
    }
    else
    {
        const double s = 2.0 * std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1));
        q = Quat((m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25 * s, (m(1, 0) - m(0, 1)) / s);
    }
    return q.normalized();
}

void CDynamicBody::setOrientation(const Quat& q)
{
    // rotate holds only for a unit quaternion, so the input is normalised before its turned axes
    // become the rows.
    const Quat unit = q.normalized();
    double rows[9];
    for (int i = 0; i < 3; ++i)
    {
        const Vec3 axis = rotate(unit, Vec3(i == 0, i == 1, i == 2));
        for (int j = 0; j < 3; ++j)
            rows[3 * i + j] = axis[j];
    }
    setOrientation(rows);
}

Vec3 CDynamicBody::calcSpeed_ocsInPoint_ocs(const Vec3& point_ocs) const
{
    return toBody(getVelocityVector()) + Math::cross(getAngularVelocityVector(), point_ocs);
}

void COrientationMethods::calcYawPitchRollByMatrixRotation(const double rows[9], double& yaw, double& pitch,
                                                           double& roll)
{
    const double* forward = &rows[0];
    const double* up = &rows[3];
    const double* right = &rows[6];
    // Rounding can push the component just past 1, where asin would give NaN, hence the clamp.
    pitch = std::asin(std::fmax(-1.0, std::fmin(1.0, forward[1])));
    yaw = std::atan2(-forward[2], forward[0]);
    // Both components carry the same factor cos(pitch), which cancels in atan2. With the nose
    // level and the right wing 30 degrees down, right[1] = -0.5 and up[1] = 0.87, giving a roll of
    // +0.52 rad.
    roll = std::atan2(-right[1], up[1]);
}

void CDynamicBody::getYawPitchRoll(double& yaw, double& pitch, double& roll) const
{
    COrientationMethods::calcYawPitchRollByMatrixRotation(m_Orientation, yaw, pitch, roll);
}

Quat CDynamicBody::quaternionByYawPitchRoll(double yaw, double pitch, double roll)
{
    // A positive turn about z carries x towards y, nose up, and one about x carries z towards -y,
    // right wing down, so the signs agree with calcYawPitchRollByMatrixRotation.
    return Math::quaternionProduct(Math::quaternionProduct(axisAngle(0, 1, 0, yaw), axisAngle(0, 0, 1, pitch)),
                                   axisAngle(1, 0, 0, roll));
}
} // namespace Kestrin
