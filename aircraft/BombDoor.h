#pragma once
// The bomb-bay doors of a carrier (an aircraft's bays, a torpedo turret of a
// ship or vehicle): up to four door stages, each with its opening, hold and
// closing times, and the stage whose phases the doors report. The step that
// runs the doors belongs to the payload.
#include "aircraft/PlaneConfig.h"

#include <array>
#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CBombDoor
{
public:
    // Reads "BombDoorPeriod0" to "BombDoorPeriod3" (up to the first absent
    // one); the stage with the longest opening time above 1 s reports both
    // phases. Every run-time value starts at 0.
    void init(const CFGREADER& config);

    int32_t getNumStages() const { return m_nStages; }
    const SBombDoorPeriod& getStage(int32_t i) const { return m_aStages[i]; }
    int32_t getOpeningStage() const { return m_iOpeningStage; }
    int32_t getClosingStage() const { return m_iClosingStage; }
    float getPhase() const { return m_fPhase; }

private:
    std::array<SBombDoorPeriod, kBombDoors> m_aStages{};
    int32_t m_nStages = 0;
    int32_t m_iOpeningStage = 0;
    int32_t m_iClosingStage = 0;
    float m_fPhase = 0;
    bool m_abFlags[4] = {false, false, false, false};
};
} // namespace SimulationSystem
