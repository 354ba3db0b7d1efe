#pragma once
// The ids of the simulation thread's inbox: the records the game thread and
// its UI post to the thread's message buffer, with the payload each carries
// (little-endian; texts zero-terminated unless said). Every sender names an
// id from here, so a sender and the thread's inbound pass cannot disagree
// on a number.
#include <cstdint>

namespace SimulationSystem
{
enum EInboundMessage : uint32_t
{
    IN_MSG_PLAY_SOUND = 1,         // i32 sound, f32 value
    IN_MSG_END_MISSION = 3,        // none
    IN_MSG_KICK_CLIENT = 4,        // i16 client index
    IN_MSG_BAN_PERSONAGE = 5,      // i32 player id
    IN_MSG_BAN_USER = 6,           // i32 player id
    IN_MSG_PING = 7,               // none: answered with outbound 31
    IN_MSG_KICK_VOTE = 8,          // user id text
    IN_MSG_BAN_VOTE = 9,           // user id text
    IN_MSG_STREAK = 10,            // personage id text, then i32 value
    IN_MSG_ALLOW_TRACK = 11,       // none
    IN_MSG_FORBID_TRACK = 12,      // none
    IN_MSG_TRACK_SEEK = 13,        // i32 tick
    IN_MSG_TOGGLE_PAUSE = 14,      // none
    IN_MSG_COALITION = 15,         // i32 coalition
    IN_MSG_RESERVE_SITE = 16,      // i32 value
    IN_MSG_SPAWN_AT = 17,          // 4 x i32
    IN_MSG_SPAWN_STATUS = 18,      // none: the spawn request's status
    IN_MSG_SPAWN = 19,             // none
    IN_MSG_SPAWN_LIST_0 = 20,      // none: the airfields
    IN_MSG_SPAWN_LIST_3 = 21,      // none: the spawners
    IN_MSG_AIRFIELD_INFO = 22,     // i32 airfield object id: the objects of one spawner
    IN_MSG_SPAWN_LIST_1 = 23,      // none: the influence areas
    IN_MSG_SPAWN_LIST_2 = 24,      // none: the flags
    IN_MSG_LOG_PART = 25,          // key/value text: a statistics result
    IN_MSG_MAX_RECV = 26,          // u32
    IN_MSG_MAX_SEND = 27,          // u32
    IN_MSG_DOWNLOAD_LIMIT = 28,    // i32 bytes per second
    IN_MSG_UPLOAD_LIMIT = 29,      // i32 bytes per second
    IN_MSG_LEAVE_CRAFT = 30,       // none: also the player quitting the mission
    IN_MSG_TAKE_PLACE = 31,        // i32 object id, i16 crew site
    IN_MSG_REQUEST_CRAFT = 32,     // i32 craft object id
    IN_MSG_EJECT_CREW = 33,        // i16 crew site
    IN_MSG_LOCK_CREW = 34,         // byte
    IN_MSG_SIGHT = 35,             // 32 bytes of sight settings
    IN_MSG_DIALOG_ACTION = 36,     // i32 a, i32 b
    IN_MSG_MEDIA_START = 37,       // f32 volume, then text
    IN_MSG_MEDIA_STOP = 38,        // text
    IN_MSG_MEDIA_CALL = 39,        // 2 x f32
    IN_MSG_SERVER_INPUT = 40,      // text
    IN_MSG_REQUEST_REPORT = 41,    // none
    IN_MSG_RESTART_CHAT_LOG = 42,  // none
    IN_MSG_HEAD_SNAPS = 43,        // none
    IN_MSG_HEAD_SMOOTH = 44,       // f32
    IN_MSG_CAMERA_SHAKE = 45,      // f32
    IN_MSG_LANGUAGE = 46,          // text
    IN_MSG_RADIO = 47,             // byte recipient kind, i32 key, then text
    IN_MSG_MOUSE_CONTROL = 49,     // i32
    IN_MSG_MISSION_MODE = 50,      // byte
    IN_MSG_COMMANDER = 51,         // key/value text
    IN_MSG_COMMANDER_FLAG = 52,    // key/value text
    IN_MSG_RELAY = 53,             // i32 a, i32 b, then bytes: a shared-storage block
    IN_MSG_SERVER_VALUE = 54,      // i32: a shared-storage block asked for
    IN_MSG_RADIO_CLIENT_INFO = 55, // none
};
} // namespace SimulationSystem
