/*
 * Drains the oxygen supply in proportion to the leaks, and converts between directions, angles and
 * rotation rows. An azimuth and elevation from calcAzimuthAndElevationByVector3D, given as yaw and
 * pitch to calcMatrixRotationByYawPitchRoll, make row 0 the unit vector along the input.
 */
#include "platform/physics/Damage.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
void COxygenSystem::simulation(double dt)
{
    // Two holes over 10 s take 10 * 0.002 * 2 = 0.04 of the supply, which stops at 0.
    if (dt > 0)
        m_dSupply = std::max(0.0, m_dSupply - dt * kLossPerHole * m_nHoles);
}

void CDirectionMethods::calcAzimuthAndElevationByVector3D(const double v[3], double& azimuth, double& elevation)
{
    const double horizontal = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    azimuth = horizontal > 0 ? std::atan2(v[2], v[0]) : 0;
    elevation = horizontal > 0 || v[1] != 0 ? std::atan2(v[1], horizontal) : 0;
}

void COrientationMethods::calcMatrixRotationByYawPitchRoll(double yaw, double pitch, double roll, double rows[9])
{
    const double cy = std::cos(yaw), sy = std::sin(yaw);
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    const double cr = std::cos(roll), sr = std::sin(roll);
    // Forward, up and right of the unrolled frame, then rolled about forward.
    const double x[3] = {cy * cp, sp, sy * cp};
    const double y0[3] = {-cy * sp, cp, -sy * sp};
    const double z0[3] = {-sy, 0, cy};
    for (int i = 0; i < 3; ++i)
    {
        rows[i] = x[i];
        rows[3 + i] = cr * y0[i] + sr * z0[i];
        rows[6 + i] = -sr * y0[i] + cr * z0[i];
    }
}
} // namespace Kestrin
