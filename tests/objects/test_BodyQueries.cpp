#include "BodyTestHost.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
class BodyQueriesTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
    CImageLibraryDouble library;
};

// A body with one geometry part in its collision image.
struct SShapedBody
{
    SShapedBody(CBodyTestHost& host, int32_t gid, const char* extra = "") : body(host, config(extra).c_str(), gid)
    {
        body.image().parts = {&part};
    }
    static std::string config(const char* extra) { return std::string("collisionbody = shape.col\n") + extra; }
    CPosedBody body;
    CPartDouble part;
};

void expectVec(const float* v, float x, float y, float z)
{
    EXPECT_NEAR(v[0], x, 1e-5);
    EXPECT_NEAR(v[1], y, 1e-5);
    EXPECT_NEAR(v[2], z, 1e-5);
}
void expectVec(const double* v, double x, double y, double z)
{
    EXPECT_NEAR(v[0], x, 1e-6);
    EXPECT_NEAR(v[1], y, 1e-6);
    EXPECT_NEAR(v[2], z, 1e-6);
}
} // namespace

TEST_F(BodyQueriesTest, SpheresInContactGiveTheRecordWithBothVelocities)
{
    SShapedBody a(host, 0x1400), b(host, 0x1800);
    a.part.makeSphere(0, 0, 0, 1);
    b.part.makeSphere(0, 0, 0, 1);
    a.body.image().radius = b.body.image().radius = 1;
    b.body.position[0] = 1.5;
    a.body.velocity[2] = 3;
    b.body.velocity[0] = -2;
    b.body.spin[2] = 1;
    stepBodies({&a.body, &b.body});

    SContactPoint contacts[8];
    ASSERT_EQ(a.body.collideWith(&b.body, contacts, 8), 1);
    const SContactPoint& c = contacts[0];
    expectVec(c.m_Point, 0.75, 0, 0);
    expectVec(c.m_Normal, 1, 0, 0);
    EXPECT_FLOAT_EQ(c.m_fDepth, 0.5f);
    expectVec(c.m_OwnVelocity, 0, 0, 3);
    // The other's velocity at the point moved back by the depth, (0.25, 0, 0):
    // its spin about z adds (0, 0, 1) x (-1.25, 0, 0).
    expectVec(c.m_OtherVelocity, -2, -1.25f, 0);
    EXPECT_EQ(c.m_pOwnPart, &a.part);
    EXPECT_EQ(c.m_pHitPart, &b.part);
    EXPECT_EQ(c.m_pHitBody, &b.body);
}

TEST_F(BodyQueriesTest, BoxContactsAreWrittenLastFirstAndNeverBeyondTheRoom)
{
    SShapedBody a(host, 0x1400), b(host, 0x1800);
    a.part.makeBox(0, 0, 0, 1, 1, 1);
    b.part.makeBox(0, 0, 0, 1, 1, 1);
    a.body.image().radius = b.body.image().radius = 1.8f;
    b.body.position[1] = 1.5;
    stepBodies({&a.body, &b.body});

    // The double gives the four corners of the overlap; the last comes first.
    SContactPoint contacts[8];
    ASSERT_EQ(a.body.collideWith(&b.body, contacts, 8), 4);
    expectVec(contacts[0].m_Point, 1, 0.75, 1);
    expectVec(contacts[3].m_Point, -1, 0.75, -1);
    for (int k = 0; k < 4; ++k)
    {
        expectVec(contacts[k].m_Normal, 0, 1, 0);
        EXPECT_FLOAT_EQ(contacts[k].m_fDepth, 0.5f);
    }

    SContactPoint guarded[4];
    guarded[3].m_fDepth = 77;
    ASSERT_EQ(a.body.collideWith(&b.body, guarded, 3), 3);
    expectVec(guarded[0].m_Point, 1, 0.75, 1);
    expectVec(guarded[2].m_Point, -1, 0.75, 1);
    EXPECT_EQ(guarded[3].m_fDepth, 77) << "written beyond max";

    // No room: nothing written, but both images are brought up to date.
    stepBodies({&a.body, &b.body});
    const int updatesA = a.body.image().updates, updatesB = b.body.image().updates;
    EXPECT_EQ(a.body.collideWith(&b.body, guarded, 0), 0);
    EXPECT_EQ(guarded[3].m_fDepth, 77);
    EXPECT_EQ(a.body.image().updates, updatesA + 1);
    EXPECT_EQ(b.body.image().updates, updatesB + 1);
    // A second query in the same generation refreshes nothing again.
    EXPECT_EQ(a.body.collideWith(&b.body, contacts, 8), 4);
    EXPECT_EQ(a.body.image().updates, updatesA + 1);
}

