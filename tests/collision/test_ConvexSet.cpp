// Convex sets: instance placement, bounds, extrusion, the pair cache,
// contact-cache resets and anchors.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionTestUtil.h"

using namespace CollisionTest;

namespace
{
// Each test gets a fresh fixture, so the shapes are loaded anew and outlive the sets a test body
// builds on them.
class ConvexSetTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the parts
    // without checking the load again.
    void SetUp() override { ASSERT_TRUE(m_Shapes.load(nullptr, nullptr, dataPath("parts.col"))); }

    CShapeSet m_Shapes;
};

void expectNear(const Vec3d& v, double x, double y, double z, double tolerance = 1e-5)
{
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

// A quarter turn about y (x goes to -z) at a position.
Mat4d quarterTurnAt(double x, double y, double z)
{
    // Row i holds where axis i goes: row 0 sends x to -z and row 2 sends z to +x. The y row and
    // the position stay as translation made them.
    Mat4d m = translation(x, y, z);
    m.m[0][0] = 0;
    m.m[0][2] = -1;
    m.m[2][0] = 1;
    m.m[2][2] = 0;
    return m;
}
} // namespace

TEST_F(ConvexSetTest, InstancesArePlacedThroughThePartTree)
{
    CConvexSet set(&m_Shapes);
    // Hull, turret, gun and wheel; the dummies in the same data get no instance.
    ASSERT_EQ(set.instances().size(), 4u);
    set.updateInstances(quarterTurnAt(100, 0, 0));
    // Model (0, 1, 1) turned a quarter about y is (1, 1, 0), then moved by 100 along x.
    const CConvexInstance& gun = *set.instance(m_Shapes.findPart("gun")->getPartIndex());
    expectNear(gun.getPosition(), 101, 1, 0);
    expectNear(set.instance(0)->getPosition(), 100, 0, 0);
    const CConvexInstance& wheel = *set.instance(m_Shapes.findPart("wheel")->getPartIndex());
    // The wheel sits at model (2, 0, 0); the turn takes that to (0, 0, -2) before the move along
    // x.
    expectNear(wheel.getPosition(), 100, 0, -2);
    // World vertices and normals follow: the wheel's +x face now faces -z.
    double minZ = 1e9;
    for (const Vec3d& v : wheel.m_vWorldVertices)
        minZ = std::min(minZ, v[2]);
    // The wheel reaches model x = 2 + 0.5, which the turn makes z = -2.5.
    EXPECT_NEAR(minZ, -2.5, 1e-5);
    EXPECT_NEAR(wheel.m_vWorldFaceNormals[2][2], -1, 1e-6);
    // Local matrices stay the pivots.
    EXPECT_EQ(Math::translationOf(gun.getLocalMatrix()), Vec3f(0, 0, 1));
}

TEST_F(ConvexSetTest, BoundsCoverTheActiveParts)
{
    CConvexSet set(&m_Shapes);
    // Sphere radii from the half extents: three of 0.5 for a cube, and 0.1, 0.1 and 0.5 for the
    // gun.
    const float cube = std::sqrt(0.75f), gun = std::sqrt(0.27f);
    // The box of the part spheres: x from -cube (hull) to 2 + cube (wheel),
    // y and z from -cube to 1 + gun (the gun about (0, 1, 1)).
    const float mid = (1 + gun - cube) / 2;
    Vec3f centre = set.getBoundsCentre();
    EXPECT_NEAR(centre[0], 1, 1e-5);
    EXPECT_NEAR(centre[1], mid, 1e-5);
    EXPECT_NEAR(centre[2], mid, 1e-5);
    // The radius is the largest distance from the centre to a part plus that part's own radius,
    // not half the box's diagonal. Hull and wheel tie here at about 1.97; the gun reaches about
    // 1.90.
    EXPECT_NEAR(set.getBoundingRadius(), std::sqrt(1 + 2 * mid * mid) + cube, 1e-5);
    // Hiding the wheel leaves the hull with its turret and gun.
    CConvexInstance& wheel = *set.instance(m_Shapes.findPart("wheel")->getPartIndex());
    // No updateInstances follows: the change of state alone must make the next query work out new
    // bounds.
    wheel.setPartState(ANIM_VIS, 1);
    centre = set.getBoundsCentre();
    EXPECT_NEAR(centre[0], 0, 1e-5);
    // Now the gun reaches farthest, about 0.95 + 0.52 = 1.47, against about 1.33 for the hull.
    EXPECT_NEAR(set.getBoundingRadius(), std::sqrt(2 * (1 - mid) * (1 - mid)) + gun, 1e-5);
}

