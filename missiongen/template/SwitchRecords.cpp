/*
 * Thins a switch's cases at random, by name rather than by entry.
 */
#include "missiongen/template/SwitchRecords.h"

#include "platform/win/Rand.h"

#include <algorithm>

namespace MissionGeneratorSpace
{
void Switch::dropRandomCases(std::vector<std::string>& dropped)
{
    const int64_t draws = static_cast<int64_t>(cases.size()) - number;
    for (int64_t draw = 0; draw < draws && !cases.empty(); ++draw)
    {
        const size_t at = static_cast<size_t>(win::rand()) % cases.size();
        // A copy, because erase moves the elements and a reference into the list would change
        // under it.
        const std::string name = cases[at];
        std::erase(cases, name);
        dropped.push_back(name);
    }
}
} // namespace MissionGeneratorSpace
