#pragma once
// Batch debris: tumbling pieces with air drag and gravity (CBatchTrash)
// and pieces that stop where they touch the ground and play a model
// argument (CBatchTrashAnimated), with the operations their owners launch
// them by. Item records travel byte for byte (a wire format): keep every
// field at its offset.
#include "ballistics/BatchHandler.h"
#include "ballistics/BatchItem.h"

#include "world/AnimatedDebris.h"
#include "world/TrashMotion.h"

#include <cstddef>
#include <cstdint>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class ISimulationHost;

struct SBatchTrashItem
{
    SBatchItemHeader m_Header; // 0
    float m_Velocity[3];       // 80: m/s
    float m_Spin[3];           // 92: rad/s
    uint8_t m_uFirstTick;      // 104
    uint8_t m_aUnused105[7];   // 105
};
static_assert(sizeof(SBatchTrashItem) == 112);
static_assert(offsetof(SBatchTrashItem, m_Spin) == 92);

struct SBatchTrashAnimatedItem
{
    SBatchItemHeader m_Header; // 0
    float m_Velocity[3];       // 80: m/s
    float m_fAge;              // 92: s
    uint8_t m_uStopped;        // 96
    uint8_t m_uSkipOnce;       // 97: the first step does not move the item
    uint8_t m_aUnused98[2];    // 98
    int32_t m_iRangeIndex;     // 100
};
static_assert(sizeof(SBatchTrashAnimatedItem) == 104);
static_assert(offsetof(SBatchTrashAnimatedItem, m_iRangeIndex) == 100);

class CBatchTrash : public TBatchHandlerClass<CBatchTrash>
{
public:
    static constexpr int32_t kItemSize = 112;

    CBatchTrash(CBatchFactory* factory, CBatchPool* pool);
    bool updateItem(float dt, uint8_t* item) override;
    void initItem(uint8_t* item) override;
    bool loadConfig(const CFGREADER* config) override;
    const char* getClassName() const override { return "CBatchTrash"; }
    void setItemMotion(uint8_t* item, const double position[3], const float velocity[3]) override;

    float getMass() const { return m_Flight.mass; }
    float getTrashRadius() const { return m_Flight.radius; }
    float getLifetime() const { return m_Flight.lifetime; }
    float getHorizFriction() const { return m_Flight.horizFriction; }

private:
    STrashFlightKeys m_Flight;
};

class CBatchTrashAnimated : public TBatchHandlerClass<CBatchTrashAnimated>
{
public:
    static constexpr int32_t kItemSize = 104;
    static constexpr int32_t kMaxItems = 1024;
    // Items rest this far above the ground (m).
    static constexpr float kGroundLift = 0.1f;

    CBatchTrashAnimated(CBatchFactory* factory, CBatchPool* pool);
    bool updateItem(float dt, uint8_t* item) override;
    int32_t getMaxItems() const override { return kMaxItems; }
    void initItem(uint8_t* item) override;
    bool loadConfig(const CFGREADER* config) override;
    const char* getClassName() const override { return "CBatchTrashAnimated"; }
    void setItemMotion(uint8_t* item, const double position[3], const float velocity[3]) override;

    int32_t getRangeCount() const { return m_Keys.ranges.count; }
    float getRangeStart() const { return m_Keys.ranges.start; }
    float getRangeEnd() const { return m_Keys.ranges.end; }
    float getRangeStep() const { return m_Keys.ranges.step; }
    int32_t getAnimation() const { return m_Keys.animation; }

private:
    ISimulationHost* m_pHost = nullptr;
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    SAnimatedDebrisKeys m_Keys;
    float m_fDrag = 0.2f;
    float m_fGFactor = 9.8f;
};

// Debris items (the first 92 bytes of a CBatchTrash record): velocity plus
// a value uniform in [-spread, spread] on each axis.
void setTrashVelocity(uint8_t* item, const float velocity[3], float spread);
// Along the direction (normalised in place) with x the direction; nothing
// when it is 0.001 long or shorter; with randomRoll turned by a random
// angle about x.
void setTrashOrientation(uint8_t* item, float direction[3], bool randomRoll);
// The orientation of a 3 x 3 matrix (rows).
void setTrashOrientationFromMatrix(uint8_t* item, const float matrix[3][3]);
} // namespace SimulationSystem
