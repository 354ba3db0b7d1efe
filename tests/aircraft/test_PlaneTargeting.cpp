// The impact predictions of the aircraft's stores: a bomb's fall, the bomb
// sight's solution and its easing, a rocket's flight, and what the player's
// aiming aids are shown.
#include "GunTestHost.h"

#include "aircraft/PlanePayload.h"

#include "ballistics/Ballistics.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/DynamicBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
constexpr const char* kBombStore = "Stores/Bomb.txt";
constexpr const char* kRocketStore = "Stores/Rocket.txt";
constexpr double g = Kestrin::g_SeaLevelGravitation;

// A bomb on slot 0 pushed 1 m straight down out of its holder, a rocket on
// slot 1 without a push; neither has drag, the rocket no thrust, so both
// fall as in a vacuum.
constexpr const char* kStores = R"(
attach 30 { position = 0, -0.5, 0 }
attach 31 { position = 1, -0.5, 0 }
BombHolder 0 { AttachIdx = 30; AttachPos = 0, -0.5, 0; PushRange = 0, -1, 0 }
BombHolder 1 { AttachIdx = 31; AttachPos = 1, -0.5, 0 }
Ammunition 1 {
    name = "Bomb and rocket"
    GunAmmunition0 = 0
    GunAmmunition1 = 0
    Bomb0 = 0, "Stores/Bomb.txt"
    Bomb1 = 1, "Stores/Rocket.txt"
}
)";

class CSightHost : public CGunHost
{
public:
    const SSightSettings& getSightSettings() const override { return sight; }
    SSightSettings sight;
};

struct STargetingPlane : SArmedPlane
{
    STargetingPlane(CSightHost& host, const std::string& rocketKeys = "")
        : SArmedPlane(host, withStores(host, rocketKeys))
    {
        plane->setPayloadVariant(1);
        plane->setBombTargetingEnabled(1);
        plane->setImpactMarkersEnabled(1);
        plane->setPlayerAboard(true);
        plane->storesStep(0.02); // the stores hang on
    }
    static std::string withStores(CSightHost& host, const std::string& rocketKeys)
    {
        host.setConfig(kBombStore, "class_name = CBallistics\nobject_name = Bomb\nMass = 50\nR = 0\n");
        host.setConfig(kRocketStore, ("class_name = CRocket\nobject_name = Rocket\nMass = 10\nR = 0\n"
                                      "EngineThrust = 0\n" + rocketKeys)
                                         .c_str());
        host.makers[kBombStore] = [&host](int32_t gid) { return std::make_unique<CBallistics>(gid, 0, &host); };
        host.makers[kRocketStore] = [&host](int32_t gid) { return std::make_unique<CRocket>(gid, 0, &host); };
        return kStores;
    }
    // Flying level at speed along x at height, or upside down.
    void fly(double height, double speed, bool inverted = false)
    {
        Kestrin::CDynamicBody& body = *plane->getAeroplane()->getPointerToDynamicBody();
        const double at[3] = {0, height, 0};
        body.setPosition(at);
        const double level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const double upsideDown[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
        body.setOrientation(inverted ? upsideDown : level);
        const double velocity[3] = {speed, 0, 0};
        body.setVelocity(velocity);
    }
    void stores(int32_t steps = 1)
    {
        for (int32_t i = 0; i < steps; ++i)
            plane->storesStep(0.02);
    }
    const SImpactPrediction& impact(int32_t slot) { return plane->getPayloadSlot(slot).impact; }
    const SImpactPrediction& sight() { return plane->getPayloadSlot(0).bombsight; }
    const SAimingRecord& aids() { return plane->getAimingRecord(); }
};

// The fall of a store that leaves height y0 at vertical speed vy0 (down
// negative): its time to the ground at 0.
double fallTime(double y0, double vy0)
{
    return (vy0 + std::sqrt(vy0 * vy0 + 2 * g * y0)) / g;
}

// Recomputations come 0.2 to 0.26 s apart: 14 steps always reach one.
constexpr int32_t kPeriodSteps = 14;
} // namespace