TEST(ConvexSet, OnlyHiddenPartsGiveEmptyBounds)
{
    auto shapes = shapesFromText("allobjects = 1\n" + boxObject(0, "cube", {3, 0, 0}, {0.5, 0.5, 0.5}, "pivot = 3, 0, 0\n"));
    CConvexSet set(shapes.get());
    // The shape set's own radius still covers the cube out at x = 3, so the zeros below come from
    // the part being hidden and not from empty shapes.
    EXPECT_GT(shapes->getRadius(), 3);
    set.instances()[0]->setPartState(ANIM_VIS, 1);
    EXPECT_EQ(set.getBoundingRadius(), 0);
    EXPECT_EQ(set.getBoundsCentre(), Vec3f());
}

TEST_F(ConvexSetTest, ExtrusionMovesOnlyPastItsThreshold)
{
    CConvexSet set(&m_Shapes);
    set.updateInstances(identity4d());
    // The threshold is on the squared change: from e to near it is 0.2 squared, 0.04, and from
    // near to far 0.8 squared, 0.64, which is enough. Passing true takes the new vector whatever
    // the change.
    const Vec3f e(1, 0, 0), near(1.2f, 0, 0), far(2, 0, 0);
    set.setExtrusion(&e, false);
    EXPECT_EQ(set.getExtrusionVector(), e);
    set.setExtrusion(&near, false); // 0.04 squared: nothing
    EXPECT_EQ(set.getExtrusionVector(), e);
    set.setExtrusion(&near, true);
    EXPECT_EQ(set.getExtrusionVector(), near);
    set.setExtrusion(&far, false);
    EXPECT_EQ(set.getExtrusionLength(), 2);
    // Unforced, null ends the extrusion by its length alone and leaves the last vector in place,
    // so the length tells whether one is active. Only the forced call below also clears the
    // vector.
    set.setExtrusion(nullptr, false);
    EXPECT_EQ(set.getExtrusionLength(), 0);
    EXPECT_EQ(set.getExtrusionVector(), far);
    set.setExtrusion(nullptr, true);
    EXPECT_EQ(set.getExtrusionVector(), Vec3f());
}

TEST(PairCache, BothOrdersShareOneSlotAndTheLeastRecentGoes)
{
    auto shapes = shapesFromText("allobjects = 1\n" + boxObject(0, "cube", {0, 0, 0}, {0.5, 0.5, 0.5}));
    CConvexSet host(shapes.get());
    host.updateInstances(identity4d());
    // Held by pointer so that the sets stay where they are while the vector grows.
    std::vector<std::unique_ptr<CConvexSet>> others;
    for (int i = 0; i < 33; ++i)
    {
        others.push_back(std::make_unique<CConvexSet>(shapes.get()));
        // The nearest cube spans x from 1.5 to 2.5 and the host's ends at 0.5, hence the distance
        // of 1 expected below.
        others.back()->updateInstances(translation(2 + i, 0, 0));
    }
    CPairCache& cache = host.pairCache();
    const CConvexInstance& h = *host.instances()[0];
    const CConvexInstance& o = *others[0]->instances()[0];
    Vec3d p1, p2;
    Vec3f n1, n2;
    const float d1 = cache.distance(h, o, p1, n1);
    const float d2 = cache.distance(o, h, p2, n2);
    EXPECT_NEAR(d1, 1, 0.01);
    // Exact equality, as the swapped call is answered from the same slot; only the point and the
    // normal depend on which part is given first.
    EXPECT_EQ(d1, d2);
    // Each reads from its own A: the point on A, the normal towards B.
    EXPECT_NEAR(p1[0], 0.5, 0.01);
    EXPECT_NEAR(n1[0], 1, 1e-4);
    EXPECT_NEAR(p2[0], 1.5, 0.01);
    EXPECT_NEAR(n2[0], -1, 1e-4);
    const int slot = cache.findSlot(h.getSerial(), o.getSerial());
    ASSERT_GE(slot, 0);
    // The front of the order is the most recently used slot.
    EXPECT_EQ(cache.order().front(), slot);

    // With the first pair these 31 make 32, which fill the cache without pushing any out.
    for (int i = 1; i < 32; ++i)
        cache.distance(h, *others[i]->instances()[0], p1, n1);
    // Looking a slot up does not count as a use: the first pair is still the next to go.
    EXPECT_GE(cache.findSlot(h.getSerial(), o.getSerial()), 0);
    // The 33rd pair takes over the least recently used slot, the first pair's.
    cache.distance(h, *others[32]->instances()[0], p1, n1);
    EXPECT_EQ(cache.findSlot(h.getSerial(), o.getSerial()), -1);
    EXPECT_EQ(cache.findSlot(h.getSerial(), others[32]->instances()[0]->getSerial()), slot);
}

