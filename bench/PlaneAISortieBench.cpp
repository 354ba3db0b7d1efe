// Cost per 50 Hz tick of one AI aircraft's AI step beside its physics
// aeroplane's step. A mission of one shipped trainer in flight
// (BenchMission.h), started and stepped as the game does; its AI pilot is
// given a route: a fly-to 30 km ahead, flown by the flight controller.
// "ai_us" is the AI pilot's control step (the airfield dialogue, the
// watches, the schedule and its fly-to, the outputs and the gains),
// "tick_us" the mission's whole tick for the aircraft, "aircraft_us" that
// tick less the AI step (the aircraft's own step with its flight model),
// all the fastest of five rounds of 100 ticks after the mission has flown a
// while, and "ratio" the AI step over the aircraft's. Goal: ratio at most
// 0.25. For scale: "physics_us" the aeroplane's own step (pilot input and
// flight model) and "maneuver_us" the schedule's step alone (the fly-to and
// its controller).
#include "BenchMission.h"

#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "platform/physics/Pilot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace bench_mission;

namespace
{
constexpr int kWarmUpTicks = 250;
constexpr int kRounds = 5;
constexpr int kRoundTicks = 100;

// The fastest of kRounds rounds of kRoundTicks calls, µs per call.
template <class Step> double fastestPerCall(Step step)
{
    double fastest = 0;
    for (int r = 0; r < kRounds; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < kRoundTicks; ++t)
            step();
        const double round = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        fastest = r == 0 ? round : std::min(fastest, round);
    }
    return fastest / kRoundTicks;
}

void BM_PlaneAIStep(benchmark::State& state)
{
    CFlightMission mission(1);
    AI::CPlaneAI* ai = mission.started(1) ? AI::findPlaneAI(mission.planes().front()) : nullptr;
    if (!ai)
    {
        state.SkipWithError("the mission of one AI trainer in flight did not start");
        return;
    }
    SimulationSystem::CPlane* plane = mission.planes().front();
    mission.step();
    float heading[3];
    plane->getHeadingVectorHorizontal(heading);
    const double* at = plane->getPosition();
    const float point[3] = {static_cast<float>(at[0] + 30000 * heading[0]), 1500,
                            static_cast<float>(at[2] + 30000 * heading[2])};
    const float speed = ai->getProfile() ? ai->getProfile()->cruiseCAS : 300.0f;
    ai->getMainSchedule().clear();
    ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(ai, 0, point, speed, 200));
    for (int i = 0; i < kWarmUpTicks; ++i)
        mission.step();

    double tick = 0, aiStep = 0, maneuver = 0, physics = 0;
    for (auto _ : state)
    {
        tick = fastestPerCall([&] { mission.step(); });
        aiStep = fastestPerCall([&] { ai->control(kDt); });
        maneuver = fastestPerCall([&] { ai->getMainSchedule().update(kDt); });
        physics = fastestPerCall([&] {
            if (Kestrin::CPilot* pilot = plane->getPilot())
                pilot->simulation(kDt);
            plane->getAeroplane()->simulation(kDt);
        });
    }
    const double aircraft = tick - aiStep;
    const double ratio = aircraft > 0 ? aiStep / aircraft : 0;
    state.counters["tick_us"] = tick;
    state.counters["aircraft_us"] = aircraft;
    state.counters["ai_us"] = aiStep;
    state.counters["maneuver_us"] = maneuver;
    state.counters["physics_us"] = physics;
    state.counters["ratio"] = ratio;
    std::printf("AI step %.3f us, aircraft step %.3f us (aeroplane %.3f us), ratio %.3f (goal at most 0.25)\n", aiStep,
                aircraft, physics, ratio);
}
BENCHMARK(BM_PlaneAIStep)->Unit(benchmark::kMicrosecond)->Iterations(1);
} // namespace
