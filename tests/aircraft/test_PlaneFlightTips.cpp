// The flight tips of an aircraft with the player aboard: the type rules,
// the spin, critical angle of attack, sink and dive tips, the cowl flaps'
// shake, the cruise and climb engine-mode tips, the free tail wheel on the
// approach, the engine tips (damage, leaks, temperatures re-armed below
// their limits, mixture, injector), the tank leak and the oxygen system.
#include "PipitAsType.h"
#include "PlaneCrew.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneTechMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Damage.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Instruments.h"
#include "platform/physics/LandingGear.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
constexpr double kDegrees = 3.14159265358979323846 / 180.0;


// The manual clock is installed before the aircraft is made, since the
// reporter's first pass is paced from its creation.
struct SManualClock
{
    SManualClock() : previous(win::setClock(&clock)) {}
    ~SManualClock() { win::setClock(previous); }
    win::CManualClock clock{1000000};
    win::IClock* previous;
};

// An aircraft with the player aboard, in flight at 2000 m and past the
// tips' first seconds; the readings the tips take are set by hand between
// passes (nothing steps the aircraft then).
class CTippedPlane
{
public:
    explicit CTippedPlane(const std::string& config) : plane{host, config}
    {
        EXPECT_TRUE(plane.initialised);
        EXPECT_TRUE(plane->initKestrin());
        EXPECT_TRUE(crew.board(*plane.plane, true));
        const double start[3] = {0, 2000, 0};
        plane->getAeroplane()->setInTheFlight(start, 0, 80);
        for (int i = 0; i < 200; ++i)
        {
            plane->simulate(0.02f);
            crew.controller.clearButtons();
        }
        // A first pass takes the time of those steps (a pull ends any cruise).
        instruments().overload = 3;
        pass(0);
        level(2000);
        take();
    }
    ~CTippedPlane() { plane->detachChild(&crew); }
    CTippedPlane(const CTippedPlane&) = delete;
    CTippedPlane& operator=(const CTippedPlane&) = delete;

    // One pass of the reporter covering elapsed seconds of simulation.
    std::vector<CTestHost::SGui> pass(double elapsed = 0.125)
    {
        clock.clock.advance(130);
        plane->technochat(elapsed);
        return take();
    }
    std::vector<CTestHost::SGui> take()
    {
        std::vector<CTestHost::SGui> out;
        out.swap(host.gui);
        return out;
    }
    // Level flight at a height: airspeed 250, no sink, 1 g, angle of
    // attack 3 degrees, wings level.
    void level(float height)
    {
        Kestrin::SInstruments& r = instruments();
        r.m_fRadarAltitude = height;
        r.m_fIAS = 250;
        r.vario = 0;
        r.overload = 1;
        r.angleOfAttack = 3;
        attitude(0, 0);
    }
    void attitude(double pitchDegrees, double rollDegrees)
    {
        body().setOrientation(
            Kestrin::CDynamicBody::quaternionByYawPitchRoll(0, pitchDegrees * kDegrees, rollDegrees * kDegrees));
    }
    Kestrin::SInstruments& instruments() { return *plane->getAeroplane()->getPointerToInstruments(); }
    Kestrin::CDynamicBody& body() { return *plane->getAeroplane()->getPointerToDynamicBody(); }
    Kestrin::CEngine& engine(int32_t e = 0) { return *plane->getAeroplane()->getPointerToEngine(e); }
    Kestrin::CLandingGear& gear() { return *plane->getAeroplane()->getPointerToLandingGear(); }

    SManualClock clock;
    CReports reports;
    CDamageHost host;
    SPlane plane;
    CCrewPerson crew{host, 0x3000, false};
};

// The value of the last post of an id; -1 when it was not posted.
float last(const std::vector<CTestHost::SGui>& all, int32_t id)
{
    float value = -1;
    for (const auto& m : all)
        if (m.id == id)
            value = m.value;
    return value;
}

int count(const std::vector<CTestHost::SGui>& all, int32_t id)
{
    int n = 0;
    for (const auto& m : all)
        n += m.id == id;
    return n;
}

