#pragma once
// The aircraft of an opened mission, found among the simulation thread's
// objects, and the fixture of the missions the AI flies alone: the one
// aircraft and its AI.
#include "ThreadBodies.h"
#include "WorldDoubles.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "simulation/SimulationThread.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

// The point <along> metres along the aircraft's horizontal heading from
// where it is (behind it for a negative one), at <height>.
inline std::array<float, 3> pointAlong(const SimulationSystem::CPlane& plane, float along, float height)
{
    float heading[3];
    plane.getHeadingVectorHorizontal(heading);
    const double* at = plane.getPosition();
    return {static_cast<float>(at[0] + heading[0] * along), height, static_cast<float>(at[2] + heading[2] * along)};
}

// The first aircraft of that "plane_class" in registration order; null
// without one.
inline SimulationSystem::CPlane* findPlane(SimulationSystem::CSimulationThread& thread, const char* planeClass)
{
    return firstBodyOf<SimulationSystem::CPlane>(
        thread, [&](const SimulationSystem::CPlane& plane) { return plane.getPlaneClassName() == planeClass; });
}

// The trainers' mission's two aircraft, the Pipit and the Heron, each with
// its flight model, asserted: ASSERT_NO_FATAL_FAILURE(findTrainers(...)).
inline void findTrainers(SimulationSystem::CSimulationThread& thread, SimulationSystem::CPlane*& pipit,
                         SimulationSystem::CPlane*& heron)
{
    pipit = findPlane(thread, "Pipit");
    heron = findPlane(thread, "Heron");
    ASSERT_NE(pipit, nullptr);
    ASSERT_NE(heron, nullptr);
    ASSERT_NE(pipit->getAeroplane(), nullptr);
    ASSERT_NE(heron->getAeroplane(), nullptr);
}

// The trainers' mission opened, its single player's craft started and its
// two aircraft found as findTrainers finds them, asserted:
// ASSERT_NO_FATAL_FAILURE(openTrainers(*this, ...)) in a world test.
inline void openTrainers(SWorldTestSet& world, SimulationSystem::CPlane*& pipit, SimulationSystem::CPlane*& heron)
{
    ASSERT_NE(world.open("Missions/Trainers.mission"), nullptr);
    world.mission->startSinglePlayerCraft();
    findTrainers(world.thread, pipit, heron);
}

// Every aircraft of the thread put on one side or the other by the rule (the
// last of each side kept).
inline void splitPlanes(SimulationSystem::CSimulationThread& thread,
                        const std::function<bool(const SimulationSystem::CPlane&)>& isFirst,
                        SimulationSystem::CPlane*& first, SimulationSystem::CPlane*& second)
{
    for (SimulationSystem::CPhysicsBody* body : thread.getObjectList())
        if (auto* plane = dynamic_cast<SimulationSystem::CPlane*>(body))
            (isFirst(*plane) ? first : second) = plane;
}

// Two aircraft, each asserted, and each one's AI, asserted too:
// ASSERT_NO_FATAL_FAILURE(findAiPair(...)).
inline void findAiPair(SimulationSystem::CPlane* first, SimulationSystem::CPlane* second, AI::CPlaneAI*& firstAI,
                       AI::CPlaneAI*& secondAI)
{
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    firstAI = AI::findPlaneAI(first);
    secondAI = AI::findPlaneAI(second);
    ASSERT_NE(firstAI, nullptr);
    ASSERT_NE(secondAI, nullptr);
}

// A mission of one AI aircraft: opened, its aircraft (the last one
// registered) and that aircraft's AI, each asserted.
class AiCraftMissionTest : public WorldCreationTest
{
protected:
    void openAiCraft(const char* missionPath)
    {
        ASSERT_NE(open(missionPath), nullptr);
        shrike = lastBodyOf<SimulationSystem::CPlane>(thread);
        ASSERT_NE(shrike, nullptr);
        ai = AI::findPlaneAI(shrike);
        ASSERT_NE(ai, nullptr);
    }

    SimulationSystem::CPlane* shrike = nullptr;
    AI::CPlaneAI* ai = nullptr;
};

// A mission of a flight of two AI aircraft: opened with its shared groups
// built; then the leader and the wingman told apart by the test's rule, and
// each one's AI, each asserted.
class AiFlightMissionTest : public WorldCreationTest
{
protected:
    void openFlight(const char* missionPath)
    {
        ASSERT_NE(open(missionPath), nullptr);
        mission->buildSharedGroups();
    }
    void pickFlight(const std::function<bool(const SimulationSystem::CPlane&)>& isLeader)
    {
        splitPlanes(thread, isLeader, leader, wingman);
        findAiPair(leader, wingman, leaderAI, wingmanAI);
    }

    SimulationSystem::CPlane* leader = nullptr;
    SimulationSystem::CPlane* wingman = nullptr;
    AI::CPlaneAI* leaderAI = nullptr;
    AI::CPlaneAI* wingmanAI = nullptr;
};
