#pragma once
// The sub-states of the drive machine's move-to state and the request codes
// that choose them, and the one table every follow state answers with.
#include <cstdint>

namespace AI
{
// Ids of the move-to state's sub-states.
constexpr int32_t FOLLOW_STATE_IDLE = 2;
constexpr int32_t FOLLOW_STATE_FOLLOW = 4;
constexpr int32_t FOLLOW_STATE_ROAD = 5;
constexpr int32_t FOLLOW_STATE_COLUMN = 6;
constexpr int32_t FOLLOW_STATE_FORMATION = 7;

// Codes the move-to state sends its sub-states every tick.
constexpr int32_t FOLLOW_REQUEST_IDLE = 2;
constexpr int32_t FOLLOW_REQUEST_FOLLOW = 5;
constexpr int32_t FOLLOW_REQUEST_ROAD = 6;
constexpr int32_t FOLLOW_REQUEST_COLUMN = 7;
constexpr int32_t FOLLOW_REQUEST_FORMATION = 8;

// No code requested.
constexpr int32_t FOLLOW_REQUEST_NONE = -1;

// The state a follow state hands over to: the state a listed code names
// (the code is consumed, also when it names the state itself), the own id
// for none or any other code (kept).
inline int32_t takeFollowRequest(int32_t& requested, int32_t ownId)
{
    int32_t next = ownId;
    switch (requested)
    {
    case FOLLOW_REQUEST_IDLE: next = FOLLOW_STATE_IDLE; break;
    case FOLLOW_REQUEST_FOLLOW: next = FOLLOW_STATE_FOLLOW; break;
    case FOLLOW_REQUEST_ROAD: next = FOLLOW_STATE_ROAD; break;
    case FOLLOW_REQUEST_COLUMN: next = FOLLOW_STATE_COLUMN; break;
    case FOLLOW_REQUEST_FORMATION: next = FOLLOW_STATE_FORMATION; break;
    default: return ownId;
    }
    requested = FOLLOW_REQUEST_NONE;
    return next;
}
} // namespace AI
