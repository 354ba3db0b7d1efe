// The simulation thread's whole step over a busy sky: 256 shipped trainers
// with their pilots in flight (BenchMission.h) and 20,000 batched bullets
// flying above them (fired level or a little upwards from 4000 to 5000 m,
// so that they cross the aircraft's cells of the spatial grid without
// hitting them), stepped with 1, 2 and 4 workers. The batched rounds of one
// class share a pool of 8192: the sky flies the shipped 7.92 mm round under
// three classes of its own (the same round by other names), 6667 of each.
// Bullets that have run out are fired again between ticks, outside the
// timed part, so that the sky keeps its 20,000. "ms_per_tick" is the
// fastest of five rounds of 100 ticks; the state hash (the aeroplanes'
// motion and every bullet's position after the run) is printed and must be
// the same for every number of workers. Goal: at most 10 ms a tick with 2
// workers.
#include "BenchMission.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchFactory.h"
#include "ballistics/BatchHandler.h"
#include "tests/support/FileText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace bench_mission;
using namespace SimulationSystem;

namespace
{
constexpr int kAircraft = 256;
constexpr int kBullets = 20000;
// Past the aircraft's set-up ticks, after which cruising aircraft step on
// the workers.
constexpr int kWarmUpTicks = 160;
constexpr int kRounds = 5;
constexpr int kRoundTicks = 100;
constexpr const char* kShippedRound = "LuaScripts/WorldObjects/Bullets/b_7_92.txt";
constexpr const char* kRounds3[] = {"LuaScripts/WorldObjects/Bullets/bench_round_a.txt",
                                    "LuaScripts/WorldObjects/Bullets/bench_round_b.txt",
                                    "LuaScripts/WorldObjects/Bullets/bench_round_c.txt"};
constexpr const char* kClasses3[] = {"CBenchRoundA", "CBenchRoundB", "CBenchRoundC"};
// The passes as the print names them, in the step's order.
constexpr const char* kPassNames[CSimulationThread::PASS_COUNT] = {
    "input",     "mission",            "collisions",        "groups formed", "bodies serial", "bodies on the pool",
    "placement", "controllers serial", "controllers apart", "post",          "render copy",
};

// The batched round under a class name of its own: a pool of its own.
template <int N> class CBenchRound : public CBatchBallistics
{
public:
    using CBatchBallistics::CBatchBallistics;
    CBatchHandler* create(CBatchFactory* factory, CBatchPool* pool) override { return new CBenchRound(factory, pool); }
    const char* getClassName() const override { return kClasses3[N]; }
};

template <int N> std::unique_ptr<CBatchHandler> makeRound(CBatchFactory* factory)
{
    return std::make_unique<CBenchRound<N>>(factory, nullptr);
}

// The three configurations: the shipped round's text under the classes.
bool writeRounds()
{
    const std::string shipped = test_support::readFile(kShippedRound);
    const std::string line = "class_name = CBatchBallistics";
    const size_t at = shipped.find(line);
    if (at == std::string::npos)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        std::string round = shipped;
        round.replace(at, line.size(), std::string("class_name = ") + kClasses3[i]);
        std::ofstream(kRounds3[i]) << round;
    }
    registerBatchHandlerClass(&makeRound<0>);
    registerBatchHandlerClass(&makeRound<1>);
    registerBatchHandlerClass(&makeRound<2>);
    return true;
}

// The bullets of the sky: fired by serial number, so that a run fires the
// same bullets in the same order whatever the workers.
class CBulletSky
{
public:
    explicit CBulletSky(CSimulationThread& thread) : m_thread(thread) {}

    // Fires bullets until kBullets are in flight; false when the factory
    // refuses one.
    bool fill()
    {
        auto* factory = dynamic_cast<CBatchFactory*>(m_thread.getBatchFactory());
        if (!factory)
            return false;
        int flying = 0;
        for (const char* round : kRounds3)
            if (CBatchHandler* handler = factory->getHandlerByName(round))
                flying += handler->getItemCount();
        for (; flying < kBullets; ++flying)
            if (!fire(kRounds3[m_uFired % 3]))
                return false;
        return true;
    }

