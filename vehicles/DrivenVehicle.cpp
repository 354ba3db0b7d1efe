/*
 * Adds the engine and the drive step to the general vehicle step. In each override the base class
 * runs first and the engine or drive part follows. simulateLocal keeps the engine commands it read
 * together with the tick of that read, and engineLoadArgNow uses the pair to avoid reading them
 * twice in a tick.
 */
#include "vehicles/DrivenVehicle.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
void CDrivenVehicle::update(float timeStep)
{
    CVehicle::update(timeStep);
    drive(timeStep);
}

void CDrivenVehicle::initSound()
{
    CVehicle::initSound();
    registerEngineSounds(*this);
}

void CDrivenVehicle::simulateLocal(float timeStep)
{
    CVehicle::simulateLocal(timeStep);
    m_EngineRead = readEngineCommands(*this, m_EngineSlots);
    // Marks which tick the stored commands belong to; on another tick engineLoadArgNow works from
    // the vehicle itself.
    m_iEngineReadTick = getBodyTicks();
    updateEngineSounds(*this, m_SoundSlots, landSpeed(), m_EngineRead);
}

float CDrivenVehicle::engineLoadArgNow() const
{
    // The local step reads the engine's commands for its sounds; nothing
    // writes them again before its arguments are collected.
    return m_iEngineReadTick == getBodyTicks() ? engineLoadArg(m_EngineRead) : engineLoadArg(*this);
}

// The second transmission stage is not read here: m_fTransmissionK2 and m_fThresholdK2 keep the
// values they have.
void CDrivenVehicle::readDriveConfig(const CFGREADER& reader, const SDriveDefaults& defaults)
{
    m_fMaxEngineForce = reader.GetVarFloat("MaxEngineForce", defaults.maxEngineForce);
    m_fTransmissionK = reader.GetVarFloat("MaxTransmissionKoeff", 1.5f);
    m_fThresholdK = limitThreshold(reader.GetVarFloat("TransmissionTresholdSpeedK", 0.3f));
    m_fCBraking = reader.GetVarFloat("Cbraking", defaults.cBraking);
    m_fLengthBetweenAxis = reader.GetVarFloat("LengthBetweenAxis", 3.0f);
    m_fWheelRadius = reader.GetVarFloat("WheelRadius", defaults.wheelRadius);
    m_iWheelSmokeArg = reader.GetVarInt("wheelsmokearg", 61010);
    m_bDebugInfo = reader.GetVarBoolean("DebugInfo", false) ? 1 : 0;
    m_Drive.turnShift = reader.GetVarFloat("turnShift", defaults.turnShift);
    m_Drive.engineShift = reader.GetVarFloat("engineShift", 0.2f);
}

// The stages multiply, so factors of 1.5 and 1.2 would give 1.8.
float CDrivenVehicle::transmissionAt(float speed) const
{
    return transmissionFactor(m_fTransmissionK, m_fThresholdK, speed, m_fPrioritySpeed) *
           transmissionFactor(m_fTransmissionK2, m_fThresholdK2, speed, m_fPrioritySpeed);
}
} // namespace SimulationSystem
