/*
 * Exercises the turret and visor camera bodies: the settings read at init, the questions they pass
 * on to their parent, and the viewpoint pose they write for rendering. A small mount class plays
 * the parent, being at once a body, a turret mount and a visor carrier, and the tests change its
 * public fields between calls. A camera is linked either by setParent, which is given no site, or
 * by attachChild, which is given the id of a declared site. The pose test uses the second way
 * because the expected pose is relative to the site's frame.
 */
#include "cameras/TurretCameraBody.h"

#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "tests/objects/TestHost.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace SimulationSystem;

TEST(TurretCameraBody, KeysDefaultsAndTypes)
{
    CTestHost host;
    CFGREADER empty;
    CTurretCamera camera(0x10, 1u, &host);
    // The reader holds no keys, so the values checked below are the defaults.
    ASSERT_TRUE(camera.init(&empty, SObjectAttr{}));
    EXPECT_EQ(camera.getType(), GOT_TURRETCAMERA);
    // The factor is pi / 180, so the default of 20 degrees is expected as about 0.349 radians.
    EXPECT_NEAR(camera.getMinimumFov(), 20 * 0.017453292f, 1e-6f);
    EXPECT_NEAR(camera.getMaximumFov(), 120 * 0.017453292f, 1e-6f);
    EXPECT_TRUE(camera.isRotationEnabled());
    EXPECT_TRUE(camera.followsTurretSight());

    CFGREADER reader;
    // The values differ from the turret camera's defaults seen above: 10 instead of 20 degrees,
    // and the sight not followed.
    const char* text = "HMDSingleEye = 0\nMinimumFOVGrad = 10\nFollowTurretSight = 0\n";
    reader.ParseText(text, std::strlen(text), "visor.txt");
    CVisorCamera visor(0x11, 1u, &host);
    ASSERT_TRUE(visor.init(&reader, SObjectAttr{}));
    EXPECT_EQ(visor.getType(), GOT_VISORCAMERA);
    EXPECT_FALSE(visor.isHmdSingleEye());
    EXPECT_NEAR(visor.getMinimumFov(), 10 * 0.017453292f, 1e-6f);
    EXPECT_FALSE(visor.followsTurretSight());
    camera.uninit();
    visor.uninit();
}

TEST(TurretCameraBody, TheCarrierListsItsVisorCamerasInOrder)
{
    CTestHost host;
    // The camera c is never added and stands for one the carrier does not know.
    CVisorCamera a(0x10, 1u, &host), b(0x11, 1u, &host), c(0x12, 1u, &host);
    CVisorCameraCarrier carrier;
    EXPECT_TRUE(carrier.isNoVisorCameraWhenOpened());
    EXPECT_EQ(carrier.nextVisorCamera(nullptr), nullptr);
    carrier.addVisorCamera(&a);
    carrier.addVisorCamera(&b);
    // Indices count from 1, which leaves 0 to mean that the camera is not in the list.
    EXPECT_EQ(carrier.findVisorIndex(&b), 2);
    EXPECT_EQ(carrier.findVisorIndex(&c), 0);
    // Stepping does not wrap: after the last camera comes null. A camera that is not in the list,
    // such as c, leads to the first one.
    EXPECT_EQ(carrier.nextVisorCamera(&a), &b);
    EXPECT_EQ(carrier.nextVisorCamera(&b), nullptr);
    EXPECT_EQ(carrier.nextVisorCamera(&c), &a);
    carrier.removeVisorCamera(&a);
    // Removing a moves b from 2 to 1, so an index must not be kept across a removal.
    EXPECT_EQ(carrier.findVisorIndex(&b), 1);
    CFGREADER reader;
    // The length 28 is the key's 23 letters, the four characters of " = 0" and the line end. It
    // has to change with the text.
    reader.ParseText("NoVisorCameraWhenOpened = 0\n", 28, "t.txt");
    carrier.readCarrierConfig(&reader);
    EXPECT_FALSE(carrier.isNoVisorCameraWhenOpened());
    EXPECT_FALSE(carrier.isVisorViewDenied());
}

