// Replication of a body to its network copies: the seven packet slots, the
// send pass of the owner's body and the receivers of a copy.
//
// Every receiver reads a whole record into locals before it changes the
// body, and stops at the first field the packet lacks: a short or corrupt
// packet leaves the body as it was, or changed only by the complete records
// in front of the damage.
#include "objects/BodyReplication.h"

#include "objects/Encoders.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/core/Print.h"
#include "platform/net/NetIndex.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace SimulationSystem
{
namespace
{
// Velocity goes out in steps of 0.01: the two-byte form reaches +-327.67 and the one-byte form
// +-1.27. Sender and receiver use the same scale, so changing it on one side alone would misread
// the packets.
constexpr float kVelocityScale = 100.0f;
// Spin goes out in steps of 0.001: up to +-0.127 in one byte, up to +-32.767 in two. Faster spins
// are clamped by quantise.
constexpr float kSpinScale = 1000.0f;
// A quaternion component of 1 fills the int16 range. One byte is enough only up to 127 / 32767,
// about 0.0039, so in practice just the components close to zero are short.
constexpr float kOrientationScale = 32767.0f;
constexpr float kNarrowLimit = 127.0f;     // above: the component takes two bytes
// Around 10000 neighbouring float32 values lie about 0.001 apart and the gap grows with distance,
// hence float64 beyond it. Exactly 10000 still goes as float32.
constexpr double kWidePosition = 10000.0;  // metres; above: float64
constexpr float kVelocitySmoothing = 0.5f; // low-pass of the sent velocity
constexpr float kCenterOfMassMove = 0.05f; // metres before the description goes again
constexpr float kValueThreshold = 0.005f;  // smallest argument change that is sent
constexpr float kFirstSendOffset = 1000.0f; // a new mark differs from any real value
constexpr float kStateValueScale = 65535.0f;
constexpr int32_t kConfirmAfter = 100;     // ticks after an event before the state confirms it
constexpr size_t kArgPacketBytes = 64;     // argument events per packet, about
constexpr size_t kCmdPacketBytes = 96;     // command events per packet, about
constexpr double kLossSeconds = 8.0;       // without motion data the copy's position is lost
constexpr int32_t kMaxReportedInterval = 50;
constexpr const char* kLossWarning = "No position data on server from user";

// Commands are compared and sent as raw bits. A NaN therefore equals itself and is not resent as a
// change, while 0.0 and -0.0 count as different.
uint32_t bitsOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}

float clamp01(float v)
{
    // NaN clamps to 0, as any value below the range does.
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

// Whether (tick - 1) falls on the period.
bool onPeriod(int32_t tick, int32_t period)
{
    // With period 25 this holds at ticks 1, 26 and 51. A period of zero or less means that nothing
    // is due, and the test in front also keeps the modulo from dividing by zero.
    return period > 0 && (tick - 1) % period == 0;
}

// The product clamped to +-32767 and truncated toward zero.
int16_t quantise(float value, float scale)
{
    const float product = value * scale;
    // NaN is the one value unequal to itself. std::clamp would let it through, and converting it
    // to an integer is undefined, so it becomes 0 here.
    if (!(product == product))
        return 0;
    // Clamping has to come before the cast, because a float outside the int16 range has no defined
    // conversion. Example: 400 at scale 100 gives 40000, which is clamped to 32767.
    return static_cast<int16_t>(std::clamp(product, -32767.0f, 32767.0f));
}

// Decides the mask bit of a component and must be asked with the same value and scale as quantise.
// At scale 100, 1.25 gives 125 and fits one byte, while 1.5 gives 150 and needs two. NaN compares
// false and goes narrow, as the 0 that quantise makes of it.
bool needsWide(float value, float scale)
{
    return std::fabs(value * scale) > kNarrowLimit;
}

// The narrow form keeps the low byte, which preserves the sign only for values within +-127;
// needsWide ensures that. Example: -5 is 0xFFFB, its low byte 0xFB reads back as -5.
void addQuantised(CNetPacket* packet, int16_t value, bool wide)
{
    if (wide)
        packet->add(value);
    else
        packet->add(static_cast<int8_t>(value & 0xFF));
}

// Inverse of addQuantised; the width is not in the data itself but comes from the mask bit read
// earlier in the packet. On a short packet it returns false and leaves out untouched.
bool takeQuantised(CNetPacket* packet, bool wide, float& out, float scale)
{
    if (wide)
    {
        int16_t v = 0;
        if (!packet->take(v))
            return false;
        out = static_cast<float>(v) / scale;
        return true;
    }
    int8_t v = 0;
    if (!packet->take(v))
        return false;
    out = static_cast<float>(v) / scale;
    return true;
}

// Event periods in ticks of the send classes 0x0004, 0x0008, 0x0010 and
// 0x0020; any other combination of the class bits is sent every 2 ticks.
constexpr int32_t kArgumentPeriods[4] = {25, 10, 5, 50};
constexpr int32_t kCommandPeriods[4] = {50, 25, 10, 50};

// The masked bits are compared as a whole, so an entry with both 0x0004 and 0x0008 matches no case
// and gets 2 ticks, just like one with no class bit.
int32_t sendPeriod(uint16_t flags, const int32_t (&periods)[4])
{
    switch (flags & CMD_SEND_PERIOD_MASK)
    {
    case 0x0004:
        return periods[0];
    case 0x0008:
        return periods[1];
    case 0x0010:
        return periods[2];
    case 0x0020:
        return periods[3];
    default:
        return 2;
    }
}

// Used in the middle of a walk when an event packet has reached its size mark. The slot must have
// a packet and it must be open; it is open again on return, so the caller can go on adding
// records.
void sendAndReopen(CPhysicsBody& body, const CNetSimulated::SPacketSlot& slot)
{
    slot.packet->close();
    body.sendPacket(slot, CNetSimulated::kAllPeers, CNetSimulated::kDelivery);
    slot.packet->open();
}

// The coders and arrays of the argument state, shared by every body of the
// thread that codes or decodes one (one body at a time). One record more
// than the capacity lets a block that announces too many be told apart.
struct SArgStateScratch
{
    static constexpr uint32_t kSlots = SBodyReplication::kArgStateCapacity + 1;
    CEncoderFELICS<uint16_t, uint32_t> ids;
    CEncoderRLE<uint16_t> values;
    CEncoderFELICS<uint8_t, uint32_t> bytes;
    uint16_t idArray[kSlots];
    uint16_t valueArray[kSlots];
    uint8_t flagArray[kSlots];
    uint8_t counterArray[kSlots];
    std::vector<uint8_t> block;
};

// One instance per thread avoids building coders and arrays for each packet. The contents survive
// between calls, so a reader may trust only the entries that the current block has filled.
SArgStateScratch& argStateScratch()
{
    thread_local SArgStateScratch scratch;
    return scratch;
}

// Writes one coded block: uint32 byte length, then the bytes.
template <class Coder, class T>
void addCodedBlock(CNetPacket* packet, Coder& coder, const T* values, uint32_t count)
{
    coder.open(nullptr, 64);
    coder.encode(values, count);
    coder.close();
    // The length is asked for after close, when the coder has finished its output, and is written
    // in front of the bytes because the receiver needs it to find the next block.
    const uint32_t size = coder.getDataSize();
    packet->add(size);
    packet->add(size, coder.getData());
}

// Reads one coded block and decodes it; the number of values, or -1 when
// the packet is short.
template <class Coder, class T>
int64_t takeCodedBlock(CNetPacket* packet, Coder& coder, std::vector<uint8_t>& block, T* values, uint32_t capacity,
                       uint32_t& total)
{
    uint32_t size = 0;
    // The announced length is checked against what the packet still holds before the buffer is
    // resized, so a corrupt length cannot cause a huge allocation.
    if (!packet->take(size) || size > packet->remaining())
        return -1;
    block.resize(size);
    if (!packet->take(size, block.data()))
        return -1;
    total += size;
    // An empty block, or one the coder refuses, counts as zero values and not as a short packet.
    // Its bytes are already consumed, so the next block is still read from the right place; the
    // caller notices through the differing counts.
    if (size == 0 || !coder.open(block.data(), size))
        return 0;
    const uint32_t n = coder.decode(values, capacity);
    coder.close();
    return n;
}
} // namespace

// The id sits in the upper 16 bits and the value is a fraction of 16383 in the low ones, so a
// stored 16383 reads as 1.0. If both mode bits are set, linear wins; with neither, the flags stay
// 0.
SAnimationVal unpackArgValue(uint32_t packed)
{
    SAnimationVal v{};
    v.m_iId = static_cast<int32_t>(packed >> 16);
    v.m_fValue = static_cast<float>(packed & PACKED_VALUE_MASK) / 16383.0f;
    if (packed & PACKED_LINEAR)
        v.m_uFlags = ANIMVAL_LINEAR;
    else if (packed & PACKED_CYCLIC)
        v.m_uFlags = ANIMVAL_CYCLIC;
    return v;
}

// Ties each slot number to its receiver. The send functions dereference getPacketSlot for these
// numbers without a null test, so registration has to happen before the first send pass; the
// packet inside a slot may be null and is tested there.
void CPhysicsBody::registerPackets()
{
    CNetSimulated::registerPackets();
    registerPacketSlot(BODY_SLOT_MOTION, this, &CPhysicsBody::receiveMotionPacket, 2, true);
    registerPacketSlot(BODY_SLOT_ARG_EVENTS, this, &CPhysicsBody::receiveArgEventsPacket, 1, false);
    registerPacketSlot(BODY_SLOT_MESSAGE, this, &CPhysicsBody::receiveMessagePacket, 4, false);
    registerPacketSlot(BODY_SLOT_CMD_EVENTS, this, &CPhysicsBody::receiveCommandEventsPacket, 1, false);
    registerPacketSlot(BODY_SLOT_CMD_STATE, this, &CPhysicsBody::receiveCommandStatePacket, 3, false);
    registerPacketSlot(BODY_SLOT_ARG_STATE, this, &CPhysicsBody::receiveArgStatePacket, 3, false);
    registerPacketSlot(BODY_SLOT_DESCRIPTION, this, &CPhysicsBody::receiveDescriptionPacket, 3, false);
}

// One send pass of the body, skipped without an owner or when the network mode is 0. Motion goes
// before the description because sendMotionState may mark the body changed, and the mark is then
// handled by sendDescription in the same pass.
void CPhysicsBody::sendNetworkState()
{
    if (!getOwner() || getOwner()->getNetworkMode() == 0)
        return;
    sendMotionState(*m_pWrite);
    sendAnimStates(m_pWrite->m_Args);
    sendDescription();
    sendCommandStates(m_Commands);
}

// Hands out the position stored by the last sendMotionState; nothing is computed here, so between
// passes the answer stays the same.
bool CPhysicsBody::takePosition(double& x, double& y, double& z)
{
    x = m_Replication.m_ReportedPosition[0];
    y = m_Replication.m_ReportedPosition[1];
    z = m_Replication.m_ReportedPosition[2];
    return true;
}

void CPhysicsBody::setCollisionGroup(uint32_t group)
{
    // Setting the same group again must not mark the body changed, or a caller that repeats it
    // each tick would have the whole description resent.
    if (m_Replication.m_uCollisionGroup == group)
        return;
    m_Replication.m_uCollisionGroup = group;
    markChanged();
}

// Motion state, slot 20 ------------------------------------------------------

void CPhysicsBody::sendMotionState(SBodyRenderRecord& record)
{
    SBodyReplication& net = m_Replication;
    SReplicaMotion& motion = m_ReplicaMotion;
    const SBodyState& state = record.m_State;
    // These updates come before the early returns below, so the filters and the reported position
    // advance on each pass and not only when a packet is due. With a factor of 0.5, a velocity
    // that jumps from 0 to 10 is sent as 5, 7.5, 8.75 on successive passes.
    for (int i = 0; i < 3; ++i)
    {
        net.m_ReportedPosition[i] = getPosition()[i];
        motion.m_SmoothedSpin[i] += (state.m_AngularVelocity[i] - motion.m_SmoothedSpin[i]) * m_fSpinSmoothing;
        motion.m_SmoothedVelocity[i] += (state.m_Velocity[i] - motion.m_SmoothedVelocity[i]) * kVelocitySmoothing;
    }

    const SPacketSlot& slot = *getPacketSlot(BODY_SLOT_MOTION);
    if (!slot.packet)
        return;
    // An attached body uses its own interval. Either interval set to zero or less stops the motion
    // packets, as onPeriod then returns false.
    if (!onPeriod(m_iTickCounter, m_pParent ? m_iAttachedSendInterval : m_iMotionSendInterval))
        return;

    float q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = std::clamp(state.m_Orientation[i], -1.0f, 1.0f);

    const SObjectAttr& attr = getAttr();
    // The mask is complete before anything is written, since it stands ahead of the fields it
    // describes. The shifts by i rely on the X, Y, Z (and fourth) bits of each group being
    // consecutive.
    uint16_t mask = 0;
    if (record.m_iParentId != -1)
        mask |= MOTION_PARENT;
    if (getIgnoreCollisionId() != -1)
        mask |= MOTION_IGNORE_COLLISION;
    if (attr.m_BelongsToID != -1)
        mask |= MOTION_BELONGS_TO;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(state.m_Position[i]) > kWidePosition)
            mask |= MOTION_WIDE_POSITION_X << i;
        if (needsWide(motion.m_SmoothedVelocity[i], kVelocityScale))
            mask |= MOTION_WIDE_VELOCITY_X << i;
        if (needsWide(motion.m_SmoothedSpin[i], kSpinScale))
            mask |= MOTION_WIDE_SPIN_X << i;
    }
    // For the orientation (0, 0, 0, 1) only the last component exceeds the narrow limit, so the
    // quaternion takes 1 + 1 + 1 + 2 = 5 bytes instead of 8.
    for (int i = 0; i < 4; ++i)
        if (needsWide(q[i], kOrientationScale))
            mask |= MOTION_WIDE_ORIENTATION_X << i;

    CNetPacket* packet = slot.packet;
    packet->open();
    // From here the order and types of the fields must match the takes in receiveMotionPacket one
    // for one. The packet has no field tags; only the mask tells which optional and wide fields
    // are present.
    packet->add(static_cast<uint32_t>(m_iTickCounter));
    packet->add(attr.m_CountryID);
    packet->add(attr.m_Flags0);
    packet->add(attr.m_CustomData);
    packet->add(mask);
    if (mask & MOTION_PARENT)
    {
        // The mask bit follows the parent id of the render record while the site comes from the
        // live parent pointer. If that pointer is null or knows no attachment for this body, site
        // 0 is written so that the field is still there.
        const SAttachInfo* info = m_pParent ? m_pParent->getAttachInfo(this) : nullptr;
        packet->add(record.m_iParentId);
        packet->add(static_cast<uint8_t>(info ? info->m_iAttachSiteID : 0));
    }
    if (mask & MOTION_IGNORE_COLLISION)
        packet->add(getIgnoreCollisionId());
    if (mask & MOTION_BELONGS_TO)
        packet->add(attr.m_BelongsToID);
    for (int i = 0; i < 3; ++i)
    {
        if (mask & (MOTION_WIDE_POSITION_X << i))
            packet->add(state.m_Position[i]);
        else
            packet->add(static_cast<float>(state.m_Position[i]));
    }
    for (int i = 0; i < 3; ++i)
        addQuantised(packet, quantise(motion.m_SmoothedVelocity[i], kVelocityScale), mask & (MOTION_WIDE_VELOCITY_X << i));
    for (int i = 0; i < 3; ++i)
        addQuantised(packet, quantise(motion.m_SmoothedSpin[i], kSpinScale), mask & (MOTION_WIDE_SPIN_X << i));
    for (int i = 0; i < 4; ++i)
        addQuantised(packet, quantise(q[i], kOrientationScale), mask & (MOTION_WIDE_ORIENTATION_X << i));

    // The distance is measured from the last centre of mass that triggered a description, not from
    // the previous tick, so slow drift adds up: ten steps of 0.01 in one direction pass the 0.05
    // limit at about the sixth step.
    float moved = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float d = state.m_CenterOfMass[i] - net.m_LastSentCenterOfMass[i];
        moved += d * d;
    }
    if (std::sqrt(moved) > kCenterOfMassMove)
    {
        markChanged();
        std::memcpy(net.m_LastSentCenterOfMass, state.m_CenterOfMass, sizeof net.m_LastSentCenterOfMass);
    }

    packet->close();
    sendObjPosition();
    sendPacket(slot, kAllPeers, kDelivery);
}

