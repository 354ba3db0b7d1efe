#include "BodyTestHost.h"

#include "objects/MathHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using namespace SimulationSystem;

namespace
{
class BodyQueriesTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
};

// A body whose collision image is the shape file at path.
struct SShapedBody
{
    SShapedBody(CBodyTestHost& host, int32_t gid, const std::string& path, const char* extra = "")
        : body(host, config(path, extra).c_str(), gid)
    {
    }
    static std::string config(const std::string& path, const char* extra)
    {
        return "collisionbody = " + path + "\n" + extra;
    }
    // The first part of the image.
    Collision::CConvexInstance* part() const { return body.image().instance(0); }
    CPosedBody body;
};

// A unit box (half extent 1) at the body's origin.
std::string unitBox()
{
    return shape_files::boxPath(0, 0, 0, 1, 1, 1);
}

void expectVec(const float* v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}
void expectVec(const double* v, double x, double y, double z, double tolerance = 1e-6)
{
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}
} // namespace

TEST_F(BodyQueriesTest, OverlappingPartsGiveOneRecordWithBothVelocities)
{
    SShapedBody a(host, 0x1400, unitBox()), b(host, 0x1800, unitBox());
    b.body.position[0] = 1.5;
    a.body.velocity[2] = 3;
    b.body.velocity[0] = -2;
    b.body.spin[2] = 1;
    stepBodies({&a.body, &b.body});

    // Half a metre deep, plus the 0.05 contact skin; one contact per part pair.
    SContactPoint contacts[8];
    ASSERT_EQ(a.body.collideWith(&b.body, contacts, 8), 1);
    const SContactPoint& c = contacts[0];
    expectVec(c.m_Normal, 1, 0, 0);
    EXPECT_NEAR(c.m_fDepth, 0.55f, 0.01f);
    EXPECT_NEAR(c.m_Point[0], 1, 0.01);
    EXPECT_LE(std::fabs(c.m_Point[1]), 1 + 1e-6);
    EXPECT_LE(std::fabs(c.m_Point[2]), 1 + 1e-6);
    expectVec(c.m_OwnVelocity, 0, 0, 3);
    // The other's velocity at the point moved back by the depth: its spin
    // about z adds (0, 0, 1) x (point - depth x normal - (1.5, 0, 0)).
    const double moved[3] = {c.m_Point[0] - c.m_fDepth - 1.5, c.m_Point[1], c.m_Point[2]};
    expectVec(c.m_OtherVelocity, static_cast<float>(-2 - moved[1]), static_cast<float>(moved[0]), 0, 1e-4f);
    EXPECT_EQ(c.m_pOwnPart, a.part());
    EXPECT_EQ(c.m_pHitPart, b.part());
    EXPECT_EQ(c.m_pHitBody, &b.body);

    // Inside the skin but apart, the depth is what is left of the skin.
    b.body.position[0] = 2.03;
    stepBodies({&a.body, &b.body});
    ASSERT_EQ(a.body.collideWith(&b.body, contacts, 8), 1);
    EXPECT_NEAR(contacts[0].m_fDepth, 0.02f, 1e-3f);
    b.body.position[0] = 2.06;
    stepBodies({&a.body, &b.body});
    EXPECT_EQ(a.body.collideWith(&b.body, contacts, 8), 0);
}

