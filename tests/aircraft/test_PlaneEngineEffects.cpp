// The engines' smoke, fire and radiator leaks and the engine animation: the
// two value mappings, heavy and light smoke with their bits and bytes, the
// fire the airflow puts out, the radiators' leaks and the fire that burns
// them away, the engine values the copies read, engines beyond the third,
// the faults and their texts, and the exterior rows that show the effects.
#include "AnimationListSupport.h"
#include "PipitAsType.h"
#include "PlaneSystemSteps.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneExteriorAnimation.h"
#include "aircraft/PlaneFragment.h"
#include "aircraft/PlaneNetworkArgs.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Instruments.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CPipitAsType;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
constexpr double kDegToRad = 0.017453292519943295;

std::string report(const std::string& function, const std::string& text, int code)
{
    return function + ": " + text + " (result " + std::to_string(code) + ")";
}

// A command that was never sent reads as 0 here, so a check against 0 can't tell "sent as 0" from
// "not sent". Checks that need the difference go through has().
int32_t command(const CPlane& plane, int32_t id)
{
    return plane.getCommandOrDefault(id, 0);
}

// The value is shifted as unsigned, so a word with its top bit set reads like any other. A command
// never sent gives false for every bit.
bool bitOf(const CPlane& plane, int32_t id, int32_t bit)
{
    return ((static_cast<uint32_t>(command(plane, id)) >> bit) & 1u) != 0;
}

// Index 0 is the lowest byte and belongs to the first engine or radiator; index 3 is the highest,
// which the fourth engine uses. Without the unsigned cast, a top byte of 128 or more would shift
// down with its sign. 204 in byte 3, for example, must read as 204 and not as a negative number.
int32_t byteOf(const CPlane& plane, int32_t id, int32_t index)
{
    return static_cast<int32_t>((static_cast<uint32_t>(command(plane, id)) >> (8 * index)) & 0xFFu);
}

// Float values travel as their bit pattern inside the 32-bit command, so they are reinterpreted
// and not converted. A command never sent has the bits of 0 and reads as 0.0f.
float floatOf(const CPlane& plane, int32_t id)
{
    return std::bit_cast<float>(command(plane, id));
}

// Tells whether the command has a value at all. The value itself is dropped, since only its
// presence matters to the callers.
bool has(const CPlane& plane, int32_t id)
{
    int32_t value = 0;
    return plane.getCommandI(id, &value);
}

// An aircraft of the configuration with its aeroplane, standing where it was made.
class EngineEffectsTest : public ::testing::Test
{
protected:
    // Makes the aircraft and then its aeroplane. The two checks are EXPECTs, so a failure here is
    // recorded but the test goes on with the returned aircraft. Tests that need an aircraft
    // without its aeroplane build an SPlane themselves and leave out initKestrin().
    std::unique_ptr<SPlane> make(const std::string& config)
    {
        auto plane = std::make_unique<SPlane>(host, config);
        EXPECT_TRUE(plane->initialised);
        EXPECT_TRUE((*plane)->initKestrin());
        return plane;
    }
    // Engines are numbered from 1 in the tests and in CPlane's calls, but from 0 in the aeroplane.
    // The subtraction belongs here and must not be repeated by the caller.
    static Kestrin::CEngine& engine(SPlane& plane, int32_t n)
    {
        return *plane->getAeroplane()->getPointerToEngine(n - 1);
    }
    // Runs only the effects step, not the whole tick, so the aeroplane isn't simulated between
    // steps and the values a test has set by hand stay put. The 0.5 rounds the count to the
    // nearest step: 0.34 s at 0.02 s gives 17 steps even if the division lands just below 17.
    static void effects(SPlane& plane, double seconds, double dt = 0.02)
    {
        for (int n = static_cast<int>(seconds / dt + 0.5); n > 0; --n)
            plane->enginesEffects(dt);
    }
    // Flying level at the speed with that sideslip, the calibrated airspeed
    // read as given.
    static void flySlipping(SPlane& plane, double ms, double slipDegrees, double casKmh)
    {
        // The order matters. The velocity is built in body axes, turned into world axes and then
        // followed by a step of a microsecond, which lets the aeroplane work with the new velocity
        // while hardly changing it. The calibrated airspeed is written after that step, so that
        // the step can't replace it.
        Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
        const double at[3] = {0, 1000, 0};
        ASSERT_EQ(aeroplane.setInTheFlight(at, 0, ms), 0);
        Kestrin::CDynamicBody& body = *aeroplane.getPointerToDynamicBody();
        const Kestrin::Vec3 air(ms * std::cos(slipDegrees * kDegToRad), 0, ms * std::sin(slipDegrees * kDegToRad));
        body.setVelocity(body.toWorld(air));
        aeroplane.simulation(1e-6);
        aeroplane.getPointerToInstruments()->cas = casKmh;
        double alpha = 0, beta = 0;
        aeroplane.calcAnglesOfAttackAndSlipInCoG(alpha, beta);
        // The sideslip is compared without its sign, since only its size is asked for. An ASSERT
        // in a helper leaves the helper alone: the calling test goes on after a failure here.
        ASSERT_NEAR(std::fabs(beta), slipDegrees * kDegToRad, 1e-6);
    }

    // Each test gets a fresh fixture and so a fresh host. Being a member, it outlives the
    // aircraft, which are locals of the test bodies and were made with it.
    CDamageHost host;
};
} // namespace

