// The land state between two peers of one network game in one process: the
// client (peer 1) owns a land object, the server (peer 0) holds its copy,
// built from the creation packet; each peer steps its objects as the
// simulation thread does.
#include "LandPeers.h"

#include "vehicles/LandState.h"

#include "objects/MathHelpers.h"

#include "platform/net/NetPacket.h"
#include "tests/support/NetPacketBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
// The shift binds tighter than the or, so the two ids are 5121 and 6145. They must differ, because
// the test below looks the truck up by its id and expects the carrier's id as the parent.
constexpr int32_t kTruck = 5 << 10 | 1;
constexpr int32_t kCarrier = 6 << 10 | 1;

using CLandPeer = TLandPeer<>;

using test_support::packetOf;

// Goes through the real writer, between open and close, so the tests compare what a peer would
// send. The bytes are copied out because the packet ends with this function.
std::vector<uint8_t> bytesOf(const SLandState& state)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    writeLandState(packet, state);
    packet.close();
    return std::vector<uint8_t>(packet.data(), packet.data() + packet.size());
}
} // namespace

TEST(LandState, QuaternionComponentsTravelAsSixteenBitsOfPlusMinus32767)
{
    // A component is clamped to -1 .. 1, scaled by 32767 and cut toward zero: 0.5 gives 16383.5
    // and travels as 16383, and -0.5 gives -16383, where rounding down would give -16384. NaN has
    // to be caught before the cast, since converting it to an integer is undefined.
    const struct
    {
        double q;
        int16_t packed;
    } cases[] = {{1.0, 32767},  {-1.0, -32767}, {1.5, 32767}, {-7, -32767}, {0.5, 16383},
                 {-0.5, -16383}, {0, 0},        {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(packQuaternionComponent(c.q), c.packed) << c.q;
    EXPECT_FLOAT_EQ(unpackQuaternionComponent(32767), 1.0f);
    EXPECT_FLOAT_EQ(unpackQuaternionComponent(-32767), -1.0f);
    // Plain division would give -32768 / 32767, about -1.00003, so this one value needs the clamp
    // on the receiving side.
    EXPECT_FLOAT_EQ(unpackQuaternionComponent(-32768), -1.0f) << "no peer packs it; it stays within -1 .. 1";

    // The wire layout: 36 bytes in their order.
    SLandState state;
    state.country = 0x0102;
    state.belongsTo = 0x03040506;
    state.creator = -1;
    state.parent = 0x0708090A;
    state.site = 0x0B;
    state.position[0] = 1.0f;
    state.orientation[3] = 32767;
    state.enabled = 1;
    const std::vector<uint8_t> bytes = bytesOf(state);
    ASSERT_EQ(bytes.size(), kLandStateSize);
    // Country takes 2 bytes, the three ids 4 each and the site 1, which makes 15. The position
    // follows at 15 .. 26 and the orientation at 27 .. 34, so the high byte of position[0] is byte
    // 18, w is bytes 33 and 34, and the enabled flag is byte 35.
    const std::vector<uint8_t> head = {0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x09, 0x08, 0x07, 0x0B};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 15), head);
    EXPECT_EQ(bytes[18], 0x3F) << "1.0f, little-endian";
    EXPECT_EQ(bytes[33], 0xFF) << "w = 32767, little-endian";
    EXPECT_EQ(bytes[34], 0x7F);
    EXPECT_EQ(bytes[35], 1);
}

