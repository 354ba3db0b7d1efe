// The step of the world and the running state around it, on the manual
// clock: statistics, the overload warning, seeking, recording limits, the
// time controls, the update groups on the pool and the neighbours' calls.
#include "simulation/SimulationThread.h"

#include "simulation/PoolShare.h"

#include "SimulationNeighbourDoubles.h"

#include "platform/net/NetLoopback.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Time.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

using namespace SimulationSystem;

namespace
{
std::vector<SStructMessage> takeMessages(CSimulationThread& thread, int32_t kind)
{
    std::vector<SStructMessage> raw;
    thread.getOutQueue().PeekOutMessages(raw);
    std::vector<SStructMessage> out;
    for (SStructMessage& message : raw)
    {
        if (message.kind == kind)
            out.push_back(message);
        else
            freeMessageData(message);
    }
    return out;
}

std::mutex g_boxMutex;
std::vector<std::string> g_boxes;
void recordBox(const char* text, const char*, uint32_t)
{
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_boxes.emplace_back(text);
}

// Up to two pool workers that step each body as the pool does; how many.
size_t startPoolWorkers(CRegistryThread& thread)
{
    thread.createObjectFactory();
    thread.getPool().create([](CPhysicsBody** body) { (*body)->simulate(0.02f); }, nullptr, nullptr, 2);
    return thread.getPool().getWorkerCount();
}

// A group whose part on this thread the times of the steps set.
int largeGroup(size_t workers)
{
    return static_cast<int>(kBalancedGroup * (workers + 1)) + 7;
}

// <perGroup> test bodies in group 3, then as many in group 4, numbering
// their steps on <sequence>; <each> sets up a body by its place in its
// group. The bodies the factory made, in that order.
std::vector<CTestBody*> groupBodies(CRegistryThread& thread, int perGroup, std::atomic<int>& sequence,
                                    const std::function<void(CTestBody&, int)>& each = {})
{
    std::vector<CTestBody*> bodies;
    for (int32_t group : {3, 4})
        for (int i = 0; i < perGroup; ++i)
            if (auto* body = dynamic_cast<CTestBody*>(thread.createObject(kBody)))
            {
                body->group = group;
                body->sequence = &sequence;
                if (each)
                    each(*body, i);
                bodies.push_back(body);
            }
    return bodies;
}

// Where group 3's last body stepped and group 4's first (the bodies of
// groupBodies, group 3's first).
struct SGroupOrder
{
    int latest3 = 0;
    int earliest4 = INT32_MAX;
};
SGroupOrder groupOrder(const std::vector<CTestBody*>& bodies, int perGroup)
{
    SGroupOrder order;
    for (int i = 0; i < perGroup * 2; ++i)
        if (i < perGroup)
            order.latest3 = std::max(order.latest3, bodies[static_cast<size_t>(i)]->order);
        else
            order.earliest4 = std::min(order.earliest4, bodies[static_cast<size_t>(i)]->order);
    return order;
}

// More bodies than the shares of two workers and this thread: every third
// in group 3, stepped on the pool, the others in group 2, serial. <scriptOf>
// names the script of a body by its place (kBody without it); <each> sets
// up a body by its place as it is made. The test bodies made, in order.
constexpr int kPlacedBodies = 61;
std::vector<CTestBody*> placedBodies(CRegistryThread& thread, const std::function<const char*(int)>& scriptOf = {},
                                     const std::function<void(CTestBody&, int)>& each = {})
{
    thread.createObjectFactory();
    std::vector<CTestBody*> bodies;
    for (int i = 0; i < kPlacedBodies; ++i)
        if (auto* body = dynamic_cast<CTestBody*>(thread.createObject(scriptOf ? scriptOf(i) : kBody)))
        {
            body->group = i % 3 == 0 ? 3 : 2;
            if (each)
                each(*body, i);
            bodies.push_back(body);
        }
    return bodies;
}

// Starts the workers (none for 0), then takes two steps, so that the
// placement's kept flags and roots stand taken.
void startAndTakeTwoSteps(CRegistryThread& thread, int32_t workers)
{
    if (workers > 0)
        thread.startWorkers(workers);
    thread.simulateStep(0.02f);
    thread.simulateStep(0.02f);
}

// Where a test moves a flag or a hanging: between two steps (the test
// itself), in a serial body's step or in a pool body's step.
enum EStepMover
{
    BETWEEN_STEPS,
    SERIAL_STEP,
    POOL_STEP
};
// Hands <move> to the body of placedBodies that runs it in its step for
// <mover>: the eighth (serial) or the tenth (on the pool).
void hookMover(const std::vector<CTestBody*>& bodies, EStepMover mover, std::function<void()>* move)
{
    if (mover == SERIAL_STEP)
        bodies[7]->onStep = move;
    else if (mover == POOL_STEP)
        bodies[9]->onStep = move;
}

using SimulationStepTest = SimulationClockTest;
} // namespace