TEST_F(EngineEffectsTest, FXAnimationAndEngineSmokeSimulationMapTheirWorkedValues)
{
    const struct
    {
        // At full intensity 250 and 400 m/s both give 1, so the mapping has reached its top by 250
        // and more speed adds nothing.
        double tas, intensity, value;
    } fx[] = {{5, 1, 0.09}, {130, 0.5, 0.3325}, {250, 1, 1}, {400, 1, 1}};
    for (const auto& c : fx)
    {
        double value = -1;
        EXPECT_EQ(CPlane::FX_animation(false, 10, c.tas, c.intensity, value), 0);
        EXPECT_NEAR(value, c.value, 1e-12) << c.tas;
    }
    // The smoke: slow and fast bands, the wind moving the switch speed.
    const struct
    {
        const char* name;
        bool fast;
        // The slow band is 0.01 + 0.161 x intensity, so 0.171 at full intensity. The fast band at
        // full intensity is 0.26 + 0.23 x (0.7 x (tas - switch) / (100 - switch) + 0.3). With the
        // switch at 10 m/s, 100 m/s gives 0.26 + 0.23 = 0.49. The flag for flight forces the fast
        // band even below the switch: 3 m/s gives about 0.316.
        double tas, wind, intensity, start, value;
    } smoke[] = {
        {"slow from rest", false, 3, 0, 1, 0, 0.171},
        {"slow, half", false, 3, 0, 0.5, 0, 0.01 + 0.161 * 0.5},
        {"fast at 100 m/s", false, 100, 0, 1, 0, 0.49},
        {"in flight, however slow", true, 3, 0, 1, 0, 0.26 + 0.23 * ((3 - 10) * 0.7 / 90 + 0.3)},
        // Above 5 m/s the wind moves the switch: 10 - 0.6 x 5 = 7 m/s, below 8.
        {"a tail wind's switch", false, 8, -5, 1, 0, 0.26 + 0.23 * ((8 - 7) * 0.7 / 93 + 0.3)},
        {"a head wind keeps it slow", false, 8, 20, 1, 0, 0.171},
        {"heavy smoke's value snaps to the slow band", false, 3, 0, 1, 0.8, 0.171},
    };
    for (const auto& c : smoke)
    {
        // Each case starts from its own value because the step depends on it: a start of 0.8 lies
        // above the fast band's 0.49 and drops to 0.171 in one step, while a value inside the band
        // slides down.
        double value = c.start;
        EXPECT_EQ(CPlane::engineSmokeSimulation(c.fast, c.tas, c.wind, c.intensity, value, 0.02), 0) << c.name;
        EXPECT_NEAR(value, c.value, 1e-12) << c.name;
    }
    // A value of the fast band slides down to 0.26 at 0.23 a second, then snaps.
    double value = 0.49;
    // Each step takes off 0.23 x 0.02 = 0.0046. The first 25 steps reach 0.375 and the next 25
    // reach 0.26, where the slide ends; only the step after that jumps to 0.171.
    for (int i = 0; i < 25; ++i)
        CPlane::engineSmokeSimulation(false, 3, 0, 1, value, 0.02);
    EXPECT_NEAR(value, 0.49 - 0.23 * 0.5, 1e-9);
    for (int i = 0; i < 25; ++i)
        CPlane::engineSmokeSimulation(false, 3, 0, 1, value, 0.02);
    EXPECT_NEAR(value, 0.26, 1e-9);
    CPlane::engineSmokeSimulation(false, 3, 0, 1, value, 0.02);
    EXPECT_NEAR(value, 0.171, 1e-12);
}

TEST_F(EngineEffectsTest, EngineSmokeSimulationRefusesBadInputsAndKeepsItsValue)
{
    CReports reports;
    double value = 0.3;
    EXPECT_EQ(CPlane::engineSmokeSimulation(false, -1, 0, 0.5, value, 0.02), 20);
    EXPECT_EQ(CPlane::engineSmokeSimulation(false, 50, 0, 1.5, value, 0.02), 21);
    // A NaN compares false with both ends of the range, so a test for "below 0 or above 1" would
    // let it through. It must be refused like 1.5 and must not reach the value, which would then
    // stay NaN in later steps.
    EXPECT_EQ(CPlane::engineSmokeSimulation(false, 50, 0, std::nan(""), value, 0.02), 21);
    // The three refused calls share one value, so this single check shows that none of them wrote
    // to it.
    EXPECT_EQ(value, 0.3);
    const std::string function = "SimulationSystem::CPlane::engineSmokeSimulation";
    EXPECT_EQ(reports.countOf(report(function, "Input fTAS < 0!\n\nfTAS = -1.000000 m/sec", 20)), 1u);
    EXPECT_EQ(reports.countOf(report(
                  function, "Input fSmokeIntensity is out of range: [0...1]!\n\nfSmokeIntensity = 1.500000", 21)),
              1u);
}

