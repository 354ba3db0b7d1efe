#pragma once
// The mission command record as the command monitors of world objects read
// it, and the kinds of the scenario processor's table they act on.
#include "objects/CommandMonitor.h"

#include <cstdint>

namespace SimulationSystem
{
constexpr int32_t MSPM_CMD_WAYTO = 11;
constexpr int32_t MSPM_CMD_BEHAVIOUR_VULNERABLE = 20;
constexpr int32_t MSPM_CMD_BEHAVIOUR_ENGAGEABLE = 21;
constexpr int32_t MSPM_CMD_BEHAVIOUR_LIMITAMMO = 22;
constexpr int32_t MSPM_CMD_SETDAMAGE = 42;
constexpr int32_t MSPM_CMD_BEHAVIOUR_COUNTRY = 59;
// The flare command: the argument is the colour index.
constexpr int32_t MSPM_CMD_FLARE = 71;

// A command of the mission: its kind (m_iMspmKind), an integer argument
// (read as 16 bits for a country), a flag byte and a point (the height is
// the second value). The mission hands monitors records of this layout.
struct SMissionCommand : SScenarioMessage
{
    int32_t m_iArgument = 0;
    uint8_t m_uFlag = 0;
    double m_Point[3] = {0, 0, 0};
};
} // namespace SimulationSystem
