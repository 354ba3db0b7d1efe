#pragma once
// The track file layout, named once for the recorder, the players and every
// reader of a track's header (the track browser of the menus). All integers
// are little-endian.
//
//   0       uint32 header length L (164 simulation track, 16 camera track)
//   4       header (L bytes)
//   4 + L   tick records: per recorder, a marker byte 0 and its frame record
//
// Header, common part: uint32 format version, uint32 tick count, uint8
// recorder count, three zero bytes, uint32 file offset of the first tick
// record. While a track records, the tick count and the first-record offset
// are brought up to date in the file every TRACK_CHECKPOINT_TICKS ticks, so
// a recording cut short by a crash still plays what reached the disk.
#include <cstdint>

namespace SimulationSystem
{
constexpr int32_t TRACK_LENGTH_FIELD_SIZE = 4;

constexpr int32_t TRACK_HEADER_VERSION = 0;
constexpr int32_t TRACK_HEADER_TICK_COUNT = 4;
constexpr int32_t TRACK_HEADER_RECORDER_COUNT = 8;
constexpr int32_t TRACK_HEADER_FIRST_RECORD = 12;

constexpr int32_t SIM_TRACK_HEADER_SIZE = 164;
constexpr int32_t SIM_TRACK_FORMAT_VERSION = 12;
constexpr int32_t CAMERA_TRACK_HEADER_SIZE = 16;
constexpr int32_t CAMERA_TRACK_FORMAT_VERSION = 0;

// The rest of the simulation track header.
constexpr int32_t SIM_HEADER_SOUND_FX = 16;
constexpr int32_t SIM_HEADER_MISSION_NAME = 17;
constexpr int32_t SIM_HEADER_MISSION_NAME_SIZE = 128;
constexpr int32_t SIM_HEADER_MISSION_TIME = 148;  // hour << 16 | minute << 8 | second
constexpr int32_t SIM_HEADER_RECORD_TIME = 152;   // local time of the recording's start, same packing
constexpr int32_t SIM_HEADER_MISSION_DAY = 156;
constexpr int32_t SIM_HEADER_MISSION_MONTH = 157; // 1 to 12
constexpr int32_t SIM_HEADER_RECORD_DAY = 158;
constexpr int32_t SIM_HEADER_RECORD_MONTH = 159;
constexpr int32_t SIM_HEADER_MISSION_YEAR = 160;  // uint16
constexpr int32_t SIM_HEADER_RECORD_YEAR = 162;   // uint16
constexpr int32_t SIM_TRACK_RECORDERS = 3;        // physics, mission, handlers

// Ticks between two in-place updates of the header of a recording.
constexpr int32_t TRACK_CHECKPOINT_TICKS = 50;

// Flags byte of a frame record.
constexpr uint8_t FRAME_REMOVALS = 0x01;
constexpr uint8_t FRAME_CREATIONS = 0x02;
constexpr uint8_t FRAME_UPDATES = 0x04;

// A creation record's length field is 16 bits.
constexpr uint32_t TRACK_MAX_INIT_RECORD = 65535;

// The camera track in a track's folder, and the one a playback records.
constexpr const char* CAMERA_TRACK_NAME = "camera.tc";
constexpr const char* CAMERA_TRACK_NEW_NAME = "camera.tmp";

// The configurations of the playback objects.
constexpr const char* TRACK_CAMERA_CONFIG = "LuaScripts/WorldObjects/TrackCamera.txt";
constexpr const char* TRACK_BODY_CONFIG = "LuaScripts/WorldObjects/Track.txt";
constexpr const char* TRACK_MISSION_CONFIG = "LuaScripts/WorldObjects/TrackMission.txt";
constexpr const char* TRACK_HANDLER_CONFIG = "LuaScripts/WorldObjects/TrackHandler.txt";

// A batch handler's id in a track: (index + 40000) << 10.
constexpr int32_t TRACK_HANDLER_ID_BASE = 40000;
constexpr int32_t TRACK_HANDLER_ID_SHIFT = 10;
} // namespace SimulationSystem
