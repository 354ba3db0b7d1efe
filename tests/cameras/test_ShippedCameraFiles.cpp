/*
 * Reads the camera configuration and axis curve files in the data folder and checks that they
 * parse and give usable values. The paths come from getCameraConfigPath and kCameraAxisControls,
 * with the data folder put in front. The first two tests read the files directly, while the third
 * passes them through loadConfig of real camera objects. That last test compares exact settings,
 * so an edit to a data file can fail it with no change in code.
 */
#include "CameraDoubles.h"

#include "cameras/CameraControls.h"
#include "cameras/CameraExtChase.h"
#include "cameras/CameraExtFixed.h"
#include "cameras/CameraExtFree.h"
#include "cameras/CameraFlyBy.h"
#include "cameras/CameraFree.h"
#include "cameras/CameraIds.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ResponseCurve.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// The prefix already ends in a slash, so path is given relative to the data folder.
std::string shipped(const std::string& path)
{
    return std::string(GAME_TEST_FILE("/../../../data/")) + path;
}
} // namespace

TEST(ShippedCameraFiles, EveryCameraTypeHasAFileThatReadsWithItsFields)
{
    for (int type = 1; type <= CAMERA_TYPE_COUNT; ++type)
    {
        const std::string path = getCameraConfigPath(type);
        // A search from position 0 backwards can match only at the start, so the result is 0 just
        // when the path begins with this folder.
        ASSERT_EQ(path.rfind("LuaScripts/Cameras/", 0), 0u) << type;
        CFGREADER reader(shipped(path).c_str(), true, true);
        EXPECT_FALSE(reader.HasError()) << reader.GetError();
        // The default -1 exposes a missing key: without the minimum the first check fails, and
        // without one of the others the ordering breaks, as -1 is below a positive minimum.
        const float narrowest = reader.GetVarFloat("MinimumFOVGrad", -1);
        const float widest = reader.GetVarFloat("MaximumFOVGrad", -1);
        const float normal = reader.GetVarFloat("DefaultFOVGrad", -1);
        EXPECT_GT(narrowest, 0) << path;
        EXPECT_LE(narrowest, normal) << path;
        EXPECT_LE(normal, widest) << path;
        // The block is optional, but a file that has it must also give its Periods.
        if (const CFGREADER* tilt = reader.GetBlock("explosiontilt"))
            EXPECT_NE(tilt->GetVar("Periods", 2), nullptr) << path;
    }
    EXPECT_STREQ(getCameraConfigPath(0), "");
    EXPECT_STREQ(getCameraConfigPath(19), "");
}

TEST(ShippedCameraFiles, EveryAxisCurveLoads)
{
    for (const SCameraAxisControl& control : kCameraAxisControls)
    {
        // An empty curve path marks an axis without a curve file. The pointer is read here, so it
        // must not be null.
        if (!*control.curve)
            continue;
        std::string error;
        auto curve = inputinterface::CResponseCurve::load(shipped(control.curve), &error);
        ASSERT_NE(curve, nullptr) << control.curve << ": " << error;
        // Rest and both full deflections must map to themselves, whatever shape the curve has
        // between them.
        EXPECT_DOUBLE_EQ(curve->evaluate(0), 0) << control.curve;
        EXPECT_DOUBLE_EQ(curve->evaluate(1), 1) << control.curve;
        EXPECT_DOUBLE_EQ(curve->evaluate(-1), -1) << control.curve;
    }
}

TEST(ShippedCameraFiles, TheExternalAndFreeCamerasReadTheirFiles)
{
    CSettingsScope settings;
    CTestHost host;
    CTestFactory factory;
    CCameraManager manager(host, factory);
    // Declared after the manager, so the cameras are destroyed first, while the manager they point
    // to still exists.
    std::vector<std::unique_ptr<CBaseCamera>> cameras;
    // The order counts: the casts after the loop pick cameras by the indices 0, 1, 5 and 8.
    cameras.push_back(std::make_unique<CCameraExtFree>(&manager));
    cameras.push_back(std::make_unique<CCameraExtFixed>(&manager));
    cameras.push_back(std::make_unique<CCameraSight>(&manager));
    cameras.push_back(std::make_unique<CCameraFlyBy>(&manager));
    cameras.push_back(std::make_unique<CCameraFlyBy>(&manager, CAMERA_PADLOCK));
    cameras.push_back(std::make_unique<CCameraFree>(&manager));
    cameras.push_back(std::make_unique<CCameraFixed>(&manager));
    cameras.push_back(std::make_unique<CCameraDeath>(&manager));
    cameras.push_back(std::make_unique<CCameraExtChase>(&manager));
    cameras.push_back(std::make_unique<CCameraMapLimit>(&manager));
    for (auto& camera : cameras)
    {
        camera->loadConfig(shipped(getCameraConfigPath(camera->getCameraType())).c_str());
        EXPECT_TRUE(camera->isConfigured()) << camera->getCameraType();
        EXPECT_GT(camera->getMinFov(), 0) << camera->getCameraType();
        // The free camera's file has no explosion tilt.
        const bool free = camera->getCameraType() == CAMERA_FREE || camera->getCameraType() == CAMERA_FIXED ||
                          camera->getCameraType() == CAMERA_DEATH;
        // Checked both ways: a tilt on one of the three types above fails, and so does a missing
        // tilt on another.
        EXPECT_EQ(camera->getExplosionTilt() != nullptr, !free) << camera->getCameraType();
    }
    // The static_cast is not checked at run time, so each index must match the class pushed at
    // that place.
    auto* orbit = static_cast<CCameraExtFree*>(cameras[0].get());
    EXPECT_NE(orbit->getAngularShake(), nullptr);
    EXPECT_NE(orbit->getPositionShake(), nullptr);
    EXPECT_DOUBLE_EQ(orbit->getDistance(), 25);
    auto* fixed = static_cast<CCameraExtFixed*>(cameras[1].get());
    // The expected angle is -15 degrees in radians, about -0.2618.
    EXPECT_NEAR(fixed->getViewAngles()[2], -15 * 3.14159265358979 / 180, 1e-6);
    EXPECT_EQ(static_cast<CCameraFree*>(cameras[5].get())->getPosition()[1], 400);
    EXPECT_EQ(static_cast<CCameraExtChase*>(cameras[8].get())->getMaxDistance(), 3000);
}
