#pragma once
// The walking graph of a static's or airfield's ground crew: its nodes are
// the marker points of the model's collision shapes (dummies whose names
// begin with "!"), and two markers are joined both ways when the straight
// line between them crosses none of the model's convexes. findPath is an
// A* search over it; the bot fields read its node lists, radius and damage
// parts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Collision
{
class CShapeSet;
}

namespace SimulationSystem
{
// A marker: id (-1 invalid), x and z in the model frame, the text after the
// last '*' of its name (its tag, an action), heading (radians), kind (0, or
// 1 for a spawn point) and group.
class CBFNode
{
public:
    CBFNode(int32_t id, float x, float z, float heading, const std::string& name);
    int32_t getId() const { return m_iId; }
    float getX() const { return m_fX; }
    float getZ() const { return m_fZ; }
    const std::string& getTag() const { return m_sTag; }
    float getHeading() const { return m_fHeading; }
    uint8_t getKind() const { return m_uKind; }
    uint8_t getGroup() const { return m_uGroup; }

private:
    int32_t m_iId;
    float m_fX, m_fZ;
    std::string m_sTag;
    float m_fHeading;
    uint8_t m_uKind = 0;
    uint8_t m_uGroup = 0;
};

struct SBFEdge
{
    int32_t from = -1, to = -1, id = -1;
    float cost = 0;
};

class CBFGraph
{
public:
    // An empty graph (a model without a shape file).
    CBFGraph() = default;
    // Built from the shape set (see the builder in BFGraph.cpp).
    explicit CBFGraph(const Collision::CShapeSet& shapes);

    // A node whose id lies within the table replaces that entry and answers
    // the count; an id equal to the count appends it and answers the id;
    // any other id changes nothing and answers the count.
    int32_t addNode(std::unique_ptr<CBFNode> node);
    // Only between valid nodes; an id within the table replaces that entry,
    // one equal to the count appends; either way it joins its from-node's
    // adjacency list.
    void addEdge(const SBFEdge& edge);
    const CBFNode* getNode(int32_t id) const;
    // Null for an id outside the table.
    const SBFEdge* getEdge(int32_t id) const;
    // The first edge from -> to in from's adjacency list.
    const SBFEdge* findEdge(int32_t from, int32_t to) const;
    // The ids of a node's outgoing edges, in insertion order (empty for an
    // id outside the table).
    const std::vector<int32_t>& getAdjacency(int32_t id) const;
    int32_t getAdjacencySize(int32_t id) const { return static_cast<int32_t>(getAdjacency(id).size()); }
    int32_t getNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    int32_t getEdgeCount() const { return static_cast<int32_t>(m_Edges.size()); }
    bool isEmpty() const { return m_Nodes.empty(); }
    bool isValidNode(int32_t id) const;
    bool isValidEdge(int32_t id) const;
    bool hasEdge(int32_t from, int32_t to) const { return findEdge(from, to) != nullptr; }
    bool hasNoEdge(int32_t from, int32_t to) const { return !hasEdge(from, to); }
    // The id of the edge back from the edge's to-node; -1 when there is none.
    int32_t reverseEdgeId(int32_t edgeId) const;
    // Every node and edge goes.
    void clear();
    // Every edge goes; the nodes stay.
    void clearEdges();

    // Appends the nodes of the shortest walk, start first and target last;
    // false when the target cannot be reached (the output then holds the
    // target alone).
    bool findPath(int32_t start, int32_t target, std::vector<const CBFNode*>& path) const;

    float getRadius() const { return m_fRadius; }
    // The kind-1 nodes (spawn and end points), in build order.
    const std::vector<const CBFNode*>& getGroupNodes() const { return m_GroupNodes; }
    // The kind-0 nodes with a tag (way points), in build order.
    const std::vector<const CBFNode*>& getTaggedNodes() const { return m_TaggedNodes; }
    const std::vector<int32_t>& getDamagePartNumbers() const { return m_DamageParts; }

private:
    std::vector<std::unique_ptr<CBFNode>> m_Nodes;
    std::vector<SBFEdge> m_Edges;
    std::vector<std::vector<int32_t>> m_Adjacency; // edge ids per node, in insertion order
    float m_fRadius = 0;
    std::vector<const CBFNode*> m_GroupNodes;
    std::vector<const CBFNode*> m_TaggedNodes;
    std::vector<int32_t> m_DamageParts;
};
} // namespace SimulationSystem