TEST_F(SimulationStepTest, FrameStatisticsArePostedOnceASecond)
{
    CRegistryThread thread;
    startRunning(thread);
    thread.setPausingAllowed(false); // no pause at tick 125
    takeMessages(thread, 35);
    runPasses(thread, 3500);
    std::vector<SStructMessage> posts = takeMessages(thread, 35);
    ASSERT_EQ(posts.size(), 3u);
    for (SStructMessage& post : posts)
    {
        ASSERT_EQ(post.size, 16);
        CSimulationThread::SFrameRecord record;
        std::memcpy(&record, post.data, sizeof record);
        EXPECT_NEAR(record.stepsPerSecond, 50.0f, 1.5f);
        EXPECT_GE(record.shortest, 0.0f);
        freeMessageData(post);
    }
    EXPECT_EQ(thread.getFrameRecord().shortest, 0.0f);
}

TEST_F(SimulationStepTest, AnOverloadedServerWarnsAfterHalfASecondThenNotForTenSeconds)
{
    CNetLoopback medium;
    CRegistryThread thread;
    thread.setNetworkPeer(medium.addPeer(0), CSimulationThread::NET_SERVER);
    startRunning(thread);
    auto* chat = dynamic_cast<CTestChat*>(thread.createObject(kChat));
    auto* plain = dynamic_cast<CTestBody*>(thread.createObject(kBody));
    ASSERT_TRUE(chat && plain);

    // 5 s of normal steps: no warning, the grace time has passed.
    runTo(thread, 260);
    EXPECT_TRUE(chat->texts.empty());
    // Then every step takes 30 ms.
    std::function<void()> slow = [&] { m_clock.advance(30); };
    plain->onStep = &slow;
    // The tick of each warning.
    std::vector<uint32_t> warnings;
    for (int guard = 0; guard < 200000 && warnings.size() < 2; ++guard)
    {
        m_clock.advance(1);
        thread.stepCommand();
        if (chat->texts.size() > warnings.size())
            warnings.push_back(thread.getTickCount());
    }
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(chat->texts[0], "system: sysServerOverloaded");
    // The smoothed step passes 20 ms after 11 slow steps, then 0.5 s of
    // overload (17 steps of 31 ms) has to gather.
    EXPECT_GE(warnings[0], 260u + 11u + 16u);
    EXPECT_LE(warnings[0], 260u + 11u + 18u);
    // Ten quiet seconds (323 steps of 31 ms), then another half second.
    EXPECT_GE(warnings[1] - warnings[0], 323u + 16u);
    EXPECT_LE(warnings[1] - warnings[0], 323u + 18u);
    plain->onStep = nullptr;
}

TEST_F(SimulationStepTest, ASeekReadsTwentySixFramesAPassAndStepsTheLastFour)
{
    // The neighbours outlive the thread that points at them.
    CFakeRecorder track("track");
    CFakeRecorder cameras("playback");
    CFakeCameras cameraManager;
    CRegistryThread thread;
    track.open = true;
    track.trackLength = 2000;
    cameras.open = true;
    cameras.trackLength = 2000;
    thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &track);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, &cameras);
    thread.setCameraManager(&cameraManager);
    startRunning(thread);
    thread.setSeekTarget(1000);
    m_clock.advance(1);
    EXPECT_TRUE(thread.runTicks());
    EXPECT_EQ(track.ticks, 26);
    EXPECT_EQ(cameras.ticks, 26);
    EXPECT_EQ(thread.getTickCount(), 0u);
    EXPECT_EQ(cameraManager.refreshes, 0);
    for (int pass = 0; pass < 37; ++pass)
        thread.runTicks();
    EXPECT_EQ(track.ticks, 26 * 38);
    EXPECT_EQ(thread.getTickCount(), 0u);
    thread.runTicks(); // the rest, up to the target
    EXPECT_EQ(track.ticks, 1000);
    EXPECT_EQ(thread.getTickCount(), 4u);
    EXPECT_EQ(cameraManager.refreshes, 1);
    EXPECT_EQ(thread.getCatchUpCount(), 0);

    // At the target, passes step one frame per period again.
    runPasses(thread, 100);
    EXPECT_EQ(track.ticks, 1005);
    EXPECT_EQ(thread.getTickCount(), 9u);
}

TEST_F(SimulationStepTest, ThePlayedTrackEndingPausesTheWorld)
{
    CFakeRecorder track("track");
    CRegistryThread thread;
    track.open = true;
    track.trackLength = 10;
    thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &track);
    startRunning(thread);
    runPasses(thread, 400);
    EXPECT_TRUE(thread.isPaused());
    EXPECT_EQ(track.ticks, 10);
    EXPECT_EQ(thread.getTickCount(), 11u); // the step of the failed read runs
}

TEST_F(SimulationStepTest, RecordingKeepsNormalSpeedAndStopsAtTheSizeLimit)
{
    CFakeRecorder track("track");
    CFakeRecorder cameras("record");
    CRegistryThread thread;
    thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &track);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, &cameras);
    startRunning(thread);
    thread.setPausingAllowed(false);
    track.open = track.recording = true;
    cameras.open = cameras.recording = true;
    const double step = static_cast<double>(0.02f);
    thread.setTimeScale(step / 4, true);
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), step);
    thread.setTimeScale(step * 4, true);
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), step * 4);
    thread.setTimeScale(step, true);
    takeMessages(thread, 47);

    // 100000 bytes a frame: 500 MiB after 5243 frames.
    runTo(thread, 5250);
    EXPECT_FALSE(track.isOpen());
    EXPECT_FALSE(cameras.isOpen());
    EXPECT_EQ(track.ticks, 5243);
    std::vector<SStructMessage> limits = takeMessages(thread, 47);
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(limits[0].param1, 500);
    EXPECT_EQ(limits[0].size, 0);
    freeMessageData(limits[0]);
}

