/*
 * Loads an overlay into one buffer, checks it once and then edits it in place. open() reads the
 * header and the rest of the file, and checkRecord() walks the whole tree before other code
 * follows its offsets. renumberIds() and pruneOutside() write through LgbRecord views into that
 * same buffer, so they must run after open() and before build() for the built objects to show
 * their changes. Without data neither has a tree to touch.
 */
#include "missiongen/overlay/LgbOverlay.h"

#include <cstring>
#include <new>

#include "missiongen/base/GeneratorLog.h"
#include "platform/common/Packages.h"
#include "platform/net/LittleEndian.h"

namespace MissionGeneratorSpace
{
namespace
{
uint16_t readU16(const uint8_t* at) { return LittleEndian::read<uint16_t>(at); }
uint32_t readU32(const uint8_t* at) { return LittleEndian::read<uint32_t>(at); }

// Whether a zero byte ends a text inside [at, at + length).
bool endsInside(const uint8_t* at, size_t length) { return std::memchr(at, 0, length) != nullptr; }

struct PackageFileCloser
{
    void operator()(CPackageFile* file) const { delete file; }
};
} // namespace

// Drops the buffer, so that hasData() turns false, and returns false so that open() can end with
// it. The header is left alone and may still hold what was read from a refused file.
bool LgbOverlay::fail()
{
    m_data.reset();
    m_uSize = 0;
    return false;
}

bool LgbOverlay::open(const std::string& path)
{
    m_header = LgbHeader{};
    std::unique_ptr<CPackageFile, PackageFileCloser> file(PACKMAN->open(path));
    if (!file)
    {
        mgen_Log("[overlay]: failed to open file '%s'\n", path.c_str());
        return fail();
    }
    uint8_t header[HEADER_SIZE];
    if (file->read(header, HEADER_SIZE) != static_cast<int32_t>(HEADER_SIZE))
    {
        mgen_Log("[overlay]: failed to read file header\n");
        return fail();
    }
    m_header.magic = readU32(header);
    m_header.setCount = readU32(header + 4);
    m_header.reserved = readU32(header + 8);
    m_header.firstId = static_cast<int32_t>(readU32(header + 12));
    m_header.lastId = static_cast<int32_t>(readU32(header + 16));
    if (m_header.magic != MAGIC)
    {
        mgen_Log("[overlay]: inicorrect lgb header magic\n");
        return fail();
    }
    // Called for its effect only: the previous overlay's buffer goes before the new one is
    // allocated.
    fail();
    // The data must hold at least the root record's fixed fields, and the
    // whole tree must lie inside it.
    const int32_t fileSize = file->size();
    // Compared as signed numbers, so a negative size fails too. At least 20 + 40 = 60 bytes are
    // needed, which also keeps the subtraction below from wrapping.
    const bool sized = fileSize >= static_cast<int32_t>(HEADER_SIZE + LgbRecord::NAME);
    const size_t size = sized ? static_cast<size_t>(fileSize) - HEADER_SIZE : 0;
    if (sized)
    {
        m_data.reset(new (std::nothrow) uint8_t[size]);
        m_uSize = size;
    }
    // The order matters: the buffer must exist before the read and be filled before checkRecord()
    // looks into it.
    if (!sized || !m_data || file->read(m_data.get(), static_cast<int32_t>(size)) != static_cast<int32_t>(size) ||
        !checkRecord(0, size, 0))
    {
        mgen_Log("[locman]: failed to read lgb data\n");
        return fail();
    }
    mgen_Log("[locman]: loaded %d sets\n", static_cast<int>(m_header.setCount));
    return true;
}

// Needs at <= end, since end - at is unsigned. The root has depth 0, and the depth limit bounds
// the recursion on a deeply nested file.
bool LgbOverlay::checkRecord(size_t at, size_t end, int depth) const
{
    if (depth > MAX_DEPTH || end - at < LgbRecord::NAME)
        return false;
    const uint8_t* record = m_data.get() + at;
    const size_t size = readU32(record + LgbRecord::RECORD_SIZE);
    if (size < LgbRecord::NAME || size > end - at)
        return false;
    const size_t nameArea = readU16(record + LgbRecord::NAME_AREA);
    // An empty name still needs an area of one byte for its zero; an area of length 0 is refused.
    if (nameArea > size - LgbRecord::NAME || !endsInside(record + LgbRecord::NAME, nameArea))
        return false;
    size_t entry = LgbRecord::NAME + nameArea;
    for (uint16_t i = 0, count = readU16(record + LgbRecord::PROPERTY_COUNT); i < count; ++i)
    {
        // entry never passes size, because the test below bounds both text areas, so this
        // subtraction cannot wrap.
        if (size - entry < LgbRecord::ENTRY_NAME)
            return false;
        const size_t names = readU16(record + entry + LgbRecord::ENTRY_NAME_AREA);
        const size_t values = readU16(record + entry + LgbRecord::ENTRY_VALUE_AREA);
        const size_t texts = entry + LgbRecord::ENTRY_NAME;
        if (names + values > size - texts || !endsInside(record + texts, names) ||
            !endsInside(record + texts + names, values))
            return false;
        entry = texts + names + values;
    }
    const uint16_t children = readU16(record + LgbRecord::CHILD_COUNT);
    if (children == 0)
        return true;
    // Children lie after the record's own fields and properties, so each is
    // smaller than its parent, a walk always ends and writing a record's
    // fields never touches another's texts.
    size_t child = readU32(record + LgbRecord::FIRST_CHILD);
    // With a name area of 8 and one property with areas of 4 and 4, entry ends at 40 + 8 + 8 + 4 +
    // 4 = 64, so the first child may start at 64 or later.
    if (child < entry || child > size)
        return false;
    for (uint16_t i = 0; i < children; ++i)
    {
        if (!checkRecord(at + child, at + size, depth + 1))
            return false;
        // The child just checked fits in what was left, so child stays <= size for the next round.
        child += readU32(record + child + LgbRecord::RECORD_SIZE);
    }
    return true;
}

// With first id 100, last id 149 and base 1000 the shift is 900: id 120 becomes 1020 and 1050 is
// returned. The sums are unsigned because signed overflow would be undefined. The header keeps the
// file's ids, so call this once per open().
int32_t LgbOverlay::renumberIds(int32_t base)
{
    const int32_t shift = static_cast<int32_t>(static_cast<uint32_t>(base) - static_cast<uint32_t>(m_header.firstId));
    if (m_data)
    {
        LgbRecord top = root();
        renumber(top, shift);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(m_header.lastId) + static_cast<uint32_t>(shift) + 1u);
}

void LgbOverlay::renumber(LgbRecord& record, int32_t shift)
{
    if (record.id() != 0)
        record.setId(static_cast<int32_t>(static_cast<uint32_t>(record.id()) + static_cast<uint32_t>(shift)));
    record.forEachChild([&](LgbRecord& child) { renumber(child, shift); });
}

void LgbOverlay::pruneOutside(float x, float y, float z, float radius)
{
    if (!m_data)
        return;
    LgbRecord top = root();
    prune(top, nullptr, x, y, z, radius * radius);
}

void LgbOverlay::prune(LgbRecord& record, LgbRecord* parent, float x, float y, float z, float r2)
{
    auto switchOff = [&] {
        record.setEnabled(0);
        if (parent)
            parent->lowerEnabledChildren();
    };
    if (record.hasPosition())
    {
        const float dx = record.x() - x;
        const float dy = record.y() - y;
        const float dz = record.z() - z;
        // Squared distances spare a square root. A record exactly on the radius stays: offsets 6,
        // 8, 0 give 100, which is not above 10 * 10.
        if (dx * dx + dy * dy + dz * dz > r2)
            switchOff();
    }
    // Children go first, since each one switched off lowers the counter tested next. The test on
    // childCount() keeps leaves, whose counter may be 0 anyway, from being switched off.
    record.forEachChild([&](LgbRecord& child) { prune(child, &record, x, y, z, r2); });
    if (record.enabledChildren() == 0 && record.childCount() != 0)
        switchOff();
}
} // namespace MissionGeneratorSpace
