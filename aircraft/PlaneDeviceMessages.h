#pragma once
// The texts of the force feedback and the telemetry output, and the names of
// the operations that report them. Telemetry texts end with the model name.
#include "aircraft/PlaneTextParts.h"
namespace SimulationSystem
{
namespace DeviceFunction
{
constexpr const char kFFBUpdate[] = PLANE_METHOD("FFB_update");
constexpr const char kFFBTerrain[] = PLANE_METHOD("FFB_addTerrainCollisionShake");
constexpr const char kFFBWheels[] = PLANE_METHOD("FFB_addWheelsRollShake");
constexpr const char kFFBFactors[] = PLANE_METHOD("calcGLoadFactorAndSpeedFactor");
constexpr const char kFFBPitch[] = PLANE_METHOD("FFB_updatePitchAxis");
constexpr const char kFFBRoll[] = PLANE_METHOD("FFB_updateRollAxis");
constexpr const char kFFBCheck[] = PLANE_METHOD("FFB_check");
constexpr const char kOutputTelemetry[] = PLANE_METHOD("outputTelemetry");
} // namespace DeviceFunction

namespace DeviceText
{
constexpr const char kNoControlSystem[] = "Can not get the pointer to the Control System!";
// The other telemetry texts are the set-up's (PlaneMessages.h).
constexpr const char kTelemetryRotorLimit[] =
    "Engine #%i maxRPMLimit is not initialized or the pointer to the Rotor is NULL!" PLANE_MODEL_NOTE;
constexpr const char kTelemetryNoInstruments[] =
    "Can not access to the Instruments: the pointer is NULL!" PLANE_MODEL_NOTE;
} // namespace DeviceText
} // namespace SimulationSystem
