/*
 * Packs numbered records into one byte array while a single reader empties a second one, so
 * posting never waits for a record to be decoded. postMessage and the swap in nextMessage run
 * under m_mutex; decoding touches the read side without it, which holds only while one thread
 * reads. A null from nextMessage ends a drain, and that same call may have just handed new records
 * to the next drain.
 */
#include "base/ThreadBuffer.h"

#include <OpenThreads/ScopedLock>

#include <cstring>
#include <new>
#include <utility>

namespace
{
void writeU16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void writeU32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t readU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t readU32(const uint8_t* p)
{
    // Each byte is widened before its shift: as a promoted int, a top byte of 0x80 or more would
    // run into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string insertError(uint32_t id, uint32_t length)
{
    return "Can`t insert message [" + std::to_string(id) + "], exceeded buffer deptht [" +
           std::to_string(length) + "]!";
}
} // namespace

CThreadBuffer::CThreadBuffer(uint16_t capacity) : m_uCapacity(capacity)
{
    m_pWrite = new (std::nothrow) uint8_t[capacity];
    m_pRead = new (std::nothrow) uint8_t[capacity];
    if (!m_pWrite || !m_pRead)
    {
        delete[] m_pWrite;
        delete[] m_pRead;
        m_pWrite = m_pRead = nullptr;
        // A buffer without storage accepts nothing and yields nothing.
        m_uCapacity = 0;
        m_sError = "Can`t create buffer!";
    }
}

CThreadBuffer::~CThreadBuffer()
{
    delete[] m_pWrite;
    delete[] m_pRead;
}

bool CThreadBuffer::postMessage(uint32_t id, uint32_t length, const void* data)
{
    {
        OpenThreads::ScopedLock<OpenThreads::Mutex> lock(m_mutex);
        // Without storage the call fails before touching m_sError, so the creation error stays
        // readable.
        if (!m_pWrite)
            return false;
        // 64-bit sum: a length near 2^32 must not wrap into a small record. A
        // payload above MAX_PAYLOAD has no 16-bit total length and is refused
        // like one that does not fit.
        const uint64_t total = uint64_t(length) + RECORD_HEADER;
        // The offset never exceeds the capacity, so the difference cannot go negative. With
        // capacity 100 and offset 80, a payload of 14 makes total 20 and fits exactly; 15 is
        // refused.
        const bool fits = length <= MAX_PAYLOAD && total <= uint64_t(m_uCapacity - m_uWriteOffset);
        if (!fits || (length > 0 && !data))
        {
            m_sError = insertError(id, length);
            return false;
        }
        uint8_t* record = m_pWrite + m_uWriteOffset;
        writeU16(record, static_cast<uint16_t>(total));
        writeU32(record + 2, id);
        if (length > 0)
            std::memcpy(record + RECORD_HEADER, data, length);
        m_uWriteOffset = static_cast<uint16_t>(m_uWriteOffset + total);
        m_uWriteCount.store(static_cast<uint16_t>(m_uWriteCount.load() + 1));
    }
    OpenThreads::ScopedLock<OpenThreads::Mutex> wake(m_wakeMutex);
    m_wakeUp.signal();
    return true;
}

const CThreadBuffer::SMessage* CThreadBuffer::nextMessage()
{
    const uint16_t pending = m_uReadCount.load();
    if (pending > 0)
    {
        m_uReadCount.store(static_cast<uint16_t>(pending - 1));
        const uint8_t* record = m_pRead + m_uReadOffset;
        const uint16_t total = readU16(record);
        m_current.uId = readU32(record + 2);
        m_current.pData = record + RECORD_HEADER;
        m_current.pEnd = record + total;
        m_uReadOffset = static_cast<uint16_t>(m_uReadOffset + total);
        return &m_current;
    }

    OpenThreads::ScopedLock<OpenThreads::Mutex> lock(m_mutex);
    std::swap(m_pWrite, m_pRead);
    // The read count is set before the write count is cleared. isEmpty looks at the write count
    // first, so it cannot see both as 0 while a swap is carrying records across.
    m_uReadCount.store(m_uWriteCount.load());
    m_uWriteCount.store(0);
    m_uWriteOffset = 0;
    m_uReadOffset = 0;
    return nullptr;
}

bool CThreadBuffer::isEmpty() const
{
    return m_uWriteCount.load() == 0 && m_uReadCount.load() == 0;
}

bool CThreadBuffer::isWriteEmpty() const
{
    return m_uWriteCount.load() == 0;
}

uint16_t CThreadBuffer::freeSpace()
{
    OpenThreads::ScopedLock<OpenThreads::Mutex> lock(m_mutex);
    const uint32_t free = uint32_t(m_uCapacity) - m_uWriteOffset;
    // With 20 bytes free the answer is 14. At exactly 6 it is 0, though a record with an empty
    // payload would still fit.
    return free > RECORD_HEADER ? static_cast<uint16_t>(free - RECORD_HEADER) : 0;
}

std::string CThreadBuffer::getErrorText()
{
    OpenThreads::ScopedLock<OpenThreads::Mutex> lock(m_mutex);
    return m_sError;
}
