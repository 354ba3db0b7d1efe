#pragma once
// The AI pilot: the controller that flies an aircraft by itself. So far the
// part of it that others read: its skill level (the controller's) and its
// profile, loaded on the first request for the aircraft's class at that
// level.
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "ai/plane/controller/PlaneController.h"

#include <memory>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
class CPlaneAI : public SimulationSystem::CPlaneController
{
public:
    CPlaneAI(int32_t gid, SimulationSystem::ISimulationHost* owner);
    ~CPlaneAI() override;

    const char* getRuntimeClassName() const override { return "class AI::CPlaneAI"; }
    // The AI's control values come with its control step (not here yet).
    void createInputs() override {}

    // The aircraft the pilot sits in, or null.
    SimulationSystem::CPlane* getAircraft() const;
    // The profile, loaded on the first call ("plane_class" of the aircraft,
    // the skill level); null while there is neither profile nor aircraft.
    const SPlaneAIProfile* getProfile();

private:
    std::unique_ptr<SPlaneAIProfile> m_pProfile;
};

// The first AI pilot among the controllers of the aircraft's pilot, or null.
CPlaneAI* findPlaneAI(const SimulationSystem::CPlane* aircraft);
} // namespace AI
