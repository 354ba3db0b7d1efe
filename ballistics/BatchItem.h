#pragma once
// The 80-byte header that begins every batch item record, and the global
// item id. Records are copied byte for byte into the render copies and onto
// the network, so the layout is a wire format (little-endian): keep every
// field at its offset.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace SoundEngine
{
class ISoundObject;
}

namespace SimulationSystem
{
class CBatchHandler;

static_assert(std::endian::native == std::endian::little, "item records travel as they lie in memory");
static_assert(sizeof(void*) == 8, "the header keeps two 8-byte local pointers");

// Header flags (offset 74).
enum EBatchItemFlag : uint8_t
{
    BATCH_HIDDEN = 0x01,         // not drawn; a bullet without tracer
    BATCH_REPLICATE = 0x02,      // sent to the peers at the first update
    BATCH_NETWORK_COPY = 0x04,   // received from a peer
    BATCH_SOUND_ACTIVE = 0x08,
    BATCH_EPL_VISUAL = 0x10,
};

struct SBatchItemHeader
{
    double m_Position[3];                 // 0: world metres, y up
    float m_Quaternion[4];                // 24: drawing orientation x, y, z, w
    int32_t m_iAge;                       // 40: updates the item has had
    uint8_t m_aUnused44[4];               // 44
    SoundEngine::ISoundObject* m_pSound;  // 48: meaningful only where it was made
    CBatchHandler* m_pHandler;            // 56: meaningful only locally
    uint16_t m_auArgNumber[3];            // 64: render arguments A, B, C
    uint8_t m_auArgValue[3];              // 70: their values 0..255
    int8_t m_iSoundStarts;                // 73
    uint8_t m_uFlags;                     // 74: EBatchItemFlag
    uint8_t m_aUnused75[5];               // 75
};
static_assert(sizeof(SBatchItemHeader) == 80);
static_assert(offsetof(SBatchItemHeader, m_iAge) == 40);
static_assert(offsetof(SBatchItemHeader, m_pSound) == 48);
static_assert(offsetof(SBatchItemHeader, m_auArgNumber) == 64);
static_assert(offsetof(SBatchItemHeader, m_auArgValue) == 70);
static_assert(offsetof(SBatchItemHeader, m_uFlags) == 74);

// Records per pool of a class unless the class says fewer; the global ids of
// one pool number follow each other in steps of this.
constexpr int32_t kBatchPoolStride = 8192;
// Global ids start above every object serial.
constexpr int32_t kBatchIdBase = 40000;
// Above this (before the shift) the ids leave the range kept for items.
constexpr int32_t kBatchIdLimit = 3000000;

// (pool index + pool number × 8192 + 40000) << 10, in 32 bits.
constexpr int32_t makeBatchGlobalId(int32_t poolIndex, int32_t poolNumber)
{
    const uint32_t serial = static_cast<uint32_t>(poolIndex) + static_cast<uint32_t>(poolNumber) * kBatchPoolStride +
                            static_cast<uint32_t>(kBatchIdBase);
    return static_cast<int32_t>(serial << 10);
}
} // namespace SimulationSystem
