// The train's driver: its orders, its speed along the track, its horn and
// a run along a route to its end.
#include "ai/ground/train/TrainAI.h"
#include "ai/ground/train/TrainStates.h"

#include "world/MissionCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace AI;

namespace
{
// A locomotive on a straight track along +x: throttle pulls at up to
// 1 m/s per second, the brake holds at up to 3 m/s per second.
class CTrainDouble : public ITrainBody
{
public:
    // The agent must be registered for a path search to start, and it is taken out again in the
    // destructor while both members still exist.
    CTrainDouble() { manager.registerAgent(&agent, 1); }
    ~CTrainDouble() override { manager.unregisterAgent(&agent); }

    MissionManagerSpace::CPathAgent* getPathAgent() override { return &agent; }
    float getCurrentSpeed() const override { return speed; }
    float getForwardSlope() const override { return slope; }
    float getTrackSpeedLimit() const override { return trackLimit; }
    // The leading car is 10 m ahead of the train's position, so a test can tell which of the two
    // the driver uses.
    TVec3 getLeadPosition() const override { return position + TVec3(10, 0, 0); }
    TVec3 getTrainPosition() const override { return position; }
    void requestCarRefresh() override { ++refreshes; }
    // Keeps the last value written to each input; move() turns them into motion.
    void setControlInput(int32_t input, float value) override { inputs[input] = value; }
    void requestHorn() override { horns.push_back(time); }
    bool canMove() const override { return movable; }

    // Advances the clock, then speed, then position. An input never written reads as 0 from the
    // map, and the speed stops at 0, so the brake cannot drive the train backwards. Full throttle
    // against full brake gives 1 - 3 = -2 m/s per second.
    void move(float dt)
    {
        time += dt;
        const float throttle = std::clamp(inputs[TRAIN_INPUT_THROTTLE], 0.0f, 1.0f);
        const float brake = std::clamp(inputs[TRAIN_INPUT_BRAKE], 0.0f, 1.0f);
        speed = std::max(0.0f, speed + (throttle - 3.0f * brake) * dt);
        position += TVec3(speed * dt, 0, 0);
    }

    // Declared before the agent, so it outlives it.
    MissionManagerSpace::CPathManager manager;
    MissionManagerSpace::CVehiclePathAgent agent;
    TVec3 position;
    float speed = 0.0f;
    float slope = 0.0f;
    float trackLimit = 40.0f;
    bool movable = true;
    int refreshes = 0;
    float time = 0.0f;
    std::vector<float> horns;
    std::map<int32_t, float> inputs;
};

// Speed is in km/h, as the driver expects it: 36 becomes a target of 10 m/s. The goal is three
// doubles, 8 bytes apart.
MissionManagerSpace::SWorldMessage wayTo(const TVec3& goal, float kmh, float radius)
{
    MissionManagerSpace::SWorldMessage m;
    m.setKind(SimulationSystem::MSPM_CMD_WAYTO);
    m.setF64(TrainOrder::kGoal, goal.x());
    m.setF64(TrainOrder::kGoal + 8, goal.y());
    m.setF64(TrainOrder::kGoal + 16, goal.z());
    m.set<float>(TrainOrder::kSpeed, kmh);
    m.set<float>(TrainOrder::kArrivalRadius, radius);
    return m;
}

// Needs the state machine, so call it between initDriver() and uninit().
int32_t stateOf(const CTrainAI& ai) { return ai.getMachine()->getCurrentState()->getId(); }

// The driver keeps a pointer to the train, so the train is declared first and destroyed last.
struct TrainDriverTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(ai.initDriver());
        ai.setTrain(&train);
    }
    // Also runs after a test that has ended the driver itself, so uninit() has to bear a second
    // call.
    void TearDown() override { ai.uninit(); }
    void run(float seconds)
    {
        // 50 steps a second; the added 0.5 rounds to the nearest step, so a product just under a
        // whole number does not lose one.
        for (int i = 0, n = static_cast<int>(seconds * 50.0f + 0.5f); i < n; ++i)
        {
            // The driver acts before the train moves, so its inputs take effect within the same
            // step.
            ai.control(0.02);
            train.move(0.02f);
        }
    }

    CTrainDouble train;
    CTrainAI ai{0x10, nullptr};
};
} // namespace

