#pragma once
// The files of a hosted mission that may travel between host and player:
// the mission file, its ".list" beside it (the mission path up to its last
// '.', then ".list"), and the names the list gives. A name is a relative
// data path with '/' separators; both ends accept only names under the
// mission's own folder, and never one in the scripts or compiled-unit
// folders, so a hostile peer cannot read or write anything else.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SimulationSystem
{
// The mission path up to, not including, its last '.' (the whole path
// when it has none).
std::string missionBasePath(const std::string& missionPath);
// The base path followed by ".list".
std::string missionListPath(const std::string& missionPath);
// The part of a path before its last '/'; empty when it has none.
std::string folderOf(const std::string& path);

// A relative data path that may be read or written: not empty, at most
// 1024 bytes, no NUL, no backslash, no drive letter or other ':', no
// leading '/', no empty, "." or ".." component, and no component naming
// the scripts folder ("LuaScripts") or the compiled-unit folder ("scb"),
// in any case.
bool isSafeDataPath(const std::string& name);
// A safe path inside folder (the folder itself excluded); with an empty
// folder, a safe path without any '/'.
bool isInMissionFolder(const std::string& name, const std::string& folder);
// True when the path, or any folder along it that exists, is a symbolic
// link: writing through it could land anywhere.
bool hasLinkOnPath(const std::string& name);

// The entries of a list text: every "filename" variable with two values
// gives {path, CRC text}, in file order; anything else is ignored.
std::vector<std::pair<std::string, std::string>> readMissionList(const char* text, size_t length);
// The same, read from a file through the package store.
std::vector<std::pair<std::string, std::string>> readMissionListFile(const std::string& path);
// A file's CRC as the list writes it: eight lower-case hexadecimal digits.
std::string crcText(uint32_t crc);
} // namespace SimulationSystem