TEST_F(BodyQueriesTest, ContactsOfSeveralPartsAreWrittenInOrderAndNeverBeyondTheRoom)
{
    // Two side by side boxes on one body meet one long box on the other.
    const std::string pair = shape_files::path(shape_files::file(
        {shape_files::box(0, "left", -1, 0, 0, 0.9, 1, 1), shape_files::box(1, "right", 1, 0, 0, 0.9, 1, 1)}));
    SShapedBody a(host, 0x1400, pair), b(host, 0x1800, shape_files::boxPath(0, 0, 0, 3, 1, 1));
    b.body.position[1] = 1.5;
    stepBodies({&a.body, &b.body});

    SContactPoint contacts[8];
    ASSERT_EQ(a.body.collideWith(&b.body, contacts, 8), 2);
    EXPECT_EQ(contacts[0].m_pOwnPart, a.body.part("left"));
    EXPECT_EQ(contacts[1].m_pOwnPart, a.body.part("right"));
    for (int k = 0; k < 2; ++k)
    {
        expectVec(contacts[k].m_Normal, 0, 1, 0);
        EXPECT_NEAR(contacts[k].m_fDepth, 0.55f, 0.01f);
    }
    EXPECT_LT(contacts[0].m_Point[0], 0);
    EXPECT_GT(contacts[1].m_Point[0], 0);

    SContactPoint guarded[2];
    guarded[1].m_fDepth = 77;
    ASSERT_EQ(a.body.collideWith(&b.body, guarded, 1), 1);
    EXPECT_EQ(guarded[0].m_pOwnPart, a.body.part("left"));
    EXPECT_EQ(guarded[1].m_fDepth, 77) << "written beyond max";

    // No room: nothing written, but both images are brought up to date.
    b.body.position[0] = 0.25;
    stepBodies({&a.body, &b.body});
    EXPECT_EQ(a.body.collideWith(&b.body, guarded, 0), 0);
    EXPECT_EQ(guarded[1].m_fDepth, 77);
    EXPECT_EQ(a.body.image().getUpdateTick(), a.body.getBodyTicks());
    EXPECT_NEAR(b.body.part("box")->getPosition()[0], 0.25, 1e-9) << "the other's image follows its body";
}

TEST_F(BodyQueriesTest, ContactsAreRejectedBeforeAnyImageIsTouched)
{
    // A small part, and one hidden by argument 5 (vis, hidden from 0.95 on).
    const std::string tiny = shape_files::boxPath(0, 0, 0, 0.005, 0.005, 0.005);
    const std::string hideable =
        shape_files::path(shape_files::file({shape_files::box(0, "box", 0, 0, 0, 1, 1, 1, "visanim = 5\n")}));
    struct SCase
    {
        const char* name;
        double otherX;
        bool stepOwn;
        std::string own;
        float vis;
        int expected;
    } cases[] = {
        {"touching", 1.5, true, unitBox(), 0, 1},
        {"bodies apart", 3.5, true, unitBox(), 0, 0},
        {"own tick counter still 0", 1.5, false, unitBox(), 0, 0},
        {"hidden part", 1.5, true, hideable, 1, 0},
        {"part radius 0.01 or less", 1.0, true, tiny, 0, 0},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        SShapedBody a(host, 0x1400, test.own), b(host, 0x1800, unitBox());
        if (test.vis > 0)
        {
            TAnimationVals args;
            addAnimationVal(args, 5, test.vis, 0);
            a.body.applyArgs(args, false);
        }
        b.body.position[0] = test.otherX;
        if (test.stepOwn)
            stepBodies({&a.body, &b.body});
        else
            stepBodies({&b.body});
        const int32_t ownTick = a.body.image().getUpdateTick(), otherTick = b.body.image().getUpdateTick();
        SContactPoint contacts[8];
        EXPECT_EQ(a.body.collideWith(&b.body, contacts, 8), test.expected);
        const bool bodySpheresMeet = test.otherX < 3 && test.stepOwn;
        EXPECT_EQ(a.body.image().getUpdateTick() != ownTick, bodySpheresMeet);
        EXPECT_EQ(b.body.image().getUpdateTick() != otherTick, bodySpheresMeet);
    }
    // Without a collision image nothing is asked at all.
    CPosedBody plain(host, "", 0x1c00);
    SShapedBody b(host, 0x1800, unitBox());
    stepBodies({&plain, &b.body});
    SContactPoint contacts[1];
    EXPECT_EQ(plain.collideWith(&b.body, contacts, 1), 0);
    EXPECT_EQ(b.body.collideWith(&plain, contacts, 1), 0);
    EXPECT_EQ(b.body.collideWith(&b.body, contacts, 1), 0) << "no contact with itself";
}

