#pragma once
// What the data-file block readers take of a variable they have checked
// against their table (so its values are there), and the prefix of the
// block being read that opens each of their messages.
#include "aircraft/DataFileBlocks.h"

#include "platform/common/CfgReader.h"

#include <cstdint>

namespace SimulationSystem
{
// The prefix of the block being read, as the last update left it.
inline const char* blockPrefix()
{
    return getBlockContext().prefix.c_str();
}

// Value i of the variable as a number.
inline float floatAt(const CFGVARIABLE& var, int i)
{
    return var.apVal[i]->F;
}

// Value i of the variable as an integer.
inline int32_t intAt(const CFGVARIABLE& var, int i)
{
    return var.apVal[i]->I;
}
} // namespace SimulationSystem
