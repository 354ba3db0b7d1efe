/*
 * Exercises the attach sites of physics bodies, from their text configuration to the place a hung
 * child ends up in. A body declares its sites while it is built from text, and may create and hang
 * an object on one at once; later children are hung by site number with attachChild. The tests
 * then follow what travels along the parent links: focus, enabling, removal and transforms. A
 * child's step writes its site and parent into its record, and a pass started at the root gives
 * the world place. Sites bound to a collision part follow it once the arguments are applied and
 * the sites updated, in that order. The shared host records created and removed objects, messages
 * and hierarchy changes.
 */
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
        // The host finds a maker by the path that a site's object key names. One maker yields a
        // physics body and the other an object that is none, so both outcomes of the key can be
        // tested.
        host.makers["bodies/pilot.txt"] = [this](int32_t gid) { return std::make_unique<CPhysicsBody>(gid, 5, &host, 12); };
        host.makers["things/plain.txt"] = [this](int32_t gid) { return std::make_unique<CPlainObject>(gid, &host); };
    }
    CBodyTestHost host;
};

// Row r starts at m[r * 4], so row 2 reads elements 8 to 10. The fourth element of a row is not
// compared; the translation sits in elements 12 to 14 and is checked separately.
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
    // A site bound to no part starts with its current transform as an exact copy of the configured
    // one.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(sites.at(1).m_CurrentTransform[i], one[i]);
    // The quaternion is stored x, y, z, w: for 90 degrees about x both x and w are sin 45 = cos 45
    // = 0.707. Magnitudes are compared because q and -q are the same rotation.
    const float* q = sites.at(1).m_Orientation;
    EXPECT_NEAR(std::fabs(q[0]), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(std::fabs(q[3]), std::sqrt(0.5), 1e-5);

    expectRow(sites.at(2).m_SiteTransform, 0, 0, 0, 1, "Y(90)");
    expectRow(sites.at(2).m_SiteTransform, 2, -1, 0, 0, "Y(90)");
    expectRow(sites.at(3).m_SiteTransform, 0, 0, 1, 0, "Z(90)");
    expectRow(sites.at(3).m_SiteTransform, 1, -1, 0, 0, "Z(90)");
    // X(90) x Z(0) x Y(90): the x rotation is applied on the left.
    const double* four = sites.at(4).m_SiteTransform;
    // Row 0 of X(90) is (1, 0, 0) and picks row 0 of Y(90), (0, 0, 1). In the other order row 0
    // would be (0, 1, 0), so these rows tell the two products apart.
    expectRow(four, 0, 0, 0, 1, "X(90)Y(90)");
    expectRow(four, 1, 1, 0, 0, "X(90)Y(90)");
    expectRow(four, 2, 0, 1, 0, "X(90)Y(90)");
}

TEST_F(BodyAttachTest, DuplicateSiteIsIgnoredWithItsObject)
{
    STextBody b(host, "attach 1 { position = 1, 0, 0 }\nattach 1 { position = 5, 0, 0\n object = bodies/pilot.txt }\n");
    // The first declaration wins: x stays 1, not 5. The second block is dropped as a whole, so its
    // object is never made, which an empty list of created objects shows.
    EXPECT_EQ(b.body.getAttachSites().size(), 1u);
    EXPECT_DOUBLE_EQ(b.body.getAttachSites().at(1).m_SiteTransform[12], 1);
    EXPECT_TRUE(host.created.empty());
    EXPECT_TRUE(b.body.getChildren().empty());
}

TEST_F(BodyAttachTest, AttachObjectIsCreatedAndAttached)
{
    STextBody b(host, "attach 3 { object = bodies/pilot.txt }\n");
    ASSERT_EQ(b.body.getChildren().size(), 1u);
    // Children are keyed by body pointer, so the created pilot is reached through the map's single
    // entry.
    CPhysicsBody* pilot = b.body.getChildren().begin()->first;
    EXPECT_EQ(pilot->getParent(), &b.body);
    EXPECT_EQ(b.body.getAttachInfo(pilot)->m_iAttachSiteID, 3);
    // The address is compared: the parent hands out its own site entry, not a copy of it.
    EXPECT_EQ(b.body.getAttachSite(pilot), &b.body.getAttachSites().at(3));
    EXPECT_EQ(pilot->getRootBody(), &b.body);
    EXPECT_GE(host.hierarchyChanges, 1);
}

TEST_F(BodyAttachTest, NoAttachedObjectOnACopyOrWithTheFlagButTheSiteIsDeclared)
{
    SObjectAttr attr;
    attr.m_Flags0 = ATTR_NO_ATTACHED_OBJECTS;
    STextBody flagged(host, "attach 3 { object = bodies/pilot.txt }\n", 0x1000, attr);
    // The last argument makes this body a copy. Flag and copy each suppress the object alone; site
    // 3 must still exist so that a child can be hung on it later.
    STextBody copy(host, "attach 3 { object = bodies/pilot.txt }\n", 0x1001, {}, true);
    EXPECT_TRUE(host.created.empty());
    EXPECT_EQ(flagged.body.getAttachSites().count(3), 1u);
    EXPECT_EQ(copy.body.getAttachSites().count(3), 1u);
}

