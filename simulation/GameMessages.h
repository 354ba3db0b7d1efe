#pragma once
// The numbered messages between the game thread and the simulation thread.
// Inbound (base/SimulationInbox.h): records of the thread's message buffer,
// by id. Outbound: kinds of the records of the thread's outgoing queue.
#include "base/SimulationInbox.h"
#include "objects/SightSettings.h"

#include <cstdint>

namespace SimulationSystem
{
enum EOutboundMessage : int32_t
{
    OUT_MSG_DATE = 8,             // 6 x f32: year, month, day, hour, minute, second
    OUT_MSG_LOG_PART = 12,        // the log part's text with its terminator
    OUT_MSG_CRAFT_PAYLOAD = 20,   // a = payload index, data: the craft's configuration path with its zero
    OUT_MSG_HEIGHT_MAP = 21,      // the map's height-map key, no terminator
    OUT_MSG_CRAFT_SKIN = 22,      // the configuration file name and the skin name, each with its zero
    OUT_MSG_CRAFT_SETTINGS = 23,  // key/value text {"list": the craft's settings}, no terminator
    OUT_MSG_PONG = 31,            // none
    OUT_MSG_PERSONAGE_ID = 32,    // key/value text with its terminator
    OUT_MSG_SPAWN_STATUS = 36,    // a status, b serial, data f64 wait
    OUT_MSG_SPAWN_LIST_0 = 37,    // 37 to 41: spawn lists and airfield info
    OUT_MSG_AIRFIELD_INFO = 39,
    OUT_MSG_COALITION = 44,       // a = the local player's coalition
};

// The mission date of an outbound kind-8 record; false (date untouched)
// for a record of another kind or a payload shorter than the six fields.
struct SMissionDateMessage
{
    float year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
bool readDateMessage(int32_t kind, const void* data, int32_t size, SMissionDateMessage& date);
} // namespace SimulationSystem
