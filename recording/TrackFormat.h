#pragma once
// The track file layout beyond its header, shared by the factories, the
// recorders and the readers of tracks. The header's offsets, sizes and
// versions are in platform/common/TrackHeader.h.
//
//   4 + L   tick records: per recorder, a marker byte 0 and its frame record
//
// While a track records, the tick count and the first-record offset of the
// header are brought up to date in the file every TRACK_CHECKPOINT_TICKS
// ticks, so a recording cut short by a crash still plays what reached the
// disk.
#include "platform/common/TrackHeader.h"

#include <cstdint>

namespace SimulationSystem
{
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
