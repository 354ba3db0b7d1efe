#include "platform/common/Coder.h"

#include <algorithm>
#include <cstring>

namespace
{
// The own buffer stops growing here: a runaway writer fails instead of
// taking all memory.
constexpr uint64_t MAX_OWN_BYTES = 64u << 20;

int significantBits(uint32_t value)
{
    int bits = 1;
    while (bits < 32 && (value >> bits) != 0)
        ++bits;
    return bits;
}
} // namespace

bool CCoder::open(void* buffer, uint32_t size)
{
    m_bOpen = false;
    m_bFailed = false;
    m_uPos = 0;
    m_uHigh = 0;
    m_own.clear();
    m_pBuffer = static_cast<uint8_t*>(buffer);
    if (buffer)
    {
        if (size == 0)
            return false;
        m_uLimit = static_cast<uint64_t>(size) * 8;
    }
    else
    {
        m_uLimit = 0;
        m_own.reserve(std::min<uint64_t>(size, MAX_OWN_BYTES));
    }
    m_bOpen = true;
    return true;
}

void CCoder::close()
{
    m_bOpen = false;
}

uint8_t* CCoder::bytes()
{
    return m_pBuffer ? m_pBuffer : m_own.data();
}

const uint8_t* CCoder::getData() const
{
    return m_pBuffer ? m_pBuffer : m_own.data();
}

uint32_t CCoder::getData(void* buffer, uint32_t max) const
{
    const uint32_t count = std::min(getDataSize(), max);
    if (buffer && count > 0)
        std::memcpy(buffer, getData(), count);
    return buffer ? count : 0;
}

uint32_t CCoder::getDataSize() const
{
    return static_cast<uint32_t>((m_uHigh + 7) / 8);
}

bool CCoder::reserveWrite(uint64_t bits)
{
    if (!m_bOpen || m_bFailed)
    {
        m_bFailed = true;
        return false;
    }
    const uint64_t end = m_uPos + bits;
    if (m_pBuffer)
    {
        if (end > m_uLimit)
        {
            m_bFailed = true;
            return false;
        }
        return true;
    }
    const uint64_t needBytes = (end + 7) / 8;
    if (needBytes > MAX_OWN_BYTES)
    {
        m_bFailed = true;
        return false;
    }
    if (needBytes > m_own.size())
        m_own.resize(static_cast<size_t>(needBytes), 0);
    return true;
}

bool CCoder::reserveRead(uint64_t bits)
{
    const uint64_t limit = m_pBuffer ? m_uLimit : static_cast<uint64_t>(m_own.size()) * 8;
    if (!m_bOpen || m_bFailed || m_uPos + bits > limit)
    {
        m_bFailed = true;
        return false;
    }
    return true;
}

void CCoder::putBits(uint32_t value, int bits)
{
    uint8_t* data = bytes();
    for (int i = 0; i < bits; ++i, ++m_uPos)
    {
        const uint8_t mask = static_cast<uint8_t>(1u << (m_uPos & 7));
        uint8_t& byte = data[m_uPos >> 3];
        if ((value >> i) & 1u)
            byte = static_cast<uint8_t>(byte | mask);
        else
            byte = static_cast<uint8_t>(byte & ~mask);
    }
    m_uHigh = std::max(m_uHigh, m_uPos);
}

uint32_t CCoder::takeBits(int bits)
{
    const uint8_t* data = bytes();
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i, ++m_uPos)
        if ((data[m_uPos >> 3] >> (m_uPos & 7)) & 1u)
            value |= 1u << i;
    m_uHigh = std::max(m_uHigh, m_uPos);
    return value;
}

bool CCoder::writeBit(bool bit)
{
    if (!reserveWrite(1))
        return false;
    putBits(bit ? 1u : 0u, 1);
    return true;
}

bool CCoder::readBit()
{
    if (!reserveRead(1))
        return false;
    return takeBits(1) != 0;
}

bool CCoder::writeValue(uint32_t value, int bits)
{
    if (bits < 0 || bits > 32 || (bits < 32 && (value >> bits) != 0))
    {
        m_bFailed = true;
        return false;
    }
    if (!reserveWrite(static_cast<uint64_t>(bits)))
        return false;
    putBits(value, bits);
    return true;
}

uint32_t CCoder::readValue(int bits)
{
    if (bits < 0 || bits > 32)
    {
        m_bFailed = true;
        return 0;
    }
    if (!reserveRead(static_cast<uint64_t>(bits)))
        return 0;
    return takeBits(bits);
}

bool CCoder::write(uint32_t value, int code)
{
    if (code < 0 || code > 5)
    {
        m_bFailed = true;
        return false;
    }
    const int maxBits = 1 << code;
    const int bits = significantBits(value);
    if (bits > maxBits)
    {
        m_bFailed = true;
        return false;
    }
    if (!reserveWrite(static_cast<uint64_t>(code + bits)))
        return false;
    putBits(static_cast<uint32_t>(bits - 1), code);
    putBits(value, bits);
    return true;
}

bool CCoder::read(uint32_t* value, int code)
{
    uint32_t result = 0;
    bool ok = false;
    if (code < 0 || code > 5)
        m_bFailed = true;
    else if (reserveRead(static_cast<uint64_t>(code)))
    {
        const uint64_t start = m_uPos;
        const int bits = static_cast<int>(takeBits(code)) + 1;
        if (reserveRead(static_cast<uint64_t>(bits)))
        {
            result = takeBits(bits);
            ok = true;
        }
        else
            m_uPos = start;
    }
    if (value)
        *value = result;
    return ok;
}

uint32_t CCoder::read(int code)
{
    uint32_t value = 0;
    read(&value, code);
    return value;
}

bool CCoder::writeSigned(int32_t value, int code)
{
    const bool negative = value < 0;
    const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    if (code < 0 || code > 5 || significantBits(magnitude) > (1 << code))
    {
        m_bFailed = true;
        return false;
    }
    if (!reserveWrite(static_cast<uint64_t>(1 + code + significantBits(magnitude))))
        return false;
    putBits(negative ? 1u : 0u, 1);
    return write(magnitude, code);
}

bool CCoder::readSigned(int32_t* value, int code)
{
    int32_t result = 0;
    const bool negative = readBit();
    uint32_t magnitude = 0;
    const bool ok = !m_bFailed && read(&magnitude, code);
    if (ok)
        result = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    if (value)
        *value = result;
    return ok;
}
