#pragma once
// The head of a track file: what the recorder writes and every reader of a
// track's header (playback, the exports, the track browser) finds at the
// same offsets. All integers are little-endian.
//
//   0       uint32 header length L (164 simulation track, 16 camera track)
//   4       header (L bytes)
//   4 + L   tick records
//
// Header, common part: uint32 format version, uint32 tick count, uint8
// recorder count, three zero bytes, uint32 file offset of the first tick
// record.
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
} // namespace SimulationSystem
