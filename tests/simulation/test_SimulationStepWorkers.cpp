// The step with workers: trainers cruising with their pilots (the AI off,
// or flying them) step on the pool (update group 3) once their set-up ticks are over, and the world
// after the run is the same, to the bit, whether the owner stepped them or
// one, two or four workers did (as many as there are processors).
#include "TrainersMission.h"
#include "WorkersRun.h"
#include "WorldDoubles.h"

#include "aircraft/Plane.h"
#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchFactory.h"
#include "objects/Bot.h"
#include "objects/GameObjectFactory.h"
#include "simulation/SimulationThread.h"

#include "platform/physics/Aeroplane.h"
#include "platform/win/Rand.h"
#include "platform/win/Time.h"
#include "tests/support/StateHash.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr const char* kMission = "Missions/WorkersFlight.mission";
constexpr int kTrainers = 6;
// Past the aircraft's set-up ticks and three seconds in flight.
constexpr int kTicks = 230;
constexpr const char* kBatchFactory = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kRound = "LuaScripts/WorldObjects/Bullets/b_7_92.txt";
// From this tick on, a burst a tick: a round at each trainer from just
// behind it, and rounds passing high over the trainers' cells.
constexpr int kFirstBurst = 200;
constexpr int kPassingRounds = 40;

void writeMission()
{
    simulation_test::writeTrainersMission(kMission, {"Workers", kTrainers, 1000, 400, 800, 150, 45});
}

using test_support::hashBytes;

struct SRun
{
    uint64_t hash = test_support::kHashStart;
    size_t apart = 0;      // bodies on the pool in the last tick
    uint32_t apartCalls = 0;
    size_t bodies = 0;
    size_t aiFlown = 0; // aircraft an AI pilot flew in the last tick
    size_t damaged = 0; // aircraft the rounds damaged (their health below whole)
    int rounds = 0; // rounds alive at the end, and their hits
    int hits = 0;
};

class SimulationStepWorkersTest : public MissionStartTest
{
protected:
    // A round from behind each trainer into it, and rounds passing over.
    static void fireBurst(CSimulationThread& thread, int tick)
    {
        int n = 0;
        for (CPhysicsBody* body : thread.getObjectList())
        {
            auto* plane = dynamic_cast<CPlane*>(body);
            if (!plane || !plane->getAeroplane())
                continue;
            const double* at = plane->getPosition();
            const float* v = plane->getVelocity();
            const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (speed <= 0)
                continue;
            const double from[3] = {at[0] - v[0] / speed * 12, at[1] - v[1] / speed * 12 + 0.3 * (tick % 3),
                                    at[2] - v[2] / speed * 12};
            const float velocity[3] = {v[0] + v[0] / speed * 700, v[1] + v[1] / speed * 700, v[2] + v[2] / speed * 700};
            fire(thread, from, velocity, 1000 + n);
            for (int k = 0; k < kPassingRounds / kTrainers; ++k)
            {
                const double over[3] = {at[0] + 37.0 * k, at[1] + 400 + 9.0 * k, at[2] - 23.0 * k};
                const float across[3] = {700.0f * (k % 2 ? 1 : -1), 5.0f * k, 300};
                fire(thread, over, across, 2000 + n);
            }
            ++n;
        }
    }
    static void fire(CSimulationThread& thread, const double* from, const float* velocity, int32_t shooter)
    {
        auto* bullet = static_cast<SBatchBullet*>(thread.createBatchItem(kRound, CBatchBallistics::kItemSize));
        ASSERT_NE(bullet, nullptr);
        SBatchBullet::setMotion(bullet, from, velocity, nullptr);
        bullet->m_iShooterId = shooter;
    }

