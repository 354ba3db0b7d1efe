// The distance and penetration solver on a table of shape pairs with known
// answers, its warm start from the pair cache and its inner steps.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionTestUtil.h"
#include "collision/ConvexSolver.h"

using namespace CollisionTest;

namespace
{
// A unit cube about centre, turned by angle about the z or y axis.
std::vector<Vec3d> cube(const Vec3d& centre, double angle = 0, int axis = 2, double size = 1)
{
    // The corners are made about the origin so that the turn below goes round the cube's own
    // centre.
    std::vector<Vec3d> points = boxPoints(Vec3d(), Vec3d(size / 2, size / 2, size / 2));
    const double c = std::cos(angle), s = std::sin(angle);
    for (Vec3d& p : points)
    {
        const Vec3d q = p;
        if (axis == 2)
            p = Vec3d(c * q[0] - s * q[1], s * q[0] + c * q[1], q[2]);
        else
            p = Vec3d(c * q[0] + s * q[2], q[1], -s * q[0] + c * q[2]);
        // Added after the turn; a centre added before it would swing round the world origin too.
        p += centre;
    }
    return points;
}

// Three unit legs along the axes meet at the given point, so the lowest face lies flat at its y.
std::vector<Vec3d> tetrahedron(const Vec3d& at)
{
    return {at, at + Vec3d(1, 0, 0), at + Vec3d(0, 1, 0), at + Vec3d(0, 0, 1)};
}

// The mean of the points, which must not be an empty list: the sum is divided by their count.
// Rounding to float comes last; near 100000 a float still has steps of 1/128, so the whole-number
// centres of the large-coordinate case stay exact.
Vec3f centreOf(const std::vector<Vec3d>& points)
{
    Vec3d sum;
    for (const Vec3d& p : points)
        sum += p;
    return Vec3f(sum / static_cast<double>(points.size()));
}

// Returns the gap between a and b, negative when they overlap, with the normal pointing from b
// towards a. The solver is also handed the vector from b's centre to a's.
float solve(const std::vector<Vec3d>& a, const std::vector<Vec3d>& b, Vec3f& normal, Vec3d& point,
            SSimplexCache* cache = nullptr)
{
    return CConvexSolver::instance().distance(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                              centreOf(a) - centreOf(b), cache, normal, point);
}
} // namespace

