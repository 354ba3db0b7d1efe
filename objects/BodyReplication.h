#pragma once
// What a body keeps to replicate itself to its network copies: the packet
// slots it registers, the wire constants of their formats, the marks of
// what was last sent per argument and per command, and what a copy holds of
// what it received. The formats themselves are written and read in
// BodyReplication.cpp; every number on the wire is little-endian.
#include "objects/AnimationVal.h"
#include "objects/QuickVector.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// Packet slots of a body.
enum EBodyPacketSlot : int
{
    BODY_SLOT_MESSAGE = 16,     // object message to a body of the addressed peer
    BODY_SLOT_ARG_EVENTS = 19,  // packed argument values that changed
    BODY_SLOT_MOTION = 20,      // motion state, ownership and attachment
    BODY_SLOT_ARG_STATE = 21,   // coded state of the state arguments
    BODY_SLOT_CMD_EVENTS = 22,  // event commands that changed
    BODY_SLOT_CMD_STATE = 23,   // every state command
    BODY_SLOT_DESCRIPTION = 24, // names, flags, mass properties
};

// Mask word of a motion packet: which optional fields it carries and which
// components take the wide form.
constexpr uint16_t MOTION_PARENT = 0x0001;            // parent id and attach site follow
constexpr uint16_t MOTION_IGNORE_COLLISION = 0x0002;  // ignore-collision id follows
constexpr uint16_t MOTION_BELONGS_TO = 0x0004;        // belongs-to id follows
constexpr uint16_t MOTION_WIDE_POSITION_X = 0x0008;   // x, y, z: 0x0008 << i, float64 instead of float32
constexpr uint16_t MOTION_WIDE_VELOCITY_X = 0x0040;   // 0x0040 << i: int16 instead of int8
constexpr uint16_t MOTION_WIDE_SPIN_X = 0x0200;       // 0x0200 << i: int16 instead of int8
constexpr uint16_t MOTION_WIDE_ORIENTATION_X = 0x1000; // x, y, z, w: 0x1000 << i

// Argument and command flags that ask for replication: the state bit and
// the send-period classes.
constexpr uint16_t REPLICATED_MASK = 0x003E;

// A packed argument value (CPhysicsBody::packArgument): id << 16, bit 15
// for a linearly smoothed argument, else bit 14 for a cyclic one, and the
// value in 14 bits. Unpacking gives value / 16383 and the flag back.
constexpr uint32_t PACKED_LINEAR = 0x8000;
constexpr uint32_t PACKED_CYCLIC = 0x4000;
constexpr uint32_t PACKED_VALUE_MASK = 0x3FFF;
SAnimationVal unpackArgValue(uint32_t packed);

// The counter of an argument whose state was never confirmed: a state
// record carrying it is applied every time.
inline constexpr uint8_t m_uDefaultStateCnt = 255;

// An object-to-object message. data is the sender's (or, on a receiving
// peer, a buffer that lives for the call only).
struct SObjectMessage
{
    uint32_t m_uLength = 0;
    const uint8_t* m_pData = nullptr;
    uint32_t m_uKind = 0;
    int32_t m_iParam1 = 0;
    int32_t m_iParam2 = 0;
};

// What was last sent of one replicated argument, in the order of the
// argument list.
struct SArgSendMark
{
    int32_t m_iId = 0;
    float m_fLastSent = 0;
    float m_fBefore = 0;
    uint16_t m_uFlags = 0;
    int32_t m_iEventTick = 0; // -1 once the state confirmed the last event
    uint8_t m_uCounter = m_uDefaultStateCnt; // 0..127 after the first confirmation
};

// What was last sent of one replicated command, in key order.
struct SCommandSendMark
{
    int32_t m_iId = 0;
    uint32_t m_uLastSent = 0;
    uint32_t m_uBefore = 0;
};

// The sender's and the copy's side of a body's replication, apart from the
// motion that the replica smoothing keeps.
struct SBodyReplication
{
    // Adaptive intervals of the two state streams, in ticks.
    static constexpr int32_t kArgStateIntervalMin = 10;
    static constexpr int32_t kArgStateIntervalMax = 25;
    static constexpr int32_t kCmdStateIntervalMax = 32;

    // Both state streams start over: a state goes out on the first tick.
    void resetStateIntervals()
    {
        m_iArgStateInterval = kArgStateIntervalMin;
        m_iLastArgStateTick = 0;
        m_iCmdStateInterval = 1;
        m_iLastCmdStateTick = 0;
    }

    int32_t m_iArgStateInterval = kArgStateIntervalMin;
    int32_t m_iLastArgStateTick = 0;
    int32_t m_iCmdStateInterval = 1;
    int32_t m_iLastCmdStateTick = 0;
    float m_LastSentCenterOfMass[3] = {0, 0, 0};
    double m_ReportedPosition[3] = {0, 0, 0};
    std::vector<SArgSendMark> m_ArgMarks;
    std::vector<SCommandSendMark> m_CommandMarks;
    // Packed argument values received for a copy, drained every tick.
    CQuickVector<uint32_t, 16> m_ReceivedArgEvents;
    // The last state counter applied per argument id.
    CQuickVectorMap<uint16_t, uint8_t, 16, &m_uDefaultStateCnt> m_StateCounters;
    uint32_t m_uCollisionGroup = static_cast<uint32_t>(-98);

    // Limits of what a copy takes in.
    static constexpr int kMaxArgEventsPerPacket = 16;
    static constexpr int kMaxPendingArgEvents = 8192; // a longer list is dropped unread
    static constexpr uint32_t kArgStateCapacity = 4096; // records of one coded state
};
} // namespace SimulationSystem
