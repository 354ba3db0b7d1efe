#pragma once
// A file name that a mission or another peer hands over may only name a file
// of the game's data tree: relative, without a drive and without a ".."
// step, so that nothing outside the data is ever opened.
#include <string>

namespace SimulationSystem
{
// True for a non-empty relative name without ':' and without a ".." step
// between '/' or '\' separators.
bool isDataPath(const std::string& path);
} // namespace SimulationSystem
