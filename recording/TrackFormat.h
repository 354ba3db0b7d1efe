#pragma once
// The track file layout, shared by the factories, the recorders and the
// readers of headers. All integers are little-endian.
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

// The playback camera's configuration.
constexpr const char* TRACK_CAMERA_CONFIG = "LuaScripts/WorldObjects/TrackCamera.txt";
} // namespace SimulationSystem
