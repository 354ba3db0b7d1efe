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

// The digit after the exclamation mark decides both values. 0 gives kind 0, whose group comes from
// the digit after the last star, less one. Any other digit shown gives kind 1 and itself less one
// as group, so "!3gate" is kind 1, group 2.
TEST(BFGraph, MarkerNamesGiveKindGroupAndTag)
{
    struct SCase
    {
        const char* name;
        uint8_t kind, group;
        const char* tag;
    };
    // In the second row the 3 after the star doesn't count: the leading 1 has already fixed group
    // 0, and only the tag "bare" is taken from behind the star.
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

// The expected ids, edges and walks all depend on the markers and the wall in walk.col, so
// changing that file means changing the numbers here.
TEST(BFGraph, TheWallSeparatesTheGatesAndTheWalkGoesAroundIt)
{
    Collision::CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, GAME_TEST_FILE("/walk.col"))) << shapes.getError();
    const CBFGraph graph(shapes);
    ASSERT_EQ(graph.getNodeCount(), 6) << "the markers; other dummies are no nodes";
    EXPECT_FLOAT_EQ(graph.getRadius(), shapes.getRadius());
    std::vector<std::string> groupTags, taggedTags;
    // Despite its name, groupTags collects node ids as text, while taggedTags collects real tags.
    // Both are compared as vectors, so the order of the lists counts too.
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
    // An edge costs its length: legs of 10 and 10 give sqrt(200), about 14.14. The assertion on
    // hasEdge(0, 2) above keeps this pointer from being null.
    EXPECT_NEAR(graph.findEdge(0, 2)->cost, std::sqrt(200.0f), 1e-4f);
    // Each free pair gets two edges, the later marker's to the earlier first.
    EXPECT_EQ(graph.getEdgeCount() % 2, 0);
    const SBFEdge* back = graph.findEdge(2, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id % 2, 0);
    EXPECT_EQ(graph.reverseEdgeId(back->id), back->id + 1);
    EXPECT_EQ(graph.getEdge(back->id + 1)->from, 0);
    EXPECT_FLOAT_EQ(graph.getEdge(back->id + 1)->cost, back->cost);
    // Summing the adjacency lists and comparing with the edge count shows that no edge is missing
    // from the lists or entered twice.
    int32_t outgoing = 0;
    for (int32_t id = 0; id < graph.getNodeCount(); ++id)
    {
        outgoing += graph.getAdjacencySize(id);
        for (int32_t edge : graph.getAdjacency(id))
        {
            EXPECT_EQ(graph.getEdge(edge)->from, id);
            EXPECT_NE(graph.reverseEdgeId(edge), -1) << "every edge has its reverse";
        }
    }
    EXPECT_EQ(outgoing, graph.getEdgeCount());
    EXPECT_TRUE(graph.hasNoEdge(0, 1));

    std::vector<const CBFNode*> path;
    ASSERT_TRUE(graph.findPath(0, 1, path));
    // A path holds both ends, so one stop on the way makes three nodes.
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0]->getId(), 0);
    EXPECT_EQ(path[1]->getId(), 2) << "the shorter way round";
    EXPECT_EQ(path[2]->getId(), 1);
    path.clear();
    // Start and target being the same is a success with that single node, not an empty path.
    ASSERT_TRUE(graph.findPath(3, 3, path));
    EXPECT_EQ(path.size(), 1u);
}

TEST(BFGraph, TablesTakeOnlyTheNextIdAndEdgesOnlyBetweenValidNodes)
{
    CBFGraph graph;
    EXPECT_EQ(graph.addNode(std::make_unique<CBFNode>(0, 0, 0, 0, "!1a")), 0);
    // The refused id 5 and the accepted id 1 below both return 1, so the return value doesn't tell
    // them apart; the node count of 2 does.
    EXPECT_EQ(graph.addNode(std::make_unique<CBFNode>(5, 0, 0, 0, "!1b")), 1) << "a gap changes nothing";
    EXPECT_EQ(graph.addNode(std::make_unique<CBFNode>(1, 30, 0, 0, "!1b")), 1);
    EXPECT_EQ(graph.getNodeCount(), 2);
    // The fields are from, to, id and cost. Node 7 doesn't exist, so the edge is dropped and id 0
    // stays free for the edge added further down.
    graph.addEdge({0, 7, 0, 1});
    EXPECT_EQ(graph.getEdgeCount(), 0);
    std::vector<const CBFNode*> path;
    // A failed search can still leave the target in the path, so a caller has to look at the
    // result and not at whether the path is empty.
    EXPECT_FALSE(graph.findPath(0, 1, path)) << "unreachable";
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0]->getId(), 1) << "the target alone";
    graph.addEdge({0, 1, 0, 30});
    path.clear();
    EXPECT_TRUE(graph.findPath(0, 1, path));
    EXPECT_EQ(path.size(), 2u);
    EXPECT_EQ(graph.reverseEdgeId(0), -1) << "no way back";
    EXPECT_FALSE(graph.isValidEdge(1));
    path.clear();
    EXPECT_FALSE(graph.findPath(1, 0, path)) << "edges run one way";
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0]->getId(), 0);
    graph.clearEdges();
    EXPECT_EQ(graph.getEdgeCount(), 0);
    EXPECT_EQ(graph.getNodeCount(), 2) << "the nodes stay";
    EXPECT_EQ(graph.getAdjacencySize(0), 0);
    graph.clear();
    EXPECT_TRUE(graph.isEmpty());
    // Asking for a node that isn't there gives an empty list.
    EXPECT_TRUE(graph.getAdjacency(5).empty());
}

TEST(BFGraph, TheSearchFindsTheCheapestWalkNotTheFirstFound)
{
    // 0 -> 3 directly costs 10; over 1 and 2 it costs 6, though their
    // estimate is worse at first sight.
    CBFGraph graph;
    // Nodes 1 and 2 lie 4 apart but their edge costs only 2, so a straight-line estimate can
    // exceed the true rest: from node 1 it is about 4.47, while the walk costs 4.
    const float at[4][2] = {{0, 0}, {0, 2}, {4, 2}, {4, 0}};
    for (int32_t id = 0; id < 4; ++id)
        graph.addNode(std::make_unique<CBFNode>(id, at[id][0], at[id][1], 0, "!1x"));
    int32_t next = 0;
    // Each call adds both directions under consecutive ids, so the four calls fill ids 0 to 7
    // without a gap.
    auto join = [&](int32_t a, int32_t b, float cost) {
        graph.addEdge({a, b, next++, cost});
        graph.addEdge({b, a, next++, cost});
    };
    // The dear direct edge goes in first, so a search that settled for the first way to reach node
    // 3 would return 0, 3.
    join(0, 3, 10);
    join(0, 1, 2);
    join(1, 2, 2);
    join(2, 3, 2);
    std::vector<const CBFNode*> path;
    ASSERT_TRUE(graph.findPath(0, 3, path));
    std::vector<int32_t> ids;
    for (const CBFNode* node : path)
        ids.push_back(node->getId());
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3}));
    path.clear();
    // An unknown target leaves the path empty, unlike an existing but unreachable one.
    EXPECT_FALSE(graph.findPath(0, 7, path)) << "no such target";
    EXPECT_TRUE(path.empty());
}
