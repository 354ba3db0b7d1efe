#pragma once
// The rigid body of an aeroplane: world position in double, orientation as
// a unit quaternion (aircraft axes to world axes), linear velocity in world
// axes, angular velocity in aircraft axes and the full inertia tensor.
// World axes: y up. Aircraft axes (ocs): x forward, y up, z right.
#include "platform/math/Quaternion.h"
#include "platform/math/Transform.h"
#include "platform/math/Vector.h"

namespace Kestrin
{
using Vec3 = Math::Vector<3, double>;
using Quat = Math::Vector<4, double>;

class CDynamicBody
{
public:
    void setMass(double mass) { m_dMass = mass > 1e-3 ? mass : 1e-3; }
    // moments about x, y, z and the products xy, yz, zx (kg m²).
    void setInertia(const double moments[3], const double products[3]);

    // Semi-implicit Euler: the velocities take the step's force and moment
    // (aircraft axes, about the centre of gravity) first, then the position
    // and orientation move with the new velocities.
    void integrate(const Vec3& force_ocs, const Vec3& moment_ocs, double dt);

    const Vec3& getPosition() const { return m_Position; }
    const Quat& getOrientation() const { return m_Orientation; }
    const Vec3& getVelocity() const { return m_Velocity; }          // world
    const Vec3& getAngularVelocity() const { return m_Omega; }      // ocs
    const Vec3& getAcceleration_ocs() const { return m_Acceleration; } // felt, without gravity
    double getMass() const { return m_dMass; }
    const double* getInertiaTensor() const { return m_Inertia; } // 3 x 3, row by row

    void setPosition(const Vec3& p) { m_Position = p; }
    void setOrientation(const Quat& q) { m_Orientation = q.normalized(); }
    void setVelocity(const Vec3& v) { m_Velocity = v; }
    void setAngularVelocity(const Vec3& w) { m_Omega = w; }

    Vec3 toWorld(const Vec3& v_ocs) const;
    Vec3 toBody(const Vec3& v_wcs) const;
    // Velocity (ocs) of a point given in ocs relative to the centre of gravity.
    Vec3 calcSpeed_ocsInPoint_ocs(const Vec3& point_ocs) const;

    // Yaw (heading, about world y, positive to the left as the axes turn),
    // pitch (nose up positive) and roll (right wing down positive), radians.
    void getYawPitchRoll(double& yaw, double& pitch, double& roll) const;
    static Quat quaternionByYawPitchRoll(double yaw, double pitch, double roll);

private:
    Vec3 solveInertia(const Vec3& m) const;

    Vec3 m_Position{0, 0, 0};
    Quat m_Orientation{0, 0, 0, 1};
    Vec3 m_Velocity{0, 0, 0};
    Vec3 m_Omega{0, 0, 0};
    Vec3 m_Acceleration{0, 0, 0};
    double m_dMass = 1000;
    double m_Inertia[9] = {1000, 0, 0, 0, 1000, 0, 0, 0, 1000};
    double m_InverseInertia[9] = {1e-3, 0, 0, 0, 1e-3, 0, 0, 0, 1e-3};
};
} // namespace Kestrin
