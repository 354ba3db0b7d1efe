// The engine's systems: fuel and oil use, leaks, the fire test, refilling,
// the thermal model with its boiling point and radiator, and the notices.
#include "EngineTestWorld.h"

#include "platform/win/Rand.h"

#include <cmath>

using namespace platform_test;

namespace
{
// Multiplying a spin in rad/s by this gives revolutions per minute: 1 rad/s is about 9.55 rpm.
constexpr float kSpinPerRpm = 60.0f / (2.0f * 3.14159265358979323846f);
// The engine text below refers to these damage groups by name, and the tests look them up by the
// same names to damage them, so a rename must be made in all three places.
constexpr const char* kGroups = "attach 0 { }\ndgroup Engine { }\ndgroup Fuel { }\ndgroup Oil { }\n"
                                "dgroup Water { }\ndgroup Gearbox { }\n";
// Left without its closing brace, so that systemsPlatform can append a test's keys before closing
// the block.
constexpr const char* kEngine = "device CEngineCommonSystems { dgroup = Engine; DGFuelTank = Fuel; DGOilTank = Oil; "
                                "DGWaterTank = Water; DGGearbox = Gearbox";

std::string systemsPlatform(const std::string& keys = "")
{
    // The keys are appended straight after "Gearbox", so a text that is not empty must begin with
    // a semicolon, as in "; RefuelSpeed = 1".
    return std::string(kGroups) + kEngine + keys + " }\n";
}

// A working systems engine with its clutch out.
void startFree(SPlatform& p, CSystemsProbe& engine)
{
    // The wiring comes first, because with it broken and no reserve start the engine refuses to
    // start.
    p->setCommandBits(CMD_PLATFORM_STATE, PLATFORM_WIRING_INTACT, PLATFORM_WIRING_INTACT, CMD_STATE);
    engine.setClutch(0.0f);
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(engine.setStarted(true));
    // Bounded at 200 steps, 4 s, so an engine that does not catch ends in the failed assertion
    // below and not in an endless loop.
    for (int i = 0; i < 200 && !engine.isWorking(); ++i)
        p.step();
    ASSERT_TRUE(engine.isWorking());
}
} // namespace

TEST_F(EngineTest, AWorkingEngineUsesFuelAndOilByItsSpin)
{
    // Small tanks and a large use, so that a step's use shows in a float.
    SPlatform p(host, systemsPlatform("; FuelTankCapacity = 10; HourFuelReducePerRPM = 4.8; OilTankCapacity = 10; "
                                      "HourOilReducePerRPM = 0.4"));
    auto* engine = p.device<CSystemsProbe>(0);
    ASSERT_NE(engine, nullptr);
    // The tanks start full. The water capacity is not among the keys, so 50 is its default.
    EXPECT_EQ(engine->getFuel(), 10.0f);
    EXPECT_EQ(engine->getOil(), 10.0f);
    EXPECT_EQ(engine->getWater(), 50.0f);
    startFree(p, *engine);
    p.step(5);
    const float fuel = engine->getFuel();
    const float oil = engine->getOil();
    p.step();
    const float spin = engine->getSpin();
    // With a spin near 0 the expected use would vanish into the tolerance and the comparisons
    // would prove nothing.
    ASSERT_GT(spin, 1.0f);
    // The hourly use per rpm, scaled to one step. At 10 rad/s, about 95.5 rpm, it is 95.5 x 4.8 /
    // 3600 x 0.02 = about 0.0025, well above the tolerance of 0.00001.
    EXPECT_NEAR(fuel - engine->getFuel(), spin * 4.8f / 3600.0f * kSpinPerRpm * 0.02f, 1e-5f);
    EXPECT_NEAR(oil - engine->getOil(), spin * 0.4f / 3600.0f * kSpinPerRpm * 0.02f, 1e-5f);
    EXPECT_GT(engine->getFuelFlow(), 0.0f);

    // Out of fuel: switched off, and no new start.
    engine->setFuel(1e-6f);
    p.step();
    EXPECT_FALSE(engine->isWorking());
    // Gives the stopping phase time to end, so that the refusal below is due to the empty tank.
    p.step(200);
    EXPECT_FALSE(engine->setStarted(true));
}

