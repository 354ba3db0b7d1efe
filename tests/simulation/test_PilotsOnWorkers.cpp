// The AI pilots on the step's workers: trainers in flight under their AI
// pilots, half of them on a fly-to 20 km ahead and half on the circle the
// pilot flies when it has nothing to do, step on the pool and so do their
// pilots (after the serial controllers); what the pilots print (the flight's
// phase, the circle) comes out after the pass in their registration order.
// The world and the print channel after the run are the same, to the bit,
// whether the owner stepped them or one or two workers did. In a network
// game the pilots stay serial.
#include "MissionCraft.h"
#include "ThreadBodies.h"
#include "TrainersMission.h"
#include "WorkersRun.h"
#include "WorldDoubles.h"

#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"
#include "simulation/SimulationThread.h"

#include "platform/core/Print.h"
#include "platform/physics/Aeroplane.h"
#include "tests/support/StateHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr const char* kMission = "Missions/PilotsOnWorkers.mission";
constexpr int kTrainers = 6;
// The fly-to is given once the set-up ticks are over; the run goes on
// until the circles have come round a good part.
constexpr int kSortieTick = 150;
constexpr int kTicks = 600;

void writeMission()
{
    simulation_test::writeTrainersMission(kMission, {"Pilots", kTrainers, 1000, 600, 900, 150, 60});
}

using test_support::hashBytes;

struct SRun
{
    uint64_t hash = test_support::kHashStart;
    size_t aircraft = 0;
    size_t fewestApartPilots = 0; // over the ticks after the sortie
    SApartPass apart;             // the pilots apart in the last tick, their aircraft
    std::vector<std::string> printed;
};

void keepPrinted(const char* text, void* user)
{
    static_cast<std::vector<std::string>*>(user)->emplace_back(text);
}

class PilotsOnWorkersTest : public MissionStartTest
{
protected:
    SRun fly(int workers, int networkMode = 0)
    {
        SRun run;
        SWorkersWorld world(kMission, workers, networkMode);
        CSimulationThread& thread = world.thread;
        if (!world.mission)
            return run;
        const std::vector<CPlane*> planes =
            bodiesOf<CPlane>(thread, [](const CPlane& plane) { return plane.getAeroplane() != nullptr; });
        core::setPrintSink(&keepPrinted, &run.printed);
        run.fewestApartPilots = planes.size();
        for (int t = 0; t < kTicks; ++t)
        {
            if (t == kSortieTick)
                for (size_t i = 0; i < planes.size(); i += 2)
                    if (AI::CPlaneAI* ai = AI::findPlaneAI(planes[i]))
                    {
                        const std::array<float, 3> point =
                            pointAlong(*planes[i], 20000, static_cast<float>(planes[i]->getPosition()[1]));
                        ai->getMainSchedule().clear();
                        ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(ai, 0, point.data(), 200.0f, 200));
                    }
            thread.simulateStep(0.02f);
            // Past the sortie's first tick (which the fly-to's set-up
            // keeps serial), every pilot stays apart.
            if (t > kSortieTick + 1)
                run.fewestApartPilots = std::min(run.fewestApartPilots, thread.getApartSimulatedCount());
        }
        core::setPrintSink(nullptr, nullptr);
        run.apart = lastApartPass(thread);
        // Every aircraft's place, motion and commands, its pilot's outputs.
        for (CPlane* plane : planes)
        {
            ++run.aircraft;
            hashBytes(run.hash, plane->getWorldTransform(), 16 * sizeof(double));
            hashAircraftMotion(run.hash, *plane);
            if (const AI::CPlaneAI* ai = AI::findPlaneAI(plane))
            {
                const float outputs[] = {ai->getLastRoll(), ai->getLastPitch(), ai->getLastYaw(),
                                         ai->getLastThrottle(), ai->getMeanAttackAngleRate()};
                hashBytes(run.hash, outputs, sizeof outputs);
            }
        }
        thread.stopWorkers();
        return run;
    }
};
} // namespace

TEST_F(PilotsOnWorkersTest, AIPilotsStepOnTheWorkersWithTheSameWorldAndPrintsForEveryWorkerCount)
{
    writeMission();
    const SRun owner = fly(0);
    ASSERT_EQ(owner.aircraft, static_cast<size_t>(kTrainers));
    // Every pilot stepped apart tick after tick, every aircraft on the
    // workers' group, and nothing reached the rest of the world but
    // through the posts after the pass.
    EXPECT_EQ(owner.fewestApartPilots, static_cast<size_t>(kTrainers));
    expectAllApart(owner.apart, kTrainers);
    // The pilots' lines came out: the circles and the flight's phases.
    const auto names = [](const std::vector<std::string>& lines, const char* what) {
        return std::count_if(lines.begin(), lines.end(),
                             [what](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    EXPECT_GT(names(owner.printed, "route"), 0) << "no flight phase printed";
    for (int workers : {0, 1, 2})
    {
        const SRun run = fly(workers);
        EXPECT_EQ(run.fewestApartPilots, owner.fewestApartPilots) << workers << " workers";
        EXPECT_EQ(run.apart.bodies, owner.apart.bodies) << workers << " workers";
        EXPECT_EQ(run.apart.calls, 0u) << workers << " workers";
        EXPECT_EQ(run.hash, owner.hash) << workers << " workers";
        EXPECT_EQ(run.printed, owner.printed) << workers << " workers";
    }
}

TEST_F(PilotsOnWorkersTest, InANetworkGameThePilotsStaySerial)
{
    writeMission();
    const SRun server = fly(2, 1);
    ASSERT_EQ(server.aircraft, static_cast<size_t>(kTrainers));
    EXPECT_EQ(server.apart.simulated, 0u);
    EXPECT_EQ(server.apart.bodies, 0u);
}
