#pragma once
// The current-target record read out of its bytes, once for every feed that
// shows the target: the layout is the one app/SimulationMessages.h names.
#include "app/SimulationMessages.h"
#include "app/TextFields.h"
#include "platform/common/BytesAt.h"

#include <cstdint>
#include <string>

struct SCurrentTarget
{
    int32_t id = -1;  // the target's object id, -1 none
    int32_t kind = 0; // 0 no target; 1 to 5 the targeting kinds
    double position[3] = {};
    std::string name;

    // A target of kind 2 or 5 shows no icon while it is out of sight.
    bool showsIcon(bool shown) const { return !((kind == 2 || kind == 5) && !shown); }
};

inline SCurrentTarget currentTargetOf(const uint8_t* record)
{
    SCurrentTarget target;
    target.id = readAt<int32_t>(record, TARGET_OFFSET_ID);
    target.kind = readAt<int32_t>(record, TARGET_OFFSET_KIND);
    for (size_t i = 0; i < 3; ++i)
        target.position[i] = readAt<double>(record, TARGET_OFFSET_POSITION + 8 * i);
    target.name = fieldText(record + TARGET_OFFSET_NAME, TARGET_NAME_SIZE);
    return target;
}
