/*
 * Checks how a body that this peer owns turns its state into network packets, and what a copy of
 * that body makes of those packets. Most tests run the same path: an owner is stepped tick by
 * tick, a recorder keeps the packets it sends, and their bytes are compared with hand-written ones
 * or fed to the receive methods of a copy. The host object stands for the surroundings both sides
 * share: clock, network mode, mission, warnings and requests to attach. Ticks count from 1 and the
 * first tick already sends motion, so the expected send ticks take the form 1, 1 + interval and so
 * on.
 */
#include "objects/BodyReplication.h"

#include "ReplicationTestPeers.h"

#include "objects/Encoders.h"

#include "platform/net/NetIndex.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using namespace SimulationSystem;

namespace
{
// The low 10 bits of an id name the peer and the bits above them the serial, so adding 1024 gives
// the next serial on the same peer: 0x1400 + 1024 = 0x1800.
constexpr int32_t kOwnGid = 5 << 10;       // serial 5 of peer 0
constexpr int32_t kRemoteGid = 9 << 10 | 1; // serial 9 of peer 1

// One tick of an owner's body as the thread runs it.
void step(CPhysicsBody& body)
{
    // The simulation comes first because it advances the tick and fills the record that the send
    // reads. The records are rotated last, after the packet has been built from them.
    body.simulate(0.02f);
    // An attached body takes its place from its parent, so only a root computes its own world
    // transforms here.
    if (!body.getParent())
        body.updateWorldTransforms();
    body.sendNetworkState();
    body.rotateRenderRecords();
}

// The mask follows the tick (4 bytes), country (2), flags (1) and custom data (1), so its low byte
// is at offset 8. The checked access at() makes a packet that is too short fail the test by an
// exception.
uint16_t maskOf(const std::vector<uint8_t>& motion)
{
    return static_cast<uint16_t>(motion.at(8) | motion.at(9) << 8);
}

// Reads a little-endian word. The top byte is widened before its shift, because as a promoted int
// a value of 0x80 or more would run into the sign bit. The caller must make sure that four bytes
// follow the offset.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A coded argument state as a sender writes it, from arrays of any
// lengths (so tests can build blocks that disagree).
std::vector<uint8_t> argState(const std::vector<uint16_t>& ids, const std::vector<uint16_t>& values,
                              const std::vector<uint8_t>& flags, const std::vector<uint8_t>& counters)
{
    // Writes four blocks in the fixed order ids, values, flags, counters, and puts the coded
    // length in front of each. No length is compared with another, which is what lets a test pass
    // three ids with two values.
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    auto block = [&packet](auto& coder, const auto& v) {
        // The byte coder serves two blocks, so each block is opened, closed and added to the
        // packet before the next one starts over in the same coder.
        coder.open(nullptr, 64);
        coder.encode(v.data(), static_cast<uint32_t>(v.size()));
        coder.close();
        packet.add(coder.getDataSize());
        packet.add(coder.getDataSize(), coder.getData());
    };
    CEncoderFELICS<uint16_t, uint32_t> idCoder;
    CEncoderRLE<uint16_t> valueCoder;
    CEncoderFELICS<uint8_t, uint32_t> byteCoder;
    block(idCoder, ids);
    block(valueCoder, values);
    block(byteCoder, flags);
    block(byteCoder, counters);
    return std::vector<uint8_t>(packet.data(), packet.data() + packet.size());
}

// Packs records of 6 bytes, a 16-bit id and a 32-bit value, with no count in front. That is the
// whole layout of a command event packet; a command state packet has the same records behind a
// count word.
std::vector<uint8_t> bytesOf(std::initializer_list<std::pair<uint16_t, uint32_t>> records)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    for (const auto& [id, value] : records)
    {
        packet.add(id);
        packet.add(value);
    }
    return std::vector<uint8_t>(packet.data(), packet.data() + packet.size());
}

// Commands are compared by their raw 32 bits, because the table keeps them in a float field and a
// float comparison would go wrong for patterns such as NaN. A missing command gives 0xDEADBEEF, a
// value no test here sends, so it cannot pass for a command that holds 0.
uint32_t commandBits(const CPhysicsBody& body, int32_t id)
{
    const int i = body.getCommandTable().findIndex(id);
    return i < 0 ? 0xDEADBEEF : std::bit_cast<uint32_t>(body.getCommandTable().value(i).m_fValue);
}
} // namespace

TEST(BodyReplication, RegistersTheSevenSlotsInOrderWithTheirTypes)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody b(host, kOwnGid, "", false, &net);
    // The rows stand in registration order, so a row's index is the slot number expected in the
    // packet header. Slot 16, for example, is the third row and must carry number 2.
    struct
    {
        int slot;
        uint8_t type;
        bool flag;
    } const expected[] = {{20, 2, true}, {19, 1, false}, {16, 4, false}, {22, 1, false},
                          {23, 3, false}, {21, 3, false}, {24, 3, false}};
    EXPECT_EQ(b.body.getHandlerCount(), 7u);
    for (size_t order = 0; order < std::size(expected); ++order)
    {
        const CNetPacket* packet = b.body.getPacketSlot(expected[order].slot)->packet;
        // Stops the test here, since the next checks dereference the packet.
        ASSERT_NE(packet, nullptr) << expected[order].slot;
        // The library numbers slots in registration order.
        EXPECT_EQ(packet->header()->getSlot(), order);
        EXPECT_EQ(packet->header()->getType(), expected[order].type);
        EXPECT_EQ(packet->header()->getFlag(), expected[order].flag);
    }
}

TEST(BodyReplication, NothingIsSentInSinglePlayer)
{
    CReplicationHost host;
    host.networkMode = 0;
    CPacketRecorder net;
    SReplicatedBody b(host, kOwnGid, "", false, &net);
    // A new title would normally bring out a description on tick 2, so 30 silent ticks show that
    // the mode holds back more than motion.
    b.body.setTitle("t");
    for (int i = 0; i < 30; ++i)
        step(b.body);
    EXPECT_TRUE(net.sent.empty());
}

