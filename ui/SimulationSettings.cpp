/*
 * Turns UI records, presets and option strings into the flag bytes of the simulation settings, and
 * the flags back into an option string. Two tables drive this: one gives each flag byte its key
 * and its preset values, the other maps positions of the option string to flag bytes. A change to
 * the flag order must therefore be made in both. Records pass through applyPreset before single
 * options are taken from them, whereas option strings write the flags directly.
 */
#include "ui/SimulationSettings.h"

#include "platform/common/VarValues.h"

namespace
{
struct SFlagRow
{
    // Null for a byte without an option key; fromValues skips such rows. Rows 0 and 2 share
    // "objectIcons", so that one key sets both flags.
    const char* key;
    uint8_t preset1;
    uint8_t preset2;
};

// Flag bytes 0 to 31 in order.
const SFlagRow s_flags[SSimulationSettings::FLAG_COUNT] = {
    {"objectIcons", 1, 0},
    {"navigationIcons", 1, 1},
    {"objectIcons", 1, 0},
    {"simpleDevices", 1, 0},
    {"aimingHelp", 1, 0},
    {"courseWeaponsAimingHelp", 0, 0},
    {"padLock", 1, 0},
    {"subtitles", 1, 1},
    {"allowSpectator", 1, 0},
    {"autoCoordination", 0, 0},
    {"easyFlight", 0, 0},
    {"autoPilot", 1, 0},
    {"noWind", 0, 0},
    {"noMoment", 0, 0},
    {"noBreak", 0, 0},
    {"invulnerability", 0, 0},
    {"SimplifiedPhysiology", 0, 0},
    {"noMisfire", 0, 0},
    {"unlimitAmmo", 0, 0},
    {"unlimitFuel", 0, 0},
    {nullptr, 1, 1},
    {"autoThrottle", 0, 0},
    {"autoMix", 1, 0},
    {"autoRadiator", 1, 0},
    {"autoThrottleLimit", 1, 0},
    {"engineNoStop", 0, 0},
    {"hotEngine", 1, 1},
    {"alterVisibility", 1, 0},
    {"techChatMessages", 1, 1},
    {"techChatAdvices", 1, 0},
    {"bTacviewRecord", 1, 1},
    {nullptr, 1, 2},
};

// The flag byte shown at each position of the option string; -1 is the
// position that always shows '1'.
const int s_optionOrder[SSimulationSettings::OPTION_STRING_LENGTH] = {
    0,  // objectIcons
    1,  // navigationIcons
    0,  // objectIcons again
    3,  // simpleDevices
    4,  // aimingHelp
    6,  // padLock
    9,  // autoCoordination
    22, // autoMix
    11, // autoPilot
    23, // autoRadiator
    -1, // always on
    21, // autoThrottle
    24, // autoThrottleLimit
    10, // easyFlight
    25, // engineNoStop
    26, // hotEngine
    15, // invulnerability
    14, // noBreak
    17, // noMisfire
    13, // noMoment
    12, // noWind
    18, // unlimitAmmo
    19, // unlimitFuel
    8,  // allowSpectator
    7,  // subtitles
    30, // bTacviewRecord
    5,  // courseWeaponsAimingHelp
    16, // SimplifiedPhysiology
    27, // alterVisibility
    28, // techChatMessages
    29, // techChatAdvices
};
} // namespace

const char* SSimulationSettings::keyOfFlag(int flag)
{
    // An index outside the table gives null, the same answer as for a flag without a key.
    return flag >= 0 && flag < FLAG_COUNT ? s_flags[flag].key : nullptr;
}

void SSimulationSettings::applyPreset(uint8_t kind)
{
    // Other kinds, 0 among them, keep flags 0 to 29 as they are, apart from flag 20 below.
    if (kind == 1 || kind == 2)
        for (int flag = 0; flag < 30; ++flag)
            flags[flag] = kind == 1 ? s_flags[flag].preset1 : s_flags[flag].preset2;
    flags[FLAG_PRESET] = kind;
    flags[FLAG_ALWAYS_ON] = 1;
    flags[FLAG_TACVIEW_RECORD] = 1;
    tdmPointsPerRound = 500;
    tdmRoundsPerMission = 1;
}

void SSimulationSettings::fromValues(const SUVarValues& values)
{
    const SUVarVal* presetValue = values.find("preset");
    // Applied before the team values are read, because applyPreset resets them to 500 and 1 and
    // would overwrite what the record gives.
    if (!presetValue)
        applyPreset(1);
    if (const SUVarVal* points = values.find("tdmPointsPerRound"))
        tdmPointsPerRound = points->getInt();
    if (const SUVarVal* rounds = values.find("tdmRoundsPerMission"))
    {
        tdmRoundsPerMission = rounds->getInt();
        return;
    }
    const int32_t kind = presetValue ? presetValue->getInt() : 0;
    // Without "preset" the kind is 0 here: the flags keep the rule set applied above, while the
    // preset byte becomes 0.
    if (!presetValue || kind != 0)
    {
        applyPreset(static_cast<uint8_t>(kind));
        return;
    }
    // Must precede the loop, since it switches the record flag on and "bTacviewRecord" may switch
    // it off again. Example: "easyFlight" of 1 sets flag 10, while an absent "autoPilot" leaves
    // flag 11 as the caller had it.
    applyPreset(0);
    for (int flag = 0; flag < FLAG_COUNT; ++flag)
        if (const char* key = s_flags[flag].key)
            if (const SUVarVal* value = values.find(key))
                flags[flag] = value->getInt() == 1 ? 1 : 0;
}

std::string SSimulationSettings::toOptionString() const
{
    std::string text(OPTION_STRING_LENGTH, '0');
    for (int position = 0; position < OPTION_STRING_LENGTH; ++position)
    {
        const int flag = s_optionOrder[position];
        // Any nonzero flag byte shows as '1', not just the value 1.
        text[static_cast<size_t>(position)] = flag < 0 || flags[flag] ? '1' : '0';
    }
    return text;
}

void SSimulationSettings::fromOptionString(const std::string& text)
{
    for (int position = 0; position < OPTION_STRING_LENGTH; ++position)
    {
        const int flag = s_optionOrder[position];
        // Position 2 repeats the icons of position 0; position 10 is the
        // always-on switch.
        if (flag < 0 || position == 2)
            continue;
        // The length is tested first, so a short text is not read past its end. With the text "11"
        // flags 0, 1 and 2 are set and the other mapped flags are cleared.
        const uint8_t on = static_cast<size_t>(position) < text.size() && text[static_cast<size_t>(position)] == '1';
        flags[flag] = on;
        if (flag == FLAG_OBJECT_ICONS)
            flags[FLAG_MAP_ICONS] = on;
    }
    flags[FLAG_ALWAYS_ON] = 1;
}
