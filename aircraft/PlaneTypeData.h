#pragma once
// Per-type data of the aircraft built into the system and chosen by the
// aircraft type number: how many engines a type has, which engine the
// cockpit belongs to, and the sound variables that a second and a third
// engine start with.
#include <cstdint>

namespace SimulationSystem
{
// The engine records count from 1 to this.
constexpr int32_t kMaxPlaneEngines = 4;

// 3 for type 12, 2 for the twins, 1 for every other number.
int32_t getPlaneTypeEngineCount(int32_t planeType);

// The engine record (1 or 2) that carries the cockpit-engine flag, 0 for a
// type with none, -1 for a number that is no type (0, 85 to 99, above 100).
int32_t getPlaneTypeCockpitEngine(int32_t planeType);

// A body command (sound variable) and the value and flags it starts with.
struct SInitialSoundVariable
{
    int32_t id;
    float value;
    uint16_t flags;
};

// The sound variables of engine 2 or 3 (empty for any other), in the order
// they are set; count receives their number.
const SInitialSoundVariable* getEngineSoundVariables(int32_t engine, int32_t& count);
} // namespace SimulationSystem
