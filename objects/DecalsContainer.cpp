/*
 * Keeps a ring of surface marks in the local space of a body and converts batches of them to
 * packet bytes and back. A world-space mark goes through addWorldDecal to addDecal, which applies
 * the budget and the duplicate test and then replaces the whole batch with a changed copy, so a
 * holder of the earlier batch sees no change. Counters inside the batch record adds and clears,
 * and takeChanged compares them with the remembered ones. writeDecalBatch and readDecalBatch work
 * on the batches passed to them and must agree field by field.
 */
#include "objects/DecalsContainer.h"

#include "objects/MathHelpers.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

// Wire form of a batch:
//   add counter (1), clear counter (1), used slots (1), then per used slot:
//   id (2), size and flag (1: bits 0-6 size in cm, 0..127, 1 for any size
//   above 0 that rounds to 0; bit 7 the slot has a second direction),
//   kind (1), then per axis x, y, z: position (2, signed, 5 mm steps),
//   inward normal (1, signed, x 127), second direction (1, only with bit 7),
//   stretch (1, signed, x 32).
// Slots are packed: empty slots are not sent.

namespace SimulationSystem
{
namespace
{
constexpr int32_t DEFAULT_MAX_DECALS = 512;
constexpr float DEFAULT_SMALL_SIZE = 0.065f;
constexpr float DEFAULT_MEDIUM_SIZE = 0.105f;
constexpr float MIN_SAME_HIT_RADIUS = 0.05f;
constexpr uint8_t SIZE_MASK = 0x7F;
constexpr uint8_t HAS_SECOND_DIRECTION = 0x80;
constexpr float POSITION_SCALE = 200.0f; // 5 mm steps
constexpr float NORMAL_SCALE = 127.0f;
constexpr float STRETCH_SCALE = 32.0f;
constexpr float NORMAL_UNIT = 0.007874016f; // 1/127
constexpr float STRETCH_UNIT = 0.03125f;    // 1/32
constexpr float POSITION_UNIT = 0.005f;
constexpr float SIZE_UNIT = 0.01f;
// A received stretch vector is renormalised only when it is nearly a unit vector.
constexpr float STRETCH_RENORMALISE_BAND = 0.0625f;

// Scales, rounds to the nearest step with halves going up, and limits the result. At scale 200 the
// value 1.234 becomes 246.8 and then 247. The limits are applied in double before the cast,
// because casting a value outside the integer range is undefined; NaN would pass through the
// clamp, so it is turned into 0 first.
int32_t quantise(float value, float scale, int32_t low, int32_t high)
{
    const double scaled = std::floor(static_cast<double>(value) * scale + 0.5);
    if (std::isnan(scaled))
        return 0;
    return static_cast<int32_t>(std::clamp(scaled, static_cast<double>(low), static_cast<double>(high)));
}

// At scale 127 a component of -1 gives -127. At scale 32 the byte covers -4 to about 3.97, and
// anything beyond is cut to that range.
int8_t packUnit(float value, float scale) { return static_cast<int8_t>(quantise(value, scale, -128, 127)); }

using Math::length3;

void scale3(float v[3], float factor)
{
    for (int i = 0; i < 3; ++i)
        v[i] *= factor;
}

bool isZero3(const float v[3]) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }

// A zero vector has no direction and is left as it is, which also avoids the division by zero.
void renormalise(float v[3])
{
    const float length = length3(v);
    if (length > 0.0f)
        scale3(v, 1.0f / length);
}

// (v, 0) x M: the rotation of a row-major transform applied to a direction.
void rotate3(float out[3], const double m[16], const float v[3])
{
    // Elements 12 to 14, the translation, are left out on purpose: a direction must not move with
    // the position of the body.
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c]);
}
} // namespace

// Without a reader the settings keep their present values. With one, decals stay off unless
// "EnabledDecals" is set.
bool CDecalsContainer::init(CFGREADER* reader, CPhysicsBody* owner)
{
    m_pOwner = owner;
    if (reader)
    {
        m_bEnabled = reader->GetVarBoolean("EnabledDecals", false);
        m_iMaxDecals = reader->GetVarInt("MaxDecals", DEFAULT_MAX_DECALS);
        m_fSmallSize = reader->GetVarFloat("DecalsSmallSize", DEFAULT_SMALL_SIZE);
        m_fMediumSize = reader->GetVarFloat("DecalsMedSize", DEFAULT_MEDIUM_SIZE);
    }
    return true;
}

bool CDecalsContainer::release()
{
    // From here addWorldDecal and update do nothing until the next init with an owner. The batch
    // and its counters stay.
    m_pOwner = nullptr;
    return true;
}

void CDecalsContainer::initDecalBatch(SDecalBatch& batch) { batch = SDecalBatch{}; }

void CDecalsContainer::copyDecalBatch(SDecalBatch& destination, const SDecalBatch& source) { destination = source; }

