#pragma once
// The wire forms of the dogfight's spawn cycle, with their bounded readers:
// the 24-byte spawn request (game-mission message 38), the 720-byte craft
// record of a grant and of a created craft (messages 36 and 37) and the
// 40-byte player record of the dogfight's state. Little-endian throughout.
#include "world/AirfieldInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// Game-mission kinds of the dogfight.
enum EDogfightMessage : int32_t
{
    GMM_DF_DEATH = 33,
    GMM_DF_IGNORED = 35,
    GMM_DF_SPAWN_REPLY = 36,
    GMM_DF_CRAFT_CREATED = 37,
    GMM_DF_SPAWN_REQUEST = 38,
    GMM_DF_COALITION = 39,
};

// Spawn request modes and reply codes.
enum ESpawnMode : int32_t
{
    SPAWN_MODE_AIRFIELD = 0,
    SPAWN_MODE_WAITS = 1,
};
enum ESpawnReply : int32_t
{
    SPAWN_REPLY_GRANTED = 0,
    SPAWN_REPLY_RESPAWN_WAIT = 4,
    SPAWN_REPLY_PENALTY_WAIT = 5,
    SPAWN_REPLY_COALITION_WAIT = 6,
    SPAWN_REPLY_LIST_CHANGED = 8,
    SPAWN_REPLY_OTHER_COALITION = 9,
    SPAWN_REPLY_NOT_FREE = 11,
    SPAWN_REPLY_NO_AIRFIELD = 12,
};
// Information flags of a body: bit 0 marks a craft a player asked for (the
// balancer and the quorum count it), bit 3 with it a craft in play.
constexpr uint32_t BODY_INFO_PLAYER_CRAFT = 0x1;
constexpr uint32_t BODY_INFO_IN_PLAY = 0x8;
// Craft kinds of a craft record.
constexpr int32_t CRAFT_KIND_VEHICLE = 2;
constexpr int32_t CRAFT_KIND_PLANE = 3;

struct SSpawnRequest
{
    int32_t clientIndex = 0;
    int32_t mode = SPAWN_MODE_AIRFIELD;
    int32_t airfieldId = -1;
    int32_t serial = 0;
    int32_t craftIndex = -1;
    int32_t listStamp = 0;
};
static_assert(sizeof(SSpawnRequest) == 24, "a spawn request is 24 bytes");
// False (out untouched) when the data is shorter than a request.
bool readSpawnRequest(const uint8_t* data, size_t size, SSpawnRequest& out);

constexpr size_t kDFCraftRecordSize = 720;
// The craft record from the airfield's spawn record, and back; the reader
// refuses data shorter than the record and ends every text in its field.
std::vector<uint8_t> writeDFCraftRecord(const SSpawnPlaneRecord& record);
bool readDFCraftRecord(const uint8_t* data, size_t size, SSpawnPlaneRecord& out);

// One player of the dogfight, as the state packet carries it.
struct SDFPlayerRecord
{
    int32_t clientIndex = 0;
    uint8_t pad[4] = {};
    double coalitionChangeTime = -1.0;
    double spawnTime = -1.0;
    double deathTime = -1.0;
    int32_t spawnAllowance = 1;
    int32_t spawnAirfield = -1;
};
static_assert(sizeof(SDFPlayerRecord) == 40, "a dogfight player record is 40 bytes");

// The dogfight's state: i32 count, count records, f32 round time left. The
// reader takes the records the bytes hold (at most kMaxNetPlayers); false
// when the count is missing; roundTimeLeft is set only when it is there.
struct SDFModeState
{
    std::vector<SDFPlayerRecord> players;
    bool hasRoundTime = false;
    float roundTimeLeft = 0.0f;
};
std::vector<uint8_t> writeDFModeState(const std::vector<SDFPlayerRecord>& players, float roundTimeLeft);
bool readDFModeState(const uint8_t* data, size_t size, SDFModeState& out);
} // namespace SimulationSystem
