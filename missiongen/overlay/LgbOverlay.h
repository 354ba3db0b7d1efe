#pragma once
// An overlay: a set of mission objects prepared in advance in a binary
// ".lgb" file, a tree of set records whose leaves carry named text
// properties. Loaded once per generation run, its ids moved into a free
// range of the mission's ids and the records too far from the mission's
// area switched off, all in place in the loaded buffer (the file is never
// written back).
//
// File layout (little-endian; offsets in bytes):
//   header (20 bytes): 0 magic "LGB0", 4 set count, 8 unused, 12 first id,
//     16 last id; from offset 20 the root set record.
//   set record: 4 enabled (u16, a child is built only when exactly 1),
//     6 name-area length (u16), 8 child count (u16), 10 enabled-children
//     counter (u16), 12 property count (u16), 16 record size with all its
//     descendants (u32), 20 first-child offset (u32), 24/28/32 x, y, z
//     (float; all 0: no position), 36 object id (u32, 0: none), 40 name
//     (zero-ended), then the property entries, then at the first-child
//     offset the children one after the other.
//   property entry: 4 name-area length (u16), 6 value-area length (u16),
//     8 name (zero-ended), 8 + name area: value (zero-ended); the next entry
//     follows the value area.
// Every record, entry and text must lie inside its parent record (the root
// inside the file), each zero-ended text inside its own area: an overlay
// that breaks this is refused whole when it is opened.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "missiongen/overlay/LgbRecord.h"

namespace MissionManagerSpace
{
class MissionManager;
class MissionObject;
} // namespace MissionManagerSpace

namespace MissionGeneratorSpace
{
struct LgbHeader
{
    uint32_t magic = 0;
    uint32_t setCount = 0;
    uint32_t reserved = 0;
    int32_t firstId = 0;
    int32_t lastId = 0;
};

class LgbOverlay
{
public:
    static constexpr uint32_t MAGIC = 0x3042474C; // "LGB0"
    static constexpr size_t HEADER_SIZE = 20;
    // Deepest nesting of set records an overlay may have.
    static constexpr int MAX_DEPTH = 256;

    LgbOverlay() = default;
    LgbOverlay(const LgbOverlay&) = delete;
    LgbOverlay& operator=(const LgbOverlay&) = delete;

    // Loads the file through the package manager; true when header and data
    // were read and hang together. On false the overlay holds no data.
    bool open(const std::string& path);
    // Moves every non-zero id of the tree so that the header's first id
    // becomes base; returns the first id after the moved range.
    int32_t renumberIds(int32_t base);
    // Switches off the records farther than radius from the point, and the
    // records whose children all got switched off.
    void pruneOutside(float x, float y, float z, float radius);
    // Creates the overlay's objects under the parent (LgbBuild.cpp): the
    // root whatever its enabled field says, below it the children whose
    // enabled field is exactly 1. True without doing anything when the
    // overlay holds no data; false when an argument is missing or the
    // mission refuses the root's object.
    bool build(MissionManagerSpace::MissionManager* manager, MissionManagerSpace::MissionObject* parent) const;

    bool hasData() const { return m_data != nullptr; }
    const LgbHeader& header() const { return m_header; }
    // The root set record; only while the overlay has data.
    LgbRecord root() const { return LgbRecord(m_data.get(), 0); }

private:
    bool fail();
    // Whether the record at `at` and everything below it lie inside
    // [at, end) of the data.
    bool checkRecord(size_t at, size_t end, int depth) const;
    void renumber(LgbRecord& record, int32_t shift);
    void prune(LgbRecord& record, LgbRecord* parent, float x, float y, float z, float r2);
    static bool buildRecord(const LgbRecord& record, MissionManagerSpace::MissionManager* manager,
                            MissionManagerSpace::MissionObject* parent);

    LgbHeader m_header;
    std::unique_ptr<uint8_t[]> m_data;
    size_t m_uSize = 0;
};
} // namespace MissionGeneratorSpace