TEST(PlaneTargeting, TheBombFallsFromTheEndOfItsPushAtTheAircraftsSpeed)
{
    CSightHost host;
    STargetingPlane plane(host);
    const double height = 500, speed = 100;
    plane.fly(height, speed);
    plane.stores();
    ASSERT_TRUE(plane.impact(0).valid);
    // Pushed 1 m down under gravity: h = sqrt(2 / g), leaving at g h
    // downwards from 1.5 m below the aircraft, h s further on.
    const double h = std::sqrt(2 / g);
    const double t = fallTime(height - 1.5, -g * h);
    EXPECT_NEAR(plane.impact(0).point[0], speed * (h + t), 2.0);
    EXPECT_NEAR(plane.impact(0).point[1], 0, 0.01);
    EXPECT_NEAR(plane.impact(0).point[2], 0, 1e-6);
    EXPECT_EQ(plane.impact(0).hit, 1);
    EXPECT_TRUE(plane.aids().bombImpact.valid);
    EXPECT_DOUBLE_EQ(plane.aids().bombImpact.point[0], plane.impact(0).point[0]);

    // The aircraft stands still in the test: each later recomputation is for
    // a release one period on, so the point glides forward at the speed.
    const double first = plane.impact(0).point[0];
    plane.stores(kPeriodSteps);
    EXPECT_NEAR(plane.impact(0).velocity[0], speed, 1.0);
    const double before = plane.impact(0).point[0];
    plane.stores();
    EXPECT_NEAR(plane.impact(0).point[0] - before, plane.impact(0).velocity[0] * 0.02, 1e-9);
    EXPECT_GT(plane.impact(0).point[0], first);
}

TEST(PlaneTargeting, NoBombPredictionUpsideDownOrWithTargetingOff)
{
    CSightHost host;
    STargetingPlane plane(host);
    // Upside down gravity holds the bomb in its holder.
    plane.fly(500, 100, true);
    plane.stores();
    EXPECT_FALSE(plane.impact(0).valid);
    EXPECT_EQ(plane.impact(0).hit, 0);
    EXPECT_FALSE(plane.aids().bombImpact.valid);
    EXPECT_FALSE(plane.sight().valid);
    // The sight then looks down the aircraft's vertical.
    EXPECT_DOUBLE_EQ(plane->getBombSightRecord().target[1], 1.0);

    plane.fly(500, 100);
    plane.stores(kPeriodSteps);
    ASSERT_TRUE(plane.impact(0).valid);
    plane->setBombTargetingEnabled(0);
    plane.stores();
    EXPECT_FALSE(plane.impact(0).valid);
    EXPECT_FALSE(plane.aids().bombImpact.valid);
    EXPECT_FALSE(plane.aids().bombsightImpact.valid) << "no bomb search, no bomb sight";
}

TEST(PlaneTargeting, TheBombSightSolutionFallsAtTheSettingsAirspeedAndWindAndEasesTowardsEachNewOne)
{
    CSightHost host;
    host.sight.height = 2000;
    host.sight.speed = 80;
    host.sight.windDirection = 90; // from the heading towards the right wing
    host.sight.windSpeed = 5;
    STargetingPlane plane(host);
    const double height = 300;
    plane.fly(height, 0);
    plane.stores();
    ASSERT_TRUE(plane.sight().valid);
    const double tas = plane->calcTAS(2000, 80);
    EXPECT_NEAR(tas, 80 * std::sqrt(1.225 / Kestrin::CAtmosphere::calcSimpleAirDensity(2000)), 1e-3);
    EXPECT_GT(tas, 80);
    const double h = std::sqrt(2 / g);
    const double t = fallTime(height - 1.5, -g * h);
    const double* sight = plane.sight().point;
    EXPECT_NEAR(sight[0], tas * (h + t), 2.0);
    EXPECT_NEAR(sight[1], -(height - 1.5), 0.01);
    EXPECT_NEAR(sight[2], 5 * (h + t), 0.2);
    EXPECT_TRUE(plane.aids().bombsightImpact.valid);
    double solution[3];
    ASSERT_TRUE(plane->getBombSightSolution(solution));
    EXPECT_DOUBLE_EQ(solution[0], sight[0]);

    // A new speed: the next recomputation moves the target, and the sight
    // vector closes 1 % of its gap to it each step.
    host.sight.speed = 40;
    double target[3] = {};
    for (int32_t i = 0; i < kPeriodSteps; ++i)
    {
        plane.stores();
        std::copy(plane->getBombSightRecord().target, plane->getBombSightRecord().target + 3, target);
        if (std::abs(target[0] - sight[0]) > 10)
            break;
    }
    ASSERT_LT(target[0], sight[0] - 10);
    const double x0 = plane.sight().point[0];
    plane.stores();
    EXPECT_NEAR(plane.sight().point[0], x0 + (target[0] - x0) * 0.01, 1e-9);

    // The bomb sight's settings count a 0 as 1 (km of height, m/s of speed).
    host.sight = SSightSettings();
    host.sight.height = 0;
    host.sight.speed = 0;
    plane.stores(kPeriodSteps);
    EXPECT_TRUE(plane.sight().valid);
    EXPECT_GT(plane->getBombSightRecord().target[0], 0.0) << "the 1 m/s of the settings";
}

