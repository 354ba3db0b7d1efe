// The physics engine's balloon models, dynamic body and terrain.
#include "platform/mission/Mission.h"
#include "platform/physics/Aerostat.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kestrin;

TEST(KestrinDynamicBody, FramesTurnBothWaysAndAForceAcceleratesByItsMass)
{
    CDynamicBody body;
    body.setMass(10);
    const double inertia[3] = {2, 4, 8};
    body.setInertia(inertia);
    // Turned a quarter about y: the object's x axis points along world -z.
    const double rows[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    body.setOrientation(rows);
    const double at[3] = {1, 2, 3};
    body.setPosition(at);
    const double local[3] = {1, 0, 0};
    double world[3], back[3];
    body.calcPosition_bcsByPosition_ocs(local, world);
    EXPECT_DOUBLE_EQ(world[0], 1);
    EXPECT_DOUBLE_EQ(world[2], 2);
    body.calcPosition_ocsByPosition_bcs(world, back);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], local[i], 1e-12);

    const double force[3] = {20, 0, 0}; // object frame: world -z
    body.setExternalForce_ocs(force);
    const double moment[3] = {0, 0, 8};
    body.setExternalMoment_ocs(moment);
    const double none[3] = {0, 0, 0};
    body.integrate(0.5, none, none);
    EXPECT_NEAR(body.getVelocity()[2], -1.0, 1e-12);
    EXPECT_NEAR(body.getPosition()[2], 2.5, 1e-12);
    EXPECT_NEAR(body.getAngularVelocity()[2], 0.5, 1e-12);
    // The force was used up by the step.
    EXPECT_EQ(body.getExternalForce_ocs()[0], 0.0);
    // The frame stays a rotation.
    const double* r = body.getOrientation();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(r[3 * i] * r[3 * i] + r[3 * i + 1] * r[3 * i + 1] + r[3 * i + 2] * r[3 * i + 2], 1.0, 1e-12);
    body.lift(6.5);
    EXPECT_NEAR(body.getPosition()[1], 8.5, 1e-12);
    EXPECT_EQ(body.getVerticalSpeed(), 0.0);
}

// A fighter-sized body tumbling free, with and without a big rotor (a
// rotary engine's turning cylinders) along its x axis: the gyroscopic term
// turns the spin and keeps its energy, step after step, however fast it
// turns; a constant pitching moment on the rotor still yaws the body.
TEST(KestrinDynamicBody, AFastTumbleKeepsItsSpinEnergyAndTheRotorTurnsAPitchIntoAYaw)
{
    struct SCase
    {
        double rotor;
        double spin[3];
    };
    const SCase cases[] = {
        {14000, {0, 5, 5}},      // the rotor's nutation, 21 rad/s: a step of 0.02 s turns it 0.4 rad
        {14000, {30, -10, 20}},  // a tumble on top
        {0, {0.01, 30, 0.01}},   // about the intermediate axis, unstable
        {-14000, {2, -40, 35}},  // a left-hand rotor
    };
    for (const SCase& c : cases)
    {
        CDynamicBody body;
        body.setMass(660);
        const double inertia[3] = {450, 800, 550};
        body.setInertia(inertia);
        body.setAngularVelocity(c.spin);
        auto energy = [&body, &inertia] {
            const double* w = body.getAngularVelocity();
            return inertia[0] * w[0] * w[0] + inertia[1] * w[1] * w[1] + inertia[2] * w[2] * w[2];
        };
        const double start = energy();
        for (int i = 0; i < 3000; ++i)
        {
            body.integrate(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.02, Vec3(c.rotor, 0, 0));
            const double now = energy();
            ASSERT_TRUE(std::isfinite(now)) << "rotor " << c.rotor << ", step " << i;
            ASSERT_NEAR(now, start, start * 1e-9) << "rotor " << c.rotor << ", step " << i;
        }
        const double* p = body.getPosition();
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    }

    // A right-hand rotor pitching up (a moment about z) yaws the nose right
    // (a negative rate about y); without the rotor it only pitches.
    double yaw[2];
    for (int k = 0; k < 2; ++k)
    {
        CDynamicBody body;
        const double inertia[3] = {450, 800, 550};
        body.setInertia(inertia);
        for (int i = 0; i < 10; ++i)
            body.integrate(Vec3(0, 0, 0), Vec3(0, 0, 1000), 0.02, Vec3(k ? 0 : 3000, 0, 0));
        yaw[k] = body.getAngularVelocity()[1];
        EXPECT_GT(body.getAngularVelocity()[2], 0.1);
    }
    EXPECT_LT(yaw[0], -0.05);
    EXPECT_NEAR(yaw[1], 0, 1e-12);
}

