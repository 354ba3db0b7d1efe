#pragma once
// The trails of an aircraft: the references to its engines' air-wash and
// condensation items and its smoke generators' items, the engines' trail
// state, and the fuselage's ground trail. The aircraft reads these fields
// as its own.
#include "aircraft/PlaneTrailItems.h"
#include "aircraft/PlaneTypeData.h"

#include "platform/physics/Filters.h"

#include <array>
#include <cstdint>
#include <memory>

namespace SimulationSystem
{
// A smoke generator riding on a payload slot (-1 none) and its item.
struct SPlaneSmokeGeneratorTrail
{
    int32_t payloadSlot = -1;
    SPlaneTrailItem* item = nullptr;
    bool active = false;
};

// Per engine: the air wash's surface timer, over-water flag, set-up
// marker (the record's propeller radius, -1 until the record is set up)
// and world point; the condensation level (0..1).
struct SPlaneEngineTrailState
{
    std::unique_ptr<Kestrin::CTimer> airWashTimer;
    uint8_t overWater = 0;
    double setUp = -1;
    double airWashPoint[3] = {0, 0, 0};
    double condensation = 0;
};

struct SPlaneTrailState
{
    std::array<std::array<SPlaneTrailItem*, kEngineTrailItems>, kMaxPlaneEngines> m_aEngineTrailItems{};
    std::array<SPlaneSmokeGeneratorTrail, kSmokeGenerators> m_aSmokeGeneratorTrails{};
    std::array<SPlaneEngineTrailState, kMaxPlaneEngines> m_aEngineTrails;
    std::unique_ptr<Kestrin::CSimulatedRandomizer> m_pCondensationRandomizer;
    double m_dCondensationFactor = 0;
    bool m_bTrailItemReported = false;
    bool m_bSmokeGeneratorScanDone = false;
    bool m_bSmokeTrailsCreated = false;
    double m_dSmokeIntensity = 0; // 0..1
    // The fuselage's ground trail.
    double m_dGroundTrailTimer = 0; // s since the terrain was last asked
    float m_fGroundScrape = 0;      // smoothed 0..1
    double m_dGroundTrailLevel = 0;
    double m_dGroundKind = 0;
    double m_dGroundSpeed = 0; // m/s
    int32_t m_aGroundProperties[3] = {0, 0, 0};
    SPlaneTrailItem* m_pFuselageTrail = nullptr;
    const void* m_pFuselageTrailFactory = nullptr; // the factory the item belongs to
    bool m_bFuselageTrailReported = false;
};
} // namespace SimulationSystem
