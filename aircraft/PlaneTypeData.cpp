/*
 * Answers two questions from the aircraft type number alone, how many engines it has and which
 * engine record carries the cockpit, by looking it up in fixed lists that must be kept in step
 * with each other.
 */
#include "aircraft/PlaneTypeData.h"

#include <algorithm>
#include <array>

namespace SimulationSystem
{
namespace
{
constexpr std::array kTwinTypes = {7, 10, 15, 19, 21, 25, 26, 29, 30, 55, 57, 59, 64, 75, 80, 81, 83, 84};
constexpr int32_t kTriMotorType = 12;
// Types whose cockpit belongs to no engine record.
constexpr std::array kNoCockpitEngineTypes = {7,  10, 15, 19, 21, 25, 26, 29, 30, 31, 55, 57,
                                              59, 64, 75, 78, 80, 81, 83, 84, 100};
constexpr int32_t kLastNumberedType = 84;
constexpr int32_t kSpecialType = 100;

template <size_t N> bool contains(const std::array<int, N>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}
} // namespace

int32_t getPlaneTypeEngineCount(int32_t planeType)
{
    if (planeType == kTriMotorType)
        return 3;
    return contains(kTwinTypes, planeType) ? 2 : 1;
}

int32_t getPlaneTypeCockpitEngine(int32_t planeType)
{
    if ((planeType < 1 || planeType > kLastNumberedType) && planeType != kSpecialType)
        return -1;
    // Every twin is in this list, and so are 31, 78 and 100, which getPlaneTypeEngineCount gives
    // one engine.
    if (contains(kNoCockpitEngineTypes, planeType))
        return 0;
    return planeType == kTriMotorType ? 2 : 1;
}
} // namespace SimulationSystem
