// Two peers of one network game in one process: the client (peer 1) owns a
// moving aircraft with a turret on its site 1 and a crate at rest; the
// server (peer 0) owns a tower. Each peer steps its bodies as the
// simulation thread does, the copies are built from creation packets, and
// the test looks at what arrives.
#include "ReplicationTestPeers.h"

#include "platform/net/NetIndex.h"
#include "tests/support/AnimationArgs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <memory>

using namespace SimulationSystem;

namespace
{
constexpr uint32_t kPlaneType = 101, kTurretType = 102, kCrateType = 103, kTowerType = 104;
constexpr int32_t kPlane = 5 << 10 | 1, kTurret = 6 << 10 | 1, kCrate = 7 << 10 | 1, kTower = 9 << 10;

const std::map<uint32_t, const char*> kConfigs = {
    {kPlaneType, "sendrate = 10, 25\nattach 1 { position = 0, 1, 0 }\n"},
    {kTurretType, "sendrate = 10, 25\n"},
    {kCrateType, ""},
    {kTowerType, ""},
};

class CPeer
{
public:
    CPeer(CNetLoopback& medium, int16_t index, int32_t mode) : m_pNet(medium.addPeer(index))
    {
        host.networkMode = mode;
        host.hasMission = true;
        m_pNet->setCreationHandler([this](CNetPacket* packet) { return createCopy(packet); });
    }
    ~CPeer()
    {
        for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
        {
            (*it)->body.uninit();
            // Through the peer, so that it forgets the body it outlives.
            m_pNet->detach((*it)->body);
        }
    }

    CReplicatedTestBody& own(int32_t gid, uint32_t type)
    {
        SBody& b = add(gid, type, false);
        return b.body;
    }
    CReplicatedTestBody* find(int32_t gid)
    {
        for (auto& b : bodies)
            if (b->body.getGID() == gid)
                return &b->body;
        return nullptr;
    }

    // One simulation step: receive, bodies, transforms, sends, records.
    void step()
    {
        CGNetIndex::sm_p = &m_pNet->getIndex();
        m_pNet->receive();
        host.applyReattachments();
        for (auto& b : bodies)
            if (b->body.isEnabled())
                b->body.simulate(0.02f);
        for (auto& b : bodies)
            if (b->body.isEnabled() && !b->body.getParent())
                b->body.updateWorldTransforms();
        for (auto& b : bodies)
            if (!b->body.isNetReplica() && b->body.takeChangedFlag())
                b->body.sendNetworkState();
        for (auto& b : bodies)
            b->body.rotateRenderRecords();
        host.now += 0.02;
    }

    CReplicationHost host;

private:
    struct SBody
    {
        SBody(ISimulationHost& host, int32_t gid, uint32_t type) : body(gid, type, &host, 12) {}
        CFGREADER reader;
        CReplicatedTestBody body;
    };

    SBody& add(int32_t gid, uint32_t type, bool replica)
    {
        bodies.push_back(std::make_unique<SBody>(host, gid, type));
        SBody& b = *bodies.back();
        const char* text = kConfigs.at(type);
        b.reader.ParseText(text, std::strlen(text), "Body.txt");
        if (replica)
            b.body.setNetReplica();
        m_pNet->attach(b.body);
        b.body.init(&b.reader, SObjectAttr{});
        host.add(&b.body);
        return b;
    }
    bool createCopy(CNetPacket* packet)
    {
        const SNetPacketHeader& header = *packet->header();
        SBody& b = add(header.getGID(), header.getHashCode(), true);
        return b.body.parse(packet);
    }

