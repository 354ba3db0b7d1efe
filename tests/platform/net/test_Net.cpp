/*
 * Checks the network classes from the bottom up without a socket: the bytes of a packet, the
 * fields of its header, the slots of an object, and finally two peers joined by a CNetLoopback. A
 * packet is opened, filled, closed and then read from the front. On the loopback, sending only
 * queues; the other peer's handlers run when the test calls receive(), so pending() can be checked
 * in between.
 */
#include "platform/net/NetLoopback.h"
#include "platform/net/NetObject.h"
#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(NetPacket, NumbersAreLittleEndianAndReadBack)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    ASSERT_TRUE(packet.add<uint32_t>(0x11223344u));
    ASSERT_TRUE(packet.add<int16_t>(-2));
    ASSERT_TRUE(packet.add<float>(1.5f));
    ASSERT_TRUE(packet.add<double>(-0.25));
    packet.close();
    ASSERT_EQ(packet.size(), 4u + 2u + 4u + 8u);
    // -2 is 0xFFFE and goes out as FE FF; 1.5f is 0x3FC00000 and goes out as 00 00 C0 3F. These 10
    // bytes cover the first three numbers; the double is checked only by reading it back.
    const uint8_t expect[] = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(std::memcmp(packet.data(), expect, sizeof expect), 0);

    uint32_t u = 0;
    int16_t s = 0;
    float f = 0;
    double d = 0;
    EXPECT_TRUE(packet.take(u));
    EXPECT_TRUE(packet.take(s));
    EXPECT_TRUE(packet.take(f));
    EXPECT_TRUE(packet.take(d));
    EXPECT_EQ(u, 0x11223344u);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(packet.remaining(), 0u);
}

// Two bytes cannot fill an int32, so take fails and leaves its argument alone. Callers can
// therefore preset a default before reading.
TEST(NetPacket, ShortPacketFailsAndKeepsThePresetValue)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    packet.add<uint16_t>(7);
    packet.close();
    int32_t value = 99;
    EXPECT_FALSE(packet.take(value));
    EXPECT_EQ(value, 99);
    // The failed read did not move the read position.
    uint16_t small = 0;
    EXPECT_TRUE(packet.take(small));
    EXPECT_EQ(small, 7);
    uint8_t byte = 5;
    // The two bytes are used up by now, so even a single byte fails.
    EXPECT_FALSE(packet.take(byte));
    EXPECT_EQ(byte, 5);
}

TEST(NetPacket, InsertPutsBytesInFrontAndSizeIsBounded)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    packet.add<uint8_t>(2);
    const uint8_t one = 1;
    // The 2 was added first, yet the 1 is read first.
    packet.insert(1, &one);
    packet.close();
    uint8_t a = 0, b = 0;
    packet.take(a);
    packet.take(b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    std::vector<uint8_t> big(CNetPacket::kMaxSize, 0);
    // Opening again discards the two earlier bytes; otherwise kMaxSize more would not fit.
    packet.open();
    EXPECT_TRUE(packet.add(big.size(), big.data()));
    // The packet is exactly full, so one byte more is refused at either end and the size does not
    // change.
    EXPECT_FALSE(packet.add<uint8_t>(1));
    EXPECT_FALSE(packet.insert(1, &one));
    EXPECT_EQ(packet.size(), CNetPacket::kMaxSize);
    EXPECT_FALSE(packet.add(1, nullptr));
}

TEST(NetPacketHeader, CreationFieldsSitAtTheirBytes)
{
    SNetPacketHeader header;
    // The first two bytes read as 0x0405, of which the low 10 bits give index 5; the 0x04 bit lies
    // above them and does not enter the id. The serial starts at byte 2, so the id is 7 * 1024 + 5
    // = 7173.
    header.m_bytes[0] = 0x05;
    header.m_bytes[1] = 0x04;
    header.m_bytes[2] = 7;
    EXPECT_EQ(header.getGID(), (7 << 10) | 5);
    EXPECT_EQ(header.getGID(), 7173);

    CNetObject object((9 << 10) | 0x3FF, 0xA1B2C3D4u);
    const SNetPacketHeader creation = object.makeCreationHeader();
    EXPECT_EQ(creation.getGID(), object.getGID());
    EXPECT_EQ(creation.getSerial(), 9u);
    EXPECT_EQ(creation.getHashCode(), 0xA1B2C3D4u);
    // The hash starts at byte 6 with its lowest byte.
    EXPECT_EQ(creation.m_bytes[6], 0xD4);
    EXPECT_EQ(object.getMyIndex(), -1);
}

