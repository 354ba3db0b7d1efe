#include "simulation/PayloadReader.h"

#include "simulation/GameMessages.h"

#include <cstring>

namespace SimulationSystem
{
bool CPayloadReader::take(void* out, size_t n)
{
    if (!m_bOk || n > remaining())
    {
        m_bOk = false;
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, m_pData + m_uPos, n);
    m_uPos += n;
    return true;
}

uint8_t CPayloadReader::u8()
{
    uint8_t v;
    take(&v, 1);
    return v;
}

uint16_t CPayloadReader::u16()
{
    uint8_t b[2];
    take(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t CPayloadReader::u32()
{
    uint8_t b[4];
    take(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

float CPayloadReader::f32()
{
    const uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

double CPayloadReader::f64()
{
    const uint64_t low = u32();
    const uint64_t high = u32();
    const uint64_t bits = low | high << 32;
    double v;
    std::memcpy(&v, &bits, sizeof(v));
    return m_bOk ? v : 0.0;
}

void CPayloadReader::skip(size_t n)
{
    if (!m_bOk || n > remaining())
        m_bOk = false;
    else
        m_uPos += n;
}

std::string CPayloadReader::text(size_t maxLength)
{
    if (!m_bOk || remaining() == 0)
        return {};
    const char* start = reinterpret_cast<const char*>(m_pData + m_uPos);
    const size_t length = strnlen(start, remaining());
    m_uPos += length < remaining() ? length + 1 : length;
    return std::string(start, length < maxLength ? length : maxLength);
}

std::string CPayloadReader::restText()
{
    return text();
}

bool readDateMessage(int32_t kind, const void* data, int32_t size, SMissionDateMessage& date)
{
    if (kind != OUT_MSG_DATE || size < 0)
        return false;
    CPayloadReader in(data, static_cast<size_t>(size));
    SMissionDateMessage read;
    read.year = in.f32();
    read.month = in.f32();
    read.day = in.f32();
    read.hour = in.f32();
    read.minute = in.f32();
    read.second = in.f32();
    if (!in.ok())
        return false;
    date = read;
    return true;
}
} // namespace SimulationSystem