TEST(PlaneTargeting, TheTrueAirspeedCoversTheDeadSeaToElevenKilometres)
{
    CSightHost host;
    STargetingPlane plane(host);
    const uint32_t reports = Kestrin::CDebugInfo::getReportCount();
    EXPECT_NEAR(plane->calcTAS(0, 100), 100, 1e-3);
    EXPECT_GT(plane->calcTAS(11000, 100), 170);
    EXPECT_EQ(Kestrin::CDebugInfo::getReportCount(), reports);
    for (double outside : {-500.0, 11001.0})
    {
        EXPECT_EQ(plane->calcTAS(outside, 100), 0) << outside;
        EXPECT_EQ(Kestrin::CDebugInfo::getLastReport().function, "SimulationSystem::CPlane::calcTAS");
        EXPECT_EQ(Kestrin::CDebugInfo::getLastReport().text, "ASSERTE!");
    }
    EXPECT_EQ(Kestrin::CDebugInfo::getReportCount(), reports + 2);
}

TEST(PlaneTargeting, TheRocketPredictionShowsFromTheSecondRecomputationAndNotBeyondItsRange)
{
    CSightHost host;
    STargetingPlane plane(host);
    const double height = 200, speed = 150;
    plane.fly(height, speed);
    // The first result jumps from nowhere: stored, but not shown yet.
    plane.stores();
    EXPECT_FALSE(plane.impact(1).valid);
    EXPECT_EQ(plane.impact(1).hit, 1);
    const double t = fallTime(height - 0.5, 0);
    EXPECT_NEAR(plane.impact(1).point[0], 1 + speed * t, 3.0);
    EXPECT_NEAR(plane.impact(1).point[1], 0, 0.01);
    EXPECT_FALSE(plane.aids().rocketImpact.valid);
    plane.stores(kPeriodSteps);
    EXPECT_TRUE(plane.impact(1).valid);
    EXPECT_TRUE(plane.aids().rocketImpact.valid);
    EXPECT_DOUBLE_EQ(plane.aids().rocketImpact.point[0], plane.impact(1).point[0]);

    // A rocket whose range ends before the ground predicts nothing.
    CSightHost shortHost;
    STargetingPlane shortRange(shortHost, "MaxDistance = 50\n");
    shortRange.fly(height, speed);
    shortRange.stores(2 * kPeriodSteps);
    EXPECT_FALSE(shortRange.impact(1).valid);
    EXPECT_EQ(shortRange.impact(1).hit, 0);
}

TEST(PlaneTargeting, OnlyAPlayerWithImpactMarkersSeesTheBombAndRocketAidsWhileTheBombSightAlwaysHasItsSolution)
{
    struct SCase
    {
        bool aboard;
        bool markers;
    };
    for (const SCase c : {SCase{true, true}, SCase{false, true}, SCase{true, false}})
    {
        CSightHost host;
        STargetingPlane plane(host);
        plane->setPlayerAboard(c.aboard);
        plane->setImpactMarkersEnabled(c.markers ? 1 : 0);
        plane.fly(400, 100);
        plane.stores(2 * kPeriodSteps);
        ASSERT_TRUE(plane.impact(0).valid);
        ASSERT_TRUE(plane.impact(1).valid);
        const bool shown = c.aboard && c.markers;
        EXPECT_EQ(plane.aids().bombImpact.valid, shown) << c.aboard << c.markers;
        EXPECT_EQ(plane.aids().rocketImpact.valid, shown) << c.aboard << c.markers;
        EXPECT_TRUE(plane.aids().bombsightImpact.valid) << c.aboard << c.markers;
    }
}