// The falling cases fit a factor of 1 + 20 * slope: -0.01 gives 0.8 and 16 m/s, -0.025 gives half.
// At -0.04 the factor would be 0.2 and the speed 4, but the floor of a quarter holds it at 5.
// Climbing changes nothing.
TEST(TrainAI, TheOrderedSpeedIsCutOnADescentToAQuarterAtMost)
{
    CTrainDouble train;
    CTrainAI ai{0x10, nullptr};
    ASSERT_TRUE(ai.initDriver());
    ai.setTrain(&train);
    ai.onCommand(wayTo(TVec3(5000, 0, 0), 72, 0)); // 20 m/s
    struct SCase
    {
        float slope, speed;
    };
    const SCase cases[] = {{0.05f, 20}, {0.0f, 20}, {-0.01f, 16}, {-0.025f, 10}, {-0.0375f, 5}, {-0.04f, 5}};
    for (const SCase& c : cases)
    {
        train.slope = c.slope;
        EXPECT_NEAR(ai.getSlopeLimitedSpeed(), c.speed, 1e-4) << "slope " << c.slope;
    }
    ai.uninit();
}

TEST_F(TrainDriverTest, AWayToOrderSearchesTheTrackFromTheLeadingCarAndAimsAtTheSlowerLimit)
{
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_IDLE);
    // The order sets speed and path at once, while the state changes at the next control().
    ai.onCommand(wayTo(TVec3(3000, 0, 40), 36, -1));
    EXPECT_NEAR(ai.getTargetSpeed(), 10.0f, 1e-4);
    EXPECT_EQ(ai.getArrivalRadius(), CTrainAI::kDefaultArrivalRadius) << "0 or less: 30 m";
    EXPECT_EQ(train.refreshes, 1);
    std::vector<MissionManagerSpace::TPathPoint> path;
    train.agent.getPathPoints(path);
    // Points are stored z first, then x: the start is the leading car at x = 10, the end is the
    // goal.
    EXPECT_EQ(path, (std::vector<MissionManagerSpace::TPathPoint>{{0, 10}, {40, 3000}}));
    train.trackLimit = 5.0f;
    ai.control(0.02);
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_MOVETO);
    // The regulator's error is three times the gap in speed. The train stands, so the limit gives
    // 3 * (5 - 0) = 15, where the ordered 10 m/s would give 30.
    EXPECT_NEAR(ai.getSpeedRegulator().getLastError(), 3.0f * 5.0f, 1e-5) << "the track's 5 m/s";
    EXPECT_EQ(ai.getBrakeDemand(), 0.0);
    EXPECT_GT(train.inputs[TRAIN_INPUT_THROTTLE], 0.0f);
    EXPECT_EQ(train.inputs[TRAIN_INPUT_BRAKE], 0.0f);
    // An idle order stops it with the brake full.
    MissionManagerSpace::SWorldMessage idle;
    idle.setKind(MissionManagerSpace::MSPM_CMD_IDLE);
    ai.onCommand(idle);
    ai.control(0.02);
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_IDLE);
    EXPECT_EQ(train.inputs[TRAIN_INPUT_BRAKE], 1.0f);
    EXPECT_EQ(train.inputs[TRAIN_INPUT_THROTTLE], 0.0f) << "the regulator was reset";
    // Orders it does not know change nothing.
    MissionManagerSpace::SWorldMessage other;
    other.setKind(SimulationSystem::MSPM_CMD_ATTACK);
    ai.onCommand(other);
    ai.control(0.02);
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_IDLE);
}

// Three ways to lose the move: no registered agent, a search that fails, and a train that becomes
// unable to move on its way. Each must end in idle.
TEST_F(TrainDriverTest, WithoutAPathOrAbleToMoveTheTrainStands)
{
    // Unregistered agent: no search, MoveTo gives way at once.
    train.manager.unregisterAgent(&train.agent);
    ai.onCommand(wayTo(TVec3(3000, 0, 0), 36, 50));
    // Two steps, so that the driver may enter the move and fall back from it.
    ai.control(0.02);
    ai.control(0.02);
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_IDLE);
    EXPECT_EQ(train.inputs[TRAIN_INPUT_BRAKE], 1.0f);
    // A search that cannot start leaves no path.
    train.manager.registerAgent(&train.agent, 1);
    // The goal is not a number, so the search fails although the agent is registered again.
    ai.onCommand(wayTo(TVec3(NAN, 0, 0), 36, 50));
    EXPECT_FALSE(train.agent.isPathSearched());
    ai.control(0.02);
    ai.control(0.02);
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_IDLE);
    // A train that can no longer move.
    ai.onCommand(wayTo(TVec3(3000, 0, 0), 36, 50));
    ai.control(0.02);
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_MOVETO);
    // Taken away after the move has begun; one more step is enough to end it.
    train.movable = false;
    ai.control(0.02);
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_IDLE);
}

