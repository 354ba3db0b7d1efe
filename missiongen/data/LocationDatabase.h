#pragma once
// The location database file (".ldb"), all integers little-endian:
//
//     header    8 bytes: "LDB0", location count (uint32)
//     records   back to back, each of its own size:
//       0  "LDBE"                      32  area length (float, metres)
//       4  record size (uint32)        36  area width (float, metres)
//       8  country ids (uint16)        40  type (uint32)
//      10  squadron entries (uint16)   44  0
//      12  0                           48  subtype bits (uint64)
//      14  name offset (uint16)        56  state flags (uint32, 0 in files)
//      16  x, y (height), z (floats)   60  0
//      28  orientation (float, degrees, as the map writes it)
//      64  squadron entries, 20 bytes each: country part (uint16), number
//          part (uint16), 0 (4), first date key (uint32), 0 (4), last
//          date key (uint32)
//      then the country ids (uint16 each), then the zero-terminated name at
//      its offset
//
// A record is whole when its size covers the 64 fixed bytes, its lists and
// its name with the terminating zero, and it lies inside the file; the
// reader refuses any other. Bytes after the counted records are not read.
#include "missiongen/data/LocationRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
constexpr size_t kLdbHeaderSize = 8;
constexpr size_t kLdbRecordFixedSize = 64;
constexpr size_t kLdbSquadronEntrySize = 20;
inline constexpr char kLdbMagic[] = "LDB0";
inline constexpr char kLdbRecordMagic[] = "LDBE";

// The location count of a header; false when the magic is not "LDB0".
bool readLdbHeader(const uint8_t* header, uint32_t& count);

// Appends count records read from the bytes (the file after its header).
// False at the first record that is not whole: broken is its index, and
// the records before it stay appended.
bool readLdbRecords(const uint8_t* bytes, size_t size, uint32_t count, std::vector<LocationRecord>& out,
                    uint32_t& broken);

// A whole file of the records: the name after the country ids, the fields
// the generator does not read 0. Lists and names must fit their 16-bit
// counts and offset (the caller checks).
std::string writeLdb(const std::vector<LocationRecord>& records);
} // namespace MissionGeneratorSpace
