#pragma once
// The texts, operation names and fixed values of the engines' air wash and
// condensation trails and of the smoke generators.
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
namespace TrailFunction
{
constexpr const char kAirWashInit[] = "SimulationSystem::CEngineAirWash::init";
constexpr const char kCreateEngineTrails[] = PLANE_METHOD("createEngineTrailsEffects");
constexpr const char kAirWash[] = PLANE_METHOD("setEnginesAirWashData");
constexpr const char kCondensation[] = PLANE_METHOD("setEnginesCondensationTrailsData");
constexpr const char kSmokeGeneratorData[] = PLANE_METHOD("calcSmokeGeneratorBombholderlData");
constexpr const char kSmokeGeneratorTrails[] = PLANE_METHOD("createSmokeGeneratorTrailsEffects");
} // namespace TrailFunction

namespace TrailText
{
constexpr const char kAirWashTimerNotCreated[] = "Timer for EngineAirWash not created!";
constexpr const char kAirWashTimerNull[] = "Pointer to the EngineAirWash Timer for Engine #%i is NULL!";
constexpr const char kPropellerDataNotInitialized[] =
    "Propeller data for the Engine #%i is not initialized!" PLANE_MODEL_NOTE;
constexpr const char kEngineOutOfRange[] = "Engine number is out of range: [1...%i]!\nnumEngine = %i" PLANE_MODEL_LINE;
constexpr const char kRandomizerNotCreated[] =
    "SimulatedRandomizer for Engines Condensation Trails not created!" PLANE_MODEL_NOTE;
constexpr const char kEngineTypeUndefined[] = "The type of the Engine #%i is undefined!" PLANE_MODEL_NOTE;
} // namespace TrailText

// The air wash: its period of surface queries (s) and the heights (m) below
// which the surface is asked and up to which the wash reaches the ground.
constexpr double kAirWashQueryPeriod = 0.5;
constexpr double kAirWashQueryHeight = 10.0;
constexpr double kAirWashReachPerMetre = 0.1;
// Level per m/s of axial airflow: a propeller's wash, a jet's exhaust.
constexpr double kAirWashPistonGain = 0.05;
constexpr double kAirWashJetGain = 0.0033333333333333335;
// The least level while a propeller turns faster than kAirWashTurningRPM or
// a jet runs.
constexpr double kAirWashLeastLevel = 0.05;
constexpr double kAirWashTurningRPM = 120.0;
constexpr uint16_t kAirWashArgument = 50450;
// The terrain's first property value over water.
constexpr int32_t kAirWashWaterProperty = 1;

// The condensation trail: a piston engine's exhaust lies 2 m behind its
// point; the trail starts a tenth of a second of the airflow behind it.
constexpr double kExhaustSetBack = 2.0;
constexpr double kCondensationLag = 0.1;
// The speed factor: 0 at 20 km/h, 1 at 350 km/h.
constexpr double kCondensationLeastSpeed = 20.0; // km/h
constexpr double kCondensationSpeedSlope = 0.0030303030303030303;
// The cold factor: 0 at -30 °C, 1 at -40 °C and colder.
constexpr double kCondensationWarmest = -30.0; // °C
constexpr double kCondensationColdSlope = 0.1;
// The randomizer of the trails: amplitude, draws a second, time constant.
constexpr double kCondensationNoiseAmplitude = 1.0;
constexpr double kCondensationNoiseFrequency = 20.0;
constexpr double kCondensationNoiseTimeConstant = 1.0;
// The air consumption (kg/s) from no trail to a full one: piston, jet.
constexpr double kPistonTrailAir[2] = {0.1, 1.2};
constexpr double kJetTrailAir[2] = {2.0, 20.0};
// The level follows its target by this much a second.
constexpr double kCondensationRate = 1.0;
constexpr uint16_t kCondensationArgument = 57100;

// The smoke generators: a slot's kind 1..6 is a generator; its effect
// parameter is its kind less this, in 16 bits (57101..57106).
constexpr int32_t kSmokeGeneratorFirstKind = 1;
constexpr int32_t kSmokeGeneratorLastKind = 6;
constexpr int32_t kSmokeCodeOffset = 8436;
// Items are made only during the aircraft's first seconds.
constexpr double kSmokeTrailCreationAge = 3.0;
// The speed factor of the smoke: v x 0.02 - 1/9, at most 1; the level is
// 0.9 x that + 0.1.
constexpr double kSmokeSpeedSlope = 0.02;
constexpr double kSmokeSpeedOffset = 0.11111111111111112;
constexpr double kSmokeSpeedShare = 0.9;
constexpr double kSmokeLeastShare = 0.1;
// The smoke leaves 0.015 s of the airflow behind its point.
constexpr double kSmokeLag = 0.015;
// The intensity follows the smoke switch by this much a second.
constexpr double kSmokeIntensityRate = 0.5;
} // namespace SimulationSystem