TEST_F(EngineTest, DamagedTanksLeakByTheirLostLife)
{
    SPlatform p(host, systemsPlatform("; FuelTankMaxLeak = 1; OilTankMaxLeak = 0.5; WaterTankMaxLeak = 2"));
    auto* engine = p.device<CSystemsProbe>(0);
    for (const char* group : {"Fuel", "Oil", "Water"})
        p->findByName(group)->applyDamage(-1, 0.5f);
    p.step();
    // The lost half of the group's life times the largest leak per second times the step: 0.5 x 1
    // x 0.02 = 0.01. The engine is not started, so the leak alone lowers the level.
    EXPECT_NEAR(engine->getFuel(), 500.0f - 0.5f * 1.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(engine->getOil(), 40.0f - 0.5f * 0.5f * 0.02f, 1e-5f);
    EXPECT_NEAR(engine->getWater(), 50.0f - 0.5f * 2.0f * 0.02f, 1e-5f);
    // Less than the 0.01 that leaks in a step: the level must end at exactly 0 and not below it.
    engine->setFuel(0.001f);
    p.step();
    EXPECT_EQ(engine->getFuel(), 0.0f);
}

TEST_F(EngineTest, TankDamageInAStepCanSetThePlatformBurning)
{
    struct SCase
    {
        const char* keys;
        float fuelDamage;
        bool burns;
    } cases[] = {
        {"; FireTanksPK = 100", 0.5f, true}, // chance 1
        {"; FireTanksPK = 0; FireRootPK = 0", 0.5f, false},
        {"; FireTanksPK = 100", 0.0f, false}, // nothing changed
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.keys);
        SPlatform p(host, systemsPlatform(c.keys));
        // Steps without damage come first, so that the hit below is the one change the fire test
        // sees.
        p.step(2);
        // Both tanks are hit this step: the smaller change counts.
        if (c.fuelDamage > 0.0f)
        {
            p->findByName("Fuel")->applyDamage(-1, c.fuelDamage);
            p->findByName("Oil")->applyDamage(-1, c.fuelDamage);
        }
        // Seeded right before the step, so its random draw is the same on each run, whatever was
        // drawn while the platform was built.
        win::srand(1);
        p.step();
        // A burning platform is recognised here by its stalled state.
        EXPECT_EQ(p->isStalled(), c.burns);
    }
}

TEST_F(EngineTest, TheRefillNibbleFillsTheTanks)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, systemsPlatform("; RefuelSpeed = 1; OilRefuelSpeed = 0"));
    ASSERT_TRUE(p.seatPlayer(crew));
    auto* engine = p.device<CSystemsProbe>(0);
    engine->setFuel(100.0f);
    engine->setOil(10.0f);
    engine->setWater(49.9f);
    // Puts the code 8 into bits 12 to 15 of the maintenance state.
    p->setMaintenanceState(8u << 12); // refuel code 8: a rate of 10
    p.step();
    // Rate 10 times RefuelSpeed 1 times 0.02 s adds 0.2. With OilRefuelSpeed 0 the oil stays at 10
    // and does not count as refilling.
    EXPECT_NEAR(engine->getFuel(), 100.0f + 10.0f * 0.02f, 1e-4f);
    EXPECT_TRUE(engine->isRefuelling());
    EXPECT_FALSE(engine->isRefillingOil());
    EXPECT_EQ(engine->getOil(), 10.0f);
    // Only 0.1 was missing, so the water stops exactly at its capacity. The notice comes in the
    // step that fills the tank, and the step after it no longer counts as refilling.
    EXPECT_EQ(engine->getWater(), 50.0f);
    EXPECT_EQ(notices(GUI_WATER_FULL).size(), 1u);
    EXPECT_TRUE(notices(GUI_FUEL_FULL).empty());
    p.step();
    EXPECT_FALSE(engine->isRefillingWater());
}

TEST_F(EngineTest, BoilingPointFollowsThePressureAndTheSeason)
{
    struct SCase
    {
        float pressure;
        float boil; // before the season's factor
    } cases[] = {{200000, 100}, {101300, 100}, {70100, 90}, {58700, 85}, {47300, 80}, {31000, 70}, {19900, 60},
                 {5000, 60}};
    for (const char* season : {"su", "wi"})
    {
        // Set before the platform is built, so that the engine is created in the season under
        // test.
        host.season = season;
        SPlatform p(host, systemsPlatform("; AntifreezeBoilT = 100, 110"));
        auto* engine = p.device<CSystemsProbe>(0);
        // The two AntifreezeBoilT values act as percentages for summer and winter: 110 gives 1.1,
        // so a boiling point of 90 becomes 99.
        const float factor = std::string(season) == "su" ? 1.0f : 1.1f;
        // The boiling point falls with the pressure, but stays at 100 above 101300 and at 60 below
        // 19900.
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.pressure);
            engine->setAmbientPressure(c.pressure);
            EXPECT_NEAR(engine->getBoilTemperature(), c.boil * factor, 1e-3f);
        }
    }
}