TEST(BodyReplication, MotionPacketTakesTheNarrowestFormOfEachComponent)
{
    struct SCase
    {
        const char* name;
        double position[3];
        float velocity[3];
        float spin[3];
        float orientation[4];
        // Read from the cases: 0x0002 announces the ignore-collision id, 0x0008 << i a wide
        // position component, 0x0040 << i a wide velocity, 0x0200 << i a wide spin and 0x1000 << i
        // a wide orientation component. A resting body has 0x8002 because its w of 1 scales to
        // 32767 and does not fit a byte.
        uint16_t mask;
        // The terms are header, position, velocity, spin and orientation. Position takes 4 bytes
        // per component, or 8 when its size is above 10000; the others take 1, or 2 when the
        // scaled value is outside -127 to 127. An orientation y of 0.0039 scales to 127.79 and
        // already goes wide, although cutting it would give 127.
        size_t size;
    } const cases[] = {
        // tick, country, flags, custom data, mask, ignore-collision id: 14 bytes.
        {"resting", {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}, 0x8002, 14 + 12 + 3 + 3 + 3 + 2},
        {"far in x", {12000, -9999, 10000}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}, 0x800A, 14 + 16 + 3 + 3 + 3 + 2},
        {"far in all", {-10001, 20000, 1e6}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}, 0x803A, 14 + 24 + 3 + 3 + 3 + 2},
        {"velocity 1.27 and 1.28", {0, 0, 0}, {1.27f, 1.28f, -1.28f}, {0, 0, 0}, {0, 0, 0, 1}, 0x8182,
         14 + 12 + 5 + 3 + 3 + 2},
        {"spin", {0, 0, 0}, {0, 0, 0}, {0.126f, -0.128f, 0}, {0, 0, 0, 1}, 0x8402, 14 + 12 + 3 + 4 + 3 + 2},
        {"orientation", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0.0039f, -0.0038f, 0}, 0x3002, 14 + 12 + 3 + 3 + 6},
        {"clamped", {0, 0, 0}, {400, -400, 0}, {40, 0, 0}, {0, 0, 0, 1}, 0x80C2 | 0x0200, 14 + 12 + 5 + 4 + 3 + 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CReplicationHost host;
        CPacketRecorder net;
        SReplicatedBody owner(host, kOwnGid, "", false, &net);
        // The state is put straight into the body before its first tick, so that the one packet
        // sent on that tick describes exactly this case.
        std::memcpy(owner.body.start, c.position, sizeof c.position);
        std::memcpy(owner.body.velocity, c.velocity, sizeof c.velocity);
        std::memcpy(owner.body.spin, c.spin, sizeof c.spin);
        std::memcpy(owner.body.orientation, c.orientation, sizeof c.orientation);
        // The low-pass is already where the body is, so the packet carries
        // exactly these values.
        std::memcpy(owner.body.getReplicaMotion().m_SmoothedVelocity, c.velocity, sizeof c.velocity);
        std::memcpy(owner.body.getReplicaMotion().m_SmoothedSpin, c.spin, sizeof c.spin);
        step(owner.body);
        const auto sent = net.of(owner.body, BODY_SLOT_MOTION);
        ASSERT_EQ(sent.size(), 1u);
        const std::vector<uint8_t>& bytes = sent[0].bytes;
        EXPECT_EQ(sent[0].target, -1);
        EXPECT_EQ(maskOf(bytes), c.mask);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(u32At(bytes, 0), 1u); // tick
        EXPECT_EQ(u32At(bytes, 10), static_cast<uint32_t>(kOwnGid));

        // The copy has the owner's id and is built as a replica, the fourth argument. It shares
        // the host here, which is enough because the packet is handed over directly.
        SReplicatedBody copy(host, kOwnGid, "", true);
        CNetPacket packet = packetOf(bytes);
        EXPECT_TRUE(copy.body.receiveMotionPacket(&packet));
        const SBodyState& got = copy.body.getReplicaMotion().m_Received;
        for (int i = 0; i < 3; ++i)
        {
            const bool wide = c.mask & (0x0008 << i);
            // A narrow position has passed through a float32 and is compared after the same
            // rounding. A wide one travels as a double and must come back exactly.
            EXPECT_EQ(got.m_Position[i], wide ? c.position[i] : static_cast<float>(c.position[i])) << i;
            // Repeats the coding: scale, clamp to 16 bits, cut toward zero, scale back. A velocity
            // of 400 becomes 40000, is clamped to 32767 and arrives as 327.67.
            const float v = std::clamp(c.velocity[i] * 100.0f, -32767.0f, 32767.0f);
            EXPECT_FLOAT_EQ(got.m_Velocity[i], static_cast<float>(static_cast<int16_t>(v)) * 0.01f) << i;
            const float w = std::clamp(c.spin[i] * 1000.0f, -32767.0f, 32767.0f);
            EXPECT_FLOAT_EQ(got.m_AngularVelocity[i], static_cast<float>(static_cast<int16_t>(w)) * 0.001f) << i;
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got.m_Orientation[i], static_cast<float>(static_cast<int16_t>(c.orientation[i] * 32767.0f)) / 32767.0f);
        EXPECT_EQ(copy.body.getReplicaMotion().m_iPacketTick, 1);
    }
}

// Compares one packet byte by byte, with the optional parent and belongs-to fields present and the
// ignore-collision id absent.
TEST(BodyReplication, MotionFieldsOnTheWire)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody parent(host, kOwnGid + 1024, "attach 3 { }\n", false, &net);
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    ASSERT_TRUE(parent.body.attachChild(&owner.body, 3));
    owner.body.getAttr() = SObjectAttr{-2, 0x7000, 0x21, 0x55, 0x9C};
    // With -1 the id is left out of the packet and bit 0x0002 stays clear. The copy must then set
    // its own id field to -1, although a new body starts with its own id there.
    owner.body.setIgnoreCollisionId(-1);
    // Gives the low-pass a value to decay from. The body's own velocity is set as well, but an
    // attached body records zero, so the sent value can only come from this line.
    owner.body.getReplicaMotion().m_SmoothedVelocity[0] = 1.27f;
    owner.body.velocity[0] = 1.27f;
    owner.body.simulate(0.02f);
    owner.body.sendNetworkState();
    const auto sent = net.of(owner.body, BODY_SLOT_MOTION);
    ASSERT_EQ(sent.size(), 1u);
    // An attached body sends a zero state in its site's frame.
    const std::vector<uint8_t> expected = {
        1, 0, 0, 0,             // tick
        0xFE, 0xFF,             // country -2
        0x21, 0x9C,             // flags 0, custom data (flags 1 stays home)
        0x05, 0x80,             // parent, belongs-to, wide w
        0x00, 0x18, 0, 0, 3,    // parent id 0x1800, site 3
        0x00, 0x70, 0, 0,       // belongs-to 0x7000
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // position as float32
        0, 0, 0,                // velocity: the low-pass halves a zero record
        0, 0, 0,                // spin
        0, 0, 0, 0xFF, 0x7F,    // orientation 0, 0, 0, 32767
    };
    // The child's smoothed velocity went 1.27 -> 0.635: 63 in one byte.
    std::vector<uint8_t> want = expected;
    // Index 31 is the first velocity byte: 10 bytes up to the mask, 5 for the parent, 4 for
    // belongs-to and 12 for the position. The smoothed 0.635 scales to 63.5 and is cut to 63.
    want[31] = 63;
    EXPECT_EQ(sent[0].bytes, want);

    SReplicatedBody copy(host, kOwnGid, "", true);
    CNetPacket packet = packetOf(sent[0].bytes);
    copy.body.receiveMotionPacket(&packet);
    EXPECT_EQ(copy.body.getAttr().m_CountryID, -2);
    EXPECT_EQ(copy.body.getAttr().m_Flags0, 0x21);
    // The second flags byte does not travel, so the copy keeps its starting 0 instead of the
    // owner's 0x55.
    EXPECT_EQ(copy.body.getAttr().m_Flags1, 0);
    EXPECT_EQ(copy.body.getAttr().m_CustomData, 0x9C);
    EXPECT_EQ(copy.body.getAttr().m_BelongsToID, 0x7000);
    EXPECT_EQ(copy.body.getIgnoreCollisionId(), -1);
    // The copy has no parent yet: the thread is asked to attach it.
    ASSERT_EQ(host.reattachments.size(), 1u);
    EXPECT_EQ(host.reattachments[0].body, &copy.body);
    EXPECT_EQ(host.reattachments[0].parent, kOwnGid + 1024);
    EXPECT_EQ(host.reattachments[0].site, 3);
    // No velocity is marked as usable for a body that hangs on a parent, even though the packet
    // carried 63 for x.
    EXPECT_EQ(copy.body.getReplicaMotion().m_bHasVelocity, 0);
    // The owner is declared after the parent and is destroyed first, so the link is undone while
    // both bodies still exist.
    parent.body.detachChild(&owner.body);
}

