#pragma once
// The simulation (difficulty) options of a mission: 32 one-byte flags, 64
// further bytes the UI never sets (kept and copied with the record), then the
// two team-deathmatch values. The byte order is shared with the game thread
// and the simulation thread.
#include <cstdint>
#include <string>

class SUVarValues;

struct SSimulationSettings
{
    static constexpr int FLAG_COUNT = 32;
    // Flag bytes with a meaning of their own.
    static constexpr int FLAG_OBJECT_ICONS = 0;
    static constexpr int FLAG_NAVIGATION_ICONS = 1;
    static constexpr int FLAG_MAP_ICONS = 2; // set by "objectIcons" too
    static constexpr int FLAG_SIMPLE_DEVICES = 3;
    static constexpr int FLAG_SUBTITLES = 7;
    static constexpr int FLAG_ALWAYS_ON = 20; // set by every preset
    static constexpr int FLAG_TACVIEW_RECORD = 30;
    static constexpr int FLAG_PRESET = 31;
    // Length of the option string the UI reads.
    static constexpr int OPTION_STRING_LENGTH = 31;

    uint8_t flags[FLAG_COUNT] = {};
    uint8_t further[64] = {};
    int32_t tdmPointsPerRound = 0;
    int32_t tdmRoundsPerMission = 0;

    // Kinds 1 and 2 set flags 0 to 29 to their rule set; every kind sets the
    // preset, flag 20, the record flag and the team-deathmatch values.
    void applyPreset(uint8_t kind);
    // A record that carries "tdmRoundsPerMission" changes only the team
    // values (and, without "preset", applies preset 1); preset 0 takes each
    // option key that is present.
    void fromValues(const SUVarValues& values);
    // The 31 characters '1' / '0' of the options in the UI's order.
    std::string toOptionString() const;
    // The reverse, for a server's option string: a '1' sets its flag (the
    // first position both icon flags), any other character clears it; the
    // two positions without a flag of their own are skipped, missing
    // positions clear their flags, and flag 20 is set.
    void fromOptionString(const std::string& text);

    // The option key of a flag byte, null for bytes 20 and 31.
    static const char* keyOfFlag(int flag);
};
static_assert(sizeof(SSimulationSettings) == 104, "the simulation settings are 104 bytes");