TEST_F(EngineTest, TheRadiatorWorksOnlyWithTheCoolantNearlyFull)
{
    // Oil gone and the cylinders as warm as the coolant: only the radiator
    // moves the coolant's temperature. At 85 % it works at half strength, at
    // 70 % not at all.
    struct SCase
    {
        float level;
        float strength;
    } cases[] = {{1.0f, 1.0f}, {0.85f, 0.5f}, {0.7f, 0.0f}};
    float fullDrop = 0.0f;
    // The full tank must stay the first row: it sets fullDrop, with which the other rows are
    // compared.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.level);
        SPlatform p(host, systemsPlatform());
        auto* engine = p.device<CSystemsProbe>(0);
        engine->setOil(0.0f);
        engine->setWater(50.0f * c.level);
        engine->setIndicator(CEI_COOLANT_T, 90.0f);
        engine->setIndicator(CEI_ENGINE_T, 90.0f);
        p.step();
        // The same heat cools less water by more degrees. Multiplying by the water left makes the
        // three levels comparable.
        const float drop = (90.0f - engine->getIndicator(CEI_COOLANT_T)) * engine->getWater();
        if (c.level == 1.0f)
        {
            // Valve two thirds open: 2 + 10 x 2/3.
            const float k = 2.0f + 10.0f * (90.0f - 70.0f) / 30.0f;
            EXPECT_NEAR(drop, 0.0002392001f * (90.0f - engine->getAmbientTemperature()) * k * 236.0f * 0.02f, 1e-4f);
            fullDrop = drop;
        }
        else
            EXPECT_NEAR(drop, fullDrop * c.strength, 1e-4f);
    }
}

TEST_F(EngineTest, CoolantAtTheBoilingPointBoilsAway)
{
    // No radiator: the hot cylinders bring the coolant to the boil.
    SPlatform p(host, systemsPlatform("; WaterAmbCond = 0, 0"));
    auto* engine = p.device<CSystemsProbe>(0);
    // Far hotter than the coolant, which starts just under 100, so a single step is enough to
    // reach the boil.
    engine->setIndicator(CEI_ENGINE_T, 300.0f);
    engine->setIndicator(CEI_COOLANT_T, 99.995f);
    p.step();
    // The temperature stops at the boiling point, and the heat beyond it takes water out of the
    // tank instead.
    EXPECT_FLOAT_EQ(engine->getIndicator(CEI_COOLANT_T), engine->getBoilTemperature());
    EXPECT_LT(engine->getWater(), 50.0f);
    EXPECT_FLOAT_EQ(engine->getIndicator(CEI_COOLANT_BOIL), 1.0f);
    EXPECT_FLOAT_EQ(engine->getCoolantHeatRatio(), 1.0f);
}

TEST_F(EngineTest, FuelTimeClassesPostTheirChanges)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, systemsPlatform("; FuelTankCapacity = 5000"));
    ASSERT_TRUE(p.seatPlayer(crew));
    auto* engine = p.device<CSystemsProbe>(0);
    // With a flow of 1 the fuel left equals the seconds left, so the rows below can be read as
    // times.
    engine->setFuelFlow(1.0f);
    struct SCase
    {
        float fuel;
        int posted; // -1: nothing
        int timeClass;
    } cases[] = {{1850, 3, 3}, {1750, 2, 2}, {1700, -1, 2}, {3500, 3, 3}, {3700, -1, 4}, {3500, 3, 3},
                 {500, 1, 1},  {200, 0, 0}};
    // The rows depend on their order, since a notice needs a change of class. 1850 and 1750 lie on
    // either side of a bound, so the class drops from 3 to 2; 1700 stays in class 2 and posts
    // nothing. Rising to class 4 at 3700 is silent too, while falling back to 3 posts again.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.fuel);
        host.gui.clear();
        engine->setFuel(c.fuel);
        p.step();
        const auto posted = notices(GUI_FUEL_TIME);
        if (c.posted < 0)
            EXPECT_TRUE(posted.empty());
        else
        {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].value, static_cast<float>(c.posted));
            EXPECT_FALSE(posted[0].held);
        }
        EXPECT_EQ(engine->getFuelTimeClass(), c.timeClass);
    }
}

