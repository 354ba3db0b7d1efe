/*
 * Serves whole files through handles: open finds the file and reserves a block by its size,
 * getData fills the block on first use, and close takes the entry out and returns the block to the
 * pool. A pointer from getData is good only until its handle is closed, because a later open may
 * fill the same block with another file. The entry mutex guards the slots and the reading, the
 * pool mutex the block lists; open and close take them one after the other.
 */
#include "ui/PackResources.h"

#include "platform/common/Packages.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Module.h"

#include <algorithm>
#include <cstdio>

// Takes no lock, so no other thread may still be using the object. Blocks of handles that were
// never closed are in the inUse lists and are freed here too.
CPackResources::~CPackResources()
{
    m_entries.clear();
    for (SSizeClass& sizeClass : m_classes)
    {
        for (uint8_t* block : sizeClass.inUse)
            delete[] block;
        for (uint8_t* block : sizeClass.free)
            delete[] block;
    }
}

int CPackResources::sizeClassFor(uint32_t size)
{
    // Also keeps the doubling below within 32 bits: for UINT32_MAX, which open passes for an
    // unknown size, blockSize would wrap round to 0 and the loop would never end.
    if (size > LARGEST_BLOCK)
        return -1;
    int k = 0;
    // Sizes 0 to 3125000 give class 0, 3125001 gives 1 and 25000000, the largest block, gives 3.
    for (uint32_t blockSize = SMALLEST_BLOCK; blockSize < size; blockSize *= 2)
        ++k;
    return k;
}

uint8_t* CPackResources::takeBlock(uint32_t size, int& sizeClass)
{
    sizeClass = sizeClassFor(size);
    if (sizeClass < 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_poolMutex);
    SSizeClass& pool = m_classes[sizeClass];
    uint8_t* block = nullptr;
    if (!pool.free.empty())
    {
        block = pool.free.back(); // the most recently freed
        pool.free.pop_back();
    }
    else
        block = new uint8_t[static_cast<size_t>(SMALLEST_BLOCK) << sizeClass];
    // The block is listed as in use before it is handed out, as giveBack accepts only blocks it
    // finds there. Its bytes are not cleared.
    pool.inUse.push_back(block);
    return block;
}

void CPackResources::giveBack(uint8_t* block, int sizeClass)
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    SSizeClass& pool = m_classes[sizeClass];
    const auto found = std::find(pool.inUse.begin(), pool.inUse.end(), block);
    // A block that is not in use is ignored, so it cannot enter the free list twice and be given
    // to two entries.
    if (found == pool.inUse.end())
        return;
    // Added before the erase: should push_back throw, the block is still listed as in use and the
    // destructor frees it.
    pool.free.push_back(block);
    pool.inUse.erase(found);
}

CPackResources::SEntry* CPackResources::entryOf(uint32_t handle) const
{
    // Handle 0 means no resource. The slot of a closed handle may still be in the list, but it is
    // empty and gives null as well.
    if (handle == 0 || handle > m_entries.size())
        return nullptr;
    return m_entries[handle - 1].get();
}

bool CPackResources::exists(const char* path)
{
    if (!path)
        return false;
    return PACKMAN->exists(path) || PathFileExistsA(path);
}

uint32_t CPackResources::open(const char* path)
{
    if (!path)
        return 0;
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    if (!file)
        return 0;
    // An unknown size (beyond 2 GiB) is too large all the same.
    const uint32_t size = file->size() < 0 ? UINT32_MAX : static_cast<uint32_t>(file->size());
    int sizeClass = 0;
    uint8_t* block = takeBlock(size, sizeClass);
    if (!block)
    {
        char text[1024];
        // An unknown size shows as -1 after the cast. A long path is cut to fit the buffer.
        std::snprintf(text, sizeof(text), "Too large resource '%s': %i bytes (MAX %i)", path,
                      static_cast<int>(size), static_cast<int>(LARGEST_BLOCK));
        MessageBoxA(nullptr, text, nullptr, MB_OK);
        return 0;
    }
    auto entry = std::make_unique<SEntry>();
    entry->path = path;
    entry->file = std::move(file);
    entry->size = size;
    entry->sizeClass = sizeClass;
    entry->block = block;

    std::lock_guard<std::mutex> lock(m_entryMutex);
    // With handles 1, 2 and 3 open, closing 1 makes the next open return 1 again, so a handle must
    // not be used after its close.
    const auto slot = std::find(m_entries.begin(), m_entries.end(), nullptr);
    if (slot != m_entries.end())
    {
        *slot = std::move(entry);
        return static_cast<uint32_t>(slot - m_entries.begin()) + 1;
    }
    m_entries.push_back(std::move(entry));
    return static_cast<uint32_t>(m_entries.size());
}

void CPackResources::close(uint32_t handle)
{
    std::unique_ptr<SEntry> entry;
    {
        std::lock_guard<std::mutex> lock(m_entryMutex);
        if (!entryOf(handle))
            return;
        // Moved out under the lock, so no other thread can find the entry while its file and block
        // are released below.
        entry = std::move(m_entries[handle - 1]);
        // Only empty slots at the end are dropped; the others keep their index, and with it their
        // handle. Of three slots, closing 2 keeps all three, and closing 3 then leaves one.
        while (!m_entries.empty() && !m_entries.back())
            m_entries.pop_back();
    }
    // Outside the entry mutex: the pool has its own.
    entry->file.reset();
    giveBack(entry->block, entry->sizeClass);
}

const void* CPackResources::getData(uint32_t handle)
{
    // Held during the read as well, so two threads cannot fill the same block; calls for other
    // handles wait meanwhile.
    std::lock_guard<std::mutex> lock(m_entryMutex);
    SEntry* entry = entryOf(handle);
    if (!entry)
        return nullptr;
    if (!entry->loaded)
    {
        // A short read leaves the rest of the block as it was.
        uint32_t done = 0;
        // A read may return fewer bytes than asked for, so it goes on until the size is reached or
        // a read gives nothing or an error.
        while (done < entry->size)
        {
            const int32_t read = entry->file->read(entry->block + done, static_cast<int32_t>(entry->size - done));
            if (read <= 0)
                break;
            done += static_cast<uint32_t>(read);
        }
        // Set after a short read too, so later calls return the block without trying again.
        entry->loaded = true;
        ++m_uReads;
    }
    return entry->block;
}

uint32_t CPackResources::getSize(uint32_t handle)
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    const SEntry* entry = entryOf(handle);
    return entry ? entry->size : 0;
}

size_t CPackResources::getBlocksInUse(int sizeClass) const
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    return sizeClass >= 0 && sizeClass < SIZE_CLASSES ? m_classes[sizeClass].inUse.size() : 0;
}

size_t CPackResources::getFreeBlocks(int sizeClass) const
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    return sizeClass >= 0 && sizeClass < SIZE_CLASSES ? m_classes[sizeClass].free.size() : 0;
}

// Counts closed slots that lie before an open one, so it can exceed the number of open handles.
size_t CPackResources::getSlotCount() const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    return m_entries.size();
}

int CPackResources::getSizeClass(uint32_t handle) const
{
    std::lock_guard<std::mutex> lock(m_entryMutex);
    const SEntry* entry = entryOf(handle);
    return entry ? entry->sizeClass : -1;
}
