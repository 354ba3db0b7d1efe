// The arguments of a tank commander's order.
#include "ai/ground/vehicle/TankCommand.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// Indexed by ETankArgumentKind, so the names must keep the order of that enumeration.
constexpr const char* kArgumentNames[TANK_ARG_KINDS] = {"road",     "speed", "angleNum",  "direction",
                                                        "interval", "ammo",  "formation", "who"};
} // namespace

bool findCommandArgument(const STankCommand& command, uint8_t kind, int8_t& value)
{
    // The count is a byte and may exceed the arrays: a count of 9 still reads four arguments. When
    // nothing matches, value keeps what the caller put in it.
    const int32_t count = std::min<int32_t>(command.count, kTankCommandArguments);
    for (int32_t i = 0; i < count; ++i)
        if (command.kinds[i] == kind)
        {
            value = command.values[i];
            return true;
        }
    return false;
}

const char* getCommandArgumentName(uint8_t kind)
{
    return kind < TANK_ARG_KINDS ? kArgumentNames[kind] : "";
}
} // namespace SimulationSystem
