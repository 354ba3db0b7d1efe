#include "cameras/CameraControls.h"
#include "cameras/CameraIds.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ResponseCurve.h"

#include <gtest/gtest.h>

#include <string>

using namespace SimulationSystem;

namespace
{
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
        ASSERT_EQ(path.rfind("LuaScripts/Cameras/", 0), 0u) << type;
        CFGREADER reader(shipped(path).c_str(), true, true);
        EXPECT_FALSE(reader.HasError()) << reader.GetError();
        const float narrowest = reader.GetVarFloat("MinimumFOVGrad", -1);
        const float widest = reader.GetVarFloat("MaximumFOVGrad", -1);
        const float normal = reader.GetVarFloat("DefaultFOVGrad", -1);
        EXPECT_GT(narrowest, 0) << path;
        EXPECT_LE(narrowest, normal) << path;
        EXPECT_LE(normal, widest) << path;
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
        if (!*control.curve)
            continue;
        std::string error;
        auto curve = inputinterface::CResponseCurve::load(shipped(control.curve), &error);
        ASSERT_NE(curve, nullptr) << control.curve << ": " << error;
        EXPECT_DOUBLE_EQ(curve->evaluate(0), 0) << control.curve;
        EXPECT_DOUBLE_EQ(curve->evaluate(1), 1) << control.curve;
        EXPECT_DOUBLE_EQ(curve->evaluate(-1), -1) << control.curve;
    }
}
