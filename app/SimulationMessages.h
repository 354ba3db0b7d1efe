#pragma once
// The kinds of the simulation thread's outgoing messages that the root
// object's message pass reads, with the fixed sizes of their records. Every
// payload is read through the bounded payload reader: a record that does not
// fit its payload is treated as absent, and a text never runs past the
// payload's end.
#include "base/SimulationInbox.h"
#include "simulation/MissionRecords.h"

#include <cstddef>
#include <cstdint>

enum ESimulationOutKind : int32_t
{
    SOK_SUBTITLE = 0,
    SOK_SHOW_MEDIA = 1,
    SOK_HIDE_MEDIA = 2,
    SOK_STOP_MEDIA = 3,
    SOK_OBJECT_ICONS = 4,
    SOK_VIEW_DATA = 5,
    SOK_CURRENT_TARGET = 6,
    SOK_TARGETING = 7,
    SOK_DATE = 8,
    SOK_SHOW_NAVIGATION = 9,
    SOK_HIDE_NAVIGATION = 10,
    SOK_STATISTICS_STATE = 11,
    SOK_STATISTICS_TEXT = 12,
    SOK_FLIGHT_LOG_PART = 13,
    SOK_SERVER_ENDED = 14,
    SOK_LEAVE_MISSION = 15,
    SOK_DEVICE_MESSAGE = 18,
    SOK_AIRCRAFT_CONFIRMED = 20,
    SOK_MAP_FILE = 21,
    SOK_PROFILE_AIRCRAFT = 23,
    SOK_MISSION_ENDED = 24,
    SOK_SERVER_LOST = 25,
    SOK_REPORT_SERVER = 27,
    SOK_PLAYER_NAMES = 28,
    SOK_BAN_PERSONAGE = 29,
    SOK_BAN_USER = 30,
    SOK_LIFT_BANS = 31,
    SOK_CLIENT_BAN_STATE = 32,
    SOK_SERVER_BAN_STATE = 33,
    SOK_CHAT = 34,
    SOK_SPAWN_STATUS = 36,
    SOK_AIRFIELDS = 37,
    SOK_SPAWNERS = 38,
    SOK_SPAWNER_INFO = 39,
    SOK_INFLUENCE_AREAS = 40,
    SOK_FLAGS = 41,
    SOK_PLAYERS = 42,
    SOK_PLAYER_OBJECTS = 43,
    SOK_PLAYER_SIDE = 44,
    SOK_TRACK_LIMIT = 47,
    SOK_SNAPSHOT = 49,
    SOK_BAN_VOTES = 50,
    SOK_KICK_VOTES = 51,
    SOK_PLANE_STATIONS = 52,
    SOK_STATION_OCCUPATION = 53,
    SOK_PLAYER_OBJECT = 54,
    SOK_MISSION_TEXT = 55,
    SOK_BOT_CHARACTER = 56,
    SOK_ROUND_TIME = 57,
    SOK_STATION_TAKEN = 58,
    SOK_GUI_MESSAGE = 59,
    SOK_WEAPON_STATIONS = 60,
    SOK_TANK_NAVIGATION = 61,
    SOK_MISSION_ICONS = 64,
    SOK_CAMERA_SETTING = 65,
    SOK_COMMANDER_TARGET = 66,
    SOK_TANK_COMMANDS = 67,
    SOK_COMMANDER_ORDERS = 68,
    SOK_SHARED_STORAGE = 69,
    SOK_SHARED_STORAGE_READ = 70,
    SOK_STORAGE_READY = 71,
    SOK_CONSOLE_TEXT = 72,
};

// Messages the media post to the simulation thread.
enum EMessagePassPost : uint32_t
{
    // The media's names of their inbox ids.
    SIM_MSG_MEDIA_SOUND = SimulationSystem::IN_MSG_MEDIA_START,
    SIM_MSG_MEDIA_SOUND_STOP = SimulationSystem::IN_MSG_MEDIA_STOP,
    SIM_MSG_MEDIA_LEVEL = SimulationSystem::IN_MSG_MEDIA_CALL,
};

// UI message codes of the pass.
enum EMessagePassCode : int32_t
{
    UIMSG_SERVER_LOST = 10007,
    UIMSG_TRACK_LIMIT = 10035,
    UIMSG_CONFIG_REFUSED = 10036,
    UIMSG_MAP_REFUSED = 10039,
};

// Fixed record sizes of the payloads.
inline constexpr size_t VIEW_AIM_RECORD = 856;
inline constexpr size_t VIEW_TARGET_RECORD = 72;
inline constexpr size_t VIEW_INSTRUMENTS = 1080;
inline constexpr size_t TARGETING_BLOCK = 48;
inline constexpr size_t CONFIRMATION_HEADER = 36;
inline constexpr size_t PLAYER_RECORD = sizeof(SimulationSystem::SPlayerListEntry);
inline constexpr size_t PLAYER_OBJECT_RECORD = sizeof(SimulationSystem::SPlayerRecord);
inline constexpr size_t SLOT_SNAPSHOT = 51724;
inline constexpr size_t DEVICE_MESSAGE = 2048;
inline constexpr size_t SHARED_STORAGE_HEADER = 16;
inline constexpr int32_t SHARED_STORAGE_IDS = 16;
inline constexpr int32_t SHARED_STORAGE_VALUES = 1024;
inline constexpr size_t STATION_CONFIG_MAX = 255;
// A target seen last this long ago counts as gone (targeting display: 4000).
inline constexpr uint32_t TARGET_EXPIRED_MS = 5000;

// The current-target record (72 bytes) as the simulation thread fills it:
// the target's object id leads the record (-1: none), then its kind (0: no
// target; 1 to 5 the targeting kinds), its position and its name.
inline constexpr size_t TARGET_OFFSET_ID = 0;
inline constexpr size_t TARGET_OFFSET_KIND = 4;
inline constexpr size_t TARGET_OFFSET_POSITION = 8; // 3 doubles
inline constexpr size_t TARGET_OFFSET_NAME = 32;    // 32 characters
inline constexpr size_t TARGET_NAME_SIZE = 32;

// The instruments block of the view data: 8 bytes of header, then the
// physics engine's instruments record.
inline constexpr size_t INSTRUMENTS_HEADER = 8;