TEST_F(BodyAttachTest, AnAttachObjectThatIsNoBodyIsReportedAndRemoved)
{
    STextBody b(host, "attach 2 { object = things/plain.txt }\n");
    EXPECT_TRUE(b.body.getChildren().empty());
    // The object is made before its type is known, so refusing it also means taking it back out of
    // the host; otherwise it would stay there with no parent.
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
    // Site 2 is not declared. The refusal must leave no half-made link, so both the child's parent
    // and the parent's site lookup are checked.
    EXPECT_FALSE(parent.body.attachChild(&child.body, 2));
    EXPECT_EQ(child.body.getParent(), nullptr);
    EXPECT_EQ(parent.body.getAttachSite(&child.body), nullptr);
    ASSERT_TRUE(parent.body.attachChild(&child.body, 1));
    EXPECT_EQ(parent.body.getAttachSite(&stranger.body), nullptr);
    // The counter is compared with this value because building and attaching may already have
    // raised it. Detaching a stranger adds nothing, detaching the real child adds exactly one.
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
    // Accepting either call would close a loop such as root, mid, leaf, root, and a walk up the
    // parents would have no end.
    EXPECT_FALSE(leaf.body.attachChild(&mid.body, 3));
    EXPECT_EQ(root.body.getParent(), nullptr);
    EXPECT_EQ(mid.body.getParent(), &root.body);
    // Moving the leaf to the root takes it out of the middle's map.
    ASSERT_TRUE(root.body.attachChild(&leaf.body, 1));
    EXPECT_EQ(leaf.body.getParent(), &root.body);
    EXPECT_TRUE(mid.body.getChildren().empty());
    // Mid and leaf now both hang on site 1: a site does not limit the number of its children.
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
    // Without focus image 1 is hidden and image 2 shown; focus swaps the two, and losing it swaps
    // them back.
    EXPECT_EQ(root.body.getVisualImages().at(1).m_bShown, 0);
    EXPECT_EQ(root.body.getVisualImages().at(2).m_bShown, 1);

    // Called on the lowest body, this climbs to the root and then reaches the whole tree, two
    // levels down.
    leaf.body.setRootPlayerFocus(true);
    EXPECT_TRUE(root.body.hasPlayerFocus());
    EXPECT_TRUE(mid.body.hasPlayerFocus());
    EXPECT_TRUE(leaf.body.hasPlayerFocus());
    EXPECT_EQ(root.body.getVisualImages().at(1).m_bShown, 1);
    EXPECT_EQ(root.body.getVisualImages().at(2).m_bShown, 0);
    // A child hung on a focused parent takes over the focus at once, without another call.
    ASSERT_TRUE(root.body.attachChild(&late.body, 1));
    EXPECT_TRUE(late.body.hasPlayerFocus());

    // Clearing at the root passes down as well, so the leaf loses the focus it was given itself.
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
    // Both children hang on the same site, so being a copy is the one difference that decides
    // whether the parent's state is passed on.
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
    // The pass starts at the root after both bodies have been stepped; the child's world position
    // is read further down without any such call on the child.
    root.body.updateWorldTransforms();

    // The child sits at its site's origin: its local transform is the site's.
    const double* site = root.body.getAttachSites().at(1).m_CurrentTransform;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(child.body.getLocalTransform()[i], site[i], 1e-9) << i;
    // The record of an attached child is relative to its parent: it names parent and site, holds
    // the site's place, and carries a mass of 0.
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
    // -1 stands for no parent and 255 for no site. The record is read after a new step, since it
    // is the step that writes these fields.
    EXPECT_EQ(child.body.getWriteRecord().m_iParentId, -1);
    EXPECT_EQ(child.body.getWriteRecord().m_uAttachSite, 255);
}