TEST_F(BodyQueriesTest, FastBodiesAreStretchedByTheirRelativeMotion)
{
    struct SCase
    {
        float speed;
        bool ownFlag, otherFlag;
        float expectedOffsetX;
    } cases[] = {
        {29, true, true, 0},
        {30, true, true, -0.3f},
        {40, true, false, 0},
        {40, false, true, 0},
    };
    // Boxes of half extent 0.6: a body radius of 0.6 x sqrt(3), about 1.04.
    const std::string small = shape_files::boxPath(0, 0, 0, 0.6, 0.6, 0.6);
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.speed);
        SShapedBody a(host, 0x1400, small, test.ownFlag ? "ExtrudeCollisions = 1" : "");
        SShapedBody b(host, 0x1800, small, test.otherFlag ? "ExtrudeCollisions = 1" : "");
        b.body.position[0] = 2.2; // the body spheres 0.12 apart
        b.body.velocity[0] = -test.speed;
        stepBodies({&a.body, &b.body});
        const int32_t otherTick = b.body.image().getUpdateTick();

        const TVec3f offset = a.body.getExtrusionOffset(&b.body);
        EXPECT_NEAR(offset[0], test.expectedOffsetX, 1e-6);
        EXPECT_EQ(offset[1], 0);

        SContactPoint contacts[8];
        const int found = a.body.collideWith(&b.body, contacts, 8);
        if (test.expectedOffsetX == 0)
        {
            // The spheres stay apart: no image is touched.
            EXPECT_EQ(found, 0);
            EXPECT_EQ(b.body.image().getUpdateTick(), otherTick);
            EXPECT_EQ(b.body.image().getExtrusionLength(), 0);
            continue;
        }
        // Grown by 0.3 m the spheres meet: the other's image is swept by the
        // offset, this body's gets none, and the parts are tested. The sweep
        // brings the faces 1 m apart to within 0.7 m: still no contact.
        EXPECT_EQ(found, 0);
        EXPECT_NEAR(b.body.image().getExtrusionLength(), 0.3f, 1e-6);
        EXPECT_NEAR(b.body.image().getExtrusionVector()[0], -0.3f, 1e-6);
        EXPECT_EQ(a.body.image().getExtrusionLength(), 0);
        EXPECT_NEAR(b.part()->getRadius(true), b.part()->getRadius(false) + 0.3f, 1e-5);
    }

    // Swept far enough, the sweep reaches the other body: the normal is the
    // sweep's direction reversed.
    SShapedBody a(host, 0x1400, small, "ExtrudeCollisions = 1"), b(host, 0x1800, small, "ExtrudeCollisions = 1");
    b.body.position[0] = 1.3;
    b.body.velocity[0] = -40;
    stepBodies({&a.body, &b.body});
    SContactPoint contacts[8];
    ASSERT_EQ(a.body.collideWith(&b.body, contacts, 8), 1);
    expectVec(contacts[0].m_Normal, 1, 0, 0);

    // An attached body is never stretched.
    CPosedBody parent(host, "attach 1 { }", 0x2400);
    SShapedBody c(host, 0x1c00, small, "ExtrudeCollisions = 1"), d(host, 0x2000, small, "ExtrudeCollisions = 1");
    parent.attachChild(&d.body, 1);
    d.body.velocity[0] = -50;
    stepBodies({&c.body, &parent, &d.body});
    EXPECT_EQ(c.body.getExtrusionOffset(&d.body)[0], 0);
}

