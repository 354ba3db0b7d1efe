// Physical links: ends bound by object id, removal after an end goes, and
// the link state of packet slot 4 between owner and copies.
#include "LinkTestBodies.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
class PhysicsLinkTest : public ::testing::Test
{
protected:
    CReplicationHost host;
    CPacketRecorder wire;
};

bool holds(const CPhysicsBody& body, const CLink* link)
{
    for (const CLink* l : body.getLinks())
        if (l == link)
            return true;
    return false;
}
} // namespace

TEST_F(PhysicsLinkTest, ConnectBindsBothEndsAndRefusesWhatCannotBeLinked)
{
    SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 3, 0, 0);
    STextSolid<CPhysicsLink> link(host, "", 0x200);
    EXPECT_TRUE(link->getSkipInQueries()); // never hit by queries itself
    // Each tells its kind as a cast would: the link is a physical link and
    // a body, an end a body only.
    CLink& asLink = *link.body;
    EXPECT_EQ(asLink.asPhysicsLink(), link.body.get());
    EXPECT_EQ(static_cast<CGameObject&>(*link.body).asPhysicsBody(), link.body.get());
    EXPECT_EQ(static_cast<CGameObject&>(a.body).asPhysicsBody(), &a.body);

    EXPECT_FALSE(link->connect(nullptr, -1, nullptr, &b.body, -1, nullptr));
    SEndBody copyA(host, 0x102, 0, 0, 0, 10, true), copyB(host, 0x103, 0, 0, 0, 10, true);
    EXPECT_FALSE(link->connect(&copyA.body, -1, nullptr, &copyB.body, -1, nullptr));
    EXPECT_EQ(link->getEndId(0), kNoLinkEnd);

    // The cube has one convex: part 0 stays, part 1 means the body itself.
    const float offset[3] = {0.5f, 0, 0};
    ASSERT_TRUE(link->connect(&a.body, 0, offset, &b.body, 1, nullptr));
    EXPECT_EQ(link->getPart(0), 0);
    EXPECT_EQ(link->getPart(1), -1);
    EXPECT_EQ(link->getEnd(0), &a.body);
    EXPECT_EQ(link->getEnd(1), &b.body);
    EXPECT_TRUE(holds(a.body, link.body.get()));
    EXPECT_TRUE(holds(b.body, link.body.get()));
    EXPECT_NEAR(link->getAttachPoint(0)[0], 0.5, 1e-9);
    EXPECT_NEAR(link->getAttachPoint(1)[0], 3.0, 1e-9);
    EXPECT_TRUE(link->hasValidEnds());

    // Reconnecting one end to another body lets the old one go.
    SEndBody c(host, 0x104, 0, 5, 0);
    ASSERT_TRUE(link->connect(&a.body, 0, nullptr, &c.body, -1, nullptr));
    EXPECT_FALSE(holds(b.body, link.body.get()));
    EXPECT_TRUE(holds(c.body, link.body.get()));
    EXPECT_NEAR(link->getAttachPoint(0)[0], 0.5, 1e-9); // the stored offset stays
}

TEST_F(PhysicsLinkTest, ARemovedEndMarksTheLinkForRemovalOnItsNextUpdate)
{
    auto a = std::make_unique<SEndBody>(host, 0x100, 0, 0, 0);
    SEndBody b(host, 0x101, 3, 0, 0);
    STextSolid<CPhysicsLink> link(host, "", 0x200);
    ASSERT_TRUE(link->connect(&a->body, -1, nullptr, &b.body, -1, nullptr));
    link.step();
    EXPECT_FALSE(link->isMarkedForRemoval());
    a.reset(); // its uninit tells the link
    EXPECT_EQ(link->getEndId(0), kNoLinkEnd);
    EXPECT_EQ(link->getEnd(0), nullptr);
    EXPECT_FALSE(link->isMarkedForRemoval());
    link.step();
    EXPECT_TRUE(link->isMarkedForRemoval());
    // On its removal the link lets the other end go.
    link->uninit();
    EXPECT_FALSE(holds(b.body, link.body.get()));
}

