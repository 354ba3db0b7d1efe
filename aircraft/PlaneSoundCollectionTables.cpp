// The per-type lists of the sound state collection.
#include "aircraft/PlaneSoundCollectionTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace SimulationSystem
{
namespace
{
using List = std::initializer_list<int32_t>;

// A list of types as bits, made when the program is built (a type of the
// list outside 0..127 does not build).
struct STypeSet
{
    // Type t is bit t & 63 of word t >> 6, so type 84 sits in word 1 at bit 20.
    uint64_t bits[2] = {0, 0};
};

// A type named twice does no harm, as its bit is only or-ed in again. The build-time check holds
// because the callers store the result in a constexpr variable; a call evaluated at run time would
// index past the two words instead.
constexpr STypeSet typeSet(List types)
{
    STypeSet set;
    for (int32_t type : types)
        set.bits[type >> 6] |= uint64_t{1} << (type & 63);
    return set;
}

bool listed(const STypeSet& set, int32_t type)
{
    // The range test has to come first: it guards both the index and the shift, so -1 or 128 gives
    // false without touching the words.
    return type >= 0 && type < 128 && ((set.bits[type >> 6] >> (type & 63)) & 1) != 0;
}

constexpr ESoundMovement N = SOUND_MOVE_NONE;
constexpr ESoundMovement L = SOUND_MOVE_LEVER;
constexpr ESoundMovement W = SOUND_MOVE_WHEEL;

// One combination of sounds shared by several types. The braces are positional and the five values
// have one enum type, so reordering the members of SEngineControlSounds would still build but
// change what the rows mean.
struct SControlRow
{
    List types;
    SEngineControlSounds sounds; // radiator, oil shutter, boost, inner cowl, outer cowl
};

// A type belongs in one row only, since the rows are copied in order and a repeated type would
// keep the later one. A type in no row, such as 2, has none of these five sounds.
const SControlRow kControlRows[] = {
    {{1, 10, 15, 25, 26}, {L, L, N, N, N}},
    {{4, 11}, {N, L, N, N, N}},
    {{3, 14, 20, 27, 31}, {W, L, N, N, N}},
    {{5, 17, 22, 32, 60, 61}, {W, W, N, N, N}},
    {{8}, {N, L, L, W, W}},
    {{33}, {N, L, N, W, W}},
    {{12}, {N, W, N, W, N}},
    {{13}, {N, L, L, W, N}},
    {{24, 37, 68}, {N, N, L, N, W}},
    {{28}, {L, N, L, N, N}},
    {{29}, {N, N, L, N, N}},
    {{30}, {N, N, N, L, L}},
    {{16, 19, 64, 80}, {N, N, N, N, L}},
    {{39, 40, 41, 42, 43, 45, 46, 47, 48, 49, 50, 58, 63, 71, 72, 74, 76, 77, 83}, {L, N, N, N, N}},
    {{52, 62}, {N, N, N, W, N}},
    {{56}, {W, N, N, N, N}},
    {{59}, {N, L, N, N, L}},
};

// The highest type the control table holds. The loop that fills it uses an unchecked index, so
// this must be raised before a row may name a higher type.
constexpr int32_t kTypes = 100;
} // namespace

// The first call spreads the rows into a table indexed by type; later calls only index it. No row
// names type 0, so slot 0 keeps the silent defaults and also answers for types outside 1..100,
// such as 101 or -1.
const SEngineControlSounds& getEngineControlSounds(int32_t type)
{
    static const std::array<SEngineControlSounds, kTypes + 1> byType = [] {
        std::array<SEngineControlSounds, kTypes + 1> table{};
        for (const SControlRow& row : kControlRows)
            for (int32_t t : row.types)
                table[static_cast<size_t>(t)] = row.sounds;
        return table;
    }();
    return byType[static_cast<size_t>(type >= 1 && type <= kTypes ? type : 0)];
}

bool isGearLeverSoundType(int32_t type)
{
    static constexpr STypeSet kLeverTypes = typeSet({3, 16, 20, 27, 28, 36, 52, 54, 57, 58, 62, 63, 65, 67, 71});
    return listed(kLeverTypes, type);
}

// Type 14 gives a wheel, 46 a lever and 1 nothing. The two lists share no type; if they did, the
// wheel would win.
ESoundMovement getStabilizerControlSound(int32_t type)
{
    static constexpr STypeSet kWheelTypes = typeSet({2, 6, 14, 18, 23, 34, 35, 43, 53, 66, 74, 79});
    static constexpr STypeSet kLeverTypes = typeSet({46, 47, 55, 81});
    if (listed(kWheelTypes, type))
        return SOUND_MOVE_WHEEL;
    return listed(kLeverTypes, type) ? SOUND_MOVE_LEVER : SOUND_MOVE_NONE;
}

// The lever list is asked first here, the reverse of the stabilizer lookup, which would matter
// only if a type were added to both lists.
ESoundMovement getPropPitchControlSound(int32_t type)
{
    static constexpr STypeSet kLeverTypes = typeSet({1,  4,  8,  10, 11, 13, 16, 19, 22, 26, 28, 30, 31, 33, 36,
                                                     52, 54, 57, 58, 59, 60, 61, 62, 63, 65, 67, 71, 75, 80, 84});
    static constexpr STypeSet kWheelTypes = typeSet({3, 5, 7, 17, 20, 27});
    if (listed(kLeverTypes, type))
        return SOUND_MOVE_LEVER;
    return listed(kWheelTypes, type) ? SOUND_MOVE_WHEEL : SOUND_MOVE_NONE;
}

bool isMixtureLeverSoundType(int32_t type)
{
    static constexpr STypeSet kLeverTypes =
        typeSet({1,  3,  5,  7,  8,  12, 13, 16, 17, 20, 21, 22, 27, 28, 29, 30, 31, 32, 38, 39, 43, 44,
                 45, 46, 47, 51, 52, 54, 57, 58, 60, 61, 62, 65, 69, 70, 71, 73, 74, 76, 77, 79, 83, 84});
    return listed(kLeverTypes, type);
}

bool isAltitudeThrottleLeverSoundType(int32_t type)
{
    static constexpr STypeSet kLeverTypes = typeSet({42, 72});
    return listed(kLeverTypes, type);
}

// The list names the silent types and the answer is inverted, so a new type sounds until it is
// listed. The range covers 37..51: 36 and 52 sound, 37 does not.
bool hasSuperchargerSwitchSound(int32_t type)
{
    static constexpr STypeSet kSilentTypes = typeSet({9, 24, 55, 56, 68, 69, 70, 72, 73, 74, 76, 77, 79, 81, 82, 83});
    const bool silent = listed(kSilentTypes, type) || (type >= 37 && type <= 51);
    return !silent;
}

// Inverted in the same way, but the range starts at 38: type 37 has gear air noise although its
// supercharger switch is silent.
bool hasGearAirNoise(int32_t type)
{
    static constexpr STypeSet kSilentTypes = typeSet({4, 12, 69, 70, 72, 73, 74, 76, 77, 79, 82, 83});
    const bool silent = listed(kSilentTypes, type) || (type >= 38 && type <= 51);
    return !silent;
}

bool hasBombBayAirNoise(int32_t type)
{
    static constexpr STypeSet kBayTypes = typeSet({7, 10, 19, 21, 26, 30, 59, 75, 80, 84});
    return listed(kBayTypes, type);
}

const SSoundTypeTraits& getSoundTypeTraits(int32_t type)
{
    // Types 0..127 have a record each; every other type shares the last,
    // which no list names.
    constexpr int32_t kRecords = 128;
    // Filled on the first call, which also builds the engine control table. The 128 records match
    // the range an STypeSet can hold.
    static const std::array<SSoundTypeTraits, kRecords + 1> byType = [] {
        std::array<SSoundTypeTraits, kRecords + 1> table{};
        for (int32_t i = 0; i <= kRecords; ++i)
        {
            // The last record is resolved for type -1, which fails each list lookup. Type 200
            // therefore tracks no control and has no bomb bay noise, yet keeps the supercharger
            // switch and gear air noise.
            const int32_t t = i < kRecords ? i : -1;
            SSoundTypeTraits& traits = table[static_cast<size_t>(i)];
            traits.controls = getEngineControlSounds(t);
            traits.stabilizer = getStabilizerControlSound(t);
            traits.propPitch = getPropPitchControlSound(t);
            traits.gearLever = isGearLeverSoundType(t);
            traits.mixtureLever = isMixtureLeverSoundType(t);
            traits.altitudeThrottleLever = isAltitudeThrottleLeverSoundType(t);
            traits.superchargerSwitch = hasSuperchargerSwitchSound(t);
            traits.gearAirNoise = hasGearAirNoise(t);
            traits.bombBayAirNoise = hasBombBayAirNoise(t);
        }
        return table;
    }();
    return byType[static_cast<size_t>(type >= 0 && type < kRecords ? type : kRecords)];
}
} // namespace SimulationSystem
