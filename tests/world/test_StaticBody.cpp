// The static body: standing on the landscape, its render record, and the
// static state it replicates in slot 27.
#include "tests/collision/bodies/SolidTestHost.h"
#include "tests/objects/ReplicationTestPeers.h"

#include "world/StaticBody.h"

#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
// Drives static bodies through test hosts to check where they stand, what they put in a render
// record, when their state is sent and which bytes their damage and kill messages hold. The
// StaticBodyTest fixture loads a sloping landscape, while the replication tests use hosts of their
// own and a packet recorder. Recorded bytes are handed to a replica by readStaticState, so no
// network is involved. The message tests capture what a body sends in CMessageHost and pick fields
// out by offset with at.
constexpr float kPi = 3.14159265358979f;

// Fills in the object type, so that the body can be built from a gid, a type and a host alone.
class CTestStatic : public CStaticBody
{
public:
    CTestStatic(int32_t gid, uint32_t type, ISimulationHost* host) : CStaticBody(gid, type, host, GOT_STATIC) {}
};

class StaticBodyTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no case is measured against a
    // landscape that did not load.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/slope.landscape"), error)) << error;
    }
    CSolidHost host;
};

using SStatic = STextSolid<CTestStatic>;
} // namespace

TEST_F(StaticBodyTest, ItStandsOnTheLandscapeWhateverHeightItIsGiven)
{
    struct SCase
    {
        double x, y, z;
        double ground;
    };
    // The given y has no influence: 50, -3, 0 and 7 all end on the ground. The ground depends on
    // x, with 1 at x = 0, 1.5 at x = 5 and 2 at x = 30.
    const SCase cases[] = {{-10, 50, 0, 0}, {0, -3, 5, 1}, {5, 0, 2, 1.5}, {30, 7, 0, 2}};
    for (const SCase& c : cases)
    {
        SStatic body(host, "");
        const double at[3] = {c.x, c.y, c.z};
        body->setPosition(at);
        const SStaticTransform& t = body->getStaticTransform();
        EXPECT_DOUBLE_EQ(t.matrix[12], c.x);
        EXPECT_NEAR(t.matrix[13], c.ground, 1e-6) << c.x;
        EXPECT_DOUBLE_EQ(t.matrix[14], c.z);
        EXPECT_EQ(t.matrix[15], 1.0);
    }
    // A yaw of pi/2: rows (0, 0, 1), (0, 1, 0), (-1, 0, 0), quaternion (0, 0.7071, 0, 0.7071).
    SStatic turned(host, "");
    // Index 1 is the yaw. The other two angles must leave the matrix a pure yaw, yet the angles
    // themselves are kept as given, which the last check of the test reads back.
    const float angles[4] = {0.1f, kPi / 2, 0.2f, 0};
    turned->setOrientation(angles);
    const double at[3] = {0, 0, 0};
    turned->setPosition(at);
    const SStaticTransform& t = turned->getStaticTransform();
    const double rows[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    // Maps the nine rotation values into a matrix with four values per row, skipping the fourth: i
    // = 5 is row 1, column 2, so matrix[6].
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(t.matrix[(i / 3) * 4 + i % 3], rows[i], 1e-6);
    EXPECT_NEAR(t.quaternion[1], 0.70710678f, 1e-6f);
    EXPECT_NEAR(t.quaternion[3], 0.70710678f, 1e-6f);
    EXPECT_FLOAT_EQ(turned->getOrientationAngles()[0], 0.1f);
}

TEST_F(StaticBodyTest, ItIsStaticAndItsRenderRecordComesFromTheTransform)
{
    SStatic body(host, "");
    EXPECT_TRUE(body->isStatic());
    EXPECT_TRUE(body->isPositionValid());
    EXPECT_EQ(body->getCollisionGroup(), STATIC_COLLISION_GROUP);
    EXPECT_EQ(body->getCollisionMask(), STATIC_COLLISION_MASK);
    EXPECT_EQ(body->getMaterialType(nullptr, nullptr), STATIC_MATERIAL);
    // The ground at x = 0 is 1, so the record must show height 1 and not the 9 asked for.
    const double at[3] = {0, 9, 5};
    body->setPosition(at);
    SBodyRenderRecord record;
    body->fillRootRenderState(record);
    EXPECT_EQ(record.m_State.m_Position[1], 1.0);
    EXPECT_EQ(record.m_State.m_Position[2], 5.0);
    EXPECT_EQ(record.m_State.m_fMass, 1e15f);
    EXPECT_EQ(record.m_State.m_Inertia[0], 1e15f);
    EXPECT_EQ(record.m_State.m_Velocity[0], 0.0f);
    // A tick must not let the body fall or drift from the ground.
    body.step();
    EXPECT_NEAR(body->getPosition()[1], 1.0, 1e-9);
}

TEST_F(StaticBodyTest, TheStaticStateGoesOutOnceAndOnEveryChangeOfEnabled)
{
    CReplicationHost ownerHost;
    CPacketRecorder wire;
    SStatic body(ownerHost, "");
    wire.attach(*body.body);
    // Counts only this body's packets in the static state slot, so traffic in other slots cannot
    // upset the numbers below.
    auto sends = [&] { return wire.of(*body.body, STATIC_SLOT_STATE).size(); };
    body.step();
    EXPECT_EQ(sends(), 1u); // the flag starts set
    body.step(3);
    EXPECT_EQ(sends(), 1u);
    body->setEnabled(false); // a local body being disabled sends at once
    EXPECT_EQ(sends(), 2u);
    body->setEnabled(false); // the same value again: nothing
    EXPECT_EQ(sends(), 2u);
    body->setEnabled(true); // enabling sends at the next update
    EXPECT_EQ(sends(), 2u);
    EXPECT_TRUE(body->isStateChanged());
    body.step();
    EXPECT_EQ(sends(), 3u);
    EXPECT_EQ(wire.sent.back().target, -1);
    // The packet is one byte longer than the transform; the round trip test shows that the enabled
    // state travels along with it.
    EXPECT_EQ(wire.sent.back().bytes.size(), kStaticTransformSize + 1);

    // "network" false: no slot, nothing sent or received.
    CPacketRecorder quiet;
    SStatic local(ownerHost, "network = false\n", 0x1100);
    quiet.attach(*local.body);
    EXPECT_EQ(local->getHandlerCount(), 0u);
    local.step();
    EXPECT_TRUE(quiet.sent.empty());
}

TEST_F(StaticBodyTest, TheStaticStateRoundTripsToAReplica)
{
    CReplicationHost ownerHost, peerHost;
    CPacketRecorder wire;
    SStatic owner(ownerHost, "");
    wire.attach(*owner.body);
    const float angles[4] = {0, 0.6f, 0, 0};
    owner->setOrientation(angles);
    const double at[3] = {4, 0, 3};
    owner->setPosition(at);
    owner->markStateChanged();
    owner.step();
    owner->setEnabled(false);
    // The step sent the first packet while the body was enabled, and disabling it sent the second
    // at once. The replica below relies on that order.
    ASSERT_EQ(wire.sent.size(), 2u);

    SStatic replica(peerHost, "", 0x1000, true);
    CNetPacket first = packetOf(wire.sent[0].bytes);
    replica->readStaticState(&first);
    // Compares the whole transform byte for byte, so matrix and quaternion must arrive without any
    // rounding.
    EXPECT_EQ(0, std::memcmp(&replica->getStaticTransform(), &owner->getStaticTransform(), sizeof(SStaticTransform)));
    EXPECT_TRUE(replica->isEnabled());
    CNetPacket second = packetOf(wire.sent[1].bytes);
    replica->readStaticState(&second);
    EXPECT_FALSE(replica->isEnabled());
    EXPECT_TRUE(replica->isStateChanged()); // a replica's change goes out at its next update

    // A state cut short is ignored.
    SStatic other(peerHost, "", 0x1100, true);
    std::vector<uint8_t> cut(wire.sent[0].bytes.begin(), wire.sent[0].bytes.begin() + 100);
    CNetPacket shortPacket = packetOf(cut);
    other->readStaticState(&shortPacket);
    // The owner stood at x = 4 when it sent this state, so a 0 here shows that no part of the
    // short packet was applied.
    EXPECT_EQ(other->getStaticTransform().matrix[12], 0.0);
}

namespace
{
// Records the game-mission messages the bodies send.
class CMessageHost : public CSolidHost
{
public:
    // Copies the bytes, as the message may lie in a buffer that ends with the sender's call, and
    // returns true so that the sender sees a success.
    bool sendGameMissionMessage(uint32_t kind, const void* data, uint32_t length) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        sent.push_back({kind, std::vector<uint8_t>(bytes, bytes + length)});
        return true;
    }
    struct SSent
    {
        uint32_t kind;
        std::vector<uint8_t> bytes;
    };
    std::vector<SSent> sent;
};

// Reads one field of a message. The copy is needed because a byte buffer gives no alignment for T.
// The offset is not checked, so the caller must know that the message is long enough.
template <class T> T at(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
} // namespace

TEST(StaticBodyEventsTest, PartDamageAndKillMessagesCarryThePartAndTheNames)
{
    CMessageHost host;
    SStatic hangar(host, "", 0x1000);
    hangar->setName("hangar");
    SStatic nameless(host, "", 0x1100);
    const double where[3] = {1.5, 2.5, 3.5};

    hangar->postPartDamageEvent(0x1100, 0x1000, 0.25f, where, 12, 3);
    ASSERT_EQ(host.sent.size(), 1u);
    const std::vector<uint8_t>& damage = host.sent[0].bytes;
    // Asserted before any field is read, since the reads below go by fixed offsets.
    ASSERT_EQ(damage.size(), 2080u);
    EXPECT_EQ(host.sent[0].kind, GMM_DAMAGE_EVENT);
    EXPECT_EQ(at<int32_t>(damage, 0), 2);
    EXPECT_EQ(at<int32_t>(damage, 32), 0x1100);
    EXPECT_EQ(at<int32_t>(damage, 36), 0x1000);
    EXPECT_EQ(at<int32_t>(damage, 40), 12);
    EXPECT_EQ(at<int16_t>(damage, 44), 3);
    // The part's last number is a 16-bit value at 44, so two bytes of padding come before this
    // float at 48.
    EXPECT_EQ(at<float>(damage, 48), 0.25f);
    // The third coordinate: with 8 bytes each, the position starts at 56 and its z lies at 56 + 16
    // = 72.
    EXPECT_EQ(at<double>(damage, 72), 3.5);

    hangar->postPartKillEvent(0x1100, 0x1000, where, 12, 3);
    // No object on this host has the gid 0x7777, so neither the attacker nor the victim can be
    // named.
    nameless->postPartKillEvent(0x7777, 0x7777, where, 12, 3);
    ASSERT_EQ(host.sent.size(), 3u);
    const std::vector<uint8_t>& kill = host.sent[1].bytes;
    EXPECT_EQ(at<int32_t>(kill, 0), 3);
    EXPECT_EQ(at<int32_t>(kill, 32), 0x1100);
    // Each name field takes 128 bytes: the attacker's runs from 36 to 164, the victim's from 168
    // to 296, and the gid of the victim sits between them.
    EXPECT_STREQ(reinterpret_cast<const char*>(kill.data() + 36), "unknown"); // the attacker has no name
    EXPECT_EQ(at<int32_t>(kill, 164), 0x1000);
    // No part object names a damageable mission static: the body's own name.
    EXPECT_STREQ(reinterpret_cast<const char*>(kill.data() + 168), "hangar");
    EXPECT_EQ(at<int32_t>(kill, 296), 12);
    EXPECT_EQ(at<int16_t>(kill, 300), 3);
    EXPECT_EQ(at<double>(kill, 304), 1.5);
    // Unknown objects are "unknown".
    EXPECT_STREQ(reinterpret_cast<const char*>(host.sent[2].bytes.data() + 168), "unknown");
    EXPECT_EQ(hangar->getPartName(12, 3), "hangar");
}
