// Cost per body per tick of solid bodies on flat ground, stepped as the
// simulation thread steps them (collision pass through the contact
// registry, body steps, transforms, records): 1,000 bodies at rest on a
// 32 x 32 field, 3 m apart, and 100 bodies dropped from 10 m between them.
// The "body_tick" counter is one body's share of a tick; the state hash of
// the scene after the run is printed (equal from run to run: the stepping
// is deterministic).
#include "tests/world/SolidScene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr int kResting = 1000;
constexpr int kFalling = 100;
constexpr double kSpacing = 3.0;
// Quiet ticks a body needs before it freezes, with room.
constexpr int kSettleTicks = 400;

// The unit cube's shape file, written once to a scratch folder.
std::string cubePath()
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "solid_bodies_bench_cube.col";
    std::string text = "allobjects = 1\nobject 0 {\nname = cube\n";
    for (int i = 0; i < 8; ++i)
        text += "vertex = " + std::to_string(i) + ", " + (i & 1 ? "0.5" : "-0.5") + ", " + (i & 2 ? "0.5" : "-0.5") +
                ", " + (i & 4 ? "0.5" : "-0.5") + "\n";
    const int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (int f = 0; f < 12; ++f)
        text += "face = " + std::to_string(f) + ", " + std::to_string(faces[f][0]) + ", " +
                std::to_string(faces[f][1]) + ", " + std::to_string(faces[f][2]) + "\n";
    text += "}\n";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

void BM_SolidBodies(benchmark::State& state)
{
    std::srand(1);
    CSceneHost host;
    host.manager.getDBLandscape()->setFlatMap(0.0f, false);
    auto scene = std::make_unique<CSolidScene>(host);
    const std::string config = "collisionbody = " + cubePath() + "\nmass = 500\n";
    for (int i = 0; i < kResting; ++i)
        scene->add(config, (i % 32) * kSpacing, 0.46, (i / 32) * kSpacing);
    scene->run(kSettleTicks);
    for (int i = 0; i < kFalling; ++i)
        scene->add(config, (i % 10) * kSpacing * 3 + kSpacing / 2, 10.0, (i / 10) * kSpacing * 3 + kSpacing / 2);

    int64_t ticks = 0;
    for (auto _ : state)
    {
        scene->step();
        ++ticks;
    }
    const int bodies = kResting + kFalling;
    state.counters["body_tick"] =
        benchmark::Counter(static_cast<double>(ticks) * bodies, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    int frozen = 0;
    for (const auto& body : scene->bodies())
        frozen += body->isFrozen() ? 1 : 0;
    state.counters["frozen"] = frozen;
    std::printf("solid scene after %lld ticks: state hash %016llx, %d of %d bodies frozen\n",
                static_cast<long long>(ticks), static_cast<unsigned long long>(scene->stateHash()), frozen, bodies);
}
} // namespace

// A fixed number of ticks, so that the printed hash compares between runs.
BENCHMARK(BM_SolidBodies)->Iterations(500)->Unit(benchmark::kMillisecond);