TEST_F(BodyQueriesTest, ChildrenCollideWhenAsked)
{
    // The parent's own box lies far from a; its child's box touches a.
    SShapedBody a(host, 0x1400, unitBox(), "collidechildren = 1");
    SShapedBody b(host, 0x1800, shape_files::boxPath(0, 0, -50, 1, 1, 1), "attach 1 { }\ncollidechildren = 1");
    SShapedBody c(host, 0x1c00, shape_files::boxPath(1.5, 0, 0, 1, 1, 1));
    ASSERT_TRUE(b.body.attachChild(&c.body, 1));
    stepBodies({&a.body, &b.body, &c.body});
    b.body.setRadiusOverride(0, 60); // the parent's sphere covers its child

    // The other's child counts as the other, with no part named.
    SContactPoint contacts[8];
    ASSERT_EQ(a.body.collideWith(&b.body, contacts, 8), 1);
    EXPECT_EQ(contacts[0].m_pHitBody, &b.body);
    EXPECT_EQ(contacts[0].m_pHitPart, nullptr);
    EXPECT_EQ(contacts[0].m_pOwnPart, a.part());
    EXPECT_TRUE(a.body.getCollideChildren()) << "restored after the pass";
    EXPECT_EQ(a.body.collideWith(&b.body, contacts, 0), 0);

    // From the side of the parent: its child's contacts name no own part.
    ASSERT_EQ(b.body.collideWith(&a.body, contacts, 8), 1);
    EXPECT_EQ(contacts[0].m_pOwnPart, nullptr);
    EXPECT_EQ(contacts[0].m_pHitPart, a.part());
    EXPECT_EQ(contacts[0].m_pHitBody, &a.body);
    EXPECT_TRUE(b.body.getCollideChildren()) << "restored after the pass";
}

TEST_F(BodyQueriesTest, SegmentHitsPartsAndQueryableChildren)
{
    const std::string hideable =
        shape_files::path(shape_files::file({shape_files::box(0, "box", 0, 0, 0, 1, 1, 1, "visanim = 5\n")}));
    SShapedBody box(host, 0x1400, hideable, "attach 1 { }");
    SShapedBody child(host, 0x1800, shape_files::boxPath(3, 0, 0, 0.5, 0.5, 0.5));
    box.body.attachChild(&child.body, 1);
    stepBodies({&box.body, &child.body});

    // Off the diagonals of the faces' triangles: each face is crossed once.
    const double from[3] = {-5, 0.2, -0.3}, to[3] = {5, 0.2, -0.3};
    SContactPoint hits[8];
    ASSERT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 4);
    // The faces are tried in file order: the -x face comes first.
    expectVec(hits[0].m_Point, -1, 0.2, -0.3);
    expectVec(hits[0].m_Normal, -1, 0, 0);
    expectVec(hits[1].m_Point, 1, 0.2, -0.3);
    expectVec(hits[1].m_Normal, 1, 0, 0);
    EXPECT_EQ(hits[0].m_pHitPart, box.part());
    EXPECT_EQ(hits[0].m_pHitBody, &box.body);
    EXPECT_EQ(hits[0].m_fDepth, 0);
    EXPECT_EQ(hits[0].m_pOwnPart, nullptr);
    expectVec(hits[2].m_Point, 2.5, 0.2, -0.3);
    EXPECT_EQ(hits[2].m_pHitBody, &child.body);

    // The flag goes to the part test: +1 entry faces only, -1 exit faces.
    ASSERT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 1), 2);
    expectVec(hits[0].m_Normal, -1, 0, 0);
    expectVec(hits[1].m_Point, 2.5, 0.2, -0.3);
    ASSERT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, -1), 2);
    expectVec(hits[0].m_Normal, 1, 0, 0);
    expectVec(hits[1].m_Point, 3.5, 0.2, -0.3);

    // The room is respected across parts and children.
    SContactPoint guarded[4];
    guarded[3].m_fDepth = 9;
    EXPECT_EQ(box.body.intersectSegment(from, to, guarded, 3, 0, 0), 3);
    EXPECT_EQ(guarded[3].m_fDepth, 9);
    EXPECT_EQ(box.body.intersectSegment(from, to, guarded, 1, 0, 0), 1);
    EXPECT_EQ(box.body.intersectSegment(from, to, guarded, 0, 0, 0), 0);

    // A child skipped in queries, or disabled, is left out.
    child.body.setSkipInQueries(true);
    EXPECT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 2);
    child.body.setSkipInQueries(false);
    child.body.setEnabled(false);
    EXPECT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 2);
    child.body.setEnabled(true);

    // A hidden part is not tested. Hidden, it leaves the body's bounds
    // empty: a radius override keeps the body in reach of the segment.
    TAnimationVals args;
    addAnimationVal(args, 5, 1.0f, 0);
    box.body.applyArgs(args, false);
    EXPECT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 0);
    box.body.setRadiusOverride(1, 5);
    EXPECT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 2);
    box.body.setRadiusOverride(1, -1);
    args.clear();
    addAnimationVal(args, 5, 0.0f, 0);
    box.body.applyArgs(args, false);
    EXPECT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 4);

    // A segment outside the body's hit sphere touches no image.
    stepBodies({&box.body, &child.body});
    const int32_t tick = box.body.image().getUpdateTick();
    const double above[3] = {-5, 3, 0}, aboveTo[3] = {5, 3, 0};
    EXPECT_EQ(box.body.intersectSegment(above, aboveTo, hits, 8, 0, 0), 0);
    EXPECT_EQ(box.body.image().getUpdateTick(), tick);
}