class PlaneFlightTipsTest : public ::testing::Test
{
protected:
    CTippedPlane tipped{shippedConfig("pipit")};
    CPlane& plane = *tipped.plane.plane;
};
} // namespace

TEST(PlaneFlightTipRules, TheTypeRulesAndTheMixtureTipIds)
{
    struct
    {
        int32_t type;
        bool group, fire, mixture, injector;
    } cases[] = {
        {1, false, true, true, false},  {16, true, true, true, false},  {71, true, true, true, false},
        {3, false, true, false, false}, {29, false, true, false, false}, {35, false, true, true, true},
        {53, false, true, true, true},  {66, false, true, true, true},  {39, false, false, true, false},
        {83, false, false, true, false}, {69, false, false, true, false}, {57, true, true, true, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(isFlightTipGroup(c.type), c.group) << c.type;
        EXPECT_EQ(hasFireTip(c.type), c.fire) << c.type;
        EXPECT_EQ(hasMixtureTip(c.type), c.mixture) << c.type;
        EXPECT_EQ(hasInjectorTip(c.type), c.injector) << c.type;
    }
    EXPECT_EQ(mixtureTipId(1, 0, true), 622);
    EXPECT_EQ(mixtureTipId(2, 0, true), 623);
    EXPECT_EQ(mixtureTipId(4, 3, true), 626);
    EXPECT_EQ(mixtureTipId(1, 0, false), 627);
    EXPECT_EQ(mixtureTipId(2, 1, false), 628);
}

TEST_F(PlaneFlightTipsTest, ASpinIsToldAfterTwoSecondsLowDownAfterFiveAndAHighOneEndsInADive)
{
    // The trainer: "DangerAoA" 14. Falling at 30 m/s, rolled 30 degrees,
    // 3 degrees past the danger angle: the spin timer runs.
    tipped.instruments().angleOfAttack = 17;
    tipped.instruments().vario = -30;
    tipped.attitude(0, 30);
    auto tips = tipped.pass(1);
    EXPECT_EQ(last(tips, 578), 1) << "the danger angle of attack while the spin is young";
    EXPECT_EQ(last(tips, 580), 0);
    EXPECT_NEAR(plane.getFlightTips().spinTimer, 1, 1e-9);
    tipped.pass(1);
    tips = tipped.pass(1);
    EXPECT_EQ(last(tips, 580), 1) << "above 2 s";
    EXPECT_EQ(last(tips, 581), 0) << "high up";
    EXPECT_EQ(last(tips, 579), 0);
    for (int i = 0; i < 4; ++i)
        tips = tipped.pass(1);
    EXPECT_TRUE(plane.getFlightTips().highSpin) << "above 6 s high up";
    // Rolled level the spin is over; a high spin still falling leaves a dive.
    tipped.attitude(0, 2);
    tips = tipped.pass(1);
    EXPECT_EQ(plane.getFlightTips().spinTimer, 0);
    EXPECT_EQ(last(tips, 580), 0);
    EXPECT_EQ(last(tips, 583), 1);
    EXPECT_FALSE(plane.getFlightTips().highSpin);
    // Recovered (sinking slower than 5 m/s): the dive tip goes.
    tipped.instruments().vario = -1;
    EXPECT_EQ(last(tipped.pass(1), 583), 0);

    // Below 800 m a spin past 5 s is told as a low one.
    tipped.instruments().m_fRadarAltitude = 700;
    tipped.instruments().vario = -30;
    tipped.attitude(0, 30);
    for (int i = 0; i < 5; ++i)
        tips = tipped.pass(1.1);
    EXPECT_EQ(last(tips, 580), 1);
    EXPECT_EQ(last(tips, 581), 1);
    // At 10 m or lower the flight tips are cleared.
    tipped.instruments().m_fRadarAltitude = 8;
    tips = tipped.pass(1);
    EXPECT_EQ(last(tips, 580), 0);
    EXPECT_EQ(last(tips, 581), 0);
}

TEST_F(PlaneFlightTipsTest, TheCriticalAngleOfAttackNeedsAPitchAboveThirtyDegrees)
{
    // "CriticalAoA" 17.
    struct
    {
        double aoa, pitch;
        float tip;
    } cases[] = {{18, 40, 1}, {18, -35, 1}, {18, 20, 0}, {16, 40, 0}};
    for (const auto& c : cases)
    {
        tipped.instruments().angleOfAttack = c.aoa;
        tipped.attitude(c.pitch, 0);
        EXPECT_EQ(last(tipped.pass(), 579), c.tip) << c.aoa << " " << c.pitch;
        tipped.level(2000);
        tipped.pass();
    }
}

TEST_F(PlaneFlightTipsTest, SinkingLowAndDivingFastAreToldUntilTheSinkStops)
{
    // Low and sinking faster than a fifth of the height a second.
    tipped.instruments().m_fRadarAltitude = 1000;
    tipped.instruments().vario = -250;
    auto tips = tipped.pass();
    EXPECT_EQ(last(tips, 582), 1);
    tipped.instruments().vario = -150;
    EXPECT_EQ(last(tipped.pass(), 582), 1) << "it stays until the sink stops";
    tipped.instruments().vario = -4;
    EXPECT_EQ(last(tipped.pass(), 582), 0);

    // The dive: above 0.75 of "DangerV" (520) and sinking faster than 70
    // m/s for more than 2 s; the trainer has its pitch trimmer.
    tipped.instruments().m_fRadarAltitude = 3000;
    tipped.instruments().m_fIAS = 450;
    tipped.instruments().vario = -80;
    tips = tipped.pass(1.5);
    EXPECT_EQ(last(tips, 583), 0);
    tips = tipped.pass(1);
    EXPECT_EQ(last(tips, 583), 1);
    EXPECT_EQ(last(tips, 585), 1);
    EXPECT_EQ(last(tips, 586), 0) << "not yet above the danger speed";
    tipped.instruments().m_fIAS = 530;
    EXPECT_EQ(last(tipped.pass(), 586), 1);
    tipped.instruments().m_fIAS = 300;
    tipped.instruments().vario = 0;
    tips = tipped.pass();
    EXPECT_EQ(last(tips, 583), 0);
    EXPECT_EQ(last(tips, 585), 0);
    EXPECT_EQ(last(tips, 586), 0) << "50 below the danger speed";
    EXPECT_EQ(plane.getFlightTips().diveTimer, 0);
}

TEST_F(PlaneFlightTipsTest, TheCowlFlapsShakeOpenWideAtSpeed)
{
    // The last step's dynamic pressure at 80 m/s, 2000 m: above the shake's.
    tipped.engine().setAxis(Kestrin::ENGINE_AXIS_INLET_COWL, 1);
    EXPECT_FALSE(plane.getAeroplane()->getCowlFlapsShake().isEmpty());
    EXPECT_EQ(last(tipped.pass(), 584), 1);
    tipped.engine().setAxis(Kestrin::ENGINE_AXIS_INLET_COWL, 0.4);
    EXPECT_EQ(last(tipped.pass(), 584), 0);
}

TEST_F(PlaneFlightTipsTest, AfterHalfAMinuteOfCruiseTheEngineModeIsToldEveryMinute)
{
    tipped.engine().setRunning(1); // full power: the emergency mode
    ASSERT_EQ(tipped.engine().getCriticalMode(), 3);
    std::vector<CTestHost::SGui> tips;
    for (int i = 0; i < 3; ++i)
        tips = tipped.pass(10);
    EXPECT_FALSE(plane.getFlightTips().cruise) << "30 s is not more than 30 s";
    tips = tipped.pass(10);
    EXPECT_TRUE(plane.getFlightTips().cruise);
    int told = 0;
    for (int i = 0; i < 14; ++i) // the repeat timer restarts once above 60 s
        told += count(tipped.pass(10), 664);
    EXPECT_EQ(told, 2);
    // A pull of 3 g ends the cruise.
    tipped.instruments().overload = 3;
    tipped.pass(10);
    EXPECT_FALSE(plane.getFlightTips().cruise);
    EXPECT_EQ(plane.getFlightTips().cruiseTimer, 0);
    // In nominal power no engine-mode tip.
    tipped.instruments().overload = 1;
    tipped.engine().setRunning(0.5);
    told = 0;
    for (int i = 0; i < 12; ++i)
        told += count(tipped.pass(10), 664);
    EXPECT_EQ(told, 0);
}

TEST_F(PlaneFlightTipsTest, TheClimbAfterTakeOffTellsTheClimbSpeedAndAnOverworkedEngine)
{
    tipped.engine().setRunning(1);
    tipped.instruments().m_fRadarAltitude = 150;
    plane.setTakeoffClearanceTip(true);
    auto tips = tipped.pass();
    EXPECT_EQ(last(tips, 649), 190) << "\"ClimbV\" truncated";
    EXPECT_EQ(last(tips, 648), 1);
    tipped.engine().setRunning(0.5);
    tips = tipped.pass();
    EXPECT_EQ(count(tips, 648), 0);
    EXPECT_EQ(count(tips, 649), 1);
}

TEST_F(PlaneFlightTipsTest, AFreeTailWheelIsToldOnTheApproach)
{
    // The trainer's castor tail wheel, unlocked, then locked.
    ASSERT_TRUE(tipped.gear().isTailWheelLockable());
    ASSERT_FALSE(tipped.gear().isTailWheelControllable());
    tipped.gear().setGearDnCommand(true);
    tipped.gear().settle();
    tipped.instruments().m_fRadarAltitude = 450;
    tipped.instruments().m_fIAS = 200;
    auto tips = tipped.pass();
    EXPECT_EQ(last(tips, 652), 1);
    EXPECT_EQ(last(tips, 655), 1);
    tipped.gear().setTailWheelLockCommand(true);
    EXPECT_TRUE(tipped.gear().isTailWheelLocked());
    EXPECT_EQ(count(tipped.pass(), 655), 0);
    tipped.gear().setTailWheelLockCommand(false);
    tipped.instruments().m_fRadarAltitude = 520;
    EXPECT_EQ(count(tipped.pass(), 655), 0) << "only below 500 m";
}

TEST_F(PlaneFlightTipsTest, EngineDamageAndLeaksAreToldOnceAboveTenMetres)
{
    struct
    {
        const char* what;
        std::function<void(Kestrin::CEngine&)> damage;
        int32_t id;
    } cases[] = {
        {"damaged", [](Kestrin::CEngine& e) { e.setLife(0.5); }, 598},
        {"dead", [](Kestrin::CEngine& e) { e.setLife(0.1); }, 590},
        {"oil leak", [](Kestrin::CEngine& e) { e.getPointerToOilSystem()->leak = 0.01; }, 606},
        {"water leak", [](Kestrin::CEngine& e) { e.getPointerToCoolingSystem()->leak = 0.01; }, 602},
    };
    for (const auto& c : cases)
    {
        tipped.instruments().m_fRadarAltitude = 8;
        c.damage(tipped.engine());
        EXPECT_EQ(count(tipped.pass(), c.id), 0) << c.what << ": not at 8 m";
        tipped.instruments().m_fRadarAltitude = 500;
        auto tips = tipped.pass();
        EXPECT_EQ(last(tips, c.id), 1) << c.what;
        EXPECT_EQ(count(tips, 594), 0) << c.what << ": the trainer's pitch control has no flag";
        EXPECT_EQ(count(tipped.pass(), c.id), 0) << c.what << ": once";
    }
}

TEST(PlaneFlightTipsPitch, ADeadEngineWithASwitchablePitchAtFinePitchTellsThePitchToo)
{
    CPipitAsType type(3, [](Kestrin::SAeroplaneType& t) {
        for (Kestrin::SEngineSpec& e : t.engines)
            e.propPitchSwitchable = true;
    });
    CTippedPlane tipped(CPipitAsType::config());
    ASSERT_EQ(tipped.plane->getPlaneType(), 3);
    Kestrin::CPropPitchControl* pitch = tipped.engine().getPointerToAirscrew()->getPointerToPitchControl();
    pitch->setDirectControl(-1);
    tipped.engine().simulation(3, 1.0, 80, 1); // the pitch runs fine
    pitch->setDirectControl(0);
    ASSERT_LT(pitch->getDirectPitch(), 0.9);
    tipped.engine().setLife(0.1);
    const auto tips = tipped.pass();
    EXPECT_EQ(last(tips, 590), 1);
    EXPECT_EQ(last(tips, 594), 1);
}

TEST(PlaneFlightTipsTemperatures, EachTemperatureTipIsReArmedFiveDegreesBelowItsLimit)
{
    // The trainer: "OilMaxTemperature" 85, "WaterMaxTemperature" 95 (told
    // from 1 below); without the water limit the cylinder heads' 200.
    const double K = 273.15;
    struct
    {
        const char* what;
        std::string config;
        int32_t id;
        double limit; // degrees Celsius at which the tip comes
        bool water;   // the coolant's reading, else the oil's
    } cases[] = {
        {"oil", shippedConfig("pipit"), 610, 85, false},
        {"water", shippedConfig("pipit"), 614, 94, true},
        {"cylinder heads",
         CPipitAsType::shippedWith("pipit", "WaterMaxTemperature = 95", "CylinderHeadMaxTemperature = 200"), 618, 200,
         true},
    };
    for (const auto& c : cases)
    {
        CTippedPlane tipped(c.config);
        auto set = [&](double celsius) {
            if (c.water)
                tipped.engine().getPointerToCoolingSystem()->temperature = celsius + K;
            else
                tipped.engine().getPointerToOilSystem()->temperatureOut = celsius + K;
        };
        set(c.limit - 2);
        EXPECT_EQ(count(tipped.pass(), c.id), 0) << c.what;
        set(c.limit + 1);
        EXPECT_EQ(last(tipped.pass(), c.id), 1) << c.what;
        EXPECT_EQ(count(tipped.pass(), c.id), 0) << c.what << ": once while hot";
        set(c.limit - 3);
        tipped.pass();
        set(c.limit + 1);
        EXPECT_EQ(count(tipped.pass(), c.id), 0) << c.what << ": not re-armed 3 degrees below";
        set(c.limit - 7);
        tipped.pass();
        set(c.limit + 1);
        EXPECT_EQ(last(tipped.pass(), c.id), 1) << c.what << ": re-armed below the limit less 5";
    }
}

TEST_F(PlaneFlightTipsTest, AMixtureMismatchIsToldEveryMinuteWhileItLastsAndWithdrawnWhenSet)
{
    Kestrin::CPistonEngine& engine = dynamic_cast<Kestrin::CPistonEngine&>(tipped.engine());
    engine.startEngine(); // the running engine: the start command is on
    ASSERT_EQ(engine.getPointerToAECS()->getLastEngineCommand(), 1);
    const double wanted = engine.getReferenceMixture();
    ASSERT_LT(wanted, 0.95) << "thinner air at 2000 m";
    engine.setAxis(Kestrin::ENGINE_AXIS_MIXTURE, wanted - 0.25);
    EXPECT_EQ(last(tipped.pass(), 622), 1) << "the one engine of a one-engine aircraft";
    EXPECT_EQ(count(tipped.pass(30), 622), 0);
    EXPECT_EQ(count(tipped.pass(30), 622), 0) << "the timer has run out";
    EXPECT_EQ(last(tipped.pass(), 622), 1) << "told again";
    engine.setAxis(Kestrin::ENGINE_AXIS_MIXTURE, wanted - 0.15);
    EXPECT_EQ(count(tipped.pass(), 622), 0) << "between the two bounds nothing changes";
    engine.setAxis(Kestrin::ENGINE_AXIS_MIXTURE, wanted - 0.05);
    EXPECT_EQ(last(tipped.pass(), 622), 0) << "withdrawn";
    EXPECT_EQ(count(tipped.pass(), 622), 0);
    // The automatic mixture keeps it silent.
    plane.setPilotAutomationSwitch5(true);
    engine.setAxis(Kestrin::ENGINE_AXIS_MIXTURE, wanted - 0.25);
    EXPECT_EQ(count(tipped.pass(), 622), 0);
}

TEST(PlaneFlightTipsTwin, TheMixtureTipsOfATwinByEngineAndRunningState)
{
    CTippedPlane tipped(shippedConfig("heron"));
    ASSERT_GE(tipped.plane->getNumEngines(), 2);
    auto& first = dynamic_cast<Kestrin::CPistonEngine&>(tipped.engine(0));
    auto& second = dynamic_cast<Kestrin::CPistonEngine&>(tipped.engine(1));
    first.startEngine();
    second.stopEngine();
    second.startEngine(); // cranking: commanded on, not running yet
    first.setAxis(Kestrin::ENGINE_AXIS_MIXTURE, first.getReferenceMixture() - 0.3);
    second.setAxis(Kestrin::ENGINE_AXIS_MIXTURE, second.getReferenceMixture() - 0.3);
    const auto tips = tipped.pass();
    EXPECT_EQ(last(tips, 623), 1);
    EXPECT_EQ(last(tips, 628), 1);
    EXPECT_EQ(count(tips, 622), 0);
    // The stop command withdraws the tip under the id it was told with.
    second.stopEngine();
    EXPECT_EQ(last(tipped.pass(), 628), 0);
}

TEST(PlaneFlightTipsInjector, ALeanInjectorAtHighRpmIsToldAfterTwoAndAHalfSeconds)
{
    for (const int32_t number : {35, 36})
    {
        CPipitAsType type(number, [](Kestrin::SAeroplaneType& t) {
            for (Kestrin::SEngineSpec& e : t.engines)
                e.intakeManifoldInjector = true;
        });
        CTippedPlane tipped(CPipitAsType::config());
        ASSERT_EQ(tipped.plane->getPlaneType(), number);
        Kestrin::CEngine& engine = tipped.engine();
        engine.setRunning(1);
        engine.simulation(0.02, 1.0, 80, 1e-5); // the fuel cannot keep up
        ASSERT_LT(engine.getPointerToIntakeManifoldInjector()->getNormalizedFluidFlow(), 0.7);
        ASSERT_GT(engine.getRPM(), 2650);
        int told = 0;
        for (int i = 0; i < 2; ++i)
            told += count(tipped.pass(1), 631);
        EXPECT_EQ(told, 0) << number;
        EXPECT_EQ(count(tipped.pass(1), 631), number == 35 ? 1 : 0) << "past 2.5 s, only the injector types";
        EXPECT_EQ(count(tipped.pass(1), 631), 0) << "the timer starts again";
    }
}

TEST_F(PlaneFlightTipsTest, ALeakingTankAndADamagedOxygenSystemAreToldOnce)
{
    SClassicFuelTank& tank = plane.getClassicFuelTank(0);
    if (tank.commandIds[0] < 0 && tank.commandIds[1] < 0)
        tank.commandIds[0] = 0;
    tank.holes = 2;
    EXPECT_EQ(last(tipped.pass(), 635), 1);
    EXPECT_EQ(count(tipped.pass(), 635), 0);

    Kestrin::COxygenSystem* oxygen = plane.getAeroplane()->getPointerToOxygenSystem();
    ASSERT_NE(oxygen, nullptr) << "the trainer breathes from an oxygen system";
    oxygen->hit();
    oxygen->simulation(400); // one leak drains 0.8 of the supply
    EXPECT_EQ(count(tipped.pass(), 636), 0);
    oxygen->simulation(60);
    EXPECT_EQ(last(tipped.pass(), 636), 1);
    EXPECT_EQ(count(tipped.pass(), 636), 0);
}

TEST_F(PlaneFlightTipsTest, WithoutAFuelSystemTheTipsReportItAndGoOn)
{
    plane.getAeroplane()->createFuelSystem();
    plane.getAeroplane()->closeFuelSystem();
    tipped.instruments().m_fIAS = 530;
    const auto tips = tipped.pass();
    // Once by the fuel-leak message, once by the tips.
    EXPECT_EQ(tipped.reports.countOf("The pointer to the Fuel System is NULL!"), 2u);
    EXPECT_EQ(tipped.reports.countOf("SimulationSystem::CPlane::tipsInTechnochat"), 1u);
    EXPECT_EQ(tipped.reports.countOf("SimulationSystem::CPlane::technochat"), 1u);
    EXPECT_EQ(last(tips, 586), 1) << "the pass goes on";
}
