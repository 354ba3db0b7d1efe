// The walking graph: marker names, the build from a shape set (nodes,
// free segments, damage parts), the node and edge tables and the A* search.
#include "characters/BFGraph.h"

#include "collision/Convex.h"
#include "collision/ShapeSet.h"

#include "platform/math/Geometry3D.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr size_t kNameBuffer = 255; // characters of a marker name that count
constexpr size_t kMaxDigits = 31;

using Vec3d = Math::Vector<3, double>;

Vec3d toDouble(const Math::Vector<3, float>& v)
{
    return Vec3d(v[0], v[1], v[2]);
}

double length(const Vec3d& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

Vec3d minus(const Vec3d& a, const Vec3d& b)
{
    return Vec3d(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

double dot(const Vec3d& a, const Vec3d& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Whether the segment a-b crosses any convex part of the shapes.
bool isBlocked(const Collision::CShapeSet& shapes, const Vec3d& a, const Vec3d& b)
{
    // The work is done in double, although the shapes store floats. A cheap bounding-sphere test
    // comes first, so corners are transformed only for parts the segment may touch.
    const Vec3d ab = minus(b, a);
    const double abLength = length(ab);
    // Two markers at the same spot give a zero length; u then stays the zero vector instead of
    // being divided by zero.
    const Vec3d u = abLength > 0 ? Vec3d(ab[0] / abLength, ab[1] / abLength, ab[2] / abLength) : ab;
    for (const Collision::CConvex* convex : shapes.parts())
    {
        const Collision::Mat4f m = convex->getModelMatrix();
        const Vec3d c = toDouble(Math::transformPoint(convex->getCentre(), m));
        const double r = convex->getRadius();
        const Vec3d ca = minus(c, a);
        // With either end inside the sphere the faces must be tested. With both ends outside, the
        // part matters only if its centre projects between a and b and lies within r of the line.
        // For a = (0,0,0), b = (10,0,0), c = (5,2,0) and r = 1, d is 5 and the squared distance 29
        // - 25 = 4 exceeds 1, so the part is skipped.
        if (length(ca) > r && length(minus(c, b)) > r)
        {
            const double d = dot(ca, u);
            if (dot(ca, ca) - d * d > r * r || d < 0 || d >= abLength)
                continue;
        }
        // Faces refer to corners by index, so each corner is transformed once and kept in the
        // order of vertices().
        std::vector<Vec3d> corners;
        corners.reserve(convex->vertices().size());
        for (const Collision::Vec3f& v : convex->vertices())
            corners.push_back(toDouble(Math::transformPoint(v, m)));
        for (const Collision::SConvexFace& face : convex->faces())
        {
            Vec3d hit;
            if (_3DMath::LineCrossFace(corners[face.a], corners[face.b], corners[face.c], a, b, hit))
                return true;
        }
    }
    return false;
}
} // namespace

// The second character gives kind and group, and what follows the last '*' gives an optional digit
// and the tag. "!2*3'Walk'" becomes kind 1, group 1, tag "walk"; "!0*3run" becomes kind 0, group
// 2, tag "run".
CBFNode::CBFNode(int32_t id, float x, float z, float heading, const std::string& name)
    : m_iId(id), m_fX(x), m_fZ(z), m_fHeading(heading)
{
    std::string lower = name.substr(0, kNameBuffer);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a signed char can hold.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() > 1)
    {
        // Only '0' selects kind 0; another character, digit or not, makes the node kind 1. A name
        // of one character keeps the defaults, kind 0 and group 0.
        if (lower[1] == '0')
            m_uKind = 0, m_uGroup = 0;
        else
            m_uKind = 1, m_uGroup = static_cast<uint8_t>(lower[1] - '1');
    }
    const size_t star = lower.rfind('*');
    if (star == std::string::npos)
        return;
    size_t at = star + 1;
    // At most one digit is taken, and '0' is not among them, so it would begin the tag. A kind-1
    // node already has its group from the second character: the digit is skipped without effect.
    if (at < lower.size() && lower[at] >= '1' && lower[at] <= '9')
    {
        if (m_uKind != 1)
            m_uGroup = static_cast<uint8_t>(lower[at] - '1');
        ++at;
    }
    // A quoted tag ends at the next quote and the rest is dropped; without a closing quote it runs
    // to the end of the name.
    if (at < lower.size() && lower[at] == '\'')
    {
        const size_t close = lower.find('\'', at + 1);
        m_sTag = lower.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
    }
    else
        m_sTag = lower.substr(std::min(at, lower.size()));
}

CBFGraph::CBFGraph(const Collision::CShapeSet& shapes)
{
    // The steps below depend on their order: every node must exist before the edges are added,
    // because addEdge ignores an edge whose ends are not valid nodes.
    m_fRadius = shapes.getRadius();
    std::vector<Vec3d> markers;
    for (const Collision::CConvex* dummy : shapes.dummies())
    {
        if (dummy->getName().empty() || dummy->getName()[0] != '!')
            continue;
        const Collision::Mat4f m = dummy->getModelMatrix();
        const Vec3d at(m.m[3][0], m.m[3][1], m.m[3][2]);
        // The id equals the current node count, so addNode appends, and an index into markers is
        // also a node id. The edge loop relies on that.
        const auto id = static_cast<int32_t>(markers.size());
        markers.push_back(at);
        // The node keeps no height; y survives only in markers, for the blocking test and the edge
        // costs.
        auto node = std::make_unique<CBFNode>(id, static_cast<float>(at[0]), static_cast<float>(at[2]),
                                              _3DMath::Get2DAngle(m.m[0][2], m.m[0][0]), dummy->getName());
        // The raw pointer is taken before the move and stays good afterwards, since moving a
        // unique_ptr does not move the node. The two lists below do not own their nodes.
        const CBFNode* kept = node.get();
        addNode(std::move(node));
        // A kind-0 node without a tag enters neither list but still serves as a junction for
        // walks.
        if (kept->getKind() == 1)
            m_GroupNodes.push_back(kept);
        else if (!kept->getTag().empty())
            m_TaggedNodes.push_back(kept);
    }
    // Ids run without gaps, as addEdge appends only when the id equals the edge count. With three
    // markers in clear view, edges 0 and 1 join nodes 1 and 0, 2 and 3 join 2 and 0, and 4 and 5
    // join 2 and 1.
    int32_t nextEdge = 0;
    for (size_t a = 0; a < markers.size(); ++a)
        for (size_t b = a + 1; b < markers.size(); ++b)
        {
            if (isBlocked(shapes, markers[a], markers[b]))
                continue;
            // The cost is the full 3D distance, so it is never below the flat x-z distance that
            // findPath uses as its estimate.
            const auto cost = static_cast<float>(length(minus(markers[a], markers[b])));
            addEdge({static_cast<int32_t>(b), static_cast<int32_t>(a), nextEdge++, cost});
            addEdge({static_cast<int32_t>(a), static_cast<int32_t>(b), nextEdge++, cost});
        }
    for (const Collision::CConvex* convex : shapes.parts())
    {
        const std::string& name = convex->getName();
        const size_t underscore = name.find('_');
        if (underscore == std::string::npos)
            continue;
        // The number directly after the first underscore is read: "hull_12_a" gives 12, "hull_x"
        // gives nothing. Only the first nine digits reach stoi, so the value fits an int. Repeated
        // numbers are kept.
        size_t end = underscore + 1;
        while (end < name.size() && end - underscore - 1 < kMaxDigits && std::isdigit(static_cast<unsigned char>(name[end])))
            ++end;
        if (end > underscore + 1)
            m_DamageParts.push_back(std::stoi(name.substr(underscore + 1, std::min<size_t>(end - underscore - 1, 9))));
    }
}

int32_t CBFGraph::addNode(std::unique_ptr<CBFNode> node)
{
    const int32_t count = getNodeCount();
    if (!node)
        return count;
    const int32_t id = node->getId();
    if (id >= 0 && id < count)
    {
        m_Nodes[id] = std::move(node);
        return count;
    }
    if (id != count)
        return count;
    m_Nodes.push_back(std::move(node));
    // Adjacency lists grow in step with the nodes, so one id indexes both tables.
    m_Adjacency.emplace_back();
    return id;
}

void CBFGraph::addEdge(const SBFEdge& edge)
{
    // This check is what lets findPath index by an edge's ends and dereference getNode without
    // testing again.
    if (!isValidNode(edge.from) || !isValidNode(edge.to))
        return;
    const int32_t count = getEdgeCount();
    if (edge.id >= 0 && edge.id < count)
        m_Edges[edge.id] = edge;
    else if (edge.id == count)
        m_Edges.push_back(edge);
    else
        return;
    m_Adjacency[edge.from].push_back(edge.id);
}

const CBFNode* CBFGraph::getNode(int32_t id) const
{
    return id >= 0 && id < getNodeCount() ? m_Nodes[id].get() : nullptr;
}

bool CBFGraph::isValidNode(int32_t id) const
{
    const CBFNode* node = getNode(id);
    return node && node->getId() != -1;
}

const SBFEdge* CBFGraph::getEdge(int32_t id) const
{
    return id >= 0 && id < getEdgeCount() ? &m_Edges[id] : nullptr;
}

bool CBFGraph::isValidEdge(int32_t id) const
{
    const SBFEdge* edge = getEdge(id);
    return edge && edge->id != -1;
}

const std::vector<int32_t>& CBFGraph::getAdjacency(int32_t id) const
{
    // A shared empty list gives the function something to return by reference for a bad id.
    static const std::vector<int32_t> kNone;
    return id >= 0 && static_cast<size_t>(id) < m_Adjacency.size() ? m_Adjacency[id] : kNone;
}

int32_t CBFGraph::reverseEdgeId(int32_t edgeId) const
{
    const SBFEdge* edge = getEdge(edgeId);
    const SBFEdge* back = edge ? findEdge(edge->to, edge->from) : nullptr;
    return back ? back->id : -1;
}

void CBFGraph::clear()
{
    // The radius and damage part numbers survive; the two marker lists must go with the nodes they
    // point into.
    clearEdges();
    m_Nodes.clear();
    m_Adjacency.clear();
    m_GroupNodes.clear();
    m_TaggedNodes.clear();
}

void CBFGraph::clearEdges()
{
    m_Edges.clear();
    // The lists are emptied but not removed, so each node still has one when new edges arrive,
    // with ids from 0 again.
    for (std::vector<int32_t>& list : m_Adjacency)
        list.clear();
}

const SBFEdge* CBFGraph::findEdge(int32_t from, int32_t to) const
{
    if (!isValidNode(from) || !isValidNode(to))
        return nullptr;
    for (int32_t id : m_Adjacency[from])
        if (m_Edges[id].to == to)
            return &m_Edges[id];
    return nullptr;
}

bool CBFGraph::findPath(int32_t start, int32_t target, std::vector<const CBFNode*>& path) const
{
    if (!isValidNode(start) || !isValidNode(target))
        return false;
    const auto n = static_cast<size_t>(getNodeCount());
    // Both hold the edge leading into a node, -1 for none: frontier the best found so far, settled
    // the one fixed when the node leaves the heap.
    std::vector<int32_t> settled(n, -1), frontier(n, -1);
    std::vector<float> g(n, 0), f(n, 0);
    std::vector<bool> done(n, false);
    // An indexed binary min-heap on f: slots 1..size, slotOf per node.
    std::vector<int32_t> heap(1, -1);
    // Slot 0 of the heap is a dummy, so slotOf 0 can mean "not in the heap".
    std::vector<size_t> slotOf(n, 0);
    auto place = [&](size_t slot, int32_t node) {
        heap[slot] = node;
        slotOf[node] = slot;
    };
    auto up = [&](size_t slot) {
        while (slot > 1 && f[heap[slot]] < f[heap[slot / 2]])
        {
            const int32_t child = heap[slot], parent = heap[slot / 2];
            place(slot / 2, child);
            place(slot, parent);
            slot /= 2;
        }
    };
    auto pop = [&]() {
        const int32_t top = heap[1];
        place(1, heap.back());
        heap.pop_back();
        size_t slot = 1;
        for (;;)
        {
            size_t child = slot * 2;
            if (child >= heap.size())
                break;
            if (child + 1 < heap.size() && f[heap[child + 1]] < f[heap[child]])
                ++child;
            if (!(f[heap[child]] < f[heap[slot]]))
                break;
            const int32_t a = heap[slot], b = heap[child];
            place(slot, b);
            place(child, a);
            slot = child;
        }
        // This has to come last: when the heap held a single node, the place call above has just
        // written slot 1 for that same node.
        slotOf[top] = 0;
        return top;
    };
    const CBFNode& goal = *getNode(target);
    heap.push_back(start);
    slotOf[start] = 1;
    while (heap.size() > 1)
    {
        const int32_t current = pop();
        settled[current] = frontier[current];
        done[current] = true;
        // The search ends when the target is popped, not when it is first reached, because a
        // cheaper way may turn up while it waits in the heap.
        if (current == target)
            break;
        for (int32_t edgeId : m_Adjacency[current])
        {
            const SBFEdge& edge = m_Edges[edgeId];
            const int32_t m = edge.to;
            const CBFNode& node = *getNode(m);
            const float cost = g[current] + edge.cost;
            const float estimate = cost + std::hypot(node.getX() - goal.getX(), node.getZ() - goal.getZ());
            // The start has no edge leading into it, so its frontier entry cannot show that it was
            // seen and it needs its own test.
            if (frontier[m] != -1 || m == start)
            {
                if (cost >= g[m] || done[m])
                    continue;
                g[m] = cost;
                f[m] = estimate;
                frontier[m] = edgeId;
                // The estimate from a node is fixed, so a lower cost can only lower f, and moving
                // up is enough to restore the heap.
                if (slotOf[m] != 0)
                    up(slotOf[m]);
                continue;
            }
            g[m] = cost;
            f[m] = estimate;
            frontier[m] = edgeId;
            heap.push_back(m);
            slotOf[m] = heap.size() - 1;
            up(heap.size() - 1);
        }
    }
    // The walk is rebuilt backwards through the settled edges. If 2 was reached from 1 and 1 from
    // 0, it grows from {2} to {1, 2} to {0, 1, 2}. With start equal to target it is that one node,
    // and the result is true.
    std::vector<int32_t> walk{target};
    for (int32_t current = target; current != start && settled[current] != -1;)
    {
        current = m_Edges[settled[current]].from;
        walk.insert(walk.begin(), current);
    }
    for (int32_t id : walk)
        path.push_back(getNode(id));
    return walk.front() == start;
}
} // namespace SimulationSystem
