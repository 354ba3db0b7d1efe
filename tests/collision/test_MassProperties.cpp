// Mass properties: volumes and unit-density tensors of known shapes, their
// sums over parts and the invalidation when parts hide or turn.
#include <gtest/gtest.h>

#include "CollisionTestUtil.h"
#include "collision/MassProperties.h"

using namespace CollisionTest;

namespace
{
// Reads the diagonal and the upper triangle; the three elements below the diagonal are not
// compared.
void expectDiagonal(const Mat3f& t, float xx, float yy, float zz, float tolerance = 1e-5f)
{
    EXPECT_NEAR(t.m[0][0], xx, tolerance);
    EXPECT_NEAR(t.m[1][1], yy, tolerance);
    EXPECT_NEAR(t.m[2][2], zz, tolerance);
    EXPECT_NEAR(t.m[0][1], 0, tolerance);
    EXPECT_NEAR(t.m[0][2], 0, tolerance);
    EXPECT_NEAR(t.m[1][2], 0, tolerance);
}
} // namespace

TEST(MassProperties, KnownShapes)
{
    struct SCase
    {
        const char* name;
        Vec3d half;
        float volume;
    };
    // A box a x b x c: volume abc, Ixx = V (b^2 + c^2) / 12.
    for (const SCase& c : {SCase{"unit cube", {0.5, 0.5, 0.5}, 1}, SCase{"plank", {2, 0.5, 0.25}, 2}})
    {
        SCOPED_TRACE(c.name);
        // The box stands away from the origin, so a tensor taken about the origin instead of the
        // box's own centre would fail.
        auto shapes = shapesFromText("allobjects = 1\n" + boxObject(0, "box", {5, 6, 7}, c.half));
        CConvex& box = *shapes->parts()[0];
        EXPECT_NEAR(box.getVolume(), c.volume, 1e-5);
        // Full edges from half extents. The plank is 4 x 1 x 0.5, so Ixx = 2 x (1 + 0.25) / 12 =
        // 0.208.
        const float a = 2 * c.half[0], b = 2 * c.half[1], d = 2 * c.half[2];
        expectDiagonal(box.getInertia(), c.volume * (b * b + d * d) / 12, c.volume * (a * a + d * d) / 12,
                       c.volume * (a * a + b * b) / 12);
        CConvexSet set(shapes.get());
        const SMassProperties& m = set.computeMassProperties();
        EXPECT_TRUE(m.valid);
        EXPECT_NEAR(m.volume, c.volume, 1e-5);
        EXPECT_NEAR(m.centreOfMass[0], 5, 1e-5);
        EXPECT_NEAR(m.centreOfMass[2], 7, 1e-5);
    }
    // A unit tetrahedron: volume 1/6.
    auto tetra = shapesFromText("allobjects = 1\nobject 0 {\nvertex = 0, 0, 0, 0\nvertex = 1, 1, 0, 0\nvertex = 2, 0, 1, 0\n"
                                "vertex = 3, 0, 0, 1\nface = 0, 0, 2, 1\nface = 1, 0, 1, 3\nface = 2, 0, 3, 2\nface = 3, 1, 2, 3\n}\n");
    // Base area 1/2 times height 1, over 3. The faces are listed so that their normals point
    // outwards: 0, 2, 1 gives -z.
    EXPECT_NEAR(tetra->parts()[0]->getVolume(), 1.0f / 6, 1e-6);
}

