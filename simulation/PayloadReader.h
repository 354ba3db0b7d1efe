#pragma once
// CPayloadReader: reads the fields of one message payload in order, never
// past its end. A field that does not fit leaves the reader failed; every
// later read then fails too and yields zero, so a handler reads all its
// fields first and acts only when ok(). Integers are little-endian.
#include "platform/common/AsyncMessageQueue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace SimulationSystem
{
class CPayloadReader
{
public:
    CPayloadReader(const void* data, size_t length)
        : m_pData(static_cast<const uint8_t*>(data)), m_uLength(data ? length : 0)
    {
    }
    // The data block of a message record.
    explicit CPayloadReader(const SStructMessage& message) : CPayloadReader(message.data, messageDataSize(message)) {}

    bool ok() const { return m_bOk; }
    size_t remaining() const { return m_uLength - m_uPos; }

    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint8_t u8();
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint16_t u16();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint32_t u32();
    float f32();
    double f64();
    // Skips n bytes (padding).
    void skip(size_t n);
    // A zero-terminated text: the characters before the terminator, at most
    // maxLength of them (the rest of a longer text is skipped). Without a
    // terminator the text runs to the payload's end and is taken whole.
    std::string text(size_t maxLength = SIZE_MAX);
    // The rest of the payload as characters (no terminator expected; a
    // terminator ends the text).
    std::string restText();
    // The bytes not yet read.
    const uint8_t* rest() const { return m_pData + m_uPos; }

private:
    bool take(void* out, size_t n);

    const uint8_t* m_pData;
    size_t m_uLength;
    size_t m_uPos = 0;
    bool m_bOk = true;
};
} // namespace SimulationSystem
