#pragma once
// Records of the mission object that the game thread reads through the
// simulation thread: craft slots, player records, player list entries and
// the lobby record. The
// player record and the craft slot are wire formats (they travel whole in
// the mission's packets), so their layouts are fixed here.
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
// One assignment slot of the mission: the player who holds it and the craft.
struct CCraftSlot
{
    int16_t playerIndex = -1; // index into the player records, -1 free
    uint8_t pad[2] = {};
    int32_t missionObjectId = -1;
    int32_t entityId = -1;
};
static_assert(sizeof(CCraftSlot) == 12, "a craft slot is 12 bytes");

constexpr int32_t kMaxCraftSlots = 128;

// One player of the mission (280 bytes, little-endian).
struct SPlayerRecord
{
    int32_t clientIndex = 0; // the player's network client index, 0 to 1023
    uint8_t pad0[4] = {};
    uint8_t state = 0; // 0 not in play, 1 ready or playing, 3 flying in the dogfight, 4 at a crew site
    uint8_t pingStrikes = 0;
    int16_t ping = 0;
    int16_t banVotes = 0;
    int16_t banVotesOwnCoalition = 0;
    uint8_t banVoter = 0;
    uint8_t kickVoter = 0;
    int16_t kickVotes = 0;
    int16_t kickVotesOwnCoalition = 0;
    char group[3] = {};
    int8_t coalition = 0;
    char userId[37] = {};
    char name[128] = {};
    char personageId[37] = {};
    char nickColour[37] = {};
    uint8_t pad1[7] = {};
    float streak = -1.0f;
    uint8_t finished = 0;
    uint8_t pad2[3] = {};
};
static_assert(sizeof(SPlayerRecord) == 280, "a player record is 280 bytes");
static_assert(offsetof(SPlayerRecord, coalition) == 25 && offsetof(SPlayerRecord, name) == 63 &&
                  offsetof(SPlayerRecord, personageId) == 191 && offsetof(SPlayerRecord, streak) == 272,
              "the player record's wire layout");

// One entry of the player list the game thread is posted (220 bytes): a
// player record's names, the mode's value for the player (-1 for none) and
// whether the player hosts the mission or is this machine's own.
struct SPlayerListEntry
{
    int32_t clientIndex;
    int32_t value; // -1, or the mode's value for the player
    int8_t coalition;
    char userId[37];
    char name[128];
    char personageId[37];
    uint8_t zero;
    float streak;
    uint8_t host;
    uint8_t local;
    uint8_t pad[2];
};
static_assert(sizeof(SPlayerListEntry) == 220 && offsetof(SPlayerListEntry, userId) == 9 &&
                  offsetof(SPlayerListEntry, streak) == 212 && offsetof(SPlayerListEntry, host) == 216,
              "the player list entry's layout");

// The lobby as the game thread shows it; only the entries below the slot
// count are written.
struct SLobbyRecord
{
    int32_t state = 0; // the mission's server state, 1 to 4
    CCraftSlot slots[kMaxCraftSlots];
    int16_t slotCount = 0;
    int32_t countries[kMaxCraftSlots] = {};
    char objectNames[kMaxCraftSlots][128] = {};
    char paths[kMaxCraftSlots][128] = {};
    char names[kMaxCraftSlots][128] = {};
    int32_t coalitions[kMaxCraftSlots] = {};
};

// Server states of the mission.
enum EGameMissionState : int32_t
{
    GMS_IDLE = 0,
    GMS_LOBBY = 1,
    GMS_STARTED_ASSIGNS = 2,
    GMS_STARTED_GROUPSINIT = 3,
    GMS_STARTED = 4,
    GMS_REPORT = 5,
    GMS_END = 6,
    GMS_SHUTDOWN = 7,
};
} // namespace SimulationSystem
