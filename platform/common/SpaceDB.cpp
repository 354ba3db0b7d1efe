/*
 * Manages a realloc-grown buffer, changing its pointer and size together under the recursive
 * mutex.
 */
#include "platform/common/SpaceDB.h"

#include <cstdlib>
#include <cstring>

CSpaceDB::~CSpaceDB()
{
    std::free(m_pData);
}

void CSpaceDB::init()
{
    // Not through close: a derived store's close also forgets what it has
    // set up around the buffer.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    std::free(m_pData);
    m_pData = nullptr;
    m_iDataSize = 0;
}

void CSpaceDB::close()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    std::free(m_pData);
    m_pData = nullptr;
    m_iDataSize = 0;
}

bool CSpaceDB::allocData(int64_t size)
{
    if (size < 0 || size > INT32_MAX)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // realloc with size 0 does not behave the same everywhere, so emptying goes through free.
    if (size == 0)
    {
        std::free(m_pData);
        m_pData = nullptr;
        m_iDataSize = 0;
        return true;
    }
    // On failure realloc leaves the old block in place, so the members still describe it.
    void* block = std::realloc(m_pData, static_cast<size_t>(size));
    if (!block)
        return false;
    m_pData = static_cast<uint8_t*>(block);
    // realloc does not clear new bytes: growing from 8 to 12 zeroes bytes 8 to 11.
    if (size > m_iDataSize)
        std::memset(m_pData + m_iDataSize, 0, static_cast<size_t>(size - m_iDataSize));
    m_iDataSize = static_cast<int32_t>(size);
    return true;
}
