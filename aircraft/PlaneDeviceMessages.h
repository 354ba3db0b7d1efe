#pragma once
// The texts of the force feedback and the telemetry output, and the names of
// the operations that report them. Telemetry texts end with the model name.
namespace SimulationSystem
{
namespace DeviceFunction
{
constexpr const char kFFBUpdate[] = "SimulationSystem::CPlane::FFB_update";
constexpr const char kFFBTerrain[] = "SimulationSystem::CPlane::FFB_addTerrainCollisionShake";
constexpr const char kFFBWheels[] = "SimulationSystem::CPlane::FFB_addWheelsRollShake";
constexpr const char kFFBFactors[] = "SimulationSystem::CPlane::calcGLoadFactorAndSpeedFactor";
constexpr const char kFFBPitch[] = "SimulationSystem::CPlane::FFB_updatePitchAxis";
constexpr const char kFFBRoll[] = "SimulationSystem::CPlane::FFB_updateRollAxis";
constexpr const char kFFBCheck[] = "SimulationSystem::CPlane::FFB_check";
constexpr const char kOutputTelemetry[] = "SimulationSystem::CPlane::outputTelemetry";
} // namespace DeviceFunction

namespace DeviceText
{
constexpr const char kNoControlSystem[] = "Can not get the pointer to the Control System!";
// The other telemetry texts are the set-up's (PlaneMessages.h).
constexpr const char kTelemetryRotorLimit[] = "Engine #%i maxRPMLimit is not initialized or the pointer to the Rotor "
                                              "is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kTelemetryNoInstruments[] =
    "Can not access to the Instruments: the pointer is NULL!\n\nAirplane model name: \"%s\"";
} // namespace DeviceText
} // namespace SimulationSystem
