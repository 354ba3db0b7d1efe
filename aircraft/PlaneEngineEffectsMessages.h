#pragma once
// The texts and operation names of the engine animation and effects, and
// the fixed values both steps and the network copy share. The radiator
// texts are the damage's (PlaneDamageMessages.h), the engine count texts
// the network copy's and the controls' (PlaneNetCopyMessages.h,
// PlaneMessages.h); result codes are those of PlaneMessages.h.
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
namespace EngineEffectsFunction
{
inline constexpr const auto& kEnginesAnimation = PlaneFunction::kEngineAnimation;
constexpr const char kEnginesEffects[] = PLANE_METHOD("enginesEffects");
constexpr const char kEngineSmokeSimulation[] = PLANE_METHOD("engineSmokeSimulation");
constexpr const char kCalcFireOffRate[] = PLANE_METHOD("calcFireOffRate");
constexpr const char kCalcEngineTAS[] = PLANE_METHOD("calcEngineTrueAirSpeedAndWindComponent");
} // namespace EngineEffectsFunction

namespace EngineEffectsText
{
constexpr const char kSmokeIntensityOutOfRange[] =
    "Input fSmokeIntensity is out of range: [0...1]!\n\nfSmokeIntensity = %f";
constexpr const char kCASMinNegative[] = "CAS_min_kmh < 0! CAS_min_kmh = %f";
constexpr const char kCASMinNotBelowMax[] = "CAS_min_kmh >= CAS_max_kmh!\nCAS_min_kmh = %f\nCAS_max_kmh = %f";
constexpr const char kInstrumentsNull[] = "Can not get the pointer to the Instruments!";
constexpr const char kEngineOutOfRange[] = "Input numEngine is out of range: [1...%i]! numEngine = %i" PLANE_MODEL_NOTE;
} // namespace EngineEffectsText

// The write flags of the published engine and radiator commands: bits,
// intensity bytes, the engine values sent often and those sent less often.
constexpr uint16_t kEngineBitsFlags = 2;
constexpr uint16_t kEngineByteFlags = 4;
constexpr uint16_t kEngineValueFlags = 8;
constexpr uint16_t kEngineSlowValueFlags = 4;

// The effect values' switch speed (m/s) of engine fires and radiator leaks.
constexpr double kEngineFXSwitchTAS = 10;
// The effects count the aeroplane as fast after this long in flight (s).
constexpr double kEngineFXFastFlightTime = 3;
// Smoke heavier than this is heavy smoke: its value ramps from 0.51 to 1
// in 3 s.
constexpr double kHeavySmoke = 0.5;
constexpr double kHeavySmokeStart = 0.51;
constexpr double kHeavySmokeRate = 0.16333333333333333;
} // namespace SimulationSystem
