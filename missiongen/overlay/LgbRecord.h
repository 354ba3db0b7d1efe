#pragma once
// A set record of a loaded overlay, read in place in the overlay's buffer
// (all integers little-endian, fields at fixed offsets from the record's
// first byte; see LgbOverlay.h for the layout). A view is only made over a
// record the overlay has checked, so every offset it follows lies inside
// the buffer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace MissionGeneratorSpace
{
class LgbRecord
{
public:
    // Field offsets within a record.
    static constexpr size_t ENABLED = 4;
    static constexpr size_t NAME_AREA = 6;
    static constexpr size_t CHILD_COUNT = 8;
    static constexpr size_t ENABLED_CHILDREN = 10;
    static constexpr size_t PROPERTY_COUNT = 12;
    static constexpr size_t RECORD_SIZE = 16;
    static constexpr size_t FIRST_CHILD = 20;
    static constexpr size_t POSITION = 24;
    static constexpr size_t OBJECT_ID = 36;
    static constexpr size_t NAME = 40;
    // Field offsets within a property entry.
    static constexpr size_t ENTRY_NAME_AREA = 4;
    static constexpr size_t ENTRY_VALUE_AREA = 6;
    static constexpr size_t ENTRY_NAME = 8;

    LgbRecord(uint8_t* buffer, size_t at) : m_pBuffer(buffer), m_uAt(at) {}

    uint16_t enabled() const { return u16(ENABLED); }
    void setEnabled(uint16_t value) { setU16(ENABLED, value); }
    uint16_t childCount() const { return u16(CHILD_COUNT); }
    uint16_t enabledChildren() const { return u16(ENABLED_CHILDREN); }
    // Lowers the enabled-children counter by one (16-bit, as stored).
    void lowerEnabledChildren() { setU16(ENABLED_CHILDREN, static_cast<uint16_t>(enabledChildren() - 1)); }
    uint16_t propertyCount() const { return u16(PROPERTY_COUNT); }
    uint32_t size() const { return u32(RECORD_SIZE); }
    float x() const { return f32(POSITION); }
    float y() const { return f32(POSITION + 4); }
    float z() const { return f32(POSITION + 8); }
    // A record whose x, y and z are all 0 has no position.
    bool hasPosition() const { return x() != 0.0f || y() != 0.0f || z() != 0.0f; }
    int32_t id() const { return static_cast<int32_t>(u32(OBJECT_ID)); }
    void setId(int32_t id) { setU32(OBJECT_ID, static_cast<uint32_t>(id)); }
    // The name, up to its zero byte.
    std::string_view name() const { return text(m_uAt + NAME); }

    // Each property entry in order: (name, value).
    void forEachProperty(const std::function<void(std::string_view, std::string_view)>& visit) const;
    // Each child record in order.
    void forEachChild(const std::function<void(LgbRecord&)>& visit) const;

private:
    uint16_t u16(size_t field) const;
    uint32_t u32(size_t field) const;
    float f32(size_t field) const;
    void setU16(size_t field, uint16_t value);
    void setU32(size_t field, uint32_t value);
    std::string_view text(size_t at) const;

    uint8_t* m_pBuffer;
    size_t m_uAt;
};
} // namespace MissionGeneratorSpace
