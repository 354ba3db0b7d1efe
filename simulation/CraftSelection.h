#pragma once
// The local player's craft selection as the simulation reads it: the
// 604-byte record the game thread copies over whole (its hangar settings,
// same layout), with the fields named by what the craft creation does with
// them. Its texts are always terminated within their fields once read.
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
struct SCraftSelection
{
    int32_t skinChosen = 0;          // 0: the craft keeps its own skin
    float convergence = 150.0f;      // gunsight convergence, metres
    int16_t payload = 0;             // payload variant
    uint8_t pad0[2] = {};
    float fuel = 1.0f;               // fuel load, 0..1
    float secondValue = -1.0f;       // passed through to the aircraft
    char config[256] = "";           // the configuration the record belongs to
    char skin[256] = "";
    int32_t crewLook = 0;            // 1: crew variant 1 when none is chosen
    int32_t crewVariant = 0;         // 0: none; n: variant n + 1
    int32_t defaultWeapons = 0;      // the crew carries his default personal weapons
    int32_t extraWeapon = 0;         // one more personal weapon
    int32_t banner = 0;              // low byte: the banner number
    uint32_t weaponMods = 1;         // bit n: weapon modification n
    int32_t specialWeapon = 0;       // d: the weapon d places after the defaults replaces the extra one
    int32_t advancedBanner = 0;      // non-zero: its low byte is the banner number
    int32_t optionFlag = 0;
    char tacticalCode[16] = "";
    char tacticalColours[16] = "";
    int32_t country = -1;            // -1: none

    // The record of bytes (size of them, at least the record's): false, and
    // nothing changed, for fewer. Texts are cut to their fields.
    bool read(const void* bytes, size_t size);
    // A record for another configuration: id 0, the path (at most 255
    // characters), payload 0, fuel 1, no tactical code or colours, country -1.
    void resetFor(const char* path);
};
static_assert(sizeof(SCraftSelection) == 604, "the craft selection is 604 bytes");
static_assert(offsetof(SCraftSelection, config) == 20 && offsetof(SCraftSelection, skin) == 276 &&
                  offsetof(SCraftSelection, crewLook) == 532 && offsetof(SCraftSelection, weaponMods) == 552 &&
                  offsetof(SCraftSelection, tacticalCode) == 568 && offsetof(SCraftSelection, country) == 600,
              "the craft selection's layout");

} // namespace SimulationSystem
