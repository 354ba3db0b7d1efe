/*
 * Reads and writes a record's fields straight in the overlay's buffer and walks its properties and
 * children. Nothing here checks bounds: the walks rely on LgbOverlay::checkRecord() having
 * accepted the tree.
 */
#include "missiongen/overlay/LgbRecord.h"

#include "platform/net/LittleEndian.h"

#include <cstring>

namespace MissionGeneratorSpace
{
uint16_t LgbRecord::u16(size_t field) const { return LittleEndian::read<uint16_t>(m_pBuffer + m_uAt + field); }

uint32_t LgbRecord::u32(size_t field) const { return LittleEndian::read<uint32_t>(m_pBuffer + m_uAt + field); }

float LgbRecord::f32(size_t field) const { return LittleEndian::read<float>(m_pBuffer + m_uAt + field); }

void LgbRecord::setU16(size_t field, uint16_t value) { LittleEndian::write(m_pBuffer + m_uAt + field, value); }

void LgbRecord::setU32(size_t field, uint32_t value) { LittleEndian::write(m_pBuffer + m_uAt + field, value); }

// Takes an offset from the buffer's start, not from the record. The view points into the buffer
// and is valid only as long as that is.
std::string_view LgbRecord::text(size_t at) const
{
    const char* start = reinterpret_cast<const char*>(m_pBuffer + at);
    return std::string_view(start, std::strlen(start));
}

void LgbRecord::forEachProperty(const std::function<void(std::string_view, std::string_view)>& visit) const
{
    size_t entry = m_uAt + NAME + u16(NAME_AREA);
    for (uint16_t i = 0; i < propertyCount(); ++i)
    {
        // A record view laid over the entry, just to read its fields with u16().
        const LgbRecord fields(m_pBuffer, entry);
        const size_t nameArea = fields.u16(ENTRY_NAME_AREA);
        const size_t valueArea = fields.u16(ENTRY_VALUE_AREA);
        visit(text(entry + ENTRY_NAME), text(entry + ENTRY_NAME + nameArea));
        // Steps by the stored area lengths, as an area may be longer than its text.
        entry += ENTRY_NAME + nameArea + valueArea;
    }
}

void LgbRecord::forEachChild(const std::function<void(LgbRecord&)>& visit) const
{
    size_t child = m_uAt + u32(FIRST_CHILD);
    for (uint16_t i = 0; i < childCount(); ++i)
    {
        LgbRecord record(m_pBuffer, child);
        visit(record);
        // The size covers all descendants, so this lands on the next sibling.
        child += record.size();
    }
}
} // namespace MissionGeneratorSpace