// The limits on the times widen from horn to horn because the clock is a sum of thousands of float
// steps. After 220 s the next horn would be due at 320 s, past the end of the run.
TEST_F(TrainDriverTest, TheHornSoundsTwentySecondsIntoTheMoveThenEveryHundred)
{
    train.trackLimit = 0.0f; // standing on the spot, so it never arrives
    ai.onCommand(wayTo(TVec3(30000, 0, 0), 36, 50));
    run(250.0f);
    ASSERT_EQ(train.horns.size(), 3u);
    EXPECT_NEAR(train.horns[0], 20.0f, 0.05f);
    EXPECT_NEAR(train.horns[1], 120.0f, 0.1f);
    EXPECT_NEAR(train.horns[2], 220.0f, 0.15f);
    // A new order starts the count again.
    ai.onCommand(wayTo(TVec3(30000, 0, 0), 36, 50));
    // Stops just short of 20 s after the new order; the next 0.2 s cross it. On the old count the
    // horn would have been 70 s away.
    run(19.9f);
    EXPECT_EQ(train.horns.size(), 3u);
    run(0.2f);
    EXPECT_EQ(train.horns.size(), 4u);
}

TEST_F(TrainDriverTest, DetachingOrEndingTheDriverLeavesTheTrainBraked)
{
    ai.onCommand(wayTo(TVec3(3000, 0, 0), 36, 50));
    // Long enough to be pulling but not to reach 10 m/s, so the throttle is open when the driver
    // is detached.
    run(5.0f);
    ASSERT_GT(train.inputs[TRAIN_INPUT_THROTTLE], 0.0f);
    ai.detach();
    EXPECT_EQ(train.inputs[TRAIN_INPUT_THROTTLE], 0.0f);
    EXPECT_EQ(train.inputs[TRAIN_INPUT_BRAKE], 1.0f);
    // Wipes what detach() wrote, so the full brake seen below has to come from uninit(), which
    // still reaches the train after the detach.
    train.inputs.clear();
    ai.uninit();
    EXPECT_EQ(train.inputs[TRAIN_INPUT_THROTTLE], 0.0f);
    EXPECT_EQ(train.inputs[TRAIN_INPUT_BRAKE], 1.0f);
    ai.control(0.02); // no machine: nothing
    // Without a train the driver does nothing.
    CTrainAI alone{0x11, nullptr};
    // setTrain() is never called on this one, so each call has to cope with having no train.
    ASSERT_TRUE(alone.initDriver());
    alone.onCommand(wayTo(TVec3(3000, 0, 0), 36, 50));
    alone.control(0.02);
    alone.detach();
    EXPECT_TRUE(alone.uninit());
}

// The first pass already leaves idle, as control() comes before the checks, so idle seen later
// means arrival. The loop ends at a standstill or after 400 s; 2000 m at 15 m/s take about 140 s.
TEST_F(TrainDriverTest, ATrainRunsItsRouteAndStopsAtItsEnd)
{
    ai.onCommand(wayTo(TVec3(2000, 0, 0), 54, 5)); // 15 m/s, arrival radius 5 m
    float topSpeed = 0.0f;
    double stoppingFrom = -1.0;
    int i = 0;
    for (; i < 50 * 400; ++i)
    {
        ai.control(0.02);
        train.move(0.02f);
        topSpeed = std::max(topSpeed, train.speed);
        // Recorded once, at the first idle step, before the train has braked.
        if (stoppingFrom < 0.0 && stateOf(ai) == TRAIN_STATE_IDLE)
            stoppingFrom = train.position.x();
        if (stateOf(ai) == TRAIN_STATE_IDLE && train.speed == 0.0f)
            break;
    }
    EXPECT_EQ(stateOf(ai), TRAIN_STATE_IDLE) << "after " << i * 0.02 << " s at " << train.position.x();
    EXPECT_EQ(train.speed, 0.0f);
    EXPECT_NEAR(topSpeed, 15.0f, 1.0f);
    // Idle once the train is within 30 m of the path's end (the waypoint),
    // then braked to a stand: 15 m/s at 3 m/s per second take 37.5 m.
    EXPECT_GT(stoppingFrom, 1969.0);
    // The ordered radius of 5 m does not decide this: idle comes about 30 m before 2000. At 15 m/s
    // a step covers 0.3 m, well inside the metre allowed.
    EXPECT_LT(stoppingFrom, 1971.0);
    // 15 * 15 / (2 * 3) = 37.5, so the train comes to rest about 7.5 m beyond the goal.
    EXPECT_NEAR(train.position.x(), stoppingFrom + 37.5, 1.0);
    EXPECT_EQ(train.inputs[TRAIN_INPUT_BRAKE], 1.0f);
}