    SRun fly(int workers, bool bursts = false, bool aiFlies = false)
    {
        SRun run;
        // The C library's sequence, which the sound pass draws from, and the
        // process's own, which a round's ricochet off an aircraft draws from,
        // as a fresh process has them.
        std::srand(1);
        win::srand(1);
        SWorldTestSet world;
        world.open(kMission);
        CSimulationThread& thread = world.thread;
        if (bursts && !thread.getBatchFactory())
            thread.createObject(kBatchFactory);
        // At most one a processor.
        startStepWorkers(thread, workers);
        for (int t = 0; t < kTicks; ++t)
        {
            if (bursts && t >= kFirstBurst)
                fireBurst(thread, t);
            thread.simulateStep(0.02f);
            // Nobody at the controls: the pilots sit with their AI off, as
            // an aircraft cruising on its trim does; or the AI pilots fly,
            // reading the world after the bodies have stepped.
            if (t == 0 && !aiFlies)
                for (CPhysicsBody* body : thread.getObjectList())
                    if (auto* plane = dynamic_cast<CPlane*>(body); plane && plane->getCrewMember())
                        plane->getCrewMember()->deselectController();
        }
        run.apart = thread.getGroupList(3).size();
        run.apartCalls = thread.getApartCalls();
        // Every body's place, and each aircraft's motion and commands.
        for (CPhysicsBody* body : thread.getObjectList())
        {
            hashBytes(run.hash, body->getWorldTransform(), 16 * sizeof(double));
            // The crew step with their aircraft, wherever it steps.
            const int32_t ticks = body->getTickCount();
            hashBytes(run.hash, &ticks, sizeof ticks);
            ++run.bodies;
            auto* plane = dynamic_cast<CPlane*>(body);
            if (!plane || !plane->getAeroplane())
                continue;
            run.aiFlown += plane->getControlMode() == 1;
            run.damaged += CDamage::getBodyHealth(plane) < 0.999f ? 1 : 0;
            hashBytes(run.hash, plane->getAeroplane()->getPointerToDynamicBody()->getPosition(), 3 * sizeof(double));
            hashAircraftMotion(run.hash, *plane);
        }
        // Every round's place and velocity, and what the pass did to it.
        if (auto* factory = dynamic_cast<CBatchFactory*>(thread.getBatchFactory()))
            if (CBatchHandler* handler = factory->getHandlerByName(kRound))
                for (int i = 0; i < handler->getItemCount(); ++i)
                {
                    const auto* bullet =
                        reinterpret_cast<const SBatchBullet*>(handler->getItemAddress(i, CBatchHandler::kLiveBuffer));
                    hashBytes(run.hash, bullet->m_Header.m_Position, sizeof(double) * 3);
                    hashBytes(run.hash, bullet->m_Velocity, sizeof(float) * 3);
                    hashBytes(run.hash, &bullet->m_uBulletFlags, sizeof bullet->m_uBulletFlags);
                    hashBytes(run.hash, &bullet->m_iObjectsHit, sizeof bullet->m_iObjectsHit);
                    run.hits += bullet->m_iObjectsHit;
                    ++run.rounds;
                }
        thread.stopWorkers();
        return run;
    }
};
} // namespace

TEST_F(SimulationStepWorkersTest, CruisingTrainersStepOnThePoolWithTheSameWorldForEveryWorkerCount)
{
    writeMission();
    const SRun owner = fly(0);
    // Every trainer stepped apart, and nothing they did reached the rest
    // of the world.
    EXPECT_EQ(owner.apart, static_cast<size_t>(kTrainers));
    EXPECT_EQ(owner.apartCalls, 0u);
    EXPECT_GT(owner.bodies, static_cast<size_t>(kTrainers));
    // The owner again (the run repeats), then the workers.
    for (int workers : {0, 1, 2, 4})
    {
        const SRun run = fly(workers);
        EXPECT_EQ(run.apart, owner.apart) << workers << " workers";
        EXPECT_EQ(run.apartCalls, 0u) << workers << " workers";
        EXPECT_EQ(run.bodies, owner.bodies) << workers << " workers";
        EXPECT_EQ(run.hash, owner.hash) << workers << " workers";
    }
}

// The AI pilots at the controls: they press none of the buttons that reach
// past their aircraft, so the trainers step on the pool all the same, and
// the world ends alike whatever the workers.
TEST_F(SimulationStepWorkersTest, TrainersUnderTheirAIPilotsStepOnThePoolAlikeForEveryWorkerCount)
{
    writeMission();
    const SRun owner = fly(0, false, true);
    EXPECT_EQ(owner.aiFlown, static_cast<size_t>(kTrainers));
    EXPECT_EQ(owner.apart, static_cast<size_t>(kTrainers));
    EXPECT_EQ(owner.apartCalls, 0u);
    for (int workers : {1, 2})
    {
        const SRun run = fly(workers, false, true);
        EXPECT_EQ(run.apart, owner.apart) << workers << " workers";
        EXPECT_EQ(run.apartCalls, 0u) << workers << " workers";
        EXPECT_EQ(run.hash, owner.hash) << workers << " workers";
    }
}

