// Convex shapes: faces, planes, edges and bounds of the mesh, face repair,
// the extrusion, segment and point queries and the convex-versus-convex test.
#include <gtest/gtest.h>

#include <new>

#include "CollisionTestUtil.h"

using namespace CollisionTest;

namespace
{
std::unique_ptr<CShapeSet> twoCubes(IOutliner* outliner = nullptr)
{
    return shapesFromText("allobjects = 1\n" + boxObject(0, "cube", {0, 0, 0}, {0.5, 0.5, 0.5}), "", outliner);
}
} // namespace

TEST(Convex, CubeOfTwelveTrianglesHasSixPlanesAndTwelveEdges)
{
    CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, dataPath("cube.col")));
    const CConvex* cube = shapes.findPart("cube");
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->vertices().size(), 8u);
    EXPECT_EQ(cube->faces().size(), 12u);
    EXPECT_EQ(cube->planes().size(), 6u);
    EXPECT_EQ(cube->edges().size(), 12u);
    EXPECT_NEAR(cube->getSurfaceArea(), 6, 1e-5);
    EXPECT_NEAR(cube->getRadius(), std::sqrt(0.75f), 1e-6);
    EXPECT_EQ(cube->getNameHash(), fnv1a64Hash("cube"));
    for (const SConvexEdge& e : cube->edges())
    {
        EXPECT_LT(e.low, e.high);
        EXPECT_GE(e.second, 0);
        // Edge normals point away from the centre, halfway between their faces.
        const Vec3f mid = (cube->vertices()[e.low] + cube->vertices()[e.high]) * 0.5f;
        EXPECT_GT(e.normal.dot(mid), 0.6f);
        EXPECT_NEAR(e.normal.length(), 1, 1e-5);
    }
    for (const SConvexFace& f : cube->faces())
    {
        EXPECT_NEAR(f.area, 0.5f, 1e-6);
        // Outward: the normal points the same way as the face's first vertex.
        EXPECT_GT(f.normal.dot(cube->vertices()[f.a]), 0);
    }
}

TEST(Convex, FacesNamingUnreadVerticesAreRepaired)
{
    const std::string text = "allobjects = 1\nobject 0 {\n"
                             "vertex = 0, 0, 0, 0\nvertex = 1, 1, 0, 0\nvertex = 2, 0, 1, 0\n"
                             "face = 0, 5, 1, 2\nface = 1, 1, 5, 9\nface = 3, 0, 1, 2\n"
                             "vertex = 3, 0, 0, 1\nvertex = 40000, 1, 1, 1\nvertex = 4, 1\n}\n";
    auto shapes = shapesFromText(text);
    ASSERT_EQ(shapes->parts().size(), 1u);
    const CConvex* c = shapes->parts()[0];
    // Vertex 40000 is beyond the 16-bit indices and "vertex 4" has too few values.
    EXPECT_EQ(c->vertices().size(), 4u);
    ASSERT_EQ(c->faces().size(), 4u);
    auto indices = [&](int f) {
        const SConvexFace& face = c->faces()[f];
        return std::vector<int>{face.a, face.b, face.c};
    };
    EXPECT_EQ(indices(0), (std::vector<int>{0, 1, 2})); // a outside: 0
    EXPECT_EQ(indices(1), (std::vector<int>{1, 1, 1})); // b and c outside: a
    EXPECT_EQ(indices(2), (std::vector<int>{0, 0, 0})); // never given
    EXPECT_EQ(c->faces()[1].normal, Vec3f());           // degenerate: zero normal
}

TEST(Convex, ConvexWithoutVerticesIsADummyAtItsPivot)
{
    CConvex dummy(nullptr, parse("pivot = 1, 2, 3\n").get());
    EXPECT_EQ(dummy.getCentre(), Vec3f(1, 2, 3));
    EXPECT_EQ(dummy.getRadius(), 0);
    CConvexInstance instance(nullptr, &dummy);
    EXPECT_FALSE(instance.hasFaces());
    Vec3d point;
    Vec3f normal;
    float depth = 0;
    EXPECT_EQ(dummy.intersectConvex(instance, instance, point, normal, depth), -1);
    EXPECT_EQ(instance.intersectSegment({0, 0, 0}, {1, 2, 3}, nullptr, nullptr, 2, 0), 0);
    EXPECT_EQ(instance.distanceToPoint({0, 0, 0}, 0, point, normal), 1);
}

