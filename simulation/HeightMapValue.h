#pragma once
// The "height_map" value of a mission's height-map configuration, which the
// mission start posts to the game thread and the hosted server's
// description carries.
#include <string>

namespace MissionManagerSpace
{
class Mission;
}

namespace SimulationSystem
{
// "" without a mission, without a height-map file, or when no file of that
// name exists: a mission's height-map file is its map's key ("flat": the
// landscape landscapes/flat.landscape), which names a configuration only
// when one of that name is installed. An existing one is read through the
// configuration pool; "" when it has no "height_map".
std::string readHeightMapValue(const MissionManagerSpace::Mission* mission);
} // namespace SimulationSystem
