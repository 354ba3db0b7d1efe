#pragma once
// The two template layers of the spatial grid: CSpaceCellsDB, a store of
// items per cell in the space database's byte buffer, and CCells, the
// geometry of a uniform grid over it.
//
// Buffer layout: the first cell-count bytes hold the item count of each cell
// (0 to the largest count value), so an empty cell costs one byte and its
// offset entry. The items of a cell lie together in one chunk further up the
// buffer (chunks begin on a 16-byte boundary), in the order in which they were added (minus removals); the
// cell's offset entry is the chunk's byte position (0 for none) with the
// chunk's size class in its top two bits. A chunk holds 4, 16, 64 or 256
// items; a full chunk moves into one of the next size, an emptied one
// returns to the free list of its size, whose links are the first four bytes
// of each free chunk. The buffer stays below 1 GiB. A change therefore touches one cell's
// chunk only, never the cells after it.
#include "platform/common/SpaceDB.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace SimulationSystem
{
template <class TItem, class TCount>
class CSpaceCellsDB : public CSpaceDB
{
    static_assert(sizeof(TItem) == 4, "items are 4 bytes");

public:
    static constexpr int32_t kMaxCount = std::numeric_limits<TCount>::max();
    static constexpr int32_t kClassCount = 4;

    CSpaceCellsDB() = default;
    ~CSpaceCellsDB() override { std::free(m_pOffsets); }

    void close() override
    {
        std::lock_guard<std::recursive_mutex> lock(getMX());
        CSpaceDB::close();
        dropCells();
    }

    // Removes the index-th item of the cell, keeping the order of the rest.
    virtual bool removeItem(int32_t cell, int32_t index)
    {
        std::lock_guard<std::recursive_mutex> lock(getMX());
        if (cell < 0 || cell >= m_iCellCount)
            return false;
        const int32_t count = m_pData[cell];
        if (index < 0 || index >= count)
            return false;
        TItem* items = chunkItems(cell);
        std::memmove(items + index, items + index + 1, static_cast<size_t>(count - index - 1) * sizeof(TItem));
        m_pData[cell] = static_cast<uint8_t>(count - 1);
        m_iUsedBytes -= 4;
        if (count == 1)
        {
            releaseChunk(chunkOf(cell), classOfCell(cell));
            m_pOffsets[cell] = 0;
        }
        return true;
    }

    // Appends the item to the cell; false when the cell is full or the
    // buffer cannot grow.
    virtual bool addItem(int32_t cell, const TItem* item)
    {
        std::lock_guard<std::recursive_mutex> lock(getMX());
        if (cell < 0 || cell >= m_iCellCount || !item)
            return false;
        const int32_t count = m_pData[cell];
        if (count >= kMaxCount)
            return false;
        if (count == 0 || classItems(classOfCell(cell)) == count)
        {
            const int32_t sizeClass = count == 0 ? 0 : classOfCell(cell) + 1;
            const int32_t chunk = takeChunk(sizeClass);
            if (chunk == 0)
                return false;
            if (count > 0)
            {
                std::memcpy(m_pData + chunk, m_pData + chunkOf(cell), static_cast<size_t>(count) * sizeof(TItem));
                releaseChunk(chunkOf(cell), classOfCell(cell));
            }
            m_pOffsets[cell] = static_cast<int32_t>(static_cast<uint32_t>(chunk) | static_cast<uint32_t>(sizeClass) << 30);
        }
        std::memcpy(m_pData + chunkOf(cell) + count * 4, item, sizeof(TItem));
        m_pData[cell] = static_cast<uint8_t>(count + 1);
        m_iUsedBytes += 4;
        return true;
    }

    // A store of cellCount empty cells with room for itemCapacity items.
    virtual bool create(int32_t cellCount, int32_t itemCapacity)
    {
        std::lock_guard<std::recursive_mutex> lock(getMX());
        CSpaceDB::init();
        dropCells();
        if (cellCount < 0 || itemCapacity < 0 || int64_t(cellCount) + 16 + 4 * int64_t(itemCapacity) > kBufferLimit)
            return false;
        // The chunks begin on a 16-byte boundary after the counts.
        const int32_t chunks = (cellCount + 15) & ~15;
        if (!allocData(int64_t(chunks) + 4 * int64_t(itemCapacity)))
            return false;
        if (m_pData)
            std::memset(m_pData, 0, static_cast<size_t>(m_iDataSize));
        m_pOffsets = static_cast<int32_t*>(std::calloc(static_cast<size_t>(cellCount > 0 ? cellCount : 1), sizeof(int32_t)));
        if (!m_pOffsets)
        {
            CSpaceDB::close();
            return false;
        }
        m_iCellCount = cellCount;
        m_iUsedBytes = cellCount;
        m_iEnd = chunks;
        return true;
    }

    // The index-th item of the cell, or null. The pointer stays valid until
    // the next change of the store.
    virtual const TItem* getItem(int32_t cell, int32_t index)
    {
        std::lock_guard<std::recursive_mutex> lock(getMX());
        if (cell < 0 || cell >= m_iCellCount || index < 0 || index >= m_pData[cell])
            return nullptr;
        return chunkItems(cell) + index;
    }

    // The number of items of the cell; -1 for a cell outside the store.
    virtual int16_t getItemCount(int32_t cell)
    {
        std::lock_guard<std::recursive_mutex> lock(getMX());
        if (cell < 0 || cell >= m_iCellCount)
            return -1;
        return m_pData[cell];
    }

    int32_t getCellCount() const { return m_iCellCount; }
    // Cell count + 4 × the items filed.
    int32_t getUsedBytes() const { return m_iUsedBytes; }

protected:
    // Items of a chunk class: 4, 16, 64, 256.
    static int32_t classItems(int32_t sizeClass) { return 4 << (2 * sizeClass); }
    static constexpr int64_t kBufferLimit = int64_t(1) << 30;
    int32_t chunkOf(int32_t cell) const { return static_cast<int32_t>(static_cast<uint32_t>(m_pOffsets[cell]) & 0x3FFFFFFFu); }
    int32_t classOfCell(int32_t cell) const { return static_cast<int32_t>(static_cast<uint32_t>(m_pOffsets[cell]) >> 30); }
    TItem* chunkItems(int32_t cell) { return reinterpret_cast<TItem*>(m_pData + chunkOf(cell)); }

    // No cells, no chunks, empty free lists (the buffer itself is kept).
    void dropCells()
    {
        std::free(m_pOffsets);
        m_pOffsets = nullptr;
        m_iCellCount = 0;
        m_iUsedBytes = 0;
        m_iEnd = 0;
        for (int32_t& head : m_aFree)
            head = 0;
    }

    // A chunk of the class from its free list or from the end of the used
    // region; the buffer grows by a quarter of what is in use, at least by
    // the chunk. 0 when it cannot grow.
    int32_t takeChunk(int32_t sizeClass)
    {
        if (int32_t head = m_aFree[sizeClass]; head != 0)
        {
            std::memcpy(&m_aFree[sizeClass], m_pData + head, sizeof(int32_t));
            return head;
        }
        const int64_t bytes = int64_t(classItems(sizeClass)) * 4;
        if (m_iEnd + bytes > m_iDataSize)
        {
            if (m_iEnd + bytes > kBufferLimit)
                return 0;
            const int64_t grown = std::min(kBufferLimit, std::max<int64_t>(m_iEnd + bytes, int64_t(m_iDataSize) + m_iDataSize / 4));
            if (!allocData(grown))
                return 0;
        }
        const int32_t chunk = m_iEnd;
        m_iEnd += static_cast<int32_t>(bytes);
        return chunk;
    }

    void releaseChunk(int32_t chunk, int32_t sizeClass)
    {
        std::memcpy(m_pData + chunk, &m_aFree[sizeClass], sizeof(int32_t));
        m_aFree[sizeClass] = chunk;
    }

    int32_t* m_pOffsets = nullptr;
    int32_t m_iCellCount = 0;
    int32_t m_iUsedBytes = 0;

private:
    int32_t m_iEnd = 0; // first byte past the last chunk ever taken
    int32_t m_aFree[kClassCount] = {};
};

template <class TItem, class TCount>
class CCells : public CSpaceCellsDB<TItem, TCount>
{
public:
    static constexpr double kNoOrigin = 99999999.0;

    double getOriginX() const { return m_dOriginX; }
    double getOriginZ() const { return m_dOriginZ; }
    double getCellSize() const { return m_dCellSize; }
    int32_t getCellsX() const { return m_iCellsX; }
    int32_t getCellsZ() const { return m_iCellsZ; }

protected:
    double m_dOriginX = kNoOrigin;
    double m_dOriginZ = kNoOrigin;
    double m_dCellSize = 0;
    int32_t m_iCellsX = 0;
    int32_t m_iCellsZ = 0;
};
} // namespace SimulationSystem
