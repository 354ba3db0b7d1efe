#pragma once
// The trails of an aircraft: the references to its engines' air-wash and
// condensation items and its smoke generators' items, the engines' trail
// state, and the fuselage's ground trail. The aircraft derives from it
// and reads the fields as its own.
#include "aircraft/PlaneTrailItems.h"
#include "aircraft/PlaneTypeData.h"

#include "platform/physics/Filters.h"

#include <array>
#include <cstddef>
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

class CPlaneTrailState
{
public:
    // Engine 1..4 (not checked).
    const SPlaneEngineTrailState& getEngineTrailState(int32_t engine) const
    {
        return m_aEngineTrails[static_cast<size_t>(engine - 1)];
    }
    // The factor of speed and cold of the last condensation step (0..1).
    double getCondensationFactor() const { return m_dCondensationFactor; }
    bool isSmokeGeneratorActive(int32_t generator) const
    {
        return m_aSmokeGeneratorTrails[static_cast<size_t>(generator)].active;
    }
    int32_t getSmokeGeneratorSlot(int32_t generator) const
    {
        return m_aSmokeGeneratorTrails[static_cast<size_t>(generator)].payloadSlot;
    }
    bool isSmokeGeneratorScanDone() const { return m_bSmokeGeneratorScanDone; }
    bool areSmokeTrailsCreated() const { return m_bSmokeTrailsCreated; }
    double getSmokeIntensity() const { return m_dSmokeIntensity; }
    // What the ground-roll sound and the trail argument read: the level
    // published this step, the ground kind and the ground speed.
    double getGroundTrailLevel() const { return m_dGroundTrailLevel; }
    double getGroundKind() const { return m_dGroundKind; }
    double getGroundSpeed() const { return m_dGroundSpeed; }
    float getGroundScrapeLevel() const { return m_fGroundScrape; }
    // The fuselage trail item (null while there is none).
    SPlaneTrailItem* getFuselageTrailItem() const { return m_pFuselageTrail; }

protected:
    // What the tick reads first, the engines' trails last of it (the walk
    // ahead asks those of the engines the aircraft has), then what it leaves.
    double m_dCondensationFactor = 0;
    bool m_bSmokeGeneratorScanDone = false;
    bool m_bSmokeTrailsCreated = false;
    double m_dSmokeIntensity = 0; // 0..1
    // The fuselage's ground trail.
    double m_dGroundTrailTimer = 0; // s since the terrain was last asked
    float m_fGroundScrape = 0;      // smoothed 0..1
    double m_dGroundTrailLevel = 0;
    double m_dGroundKind = 0;
    double m_dGroundSpeed = 0; // m/s
    SPlaneTrailItem* m_pFuselageTrail = nullptr;
    const void* m_pFuselageTrailFactory = nullptr; // the factory the item belongs to
    std::array<std::array<SPlaneTrailItem*, kEngineTrailItems>, kMaxPlaneEngines> m_aEngineTrailItems{};
    std::array<SPlaneSmokeGeneratorTrail, kSmokeGenerators> m_aSmokeGeneratorTrails{};
    std::array<SPlaneEngineTrailState, kMaxPlaneEngines> m_aEngineTrails;

    std::unique_ptr<Kestrin::CSimulatedRandomizer> m_pCondensationRandomizer;
    bool m_bTrailItemReported = false;
    int32_t m_aGroundProperties[3] = {0, 0, 0};
    bool m_bFuselageTrailReported = false;
};
} // namespace SimulationSystem