namespace
{
class CReceiver
{
public:
    // Counts the call even when the read fails, so calls and value are checked separately.
    bool onPacket(CNetPacket* packet)
    {
        ++calls;
        return packet->take(value);
    }
    int calls = 0;
    int32_t value = 0;
};
} // namespace

TEST(NetObject, SlotsAreNumberedAndDeinitReleasesThem)
{
    CReceiver receiver;
    TCFunctor1<CReceiver, bool, CNetPacket*> handler(&receiver, &CReceiver::onPacket);
    // Declared after the receiver and the handler, so it is destroyed before the handler its slots
    // point to.
    CNetObject object(5120, 77);
    SNetPacketHeader* first = object.init(1, true, 0, false, &handler, nullptr);
    SNetPacketHeader* second = object.init(2, false, 0, false, &handler, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getSlot(), 0);
    EXPECT_EQ(second->getSlot(), 1);
    EXPECT_EQ(second->getType(), 2);
    EXPECT_TRUE(first->getFlag());
    ASSERT_NE(object.getPacket(first), nullptr);
    // The packet refers to the very header that init returned, not to a copy.
    EXPECT_EQ(object.getPacket(first)->header(), first);

    // Not attached: nothing is sent.
    EXPECT_FALSE(object.send(object.getPacket(first), -1, 500));

    // Releases one slot only; the call without an argument below releases the rest.
    object.deinit(first);
    EXPECT_EQ(object.getPacket(first), nullptr);
    EXPECT_NE(object.getPacket(second), nullptr);
    object.deinit();
    EXPECT_EQ(object.getPacket(second), nullptr);
}

TEST(NetLoopback, AnnouncedObjectGetsAReplicaThatReceivesItsSlot)
{
    // Declared first so that it outlives the objects attached to its peers.
    CNetLoopback medium;
    CNetLoopbackPeer* server = medium.addPeer(0);
    CNetLoopbackPeer* client = medium.addPeer(1);
    ASSERT_TRUE(server && client);
    // An index already in use gives null instead of a second peer.
    EXPECT_EQ(medium.addPeer(1), nullptr);

    CReceiver ownReceiver, replicaReceiver;
    TCFunctor1<CReceiver, bool, CNetPacket*> ownHandler(&ownReceiver, &CReceiver::onPacket);
    TCFunctor1<CReceiver, bool, CNetPacket*> replicaHandler(&replicaReceiver, &CReceiver::onPacket);

    std::unique_ptr<CNetObject> replica;
    client->setCreationHandler([&](CNetPacket* packet) {
        replica = std::make_unique<CNetObject>(packet->header()->getGID(), packet->header()->getHashCode());
        // The replica needs its slot before packets arrive, and it must be the same slot number as
        // the sender's: both objects call init once, so both use slot 0.
        replica->init(1, false, 0, false, &replicaHandler, nullptr);
        client->attach(*replica);
        return replica->parse(packet);
    });

    CNetObject own((6 << 10) | 0, 0xBEEF);
    SNetPacketHeader* slot = own.init(1, false, 0, false, &ownHandler, nullptr);
    ASSERT_TRUE(server->attach(own));
    // A second attach is refused and announces nothing, which is why only one packet is pending.
    EXPECT_FALSE(server->attach(own));
    EXPECT_EQ(client->pending(), 1u);
    EXPECT_EQ(client->receive(), 1);
    ASSERT_TRUE(replica);
    EXPECT_EQ(replica->getGID(), own.getGID());
    EXPECT_EQ(replica->getHashCode(), 0xBEEFu);
    // The replica is not announced back.
    EXPECT_EQ(server->pending(), 0u);

    CNetPacket* packet = own.getPacket(slot);
    packet->open();
    packet->add<int32_t>(-1234);
    packet->close();
    EXPECT_TRUE(own.send(packet, -1, 500));
    EXPECT_EQ(client->receive(), 1);
    // One call in all: parsing the creation packet did not reach the slot's handler.
    EXPECT_EQ(replicaReceiver.calls, 1);
    EXPECT_EQ(replicaReceiver.value, -1234);
    EXPECT_EQ(ownReceiver.calls, 0);

    // A target other than the peer reaches nobody else.
    EXPECT_TRUE(own.send(packet, 5, 500));
    EXPECT_EQ(client->pending(), 0u);

    // After the replica leaves, its packets are dropped.
    replica->deinit();
    // deinit also takes the replica off its peer, so the next packet finds no object and receive()
    // counts 0.
    EXPECT_EQ(client->findObject(own.getGID()), nullptr);
    own.send(packet, -1, 500);
    EXPECT_EQ(client->receive(), 0);
    EXPECT_EQ(replicaReceiver.calls, 1);
}
