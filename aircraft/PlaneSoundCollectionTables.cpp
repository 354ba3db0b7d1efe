// The per-type lists of the sound state collection.
#include "aircraft/PlaneSoundCollectionTables.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace SimulationSystem
{
namespace
{
using List = std::initializer_list<int32_t>;

bool listed(List types, int32_t type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

constexpr ESoundMovement N = SOUND_MOVE_NONE;
constexpr ESoundMovement L = SOUND_MOVE_LEVER;
constexpr ESoundMovement W = SOUND_MOVE_WHEEL;

struct SControlRow
{
    List types;
    SEngineControlSounds sounds; // radiator, oil shutter, boost, inner cowl, outer cowl
};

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

constexpr int32_t kTypes = 100;
} // namespace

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
    return listed({3, 16, 20, 27, 28, 36, 52, 54, 57, 58, 62, 63, 65, 67, 71}, type);
}

ESoundMovement getStabilizerControlSound(int32_t type)
{
    if (listed({2, 6, 14, 18, 23, 34, 35, 43, 53, 66, 74, 79}, type))
        return SOUND_MOVE_WHEEL;
    return listed({46, 47, 55, 81}, type) ? SOUND_MOVE_LEVER : SOUND_MOVE_NONE;
}

ESoundMovement getPropPitchControlSound(int32_t type)
{
    if (listed({1,  4,  8,  10, 11, 13, 16, 19, 22, 26, 28, 30, 31, 33, 36,
                52, 54, 57, 58, 59, 60, 61, 62, 63, 65, 67, 71, 75, 80, 84},
               type))
        return SOUND_MOVE_LEVER;
    return listed({3, 5, 7, 17, 20, 27}, type) ? SOUND_MOVE_WHEEL : SOUND_MOVE_NONE;
}

bool isMixtureLeverSoundType(int32_t type)
{
    return listed({1,  3,  5,  7,  8,  12, 13, 16, 17, 20, 21, 22, 27, 28, 29, 30, 31, 32, 38, 39, 43, 44,
                   45, 46, 47, 51, 52, 54, 57, 58, 60, 61, 62, 65, 69, 70, 71, 73, 74, 76, 77, 79, 83, 84},
                  type);
}

bool isAltitudeThrottleLeverSoundType(int32_t type)
{
    return listed({42, 72}, type);
}

bool hasSuperchargerSwitchSound(int32_t type)
{
    const bool silent = listed({9, 24, 55, 56, 68, 69, 70, 72, 73, 74, 76, 77, 79, 81, 82, 83}, type) ||
                        (type >= 37 && type <= 51);
    return !silent;
}

bool hasGearAirNoise(int32_t type)
{
    const bool silent =
        listed({4, 12, 69, 70, 72, 73, 74, 76, 77, 79, 82, 83}, type) || (type >= 38 && type <= 51);
    return !silent;
}

bool hasBombBayAirNoise(int32_t type)
{
    return listed({7, 10, 19, 21, 26, 30, 59, 75, 80, 84}, type);
}
} // namespace SimulationSystem
