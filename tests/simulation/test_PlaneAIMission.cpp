// An AI fighter alone in the air with no orders, on the flight model: its
// AI pilot pushes the standby circle and flies it; overspeed, a spin, the
// loss of the aircraft and a wreck on the ground show in the trace as its
// watches, its bail-out and its wreck rule take them.
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "characters/BotCharacter.h"

#include "platform/core/Print.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;
constexpr double kPi = 3.14159265358979;

// The AI pilot's trace lines while it lives.
class CTraceLines
{
public:
    CTraceLines() { core::setPrintSink(&CTraceLines::sink, this); }
    ~CTraceLines() { core::setPrintSink(nullptr, nullptr); }
    // The lines that begin with "AI " and hold the text, in their order.
    std::vector<std::string> matching(const char* text) const
    {
        return ::matching(lines, [&](const std::string& line) {
            return line.rfind("AI ", 0) == 0 && line.find(text) != std::string::npos;
        });
    }
    std::vector<std::string> lines;

private:
    static void sink(const char* text, void* user) { static_cast<CTraceLines*>(user)->lines.emplace_back(text); }
};

struct StandbyMissionTest : AiCraftMissionTest
{
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openAiCraft("Missions/AIStandby.mission"));
        ASSERT_NE(shrike->getAeroplane(), nullptr);
        ASSERT_TRUE(ai->isActive()) << "the AI flies an AI craft";
    }
    // Flies until the trace holds a line with the text, at most for seconds.
    bool flyUntil(const char* text, double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i)
        {
            if (!trace.matching(text).empty())
                return true;
            thread.simulateStep(kStep);
        }
        return !trace.matching(text).empty();
    }
    double heightOf() const { return shrike->getPosition()[1]; }

    CTraceLines trace;
};
} // namespace

TEST_F(StandbyMissionTest, AnAIFighterWithNoOrdersFliesItsStandbyCircleThroughItself)
{
    // The circle's centre lies the standby radius along the right wing.
    fly(0.1);
    const double* m = shrike->getWorldTransform();
    const double wing = std::hypot(m[8], m[10]);
    const double start[2] = {shrike->getPosition()[0], shrike->getPosition()[2]};
    const std::vector<std::string> pushed = trace.matching("standby circle");
    ASSERT_EQ(pushed.size(), 1u);
    auto* circle = dynamic_cast<AI::CPlaneFlyAround*>(ai->getCurrentManeuver());
    ASSERT_NE(circle, nullptr) << pushed[0];
    const float* centre = circle->getCenter();
    EXPECT_EQ(circle->getRadius(), 1000);
    EXPECT_EQ(circle->getTargetSpeed(), 140) << "the Shrike's \"MinCruiseCAS\"";
    // (The aircraft has flown on for a few metres since.)
    EXPECT_NEAR(centre[0], start[0] + 1000 * m[8] / wing, 10);
    EXPECT_NEAR(centre[2], start[1] + 1000 * m[10] / wing, 10);
    EXPECT_NEAR(centre[1], 800, 1);

    // Two minutes around it: on the circle within a quarter of its radius
    // once it has settled, at its height and speed, and always the same
    // maneuver.
    double swept = 0, last = 0, widest = 0, nearest = 1e9, highest = 0, lowest = 1e9, fastest = 0, slowest = 1e9;
    for (int i = 0; i < 120 * 50; ++i)
    {
        thread.simulateStep(kStep);
        ASSERT_EQ(ai->getCurrentManeuver(), circle);
        const double* p = shrike->getPosition();
        const double dx = p[0] - centre[0], dz = p[2] - centre[2];
        const double bearing = std::atan2(dz, dx);
        if (i > 0)
            swept += std::remainder(bearing - last, 2 * kPi);
        last = bearing;
        highest = std::max(highest, p[1]), lowest = std::min(lowest, p[1]);
        if (i >= 30 * 50)
        {
            widest = std::max(widest, std::hypot(dx, dz)), nearest = std::min(nearest, std::hypot(dx, dz));
            fastest = std::max(fastest, static_cast<double>(ai->getCAS()));
            slowest = std::min(slowest, static_cast<double>(ai->getCAS()));
        }
    }
    EXPECT_GT(std::fabs(swept), kPi) << "more than half way round in two minutes";
    EXPECT_LT(widest, 1250);
    EXPECT_GT(nearest, 750);
    EXPECT_LT(highest, 830);
    EXPECT_GT(lowest, 770);
    EXPECT_LT(fastest, 155);
    EXPECT_GT(slowest, 125);
    EXPECT_EQ(trace.matching("standby circle").size(), 1u) << "pushed once";
}