// The site a child's record names after each of its steps is the one it
// hangs on then: moved to another site of the same parent without being let
// go, to another parent, let go and taken again, the record follows.
TEST_F(BodyAttachTest, RecordNamesTheSiteTheChildHangsOnAfterEveryMove)
{
    STextBody root(host, "attach 1 { }\nattach 2 { }");
    STextBody other(host, "attach 3 { }", 0x1003);
    STextBody child(host, "", 0x1001);
    const auto stepped = [&child]
    {
        child.body.simulate(0.02f);
        return static_cast<int>(child.body.getWriteRecord().m_uAttachSite);
    };
    ASSERT_TRUE(root.body.attachChild(&child.body, 1));
    EXPECT_EQ(stepped(), 1);
    // A second step without a move must repeat the site, not fall back to 255.
    EXPECT_EQ(stepped(), 1);
    // Hanging a child again on the same parent is accepted without a detach and changes its site
    // from 1 to 2.
    ASSERT_TRUE(root.body.attachChild(&child.body, 2));
    EXPECT_EQ(stepped(), 2);
    // Number 3 is declared on the other parent alone, so a site left over from the root could not
    // pass here.
    ASSERT_TRUE(other.body.attachChild(&child.body, 3));
    EXPECT_EQ(stepped(), 3);
    EXPECT_EQ(child.body.getWriteRecord().m_iParentId, other.body.getGID());
    other.body.detachChild(&child.body);
    EXPECT_EQ(stepped(), 255);
    ASSERT_TRUE(root.body.attachChild(&child.body, 1));
    EXPECT_EQ(stepped(), 1);
    root.body.detachChild(&child.body);
}

TEST_F(BodyAttachTest, UninitDetachesFromParentAndChildren)
{
    STextBody root(host, "attach 1 { }");
    STextBody child(host, "", 0x1001);
    {
        // This body dies at the closing brace while its parent and child live on. It has to unhook
        // itself on both sides, or the root's map and the child's parent pointer would refer to a
        // destroyed body.
        STextBody mid(host, "attach 2 { }", 0x1002);
        ASSERT_TRUE(root.body.attachChild(&mid.body, 1));
        ASSERT_TRUE(mid.body.attachChild(&child.body, 2));
    }
    EXPECT_TRUE(root.body.getChildren().empty());
    EXPECT_EQ(child.body.getParent(), nullptr);
}

namespace
{
// The hull at the origin, moved along x by keyframe argument 2 (10 m at 1),
// with two parts: a mount and a turret placed at (0, 5, 0) that turns about
// y with argument 1.
std::string shipShape()
{
    // Each box takes its index, name, centre and half extents, then extra keys. The hull names
    // parts 1 and 2 as children, so both move with it. The turret's pivot is its own centre, so a
    // turn leaves it in place.
    return shape_files::path(shape_files::file(
        {shape_files::box(0, "hull", 0, 0, 0, 1, 1, 1,
                          "childid = 1\nchildid = 2\narg 2 {\nkey { time = 0 }\nkey { time = 1; trans = 10, 0, 0 }\n}\n"),
         shape_files::box(1, "mount", 3, 0, 0, 0.5, 0.5, 0.5),
         shape_files::box(2, "turret", 0, 5, 0, 0.5, 0.5, 0.5, "pivot = 0, 5, 0\nyawanim = 1\n")}));
}
} // namespace