// The first number of sendrate is the interval in ticks for a root body and the second the one for
// an attached body. Both bodies have the same setting, so only the attachment makes the
// difference.
TEST(BodyReplication, MotionGoesOutOnTheSendIntervalOfRootOrAttachedBody)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody parent(host, kOwnGid + 1024, "attach 0 { }\n", false, &net);
    SReplicatedBody root(host, kOwnGid, "sendrate = 10, 30\n", false, &net);
    SReplicatedBody child(host, kOwnGid + 2048, "sendrate = 10, 30\n", false, &net);
    ASSERT_TRUE(parent.body.attachChild(&child.body, 0));
    std::vector<uint32_t> rootTicks, childTicks;
    // 61 ticks reach the third send of the attached body: 1, 1 + 30 and 1 + 60.
    for (int i = 0; i < 61; ++i)
    {
        step(root.body);
        child.body.simulate(0.02f);
        child.body.sendNetworkState();
    }
    for (const auto& s : net.of(root.body, BODY_SLOT_MOTION))
        rootTicks.push_back(u32At(s.bytes, 0));
    for (const auto& s : net.of(child.body, BODY_SLOT_MOTION))
        childTicks.push_back(u32At(s.bytes, 0));
    EXPECT_EQ(rootTicks, (std::vector<uint32_t>{1, 11, 21, 31, 41, 51, 61}));
    EXPECT_EQ(childTicks, (std::vector<uint32_t>{1, 31, 61}));
    // The reported position is taken every tick, sent or not.
    double reported[3];
    ASSERT_TRUE(root.body.getObjPosition(reported));
    parent.body.detachChild(&child.body);
}

TEST(BodyReplication, SpinAndVelocityAreLowPassedEveryTick)
{
    CReplicationHost host;
    CPacketRecorder net;
    // The setting changes the spin alone. Each tick the spin moves a quarter of the way to the
    // record: 0 + 4 * 0.25 = 1, then 1 + 3 * 0.25 = 1.75. The velocity keeps moving half the way:
    // 1, then 1.5.
    SReplicatedBody owner(host, kOwnGid, "NetSpinSmooth = 0.25\n", false, &net);
    owner.body.velocity[1] = 2;
    owner.body.spin[2] = 4;
    step(owner.body);
    step(owner.body);
    EXPECT_FLOAT_EQ(owner.body.getReplicaMotion().m_SmoothedVelocity[1], 1.5f); // 0 -> 1 -> 1.5
    EXPECT_FLOAT_EQ(owner.body.getReplicaMotion().m_SmoothedSpin[2], 1.75f);    // 0 -> 1 -> 1.75
}

TEST(BodyReplication, CentreOfMassMoveSendsTheDescriptionAgain)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    for (int i = 0; i < 3; ++i)
        step(owner.body);
    // The first description goes out on tick 2, so three ticks are enough to see it once and not
    // again.
    ASSERT_EQ(net.of(owner.body, BODY_SLOT_DESCRIPTION).size(), 1u);
    owner.body.centerOfMass[0] = 0.04f; // below 0.05 m: nothing
    for (int i = 0; i < 10; ++i)
        step(owner.body);
    EXPECT_EQ(net.of(owner.body, BODY_SLOT_DESCRIPTION).size(), 1u);
    // The distance counts from the centre last sent, which is still 0 because 0.04 never went out.
    // Measured from 0.04 the move would be only 0.02 and nothing would be sent.
    owner.body.centerOfMass[0] = 0.06f;
    for (int i = 0; i < 10; ++i)
        step(owner.body);
    EXPECT_EQ(net.of(owner.body, BODY_SLOT_DESCRIPTION).size(), 2u);
    // The new reference is stored with the send, and later moves are measured from it.
    EXPECT_FLOAT_EQ(owner.body.getReplication().m_LastSentCenterOfMass[0], 0.06f);
}

TEST(BodyReplication, MotionReceiverContinuityResetAndDisabledCopy)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    owner.body.velocity[0] = 3;
    step(owner.body);
    const std::vector<uint8_t> bytes = net.of(owner.body, BODY_SLOT_MOTION).at(0).bytes;

    SReplicatedBody copy(host, kOwnGid, "", true);
    CPhysicsBody::SReplicaMotion& motion = copy.body.getReplicaMotion();
    CNetPacket first = packetOf(bytes);
    copy.body.receiveMotionPacket(&first);
    EXPECT_TRUE(host.reattachments.empty());
    EXPECT_EQ(motion.m_bHasVelocity, 1);
    EXPECT_EQ(motion.m_bNewPacket, 1);

    // After a loss the next packet restarts the blend at its end.
    host.now = 5;
    // Set by hand here; in the running program interpolateNetState raises it when a copy has been
    // without packets for too long. The packet that follows must clear it.
    motion.m_bResetRequest = 1;
    motion.m_fMeanPacketInterval = 0.2f;
    CNetPacket second = packetOf(bytes);
    copy.body.receiveMotionPacket(&second);
    // The packet itself does carry a velocity of 3. It is marked as absent because there is no
    // continuous motion to blend across the gap.
    EXPECT_EQ(motion.m_bHasVelocity, 0);
    EXPECT_EQ(motion.m_bResetRequest, 0);
    EXPECT_EQ(std::memcmp(&motion.m_Applied, &motion.m_Received, sizeof(SBodyState)), 0);
    EXPECT_FLOAT_EQ(motion.m_SmoothedVelocity[0], motion.m_Received.m_Velocity[0]);
    // The packet time is set back by one mean interval, 5 - 0.2 = 4.8, so that the blend counts as
    // finished as soon as it starts.
    EXPECT_NEAR(motion.m_dLastPacketTime, 4.8, 1e-6);

    // The applied state is the packet before.
    motion.m_Received.m_Position[0] = 77;
    // The 77 marks the received state. A new packet must move that state to the applied one before
    // it writes its own, or the mark would be lost.
    CNetPacket third = packetOf(bytes);
    copy.body.receiveMotionPacket(&third);
    EXPECT_EQ(motion.m_Applied.m_Position[0], 77);

    copy.body.setEnabled(false);
    CNetPacket fourth = packetOf(bytes);
    copy.body.receiveMotionPacket(&fourth);
    // The mark was 1 after the first packet. With the copy disabled it must be down even though a
    // packet has just been handed over.
    EXPECT_EQ(motion.m_bNewPacket, 0);
}

TEST(BodyReplication, ShortMotionPacketChangesNothing)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody parent(host, kOwnGid + 1024, "attach 1 { }\n", false, &net);
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    ASSERT_TRUE(parent.body.attachChild(&owner.body, 1));
    owner.body.getAttr().m_BelongsToID = 4;
    owner.body.simulate(0.02f);
    owner.body.sendNetworkState();
    const std::vector<uint8_t> bytes = net.of(owner.body, BODY_SLOT_MOTION).at(0).bytes;
    // Makes sure the packet has all three optional fields: parent, ignore-collision id and
    // belongs-to. The cuts below then fall inside and between them as well.
    ASSERT_EQ(maskOf(bytes) & 0x0007, 0x0007);

    SReplicatedBody copy(host, kOwnGid, "", true);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        // Taken anew for each length, and compared as raw bytes with the state afterwards, so a
        // field stored before the cut was noticed would show up.
        const CPhysicsBody::SReplicaMotion before = copy.body.getReplicaMotion();
        const SObjectAttr attr = copy.body.getAttr();
        CNetPacket packet = packetOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
        // The receiver returns true for a cut packet too, so its result does not tell whether
        // anything was applied.
        EXPECT_TRUE(copy.body.receiveMotionPacket(&packet));
        EXPECT_EQ(std::memcmp(&before, &copy.body.getReplicaMotion(), sizeof before), 0) << length;
        EXPECT_EQ(std::memcmp(&attr, &copy.body.getAttr(), sizeof attr), 0) << length;
        EXPECT_EQ(copy.body.getIgnoreCollisionId(), kOwnGid) << length;
    }
    EXPECT_TRUE(host.reattachments.empty());
    // A tick no owner's counter reaches is refused as corrupt.
    std::vector<uint8_t> corrupt = bytes;
    // Sets the top byte of the tick, which turns tick 1 into 0x80000001, a negative number when
    // read as a signed 32-bit value. The rest of the packet is intact, so the tick alone must
    // cause the refusal.
    corrupt[3] = 0x80;
    const CPhysicsBody::SReplicaMotion before = copy.body.getReplicaMotion();
    CNetPacket packet = packetOf(corrupt);
    copy.body.receiveMotionPacket(&packet);
    EXPECT_EQ(std::memcmp(&before, &copy.body.getReplicaMotion(), sizeof before), 0);
    parent.body.detachChild(&owner.body);
}

