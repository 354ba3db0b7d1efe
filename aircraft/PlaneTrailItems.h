#pragma once
// The trail items of the aircraft: batch items of the trail handler that
// draws them (the fuselage's ground trail, per engine the air wash and the
// condensation trail, the smoke generators). The record belongs to the
// handler, which retires an ended item on its next step; the aircraft
// writes its placement and levels each step. Records travel byte for byte:
// keep every field at its offset.
#include "ballistics/BatchItem.h"

#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
class ISimulationHost;

struct SPlaneTrailItem
{
    SBatchItemHeader m_Header; // 0: world position, orientation, the three
                               // effect parameters and their level bytes
    float m_fEndTime;          // 80: the item's float parameter (s)
    uint8_t m_uReleased;       // 84: the end flag
    uint8_t m_auEmission[3];   // 85: the handler's three emission flags
    float m_fRemainingTime;    // 88: ending copies the end time here
    uint8_t m_aUnused92[4];    // 92
};
static_assert(sizeof(SPlaneTrailItem) == 96);
static_assert(offsetof(SPlaneTrailItem, m_fEndTime) == 80);
static_assert(offsetof(SPlaneTrailItem, m_uReleased) == 84);
static_assert(offsetof(SPlaneTrailItem, m_fRemainingTime) == 88);

// The item runs out at once: its remaining time reaches its end time, it
// is released and emits nothing more.
inline void endPlaneTrailItem(SPlaneTrailItem& item)
{
    item.m_fRemainingTime = item.m_fEndTime;
    item.m_uReleased = 1;
    for (uint8_t& flag : item.m_auEmission)
        flag = 0;
}

// A new item of the trail handler of a configuration, made by the host's
// batch factory; null without a factory or when the handler refuses.
SPlaneTrailItem* makePlaneTrailItem(ISimulationHost* host, const char* path);
// Whether the mission has a batch factory: the items belong to it, and
// without it they are gone.
bool hasPlaneTrailFactory(const ISimulationHost* host);

// An item's level byte of a level 0..1 (rounded down, limited).
inline uint8_t planeTrailLevelByte(double level)
{
    return core::limitedInt<uint8_t>(std::clamp(level, 0.0, 1.0) * 255.0);
}

// Per engine: the air-wash item and the condensation trail item.
constexpr int32_t kEngineTrailItems = 2;
constexpr int32_t kEngineAirWashItem = 0;
constexpr int32_t kEngineCondensationItem = 1;
// At most three smoke generators ride on payload slots.
constexpr int32_t kSmokeGenerators = 3;

// The configurations of the items; the handler gives the three effect
// parameters their meaning.
constexpr const char kFuselageTrailPath[] = "LuaScripts\\WorldObjects\\Trash\\PlaneTrailedFuselage.txt";
constexpr const char kAirWashTrailPath[] = "LuaScripts\\WorldObjects\\Trash\\PlaneTrailedEffect.txt";
constexpr const char kCondensationTrailPath[] = "LuaScripts\\WorldObjects\\Trash\\PlaneTrailedInversion.txt";
constexpr const char kSmokeGeneratorTrailPath[] = "LuaScripts\\WorldObjects\\Trash\\PlaneTrailedShowSmoke.txt";
// The fuselage trail's three effect parameters, and its end time.
constexpr uint16_t kFuselageTrailArgument = 50460;
constexpr float kFuselageTrailParameter = 30.0f;
} // namespace SimulationSystem