TEST(KestrinTerrain, HeightsNormalsAndWaterComeFromTheLandscape)
{
    MissionManagerSpace::DBLandscape land;
    land.setFlatMap(42, true);
    CEarth_Terrain terrain;
    terrain.init(&land);
    CTerrainPoint point;
    const double at[3] = {5, 100, 7};
    point.setPosition(at);
    EXPECT_DOUBLE_EQ(terrain.getGeneralSurfaceHeight(point), 42);
    double ground[3];
    CNormal3D normal;
    EXPECT_TRUE(terrain.getGeneralSurfacePoint(at, ground, normal));
    EXPECT_DOUBLE_EQ(ground[1], 42);
    float n[3];
    normal.get(n);
    EXPECT_FLOAT_EQ(n[1], 1);
    CEarth_Terrain bare;
    bare.init();
    EXPECT_DOUBLE_EQ(bare.getGeneralSurfaceHeight(1, 2), 0);
    EXPECT_FALSE(bare.isWater(1, 2));
}

TEST(KestrinAerostat, AnEmptyEnvelopeFallsFasterAndTheBodyStopsAtTheGround)
{
    // Terminal speeds under weight and drag: the full envelope's drag area
    // brakes it more than the empty one's.
    auto terminal = [](float gas) {
        CAerostat_Drachen model;
        SDebris start;
        start.m_Position[1] = 5000;
        model.init(start);
        model.setGasLife(gas);
        for (int i = 0; i < 50 * 60; ++i)
            model.simulation(0.02);
        return model.getPointerToDynamicBody()->getVerticalSpeed();
    };
    const double full = terminal(1), empty = terminal(0);
    EXPECT_LT(full, 0);
    EXPECT_LT(empty, full);
    const SAerostatParameters p = CAerostat_Drachen().getParameters();
    const double rho = CAtmosphere::calcSimpleAirDensity(5000);
    EXPECT_NEAR(-full, std::sqrt(2 * p.m_dMass * g_SeaLevelGravitation / (rho * p.m_dDragCoefficient * p.m_dDragArea)),
                8.0); // the height falls during the minute
    // Buoyancy equal to the weight keeps it still; wind carries it along.
    const bool ownAtmosphere = CAtmosphere::instance() == nullptr;
    CAtmosphere* air = ownAtmosphere ? CAtmosphere::create() : CAtmosphere::instance();
    const float wind[3] = {5, 0, 0};
    air->setWind(wind);
    CAerostat_Caquot model;
    model.init(SDebris{});
    model.setAtmosphere(air);
    MissionManagerSpace::DBLandscape land;
    land.setFlatMap(-10, false);
    CEarth_Terrain terrain;
    terrain.init(&land);
    model.setTerrain(&terrain);
    for (int i = 0; i < 50 * 60; ++i)
    {
        const double lift[3] = {0, model.getParameters().m_dMass * g_SeaLevelGravitation, 0};
        model.getPointersToItems().front()->setExternalForce_ocs(lift);
        model.simulation(0.02);
    }
    // The drag draws it towards the wind's speed, never past it.
    EXPECT_GT(model.getPointerToDynamicBody()->getVelocity()[0], 4.0);
    EXPECT_LT(model.getPointerToDynamicBody()->getVelocity()[0], 5.0);
    EXPECT_NEAR(model.getPointerToDynamicBody()->getPosition()[1], 0.0, 1e-6);
    // Without the lift it comes down to the ground and stays on it.
    for (int i = 0; i < 50 * 30; ++i)
        model.simulation(0.02);
    EXPECT_DOUBLE_EQ(model.getPointerToDynamicBody()->getPosition()[1], -10);
    EXPECT_GE(model.getPointerToDynamicBody()->getVerticalSpeed(), 0.0);
    EXPECT_LT(model.getClosestDistanceToTerrainGeneralSurfaceWithMaxRoughnessDuringTheTime(0.04), 1e-9);
    const float still[3] = {0, 0, 0};
    air->setWind(still);
    if (ownAtmosphere)
        CAtmosphere::closeInstance();
}