// Every case loses its position and asks for a reset. The cases differ only in whether the host is
// warned as well.
TEST(BodyReplication, CopyLosesItsPositionAfterEightSilentSeconds)
{
    struct SCase
    {
        const char* name;
        int32_t mode;
        bool child, parent, mission;
        const char* config;
        // True only for a root copy that has a child, on the server (mode 1) and during a mission.
        // Beyond that the send interval counts: 51 for the attached interval suppresses the
        // warning, while a root interval of exactly 50 still allows it.
        bool warned;
    } const cases[] = {
        {"root with child on the server", 1, true, false, true, "", true},
        {"on a client", 2, true, false, true, "", false},
        {"without children", 1, false, false, true, "", false},
        {"attached", 1, true, true, true, "", false},
        {"between missions", 1, true, false, false, "", false},
        {"attached interval above 50", 1, true, false, true, "sendrate = 10, 51\n", false},
        {"interval 50", 1, true, false, true, "sendrate = 50, 5\n", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CReplicationHost host;
        host.networkMode = c.mode;
        host.hasMission = c.mission;
        CPacketRecorder net;
        // Plays the body on the other peer. It has the same id as the copy below but is built as
        // an owner, so that it yields a real motion packet.
        SReplicatedBody owner(host, kRemoteGid, c.config, false, &net);
        step(owner.body);
        const std::vector<uint8_t> bytes = net.of(owner.body, BODY_SLOT_MOTION).at(0).bytes;

        std::string text = std::string(c.config) + "attach 1 { }\n";
        SReplicatedBody copy(host, kRemoteGid, text.c_str(), true);
        SReplicatedBody other(host, kRemoteGid + 1024, "attach 1 { }\n", true);
        SReplicatedBody parent(host, kRemoteGid + 2048, "attach 1 { }\n", true);
        if (c.child)
            copy.body.attachChild(&other.body, 1);
        if (c.parent)
            parent.body.attachChild(&copy.body, 1);
        CNetPacket packet = packetOf(bytes);
        copy.body.receiveMotionPacket(&packet);
        // Applies the packet once at the starting time, so the position is valid before the
        // silence begins.
        copy.body.interpolateNetState(copy.body.getWriteRecord());
        ASSERT_TRUE(copy.body.isPositionValid());

        host.now = 8.0;
        copy.body.interpolateNetState(copy.body.getWriteRecord());
        EXPECT_TRUE(copy.body.isPositionValid()); // 8 s is not more than 8 s
        host.now = 8.02;
        copy.body.interpolateNetState(copy.body.getWriteRecord());
        EXPECT_FALSE(copy.body.isPositionValid());
        EXPECT_EQ(copy.body.getReplicaMotion().m_bResetRequest, 1);
        // Interpolates a second time past the limit. At most one warning may be there after both
        // calls, so it must not be repeated every tick.
        host.now = 12;
        copy.body.interpolateNetState(copy.body.getWriteRecord());
        ASSERT_EQ(host.warnings.size(), c.warned ? 1u : 0u);
        if (c.warned)
        {
            EXPECT_EQ(host.warnings[0].text, "No position data on server from user");
            EXPECT_EQ(host.warnings[0].object, &copy.body);
        }
        if (c.child)
            copy.body.detachChild(&other.body);
        if (c.parent)
            parent.body.detachChild(&copy.body);
    }
}

TEST(BodyReplication, CopyTakesMassPropertiesFromTheDescriptionAndDrawsOutlines)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    owner.body.centerOfMass[1] = 0.5f;
    owner.body.mass = 1200;
    // The first tick gives the motion packet and the second the description; the copy needs both.
    for (int i = 0; i < 2; ++i)
        step(owner.body);
    // The shape set is loaded with the recording outliner before the copy
    // asks for it, so that it keeps it.
    const std::string shape = shape_files::boxPath(0, 0, 0, 1, 1, 1, "replica");
    shape_files::CRecordingOutliner& outliner = shape_files::CRecordingOutliner::instance();
    Collision::CConvexLibrary::instance()->loadShapes(&outliner, shape, nullptr);
    // Drops the colours recorded while the shapes were loaded, so that the count below holds only
    // what the interpolation draws.
    outliner.colours.clear();
    SReplicatedBody copy(host, kOwnGid, ("collisionbody = " + shape + "\n").c_str(), true);
    CNetPacket motion = packetOf(net.of(owner.body, BODY_SLOT_MOTION).at(0).bytes);
    CNetPacket description = packetOf(net.of(owner.body, BODY_SLOT_DESCRIPTION).at(0).bytes);
    copy.body.receiveMotionPacket(&motion);
    copy.body.receiveDescriptionPacket(&description);
    host.outlines = true;
    // The record is filled from the received state: motion came with one packet, mass, inertia and
    // centre of mass with the other.
    SBodyRenderRecord& out = copy.body.getWriteRecord();
    copy.body.interpolateNetState(out);
    EXPECT_FLOAT_EQ(out.m_State.m_CenterOfMass[1], 0.5f);
    EXPECT_FLOAT_EQ(out.m_State.m_fMass, 1200);
    EXPECT_FLOAT_EQ(out.m_State.m_Inertia[0], 1000000);
    const size_t lines = outliner.colours.size();
    ASSERT_GT(lines, 0u);
    for (const Collision::Vec4f& colour : outliner.colours)
        EXPECT_EQ(colour, Collision::Vec4f(1, 1, 1, 1));
    // With outlines off the recorder must stay as it is, so the line count is compared with the
    // one before.
    host.outlines = false;
    copy.body.interpolateNetState(out);
    EXPECT_EQ(outliner.colours.size(), lines);
}

// Covers both the pace of each send class and the change an argument needs before it is sent
// again. The last tick, 26, is the second look at class 0x0004 and shows that an unchanged value
// stays at home.
TEST(BodyReplication, ArgumentEventsBySendClass)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    // Class 0x0010 is looked at every 5th tick; class 0x0004 every 25th.
    float fast = 0.5f;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> sent;
    for (int tick = 1; tick <= 26; ++tick)
    {
        // Tick 6 compares 0.504 with the 0.5 sent on tick 1. On tick 11 the value is 0.506 and the
        // comparison is still with 0.5, since 0.504 never went out; against 0.504 the step of
        // 0.002 would be too small.
        if (tick == 3)
            fast = 0.504f; // 0.004 away: not sent on tick 6
        if (tick == 8)
            fast = 0.506f; // 0.006 away from 0.5: sent on tick 11
        owner.body.addPendingArg(7, fast, 0x0010 | ANIMVAL_LINEAR);
        owner.body.addPendingArg(9, 1.5f, 0x0004); // sent clamped to 1
        owner.body.addPendingArg(11, 0.25f, 0x0001); // not replicated
        net.clear();
        step(owner.body);
        // Each packet is split into whole 4-byte words, one per argument, and stored with its
        // tick, so that a send on a wrong tick shows as well as a wrong value.
        for (const auto& s : net.of(owner.body, BODY_SLOT_ARG_EVENTS))
        {
            std::vector<uint32_t> words;
            for (size_t at = 0; at + 4 <= s.bytes.size(); at += 4)
                words.push_back(u32At(s.bytes, at));
            sent.push_back({static_cast<uint32_t>(tick), words});
        }
    }
    // A word holds the id in its upper half, then 0x8000 for a linear value and 14 bits of value.
    // Here 0.5 * 16383 is cut to 8191, which gives 0x00079FFF.
    const uint32_t v05 = 7u << 16 | 0x8000 | static_cast<uint32_t>(0.5f * 16383);
    const uint32_t v0506 = 7u << 16 | 0x8000 | static_cast<uint32_t>(0.506f * 16383);
    // The 1.5 is clamped to 1 and becomes the full 16383. This argument has no interpolation flag,
    // so the two bits above the value stay clear.
    const uint32_t one = 9u << 16 | 16383;
    const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> expected = {
        {1, {v05, one}}, {11, {v0506}}};
    EXPECT_EQ(sent, expected);
}