TEST_F(BodyQueriesTest, ContactsAreRejectedBeforeAnyImageIsTouched)
{
    struct SCase
    {
        const char* name;
        double otherX;
        bool stepOwn;
        bool ownPartActive;
        float ownPartRadius;
        int expected;
    } cases[] = {
        {"touching", 1.5, true, true, 1, 1},
        {"spheres apart", 2.5, true, true, 1, 0},
        {"own tick counter still 0", 1.5, false, true, 1, 0},
        {"inactive part", 1.5, true, false, 1, 0},
        {"part radius 0.01 or less", 1.5, true, true, 0.01f, 0},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        SShapedBody a(host, 0x1400), b(host, 0x1800);
        a.part.makeSphere(0, 0, 0, test.ownPartRadius);
        a.part.active = test.ownPartActive;
        b.part.makeSphere(0, 0, 0, 1);
        a.body.image().radius = b.body.image().radius = 1;
        b.body.position[0] = test.otherX;
        if (test.stepOwn)
            stepBodies({&a.body, &b.body});
        else
            stepBodies({&b.body});
        const int updates = a.body.image().updates + b.body.image().updates;
        SContactPoint contacts[8];
        EXPECT_EQ(a.body.collideWith(&b.body, contacts, 8), test.expected);
        const bool bodySpheresMeet = test.otherX < 2 && test.stepOwn;
        EXPECT_EQ(a.body.image().updates + b.body.image().updates, updates + (bodySpheresMeet ? 2 : 0));
    }
    // Without a collision image nothing is asked at all.
    CPosedBody plain(host, "", 0x1c00);
    SShapedBody b(host, 0x1800);
    b.part.makeSphere(0, 0, 0, 1);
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
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.speed);
        SShapedBody a(host, 0x1400, test.ownFlag ? "ExtrudeCollisions = 1" : "");
        SShapedBody b(host, 0x1800, test.otherFlag ? "ExtrudeCollisions = 1" : "");
        a.part.makeSphere(0, 0, 0, 1);
        b.part.makeSphere(0, 0, 0, 1);
        a.body.image().radius = b.body.image().radius = 1;
        b.body.position[0] = 2.2; // 0.2 beyond touching
        b.body.velocity[0] = -test.speed;
        stepBodies({&a.body, &b.body});

        const TVec3f offset = a.body.getExtrusionOffset(&b.body);
        EXPECT_NEAR(offset[0], test.expectedOffsetX, 1e-6);
        EXPECT_EQ(offset[1], 0);

        SContactPoint contacts[8];
        EXPECT_EQ(a.body.collideWith(&b.body, contacts, 8), 0);
        if (test.expectedOffsetX == 0)
        {
            // The 1 m sphere of the other stays 0.2 m away: no image is touched.
            EXPECT_TRUE(b.body.image().extrusions.empty());
            EXPECT_EQ(a.part.convex.tests, 0);
            continue;
        }
        // Grown by 0.3 m the spheres meet: the other's image is swept by the
        // offset, this body's gets none, and the parts are tested.
        ASSERT_EQ(b.body.image().extrusions.size(), 1u);
        EXPECT_TRUE(b.body.image().extrusions[0].given);
        EXPECT_TRUE(b.body.image().extrusions[0].forced) << "first refresh of the generation";
        EXPECT_NEAR(b.body.image().extrusions[0].offset[0], -0.3f, 1e-6);
        ASSERT_EQ(a.body.image().extrusions.size(), 1u);
        EXPECT_FALSE(a.body.image().extrusions[0].given);
        EXPECT_NEAR(b.part.getRadius(true), 1.3f, 1e-6);
        EXPECT_EQ(a.part.convex.tests, 1);
    }

    // An attached body is never stretched.
    CPosedBody parent(host, "attach 1 { }", 0x2400);
    SShapedBody a(host, 0x1400, "ExtrudeCollisions = 1"), b(host, 0x1800, "ExtrudeCollisions = 1");
    parent.attachChild(&b.body, 1);
    b.body.velocity[0] = -50;
    stepBodies({&a.body, &parent, &b.body});
    EXPECT_EQ(a.body.getExtrusionOffset(&b.body)[0], 0);
}