TEST_F(EngineEffectsTest, HeavySmokeRampsForThreeSecondsAndLightSmokeFollowsItsLevel)
{
    CReports reports;
    auto plane = make(aircraft_test::shippedConfig("pipit"));
    const SExteriorEngineAnimation& shown = (*plane)->getExteriorAnimationData().engines[0];
    Kestrin::CEngine& motor = engine(*plane, 1);
    // The engine is stopped, yet it still smokes: the smoke checked here comes from the lost life,
    // 1 - 0.2 = 0.8.
    motor.setRunning(0);
    // A worn engine smokes by its lost life: 0.8 is heavy smoke.
    motor.setLife(0.2);
    ASSERT_NEAR(motor.getSmoke(), 0.8, 1e-12);
    (*plane)->enginesEffects(0.02);
    // The first step of heavy smoke only sets the start value of 0.51 and adds nothing yet, hence
    // the exact comparison. The ramp then covers the remaining 0.49 in 3 s: 0.755 after 1.5 s and
    // 1 after 3 s, where it stays. The light smoke's level remains at 0 meanwhile.
    EXPECT_EQ(shown.smoke, 0.51);
    EXPECT_EQ(shown.filteredSmoke, 0.0);
    effects(*plane, 1.5);
    EXPECT_NEAR(shown.smoke, 0.51 + 0.49 / 2, 1e-9);
    effects(*plane, 1.5);
    EXPECT_NEAR(shown.smoke, 1.0, 1e-9);
    effects(*plane, 0.5);
    EXPECT_EQ(shown.smoke, 1.0);
    EXPECT_TRUE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineSmokeRampBit));
    EXPECT_FALSE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineSmokeBit));
    // The byte carries the smoke itself and not the ramp's value: 0.8 x 255 = 204, although the
    // value shown has already reached 1.
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_ENGINE_SMOKE_BYTES, 0), 204);

    // A smoke of exactly 0.5 is light: its level spreads to 1.0208, byte 255.
    motor.setLife(0.5);
    ASSERT_NEAR(motor.getSmoke(), 0.5, 1e-12);
    effects(*plane, 1.0);
    // The level moves towards its target at 0.3 a second, so one second brings it from 0 to 0.3.
    // The byte doesn't wait for it: the target of 1.0208 is sent at once, limited to 255.
    EXPECT_NEAR(shown.filteredSmoke, 0.3, 1e-9);
    EXPECT_FALSE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineSmokeRampBit));
    EXPECT_TRUE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineSmokeBit));
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_ENGINE_SMOKE_BYTES, 0), 255);
    // At rest the value is the slow band's, once the ramp's value has slid down.
    effects(*plane, 3.0);
    EXPECT_NEAR(shown.filteredSmoke, (0.5 - 0.01) * 2.0833333333333335, 1e-9);
    EXPECT_NEAR(shown.smoke, 0.01 + 0.161, 1e-9) << "a level above 1 is shown as 1";
    // The engine mended: the level runs down and the value with it to 0.
    motor.setLife(1);
    // Running down from 1.0208 at 0.3 a second also takes about 3.4 s, so 4 s end at exactly 0,
    // where the value shown is 0 as well and not the slow band's floor of 0.01.
    effects(*plane, 4.0);
    EXPECT_EQ(shown.filteredSmoke, 0.0);
    EXPECT_EQ(shown.smoke, 0.0);
    EXPECT_FALSE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineSmokeBit));
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_ENGINE_SMOKE_BYTES, 0), 0);
    // The message reads front() of a list that should be empty. That works because the streamed
    // part is evaluated only when the check fails, and then the list holds at least one text.
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

// An engine that smokes at most 0.01 smokes lightly at level 0: the level
// never goes below 0, so the smoke step never refuses it, however long.
TEST_F(EngineEffectsTest, ASmokeUpToTheLightFloorShowsLevelZeroWithoutAReport)
{
    // These lives give smokes of 0.001 and 0.005. For the second the level would be (0.005 - 0.01)
    // x 2.0833 = -0.0104 if it weren't held at 0, and engineSmokeSimulation refuses a negative
    // intensity with 21.
    for (double life : {0.999, 0.995})
    {
        SCOPED_TRACE(life);
        CReports reports;
        auto plane = make(aircraft_test::shippedConfig("pipit"));
        const SExteriorEngineAnimation& shown = (*plane)->getExteriorAnimationData().engines[0];
        Kestrin::CEngine& motor = engine(*plane, 1);
        motor.setRunning(0);
        motor.setLife(life);
        ASSERT_GT(motor.getSmoke(), 0.0);
        ASSERT_LT(motor.getSmoke(), 0.01);
        effects(*plane, 5.0);
        EXPECT_EQ(shown.filteredSmoke, 0.0);
        EXPECT_NEAR(shown.smoke, 0.01, 1e-9) << "the slow band's floor at level 0";
        // The bit says that the engine smokes and the byte says how much, so a set bit with a byte
        // of 0 is a valid pair.
        EXPECT_TRUE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineSmokeBit));
        EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_ENGINE_SMOKE_BYTES, 0), 0);
        EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    }
}

TEST_F(EngineEffectsTest, FirstWarModelsShowTheSmokeAsItIsWithoutBits)
{
    CReports reports;
    // The changed type must be in place before make(), because the content type reaches the
    // aircraft from its aeroplane.
    CPipitAsType kite(3, [](Kestrin::SAeroplaneType& type) { type.contentType = 2; });
    auto plane = make(CPipitAsType::config());
    ASSERT_EQ((*plane)->getContentType(), 2);
    Kestrin::CEngine& motor = engine(*plane, 1);
    motor.setRunning(0);
    motor.setLife(0.4);
    (*plane)->enginesEffects(0.02);
    const SExteriorEngineAnimation& shown = (*plane)->getExteriorAnimationData().engines[0];
    // One tick is enough: this content type has neither the ramp nor the 0.3 a second of the
    // level, and both fields take the smoke of 1 - 0.4 = 0.6 directly.
    EXPECT_NEAR(shown.filteredSmoke, 0.6, 1e-12);
    EXPECT_NEAR(shown.smoke, 0.6, 1e-12);
    // The mask 0xE38 covers bits 3 to 5 and 9 to 11, two groups of three engines. The other bits
    // of the word are left out of the check.
    EXPECT_EQ(command(*plane->plane, CMD_PLANE_ENGINE_BITS) & 0xE38, 0) << "no smoke bits";
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_ENGINE_SMOKE_BYTES, 0), 153) << "the copies read the byte";
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::enginesEffects"), 0u);
}

