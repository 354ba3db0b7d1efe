#pragma once
// The command word between the game thread and the simulation thread and
// the records its requests carry: the codes, the mission start record and
// the simulation settings of a hold. The records travel byte for byte:
// keep their sizes.
#include <cstdint>

namespace SimulationSystem
{
// Codes of the command word. Only the game thread stores the request codes
// and END; only the simulation thread stores IDLE after a request and RUNNING
// after PREPARE_RUNNING.
enum ECommand : uint32_t
{
    CMD_IDLE = 0,
    CMD_START_MISSION = 1,
    CMD_STOP_MISSION = 2,
    CMD_PREPARE_RUNNING = 3,
    CMD_RUNNING = 4,
    CMD_HOLD = 5,
    CMD_END = 6,
    CMD_MISSION_VALUE = 7,
    CMD_START_SERVER = 8,
    CMD_INIT_CLIENT = 9,
    CMD_ACKNOWLEDGE = 11,
    CMD_STOP_SERVER = 12,
    CMD_RELEASE_CLIENT = 13,
    CMD_CONNECT_CLIENT = 14,
    CMD_DISCONNECT_CLIENT = 16,
};

// Argument of a mission start: 536 bytes, every field on a 4-byte boundary.
struct SMissionStartRecord
{
    char missionPath[256] = "";
    char trackPath[256] = "track.trk";
    int32_t trackMode = 1; // 1 recording allowed, 2 play, 3 play and record the camera
    int32_t networkMode = 0; // 0 single player, 1 server, 2 client
    uint8_t dogfight = 0;
    uint8_t pad0[3] = {};
    int32_t trackSizeLimit = 500; // MiB
    uint8_t flag = 0;
    uint8_t pad1[3] = {};
    uint32_t missionCrc = 0;
};
static_assert(sizeof(SMissionStartRecord) == 536, "the mission start record is 536 bytes");

// The 104-byte simulation settings the game thread hands over in a hold.
struct SSimulationSettings
{
    // The switch that lets a recording write its ACMI flight record.
    static constexpr int kTacviewRecord = 30;
    uint8_t switches[32];
    uint8_t carried[64];
    int32_t values[2];
};
static_assert(sizeof(SSimulationSettings) == 104, "the simulation settings are 104 bytes");
} // namespace SimulationSystem
