#include "vehicles/Truck.h"

#include "objects/MathHelpers.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SimulationSystem
{
CTruck::CTruck(int32_t gid, uint32_t configHash, ISimulationHost* owner) : CVehicle(gid, configHash, owner, GOT_VEHICLE)
{
}

bool CTruck::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CVehicle::init(reader, attributes))
        return false;
    m_Drive = SDriveState{};
    m_Drive.brake = 1;
    if (reader)
    {
        m_fMaxEngineForce = reader->GetVarFloat("MaxEngineForce", 5000.0f);
        m_fTransmissionK = reader->GetVarFloat("MaxTransmissionKoeff", 1.5f);
        m_fThresholdK = limitThreshold(reader->GetVarFloat("TransmissionTresholdSpeedK", 0.3f));
        m_fCBraking = reader->GetVarFloat("Cbraking", 2.0f);
        m_fMaxWheelTurningAngle = reader->GetVarFloat("MaxWheelTurningAngle", 20.0f) * kDegreesToRadians;
        m_fLengthBetweenAxis = reader->GetVarFloat("LengthBetweenAxis", 3.0f);
        m_fWheelRadius = reader->GetVarFloat("WheelRadius", 0.5f);
        m_fLengthBetweenWheels = reader->GetVarFloat("LengthBetweenWheels", 1.0f);
        m_fStartEngineForce = reader->GetVarFloat("StartEngineForce", 0.1f * m_fMaxEngineForce);
        m_iWheelSmokeArg = reader->GetVarInt("wheelsmokearg", 61010);
        m_bDebugInfo = reader->GetVarBoolean("DebugInfo", false) ? 1 : 0;
        m_Drive.turnShift = reader->GetVarFloat("turnShift", 1.3f);
        m_Drive.engineShift = reader->GetVarFloat("engineShift", 0.2f);
        m_bAllWheelsTurn = reader->GetVarBoolean("AllWheelsTurn", false) ? 1 : 0;
    }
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

void CTruck::update(float timeStep)
{
    CVehicle::update(timeStep);
    drive(timeStep);
}

void CTruck::drive(float dt)
{
    SDriveState& d = m_Drive;
    readDriveInputs(d);
    if (m_bSunk)
        return;
    d.beginStep(m_bDead != 0, getCrewMember() != nullptr, dt);
    d.followSteering(dt);
    d.steer = std::clamp(d.steer, -1.0f, 1.0f);
    d.followThrottle(dt);
    updateParking(d.engine, d.brake);
    if (!m_bParked)
    {
        const float g = static_cast<float>(landSpeed());
        const float p = m_fPrioritySpeed;
        m_fTurnAngle = m_fMaxWheelTurningAngle * d.steer;
        const float factor = transmissionFactor(m_fTransmissionK, m_fThresholdK, g, p) *
                             transmissionFactor(m_fTransmissionK2, m_fThresholdK2, g, p);
        const float force = engineForce(d.engine, m_fStartEngineForce, m_fMaxEngineForce, factor);
        float sigma = 1;
        integrateMotion(dt, force, turningRadius(), m_fCBraking * d.brake, sigma);
        const float after = static_cast<float>(landSpeed());
        m_fWheelAngle = wrapInto(m_fWheelAngle + after / m_fWheelRadius * sigma * dt, kTwoPi);
    }
    updateEngineState(*this, d, false, dt);
}

void CTruck::getCornerPoints(double corners[4][3]) const
{
    footprintCorners(m_fLengthBetweenAxis, m_fLengthBetweenWheels, corners);
}

void CTruck::collectArgValues(TAnimationVals& list)
{
    CVehicle::collectArgValues(list);
    addAnimationVal(list, ARG_STEERING, m_fTurnAngle / kTwoPi + 0.5f, 0);
    collectDustArgs(list, landSpeed(), m_iWheelSmokeArg);
    addAnimationVal(list, ARG_WHEELS, m_fWheelAngle / kTwoPi, kCyclicArgFlags);
    addAnimationVal(list, ARG_ENGINE_LOAD, engineLoadArg(*this), 0);
}

void CTruck::initSound()
{
    CVehicle::initSound();
    registerEngineSounds(*this);
}

void CTruck::simulateLocal(float timeStep)
{
    CVehicle::simulateLocal(timeStep);
    updateEngineSounds(*this, landSpeed());
}

void CTruck::networkUpdate(float timeStep, float delay)
{
    CVehicle::networkUpdate(timeStep, delay);
    if (!(timeStep > 0))
        return;
    const float* v = getVelocity();
    float h[3];
    horizontalHeading(getWorldTransform(), h);
    const float sigma = headingAgainst(h, v) ? -1.0f : 1.0f;
    m_fWheelAngle = wrapInto(m_fWheelAngle + sigma / m_fWheelRadius * length3f(v) * timeStep, kTwoPi);
    m_Observed.observe(getPosition(), getWorldTransform(), timeStep, m_fLengthBetweenAxis, false);
}

void CTruck::collectAnimArgs(TArgTable& table)
{
    CVehicle::collectAnimArgs(table);
    setArg(table, ARG_STEERING, m_Observed.visualSteer / std::numbers::pi_v<float> + 0.5f, 0);
    setReplicaDustArgs(table, length3f(getVelocity()), m_iWheelSmokeArg);
    setArg(table, ARG_WHEELS, m_fWheelAngle / kTwoPi, kReplicaCyclicArgFlags);
    setArg(table, ARG_ENGINE_LOAD, engineLoadArg(*this), 0);
}
} // namespace SimulationSystem
