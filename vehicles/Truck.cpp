/*
 * Turns steering and throttle inputs into motion, and motion into animation arguments. On the
 * simulating side, drive moves the body and keeps m_fTurnAngle and m_fWheelAngle, which
 * collectArgValues then hands out. On a network copy, networkUpdate rolls the wheels by the
 * velocity it sees and feeds m_Observed, and collectAnimArgs reads both. init has to run before
 * either path, since it resets the drive state and m_Observed and places the contact points.
 */
#include "vehicles/Truck.h"

#include "objects/AnimationValRun.h"
#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace SimulationSystem
{
CTruck::CTruck(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CDrivenVehicle(gid, configHash, owner, GOT_VEHICLE)
{
    m_fWheelRadius = 0.5f;
    m_fStartEngineForce = 500;
    m_fMaxEngineForce = 5000;
    m_fCBraking = 2;
}

bool CTruck::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CVehicle::init(reader, attributes))
        return false;
    m_Drive = SDriveState{};
    m_Drive.brake = 1;
    if (reader)
    {
        readDriveConfig(*reader, {.maxEngineForce = 5000.0f, .cBraking = 2.0f, .wheelRadius = 0.5f, .turnShift = 1.3f});
        m_fMaxWheelTurningAngle = reader->GetVarFloat("MaxWheelTurningAngle", 20.0f) * Math::kRadiansPerDegreeF;
        m_fLengthBetweenWheels = reader->GetVarFloat("LengthBetweenWheels", 1.0f);
        // The default is a tenth of m_fMaxEngineForce, 500 for 5000, so that field must hold its
        // final value before this read.
        m_fStartEngineForce = reader->GetVarFloat("StartEngineForce", 0.1f * m_fMaxEngineForce);
        m_bAllWheelsTurn = reader->GetVarBoolean("AllWheelsTurn", false) ? 1 : 0;
    }
    // The frame's origin lies midway between the axles: a distance of 4 puts point 0 at +2 and
    // point 1 at -2.
    m_ContactPoints[0].localOffset[0] = m_fLengthBetweenAxis / 2;
    m_ContactPoints[1].localOffset[0] = -m_fLengthBetweenAxis / 2;
    m_Observed.reset(getPosition(), m_Orientation);
    return true;
}

float CTruck::turningRadius() const
{
    const float radius = turningRadiusOf(m_fLengthBetweenAxis, m_fTurnAngle);
    return m_bAllWheelsTurn ? radius / 2 : radius;
}

void CTruck::drive(float dt)
{
    SDriveState& d = m_Drive;
    // The inputs are read even when sunk; the return below then skips the motion and the engine
    // state update alike.
    readDriveInputs(d);
    if (m_bSunk)
        return;
    d.beginStep(m_bDead != 0, getCrewMember() != nullptr, dt);
    d.followSteering(dt);
    // Keeps the wheel angle computed below within plus or minus m_fMaxWheelTurningAngle.
    d.steer = std::clamp(d.steer, -1.0f, 1.0f);
    d.followThrottle(dt);
    updateParking(d.engine, d.brake);
    // While parked, the truck is not integrated, and both wheel angles keep their last values.
    if (!m_bParked)
    {
        const float g = static_cast<float>(landSpeed());
        m_fTurnAngle = m_fMaxWheelTurningAngle * d.steer;
        const float force = engineForce(d.engine, m_fStartEngineForce, m_fMaxEngineForce, transmissionAt(g));
        float sigma = 1;
        integrateMotion(dt, force, turningRadius(), m_fCBraking * d.brake, sigma);
        const float after = static_cast<float>(landSpeed());
        // Rolls by the speed after the integration: 10 m/s on a 0.5 m wheel for 0.02 s adds 0.4
        // rad. Wrapping keeps the angle within one turn, so it does not lose float precision over
        // a long drive.
        m_fWheelAngle = wrapInto(m_fWheelAngle + after / m_fWheelRadius * sigma * dt, Math::kTwoPiF);
    }
    updateEngineState(*this, m_EngineSlots, m_SoundSlots, d, false, dt);
}

void CTruck::getCornerPoints(double corners[4][3]) const
{
    footprintCorners(m_fLengthBetweenAxis, m_fLengthBetweenWheels, corners);
}

void CTruck::collectArgValues(TAnimationVals& list)
{
    CVehicle::collectArgValues(list);
    float dust[2];
    dustArgValues(landSpeed(), dust);
    // Straight wheels give a steering value of 0.5, and a turn angle of 20 degrees (0.349 rad)
    // about 0.556.
    const SArgOut values[] = {
        {ARG_STEERING, m_fTurnAngle / Math::kTwoPiF + 0.5f, 0},
        {ARG_DUST, dust[0], 0},
        {m_iWheelSmokeArg, dust[1], 0},
        {ARG_WHEELS, m_fWheelAngle / Math::kTwoPiF, kCyclicArgFlags},
        {ARG_ENGINE_LOAD, engineLoadArgNow(), 0},
    };
    addAnimationVals(list, values, static_cast<int>(std::size(values)));
}

void CTruck::networkUpdate(float timeStep, float delay)
{
    CVehicle::networkUpdate(timeStep, delay);
    if (!(timeStep > 0))
        return;
    const float* v = getVelocity();
    float h[3];
    horizontalHeading(getWorldTransform(), h);
    // The length of the velocity has no sign, so the heading supplies it: a truck moving against
    // its heading rolls its wheels backward.
    const float sigma = headingAgainst(h, v) ? -1.0f : 1.0f;
    m_fWheelAngle = wrapInto(m_fWheelAngle + sigma / m_fWheelRadius * length3f(v) * timeStep, Math::kTwoPiF);
    m_Observed.observe(getPosition(), getWorldTransform(), timeStep, m_fLengthBetweenAxis, false);
}

void CTruck::collectAnimArgs(TArgTable& table)
{
    CVehicle::collectAnimArgs(table);
    setArg(table, ARG_STEERING, m_Observed.visualSteer / Math::kPiF + 0.5f, 0);
    setReplicaDustArgs(table, length3f(getVelocity()), m_iWheelSmokeArg);
    setArg(table, ARG_WHEELS, m_fWheelAngle / Math::kTwoPiF, kReplicaCyclicArgFlags);
    setArg(table, ARG_ENGINE_LOAD, engineLoadArg(*this), 0);
}
} // namespace SimulationSystem
