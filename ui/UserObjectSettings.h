#pragma once
// The player's object settings: which aircraft or vehicle the local player
// takes and how it is set up. The game thread keeps the one record, the
// hangar calls of the UI change it, and it is copied into the simulation
// thread whole (604 bytes, this layout).
#include <cstddef>
#include <cstdint>

struct SUserObjectSettings
{
    // The content values, in their order; the sixth is the weapon
    // modification mask.
    static constexpr size_t CONTENT_COUNT = 9;
    static constexpr size_t CONTENT_WEAPON_MODS = 5;

    int32_t kind = 0;                // 0 none, 2 vehicle, 3 aircraft
    float parallaxDistance = 150.0f; // gun convergence, m
    uint16_t payload = 0;            // ammunition scheme
    uint8_t pad0[2] = {};
    float fuel = 1.0f;
    float bombsTimer = -1.0f; // bomb fuse delay, s
    char config[256] = "";
    char skin[256] = ""; // paint scheme; empty: the default
    // The content values. The simulation's aircraft confirmation overwrites
    // these five words, the mask and the three words after it together.
    uint32_t confirmation[5] = {};
    uint32_t weaponMods = 0;
    uint32_t confirmationTail[3] = {};
    char tacticalCode[16] = "";
    char tacticalColours[16] = "";
    int32_t country = 0;

    // Content value index (below CONTENT_COUNT).
    uint32_t& contentValue(size_t index)
    {
        if (index < CONTENT_WEAPON_MODS)
            return confirmation[index];
        if (index == CONTENT_WEAPON_MODS)
            return weaponMods;
        return confirmationTail[index - CONTENT_WEAPON_MODS - 1];
    }
};
static_assert(sizeof(SUserObjectSettings) == 604, "the object settings are 604 bytes");
