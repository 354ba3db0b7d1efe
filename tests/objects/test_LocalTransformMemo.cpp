// A body keeps its local transform while what it is made of (its pose,
// centre of mass and site) holds bit for bit, and makes it again from any
// change: the kept transform never outlives its inputs. So does its world
// transform, while its local one and its parent's world one hold.
#include "BodyTestHost.h"

#include "objects/MathHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
using TTransform = std::array<double, 16>;

// Takes a copy, so that a result can be compared with one from a later step, after the body has
// changed its own matrix.
TTransform localOf(const CPhysicsBody& body)
{
    TTransform m;
    std::memcpy(m.data(), body.getLocalTransform(), sizeof(double) * 16);
    return m;
}

TTransform worldOf(const CPhysicsBody& body)
{
    TTransform m;
    std::memcpy(m.data(), body.getWorldTransform(), sizeof(double) * 16);
    return m;
}

// The world transform made anew: the local one, times each ancestor's local one.
TTransform madeWorld(const CPhysicsBody& body)
{
    // Works from the body up to the root, with the child's matrix on the left: for a grandchild
    // this gives grandchild * child * root. The tests compare for equality, so the factors must be
    // multiplied in the same order as in the body.
    TTransform m = localOf(body);
    for (const CPhysicsBody* up = body.getParent(); up; up = up->getParent())
    {
        // A separate target, so that m is not overwritten while it is still being read.
        TTransform product;
        multiply4d(product.data(), m.data(), up->getLocalTransform());
        m = product;
    }
    return m;
}

// What a body freshly made with the same pose and site gives.
TTransform freshLocal(CBodyTestHost& host, const STestPose& pose, CPhysicsBody* parent, int32_t site)
{
    // A new body has no kept transform, so its result can only come from the inputs it is given
    // here.
    CPosedBody fresh(host, "", 0x3000);
    // Copies the pose part alone and leaves the rest of the new body as it was made.
    static_cast<STestPose&>(fresh) = pose;
    if (parent)
        EXPECT_TRUE(parent->attachChild(&fresh, site));
    fresh.simulate(0.02f);
    const TTransform m = localOf(fresh);
    // Takes the temporary body off again before it is destroyed, so the parent's children are as
    // they were.
    if (parent)
        parent->detachChild(&fresh);
    return m;
}

class LocalTransformMemoTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
};
} // namespace

TEST_F(LocalTransformMemoTest, ARootFollowsEveryChangeOfItsPoseAndKeepsItOtherwise)
{
    CPosedBody body(host, "", 0x1000);
    body.position[0] = 5;
    // A unit quaternion with its real part last: 0.36 + 0.64 = 1.
    body.orientation[1] = 0.6f;
    body.orientation[3] = 0.8f;
    stepBodies({&body});
    const TTransform first = localOf(body);
    // Two more steps with nothing changed, where the kept transform may be used again. It must
    // equal the first to the last bit.
    stepBodies({&body}, 0.02f);
    stepBodies({&body}, 0.02f);
    EXPECT_EQ(localOf(body), first) << "the same pose";

    const struct
    {
        const char* what;
        void (*change)(STestPose&);
    } cases[] = {
        {"moved", [](STestPose& p) { p.position[2] = -3; }},
        {"turned", [](STestPose& p) { p.orientation[0] = 0.6f, p.orientation[1] = 0, p.orientation[3] = 0.8f; }},
        {"a new centre of mass", [](STestPose& p) { p.centreOfMass[1] = 0.5f; }},
    };
    for (const auto& c : cases)
    {
        // Starts from the body's present pose, so the changes add up: by the last row the body is
        // moved, turned and has a new centre of mass.
        STestPose pose = body;
        c.change(pose);
        static_cast<STestPose&>(body) = pose;
        stepBodies({&body});
        EXPECT_EQ(localOf(body), freshLocal(host, pose, nullptr, 0)) << c.what;
    }
}

