/*
 * Holds one device and one swap chain for the process; the device keeps a small table of private
 * data by key, guarded by a mutex. present only counts calls, failed ones included, and reports
 * the result it was switched to.
 */
#include "platform/uikit/Device.h"

#include <cstring>

namespace render
{
namespace
{
CDevice s_device;
CSwapChain s_swapChain;
} // namespace

CDevice* const d3d_device = &s_device;
const SGuid GUID_D3DDEVICE_THREADID = {0x7a3c1e52, 0x41d2, 0x4b8e, {0x9d, 0x13, 0x5e, 0x62, 0x0f, 0xa4, 0x8c, 0x21}};

CSwapChain* getSwapChain()
{
    return &s_swapChain;
}

bool CDevice::setPrivateData(const SGuid& key, uint32_t size, const void* data)
{
    if (size > sizeof(SEntry::data) || (size && !data))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    SEntry* entry = nullptr;
    for (int i = 0; i < m_iCount; ++i)
        if (m_entries[i].key == key)
            entry = &m_entries[i];
    if (!entry)
    {
        // Only a new key needs a free slot, so with all 8 taken a known key can still be
        // overwritten while a ninth is refused.
        if (m_iCount == MAX_KEYS)
            return false;
        entry = &m_entries[m_iCount++];
        entry->key = key;
    }
    entry->size = size;
    if (size)
        std::memcpy(entry->data, data, size);
    return true;
}

bool CDevice::getPrivateData(const SGuid& key, uint32_t size, void* data) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < m_iCount; ++i)
    {
        if (!(m_entries[i].key == key))
            continue;
        // The buffer may be larger than the record: a 4-byte value read with size 16 writes 4
        // bytes and leaves the rest untouched.
        if (size < m_entries[i].size || !data)
            return false;
        std::memcpy(data, m_entries[i].data, m_entries[i].size);
        return true;
    }
    return false;
}

void CDevice::setRenderTargetSize(int width, int height)
{
    m_iWidth = width;
    m_iHeight = height;
}

int32_t CSwapChain::present(uint32_t /*syncInterval*/, uint32_t /*flags*/)
{
    ++m_uPresents;
    return m_bFails ? PRESENT_DEVICE_REMOVED : PRESENT_OK;
}
} // namespace render