TEST_F(BodyQueriesTest, SegmentUsesTheHitImageWhenThereIsOne)
{
    const std::string config =
        "collisionbody = " + unitBox() + "\nhitbody = " + shape_files::boxPath(0, 0, 0, 0.5, 0.5, 0.5, "core");
    CPosedBody body(host, config.c_str(), 0x1400);
    stepBodies({&body});
    const double from[3] = {-5, 0, 0}, to[3] = {5, 0, 0};
    SContactPoint hits[4];
    ASSERT_EQ(body.intersectSegment(from, to, hits, 4, 0, 0), 2);
    EXPECT_EQ(hits[0].m_pHitPart, body.part("core", true));
    expectVec(hits[0].m_Point, -0.5, 0, 0);
    // The body-level test takes the hit image's radius: 0.5 x sqrt(3).
    const double past[3] = {-5, 0.9, 0}, pastTo[3] = {5, 0.9, 0};
    EXPECT_EQ(body.intersectSegment(past, pastTo, hits, 4, 0, 0), 0);
}

TEST_F(BodyQueriesTest, SphereHitsGiveTheSignedDistance)
{
    SShapedBody box(host, 0x1400, unitBox(), "attach 1 { }");
    SShapedBody child(host, 0x1800, shape_files::boxPath(0, 3, 0, 0.5, 0.5, 0.5));
    box.body.attachChild(&child.body, 1);
    stepBodies({&box.body, &child.body});

    const double centre[3] = {1.5, 0, 0};
    SContactPoint hits[4];
    ASSERT_EQ(box.body.intersectSphere(centre, 1, hits, 4), 1);
    expectVec(hits[0].m_Point, 1, 0, 0, 1e-4);
    expectVec(hits[0].m_Normal, 1, 0, 0, 1e-4f);
    EXPECT_NEAR(hits[0].m_fDepth, -0.5f, 1e-4f);
    EXPECT_EQ(hits[0].m_pHitPart, box.part());
    EXPECT_EQ(hits[0].m_pHitBody, &box.body);
    expectVec(hits[0].m_OwnVelocity, 0, 0, 0);

    // Touching without overlap is no hit; the room is respected.
    const double touching[3] = {2.01, 0, 0};
    EXPECT_EQ(box.body.intersectSphere(touching, 1, hits, 4), 0);
    EXPECT_EQ(box.body.intersectSphere(centre, 1, hits, 0), 0);

    // Children are asked whatever their flags: a blast reaches them all.
    child.body.setEnabled(false);
    child.body.setSkipInQueries(true);
    const double high[3] = {0, 2.2, 0};
    ASSERT_EQ(box.body.intersectSphere(high, 1.5f, hits, 4), 2);
    EXPECT_EQ(hits[1].m_pHitBody, &child.body);
    EXPECT_NEAR(hits[1].m_fDepth, -1.2f, 1e-4f);

    // Out of the body's sphere: nothing, and no image refresh.
    stepBodies({&box.body, &child.body});
    const int32_t tick = box.body.image().getUpdateTick();
    const double far[3] = {3, 0, 0};
    EXPECT_EQ(box.body.intersectSphere(far, 0.2f, hits, 4), 0);
    EXPECT_EQ(box.body.image().getUpdateTick(), tick);
}

