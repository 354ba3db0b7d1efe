#include "BodyTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
class BodyAttachTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.makers["bodies/pilot.txt"] = [this](int32_t gid) { return std::make_unique<CPhysicsBody>(gid, 5, &host, 12); };
        host.makers["things/plain.txt"] = [this](int32_t gid) { return std::make_unique<CPlainObject>(gid, &host); };
    }
    CBodyTestHost host;
};

void expectRow(const double* m, int row, double a, double b, double c, const char* what)
{
    EXPECT_NEAR(m[row * 4 + 0], a, 1e-6) << what << " row " << row;
    EXPECT_NEAR(m[row * 4 + 1], b, 1e-6) << what << " row " << row;
    EXPECT_NEAR(m[row * 4 + 2], c, 1e-6) << what << " row " << row;
}
} // namespace

TEST_F(BodyAttachTest, SiteRotationOrderAndPosition)
{
    STextBody b(host, "attach 1 { rotation = 90, 0, 0\n position = 1, 2, 3 }\n"
                      "attach 2 { rotation = 0, 90, 0 }\n"
                      "attach 3 { rotation = 0, 0, 90 }\n"
                      "attach 4 { rotation = 90, 90, 0 }\n");
    const auto& sites = b.body.getAttachSites();
    ASSERT_EQ(sites.size(), 4u);
    const double* one = sites.at(1).m_SiteTransform;
    expectRow(one, 0, 1, 0, 0, "X(90)");
    expectRow(one, 1, 0, 0, -1, "X(90)");
    expectRow(one, 2, 0, 1, 0, "X(90)");
    EXPECT_DOUBLE_EQ(one[12], 1);
    EXPECT_DOUBLE_EQ(one[13], 2);
    EXPECT_DOUBLE_EQ(one[14], 3);
    EXPECT_DOUBLE_EQ(one[15], 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(sites.at(1).m_CurrentTransform[i], one[i]);
    const float* q = sites.at(1).m_Orientation;
    EXPECT_NEAR(std::fabs(q[0]), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(std::fabs(q[3]), std::sqrt(0.5), 1e-5);

    expectRow(sites.at(2).m_SiteTransform, 0, 0, 0, 1, "Y(90)");
    expectRow(sites.at(2).m_SiteTransform, 2, -1, 0, 0, "Y(90)");
    expectRow(sites.at(3).m_SiteTransform, 0, 0, 1, 0, "Z(90)");
    expectRow(sites.at(3).m_SiteTransform, 1, -1, 0, 0, "Z(90)");
    // X(90) x Z(0) x Y(90): the x rotation is applied on the left.
    const double* four = sites.at(4).m_SiteTransform;
    expectRow(four, 0, 0, 0, 1, "X(90)Y(90)");
    expectRow(four, 1, 1, 0, 0, "X(90)Y(90)");
    expectRow(four, 2, 0, 1, 0, "X(90)Y(90)");
}

TEST_F(BodyAttachTest, DuplicateSiteIsIgnoredWithItsObject)
{
    STextBody b(host, "attach 1 { position = 1, 0, 0 }\nattach 1 { position = 5, 0, 0\n object = bodies/pilot.txt }\n");
    EXPECT_EQ(b.body.getAttachSites().size(), 1u);
    EXPECT_DOUBLE_EQ(b.body.getAttachSites().at(1).m_SiteTransform[12], 1);
    EXPECT_TRUE(host.created.empty());
    EXPECT_TRUE(b.body.getChildren().empty());
}

TEST_F(BodyAttachTest, AttachObjectIsCreatedAndAttached)
{
    STextBody b(host, "attach 3 { object = bodies/pilot.txt }\n");
    ASSERT_EQ(b.body.getChildren().size(), 1u);
    CPhysicsBody* pilot = b.body.getChildren().begin()->first;
    EXPECT_EQ(pilot->getParent(), &b.body);
    EXPECT_EQ(b.body.getAttachInfo(pilot)->m_iAttachSiteID, 3);
    EXPECT_EQ(b.body.getAttachSite(pilot), &b.body.getAttachSites().at(3));
    EXPECT_EQ(pilot->getRootBody(), &b.body);
    EXPECT_GE(host.hierarchyChanges, 1);
}

TEST_F(BodyAttachTest, NoAttachedObjectOnACopyOrWithTheFlagButTheSiteIsDeclared)
{
    SObjectAttr attr;
    attr.m_Flags0 = ATTR_NO_ATTACHED_OBJECTS;
    STextBody flagged(host, "attach 3 { object = bodies/pilot.txt }\n", 0x1000, attr);
    STextBody copy(host, "attach 3 { object = bodies/pilot.txt }\n", 0x1001, {}, true);
    EXPECT_TRUE(host.created.empty());
    EXPECT_EQ(flagged.body.getAttachSites().count(3), 1u);
    EXPECT_EQ(copy.body.getAttachSites().count(3), 1u);
}

TEST_F(BodyAttachTest, AnAttachObjectThatIsNoBodyIsReportedAndRemoved)
{
    STextBody b(host, "attach 2 { object = things/plain.txt }\n");
    EXPECT_TRUE(b.body.getChildren().empty());
    ASSERT_EQ(host.removed.size(), 1u);
    EXPECT_TRUE(host.objects.empty() || !host.objects.count(host.removed[0]));
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages.back().second.find("attach object is not a body: 'things/plain.txt'"), std::string::npos)
        << host.messages.back().second;
}

TEST_F(BodyAttachTest, AttachToAnUndeclaredSiteFailsAndDetachOfAStrangerDoesNothing)
{
    STextBody parent(host, "attach 1 { }");
    STextBody child(host, "", 0x1001);
    STextBody stranger(host, "", 0x1002);
    EXPECT_FALSE(parent.body.attachChild(&child.body, 2));
    EXPECT_EQ(child.body.getParent(), nullptr);
    EXPECT_EQ(parent.body.getAttachSite(&child.body), nullptr);
    ASSERT_TRUE(parent.body.attachChild(&child.body, 1));
    EXPECT_EQ(parent.body.getAttachSite(&stranger.body), nullptr);
    const int changes = host.hierarchyChanges;
    parent.body.detachChild(&stranger.body);
    EXPECT_EQ(host.hierarchyChanges, changes);
    parent.body.detachChild(&child.body);
    EXPECT_EQ(child.body.getParent(), nullptr);
    EXPECT_TRUE(parent.body.getChildren().empty());
    EXPECT_EQ(host.hierarchyChanges, changes + 1);
}

TEST_F(BodyAttachTest, AncestorsAreRefusedAndAMovedChildLeavesItsOldParent)
{
    STextBody root(host, "attach 1 { }", 0x1001);
    STextBody mid(host, "attach 2 { }", 0x1002);
    STextBody leaf(host, "attach 3 { }", 0x1003);
    ASSERT_TRUE(root.body.attachChild(&mid.body, 1));
    ASSERT_TRUE(mid.body.attachChild(&leaf.body, 2));
    // Hanging the root (or the middle) below its own descendant is refused.
    EXPECT_FALSE(leaf.body.attachChild(&root.body, 3));
    EXPECT_FALSE(leaf.body.attachChild(&mid.body, 3));
    EXPECT_EQ(root.body.getParent(), nullptr);
    EXPECT_EQ(mid.body.getParent(), &root.body);
    // Moving the leaf to the root takes it out of the middle's map.
    ASSERT_TRUE(root.body.attachChild(&leaf.body, 1));
    EXPECT_EQ(leaf.body.getParent(), &root.body);
    EXPECT_TRUE(mid.body.getChildren().empty());
    EXPECT_EQ(root.body.getChildren().size(), 2u);
}

TEST_F(BodyAttachTest, FocusReachesDescendantsAndLaterChildrenAndSwapsImages)
{
    STextBody root(host, "attach 1 { }\nvisualimage = 1, inside.msh, 0\nvisualimage = 2, outside.msh, 0");
    STextBody mid(host, "attach 4 { }", 0x1001);
    STextBody leaf(host, "", 0x1002);
    STextBody late(host, "", 0x1003);
    ASSERT_TRUE(root.body.attachChild(&mid.body, 1));
    ASSERT_TRUE(mid.body.attachChild(&leaf.body, 4));
    EXPECT_EQ(root.body.getVisualImages().at(1).m_bShown, 0);
    EXPECT_EQ(root.body.getVisualImages().at(2).m_bShown, 1);

    leaf.body.setRootPlayerFocus(true);
    EXPECT_TRUE(root.body.hasPlayerFocus());
    EXPECT_TRUE(mid.body.hasPlayerFocus());
    EXPECT_TRUE(leaf.body.hasPlayerFocus());
    EXPECT_EQ(root.body.getVisualImages().at(1).m_bShown, 1);
    EXPECT_EQ(root.body.getVisualImages().at(2).m_bShown, 0);
    ASSERT_TRUE(root.body.attachChild(&late.body, 1));
    EXPECT_TRUE(late.body.hasPlayerFocus());

    root.body.setPlayerFocus(false);
    EXPECT_FALSE(leaf.body.hasPlayerFocus());
    EXPECT_EQ(root.body.getVisualImages().at(1).m_bShown, 0);
    EXPECT_EQ(root.body.getVisualImages().at(2).m_bShown, 1);
}

TEST_F(BodyAttachTest, EnableAndRemovalPassDownToChildrenThatAreNoCopies)
{
    STextBody root(host, "attach 1 { }");
    STextBody own(host, "", 0x1001);
    STextBody copy(host, "", 0x1002, {}, true);
    ASSERT_TRUE(root.body.attachChild(&own.body, 1));
    ASSERT_TRUE(root.body.attachChild(&copy.body, 1));
    root.body.setEnabled(false);
    EXPECT_FALSE(own.body.isEnabled());
    EXPECT_TRUE(copy.body.isEnabled());
    root.body.markForRemoval(true);
    EXPECT_TRUE(own.body.isMarkedForRemoval());
    EXPECT_FALSE(copy.body.isMarkedForRemoval());
}

TEST_F(BodyAttachTest, ChildTransformInItsSiteFrameAndWorldThroughTheParent)
{
    STextBody root(host, "attach 1 { rotation = 90, 0, 0\n position = 1, 2, 3 }");
    STextBody child(host, "", 0x1001);
    ASSERT_TRUE(root.body.attachChild(&child.body, 1));
    root.body.simulate(0.02f);
    child.body.simulate(0.02f);
    root.body.updateWorldTransforms();

    // The child sits at its site's origin: its local transform is the site's.
    const double* site = root.body.getAttachSites().at(1).m_CurrentTransform;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(child.body.getLocalTransform()[i], site[i], 1e-9) << i;
    SBodyRenderRecord& written = child.body.getWriteRecord();
    EXPECT_EQ(written.m_iParentId, root.body.getGID());
    EXPECT_EQ(written.m_uAttachSite, 1);
    EXPECT_EQ(written.m_State.m_fMass, 0.0f);
    EXPECT_NEAR(written.m_State.m_Position[0], 1, 1e-9);
    EXPECT_NEAR(written.m_State.m_Position[2], 3, 1e-9);
    // site quaternion times the identity.
    const float* q = root.body.getAttachSites().at(1).m_Orientation;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(written.m_State.m_Orientation[i], q[i], 1e-6);

    // The root at the origin without rotation: the world is the local.
    const double* position = child.body.getPosition();
    EXPECT_NEAR(position[0], 1, 1e-9);
    EXPECT_NEAR(position[1], 2, 1e-9);
    EXPECT_NEAR(position[2], 3, 1e-9);

    // Unattached, the same body is a root again.
    root.body.detachChild(&child.body);
    child.body.simulate(0.02f);
    EXPECT_EQ(child.body.getWriteRecord().m_iParentId, -1);
    EXPECT_EQ(child.body.getWriteRecord().m_uAttachSite, 255);
}

TEST_F(BodyAttachTest, UninitDetachesFromParentAndChildren)
{
    STextBody root(host, "attach 1 { }");
    STextBody child(host, "", 0x1001);
    {
        STextBody mid(host, "attach 2 { }", 0x1002);
        ASSERT_TRUE(root.body.attachChild(&mid.body, 1));
        ASSERT_TRUE(mid.body.attachChild(&child.body, 2));
    }
    EXPECT_TRUE(root.body.getChildren().empty());
    EXPECT_EQ(child.body.getParent(), nullptr);
}

namespace
{
// A part placed at (0, 5, 0) whose parent part is placed at (10, 0, 0).
struct SPartTree
{
    SPartTree(CImageLibraryDouble& library)
    {
        turret.placement[13] = 5;
        turret.parent = &hull;
        hull.subParts = {&mount, &turret};
        library.shapes.parts = {{"turret", &turret}, {"hull", &hull}};
    }
    CPartDouble hull, mount, turret;
};
} // namespace

TEST_F(BodyAttachTest, ConvexSitesAreBoundToNamedPartsOfTheCollisionImage)
{
    CImageLibraryDouble library;
    SPartTree tree(library);
    STextBody b(host, "collisionbody = ship.col\n"
                      "attach 1 { position = 1, 7, 0\n convex = turret }\n"
                      "attach 2 { position = 1, 2, 0\n convex = turret, false }\n"
                      "attach 3 { position = 4, 4, 4\n convex = funnel }\n"
                      "attach 4 { position = 3, 3, 3 }\n");
    const auto& sites = b.body.getAttachSites();
    ASSERT_EQ(sites.size(), 4u);
    // Kept place: the site is stored in the part's frame, current unchanged.
    EXPECT_EQ(sites.at(1).m_pBoundPart, &tree.turret);
    EXPECT_NEAR(sites.at(1).m_SiteTransform[13], 2, 1e-9);
    EXPECT_NEAR(sites.at(1).m_CurrentTransform[13], 7, 1e-9);
    // Taken in the part's frame: the current transform moves with the part.
    EXPECT_EQ(sites.at(2).m_pBoundPart, &tree.turret);
    EXPECT_NEAR(sites.at(2).m_SiteTransform[13], 2, 1e-9);
    EXPECT_NEAR(sites.at(2).m_CurrentTransform[13], 7, 1e-9);
    // An unknown part leaves the site unbound.
    EXPECT_EQ(sites.at(3).m_pBoundPart, nullptr);
    EXPECT_NEAR(sites.at(3).m_CurrentTransform[12], 4, 1e-9);

    // The part tree: a site on a sub-part counts for the part above it.
    EXPECT_TRUE(b.body.isConvexAttachSite(&tree.turret));
    EXPECT_TRUE(b.body.isConvexAttachSite(&tree.hull));
    EXPECT_FALSE(b.body.isConvexAttachSite(&tree.mount));
    EXPECT_FALSE(b.body.isConvexAttachSite(nullptr));

    // The parts move: turret turned 90 degrees about y, hull moved along x.
    float turned[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 5, 0, 1};
    std::memcpy(tree.turret.animated, turned, sizeof turned);
    tree.hull.animated[12] = 10;
    b.body.updateAttachSitesFromParts();
    const SAttachSite& one = sites.at(1);
    // (1, 2, 0) in the turret frame -> (0, 7, -1), then the hull -> (10, 7, -1).
    EXPECT_NEAR(one.m_CurrentTransform[12], 10, 1e-6);
    EXPECT_NEAR(one.m_CurrentTransform[13], 7, 1e-6);
    EXPECT_NEAR(one.m_CurrentTransform[14], -1, 1e-6);
    expectRow(one.m_CurrentTransform, 0, 0, 0, -1, "turned site");
    // Orientation follows: 90 degrees about y.
    EXPECT_NEAR(std::fabs(one.m_Orientation[1]), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(std::fabs(one.m_Orientation[3]), std::sqrt(0.5), 1e-5);
    // An unbound site keeps its configured place.
    EXPECT_NEAR(sites.at(4).m_CurrentTransform[12], 3, 1e-9);
    EXPECT_FLOAT_EQ(sites.at(4).m_Orientation[3], 1);
}

TEST_F(BodyAttachTest, ConvexKeyNeedsACollisionImage)
{
    CImageLibraryDouble library;
    SPartTree tree(library);
    STextBody b(host, "attach 1 { position = 1, 7, 0\n convex = turret }\n");
    EXPECT_EQ(b.body.getAttachSites().at(1).m_pBoundPart, nullptr);
    EXPECT_NEAR(b.body.getAttachSites().at(1).m_SiteTransform[13], 7, 1e-9);
    EXPECT_FALSE(b.body.isConvexAttachSite(&tree.turret));
}

TEST_F(BodyAttachTest, CyclicPartChainsEndAndUninitForgetsBoundParts)
{
    CImageLibraryDouble library;
    SPartTree tree(library);
    // A malformed image: the hull claims the turret as its parent, the
    // mount has itself below it.
    tree.hull.parent = &tree.turret;
    tree.mount.subParts.push_back(&tree.mount);
    STextBody b(host, "collisionbody = ship.col\nattach 1 { convex = turret }\n");
    b.body.updateAttachSitesFromParts();
    EXPECT_TRUE(std::isfinite(b.body.getAttachSites().at(1).m_CurrentTransform[13]));
    EXPECT_FALSE(b.body.isConvexAttachSite(&tree.mount));
    b.body.uninit();
    EXPECT_EQ(b.body.getAttachSites().at(1).m_pBoundPart, nullptr);
}
