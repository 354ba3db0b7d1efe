#pragma once
// The aircraft of an opened mission, found among the simulation thread's
// objects, and the fixture of the missions the AI flies alone: the one
// aircraft and its AI.
#include "WorldDoubles.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "simulation/SimulationThread.h"

#include <gtest/gtest.h>

// The first aircraft of that "plane_class" in registration order; null
// without one.
inline SimulationSystem::CPlane* findPlane(SimulationSystem::CSimulationThread& thread, const char* planeClass)
{
    for (SimulationSystem::CPhysicsBody* body : thread.getObjectList())
        if (auto* plane = dynamic_cast<SimulationSystem::CPlane*>(body); plane && plane->getPlaneClassName() == planeClass)
            return plane;
    return nullptr;
}

// A mission of one AI aircraft: opened, its aircraft (the last one
// registered) and that aircraft's AI, each asserted.
class AiCraftMissionTest : public WorldCreationTest
{
protected:
    void openAiCraft(const char* missionPath)
    {
        ASSERT_NE(open(missionPath), nullptr);
        for (SimulationSystem::CPhysicsBody* body : thread.getObjectList())
            if (auto* plane = dynamic_cast<SimulationSystem::CPlane*>(body))
                shrike = plane;
        ASSERT_NE(shrike, nullptr);
        ai = AI::findPlaneAI(shrike);
        ASSERT_NE(ai, nullptr);
    }

    SimulationSystem::CPlane* shrike = nullptr;
    AI::CPlaneAI* ai = nullptr;
};