bool CPhysicsBody::receiveMotionPacket(CNetPacket* packet)
{
    if (!packet)
        return true;
    // The initial values stand for fields the mask leaves out: no parent, no ignored body and no
    // owner are all -1. A packet without the parent bit therefore means detached, not unchanged.
    struct
    {
        uint32_t tick = 0;
        int16_t country = 0;
        uint8_t flags0 = 0, custom = 0;
        uint16_t mask = 0;
        int32_t parent = -1;
        uint8_t site = 0;
        int32_t ignore = -1, belongsTo = -1;
        double position[3] = {0, 0, 0};
        float velocity[3] = {0, 0, 0}, spin[3] = {0, 0, 0}, orientation[4] = {0, 0, 0, 1};
    } in;
    if (!packet->take(in.tick) || !packet->take(in.country) || !packet->take(in.flags0) || !packet->take(in.custom) ||
        !packet->take(in.mask))
        return true;
    // The owner's tick counter is never negative: a tick beyond it is a
    // corrupt packet, and the copy's tick arithmetic must not overflow on it.
    if (in.tick > static_cast<uint32_t>(INT32_MAX))
        return true;
    if ((in.mask & MOTION_PARENT) && (!packet->take(in.parent) || !packet->take(in.site)))
        return true;
    if ((in.mask & MOTION_IGNORE_COLLISION) && !packet->take(in.ignore))
        return true;
    if ((in.mask & MOTION_BELONGS_TO) && !packet->take(in.belongsTo))
        return true;
    for (int i = 0; i < 3; ++i)
    {
        if (in.mask & (MOTION_WIDE_POSITION_X << i))
        {
            if (!packet->take(in.position[i]))
                return true;
        }
        else
        {
            float narrow = 0;
            if (!packet->take(narrow))
                return true;
            in.position[i] = narrow;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (!takeQuantised(packet, in.mask & (MOTION_WIDE_VELOCITY_X << i), in.velocity[i], kVelocityScale))
            return true;
    for (int i = 0; i < 3; ++i)
        if (!takeQuantised(packet, in.mask & (MOTION_WIDE_SPIN_X << i), in.spin[i], kSpinScale))
            return true;
    for (int i = 0; i < 4; ++i)
        if (!takeQuantised(packet, in.mask & (MOTION_WIDE_ORIENTATION_X << i), in.orientation[i], kOrientationScale))
            return true;

    // All fields are in locals by now and nothing below can fail. The previous packet's data and
    // flags move to the applied set first, because the lines after this overwrite the received
    // set.
    SReplicaMotion& motion = m_ReplicaMotion;
    motion.m_Applied = motion.m_Received;
    motion.m_iAppliedTick = motion.m_iPacketTick;
    motion.m_bAppliedHasVelocity = motion.m_bHasVelocity;
    motion.m_bAppliedResetRequest = motion.m_bResetRequest;
    motion.m_bAppliedNewPacket = motion.m_bNewPacket;

    motion.m_iPacketTick = static_cast<int32_t>(in.tick);
    SObjectAttr& attr = getAttr();
    attr.m_CountryID = in.country;
    attr.m_Flags0 = in.flags0;
    attr.m_CustomData = in.custom;
    setIgnoreCollisionId(in.ignore);
    attr.m_BelongsToID = in.belongsTo;
    // Only position, orientation and the two velocities are replaced. Centre of mass, inertia and
    // mass in the same struct come from receiveDescriptionPacket and have to survive here.
    SBodyState& received = motion.m_Received;
    for (int i = 0; i < 3; ++i)
    {
        received.m_Position[i] = in.position[i];
        received.m_Velocity[i] = in.velocity[i];
        received.m_AngularVelocity[i] = in.spin[i];
    }
    std::memcpy(received.m_Orientation, in.orientation, sizeof in.orientation);

    // A missing parent is -1 on both sides, so an unattached copy and a packet without a parent
    // compare equal and no reattachment is requested.
    const int32_t currentParent = m_pParent ? m_pParent->getGID() : -1;
    if (in.parent == currentParent)
    {
        // After a reset request there is no earlier sample to continue from, so the flag is off
        // for this packet. The request must be read here, before it is cleared at the end.
        motion.m_bHasVelocity = !motion.m_bResetRequest;
    }
    else
    {
        // The attachment is handed to the owner as a request. Until it takes effect, later packets
        // still find a different parent here and ask again.
        if (getOwner())
            getOwner()->requestReattachment(this, in.parent, in.site);
        motion.m_bHasVelocity = 0;
    }

    // First packet after a loss: the older sample is replaced by the new one and the smoothed
    // values start at the received ones, so nothing is blended with the state from before the gap.
    if (motion.m_bResetRequest)
    {
        motion.m_Applied = received;
        std::memcpy(motion.m_SmoothedVelocity, received.m_Velocity, sizeof motion.m_SmoothedVelocity);
        std::memcpy(motion.m_SmoothedSpin, received.m_AngularVelocity, sizeof motion.m_SmoothedSpin);
        const double now = getOwner() ? getOwner()->getCurrentTime() : 0.0;
        // Dates the previous packet one mean interval back. Time measured from it then gives the
        // usual spacing and not the length of the gap.
        motion.m_dLastPacketTime = now - motion.m_fMeanPacketInterval;
    }
    // A disabled copy stores the packet but does not announce it, so interpolateNetState will not
    // predict from it.
    motion.m_bNewPacket = isEnabled() ? 1 : 0;
    motion.m_bResetRequest = 0;
    return true;
}

// Fills the record of a copy from received data. A waiting packet takes precedence over the loss
// test, so a packet that arrives after a long gap is used and not discarded as lost.
void CPhysicsBody::interpolateNetState(SBodyRenderRecord& record)
{
    SReplicaMotion& motion = m_ReplicaMotion;
    ISimulationHost* host = getOwner();
    const double now = host ? host->getCurrentTime() : 0.0;
    if (motion.m_bNewPacket)
    {
        // The prediction restarts the image generation of a copy whose
        // position was not valid, and makes the position valid.
        predictReceivedMotion();
    }
    else if (now - motion.m_dLastPacketTime > kLossSeconds)
    {
        // Reported once per loss: the position is no longer valid afterwards.
        if (!m_pParent && !m_Children.empty() && host && host->getNetworkMode() == 1 && m_bPositionValid &&
            std::max(m_iMotionSendInterval, m_iAttachedSendInterval) <= kMaxReportedInterval)
            host->postObjectWarning(kLossWarning, this);
        m_bPositionValid = false;
        // Makes the next motion packet start afresh in receiveMotionPacket instead of continuing
        // from the old sample.
        motion.m_bResetRequest = 1;
    }

    if (m_bPositionValid)
    {
        // Position and motion are blended, whereas centre of mass, inertia and mass are copied as
        // last described. Without a valid position the record keeps what it held.
        blendReplicaMotion(record.m_State);
        std::memcpy(record.m_State.m_CenterOfMass, motion.m_Received.m_CenterOfMass, sizeof record.m_State.m_CenterOfMass);
        std::memcpy(record.m_State.m_Inertia, motion.m_Received.m_Inertia, sizeof record.m_State.m_Inertia);
        record.m_State.m_fMass = motion.m_Received.m_fMass;
    }

    refreshImageOutlines();
}

// Arguments, slots 19 and 21 -------------------------------------------------

void CPhysicsBody::sendAnimStates(const TAnimationVals& args)
{
    SBodyReplication& net = m_Replication;
    const SPacketSlot& events = *getPacketSlot(BODY_SLOT_ARG_EVENTS);
    if (!events.packet)
        return;
    const int32_t tick = m_iTickCounter;
    // Marks of the arguments that go into the state, by index: the table may
    // still grow during the walk.
    thread_local std::vector<size_t> stateList;
    // The list keeps its memory between calls and is shared by all bodies of the thread, so the
    // entries of the previous body must go first.
    stateList.clear();
    bool stateRequested = false;
    events.packet->open();

    size_t k = 0;
    for (const SAnimationVal& arg : args)
    {
        if (!(arg.m_uFlags & REPLICATED_MASK))
            continue;
        // Marks are matched by the position of an argument among the replicated ones, with the id
        // as a check. If the table gains or loses an entry in front, the ids no longer agree and
        // the marks from there on are rebuilt.
        if (net.m_ArgMarks.size() < k + 1 || net.m_ArgMarks[k].m_iId != arg.m_iId)
        {
            if (net.m_ArgMarks.size() < k + 1)
                net.m_ArgMarks.resize(k + 1);
            SArgSendMark& mark = net.m_ArgMarks[k];
            const float old = mark.m_fLastSent;
            // The offset forces the first comparison to succeed: an argument of 0.3 is marked as
            // 1000.3, which is far more than 0.005 away from the clamped 0.3.
            mark = SArgSendMark{arg.m_iId, arg.m_fValue + kFirstSendOffset, old, arg.m_uFlags, 0, m_uDefaultStateCnt};
        }
        SArgSendMark& mark = net.m_ArgMarks[k++];
        const float v = clamp01(arg.m_fValue);
        const bool hasClass = (arg.m_uFlags & CMD_SEND_PERIOD_MASK) != 0;

        // The comparison is with the last value sent, not with that of the previous tick, so a
        // slow change is sent once it has added up to more than 0.005. The clamped value is used
        // on both sides; changes beyond 0..1 cause no traffic.
        if (hasClass && onPeriod(tick, sendPeriod(arg.m_uFlags, kArgumentPeriods)) && std::fabs(v - mark.m_fLastSent) > kValueThreshold)
        {
            mark.m_fBefore = mark.m_fLastSent;
            mark.m_fLastSent = v;
            mark.m_iEventTick = tick;
            SAnimationVal sent = arg;
            sent.m_fValue = v;
            events.packet->add(packArgument(sent));
            // Each event is one 32-bit word, so 16 of them make the 64 bytes at which the packet
            // is sent and reopened. The remainder goes out after the loop.
            if (events.packet->size() >= kArgPacketBytes)
                sendAndReopen(*this, events);
        }

        if ((arg.m_uFlags & CMD_STATE) && onPeriod(tick, net.m_iArgStateInterval))
        {
            if (hasClass)
            {
                if (mark.m_iEventTick >= 0 && tick - mark.m_iEventTick > kConfirmAfter)
                {
                    // The tick is set to -1 so that one event is confirmed once; a further event
                    // sets it again. The new counter tells the receiver that this confirmation is
                    // not a repeat. It runs through seven bits: 127 is followed by 0.
                    mark.m_iEventTick = -1;
                    mark.m_uCounter = static_cast<uint8_t>((mark.m_uCounter + 1) & 0x7F);
                    stateList.push_back(k - 1);
                    stateRequested = true;
                }
            }
            else
            {
                // An argument without a send class travels only in the state. It is listed
                // whenever the state is due, changed or not, but only a change beyond the
                // threshold, here or a confirmation above, makes the packet go out.
                stateList.push_back(k - 1);
                if (std::fabs(v - mark.m_fLastSent) > kValueThreshold)
                {
                    mark.m_fBefore = mark.m_fLastSent;
                    mark.m_fLastSent = v;
                    stateRequested = true;
                }
            }
        }
    }

    events.packet->close();
    if (events.packet->size() > 0)
        sendPacket(events, kAllPeers, kDelivery);

    const SPacketSlot& state = *getPacketSlot(BODY_SLOT_ARG_STATE);
    if (stateRequested && state.packet)
    {
        SArgStateScratch& s = argStateScratch();
        // A state beyond what a receiver takes in would be refused whole.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(stateList.size(), SBodyReplication::kArgStateCapacity));
        for (uint32_t i = 0; i < n; ++i)
        {
            const SArgSendMark& mark = net.m_ArgMarks[stateList[i]];
            s.idArray[i] = static_cast<uint16_t>(mark.m_iId);
            s.valueArray[i] = static_cast<uint16_t>(clamp01(mark.m_fLastSent) * kStateValueScale);
            s.flagArray[i] = static_cast<uint8_t>(mark.m_uFlags & 0xFF);
            s.counterArray[i] = mark.m_uCounter;
        }
        state.packet->open();
        // Four parallel blocks: entry i of each describes the same argument. Their order and the
        // coder used for each must match receiveArgStatePacket.
        addCodedBlock(state.packet, s.ids, s.idArray, n);
        addCodedBlock(state.packet, s.values, s.valueArray, n);
        addCodedBlock(state.packet, s.bytes, s.flagArray, n);
        addCodedBlock(state.packet, s.bytes, s.counterArray, n);
        state.packet->close();
        sendPacket(state, kAllPeers, kDelivery);
        // Each state sent doubles the wait for the next, up to the maximum, so arguments that
        // change all the time do not flood the link. After more than 100 ticks without a state,
        // the test below returns to the shortest interval.
        net.m_iArgStateInterval = std::min(2 * net.m_iArgStateInterval, SBodyReplication::kArgStateIntervalMax);
        net.m_iLastArgStateTick = tick;
    }
    if (tick - net.m_iLastArgStateTick > kConfirmAfter)
        net.m_iArgStateInterval = SBodyReplication::kArgStateIntervalMin;
}

namespace
{
void appendReceivedArgEvent(SBodyReplication& net, uint32_t packed)
{
    // A list this long is dropped unread by the next collection anyway.
    if (net.m_ReceivedArgEvents.size() < SBodyReplication::kMaxPendingArgEvents)
        net.m_ReceivedArgEvents.pushBack(packed);
}
} // namespace

bool CPhysicsBody::receiveArgEventsPacket(CNetPacket* packet)
{
    if (!packet)
        return true;
    // An event is four bytes; an incomplete one at the end is ignored by the division. A packet
    // with more than the allowed number is dropped whole instead of being cut.
    const size_t n = packet->size() / 4;
    if (n > static_cast<size_t>(SBodyReplication::kMaxArgEventsPerPacket))
        return true;
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t packed = 0;
        if (!packet->take(packed))
            break;
        appendReceivedArgEvent(m_Replication, packed);
    }
    return true;
}

bool CPhysicsBody::receiveArgStatePacket(CNetPacket* packet)
{
    if (!packet)
        return true;
    SArgStateScratch& s = argStateScratch();
    constexpr uint32_t slots = SArgStateScratch::kSlots;
    uint32_t total = 0;
    // Once a block is missing, the rest are skipped and the -1 is carried on to counters, so one
    // test below covers a failure in any of the four.
    const int64_t ids = takeCodedBlock(packet, s.ids, s.block, s.idArray, slots, total);
    const int64_t values = ids < 0 ? -1 : takeCodedBlock(packet, s.values, s.block, s.valueArray, slots, total);
    const int64_t flags = values < 0 ? -1 : takeCodedBlock(packet, s.bytes, s.block, s.flagArray, slots, total);
    const int64_t counters = flags < 0 ? -1 : takeCodedBlock(packet, s.bytes, s.block, s.counterArray, slots, total);

    // All four blocks must be there, agree in length and fit the arrays:
    // a shorter block would pair its records with stale entries.
    if (counters < 0 || ids != values || ids != flags || ids != counters ||
        ids > static_cast<int64_t>(SBodyReplication::kArgStateCapacity))
    {
        CGPrintf("Error!!! Can not parse received anim states: %i\n", static_cast<int>(std::max<int64_t>(ids, 0)));
        return true;
    }

    SBodyReplication& net = m_Replication;
    for (int64_t i = 0; i < ids; ++i)
    {
        const uint16_t id = s.idArray[i];
        // The default counter marks an argument sent in the state only, which is applied each
        // time. Any other counter belongs to a confirmed event and is applied only when it differs
        // from the one stored for the id, so a repeated state does not undo newer events.
        if (s.counterArray[i] != m_uDefaultStateCnt)
        {
            uint8_t& stored = net.m_StateCounters.findOrInsert(id);
            const uint8_t old = stored;
            stored = s.counterArray[i];
            if (old == s.counterArray[i])
                continue;
        }
        SAnimationVal value{};
        value.m_iId = id;
        value.m_fValue = clamp01(static_cast<float>(s.valueArray[i]) / kStateValueScale);
        value.m_uFlags = s.flagArray[i];
        // State values are packed like events and join the same queue, so collectAnimArgs needs no
        // second path and arrival order decides between the two.
        appendReceivedArgEvent(net, packArgument(value));
    }
    CGPrintf("Received anim states: %i (%i bytes)\n", static_cast<int>(ids), static_cast<int>(total));
    return true;
}

// Merges the queued network values and then the pending ones into the table. Later entries
// overwrite earlier ones with the same id, so the newest event wins and a pending value beats a
// received one.
void CPhysicsBody::collectAnimArgs(TArgTable& table)
{
    CQuickVector<uint32_t, 16>& events = m_Replication.m_ReceivedArgEvents;
    // appendReceivedArgEvent stops at the limit, so a list of exactly that size may have lost its
    // newest events and is discarded. The list is emptied in either case.
    if (events.size() >= 1 && events.size() < SBodyReplication::kMaxPendingArgEvents)
        for (const uint32_t packed : events)
        {
            const SAnimationVal v = unpackArgValue(packed);
            SAnimationVal& entry = table.findOrInsert(v.m_iId);
            entry.m_iId = v.m_iId;
            entry.m_fValue = v.m_fValue;
            entry.m_uFlags = v.m_uFlags;
        }
    events.clear();
    for (const SAnimationVal& pending : m_PendingArgs)
    {
        SAnimationVal& entry = table.findOrInsert(pending.m_iId);
        entry.m_iId = pending.m_iId;
        entry.m_fValue = pending.m_fValue;
        entry.m_uFlags = pending.m_uFlags;
    }
}

// Commands, slots 22 and 23 --------------------------------------------------

void CPhysicsBody::sendCommandStates(TCommandTable& table)
{
    SBodyReplication& net = m_Replication;
    const SPacketSlot& events = *getPacketSlot(BODY_SLOT_CMD_EVENTS);
    if (!events.packet)
        return;
    const int32_t tick = m_iTickCounter;
    // Word 0 becomes the number of words, itself included.
    thread_local std::vector<uint16_t> stream;
    stream.assign(1, 0);
    bool stateRequested = false;
    const bool parentIsCopy = m_pParent && m_pParent->isNetReplica();
    // Decided once before the loop, so a state packet holds the state commands of the whole table
    // and not just those reached after some moment.
    const bool stateDue = tick - net.m_iLastCmdStateTick >= net.m_iCmdStateInterval;
    events.packet->open();

    size_t k = 0;
    for (int i = 0; i < table.size(); ++i)
    {
        const uint16_t flags = table.flags(i);
        const int32_t id = table.key(i);
        // Entries skipped here do not advance k. When the parent becomes or ceases to be a copy,
        // the later marks shift, and those whose id no longer fits are rebuilt.
        if (!(flags & REPLICATED_MASK) || ((flags & CMD_PARENT_REPLICA) && !parentIsCopy))
            continue;
        bool isNew = false;
        if (net.m_CommandMarks.size() < k + 1 || net.m_CommandMarks[k].m_iId != id)
        {
            if (net.m_CommandMarks.size() < k + 1)
                net.m_CommandMarks.resize(k + 1);
            SCommandSendMark& mark = net.m_CommandMarks[k];
            mark = SCommandSendMark{id, 0, mark.m_uLastSent};
            isNew = true;
        }
        SCommandSendMark& mark = net.m_CommandMarks[k++];
        const uint32_t value = bitsOf(table.word(i).m_fValue);

        if (flags & CMD_STATE)
        {
            if (!stateDue)
                continue;
            // A record is three words: id, low half, high half. For 1.0f, bits 0x3F800000, the
            // halves are 0x0000 and 0x3F80. The receiver reads them as one uint32, which relies on
            // little-endian order.
            stream.push_back(static_cast<uint16_t>(id));
            stream.push_back(static_cast<uint16_t>(value));
            stream.push_back(static_cast<uint16_t>(value >> 16));
            // Unchanged commands are in the stream too, but only a new or changed one causes the
            // send. The packet then carries the full set and repairs whatever a copy missed
            // before.
            if (isNew || value != mark.m_uLastSent)
            {
                mark.m_uBefore = mark.m_uLastSent;
                mark.m_uLastSent = value;
                stateRequested = true;
            }
            // A state command ends here; it must not fall through to the event part, whose periods
            // are not meant for it.
            continue;
        }
        if (!onPeriod(tick, sendPeriod(flags, kCommandPeriods)) || (!isNew && value == mark.m_uLastSent))
            continue;
        mark.m_uBefore = mark.m_uLastSent;
        mark.m_uLastSent = value;
        events.packet->add(static_cast<uint16_t>(id));
        events.packet->add(value);
        // A record is 2 + 4 = 6 bytes, so the packet is sent and reopened after 16 of them.
        if (events.packet->size() >= kCmdPacketBytes)
            sendAndReopen(*this, events);
    }

    events.packet->close();
    if (events.packet->size() > 0)
        sendPacket(events, kAllPeers, kDelivery);

    const SPacketSlot& state = *getPacketSlot(BODY_SLOT_CMD_STATE);
    if (stateRequested && state.packet)
    {
        // The word count is 16-bit and the packet carries kMaxSize bytes: a
        // longer stream keeps its first whole records.
        constexpr size_t kMaxWords = std::min<size_t>(0xFFFF, CNetPacket::kMaxSize / 2);
        // One header word plus whole records of three. Two commands make 7 words, and the receiver
        // gets back (7 - 1) / 3 = 2 records.
        const size_t words = std::min<size_t>(stream.size(), 1 + 3 * ((kMaxWords - 1) / 3));
        stream[0] = static_cast<uint16_t>(words);
        state.packet->open();
        for (size_t w = 0; w < words; ++w)
            state.packet->add(stream[w]);
        state.packet->close();
        sendPacket(state, kAllPeers, kDelivery);
        net.m_iLastCmdStateTick = tick;
        // Sending doubles the interval up to its maximum, and the lines below take one off on each
        // fourth tick down to 1. From an interval of 16, getting back to 8 takes 32 ticks.
        net.m_iCmdStateInterval = std::min(2 * net.m_iCmdStateInterval, SBodyReplication::kCmdStateIntervalMax);
    }
    if (tick % 4 == 0)
        net.m_iCmdStateInterval = std::max(net.m_iCmdStateInterval - 1, 1);
}

namespace
{
// Up to count records of uint16 id and uint32 value into the command table,
// stopping at the first the packet does not hold whole. A command new to
// the copy gets flags 0: the copy never sends it on.
void applyCommandRecords(CPhysicsBody& body, CNetPacket* packet, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint16_t id = 0;
        uint32_t value = 0;
        if (!packet->take(id) || !packet->take(value))
            return;
        body.setCommandValue(id, value, 0);
    }
}
} // namespace