    uint64_t hash(uint64_t h) const
    {
        auto* factory = dynamic_cast<CBatchFactory*>(m_thread.getBatchFactory());
        for (const char* round : kRounds3)
        {
            CBatchHandler* handler = factory ? factory->getHandlerByName(round) : nullptr;
            for (int i = 0; handler && i < handler->getItemCount(); ++i)
                hashBytes(h, handler->getItemAddress(i, CBatchHandler::kLiveBuffer), sizeof(double) * 3);
        }
        return h;
    }

private:
    bool fire(const char* round)
    {
        auto* bullet = static_cast<SBatchBullet*>(m_thread.createBatchItem(round, CBatchBallistics::kItemSize));
        if (!bullet)
            return false;
        const uint32_t n = m_uFired++;
        const double position[3] = {1000.0 + (n * 7919u) % 50000u, 4000.0 + (n * 31u) % 1000u,
                                    1000.0 + (n * 104729u) % 50000u};
        const float heading = 0.001f * static_cast<float>(n % 6283u);
        const float climb = 0.05f * static_cast<float>(n % 7u) / 7.0f;
        const float speed = 760.0f;
        const float velocity[3] = {speed * std::cos(climb) * std::cos(heading), speed * std::sin(climb),
                                   speed * std::cos(climb) * std::sin(heading)};
        SBatchBullet::setMotion(bullet, position, velocity, nullptr);
        return true;
    }

    CSimulationThread& m_thread;
    uint32_t m_uFired = 0;
};

void BM_SimulationStep(benchmark::State& state)
{
    const int workers = static_cast<int>(state.range(0));
    CFlightMission mission(kAircraft, &writeRounds);
    if (!mission.started(kAircraft))
    {
        state.SkipWithError("the mission of trainers in flight did not start");
        return;
    }
    CSimulationThread& thread = mission.thread();
    thread.startWorkers(workers);
    CBulletSky sky(thread);
    if (!sky.fill())
    {
        state.SkipWithError("the bullets could not be fired");
        return;
    }
    for (int i = 0; i < kWarmUpTicks; ++i)
    {
        mission.step();
        sky.fill();
    }
    double fastest = 0;
    double round = 0;
    int ticks = 0;
    double passStart[CSimulationThread::PASS_COUNT];
    for (int p = 0; p < CSimulationThread::PASS_COUNT; ++p)
        passStart[p] = thread.getPassSeconds(static_cast<CSimulationThread::EPass>(p));
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        mission.step();
        round += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        sky.fill();
        if (++ticks % kRoundTicks != 0)
            continue;
        fastest = fastest == 0 ? round : std::min(fastest, round);
        round = 0;
    }
    const uint64_t hash = sky.hash(hashAeroplanes(1469598103934665603ull, mission.planes()));
    // Where the stepping thread's time went: its mean a tick in each pass.
    std::printf("simulation step, %d workers: ms a tick by pass:", workers);
    for (int p = 0; p < CSimulationThread::PASS_COUNT; ++p)
        std::printf("%s %s %.2f", p ? "," : "", kPassNames[p],
                    (thread.getPassSeconds(static_cast<CSimulationThread::EPass>(p)) - passStart[p]) * 1000.0 /
                        std::max(ticks, 1));
    std::printf("\n");
    thread.stopWorkers();
    state.counters["ms_per_tick"] = fastest / kRoundTicks;
    state.counters["workers"] = workers;
    state.counters["reports"] = mission.errors().reports();
    // Aircraft stepped on the workers in the last tick, and calls out of
    // their steps that reached the rest of the world (0: the steps were
    // independent, the hash cannot depend on the workers).
    state.counters["apart"] = static_cast<double>(thread.getGroupList(3).size());
    state.counters["apart_calls"] = thread.getApartCalls();
    std::printf("simulation step, %d workers: state hash %016llx after %lld ticks\n", workers,
                static_cast<unsigned long long>(hash), static_cast<long long>(state.iterations()) + kWarmUpTicks);
}
BENCHMARK(BM_SimulationStep)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(kRounds * kRoundTicks);
} // namespace