TEST(ConvexSolver, PairsWithKnownAnswers)
{
    const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
    struct SCase
    {
        const char* name;
        std::vector<Vec3d> a, b;
        // Below zero it is the depth along the shortest way out.
        float distance;
        Vec3f normal; // zero: not checked
    };
    const std::vector<Vec3d> origin = cube({0, 0, 0});
    // Each answer follows from half extents. Edge to edge: 1.5 - 0.5 - 0.5 leaves 0.5 on two axes,
    // so sqrt(0.5). Turned corner: it reaches r2 / 2 from its centre, so 1.5 - r2 / 2 - 0.5. Deep
    // overlap: the small cube starts at x = 0.1 - 0.25 = -0.15 and must move 0.65 to clear the
    // face at 0.5.
    const SCase cases[] = {
        {"apart along x", cube({2, 0, 0}), origin, 1, {1, 0, 0}},
        {"apart along -y", cube({0, -3, 0}), origin, 2, {0, -1, 0}},
        {"edge to edge", cube({1.5, 1.5, 0}), origin, static_cast<float>(std::sqrt(0.5)), {1 / float(r2), 1 / float(r2), 0}},
        {"corner to corner", cube({2, 2, 2}), origin, static_cast<float>(r3), {1 / float(r3), 1 / float(r3), 1 / float(r3)}},
        {"turned corner to face", cube({1.5, 0, 0}, M_PI / 4), origin, static_cast<float>(1 - r2 / 2), {1, 0, 0}},
        {"turned about y, above", cube({0, 1.5, 0}, M_PI / 4, 1), origin, 0.5f, {0, 1, 0}},
        {"touching faces", cube({1, 0, 0}), origin, 0, {}},
        {"point to face", {{3, 0, 0}}, origin, 2.5f, {1, 0, 0}},
        {"point to edge", {{1.5, 1.5, 0.2}}, origin, static_cast<float>(r2), {}},
        {"point to corner", {{1.5, 1.5, 1.5}}, origin, static_cast<float>(r3), {}},
        {"tetrahedron over a face", tetrahedron({-0.25, 1, -0.25}), origin, 0.5f, {0, 1, 0}},
        {"overlap 0.2", cube({0.8, 0, 0}), origin, -0.2f, {1, 0, 0}},
        {"overlap 0.5 from below", cube({0, -0.5, 0}), origin, -0.5f, {0, -1, 0}},
        {"deep overlap", cube({0.1, 0, 0}, 0, 2, 0.5), origin, -0.65f, {1, 0, 0}},
        {"point inside", {{0.3, 0.1, 0}}, origin, -0.2f, {1, 0, 0}},
        {"large coordinates", cube({100002, 50000, 0}), cube({100000, 50000, 0}), 1, {1, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No unit normal has these values, so a solve that leaves the normal unwritten fails the
        // check below.
        Vec3f normal(9, 9, 9);
        Vec3d point;
        const float d = solve(c.a, c.b, normal, point);
        EXPECT_NEAR(d, c.distance, 0.01);
        if (c.normal.lengthSquared() > 0)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(normal[k], c.normal[k], 0.01) << k;
        }
    }
}

TEST(ConvexSolver, NearestPointLiesOnB)
{
    Vec3f normal;
    Vec3d point;
    EXPECT_NEAR(solve(cube({2, 0.2, 0}), cube({0, 0, 0}), normal, point), 1, 0.01);
    EXPECT_NEAR(point[0], 0.5, 0.01);
    // The two faces are parallel and every point of their shared area is equally near, so y is
    // only held to B's extent.
    EXPECT_LE(std::fabs(point[1]), 0.5 + 1e-6);
    // Overlapping: the point under the deepest face, on B's x = 0.5 face.
    EXPECT_NEAR(solve(cube({0.8, 0.1, 0.1}), cube({0, 0, 0}), normal, point), -0.2, 0.01);
    EXPECT_NEAR(point[0], 0.5, 0.01);
}

TEST(ConvexSolver, WarmStartReusesTheLastSimplex)
{
    const std::vector<Vec3d> a = cube({2, 0.3, 0.2}), b = cube({0, 0, 0});
    SSimplexCache cache;
    Vec3f normal;
    Vec3d point;
    const float cold = solve(a, b, normal, point, &cache);
    EXPECT_GT(cache.count, 0);
    // The solver is one shared instance, so the step count is read before the next solve.
    const int coldSteps = CConvexSolver::instance().iterations();
    const float warm = solve(a, b, normal, point, &cache);
    EXPECT_NEAR(warm, cold, 1e-6);
    EXPECT_LE(CConvexSolver::instance().iterations(), coldSteps);
    // The pair has not moved, so the cached simplex is already the answer and one step is enough
    // to confirm it.
    EXPECT_LE(CConvexSolver::instance().iterations(), 1);

    // A cached tetrahedron that no longer holds the origin is dropped.
    SSimplexCache deep;
    const std::vector<Vec3d> over = cube({0.8, 0, 0});
    EXPECT_NEAR(solve(over, b, normal, point, &deep), -0.2, 0.01);
    // The next solve tests nothing unless the overlap really left a full tetrahedron in the cache.
    ASSERT_EQ(deep.count, 4);
    // A has moved from x = 0.8 to 2. Taking the old tetrahedron at its word would still report an
    // overlap instead of the gap of 1.
    EXPECT_NEAR(solve(cube({2, 0, 0}), b, normal, point, &deep), 1, 0.01);
    // Keys from point arrays of another size start cold.
    SSimplexCache stale;
    stale.count = 2;
    stale.keys[0] = 7;
    // 200 in the upper half of the key is beyond both arrays, which hold one point and eight; used
    // as an index it would read outside them.
    stale.keys[1] = 200u << 16;
    EXPECT_NEAR(solve({{3, 0, 0}}, b, normal, point, &stale), 2.5, 0.01);
}

TEST(ConvexSolver, SupportAndWeights)
{
    const std::vector<Vec3d> points = {{1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {0, 2, 0}};
    double projection = 0;
    // The first of equal points wins.
    EXPECT_EQ(CConvexSolver::supportIndex(points.data(), 4, Vec3f(2, 0, 0), projection), 1);
    // The support point is the one with the lowest projection, measured along the unit direction:
    // (2, 0, 0) gives -1 and not -2.
    EXPECT_EQ(projection, -1);
    EXPECT_EQ(CConvexSolver::supportIndex(points.data(), 4, Vec3f(0, -1, 0), projection), 3);

    float weights[4];
    Vec3f v;
    const Vec3f segment[2] = {{-1, 1, 0}, {3, 1, 0}};
    EXPECT_NEAR(CConvexSolver::closestOnSimplex(segment, 2, weights, v), 1, 1e-6);
    // The nearest point is (0, 1, 0): 0.75 x -1 + 0.25 x 3 = 0.
    EXPECT_NEAR(weights[0], 0.75f, 1e-6);
    // The origin beyond an end: a negative weight fails.
    const Vec3f beyond[2] = {{1, 1, 0}, {3, 1, 0}};
    // The line's nearest point has x = 0, which takes weights 1.5 and -0.5.
    EXPECT_EQ(CConvexSolver::closestOnSimplex(beyond, 2, weights, v), kSolverFailed);
    // A degenerate segment fails its solve.
    const Vec3f same[2] = {{1, 1, 0}, {1, 1, 0}};
    EXPECT_FALSE(CConvexSolver::simplexWeights(same, 2, weights));
    const Vec3f tetra[4] = {{-1, -1, -1}, {3, -1, -1}, {-1, 3, -1}, {-1, -1, 3}};
    ASSERT_TRUE(CConvexSolver::simplexWeights(tetra, 4, weights));
    // The origin lies inside with a weight of 0.25 for each corner.
    EXPECT_NEAR(weights[0] + weights[1] + weights[2] + weights[3], 1, 1e-6);
    EXPECT_NEAR(determinant3f({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1, 0);
}

TEST(ConvexSolver, InstancesUseTheirExtrudedPoints)
{
    // Both sets point into this one shape set, so it is declared first and outlives them.
    auto shapes = shapesFromText("allobjects = 1\n" + boxObject(0, "cube", {0, 0, 0}, {0.5, 0.5, 0.5}));
    CConvexSet a(shapes.get()), b(shapes.get());
    a.updateInstances(translation(3, 0, 0));
    b.updateInstances(identity4d());
    Vec3f normal;
    Vec3d point;
    EXPECT_NEAR(CConvexSolver::instance().distanceBetween(*a.instances()[0], *b.instances()[0], nullptr, normal, point), 2, 0.01);
    // Swept 1.5 towards B, A reaches x = 1: the gap is 0.5.
    const Vec3f sweep(1.5f, 0, 0);
    // The vector points along +x but the shape grows towards -x: the near face goes from 2.5 back
    // to 1.
    a.setExtrusion(&sweep, true);
    EXPECT_NEAR(CConvexSolver::instance().distanceBetween(*a.instances()[0], *b.instances()[0], nullptr, normal, point), 0.5, 0.01);
    // The convex test takes its normal along the sweep.
    b.updateInstances(translation(1.53, 0, 0));
    float depth = 0;
    // B now spans x = 1.03 to 2.03. A itself starts at 2.5, so the hit comes from its swept part
    // alone.
    EXPECT_EQ(a.instances()[0]->getConvex()->intersectConvex(*a.instances()[0], *b.instances()[0], point, normal, depth), 1);
    EXPECT_EQ(normal, Vec3f(1, 0, 0));
}

TEST(ConvexSolver, AxisAlignedBoxesMatchTheirClosedForm)
{
    // Seeded pairs of boxes: apart, the distance of the gaps per axis; overlapping,
    // minus the smallest overlap.
    uint32_t state = 12345;
    // The product wraps modulo 2^32, as unsigned arithmetic does. Dropping the low 8 bits leaves
    // 24, and dividing by 2^24 gives a fraction from 0 up to but not including 1.
    auto next = [&state](double lo, double hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * ((state >> 8) / 16777216.0);
    };
    int overlapping = 0;
    for (int i = 0; i < 300; ++i)
    {
        const Vec3d ha(next(0.1, 1), next(0.1, 1), next(0.1, 1)), hb(next(0.1, 1), next(0.1, 1), next(0.1, 1));
        const Vec3d ca(next(-2, 2), next(-2, 2), next(-2, 2)), cb(next(-0.5, 0.5), next(-0.5, 0.5), next(-0.5, 0.5));
        double gap2 = 0, overlap = 1e9;
        bool apart = false;
        for (int k = 0; k < 3; ++k)
        {
            // Distance of the centres less both half extents: positive is a gap on this axis,
            // negative an overlap.
            const double gap = std::fabs(ca[k] - cb[k]) - ha[k] - hb[k];
            if (gap > 0)
            {
                // Only axes with a gap count: gaps of 0.3, 0.4 and -0.2 give a distance of 0.5.
                gap2 += gap * gap;
                apart = true;
            }
            overlap = std::min(overlap, -gap);
        }
        // A single axis with a gap parts the boxes, and the smallest overlap then has no meaning.
        // With gaps of -0.2, -0.5 and -0.9 the answer is -0.2.
        const double expected = apart ? std::sqrt(gap2) : -overlap;
        overlapping += !apart;
        Vec3f normal;
        Vec3d point;
        SCOPED_TRACE(i);
        EXPECT_NEAR(solve(boxPoints(ca, ha), boxPoints(cb, hb), normal, point), expected, 0.01);
        EXPECT_NEAR(normal.length(), 1, 1e-3);
    }
    // Guards the test itself: without enough overlapping pairs the penetration half would go
    // unchecked.
    EXPECT_GT(overlapping, 20);
}
