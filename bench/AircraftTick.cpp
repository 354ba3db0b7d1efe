// Cost per aircraft per tick of the aircraft's whole tick, beside the cost
// of its physics aeroplane alone. A mission of 1, 16 or 256 shipped
// trainers with their pilots in flight (BenchMission.h), started on the
// simulation thread as the game starts one and stepped by its real step:
// the aircraft, their crews and their flight command monitors are the
// whole world. "aircraft_us" is one aircraft's share of a tick;
// "physics_us" is the physics aeroplane's own step (pilot input and flight
// model) of the same aircraft, timed in the same run after the mission has
// flown; "ratio" is the one over the other. Goals: aircraft_us at most 10
// at every count, and the figure for 256 within 1.3 times the one for 1.
// "empty_us" (the last row) is the tick of the same mission with no
// aircraft in it (the passes, the mission and the rest of the world):
// what a tick costs whatever the count, all of it inside the figure for 1.
// It runs after the others, so that their missions draw the same random
// numbers as without it. The state hash after the run is printed and is
// the same from run to run of the same number of ticks; "plane_bytes" is
// the size of the aircraft object itself (its blocks kept apart not
// counted); "huge_MB" is how much
// of the process's memory lay on transparent huge pages at the end of the
// run (the header says whether the heap asked for them).
#include "BenchMission.h"

#include "platform/physics/Pilot.h"
#include "platform/win/HugePageHeap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace bench_mission;

namespace
{
// Ticks flown before the measurement: past the start-up steps of the first ticks.
constexpr int kWarmUpTicks = 50;
constexpr int kPhysicsTicks = 100;
constexpr int kRounds = 5;
constexpr int kRoundTicks = 100;

// The physics aeroplanes' own step (pilot input and flight model), the
// fastest of kRounds rounds of kPhysicsTicks ticks: µs per aeroplane per
// tick.
double physicsTick(const std::vector<SimulationSystem::CPlane*>& planes)
{
    double fastest = 0;
    for (int r = 0; r < kRounds; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < kPhysicsTicks; ++t)
            for (SimulationSystem::CPlane* plane : planes)
            {
                if (Kestrin::CPilot* pilot = plane->getPilot())
                    pilot->simulation(kDt);
                plane->getAeroplane()->simulation(kDt);
            }
        const double round = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        fastest = r == 0 ? round : std::min(fastest, round);
    }
    return fastest / (static_cast<double>(kPhysicsTicks) * static_cast<double>(planes.size()));
}

// The fastest of kRounds rounds of kRoundTicks ticks of the mission, µs a
// tick: the machine may be shared, and a round that another program slowed
// says nothing of ours.
double fastestTick(CFlightMission& mission)
{
    double fastest = 0;
    for (int r = 0; r < kRounds; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < kRoundTicks; ++t)
            mission.step();
        const double round = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        fastest = r == 0 ? round : std::min(fastest, round);
    }
    return fastest / kRoundTicks;
}

void BM_AircraftTick(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CFlightMission mission(count);
    if (!mission.started(count))
    {
        state.SkipWithError("the mission of trainers in flight did not start");
        return;
    }
    for (int i = 0; i < kWarmUpTicks; ++i)
        mission.step();
    // The fastest of kRounds rounds of kRoundTicks ticks: the machine may be
    // shared, and a round that another program slowed says nothing of ours.
    double fastest = 0;
    int ticks = 0;
    auto roundStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        mission.step();
        if (++ticks % kRoundTicks != 0)
            continue;
        const auto now = std::chrono::steady_clock::now();
        const double round = std::chrono::duration<double, std::micro>(now - roundStart).count();
        fastest = fastest == 0 ? round : std::min(fastest, round);
        roundStart = now;
    }
    const double aircraft = fastest / (static_cast<double>(kRoundTicks) * count);
    const uint64_t hash = hashAeroplanes(1469598103934665603ull, mission.planes());
    const double physics = physicsTick(mission.planes());
    state.counters["aircraft_us"] = aircraft;
    state.counters["physics_us"] = physics;
    state.counters["ratio"] = physics > 0 ? aircraft / physics : 0;
    state.counters["reports"] = mission.errors().reports();
    state.counters["plane_bytes"] = static_cast<double>(sizeof(SimulationSystem::CPlane));
    state.counters["huge_MB"] = static_cast<double>(win::anonymousHugePageBytes()) / (1024.0 * 1024.0);
    if (mission.errors().reports() > 0)
        std::printf("aircraft x%d: %u reports, the first: %s\n", count, mission.errors().reports(),
                    mission.errors().first().c_str());
    std::printf("aircraft x%d state hash %016llx after %lld ticks\n", count, static_cast<unsigned long long>(hash),
                static_cast<long long>(state.iterations()) + kWarmUpTicks);
}
BENCHMARK(BM_AircraftTick)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond)->Iterations(kRounds * kRoundTicks);

// The mission without aircraft, warmed up and timed as the ones with them.
void BM_AircraftTickEmpty(benchmark::State& state)
{
    CFlightMission mission(0);
    if (!mission.started(0))
    {
        state.SkipWithError("the mission without aircraft did not start");
        return;
    }
    for (int i = 0; i < kWarmUpTicks; ++i)
        mission.step();
    double fastest = 0;
    for (auto _ : state)
        fastest = fastestTick(mission);
    state.counters["empty_us"] = fastest;
}
BENCHMARK(BM_AircraftTickEmpty)->Unit(benchmark::kMicrosecond)->Iterations(1);
} // namespace
