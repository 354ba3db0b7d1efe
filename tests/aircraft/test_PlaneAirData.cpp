// What the AI and the other objects ask an aircraft about itself: air data
// of an own aircraft from its aeroplane and of a copy from its replicated
// state, attitude and the render state that follows the aeroplane, the
// performance tables, engines, the sound band of the guns, the pilot's
// bytes, hit materials and the normal random numbers.
#include "PlaneCrew.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneMessages.h"

#include "objects/TypeCodes.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
constexpr double kDegrees = 57.29577951308232;

// A network copy placed by the test: its body state as the replication
// would give it.
class CPlacedCopy : public CPlane
{
public:
    using CPlane::CPlane;
    void place(const double position[3], const float velocity[3])
    {
        SBodyState& s = getWriteRecord().m_State;
        for (int k = 0; k < 3; ++k)
        {
            s.m_Position[k] = position[k];
            getReplicaMotion().m_SmoothedVelocity[k] = velocity[k];
        }
        computeLocalTransform();
        updateWorldTransforms();
    }
};

class PlaneAirDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
        ASSERT_TRUE(crew.board(*plane.plane, false));
    }
    void TearDown() override
    {
        plane->detachChild(&crew);
        const float calm[3] = {0, 0, 0};
        plane->getAtmosphere()->setWind(calm);
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            plane->simulate(0.02f);
            plane->updateWorldTransforms();
        }
    }

    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit")};
    CCrewPerson crew{host, 0x3000, true};
};
} // namespace

