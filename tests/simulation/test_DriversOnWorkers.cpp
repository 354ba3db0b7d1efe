// The AI drivers on the step's workers: lorries in pairs that drive at each
// other and pass, to and fro between two waypoints, step on the pool with
// their drivers (whose steps run apart after the serial controllers), and
// the world after the run is the same, to the bit, whether the owner
// stepped them or one or two workers did. In a network game they stay
// serial, drivers and all.
#include "GroundMotion.h"
#include "ThreadBodies.h"
#include "WorkersRun.h"
#include "WorldDoubles.h"

#include "ai/ground/vehicle/VehicleAI.h"

#include "vehicles/Truck.h"

#include "simulation/SimulationThread.h"
#include "tests/support/StateHash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

using namespace SimulationSystem;
using namespace ground_motion;

namespace
{
constexpr const char* kMission = "Missions/DriversOnWorkers.mission";
constexpr int kPairs = 6;
constexpr int kLorries = 2 * kPairs;
// Off, met and passed, and on their way back.
constexpr int kTicks = 1500;

// Each pair on a lane of its own: one lorry at x = 0 heading east to
// x = 300 and back, the other 8 m beside it at x = 300 heading west to
// x = 0 and back, so that they pass each other half way.
void writeMission()
{
    std::ofstream out(kMission);
    out << "Mission\n{\n    Version = 1\n    Type = 0\n    Title = \"Drivers\"\n    Map = \"flat\"\n"
           "    Date = 1942, 6, 15\n    Time = 12, 0, 0\n    Season = su\n    Country = 101, 1\n}\n";
    std::string begin = "MCU_TR_MissionBegin { Index = 9000; Targets = ";
    for (int k = 0; k < kLorries; ++k)
    {
        const int base = 100 + 10 * k;
        const bool east = k % 2 == 0;
        const double z = 60.0 * (k / 2) + (east ? 0.0 : 8.0);
        const double from = east ? 0.0 : 300.0, to = east ? 300.0 : 0.0;
        char block[1024];
        std::snprintf(block, sizeof block,
                      "Vehicle\n{\n    Index = %d\n    Name = \"Lorry %d\"\n"
                      "    Script = \"LuaScripts/WorldObjects/Vehicles/lorry.txt\"\n"
                      "    Position = %.1f, 0, %.1f\n    Orientation = 0, %d, 0\n    Country = 101\n    AILevel = 2\n}\n"
                      "MCU_TR_Entity { Index = %d; MisObjID = %d; Enabled = 1 }\n"
                      "MCU_Waypoint { Index = %d; Position = %.1f, 0, %.1f; Area = 10; Speed = 25; Objects = %d; "
                      "Targets = %d }\n"
                      "MCU_Waypoint { Index = %d; Position = %.1f, 0, %.1f; Area = 10; Speed = 25; Objects = %d; "
                      "Targets = %d }\n",
                      base, k, from, z, east ? 0 : 180, base + 1, base, base + 3, to, z, base + 1, base + 4,
                      base + 4, from, z, base + 1, base + 3);
        out << block;
        begin += (k ? ", " : "") + std::to_string(base + 3);
    }
    out << begin << " }\n";
}

using test_support::hashBytes;

struct SRun
{
    uint64_t hash = test_support::kHashStart;
    int lorries = 0;
    int moved = 0; // a bit for each lorry that came 100 m from where it stood
    SApartPass apart; // the drivers that stepped apart, their lorries
};

class DriversOnWorkersTest : public WorldCreationTest
{
protected:
    SRun drive(int workers, int networkMode = 0)
    {
        SRun run;
        SWorkersWorld world(kMission, workers, networkMode);
        CSimulationThread& thread = world.thread;
        if (!world.mission)
            return run;
        const std::vector<CTruck*> lorries = bodiesOf<CTruck>(thread);
        std::vector<std::array<double, 3>> starts;
        for (const CTruck* lorry : lorries)
            starts.push_back({lorry->getPosition()[0], lorry->getPosition()[1], lorry->getPosition()[2]});
        // The single player's mission begins, as the world tests start it.
        if (!networkMode)
        {
            world.mission->startSinglePlayerCraft();
            for (int i = 0; i < 700 && world.mission->getServerState() != GMS_STARTED; ++i)
            {
                m_clock.advance(20);
                thread.simulateStep(0.02f);
            }
            EXPECT_EQ(world.mission->getServerState(), GMS_STARTED);
        }
        for (int t = 0; t < kTicks; ++t)
        {
            m_clock.advance(20);
            thread.simulateStep(0.02f);
            for (size_t i = 0; i < lorries.size(); ++i)
                if (horizontal(lorries[i]->getPosition(), starts[i].data()) >= 100)
                    run.moved |= 1 << i;
        }
        run.apart = lastApartPass(thread);
        // Every lorry's place and motion, its driver's inputs and timers.
        for (CTruck* lorry : lorries)
        {
            ++run.lorries;
            hashBytes(run.hash, lorry->getWorldTransform(), 16 * sizeof(double));
            hashBytes(run.hash, lorry->getVelocity(), 3 * sizeof(float));
            const AI::CVehicleAI* driver = driverOf(*lorry);
            if (!driver)
                continue;
            const AI::CVehicleAI::SInputSet& inputs = driver->getMissionInputs();
            const double values[] = {inputs.throttle.get().value, inputs.steering.get().value,
                                     inputs.brake.get().value, driver->getSearchTimer(), driver->getHoldTimer()};
            hashBytes(run.hash, values, sizeof values);
            const int32_t counters[] = {driver->getStuckCounter(), driver->getAttemptCounter()};
            hashBytes(run.hash, counters, sizeof counters);
        }
        thread.stopWorkers();
        return run;
    }
};
} // namespace

TEST_F(DriversOnWorkersTest, LorriesAndTheirDriversStepOnTheWorkersWithTheSameWorldForEveryWorkerCount)
{
    writeMission();
    const SRun owner = drive(0);
    ASSERT_EQ(owner.lorries, kLorries);
    EXPECT_EQ(owner.moved, (1 << kLorries) - 1) << "not every lorry drove";
    // Every driver stepped apart, his lorry on the workers' group, and
    // nothing they did reached the rest of the world.
    expectAllApart(owner.apart, kLorries);
    for (int workers : {0, 1, 2})
    {
        const SRun run = drive(workers);
        EXPECT_EQ(run.moved, owner.moved) << workers << " workers";
        EXPECT_EQ(run.apart.simulated, owner.apart.simulated) << workers << " workers";
        EXPECT_EQ(run.apart.bodies, owner.apart.bodies) << workers << " workers";
        EXPECT_EQ(run.apart.calls, 0u) << workers << " workers";
        EXPECT_EQ(run.hash, owner.hash) << workers << " workers";
    }
}

TEST_F(DriversOnWorkersTest, InANetworkGameTheDriversStaySerial)
{
    writeMission();
    const SRun server = drive(2, 1);
    ASSERT_EQ(server.lorries, kLorries);
    EXPECT_EQ(server.apart.simulated, 0u);
    EXPECT_EQ(server.apart.bodies, 0u);
}