namespace
{
// A turret as its sights see it: look lock and single eye of its current
// sight, and a visor carrier part with its own lock.
class CSightMount : public CPhysicsBody, public ITurretCameraMount, public CVisorCameraCarrier
{
public:
    explicit CSightMount(CTestHost* host) : CPhysicsBody(0x20, 1u, host, GOT_VEHICLE_TURRET) {}
    bool isTurretCameraDenied() override { return false; }
    bool isSightLookLocked() const override { return sightLocked; }
    bool isSightSingleEye() const override { return singleEye; }
    bool isLookLocked() override { return visorLocked; }
    // The frame is copied even without a sight, so the caller has to go by the return value.
    bool getCurrentSightFrame(float frame[16]) const override
    {
        std::copy(sightFrame, sightFrame + 16, frame);
        return hasSight;
    }
    // A site for the viewpoint: 1 m up, turned a quarter about the vertical.
    void declareSite(int32_t id)
    {
        CFGREADER sites;
        const std::string text = "attach " + std::to_string(id) + " { position = 0, 1, 0; rotation = 90, 0, 0 }\n";
        sites.ParseText(text.data(), text.size(), "sites.txt");
        SObjectAttr attributes;
        attributes.m_Flags0 = ATTR_NO_ATTACHED_OBJECTS;
        // The text holds a single block, so index 0 is the site just written.
        loadAttachBlock(sites.GetBlock(0), attributes);
    }
    bool hasSight = false;
    float sightFrame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The two locks start with opposite values, so a camera that asks for the wrong one gets the
    // wrong answer.
    bool sightLocked = true;
    bool singleEye = true;
    bool visorLocked = false;
};
} // namespace

TEST(TurretCameraBody, ASightAsksItsTurretAndReportsNothingOnceDetached)
{
    CTestHost host;
    CSightMount turret(&host);
    CTurretCamera sight(0x12, 1u, &host);
    sight.setParent(&turret);
    EXPECT_EQ(sight.getMount(), &turret);
    // rightEye starts false and is expected to be true, so the call has to write it.
    bool valid = true, rightEye = false;
    EXPECT_TRUE(sight.getEyeSettings(valid, rightEye));
    EXPECT_TRUE(valid);
    EXPECT_TRUE(rightEye);
    EXPECT_TRUE(sight.isLookLocked());
    // The lock is asked for on each call and not remembered, so the change shows at once.
    turret.sightLocked = false;
    EXPECT_FALSE(sight.isLookLocked());
    EXPECT_FLOAT_EQ(sight.getZoomInput(valid), 0.0f);
    EXPECT_FALSE(valid) << "no crew bot with the zoom control";

    // The turret locks the look again before the link is cut, so the false expected below comes
    // from the missing parent and not from the turret's answer.
    turret.sightLocked = true;
    sight.clearParent();
    EXPECT_EQ(sight.getMount(), nullptr);
    // The zoom query left valid false; it is set to true so that the next call has to clear it.
    valid = true;
    EXPECT_FALSE(sight.getEyeSettings(valid, rightEye));
    EXPECT_FALSE(valid);
    EXPECT_FALSE(sight.isLookLocked());
    sight.getZoomInput(valid);
    EXPECT_FALSE(valid);
}

TEST(TurretCameraBody, AVisorAsksItsCarrierAndAlwaysGivesItsOwnEyeSetting)
{
    CTestHost host;
    CSightMount turret(&host);
    CFGREADER reader;
    const char* text = "HMDSingleEye = 0\n";
    reader.ParseText(text, std::strlen(text), "visor.txt");
    CVisorCamera visor(0x13, 1u, &host);
    ASSERT_TRUE(visor.init(&reader, SObjectAttr{}));
    bool valid = false, rightEye = false;
    // The setting comes from the visor's own configuration, so it is valid with no parent, whereas
    // a detached turret camera reports its eye settings as not valid.
    EXPECT_FALSE(visor.getEyeSettings(valid, rightEye));
    EXPECT_TRUE(valid) << "even without a carrier";
    visor.setParent(&turret);
    EXPECT_EQ(visor.getCarrier(), &turret);
    // The mount's sightLocked is true at this point, so false shows that visorLocked was the one
    // read.
    EXPECT_FALSE(visor.isLookLocked()) << "the carrier's lock, not the sight's";
    turret.visorLocked = true;
    EXPECT_TRUE(visor.isLookLocked());
    // visorLocked stays true, so the false below comes from the lost parent.
    visor.clearParent();
    EXPECT_FALSE(visor.isLookLocked());
    visor.uninit();
}