TEST(Convex, ExtrusionAlongXGivesTwelvePoints)
{
    auto shapes = twoCubes();
    CConvexSet set(shapes.get());
    set.updateInstances(identity4d());
    const Vec3f e(1, 0, 0);
    set.setExtrusion(&e, true);
    const std::vector<Vec3d>& points = set.instances()[0]->m_vExtruded;
    ASSERT_EQ(points.size(), 12u);
    int plus = 0;
    for (const Vec3d& p : points)
        plus += p[0] > 1.0;
    EXPECT_EQ(plus, 4); // the +x face's four vertices moved by +e
    EXPECT_EQ(set.getExtrusionLength(), 1);
    EXPECT_NEAR(set.instances()[0]->getRadius(true), std::sqrt(0.75f) + 1, 1e-6);
}

TEST(Convex, SegmentThroughACubeFindsEntryAndExit)
{
    auto shapes = twoCubes();
    CConvexSet set(shapes.get());
    set.updateInstances(translation(0, 0, 10));
    const CConvexInstance& cube = *set.instances()[0];
    struct SCase
    {
        int8_t side;
        int hits;
        double firstX;
    };
    for (const SCase& c : {SCase{0, 2, -0.5}, SCase{1, 1, -0.5}, SCase{-1, 1, 0.5}})
    {
        SCOPED_TRACE(int(c.side));
        Vec3d points[4], normals[4];
        const int n = cube.intersectSegment({-2, 0.1, 10.2}, {2, 0.1, 10.2}, points, normals, 4, c.side);
        ASSERT_EQ(n, c.hits);
        EXPECT_NEAR(points[0][0], c.firstX, 1e-6);
        EXPECT_NEAR(points[0][2], 10.2, 1e-6);
        EXPECT_NEAR(normals[0][0], c.firstX < 0 ? -1 : 1, 1e-6);
    }
    // A segment that stops short and one beside the cube find nothing.
    EXPECT_EQ(cube.intersectSegment({-2, 0, 10}, {-0.6, 0, 10}, nullptr, nullptr, 2, 0), 0);
    EXPECT_EQ(cube.intersectSegment({-2, 2, 10}, {2, 2, 10}, nullptr, nullptr, 2, 0), 0);
    // Capacity bounds the hits.
    EXPECT_EQ(cube.intersectSegment({-2, 0.1, 10.2}, {2, 0.1, 10.2}, nullptr, nullptr, 1, 0), 1);
}

TEST(Convex, DistanceToAPointIsTheSphereDistance)
{
    auto shapes = twoCubes();
    CConvexSet set(shapes.get());
    set.updateInstances(translation(5, 0, 0));
    const CConvexInstance& cube = *set.instances()[0];
    Vec3d point;
    Vec3f normal;
    EXPECT_NEAR(cube.distanceToPoint({7.5, 0, 0}, 0, point, normal), 2.0, 0.01);
    EXPECT_NEAR(normal[0], 1, 1e-4);
    EXPECT_NEAR(point[0], 5.5, 0.01);
    // A sphere whose radius is the true distance just touches.
    EXPECT_NEAR(cube.distanceToPoint({7.5, 0, 0}, 2.0f, point, normal), 0, 0.01);
    EXPECT_LT(cube.distanceToPoint({5.2, 0, 0}, 0.5f, point, normal), -0.7f);
}