TEST_F(BodyQueriesTest, ChildrenCollideWhenAsked)
{
    SShapedBody a(host, 0x1400, "collidechildren = 1"), b(host, 0x1800, "attach 1 { }\ncollidechildren = 1");
    SShapedBody c(host, 0x1c00);
    a.part.makeSphere(0, 0, 0, 1);
    b.part.makeSphere(0, 0, -50, 1); // far from a
    c.part.makeSphere(1.5, 0, 0, 1); // touches a
    a.body.image().radius = c.body.image().radius = 1;
    b.body.image().radius = 60;
    c.body.image().center[0] = 1.5;
    ASSERT_TRUE(b.body.attachChild(&c.body, 1));
    stepBodies({&a.body, &b.body, &c.body});

    // The other's child counts as the other, with no part named.
    SContactPoint contacts[8];
    ASSERT_EQ(a.body.collideWith(&b.body, contacts, 8), 1);
    EXPECT_EQ(contacts[0].m_pHitBody, &b.body);
    EXPECT_EQ(contacts[0].m_pHitPart, nullptr);
    EXPECT_EQ(contacts[0].m_pOwnPart, &a.part);
    EXPECT_TRUE(a.body.getCollideChildren()) << "restored after the pass";
    EXPECT_EQ(a.body.collideWith(&b.body, contacts, 0), 0);

    // From the side of the parent: its child's contacts name no own part.
    ASSERT_EQ(b.body.collideWith(&a.body, contacts, 8), 1);
    EXPECT_EQ(contacts[0].m_pOwnPart, nullptr);
    EXPECT_EQ(contacts[0].m_pHitPart, &a.part);
    EXPECT_EQ(contacts[0].m_pHitBody, &a.body);
    EXPECT_TRUE(b.body.getCollideChildren()) << "restored after the pass";
}

TEST_F(BodyQueriesTest, SegmentHitsPartsAndQueryableChildren)
{
    SShapedBody box(host, 0x1400, "attach 1 { }");
    SShapedBody child(host, 0x1800);
    box.part.makeBox(0, 0, 0, 1, 1, 1);
    child.part.makeSphere(3, 0, 0, 0.5f);
    box.body.image().radius = 1.8f;
    child.body.image().radius = 0.5f;
    child.body.image().center[0] = 3;
    box.body.attachChild(&child.body, 1);
    stepBodies({&box.body, &child.body});

    const double from[3] = {-5, 0, 0}, to[3] = {5, 0, 0};
    SContactPoint hits[8];
    ASSERT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 4);
    expectVec(hits[0].m_Point, -1, 0, 0);
    expectVec(hits[0].m_Normal, -1, 0, 0);
    expectVec(hits[1].m_Point, 1, 0, 0);
    expectVec(hits[1].m_Normal, 1, 0, 0);
    EXPECT_EQ(hits[0].m_pHitPart, &box.part);
    EXPECT_EQ(hits[0].m_pHitBody, &box.body);
    EXPECT_EQ(hits[0].m_fDepth, 0);
    EXPECT_EQ(hits[0].m_pOwnPart, nullptr);
    expectVec(hits[2].m_Point, 2.5, 0, 0);
    EXPECT_EQ(hits[2].m_pHitBody, &child.body);

    // The flag goes to the part test: +1 entry faces only.
    ASSERT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 1), 2);
    expectVec(hits[0].m_Normal, -1, 0, 0);
    expectVec(hits[1].m_Point, 2.5, 0, 0);
    EXPECT_EQ(box.part.segmentSides.back(), 1);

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

    // A part without geometry, or inactive, is not tested.
    box.part.active = false;
    EXPECT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 2);
    box.part.active = true;
    box.part.shape = CPartDouble::SHAPE_NONE;
    EXPECT_EQ(box.body.intersectSegment(from, to, hits, 8, 0, 0), 2);
    box.part.makeBox(0, 0, 0, 1, 1, 1);

    // A segment outside the body's hit sphere touches no image.
    stepBodies({&box.body, &child.body});
    const int updates = box.body.image().updates;
    const double above[3] = {-5, 3, 0}, aboveTo[3] = {5, 3, 0};
    EXPECT_EQ(box.body.intersectSegment(above, aboveTo, hits, 8, 0, 0), 0);
    EXPECT_EQ(box.body.image().updates, updates);
}