TEST_F(EngineEffectsTest, TheAirflowPutsAnEngineFireOutBySideslipAboveFourTenthsOfMaxCAS)
{
    const struct
    {
        const char* name;
        int32_t content;
        // With max_CAS at 500 the airflow starts to work above 200 km/h, and 200 itself still
        // gives nothing. At 350, which is 0.7 of max_CAS, the speed factor is 1 and 5 degrees give
        // 5 / 3 x 0.198 = 0.33 a second. At 425 the factor is 1.5. Content type 2 divides the
        // sideslip by 10 instead of 3.
        double cas, slip, fall; // km/h, degrees, per second
    } cases[] = {
        {"slow: it burns on", 1, 200, 5, 0},
        {"350 km/h, 5 degrees", 1, 350, 5, 5.0 / 3 * 0.198},
        {"straight on: no sideslip", 1, 350, 0, 0},
        {"fast first-war model", 2, 350, 5, 5.0 / 10 * 0.198},
        {"beyond 0.7 of max_CAS, stronger", 1, 425, 2, 2.0 / 3 * 1.5 * 0.198},
    };
    for (const auto& c : cases)
    {
        CReports reports;
        CPipitAsType type(3, [&](Kestrin::SAeroplaneType& t) { t.contentType = static_cast<float>(c.content); });
        auto plane = make(CPipitAsType::config() + "\nmax_CAS = 500\n");
        flySlipping(*plane, 100, c.slip, c.cas);
        Kestrin::CEngineDamageModel& damage = *engine(*plane, 1).getPointerToDamageModel();
        damage.setFire(0.5);
        effects(*plane, 1.0);
        EXPECT_NEAR(damage.getFire(), 0.5 - c.fall, 1e-9) << c.name;
        // calcFireOffRate gives the rate before the factor of 0.198 that the effects step applies
        // to the fire, so the expected fall is divided by it.
        EXPECT_NEAR((*plane)->calcFireOffRate(), c.fall / 0.198, 1e-9) << c.name;
        // The level follows the fire at 0.3 a second; while it is up the aircraft burns.
        const double level = (*plane)->getEngineFireIntensity(1);
        // The tolerance is wide because a falling fire can outrun the level. At 350 km/h the
        // rising level meets the fire near 0.24 after 0.79 s; from there the fire falls at 0.33 a
        // second and the level at only 0.3. After one second the fire is at 0.17 and the level at
        // about 0.176.
        EXPECT_NEAR(level, std::min(0.3, 0.5 - c.fall), 0.01) << c.name;
        EXPECT_TRUE((*plane)->isEngineFire()) << c.name;
        EXPECT_TRUE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineFireBit)) << c.name;
        // The byte is made from the fire itself and not from the level that trails it: 0.17 x 255
        // = 43.35 is sent as 43.
        EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_ENGINE_FIRE_BYTES, 0), std::lround((0.5 - c.fall) * 255)) << c.name;
        double value = -1;
        double tas = 0, wind = 0;
        ASSERT_EQ((*plane)->calcEngineTrueAirSpeedAndWindComponent(1, tas, wind), 0);
        // The expected value is worked out again from the level and the airspeed at the engine.
        // More than 3 s on the in-flight timer counts as flying, the same condition the shown fire
        // has to follow.
        CPlane::FX_animation((*plane)->getAeroplane()->getInFlightTimer() > 3, 10, tas, level, value);
        EXPECT_NEAR((*plane)->getExteriorAnimationData().engines[0].fire, value, 1e-9) << c.name;
        EXPECT_EQ((*plane)->getSoundState().engines[0].fireLevel, level) << c.name;
        EXPECT_EQ(reports.countOf("enginesEffects"), 0u) << c.name;
        EXPECT_EQ(reports.countOf("calcFireOffRate"), 0u) << c.name;
    }
    // A fire put out: the level follows it down, and the flag goes with it.
    CReports reports;
    auto plane = make(aircraft_test::shippedConfig("pipit"));
    (*plane)->setEngineFireIntensity(1, 0.1);
    // The level falls at 0.3 a second, so 0.1 is gone after 0.333 s; 17 steps of 0.02 s are the
    // first whole count beyond that. The flag and the bit depend on the level and would still be
    // set one step earlier.
    effects(*plane, 0.34);
    EXPECT_EQ((*plane)->getEngineFireIntensity(1), 0.0);
    EXPECT_FALSE((*plane)->isEngineFire());
    EXPECT_FALSE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineFireBit));
    EXPECT_EQ((*plane)->getExteriorAnimationData().engines[0].fire, 0.0);
}

// The airflow's rate is asked once a tick, of a burning engine: on a
// twin whose second engine alone burns, that fire falls by the rate and
// the cold first engine stays cold; with both burning, both fall.
TEST_F(EngineEffectsTest, TheAirflowPutsOutEveryBurningEngineOfSeveral)
{
    const struct
    {
        double first, second;
    } cases[] = {{0.0, 0.5}, {0.5, 0.45}, {0.4, 0.0}};
    for (const auto& c : cases)
    {
        CReports reports;
        auto plane = make(aircraft_test::shippedConfig("heron") + "\nmax_CAS = 500\n");
        ASSERT_EQ((*plane)->getNumEngines(), 2);
        flySlipping(*plane, 100, 5, 350);
        // The rate is read before either fire is set, which also shows that it depends on the
        // airflow and not on the fires.
        const double rate = (*plane)->calcFireOffRate();
        ASSERT_GT(rate, 0.0);
        engine(*plane, 1).getPointerToDamageModel()->setFire(c.first);
        engine(*plane, 2).getPointerToDamageModel()->setFire(c.second);
        effects(*plane, 1.0);
        // A fire stops at 0 and never goes negative, so the same formula serves the burning engine
        // and the cold one.
        const auto expected = [&](double fire) { return std::max(fire - rate * 0.198, 0.0); };
        EXPECT_NEAR(engine(*plane, 1).getPointerToDamageModel()->getFire(), expected(c.first), 1e-9) << c.first;
        EXPECT_NEAR(engine(*plane, 2).getPointerToDamageModel()->getFire(), expected(c.second), 1e-9) << c.second;
        EXPECT_EQ(reports.countOf("calcFireOffRate"), 0u);
    }
}

