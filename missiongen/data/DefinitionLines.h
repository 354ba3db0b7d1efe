#pragma once
// What the line-based definition files of a theatre ("Objects.cfg",
// "squadrons.cfg", "squadrons2.cfg") share: the line loop, their
// YYYY.MM.DD dates and their theatre lists.
#include "platform/common/Packages.h"
#include "platform/mission/Dates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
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
