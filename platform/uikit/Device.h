#pragma once
// The engine's render device as the UI kit and the UI thread see it: the
// device's thread-id record, the size of the bound render target and the
// swap chain the UI thread presents. Nothing is drawn; presenting succeeds
// unless a test switches it to fail.
#include <atomic>
#include <cstdint>
#include <mutex>

namespace render
{
// Result codes of present.
constexpr int32_t PRESENT_OK = 0;
constexpr int32_t PRESENT_DEVICE_REMOVED = -1;

// Keys of the device's private data.
struct SGuid
{
    uint32_t a;
    uint16_t b, c;
    uint8_t d[8];
    bool operator==(const SGuid&) const = default;
};

class CDevice
{
public:
    // Private data is stored per key, up to 16 bytes; false for a larger
    // size or an unknown key on reading.
    bool setPrivateData(const SGuid& key, uint32_t size, const void* data);
    bool getPrivateData(const SGuid& key, uint32_t size, void* data) const;
    // The immediate context the kit draws on (an opaque handle here).
    void* getImmediateContext() { return this; }
    // Size of the render target bound on the immediate context.
    void setRenderTargetSize(int width, int height);
    int getRenderTargetWidth() const { return m_iWidth; }
    int getRenderTargetHeight() const { return m_iHeight; }

private:
    static constexpr int MAX_KEYS = 8;
    struct SEntry
    {
        SGuid key;
        uint32_t size;
        uint8_t data[16];
    };
    mutable std::mutex m_mutex;
    SEntry m_entries[MAX_KEYS] = {};
    int m_iCount = 0;
    std::atomic<int> m_iWidth{1024};
    std::atomic<int> m_iHeight{768};
};

class CSwapChain
{
public:
    int32_t present(uint32_t syncInterval, uint32_t flags);
    // Test switch: every present from now on fails.
    void setPresentFails(bool fails) { m_bFails = fails; }
    uint32_t getPresentCount() const { return m_uPresents; }

private:
    std::atomic<bool> m_bFails{false};
    std::atomic<uint32_t> m_uPresents{0};
};

// The device the engine's back end exports; never null.
extern CDevice* const d3d_device;
// The back end's swap chain (it always has one here).
CSwapChain* getSwapChain();
// The key under which the device records the thread that renders on it.
extern const SGuid GUID_D3DDEVICE_THREADID;
} // namespace render
