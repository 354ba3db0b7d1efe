#pragma once
// The batch handler of the aircraft's trail items (the fuselage's ground
// trail, the engines' air wash and condensation trails, the smoke
// generators; the configurations of PlaneTrailItems.h name its class). The
// aircraft places and levels its items every step; an item it has ended
// lives on for the remaining time ending gave it, so that what it left in
// the air can fade, and is then retired.
#include "ballistics/BatchHandler.h"

#include <cstdint>

namespace SimulationSystem
{
class CBatchPlaneTrail : public CBatchHandler
{
public:
    static constexpr int32_t kItemSize = 96; // SPlaneTrailItem
    static constexpr const char* kClassName = "CBatchPlaneTrail";

    CBatchPlaneTrail(CBatchFactory* factory, CBatchPool* pool);
    CBatchHandler* create(CBatchFactory* factory, CBatchPool* pool) override;
    // True until an ended item's remaining time has run out.
    bool updateItem(float dt, uint8_t* item) override;
    // Every step reads the item's end flag too.
    int32_t getSteppedEnd() const override;
    int32_t getItemSize() const override { return kItemSize; }
    const char* getClassName() const override { return kClassName; }
};

// Makes the class known to every batch factory made afterwards.
void registerPlaneTrailHandler();
} // namespace SimulationSystem