// Rounds flying into the trainers and over them: with workers the bullet
// pass finds on them which rounds come near a body, and tests and resolves
// those in order; the world and every round end the same whatever the
// workers.
TEST_F(SimulationStepWorkersTest, RoundsHitAndPassTheTrainersAlikeForEveryWorkerCount)
{
    writeMission();
    const SRun owner = fly(0, true);
    EXPECT_GT(owner.rounds, 0);
    EXPECT_GT(owner.hits, 0) << "no round hit a trainer";
    for (int workers : {2, 4})
    {
        const SRun run = fly(workers, true);
        EXPECT_EQ(run.rounds, owner.rounds) << workers << " workers";
        EXPECT_EQ(run.hits, owner.hits) << workers << " workers";
        EXPECT_EQ(run.bodies, owner.bodies) << workers << " workers";
        EXPECT_EQ(run.hash, owner.hash) << workers << " workers";
    }
}

namespace
{
// A clock that runs ahead: every reading is 30001 ms after the one before,
// so that whatever the step times against the real clock (a period, a wait,
// a quarantine) has always run out, as on a machine too loaded to keep up.
class CRacingClock : public win::IClock
{
public:
    uint64_t milliseconds() override { return m_uNow.fetch_add(kLeap, std::memory_order_relaxed); }
    void sleep(uint32_t ms) override { m_uNow.fetch_add(ms, std::memory_order_relaxed); }

private:
    static constexpr uint64_t kLeap = 30001;
    std::atomic<uint64_t> m_uNow{1000};
};

// Threads that keep the processors busy while they live, so that the
// workers are preempted at other places and finish their shares in
// another order than the owner's.
class CBusyProcessors
{
public:
    explicit CBusyProcessors(int count)
    {
        for (int i = 0; i < count; ++i)
            m_vThreads.emplace_back([this] {
                uint64_t spin = 0;
                while (!m_bStop.load(std::memory_order_relaxed))
                    if (++spin % 4096 == 0)
                        std::this_thread::yield();
            });
    }
    ~CBusyProcessors()
    {
        m_bStop.store(true);
        for (std::thread& thread : m_vThreads)
            thread.join();
    }
    CBusyProcessors(const CBusyProcessors&) = delete;
    CBusyProcessors& operator=(const CBusyProcessors&) = delete;

private:
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_vThreads;
};
} // namespace

// The same world, to the bit, whether the real clock stands still or runs
// far ahead of the step and whether the workers have the processors to
// themselves or share them: the step's outcome depends on neither the time
// it takes nor the order in which the workers finish.
TEST_F(SimulationStepWorkersTest, RoundsAndTrainersEndAlikeWhateverTheClockAndTheLoad)
{
    writeMission();
    const SRun calm = fly(2, true);
    // Every trainer steps apart but for those the rounds into their tails
    // damaged (a damaged aircraft steps with the rest).
    EXPECT_EQ(calm.apart + calm.damaged, static_cast<size_t>(kTrainers));
    EXPECT_GT(calm.hits, 0) << "no round hit a trainer";
    CRacingClock racing;
    win::IClock* const previous = win::setClock(&racing);
    SRun loaded;
    {
        const CBusyProcessors busy(2);
        loaded = fly(2, true);
    }
    win::setClock(previous);
    EXPECT_EQ(loaded.apart, calm.apart);
    EXPECT_EQ(loaded.damaged, calm.damaged);
    EXPECT_EQ(loaded.apartCalls, 0u);
    EXPECT_EQ(loaded.rounds, calm.rounds);
    EXPECT_EQ(loaded.hits, calm.hits);
    EXPECT_EQ(loaded.bodies, calm.bodies);
    EXPECT_EQ(loaded.hash, calm.hash);
}