TEST_F(BodyAttachTest, ConvexSitesAreBoundToNamedPartsOfTheCollisionImage)
{
    // Four ways to declare a site: with its place given in the body's frame, with the place given
    // in the part's frame (the added false), with a part name that is not in the shape, and with
    // no part at all.
    const std::string config = "collisionbody = " + shipShape() +
                               "\n"
                               "attach 1 { position = 1, 7, 0\n convex = turret }\n"
                               "attach 2 { position = 1, 2, 0\n convex = turret, false }\n"
                               "attach 3 { position = 4, 4, 4\n convex = funnel }\n"
                               "attach 4 { position = 3, 3, 3 }\n";
    STextBody b(host, config.c_str());
    Collision::CConvexSet& image = *b.body.getCollisionImage();
    Collision::CConvexInstance* hull = image.instanceOf(image.getShapeSet()->findPart("hull"));
    Collision::CConvexInstance* mount = image.instanceOf(image.getShapeSet()->findPart("mount"));
    Collision::CConvexInstance* turret = image.instanceOf(image.getShapeSet()->findPart("turret"));
    ASSERT_TRUE(hull && mount && turret);
    const auto& sites = b.body.getAttachSites();
    ASSERT_EQ(sites.size(), 4u);
    // Kept place: the site is stored in the part's frame, current unchanged.
    EXPECT_EQ(sites.at(1).m_pBoundPart, turret);
    // The turret's frame has its origin at y = 5, so a site at y = 7 in the body is stored as 7 -
    // 5 = 2.
    EXPECT_NEAR(sites.at(1).m_SiteTransform[13], 2, 1e-6);
    EXPECT_NEAR(sites.at(1).m_CurrentTransform[13], 7, 1e-6);
    // Taken in the part's frame: the current transform moves with the part.
    EXPECT_EQ(sites.at(2).m_pBoundPart, turret);
    // Here 2 is stored as written and the current height is 5 + 2 = 7, so sites 1 and 2 end up in
    // the same place.
    EXPECT_NEAR(sites.at(2).m_SiteTransform[13], 2, 1e-6);
    EXPECT_NEAR(sites.at(2).m_CurrentTransform[13], 7, 1e-6);
    // An unknown part leaves the site unbound.
    EXPECT_EQ(sites.at(3).m_pBoundPart, nullptr);
    EXPECT_NEAR(sites.at(3).m_CurrentTransform[12], 4, 1e-9);

    // The part tree: a site on a sub-part counts for the part above it.
    EXPECT_TRUE(b.body.isConvexAttachSite(turret));
    EXPECT_TRUE(b.body.isConvexAttachSite(hull));
    // The mount is a child of the hull like the turret, but the question looks down from a part,
    // not across to its siblings.
    EXPECT_FALSE(b.body.isConvexAttachSite(mount));
    EXPECT_FALSE(b.body.isConvexAttachSite(nullptr));

    // The parts move: turret turned 90 degrees about y, hull moved along x.
    TAnimationVals args;
    // Argument 1 at 0.75 is a turn of 90 degrees; argument 2 at 1 reaches the last key, 10 along
    // x.
    addAnimationVal(args, 1, 0.75f, 0);
    addAnimationVal(args, 2, 1.0f, 0);
    // This moves the parts; the sites' current transforms are brought after them by the next call,
    // so the order matters.
    ASSERT_TRUE(b.body.applyArgs(args, false));
    b.body.updateAttachSitesFromParts();
    const SAttachSite& one = sites.at(1);
    // (1, 2, 0) in the turret frame -> (0, 7, -+1), then the hull -> (10, 7, -+1).
    const float turn = turret->getLocalMatrix().m[0][2];
    ASSERT_NEAR(std::fabs(turn), 1, 1e-6);
    EXPECT_NEAR(one.m_CurrentTransform[12], 10, 1e-5);
    EXPECT_NEAR(one.m_CurrentTransform[13], 7, 1e-5);
    EXPECT_NEAR(one.m_CurrentTransform[14], turn, 1e-5);
    expectRow(one.m_CurrentTransform, 0, 0, 0, turn, "turned site");
    // Orientation follows: 90 degrees about y.
    EXPECT_NEAR(std::fabs(one.m_Orientation[1]), std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(std::fabs(one.m_Orientation[3]), std::sqrt(0.5), 1e-5);
    // An unbound site keeps its configured place.
    EXPECT_NEAR(sites.at(4).m_CurrentTransform[12], 3, 1e-9);
    EXPECT_FLOAT_EQ(sites.at(4).m_Orientation[3], 1);
}

TEST_F(BodyAttachTest, ConvexKeyNeedsACollisionImage)
{
    STextBody ship(host, ("collisionbody = " + shipShape()).c_str(), 0x1001);
    Collision::CConvexSet& image = *ship.body.getCollisionImage();
    // This turret belongs to the ship's image. The second body below names a part of the same name
    // but has no collision image to find it in.
    Collision::CConvexInstance* turret = image.instanceOf(image.getShapeSet()->findPart("turret"));
    STextBody b(host, "attach 1 { position = 1, 7, 0\n convex = turret }\n");
    EXPECT_EQ(b.body.getAttachSites().at(1).m_pBoundPart, nullptr);
    // The height stays 7 as configured; binding would have turned it into 2.
    EXPECT_NEAR(b.body.getAttachSites().at(1).m_SiteTransform[13], 7, 1e-9);
    EXPECT_FALSE(b.body.isConvexAttachSite(turret)) << "a part of another body's image";
}

TEST_F(BodyAttachTest, PartChainsEndAndUninitForgetsBoundParts)
{
    // A shape file whose parts claim each other as children: the loader
    // keeps a tree, so the chain from the turret ends.
    const std::string looped = shape_files::path(shape_files::file(
        {shape_files::box(0, "hull", 0, 0, 0, 1, 1, 1, "childid = 1\n"),
         shape_files::box(1, "turret", 0, 2, 0, 0.5, 0.5, 0.5, "childid = 0\nchildid = 1\n")}));
    STextBody b(host, ("collisionbody = " + looped + "\nattach 1 { convex = turret }\n").c_str());
    ASSERT_NE(b.body.getAttachSites().at(1).m_pBoundPart, nullptr);
    // This has to return: the turret lists both the hull and itself as children, and a walk along
    // such links would never finish.
    b.body.updateAttachSitesFromParts();
    EXPECT_TRUE(std::isfinite(b.body.getAttachSites().at(1).m_CurrentTransform[13]));
    Collision::CConvexSet& image = *b.body.getCollisionImage();
    EXPECT_TRUE(b.body.isConvexAttachSite(image.instanceOf(image.getShapeSet()->findPart("hull"))));
    b.body.uninit();
    // The site itself outlives uninit and can still be read, but its pointer into the collision
    // image is cleared.
    EXPECT_EQ(b.body.getAttachSites().at(1).m_pBoundPart, nullptr);
}