void CDecalsContainer::addDecal(const float position[3], const float surfaceNormal[3], const float stretch[3],
                                const float* secondDirection, int16_t id, float size, uint8_t kind)
{
    // Small decals stop at half the maximum, medium ones at three quarters,
    // large ones at the maximum.
    if (!m_bEnabled || m_iCount >= m_iMaxDecals)
        return;
    // With a maximum of 512, small marks stop at 256, medium ones at 384 and large ones at 512.
    // The negated comparison puts a size equal to the limit, or NaN, into the smaller class.
    if (!(size > m_fSmallSize) && m_iCount >= m_iMaxDecals / 2)
        return;
    // In 64 bits: three times a large "MaxDecals" does not fit in 32.
    if (!(size > m_fMediumSize) && m_iCount >= int64_t(m_iMaxDecals) * 3 / 4)
        return;
    if (!m_pBatch)
        m_pBatch = std::make_shared<const SDecalBatch>();

    // A mark with the same id closer than this to a stored one is dropped. Size 0.2 gives a radius
    // of 0.1, while size 0.06 would give 0.03 and is raised to 0.05. Squared distances are
    // compared, which saves the root.
    const float radius = std::max(size * 0.5f, MIN_SAME_HIT_RADIUS);
    for (const SDecalSlot& slot : m_pBatch->slots)
    {
        if (slot.id != id)
            continue;
        float d2 = 0.0f;
        for (int i = 0; i < 3; ++i)
            d2 += (slot.position[i] - position[i]) * (slot.position[i] - position[i]);
        if (d2 <= radius * radius)
            return;
    }

    // The current batch is never written to, since others may share it. The copy is filled
    // completely before it takes the place of the old one.
    auto copy = std::make_shared<SDecalBatch>(*m_pBatch);
    SDecalSlot& slot = copy->slots[m_iNextSlot];
    slot.id = id;
    slot.kind = kind;
    slot.size = size;
    for (int i = 0; i < 3; ++i)
    {
        slot.position[i] = position[i];
        // The caller passes the outward surface normal, but the slot stores it reversed; update
        // turns it back for drawing.
        slot.inwardNormal[i] = -surfaceNormal[i];
        // All zeros stand for no second direction, and writeDecalBatch relies on that to decide
        // whether to send one.
        slot.secondDirection[i] = secondDirection ? secondDirection[i] : 0.0f;
        slot.stretch[i] = stretch[i];
    }
    ++copy->addCounter;
    m_pBatch = std::move(copy);
    // Wraps to slot 0 after the last and overwrites the oldest mark. The mask works only while
    // SLOTS is a power of two.
    m_iNextSlot = (m_iNextSlot + 1) & (SDecalBatch::SLOTS - 1);
    // Counts the marks accepted since the last clear, not the occupied slots, so it goes on rising
    // after the ring has wrapped.
    ++m_iCount;
}

// Brings a mark from world space into the space of the owner, so that it follows the body when
// that moves. The position takes the full inverse transform, the directions only its rotation.
void CDecalsContainer::addWorldDecal(const double position[3], const float surfaceNormal[3], const float stretch[3],
                                     const float* secondDirection, int16_t id, float size, uint8_t kind)
{
    if (!m_pOwner)
        return;
    double inverse[16];
    invertRigidTransform4d(inverse, m_pOwner->getWorldTransform());
    double local[3];
    transformPoint3d(local, inverse, position, 1.0);
    const float p[3] = {static_cast<float>(local[0]), static_cast<float>(local[1]), static_cast<float>(local[2])};
    float n[3], v[3], d2[3];
    rotate3(n, inverse, surfaceNormal);
    rotate3(v, inverse, stretch);
    if (secondDirection)
        rotate3(d2, inverse, secondDirection);
    // d2 is filled only when a second direction was given, so the null has to be passed on instead
    // of the array.
    addDecal(p, n, v, secondDirection ? d2 : nullptr, id, size, kind);
}

void CDecalsContainer::clearDecals()
{
    if (!m_pBatch)
        return;
    auto empty = std::make_shared<SDecalBatch>();
    // The add counter is carried over and the clear counter moves on, so takeChanged notices a
    // clear even when no mark is added after it. The next slot index stays, since a ring may start
    // anywhere.
    empty->addCounter = m_pBatch->addCounter;
    empty->clearCounter = static_cast<uint8_t>(m_pBatch->clearCounter + 1);
    m_pBatch = std::move(empty);
    m_iCount = 0;
}

// Tells whether marks were added or cleared since the counters were last remembered. With remember
// false it only looks, so a later call still reports the same change.
bool CDecalsContainer::takeChanged(bool remember)
{
    if (!m_pBatch)
        return false;
    const bool changed = m_pBatch->addCounter != m_uSeenAdd || m_pBatch->clearCounter != m_uSeenClear;
    if (remember)
    {
        m_uSeenAdd = m_pBatch->addCounter;
        m_uSeenClear = m_pBatch->clearCounter;
    }
    return changed;
}

