#include "missiongen/overlay/LgbRecord.h"

#include <cstring>

namespace MissionGeneratorSpace
{
uint16_t LgbRecord::u16(size_t field) const
{
    const uint8_t* at = m_pBuffer + m_uAt + field;
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t LgbRecord::u32(size_t field) const
{
    const uint8_t* at = m_pBuffer + m_uAt + field;
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

float LgbRecord::f32(size_t field) const
{
    const uint32_t bits = u32(field);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void LgbRecord::setU16(size_t field, uint16_t value)
{
    uint8_t* at = m_pBuffer + m_uAt + field;
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void LgbRecord::setU32(size_t field, uint32_t value)
{
    uint8_t* at = m_pBuffer + m_uAt + field;
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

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
        const LgbRecord fields(m_pBuffer, entry);
        const size_t nameArea = fields.u16(ENTRY_NAME_AREA);
        const size_t valueArea = fields.u16(ENTRY_VALUE_AREA);
        visit(text(entry + ENTRY_NAME), text(entry + ENTRY_NAME + nameArea));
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
        child += record.size();
    }
}
} // namespace MissionGeneratorSpace