TEST(BodyReplication, ArgumentEventsGoInPacketsOfSixtyFourBytes)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    // Twenty words make 80 bytes, which must split into 64 and 16.
    for (int id = 1; id <= 20; ++id)
        owner.body.addPendingArg(id, 0.5f, 0x0008);
    step(owner.body);
    const auto sent = net.of(owner.body, BODY_SLOT_ARG_EVENTS);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes.size(), 64u);
    EXPECT_EQ(sent[1].bytes.size(), 16u);

    // The copy takes a packet of up to 16 values, and later values win.
    SReplicatedBody copy(host, kOwnGid, "", true);
    CNetPacket first = packetOf(sent[0].bytes);
    copy.body.receiveArgEventsPacket(&first);
    // One word more than the 16 allowed, 68 bytes in all. The packet is refused as a whole instead
    // of being cut to its first 16 values, and the 16 values received earlier stay.
    std::vector<uint8_t> seventeen = sent[0].bytes;
    seventeen.insert(seventeen.end(), sent[1].bytes.begin(), sent[1].bytes.begin() + 4);
    CNetPacket tooMany = packetOf(seventeen);
    copy.body.receiveArgEventsPacket(&tooMany);
    EXPECT_EQ(copy.body.getReplication().m_ReceivedArgEvents.size(), 16);
    // Argument 3 again, now with 0x4000 for a cyclic value. It must replace both the value and the
    // flags that came with the first packet.
    const uint32_t later = 3u << 16 | 0x4000 | 8191;
    CNetPacket update = packetOf({static_cast<uint8_t>(later), static_cast<uint8_t>(later >> 8),
                                  static_cast<uint8_t>(later >> 16), static_cast<uint8_t>(later >> 24), 0xAA});
    copy.body.receiveArgEventsPacket(&update); // the odd byte is no value
    // A value added locally for an argument that has also been received. The table must end up
    // with this one and its flags.
    copy.body.addPendingArg(5, 0.75f, 0x0200);
    CPhysicsBody::TArgTable table;
    // Merges the received values with the local ones and empties the received list. Arguments 3
    // and 5 were already among the 16, so the table does not grow.
    copy.body.collectAnimArgs(table);
    EXPECT_EQ(table.size(), 16);
    EXPECT_EQ(copy.body.getReplication().m_ReceivedArgEvents.size(), 0);
    const SAnimationVal& three = table.value(table.findIndex(3));
    EXPECT_FLOAT_EQ(three.m_fValue, 8191.0f / 16383.0f);
    EXPECT_EQ(three.m_uFlags, ANIMVAL_CYCLIC);
    const SAnimationVal& five = table.value(table.findIndex(5));
    EXPECT_FLOAT_EQ(five.m_fValue, 0.75f);
    EXPECT_EQ(five.m_uFlags, 0x0200);
}

// Follows the pace of the state packets over 270 ticks. The interval grows with a send and falls
// back to 10 after a long quiet time, and a state is due when the tick less 1 is a multiple of it.
TEST(BodyReplication, ArgumentStateConfirmsEventsAndBacksOff)
{
    SQuietConsole console;
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    std::vector<uint32_t> stateTicks;
    std::vector<int32_t> intervals;
    for (int tick = 1; tick <= 270; ++tick)
    {
        owner.body.addPendingArg(4, 0.25f, 0x0002 | 0x0008); // an event, confirmed later
        owner.body.addPendingArg(6, tick < 150 ? 0.5f : 0.75f, 0x0002); // state only
        net.clear();
        step(owner.body);
        if (!net.of(owner.body, BODY_SLOT_ARG_STATE).empty())
        {
            stateTicks.push_back(static_cast<uint32_t>(tick));
            // Read after the send, so each entry is already the interval that applies to the next
            // state: a send at 10 leaves 20, while a send at 20 leaves 25 and not 40.
            intervals.push_back(owner.body.getReplication().m_iArgStateInterval);
        }
    }
    // Tick 1: argument 6 is new. After 100 quiet ticks the interval falls
    // back to 10, and tick 111 confirms the event of argument 4. Argument 6
    // changes at 150 and goes on the next state tick, 161.
    EXPECT_EQ(stateTicks, (std::vector<uint32_t>{1, 111, 161}));
    EXPECT_EQ(intervals, (std::vector<int32_t>{20, 20, 25}));
    // The last state went out on tick 161 and tick 270 is more than 100 ticks later, so the
    // interval has dropped from 25 again.
    EXPECT_EQ(owner.body.getReplication().m_iArgStateInterval, 10); // more than 100 quiet ticks
    const SArgSendMark& confirmed = owner.body.getReplication().m_ArgMarks.at(0);
    // A tick of -1 means that no event is waiting for confirmation any more.
    EXPECT_EQ(confirmed.m_iEventTick, -1);
    EXPECT_EQ(confirmed.m_uCounter, 0);
}

TEST(BodyReplication, ArgumentStateCarriesCodedBlocksThatACopyApplies)
{
    SQuietConsole console;
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    owner.body.addPendingArg(40, 0.5f, 0x0002 | ANIMVAL_LINEAR);
    owner.body.addPendingArg(41, 1.0f, 0x0002 | ANIMVAL_CYCLIC);
    step(owner.body);
    const auto sent = net.of(owner.body, BODY_SLOT_ARG_STATE);
    ASSERT_EQ(sent.size(), 1u);
    // The state uses 16 bits per value, so 0.5 * 65535 is cut to 32767. The flag bytes are the
    // class bit 0x02 together with 0x01 for linear or 0x80 for cyclic. A counter of 255 goes with
    // values that had no event before them.
    EXPECT_EQ(sent[0].bytes, argState({40, 41}, {32767, 65535}, {0x03, 0x82}, {255, 255}));

    SReplicatedBody copy(host, kOwnGid, "", true);
    CNetPacket packet = packetOf(sent[0].bytes);
    copy.body.receiveArgStatePacket(&packet);
    ASSERT_EQ(copy.body.getReplication().m_ReceivedArgEvents.size(), 2);
    const SAnimationVal a = unpackArgValue(copy.body.getReplication().m_ReceivedArgEvents[0]);
    EXPECT_EQ(a.m_iId, 40);
    // The value was coded with 16 bits and is then kept with 14, so it comes back close to 0.5 but
    // not equal; one step of 1 / 16383 is about 0.00006.
    EXPECT_NEAR(a.m_fValue, 0.5f, 1e-4);
    // Only the kind of interpolation survives on the copy. The class bit 0x0002, which steers the
    // owner's sending, is gone.
    EXPECT_EQ(a.m_uFlags, ANIMVAL_LINEAR);
    const SAnimationVal b = unpackArgValue(copy.body.getReplication().m_ReceivedArgEvents[1]);
    EXPECT_EQ(b.m_iId, 41);
    EXPECT_FLOAT_EQ(b.m_fValue, 1.0f);
    EXPECT_EQ(b.m_uFlags, ANIMVAL_CYCLIC);
    ASSERT_EQ(console.lines.size(), 1u);
    // The reported size leaves out 16 bytes, which fits the four block lengths at 4 bytes each.
    EXPECT_EQ(console.lines[0], "Received anim states: 2 (" + std::to_string(sent[0].bytes.size() - 16) + " bytes)\n");
}