TEST_F(BodyQueriesTest, VelocitiesAtPointsOfARootBody)
{
    CPosedBody body(host, "", 0x1400);
    body.position[0] = 10;
    body.centreOfMass[1] = 1;
    const float v[3] = {1, 2, 3};
    std::copy(v, v + 3, body.velocity);
    body.spin[2] = 2;
    stepBodies({&body});
    // The centre of mass is at (10, 0, 0); the body's origin one metre below.
    expectVec(body.getPosition(), 10, -1, 0);

    expectVec(body.getVelocityAt(nullptr).data(), 1, 2, 3);
    const double above[3] = {10, 1, 0};
    expectVec(body.getVelocityAt(above).data(), -1, 2, 3); // + (0, 0, 2) x (0, 1, 0)
    expectVec(body.getAbsVelocity().data(), 3, 2, 3);      // + (0, 0, 2) x (0, -1, 0)
    const double bodyPoint[3] = {0, 2, 0};
    expectVec(body.getPointVelocity(bodyPoint).data(), -1, 2, 3);
    expectVec(body.getPointVelocity(nullptr).data(), 3, 2, 3);
    expectVec(body.getChainAngularVelocity().data(), 0, 0, 2);
}

TEST_F(BodyQueriesTest, PointVelocitiesOfATurnedBodyAreTheSumsAboutItsWorldCentreBitForBit)
{
    CPosedBody body(host, "", 0x1400);
    body.position[0] = 1234.567, body.position[1] = -89.01, body.position[2] = 0.3;
    body.orientation[0] = 0.1f, body.orientation[1] = 0.7f, body.orientation[2] = -0.1f, body.orientation[3] = 0.7f;
    body.centreOfMass[0] = 0.37f, body.centreOfMass[1] = -1.3f, body.centreOfMass[2] = 2.9f;
    const float v[3] = {41.5f, -3.25f, 0.125f};
    const float w[3] = {0.3f, -1.7f, 2.2f};
    std::copy(v, v + 3, body.velocity);
    std::copy(w, w + 3, body.spin);
    stepBodies({&body});
    stepBodies({&body});

    // The centre of mass through the world transform, and the velocity of
    // each point about it, summed as the query sums them.
    const double* m = body.getWorldTransform();
    const double local[3] = {body.centreOfMass[0], body.centreOfMass[1], body.centreOfMass[2]};
    double centre[3];
    transformPoint3d(centre, m, local, 1.0);
    const auto expected = [&](const double* point) {
        float sum[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            sum[i] += v[i];
        const float r[3] = {static_cast<float>(point[0] - centre[0]), static_cast<float>(point[1] - centre[1]),
                            static_cast<float>(point[2] - centre[2])};
        sum[0] += w[1] * r[2] - w[2] * r[1];
        sum[1] += w[2] * r[0] - w[0] * r[2];
        sum[2] += w[0] * r[1] - w[1] * r[0];
        return std::array<float, 3>{sum[0], sum[1], sum[2]};
    };
    const auto same = [](const TVec3f& got, const std::array<float, 3>& want) {
        return std::memcmp(got.data(), want.data(), sizeof(float) * 3) == 0;
    };
    const double elsewhere[3] = {1240.125, -80.5, 7.75};
    EXPECT_TRUE(same(body.getVelocityAt(elsewhere), expected(elsewhere)));
    EXPECT_TRUE(same(body.getAbsVelocity(), expected(body.getPosition())));
    const double bodyPoints[][3] = {{0, 0, 0}, {3.5, -0.25, 12}, {-7, 2, 0.001}};
    for (const auto& bodyPoint : bodyPoints)
    {
        double world[3];
        transformPoint3d(world, m, bodyPoint, 1.0);
        EXPECT_TRUE(same(body.getPointVelocity(bodyPoint), expected(world)))
            << bodyPoint[0] << " " << bodyPoint[1] << " " << bodyPoint[2];
    }
}

TEST_F(BodyQueriesTest, AnAttachedBodyAddsItsVelocityTurnedIntoTheWorld)
{
    CPosedBody parent(host, "attach 1 { }", 0x1400);
    CPosedBody child(host, "", 0x1800);
    ASSERT_TRUE(parent.attachChild(&child, 1));
    // The parent turned 90 degrees about y: its x axis points along world z.
    parent.orientation[1] = parent.orientation[3] = std::sqrt(0.5f);
    parent.velocity[1] = 5;
    parent.spin[1] = 1;
    child.velocity[0] = 1;
    child.spin[0] = 4;
    stepBodies({&parent, &child});

    expectVec(child.getVelocityAt(nullptr).data(), 0, 5, 1);
    // The chain's spins are summed as they are, without turning.
    expectVec(child.getChainAngularVelocity().data(), 4, 1, 0);
    // At a point 1 m along world x from both centres: the parent's spin about
    // y adds (0, 0, -1), the child's (turned to world z) adds (0, 4, 0).
    const double point[3] = {1, 0, 0};
    expectVec(child.getVelocityAt(point).data(), 0, 9, 0);
}

TEST_F(BodyQueriesTest, ABodyAtRestInAChainAddsNothingAndHidesNothing)
{
    // A seated body at rest in a moving parent: the parent's velocity and
    // spin alone; then a parent that moves without spinning under a child
    // that spins without moving.
    CPosedBody parent(host, "attach 1 { }", 0x1400);
    CPosedBody child(host, "", 0x1800);
    ASSERT_TRUE(parent.attachChild(&child, 1));
    parent.velocity[0] = 2;
    parent.spin[1] = 1;
    stepBodies({&parent, &child});
    const double point[3] = {0, 0, 1};
    expectVec(child.getVelocityAt(nullptr).data(), 2, 0, 0);
    expectVec(child.getVelocityAt(point).data(), 3, 0, 0); // + (0, 1, 0) x (0, 0, 1)

    parent.spin[1] = 0;
    child.spin[1] = 2;
    stepBodies({&parent, &child});
    expectVec(child.getVelocityAt(nullptr).data(), 2, 0, 0);
    expectVec(child.getVelocityAt(point).data(), 4, 0, 0); // + (0, 2, 0) x (0, 0, 1)
}

// The velocity at the position and the chain's spins in one walk are, bit
// for bit, what the two queries give apart, for a root, a moving child of a
// turned and spinning parent and a child at rest in it.
TEST_F(BodyQueriesTest, TheOneWalkGivesTheVelocityAndTheChainSpinOfTheTwoQueries)
{
    CPosedBody parent(host, "attach 1 { }", 0x1400);
    CPosedBody child(host, "", 0x1800);
    ASSERT_TRUE(parent.attachChild(&child, 1));
    parent.position[0] = 310.25, parent.position[1] = -4.5, parent.position[2] = 77.125;
    parent.orientation[0] = 0.1f, parent.orientation[1] = 0.7f, parent.orientation[2] = -0.1f, parent.orientation[3] = 0.7f;
    parent.centreOfMass[0] = 0.37f, parent.centreOfMass[2] = -2.9f;
    parent.velocity[0] = 41.5f, parent.velocity[1] = -3.25f;
    parent.spin[0] = 0.3f, parent.spin[1] = -1.7f, parent.spin[2] = 2.2f;
    const auto same = [](const TVec3f& a, const TVec3f& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; };
    const auto check = [&](const CPhysicsBody& body, const char* what) {
        TVec3f spin{7, 7, 7}; // whatever it held is replaced
        const TVec3f velocity = body.getAbsVelocity(spin);
        EXPECT_TRUE(same(velocity, body.getAbsVelocity())) << what;
        EXPECT_TRUE(same(spin, body.getChainAngularVelocity())) << what;
    };
    stepBodies({&parent, &child});
    check(parent, "root");
    check(child, "child at rest");
    child.velocity[2] = 1.5f;
    child.spin[0] = -0.75f, child.spin[1] = 0.125f;
    stepBodies({&parent, &child});
    check(child, "moving child");
}

// A link whose velocity or spin has any component other than a zero of
// either sign takes part in the sum: the smallest subnormal counts, a NaN
// reaches the answer, a negative zero adds nothing.
TEST_F(BodyQueriesTest, OnlyZerosOfEitherSignLeaveALinkOutOfTheSum)
{
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* name;
        float velocity[3];
        float spin[3];
    };
    const SCase cases[] = {
        {"negative zeros", {-0.0f, 0, -0.0f}, {0, -0.0f, -0.0f}},
        {"subnormal velocity", {0, 0, -tiny}, {0, 0, 0}},
        {"subnormal spin", {1, 2, 3}, {tiny, 0, 0}},
        {"NaN velocity", {0, nan, 0}, {0, 0, 0}},
        {"NaN spin", {0, 0, 0}, {0, 0, nan}},
    };
    for (const SCase& c : cases)
    {
        CPosedBody body(host, "", 0x1400);
        body.position[0] = 12.5, body.position[1] = 3;
        body.centreOfMass[1] = 0.5f;
        std::copy(c.velocity, c.velocity + 3, body.velocity);
        std::copy(c.spin, c.spin + 3, body.spin);
        stepBodies({&body});
        // The sum as the query defines it: from +0, a link's velocity when
        // not all zeros, its spin's part at the point when not all zeros.
        const double point[3] = {14, -1, 2.25};
        const double* m = body.getWorldTransform();
        const double local[3] = {body.centreOfMass[0], body.centreOfMass[1], body.centreOfMass[2]};
        double centre[3];
        transformPoint3d(centre, m, local, 1.0);
        const auto zero = [](const float* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; };
        float want[3] = {0, 0, 0};
        if (!zero(c.velocity))
            for (int i = 0; i < 3; ++i)
                want[i] += c.velocity[i];
        if (!zero(c.spin))
        {
            const float* w = c.spin;
            const float r[3] = {static_cast<float>(point[0] - centre[0]), static_cast<float>(point[1] - centre[1]),
                                static_cast<float>(point[2] - centre[2])};
            want[0] += w[1] * r[2] - w[2] * r[1];
            want[1] += w[2] * r[0] - w[0] * r[2];
            want[2] += w[0] * r[1] - w[1] * r[0];
        }
        // The same bits, or a NaN where a NaN is wanted (its sign is the
        // arithmetic's choice).
        const TVec3f got = body.getVelocityAt(point);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::isnan(want[i]) ? std::isnan(got[i]) : std::memcmp(&got[i], &want[i], sizeof(float)) == 0)
                << c.name << ", component " << i << ": " << got[i] << ", want " << want[i];
    }
}