TEST(LandState, TheOwnersLandStateReachesItsCopyOnTheOtherPeer)
{
    SIndexGuard guard;
    CNetLoopback medium;
    CLandPeer server(medium, 0);
    CLandPeer client(medium, 1);
    CTestLand& truck = client.own(kTruck);
    truck.getAttr().m_CountryID = 201;
    truck.getAttr().m_BelongsToID = 0x777;
    truck.setBodyOwnerId(0x888);
    const float heading[4] = {0, 3.14159265f, 0, 0}; // the quaternion's y is 1
    truck.setOrientation(heading);
    const double at[3] = {100, 3, 200};
    truck.setPosition(at);
    server.step();
    client.step();
    CTestLand* copy = server.find(kTruck);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isNetReplica());
    // The copy already exists but has no country yet, so the 201 found further down must come from
    // the land state and not from the creation packet.
    EXPECT_EQ(copy->getAttr().m_CountryID, 0);

    truck.sendLandState();
    server.step();
    EXPECT_EQ(copy->getAttr().m_CountryID, 201);
    EXPECT_EQ(copy->getAttr().m_BelongsToID, 0x777);
    EXPECT_EQ(copy->getBodyOwnerId(), 0x888);
    EXPECT_DOUBLE_EQ(copy->m_Position[0], 100);
    EXPECT_DOUBLE_EQ(copy->m_Position[1], 0) << "the owner stands on the ground";
    EXPECT_DOUBLE_EQ(copy->m_Position[2], 200);
    // Truncated to 16 bits a component loses up to 1/32767: a row element
    // about four times that.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(copy->getOrientationRows()[i], truck.getOrientationRows()[i], 2.5e-4) << "element " << i;
    // With y = 1 the first element is 1 - 2 * 1 * 1 = -1. It also sends a component at the very
    // end of the packed range.
    EXPECT_NEAR(copy->getOrientationRows()[0], -1, 2.5e-4) << "turned half round";
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(server.host.reattachments.empty()) << "both free";

    // Disabled and carried on a site: the copy follows.
    CTestLand& carrier = client.own(kCarrier);
    ASSERT_TRUE(carrier.attachChild(&truck, 2));
    truck.setEnabled(false);
    truck.sendLandState();
    server.step();
    EXPECT_FALSE(copy->isEnabled());
    // The list was empty before this message, so one state leads to one request. The receiver
    // passes the parent's id and the site to its host and leaves the attaching to it.
    ASSERT_EQ(server.host.reattachments.size(), 1u);
    EXPECT_EQ(server.host.reattachments[0].body, copy);
    EXPECT_EQ(server.host.reattachments[0].parent, kCarrier);
    EXPECT_EQ(server.host.reattachments[0].site, 2);
    carrier.detachChild(&truck);
}

TEST(LandState, AShortLandStateIsRefusedAndChangesNothing)
{
    CLandHost host;
    SLand<> copy(host, "", nullptr, 0x1800, true);
    CTestLand& v = copy.object;
    v.getAttr().m_CountryID = 101;
    // These values differ from what the object holds, so a field applied before the length check
    // would show up below.
    SLandState state;
    state.country = 201;
    state.position[0] = 55;
    state.parent = 0x2C00;
    state.enabled = 0;
    std::vector<uint8_t> bytes = bytesOf(state);
    // 15 bytes end right after the site, enough for country, ids and parent, and 35 miss just the
    // enabled flag. Both must be refused as a whole, so the length has to be checked before the
    // first read.
    for (size_t length : {size_t{0}, size_t{1}, size_t{15}, kLandStateSize - 1})
    {
        SCOPED_TRACE(length);
        CNetPacket packet = packetOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
        EXPECT_FALSE(v.receiveLandState(&packet));
        EXPECT_EQ(v.getAttr().m_CountryID, 101);
        EXPECT_DOUBLE_EQ(v.m_Position[0], 0);
        EXPECT_TRUE(v.isEnabled());
        EXPECT_TRUE(host.reattachments.empty());
        EXPECT_EQ(packet.remaining(), length) << "nothing taken";
    }
    EXPECT_FALSE(v.receiveLandState(nullptr));
    // A whole one is taken, also with more behind it.
    bytes.push_back(0xEE);
    CNetPacket packet = packetOf(bytes);
    EXPECT_TRUE(v.receiveLandState(&packet));
    EXPECT_EQ(v.getAttr().m_CountryID, 201);
    EXPECT_DOUBLE_EQ(v.m_Position[0], 55);
    EXPECT_FALSE(v.isEnabled());
    ASSERT_EQ(host.reattachments.size(), 1u);
    EXPECT_EQ(host.reattachments[0].parent, 0x2C00);
    // Of 37 bytes 36 are taken; the reader must leave what follows for whoever reads the packet
    // next.
    EXPECT_EQ(packet.remaining(), 1u);
}

TEST(LandState, ACopyPlacesItsProbesOnItsFiftiethTick)
{
    CLandHost host;
    SLand<> copy(host, "", nullptr, 0x1800, true);
    // 49 ticks are the last moment without probes; the single step after them is the fiftieth.
    copy.step(49);
    EXPECT_EQ(copy.object.getProbe(0).landscape, nullptr);
    copy.step();
    EXPECT_NE(copy.object.getProbe(0).landscape, nullptr);
    EXPECT_NE(copy.object.getProbe(3).landscape, nullptr);
    copy.step(60);
    EXPECT_TRUE(copy.object.isOnGround()) << "a copy only samples: its state stays";
}