TEST(TurretCameraBody, TheViewpointFollowsTheTurretsCurrentSightInItsSitesFrame)
{
    CTestHost host;
    CSightMount turret(&host);
    // The site has to exist before attachChild can refer to it by its id.
    turret.declareSite(4);
    CTurretCamera sight(0x12, 1u, &host);
    ASSERT_TRUE(turret.attachChild(&sight, 4));
    const SAttachSite* site = turret.getAttachSite(&sight);
    ASSERT_NE(site, nullptr);
    // The site's axes are in rows 0 to 2 and its origin is at 12 to 14, both in the turret's
    // frame. The expected values below are built from them.
    const double* r = site->m_SiteTransform;

    // Without a current sight the viewpoint stays on its site.
    SBodyRenderRecord record;
    sight.fillChildRenderState(record);
    // A zero position and a quaternion (x, y, z, w) with w = 1 are the identity pose, which means
    // the site itself.
    EXPECT_EQ(record.m_State.m_Position[1], 0);
    EXPECT_EQ(record.m_State.m_Orientation[3], 1);

    // The sight 2 m ahead and 1.5 m up in the turret, looking along the
    // turret's side axis.
    turret.hasSight = true;
    // By rows: forward (0, 0, 1), up (0, 1, 0), side (-1, 0, 0) and origin (2, 1.5, 0).
    const float frame[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 2, 1.5f, 0, 1};
    std::copy(frame, frame + 16, turret.sightFrame);
    sight.fillChildRenderState(record);
    for (int i = 0; i < 3; ++i)
    {
        // The offset from the site's origin is projected on each site axis. With the site 1 m up
        // the offset is (2, 0.5, 0), and its share along the vertical axis is 0.5.
        double expected = 0;
        for (int k = 0; k < 3; ++k)
            expected += (frame[12 + k] - r[12 + k]) * r[i * 4 + k];
        EXPECT_NEAR(record.m_State.m_Position[i], expected, 1e-6) << i;
    }
    // The site's frame composed with the pose gives the sight's frame back.
    const float* q = record.m_State.m_Orientation;
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // The rotation matrix of a unit quaternion, row by row; row i is taken as axis i of the
    // viewpoint in the site's frame.
    const double pose[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w),
                            2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                            2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            double v = 0;
            // The pose stands on the left and the site on the right, which takes axis i from the
            // site's frame into the turret's. The other order would give a different rotation.
            for (int k = 0; k < 3; ++k)
                v += pose[i * 3 + k] * r[k * 4 + j];
            EXPECT_NEAR(v, frame[i * 4 + j], 1e-5) << i << j;
        }

    // "FollowTurretSight" off, or a visor: the site itself.
    CFGREADER reader;
    const char* text = "FollowTurretSight = 0\n";
    reader.ParseText(text, std::strlen(text), "sight.txt");
    // The turret still reports a sight, so the site is expected here because of the setting alone.
    ASSERT_TRUE(sight.init(&reader, SObjectAttr{}));
    sight.fillChildRenderState(record);
    EXPECT_EQ(record.m_State.m_Position[0], 0);
    CVisorCamera visor(0x13, 1u, &host);
    turret.declareSite(5);
    ASSERT_TRUE(turret.attachChild(&visor, 5));
    visor.fillChildRenderState(record);
    EXPECT_EQ(record.m_State.m_Position[0], 0);
    // Locals are destroyed in reverse order, the visor and the sight before the turret, so both
    // are detached while all three still exist.
    turret.detachChild(&visor);
    turret.detachChild(&sight);
}