// The copy remembers the counter last applied for an argument. A state with the same counter again
// is skipped, while 255 stands outside this rule and is applied each time it comes.
TEST(BodyReplication, ArgumentStateCountersSkipWhatWasApplied)
{
    SQuietConsole console;
    CReplicationHost host;
    SReplicatedBody copy(host, kOwnGid, "", true);
    struct
    {
        uint8_t counter;
        int applied;
    } const steps[] = {{255, 1}, {255, 1}, {7, 1}, {7, 0}, {8, 1}, {8, 0}, {255, 1}};
    for (const auto& s : steps)
    {
        // Emptied before each packet, so that the size tells whether this one packet was applied.
        // The remembered counter lives elsewhere and survives.
        copy.body.getReplication().m_ReceivedArgEvents.clear();
        CNetPacket packet = packetOf(argState({12}, {100}, {0}, {s.counter}));
        copy.body.receiveArgStatePacket(&packet);
        EXPECT_EQ(copy.body.getReplication().m_ReceivedArgEvents.size(), s.applied) << int(s.counter);
    }
}

TEST(BodyReplication, ArgumentStateWithBlocksThatDisagreeIsDropped)
{
    SQuietConsole console;
    CReplicationHost host;
    SReplicatedBody copy(host, kOwnGid, "", true);
    // One entry more than a state may hold. All four blocks agree in this case, so the capacity
    // alone must cause the refusal.
    const std::vector<uint16_t> many(SBodyReplication::kArgStateCapacity + 1, 3);
    const std::vector<uint8_t> manyBytes(many.size(), 0);
    struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // The number of ids as the error line prints it, also when another block is the one that
        // differs.
        int ids;
    } const cases[] = {
        {"fewer values", argState({1, 2, 3}, {5, 5}, {0, 0, 0}, {255, 255, 255}), 3},
        {"fewer flags", argState({1, 2, 3}, {5, 5, 5}, {0, 0}, {255, 255, 255}), 3},
        // Three equal counts alone would pair id 3 with a stale counter.
        {"fewer counters", argState({1, 2, 3}, {5, 5, 5}, {0, 0, 0}, {255, 255}), 3},
        {"beyond the capacity", argState(many, many, manyBytes, manyBytes),
         static_cast<int>(SBodyReplication::kArgStateCapacity + 1)},
    };
    for (const auto& c : cases)
    {
        console.lines.clear();
        CNetPacket packet = packetOf(c.bytes);
        copy.body.receiveArgStatePacket(&packet);
        EXPECT_EQ(copy.body.getReplication().m_ReceivedArgEvents.size(), 0) << c.name;
        ASSERT_EQ(console.lines.size(), 1u) << c.name;
        EXPECT_EQ(console.lines[0], "Error!!! Can not parse received anim states: " + std::to_string(c.ids) + "\n") << c.name;
    }
    // A packet cut anywhere applies nothing.
    const std::vector<uint8_t> good = argState({1, 2}, {5, 6}, {0, 0}, {255, 255});
    // Runs over every shorter length, from an empty packet to one missing its last byte, so cuts
    // fall in the lengths as well as in the coded data.
    for (size_t length = 0; length < good.size(); ++length)
    {
        CNetPacket packet = packetOf(std::vector<uint8_t>(good.begin(), good.begin() + length));
        copy.body.receiveArgStatePacket(&packet);
        EXPECT_EQ(copy.body.getReplication().m_ReceivedArgEvents.size(), 0) << length;
    }
}

// Separates the two ways a command travels: as an event when its class is due, or inside a state
// that lists every command flagged 0x0002 as soon as one of them changes.
TEST(BodyReplication, CommandEventsAndFullStateByFlags)
{
    SQuietConsole console;
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    owner.body.setCommandValue(100, 0x11111111, 0x0002);            // state
    owner.body.setCommandValue(101, 0x22222222, 0x0002 | 0x0010);   // state: never an event
    owner.body.setCommandValue(102, 0x33333333, 0x0010);            // event every 10 ticks
    owner.body.setCommandValue(103, 0x44444444, 0x0040 | 0x0008);   // only under a copied parent
    owner.body.setCommandValue(104, 0x55555555, 0x0100);            // not replicated
    struct SSent
    {
        int tick;
        std::vector<uint8_t> events, state;
    };
    std::vector<SSent> sent;
    for (int tick = 1; tick <= 21; ++tick)
    {
        // The later call passes flags 0, yet the command keeps its class, since its new value
        // still goes out as an event on tick 11. Class 0x0010 is looked at on ticks 1, 11 and 21,
        // so a change on tick 5 has to wait.
        if (tick == 5)
            owner.body.setCommandValue(102, 0x33330000, 0);
        if (tick == 15)
            owner.body.setCommandValue(101, 0x22220000, 0);
        net.clear();
        step(owner.body);
        const auto events = net.of(owner.body, BODY_SLOT_CMD_EVENTS);
        const auto state = net.of(owner.body, BODY_SLOT_CMD_STATE);
        if (!events.empty() || !state.empty())
            sent.push_back({tick, events.empty() ? std::vector<uint8_t>{} : events[0].bytes,
                            state.empty() ? std::vector<uint8_t>{} : state[0].bytes});
    }
    // The first word counts 16-bit words including itself: 1 + 2 records * 3 words = 7. Each
    // record is an id and a 32-bit value, low byte first.
    const std::vector<uint8_t> fullState = {7, 0, 100, 0, 0x11, 0x11, 0x11, 0x11, 101, 0, 0x22, 0x22, 0x22, 0x22};
    std::vector<uint8_t> changedState = fullState;
    // Offsets 10 and 11 are the low half of the second value, after the count (2 bytes), the first
    // record (6) and the second id (2). The unchanged command 100 is sent again with it.
    changedState[10] = changedState[11] = 0;
    // Exactly three ticks sent something, so the look at command 102 on tick 21 found nothing new
    // and stayed silent.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].tick, 1);
    EXPECT_EQ(sent[0].events, bytesOf({{102, 0x33333333}}));
    EXPECT_EQ(sent[0].state, fullState);
    EXPECT_EQ(sent[1].tick, 11);
    EXPECT_EQ(sent[1].events, bytesOf({{102, 0x33330000}}));
    EXPECT_TRUE(sent[1].state.empty());
    EXPECT_EQ(sent[2].tick, 15); // the state interval has shrunk back to 1 by then
    EXPECT_TRUE(sent[2].events.empty());
    EXPECT_EQ(sent[2].state, changedState);

    // The copy takes both; a command new to it has flags 0.
    SReplicatedBody copy(host, kOwnGid, "", true);
    // The copy already knows this command under its own flags. The event must change the value and
    // mark it as changed, but leave the 0x0010 in place.
    copy.body.setCommandValue(102, 1, 0x0010);
    CNetPacket events = packetOf(sent[1].events);
    CNetPacket state = packetOf(sent[2].state);
    copy.body.receiveCommandEventsPacket(&events);
    copy.body.receiveCommandStatePacket(&state);
    EXPECT_EQ(commandBits(copy.body, 102), 0x33330000u);
    EXPECT_TRUE(copy.body.isCommandChanged(102));
    EXPECT_EQ(commandBits(copy.body, 100), 0x11111111u);
    EXPECT_EQ(commandBits(copy.body, 101), 0x22220000u);
    EXPECT_EQ(copy.body.getCommandTable().value(copy.body.getCommandTable().findIndex(101)).m_uFlags, 0);
    EXPECT_EQ(copy.body.getCommandTable().value(copy.body.getCommandTable().findIndex(102)).m_uFlags, 0x0010);
    EXPECT_EQ(console.lines, (std::vector<std::string>{"Received commands states: 2\n"}));
}

