// Cost per ground vehicle per tick: 4,096 vehicles (tanks and trucks in
// turn) driving over a hilly landscape with rough patches, each stepped at
// 0.02 s as the simulation thread steps an owned land object (damage,
// terrain following, sway, surface coefficients, the drive model), beside
// the cost of one aeroplane's tick of the physics engine's flight model
// (256 of the shipped types in flight), both measured in the same run.
// "vehicle_tick" and "plane_tick" are one object's share of a tick, "ratio"
// their quotient; the state hash printed after the run is the same from
// run to run.
#include "AeroplaneFleet.h"
#include "PositionHash.h"
#include "ShippedTypes.h"

#include "vehicles/Tank.h"
#include "vehicles/Truck.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace SimulationSystem;

constexpr int kVehicles = 4096;
constexpr int kPlanes = 256;
constexpr int kSide = 64;        // vehicles per row
constexpr double kSpacing = 25;  // metres between them
constexpr int kMapSide = 96;     // landscape samples per side
constexpr double kMapSpacing = 20;
constexpr float kDt = 0.02f;

class CBenchHost : public ISimulationHost
{
public:
    CGameObject* getObjectByGID(int32_t) override { return nullptr; }
    bool postOutMessage(const SStructMessage&) override { return true; }
    void postGuiMessage(int32_t, float, float) override {}
    void holdGuiMessage(int32_t, float) override {}
    bool isDedicatedServer() const override { return false; }
    void appendText(const char*) override {}
    const char* getSeasonPrefix() const override { return "su"; }
    bool getMissionClock(SMissionClock&) const override { return false; }
    CExpressionMan* getExpressionMan() override { return nullptr; }
    double getCurrentTime() const override { return 0; }
    float getPeerLatency(int32_t) const override { return 0.02f; }
    int32_t getNetworkMode() const override { return 0; }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &missions; }

    MissionManagerSpace::MissionManager missions;
};

// Rolling hills up to 12 m high, rough (0.9) on every third band along x.
std::string writeLandscape()
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "bench_ground_vehicles.landscape";
    std::ofstream out(path);
    out << "landscape 1\norigin -200 -200\nspacing " << kMapSpacing << "\nsize " << kMapSide << ' ' << kMapSide
        << "\nheights\n";
    for (int row = 0; row < kMapSide; ++row)
    {
        for (int column = 0; column < kMapSide; ++column)
            out << 6 + 6 * std::sin(column * 0.21) * std::cos(row * 0.17) << ' ';
        out << '\n';
    }
    out << "roughness\n";
    for (int row = 0; row < kMapSide; ++row)
    {
        for (int column = 0; column < kMapSide; ++column)
            out << ((column / 8) % 3 == 0 ? 0.9 : 0.2) << ' ';
        out << '\n';
    }
    return path.string();
}

const char* kTankText = "Mass = 3000\nPrioritySpeed = 8\nMaxEngineForce = 15000\nCsfOffRoad = 0.3\n"
                        "dmgelement hull { }\ndmgelement track_l { }\ndmgelement track_r { }\n"
                        "dmgelement engine { }\ndmgelement ammo { }\n";
const char* kTruckText = "Mass = 2000\nPrioritySpeed = 10\nMaxEngineForce = 10000\nCsfOffRoad = 0.3\n"
                         "dmgelement hull { }\ndmgelement engine { }\n";

uint64_t hashVehicles(const std::vector<std::unique_ptr<CVehicle>>& vehicles)
{
    uint64_t h = bench::kHashStart;
    for (const auto& v : vehicles)
    {
        bench::hashPosition(h, v->getPosition());
    }
    return h;
}

void BM_GroundVehiclesBesideAnAeroplane(benchmark::State& state)
{
    if (!bench::loadShippedTypes())
    {
        state.SkipWithError("cannot read data/Physics");
        return;
    }
    CBenchHost host;
    std::string error;
    if (!host.missions.getDBLandscape()->loadMap(writeLandscape().c_str(), error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    CFGREADER tankConfig, truckConfig;
    tankConfig.ParseText(kTankText, std::strlen(kTankText), "tank.txt");
    truckConfig.ParseText(kTruckText, std::strlen(kTruckText), "truck.txt");
    std::vector<std::unique_ptr<CVehicle>> vehicles;
    vehicles.reserve(kVehicles);
    for (int i = 0; i < kVehicles; ++i)
    {
        const int32_t gid = 0x1000 + i;
        const double at[3] = {(i % kSide) * kSpacing, 0, (i / kSide) * kSpacing};
        const float steering = static_cast<float>((i % 7) - 3) / 6;
        if (i % 2 == 0)
        {
            auto tank = std::make_unique<CTank>(gid, 77, &host);
            tank->init(&tankConfig, SObjectAttr{});
            tank->setPosition(at);
            tank->setDriveInput(CONTROL_THROTTLE, 0.5f + (i % 5) * 0.1f);
            tank->setDriveInput(CONTROL_STEERING, steering);
            vehicles.push_back(std::move(tank));
        }
        else
        {
            auto truck = std::make_unique<CTruck>(gid, 77, &host);
            truck->init(&truckConfig, SObjectAttr{});
            truck->setPosition(at);
            truck->setDriveInput(CONTROL_BRAKE, 0);
            truck->setDriveInput(CONTROL_THROTTLE, 0.6f + (i % 4) * 0.1f);
            truck->setDriveInput(CONTROL_STEERING, steering);
            vehicles.push_back(std::move(truck));
        }
    }

    bench::CAeroplaneFleet fleet(kPlanes);

    using Clock = std::chrono::steady_clock;
    Clock::duration vehicleTime{}, planeTime{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (const auto& v : vehicles)
        {
            v->simulate(kDt);
            v->updateWorldTransforms();
            v->rotateRenderRecords();
        }
        const Clock::time_point middle = Clock::now();
        fleet.step(kDt);
        const Clock::time_point end = Clock::now();
        vehicleTime += middle - start;
        planeTime += end - middle;
    }
    const double ticks = static_cast<double>(state.iterations());
    const double vehicleNs = std::chrono::duration<double, std::nano>(vehicleTime).count() / (ticks * kVehicles);
    const double planeNs = std::chrono::duration<double, std::nano>(planeTime).count() / (ticks * kPlanes);
    state.counters["vehicle_tick_ns"] = vehicleNs;
    state.counters["plane_tick_ns"] = planeNs;
    state.counters["ratio"] = planeNs > 0 ? vehicleNs / planeNs : 0;
    double driven = 0;
    for (int i = 0; i < kVehicles; ++i)
    {
        const double* p = vehicles[static_cast<size_t>(i)]->getPosition();
        driven += std::hypot(p[0] - (i % kSide) * kSpacing, p[2] - (i / kSide) * kSpacing) / kVehicles;
    }
    std::printf("ground vehicle tick %.0f ns, aeroplane tick %.0f ns, ratio %.3f; %.1f m driven on average; "
                "state hash %016llx after %lld ticks\n",
                vehicleNs, planeNs, planeNs > 0 ? vehicleNs / planeNs : 0, driven,
                static_cast<unsigned long long>(hashVehicles(vehicles)), static_cast<long long>(state.iterations()));
    for (const auto& v : vehicles)
        v->uninit();
}
} // namespace

BENCHMARK(BM_GroundVehiclesBesideAnAeroplane)->Unit(benchmark::kMillisecond)->Iterations(200);
