#pragma once
// The run of a world on the step's workers, as the tests that compare it
// over worker counts make it: the workers started, and what the pass apart
// did in the last tick.
#include "WorldDoubles.h"

#include "aircraft/Plane.h"
#include "simulation/SimulationThread.h"

#include "platform/physics/Aeroplane.h"
#include "tests/support/StateHash.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Starts <workers> workers (none: the owner steps alone); the thread has
// some exactly when it was given some.
inline void startStepWorkers(SimulationSystem::CSimulationThread& thread, int workers)
{
    if (workers > 0)
        thread.startWorkers(workers);
    EXPECT_EQ(thread.getWorkerCount() > 0, workers > 0);
}

// The last tick's pass apart: the bodies whose steps ran apart, the bodies
// of the workers' group, and the calls that reached the rest of the world.
struct SApartPass
{
    size_t simulated = 0;
    size_t bodies = 0;
    uint32_t calls = 0;
};

inline SApartPass lastApartPass(const SimulationSystem::CSimulationThread& thread)
{
    return {thread.getApartSimulatedCount(), thread.getGroupList(3).size(), thread.getApartCalls()};
}

// All <count> bodies stepped apart, each on the workers' group, and nothing
// they did reached the rest of the world.
inline void expectAllApart(const SApartPass& pass, size_t count)
{
    EXPECT_EQ(pass.simulated, count);
    EXPECT_EQ(pass.bodies, count);
    EXPECT_EQ(pass.calls, 0u);
}

// The world of a mission, the C library's sequence as a fresh process has
// it, stepped by <workers> workers once open (none: the owner alone).
struct SWorkersWorld : SWorldTestSet
{
    SWorkersWorld(const char* missionPath, int workers, int32_t networkMode = 0)
    {
        std::srand(1);
        if (open(missionPath, networkMode))
            startStepWorkers(thread, workers);
    }
};

// An aircraft's motion and commands into a run's hash: its flight model's
// velocity and spin, then every command value.
inline void hashAircraftMotion(uint64_t& hash, const SimulationSystem::CPlane& plane)
{
    const Kestrin::CDynamicBody& motion = *plane.getAeroplane()->getPointerToDynamicBody();
    test_support::hashBytes(hash, motion.getVelocity(), 3 * sizeof(double));
    test_support::hashBytes(hash, motion.getAngularVelocity(), 3 * sizeof(double));
    const auto& commands = plane.getCommandTable();
    for (int i = 0; i < commands.size(); ++i)
        test_support::hashBytes(hash, &commands.value(i), sizeof(SimulationSystem::SAnimationVal));
}