TEST(BodyReplication, CommandStateIntervalDoublesAndShrinks)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    std::vector<int> ticks;
    // The end of the expected row, traced: the send on tick 11 doubles 5 to 10, ticks 12 and 16
    // take it to 8, and 11 + 8 = 19. That send doubles 8 to 16, ticks 20, 24 and 28 take it to 13,
    // and 19 + 13 = 32.
    for (int tick = 1; tick <= 40; ++tick)
    {
        // The value differs on every tick, so there is always something to send and only the
        // interval decides the ticks.
        owner.body.setCommandValue(200, static_cast<uint32_t>(tick), 0x0002); // changes every tick
        net.clear();
        step(owner.body);
        if (!net.of(owner.body, BODY_SLOT_CMD_STATE).empty())
            ticks.push_back(tick);
    }
    // Each send doubles the interval (2, 4, ...), every fourth tick takes
    // one off: 1 +2 = 3, 4 -1 = 3 -> 6, 6 +6 -2 = 10 -> 11 ...
    EXPECT_EQ(ticks, (std::vector<int>{1, 3, 6, 11, 19, 32}));
}

TEST(BodyReplication, CommandEventsUnderACopiedParentAndInPacketsOfNinetySixBytes)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody parent(host, kRemoteGid, "attach 0 { }\n", true);
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    // 0x0040 limits the commands to a body under a copied parent, and 0x0020 gives the class that
    // is looked at every 50 ticks. Seventeen records of 6 bytes make 102, six more than a packet
    // takes.
    for (int id = 1; id <= 17; ++id)
        owner.body.setCommandValue(id, 1, 0x0040 | 0x0020);
    // Tick 1 is a look for this class, but the body has no parent yet, so nothing may go out.
    step(owner.body);
    EXPECT_TRUE(net.of(owner.body, BODY_SLOT_CMD_EVENTS).empty());
    ASSERT_TRUE(parent.body.attachChild(&owner.body, 0));
    // The parent arrives after the look on tick 1, so the commands wait for the next one on tick
    // 51.
    for (int tick = 2; tick <= 51; ++tick)
        step(owner.body);
    const auto sent = net.of(owner.body, BODY_SLOT_CMD_EVENTS);
    ASSERT_EQ(sent.size(), 2u); // on tick 51, the first of class 0x0020 under the parent
    EXPECT_EQ(sent[0].bytes.size(), 96u);
    EXPECT_EQ(sent[1].bytes.size(), 6u);
    parent.body.detachChild(&owner.body);
}

TEST(BodyReplication, ShortCommandPacketsApplyOnlyWholeRecords)
{
    SQuietConsole console;
    CReplicationHost host;
    SReplicatedBody copy(host, kOwnGid, "", true);
    std::vector<uint8_t> events = bytesOf({{1, 10}, {2, 20}});
    // Leaves 11 of 12 bytes: one whole record and a second one that lacks its last byte.
    events.resize(events.size() - 1);
    CNetPacket e = packetOf(events);
    copy.body.receiveCommandEventsPacket(&e);
    EXPECT_EQ(copy.body.getCommandTable().size(), 1);
    // A state announcing more records than it holds stops at the end.
    std::vector<uint8_t> state = {10, 0};
    // The count of 10 words announces (10 - 1) / 3 = 3 records, but only 10 record bytes follow.
    // Command 5 is whole; command 6 has its id and half of its value and must not enter the table.
    const std::vector<uint8_t> records = bytesOf({{5, 50}, {6, 60}});
    state.insert(state.end(), records.begin(), records.end() - 2);
    CNetPacket s = packetOf(state);
    copy.body.receiveCommandStatePacket(&s);
    EXPECT_EQ(commandBits(copy.body, 5), 50u);
    EXPECT_EQ(copy.body.getCommandTable().findIndex(6), -1);
    CNetPacket empty = packetOf({});
    copy.body.receiveCommandStatePacket(&empty);
    copy.body.receiveCommandEventsPacket(&empty);
    // Commands 1 and 5 are the only ones in the table; the two empty packets have added nothing.
    EXPECT_EQ(copy.body.getCommandTable().size(), 2);
}

TEST(BodyReplication, FullCommandStateTooLongForOnePacketKeepsItsFirstWholeRecords)
{
    SQuietConsole console;
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    // 21845 records make a stream of 65536 words: one more than the count
    // word holds, and twice what a packet carries.
    constexpr int kCommands = 21845;
    // The stream would need 1 + 21845 * 3 = 65536 words. Values of three times the id let the last
    // record kept be checked against its own id.
    for (int id = 1; id <= kCommands; ++id)
        owner.body.setCommandValue(id, static_cast<uint32_t>(id) * 3u, 0x0002);
    step(owner.body);
    const auto sent = net.of(owner.body, BODY_SLOT_CMD_STATE);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& bytes = sent[0].bytes;
    ASSERT_GE(bytes.size(), 2u);
    const size_t words = bytes[0] | bytes[1] << 8;
    // The count names exactly the words the packet carries, all whole records.
    EXPECT_EQ(words * 2, bytes.size());
    // The count word is taken off first; what remains must divide into records of three words, or
    // the copy would read a cut one.
    EXPECT_EQ((words - 1) % 3, 0u);
    ASSERT_GT(words, 1u);

    SReplicatedBody copy(host, kOwnGid, "", true);
    CNetPacket state = packetOf(bytes);
    copy.body.receiveCommandStatePacket(&state);
    const int records = static_cast<int>((words - 1) / 3);
    EXPECT_EQ(copy.body.getCommandTable().size(), records);
    // Together with the table size this shows that the records kept are the first ones in order,
    // up to the last.
    EXPECT_EQ(commandBits(copy.body, records), static_cast<uint32_t>(records) * 3u);
}

TEST(BodyReplication, DescriptionLayoutAndWhatACopyMakesOfIt)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    owner.body.setTitle("Hurricane");
    owner.body.setSkinName("desert");
    owner.body.setInfoFlags(0x0A0B0C0D);
    owner.body.setCollisionGroup(7);
    owner.body.setRenderType(31);
    owner.body.centerOfMass[2] = 2;
    owner.body.mass = 3;
    step(owner.body); // tick 1: not yet
    EXPECT_TRUE(net.of(owner.body, BODY_SLOT_DESCRIPTION).empty());
    step(owner.body);
    step(owner.body); // sent once; the mark is cleared
    const auto sent = net.of(owner.body, BODY_SLOT_DESCRIPTION);
    ASSERT_EQ(sent.size(), 1u);
    // The enabled mark, the collision group, the info flags and the length of the title, which
    // does not count its terminator: 1 + 4 + 4 + 1 = 10 bytes before the text.
    std::vector<uint8_t> expected = {1, 7, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 9};
    for (char ch : std::string("Hurricane"))
        expected.push_back(static_cast<uint8_t>(ch));
    // The title is followed by a zero byte. The skin name after it has a length byte but no
    // terminator, so the two texts are not laid out alike.
    expected.push_back(0);
    expected.push_back(6);
    for (char ch : std::string("desert"))
        expected.push_back(static_cast<uint8_t>(ch));
    // Centre of mass, then three inertia values, then the mass. They follow the render type, which
    // takes 4 bytes.
    const float floats[] = {0, 0, 2, 1000000, 1000000, 1000000, 3};
    expected.insert(expected.end(), {31, 0, 0, 0});
    for (float f : floats)
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<uint8_t>(std::bit_cast<uint32_t>(f) >> (8 * i)));
    EXPECT_EQ(sent[0].bytes, expected);

    SReplicatedBody copy(host, kOwnGid, "", true);
    copy.body.setName("copy");
    CNetPacket packet = packetOf(sent[0].bytes);
    copy.body.receiveDescriptionPacket(&packet);
    EXPECT_STREQ(copy.body.getTitle().c_str(), "Hurricane");
    EXPECT_STREQ(copy.body.getDisplayName().c_str(), "copy;Hurricane");
    EXPECT_STREQ(copy.body.getSkinName().c_str(), "desert");
    EXPECT_EQ(copy.body.getInfoFlags(), 0x0A0B0C0Du);
    EXPECT_EQ(copy.body.getCollisionGroup(), 7u);
    EXPECT_EQ(copy.body.getRenderType(), 31);
    EXPECT_FLOAT_EQ(copy.body.getReplicaMotion().m_Received.m_CenterOfMass[2], 2);
    EXPECT_FLOAT_EQ(copy.body.getReplicaMotion().m_Received.m_fMass, 3);
    EXPECT_TRUE(copy.body.isEnabled());

    // Disabling goes out and disables the copy.
    owner.body.setEnabled(false);
    net.clear();
    // Sent without another simulated tick: the change of the enabled state alone brings the
    // description out on the next send.
    owner.body.sendNetworkState();
    CNetPacket disabled = packetOf(net.of(owner.body, BODY_SLOT_DESCRIPTION).at(0).bytes);
    copy.body.receiveDescriptionPacket(&disabled);
    EXPECT_FALSE(copy.body.isEnabled());
}

