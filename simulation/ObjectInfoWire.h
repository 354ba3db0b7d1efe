#pragma once
// The object info record a machine sends the server for a new player craft
// (game-mission message 3) or a manned turret (47): a fixed part of 368
// bytes, little-endian, then four texts without terminators whose lengths
// (each at most 127) stand in the fixed part.
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
#pragma pack(push, 1)
struct SObjectInfoRecord
{
    int32_t objectId = 0;
    int32_t crewId = 0;         // the crew bot; 0 without one
    int32_t parentId = -1;      // -1 for a craft
    uint16_t rounds = 0;        // the craft's and its turrets', or the turret's own
    uint16_t bombs = 0;
    uint16_t shells = 0;
    uint16_t rockets = 0;
    uint8_t playerControlled = 0;
    uint8_t hasCrew = 0;
    char personageId[37] = {};
    uint8_t reserved1[128] = {};
    char playerName[128] = {};  // a player's only, the last byte 0
    uint8_t groupPlace = 0;     // member index + 1; 0 outside a group
    int32_t airfieldId = 0;     // the nearest within 1000 m; 0 none
    double position[3] = {};
    uint16_t startState = 1;    // an aircraft's: 0 in flight, 1 or 2 on the ground
    uint8_t textLengths[4] = {}; // object name, country, login, skin
    uint8_t reserved2[2] = {};
    int32_t weaponMods = 0;
    uint16_t payloadId = 0;
    uint8_t reserved3[2] = {};
    float fuel = 0;             // of the capacity
    uint8_t reserved4[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(SObjectInfoRecord) == 368, "the object info record's fixed part is 368 bytes");
static_assert(offsetof(SObjectInfoRecord, personageId) == 22 && offsetof(SObjectInfoRecord, playerName) == 187 &&
                  offsetof(SObjectInfoRecord, groupPlace) == 315 && offsetof(SObjectInfoRecord, position) == 320 &&
                  offsetof(SObjectInfoRecord, textLengths) == 346 && offsetof(SObjectInfoRecord, weaponMods) == 352 &&
                  offsetof(SObjectInfoRecord, fuel) == 360,
              "the object info record's fields stand at their offsets");

constexpr size_t kObjectInfoTextMax = 127;
constexpr double kObjectInfoAirfieldReach = 1000.0; // m
} // namespace SimulationSystem
