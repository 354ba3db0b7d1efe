#pragma once
// A record the game hands the scenario processor: an event of a kind, from
// an entity, with a text (a server input's name).
#include "platform/mission/ScenarioProcessor.h"

#include <string>

inline MissionManagerSpace::SWorldMessage event(int32_t kind, int32_t entity, const std::string& text = "")
{
    MissionManagerSpace::SWorldMessage record;
    record.setKind(kind);
    record.setEntityId(entity);
    record.setText(text);
    return record;
}
