// Flexible ropes: the chain of nodes and segments between the two ends,
// its lengths and stiffness, the segments' bends and the nodes' damping.
#include "LinkTestBodies.h"

#include "collision/bodies/FlexRope.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
// Checks the chain a flexible rope builds between two end bodies, the bend of segments that share
// a node, and the damping of a node by its neighbours. The host's makers are keyed by
// configuration name, so a rope that names Node.txt and Seg.txt gets its parts from the host, and
// the tests find them again by the ids the rope reports. The first two tests go through that
// chain, which appears only on a step after connect. The other two link nodes and segments by
// hand.
class FlexRopeTest : public ::testing::Test
{
protected:
    FlexRopeTest()
    {
        host.makers["Node.txt"] = [this](int32_t gid) { return std::make_unique<CRopeNode>(gid, 77, &host); };
        host.makers["Seg.txt"] = [this](int32_t gid) { return std::make_unique<CRopeSeg>(gid, 77, &host); };
        host.makers["Plain.txt"] = [this](int32_t gid) { return std::make_unique<CPhysicsLink>(gid, 77, &host, 53); };
        const std::string node = cubeConfig("mass = 2\nGravityK = 0\nNodeBendFriction = 1\n");
        host.setConfig("Node.txt", node.c_str());
        host.setConfig("Seg.txt", "SpringK = 100\nRotArgs0 = 5, 6\nRotArgs1 = 7, 8\n");
    }
    // A cast to the wrong type gives null, so a non-null result also proves that the object is a
    // node or a segment.
    template <class T> T* object(int32_t id) { return dynamic_cast<T*>(host.getObjectByGID(id)); }
    CSolidHost host;
};
} // namespace

TEST_F(FlexRopeTest, AFlexibleRopeBuildsItsChainOnceBothEndsAreInTheWorld)
{
    // The count is held between 2 and 8: 1 becomes 2, 20 becomes 8 and 4 stays. A chain of n
    // segments has n - 1 nodes, so the cases build 3, 1 and 7 nodes.
    struct SCase
    {
        int segments;
        int expected;
    };
    for (const SCase& c : {SCase{4, 4}, SCase{1, 2}, SCase{20, 8}})
    {
        const int32_t liveBefore = CSolidTrash::getLiveCount();
        SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 10, 0, 0);
        STextSolid<CFlexRope> rope(host,
                                   "length = 10\nRopeNode = Node.txt\nRopeSeg = Seg.txt\nsegments = " +
                                       std::to_string(c.segments) + "\n",
                                   0x200);
        EXPECT_EQ(rope->getSegments(), c.expected);
        rope.step();
        EXPECT_TRUE(rope->getNodeIds().empty()); // no ends yet
        // The offset raises end A's attach point to y = 0.5 while B's stays at 0, so the nodes
        // must follow a sloping line between attach points, not between body centres.
        const float offset[3] = {0, 0.5f, 0};
        ASSERT_TRUE(rope->connect(&a.body, -1, offset, &b.body, -1, nullptr));
        rope.step();
        ASSERT_EQ(rope->getNodeIds().size(), c.expected - 1);
        ASSERT_EQ(rope->getSegmentIds().size(), c.expected);
        EXPECT_EQ(CSolidTrash::getLiveCount(), liveBefore); // nodes are no debris
        for (int i = 0; i < rope->getNodeIds().size(); ++i)
        {
            auto* node = object<CRopeNode>(rope->getNodeIds()[i]);
            ASSERT_NE(node, nullptr);
            // The nodes divide that line evenly: with 4 segments, node 0 lies at x = 10 x 1 / 4 =
            // 2.5 and y = 0.5 x 3 / 4 = 0.375.
            EXPECT_NEAR(node->getState().position[0], 10.0 * (i + 1) / c.expected, 1e-9);
            EXPECT_NEAR(node->getState().position[1], 0.5 * (c.expected - 1 - i) / c.expected, 1e-6);
            EXPECT_FALSE(node->isNetworkClone());
            EXPECT_EQ(node->getDestroyDelay(), 0.0f);
            EXPECT_EQ(node->getState().spin, Collision::Vec3f());
        }
        for (int i = 0; i < rope->getSegmentIds().size(); ++i)
        {
            auto* seg = object<CRopeSeg>(rope->getSegmentIds()[i]);
            ASSERT_NE(seg, nullptr);
            // The segments share 0.8 of the rope's length, and the configured SpringK is
            // multiplied by the number of nodes: 4 segments get a length of 2 and a stiffness of
            // 100 x 3 = 300 each.
            EXPECT_FLOAT_EQ(seg->getLength(), 10 * 0.8f / c.expected);
            EXPECT_FLOAT_EQ(seg->getSpringK(), 100.0f * (c.expected - 1));
            EXPECT_FALSE(seg->getNetworkTransfer());
            EXPECT_FALSE(seg->getRepositionOnLink());
            const CPhysicsBody* from = i == 0 ? &a.body : object<CPhysicsBody>(rope->getNodeIds()[i - 1]);
            const CPhysicsBody* to = i + 1 == c.expected ? &b.body : object<CPhysicsBody>(rope->getNodeIds()[i]);
            EXPECT_EQ(seg->getEnd(0), from);
            EXPECT_EQ(seg->getEnd(1), to);
        }
        // The first segment keeps the rope's attach offset on end A.
        EXPECT_EQ(object<CRopeSeg>(rope->getSegmentIds()[0])->getOffset(0)[1], 0.5f);
        rope.step(3);
        EXPECT_EQ(rope->getNodeIds().size(), c.expected - 1); // built once
        // Removing the flex rope removes its nodes.
        const std::vector<int32_t> nodes(rope->getNodeIds().begin(), rope->getNodeIds().end());
        rope->uninit();
        for (int32_t id : nodes)
            EXPECT_TRUE(object<CRopeNode>(id)->isMarkedForRemoval());
        for (int32_t id : nodes)
            host.removeObject(host.getObjectByGID(id));
        // The fixture's host lives through all three cases, and the next one uses the same ids for
        // its ends and rope again.
        host.owned.clear();
    }
}

