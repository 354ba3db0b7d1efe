#pragma once
// The mission command record as the command monitors of world objects read
// it, and the kinds of the scenario processor's table they act on.
#include "objects/CommandMonitor.h"

#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
constexpr int32_t MSPM_CMD_TAKEOFF = 1;
constexpr int32_t MSPM_CMD_LAND = 2;
constexpr int32_t MSPM_CMD_MOVETO = 3;
constexpr int32_t MSPM_CMD_WAYTO = 11;
constexpr int32_t MSPM_CMD_ATTACK = 14;
constexpr int32_t MSPM_CMD_ATTACK_AREA = 15;
constexpr int32_t MSPM_CMD_FORCECOMPLETE = 33;
constexpr int32_t MSPM_CMD_COVER = 44;
// Offset of a command's parameter block in the mission's 152-byte record.
constexpr size_t kCommandParameterOffset = 21;
constexpr int32_t MSPM_CMD_BEHAVIOUR_VULNERABLE = 20;
constexpr int32_t MSPM_CMD_BEHAVIOUR_ENGAGEABLE = 21;
constexpr int32_t MSPM_CMD_BEHAVIOUR_LIMITAMMO = 22;
constexpr int32_t MSPM_CMD_SETDAMAGE = 42;
constexpr int32_t MSPM_CMD_BEHAVIOUR_COUNTRY = 59;
// The flare command: the argument is the colour index.
constexpr int32_t MSPM_CMD_FLARE = 71;
constexpr int32_t MSPM_CMD_BEHAVIOUR_PARAMETER = 63;
constexpr int32_t MSPM_CMD_BEHAVIOUR_REPAIR_FRIENDLIES = 67;
constexpr int32_t MSPM_CMD_BEHAVIOUR_REARM_FRIENDLIES = 68;
constexpr int32_t MSPM_CMD_BEHAVIOUR_REFUEL_FRIENDLIES = 69;
constexpr int32_t MSPM_CMD_BEHAVIOUR_REHEAL_FRIENDLIES = 78;
// Events airfields report to the mission.
constexpr int32_t MSPM_EVENT_PLANE_SPAWNED = 64;
constexpr int32_t MSPM_EVENT_OUT_OF_PLANES = 65;
constexpr int32_t MSPM_EVENT_PLANE_ADDED = 66;
// Events capture flags report to the mission.
constexpr int32_t MSPM_EVENT_FLAG_BLOCKED = 60;
constexpr int32_t MSPM_EVENT_FLAG_UNBLOCKED = 61;
constexpr int32_t MSPM_FLAG_CAPTURED_BY = 62;
// A complex trigger's event: the event code rides in the record.
constexpr int32_t MSPM_EVENT_COMPLEX_TRIGGER = 73;
// A spotter took a flight.
constexpr int32_t MSPM_EVENT_SPOTTING_STARTED = 75;

// A command of the mission: its kind (m_iMspmKind), an integer argument
// (read as 16 bits for a country), a flag byte, a point (the height is
// the second value) and a float argument. The mission hands monitors records of this layout.
struct SMissionCommand : SScenarioMessage
{
    int32_t m_iArgument = 0;
    uint8_t m_uFlag = 0;
    double m_Point[3] = {0, 0, 0};
    float m_fParameter = 0; // the float argument of a parameter command
};

// An event an object reports to the mission: its kind, a flag byte and,
// for a captured flag, the coalition that took it.
struct SMissionEvent : SScenarioMessage
{
    uint8_t m_uFlag = 1;
    int32_t m_iCoalition = 0;
};

// A complex trigger's report: kind 73, flag 1 and the event code (57..78)
// as the i32 at byte 12.
struct SComplexTriggerEvent : SScenarioMessage
{
    uint8_t m_uFlag = 1;
    int32_t m_iEventCode = 0;
};
static_assert(sizeof(SComplexTriggerEvent) == 16, "kind at 4, flag at 8, the event code at 12");

// The country of a country command to the monitor's body when that body is
// a Body; any other command or body is left alone.
template <class Body> void setCountryOnCommand(const CCommandMonitor& monitor, const SScenarioMessage* message)
{
    auto* body = dynamic_cast<Body*>(monitor.getOwnerBody());
    if (body && message && message->m_iMspmKind == MSPM_CMD_BEHAVIOUR_COUNTRY)
        body->setCountry(static_cast<int16_t>(static_cast<const SMissionCommand*>(message)->m_iArgument));
}
} // namespace SimulationSystem
