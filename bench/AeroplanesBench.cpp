// Cost per aeroplane per tick of the physics engine's flight model: 256
// aeroplanes (the shipped single-engine and twin types, alternating) placed
// trimmed in flight at 200 to 450 km/h and 500 to 3000 m, a quarter of them
// rolling and a quarter pulling, each stepped at 0.02 s. The "plane_tick"
// counter is one aeroplane's share of a tick (goal: well under 20 µs); the
// state hash after the run is printed and is the same from run to run.
#include "ShippedTypes.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Pilot.h"
#include "tests/support/StateHash.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kPlanes = 256;


struct SFlight
{
    std::unique_ptr<Kestrin::CAeroplane> plane;
    Kestrin::CPilot pilot;
};

uint64_t hashState(const std::vector<SFlight>& flights)
{
    uint64_t h = 1469598103934665603ull;
    for (const SFlight& f : flights)
    {
        const Kestrin::CDynamicBody& body = *f.plane->getPointerToDynamicBody();
        const double* parts[] = {body.getPosition(), body.getVelocity(), body.getAngularVelocity()};
        for (const double* p : parts)
            test_support::hashBytes(h, p, 3 * sizeof(double));
    }
    return h;
}

void BM_AeroplanesInFlight(benchmark::State& state)
{
    if (!bench::loadShippedTypes())
    {
        state.SkipWithError("cannot read data/Physics");
        return;
    }
    Kestrin::CEarth_Terrain ground;
    std::vector<SFlight> flights(kPlanes);
    for (int i = 0; i < kPlanes; ++i)
    {
        SFlight& f = flights[static_cast<size_t>(i)];
        f.plane.reset(Kestrin::CAeroplane::createAeroplane(1 + i % 2));
        f.plane->setTerrain(&ground);
        f.pilot.setAeroplane(f.plane.get());
        const double position[3] = {i * 200.0, 500.0 + (i * 37) % 2500, (i % 16) * 300.0};
        f.plane->setInTheFlight(position, (i % 8) * 0.785, (200.0 + (i * 13) % 250) / 3.6);
        if (i % 4 == 1)
            f.pilot.setRollSignal(0.3);
        else if (i % 4 == 2)
            f.pilot.setPitchSignal(0.2);
    }
    for (auto _ : state)
        for (SFlight& f : flights)
        {
            f.pilot.simulation(0.02);
            f.plane->simulation(0.02);
        }
    state.counters["plane_tick"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPlanes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::printf("aeroplanes state hash %016llx after %lld ticks\n", static_cast<unsigned long long>(hashState(flights)),
                static_cast<long long>(state.iterations()));
}
} // namespace

BENCHMARK(BM_AeroplanesInFlight)->Unit(benchmark::kMicrosecond)->Iterations(2000);