bool CPhysicsBody::receiveCommandEventsPacket(CNetPacket* packet)
{
    // The record count comes from the packet size, as events carry no count of their own; bytes
    // after the last whole record are ignored.
    if (packet)
        applyCommandRecords(*this, packet, packet->size() / 6);
    return true;
}

bool CPhysicsBody::receiveCommandStatePacket(CNetPacket* packet)
{
    if (!packet)
        return true;
    uint16_t words = 0;
    if (!packet->take(words))
        return true;
    // The first word counts itself, hence the minus one. A corrupt count of 0 gives -1 / 3, which
    // integer division turns into 0 records, and a count that is too large ends at the first
    // record the packet lacks.
    const int records = (static_cast<int>(words) - 1) / 3;
    CGPrintf("Received commands states: %i\n", records);
    applyCommandRecords(*this, packet, static_cast<size_t>(std::max(records, 0)));
    return true;
}

// Description, slot 24 -------------------------------------------------------

void CPhysicsBody::sendDescription()
{
    if (!m_bChanged)
        return;
    const SPacketSlot& slot = *getPacketSlot(BODY_SLOT_DESCRIPTION);
    if (m_iTickCounter <= 1 && slot.packet && !isNetReplica())
        return; // kept for the first tick that may send it
    // From here the change counts as handled, even if the body has no packet or is itself a copy:
    // a copy does not pass a description on.
    m_bChanged = false;
    if (!slot.packet || isNetReplica())
        return;

    CNetPacket* packet = slot.packet;
    const SBodyState& state = m_pWrite->m_State;
    const std::string title = m_Title.c_str();
    const std::string skin = m_SkinName.c_str();
    // Lengths travel in one byte, so longer names are cut to their first 255 bytes. A plain cast
    // would wrap instead: a length of 256 would become 0.
    const uint8_t titleLength = static_cast<uint8_t>(std::min<size_t>(title.size(), 255));
    const uint8_t skinLength = static_cast<uint8_t>(std::min<size_t>(skin.size(), 255));
    const uint8_t zero = 0;
    packet->open();
    packet->add(static_cast<uint8_t>(isEnabled() ? 1 : 0));
    packet->add(m_Replication.m_uCollisionGroup);
    packet->add(m_uInfoFlags);
    packet->add(titleLength);
    packet->add(titleLength, title.data());
    // The title is followed by a zero byte that its length does not count, the skin name is not.
    // The receiver takes titleLength + 1 and skinLength bytes accordingly.
    packet->add(zero);
    packet->add(skinLength);
    packet->add(skinLength, skin.data());
    packet->add(m_iRenderType);
    for (const float v : state.m_CenterOfMass)
        packet->add(v);
    for (const float v : state.m_Inertia)
        packet->add(v);
    packet->add(state.m_fMass);
    // Derived data follows the fixed fields at the very end, so readNetState on the other side has
    // to be called after all of those have been taken.
    writeNetState(packet);
    packet->close();
    sendPacket(slot, kAllPeers, kDelivery);
}