TEST_F(SimulationStepTest, TimeControlsActOnlyAfterTick125WithinTheirLimits)
{
    CRegistryThread thread;
    startRunning(thread);
    inputinterface::InputBuffer& controls = thread.getTimeControls();
    for (const char* name : {"TimeSlower", "TimeFaster", "TimePause"})
        ASSERT_TRUE(controls.registerControl(name, inputinterface::CONTROL_BUTTON));
    auto press = [&](const char* name) {
        controls.setControl(name, 1.0f, 1);
        runPasses(thread, 1);
        controls.setControl(name, 0.0f, 0);
    };
    const double step = static_cast<double>(0.02f);
    press("TimeFaster");
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), step);
    runTo(thread, 125); // the single player pauses itself here
    ASSERT_TRUE(thread.isPaused());
    press("TimePause");
    EXPECT_FALSE(thread.isPaused());
    runTo(thread, 126);
    thread.setSpeedLimits(8.0f, 0.03125f);
    for (int i = 0; i < 5; ++i)
        press("TimeFaster");
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), step / 8);
    for (int i = 0; i < 10; ++i)
        press("TimeSlower");
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), step * 32);
    press("TimePause");
    EXPECT_TRUE(thread.isPaused());
    // Forbidden time control: only a resume gets through.
    thread.setTimeControlAllowed(false);
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), step);
    press("TimeFaster");
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), step);
    press("TimePause");
    EXPECT_FALSE(thread.isPaused());
    press("TimePause");
    EXPECT_FALSE(thread.isPaused());
}

TEST_F(SimulationStepTest, UpdateGroupsRunOnThePoolAndAThrowingBodyDoesNotStopTheOthers)
{
    g_boxes.clear();
    win::MessageBoxHook previous = win::setMessageBoxHook(recordBox);
    {
        CRegistryThread thread;
        thread.createObjectFactory();
        thread.getPool().create([](CPhysicsBody** body) { (*body)->simulate(0.02f); }, nullptr, nullptr, 4);
        std::atomic<int> sequence{0};
        std::vector<CTestBody*> bodies;
        const int32_t groups[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 0};
        for (int32_t group : groups)
        {
            auto* body = dynamic_cast<CTestBody*>(thread.createObject(kBody));
            ASSERT_NE(body, nullptr);
            body->group = group;
            body->sequence = &sequence;
            bodies.push_back(body);
        }
        bodies[11]->setEnabled(false);
        bodies[1]->throws = true;
        thread.simulateStep(0.02f);

        EXPECT_EQ(thread.getGroupList(0).size(), 3u); // the disabled one is left out
        EXPECT_EQ(thread.getGroupList(1).size(), 2u);
        EXPECT_TRUE(thread.getGroupList(2).empty());
        EXPECT_EQ(thread.getGroupList(3).size(), 2u);
        EXPECT_EQ(thread.getGroupList(4).size(), 2u);
        for (size_t i = 0; i < 11; ++i)
        {
            EXPECT_EQ(bodies[i]->steps, 1) << i;
            if (thread.getPool().getWorkerCount() > 0 && groups[i] != 2)
            {
                EXPECT_NE(bodies[i]->ranOn, std::this_thread::get_id()) << i;
            }
        }
        EXPECT_EQ(bodies[11]->steps, 0);
        EXPECT_EQ(bodies[5]->ranOn, std::this_thread::get_id());
        EXPECT_EQ(bodies[6]->ranOn, std::this_thread::get_id());
        // Group 3 starts once 0, 1 and the serial group are done; 4 after 3.
        int latestBefore3 = 0;
        for (int i : {0, 1, 2, 3, 4, 5, 6})
            latestBefore3 = std::max(latestBefore3, bodies[i]->order);
        for (int i : {7, 8})
            EXPECT_GT(bodies[i]->order, latestBefore3);
        for (int i : {9, 10})
            EXPECT_GT(bodies[i]->order, std::max(bodies[7]->order, bodies[8]->order));
        EXPECT_EQ(thread.getTickCount(), 1u);
        EXPECT_FALSE(thread.getPool().isRunning());
        thread.stopMission();
    }
    win::setMessageBoxHook(previous);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].rfind("CParForJob exception: body ", 0), 0u);
}