TEST_F(LocalTransformMemoTest, AChildFollowsItsSiteAndLeavingIt)
{
    // The two sites differ in place, and the second in rotation too, so a transform kept from site
    // 1 would be noticed on site 2.
    CPosedBody root(host, "attach 1 { position = 1, 2, 3 }\nattach 2 { rotation = 90, 0, 0\n position = 0, 1, 0 }\n", 0x1000);
    CPosedBody child(host, "", 0x1001);
    ASSERT_TRUE(root.attachChild(&child, 1));
    stepBodies({&root, &child});
    stepBodies({&root, &child});
    EXPECT_EQ(localOf(child), freshLocal(host, child, &root, 1)) << "on site 1";
    // The record of each tick gets the place on the site, kept or made.
    root.simulate(0.02f);
    child.simulate(0.02f);
    // Read right after simulate, with no other step between. Although the transform has not
    // changed since the last tick, the record being written must still receive the site's place.
    const double* place = child.getWriteRecord().m_State.m_Position;
    EXPECT_DOUBLE_EQ(place[0], 1);
    EXPECT_DOUBLE_EQ(place[1], 2);
    EXPECT_DOUBLE_EQ(place[2], 3);

    root.detachChild(&child);
    ASSERT_TRUE(root.attachChild(&child, 2));
    stepBodies({&root, &child});
    EXPECT_EQ(localOf(child), freshLocal(host, child, &root, 2)) << "moved to site 2";

    root.detachChild(&child);
    // Off the site the child's own pose counts again, so the transform made from site 2 must not
    // be kept.
    stepBodies({&child});
    EXPECT_EQ(localOf(child), freshLocal(host, child, nullptr, 0)) << "on its own";
}

TEST_F(LocalTransformMemoTest, EachRecordKeepsTheBodysOwnPoseOffASiteAndTheSitesPlaceOnIt)
{
    CPosedBody root(host, "attach 1 { position = 1, 2, 3 }\n", 0x1000);
    CPosedBody child(host, "", 0x1001);
    // Values chosen for a comparison by bits: -0.0 equals 0.0 under == but differs in its bytes,
    // and 1e-3 has no exact binary form, so a recomputed value could differ in its last bit.
    root.position[0] = 4, root.position[1] = -0.0, root.position[2] = 2.5;
    root.orientation[1] = 0.6f, root.orientation[3] = 0.8f;
    // With a centre of mass off the origin, the record must still show the body's own position.
    root.centreOfMass[2] = 0.25f;
    child.position[0] = -7, child.position[1] = 0.25, child.position[2] = 1e-3;
    child.orientation[0] = -0.0f, child.orientation[2] = 0.8f, child.orientation[3] = 0.6f;
    // Several ticks each, so that every one of the three records is
    // written while the transform stands.
    const auto expectPoses = [&](const char* what, const double* childPlace) {
        // Four ticks are one more than the three records, so at least one record is written a
        // second time.
        for (int tick = 0; tick < 4; ++tick)
        {
            stepBodies({&root, &child});
            const SBodyState& r = root.getRenderRecord(false).m_State;
            EXPECT_EQ(std::memcmp(r.m_Position, root.position, sizeof r.m_Position), 0) << what << ", tick " << tick;
            EXPECT_EQ(std::memcmp(r.m_Orientation, root.orientation, sizeof r.m_Orientation), 0) << what << ", tick " << tick;
            const SBodyState& c = child.getRenderRecord(false).m_State;
            // On a site the record holds the site's place instead of the child's own position.
            // Only the position is compared then, hence the early continue.
            if (childPlace)
            {
                EXPECT_EQ(std::memcmp(c.m_Position, childPlace, sizeof c.m_Position), 0) << what << ", tick " << tick;
                continue;
            }
            EXPECT_EQ(std::memcmp(c.m_Position, child.position, sizeof c.m_Position), 0) << what << ", tick " << tick;
            EXPECT_EQ(std::memcmp(c.m_Orientation, child.orientation, sizeof c.m_Orientation), 0) << what << ", tick " << tick;
        }
    };
    expectPoses("both on their own", nullptr);
    ASSERT_TRUE(root.attachChild(&child, 1));
    const double site[3] = {1, 2, 3};
    expectPoses("the child on the site", site);
    root.detachChild(&child);
    expectPoses("the child off the site again", nullptr);
}

