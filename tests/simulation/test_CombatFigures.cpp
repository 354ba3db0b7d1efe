// Combat figures flown on the flight model: the AI fighter of the standby
// mission (a Shrike at 800 m) is given a figure in place of its circle and
// flies it with its own regulators and controls.
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "ai/plane/combat/HardTurns.h"
#include "ai/plane/combat/TurnFigures.h"
#include "ai/plane/combat/VerticalFigures.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;
constexpr double kRadToDeg = 57.29577951308232;

struct CombatFigureFlight : AiCraftMissionTest
{
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openAiCraft("Missions/AIStandby.mission"));
        fly(2); // settled on its standby circle
    }
    // Gives the figure to the pilot; returns it (the schedule owns it).
    template <class T> T* give(std::unique_ptr<T> figure)
    {
        T* raw = figure.get();
        ai->getMainSchedule().push(std::move(figure));
        EXPECT_EQ(ai->getCurrentManeuver(), raw);
        return raw;
    }
    // Flies while the figure is the pilot's maneuver, at most for seconds;
    // true when the schedule removed it (it reported finished).
    template <class T, class F> bool flyWhile(T* figure, double seconds, F&& each)
    {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i)
        {
            if (ai->getCurrentManeuver() != figure)
                return true;
            each();
            thread.simulateStep(kStep);
        }
        return ai->getCurrentManeuver() != figure;
    }
    float horizontalCourse() const
    {
        float v[3];
        shrike->getVelocity_wcs(v);
        return static_cast<float>(std::atan2(-v[2], v[0]) * kRadToDeg);
    }
    static float courseChange(float from, float to) { return std::fabs(std::remainder(to - from, 360.0f)); }

};
} // namespace

TEST_F(CombatFigureFlight, ALevelTurnHoldsTheLevelTurnBank)
{
    const float altitude = static_cast<float>(shrike->getPosition()[1]);
    auto* turn = give(std::make_unique<AI::CPlaneTurn>(
        ai, 0, altitude, shrike->getTurnOptimalCAS(altitude), 1, -1));
    fly(20);
    ASSERT_EQ(ai->getCurrentManeuver(), turn) << "a turn never ends by itself";
    EXPECT_EQ(turn->getPhase(), 3);
    // Ten more seconds: the bank stays on the turn side near the bank of the
    // load factor, and the height near where the turn began.
    double worstBank = 0, lowest = 1e9, highest = 0;
    for (int i = 0; i < 500; ++i)
    {
        thread.simulateStep(kStep);
        const double ny = shrike->getAeroplane()->getLoadFactor();
        const double level = ny > 1 ? std::acos(1 / ny) * kRadToDeg : 30;
        worstBank = std::max(worstBank, std::fabs(shrike->getRoll() - level));
        EXPECT_GT(shrike->getRoll(), 0) << "banked to the turn's side";
        lowest = std::min(lowest, shrike->getPosition()[1]);
        highest = std::max(highest, shrike->getPosition()[1]);
    }
    EXPECT_LT(worstBank, 20);
    EXPECT_GT(lowest, altitude - 150);
    EXPECT_LT(highest, altitude + 150);
}

TEST_F(CombatFigureFlight, TheClimbingReversalReachesItsPhaseFour)
{
    auto* turn = give(std::make_unique<AI::CPlaneMilTurn>(ai, 0, -100.0f, 1, -1));
    int32_t highest = 0;
    const bool ended = flyWhile(turn, 90, [&] { highest = std::max(highest, turn->getPhase()); });
    EXPECT_TRUE(ended) << "last phase " << highest;
    EXPECT_GE(highest, 3);
}

TEST_F(CombatFigureFlight, TheHalfLoopReversesTheCourse)
{
    const float course = horizontalCourse();
    auto* loop = give(std::make_unique<AI::CPlaneHalfLoop>(ai, 0, -1));
    int32_t phase = 0;
    ASSERT_TRUE(flyWhile(loop, 60, [&] { phase = loop->getPhase(); })) << "stuck in phase " << phase;
    EXPECT_GT(courseChange(course, horizontalCourse()), 120) << "from " << course;
}

namespace
{
// Two Shrikes 1000 m apart: the first flies the figures against the second.
struct CombatPairFlight : CombatFigureFlight
{
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        openPair();
    }
    void openPair()
    {
        ASSERT_NE(open("Missions/AIPair.mission"), nullptr);
        fly(2); // placed at their mission positions and settled
        splitPlanes(thread, [](const CPlane& plane) { return plane.getPosition()[2] < 2500; }, shrike, opponent);
        ASSERT_NE(shrike, nullptr);
        ASSERT_NE(opponent, nullptr);
        ai = AI::findPlaneAI(shrike);
        ASSERT_NE(ai, nullptr);
    }
    double distance() const
    {
        const double* a = shrike->getPosition();
        const double* b = opponent->getPosition();
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    }
    CPlane* opponent = nullptr;
};
} // namespace

TEST_F(CombatPairFlight, TheBreakAwayEndsOnItsTwentiethTickChecks)
{
    const float speed = ai->getProfile()->maxSpeed * 0.2777778f;
    auto* away = give(std::make_unique<AI::CPlaneBreakDistance>(ai, 0, opponent->getGID(), speed));
    int32_t lastRunning = 0;
    const bool ended = flyWhile(away, 190, [&] { lastRunning = shrike->getTickCount(); });
    ASSERT_TRUE(ended) << "after " << lastRunning << " ticks, " << distance() << " m apart";
    // Removed on the step after the last one it ran: an examined tick.
    EXPECT_EQ((lastRunning + 1) % AI::CPlaneBreakDistance::kExamineTicks, 0) << lastRunning;
}

