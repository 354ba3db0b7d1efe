// Fuzz target of the shared group's state reader. Any bytes either decode
// as a group of 0 to 30 members, whose leader is one of them (none for an
// empty group) and whose state encodes and decodes to the same members, or
// are refused with the target record untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "simulation/GroupState.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    SGroupMembers state{};
    state.count = 1;
    state.members[0].objectId = 0x5A5A;
    if (!decodeGroupState(data, size, state))
    {
        check(state.count == 1 && state.members[0].objectId == 0x5A5A);
        return 0;
    }
    check(size >= kGroupStateSize);
    check(state.count >= 0 && state.count <= kMaxGroupMembers);
    const int32_t leader = findGroupLeader(state);
    check(state.count == 0 ? leader == -1 : leader >= 0 && leader < state.count);
    for (int32_t i = 0; i < state.count; ++i)
        check(state.members[leader].slot <= state.members[i].slot);

    uint8_t bytes[kGroupStateSize];
    encodeGroupState(state, bytes);
    SGroupMembers again{};
    check(decodeGroupState(bytes, sizeof(bytes), again));
    check(again.count == state.count);
    for (int32_t i = 0; i < kMaxGroupMembers; ++i)
        check(again.members[i].objectId == state.members[i].objectId && again.members[i].slot == state.members[i].slot);
    // Everything but the padding is the input's.
    for (int32_t i = 0; i < kMaxGroupMembers; ++i)
        check(std::memcmp(bytes + 8 * i, data + 8 * i, 5) == 0);
    check(bytes[240] == data[240]);
    return 0;
}
