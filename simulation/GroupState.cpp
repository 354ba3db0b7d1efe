/*
 * Converts the group state to and from its wire bytes one field at a time, so the byte order does
 * not depend on the host, and picks the leader from the members in use. Encoding writes all 30
 * entries and the count as they stand; the count is checked only on decoding.
 */
#include "simulation/GroupState.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr size_t kCountOffset = 240;

void putI32(uint8_t* at, int32_t value)
{
    // Shifting the unsigned form keeps negative ids well defined: -2 becomes the bytes FE FF FF
    // FF, and getI32 turns them back into -2.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t getI32(const uint8_t* at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}
} // namespace

void encodeGroupState(const SGroupMembers& state, uint8_t out[kGroupStateSize])
{
    std::memset(out, 0, kGroupStateSize);
    for (int32_t i = 0; i < kMaxGroupMembers; ++i)
    {
        putI32(out + 8 * i, state.members[i].objectId);
        out[8 * i + 4] = static_cast<uint8_t>(state.members[i].slot);
        std::memcpy(out + 8 * i + 5, state.members[i].pad, 3);
    }
    out[kCountOffset] = static_cast<uint8_t>(state.count);
}

bool decodeGroupState(const uint8_t* bytes, size_t length, SGroupMembers& out)
{
    if (!bytes || length < kGroupStateSize)
        return false;
    // Read as signed, so a byte of FF is -1 and is refused, not taken as 255.
    const int8_t count = static_cast<int8_t>(bytes[kCountOffset]);
    if (count < 0 || count > kMaxGroupMembers)
        return false;
    SGroupMembers state{};
    for (int32_t i = 0; i < kMaxGroupMembers; ++i)
    {
        state.members[i].objectId = getI32(bytes + 8 * i);
        state.members[i].slot = static_cast<int8_t>(bytes[8 * i + 4]);
    }
    state.count = count;
    out = state;
    return true;
}

int32_t findGroupLeader(const SGroupMembers& state)
{
    int32_t leader = -1;
    // The count is limited here again, as a state that did not come through decodeGroupState may
    // hold one outside the array.
    const int32_t count = state.count < 0 ? 0 : std::min<int32_t>(state.count, kMaxGroupMembers);
    // The strict comparison keeps the earlier member on a tie: slots 3, -1, -1 give index 1.
    for (int32_t i = 0; i < count; ++i)
        if (leader < 0 || state.members[i].slot < state.members[leader].slot)
            leader = i;
    return leader;
}

} // namespace SimulationSystem
