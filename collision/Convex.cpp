/*
 * Builds a convex mesh from its configuration block and answers geometric queries about it for any
 * instance. Construction derives face normals, planes, bounds and edges in that order, and
 * setMatrix later moves the geometry from the model frame into the part frame. For each body,
 * updateWorldGeometry turns the animation state into a local matrix, then a world matrix, then
 * world vertices and normals stored in the instance, and descends into the sub-parts. The contact,
 * segment, distance and outline queries work on those stored arrays, so the world geometry must be
 * brought up to date before they are asked.
 */
#include "collision/Convex.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "collision/Animation.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ConvexSolver.h"
#include "collision/Outliner.h"
#include "collision/ShapeSet.h"
#include "platform/common/CfgReader.h"
#include "platform/common/CfgValues.h"
#include "platform/math/Geometry3D.h"

namespace Collision
{
namespace
{
// Per-vertex side flags of the extrusion; one array for the process.
std::vector<uint8_t>& extrusionFlags()
{
    // Shared by every call, so two extrusions must not run at the same time. The recursion into
    // sub-parts may reuse it because a part has finished with its flags by then.
    static std::vector<uint8_t> s_flags;
    return s_flags;
}

Mat4f yawPitchRoll(float yaw, float pitch, float roll)
{
    Mat4f a = identity4f();
    if (yaw == 0 && pitch == 0 && roll == 0)
        return a;
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cr = std::cos(roll), sr = std::sin(roll);
    // Vectors are rows here, so each row is the image of one axis. Yaw alone sends the x axis to
    // (cos, 0, sin), a turn about y; a quarter turn takes x to z.
    const float rows[3][3] = {{cp * cy, sp, cp * sy},
                              {-sr * sy - sp * cy * cr, cr * cp, sr * cy - sp * sy * cr},
                              {sp * cy * sr - cr * sy, -sr * cp, cr * cy + sp * sy * sr}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a.m[i][j] = rows[i][j];
    return a;
}
} // namespace

CConvex::CConvex(CShapeSet* shapeSet, const CFGREADER* block)
    : m_pDefaultAnim(CCAnim::empty()), m_pShapeSet(shapeSet)
{
    if (block)
    {
        m_sName = block->GetVarString("name", "");
        m_uNameHash = fnv1a64Hash(m_sName);
        readValues(block, "pivot", m_Pivot.m[3], 3);
        readValues(block, "ax", m_Pivot.m[0], 3);
        readValues(block, "ay", m_Pivot.m[1], 3);
        readValues(block, "az", m_Pivot.m[2], 3);
        m_vVertices.reserve(512);
        m_vFaces.reserve(1024);
        readGeometry(*block);
    }
    if (shapeSet)
        m_pDefaultAnim = shapeSet->defaultAnimation().find(m_sName);
    // The order matters: buildEdges skips faces by their normals and buildEdgeNormals turns its
    // normals away from the centre, so faces and bounds must exist first.
    buildFaces();
    computeBounds();
    buildEdges();
    buildEdgeNormals();
}

void CConvex::readGeometry(const CFGREADER& block)
{
    for (int i = 0; i < block.GetAllVars(); ++i)
    {
        const int kind = block.GetVarID(i, "vertex:4;face:4");
        if (kind != 0 && kind != 1)
            continue;
        const CFGVARIABLE* var = block.GetVar(i);
        const int n = var->apVal[0]->I;
        // Indices are 16-bit; a larger one would only grow the arrays.
        if (n < 0 || n > kMaxConvexIndex)
            continue;
        if (kind == 0)
        {
            // The number in the block is the array index, so vertices may come in any order and a
            // repeated number overwrites the earlier one.
            if (n >= static_cast<int>(m_vVertices.size()))
                m_vVertices.resize(n + 1);
            m_vVertices[n] = Vec3f(var->apVal[1]->F, var->apVal[2]->F, var->apVal[3]->F);
            continue;
        }
        if (n >= static_cast<int>(m_vFaces.size()))
            m_vFaces.resize(n + 1);
        // Face indices are checked against the vertices read so far, so the vertices a face uses
        // must precede it in the block.
        const int count = static_cast<int>(m_vVertices.size());
        auto valid = [count](int index) { return index >= 0 && index < count; };
        // A bad first index becomes 0 and a bad second or third one repeats the first. With 8
        // vertices, (2, 9, 3) becomes (2, 2, 3): a degenerate face that keeps its number but gets
        // a zero normal.
        const int a = valid(var->apVal[1]->I) ? var->apVal[1]->I : 0;
        const int b = valid(var->apVal[2]->I) ? var->apVal[2]->I : a;
        const int c = valid(var->apVal[3]->I) ? var->apVal[3]->I : a;
        SConvexFace& face = m_vFaces[n];
        face.a = static_cast<int16_t>(a);
        face.b = static_cast<int16_t>(b);
        face.c = static_cast<int16_t>(c);
    }
}

void CConvex::buildFaces()
{
    // A face read before any vertex points at vertex 0, which may not exist.
    if (m_vVertices.empty())
        m_vFaces.clear();
    m_fSurface = 0;
    for (SConvexFace& face : m_vFaces)
    {
        const Vec3f& a = m_vVertices[face.a];
        const Vec3f& b = m_vVertices[face.b];
        const Vec3f& c = m_vVertices[face.c];
        // The normal follows the winding a, b, c. A zero cross product is left as it is, and that
        // zero is how later steps recognise a degenerate face.
        Vec3f n = Math::cross(b - a, c - a);
        const float length = n.length();
        if (length > 0)
            n /= length;
        face.normal = n;
        face.area = _3DMath::GetFaceSquare(a, b, c);
        m_fSurface += face.area;
    }
    // Degenerate faces (zero normal) take part in nothing but the face list.
    std::vector<int16_t> planes;
    for (size_t i = 0; i < m_vFaces.size(); ++i)
        if (m_vFaces[i].normal.lengthSquared() > 0)
            planes.push_back(static_cast<int16_t>(i));
    // Keeps the first face of each distinct plane, so a cube of 12 triangles ends with 6 entries.
    // After an erase j stays put, because the next candidate has moved into its place.
    for (size_t i = 0; i < planes.size(); ++i)
    {
        const SConvexFace& fi = m_vFaces[planes[i]];
        const Vec3f& ai = m_vVertices[fi.a];
        for (size_t j = i + 1; j < planes.size();)
        {
            const SConvexFace& fj = m_vFaces[planes[j]];
            // Same plane means normals within about 0.8 degrees and a vertex of the other face
            // within 1e-5 of this plane. Opposite sides of a thin slab stay apart, since their
            // normals have a dot product of -1.
            if (fi.normal.dot(fj.normal) >= 0.9999f && std::fabs(fi.normal.dot(m_vVertices[fj.a] - ai)) <= 1e-5f)
                planes.erase(planes.begin() + static_cast<long>(j));
            else
                ++j;
        }
    }
    m_vPlanes = std::move(planes);
}

void CConvex::computeBounds()
{
    // Without vertices the centre falls back to the pivot's position, so a pure grouping part
    // still has a defined place.
    if (m_vVertices.empty())
    {
        m_Centre = Math::translationOf(m_Pivot);
        m_ModelCentre = m_Centre;
        m_fRadius = 0;
        return;
    }
    Vec3f lo(999999, 999999, 999999), hi(-999999, -999999, -999999);
    for (const Vec3f& v : m_vVertices)
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    // This is the middle of the bounding box, not the centre of mass. The radius below is the
    // distance to the farthest vertex from it, so the sphere encloses the whole part but need not
    // be the smallest one.
    m_Centre = (lo + hi) * 0.5f;
    m_ModelCentre = m_Centre;
    m_fRadius = 0;
    for (const Vec3f& v : m_vVertices)
        m_fRadius = std::max(m_fRadius, (v - m_Centre).length());
}

void CConvex::buildEdges()
{
    m_vEdges.reserve(200);
    std::unordered_map<uint32_t, size_t> index; // vertex pair -> edge
    for (size_t i = 0; i < m_vFaces.size(); ++i)
    {
        const SConvexFace& f = m_vFaces[i];
        if (f.normal.lengthSquared() == 0)
            continue;
        const int16_t pairs[3][2] = {{f.a, f.b}, {f.b, f.c}, {f.c, f.a}};
        for (const auto& p : pairs)
        {
            const int16_t low = std::min(p[0], p[1]), high = std::max(p[0], p[1]);
            // Sorting the pair first gives both winding directions the same key: 3-7 and 7-3 both
            // give 0x00030007. The neighbouring triangle therefore finds the edge already made.
            const uint32_t key = static_cast<uint32_t>(low) << 16 | static_cast<uint16_t>(high);
            auto [it, fresh] = index.emplace(key, m_vEdges.size());
            if (!fresh)
            {
                // The second face completes the edge. An edge met only once keeps second at -1,
                // which marks an open border.
                m_vEdges[it->second].second = static_cast<int16_t>(i);
                continue;
            }
            SConvexEdge e;
            e.low = low;
            e.high = high;
            e.first = static_cast<int16_t>(i);
            m_vEdges.push_back(e);
        }
    }
    // Edges between coplanar faces are no edges of the solid.
    std::erase_if(m_vEdges, [this](const SConvexEdge& e) {
        return e.second >= 0 && m_vFaces[e.first].normal.dot(m_vFaces[e.second].normal) >= 0.9998f;
    });
}

void CConvex::buildEdgeNormals()
{
    for (SConvexEdge& e : m_vEdges)
    {
        Vec3f n = m_vFaces[e.first].normal;
        if (e.second >= 0)
            n += m_vFaces[e.second].normal;
        const float length = n.length();
        if (length > 0)
            n /= length;
        // For a convex body the vector from an edge to the centre points inwards, so a normal that
        // agrees with it is flipped. This makes edge normals point outwards whatever the winding
        // of the faces.
        if ((m_Centre - m_vVertices[e.low]).dot(n) > 0)
            n = -n;
        e.normal = n;
    }
}

int CConvex::addPart(CConvex* part)
{
    m_vParts.push_back(part);
    part->m_pParent = this;
    return static_cast<int>(m_vParts.size());
}

CConvex* CConvex::clone(CShapeSet* shapeSet, const CFGREADER* block, const CFGREADER* companion) const
{
    (void)companion;
    return new CConvex(shapeSet, block);
}

// Meant to run once for each tree, from the root down: the geometry is overwritten in place, so a
// second pass would apply the inverse again. The model centre keeps its old frame, and the radius
// and areas are not recomputed, which holds as long as the pivots are rigid.
void CConvex::setMatrix(const Mat4f& parentMatrix)
{
    // r leads from the part frame to the model frame, so its inverse brings the vertices back.
    // With a pivot shifted by (1, 0, 0) under an identity parent, a vertex at x 1.5 ends at 0.5.
    // Sub-parts receive r as their parent matrix.
    const Mat4f r = Math::multiply(m_Pivot, parentMatrix);
    const Mat4f q = _3DMath::matrixInverse(r);
    for (Vec3f& v : m_vVertices)
        v = Math::transformPoint(v, q);
    m_Centre = Math::transformPoint(m_Centre, q);
    for (SConvexFace& f : m_vFaces)
        f.normal = Math::transformDirection(f.normal, q);
    for (SConvexEdge& e : m_vEdges)
        e.normal = Math::transformDirection(e.normal, q);
    for (CConvex* part : m_vParts)
        part->setMatrix(r);
}

Mat4f CConvex::getModelMatrix() const
{
    Mat4f m = m_Pivot;
    // With row vectors the leftmost matrix acts first: the part's own pivot, then each ancestor's
    // up to the root.
    for (const CConvex* p = m_pParent; p; p = p->m_pParent)
        m = Math::multiply(m, p->m_Pivot);
    return m;
}

CConvexInstance* CConvex::partInstance(const CConvexInstance& instance, const CConvex* part) const
{
    // A convex is shared between bodies, so its part index selects the matching instance within
    // this body's set. A part without an index yields null, and the callers skip it together with
    // its subtree.
    CConvexSet* set = instance.getSet();
    return set && part->m_iPartIndex >= 0 ? set->instance(part->m_iPartIndex) : nullptr;
}

void CConvex::updateAnimation(CConvexInstance& instance) const
{
    if (!instance.m_bNeedsUpdate)
        return;
    instance.m_bNeedsUpdate = 0;
    TPartState& state = instance.partState();
    // The evaluation comes before the test below because the state it fills decides whether the
    // part is active.
    if (const CCAnim* anim = instance.getAnimation())
        anim->evaluate(state);
    // A hidden or empty part without children needs no matrix. The keyframe dirty flag survives
    // this return, so the keyframe matrix is still rebuilt when the part is next updated while
    // visible.
    if (!instance.hasFaces() && m_vParts.empty())
        return;
    const Mat4f a = yawPitchRoll(state.yaw, state.pitch, state.roll);
    if (state.keyframeMatrixDirty)
    {
        state.keyframeMatrixDirty = 0;
        const Mat3f basis = Math::Rotation3<float>(state.keyframeRotation).getBasis();
        Mat4f k = identity4f();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                k.m[i][j] = basis.m[i][j];
        for (int j = 0; j < 3; ++j)
            k.m[3][j] = state.keyframeOffset[j];
        state.keyframeMatrix = k;
    }
    // Applied left to right: the animated turn, then the keyframe motion, both in the part's own
    // frame, and last the pivot that places the part in its parent.
    instance.m_Local = Math::multiply(Math::multiply(a, state.keyframeMatrix), m_Pivot);
}

void CConvex::updateInstance(const Mat4d& parentWorld, CConvexInstance& instance) const
{
    updateAnimation(instance);
    if (!instance.hasFaces() && m_vParts.empty())
        return;
    instance.m_World = Math::multiply(Math::convert<double>(instance.m_Local), parentWorld);
}

void CConvex::updateWorldGeometry(const Mat4d& parentWorld, CConvexInstance& instance) const
{
    // Must come first, since everything below reads the world matrix it sets.
    updateInstance(parentWorld, instance);
    if (instance.hasFaces())
    {
        const Mat4d& world = instance.m_World;
        for (size_t i = 0; i < m_vVertices.size(); ++i)
            instance.m_vWorldVertices[i] = Math::transformPoint(Vec3d(m_vVertices[i]), world);
        // Positions need double precision far from the origin; directions do not depend on the
        // translation, so float is enough for them.
        const Mat4f rotation = Math::convert<float>(world);
        for (size_t i = 0; i < m_vFaces.size(); ++i)
            instance.m_vWorldFaceNormals[i] = Math::transformDirection(m_vFaces[i].normal, rotation);
        for (size_t i = 0; i < m_vEdges.size(); ++i)
            instance.m_vWorldEdgeNormals[i] = Math::transformDirection(m_vEdges[i].normal, rotation);
        instance.setPosition(Math::transformPoint(Vec3d(m_Centre), world));
        instance.updateAnchors();
    }
    // The descent happens even when this part is hidden, because its world matrix is still kept
    // current for its children.
    for (const CConvex* part : m_vParts)
        if (CConvexInstance* child = partInstance(instance, part))
            part->updateWorldGeometry(instance.m_World, *child);
}

void CConvex::transformInstance(const Mat4f& parentMatrix, CConvexInstance& instance) const
{
    updateAnimation(instance);
    if (!instance.hasFaces() && m_vParts.empty())
        return;
    // The same walk as for the world geometry, but relative to the body and for the centres only;
    // the world matrix and vertices are left alone.
    const Mat4f m = Math::multiply(instance.m_Local, parentMatrix);
    if (instance.hasFaces())
        instance.setBodyCentre(Math::transformPoint(m_Centre, m));
    for (const CConvex* part : m_vParts)
        if (CConvexInstance* child = partInstance(instance, part))
            part->transformInstance(m, *child);
}

void CConvex::collectWorldPoints(const Vec3f& e, CConvexInstance& instance) const
{
    if (instance.hasFaces() && !m_vVertices.empty())
    {
        std::vector<uint8_t>& flags = extrusionFlags();
        flags.assign(m_vVertices.size(), 0);
        for (size_t i = 0; i < m_vFaces.size(); ++i)
        {
            // A face turned towards e marks its vertices for the forward copy, any other face for
            // the backward one. A vertex on the silhouette gets both marks and yields two points.
            // For a cube swept along a face axis, the 4 front corners give 8 points and the 4 rear
            // corners give 4, so 12 in all.
            const uint8_t side = instance.m_vWorldFaceNormals[i].dot(e) > 0 ? 2 : 1;
            flags[m_vFaces[i].a] |= side;
            flags[m_vFaces[i].b] |= side;
            flags[m_vFaces[i].c] |= side;
        }
        std::vector<Vec3d>& out = instance.m_vExtruded;
        // Only the first use reserves, with a quarter extra for silhouette vertices. Clearing
        // keeps the capacity, so later ticks seldom allocate.
        if (out.capacity() == 0)
            out.reserve(m_vVertices.size() + m_vVertices.size() / 4);
        out.clear();
        const Vec3d ed(e);
        for (size_t i = 0; i < m_vVertices.size(); ++i)
        {
            if (flags[i] & 2)
                out.push_back(instance.m_vWorldVertices[i] + ed);
            if (flags[i] & 1)
                out.push_back(instance.m_vWorldVertices[i] - ed);
        }
    }
    for (const CConvex* part : m_vParts)
        if (CConvexInstance* child = partInstance(instance, part))
            part->collectWorldPoints(e, *child);
}

int CConvex::intersectConvex(const CConvexInstance& a, const CConvexInstance& b, Vec3d& pointOut, Vec3f& normalOut,
                             float& depthOut) const
{
    // This tests the convex the call is made on, while the contact itself is computed from a and b
    // alone.
    if (m_vFaces.empty())
        return -1;
    CConvexSet* setA = a.getSet();
    CConvexSet* setB = b.getSet();
    if (a.getSerial() == -1 || b.getSerial() == -1 || !setA || !setB)
        return 0;
    // Hidden or empty parts touch nothing.
    if (!a.hasFaces() || !b.hasFaces())
        return 0;
    // The pair is served by the older set: an order that, unlike the sets'
    // addresses, does not hang on what the heap held before.
    CConvexSet* chosen = setB->getSerial() < setA->getSerial() ? setB : setA;
    float d;
    if (setA->getExtrusionLength() > 0 || setB->getExtrusionLength() > 0)
    {
        // Swept shapes bypass the pair cache and start from an empty one. The solver's normal is
        // then replaced by the sweep direction: A moves along its own vector towards B, while B's
        // vector is negated to keep the normal pointing from A to B. When both sweep, B's vector
        // decides.
        SSimplexCache cold;
        d = CConvexSolver::instance().distanceBetween(b, a, &cold, normalOut, pointOut);
        normalOut = setB->getExtrusionLength() > 0 ? -setB->getExtrusionVector().normalized()
                                                   : setA->getExtrusionVector().normalized();
    }
    else
    {
        d = chosen->pairCache().distance(a, b, pointOut, normalOut);
    }
    // An exact zero counts as no contact; without this test it would be reported with the full
    // skin depth of 0.05.
    if (d == 0)
        return 0;
    // A gap of 0.03 gives a depth of 0.02, and a gap of 0.05 or more gives no contact.
    const float depth = kContactSkin - d;
    depthOut = depth;
    if (depth <= 0)
        return 0;
    if (m_pShapeSet)
        if (IOutliner* outliner = m_pShapeSet->getOutliner(); outliner && outliner->getOutlineMode())
            outliner->drawLine(pointOut, pointOut - Vec3d(normalOut) * static_cast<double>(depth), Vec4f(1, 0, 1, 1));
    return 1;
}

int CConvex::intersectSegment(const Vec3d& from, const Vec3d& to, Vec3d* pointsOut, Vec3d* normalsOut, int capacity,
                              const CConvexInstance& instance, int8_t side) const
{
    if (!instance.hasFaces())
        return 0;
    const Vec3f d(to - from);
    int k = 0;
    // Crossings come in face order, not sorted along the segment, so a caller wanting the nearest
    // must compare them.
    for (size_t i = 0; i < m_vFaces.size() && k < 2 && k < capacity; ++i)
    {
        const Vec3f& n = instance.m_vWorldFaceNormals[i];
        const SConvexFace& f = m_vFaces[i];
        const Vec3d& a = instance.m_vWorldVertices[f.a];
        const float nd = n.dot(d);
        // A face parallel to the segment has nd 0 and is dropped for either side.
        if (side != 0 && nd * side >= 0)
            continue;
        // A segment that starts exactly on a face's plane counts as crossing it only when it heads
        // inwards, so a ray leaving a surface does not hit that surface.
        if (Vec3d(n).dot(from - a) == 0 && !(nd < 0))
            continue;
        Vec3d hit;
        if (!_3DMath::LineCrossFace(a, instance.m_vWorldVertices[f.b], instance.m_vWorldVertices[f.c], from, to, hit))
            continue;
        if (pointsOut)
            pointsOut[k] = hit;
        if (normalsOut)
            normalsOut[k] = Vec3d(n);
        ++k;
    }
    return k;
}

float CConvex::distanceToPoint(const Vec3d& point, float radius, Vec3d& pointOut, Vec3f& normalOut,
                               const CConvexInstance* instance) const
{
    // Without usable geometry the answer is a fixed 1, whatever the radius, and both outputs stay
    // untouched.
    if (!instance || instance->m_vWorldVertices.empty() || !instance->hasFaces())
        return 1;
    const Vec3f start(point - instance->getPosition());
    // The sphere is treated as a single point and its radius taken off afterwards: a point 0.7
    // away with radius 0.5 gives 0.2, and a negative result means the sphere reaches into the
    // part.
    return CConvexSolver::instance().distance(&point, 1, instance->m_vWorldVertices.data(),
                                              static_cast<int>(instance->m_vWorldVertices.size()), start, nullptr,
                                              normalOut, pointOut) -
           radius;
}

void CConvex::drawOutline(const CConvexInstance& instance, const Vec4f& colour) const
{
    if (!m_pShapeSet || !m_pShapeSet->getOutliner() || !instance.hasFaces())
        return;
    IOutliner* outliner = m_pShapeSet->getOutliner();
    const Vec3d viewer = outliner->getViewerPosition();
    for (const SConvexEdge& e : m_vEdges)
    {
        const Vec3d& p = instance.m_vWorldVertices[e.low];
        const Vec3d& q = instance.m_vWorldVertices[e.high];
        const Vec3d toViewer = viewer - p;
        // An edge shows if at least one of its faces looks at the viewer. Its low vertex lies on
        // both faces, so one vector serves both tests.
        const bool front = Vec3d(instance.m_vWorldFaceNormals[e.first]).dot(toViewer) > 0 ||
                           (e.second >= 0 && Vec3d(instance.m_vWorldFaceNormals[e.second]).dot(toViewer) > 0);
        if (front)
            outliner->drawLine(p, q, colour);
    }
}
} // namespace Collision
