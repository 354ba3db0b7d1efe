#include "cameras/TurretCameraBody.h"

#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "tests/objects/TestHost.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

TEST(TurretCameraBody, KeysDefaultsAndTypes)
{
    CTestHost host;
    CFGREADER empty;
    CTurretCamera camera(0x10, 1u, &host);
    ASSERT_TRUE(camera.init(&empty, SObjectAttr{}));
    EXPECT_EQ(camera.getType(), GOT_TURRETCAMERA);
    EXPECT_NEAR(camera.getMinimumFov(), 20 * 0.017453292f, 1e-6f);
    EXPECT_NEAR(camera.getMaximumFov(), 120 * 0.017453292f, 1e-6f);
    EXPECT_TRUE(camera.isRotationEnabled());
    EXPECT_TRUE(camera.followsTurretSight());

    CFGREADER reader;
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
    CVisorCamera a(0x10, 1u, &host), b(0x11, 1u, &host), c(0x12, 1u, &host);
    CVisorCameraCarrier carrier;
    EXPECT_TRUE(carrier.isNoVisorCameraWhenOpened());
    EXPECT_EQ(carrier.nextVisorCamera(nullptr), nullptr);
    carrier.addVisorCamera(&a);
    carrier.addVisorCamera(&b);
    EXPECT_EQ(carrier.findVisorIndex(&b), 2);
    EXPECT_EQ(carrier.findVisorIndex(&c), 0);
    EXPECT_EQ(carrier.nextVisorCamera(&a), &b);
    EXPECT_EQ(carrier.nextVisorCamera(&b), nullptr);
    EXPECT_EQ(carrier.nextVisorCamera(&c), &a);
    carrier.removeVisorCamera(&a);
    EXPECT_EQ(carrier.findVisorIndex(&b), 1);
    CFGREADER reader;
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
    bool valid = true, rightEye = false;
    EXPECT_TRUE(sight.getEyeSettings(valid, rightEye));
    EXPECT_TRUE(valid);
    EXPECT_TRUE(rightEye);
    EXPECT_TRUE(sight.isLookLocked());
    turret.sightLocked = false;
    EXPECT_FALSE(sight.isLookLocked());
    EXPECT_FLOAT_EQ(sight.getZoomInput(valid), 0.0f);
    EXPECT_FALSE(valid) << "no crew bot with the zoom control";

    turret.sightLocked = true;
    sight.clearParent();
    EXPECT_EQ(sight.getMount(), nullptr);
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
    EXPECT_FALSE(visor.getEyeSettings(valid, rightEye));
    EXPECT_TRUE(valid) << "even without a carrier";
    visor.setParent(&turret);
    EXPECT_EQ(visor.getCarrier(), &turret);
    EXPECT_FALSE(visor.isLookLocked()) << "the carrier's lock, not the sight's";
    turret.visorLocked = true;
    EXPECT_TRUE(visor.isLookLocked());
    visor.clearParent();
    EXPECT_FALSE(visor.isLookLocked());
    visor.uninit();
}
