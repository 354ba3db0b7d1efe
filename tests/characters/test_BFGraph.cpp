// The ground crew's walking graph: marker names (kind, group, tag), the
// node lists, free and walled segments, damage part numbers and the
// shortest walk.
#include "characters/BFGraph.h"

#include "collision/Convex.h"
#include "collision/ShapeSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace SimulationSystem;

TEST(BFGraph, MarkerNamesGiveKindGroupAndTag)
{
    struct SCase
    {
        const char* name;
        uint8_t kind, group;
        const char* tag;
    };
    const SCase cases[] = {
        {"!0Crate*3'Sit' down", 0, 2, "sit"}, // lower-cased, the quoted word
        {"!12yard*3bare", 1, 0, "bare"},     // kind 1 keeps its group
        {"!3gate", 1, 2, ""},
        {"!0plain", 0, 0, ""},
        {"!0*'open", 0, 0, "open"},           // no closing quote: the rest
        {"!0a*b*9last", 0, 8, "last"},        // after the last star
    };
    for (const SCase& c : cases)
    {
        const CBFNode node(0, 0, 0, 0, c.name);
        EXPECT_EQ(node.getKind(), c.kind) << c.name;
        EXPECT_EQ(node.getGroup(), c.group) << c.name;
        EXPECT_EQ(node.getTag(), c.tag) << c.name;
    }
}

TEST(BFGraph, TheWallSeparatesTheGatesAndTheWalkGoesAroundIt)
{
    Collision::CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, GAME_TEST_FILE("/walk.col"))) << shapes.getError();
    const CBFGraph graph(shapes);
    ASSERT_EQ(graph.getNodeCount(), 6) << "the markers; other dummies are no nodes";
    EXPECT_FLOAT_EQ(graph.getRadius(), shapes.getRadius());
    std::vector<std::string> groupTags, taggedTags;
    for (const CBFNode* node : graph.getGroupNodes())
        groupTags.push_back(std::to_string(node->getId()));
    for (const CBFNode* node : graph.getTaggedNodes())
        taggedTags.push_back(node->getTag());
    EXPECT_EQ(groupTags, (std::vector<std::string>{"0", "1", "4"}));
    EXPECT_EQ(taggedTags, (std::vector<std::string>{"work", "sit"})) << "an untagged kind-0 marker is in neither list";
    EXPECT_EQ(graph.getDamagePartNumbers(), std::vector<int32_t>{12});
    EXPECT_FLOAT_EQ(graph.getNode(2)->getX(), 10);
    EXPECT_FLOAT_EQ(graph.getNode(2)->getZ(), 10);

    EXPECT_FALSE(graph.hasEdge(0, 1)) << "through the wall";
    EXPECT_FALSE(graph.hasEdge(2, 3));
    ASSERT_TRUE(graph.hasEdge(0, 2));
    EXPECT_TRUE(graph.hasEdge(2, 0)) << "both ways";
    EXPECT_NEAR(graph.findEdge(0, 2)->cost, std::sqrt(200.0f), 1e-4f);

    std::vector<const CBFNode*> path;
    ASSERT_TRUE(graph.findPath(0, 1, path));
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0]->getId(), 0);
    EXPECT_EQ(path[1]->getId(), 2) << "the shorter way round";
    EXPECT_EQ(path[2]->getId(), 1);
    path.clear();
    ASSERT_TRUE(graph.findPath(3, 3, path));
    EXPECT_EQ(path.size(), 1u);
}

TEST(BFGraph, TablesTakeOnlyTheNextIdAndEdgesOnlyBetweenValidNodes)
{
    CBFGraph graph;
    EXPECT_EQ(graph.addNode(std::make_unique<CBFNode>(0, 0, 0, 0, "!1a")), 0);
    EXPECT_EQ(graph.addNode(std::make_unique<CBFNode>(5, 0, 0, 0, "!1b")), 1) << "a gap changes nothing";
    EXPECT_EQ(graph.addNode(std::make_unique<CBFNode>(1, 30, 0, 0, "!1b")), 1);
    EXPECT_EQ(graph.getNodeCount(), 2);
    graph.addEdge({0, 7, 0, 1});
    EXPECT_EQ(graph.getEdgeCount(), 0);
    std::vector<const CBFNode*> path;
    EXPECT_FALSE(graph.findPath(0, 1, path)) << "unreachable";
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0]->getId(), 1) << "the target alone";
    graph.addEdge({0, 1, 0, 30});
    path.clear();
    EXPECT_TRUE(graph.findPath(0, 1, path));
    EXPECT_EQ(path.size(), 2u);
}