TEST_F(ConvexSetTest, ContactCacheResetsTakeNewSerialsLastFirst)
{
    CConvexSet set(&m_Shapes);
    std::vector<int32_t> before;
    for (const CConvexInstance* i : set.instances())
        before.push_back(i->getSerial());
    set.resetContactCaches();
    const auto& inst = set.instances();
    // The last instance has the lowest of the new serials, as the loop below shows, so the others
    // are above before[0] too. Pairs are looked up by serial, so new ones leave the old cache
    // entries unmatched.
    EXPECT_GT(inst[3]->getSerial(), before[0]);
    for (size_t i = 0; i + 1 < inst.size(); ++i)
        EXPECT_EQ(inst[i]->getSerial(), inst[i + 1]->getSerial() + 1);
}

TEST_F(ConvexSetTest, AnchorsFollowTheirPart)
{
    CConvexSet set(&m_Shapes);
    set.setUpdateTick(7);
    // The placement must come before addAnchor, which turns world coordinates into the part's own:
    // with the gun at (10, 1, 1) the point (10, 1, 1.5) becomes (0, 0, 0.5).
    set.updateInstances(translation(10, 0, 0));
    CConvexInstance& gun = *set.instance(m_Shapes.findPart("gun")->getPartIndex());
    // A point on the gun's tip, pointing along +z.
    const int32_t id = gun.addAnchor({10, 1, 1.5}, {0, 0, 1});
    const TAnchorPoint* anchor = gun.findAnchor(id);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->tick, 7);
    EXPECT_EQ(anchor->localPosition, Vec3f(0, 0, 0.5f));
    set.updateInstances(quarterTurnAt(0, 5, 0));
    // The pointer from findAnchor sees the moved values without a new lookup. Model (0, 1, 1.5)
    // turns to (1.5, 1, 0) and is raised by 5.
    expectNear(anchor->worldPosition, 1.5, 6, 0);
    EXPECT_NEAR(anchor->worldDirection[0], 1, 1e-6);
    const int32_t other = gun.addAnchor({0, 0, 0}, {0, 1, 0});
    EXPECT_NE(other, id);
    gun.removeAnchor(id);
    EXPECT_EQ(gun.findAnchor(id), nullptr);
    EXPECT_NE(gun.findAnchor(other), nullptr);
}

TEST_F(ConvexSetTest, ForestInstancesMayCarryTheirOwnRadius)
{
    CConvexSet set(&m_Shapes);
    CConvex* hull = m_Shapes.findPart("hull");
    CForestConvexInstance tree(&set, hull);
    // Until setRadius is called the convex's radius is used; afterwards the instance's own value
    // replaces it and the convex is left alone.
    EXPECT_EQ(tree.getRadius(false), hull->getRadius());
    tree.setRadius(4);
    EXPECT_EQ(tree.getRadius(true), 4);
    // A new instance takes the convex's rest state.
    EXPECT_EQ(tree.getBodyCentre(), hull->getModelCentre());
    EXPECT_TRUE(tree.hasFaces());
    EXPECT_EQ(tree.getAnimation(), hull->getDefaultAnimation());
    EXPECT_FALSE(tree.getAnimation()->hasSlotArguments());
}

TEST_F(ConvexSetTest, InstancesAreFoundByConvexAndClimbThePartTree)
{
    CConvexSet set(&m_Shapes);
    CConvexInstance* hull = set.instanceOf(m_Shapes.findPart("hull"));
    CConvexInstance* turret = set.instanceOf(m_Shapes.findPart("turret"));
    CConvexInstance* gun = set.instanceOf(m_Shapes.findPart("gun"));
    ASSERT_TRUE(hull && turret && gun);
    EXPECT_EQ(gun->getConvex(), m_Shapes.findPart("gun"));
    EXPECT_EQ(gun->getParentInstance(), turret);
    EXPECT_EQ(turret->getParentInstance(), hull);
    EXPECT_EQ(hull->getParentInstance(), nullptr);
    // The wheel is a root like the hull, although it is placed away from the origin.
    EXPECT_EQ(set.instanceOf(m_Shapes.findPart("wheel"))->getParentInstance(), nullptr);

    // Dummies, convexes of another shape set and null have no instance here.
    ASSERT_FALSE(m_Shapes.dummies().empty());
    EXPECT_EQ(set.instanceOf(m_Shapes.dummies()[0]), nullptr);
    CShapeSet other;
    ASSERT_TRUE(other.load(nullptr, nullptr, dataPath("parts.col")));
    // The same data loaded twice gives a gun of the same name and place in the tree, so the lookup
    // must go by the convex itself.
    EXPECT_EQ(set.instanceOf(other.findPart("gun")), nullptr);
    EXPECT_EQ(set.instanceOf(nullptr), nullptr);
}
