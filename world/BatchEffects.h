#pragma once
// Batch effects: a small thrusting rocket with a smoke argument
// (CBatchRocketFireworks) and a placed effect that lives until its owner
// releases it and then lingers for a delay (CBatchFreeEffect). Item
// records travel byte for byte (a wire format): keep every field at its
// offset.
#include "ballistics/BatchHandler.h"
#include "ballistics/BatchItem.h"

#include "world/TrashMotion.h"

#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
struct SBatchFireworksItem
{
    SBatchItemHeader m_Header;  // 0
    float m_Velocity[3];        // 80: m/s
    float m_Thrust[3];          // 92: thrust direction
    uint8_t m_uHoldOrientation; // 104: the orientation is set once, at launch
    uint8_t m_aUnused105[15];   // 105
};
static_assert(sizeof(SBatchFireworksItem) == 120);

struct SBatchFreeEffectItem
{
    SBatchItemHeader m_Header; // 0
    uint8_t m_uReleased;       // 80: set by the effect's owner
    uint8_t m_aUnused81[3];    // 81
    float m_fDestroyDelay;     // 84: s left once released
    float m_fInitDestroyDelay; // 88: kept for the owner
    uint8_t m_aUnused92[4];    // 92
};
static_assert(sizeof(SBatchFreeEffectItem) == 96);
static_assert(offsetof(SBatchFreeEffectItem, m_fDestroyDelay) == 84);

class CBatchRocketFireworks : public TBatchHandlerClass<CBatchRocketFireworks>
{
public:
    static constexpr int32_t kItemSize = 120;
    // Slot A: the flicker argument.
    static constexpr uint16_t kFlickerArgument = 101;

    CBatchRocketFireworks(CBatchFactory* factory, CBatchPool* pool);
    bool updateItem(float dt, uint8_t* item) override;
    void initItem(uint8_t* item) override;
    bool loadConfig(const CFGREADER* config) override;
    const char* getClassName() const override { return "CBatchRocketFireworks"; }
    // Placed, then launched along the velocity.
    void setItemMotion(uint8_t* item, const double position[3], const float velocity[3]) override;

    // Velocity (three values and a spare word) as given; the thrust along
    // thrust, or along the velocity without one; a rocket that holds its
    // orientation takes it from the velocity now.
    static void launchItem(uint8_t* item, const float velocity[4], float unused, const float* thrust);
    // The rocket frame of a velocity: x along it, z = unit(v x up), y = unit(z x x).
    static void orientAlong(uint8_t* item, const float velocity[3]);

    float getAccel() const { return m_fAccel; }
    float getLifetime() const { return m_Flight.lifetime; }
    int32_t getSmokeArg() const { return m_iSmokeArg; }
    bool holdsOrientation() const { return m_bHoldOrientation; }

private:
    float m_fAccel = 150.0f;
    // Read with the debris pieces' keys; a rocket uses only the lifetime.
    STrashFlightKeys m_Flight;
    int32_t m_iSmokeArg = 50210;
    bool m_bHoldOrientation = false;
};

class CBatchFreeEffect : public TBatchHandlerClass<CBatchFreeEffect>
{
public:
    static constexpr int32_t kItemSize = 96;

    CBatchFreeEffect(CBatchFactory* factory, CBatchPool* pool);
    bool updateItem(float dt, uint8_t* item) override;
    void initItem(uint8_t* item) override;
    // Its two keys first, then the base keys.
    bool loadConfig(const CFGREADER* config) override;
    const char* getClassName() const override { return "CBatchFreeEffect"; }

    float getDestroyDelay() const { return m_fDestroyDelay; }
    float getInitDestroyDelay() const { return m_fInitDestroyDelay; }

private:
    float m_fDestroyDelay = 0;
    float m_fInitDestroyDelay = 0;
};
} // namespace SimulationSystem