TEST_F(BodyQueriesTest, WorldBoundsCentresAreComputedOncePerTick)
{
    // Two boxes, the upper one hidden by argument 5: the bounds centre moves
    // from y 3 down to y 1 when it hides.
    const std::string twoBoxes = shape_files::path(shape_files::file(
        {shape_files::box(0, "low", 0, 1, 0, 1, 1, 1), shape_files::box(1, "top", 0, 5, 0, 1, 1, 1, "visanim = 5\n")}));
    const std::string config = "collisionbody = " + twoBoxes + "\nhitbody = " + shape_files::boxPath(0, 4, 0, 1, 1, 1);
    CPosedBody body(host, config.c_str(), 0x1400);
    body.position[0] = 5;
    stepBodies({&body});
    expectVec(body.getBoundsCenterWorld(false).data(), 5, 3, 0, 1e-5);
    expectVec(body.getBoundsCenterWorld(true).data(), 5, 4, 0, 1e-5);
    TAnimationVals hide;
    addAnimationVal(hide, 5, 1.0f, 0);
    body.applyArgs(hide, false);
    float local[3];
    body.getBoundsCenter(false, local);
    EXPECT_NEAR(local[1], 1, 1e-5);
    // Kept for the tick.
    expectVec(body.getBoundsCenterWorld(false).data(), 5, 3, 0, 1e-5);
    stepBodies({&body});
    expectVec(body.getBoundsCenterWorld(false).data(), 5, 1, 0, 1e-5);

    // Before the first tick the centre is computed too, not a zero left over.
    const std::string high = "collisionbody = " + shape_files::boxPath(0, 0, 3, 1, 1, 1);
    CPosedBody fresh(host, high.c_str(), 0x1800);
    expectVec(fresh.getBoundsCenterWorld(false).data(), 0, 0, 3, 1e-5);
}
