// The AI pilots on the step's workers: trainers in flight under their AI
// pilots, half of them on a fly-to 20 km ahead and half on the circle the
// pilot flies when it has nothing to do, step on the pool and so do their
// pilots (after the serial controllers); what the pilots print (the flight's
// phase, the circle) comes out after the pass in their registration order.
// The world and the print channel after the run are the same, to the bit,
// whether the owner stepped them or one or two workers did. In a network
// game the pilots stay serial.
#include "TrainersMission.h"
#include "WorldDoubles.h"

#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"
#include "simulation/SimulationThread.h"

#include "platform/core/Print.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <algorithm>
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

void hashBytes(uint64_t& h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
}

struct SRun
{
    uint64_t hash = 1469598103934665603ull;
    size_t aircraft = 0;
    size_t fewestApartPilots = 0; // over the ticks after the sortie
    size_t apartPilots = 0;       // in the last tick
    size_t apartBodies = 0;
    uint32_t apartCalls = 0;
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
        std::srand(1);
        SWorldTestSet world;
        world.open(kMission, networkMode);
        CSimulationThread& thread = world.thread;
        if (!world.mission)
            return run;
        std::vector<CPlane*> planes;
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* plane = dynamic_cast<CPlane*>(body); plane && plane->getAeroplane())
                planes.push_back(plane);
        if (workers > 0)
            thread.startWorkers(workers);
        EXPECT_EQ(thread.getWorkerCount() > 0, workers > 0);
        core::setPrintSink(&keepPrinted, &run.printed);
        run.fewestApartPilots = planes.size();
        for (int t = 0; t < kTicks; ++t)
        {
            if (t == kSortieTick)
                for (size_t i = 0; i < planes.size(); i += 2)
                    if (AI::CPlaneAI* ai = AI::findPlaneAI(planes[i]))
                    {
                        const double* at = planes[i]->getPosition();
                        float heading[3];
                        planes[i]->getHeadingVectorHorizontal(heading);
                        const float point[3] = {static_cast<float>(at[0] + 20000 * heading[0]),
                                                static_cast<float>(at[1]),
                                                static_cast<float>(at[2] + 20000 * heading[2])};
                        ai->getMainSchedule().clear();
                        ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(ai, 0, point, 200.0f, 200));
                    }
            thread.simulateStep(0.02f);
            // Past the sortie's first tick (which the fly-to's set-up
            // keeps serial), every pilot stays apart.
            if (t > kSortieTick + 1)
                run.fewestApartPilots = std::min(run.fewestApartPilots, thread.getApartSimulatedCount());
        }
        core::setPrintSink(nullptr, nullptr);
        run.apartPilots = thread.getApartSimulatedCount();
        run.apartBodies = thread.getGroupList(3).size();
        run.apartCalls = thread.getApartCalls();
        // Every aircraft's place, motion and commands, its pilot's outputs.
        for (CPlane* plane : planes)
        {
            ++run.aircraft;
            hashBytes(run.hash, plane->getWorldTransform(), 16 * sizeof(double));
            const Kestrin::CDynamicBody& motion = *plane->getAeroplane()->getPointerToDynamicBody();
            hashBytes(run.hash, motion.getVelocity(), 3 * sizeof(double));
            hashBytes(run.hash, motion.getAngularVelocity(), 3 * sizeof(double));
            const auto& commands = plane->getCommandTable();
            for (int i = 0; i < commands.size(); ++i)
                hashBytes(run.hash, &commands.value(i), sizeof(SAnimationVal));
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
    EXPECT_EQ(owner.apartPilots, static_cast<size_t>(kTrainers));
    EXPECT_EQ(owner.apartBodies, static_cast<size_t>(kTrainers));
    EXPECT_EQ(owner.apartCalls, 0u);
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
        EXPECT_EQ(run.apartBodies, owner.apartBodies) << workers << " workers";
        EXPECT_EQ(run.apartCalls, 0u) << workers << " workers";
        EXPECT_EQ(run.hash, owner.hash) << workers << " workers";
        EXPECT_EQ(run.printed, owner.printed) << workers << " workers";
    }
}

TEST_F(PilotsOnWorkersTest, InANetworkGameThePilotsStaySerial)
{
    writeMission();
    const SRun server = fly(2, 1);
    ASSERT_EQ(server.aircraft, static_cast<size_t>(kTrainers));
    EXPECT_EQ(server.apartPilots, 0u);
    EXPECT_EQ(server.apartBodies, 0u);
}