bool CPhysicsBody::receiveDescriptionPacket(CNetPacket* packet)
{
    if (!packet)
        return true;
    uint8_t enabled = 0, titleLength = 0, skinLength = 0;
    uint32_t group = 0, infoFlags = 0;
    int32_t renderType = 0;
    char title[256 + 1] = {};
    char skin[255 + 1] = {};
    float centre[3], inertia[3], mass = 0;
    // The buffers are sized for the largest one-byte length: a title of 255 plus its zero takes
    // 256 bytes, a skin name 255, and each buffer has a spare byte.
    if (!packet->take(enabled) || !packet->take(group) || !packet->take(infoFlags) || !packet->take(titleLength) ||
        !packet->take(size_t(titleLength) + 1, title) || !packet->take(skinLength) || !packet->take(skinLength, skin) ||
        !packet->take(renderType))
        return true;
    for (float& v : centre)
        if (!packet->take(v))
            return true;
    for (float& v : inertia)
        if (!packet->take(v))
            return true;
    if (!packet->take(mass))
        return true;
    // Both names end here whatever the sender put in their last byte.
    title[titleLength] = 0;
    skin[skinLength] = 0;

    // The group is stored directly and not through setCollisionGroup, which would mark the copy as
    // changed.
    m_Replication.m_uCollisionGroup = group;
    m_uInfoFlags = infoFlags;
    setTitle(title);
    setSkinName(skin);
    m_iRenderType = renderType;
    // The mass data goes into the received motion state, from which interpolateNetState copies it
    // to the render record once the position is valid.
    SBodyState& received = m_ReplicaMotion.m_Received;
    std::memcpy(received.m_CenterOfMass, centre, sizeof centre);
    std::memcpy(received.m_Inertia, inertia, sizeof inertia);
    received.m_fMass = mass;
    readNetState(packet);
    // The enabled state is switched last, when the rest of the description is in place, and only
    // on a real change.
    if ((enabled != 0) != isEnabled())
        setEnabled(enabled != 0);
    return true;
}

