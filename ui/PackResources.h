#pragma once
// The renderer's resource files read whole into memory from the game's
// packages. Blocks come from a pool of four size classes (3125000 x 2^k
// bytes, k = 0..3) that keeps every block until the reader is destroyed, so
// big resources loaded again and again reuse the same memory. Handles are
// slot index + 1 in the entry list; a closed slot is taken by the next open.
// The entry mutex and the pool mutex are never held together.
#include "platform/common/Packages.h"
#include "platform/render/MemResource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>


class CPackResources : public RendAPI::IMemResource
{
public:
    static constexpr int SIZE_CLASSES = 4;
    static constexpr uint32_t SMALLEST_BLOCK = 3125000;
    static constexpr uint32_t LARGEST_BLOCK = SMALLEST_BLOCK << (SIZE_CLASSES - 1);

    CPackResources() = default;
    CPackResources(const CPackResources&) = delete;
    CPackResources& operator=(const CPackResources&) = delete;
    ~CPackResources() override;

    // Known to the package manager or a loose file on disk.
    bool exists(const char* path) override;
    // 0 when the file cannot be opened or is larger than the largest block
    // (that one is reported in a message box).
    uint32_t open(const char* path) override;
    void close(uint32_t handle) override;
    // Read into the block on the first request.
    const void* getData(uint32_t handle) override;
    uint32_t getSize(uint32_t handle) override;

    // The size class a size needs, -1 beyond the largest block.
    static int sizeClassFor(uint32_t size);
    // What the pool and the entry list hold (tests and diagnostics).
    size_t getBlocksInUse(int sizeClass) const;
    size_t getFreeBlocks(int sizeClass) const;
    size_t getSlotCount() const;
    int getSizeClass(uint32_t handle) const;
    // How many times a resource's bytes were read from its file.
    uint32_t getReadCount() const { return m_uReads; }

private:
    struct SEntry
    {
        std::string path;
        std::unique_ptr<CPackageFile> file;
        uint32_t size = 0;
        int sizeClass = 0;
        uint8_t* block = nullptr;
        bool loaded = false;
    };
    struct SSizeClass
    {
        std::vector<uint8_t*> inUse;
        std::vector<uint8_t*> free;
    };

    uint8_t* takeBlock(uint32_t size, int& sizeClass);
    void giveBack(uint8_t* block, int sizeClass);
    // The entry of a handle, null when the handle is not open; entry mutex
    // held by the caller.
    SEntry* entryOf(uint32_t handle) const;

    mutable std::mutex m_poolMutex;
    SSizeClass m_classes[SIZE_CLASSES];
    mutable std::mutex m_entryMutex;
    std::vector<std::unique_ptr<SEntry>> m_entries;
    uint32_t m_uReads = 0;
};