TEST_F(CombatPairFlight, TheClimb45EndsNearItsTargetOrAboveItsHeightGoal)
{
    auto* climb = give(std::make_unique<AI::CPlaneClimb45>(ai, 0, static_cast<int32_t>(opponent->getGID())));
    double nearest = 1e9;
    const bool ended = flyWhile(climb, 240, [&] { nearest = std::min(nearest, distance()); });
    const double advantage = shrike->getPosition()[1] - opponent->getPosition()[1];
    ASSERT_TRUE(ended) << "nearest " << nearest << " m, " << advantage << " m above";
    EXPECT_TRUE(distance() < 220 || advantage > 600) << distance() << " m, " << advantage << " m above";
}

TEST_F(CombatPairFlight, ALevelTurnOnATargetReversesOnlyWithTheTargetBehindAndCloseAndYoYosOnlyForSkill3Up)
{
    for (uint8_t skill : {2, 4})
    {
        SCOPED_TRACE(skill);
        ai->setSkillLevel(skill);
        const float altitude = static_cast<float>(shrike->getPosition()[1]);
        auto* turn = give(std::make_unique<AI::CPlaneTurn>(ai, 0, altitude, shrike->getTurnOptimalCAS(altitude), 1,
                                                           static_cast<int32_t>(opponent->getGID())));
        int32_t direction = 1, reversals = 0;
        bool yoYo = false;
        for (int i = 0; i < (skill == 2 ? 60 : 90) * 50; ++i)
        {
            // The picture the turn saw on its last step.
            float heading[3], d[3];
            shrike->getHeadingVectorHorizontal(heading);
            AI::figure::horizontalDirection(shrike->getPosition(), opponent->getPosition(), d);
            const double dot = heading[0] * d[0] + heading[2] * d[2];
            const double range = distance();
            thread.simulateStep(kStep);
            ASSERT_EQ(ai->getCurrentManeuver(), turn);
            yoYo = yoYo || turn->isYoYoActive();
            if (turn->getDirection() != direction)
            {
                direction = turn->getDirection();
                ++reversals;
                EXPECT_LT(dot, -0.25) << "reversal " << reversals;
                EXPECT_LT(range, 860) << "reversal " << reversals;
            }
        }
        if (skill == 2)
            EXPECT_FALSE(yoYo);
        ai->getMainSchedule().pop();
    }
}

TEST_F(CombatFigureFlight, TheSplitReversesTheCourseInOnePullThrough)
{
    const float course = horizontalCourse();
    const double start = shrike->getPosition()[1];
    auto* split = give(std::make_unique<AI::CPlaneSplit>(ai, 0, -1));
    int32_t phase = 0;
    double lowest = start;
    // Rolled inverted, pulled through and level again: one pull, no second try.
    const bool ended = flyWhile(split, 15, [&] {
        phase = split->getPhase();
        lowest = std::min(lowest, shrike->getPosition()[1]);
    });
    ASSERT_TRUE(ended) << "stuck in phase " << phase << " at pitch " << shrike->getPitch() << ", roll "
                       << shrike->getRoll();
    EXPECT_GT(courseChange(course, horizontalCourse()), 150) << "from " << course;
    EXPECT_GT(lowest, start - 400) << "a split costs height, not the whole of it";
    EXPECT_LT(std::fabs(shrike->getPitch()), 5.5) << "ends with the nose level";
}

namespace
{
// The pair as aircraft of type 55, the one type the break-away lets run
// beyond 1500 m: the shipped Shrike registered after 54 spare types.
struct LongRunPairFlight : CombatPairFlight
{
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        Kestrin::CAeroplaneTypes& types = Kestrin::CAeroplaneTypes::instance();
        types.clear();
        std::string error;
        ASSERT_TRUE(types.loadTypes("Physics", error)) << error;
        const Kestrin::SAeroplaneType shrikeType = *types.getType(Kestrin::CAeroplane::getPlaneType("Shrike"));
        types.clear();
        for (int i = 1; i < AI::CPlaneBreakDistance::kLongRunType; ++i)
        {
            Kestrin::SAeroplaneType spare = shrikeType;
            spare.className = "Spare" + std::to_string(i);
            ASSERT_EQ(types.addType(spare), i);
        }
        ASSERT_EQ(types.addType(shrikeType), AI::CPlaneBreakDistance::kLongRunType);
        openPair();
        ASSERT_EQ(shrike->getPlaneType(), AI::CPlaneBreakDistance::kLongRunType);
    }
    void TearDown() override
    {
        CombatPairFlight::TearDown();
        Kestrin::CAeroplaneTypes::instance().clear(); // the shipped list again for whoever comes next
    }
};
} // namespace

TEST_F(LongRunPairFlight, TheBreakAwayOfType55RunsOnBeyond1500m)
{
    const float speed = ai->getProfile()->maxSpeed * 0.2777778f;
    auto* away = give(std::make_unique<AI::CPlaneBreakDistance>(ai, 0, opponent->getGID(), speed));
    int32_t lastRunning = 0;
    double farthestExamined = 0;
    const bool ended = flyWhile(away, 190, [&] {
        lastRunning = shrike->getTickCount();
        if (lastRunning % AI::CPlaneBreakDistance::kExamineTicks == 0)
            farthestExamined = std::max(farthestExamined, distance());
    });
    ASSERT_TRUE(ended) << "after " << lastRunning << " ticks, " << distance() << " m apart";
    EXPECT_EQ((lastRunning + 1) % AI::CPlaneBreakDistance::kExamineTicks, 0) << lastRunning;
    // Run on past 1500 m to the far distance, and ended there.
    EXPECT_GT(farthestExamined, 3000) << "still running when examined beyond 1500 m";
    EXPECT_GT(distance(), 3100);
    EXPECT_LT(distance(), 3200);
}