// Object messages, slot 16 ---------------------------------------------------

void CPhysicsBody::sendMessage(CPhysicsBody* target, const SObjectMessage& message)
{
    if (!target)
        return;
    // A target simulated here gets the message by a direct call before this function returns. Only
    // the copy of a remote body needs the packet.
    if (!target->isNetReplica())
    {
        target->receiveCustomMessage(getGID(), &message);
        return;
    }
    const SPacketSlot& slot = *getPacketSlot(BODY_SLOT_MESSAGE);
    if (!slot.packet)
        return;
    // Without data the length is written as 0 whatever the message says, so the receiver does not
    // wait for bytes that are not there.
    const uint32_t length = message.m_pData ? message.m_uLength : 0;
    CNetPacket* packet = slot.packet;
    packet->open();
    packet->add(static_cast<uint32_t>(target->getGID()));
    packet->add(message.m_uKind);
    packet->add(message.m_iParam1);
    packet->add(message.m_iParam2);
    packet->add(length);
    if (!packet->add(length, message.m_pData))
        return; // longer than a packet carries: nothing half-written goes out
    packet->close();
    // The packet goes only to the client whose index is derived from the target's id, unlike the
    // other slots, which go to all peers.
    sendPacket(slot, clientIndexOf(target->getGID()), kDelivery);
}

