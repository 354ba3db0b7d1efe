#pragma once
// A trail effect item of the batch factory as the aircraft keeps a
// reference to it (engine air wash and condensation, smoke generators):
// the fields its ending writes. The record belongs to the batch handler,
// which retires an ended item on its next step.
#include <cstdint>

namespace SimulationSystem
{
struct SPlaneTrailItem
{
    float remainingTime = 0; // s
    float endTime = 0;       // s
    uint8_t released = 0;
    uint8_t emission[3] = {0, 0, 0};
};

// The item runs out at once: its remaining time reaches its end time, it
// is released and emits nothing more.
inline void endPlaneTrailItem(SPlaneTrailItem& item)
{
    item.remainingTime = item.endTime;
    item.released = 1;
    for (uint8_t& flag : item.emission)
        flag = 0;
}

// Per engine: the air-wash item and the condensation trail item.
constexpr int32_t kEngineTrailItems = 2;
constexpr int32_t kEngineAirWashItem = 0;
constexpr int32_t kEngineCondensationItem = 1;
// At most three smoke generators ride on payload slots.
constexpr int32_t kSmokeGenerators = 3;
} // namespace SimulationSystem
