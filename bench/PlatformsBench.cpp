// Cost per device-driven platform per tick: 256 platforms (trucks on four
// wheels and tanks on two tracks in turn, each with its engine, automatic
// hub and axles) driving under their crews' gas and steering over a hilly
// landscape, each stepped at 0.02 s as the simulation thread steps it (the
// body with its devices, its transforms, records and images), beside the
// cost of one aeroplane's tick of the physics engine's flight model (256 of
// the shipped types in flight), both measured in the same run.
// "platform_tick_us" and "plane_tick_us" are one object's share of a tick,
// "ratio" their quotient; the state hash printed after the run is the same
// from run to run.
#include "GroundBesideFleet.h"

#include "tests/support/DriveConfigs.h"

#include "drivetrain/DevicePrototypes.h"
#include "drivetrain/EngineClasses.h"
#include "drivetrain/PhysEngine.h"
#include "drivetrain/PhysPlatform.h"
#include "drivetrain/PlatformIds.h"
#include "drivetrain/WheelClasses.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlIds.h"
#include "platform/input/ControlValue.h"
#include "platform/mission/Mission.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace SimulationSystem;
namespace controls = inputinterface::controls;

constexpr int kPlatforms = 256;
constexpr int kPlanes = 256;
constexpr int kSide = 16;        // platforms per row
constexpr double kSpacing = 30;  // metres between them
constexpr int kMapSide = 48;     // landscape samples per side
constexpr double kMapSpacing = 20;
constexpr float kDt = 0.02f;
constexpr int kWarmTicks = 400;  // settle, start the engines, move off

using CBenchHost = bench::CGroundHost;

// The driver: its gas and steering are axes the platform reads every tick.
class CDriver : public CBot
{
public:
    CDriver(CBenchHost& host, int32_t gid) : CBot(gid, 78, &host, GOT_BOT) { setInfoFlags(BOT_INFO_ALIVE); }
    inputinterface::IControlValue* getControl(int32_t, int32_t controlId) override
    {
        const auto found = axes.find(controlId);
        return found == axes.end() ? nullptr : found->second.get();
    }
    void setAxis(int32_t controlId, double value)
    {
        auto axis = std::make_unique<inputinterface::AxisValue>(inputinterface::CONTROL_STICK_AXIS, "axis", nullptr);
        axis->setValue(value);
        axes[controlId] = std::move(axis);
    }

private:
    std::map<int32_t, std::unique_ptr<inputinterface::IControlValue>> axes;
};

std::filesystem::path scratch(const char* name) { return std::filesystem::temp_directory_path() / name; }

// A 4 x 2 x 6 m box hull about the origin.
std::string writeHull()
{
    const std::filesystem::path path = scratch("bench_platforms_hull.col");
    std::ofstream out(path);
    out << "allobjects = 1\nobject 0 {\n    name = hull\n";
    for (int v = 0; v < 8; ++v)
        out << "    vertex = " << v << ", " << (v & 1 ? 2 : -2) << ", " << (v & 2 ? 1 : -1) << ", " << (v & 4 ? 3 : -3)
            << '\n';
    const int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (int f = 0; f < 12; ++f)
        out << "    face = " << f << ", " << faces[f][0] << ", " << faces[f][1] << ", " << faces[f][2] << '\n';
    out << "}\n";
    return path.string();
}

struct SDrive
{
    CFGREADER reader;
    std::unique_ptr<CPhysPlatform> body;
    std::unique_ptr<CDriver> driver;
};

// The simulation thread's step of one platform.
void stepPlatform(CPhysPlatform& body)
{
    body.simulate(kDt);
    body.updateWorldTransforms();
    body.rotateRenderRecords();
    body.updateImages(nullptr, 0.0f, nullptr);
}