TEST_F(EngineEffectsTest, TheFireOffRateRefusesABadMaxCASAndAnAircraftWithoutInstruments)
{
    const std::string function = "SimulationSystem::CPlane::calcFireOffRate";
    const struct
    {
        const char* maxCAS;
        std::string text;
    } cases[] = {
        {"-10", "CAS_min_kmh < 0! CAS_min_kmh = -4.000000"},
        {"0", "CAS_min_kmh >= CAS_max_kmh!\nCAS_min_kmh = 0.000000\nCAS_max_kmh = 0.000000"},
    };
    for (const auto& c : cases)
    {
        CReports reports;
        auto plane = make(aircraft_test::shippedConfig("pipit") + "\nmax_CAS = " + c.maxCAS + "\n");
        flySlipping(*plane, 100, 5, 350);
        EXPECT_EQ((*plane)->calcFireOffRate(), 0.0) << c.maxCAS;
        EXPECT_EQ(reports.countOf(report(function, c.text, 20)), 1u) << c.maxCAS;
    }
    CReports reports;
    // This aircraft never ran initKestrin(), so it has no aeroplane to take the instruments from.
    SPlane bare(host, aircraft_test::shippedConfig("pipit"));
    EXPECT_EQ(bare->calcFireOffRate(), 0.0);
    EXPECT_EQ(reports.countOf(report(function, "Can not get the pointer to the Instruments!", 16)), 1u);
}

TEST_F(EngineEffectsTest, RadiatorsLeakByTheirHolesUntilAFireBurnsTheLeakAway)
{
    CReports reports;
    auto plane = make(aircraft_test::shippedConfig("pipit"));
    // Three sure holes in the oil radiator.
    ASSERT_TRUE(aircraft_test::holeOilRadiator(*plane->plane, 3));
    ASSERT_EQ((*plane)->getOilRadiatorDamage(0).holes, 3);
    const SExteriorCoolerAnimation& cooler = (*plane)->getExteriorAnimationData().oilCoolers[0];
    effects(*plane, 1.0);
    // Three holes at 0.2 each make a leak of 0.6. The level approaches it at 0.3 a second, while
    // the byte below already carries the full size: 0.6 x 255 = 153.
    EXPECT_NEAR(cooler.leakRate, 0.3, 1e-9) << "towards 0.6 at 0.3 a second";
    double value = -1;
    CPlane::FX_animation(false, 10, 0, 0.3, value);
    EXPECT_NEAR(cooler.value, value, 1e-9);
    EXPECT_TRUE(bitOf(*plane->plane, CMD_PLANE_RADIATOR_BITS, 0));
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_OIL_LEAK_BYTES, 0), 153);
    // Half the oil gone: half the leak.
    engine(*plane, 1).getPointerToOilSystem()->charge = 0.5;
    effects(*plane, 0.02);
    // The leak scales with the oil left: 0.6 x 0.5 x 255 = 76.5, rounded up to 77.
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_OIL_LEAK_BYTES, 0), 77);
    engine(*plane, 1).getPointerToOilSystem()->charge = 1;
    // A fire on board for 3 s burns the leak away; the byte still tells its size.
    (*plane)->setBurningTime(3);
    effects(*plane, 0.02);
    EXPECT_FALSE(bitOf(*plane->plane, CMD_PLANE_RADIATOR_BITS, 0));
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_OIL_LEAK_BYTES, 0), 153);
    EXPECT_GT(cooler.value, 0) << "the level still runs down";
    // The level stands near 0.3 when the fire comes, so at 0.3 a second it needs about 1 s to
    // reach 0. The extra tenth makes the exact comparisons below possible.
    effects(*plane, 1.1);
    EXPECT_EQ(cooler.leakRate, 0.0);
    EXPECT_EQ(cooler.value, 0.0);
    // Half-way through the fire's onset, half the leak.
    (*plane)->setBurningTime(1.5);
    effects(*plane, 1.0);
    // The leak falls in proportion to the burning time over 3 s. At 1.5 s the target is 0.6 x 0.5
    // = 0.3, which the level reaches from 0 in exactly this one second.
    EXPECT_NEAR(cooler.leakRate, 0.3, 1e-9);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(EngineEffectsTest, BoilingCoolantLeaksThroughAWaterRadiatorWithoutHoles)
{
    const struct
    {
        const char* name;
        double temperature, water;
        // Boiling starts at 373.15 K and each kelvin above it adds half of the full leak, up to
        // the full leak at 2 K. The result is multiplied by the coolant left, so 10 K over with
        // half the coolant gives 0.5 x 255 = 127.5, sent as 128, and an empty radiator leaks
        // nothing.
        int32_t byte;
    } cases[] = {
        {"cool, whole", 350, 1, 0},
        {"boiling 2 K over", 375.15, 1, 255}, // 5 x 0.2
        {"boiling 1 K over", 374.15, 1, 128},
        {"boiling, half the coolant", 383.15, 0.5, 128},
        {"boiling dry", 383.15, 0, 0},
    };
    for (const auto& c : cases)
    {
        auto plane = make(aircraft_test::shippedConfig("pipit"));
        Kestrin::CCoolingSystem& cooling = *engine(*plane, 1).getPointerToCoolingSystem();
        cooling.temperature = c.temperature;
        cooling.charge = c.water;
        (*plane)->enginesEffects(0.02);
        EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_WATER_LEAK_BYTES, 0), c.byte) << c.name;
        // The water radiators' bits begin at 8, above those of the oil radiators. The cases have
        // bytes of 0, 128 and 255, so the comparison with 3 only separates a leak from none.
        EXPECT_EQ(bitOf(*plane->plane, CMD_PLANE_RADIATOR_BITS, 8), c.byte > 3) << c.name;
    }
}

