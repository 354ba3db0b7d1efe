// Cost per ground vehicle per tick: 4,096 vehicles (tanks and trucks in
// turn) driving over a hilly landscape with rough patches, each stepped at
// 0.02 s as the simulation thread steps an owned land object (damage,
// terrain following, sway, surface coefficients, the drive model), beside
// the cost of one aeroplane's tick of the physics engine's flight model
// (256 of the shipped types in flight), both measured in the same run.
// "vehicle_tick" and "plane_tick" are one object's share of a tick, "ratio"
// their quotient; the state hash printed after the run is the same from
// run to run.
#include "GroundBesideFleet.h"

#include "vehicles/Tank.h"
#include "vehicles/Truck.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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

using CBenchHost = bench::CGroundHost;

const char* kTankText = "Mass = 3000\nPrioritySpeed = 8\nMaxEngineForce = 15000\nCsfOffRoad = 0.3\n"
                        "dmgelement hull { }\ndmgelement track_l { }\ndmgelement track_r { }\n"
                        "dmgelement engine { }\ndmgelement ammo { }\n";
const char* kTruckText = "Mass = 2000\nPrioritySpeed = 10\nMaxEngineForce = 10000\nCsfOffRoad = 0.3\n"
                         "dmgelement hull { }\ndmgelement engine { }\n";

void BM_GroundVehiclesBesideAnAeroplane(benchmark::State& state)
{
    CBenchHost host;
    // Rolling hills up to 12 m high, rough (0.9) on every third band along x.
    if (!bench::loadGroundWorld(state, host.missions,
                                bench::writeHills("bench_ground_vehicles.landscape", kMapSide, kMapSpacing, 12, true)))
        return;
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

    const bench::STickShares shares = bench::timeBesideFleet(
        state,
        [&] {
            for (const auto& v : vehicles)
            {
                v->simulate(kDt);
                v->updateWorldTransforms();
                v->rotateRenderRecords();
            }
        },
        kVehicles, fleet, kPlanes, kDt);
    const double vehicleNs = shares.ground;
    const double planeNs = shares.plane;
    state.counters["vehicle_tick_ns"] = vehicleNs;
    state.counters["plane_tick_ns"] = planeNs;
    state.counters["ratio"] = shares.ratio();
    const auto position = [&](int i) { return vehicles[static_cast<size_t>(i)]->getPosition(); };
    const double driven = bench::meanDriven(kVehicles, kSide, kSpacing, position);
    std::printf("ground vehicle tick %.0f ns, aeroplane tick %.0f ns, ratio %.3f; %.1f m driven on average; "
                "state hash %016llx after %lld ticks\n",
                vehicleNs, planeNs, shares.ratio(), driven,
                static_cast<unsigned long long>(bench::hashPositions(kVehicles, position)), static_cast<long long>(state.iterations()));
    for (const auto& v : vehicles)
        v->uninit();
}
} // namespace

BENCHMARK(BM_GroundVehiclesBesideAnAeroplane)->Unit(benchmark::kMillisecond)->Iterations(200);
