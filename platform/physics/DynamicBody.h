#pragma once
// The physics engine's rigid bodies: a placed object with its frame (the
// object frame "ocs" against the base, world frame "bcs"), an object that
// external forces act on, and the dynamic body that integrates them with
// its mass and inertia. Frames follow the row-vector convention: the rows
// of the orientation are the object's x, y (up) and z axes in the world.
// Aircraft axes (ocs): x forward, y up, z right; world axes: y up.
#include "platform/math/Transform.h"
#include "platform/math/Vector.h"

#include <cstdint>

namespace Kestrin
{
using Vec3 = Math::Vector<3, double>;
using Quat = Math::Vector<4, double>;

class CStaticObject
{
public:
    virtual ~CStaticObject() = default;

    void setPosition(const double position[3]);
    const double* getPosition() const { return m_Position; }
    // Rows x, y, z of the orientation (nine values, row by row).
    void setOrientation(const double rows[9]);
    const double* getOrientation() const { return m_Orientation; }

    // A point of the object's frame in the world, and back.
    void calcPosition_bcsByPosition_ocs(const double ocs[3], double bcs[3]) const;
    void calcPosition_ocsByPosition_bcs(const double bcs[3], double ocs[3]) const;
    // A direction turned between the frames (no translation); in and out
    // may be the same array. Here in the header: the aeroplane's step turns
    // a score of directions, each a few products.
    void calcVector_bcsByVector_ocs(const double ocs[3], double bcs[3]) const { turn<1, 3>(ocs, bcs); }
    void calcVector_ocsByVector_bcs(const double bcs[3], double ocs[3]) const { turn<3, 1>(bcs, ocs); }

protected:
    double m_Position[3] = {0, 0, 0};
    double m_Orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

private:
    // Component r of the result: the input's components times the
    // orientation's values r * kAcross + k * kAlong (k = 0, 1, 2), summed in
    // that order; the world's from the object's runs down the rows' columns,
    // the object's from the world's along each row.
    template <int kAcross, int kAlong>
    void turn(const double in[3], double out[3]) const
    {
        const double* m = m_Orientation;
        const double x = in[0] * m[0] + in[1] * m[kAlong] + in[2] * m[2 * kAlong];
        const double y = in[0] * m[kAcross] + in[1] * m[kAcross + kAlong] + in[2] * m[kAcross + 2 * kAlong];
        const double z = in[0] * m[2 * kAcross] + in[1] * m[2 * kAcross + kAlong] + in[2] * m[2 * kAcross + 2 * kAlong];
        out[0] = x;
        out[1] = y;
        out[2] = z;
    }
};

// An object that takes a force and a moment for the next step, both in its
// own frame; the step uses them up.
class CItem;

class CSimpleObject : public CStaticObject
{
public:
    // The object as a named airframe part (null for any other object):
    // the aircraft's tick asks it of its parts without a cast.
    virtual CItem* asItem() { return nullptr; }
    // Null clears it.
    void setExternalForce_ocs(const double force[3]);
    void setExternalMoment_ocs(const double moment[3]);
    // Counts the forces and moments given to any object (by all threads;
    // a clear is not counted): a holder that cleared its objects' forces
    // knows them all still zero while the count stands.
    static uint32_t externalForcesGiven();
    const double* getExternalForce_ocs() const { return m_Force; }
    const double* getExternalMoment_ocs() const { return m_Moment; }

protected:
    double m_Force[3] = {0, 0, 0};
    double m_Moment[3] = {0, 0, 0};
};

// Yaw (about world y, positive to the left as the axes turn), pitch (nose
// up positive) and roll (right wing down positive), radians, of a rotation
// whose rows are the object's x, y and z axes in world axes.
struct COrientationMethods
{
    static void calcYawPitchRollByMatrixRotation(const double rows[9], double& yaw, double& pitch, double& roll);
    // The rows of the rotation of yaw (about y, from +x towards +z: the
    // opposite sense to the yaw above, as the explosions' azimuths), pitch
    // (about the new z, nose up) and roll (about the new x): row 0 the
    // rotated x axis, in world axes.
    static void calcMatrixRotationByYawPitchRoll(double yaw, double pitch, double roll, double rows[9]);
};

class CDynamicBody : public CSimpleObject
{
public:
    void setMass(double mass) { m_dMass = mass > 0 ? mass : 1.0; }
    double getMass() const { return m_dMass; }
    // Principal moments about the object's axes (kg m²).
    void setInertia(const double inertia[3]);
    const double* getInertia() const { return m_Inertia; }
    // The full tensor: moments about x, y, z and the products xy, yz, zx
    // (kg m²); a tensor that is not positive definite leaves it as it was.
    // The principal moments become its diagonal.
    void setInertia(const double moments[3], const double products[3]);
    const double* getInertiaTensor() const { return m_Tensor; } // 3 x 3, row by row
    void setVelocity(const double velocity[3]);
    // World frame, m/s.
    const double* getVelocity() const { return m_Velocity; }
    double getVerticalSpeed() const { return m_Velocity[1]; }
    // Object frame, rad/s.
    const double* getAngularVelocity() const { return m_Spin; }
    void setAngularVelocity(const double spin[3]);
    // World velocity of a world point of the body.
    void getPointVelocity(const double bcs[3], double out[3]) const;
    // Moves the body up by height metres, at rest.
    void lift(double height);