TEST_F(EngineEffectsTest, RadiatorsOfAnotherEngineOrPartAreReportedAndPassedOver)
{
    // Type 83's oil radiators sit on parts 25 and 26 and serve engines 1 and 2.
    CPipitAsType type(83);
    CReports reports;
    auto plane = make(CPipitAsType::config());
    ASSERT_EQ((*plane)->getNumEngines(), 1);
    (*plane)->enginesEffects(0.02);
    const std::string function = "SimulationSystem::CPlane::enginesEffects";
    EXPECT_EQ(reports.countOf(report(function,
                                     "nItem index for oil radiator 1 is out of range: [0...17]!\niItem = 25", 21)),
              1u);
    // The second radiator has a bad part as well as a bad engine, but the engine is what gets
    // reported. The first has a valid engine, so its part is the one named.
    EXPECT_EQ(reports.countOf(report(function,
                                     "nEngineID for oil radiator 2 is out of range: [1...1]!\nnEngineID = 2", 21)),
              1u);
    // Bits 0 and 1 belong to the two radiators just passed over, and neither may show a leak.
    EXPECT_EQ(command(*plane->plane, CMD_PLANE_RADIATOR_BITS) & 0x3, 0);
}

TEST_F(EngineEffectsTest, WithoutContentTypeNothingHappensAndBlownApartOnlyTheFlagGoes)
{
    CReports reports;
    SPlane bare(host, aircraft_test::shippedConfig("pipit"));
    bare->setEngineFire(true);
    ASSERT_EQ(bare->getContentType(), 0) << "known from the aeroplane only";
    // The flag was set by hand beforehand, so its survival shows that the step returns before it
    // touches any state.
    bare->enginesEffects(0.02);
    EXPECT_EQ(reports.countOf(report("SimulationSystem::CPlane::enginesEffects",
                                     "The content type is not initialized!", 9)),
              1u);
    EXPECT_TRUE(bare->isEngineFire()) << "nothing else happens";
    auto plane = make(aircraft_test::shippedConfig("pipit"));
    engine(*plane, 1).getPointerToDamageModel()->setFire(0.5);
    effects(*plane, 0.2);
    ASSERT_TRUE((*plane)->isEngineFire());
    // After 0.2 s the level has only begun to rise towards the fire of 0.5. If the effects still
    // ran after stopAllEffects(), the next step would change it, so equality proves that they
    // stand still.
    const double level = (*plane)->getEngineFireIntensity(1);
    (*plane)->stopAllEffects();
    (*plane)->enginesEffects(0.02);
    EXPECT_FALSE((*plane)->isEngineFire());
    EXPECT_EQ((*plane)->getEngineFireIntensity(1), level) << "the effects stand still";
}

TEST_F(EngineEffectsTest, AFourthEngineIsReportedAndWritesOnlyItsOwnBytes)
{
    CPipitAsType four(3, [](Kestrin::SAeroplaneType& type) {
        // The engines are filled up with copies of the first one, so the four differ only in what
        // the test sets on them afterwards.
        while (type.engines.size() < 4)
            type.engines.push_back(type.engines.front());
    });
    auto plane = make(CPipitAsType::config());
    ASSERT_EQ((*plane)->getNumEngines(), 4);
    for (int32_t n = 1; n <= 4; ++n)
        engine(*plane, n).setRunning(0);
    // Only the fourth smokes heavily and burns.
    engine(*plane, 4).setLife(0.2);
    engine(*plane, 4).getPointerToDamageModel()->setFire(0.4);
    // The reports are collected from here on, so the counts below belong to a single effects step.
    CReports reports;
    (*plane)->enginesEffects(0.02);
    const std::string function = "SimulationSystem::CPlane::enginesEffects";
    EXPECT_EQ(reports.countOf(report(function, "Only max 3 engines are supported here!", 21)), 2u)
        << "once for the smoke, once for the fire";
    // Four bytes fit into the 32-bit word, so the fourth engine still has a byte of its own, 0.8 x
    // 255 = 204 for the smoke and 0.4 x 255 = 102 for the fire. The bit word has groups of three
    // and no place for it.
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_ENGINE_SMOKE_BYTES, 3), 204);
    EXPECT_EQ(byteOf(*plane->plane, CMD_PLANE_ENGINE_FIRE_BYTES, 3), 102);
    // Its bits would be engine 1's running and stall bits: none is written.
    EXPECT_EQ(command(*plane->plane, CMD_PLANE_ENGINE_BITS), 0);
    EXPECT_TRUE((*plane)->isEngineFire());
    EXPECT_EQ((*plane)->getExteriorAnimationData().engines[3].smoke, 0.51);

    // The texts of the effects step are dropped so that the next count covers the animation step
    // alone.
    reports.texts.clear();
    (*plane)->storeEngineRotationReadings();
    (*plane)->enginesAnimation(0.02);
    EXPECT_EQ(reports.countOf(report("SimulationSystem::CPlane::enginesAnimation",
                                     "Only max 3 engines are supported here!", 21)),
              1u);
    EXPECT_EQ(floatOf(*plane->plane, CMD_PLANE_ENGINE_SPEED + 2), static_cast<float>(engine(*plane, 3).getRPM()));
    // 2009 is engine 1's load, never engine 4's speed.
    EXPECT_EQ(floatOf(*plane->plane, CMD_PLANE_ENGINE_PARAMETER1), 0.0f);
    // The limit of three concerns the commands. The sound state is filled for the fourth engine
    // too.
    EXPECT_NEAR((*plane)->getSoundState().engines[3].propellerRPM, engine(*plane, 4).getRPM(), 1e-9);
}