    CNetLoopbackPeer* m_pNet;
    std::vector<std::unique_ptr<SBody>> bodies;
};

struct SIndexGuard
{
    CNetIndex* saved = CGNetIndex::sm_p;
    ~SIndexGuard() { CGNetIndex::sm_p = saved; }
};

uint16_t maskOf(const CNetPacket& packet)
{
    return static_cast<uint16_t>(packet.data()[8] | packet.data()[9] << 8);
}

uint32_t commandBits(const CPhysicsBody& body, int32_t id)
{
    const int i = body.getCommandTable().findIndex(id);
    return i < 0 ? 0xDEADBEEF : std::bit_cast<uint32_t>(body.getCommandTable().value(i).m_fValue);
}

const SAnimationVal* argOf(const SBodyRenderRecord& record, int32_t id)
{
    return test_support::findArg(record.m_Args, id);
}
} // namespace

TEST(BodyPeers, TwoPeersReplicateMovingAttachedAndRestingBodies)
{
    SIndexGuard guard;
    SQuietConsole console;
    CNetLoopback medium;
    CPeer server(medium, 0, 1);
    CPeer client(medium, 1, 2);

    CReplicatedTestBody& plane = client.own(kPlane, kPlaneType);
    CReplicatedTestBody& turret = client.own(kTurret, kTurretType);
    CReplicatedTestBody& crate = client.own(kCrate, kCrateType);
    CReplicatedTestBody& tower = server.own(kTower, kTowerType);
    ASSERT_TRUE(plane.attachChild(&turret, 1));
    plane.velocity[0] = 30;
    plane.start[1] = 1500;
    plane.setTitle("Spitfire");
    crate.start[0] = 100;
    crate.start[2] = 50;

    // Each owner's bodies have a copy on the other peer.
    server.step();
    client.step();
    CReplicatedTestBody* planeCopy = server.find(kPlane);
    CReplicatedTestBody* turretCopy = server.find(kTurret);
    CReplicatedTestBody* crateCopy = server.find(kCrate);
    CReplicatedTestBody* towerCopy = client.find(kTower);
    ASSERT_TRUE(planeCopy && turretCopy && crateCopy && towerCopy);
    EXPECT_TRUE(planeCopy->isNetReplica() && towerCopy->isNetReplica());

    // Tick 1 of the client's bodies: the motion packets in their narrowest form.
    struct
    {
        const CPhysicsBody& body;
        uint16_t mask;
        size_t size;
    } const motion[] = {
        // Velocity x 15 after the first low-pass step: two bytes.
        {plane, 0x8042, 14 + 12 + 4 + 3 + 5},
        // Site frame, zero state, parent and site.
        {turret, 0x8003, 14 + 5 + 12 + 3 + 3 + 5},
        {crate, 0x8002, 14 + 12 + 3 + 3 + 5},
    };
    for (const auto& m : motion)
    {
        const CNetPacket& packet = *m.body.getPacketSlot(BODY_SLOT_MOTION)->packet;
        EXPECT_EQ(maskOf(packet), m.mask) << m.body.getGID();
        EXPECT_EQ(packet.size(), m.size) << m.body.getGID();
    }

    std::vector<double> gaps;
    double lastCopyX = -1;
    bool copyAdvances = true;
    for (int tick = 2; tick <= 150; ++tick)
    {
        plane.addPendingArg(3, (tick % 100) / 100.0f, 0x0002 | 0x0010 | ANIMVAL_LINEAR);
        plane.addPendingArg(4, 0.3f, 0x0002);
        plane.setCommandValue(5001, static_cast<uint32_t>(tick / 40), 0x0008);
        plane.setCommandValue(15000, 0x01000000u | static_cast<uint32_t>(tick / 60), 0x0002);
        client.step();
        server.step();
        if (tick > 20)
        {
            const double x = planeCopy->getPosition()[0];
            gaps.push_back(std::fabs(x - plane.getPosition()[0]));
            copyAdvances = copyAdvances && x > lastCopyX;
            lastCopyX = x;
        }
    }

    // The copy moves every tick, between packets too, and stays with the
    // owner's body: prediction and blend keep the gap below a tick's travel.
    EXPECT_TRUE(copyAdvances);
    for (double gap : gaps)
        EXPECT_LT(gap, 0.6);
    EXPECT_NEAR(planeCopy->getPosition()[1], 1500, 1e-3);
    EXPECT_NEAR(planeCopy->getVelocity()[0], 30, 0.5);

    // The turret's copy was attached to the aircraft's copy on its site.
    ASSERT_EQ(turretCopy->getParent(), planeCopy);
    EXPECT_EQ(planeCopy->getAttachInfo(turretCopy)->m_iAttachSiteID, 1);
    EXPECT_TRUE(server.host.reattachments.empty());

    // The crate's copy sits where the crate is: a first packet without
    // history places the copy exactly.
    EXPECT_EQ(crateCopy->getPosition()[0], 100);
    EXPECT_EQ(crateCopy->getPosition()[2], 50);

    // Arguments: the event stream (smoothed on the copy) and the state stream.
    const SAnimationVal* fast = argOf(planeCopy->getRenderRecord(false), 3);
    const SAnimationVal* state = argOf(planeCopy->getRenderRecord(false), 4);
    ASSERT_TRUE(fast && state);
    EXPECT_EQ(fast->m_uFlags, ANIMVAL_LINEAR);
    // Smoothed toward the last value sent (0.46 on tick 146), still rising.
    EXPECT_GT(fast->m_fValue, 0.3f);
    EXPECT_LT(fast->m_fValue, 0.46f);
    EXPECT_LT(fast->m_fPrevValue, fast->m_fValue);
    EXPECT_NEAR(state->m_fValue, 0.3f, 1e-3f);
    EXPECT_EQ(state->m_uFlags, 0);

    // Commands: the last event and the full state.
    EXPECT_EQ(commandBits(*planeCopy, 5001), 3u);
    EXPECT_EQ(commandBits(*planeCopy, 15000), 0x01000002u);
    EXPECT_EQ(planeCopy->getCommandTable().value(planeCopy->getCommandTable().findIndex(15000)).m_uFlags, 0);

    // The description, sent once on tick 2: 10 bytes of flags and length,
    // the title and its zero, no skin, render type and mass properties.
    EXPECT_EQ(plane.getPacketSlot(BODY_SLOT_DESCRIPTION)->packet->size(), 10u + 9 + 1 + 4 + 28);
    EXPECT_STREQ(planeCopy->getTitle().c_str(), "Spitfire");
    EXPECT_EQ(planeCopy->getRenderType(), 12);

    // Object messages: to a local body at once, to a copy through its owner.
    const uint8_t data[] = {4, 5};
    plane.sendMessage(&crate, SObjectMessage{2, data, 2000, 1, 2});
    ASSERT_EQ(crate.messages.size(), 1u);
    plane.sendMessage(towerCopy, SObjectMessage{2, data, 4000, 3, 4});
    EXPECT_TRUE(towerCopy->messages.empty());
    server.step();
    ASSERT_EQ(tower.messages.size(), 1u);
    EXPECT_EQ(tower.messages[0].sender, kPlane);
    EXPECT_EQ(tower.messages[0].kind, 4000u);
    EXPECT_EQ(tower.messages[0].data, std::vector<uint8_t>(data, data + 2));

    // The client falls silent: after 8 s the server reports the aircraft
    // (a root with children), once, and every copy has lost its position.
    ASSERT_TRUE(planeCopy->isPositionValid());
    for (int tick = 0; tick < 420; ++tick)
        server.step();
    EXPECT_FALSE(planeCopy->isPositionValid());
    EXPECT_FALSE(crateCopy->isPositionValid());
    ASSERT_EQ(server.host.warnings.size(), 1u);
    EXPECT_EQ(server.host.warnings[0].text, "No position data on server from user");
    EXPECT_EQ(server.host.warnings[0].object, planeCopy);

    // The client comes back: the next packet restarts the copy at once.
    client.step();
    server.step();
    EXPECT_TRUE(planeCopy->isPositionValid());
    EXPECT_NEAR(planeCopy->getPosition()[0], plane.getPosition()[0], 0.7);
    plane.detachChild(&turret);
    planeCopy->detachChild(turretCopy);
}
