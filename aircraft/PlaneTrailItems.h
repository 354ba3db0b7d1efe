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

// The fuselage's ground trail: one batch item of the trail handler of
// kFuselageTrailPath, which draws it (the record belongs to the handler;
// the aircraft writes it each step). Records travel byte for byte: keep
// every field at its offset.
#include "ballistics/BatchItem.h"

#include <cstddef>

namespace SimulationSystem
{
constexpr const char kFuselageTrailPath[] = "LuaScripts\\WorldObjects\\Trash\\PlaneTrailedFuselage.txt";
struct SPlaneFuselageTrailItem
{
    SBatchItemHeader m_Header; // 0: below the aircraft on the terrain, in its
                               // orientation; the three parameters and their
                               // levels (scrape x 255)
    float m_fParameter;        // 80: 30 for the fuselage trail
    uint8_t m_uEnded;          // 84
    uint8_t m_aUnused85[3];    // 85
    float m_fEndParameter;     // 88: ending copies the parameter here
    uint8_t m_aUnused92[4];    // 92
};
static_assert(sizeof(SPlaneFuselageTrailItem) == 96);
static_assert(offsetof(SPlaneFuselageTrailItem, m_fParameter) == 80);
static_assert(offsetof(SPlaneFuselageTrailItem, m_fEndParameter) == 88);
// The trail's three effect parameters, and its float parameter.
constexpr uint16_t kFuselageTrailArgument = 50460;
constexpr float kFuselageTrailParameter = 30.0f;
} // namespace SimulationSystem
