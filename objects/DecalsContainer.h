#pragma once
// The hit decals of a body: at most four recent decals in a small batch
// record that is shared by reference and replaced whole (never changed in
// place), so that a packet being written or a body's copy keeps the batch
// it took. Decals are limited in number by size class; the batch travels
// in the body's description packet.
#include <cstdint>
#include <memory>

class CFGREADER;
class CNetPacket;

namespace SimulationSystem
{
class CPhysicsBody;

struct SDecalSlot
{
    int16_t id = -1; // -1: empty
    uint8_t kind = 0;
    float size = 0.0f;                     // m
    float position[3] = {};                // body frame
    float inwardNormal[3] = {};            // body frame, unit length: the surface normal reversed
    float secondDirection[3] = {};         // body frame; zero when there is none
    float stretch[3] = {};                 // body frame, length 1 to 2.5
};

struct SDecalBatch
{
    static constexpr int SLOTS = 4;
    uint8_t addCounter = 0;   // one more per decal added (wraps)
    uint8_t clearCounter = 0; // one more per clear (wraps)
    SDecalSlot slots[SLOTS];
};

using TDecalBatchRef = std::shared_ptr<const SDecalBatch>;

class CDecalsContainer
{
public:
    CDecalsContainer() = default;
    virtual ~CDecalsContainer() = default;

    // Binds the owner and reads "EnabledDecals" (false), "MaxDecals" (512),
    // "DecalsSmallSize" (0.065), "DecalsMedSize" (0.105); a null reader
    // keeps the values. True.
    virtual bool init(CFGREADER* reader, CPhysicsBody* owner);
    // Unbinds the owner (the body's uninit). True.
    virtual bool release();

    // Body-frame values; secondDirection may be null. Refused when
    // disabled, over the size class's limit, or when a decal of the same id
    // lies within max(size / 2, 0.05) of the position.
    void addDecal(const float position[3], const float surfaceNormal[3], const float stretch[3],
                  const float* secondDirection, int16_t id, float size, uint8_t kind);
    // World values, taken into the body frame by the owner's world
    // transform; nothing without an owner.
    void addWorldDecal(const double position[3], const float surfaceNormal[3], const float stretch[3],
                       const float* secondDirection, int16_t id, float size, uint8_t kind);
    // An empty batch with the clear counter one up; nothing without a batch.
    void clearDecals();
    // Whether the batch's counters differ from those last remembered;
    // remember takes them. False without a batch.
    bool takeChanged(bool remember);
    // Per-tick pass: hands each decal's normal line to the host's outline
    // drawer. Changes nothing.
    void update();

    const TDecalBatchRef& getBatch() const { return m_pBatch; }
    void setBatch(TDecalBatchRef batch) { m_pBatch = std::move(batch); }
    CPhysicsBody* getDecalOwner() const { return m_pOwner; }
    int32_t getDecalCount() const { return m_iCount; }
    int32_t getNextDecalSlot() const { return m_iNextSlot; }
    int32_t getMaxDecals() const { return m_iMaxDecals; }
    bool areDecalsEnabled() const { return m_bEnabled; }

    // The wire form of a batch (see DecalsContainer.cpp). Reading fails,
    // with batch unchanged, when the packet ends early.
    static bool readDecalBatch(SDecalBatch& batch, CNetPacket& packet);
    static bool writeDecalBatch(const SDecalBatch& batch, CNetPacket& packet);
    static void initDecalBatch(SDecalBatch& batch);
    static void copyDecalBatch(SDecalBatch& destination, const SDecalBatch& source);

private:
    CPhysicsBody* m_pOwner = nullptr; // not owned
    uint8_t m_uSeenAdd = 0;
    uint8_t m_uSeenClear = 0;
    int32_t m_iNextSlot = 0;
    int32_t m_iCount = 0; // added since the last clear
    int32_t m_iMaxDecals = 0;
    float m_fSmallSize = 0.0f;
    float m_fMediumSize = 0.0f;
    TDecalBatchRef m_pBatch;
    bool m_bEnabled = false;
};
} // namespace SimulationSystem