// The groups stand from one step to the next while the bodies and their
// answers do; a body that changes its group, is switched off or comes
// anew is in the right list at the next step.
TEST_F(SimulationStepTest, TheGroupsFollowEveryChangeOfTheirBodies)
{
    CRegistryThread thread;
    thread.createObjectFactory();
    thread.getPool().create([](CPhysicsBody** body) { (*body)->simulate(0.02f); }, nullptr, nullptr, 2);
    std::atomic<int> sequence{0};
    std::vector<CTestBody*> bodies;
    const auto add = [&](int32_t group) {
        auto* body = dynamic_cast<CTestBody*>(thread.createObject(kBody));
        ASSERT_NE(body, nullptr);
        body->group = group;
        body->sequence = &sequence;
        bodies.push_back(body);
    };
    for (int32_t group : {0, 3, 2, 4})
        add(group);
    const auto sizes = [&thread] {
        std::vector<size_t> out;
        for (int32_t group = 0; group < 5; ++group)
            out.push_back(thread.getGroupList(group).size());
        return out;
    };
    thread.simulateStep(0.02f);
    thread.simulateStep(0.02f);
    EXPECT_EQ(sizes(), (std::vector<size_t>{1, 0, 0, 1, 1}));
    bodies[2]->group = 3;
    thread.simulateStep(0.02f);
    EXPECT_EQ(sizes(), (std::vector<size_t>{1, 0, 0, 2, 1}));
    EXPECT_NE(bodies[2]->ranOn, std::this_thread::get_id()) << "stepped on a worker once in group 3";
    bodies[0]->setEnabled(false);
    bodies[3]->group = 2;
    thread.simulateStep(0.02f);
    EXPECT_EQ(sizes(), (std::vector<size_t>{0, 0, 0, 2, 0}));
    EXPECT_EQ(bodies[3]->ranOn, std::this_thread::get_id());
    add(1);
    thread.simulateStep(0.02f);
    EXPECT_EQ(sizes(), (std::vector<size_t>{0, 1, 0, 2, 0}));
    EXPECT_EQ(bodies[0]->steps, 3);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(bodies[i]->steps, 5) << i;
    EXPECT_EQ(bodies[4]->steps, 1);
    thread.stopMission();
}

// A body taken on by a root of a pool group or let go between two steps
// steps in the next one as it hangs then: with its root's unit, or in its
// own group; whether hung on and let go at once or by requests.
TEST_F(SimulationStepTest, ABodyHungOnOrLetGoBetweenStepsStepsAsItHangsInTheNext)
{
    for (const bool requested : {false, true})
    {
        SCOPED_TRACE(requested ? "by requests" : "at once");
        CRegistryThread thread;
        thread.createObjectFactory();
        const auto make = [&thread](int32_t group) {
            auto* body = dynamic_cast<CTestBody*>(thread.createObject(kBody));
            if (body)
                body->group = group;
            return body;
        };
        CTestBody* parent = make(3);
        CTestBody* child = make(4);
        CTestBody* other = make(4);
        ASSERT_TRUE(parent && child && other);
        const auto fourth = [&thread] { return thread.getGroupList(4); };
        int childSteps = 0;
        // Each step steps the child once, where it hangs now.
        const auto step = [&] {
            thread.simulateStep(0.02f);
            EXPECT_EQ(child->steps, ++childSteps);
        };
        step();
        step();
        EXPECT_EQ(fourth(), (std::vector<CPhysicsBody*>{child, other}));
        if (requested)
            thread.requestAttach(child, parent->getGID(), 1);
        else
            ASSERT_TRUE(parent->attachChild(child, 1));
        step();
        EXPECT_EQ(child->getParent(), parent);
        EXPECT_EQ(fourth(), (std::vector<CPhysicsBody*>{other})) << "steps with its root's unit";
        step();
        EXPECT_EQ(fourth(), (std::vector<CPhysicsBody*>{other}));
        if (requested)
            thread.requestReattachment(child, -1, 0);
        else
            parent->detachChild(child);
        step();
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(fourth(), (std::vector<CPhysicsBody*>{child, other})) << "in its own group again";
        step();
        EXPECT_EQ(fourth(), (std::vector<CPhysicsBody*>{child, other}));
        thread.stopMission();
    }
}

// Groups 3 and 4 come when the thread would only wait: it steps a worker's
// share of each itself, the first bodies, and still each body steps once,
// and group 4 only after every body of group 3.
TEST_F(SimulationStepTest, TheThreadStepsAShareOfTheGroupsAfterTheSerialOne)
{
    CRegistryThread thread;
    const int workers = static_cast<int>(startPoolWorkers(thread));
    ASSERT_GT(workers, 0);
    const int share = 3; // bodies a worker and the thread each take, per group
    const int perGroup = share * (workers + 1);
    std::atomic<int> sequence{0};
    const std::vector<CTestBody*> bodies = groupBodies(thread, perGroup, sequence);
    ASSERT_EQ(bodies.size(), static_cast<size_t>(perGroup * 2));
    thread.simulateStep(0.02f);

    for (int i = 0; i < perGroup * 2; ++i)
    {
        const CTestBody& body = *bodies[static_cast<size_t>(i)];
        EXPECT_EQ(body.steps, 1) << i;
        const bool own = i % perGroup < share;
        EXPECT_EQ(body.ranOn == std::this_thread::get_id(), own) << i;
    }
    const SGroupOrder order = groupOrder(bodies, perGroup);
    EXPECT_LT(order.latest3, order.earliest4) << "group 4 began before group 3 had ended";
    EXPECT_FALSE(thread.getPool().isRunning());
    thread.stopMission();
}