TEST_F(FlexRopeTest, WithoutNodeOrSegmentConfigurationsThereIsNoChain)
{
    SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 10, 0, 0);
    // No node configuration, no segment configuration, and one whose maker gives a CPhysicsLink
    // where a CRopeSeg is needed.
    for (const char* config : {"RopeSeg = Seg.txt\n", "RopeNode = Node.txt\n", "RopeNode = Node.txt\nRopeSeg = Plain.txt\n"})
    {
        STextSolid<CFlexRope> rope(host, std::string("length = 10\n") + config, 0x200);
        ASSERT_TRUE(rope->connect(&a.body, -1, nullptr, &b.body, -1, nullptr));
        rope.step(5);
        EXPECT_TRUE(rope->getSegmentIds().empty()) << config;
        // The end bodies outlive each rope of the loop, so it lets them go before the next one is
        // connected.
        rope->releaseEnds();
    }
}

TEST_F(FlexRopeTest, SegmentsBendTowardsTheirNeighbours)
{
    SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 10, 0, 0), c(host, 0x102, 20, 5, 0);
    // Between two plain bodies a segment bends nothing.
    STextSolid<CRopeSeg> plain(host, "RotArgs0 = 5, 6\nRotArgs1 = 7, 8\n", 0x300);
    ASSERT_TRUE(plain->connect(&a.body, -1, nullptr, &b.body, -1, nullptr));
    plain.step();
    // In each entry 0.5 means straight; a bend shows as a distance from 0.5 to either side.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(plain->getBend()[i], 0.5f) << i;
    TAnimationVals values;
    plain->collectArgValues(values);
    int found = 0;
    for (const SAnimationVal& v : values)
        found += (v.m_iId >= 5 && v.m_iId <= 8 && v.m_fValue == 0.5f && v.m_uFlags == 1) ? 1 : 0;
    EXPECT_EQ(found, 4);
    plain->releaseEnds();

    // A node at (10, 0, 0) between a straight and a rising segment.
    STextSolid<CRopeNode> node(host, cubeConfig("GravityK = 0\n"), 0x400);
    const double at[3] = {10, 0, 0};
    node->setPosition(at);
    node.step(2);
    STextSolid<CRopeSeg> first(host, "", 0x301), second(host, "", 0x302);
    ASSERT_TRUE(first->connect(&a.body, -1, nullptr, node.body.get(), -1, nullptr));
    ASSERT_TRUE(second->connect(node.body.get(), -1, nullptr, &c.body, -1, nullptr));
    first.step();
    second.step();
    // The first bends up at its node end; its plain end stays straight.
    EXPECT_FLOAT_EQ(first->getBend()[2], 0.5f);
    EXPECT_FLOAT_EQ(first->getBend()[3], 0.5f);
    // The chain turns by atan2(5, 10) = 0.464 rad at the node, which over 2 pi is 0.0738. Summing
    // both distances from 0.5 leaves open which entry moves and to which side.
    const float turn = static_cast<float>(std::atan2(5.0, 10.0) / 2 / 3.14159265358979);
    EXPECT_NEAR(std::fabs(first->getBend()[0] - 0.5f) + std::fabs(first->getBend()[1] - 0.5f), turn, 1e-4f);
    EXPECT_NEAR(std::fabs(second->getBend()[2] - 0.5f) + std::fabs(second->getBend()[3] - 0.5f), turn, 1e-4f);
    TVec3d far{};
    ASSERT_TRUE(first->findNeighbourEnd(node.body.get(), far));
    EXPECT_NEAR(far[0], 20, 1e-9);
    first->releaseEnds();
    second->releaseEnds();
}

TEST_F(FlexRopeTest, ANodeIsDampedTowardsItsNeighbours)
{
    SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 10, 0, 0);
    STextSolid<CRopeNode> node(host, cubeConfig("GravityK = 0\nNodeBendFriction = 1\n"), 0x400);
    const double at[3] = {5, 0, 0};
    node->setPosition(at);
    node.step(2);
    STextSolid<CRopeSeg> first(host, "", 0x301), second(host, "", 0x302);
    ASSERT_TRUE(first->connect(&a.body, -1, nullptr, node.body.get(), -1, nullptr));
    // Alone on one link: no damping.
    const float velocity[4] = {0, 0, 1, 0};
    node->setVelocity(velocity);
    node.step();
    // The node started at speed 1, so this value is also the factor that one step applies.
    const float alone = node->getState().velocity[2]; // the solid step's own damping only
    EXPECT_GT(alone, 0.99f);
    ASSERT_TRUE(second->connect(node.body.get(), -1, nullptr, &b.body, -1, nullptr));
    node.step();
    // Neighbours at rest: the node loses bendFriction x dt of its speed more.
    EXPECT_NEAR(node->getState().velocity[2], alone * alone * 0.98f, 1e-5f);
    first->releaseEnds();
    second->releaseEnds();
}