TEST_F(LocalTransformMemoTest, AChildFollowsItsSiteWhereverItsPartMovesIt)
{
    // Site 1 rides on the turret, which slides 8 m along x over argument 7.
    const std::string shape = shape_files::path(shape_files::file({shape_files::box(
        0, "turret", 0, 0, 0, 1, 1, 1, "arg 7 {\nkey { time = 0 }\nkey { time = 1; trans = 8, 0, 0 }\n}\n")}));
    // Site 1 names the turret as its part, so its place is the part's movement plus (0, 1, 0).
    const std::string config = "collisionbody = " + shape + "\nattach 1 { position = 0, 1, 0\n convex = turret }\n";
    CPosedBody root(host, config.c_str(), 0x1000);
    CPosedBody child(host, "", 0x1001);
    child.position[2] = 0.5f;
    ASSERT_TRUE(root.attachChild(&child, 1));
    // A reference, so that the reads in the loop see the site's current stamp and transform.
    const SAttachSite& site = root.getAttachSites().at(1);
    stepBodies({&root, &child});

    // The part slides from 0 to 8 between the keys, so argument 0.5 puts it at 4 and 0.75 at 6. A
    // repeated argument moves nothing and must leave the stamp alone; going back to 0 and then to
    // 0.5 counts as a move each time.
    const struct
    {
        float argument;
        double x; // where the part puts the site
        bool moves;
    } cases[] = {{0.5f, 4, true}, {0.5f, 4, false}, {0.75f, 6, true}, {0.75f, 6, false}, {0, 0, true}, {0.5f, 4, true}};
    for (const auto& c : cases)
    {
        const uint64_t before = site.m_uStamp;
        // The argument is only queued here and takes effect in the step that follows.
        root.addPendingArg(7, c.argument, 0);
        stepBodies({&root, &child});
        // Index 12 is the x translation of the matrix. It comes from interpolated keys, so it is
        // compared with a tolerance, while the child's whole transform below must equal a fresh
        // one exactly.
        EXPECT_NEAR(site.m_CurrentTransform[12], c.x, 1e-5) << "argument " << c.argument;
        EXPECT_EQ(site.m_uStamp != before, c.moves) << "argument " << c.argument;
        EXPECT_NEAR(child.getLocalTransform()[12], c.x, 1e-5) << "argument " << c.argument;
        EXPECT_EQ(localOf(child), freshLocal(host, child, &root, 1)) << "argument " << c.argument;
    }
}

TEST(AttachSiteStamp, MovesWithItsValuesAndACopyIsAnotherSite)
{
    SAttachSite a;
    const SAttachSite b(a);
    // The upper 32 bits of a stamp tell sites apart, and the rest changes with the values. A copy
    // must get other upper bits even though its values are the same, or a body could take one site
    // for the other.
    EXPECT_NE(a.m_uStamp >> 32, b.m_uStamp >> 32) << "a copy starts a serial of its own";

    const uint64_t first = a.m_uStamp;
    double transform[16];
    std::memcpy(transform, a.m_CurrentTransform, sizeof transform);
    float orientation[4];
    std::memcpy(orientation, a.m_Orientation, sizeof orientation);
    // Hands the site its own values back. A stamp that moved here would make a child build its
    // transform anew for nothing.
    a.setCurrent(transform, orientation);
    EXPECT_EQ(a.m_uStamp, first) << "the same values";

    const struct
    {
        const char* what;
        // Index 12 changes transform[12], and 16 changes orientation[0], since 16 - 16 = 0.
        int index; // into the transform (0..15) or, from 16, the orientation
        double value;
    } cases[] = {{"moved", 12, 3}, {"turned", 16, 0.5}, {"a zero of the other sign", 13, -0.0}};
    uint64_t last = first;
    // The arrays keep earlier changes, so each call differs from the one before in a single value.
    // The last row changes only the sign of a zero, which == would miss and a comparison by bits
    // finds.
    for (const auto& c : cases)
    {
        if (c.index < 16)
            transform[c.index] = c.value;
        else
            orientation[c.index - 16] = static_cast<float>(c.value);
        a.setCurrent(transform, orientation);
        EXPECT_NE(a.m_uStamp, last) << c.what;
        EXPECT_EQ(a.m_uStamp >> 32, first >> 32) << c.what << ": still the same site";
        EXPECT_EQ(a.m_CurrentTransform[12], transform[12]) << c.what;
        last = a.m_uStamp;
    }

    SAttachSite c;
    // Assignment takes over the values but not the upper half of the stamp, just like copying.
    c = a;
    EXPECT_EQ(std::memcmp(c.m_CurrentTransform, a.m_CurrentTransform, sizeof c.m_CurrentTransform), 0);
    EXPECT_NE(c.m_uStamp >> 32, a.m_uStamp >> 32) << "an assigned site is another site";
}