// In a large group this thread's part follows the times of the steps
// before (here its first bodies are dear): whatever part it takes, every
// body steps once a step, group 4 after all of group 3, and this thread
// steps at least each group's first body.
TEST_F(SimulationStepTest, ABalancedShareOfALargeGroupStepsEveryBodyOnceAStep)
{
    CRegistryThread thread;
    const size_t workers = startPoolWorkers(thread);
    ASSERT_GT(workers, 0u);
    const int perGroup = largeGroup(workers);
    std::atomic<int> sequence{0};
    std::atomic<uint64_t> sink{0};
    std::function<void()> dear = [&sink] {
        uint64_t x = 1;
        for (int k = 0; k < 20000; ++k)
            x = x * 6364136223846793005ull + 1442695040888963407ull;
        sink.fetch_add(x, std::memory_order_relaxed);
    };
    const std::vector<CTestBody*> bodies = groupBodies(thread, perGroup, sequence, [&dear, perGroup](CTestBody& body, int i) {
        if (i < perGroup / 4)
            body.onStep = &dear;
    });
    ASSERT_EQ(bodies.size(), static_cast<size_t>(perGroup * 2));
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step)
    {
        thread.simulateStep(0.02f);
        for (int i = 0; i < perGroup * 2; ++i)
            ASSERT_EQ(bodies[static_cast<size_t>(i)]->steps, step) << "body " << i << ", step " << step;
        const SGroupOrder order = groupOrder(bodies, perGroup);
        EXPECT_LT(order.latest3, order.earliest4) << "step " << step;
        EXPECT_EQ(bodies[0]->ranOn, std::this_thread::get_id()) << "step " << step;
        EXPECT_EQ(bodies[static_cast<size_t>(perGroup)]->ranOn, std::this_thread::get_id()) << "step " << step;
    }
    EXPECT_FALSE(thread.getPool().isRunning());
    thread.stopMission();
}

// A worker held up in a body of a large group leaves the rest of its part
// to this thread, which steps them instead of waiting: the held body is let
// go only once every other body of the group has stepped.
TEST_F(SimulationStepTest, AWorkerHeldUpInALargeGroupLeavesItsOtherBodiesToTheThread)
{
    CRegistryThread thread;
    const size_t workers = startPoolWorkers(thread);
    ASSERT_GT(workers, 0u);
    const int perGroup = largeGroup(workers);
    // Before a share is measured this thread takes a worker's part by count;
    // the body after it is the first worker's first.
    const int held = perGroup / static_cast<int>(workers + 1);
    std::atomic<int> sequence{0};
    std::atomic<int> stepped{0};
    std::atomic<bool> heldBegun{false};
    bool letGoByTheOthers = false;
    // This thread's first body waits until the worker holds its body, so
    // that the worker, not this thread, has begun it.
    std::function<void()> first = [&] {
        test_support::waitFor([&] { return heldBegun.load(); });
        ++stepped;
    };
    std::function<void()> hold = [&] {
        heldBegun = true;
        letGoByTheOthers = test_support::waitFor([&] { return stepped.load() == perGroup - 1; });
    };
    std::function<void()> count = [&] { ++stepped; };
    std::vector<CTestBody*> bodies;
    for (int i = 0; i < perGroup; ++i)
    {
        auto* body = dynamic_cast<CTestBody*>(thread.createObject(kBody));
        ASSERT_NE(body, nullptr);
        body->group = 3;
        body->sequence = &sequence;
        body->onStep = i == 0 ? &first : i == held ? &hold : &count;
        bodies.push_back(body);
    }
    thread.simulateStep(0.02f);

    EXPECT_TRUE(letGoByTheOthers) << stepped.load() << " of " << perGroup - 1 << " others stepped";
    EXPECT_NE(bodies[static_cast<size_t>(held)]->ranOn, std::this_thread::get_id());
    // The held worker's next body (every workers-th after the held one).
    EXPECT_EQ(bodies[static_cast<size_t>(held) + workers]->ranOn, std::this_thread::get_id());
    for (const CTestBody* body : bodies)
        EXPECT_EQ(body->steps, 1);
    EXPECT_FALSE(thread.getPool().isRunning());
    thread.stopMission();
}

