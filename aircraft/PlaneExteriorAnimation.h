#pragma once
// The exterior animation record of an aircraft (and of each of its broken-off
// fragments, which keep a copy): the state the systems and effect steps keep
// for the outer airframe's animation values, and the list the exterior
// shape animation appends them to each tick.
#include "aircraft/FuelSystemBlocks.h"
#include "aircraft/PlaneAnimationState.h"
#include "aircraft/PlaneTypeData.h"

#include "objects/AnimationVal.h"

#include <array>
#include <cstdint>
#include <map>

namespace Kestrin
{
class CAeroplane;
class CAirscrew;
class CEngine;
class CImpeller;
class CPistonEngine;
} // namespace Kestrin

namespace SimulationSystem
{
// A siren as the sirens step leaves it: spinning, its rotor, RPM, rotor
// phase (0..1, from a random start), flicker value (0 or 0.5) and its
// timer, and the speed normalised to 0..1.
struct SExteriorSirenAnimation
{
    uint8_t spinning = 0;
    Kestrin::CImpeller* rotor = nullptr; // borrowed
    double rpm = 0;
    double phase = 0;
    double flicker = 0;
    double flickerTimer = 0;
    double normalisedSpeed = 0;
};

// An engine: the physics engine, its piston engine (none for another kind)
// and its airscrew (borrowed), the propeller's dither time (-1 until first
// used), the effect values the engine effects keep (filtered smoke and
// fire, and the smoke, fire and condensation values, 0..1), the
// cockpit-exposed flag (the engine whose oil and fire reach the cockpit)
// and the shown propeller phase (0..1) and blur level. What every tick
// touches of an engine without a propeller blur comes first and without a
// gap (73 of the 88 bytes), so that it takes as few lines as it can.
struct SExteriorEngineAnimation
{
    Kestrin::CEngine* engine = nullptr;
    Kestrin::CPistonEngine* pistonEngine = nullptr;
    Kestrin::CAirscrew* airscrew = nullptr;
    double propTime = -1;
    double filteredSmoke = 0;
    double filteredFire = 0;
    double smoke = 0;
    double fire = 0;
    double condensation = 0;
    uint8_t cockpitExposed = 0;
    float propPhase = 0;
    float propBlur = 0;
};

// An oil or water cooler: its argument (-1 for an empty record), leak rate,
// leak value (0..1) and whether it is active.
struct SExteriorCoolerAnimation
{
    int32_t argument = -1;
    double leakRate = 0;
    double value = 0;
    uint8_t active = 0;
};

// A classic fuel tank's two effect arguments (-1: none) and their values.
struct SExteriorFuelTankAnimation
{
    int32_t firstArgument = -1;
    double firstValue = 0;
    int32_t secondArgument = -1;
    double secondValue = 0;
};

constexpr int32_t kExteriorSirens = 2;
constexpr int32_t kExteriorCoolers = 8;
constexpr int32_t kExteriorFuelTanks = 5;
constexpr int32_t kExteriorBombBayDoors = 4;

// Content types that choose the argument set.
constexpr int32_t kExteriorContentWW2 = 1;
constexpr int32_t kExteriorContentWW1 = 2;

// One record per aircraft, made and released with it. The header (list,
// aeroplane, type, engine count, player focus, speed) is set by the
// aircraft's animation collection before each call, and the draw-argument
// caches are the collection's own, kept here; the caches and the door
// values start at -1 (never read).
struct SExteriorAnimationData
{
    // The draw-argument caches first: the aircraft refreshes them here,
    // where the rows read them (a fragment keeps the ones it was released
    // with). A tick leaves their frames and damage blocks while they hold;
    // it reads their doors and revisions, which end them, and all after.
    SPlaneDamageCaches caches;
    // Arguments set through CPlane::setAnimationArg, re-sent every tick.
    std::map<int32_t, float> extraArgs;
    // The new fuel system's effects by effect id (kind 2: a fire).
    TFuelEffects fuelEffects;
    TAnimationVals* list = nullptr;          // borrowed, set before each call
    Kestrin::CAeroplane* aeroplane = nullptr; // borrowed
    uint32_t aircraftType = 0;
    uint32_t engineCount = 0;                // 0..4
    uint8_t playerFocus = 0;
    // Of each kind of cooler, the records the owner's radiators bind: the
    // refresh works it out again every time, and the records from it on
    // hold none (argument -1): the refresh does not write them, nor do the
    // rows or the walk ahead read them.
    uint8_t coolersInUse = kExteriorCoolers;
    double speed = 0;                        // m/s
    std::array<SExteriorSirenAnimation, kExteriorSirens> sirens{};
    // By engine: a tick touches the records of the engines the aircraft
    // has; the walk ahead asks the coolers in use, then on from the tanks.
    std::array<SExteriorEngineAnimation, kMaxPlaneEngines> engines{};
    std::array<SExteriorCoolerAnimation, kExteriorCoolers> oilCoolers{};
    std::array<SExteriorCoolerAnimation, kExteriorCoolers> waterCoolers{};
    std::array<SExteriorFuelTankAnimation, kExteriorFuelTanks> fuelTanks{};
};
} // namespace SimulationSystem
