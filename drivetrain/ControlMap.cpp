// The control maps' reading.
#include "drivetrain/ControlMap.h"

#include "platform/common/CfgReader.h"

#include <string>

namespace SimulationSystem
{
// Fills a 3x3 map row by row from numbered keys, leaving a row untouched when its key is absent or
// too short.
void readControlMapKeys(const CFGREADER* block, const char* prefix, float map[3][3], int leastValues)
{
    if (!block)
        return;
    for (int r = 0; r < 3; ++r)
    {
        const std::string key = std::string(prefix) + static_cast<char>('0' + r);
        // Tested first, so defaults in the row survive.
        if (block->GetVar(key.c_str(), leastValues))
            block->GetVarFloatVector(map[r], 3, key.c_str());
    }
}
} // namespace SimulationSystem