TEST(MassProperties, TwoCubesAndHidingOne)
{
    CShapeSet shapes;
    ASSERT_TRUE(shapes.load(nullptr, nullptr, dataPath("twocubes.col")));
    CConvexSet set(&shapes);
    const SMassProperties& m = set.computeMassProperties();
    EXPECT_NEAR(m.volume, 2, 1e-5);
    EXPECT_NEAR(m.centreOfMass[0], 0, 1e-5);
    // A unit cube has 1/6 about its own centre. Each centre is 1 from the common one along x,
    // which adds 1 x 1^2 about y and z but nothing about x.
    expectDiagonal(m.inertia, 2.0f / 6, 2 * (1.0f / 6 + 1), 2 * (1.0f / 6 + 1));

    // The right cube hides with its vis argument: the record goes invalid.
    set.instances()[1]->setArgument(28012, 1);
    EXPECT_FALSE(set.massRecord().valid);
    const SMassProperties& hidden = set.computeMassProperties();
    EXPECT_NEAR(hidden.volume, 1, 1e-5);
    EXPECT_NEAR(hidden.centreOfMass[0], -1, 1e-5);
    // The tensor is taken about the new centre of mass, the left cube's own, so no shift term is
    // left.
    expectDiagonal(hidden.inertia, 1.0f / 6, 1.0f / 6, 1.0f / 6);
}

TEST(MassProperties, TurningAChildInvalidatesItsParentOnly)
{
    auto shapes = shapesFromText("allobjects = 2\n" + boxObject(0, "base", {0, 0, 0}, {0.5, 0.5, 0.5}, "childid = 1\n") +
                                 boxObject(1, "arm", {0, 0, 2}, {0.1, 0.1, 1}, "pivot = 0, 0, 1\nyawanim = 3\n"));
    CConvexSet set(shapes.get());
    CConvexInstance& base = *set.instances()[0];
    CConvexInstance& arm = *set.instances()[1];
    // A copy, so these numbers survive the later recomputation for the comparison below.
    const SMassProperties before = set.computeMassProperties();
    const float armVolume = 0.2f * 0.2f * 2;
    EXPECT_NEAR(before.volume, 1 + armVolume, 1e-5);
    // The arm's volume is 0.08 with its centre at z = 2, the base's is 1 at z = 0: 0.16 / 1.08 =
    // 0.148.
    EXPECT_NEAR(before.centreOfMass[2], 2 * armVolume / (1 + armVolume), 1e-5);
    // Both flags must be set here, or finding one cleared below would prove nothing.
    ASSERT_TRUE(arm.m_bMassValid && base.m_bMassValid);

    arm.setArgument(3, 0.75f); // a quarter turn: the arm points along -x
    // Turning does not change the arm in its own frame, but it moves the arm within its parent's
    // sum and the set's.
    EXPECT_TRUE(arm.m_bMassValid);
    EXPECT_FALSE(base.m_bMassValid);
    EXPECT_FALSE(set.massRecord().valid);
    set.updateInstances(identity4d()); // the body's step brings the pose up to date
    const SMassProperties& after = set.computeMassProperties();
    EXPECT_NEAR(after.volume, before.volume, 1e-5);
    // The arm's centre is 1 from the pivot at z = 1, so the turn takes it from (0, 0, 2) to (-1,
    // 0, 1).
    EXPECT_NEAR(after.centreOfMass[0], -1 * armVolume / (1 + armVolume), 1e-5);
    EXPECT_NEAR(after.centreOfMass[2], 1 * armVolume / (1 + armVolume), 1e-5);
}

TEST(MassProperties, TensorHelpers)
{
    Mat3f t;
    t.m[0][0] = 1;
    t.m[1][1] = 2;
    t.m[2][2] = 3;
    Mat4f quarter = identity4f(); // x to y
    quarter.m[0][0] = 0;
    // Row 0 is where x goes, row 1 where y goes, so the turn swaps the xx and yy moments.
    quarter.m[0][1] = 1;
    quarter.m[1][0] = -1;
    quarter.m[1][1] = 0;
    rotateInertiaTensor(t, quarter);
    expectDiagonal(t, 2, 1, 3);
    shiftInertiaTensor(t, 2, Vec3f(1, 0, 0));
    // Shifting a mass of 2 by 1 along x adds 2 to yy and zz and leaves xx alone.
    expectDiagonal(t, 2, 3, 5);
    // A mass of 0 adds nothing, however long the shift.
    shiftInertiaTensor(t, 0, Vec3f(1, 1, 1));
    expectDiagonal(t, 2, 3, 5);
}
