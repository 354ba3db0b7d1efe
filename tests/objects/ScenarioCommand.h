#pragma once
// The mission's command record of a kind, and the scenario message a body,
// its crew or its AI takes it as.
#include "objects/CommandMonitor.h"

#include "platform/mission/ScenarioProcessor.h"

#include <cstdint>

inline MissionManagerSpace::SWorldMessage commandRecord(int32_t kind)
{
    MissionManagerSpace::SWorldMessage record;
    record.setKind(kind);
    return record;
}

inline const SimulationSystem::SScenarioMessage* asScenario(const MissionManagerSpace::SWorldMessage& record)
{
    return reinterpret_cast<const SimulationSystem::SScenarioMessage*>(record.bytes);
}
