/*
 * Keeps the texture cache's geometry and logs where a period of use begins and ends.
 */
#include "platform/render/TexCache.h"

#include "platform/render/CallLog.h"

CTexCache* g_pTexCache = nullptr;

CTexCache::CTexCache(int32_t entries, int32_t pageSize, int32_t tileSize, int32_t mipDown)
    : m_iEntries(entries), m_iPageSize(pageSize), m_iTileSize(tileSize), m_iMipDown(mipDown)
{
}

// A refused geometry leaves the initialised flag as it was: tile 128 fits page 128 but not page
// 64.
bool CTexCache::init(int32_t)
{
    // A cache needs room for at least one tile per page.
    if (m_iEntries <= 0 || m_iTileSize <= 0 || m_iPageSize < m_iTileSize)
        return false;
    m_bInitialised = true;
    return true;
}

void CTexCache::beginPeriod()
{
    RendAPI::callLog().add("texcache beginPeriod");
}

void CTexCache::endPeriod()
{
    RendAPI::callLog().add("texcache endPeriod");
    ++m_uPeriods;
}
