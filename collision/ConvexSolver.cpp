/*
 * Measures the distance between two convex point clouds, or their depth when they overlap, by
 * working on the difference A - B and its position relative to the origin. distance() grows and
 * reduces a simplex towards the origin; once the origin is enclosed by a tetrahedron,
 * penetration() expands that into a polytope until the nearest face is found. Points of A - B are
 * named by keys, with the index in A in the low 16 bits and the index in B in the high ones, and
 * m_vPoints, m_vKeys and m_aWeights must stay in step. Normals point from B towards A, and overlap
 * is returned as a negative number.
 */
#include "collision/ConvexSolver.h"

#include <algorithm>
#include <cmath>

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

namespace Collision
{
namespace
{
// Largest gap, in the units of the points, between the current estimate and the support plane at
// which a search counts as finished.
constexpr double kStopTolerance = 0.01;
// A nearest point closer than this to the origin: the origin lies on the
// simplex, and the shapes touch or overlap.
constexpr float kOnSimplex = 1e-5f;
// Applies to the simplex search and the penetration stage separately, since penetration() restarts
// the counter.
constexpr int kMaxSteps = 10;

// A point of A - B: subtracted in double, kept in single precision.
Vec3f difference(const Vec3d& a, const Vec3d& b)
{
    return Vec3f(a - b);
}

uint32_t link(uint32_t face, uint32_t edge)
{
    // Packs a neighbour as face in the low 16 bits and edge in the high ones: link(3, 2) is
    // 0x20003. Face indices therefore have to stay below 65536.
    return face | edge << 16;
}
} // namespace

float determinant3f(const Vec3f& r0, const Vec3f& r1, const Vec3f& r2)
{
    return r0[0] * (r1[1] * r2[2] - r1[2] * r2[1]) - r0[1] * (r1[0] * r2[2] - r1[2] * r2[0]) +
           r0[2] * (r1[0] * r2[1] - r1[1] * r2[0]);
}

CConvexSolver& CConvexSolver::instance()
{
    // The working simplex, faces and horizon are members, so this shared solver serves one solve
    // at a time, from start to end.
    static CConvexSolver s_solver;
    return s_solver;
}

// Finds the point with the smallest projection on direction, so callers negate the direction to
// get the farthest one. Of equal projections the lowest index wins. A zero direction makes all
// projections 0 and yields index 0. The index is 16 bits wide because two of them are packed in a
// key.
uint16_t CConvexSolver::supportIndex(const Vec3d* points, int count, const Vec3f& direction, double& projection)
{
    Vec3d d(direction);
    const double length = d.length();
    if (length > 0)
        d /= length;
    double best = 1e20;
    uint16_t index = 0;
    for (int i = 0; i < count; ++i)
    {
        const double dot = points[i].dot(d);
        if (dot < best)
        {
            best = dot;
            index = static_cast<uint16_t>(i);
        }
    }
    projection = best;
    return index;
}

// Finds the weights of the point nearest the origin on the line, plane or space through the k
// points, and succeeds only if that point lies within the simplex. For (-1, 1, 0) and (3, 1, 0), m
// is {-4, 12}, so c is {12, 4}, the weights are 0.75 and 0.25, and the nearest point is (0, 1, 0).
bool CConvexSolver::simplexWeights(const Vec3f* y, int k, float* weights)
{
    if (k < 1 || k > 4)
        return false;
    if (k == 1)
    {
        weights[0] = 1;
        return true;
    }
    // M[i][j] = (Yi - Y0) . Yj for i = 1..k-1; the weights are the signed
    // minors of M without column j, normalised to sum 1.
    double m[3][4];
    for (int i = 1; i < k; ++i)
        for (int j = 0; j < k; ++j)
            m[i - 1][j] = static_cast<double>((y[i] - y[0]).dot(y[j]));
    double c[4];
    if (k == 2)
    {
        c[0] = m[0][1];
        c[1] = -m[0][0];
    }
    else if (k == 3)
    {
        auto minor2 = [&](int a, int b) { return m[0][a] * m[1][b] - m[0][b] * m[1][a]; };
        c[0] = minor2(1, 2);
        c[1] = -minor2(0, 2);
        c[2] = minor2(0, 1);
    }
    else
    {
        auto minor3 = [&](int a, int b, int d) {
            return m[0][a] * (m[1][b] * m[2][d] - m[1][d] * m[2][b]) - m[0][b] * (m[1][a] * m[2][d] - m[1][d] * m[2][a]) +
                   m[0][d] * (m[1][a] * m[2][b] - m[1][b] * m[2][a]);
        };
        c[0] = minor3(1, 2, 3);
        c[1] = -minor3(0, 2, 3);
        c[2] = minor3(0, 1, 3);
        c[3] = -minor3(0, 1, 2);
    }
    double sum = 0;
    for (int j = 0; j < k; ++j)
        sum += c[j];
    // A zero sum means the points are degenerate, such as two equal points or three on a line.
    if (sum == 0 || !std::isfinite(sum))
        return false;
    const double inv = 1.0 / sum;
    for (int j = 0; j < k; ++j)
    {
        weights[j] = static_cast<float>(c[j] * inv);
        // A negative weight puts the nearest point outside the simplex; written this way, the test
        // also refuses NaN.
        if (!(weights[j] >= 0))
            return false;
    }
    return true;
}

float CConvexSolver::closestOnSimplex(const Vec3f* points, int count, float* weights, Vec3f& v)
{
    // Failure is reported as a large distance, so callers can compare candidates directly and a
    // failed one loses. In that case v is left untouched.
    if (!simplexWeights(points, count, weights))
        return kSolverFailed;
    v = Vec3f();
    for (int j = 0; j < count; ++j)
        v += points[j] * weights[j];
    return v.length();
}

float CConvexSolver::testFace(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, float sign, float* weights, Vec3f& v) const
{
    const Vec3f n = Math::cross(p1 - p0, p2 - p1);
    // Only a face with the origin on its normal's side, or in its plane, is a candidate. The sign
    // of -1 serves a face whose points are listed in the opposite winding.
    if (n.dot(p0) * sign > 0)
        return kSolverFailed;
    const Vec3f tri[3] = {p0, p1, p2};
    return closestOnSimplex(tri, 3, weights, v);
}

// Shrinks the simplex to the given points in the given order, which also fixes the winding of a
// triangle. The weights must be listed in that same order.
void CConvexSolver::keep(std::initializer_list<int> indices, const float* weights)
{
    // Collected in temporaries first, because the vectors being read are the ones overwritten at
    // the end.
    Vec3f points[4];
    uint32_t keys[4];
    int n = 0;
    for (int i : indices)
    {
        points[n] = m_vPoints[i];
        keys[n] = m_vKeys[i];
        m_aWeights[n] = weights[n];
        ++n;
    }
    m_vPoints.assign(points, points + n);
    m_vKeys.assign(keys, keys + n);
}

// Replaces the simplex by its smallest part that holds the point nearest the origin, and sets v to
// that point. The newest point is last, and when the whole simplex fails, only parts containing
// that point are tried. Four points survive only if the origin lies inside them, which is how
// distance() recognises overlap.
void CConvexSolver::reduceSimplex(Vec3f& v)
{
    const int m = static_cast<int>(m_vPoints.size());
    const float one[1] = {1};
    std::vector<Vec3f>& w = m_vPoints;
    if (m == 1)
    {
        m_aWeights[0] = 1;
        v = w[0];
        return;
    }
    if (m == 2)
    {
        if (closestOnSimplex(w.data(), 2, m_aWeights, v) >= kSolverFailed)
        {
            keep({1}, one);
            // w refers to m_vPoints, which keep() has just rewritten, so w[0] is now the newest
            // point; the other single-point cases below work the same way.
            v = w[0];
        }
        return;
    }
    if (m == 3)
    {
        if (closestOnSimplex(w.data(), 3, m_aWeights, v) < kSolverFailed)
        {
            // A kept triangle always has N . W0 <= 0.
            if (Math::cross(w[1] - w[0], w[2] - w[1]).dot(w[0]) > 0)
            {
                // Keys and weights move with the points. The signs passed to testFace in the
                // four-point case depend on this winding.
                std::swap(w[0], w[1]);
                std::swap(m_vKeys[0], m_vKeys[1]);
                std::swap(m_aWeights[0], m_aWeights[1]);
            }
            return;
        }
        float w0[3], w1[3];
        Vec3f v0, v1;
        const Vec3f e0[2] = {w[0], w[2]}, e1[2] = {w[1], w[2]};
        const float r0 = closestOnSimplex(e0, 2, w0, v0);
        const float r1 = closestOnSimplex(e1, 2, w1, v1);
        // Failed edges carry the large failure value, so they lose here. With equal valid results
        // edge 1-2 is kept, and with two failures only the newest point remains.
        if (r0 < r1)
        {
            keep({0, 2}, w0);
            v = v0;
        }
        else if (r1 < kSolverFailLimit)
        {
            keep({1, 2}, w1);
            v = v1;
        }
        else
        {
            keep({2}, one);
            v = w[0];
        }
        return;
    }
    // m == 4
    if (closestOnSimplex(w.data(), 4, m_aWeights, v) < kSolverFailed)
        return;
    float fw[3][3];
    Vec3f fv[3];
    // Face 0-1-2 is the triangle from before the newest point and is not tried. The face 0-2-3 is
    // listed against the winding of the other two, hence its sign of -1.
    const float r[3] = {testFace(w[0], w[1], w[3], 1, fw[0], fv[0]), testFace(w[1], w[2], w[3], 1, fw[1], fv[1]),
                        testFace(w[0], w[2], w[3], -1, fw[2], fv[2])};
    // The smallest result wins; of equals the later one.
    auto pick = [](const float* res) {
        if (res[0] < res[1] && res[0] < res[2])
            return 0;
        if (res[1] <= res[0] && res[1] < res[2])
            return 1;
        return 2;
    };
    if (r[0] < kSolverFailLimit || r[1] < kSolverFailLimit || r[2] < kSolverFailLimit)
    {
        const int f = pick(r);
        v = fv[f];
        if (f == 0)
            keep({0, 1, 3}, fw[0]);
        else if (f == 1)
            keep({1, 2, 3}, fw[1]);
        else
        {
            // The weights were computed for the order 0, 2, 3, but the face is kept as 2, 0, 3 to
            // restore the winding, so the first two change places.
            const float swapped[3] = {fw[2][1], fw[2][0], fw[2][2]};
            keep({2, 0, 3}, swapped);
        }
        return;
    }
    float ew[3][2];
    Vec3f ev[3];
    const Vec3f e[3][2] = {{w[0], w[3]}, {w[1], w[3]}, {w[2], w[3]}};
    const float re[3] = {closestOnSimplex(e[0], 2, ew[0], ev[0]), closestOnSimplex(e[1], 2, ew[1], ev[1]),
                         closestOnSimplex(e[2], 2, ew[2], ev[2])};
    if (re[0] < kSolverFailLimit || re[1] < kSolverFailLimit || re[2] < kSolverFailLimit)
    {
        const int f = pick(re);
        v = ev[f];
        keep({f, 3}, ew[f]);
        return;
    }
    keep({3}, one);
    v = w[0];
}

bool CConvexSolver::hasKey(uint32_t key) const
{
    for (uint32_t k : m_vKeys)
        if (k == key)
            return true;
    return false;
}

// Stores keys rather than points, so the next solve can rebuild the simplex from the shapes' new
// positions. A count of 4 marks a tetrahedron that enclosed the origin.
void CConvexSolver::writeCache(SSimplexCache* cache) const
{
    if (!cache)
        return;
    *cache = SSimplexCache();
    const int n = static_cast<int>(std::min<size_t>(m_vKeys.size(), 4));
    for (int i = 0; i < n; ++i)
        cache->keys[i] = m_vKeys[i];
    cache->count = static_cast<int8_t>(n);
}

float CConvexSolver::distanceBetween(const CConvexInstance& a, const CConvexInstance& b, SSimplexCache* cache,
                                     Vec3f& normalOut, Vec3d& pointOut)
{
    auto points = [](const CConvexInstance& inst) -> const std::vector<Vec3d>& {
        // A set with an extrusion is measured by its swept points. Cached keys index whichever
        // array is chosen here.
        const CConvexSet* set = inst.getSet();
        return set && set->getExtrusionLength() != 0 ? inst.m_vExtruded : inst.m_vWorldVertices;
    };
    const std::vector<Vec3d>& pa = points(a);
    const std::vector<Vec3d>& pb = points(b);
    // Nothing to measure: as far apart as a failed solve.
    if (pa.empty() || pb.empty())
        return kSolverFailed;
    const Vec3f start(a.getPosition() - b.getPosition());
    return distance(pa.data(), static_cast<int>(pa.size()), pb.data(), static_cast<int>(pb.size()), start, cache,
                    normalOut, pointOut);
}

// Returns the gap between the shapes, or minus the depth when they overlap. pointOut lies on B.
// startDirection should run from B to A, as it also settles the sign of the normal for touching
// faces. An empty input returns the failure value with normalOut, pointOut and the cache
// untouched.
float CConvexSolver::distance(const Vec3d* pointsA, int countA, const Vec3d* pointsB, int countB,
                              const Vec3f& startDirection, SSimplexCache* cache, Vec3f& normalOut, Vec3d& pointOut)
{
    if (countA < 1 || countB < 1)
        return kSolverFailed;
    m_iIterations = 0;
    m_vPoints.clear();
    m_vKeys.clear();
    Vec3f v = startDirection;

    if (cache && cache->count > 0)
    {
        const int n = std::min<int>(cache->count, 4);
        for (int i = 0; i < n; ++i)
        {
            const uint32_t key = cache->keys[i];
            const int ia = static_cast<int>(key & 0xFFFF), ib = static_cast<int>(key >> 16);
            // A cache from other point arrays (the set's extrusion changed) starts cold.
            if (ia >= countA || ib >= countB)
            {
                m_vPoints.clear();
                m_vKeys.clear();
                break;
            }
            m_vPoints.push_back(difference(pointsA[ia], pointsB[ib]));
            m_vKeys.push_back(key);
        }
        const std::vector<Vec3f>& w = m_vPoints;
        if (w.size() == 4)
        {
            // The origin is inside when it lies on the same side of all four faces. Then the
            // shapes still overlap, and the penetration stage starts without a search, leaving the
            // cache as it was.
            const bool t0 = determinant3f(w[0], w[1], w[2]) < 0, t1 = determinant3f(w[0], w[3], w[1]) < 0;
            const bool t2 = determinant3f(w[1], w[3], w[2]) < 0, t3 = determinant3f(w[2], w[3], w[0]) < 0;
            if (t0 == t1 && t1 == t2 && t2 == t3)
                return penetration(pointsA, countA, pointsB, countB, normalOut, pointOut);
            m_vPoints.clear();
            m_vKeys.clear();
        }
        else if (!w.empty())
        {
            // One to three cached points are used only if their nearest point still falls within
            // the simplex; otherwise the search starts cold from startDirection.
            Vec3f warm;
            if (closestOnSimplex(w.data(), static_cast<int>(w.size()), m_aWeights, warm) < kSolverFailed &&
                warm.length() <= kSolverFailLimit)
                v = warm;
            else
            {
                m_vPoints.clear();
                m_vKeys.clear();
            }
        }
    }

    float result = kSolverFailed;
    for (;;)
    {
        double pa, pb;
        // Together the two calls find the point of A - B that reaches farthest towards the origin
        // along v, and pa + pb is its projection on the unit vector of v.
        const uint16_t ia = supportIndex(pointsA, countA, v, pa);
        const uint16_t ib = supportIndex(pointsB, countB, -v, pb);
        const Vec3f w = difference(pointsA[ia], pointsB[ib]);
        const uint32_t key = static_cast<uint32_t>(ib) << 16 | ia;
        const float r = v.length();
        // v is too short here to give a reliable search direction. The simplex, weights and step
        // count are saved because growing and expanding overwrite them; if no depth comes out,
        // they are put back and the search carries on as a touching case.
        if (!m_vPoints.empty() && r < kOnSimplex && m_vPoints.size() < 4)
        {
            // The search has no direction left; the depth comes from the
            // penetration stage over a tetrahedron grown around the simplex.
            const std::vector<Vec3f> points = m_vPoints;
            const std::vector<uint32_t> keys = m_vKeys;
            const int16_t steps = m_iIterations; // the penetration stage counts its own steps
            float weights[4];
            std::copy(m_aWeights, m_aWeights + 4, weights);
            if (growToTetrahedron(pointsA, countA, pointsB, countB))
            {
                const float depth = enclosedPenetration(pointsA, countA, pointsB, countB, cache, normalOut, pointOut);
                if (depth != 0)
                    return depth;
            }
            m_vPoints = points;
            m_vKeys = keys;
            m_iIterations = steps;
            std::copy(weights, weights + 4, m_aWeights);
        }
        // On a cold first pass v is just a starting direction, not a distance, so there is nothing
        // to test yet.
        if (!m_vPoints.empty())
        {
            result = r;
            // Ends when the support pair is already in the simplex, the possible gain is below the
            // tolerance, or the steps run out. With r = 2 and a support projection of 1.995, the
            // gap of 0.005 ends the search, and the true distance is at least 1.995.
            if (hasKey(key) || std::fabs(pa + pb - static_cast<double>(r)) < kStopTolerance || m_iIterations >= kMaxSteps)
                break;
        }
        m_vPoints.push_back(w);
        m_vKeys.push_back(key);
        reduceSimplex(v);
        // Four remaining points mean that the origin is enclosed.
        if (m_vPoints.size() == 4)
            return enclosedPenetration(pointsA, countA, pointsB, countB, cache, normalOut, pointOut);
        ++m_iIterations;
    }

    Vec3d point;
    // The weights that form v from points of A - B form the nearest point of B from the B halves
    // of the keys. Adding v to it gives the matching point on A.
    for (size_t j = 0; j < m_vKeys.size(); ++j)
        point += pointsB[m_vKeys[j] >> 16] * static_cast<double>(m_aWeights[j]);
    pointOut = point;
    // With touching shapes v is too short to normalise, so the normal comes from the triangle on
    // B, or from the one on A when B's three points are nearly on one line. It is then turned to
    // agree with startDirection.
    if (m_vKeys.size() == 3 && result < 0.001f)
    {
        auto normalOf = [this](const Vec3d* pts, bool bSide) {
            auto at = [&](int j) { return pts[bSide ? m_vKeys[j] >> 16 : m_vKeys[j] & 0xFFFF]; };
            return Vec3f(Math::cross(at(1) - at(0), at(2) - at(0)));
        };
        Vec3f n = normalOf(pointsB, true);
        if (n.length() < 0.001f)
            n = normalOf(pointsA, false);
        n.normalize();
        if (n.dot(startDirection) < 0)
            n = -n;
        normalOut = n;
    }
    else if (result != 0)
        normalOut = v / result;
    else
        normalOut = Vec3f(); // touching at a point: no direction
    writeCache(cache);
    return result;
}

float CConvexSolver::enclosedPenetration(const Vec3d* pointsA, int countA, const Vec3d* pointsB, int countB,
                                         SSimplexCache* cache, Vec3f& normalOut, Vec3d& pointOut)
{
    // Orient the tetrahedron outward for the penetration stage.
    std::vector<Vec3f>& p = m_vPoints;
    // A positive value puts p[3] behind the face 0-1-2, so that its normal points outwards.
    // Swapping two points with their keys mirrors the winding otherwise.
    if ((p[0] - p[3]).dot(Math::cross(p[1] - p[0], p[2] - p[0])) < 0)
    {
        std::swap(p[0], p[1]);
        std::swap(m_vKeys[0], m_vKeys[1]);
    }
    // Has to come before penetration(), which appends points and keys beyond the starting
    // tetrahedron.
    writeCache(cache);
    return penetration(pointsA, countA, pointsB, countB, normalOut, pointOut);
}

// Adds points until there are four, trying both senses of directions perpendicular to the current
// simplex. It changes the simplex in place even when it fails, so the caller keeps a copy.
bool CConvexSolver::growToTetrahedron(const Vec3d* pointsA, int countA, const Vec3d* pointsB, int countB)
{
    // Support points of A - B along directions away from the simplex's hull,
    // kept when they add a dimension.
    auto spans = [this](const Vec3f& w) {
        // The new point must differ from a single point, lie off the line through two, or lie off
        // the plane through three.
        const std::vector<Vec3f>& p = m_vPoints;
        switch (p.size())
        {
        case 1:
            return (w - p[0]).length() > kOnSimplex;
        case 2:
            return Math::cross(p[1] - p[0], w - p[0]).length() > kOnSimplex;
        default:
            return std::fabs(Math::cross(p[1] - p[0], p[2] - p[0]).normalized().dot(w - p[0])) > kOnSimplex;
        }
    };
    const Vec3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    while (m_vPoints.size() < 4)
    {
        std::vector<Vec3f> directions;
        const std::vector<Vec3f>& p = m_vPoints;
        if (p.size() == 1)
            directions.assign(axes, axes + 3);
        else if (p.size() == 2)
        {
            // Crossing with the axis least aligned with d avoids a nearly zero product. For d =
            // (0.8, 0, 0.6) that is the y axis, giving the directions (-0.6, 0, 0.8) and (0, -1,
            // 0).
            const Vec3f d = (p[1] - p[0]).normalized();
            int least = 0;
            for (int k = 1; k < 3; ++k)
                if (std::fabs(d[k]) < std::fabs(d[least]))
                    least = k;
            const Vec3f n1 = Math::cross(d, axes[least]).normalized();
            directions = {n1, Math::cross(d, n1)};
        }
        else
            directions = {Math::cross(p[1] - p[0], p[2] - p[0]).normalized()};
        bool grown = false;
        for (const Vec3f& base : directions)
        {
            for (const Vec3f& dir : {base, -base})
            {
                double pa, pb;
                // supportIndex looks for the smallest projection, so passing -dir for A and dir
                // for B gives the point of A - B farthest along dir.
                const uint16_t ia = supportIndex(pointsA, countA, -dir, pa);
                const uint16_t ib = supportIndex(pointsB, countB, dir, pb);
                const uint32_t key = static_cast<uint32_t>(ib) << 16 | ia;
                const Vec3f w = difference(pointsA[ia], pointsB[ib]);
                if (!hasKey(key) && spans(w))
                {
                    m_vPoints.push_back(w);
                    m_vKeys.push_back(key);
                    grown = true;
                    break;
                }
            }
            if (grown)
                break;
        }
        if (!grown)
            return false; // A - B is flat: no volume to be inside
    }
    return true;
}

// Sets the face's normal and its distance from the origin. A face that is degenerate, or beside
// which the origin projects, gets the failure value: it is never chosen for expansion, yet stays
// part of the surface for the horizon walk.
void CConvexSolver::updateFacePlane(SSolverFace& face) const
{
    const Vec3f& p0 = m_vPoints[face.points[0]];
    const Vec3f& p1 = m_vPoints[face.points[1]];
    const Vec3f& p2 = m_vPoints[face.points[2]];
    Vec3f n = Math::cross(p1 - p0, p2 - p1);
    face.normal = n;
    // The zero normal left here makes collectHorizon count the face as seen from any point, so it
    // goes once the walk reaches it.
    if (n.lengthSquared() == 0)
    {
        face.distance = kSolverFailed;
        return;
    }
    // The origin must project inside the triangle.
    if (Math::cross(n, p1 - p0).dot(p0) <= 0 && Math::cross(n, p2 - p1).dot(p2) <= 0 &&
        Math::cross(n, p0 - p2).dot(p0) <= 0)
    {
        n.normalize();
        face.normal = n;
        face.distance = n.dot(p0);
    }
    else
        face.distance = kSolverFailed;
}

// Walks over the faces that w can see, marks them invalid and records the edges where the walk
// meets a face that stays. entry is the edge through which the face was reached. Starting there
// and going round in order lists the horizon as a loop, which penetration() relies on to join
// neighbouring new faces.
void CConvexSolver::collectHorizon(uint32_t faceIndex, uint32_t entry, const Vec3f& w)
{
    SSolverFace& face = m_vFaces[faceIndex];
    if ((w - m_vPoints[face.points[0]]).dot(face.normal) >= 0)
    {
        // Invalidated before the recursion, so the walk cannot come back to this face. Removed
        // faces stay in the array, which keeps the indices in the links good.
        face.valid = 0;
        for (uint32_t k = 0; k < 3; ++k)
        {
            const uint32_t e = (entry + k) % 3;
            const uint32_t l = m_vFaces[faceIndex].links[e];
            const uint32_t next = l & 0xFFFF;
            if (next < m_vFaces.size() && m_vFaces[next].valid)
                collectHorizon(next, (l >> 16) % 3, w);
        }
        return;
    }
    m_vHorizon.push_back(link(faceIndex, entry));
}

// Finds u and v so that p0 + u * e1 + v * e2 is the face point nearest the origin. For corners
// (-1, -1, 2), (3, -1, 2) and (-1, 3, 2), d is 256 and both numerators are 64, so u = v = 0.25 and
// the point is (0, 0, 2).
void CConvexSolver::faceWeights(const SSolverFace& face, float& u, float& v) const
{
    u = v = 0;
    if (m_vKeys.size() >= 3 && (m_vKeys[0] >> 16) == (m_vKeys[1] >> 16) && (m_vKeys[1] >> 16) == (m_vKeys[2] >> 16))
        return;
    const Vec3f& p0 = m_vPoints[face.points[0]];
    const Vec3f e1 = m_vPoints[face.points[1]] - p0;
    const Vec3f e2 = m_vPoints[face.points[2]] - p0;
    const Vec3f m = Math::cross(e1, e2);
    const float d = determinant3f(e1, e2, m);
    if (d == 0)
        return;
    // The unit normal can stand in for the nearest point: the two differ only along m, and that
    // part falls to the third unknown, which is not needed.
    const Vec3f x = face.normal - p0;
    u = determinant3f(x, e2, m) / d;
    v = determinant3f(e1, x, m) / d;
}

// Expands the tetrahedron in m_vPoints outwards until its nearest face lies on the surface of A -
// B. The first four points must be wound so that the face normals point outwards and the origin is
// inside. A return of 0 means that no usable face was found, and then normalOut and pointOut are
// not written.
float CConvexSolver::penetration(const Vec3d* pointsA, int countA, const Vec3d* pointsB, int countB, Vec3f& normalOut,
                                 Vec3d& pointOut)
{
    static const uint16_t kPoints[4][3] = {{0, 1, 2}, {1, 0, 3}, {2, 1, 3}, {0, 2, 3}};
    // For each face edge, the neighbouring face and the edge number there. Edge k runs from point
    // k to point k + 1, so edge 2 of face 0 runs from 2 to 0 and meets edge 0 of face 3, which
    // runs from 0 to 2.
    static const uint32_t kLinks[4][3][2] = {
        {{1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {3, 2}, {2, 1}}, {{0, 1}, {1, 2}, {3, 1}}, {{0, 2}, {2, 2}, {1, 1}}};
    m_vFaces.clear();
    for (int f = 0; f < 4; ++f)
    {
        SSolverFace face;
        for (int k = 0; k < 3; ++k)
        {
            face.points[k] = kPoints[f][k];
            face.links[k] = link(kLinks[f][k][0], kLinks[f][k][1]);
        }
        updateFacePlane(face);
        m_vFaces.push_back(face);
    }
    m_iIterations = 0;
    int chosen = -1;
    for (;;)
    {
        chosen = -1;
        // Starting at the limit keeps out faces that carry the failure value.
        float best = kSolverFailLimit;
        for (size_t f = 0; f < m_vFaces.size(); ++f)
            if (m_vFaces[f].valid && m_vFaces[f].distance < best)
            {
                best = m_vFaces[f].distance;
                chosen = static_cast<int>(f);
            }
        if (chosen < 0)
            return 0;
        const Vec3f n = m_vFaces[chosen].normal;
        const float d = m_vFaces[chosen].distance;
        double pa, pb;
        const uint16_t ia = supportIndex(pointsA, countA, -n, pa);
        const uint16_t ib = supportIndex(pointsB, countB, n, pb);
        const Vec3f w = difference(pointsA[ia], pointsB[ib]);
        const uint32_t key = static_cast<uint32_t>(ib) << 16 | ia;
        // pa + pb is minus the farthest reach of A - B along n. With the face at d = 0.30 and a
        // reach of 0.305, the sum is -0.005 and the face is accepted as the surface.
        if (hasKey(key) || std::fabs(pa + pb + static_cast<double>(d)) < kStopTolerance || m_iIterations >= kMaxSteps)
            break;
        m_vHorizon.clear();
        collectHorizon(static_cast<uint32_t>(chosen), 0, w);
        m_vPoints.push_back(w);
        m_vKeys.push_back(key);
        const uint16_t p = static_cast<uint16_t>(m_vPoints.size() - 1);
        const uint32_t first = static_cast<uint32_t>(m_vFaces.size());
        const uint32_t h = static_cast<uint32_t>(m_vHorizon.size());
        // Builds a fan of faces from the new point to the horizon. The horizon edge is taken in
        // reverse so that the winding stays outward. With first = 4 and h = 4, face 4 joins face 7
        // on one side and face 5 on the other.
        for (uint32_t i = 0; i < h; ++i)
        {
            const uint32_t fIndex = m_vHorizon[i] & 0xFFFF, e = m_vHorizon[i] >> 16;
            SSolverFace face;
            face.points[0] = p;
            face.points[1] = m_vFaces[fIndex].points[(e + 1) % 3];
            face.points[2] = m_vFaces[fIndex].points[e];
            face.links[0] = link(first + (i + h - 1) % h, 2);
            face.links[1] = m_vHorizon[i];
            face.links[2] = link(first + (i + 1) % h, 0);
            // The surviving face still pointed at a removed one; its link must lead to the new
            // face, or the next horizon walk would stop there.
            m_vFaces[fIndex].links[e] = link(first + i, 1);
            updateFacePlane(face);
            m_vFaces.push_back(face);
        }
        ++m_iIterations;
    }
    const SSolverFace& face = m_vFaces[chosen];
    float u, v;
    faceWeights(face, u, v);
    const Vec3d b0 = pointsB[m_vKeys[face.points[0]] >> 16];
    const Vec3d b1 = pointsB[m_vKeys[face.points[1]] >> 16];
    const Vec3d b2 = pointsB[m_vKeys[face.points[2]] >> 16];
    const Vec3f bf0(b0), bf1(b1), bf2(b2);
    // The same mix of corners that gives the nearest face point, applied to B's points, gives the
    // contact point on B.
    pointOut = Vec3d(bf0 + (bf1 - bf0) * u + (bf2 - bf0) * v);
    normalOut = -face.normal;
    // The outward normal has a positive projection on its own corner, so a face 0.3 from the
    // origin returns -0.3.
    return (-face.normal).dot(m_vPoints[face.points[0]]);
}
} // namespace Collision