TEST_F(PlaneAirDataTest, AnOwnAircraftAnswersFromItsAeroplaneAndItsBodyFollowsIt)
{
    CReports reports;
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    // In calm air the nose stands above the air path by the aeroplane's
    // angle of attack.
    const double start[3] = {300, 1000, -200};
    aeroplane.setInTheFlight(start, 0, 60);
    tick();
    double alpha = 0, beta = 0;
    aeroplane.calcAnglesOfAttackAndSlipInCoG(alpha, beta);
    EXPECT_NEAR(plane->getAngleOfAttack(), alpha * kDegrees, 0.05);
    EXPECT_NEAR(plane->getPitch(), plane->getAngleOfAttack(), 0.3) << "level flight";

    const float wind[3] = {0, 0, 5};
    plane->getAtmosphere()->setWind(wind);
    aeroplane.setInTheFlight(start, 0, 60);
    tick();

    // The render state follows the aeroplane: position and nose.
    const double* at = aeroplane.getPointerToDynamicBody()->getPosition();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(plane->getPosition()[k], at[k], 1e-6) << k;
    float nose[3];
    plane->getHeadingVector(nose);
    const Kestrin::Vec3 forward = aeroplane.getPointerToDynamicBody()->toWorld(Kestrin::Vec3(1, 0, 0));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(nose[k], forward[k], 1e-5) << k;

    // Air data: the instruments' airspeeds, the aeroplane's vectors.
    const float tas = plane->getTAS();
    EXPECT_NEAR(tas, aeroplane.getVectorTAS_wcs().length(), 0.01);
    EXPECT_LT(plane->getEAS(), tas) << "thinner air at 1000 m";
    EXPECT_NEAR(plane->calcTAS(1000, plane->getEAS()), tas, 0.3);
    float v[3];
    plane->getWindSpeed_wcs(v);
    EXPECT_FLOAT_EQ(v[2], 5);
    EXPECT_NEAR(plane->getWind(), 5, 1e-6);
    plane->getTrueAirSpeed_ocs(v);
    EXPECT_NEAR(v[0], aeroplane.getVectorTAS_ocs()[0], 1e-4);

    // The air path turned by the cross wind: atan(5 / 60) to the right.
    float ground[3];
    plane->getVelocity_ocs(ground);
    EXPECT_NEAR(plane->getAirPathAngle(), std::atan2(5.0, ground[0]) * kDegrees, 0.05);
    EXPECT_NEAR(plane->getFoldedHeading(), plane->getAirPathAngle(), 1e-4) << "within a float's precision at 90";
    EXPECT_NEAR(plane->getYaw(), 0, 0.05) << "weathervaning a little";
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(PlaneAirDataTest, AirDataOutsideTheAtmosphereOfTheTablesIsReported)
{
    CReports reports;
    EXPECT_EQ(plane->calcTAS(11001, 50), 0);
    EXPECT_EQ(plane->calcTAS(-431, 50), 0);
    EXPECT_EQ(plane->calcTAS(std::nan(""), 50), 0);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::calcTAS: ASSERTE!"), 3u);
    EXPECT_DOUBLE_EQ(plane->calcTAS(0, 50), 50) << "sea level";
}

TEST(PlaneAirData, WithoutAnAeroplaneAQueryReportsTheModelNameThenItselfAndAnswersZero)
{
    CDamageHost host;
    SPlane plane(host, shippedConfig("pipit"));
    CReports reports;
    EXPECT_EQ(plane->getTAS(), 0);
    ASSERT_EQ(reports.texts.size(), 2u);
    EXPECT_EQ(reports.texts[0], "SimulationSystem::CPlane::getModelName: The pointer to the Airplane is NULL!\n\n"
                                "Airplane class name: \"Pipit\" (result 16)");
    EXPECT_EQ(reports.texts[1], "SimulationSystem::CPlane::getTAS: The pointer to the Aeroplane or is Instrument "
                                "NULL!\n\nAirplane model name: \"Pipit\" (result 16)");
    float v[3] = {1, 1, 1};
    plane->getTrueAirSpeed_wcs(v);
    EXPECT_EQ(v[0] + v[1] + v[2], 0);
    EXPECT_EQ(reports.countOf("getTrueAirSpeed_wcs: The pointer to the Aeroplane is NULL!"), 1u);
    EXPECT_TRUE(plane->getGearDnCommand()) << "no aeroplane: gear down";
    EXPECT_TRUE(plane->getOpenCanopyCommand());
    EXPECT_EQ(plane->getPilotFlag0(), 0);
}

TEST(PlaneAirData, ACopyDerivesItsAirDataFromItsReplicatedStateAndTheAtmosphere)
{
    CDamageHost host;
    CFGREADER reader;
    const std::string text = shippedConfig("pipit");
    reader.ParseText(text.data(), text.size(), "Plane.txt");
    CPlacedCopy copy(0x1400, 77, &host);
    copy.setNetReplica();
    ASSERT_TRUE(copy.init(&reader, SObjectAttr{}));
    const float wind[3] = {3, 0, -4};
    copy.getAtmosphere()->setWind(wind);
    const double at[3] = {0, 3000, 0};
    const float velocity[3] = {60, 0, 0};
    copy.place(at, velocity);

    CReports reports;
    float tas[3], eas[3], w[3];
    copy.getWindSpeed_wcs(w);
    EXPECT_FLOAT_EQ(w[0], 3);
    EXPECT_FLOAT_EQ(w[2], -4);
    copy.getTrueAirSpeed_wcs(tas);
    EXPECT_FLOAT_EQ(tas[0], 57);
    EXPECT_FLOAT_EQ(tas[2], 4);
    EXPECT_FLOAT_EQ(copy.getTAS(), std::sqrt(57.0f * 57.0f + 16.0f));
    EXPECT_FLOAT_EQ(copy.getWind(), 5);
    copy.getEquivalentAirSpeed_wcs(eas);
    const float ratio = std::sqrt(Kestrin::CAtmosphere::calcSimpleAirDensity(3000) / Kestrin::g_AirDensity);
    EXPECT_NEAR(eas[0], 57 * ratio, 1e-3);
    EXPECT_NEAR(copy.getEAS(), copy.getTAS() * ratio, 1e-3);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    copy.getAtmosphere()->setWind(std::array<float, 3>{0, 0, 0}.data());
    copy.uninit();
}

TEST(PlaneAirData, FoldedHeadingSectorsAndTables)
{
    CDamageHost host;
    SPlane plane(host, shippedConfig("pipit") + "\nSectorLimits = -30, 30, -10, 20\n");
    // The default climb table: below its first point and not a number give
    // the first value, between points the straight line, past the last the last.
    SPlanePerformance defaults;
    CFGREADER profile;
    const std::string text = "performance { }\n";
    profile.ParseText(text.data(), text.size(), "Profile.txt");
    readPlanePerformance(&profile, false, defaults);
    const struct
    {
        float altitude, climb;
    } climbs[] = {{0, 0}, {100, 15}, {300, 37.5f}, {5000, 660}, {-10, 0}, {std::nanf(""), 0}};
    for (const auto& c : climbs)
        EXPECT_FLOAT_EQ(defaults.climbTime.interpolate(c.altitude), c.climb) << c.altitude;
    EXPECT_FLOAT_EQ(defaults.maxAltTAS.interpolate(0), 179);
    EXPECT_FLOAT_EQ(defaults.maxAltTAS.interpolate(4500), 210);
    EXPECT_FLOAT_EQ(plane->getClimbTime(-10), plane->getClimbTime(0));
    EXPECT_FLOAT_EQ(plane->getTurnOptimalCAS(1e6f), plane->getPerformance().turnOptimalCASAlt.interpolate(1e6f));

    // The sector: ahead visible, 25 deg right and 30 up hidden, 40 right visible.
    auto direction = [](double azimuth, double elevation) {
        const double a = azimuth / kDegrees, e = elevation / kDegrees;
        return std::array<float, 3>{static_cast<float>(std::cos(e) * std::cos(a)), static_cast<float>(std::sin(e)),
                                    static_cast<float>(std::cos(e) * std::sin(a))};
    };
    EXPECT_TRUE(plane->checkSectorLimits(direction(0, 0).data()));
    EXPECT_FALSE(plane->checkSectorLimits(direction(25, 30).data()));
    EXPECT_TRUE(plane->checkSectorLimits(direction(40, 30).data()));
    SPlane open(host, shippedConfig("pipit"), false, 101, 0x1500);
    EXPECT_TRUE(open->checkSectorLimits(direction(25, 30).data())) << "no limits";
}

TEST_F(PlaneAirDataTest, EnginesOutOfRangeAndTheGunSoundBands)
{
    CReports reports;
    ASSERT_EQ(plane->getNumEngines(), 1);
    for (int32_t outside : {0, 2})
    {
        EXPECT_EQ(plane->getEngineState(outside), -1);
        EXPECT_EQ(plane->getEngineParameter(outside), 0);
        EXPECT_EQ(plane->getAirscrewRotation(outside), 0);
        EXPECT_EQ(plane->getEngineThrottle(outside), 0);
        EXPECT_FALSE(plane->isEngineAECSSwitchOn(outside));
    }
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_EQ(plane->getPointerToAirscrew(2), nullptr);
    ASSERT_EQ(reports.texts.size(), 1u);
    EXPECT_EQ(reports.texts[0], "SimulationSystem::CPlane::getPointerToAirscrew: The number of Airscrew is out of "
                                "range: [1...1]! numAirscrew = 2\nAirplane model name: \"Pipit\" (result 21)");
    EXPECT_NE(plane->getPointerToAirscrew(1), nullptr);
    plane->getAeroplane()->getPointerToEngine(0)->setRunning(0.8);
    EXPECT_EQ(plane->getEngineState(1), 1);
    EXPECT_GT(plane->getEngineParameter(1), 600);
    EXPECT_NEAR(plane->getEngineThrottle(1), 0.8, 1e-9);
    plane->getAeroplane()->getPointerToEngine(0)->getPointerToAECS()->setSwitchValue(0.6);
    EXPECT_TRUE(plane->isEngineAECSSwitchOn(1));

    const struct
    {
        double rate;
        uint32_t band, expected;
    } bands[] = {
        {350, 1, 1}, // a neighbour not far enough past the midpoint: 57 <= 0.75 x 90
        {400, 1, 2}, // 107 > 67.5
        {460, 1, 3}, // two bands away: at once
        {900, 0, 5}, {200, 3, 0}, {259, 2, 1}, // ties go to the higher band
        {300, 1, 1},
    };
    for (const auto& b : bands)
    {
        uint32_t band = b.band;
        EXPECT_EQ(CPlane::selectFireRateSoundBand(b.rate, band), b.expected) << b.rate;
        EXPECT_EQ(band, b.expected) << b.rate;
    }
}

TEST_F(PlaneAirDataTest, PilotBytesControlsAndAmmunition)
{
    plane->setPilotAutomationSwitch(3, true);
    plane->setPilotFlag17(1);
    EXPECT_EQ(plane->getPilotAutomationSwitch3(), 1);
    EXPECT_EQ(plane->getPilotFlag0(), 1) << "the master flag";
    EXPECT_EQ(plane->getPilotAutomationFlag17(), 1);
    EXPECT_EQ(plane->getPilotFlag9(), 0);

    Kestrin::CPilot& pilot = *plane->getPilot();
    EXPECT_TRUE(plane->getGearDnCommand());
    pilot.gearUpCommand();
    EXPECT_FALSE(plane->getGearDnCommand());
    EXPECT_EQ(plane->getFlapsCommand(), 0);
    pilot.flapsDnCommand(true);
    EXPECT_EQ(plane->getFlapsPositionCommand(), 1);
    EXPECT_EQ(plane->getFlapsCommand(), 1) << "on the way down";
    pilot.switchLandingLightsCommand();
    EXPECT_EQ(plane->getLandingLights(), 1);
    EXPECT_EQ(plane->getNavigationLights(), 0);
    EXPECT_EQ(plane->getAttackSirenState(), 0);
    EXPECT_EQ(plane->getAmmoCount(), 0) << "no belts loaded";
    EXPECT_EQ(plane->getNumBombBays(), 0u);
    EXPECT_EQ(plane->getSignalFlaresCount(4), -1);
}

TEST_F(PlaneAirDataTest, HitMaterialsTakeTheirInFlightKindsWhileFlying)
{
    CReports reports;
    // The Pipit's hit model: the wing skin is metal, the tail fabric, the
    // tyre is a part of its own.
    std::string metal, misc;
    for (const auto& [name, part] : plane->getCollisionMap())
    {
        if (metal.empty() && name[0] != '~' && (part.materialType == 1 || part.materialType == 2) &&
            part.materialType2 == 0)
            metal = name;
        if (misc.empty() && name[0] != '~' && part.materialType >= 3 && part.materialType <= 7 &&
            part.materialType2 == 0)
            misc = name;
    }
    ASSERT_FALSE(metal.empty());
    ASSERT_FALSE(misc.empty());
    SHitPart metalPart, miscPart;
    metalPart.m_pName = metal.c_str();
    miscPart.m_pName = misc.c_str();
    EXPECT_FALSE(plane->getAeroplane()->isInFlight());
    EXPECT_EQ(plane->getSurfaceType(&metalPart), MT_METAL);
    EXPECT_EQ(plane->getMaterialType(&miscPart, nullptr), MT_MISC);
    const double start[3] = {0, 1000, 0};
    plane->getAeroplane()->setInTheFlight(start, 0, 60);
    ASSERT_TRUE(plane->getAeroplane()->isInFlight());
    EXPECT_EQ(plane->getSurfaceType(&metalPart), MT_INFLIGHT_METAL);
    EXPECT_EQ(plane->getSurfaceType(&miscPart), MT_INFLIGHT_MISC);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();

    // A convex the hit model does not have: reported, and of no material.
    SHitPart unknown;
    unknown.m_pName = "Nowhere";
    EXPECT_EQ(plane->getSurfaceType(&unknown), MT_INFLIGHT_MISC);
    EXPECT_EQ(reports.countOf("getSurfaceType: The type of material is undefined!"), 1u);

    // A copy is in flight while its owner says it is off the ground.
    CDamageHost copyHost;
    SPlane copy(copyHost, shippedConfig("pipit"), true);
    EXPECT_EQ(copy->getSurfaceType(&metalPart), MT_INFLIGHT_METAL);
    copy->setNetOnGround(true);
    EXPECT_EQ(copy->getSurfaceType(&metalPart), MT_METAL);
}

TEST(PlaneAirData, GaussianNumbersRepeatFromTheSameState)
{
    uint32_t a = 12345, b = 12345;
    float second = 0, again = 0;
    const float first = gaussianRandom(a, &second);
    EXPECT_EQ(gaussianRandom(b, &again), first);
    EXPECT_EQ(again, second);
    EXPECT_EQ(a, b);
    // The stored state is the second of the last two generator steps.
    uint32_t s = 12345;
    uint32_t u1 = 0, u2 = 0;
    do
    {
        u1 = s = s * 1664525u + 1013904223u;
        u2 = s = s * 1664525u + 1013904223u;
        const float x1 = static_cast<float>(static_cast<int32_t>(u1)), x2 = static_cast<float>(static_cast<int32_t>(u2));
        if ((x1 * x1 + x2 * x2) * 0x1p-62f <= 1)
            break;
    } while (true);
    EXPECT_EQ(a, u2);
    // Many draws: mean near 0, variance near 1.
    double sum = 0, squares = 0;
    uint32_t state = 7;
    for (int i = 0; i < 20000; ++i)
    {
        const double x = gaussianRandom(state);
        sum += x;
        squares += x * x;
    }
    EXPECT_NEAR(sum / 20000, 0, 0.03);
    EXPECT_NEAR(squares / 20000, 1, 0.05);
}