TEST_F(StandbyMissionTest, OverspeedBrakesAndTheCircleGoesOn)
{
    fly(1);
    AI::CManeuver* circle = ai->getCurrentManeuver();
    ASSERT_NE(circle, nullptr);
    const double at[3] = {2000, 800, 2000};
    shrike->getAeroplane()->setInTheFlight(at, 0, 290 / 3.6); // past "StructureAlertTAS" 260 km/h
    ASSERT_TRUE(flyUntil("structure alert", 0.1));
    EXPECT_NE(trace.matching("structure alert")[0].find(": braking"), std::string::npos);
    ASSERT_NE(ai->getEmergencyManeuver(), nullptr);
    EXPECT_EQ(ai->getEmergencyManeuver()->getKind(), AI::EManeuverKind::BRAKING);
    ASSERT_TRUE(flyUntil("braking over", 10)) << "slowed below 90 % of the limit";
    EXPECT_LT(ai->getCAS(), 0.9f * 260);
    EXPECT_EQ(ai->getEmergencyManeuver(), nullptr);
    EXPECT_EQ(ai->getCurrentManeuver(), circle) << "the schedule resumes";
    fly(5);
    EXPECT_EQ(trace.matching("structure alert").size(), 1u);
}

TEST_F(StandbyMissionTest, ASpinIsRecoveredAndTheCircleGoesOn)
{
    fly(1);
    AI::CManeuver* circle = ai->getCurrentManeuver();
    // Held rolling and yawing well past the Shrike's stall rates (90 and
    // 40 deg/s) for half a second, as a spin would.
    const double spin[3] = {3.5, 1.5, 0};
    for (int i = 0; i < 25; ++i)
    {
        shrike->getAeroplane()->getPointerToDynamicBody()->setAngularVelocity(spin);
        thread.simulateStep(kStep);
    }
    ASSERT_FALSE(trace.matching("spin recovery").empty());
    EXPECT_NE(trace.matching("spin (roll rate")[0].find("spin recovery"), std::string::npos);
    ASSERT_TRUE(flyUntil("spin recovery over", 10));
    EXPECT_EQ(ai->getEmergencyManeuver(), nullptr);
    EXPECT_LT(std::fabs(shrike->getRollRate()), 90);
    EXPECT_EQ(ai->getCurrentManeuver(), circle);
    // Lower now, it climbs back toward the circle's height.
    double lowest = heightOf();
    for (int i = 0; i < 30 * 50; ++i)
    {
        thread.simulateStep(kStep);
        lowest = std::min(lowest, heightOf());
        ASSERT_EQ(ai->getEmergencyManeuver(), nullptr);
    }
    EXPECT_GT(heightOf(), lowest + 50);
    EXPECT_LT(heightOf(), 830);
}

TEST_F(StandbyMissionTest, TheLostAircraftsPilotBailsOutAfterTheTimer)
{
    fly(1);
    auto* pilot = dynamic_cast<CBotCharacter*>(shrike->getCrewMember());
    ASSERT_NE(pilot, nullptr);
    shrike->getAeroplane()->getPointerToBaseItem()->setLife(0);
    ASSERT_TRUE(flyUntil("bail-out in", 0.1));
    float delay = 0;
    ASSERT_EQ(std::sscanf(trace.matching("bail-out in")[0].c_str(), "%*[^,], bail-out in %f s", &delay), 1);
    EXPECT_GE(delay, 2);
    EXPECT_LT(delay, 5) << "a destroyed aircraft: 2 to 5 s";
    EXPECT_GE(ai->getBailOutTimer(), 2);
    fly(delay - 0.2);
    EXPECT_TRUE(trace.matching("): bail-out").empty()) << "not before the timer runs out";
    EXPECT_FALSE(pilot->isBailingOut());
    ASSERT_TRUE(flyUntil("): bail-out", 0.5));
    EXPECT_EQ(ai->getBailOutTimer(), AI::CPlaneAI::kBailOutDone);
    fly(0.1);
    EXPECT_TRUE(pilot->isBailingOut()) << "the AI pressed the bail-out key";
    EXPECT_EQ(trace.matching("bail-out in").size(), 1u) << "armed once";
}

// A round that kills the pilot blocks his controllers: his control step no
// longer runs, yet his flight's end shows in the trace, once; after a loss
// already told (the bail-out armed) only the pilot's death is added.
struct PilotKilledTest : StandbyMissionTest, testing::WithParamInterface<bool>
{
};

