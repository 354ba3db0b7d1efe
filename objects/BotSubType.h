#pragma once
// The configured kind of a person ("SubType" of its configuration).
#include <cstdint>

namespace SimulationSystem
{
enum EBotSubType : int32_t
{
    BOT_SUBTYPE_COMMON = 0,
    BOT_SUBTYPE_PARATROOPER = 1,
};
} // namespace SimulationSystem
