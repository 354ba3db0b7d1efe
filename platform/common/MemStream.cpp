/*
 * Keeps bytes in a vector with one position shared by Write, Read and Seek; growth goes through
 * resize, which turns allocation exceptions into a false result.
 */
#include "platform/common/MemStream.h"

#include <cstring>
#include <new>
#include <stdexcept>

bool CMemStream::resize(size_t size)
{
    try
    {
        m_data.resize(size, 0);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    catch (const std::length_error&)
    {
        return false;
    }
}

size_t CMemStream::Write(const void* data, size_t size, size_t count)
{
    if (!data || size == 0 || count == 0)
        return 0;
    // Dividing keeps the test itself from overflowing; past it, m_uPos + size * count fits in
    // size_t.
    if (count > (SIZE_MAX - m_uPos) / size)
        return 0;
    const size_t bytes = size * count;
    if (m_uPos + bytes > m_data.size() && !resize(m_uPos + bytes))
        return 0;
    std::memcpy(m_data.data() + m_uPos, data, bytes);
    m_uPos += bytes;
    return count;
}

size_t CMemStream::Read(void* data, size_t size, size_t count)
{
    if (!data || size == 0 || count == 0 || m_uPos >= m_data.size())
        return 0;
    // Whole elements only: with 10 bytes left and size 4, available is 2 and the last 2 bytes stay
    // unread.
    const size_t available = (m_data.size() - m_uPos) / size;
    const size_t read = count < available ? count : available;
    std::memcpy(data, m_data.data() + m_uPos, read * size);
    m_uPos += read * size;
    return read;
}

size_t CMemStream::Seek(size_t position, bool grow)
{
    if (position > m_data.size())
    {
        if (!grow || !resize(position))
            position = m_data.size();
    }
    m_uPos = position;
    return m_uPos;
}

void CMemStream::Close(bool keepMemory)
{
    // clear keeps the capacity; shrink_to_fit is what asks for it to be given back.
    m_data.clear();
    if (!keepMemory)
        m_data.shrink_to_fit();
    m_uPos = 0;
}
