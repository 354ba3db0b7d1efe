#pragma once
// The exterior animation record of an aircraft (and of each of its broken-off
// fragments, which keep a copy): the state the systems and effect steps keep
// for the outer airframe's animation values, and the list the exterior
// shape animation appends them to each tick.
#include "aircraft/FuelSystemBlocks.h"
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
// and its airscrew (borrowed), the cockpit-exposed flag (the engine whose
// oil and fire reach the cockpit), the shown propeller phase (0..1) and
// blur level with the propeller's dither time (-1 until first used), and
// the effect values the engine effects keep: filtered smoke and fire, and
// the smoke, fire and condensation values (0..1).
struct SExteriorEngineAnimation
{
    Kestrin::CEngine* engine = nullptr;
    Kestrin::CPistonEngine* pistonEngine = nullptr;
    Kestrin::CAirscrew* airscrew = nullptr;
    uint8_t cockpitExposed = 0;
    float propPhase = 0;
    float propBlur = 0;
    double propTime = -1;
    double filteredSmoke = 0;
    double filteredFire = 0;
    double smoke = 0;
    double fire = 0;
    double condensation = 0;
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
// aeroplane, type, engine count, player focus, speed) and the caches are
// set by the aircraft's animation collection before each call; the caches
// and the door values start at -1 (never read).
struct SExteriorAnimationData
{
    TAnimationVals* list = nullptr;          // borrowed, set before each call
    Kestrin::CAeroplane* aeroplane = nullptr; // borrowed
    uint32_t aircraftType = 0;
    uint32_t engineCount = 0;                // 0..4
    uint8_t playerFocus = 0;
    double speed = 0;                        // m/s
    std::array<SExteriorSirenAnimation, kExteriorSirens> sirens{};
    std::array<SExteriorEngineAnimation, kMaxPlaneEngines> engines{};
    std::array<SExteriorCoolerAnimation, kExteriorCoolers> oilCoolers{};
    std::array<SExteriorCoolerAnimation, kExteriorCoolers> waterCoolers{};
    std::array<SExteriorFuelTankAnimation, kExteriorFuelTanks> fuelTanks{};
    // Draw arguments 13300 + 10j; 13100 + 10j + m (index 5j + m); 12600..,
    // 12620.. and 12860.. (20 each); 22001 + 10j; the bomb-bay doors 0..3.
    std::array<double, 10> cache13300;
    std::array<double, 50> cache13100;
    std::array<double, 20> cache12600;
    std::array<double, 20> cache12620;
    std::array<double, 20> cache12860;
    std::array<double, 100> cache22001;
    std::array<double, kExteriorBombBayDoors> bombBayDoors;
    // The aeroplane's draw-argument revision cache22001 was read at (0: not
    // known).
    uint64_t cache22001Revision = 0;
    // Arguments set through CPlane::setAnimationArg, re-sent every tick.
    std::map<int32_t, float> extraArgs;
    // The new fuel system's effects by effect id (kind 2: a fire).
    TFuelEffects fuelEffects;

    SExteriorAnimationData()
    {
        cache13300.fill(-1);
        cache13100.fill(-1);
        cache12600.fill(-1);
        cache12620.fill(-1);
        cache12860.fill(-1);
        cache22001.fill(-1);
        bombBayDoors.fill(-1);
    }
};
} // namespace SimulationSystem