TEST_F(BodyQueriesTest, SegmentUsesTheHitImageWhenThereIsOne)
{
    CPosedBody body(host, "collisionbody = c.col\nhitbody = h.col", 0x1400);
    CPartDouble hull, hitPart;
    hull.makeBox(0, 0, 0, 1, 1, 1);
    hitPart.makeSphere(0, 0, 0, 0.5f);
    body.image().parts = {&hull};
    body.hitImage().parts = {&hitPart};
    body.image().radius = 1.8f;
    body.hitImage().radius = 0.5f;
    stepBodies({&body});
    const double from[3] = {-5, 0, 0}, to[3] = {5, 0, 0};
    SContactPoint hits[4];
    ASSERT_EQ(body.intersectSegment(from, to, hits, 4, 0, 0), 2);
    EXPECT_EQ(hits[0].m_pHitPart, &hitPart);
    expectVec(hits[0].m_Point, -0.5, 0, 0);
    // The body-level test takes the hit image's radius: 0.5 m.
    const double past[3] = {-5, 0.9, 0}, pastTo[3] = {5, 0.9, 0};
    EXPECT_EQ(body.intersectSegment(past, pastTo, hits, 4, 0, 0), 0);
}

TEST_F(BodyQueriesTest, SphereHitsGiveTheSignedDistance)
{
    SShapedBody box(host, 0x1400, "attach 1 { }");
    SShapedBody child(host, 0x1800);
    box.part.makeBox(0, 0, 0, 1, 1, 1);
    child.part.makeSphere(0, 3, 0, 0.5f);
    box.body.image().radius = 1.8f;
    box.body.attachChild(&child.body, 1);
    stepBodies({&box.body, &child.body});

    const double centre[3] = {1.5, 0, 0};
    SContactPoint hits[4];
    ASSERT_EQ(box.body.intersectSphere(centre, 1, hits, 4), 1);
    expectVec(hits[0].m_Point, 1, 0, 0);
    expectVec(hits[0].m_Normal, 1, 0, 0);
    EXPECT_FLOAT_EQ(hits[0].m_fDepth, -0.5f);
    EXPECT_EQ(hits[0].m_pHitPart, &box.part);
    EXPECT_EQ(hits[0].m_pHitBody, &box.body);
    expectVec(hits[0].m_OwnVelocity, 0, 0, 0);

    // Touching without overlap is no hit; the room is respected.
    const double touching[3] = {2, 0, 0};
    EXPECT_EQ(box.body.intersectSphere(touching, 1, hits, 4), 0);
    EXPECT_EQ(box.body.intersectSphere(centre, 1, hits, 0), 0);

    // Children are asked whatever their flags: a blast reaches them all.
    child.body.setEnabled(false);
    child.body.setSkipInQueries(true);
    const double high[3] = {0, 2.2, 0};
    ASSERT_EQ(box.body.intersectSphere(high, 1.5f, hits, 4), 2);
    EXPECT_EQ(hits[1].m_pHitBody, &child.body);
    EXPECT_FLOAT_EQ(hits[1].m_fDepth, -1.2f);

    // Out of the body's sphere: nothing, and no image refresh.
    stepBodies({&box.body, &child.body});
    const int updates = box.body.image().updates;
    const double far[3] = {3, 0, 0};
    EXPECT_EQ(box.body.intersectSphere(far, 0.5f, hits, 4), 0);
    EXPECT_EQ(box.body.image().updates, updates);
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

TEST_F(BodyQueriesTest, WorldBoundsCentresAreComputedOncePerTick)
{
    CPosedBody body(host, "collisionbody = c.col\nhitbody = h.col", 0x1400);
    body.image().center[1] = 1;
    body.hitImage().center[1] = 4;
    body.position[0] = 5;
    stepBodies({&body});
    expectVec(body.getBoundsCenterWorld(false).data(), 5, 1, 0);
    expectVec(body.getBoundsCenterWorld(true).data(), 5, 4, 0);
    body.image().center[1] = 2;
    expectVec(body.getBoundsCenterWorld(false).data(), 5, 1, 0);
    stepBodies({&body});
    expectVec(body.getBoundsCenterWorld(false).data(), 5, 2, 0);

    // Before the first tick the centre is computed too, not a zero left over.
    CPosedBody fresh(host, "collisionbody = c.col", 0x1800);
    fresh.image().center[2] = 3;
    expectVec(fresh.getBoundsCenterWorld(false).data(), 0, 0, 3);
}