TEST_F(EngineEffectsTest, TheEngineAnimationPublishesWhatTheCopiesReadBack)
{
    auto plane = make(aircraft_test::shippedConfig("heron"));
    Kestrin::CAeroplane& aeroplane = *plane->plane->getAeroplane();
    const double at[3] = {0, 1000, 0};
    ASSERT_EQ(aeroplane.setInTheFlight(at, 0, 80), 0);
    aeroplane.simulation(0.02);
    // The sound collection's values of the tick.
    SPlaneSoundState& sound = (*plane)->getSoundState();
    // These fields are set by hand because enginesAnimation reads them. The first engine runs and
    // stalls, the second is being started. The second engine's load of 0.25 is there to show that
    // it isn't sent for an engine that doesn't run.
    sound.engines[0].load = 0.75;
    sound.engines[0].stallPeriod = 1.5;
    sound.engines[1].starterVolume = 0.5;
    sound.engines[1].starterRPM = 140;
    sound.engines[1].load = 0.25;
    engine(*plane, 2).stopEngine();
    // One more step after stopEngine() lets the aeroplane work with the stopped engine before its
    // readings are taken. The store calls below then come ahead of enginesAnimation(), so that
    // what is published belongs to this same step.
    aeroplane.simulation(0.02);
    CReports reports;
    (*plane)->storeEngineRotationReadings();
    (*plane)->storeEngineAxialAirflow();
    (*plane)->enginesAnimation(0.02);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();

    const CPlane& p = *plane->plane;
    EXPECT_FALSE(bitOf(p, CMD_PLANE_ENGINE_BITS, kEngineStartBit));
    EXPECT_TRUE(bitOf(p, CMD_PLANE_ENGINE_BITS, kEngineStartBit + 1));
    EXPECT_TRUE(bitOf(p, CMD_PLANE_ENGINE_BITS, kEngineRunningBit));
    EXPECT_FALSE(bitOf(p, CMD_PLANE_ENGINE_BITS, kEngineRunningBit + 1));
    EXPECT_TRUE(bitOf(p, CMD_PLANE_ENGINE_BITS, kEngineStallBit));
    EXPECT_FALSE(bitOf(p, CMD_PLANE_ENGINE_BITS, kEngineStallBit + 1));
    // The reading is a double but is sent as a float, so the expected value has to be narrowed in
    // the same way for an exact comparison.
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_SPEED), static_cast<float>(engine(*plane, 1).getRPM()));
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_SPEED + 1), static_cast<float>(engine(*plane, 2).getRPM()));
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_PARAMETER1), 0.75f);
    EXPECT_FALSE(has(p, CMD_PLANE_ENGINE_PARAMETER1 + 1)) << "only while it runs";
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_STALL_PERIOD), 1.5f);
    EXPECT_FALSE(has(p, CMD_PLANE_ENGINE_STALL_PERIOD + 1)) << "only while it stalls";
    EXPECT_FALSE(has(p, CMD_PLANE_ENGINE_START_VALUE)) << "only while starting";
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_START_VALUE + 1), 140.0f);
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_PARAMETER2), 0.0f) << "no turbo-supercharger";
    EXPECT_FALSE(has(p, CMD_PLANE_ENGINE_WHOLE_VALUE)) << "type 69 only";
    // The axial airflow: the airspeed through the running propeller and more.
    EXPECT_GT((*plane)->getEngineAxialAirflow(1), 80);
    EXPECT_NEAR((*plane)->getEngineAxialAirflow(2), 80, 1.0) << "a stopped propeller: the airspeed";
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_PARAMETER4), static_cast<float>((*plane)->getEngineAxialAirflow(1)));
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_PARAMETER4 + 1), static_cast<float>((*plane)->getEngineAxialAirflow(2)));
    // The propeller readings for the sound.
    const Kestrin::CAirscrew& airscrew = *engine(*plane, 1).getPointerToAirscrew();
    EXPECT_EQ(sound.engines[0].propellerRPM, airscrew.getRPM());
    EXPECT_EQ(sound.engines[0].propellerPitch, airscrew.getPointerToPitchControl()->getPitch());
    EXPECT_EQ(sound.engines[0].turboRPM, 0.0);

    // The starter quiet, the stall over: their bits go and their values stay as sent.
    sound.engines[1].starterVolume = 0;
    sound.engines[0].stallPeriod = 0;
    (*plane)->enginesAnimation(0.02);
    EXPECT_FALSE(bitOf(p, CMD_PLANE_ENGINE_BITS, kEngineStartBit + 1));
    EXPECT_FALSE(bitOf(p, CMD_PLANE_ENGINE_BITS, kEngineStallBit));
    // Nothing clears a value once it has been sent. A reader must look at the bit first and use
    // the value only while that bit is set.
    EXPECT_EQ(floatOf(p, CMD_PLANE_ENGINE_STALL_PERIOD), 1.5f);
}