    // One step: the external force and moment (object frame) and the
    // extra world force (weight, drag) and object-frame moment (damping),
    // semi-implicit, with the orientation kept orthonormal. The external
    // force and moment are cleared after it.
    void integrate(double dt, const double worldForce[3], const double extraMoment[3]);

    // The aeroplane's step, semi-implicit Euler with the full tensor and
    // gravity: the velocities take the force and moment (object frame,
    // about the centre of gravity) first, then the position and
    // orientation move with the new velocities. The gyroscopic term of the
    // body and of its rotors (their angular momentum, object frame) is
    // taken at the mean of the old and the new spin, so that it turns the
    // spin without feeding it.
    // The external force and moment are not used.
    void integrate(const Vec3& force_ocs, const Vec3& moment_ocs, double dt,
                   const Vec3& rotorMomentum_ocs = Vec3(0, 0, 0));

    // The same state as vectors; the orientation as a unit quaternion
    // (object axes to world axes).
    Vec3 getPositionVector() const { return Vec3(m_Position[0], m_Position[1], m_Position[2]); }
    Vec3 getVelocityVector() const { return Vec3(m_Velocity[0], m_Velocity[1], m_Velocity[2]); }
    Vec3 getAngularVelocityVector() const { return Vec3(m_Spin[0], m_Spin[1], m_Spin[2]); }
    Quat getOrientationQuaternion() const;
    // Felt by the body in the last aeroplane step, without gravity (ocs).
    const Vec3& getAcceleration_ocs() const { return m_Acceleration; }
    using CStaticObject::setOrientation;
    using CStaticObject::setPosition;
    void setPosition(const Vec3& p) { setPosition(p.data()); }
    void setVelocity(const Vec3& v) { setVelocity(v.data()); }
    void setAngularVelocity(const Vec3& w) { setAngularVelocity(w.data()); }
    void setOrientation(const Quat& q);

    Vec3 toWorld(const Vec3& v_ocs) const
    {
        Vec3 out;
        calcVector_bcsByVector_ocs(v_ocs.data(), out.data());
        return out;
    }
    Vec3 toBody(const Vec3& v_wcs) const
    {
        Vec3 out;
        calcVector_ocsByVector_bcs(v_wcs.data(), out.data());
        return out;
    }
    // Velocity (ocs) of a point given in ocs relative to the centre of gravity.
    Vec3 calcSpeed_ocsInPoint_ocs(const Vec3& point_ocs) const;

    // How the body rolls, -1..1: its roll rate about its own x axis over
    // 1 rad/s, limited (the wing that rises sheds its vapour first).
    virtual double getRollRateRatio() const
    {
        const double rate = m_Spin[0];
        return rate != rate ? 0.0 : (rate < -1 ? -1.0 : (rate > 1 ? 1.0 : rate));
    }
    // Yaw (heading, about world y, positive to the left as the axes turn),
    // pitch (nose up positive) and roll (right wing down positive), radians.
    void getYawPitchRoll(double& yaw, double& pitch, double& roll) const;
    static Quat quaternionByYawPitchRoll(double yaw, double pitch, double roll);

private:
    // Turns the frame by the spin over dt and keeps it orthonormal.
    void turnFrame(double dt);

    double m_dMass = 1.0;
    double m_Inertia[3] = {1, 1, 1};
    double m_Tensor[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double m_InverseTensor[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 m_Acceleration{0, 0, 0};
    double m_Velocity[3] = {0, 0, 0};
    double m_Spin[3] = {0, 0, 0};
};
} // namespace Kestrin