TEST(Convex, ContactInsideTheSkin)
{
    CRecordingOutliner outliner;
    auto shapes = twoCubes(&outliner);
    CConvexSet a(shapes.get()), b(shapes.get());
    CConvexInstance& ia = *a.instances()[0];
    CConvexInstance& ib = *b.instances()[0];
    b.updateInstances(identity4d());
    struct SCase
    {
        double gap;
        int result;
        float depth;
    };
    for (const SCase& c : {SCase{0.03, 1, 0.02f}, SCase{0.06, 0, -0.01f}, SCase{-0.1, 1, 0.15f}})
    {
        SCOPED_TRACE(c.gap);
        a.updateInstances(translation(1 + c.gap, 0, 0));
        Vec3d point;
        Vec3f normal;
        float depth = 0;
        outliner.lines.clear();
        EXPECT_EQ(ia.getConvex()->intersectConvex(ia, ib, point, normal, depth), c.result);
        EXPECT_NEAR(depth, c.depth, 0.011);
        if (c.result)
        {
            // The normal runs from A towards B; the point lies on A.
            EXPECT_NEAR(normal[0], -1, 1e-3);
            EXPECT_NEAR(point[0], 0.5 + c.gap, 0.011);
            ASSERT_EQ(outliner.lines.size(), 1u);
            EXPECT_EQ(outliner.lines[0].colour, Vec4f(1, 0, 1, 1));
        }
    }
    // A hidden part touches nothing.
    a.updateInstances(translation(1.03, 0, 0));
    ia.setPartState(ANIM_VIS, 1);
    Vec3d point;
    Vec3f normal;
    float depth = 0;
    EXPECT_EQ(ia.getConvex()->intersectConvex(ia, ib, point, normal, depth), 0);
}

// The pair's warm start lives in the older of the two sets, wherever the
// heap put either: were it the set at the lower address, a run's contacts
// would hang on what the process had allocated before.
TEST(Convex, TheOlderSetServesThePairWhereverEitherLies)
{
    auto shapes = twoCubes();
    for (const bool olderBelow : {true, false})
    {
        SCOPED_TRACE(olderBelow ? "older set at the lower address" : "older set at the higher address");
        alignas(CConvexSet) unsigned char storage[2][sizeof(CConvexSet)];
        CConvexSet* older = new (storage[olderBelow ? 0 : 1]) CConvexSet(shapes.get());
        CConvexSet* newer = new (storage[olderBelow ? 1 : 0]) CConvexSet(shapes.get());
        EXPECT_LT(older->getSerial(), newer->getSerial());
        older->updateInstances(identity4d());
        newer->updateInstances(translation(1.03, 0, 0));
        CConvexInstance& o = *older->instances()[0];
        CConvexInstance& n = *newer->instances()[0];
        Vec3d point;
        Vec3f normal;
        float depth = 0;
        // Either way round, one slot of the older set's cache.
        EXPECT_EQ(n.getConvex()->intersectConvex(n, o, point, normal, depth), 1);
        EXPECT_EQ(o.getConvex()->intersectConvex(o, n, point, normal, depth), 1);
        EXPECT_GE(older->pairCache().findSlot(o.getSerial(), n.getSerial()), 0);
        EXPECT_EQ(older->pairCache().order().size(), static_cast<size_t>(CPairCache::kSlots));
        EXPECT_TRUE(newer->pairCache().order().empty()) << "the newer set's cache is never used";
        newer->~CConvexSet();
        older->~CConvexSet();
    }
}

TEST(Convex, OutlinesShowTheEdgesFacingTheViewer)
{
    CRecordingOutliner outliner;
    auto shapes = twoCubes(&outliner);
    CConvexSet set(shapes.get());
    set.updateInstances(identity4d());
    outliner.viewer = Vec3d(10, 0, 0);
    set.drawOutlines(nullptr);
    // Seen from +x only the +x face shows: its four edges.
    EXPECT_EQ(outliner.lines.size(), 4u);
    for (const SLine& l : outliner.lines)
        EXPECT_NEAR(std::min(l.from[0], l.to[0]), 0.5, 1e-6);
    // Without a colour each part takes its palette entry by name hash.
    for (const SLine& l : outliner.lines)
        EXPECT_EQ(l.colour, outliner.lines[0].colour);
    EXPECT_EQ(outliner.lines[0].colour[3], 1.0f);
    outliner.lines.clear();
    const Vec4f white(1, 1, 1, 1);
    set.drawOutlines(&white);
    ASSERT_FALSE(outliner.lines.empty());
    EXPECT_EQ(outliner.lines[0].colour, white);
}
