#include "platform/physics/DynamicBody.h"

#include <cmath>

namespace Kestrin
{
namespace
{
// q v q* for a unit quaternion.
Vec3 rotate(const Quat& q, const Vec3& v)
{
    const Vec3 u(q[0], q[1], q[2]);
    const Vec3 t = Math::cross(u, v) * 2.0;
    return v + t * q[3] + Math::cross(u, t);
}

Quat conjugate(const Quat& q)
{
    return Quat(-q[0], -q[1], -q[2], q[3]);
}

Quat axisAngle(double x, double y, double z, double angle)
{
    const double s = std::sin(angle * 0.5);
    return Quat(x * s, y * s, z * s, std::cos(angle * 0.5));
}
} // namespace

void CDynamicBody::setInertia(const double moments[3], const double products[3])
{
    // Products enter the tensor negated: I = [Ixx -Ixy -Izx; -Ixy Iyy -Iyz; -Izx -Iyz Izz].
    const double a = moments[0], b = moments[1], c = moments[2];
    const double d = -products[0], e = -products[1], f = -products[2];
    const double I[9] = {a, d, f, d, b, e, f, e, c};
    const double det = a * (b * c - e * e) - d * (d * c - e * f) + f * (d * e - b * f);
    if (!(det > 1e-9))
        return; // not positive definite: the tensor stays as it was
    for (int i = 0; i < 9; ++i)
        m_Inertia[i] = I[i];
    const double inv[9] = {b * c - e * e, f * e - d * c, d * e - f * b, f * e - d * c, a * c - f * f,
                           d * f - a * e, d * e - f * b, d * f - a * e, a * b - d * d};
    for (int i = 0; i < 9; ++i)
        m_InverseInertia[i] = inv[i] / det;
}

Vec3 CDynamicBody::solveInertia(const Vec3& m) const
{
    const double* J = m_InverseInertia;
    return Vec3(J[0] * m[0] + J[1] * m[1] + J[2] * m[2], J[3] * m[0] + J[4] * m[1] + J[5] * m[2],
                J[6] * m[0] + J[7] * m[1] + J[8] * m[2]);
}

void CDynamicBody::integrate(const Vec3& force_ocs, const Vec3& moment_ocs, double dt)
{
    if (!(dt > 0))
        return;
    const double* I = m_Inertia;
    const Vec3 L(I[0] * m_Omega[0] + I[1] * m_Omega[1] + I[2] * m_Omega[2],
                 I[3] * m_Omega[0] + I[4] * m_Omega[1] + I[5] * m_Omega[2],
                 I[6] * m_Omega[0] + I[7] * m_Omega[1] + I[8] * m_Omega[2]);
    m_Omega += solveInertia(moment_ocs - Math::cross(m_Omega, L)) * dt;
    m_Acceleration = force_ocs / m_dMass;
    const Vec3 gravity(0, -9.81, 0);
    m_Velocity += (toWorld(m_Acceleration) + gravity) * dt;
    m_Position += m_Velocity * dt;
    const double rate = m_Omega.length();
    if (rate > 0)
    {
        const Quat step = axisAngle(m_Omega[0] / rate, m_Omega[1] / rate, m_Omega[2] / rate, rate * dt);
        m_Orientation = Math::quaternionProduct(m_Orientation, step).normalized();
    }
}

Vec3 CDynamicBody::toWorld(const Vec3& v_ocs) const
{
    return rotate(m_Orientation, v_ocs);
}

Vec3 CDynamicBody::toBody(const Vec3& v_wcs) const
{
    return rotate(conjugate(m_Orientation), v_wcs);
}

Vec3 CDynamicBody::calcSpeed_ocsInPoint_ocs(const Vec3& point_ocs) const
{
    return toBody(m_Velocity) + Math::cross(m_Omega, point_ocs);
}

void CDynamicBody::getYawPitchRoll(double& yaw, double& pitch, double& roll) const
{
    const Vec3 forward = toWorld(Vec3(1, 0, 0));
    const Vec3 up = toWorld(Vec3(0, 1, 0));
    const Vec3 right = toWorld(Vec3(0, 0, 1));
    pitch = std::asin(std::fmax(-1.0, std::fmin(1.0, forward[1])));
    yaw = std::atan2(-forward[2], forward[0]);
    roll = std::atan2(-right[1], up[1]);
}

Quat CDynamicBody::quaternionByYawPitchRoll(double yaw, double pitch, double roll)
{
    return Math::quaternionProduct(Math::quaternionProduct(axisAngle(0, 1, 0, yaw), axisAngle(0, 0, 1, pitch)),
                                   axisAngle(1, 0, 0, roll));
}
} // namespace Kestrin