TEST_F(EngineTest, HeldNoticesShowTheTanksState)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, systemsPlatform());
    ASSERT_TRUE(p.seatPlayer(crew));
    auto* engine = p.device<CSystemsProbe>(0);
    p.step();
    // Full and undamaged tanks show none of the held notices. This is the state the later checks
    // start from.
    for (int32_t id : {665, 667, 669, 670, 672, 673, 679})
        EXPECT_TRUE(notices(id).empty()) << id;

    for (const char* group : {"Fuel", "Oil", "Water"})
        p->findByName(group)->applyDamage(-1, 0.1f);
    // Held notices are posted again at each step, so the list is emptied to count those of one
    // step.
    host.gui.clear();
    p.step();
    for (int32_t id : {665, 669, 672})
    {
        ASSERT_EQ(notices(id).size(), 1u) << id;
        EXPECT_TRUE(notices(id)[0].held);
    }
    // With low levels, 667 and 670 take the place of 665 and 669. For the water, 672 stays and 673
    // joins it.
    engine->setFuel(1.0f);
    engine->setOil(0.5f);
    engine->setWater(10.0f);
    host.gui.clear();
    p.step();
    for (int32_t id : {667, 670, 673, 672})
        EXPECT_EQ(notices(id).size(), 1u) << id;
    for (int32_t id : {665, 669})
        EXPECT_TRUE(notices(id).empty()) << id;
}

TEST_F(EngineTest, DamageNoticesOfTheEngineAndGearbox)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, systemsPlatform());
    ASSERT_TRUE(p.seatPlayer(crew));
    // A step before the damage, so that the engine has an undamaged state to compare the next step
    // with.
    p.step();
    p->findByName("Engine")->applyDamage(-1, 0.6f);
    p->findByName("Gearbox")->applyDamage(-1, 0.8f);
    host.gui.clear();
    p.step();
    // One hit of 0.6 gives the engine two notices: one posted for the change, and one that is
    // repeated while the damage lasts. The gearbox hit of 0.8 likewise reports the clutch as well.
    EXPECT_EQ(notices(GUI_ENGINE_BADLY_DAMAGED).size(), 1u);
    ASSERT_EQ(notices(GUI_ENGINE_DAMAGED).size(), 1u);
    ASSERT_EQ(notices(GUI_GEARBOX_DAMAGED).size(), 1u);
    EXPECT_EQ(notices(GUI_GEARBOX_DAMAGED)[0].value, 1.0f); // with a clutch
    EXPECT_EQ(notices(GUI_CLUTCH_FAILING).size(), 1u);
    // Emptied so that the next step shows which notices repeat without new damage.
    host.gui.clear();
    p.step(); // nothing new
    EXPECT_TRUE(notices(GUI_ENGINE_DAMAGED).empty());
    EXPECT_TRUE(notices(GUI_GEARBOX_DAMAGED).empty());
    EXPECT_TRUE(notices(GUI_CLUTCH_FAILING).empty());
    EXPECT_EQ(notices(GUI_ENGINE_BADLY_DAMAGED).size(), 1u); // held every step
}

TEST_F(EngineTest, StartAndStopNoticesOfThePlayersEngine)
{
    CCrewBot crew(host, 0x2000);
    SPlatform p(host, systemsPlatform());
    ASSERT_TRUE(p.seatPlayer(crew));
    p.step();
    auto* engine = p.device<CSystemsProbe>(0);
    EXPECT_FALSE(engine->setStarted(true)); // the wiring is broken, no reserve start
    EXPECT_EQ(notices(GUI_ENGINE_START_FAILED).size(), 1u);
    // Also sets the wiring intact, which is why this start succeeds where the one before it
    // failed.
    startFree(p, *engine);
    ASSERT_EQ(notices(GUI_ENGINE_STARTED).size(), 1u);
    EXPECT_EQ(notices(GUI_ENGINE_STARTED)[0].value, 1.0f);
    EXPECT_TRUE(engine->setStarted(false));
    EXPECT_EQ(notices(GUI_ENGINE_STOPPED).size(), 1u);
    host.gui.clear();
    engine->setFuel(0.0f);
    // 150 steps, 3 s, leave time for the stop to end before the next start is tried.
    p.step(150);
    EXPECT_FALSE(engine->setStarted(true)); // no fuel: fails before the engine is asked
    EXPECT_EQ(notices(GUI_ENGINE_START_FAILED).size(), 0u);
}
