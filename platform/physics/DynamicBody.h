#pragma once
// The physics engine's rigid bodies: a placed object with its frame (the
// object frame "ocs" against the base, world frame "bcs"), an object that
// external forces act on, and the dynamic body that integrates them with
// its mass and inertia. Frames follow the row-vector convention: the rows
// of the orientation are the object's x, y (up) and z axes in the world.
#include <cstdint>

namespace Kestrin
{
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
    // A direction turned between the frames (no translation).
    void calcVector_bcsByVector_ocs(const double ocs[3], double bcs[3]) const;
    void calcVector_ocsByVector_bcs(const double bcs[3], double ocs[3]) const;

protected:
    double m_Position[3] = {0, 0, 0};
    double m_Orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// An object that takes a force and a moment for the next step, both in its
// own frame; the step uses them up.
class CSimpleObject : public CStaticObject
{
public:
    void setExternalForce_ocs(const double force[3]);
    void setExternalMoment_ocs(const double moment[3]);
    const double* getExternalForce_ocs() const { return m_Force; }
    const double* getExternalMoment_ocs() const { return m_Moment; }

protected:
    double m_Force[3] = {0, 0, 0};
    double m_Moment[3] = {0, 0, 0};
};

class CDynamicBody : public CSimpleObject
{
public:
    void setMass(double mass) { m_dMass = mass > 0 ? mass : 1.0; }
    double getMass() const { return m_dMass; }
    // Principal moments about the object's axes (kg m²).
    void setInertia(const double inertia[3]);
    const double* getInertia() const { return m_Inertia; }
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

private:
    double m_dMass = 1.0;
    double m_Inertia[3] = {1, 1, 1};
    double m_Velocity[3] = {0, 0, 0};
    double m_Spin[3] = {0, 0, 0};
};
} // namespace Kestrin
