// What an engine shows outside: its smoke from wear, spilt oil and a rich
// mixture; the fire a hit starts, which grows on the fuel and dies cut from
// it; the air through a propeller or a jet by the momentum law; the oil and
// coolant on board and boiling coolant's steam.
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/Damage.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Kestrin;

namespace
{
constexpr double kSeaLevel = 1.225;
constexpr double kPi = 3.141592653589793;

SEngineSpec pistonSpec()
{
    SEngineSpec spec;
    spec.kind = ENGINE_PISTON;
    spec.rpmIdle = 600;
    spec.rpmMax = 2600;
    spec.propDiameter = 3;
    return spec;
}

SDirectHitToArmored shot(float damage)
{
    SDirectHitToArmored hit;
    hit.m_iShell = 1;
    hit.m_fCalibre = 12.7f;
    hit.m_fDamage = hit.m_fDamage2 = damage;
    return hit;
}
} // namespace

TEST(EngineEffects, ARunningEngineSmokesByItsWearItsSpiltOilAndARichMixture)
{
    CPistonEngine engine(pistonSpec());
    EXPECT_EQ(engine.getSmoke(), 0.0) << "stopped";
    engine.setRunning(0);
    EXPECT_EQ(engine.getSmoke(), 0.0) << "whole, idling at sea level";
    struct SCase
    {
        const char* name;
        double life, leak, charge, density, throttle, smoke;
    };
    const SCase cases[] = {
        {"worn", 0.6, 0, 1, kSeaLevel, 0, 0.4},
        {"spilling oil", 1, 0.01, 1, kSeaLevel, 0, 0.2},
        {"spilling much oil: at most 0.4", 1, 1, 1, kSeaLevel, 0, 0.4},
        {"no oil left to spill", 1, 1, 0, kSeaLevel, 0, 0},
        // Half the density: the engine wants 0.5 of the mixture; full rich
        // at full load smokes (1 - 0.5 - 0.2) / 2.
        {"rich at full power, high up", 1, 0, 1, kSeaLevel / 2, 1, 0.15},
        {"rich but idling", 1, 0, 1, kSeaLevel / 2, 0, 0},
        {"everything at once", 0.2, 1, 1, kSeaLevel / 2, 1, 1},
    };
    for (const SCase& c : cases)
    {
        CPistonEngine e(pistonSpec());
        e.setRunning(c.throttle);
        e.simulation(0.02, c.density, 0, 10);
        e.setLife(c.life);
        e.getPointerToOilSystem()->leak = c.leak;
        e.getPointerToOilSystem()->charge = c.charge;
        EXPECT_NEAR(e.getSmoke(), c.smoke, 1e-6) << c.name;
    }
}

TEST(EngineEffects, AHitMaySetTheEngineOnFireWhichGrowsOnItsFuelAndDiesCutFromIt)
{
    CPistonEngine engine(pistonSpec());
    CEngineDamageModel& damage = *engine.getPointerToDamageModel();
    EXPECT_EQ(damage.getFire(), 0.0);
    engine.directHit(shot(0));
    EXPECT_EQ(damage.getFire(), 0.0) << "a hit that takes no life starts nothing";
    // A hit that takes half its life or more sets it alight.
    engine.directHit(shot(200));
    EXPECT_EQ(damage.getFire(), 0.1);
    engine.simulateDamage(2);
    EXPECT_NEAR(damage.getFire(), 0.2, 1e-12);
    engine.simulateDamage(100);
    EXPECT_EQ(damage.getFire(), 1.0);
    engine.disconnectFuelSystem();
    engine.simulateDamage(10);
    EXPECT_NEAR(damage.getFire(), 0.5, 1e-12);
    engine.repairDamage();
    EXPECT_EQ(damage.getFire(), 0.0);
    // An explosion's fragments alike; the setter keeps 0..1.
    CPistonEngine other(pistonSpec());
    SExplosionHitToArmored blast;
    blast.m_iFragments = 4;
    blast.m_fFragmentDamage = 60;
    other.explosionHit(blast);
    EXPECT_EQ(other.getPointerToDamageModel()->getFire(), 0.1);
    for (double fire : {-1.0, 2.0, std::numeric_limits<double>::quiet_NaN()})
    {
        other.getPointerToDamageModel()->setFire(fire);
        EXPECT_EQ(other.getPointerToDamageModel()->getFire(), fire > 1 ? 1.0 : 0.0) << fire;
    }
    // Small hits light it now and then: twice the life they take.
    CRandomizer::instance().setSeed(7);
    int fires = 0;
    for (int i = 0; i < 400; ++i)
    {
        CPistonEngine e(pistonSpec());
        e.directHit(shot(20)); // 0.05 of its life: a chance of 0.1
        fires += e.getPointerToDamageModel()->getFire() > 0;
    }
    EXPECT_GT(fires, 20);
    EXPECT_LT(fires, 60);
}

TEST(EngineEffects, TheAirThroughTheEngineFollowsTheMomentumLaw)
{
    // Standing: the induced speed sqrt(T / (2 rho A)); moving: V + v.
    for (double airspeed : {0.0, 60.0})
    {
        CPistonEngine engine(pistonSpec());
        engine.setRunning(1);
        engine.simulation(0.02, kSeaLevel, airspeed, 10);
        const double thrust = engine.getThrust();
        ASSERT_GT(thrust, 0);
        const double area = kPi * 1.5 * 1.5;
        const double v = 0.5 * (-airspeed + std::sqrt(airspeed * airspeed + 2 * thrust / (kSeaLevel * area)));
        EXPECT_NEAR(engine.getPointerToAirscrew()->getAxisWind(), airspeed + v, 1e-9) << airspeed;
    }
    CPistonEngine stopped(pistonSpec());
    stopped.simulation(0.02, kSeaLevel, 45, 10);
    EXPECT_EQ(stopped.getPointerToAirscrew()->getAxisWind(), 45.0) << "a stopped engine: the airspeed";
    SEngineSpec jetSpec = pistonSpec();
    jetSpec.kind = ENGINE_JET;
    jetSpec.propDiameter = 1;
    CTurboJetEngine jet(jetSpec);
    jet.setRunning(1);
    jet.simulation(0.02, kSeaLevel, 0, 10);
    EXPECT_NEAR(jet.getAirFlowSpeed(), std::sqrt(jet.getThrust() / (2 * kSeaLevel * kPi * 0.25)), 1e-9);
    EXPECT_EQ(CTurboSupercharger().getRPM(), 0.0);
}

TEST(EngineEffects, OilAndCoolantOnBoardAndTheSteamOfBoilingCoolant)
{
    CPistonEngine engine(pistonSpec());
    SOilSystem& oil = *engine.getPointerToOilSystem();
    SCoolingSystem& cooling = *engine.getPointerToCoolingSystem();
    EXPECT_EQ(oil.getOil(), 1.0);
    EXPECT_EQ(cooling.getWater(), 1.0);
    oil.charge = 0.25;
    cooling.charge = 0.5;
    EXPECT_EQ(oil.getOil(), 0.25);
    EXPECT_EQ(cooling.getWater(), 0.5);
    const struct
    {
        double temperature, charge, steam;
    } cases[] = {{360, 1, 0}, {373.15, 1, 0}, {378.15, 1, 0.5}, {400, 1, 1}, {400, 0, 0}};
    for (const auto& c : cases)
    {
        cooling.temperature = c.temperature;
        cooling.charge = c.charge;
        EXPECT_NEAR(cooling.getSteam(), c.steam, 1e-9) << c.temperature << " " << c.charge;
    }
}
