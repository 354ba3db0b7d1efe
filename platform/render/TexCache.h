#pragma once
// The texture cache of the render back end: pages of tiles that streamed
// textures are paged into. Here it keeps its geometry and whether it is
// initialised.
#include <cstdint>

class CTexCache
{
public:
    CTexCache(int32_t entries, int32_t pageSize, int32_t tileSize, int32_t mipDown);

    bool init(int32_t flags);
    void uninit() { m_bInitialised = false; }
    // A frame's use of the cache begins and ends (written to the call log
    // as "texcache beginPeriod" / "texcache endPeriod").
    void beginPeriod();
    void endPeriod();
    uint32_t getPeriodCount() const { return m_uPeriods; }
    // Forgets every cached page (after a device reset).
    void reset() { ++m_uResets; }

    bool isInitialised() const { return m_bInitialised; }
    int32_t getEntries() const { return m_iEntries; }
    int32_t getPageSize() const { return m_iPageSize; }
    int32_t getTileSize() const { return m_iTileSize; }
    int32_t getMipDown() const { return m_iMipDown; }
    uint32_t getResetCount() const { return m_uResets; }

private:
    int32_t m_iEntries;
    int32_t m_iPageSize;
    int32_t m_iTileSize;
    int32_t m_iMipDown;
    bool m_bInitialised = false;
    uint32_t m_uResets = 0;
    uint32_t m_uPeriods = 0;
};

// The published texture cache; null until the game publishes one.
extern CTexCache* g_pTexCache;
