/*
 * Tests the first character and the colons itself and leaves the parent steps to hasParentStep.
 */
#include "world/DataPath.h"

#include "platform/common/Strings.h"

namespace SimulationSystem
{
bool isDataPath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return false;
    return !hasParentStep(path);
}
} // namespace SimulationSystem
