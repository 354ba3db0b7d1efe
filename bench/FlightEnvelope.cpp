// The flight envelope of every shipped aeroplane type, flown on the physics
// engine's flight model (Kestrin::CFlightEnvelope), and the cost of its step:
// one benchmark per type steps 256 aeroplanes of it, trimmed in flight at
// 85 % of its top speed and 500 to 3000 m, a quarter rolling and a quarter
// pulling. The counters are the envelope (speeds km/h, heights m, rates m/s
// and deg/s, times s) and `plane_tick`, one aeroplane's share of a tick
// (goal: within 2 us); the table is printed once more at the end.
#include "ShippedTypes.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/FlightEnvelope.h"
#include "platform/physics/Pilot.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kPlanes = 256;


struct SRow
{
    std::string name;
    Kestrin::SFlightEnvelope envelope;
    double tickMicroseconds = 0;
};
void printHeader();
void printRow(const SRow& r);

// The rows of the types run, printed as one table when the program ends.
struct STable
{
    std::vector<SRow> rows;
    ~STable()
    {
        if (rows.empty())
            return;
        std::printf("\nFlight envelopes (speeds true airspeed; climb, stall and turn indicated):\n");
        printHeader();
        for (const SRow& r : rows)
            printRow(r);
    }
};
STable& table()
{
    static STable all;
    return all;
}

struct SFlight
{
    std::unique_ptr<Kestrin::CAeroplane> plane;
    Kestrin::CPilot pilot;
};

void printRow(const SRow& r)
{
    const Kestrin::SFlightEnvelope& e = r.envelope;
    std::printf("%-8s %7.1f %7.0f %7.0f %7.0f %6.2f %6.0f %7.0f %7.0f %7.0f %6.0f %7.0f %6.1f %7.2f\n", r.name.c_str(),
                e.driftMetres, e.cruiseSpeed, e.topSpeedSeaLevel, e.topSpeed3000, e.bestClimbRate, e.bestClimbSpeed,
                e.timeTo3000, e.stallSpeed, e.takeOffRoll, e.liftOffSpeed, e.rollRate, e.turnTime, r.tickMicroseconds);
}

void printHeader()
{
    std::printf("%-8s %7s %7s %7s %7s %6s %6s %7s %7s %7s %6s %7s %6s %7s\n", "type", "drift", "cruise", "vmax0",
                "vmax3k", "climb", "at", "to3000", "stall", "roll", "lift", "p", "turn", "us/tick");
    std::printf("%-8s %7s %7s %7s %7s %6s %6s %7s %7s %7s %6s %7s %6s %7s\n", "", "m/60s", "km/h", "km/h", "km/h",
                "m/s", "km/h", "s", "km/h", "m", "km/h", "deg/s", "s", "");
}

void BM_FlightEnvelope(benchmark::State& state)
{
    const int32_t type = static_cast<int32_t>(state.range(0));
    const Kestrin::SAeroplaneType* spec = Kestrin::CAeroplaneTypes::instance().getType(type);
    if (!spec)
    {
        state.SkipWithError("no such type");
        return;
    }
    SRow row;
    row.name = spec->className;
    row.envelope = Kestrin::CFlightEnvelope::measure(type);

    Kestrin::CEarth_Terrain ground;
    std::vector<SFlight> flights(kPlanes);
    for (int i = 0; i < kPlanes; ++i)
    {
        SFlight& f = flights[static_cast<size_t>(i)];
        f.plane.reset(Kestrin::CAeroplane::createAeroplane(type));
        f.plane->setTerrain(&ground);
        f.pilot.setAeroplane(f.plane.get());
        const double position[3] = {i * 200.0, 500.0 + (i * 37) % 2500, (i % 16) * 300.0};
        f.plane->setInTheFlight(position, (i % 8) * 0.785, row.envelope.cruiseSpeed / 3.6);
        if (i % 4 == 1)
            f.pilot.setRollSignal(0.3);
        else if (i % 4 == 2)
            f.pilot.setPitchSignal(0.2);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (SFlight& f : flights)
        {
            f.pilot.simulation(0.02);
            f.plane->simulation(0.02);
        }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    const double ticks = static_cast<double>(state.iterations()) * kPlanes;
    state.counters["plane_tick"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const Kestrin::SFlightEnvelope& e = row.envelope;
    state.counters["drift_m"] = e.driftMetres;
    state.counters["vmax0"] = e.topSpeedSeaLevel;
    state.counters["vmax3000"] = e.topSpeed3000;
    state.counters["climb"] = e.bestClimbRate;
    state.counters["to3000_s"] = e.timeTo3000;
    state.counters["stall"] = e.stallSpeed;
    state.counters["roll_m"] = e.takeOffRoll;
    state.counters["liftoff"] = e.liftOffSpeed;
    state.counters["p_dps"] = e.rollRate;
    state.counters["turn_s"] = e.turnTime;
    row.tickMicroseconds = ticks > 0 ? spent.count() / ticks : 0;
    table().rows.push_back(row);
}

// One benchmark per type; the table follows the benchmark's own output.
const bool kRegistered = [] {
    if (!bench::loadShippedTypes())
    {
        std::fprintf(stderr, "cannot read data/Physics\n");
        return false;
    }
    const Kestrin::CAeroplaneTypes& types = Kestrin::CAeroplaneTypes::instance();
    for (int32_t type = 1; type <= types.getTypesTotal(); ++type)
        benchmark::RegisterBenchmark(("BM_FlightEnvelope/" + types.getType(type)->className).c_str(), BM_FlightEnvelope)
            ->Arg(type)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(1000);
    return true;
}();
} // namespace