TEST_F(EngineEffectsTest, Type69PublishesItsFirstEnginesIgnitionMode)
{
    CPipitAsType type(69);
    auto plane = make(CPipitAsType::config());
    (*plane)->getSoundState().engines[0].ignitionMode = 2;
    (*plane)->enginesAnimation(0.02);
    EXPECT_EQ(floatOf(*plane->plane, CMD_PLANE_ENGINE_WHOLE_VALUE), 2.0f);
}

TEST_F(EngineEffectsTest, TheTickRunsTheEffectsAndTheExteriorRowsShowThem)
{
    CReports reports;
    auto plane = make(aircraft_test::shippedConfig("pipit"));
    Kestrin::CEngine& motor = engine(*plane, 1);
    motor.setRunning(0.5);
    motor.setLife(0.2);
    motor.getPointerToDamageModel()->setFire(0.6);
    // Fifty whole ticks make one second. The aeroplane now moves between the effects steps, so the
    // checks ask for bounds instead of exact values: the smoke must be past its start of 0.51, as
    // the heavy smoke's ramp has run for almost a second.
    for (int i = 0; i < 50; ++i)
        (*plane)->simulate(0.02f);
    const SExteriorEngineAnimation& shown = (*plane)->getExteriorAnimationData().engines[0];
    EXPECT_GT(shown.smoke, 0.51);
    EXPECT_GT(shown.fire, 0.0);
    EXPECT_TRUE((*plane)->isBurning()) << "the fire step sees the engine fire";
    EXPECT_TRUE(bitOf(*plane->plane, CMD_PLANE_ENGINE_BITS, kEngineRunningBit));
    EXPECT_EQ(floatOf(*plane->plane, CMD_PLANE_ENGINE_SPEED), static_cast<float>(motor.getRPM()));
    EXPECT_GT(motor.getRPM(), 0);
    EXPECT_GT((*plane)->getEngineAxialAirflow(1), 0.0) << "the running propeller blows";
    TAnimationVals list;
    (*plane)->exteriorAnimationStep(list);
    // All six arguments show the smoke of the first engine, so each must be in the list with the
    // same value. The pointer is asserted before it is read, because an argument that isn't found
    // gives null.
    for (int32_t id : {57000, 57010, 57001, 57011, 57050, 57060})
    {
        const SAnimationVal* value = aircraft_test::findArg(list, id);
        ASSERT_NE(value, nullptr) << id;
        EXPECT_EQ(value->m_fValue, static_cast<float>(shown.smoke)) << id;
    }
    const SAnimationVal* fire = aircraft_test::findArg(list, 50300);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->m_fValue, static_cast<float>(shown.fire));
}

TEST_F(EngineEffectsTest, TheEngineTrueAirspeedIsTakenBehindTheEngineAndRefusesOtherEngines)
{
    CReports reports;
    auto plane = make(aircraft_test::shippedConfig("pipit"));
    Kestrin::CAeroplane& aeroplane = *plane->plane->getAeroplane();
    const double at[3] = {0, 1000, 0};
    ASSERT_EQ(aeroplane.setInTheFlight(at, 0, 60), 0);
    aeroplane.simulation(0.02);
    double tas = -1, wind = -1;
    ASSERT_EQ((*plane)->calcEngineTrueAirSpeedAndWindComponent(1, tas, wind), 0);
    const double* position = engine(*plane, 1).getSpec().position;
    // The point lies 1 m behind the engine along the body's x axis, which points forward. The
    // comparison below is exact because the same calculation is made for the same point.
    const double behind[3] = {position[0] - 1, position[1], position[2]};
    double expected = 0, expectedWind = 0;
    (*plane)->calcTrueAirSpeedAndWindComponent(behind, expected, expectedWind);
    EXPECT_EQ(tas, expected);
    EXPECT_EQ(wind, expectedWind);
    EXPECT_NEAR(tas, 60, 2);
    // Both outputs get a value that no airspeed could have, so a refused call that wrote to them
    // would show. The aircraft has one engine, which makes 0 and 2 the nearest numbers outside the
    // range.
    tas = wind = -7;
    EXPECT_EQ((*plane)->calcEngineTrueAirSpeedAndWindComponent(2, tas, wind), 21);
    EXPECT_EQ((*plane)->calcEngineTrueAirSpeedAndWindComponent(0, tas, wind), 21);
    EXPECT_EQ(tas, -7);
    EXPECT_EQ(reports.countOf(report("SimulationSystem::CPlane::calcEngineTrueAirSpeedAndWindComponent",
                                     "Input numEngine is out of range: [1...1]! numEngine = 2\n\nAirplane model "
                                     "name: \"Pipit\"",
                                     21)),
              1u);
}

TEST_F(EngineEffectsTest, AFragmentTakesTheEnginesEffectsFromTheExteriorRecord)
{
    auto plane = make(aircraft_test::shippedConfig("pipit"));
    SExteriorEngineAnimation& shown = (*plane)->getExteriorAnimationData().engines[0];
    // A smoke just below heavy: its level stands above 1.
    shown.filteredSmoke = 1.02;
    shown.smoke = 0.4;
    shown.filteredFire = 0.7;
    shown.fire = 0.6;
    (*plane)->fillFragmentInitData();
    const SFragmentEngineEffects& taken = (*plane)->getFragmentRecord()->effects.engines[0];
    EXPECT_EQ(taken.smokeIntensity, 1.0);
    EXPECT_EQ(taken.smokeValue, 0.4);
    EXPECT_EQ(taken.fireIntensity, 0.7);
    EXPECT_EQ(taken.fireValue, 0.6);
    EXPECT_EQ(taken.propellerTime, -1.0);
}
