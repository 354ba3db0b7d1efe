// The shipped aircraft types: each loads whole, and the figures the AI flies
// it by, those of its profile ("performance": the top speeds by height, the
// best climb) and of its configuration (the least speed, "minV"), are the
// flight model's own, flown out by the physics engine's test pilot, within
// 10 %.
#include "PlaneTestHost.h"

#include "aircraft/PlaneConfig.h"

#include "collision/Convex.h"
#include "collision/ShapeSet.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/FlightEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace SimulationSystem;
using namespace aircraft_test;

class ShippedPlaneTypes : public ::testing::TestWithParam<std::pair<const char*, const char*>>
{
};

TEST_P(ShippedPlaneTypes, TheProfileAndTheLeastSpeedAreTheFlightModelsWithin10Percent)
{
    const char* type = GetParam().first;
    CFGREADER profile((shippedData() / "LuaScripts/AI" / (std::string(type) + ".txt")).c_str(), true, true);
    ASSERT_FALSE(profile.HasError()) << profile.GetError();
    SPlanePerformance performance;
    readPlanePerformance(&profile, false, performance);
    const std::string text = shippedConfig(GetParam().second);
    CFGREADER configText;
    ASSERT_TRUE(configText.ParseText(text.c_str(), text.size(), GetParam().second));
    SPlaneConfig config;
    readPlaneConfig(configText, config);
    ASSERT_EQ(config.planeClass, type);

    const int32_t number = Kestrin::CAeroplane::getPlaneType(type);
    ASSERT_GT(number, 0) << type;
    double climbSpeed = 0;
    const struct
    {
        const char* what;
        double file, model;
    } figures[] = {
        {"top speed at sea level", performance.maxAltTAS.interpolate(0),
         Kestrin::CFlightEnvelope::topSpeed(number, 0)},
        {"top speed at 3000 m", performance.maxAltTAS.interpolate(3000),
         Kestrin::CFlightEnvelope::topSpeed(number, 3000)},
        {"best climb rate", performance.maxClimbRate, Kestrin::CFlightEnvelope::bestClimb(number, climbSpeed)},
        {"best climb speed", performance.maxClimbCAS, climbSpeed},
        {"stall speed", config.limits.minV, Kestrin::CFlightEnvelope::stallSpeed(number)},
    };
    for (const auto& f : figures)
    {
        std::printf("%s: %s %.1f in the files, %.1f flown\n", type, f.what, f.file, f.model);
        EXPECT_GT(f.model, 0) << type << ": " << f.what;
        EXPECT_LT(std::fabs(f.file - f.model), 0.1 * f.model) << type << ": " << f.what;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedTypes, ShippedPlaneTypes,
                         ::testing::Values(std::make_pair("Pipit", "pipit"), std::make_pair("Heron", "heron"),
                                           std::make_pair("Shrike", "shrike"), std::make_pair("Curlew", "curlew")),
                         [](const auto& info) { return std::string(info.param.first); });

// Every shipped type loads whole: its configuration, hit model, named-part
// table, wheel rows, guns and cockpit, with no report.
TEST_P(ShippedPlaneTypes, TheShippedConfigurationLoadsWithoutAReport)
{
    CReports reports;
    CDamageHost host;
    SPlane plane(host, shippedConfig(GetParam().second));
    ASSERT_TRUE(plane.initialised);
    ASSERT_TRUE(plane->initKestrin());
    EXPECT_EQ(plane->getPlaneType(), Kestrin::CAeroplane::getPlaneType(GetParam().first));
    EXPECT_FALSE(plane->getCollisionMap().empty());
    EXPECT_GT(plane->getNumWheels(), 0);
    for (int i = 0; i < 50; ++i)
        plane->simulate(0.02f);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.size() << " reports, the first: " << reports.texts.front();
}

// The hit model's faces all face out of their parts, as the collision format
// has them: a round's hit on one tells the way in from the way out.
TEST_P(ShippedPlaneTypes, EveryFaceOfTheHitModelFacesOutOfItsPart)
{
    Collision::CShapeSet shapes;
    const std::string path = (shippedData() / "graphics/Planes" / (std::string(GetParam().first) + ".col")).string();
    ASSERT_TRUE(shapes.load(nullptr, nullptr, path.c_str())) << path;
    ASSERT_FALSE(shapes.parts().empty());
    for (const Collision::CConvex* part : shapes.parts())
    {
        const auto& vertices = part->vertices();
        ASSERT_FALSE(vertices.empty()) << part->getName();
        Collision::Vec3f centre(0, 0, 0);
        for (const Collision::Vec3f& v : vertices)
            centre = centre + v;
        centre = centre * (1.0f / static_cast<float>(vertices.size()));
        for (const Collision::SConvexFace& face : part->faces())
            EXPECT_GT(face.normal.dot(vertices[static_cast<size_t>(face.a)] - centre), 0) << part->getName();
    }
}

// A rifle round goes through each shipped type's skin (fabric or light
// alloy, worth less than the 3 mm of steel the round pierces at its slowest)
// to the parts inside, each of which names its own material's cost and is a
// part of the hit model.
TEST_P(ShippedPlaneTypes, ARifleRoundGoesThroughTheSkinToThePartsInsideWhichCostTheirOwnMaterial)
{
    CDamageHost host;
    SPlane plane(host, shippedConfig(GetParam().second));
    ASSERT_TRUE(plane.initialised);
    EXPECT_LT(plane->getDefaultEnergyLoss().m_fArmor, 3.0f) << "the skin stops a rifle round";
    EXPECT_GT(plane->getDefaultEnergyLoss().m_fArmor, 0.0f);
    ASSERT_FALSE(plane->getEnergyLossMap().empty()) << "no part inside costs its own material";
    Collision::CShapeSet shapes;
    const std::string path = (shippedData() / "graphics/Planes" / (std::string(GetParam().first) + ".col")).string();
    ASSERT_TRUE(shapes.load(nullptr, nullptr, path.c_str())) << path;
    for (const auto& [name, loss] : plane->getEnergyLossMap())
    {
        EXPECT_NE(shapes.findPart(name), nullptr) << name << " is no part of the hit model";
        EXPECT_GT(loss.m_fSecond, 0.0f) << name;
    }
}
