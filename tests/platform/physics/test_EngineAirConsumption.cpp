// The air an engine draws: a piston engine's swept volume every second turn
// at its charge density, a jet's full-speed mass flow by its RPM and the
// air's density; the condensation trails' randomizer by its effect name.
#include "platform/physics/Engine.h"
#include "platform/physics/Filters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kestrin;

namespace
{
constexpr double kSeaLevelDensity = 1.225;

SEngineSpec pistonSpec()
{
    SEngineSpec spec;
    spec.kind = ENGINE_PISTON;
    spec.power = 600000;
    spec.rpmIdle = 600;
    spec.rpmMax = 2400;
    spec.manifoldMax = 120000;
    return spec;
}
} // namespace

TEST(EngineAirConsumption, APistonEngineFillsItsSweptVolumeEverySecondTurnAtItsChargeDensity)
{
    CPistonEngine engine(pistonSpec());
    EXPECT_EQ(engine.getAirConsumption(), 0) << "at rest it draws nothing";

    // Full throttle in sea-level air: the swept volume of 600 kW at 1 MPa
    // and 2400 RPM is 30 l; the charge is the air at 120 kPa.
    engine.setRunning(1.0);
    engine.simulation(0.02, kSeaLevelDensity, 100, 1.0);
    const double swept = 2.0 * 600000 / (1.0e6 * 2400 / 60.0);
    EXPECT_NEAR(swept, 0.03, 1e-12);
    const double charge = kSeaLevelDensity * 120000 / 101325;
    const double full = engine.getAirConsumption();
    EXPECT_NEAR(full, 0.85 * charge * swept * engine.getRPM() / 120, 1e-9);
    EXPECT_GT(full, 0.7); // about 0.74 kg/s
    EXPECT_LT(full, 0.8);

    // In air of half the density it draws half as much at the same RPM.
    const double rpm = engine.getRPM();
    engine.simulation(0.02, kSeaLevelDensity / 2, 100, 1.0);
    EXPECT_NEAR(engine.getAirConsumption() / engine.getRPM(), full / rpm / 2, 1e-9);

    // Throttled back it draws less: fewer turns, a thinner charge.
    CPistonEngine idle(pistonSpec());
    idle.setRunning(0.0);
    idle.simulation(0.02, kSeaLevelDensity, 100, 1.0);
    EXPECT_GT(idle.getAirConsumption(), 0);
    EXPECT_LT(idle.getAirConsumption(), full / 4);
}

TEST(EngineAirConsumption, AJetDrawsItsFullFlowAtFullRPMInSeaLevelAir)
{
    SEngineSpec spec;
    spec.kind = ENGINE_JET;
    spec.thrust = 9000;
    spec.rpmIdle = 3000;
    spec.rpmMax = 9000;
    CTurboJetEngine engine(spec);
    EXPECT_EQ(engine.getAirConsumption(), 0);
    engine.setRunning(1.0);
    engine.simulation(0.02, kSeaLevelDensity, 0, 1.0);
    // 9 kN from an exhaust of 450 m/s: 20 kg/s.
    EXPECT_NEAR(engine.getAirConsumption(), 20.0 * engine.getRPM() / 9000, 1e-9);
    engine.simulation(0.02, kSeaLevelDensity / 4, 0, 1.0);
    EXPECT_NEAR(engine.getAirConsumption(), 5.0 * engine.getRPM() / 9000, 1e-9);
}

TEST(EngineAirConsumption, TheRandomValueIsTheRandomizersValue)
{
    CSimulatedRandomizer randomizer;
    randomizer.init(1, 20, 1);
    for (int i = 0; i < 20; ++i)
    {
        randomizer.step(0.02);
        EXPECT_EQ(randomizer.getRandomValue(), randomizer.getValue());
    }
}

TEST(EngineAirConsumption, AnEngineAnswersAsItsOwnKindOnlyAndNoEngineAsNone)
{
    SEngineSpec jetSpec;
    jetSpec.kind = ENGINE_JET;
    jetSpec.thrust = 9000;
    CPistonEngine piston(pistonSpec());
    CTurboJetEngine jet(jetSpec);
    CEngine* engines[] = {&piston, &jet};
    const CEngine* constEngines[] = {&piston, &jet};
    EXPECT_EQ(asPistonEngine(engines[0]), &piston);
    EXPECT_EQ(asTurboJetEngine(engines[0]), nullptr);
    EXPECT_EQ(asPistonEngine(constEngines[1]), nullptr);
    EXPECT_EQ(asTurboJetEngine(constEngines[1]), &jet);
    EXPECT_EQ(asPistonEngine(static_cast<CEngine*>(nullptr)), nullptr);
    EXPECT_EQ(asTurboJetEngine(static_cast<const CEngine*>(nullptr)), nullptr);
}

// The manifold of a stopped engine is at the outside air's pressure and a
// running one's at its share of the rated one: both follow each step's air,
// whatever air the steps before met.
TEST(EngineAirConsumption, TheManifoldFollowsTheOutsidePressureOfEachStepsAir)
{
    const auto outside = [](double density) { return 101325 * std::pow(density / kSeaLevelDensity, 1.2349); };
    CPistonEngine stopped(pistonSpec());
    CPistonEngine running(pistonSpec());
    running.setRunning(1.0);
    for (const double density : {kSeaLevelDensity, 0.9, 0.41, 0.41, 1.1, 0.0})
    {
        stopped.simulation(0.02, density, 100, 1.0);
        EXPECT_NEAR(stopped.getManifoldPressure(), outside(density), 1e-9) << density;
        running.simulation(0.02, density, 100, 1.0);
        EXPECT_NEAR(running.getManifoldPressure(), 120000 * outside(density) / 101325, 1e-9) << density;
        // The charge is the outside air brought to the manifold's pressure.
        if (density > 0)
            EXPECT_NEAR(running.getAirConsumption(),
                        0.85 * density * (120000 / 101325.0) * 0.03 * running.getRPM() / 120, 1e-9)
                << density;
    }
}
