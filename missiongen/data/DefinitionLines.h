#pragma once
// What the line-based definition files of a theatre ("Objects.cfg",
// "squadrons.cfg", "squadrons2.cfg", "skins.cfg", "PilotNames.cfg") share:
// their names with the log line of each one missing, the opening, the line
// loop, their YYYY.MM.DD dates and their theatre lists.
#include "platform/common/Packages.h"
#include "platform/mission/Dates.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
// A definition file of a theatre folder and the log line of it missing.
struct DefinitionFile
{
    const char* name;
    const char* missing;
};
inline constexpr DefinitionFile kSquadronsFile{"squadrons.cfg",
                                               "[core]:error: can't open squadrons configuration file\n"};
inline constexpr DefinitionFile kSquadrons2File{"squadrons2.cfg",
                                                "[core]:error: can't open squadrons2 configuration file\n"};
inline constexpr DefinitionFile kSkinsFile{"skins.cfg", "[core]:error: can't open skins configuration file\n"};
inline constexpr DefinitionFile kPilotNamesFile{"PilotNames.cfg",
                                                "[core]:error: can't open pilot names configuration file\n"};

// The folder's file; one missing is logged and the answer is empty.
std::unique_ptr<CPackageFile> openDefinitionFile(const std::string& folder, const DefinitionFile& file);

// The folder's file read into the store by its reader (a member of the
// store taking the file); one missing is logged and leaves the store as it was.
template <class Store, class Read>
void readDefinitionFile(Store& store, const std::string& folder, const DefinitionFile& file, Read read)
{
    if (const std::unique_ptr<CPackageFile> opened = openDefinitionFile(folder, file))
        (store.*read)(opened.get());
}

// Lines are read in pieces of at most this many bytes, the zero included.
constexpr int32_t kDefinitionLineBuffer = 10239;

// Calls handle with the words of every line of the rest of the file; lines
// without words are skipped.
void forEachDefinitionLine(CPackageFile& file, const std::function<void(const std::vector<std::string>&)>& handle);

// "1918.03.21": year from characters 0-3, month from 5-6, day from 8-9, each
// read as a leading decimal number; characters a short word lacks read as 0.
LocationManagerSpace::LDate readDefinitionDate(const std::string& word);

// Every run of decimal digits in text sets bit (its value mod 32) of mask.
void addTheatreBits(uint32_t& mask, const std::string& text);
} // namespace MissionGeneratorSpace