// Runs on the copy of the sending body, so getGID() names the sender, while the target id is the
// first field of the packet.
bool CPhysicsBody::receiveMessagePacket(CNetPacket* packet)
{
    if (!packet)
        return true;
    uint32_t target = 0;
    if (!packet->take(target))
        return true;
    // The low ten bits of the id are compared with this machine's own network index; a message for
    // a body of another machine is ignored before any lookup.
    if ((target & 0x3FF) != (static_cast<uint32_t>(CGNetIndex::sm_p->get()) & 0x3FF))
        return true;
    CPhysicsBody* body = getOwner() ? dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(static_cast<int32_t>(target))) : nullptr;
    if (!body)
        return true;
    SObjectMessage message;
    uint32_t length = 0;
    // The length is tested against the remaining bytes before the vector is allocated, so a
    // corrupt length costs nothing.
    if (!packet->take(message.m_uKind) || !packet->take(message.m_iParam1) || !packet->take(message.m_iParam2) ||
        !packet->take(length) || length > packet->remaining())
        return true;
    std::vector<uint8_t> data(length);
    if (!packet->take(length, data.data()))
        return true;
    message.m_uLength = length;
    // The pointer refers to the local vector and is valid only during the call below. A handler
    // that needs the data later has to copy it.
    message.m_pData = length ? data.data() : nullptr;
    body->receiveCustomMessage(getGID(), &message);
    return true;
}
} // namespace SimulationSystem