TEST_P(PilotKilledTest, APilotKilledAtHisControlsEndsHisFlightInTheTrace)
{
    const bool lostFirst = GetParam();
    fly(1);
    auto* pilot = dynamic_cast<CBotCharacter*>(shrike->getCrewMember());
    ASSERT_NE(pilot, nullptr);
    shrike->setOptionsDamageable(1); // its crew can be hurt, as in a fight
    if (lostFirst)
    {
        shrike->getAeroplane()->getPointerToBaseItem()->setLife(0);
        ASSERT_TRUE(flyUntil("bail-out in", 0.1));
    }
    ASSERT_TRUE(pilot->getBotDamage().kill());
    ASSERT_TRUE(flyUntil("the pilot is dead", 0.1));
    EXPECT_TRUE(ai->isInputBlocked()) << "the dead pilot's controllers take no input";
    const uint32_t ticks = ai->getTickCount();
    fly(3);
    EXPECT_EQ(ai->getTickCount(), ticks) << "his control step does not run";
    const std::string id = std::to_string(shrike->getGID());
    const std::vector<std::string> ends = trace.matching("the pilot is dead");
    ASSERT_EQ(ends.size(), 1u) << "told once";
    EXPECT_EQ(ends[0], "AI " + id + (lostFirst ? " (Shrike): the pilot is dead\n"
                                               : " (Shrike): aircraft lost, the pilot is dead\n"));
    EXPECT_EQ(trace.matching("aircraft lost").size(), 1u) << "the aircraft's end told once";
    EXPECT_TRUE(trace.matching("): bail-out").empty());
}

INSTANTIATE_TEST_SUITE_P(IntactOrLostFirst, PilotKilledTest, testing::Bool());

TEST_F(StandbyMissionTest, AWreckOnTheGroundOnlyGetsItsEngineSwitchedOff)
{
    fly(1);
    const double at[3] = {2000, 3, 2000};
    shrike->getAeroplane()->setInTheFlight(at, 0, 10);
    ASSERT_EQ(shrike->getEngineState(1), 1);
    shrike->getAeroplane()->getPointerToBaseItem()->setLife(0);
    ASSERT_TRUE(flyUntil("wrecked on the ground", 0.1));
    fly(0.5);
    EXPECT_EQ(shrike->getEngineState(1), 0);
    EXPECT_EQ(static_cast<uint8_t>(ai->getControls().button(AI::AIControl::kAllEnginesSwitch)->getValue()), 127);
    fly(5);
    EXPECT_EQ(trace.matching("wrecked").size(), 1u);
    EXPECT_TRUE(trace.matching("bail-out").empty()) << "the step ends before the bail-out";
}

TEST_F(StandbyMissionTest, TheAIFliesWithItsOwnAutomationAndHandsThePilotsBack)
{
    fly(0.1);
    // The AI's: the automation on, the assists of bytes 15 to 17 off.
    EXPECT_EQ(shrike->getPilotFlag(0), 1);
    EXPECT_EQ(shrike->getPilotFlag(1), 0);
    for (int32_t n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ(shrike->getPilotFlag(n), 1) << n;
    for (int32_t n : {15, 16, 17})
        EXPECT_EQ(shrike->getPilotFlag(n), 0) << n;

    // The pilot's own settings, taken over on activation and given back on
    // deactivation.
    ai->setActive(false);
    shrike->setPilotAutomationSwitch(1, true);
    for (int32_t n = 2; n <= 7; ++n)
        shrike->setPilotAutomationSwitch(n, false);
    shrike->setPilotFlag(9, 0);
    shrike->setPilotFlag(16, 1);
    ai->setActive(true);
    fly(0.02);
    EXPECT_EQ(shrike->getPilotFlag(1), 0);
    EXPECT_EQ(shrike->getPilotFlag(9), 1);
    EXPECT_EQ(shrike->getPilotFlag(16), 0);
    ai->setActive(false);
    EXPECT_EQ(shrike->getPilotFlag(0), 1);
    EXPECT_EQ(shrike->getPilotFlag(1), 1);
    for (int32_t n = 2; n <= 7; ++n)
        EXPECT_EQ(shrike->getPilotFlag(n), 0) << n;
    EXPECT_EQ(shrike->getPilotFlag(9), 0);
    EXPECT_EQ(shrike->getPilotFlag(16), 1);
    EXPECT_EQ(shrike->getDamageable(), 1) << "its damageability as it was";
}

TEST_F(StandbyMissionTest, BeyondItsSpeedTheAircraftIsSparedUnlessBadlyDamaged)
{
    fly(0.1);
    const double at[3] = {2000, 800, 2000};
    struct SCase
    {
        double kmh, life;
        double damageable;
    } cases[] = {
        {150, 1, 1},   // within the Shrike's "MaxSpeed" (190 km/h)
        {230, 1, 0},   // past it, above 50 m: spared
        {150, 1, 1},
        {230, 0.3, 1}, // below "MinStructureHealth" (0.35): damageable whatever its speed
    };
    for (const SCase& c : cases)
    {
        shrike->getAeroplane()->getPointerToBaseItem()->setLife(c.life);
        shrike->getAeroplane()->setInTheFlight(at, 0, c.kmh / 3.6);
        fly(0.04);
        EXPECT_EQ(shrike->getDamageable(), c.damageable) << c.kmh << " km/h, life " << c.life;
    }
}
