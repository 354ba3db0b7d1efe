#pragma once
// What the ground benchmarks share: their host, their landscape of hills,
// the world they drive in (the shipped aeroplane types and that landscape),
// the timed ticks of the ground bodies beside the aeroplane fleet, and the
// distance driven and the state hash they print.
#include "AeroplaneFleet.h"
#include "PositionHash.h"
#include "ShippedTypes.h"

#include "tests/support/QuietSimulationHost.h"

#include "platform/mission/Mission.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench
{
// The host of the ground bodies: the quiet host of the tests, single
// player at time 0, with the mission manager that holds the landscape.
class CGroundHost : public CQuietSimulationHost
{
public:
    double getCurrentTime() const override { return 0; }
    float getPeerLatency(int32_t) const override { return 0.02f; }
    int32_t getNetworkMode() const override { return 0; }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &missions; }

    MissionManagerSpace::MissionManager missions;
};

// A landscape file of the temporary folder: side x side samples spacing m
// apart from (-200, -200), rolling hills up to height m high; with rough,
// every third band of 8 samples along x rough (0.9), the rest 0.2.
inline std::string writeHills(const char* name, int side, double spacing, double height, bool rough)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream out(path);
    out << "landscape 1\norigin -200 -200\nspacing " << spacing << "\nsize " << side << ' ' << side << "\nheights\n";
    for (int row = 0; row < side; ++row)
    {
        for (int column = 0; column < side; ++column)
            out << height / 2 + height / 2 * std::sin(column * 0.21) * std::cos(row * 0.17) << ' ';
        out << '\n';
    }
    if (rough)
    {
        out << "roughness\n";
        for (int row = 0; row < side; ++row)
        {
            for (int column = 0; column < side; ++column)
                out << ((column / 8) % 3 == 0 ? 0.9 : 0.2) << ' ';
            out << '\n';
        }
    }
    return path.string();
}

// The shipped aeroplane types, and the landscape in the mission manager;
// false, with the benchmark skipped saying why, when either fails.
inline bool loadGroundWorld(benchmark::State& state, MissionManagerSpace::MissionManager& missions,
                            const std::string& landscape)
{
    if (!loadShippedTypes())
    {
        state.SkipWithError("cannot read data/Physics");
        return false;
    }
    std::string error;
    if (!missions.getDBLandscape()->loadMap(landscape.c_str(), error))
    {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// One ground body's and one aeroplane's share of a tick (ns).
struct STickShares
{
    double ground = 0;
    double plane = 0;
    double ratio() const { return plane > 0 ? ground / plane : 0; }
};

// Every iteration steps the ground bodies (stepGround), then the fleet, each
// timed apart.
template <class StepGround>
STickShares timeBesideFleet(benchmark::State& state, StepGround stepGround, int groundCount, CAeroplaneFleet& fleet,
                            int planes, float dt)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration groundTime{}, planeTime{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        stepGround();
        const Clock::time_point middle = Clock::now();
        fleet.step(dt);
        const Clock::time_point end = Clock::now();
        groundTime += middle - start;
        planeTime += end - middle;
    }
    const double ticks = static_cast<double>(state.iterations());
    return {std::chrono::duration<double, std::nano>(groundTime).count() / (ticks * groundCount),
            std::chrono::duration<double, std::nano>(planeTime).count() / (ticks * planes)};
}

// The mean distance (m) the bodies moved over the ground from their places
// on the grid (side a row, spacing m apart); position(i) is body i's.
template <class Position> double meanDriven(int count, int side, double spacing, Position position)
{
    double driven = 0;
    for (int i = 0; i < count; ++i)
    {
        const double* p = position(i);
        driven += std::hypot(p[0] - (i % side) * spacing, p[2] - (i / side) * spacing) / count;
    }
    return driven;
}

// The state hash of the bodies' positions, in their order.
template <class Position> uint64_t hashPositions(int count, Position position)
{
    uint64_t h = kHashStart;
    for (int i = 0; i < count; ++i)
        hashPosition(h, position(i));
    return h;
}
} // namespace bench