TEST_F(PhysicsLinkTest, TheStateGoesOutOnceAndACopyBindsItsEndsWhenTheyExist)
{
    struct SCase
    {
        const float* offsetA;
        const float* offsetB;
        size_t bytes;
    };
    const float offset[3] = {0.25f, -1, 2};
    for (const SCase& c : {SCase{nullptr, nullptr, 13u}, SCase{offset, nullptr, 25u}, SCase{offset, offset, 37u}})
    {
        CReplicationHost owner, peer;
        SEndBody a(owner, 0x100, 0, 0, 0), b(owner, 0x101, 3, 0, 0);
        STextSolid<CPhysicsLink> link(owner, "", 0x200);
        wire.clear();
        wire.attach(*link.body);
        ASSERT_TRUE(link->connect(&a.body, 0, c.offsetA, &b.body, -1, c.offsetB));
        link.step(3);
        const auto sent = wire.of(*link.body, LINK_SLOT_STATE);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].target, -1);
        EXPECT_EQ(sent[0].bytes.size(), c.bytes);
        EXPECT_FALSE(link->isDirty());

        STextSolid<CPhysicsLink> copy(peer, "", 0x200, true);
        CNetPacket packet = packetOf(sent[0].bytes);
        EXPECT_TRUE(copy->receiveLinkState(&packet));
        EXPECT_EQ(copy->getEndId(0), 0x100u);
        EXPECT_EQ(copy->getEndId(1), 0x101u);
        EXPECT_EQ(copy->getPart(0), 0);
        EXPECT_EQ(copy->getOffset(0)[0], c.offsetA ? 0.25f : 0.0f);
        EXPECT_EQ(copy->getOffset(1)[2], c.offsetB ? 2.0f : 0.0f);
        // The end objects arrive later: bound on the next network update.
        copy.step();
        EXPECT_EQ(copy->getEnd(0), nullptr);
        SEndBody copyA(peer, 0x100, 0, 0, 0, 10, true), copyB(peer, 0x101, 3, 0, 0, 10, true);
        copy.step();
        EXPECT_EQ(copy->getEnd(0), &copyA.body);
        EXPECT_EQ(copy->getEnd(1), &copyB.body);
        copy->releaseEnds();
    }
}

TEST_F(PhysicsLinkTest, WithoutNetworkTransferTheOwnerNeverSends)
{
    SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 3, 0, 0);
    STextSolid<CPhysicsLink> link(host, "NetworkTransfer = false\n", 0x200);
    wire.attach(*link.body);
    ASSERT_TRUE(link->connect(&a.body, -1, nullptr, &b.body, -1, nullptr));
    link.step(5);
    EXPECT_TRUE(wire.of(*link.body, LINK_SLOT_STATE).empty());
}

// A copy whose bound end is renamed by a state keeps the new id (it used to
// lose it while letting the old body go) and binds it on its next update.
TEST_F(PhysicsLinkTest, ACopyRebindsAnEndThatAStateRenames)
{
    SEndBody a(host, 0x100, 0, 0, 0, 10, true), b(host, 0x101, 3, 0, 0, 10, true),
        c(host, 0x102, 0, 9, 0, 10, true);
    STextSolid<CPhysicsLink> copy(host, "", 0x200, true);
    copy->setEnds(0x100, 0x101);
    ASSERT_EQ(copy->getEnd(0), &a.body);

    CNetPacket packet(SNetPacketHeader{});
    packet.open();
    packet.add(uint8_t{0});
    packet.add(uint32_t{0x102});
    packet.add(uint32_t{0x101});
    packet.add(int16_t{-1});
    packet.add(int16_t{-1});
    packet.close();
    EXPECT_TRUE(copy->receiveLinkState(&packet));
    EXPECT_FALSE(holds(a.body, copy.body.get()));
    EXPECT_EQ(copy->getEndId(0), 0x102u);
    EXPECT_EQ(copy->getEnd(0), nullptr);
    EXPECT_EQ(copy->getEnd(1), &b.body); // unchanged end stays bound
    copy.step();
    EXPECT_EQ(copy->getEnd(0), &c.body);
    EXPECT_TRUE(holds(c.body, copy.body.get()));
    copy->releaseEnds();
}

TEST_F(PhysicsLinkTest, AStateThatIsNotWholeChangesNothing)
{
    STextSolid<CPhysicsLink> copy(host, "", 0x200, true);
    std::vector<uint8_t> whole = {3, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 24; ++i)
        whole.push_back(0);
    const float nan = std::nanf("");
    std::vector<uint8_t> notANumber = whole;
    std::memcpy(notANumber.data() + 13, &nan, 4);
    for (size_t cut : {size_t{0}, size_t{1}, size_t{9}, size_t{12}, size_t{20}, size_t{36}})
    {
        CNetPacket packet = packetOf(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        EXPECT_TRUE(copy->receiveLinkState(&packet));
        EXPECT_EQ(copy->getEndId(0), kNoLinkEnd) << cut;
    }
    CNetPacket bad = packetOf(notANumber);
    EXPECT_TRUE(copy->receiveLinkState(&bad));
    EXPECT_EQ(copy->getEndId(0), kNoLinkEnd);
    CNetPacket good = packetOf(whole);
    EXPECT_TRUE(copy->receiveLinkState(&good));
    EXPECT_EQ(copy->getEndId(0), 0x100u);
    EXPECT_EQ(copy->getEndId(1), 0x101u);
}