void BM_PlatformsBesideAnAeroplane(benchmark::State& state)
{
    CBenchHost host;
    // Gentle hills up to 4 m high.
    if (!bench::loadGroundWorld(state, host.missions,
                                bench::writeHills("bench_platforms.landscape", kMapSide, kMapSpacing, 4, false)))
        return;
    clearDeviceClasses();
    if (!registerEngineClasses() || !registerWheelClasses())
    {
        state.SkipWithError("cannot register the device classes");
        return;
    }
    const std::string hull = "collisionbody = " + writeHull() + "\n";
    const std::string truck = hull + drive_configs::truckDevices();
    const std::string tank = hull + drive_configs::tankDevices();

    std::vector<SDrive> drives(kPlatforms);
    for (int i = 0; i < kPlatforms; ++i)
    {
        SDrive& d = drives[static_cast<size_t>(i)];
        const std::string& text = i % 2 == 0 ? truck : tank;
        d.reader.ParseText(text.data(), text.size(), "Platform.txt");
        d.body = std::make_unique<CPhysPlatform>(0x1000 + i, 77u, &host);
        if (!d.body->init(&d.reader, SObjectAttr{}))
        {
            state.SkipWithError("a platform does not initialise");
            return;
        }
        host.objects[d.body->getGID()] = d.body.get();
        d.driver = std::make_unique<CDriver>(host, 0x4000 + i);
        host.objects[d.driver->getGID()] = d.driver.get();
        d.body->attachChild(d.driver.get(), 0);
        d.driver->setPlayerControlled(true);
        const double at[3] = {(i % kSide) * kSpacing, 6, (i / kSide) * kSpacing};
        d.body->setPosition(at);
    }
    // Settle on the springs, start the engines, then drive: gas from half
    // to full, a seventh of them steering each way by degrees.
    for (int t = 0; t < kWarmTicks; ++t)
    {
        for (int i = 0; i < kPlatforms; ++i)
        {
            SDrive& d = drives[static_cast<size_t>(i)];
            if (t == 100)
                d.body->setCommandBits(CMD_PLATFORM_STATE, PLATFORM_WIRING_INTACT, PLATFORM_WIRING_INTACT, CMD_STATE);
            // A start that did not catch is tried again.
            if (t >= 100 && t % 20 == 0 && !d.body->getEngines().empty())
            {
                CPhysEngine* engine = d.body->getEngines().front();
                if (!engine->isWorking() && !engine->isStarting())
                    engine->setStarted(true);
            }
            if (t == 300)
            {
                d.driver->setAxis(controls::VC_GAS, 0.5 + (i % 6) * 0.1);
                d.driver->setAxis(controls::VC_TURN, static_cast<double>((i % 7) - 3) / 6);
            }
            stepPlatform(*d.body);
        }
    }
    int working[2] = {0, 0}; // trucks, tanks
    for (int i = 0; i < kPlatforms; ++i)
    {
        const CPhysPlatform& body = *drives[static_cast<size_t>(i)].body;
        working[i % 2] += !body.getEngines().empty() && body.getEngines().front()->isWorking() ? 1 : 0;
    }

    bench::CAeroplaneFleet fleet(kPlanes);

    const bench::STickShares shares = bench::timeBesideFleet(
        state,
        [&] {
            for (SDrive& d : drives)
                stepPlatform(*d.body);
        },
        kPlatforms, fleet, kPlanes, kDt);
    const double platformUs = shares.ground / 1000;
    const double planeUs = shares.plane / 1000;
    const double ratio = shares.ratio();
    state.counters["platform_tick_us"] = platformUs;
    state.counters["plane_tick_us"] = planeUs;
    state.counters["ratio"] = ratio;
    const auto position = [&](int i) { return drives[static_cast<size_t>(i)].body->getPosition(); };
    const double driven = bench::meanDriven(kPlatforms, kSide, kSpacing, position);
    std::printf("platform tick %.2f us, aeroplane tick %.2f us, ratio %.2f; engines working in %d trucks and %d tanks of %d each, %.1f m "
                "driven on average; state hash %016llx after %lld ticks\n",
                platformUs, planeUs, ratio, working[0], working[1], kPlatforms / 2, driven,
                static_cast<unsigned long long>(bench::hashPositions(kPlatforms, position)), static_cast<long long>(state.iterations()));
    for (SDrive& d : drives)
    {
        host.objects.erase(d.body->getGID());
        d.body->uninit();
    }
    for (SDrive& d : drives)
        host.objects.erase(d.driver->getGID());
}
} // namespace

BENCHMARK(BM_PlatformsBesideAnAeroplane)->Unit(benchmark::kMillisecond)->Iterations(200);
