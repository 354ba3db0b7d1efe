#pragma once
// A mission whose batch factory makes the aircraft's trail items, for the
// tests of the engines' trails and the fuselage's ground trail.
#include "PlaneTestHost.h"

#include "aircraft/PlaneTrailItems.h"

#include "ballistics/BatchHost.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace aircraft_test
{
// Trail items of a mission's batch factory: made (unless told not to) for
// the trail record's size, with the names asked for. A factory told to make
// only one name refuses every other without keeping it.
struct STrailItems
{
    void* make(const char* name, uint32_t size)
    {
        if (only && std::string(name) != only)
            return nullptr;
        asked.emplace_back(name);
        if (!makeItems || size != sizeof(SimulationSystem::SPlaneTrailItem))
            return nullptr;
        items.emplace_back();
        return &items.back();
    }
    size_t count(const char* name) const { return static_cast<size_t>(std::count(asked.begin(), asked.end(), name)); }
    const char* only = nullptr;
    bool makeItems = true;
    std::vector<std::string> asked;
    std::deque<SimulationSystem::SPlaneTrailItem> items;
};

class CTrailHost : public CDamageHost, public SimulationSystem::IBatchHost
{
public:
    SimulationSystem::CGameObject* getBatchFactory() const override { return withFactory ? factory : nullptr; }
    void* createBatchItem(const char* name, uint32_t size) override { return trails.make(name, size); }
    CFGREADER* getBatchConfig(const char*) override { return nullptr; }
    std::string getBatchConfigPath(uint32_t) override { return {}; }
    SimulationSystem::IGroundImages* getGroundImages() override { return nullptr; }
    void debugOutput(const char*) override {}

    SimulationSystem::CGameObject* factory = reinterpret_cast<SimulationSystem::CGameObject*>(this);
    bool withFactory = true;
    STrailItems trails;
};
} // namespace aircraft_test