TEST_F(SimulationStepTest, WithoutWorkersTheOwnerStepsThePoolGroupsAndReportsAThrow)
{
    g_boxes.clear();
    win::MessageBoxHook previous = win::setMessageBoxHook(recordBox);
    {
        CRegistryThread thread;
        thread.createObjectFactory();
        auto* a = dynamic_cast<CTestBody*>(thread.createObject(kBody));
        auto* b = dynamic_cast<CTestBody*>(thread.createObject(kBody));
        a->group = b->group = 1;
        a->throws = true;
        thread.simulateStep(0.02f);
        EXPECT_EQ(a->steps, 1);
        EXPECT_EQ(b->steps, 1);
        EXPECT_EQ(b->ranOn, std::this_thread::get_id());
        thread.stopMission();
    }
    win::setMessageBoxHook(previous);
    EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(SimulationStepTest, AStepDrivesTheMissionCollisionsAndEveryOtherObject)
{
    CFakeContacts contacts;
    CFakeCameras cameras;
    CRegistryThread thread;
    thread.setContactRegistry(&contacts);
    thread.setCameraManager(&cameras);
    thread.createObjectFactory();
    auto* mission = dynamic_cast<CTestMission*>(thread.createObject(kMission));
    // Two boxes at the origin: the grid files them once they have stepped.
    auto* a = dynamic_cast<CTestBody*>(thread.createObject(kBox));
    auto* b = dynamic_cast<CTestBody*>(thread.createObject(kBox));
    auto* local = dynamic_cast<CTestLocalObject*>(thread.createObject(kLocal));
    ASSERT_TRUE(mission && a && b && local);
    ASSERT_NE(a->getCollisionImage(), nullptr);
    // The pass tests the pair once, in cell order: either may be first.
    a->touching = b;
    b->touching = a;
    thread.simulateStep(0.02f); // not filed before their first step
    EXPECT_EQ(contacts.filtered, 0);
    thread.simulateStep(0.02f);
    thread.simulateStep(0.02f);
    EXPECT_EQ(mission->attaches, 3);
    EXPECT_EQ(mission->steps, 3);
    EXPECT_EQ(local->steps, 3);
    EXPECT_EQ(contacts.passes, 3);
    EXPECT_EQ(contacts.ended, 3);
    EXPECT_EQ(contacts.filtered, 2);
    ASSERT_EQ(a->contacts.size(), 2u);
    EXPECT_EQ(a->contacts[0], b);
    ASSERT_EQ(b->contacts.size(), 2u);
    EXPECT_EQ(b->contacts[0], a); // the mirrored record
    EXPECT_EQ(a->getContactMarks().count(b->getGID()), 1u);
    EXPECT_EQ(thread.getPublishedFrame(), 0); // flipped three times
    thread.updateSoundAndView(0.02f);
    EXPECT_EQ(cameras.updates, 1);
    EXPECT_EQ(thread.getViewerPosition()[0], 12.5);
    EXPECT_EQ(thread.getViewState().matrix[12], 12.5);
    thread.stopMission();
}

// The render copy rotates each enabled body's records once a step, on the
// workers as on this thread alone, and leaves a disabled body's alone: its
// generation counts the rotations, and the record the render read as
// current is the one it reads as previous after the next step.
TEST_F(SimulationStepTest, TheRenderCopyRotatesEachEnabledBodyOnceAStepWhateverTheWorkers)
{
    for (const int32_t workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        CRegistryThread thread;
        thread.createObjectFactory();
        // More bodies than the shares of two workers and this thread.
        constexpr int kBodies = 61;
        std::vector<CPhysicsBody*> bodies;
        std::vector<uint32_t> generations;
        for (int i = 0; i < kBodies; ++i)
        {
            CPhysicsBody* body = thread.createObject(kBody)->asPhysicsBody();
            ASSERT_NE(body, nullptr);
            if (i % 7 == 3)
                body->setEnabled(false);
            bodies.push_back(body);
            generations.push_back(body->getImageGeneration());
        }
        if (workers > 0)
            thread.startWorkers(workers);
        constexpr uint32_t kSteps = 4;
        for (uint32_t step = 1; step <= kSteps; ++step)
        {
            std::vector<const SBodyRenderRecord*> current;
            for (const CPhysicsBody* body : bodies)
                current.push_back(&body->getRenderRecord(false));
            thread.simulateStep(0.02f);
            for (size_t i = 0; i < bodies.size(); ++i)
            {
                const bool enabled = i % 7 != 3;
                EXPECT_EQ(bodies[i]->getImageGeneration(), generations[i] + (enabled ? step : 0)) << i;
                EXPECT_EQ(&bodies[i]->getRenderRecord(enabled), current[i]) << i << ", step " << step;
            }
        }
        thread.stopWorkers();
        thread.stopMission();
    }
}

// The placement keeps each body's enabled flag and, in single play, the
// changed flag's upkeep while no flag moves: a flag moved between two steps,
// in a serial body's step or in a pool body's step is taken in that step
// (the changed flag of a body just disabled reads disabled), whatever the
// workers; and the render copy rotates the body only while it is enabled.
TEST_F(SimulationStepTest, ThePlacementTakesEveryMoveOfAnEnabledFlagWhereverItMoves)
{
    for (const int32_t workers : {0, 2})
        for (const EStepMover mover : {BETWEEN_STEPS, SERIAL_STEP, POOL_STEP})
        {
            SCOPED_TRACE(testing::Message() << workers << " workers, mover " << mover);
            CRegistryThread thread;
            const std::vector<CTestBody*> bodies = placedBodies(thread);
            ASSERT_EQ(bodies.size(), static_cast<size_t>(kPlacedBodies));
            CTestBody* target = bodies[40];
            bool wanted = true;
            std::function<void()> move = [&] { target->setEnabled(wanted); };
            hookMover(bodies, mover, &move);
            startAndTakeTwoSteps(thread, workers);
            uint32_t generation = target->getImageGeneration();
            for (const bool enabled : {true, false, false, true, true, false, true})
            {
                wanted = enabled;
                if (mover == BETWEEN_STEPS)
                    move();
                thread.simulateStep(0.02f);
                ASSERT_EQ(target->isEnabled(), enabled);
                generation += enabled ? 1 : 0;
                EXPECT_EQ(target->getImageGeneration(), generation) << enabled;
                EXPECT_EQ(target->takeChangedFlag(), enabled) << "taken by the placement when it moved";
            }
            thread.stopWorkers();
            thread.stopMission();
        }
}

namespace
{
// A controller that runs a hook in its step (serially: it never steps apart).
class CHookController : public CSimulated
{
public:
    CHookController(int32_t gid, ISimulationHost* owner) : CSimulated(gid, owner, 3) {}
    void simulate(float) override
    {
        if (onStep)
            onStep();
    }
    std::function<void()> onStep;
};
} // namespace

// The render copy rotates each body as its enabled flag stands after the
// controllers and the removal, not as the placement took it: a flag moved
// in a controller's step, and the places moved by a body removed in the
// step (the disabled ones after it come a place nearer the front), whatever
// the workers.
TEST_F(SimulationStepTest, TheRenderCopyRotatesEachBodyAsItsFlagStandsAfterTheControllers)
{
    enum EMover
    {
        CONTROLLER_STEP,
        REMOVAL
    };
    for (const int32_t workers : {0, 2})
        for (const EMover mover : {CONTROLLER_STEP, REMOVAL})
        {
            SCOPED_TRACE(testing::Message() << workers << " workers, mover " << mover);
            CRegistryThread thread;
            const std::vector<CTestBody*> bodies = placedBodies(thread, {}, [](CTestBody& body, int i) {
                if (i % 7 == 3)
                    body.setEnabled(false);
            });
            ASSERT_EQ(bodies.size(), static_cast<size_t>(kPlacedBodies));
            CHookController controller(0x7300, &thread);
            thread.addObject(&controller, false);
            startAndTakeTwoSteps(thread, workers);
            const auto generations = [&bodies](size_t from) {
                std::vector<uint32_t> out;
                for (size_t i = from; i < bodies.size(); ++i)
                    out.push_back(bodies[i]->getImageGeneration());
                return out;
            };
            if (mover == CONTROLLER_STEP)
            {
                CTestBody* target = bodies[40];
                bool wanted = true;
                controller.onStep = [&] { target->setEnabled(wanted); };
                uint32_t generation = target->getImageGeneration();
                for (const bool enabled : {false, false, true, true, false, true})
                {
                    wanted = enabled;
                    thread.simulateStep(0.02f);
                    ASSERT_EQ(target->isEnabled(), enabled);
                    generation += enabled ? 1 : 0;
                    EXPECT_EQ(target->getImageGeneration(), generation) << enabled;
                }
            }
            else
            {
                // The first body goes in the step's removal: every other one
                // is rotated at its new place as it is.
                const std::vector<uint32_t> before = generations(1);
                bodies[0]->markForRemoval(true);
                thread.simulateStep(0.02f);
                ASSERT_EQ(thread.getObjectList().size(), static_cast<size_t>(kPlacedBodies - 1));
                const std::vector<uint32_t> after = generations(1);
                for (size_t k = 0; k < after.size(); ++k)
                    EXPECT_EQ(after[k], before[k] + ((k + 1) % 7 == 3 ? 0 : 1)) << "body " << k + 1;
            }
            thread.stopWorkers();
            thread.unregisterObject(&controller);
            thread.stopMission();
        }
}

// The placement makes the world transform of a body hung on another or let
// go between two steps, in a serial body's step or in a pool body's step,
// as it hangs then: through its parent's, or its own alone, whatever the
// workers. The parent stands away from the origin, and the body's own
// place moves at every step.
TEST_F(SimulationStepTest, ThePlacementMakesTheWorldTransformOfABodyAsItHangsAfterItsStep)
{
    for (const int32_t workers : {0, 2})
        for (const EStepMover mover : {BETWEEN_STEPS, SERIAL_STEP, POOL_STEP})
        {
            SCOPED_TRACE(testing::Message() << workers << " workers, mover " << mover);
            CRegistryThread thread;
            const std::vector<CTestBody*> bodies = placedBodies(thread);
            ASSERT_EQ(bodies.size(), static_cast<size_t>(kPlacedBodies));
            // Both serial, the child placed after its parent.
            CTestBody* parent = bodies[5];
            CTestBody* child = bodies[50];
            std::function<void()> placeParent = [&] {
                double* at = parent->getWriteRecord().m_State.m_Position;
                at[0] = 100;
                at[1] = at[2] = 0;
            };
            std::function<void()> placeChild = [&] {
                double* at = child->getWriteRecord().m_State.m_Position;
                at[0] = -3.0 * child->steps;
                at[1] = at[2] = 0;
            };
            parent->onStep = &placeParent;
            child->onStep = &placeChild;
            bool hung = false;
            std::function<void()> move = [&] {
                if (hung && !child->getParent())
                    ASSERT_TRUE(parent->attachChild(child, 0));
                else if (!hung && child->getParent())
                    parent->detachChild(child);
            };
            hookMover(bodies, mover, &move);
            startAndTakeTwoSteps(thread, workers);
            for (const bool hangs : {true, true, false, false, true, false, true})
            {
                hung = hangs;
                if (mover == BETWEEN_STEPS)
                    move();
                thread.simulateStep(0.02f);
                ASSERT_EQ(child->getParent(), hangs ? parent : nullptr);
                ASSERT_DOUBLE_EQ(parent->getPosition()[0], 100);
                // The parent is not turned: a hung body's world place is its
                // local one moved by the parent's.
                const double* local = child->getLocalTransform() + 12;
                const double* world = child->getPosition();
                const double* offset = parent->getPosition();
                for (int k = 0; k < 3; ++k)
                    EXPECT_DOUBLE_EQ(world[k], local[k] + (hangs ? offset[k] : 0.0))
                        << k << (hangs ? ", hung" : ", let go");
            }
            thread.stopWorkers();
            thread.stopMission();
        }
}

// The placement refreshes the bounds of a root only while it is enabled: a
// root disabled in a serial body's step or in a pool body's step, in the
// step whose placement would refresh them, keeps the bounds it had (grown
// over the body hung on it), whatever the workers.
TEST_F(SimulationStepTest, ThePlacementLeavesTheBoundsOfARootDisabledInAStep)
{
    // The bodies' collision-update delay (0.5 s) in steps.
    constexpr int kDelay = 25;
    for (const int32_t workers : {0, 2})
        for (const EStepMover mover : {SERIAL_STEP, POOL_STEP})
        {
            SCOPED_TRACE(testing::Message() << workers << " workers, mover " << mover);
            CRegistryThread thread;
            // The root and its child serial, the root after the serial mover.
            constexpr int kRoot = 20, kChild = 50;
            const std::vector<CTestBody*> bodies = placedBodies(thread, [](int i) {
                return i == kRoot || i == kChild ? "LuaScripts/WorldObjects/BoundsBox.txt" : kBody;
            });
            ASSERT_EQ(bodies.size(), static_cast<size_t>(kPlacedBodies));
            if (workers > 0)
                thread.startWorkers(workers);
            CTestBody* root = bodies[kRoot];
            CTestBody* child = bodies[kChild];
            ASSERT_TRUE(root->attachChild(child, 0));
            bool armed = false;
            std::function<void()> disable = [&] {
                if (armed)
                    root->setEnabled(false);
            };
            hookMover(bodies, mover, &disable);
            // Past a refresh with the child hung on, to the step before the
            // one that refreshes again after the root's own step (a serial
            // mover disables the root before it steps, a pool mover after).
            int steps = 0;
            for (; steps < 2 * kDelay && !(steps > kDelay && root->isCollisionUpdateTick()); ++steps)
                thread.simulateStep(0.02f);
            ASSERT_TRUE(root->isCollisionUpdateTick()) << "no refresh in " << steps << " steps";
            if (mover == POOL_STEP)
                for (int k = 0; k < kDelay - 1; ++k)
                    thread.simulateStep(0.02f);
            const float grown = root->getRadiusOverride(1);
            ASSERT_GT(grown, child->getRadiusOverride(1)) << "grown over the child";
            armed = true;
            thread.simulateStep(0.02f);
            ASSERT_FALSE(root->isEnabled());
            ASSERT_TRUE(root->isCollisionUpdateTick()) << "the step a refresh was due";
            EXPECT_EQ(root->getRadiusOverride(1), grown);
            thread.stopWorkers();
            thread.stopMission();
        }
}

namespace
{
// A clock that moves a millisecond at every reading: each stretch the step
// times between two of its readings lasts at least that long.
class CReadingClock : public win::IClock
{
public:
    uint64_t milliseconds() override { return m_uNow.fetch_add(1, std::memory_order_relaxed) + 1; }
    void sleep(uint32_t ms) override { m_uNow.fetch_add(ms, std::memory_order_relaxed); }
    uint64_t peek() const { return m_uNow.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_uNow{500000};
};
} // namespace

// Every pass of a step is timed, each stretch once: each pass gets time at
// every step, and all of them together no more than the clock moved while
// the steps ran (a stretch counted in two passes would exceed it).
TEST_F(SimulationStepTest, EachPassOfAStepIsTimedOnceWhateverTheWorkers)
{
    for (const int32_t workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        CReadingClock clock;
        win::IClock* const previous = win::setClock(&clock);
        CRegistryThread thread;
        thread.createObjectFactory();
        ASSERT_NE(thread.createObject(kMission), nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(thread.createObject(kBox), nullptr);
        ASSERT_NE(thread.createObject(kLocal), nullptr);
        if (workers > 0)
            thread.startWorkers(workers);
        double before[PASS_COUNT];
        for (int32_t pass = 0; pass < PASS_COUNT; ++pass)
            before[pass] = thread.getPassSeconds(static_cast<EStepPass>(pass));
        constexpr int kSteps = 5;
        const uint64_t start = clock.peek();
        for (int step = 0; step < kSteps; ++step)
            thread.simulateStep(0.02f);
        const double elapsed = static_cast<double>(clock.peek() - start) * 0.001;
        double timed = 0;
        for (int32_t pass = 0; pass < PASS_COUNT; ++pass)
        {
            const double seconds = thread.getPassSeconds(static_cast<EStepPass>(pass)) - before[pass];
            EXPECT_GE(seconds, kSteps * 0.001 - 1e-9) << "pass " << pass;
            timed += seconds;
        }
        EXPECT_LE(timed, elapsed + 1e-9);
        thread.stopWorkers();
        thread.stopMission();
        win::setClock(previous);
    }
}
