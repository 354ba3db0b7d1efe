#pragma once
// The speaker or the addressee of a radio phrase, as the chat object builds
// it from an object id (memory only; the field order is the record's).
#include <cstdint>

namespace SimulationSystem
{
struct SPhraseActor
{
    int32_t objectId = -1; // -1 when the id names neither a body nor a player of the mission
    int32_t country = 0;
    uint8_t callSign = 0;   // callsign index
    uint8_t callNumber = 0; // number index; a gunner's: the attach site of his turret
    uint8_t zero0[2] = {};
    uint32_t nameHash = 0; // configuration hash of the title text
    int32_t objectId2 = -1;
    char title[32] = {}; // the body's title or the player's name, at most 31 characters
    uint8_t coalition = 0;
    uint8_t zero1[3] = {};
    double position[3] = {}; // world metres
    float heading = 0;       // radians
    uint8_t attributeFlag = 0; // the voice-set flag: bit 0 of the body's attribute flags
    uint8_t zero2[3] = {};
    uint32_t infoFlags = 0;
    uint32_t localFlags = 0;
};
static_assert(sizeof(SPhraseActor) == 96, "a phrase actor record is 96 bytes");
} // namespace SimulationSystem
