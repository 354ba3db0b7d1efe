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

constexpr uint16_t kSoundFlag = 0x100;

// Engine 2: the flagged ones, the unflagged ones, then the two at 1.
constexpr SInitialSoundVariable kEngine2[] = {
    {5023, 0, kSoundFlag}, {5029, 0, kSoundFlag}, {5035, 0, kSoundFlag}, {5041, 0, kSoundFlag}, {5058, 0, kSoundFlag},
    {5059, 0, kSoundFlag}, {5069, 0, kSoundFlag}, {5078, 0, kSoundFlag}, {5081, 0, kSoundFlag}, {5084, 0, kSoundFlag},
    {5093, 0, kSoundFlag}, {5096, 0, kSoundFlag}, {5102, 0, kSoundFlag}, {5108, 0, kSoundFlag}, {5114, 0, kSoundFlag},
    {5120, 0, kSoundFlag}, {5129, 0, kSoundFlag}, {5132, 0, kSoundFlag}, {5135, 0, kSoundFlag}, {5026, 0, 0},
    {5032, 0, 0},          {5038, 0, 0},          {5044, 0, 0},          {5047, 0, 0},          {5050, 0, 0},
    {5053, 0, 0},          {5072, 0, 0},          {5075, 0, 0},          {5087, 0, 0},          {5090, 0, 0},
    {5099, 0, 0},          {5105, 0, 0},          {5111, 0, 0},          {5117, 0, 0},          {5123, 0, 0},
    {5126, 0, 0},          {5138, 0, 0},          {5141, 0, 0},          {5064, 1, 0},          {5065, 1, 0},
};
constexpr SInitialSoundVariable kEngine3[] = {
    {5024, 0, kSoundFlag}, {5030, 0, kSoundFlag}, {5036, 0, kSoundFlag}, {5042, 0, kSoundFlag}, {5060, 0, kSoundFlag},
    {5061, 0, kSoundFlag}, {5070, 0, kSoundFlag}, {5079, 0, kSoundFlag}, {5082, 0, kSoundFlag}, {5085, 0, kSoundFlag},
    {5094, 0, kSoundFlag}, {5097, 0, kSoundFlag}, {5103, 0, kSoundFlag}, {5109, 0, kSoundFlag}, {5115, 0, kSoundFlag},
    {5121, 0, kSoundFlag}, {5130, 0, kSoundFlag}, {5133, 0, kSoundFlag}, {5136, 0, kSoundFlag}, {5027, 0, 0},
    {5033, 0, 0},          {5039, 0, 0},          {5045, 0, 0},          {5048, 0, 0},          {5051, 0, 0},
    {5054, 0, 0},          {5073, 0, 0},          {5076, 0, 0},          {5088, 0, 0},          {5091, 0, 0},
    {5100, 0, 0},          {5106, 0, 0},          {5112, 0, 0},          {5118, 0, 0},          {5124, 0, 0},
    {5127, 0, 0},          {5139, 0, 0},          {5142, 0, 0},          {5066, 1, 0},          {5067, 1, 0},
};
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
    if (contains(kNoCockpitEngineTypes, planeType))
        return 0;
    return planeType == kTriMotorType ? 2 : 1;
}

const SInitialSoundVariable* getEngineSoundVariables(int32_t engine, int32_t& count)
{
    if (engine == 2)
    {
        count = static_cast<int32_t>(std::size(kEngine2));
        return kEngine2;
    }
    if (engine == 3)
    {
        count = static_cast<int32_t>(std::size(kEngine3));
        return kEngine3;
    }
    count = 0;
    return nullptr;
}
} // namespace SimulationSystem
