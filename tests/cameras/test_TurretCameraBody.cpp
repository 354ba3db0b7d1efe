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