TEST(BodyReplication, LongNamesAndShortDescriptions)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody owner(host, kOwnGid, "", false, &net);
    // Both texts are longer than a length byte can tell, so the sender cuts each to 255
    // characters.
    owner.body.setTitle(std::string(300, 't').c_str());
    owner.body.setSkinName(std::string(256, 's').c_str());
    for (int i = 0; i < 2; ++i)
        step(owner.body);
    const std::vector<uint8_t> bytes = net.of(owner.body, BODY_SLOT_DESCRIPTION).at(0).bytes;
    // In total 554 bytes: the fixed part, 255 title characters and their terminator, the skin
    // length, 255 skin characters, the render type and seven floats.
    EXPECT_EQ(bytes.size(), 10u + 256 + 1 + 255 + 4 + 28);

    SReplicatedBody copy(host, kOwnGid, "", true);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        CNetPacket packet = packetOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
        copy.body.receiveDescriptionPacket(&packet);
        ASSERT_STREQ(copy.body.getTitle().c_str(), "") << length;
        // The group stands near the start of the packet, so a receiver that stored fields while
        // reading would show it here long before the end. -98 is the group a new body starts with.
        ASSERT_EQ(copy.body.getCollisionGroup(), static_cast<uint32_t>(-98)) << length;
    }
    // A title whose last byte is no terminator still ends at its length.
    std::vector<uint8_t> unterminated = bytes;
    // Offset 265 is the title's terminator, behind the 10 fixed bytes and 255 characters. The skin
    // name that follows must still be read from the right place.
    unterminated[10 + 255] = 'x';
    CNetPacket packet = packetOf(unterminated);
    copy.body.receiveDescriptionPacket(&packet);
    EXPECT_EQ(std::string(copy.body.getTitle().c_str()), std::string(255, 't'));
    EXPECT_EQ(std::string(copy.body.getSkinName().c_str()), std::string(255, 's'));
}

TEST(BodyReplication, ObjectMessagesLocalAndRemote)
{
    CReplicationHost host;
    CPacketRecorder net;
    SReplicatedBody sender(host, kOwnGid, "", false, &net);
    SReplicatedBody local(host, kOwnGid + 1024, "", false);
    SReplicatedBody remote(host, kRemoteGid, "", true);
    const uint8_t data[] = {1, 2, 3};
    SObjectMessage message{3, data, 4000, -5, 6};

    // A null target is ignored: neither a delivery nor a packet comes from it.
    sender.body.sendMessage(nullptr, message);
    sender.body.sendMessage(&local.body, message);
    ASSERT_EQ(local.body.messages.size(), 1u);
    EXPECT_EQ(local.body.messages[0].sender, kOwnGid);
    EXPECT_EQ(local.body.messages[0].data, std::vector<uint8_t>(data, data + 3));
    EXPECT_TRUE(net.sent.empty()); // a local target never touches the network

    sender.body.sendMessage(&remote.body, message);
    const auto sent = net.of(sender.body, BODY_SLOT_MESSAGE);
    ASSERT_EQ(sent.size(), 1u);
    // The packet goes to one peer and not to all (-1). The peer number comes from the low 10 bits
    // of the target's id, here 1.
    EXPECT_EQ(sent[0].target, 1);
    // Five words, low byte first, and then the data: target id 0x2401, kind 4000 (0x0FA0), the two
    // parameters -5 and 6, and the data length 3. The sender is not among them; the receiving copy
    // supplies it from its own id.
    const std::vector<uint8_t> expected = {0x01, 0x24, 0, 0, 0xA0, 0x0F, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF,
                                           6,    0,    0, 0, 3,    0,    0, 0, 1,    2,    3};
    EXPECT_EQ(sent[0].bytes, expected);

    // On peer 1 the sender's copy hands it to the addressed body.
    CReplicationHost peer1;
    SReplicatedBody senderCopy(peer1, kOwnGid, "", true);
    SReplicatedBody target(peer1, kRemoteGid, "", false);
    // Lets the process count as peer 1 for the receiving half. The previous index is kept and put
    // back before the last packet.
    CNetIndex index1(1);
    CNetIndex* saved = CGNetIndex::sm_p;
    CGNetIndex::sm_p = &index1;
    CNetPacket packet = packetOf(expected);
    senderCopy.body.receiveMessagePacket(&packet);
    // The target has the right id but is found through the host's list, which does not hold it
    // yet, so the message is dropped.
    EXPECT_TRUE(target.body.messages.empty()); // not in the thread's object list
    peer1.add(&target.body);
    // A message cut in its header or in its data must not be delivered, not even with the bytes
    // that did arrive.
    for (size_t length = 0; length < expected.size(); ++length)
    {
        CNetPacket cut = packetOf(std::vector<uint8_t>(expected.begin(), expected.begin() + length));
        senderCopy.body.receiveMessagePacket(&cut);
    }
    EXPECT_TRUE(target.body.messages.empty());
    CNetPacket whole = packetOf(expected);
    senderCopy.body.receiveMessagePacket(&whole);
    ASSERT_EQ(target.body.messages.size(), 1u);
    EXPECT_EQ(target.body.messages[0].sender, kOwnGid);
    EXPECT_EQ(target.body.messages[0].kind, 4000u);
    EXPECT_EQ(target.body.messages[0].param1, -5);
    EXPECT_EQ(target.body.messages[0].param2, 6);
    EXPECT_EQ(target.body.messages[0].data, std::vector<uint8_t>(data, data + 3));
    // Addressed to another peer: dropped.
    CGNetIndex::sm_p = saved;
    // The index is that of the first peer again, so the same packet that was just delivered now
    // names a body of another peer, and the count must stay at 1.
    CNetPacket elsewhere = packetOf(expected);
    senderCopy.body.receiveMessagePacket(&elsewhere);
    EXPECT_EQ(target.body.messages.size(), 1u);
}

TEST(BodyReplication, ABodyWithoutNetworkSendsNothingAndKeepsItsChangedMark)
{
    CReplicationHost host;
    // Built without a recorder, so the body has nothing to send through. The ticks must still run
    // as usual and clear the changed mark set by the new title.
    SReplicatedBody owner(host, kOwnGid, "", false);
    owner.body.setTitle("x");
    for (int i = 0; i < 3; ++i)
        step(owner.body);
    EXPECT_FALSE(owner.body.isChanged()); // cleared although no slot could send it
    const SObjectMessage message{};
    SReplicatedBody remote(host, kRemoteGid, "", true);
    owner.body.sendMessage(&remote.body, message); // no slot: nothing happens
    EXPECT_TRUE(remote.body.messages.empty());
}