TEST_F(LocalTransformMemoTest, AWorldTransformFollowsItsBodyItsAncestorsAndItsParentsChanging)
{
    CPosedBody root(host, "attach 1 { position = 1, 2, 3 }\n", 0x1000);
    CPosedBody other(host, "attach 1 { rotation = 0, 90, 0\n position = 0, 4, 0 }\n", 0x1001);
    CPosedBody child(host, "attach 1 { position = 0, 0, 2 }\n", 0x1002);
    CPosedBody grandchild(host, "", 0x1003);
    ASSERT_TRUE(root.attachChild(&child, 1));
    ASSERT_TRUE(child.attachChild(&grandchild, 1));
    // Parents stand before their children in this list, also while the child hangs on the other
    // body.
    const auto step = [&] { stepBodies({&root, &other, &child, &grandchild}); };
    // Compares the world transform of all four bodies with one multiplied out from the local
    // transforms, so a body that missed a change further up is found and named by its GID.
    const auto expectMade = [&](const char* what) {
        for (const CPhysicsBody* body : {static_cast<CPhysicsBody*>(&root), static_cast<CPhysicsBody*>(&other),
                                         static_cast<CPhysicsBody*>(&child), static_cast<CPhysicsBody*>(&grandchild)})
            EXPECT_EQ(worldOf(*body), madeWorld(*body)) << what << ", body " << body->getGID();
    };
    step();
    step();
    expectMade("at rest");

    const struct
    {
        const char* what;
        // The rows build on each other and their order matters: the child is moved from the root
        // to the other body, then detached from that body, and only then attached to the root
        // again.
        void (*change)(CPosedBody& root, CPosedBody& child, CPosedBody& grandchild, CPosedBody& other);
    } cases[] = {
        {"the root moved", [](CPosedBody& r, CPosedBody&, CPosedBody&, CPosedBody&) { r.position[0] = 7; }},
        {"the root turned",
         [](CPosedBody& r, CPosedBody&, CPosedBody&, CPosedBody&) { r.orientation[1] = 0.6f, r.orientation[3] = 0.8f; }},
        {"the child turned on its site",
         [](CPosedBody&, CPosedBody& c, CPosedBody&, CPosedBody&) { c.orientation[0] = 0.6f, c.orientation[3] = 0.8f; }},
        {"the grandchild moved", [](CPosedBody&, CPosedBody&, CPosedBody& g, CPosedBody&) { g.position[1] = 0.5f; }},
        {"the child moved to another parent",
         [](CPosedBody& r, CPosedBody& c, CPosedBody&, CPosedBody& o) {
             r.detachChild(&c);
             // A failed ASSERT returns from the lambda only, so the loop would go on with the
             // remaining checks.
             ASSERT_TRUE(o.attachChild(&c, 1));
         }},
        {"the child left its parent", [](CPosedBody&, CPosedBody& c, CPosedBody&, CPosedBody& o) { o.detachChild(&c); }},
        {"the child came back", [](CPosedBody& r, CPosedBody& c, CPosedBody&, CPosedBody&) { ASSERT_TRUE(r.attachChild(&c, 1)); }},
    };
    for (const auto& c : cases)
    {
        c.change(root, child, grandchild, other);
        step();
        expectMade(c.what);
        // Steps again with nothing changed, so that a transform kept from the step before is
        // checked as well as one newly made.
        step();
        expectMade(c.what);
    }
}

TEST_F(LocalTransformMemoTest, TheChildListIsTheChildrenMapInItsOrder)
{
    CPosedBody root(host, "attach 1 { }\nattach 2 { }\n", 0x1000);
    std::vector<std::unique_ptr<CPosedBody>> children;
    for (int32_t k = 0; k < 5; ++k)
        children.push_back(std::make_unique<CPosedBody>(host, "", 0x2000 + k));
    // Compares the list with the map position by position, so a child missing, left over or out of
    // order is found. getAttachInfo must return the address of the entry in the map itself, not of
    // a copy.
    const auto expectSame = [&](const char* what) {
        const auto& map = root.getChildren();
        const auto list = root.getChildList();
        ASSERT_EQ(list.size(), map.size()) << what;
        size_t k = 0;
        for (const auto& [child, info] : map)
        {
            EXPECT_EQ(list[k].first, child) << what << ", child " << k;
            EXPECT_EQ(list[k].second.m_iAttachSiteID, info.m_iAttachSiteID) << what << ", child " << k;
            EXPECT_EQ(root.getAttachInfo(child), &info) << what << ", child " << k;
            ++k;
        }
    };
    // The sites alternate: children 0, 2 and 4 go to site 1, and children 1 and 3 to site 2.
    for (int32_t k = 0; k < 5; ++k)
        ASSERT_TRUE(root.attachChild(children[static_cast<size_t>(k)].get(), 1 + k % 2));
    expectSame("attached");
    // Attached again without a detach: child 1 moves from site 2 to site 1 and must still be
    // listed once, so the count stays 5.
    ASSERT_TRUE(root.attachChild(children[1].get(), 1));
    expectSame("one moved to another site");
    EXPECT_EQ(root.getAttachSite(children[1].get()), &root.getAttachSites().at(1));
    root.detachChild(children[3].get());
    expectSame("one detached");
    // A body that is no longer a child gives null.
    EXPECT_EQ(root.getAttachInfo(children[3].get()), nullptr);
    // Destroying a child that is still attached must take it out of both the map and the list,
    // which leaves three of the five.
    children[0].reset();
    expectSame("one deleted");
}
