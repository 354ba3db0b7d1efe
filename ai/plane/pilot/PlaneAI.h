#pragma once
// The AI pilot: the controller that flies an aircraft by itself. So far the
// part of it that others read: its skill level (the controller's), its
// profile, loaded on the first request for the aircraft's class at that
// level, and its flight's formation places.
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "ai/plane/controller/PlaneController.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
// The AI pilots' common settings ("LuaScripts\AI\CPlaneAI.txt", every key
// with its default when missing). So far the wingman's radio silence after
// a message: a window from min to max seconds.
struct SPlaneAISettings
{
    float wingmanRadioTimeoutMin = 20;
    float wingmanRadioTimeoutMax = 50;

    static SPlaneAISettings load();
};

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
    // The common settings, read when the pilot is made.
    const SPlaneAISettings& getSettings() const { return m_Settings; }

    // --- The flight and its formation (PlaneAIFormation.cpp) ---
    // A formation: its type (0 column, 1 vee, 2 left echelon, 3 right
    // echelon, 4 trail), its variant (spacing) and how far it has faded in.
    struct SFormation
    {
        int32_t type = 3;
        int32_t variant = 2;
        float weight = 1;
    };
    // The aircraft's group: its member count (0 without), the aircraft in a
    // slot, the own slot + 1 (0 without group or when not listed).
    int32_t getGroupSize() const;
    SimulationSystem::CPlane* getGroupPlane(int32_t slot) const;
    int32_t getPositionInGroup() const;
    // The aircraft this pilot follows: its group's leader, unless that is
    // itself; null without group, leader or when the leader is no aircraft.
    SimulationSystem::CPlane* pickLeaderOrTarget() const;
    // The place of slot k (from 1) of a formation relative to the followed
    // aircraft (x forward, y up, z to the side), spaced by its radius and
    // opened up near the ground.
    void getFormationOffset(int32_t type, int32_t variant, int32_t k, float out[3]) const;
    // The world point of slot k of the current formation along the followed
    // aircraft's track. (The formation changes and their blending come with
    // the pilot's step.)
    void getFormationSlotPoint(int32_t k, double out[3]) const;
    // The own place in the flight's formation; the zero point without group
    // or when not listed.
    void getFormationPoint(double out[3]) const;
    const SFormation& getFormation() const { return m_Formation; }

private:
    // The followed aircraft, else the own one (null without aircraft).
    SimulationSystem::CPlane* formationReference() const;

    std::unique_ptr<SPlaneAIProfile> m_pProfile;
    SFormation m_Formation;
    SPlaneAISettings m_Settings;
};

// The first AI pilot among the controllers of the aircraft's pilot, or null.
CPlaneAI* findPlaneAI(const SimulationSystem::CPlane* aircraft);
} // namespace AI
