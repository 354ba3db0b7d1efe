#pragma once
// The state of a shared group, as the group keeps it and as it travels
// between the peers: up to 30 members (object id and slot) and their count.
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
constexpr int32_t kMaxGroupMembers = 30;
// The group state on the wire: 30 entries of object id (i32), slot (i8)
// and 3 bytes of padding, then the count (i8) and 3 bytes of padding,
// little-endian.
constexpr size_t kGroupStateSize = 244;

struct SGroupMember
{
    int32_t objectId = 0;
    int8_t slot = 0; // the member's place in the group; the smallest leads
    uint8_t pad[3] = {};
};

struct SGroupMembers
{
    SGroupMember members[kMaxGroupMembers];
    int8_t count = 0;
    uint8_t pad[3] = {};
};
static_assert(sizeof(SGroupMembers) == kGroupStateSize, "the group state is 244 bytes");

// The group state to and from its wire form. Decoding refuses (false, out
// untouched) a state that is short or whose count is outside 0 to 30;
// the padding is never read.
void encodeGroupState(const SGroupMembers& state, uint8_t out[kGroupStateSize]);
bool decodeGroupState(const uint8_t* bytes, size_t length, SGroupMembers& out);
// The index of the first member with the smallest slot (slots compared as
// signed numbers); -1 for an empty group.
int32_t findGroupLeader(const SGroupMembers& state);
} // namespace SimulationSystem
