// Cost per bullet per tick of the batched bullets: 20,000 bullets in flight
// (drag by Mach number, gravity, wind, the nose, the drawing orientation and
// the render arguments) stepped by their handler, then copied into the
// render copy as the end of a step does. A handler class's pool holds 8192
// records in a mission; the benchmark gives its handler a pool of 20,000 so
// that one handler carries the whole load. "bullet_tick" is one bullet's
// share of a tick; "state" (a sum over the final positions) must not change
// between runs of the same build.
#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHandler.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Kestrin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
constexpr int kBullets = 20000;
constexpr float kDt = 0.02f;
// Bullets are fired again after this many ticks, well inside their range.
constexpr int kRelaunchTicks = 200;

const char kRound[] = "class_name = CBatchBallistics\n"
                      "Mass = 0.0128\nR = 0.00396\nMaxDistance = 10000\nLiveTime = 60\n"
                      "ChDirMinPeriod = 0.5\nChFreq = 40\nChAmplitude = 0.02\n";

void launch(CBatchBallistics& handler)
{
    handler.releaseAll();
    for (int i = 0; i < kBullets; ++i)
    {
        auto* bullet = reinterpret_cast<SBatchBullet*>(handler.allocItem());
        const float elevation = 0.01f + 0.6f * static_cast<float>(i) / kBullets;
        const float heading = 0.001f * static_cast<float>(i % 1000);
        const double position[3] = {static_cast<double>(i % 200), 500.0 + i % 50, 0};
        const float velocity[3] = {820 * std::cos(elevation) * std::cos(heading), 820 * std::sin(elevation),
                                   820 * std::cos(elevation) * std::sin(heading)};
        SBatchBullet::setMotion(bullet, position, velocity, nullptr);
    }
}

void BM_BulletsInFlight(benchmark::State& state)
{
    Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::create();
    const float wind[3] = {3, 0, -2};
    air->setWind(wind);
    CFGREADER config;
    config.ParseText(kRound, std::strlen(kRound), "Round.txt");
    CBatchPool pool(0, kBullets, CBatchBallistics::kItemSize);
    CBatchBallistics handler(nullptr, &pool);
    handler.loadConfig(&config);
    launch(handler);
    int ticks = 0;
    for (auto _ : state)
    {
        if (++ticks % kRelaunchTicks == 0)
        {
            state.PauseTiming();
            launch(handler);
            state.ResumeTiming();
        }
        handler.update(kDt);
        pool.swapRenderCopies();
        handler.copyToRenderBuffer();
    }
    // The state after a fixed flight, the same in every run.
    launch(handler);
    for (int i = 0; i < 100; ++i)
        handler.update(kDt);
    double sum = 0;
    for (int i = 0; i < handler.getItemCount(); ++i)
        sum += reinterpret_cast<const SBatchBullet*>(handler.getItemAddress(i, CBatchHandler::kLiveBuffer))->m_Header.m_Position[1];
    state.counters["bullets"] = handler.getItemCount();
    state.counters["bullet_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBullets,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["state"] = sum;
    handler.releaseAll();
    Kestrin::CAtmosphere::closeInstance();
}
BENCHMARK(BM_BulletsInFlight)->Unit(benchmark::kMillisecond);
} // namespace