// Draws a green line for each occupied slot, from the mark outwards along the surface normal and
// twice as long as the mark's size: 0.1 gives 0.2.
void CDecalsContainer::update()
{
    if (!m_pBatch || !m_pOwner || !m_pOwner->getOwner())
        return;
    static const float GREEN[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const double* world = m_pOwner->getWorldTransform();
    for (const SDecalSlot& slot : m_pBatch->slots)
    {
        if (slot.id == -1)
            continue;
        const double local[3] = {slot.position[0], slot.position[1], slot.position[2]};
        double from[3];
        transformPoint3d(from, world, local, 1.0);
        const float outward[3] = {-slot.inwardNormal[0], -slot.inwardNormal[1], -slot.inwardNormal[2]};
        float normal[3];
        rotate3(normal, world, outward);
        double to[3];
        for (int i = 0; i < 3; ++i)
            to[i] = from[i] + normal[i] * 2.0 * slot.size;
        m_pOwner->getOwner()->drawOutlineLine(from, to, GREEN);
    }
}

bool CDecalsContainer::writeDecalBatch(const SDecalBatch& batch, CNetPacket& packet)
{
    uint8_t used = 0;
    // The count precedes the slots and must use the same test as the loop below, or the reader
    // would take the wrong number of entries.
    for (const SDecalSlot& slot : batch.slots)
        used += slot.id != -1 ? 1 : 0;
    bool ok = packet.add(batch.addCounter) && packet.add(batch.clearCounter) && packet.add(used);
    for (const SDecalSlot& slot : batch.slots)
    {
        if (slot.id == -1)
            continue;
        // Size 0.12 is sent as 12, and as 140 with the flag for a second direction; sizes above
        // 1.27 are sent as 127. A size of 0.003 rounds to 0 and is raised to 1, so that the mark
        // does not vanish.
        uint8_t size = static_cast<uint8_t>(quantise(slot.size, 100.0f, 0, SIZE_MASK));
        if (size == 0 && slot.size > 0.0f)
            size = 1;
        const bool second = !isZero3(slot.secondDirection);
        if (second)
            size |= HAS_SECOND_DIRECTION;
        ok = ok && packet.add(slot.id) && packet.add(size) && packet.add(slot.kind);
        for (int i = 0; i < 3 && ok; ++i)
        {
            // Two bytes in 5 mm steps reach about 163.8 units to either side of the body's origin;
            // positions further out are held at that limit.
            ok = packet.add(static_cast<int16_t>(quantise(slot.position[i], POSITION_SCALE, -32768, 32767))) &&
                 packet.add(packUnit(slot.inwardNormal[i], NORMAL_SCALE));
            if (ok && second)
                ok = packet.add(packUnit(slot.secondDirection[i], NORMAL_SCALE));
            ok = ok && packet.add(packUnit(slot.stretch[i], STRETCH_SCALE));
        }
    }
    return ok;
}

bool CDecalsContainer::readDecalBatch(SDecalBatch& batch, CNetPacket& packet)
{
    // Everything is read into a local batch and handed over at the end, so a packet that ends
    // early leaves the caller's batch untouched.
    SDecalBatch read;
    uint8_t used = 0;
    if (!packet.take(read.addCounter) || !packet.take(read.clearCounter) || !packet.take(used))
        return false;
    // The count comes from the packet and is limited to the number of slots, so that the loop
    // cannot index past the array.
    used = std::min<uint8_t>(used, SDecalBatch::SLOTS);
    for (int s = 0; s < used; ++s)
    {
        SDecalSlot& slot = read.slots[s];
        uint8_t size = 0;
        if (!packet.take(slot.id) || !packet.take(size) || !packet.take(slot.kind))
            return false;
        slot.size = (size & SIZE_MASK) * SIZE_UNIT;
        const bool second = (size & HAS_SECOND_DIRECTION) != 0;
        for (int i = 0; i < 3; ++i)
        {
            int16_t position = 0;
            int8_t normal = 0, direction = 0, stretch = 0;
            // The second direction is taken only if the flag says it was sent; otherwise direction
            // stays 0 and the slot gets a zero vector.
            if (!packet.take(position) || !packet.take(normal) || (second && !packet.take(direction)) ||
                !packet.take(stretch))
                return false;
            slot.position[i] = position * POSITION_UNIT;
            slot.inwardNormal[i] = normal * NORMAL_UNIT;
            slot.secondDirection[i] = direction * NORMAL_UNIT;
            slot.stretch[i] = stretch * STRETCH_UNIT;
        }
        // Rounding to 1/32 shifts a unit vector slightly: (0.6, 0.8, 0) arrives as (0.59375,
        // 0.8125, 0) with length 1.006 and is brought back to 1. Lengths outside 0.9375 to 1.0625
        // are kept, as there the length itself carries the stretch.
        const float stretchLength = length3(slot.stretch);
        if (stretchLength > 0.0f && std::fabs(stretchLength - 1.0f) <= STRETCH_RENORMALISE_BAND)
            scale3(slot.stretch, 1.0f / stretchLength);
        renormalise(slot.inwardNormal);
        if (second)
            renormalise(slot.secondDirection);
    }
    batch = read;
    return true;
}
} // namespace SimulationSystem
