#include "platform/physics/DynamicBody.h"

#include <cmath>

namespace Kestrin
{
namespace
{
void cross(const double a[3], const double b[3], double out[3])
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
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
    const double d = dot(axis, v) * (1 - c);
    for (int i = 0; i < 3; ++i)
        v[i] = v[i] * c + k[i] * s + axis[i] * d;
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

void CStaticObject::calcVector_bcsByVector_ocs(const double ocs[3], double bcs[3]) const
{
    double out[3];
    for (int j = 0; j < 3; ++j)
        out[j] = ocs[0] * m_Orientation[j] + ocs[1] * m_Orientation[3 + j] + ocs[2] * m_Orientation[6 + j];
    for (int j = 0; j < 3; ++j)
        bcs[j] = out[j];
}

void CStaticObject::calcVector_ocsByVector_bcs(const double bcs[3], double ocs[3]) const
{
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = dot(bcs, &m_Orientation[3 * i]);
    for (int i = 0; i < 3; ++i)
        ocs[i] = out[i];
}

void CStaticObject::calcPosition_bcsByPosition_ocs(const double ocs[3], double bcs[3]) const
{
    calcVector_bcsByVector_ocs(ocs, bcs);
    for (int j = 0; j < 3; ++j)
        bcs[j] += m_Position[j];
}

void CStaticObject::calcPosition_ocsByPosition_bcs(const double bcs[3], double ocs[3]) const
{
    const double d[3] = {bcs[0] - m_Position[0], bcs[1] - m_Position[1], bcs[2] - m_Position[2]};
    calcVector_ocsByVector_bcs(d, ocs);
}

void CSimpleObject::setExternalForce_ocs(const double force[3])
{
    for (int i = 0; i < 3; ++i)
        m_Force[i] = force[i];
}

void CSimpleObject::setExternalMoment_ocs(const double moment[3])
{
    for (int i = 0; i < 3; ++i)
        m_Moment[i] = moment[i];
}

void CDynamicBody::setInertia(const double inertia[3])
{
    for (int i = 0; i < 3; ++i)
        m_Inertia[i] = inertia[i] > 0 ? inertia[i] : 1.0;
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

void CDynamicBody::integrate(double dt, const double worldForce[3], const double extraMoment[3])
{
    double force[3];
    calcVector_bcsByVector_ocs(m_Force, force);
    for (int i = 0; i < 3; ++i)
    {
        m_Velocity[i] += (force[i] + worldForce[i]) / m_dMass * dt;
        m_Position[i] += m_Velocity[i] * dt;
    }
    for (int i = 0; i < 3; ++i)
        m_Spin[i] += (m_Moment[i] + extraMoment[i]) / m_Inertia[i] * dt;

    double spin[3];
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
    cross(x, y, z);
    for (int i = 0; i < 3; ++i)
        m_Force[i] = m_Moment[i] = 0;
}
} // namespace Kestrin
