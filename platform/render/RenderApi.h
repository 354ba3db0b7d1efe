#pragma once
// The render back end as the game drives it: a null renderer behind the
// render API. It keeps what it is told (size, adapter, vertical sync, the
// surfaces and effects it made) and counts frames, draws nothing and reports
// a fixed display with one adapter. The library registers with the loader
// under LIBRARY; its entry "createRenderer" makes the render API.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/render/MemResource.h"
#include "platform/win/Types.h"

namespace RendAPI
{
inline constexpr const char* LIBRARY = "render_d3d11";
inline constexpr const char* ENTRY_CREATE = "createRenderer";
// The back buffer's own depth surface, always there once initialised.
inline constexpr const char* DEFAULT_DEPTH = "DefaultDS";

// Surface formats (Direct3D numbering).
enum EFormat : uint32_t
{
    FMT_A8R8G8B8 = 21,
    FMT_D24S8 = 75,
};

// Told when the device is lost and when it is back.
class OnLostCallback
{
public:
    virtual ~OnLostCallback() = default;
    virtual void onDeviceLost() = 0;
    virtual void onDeviceRestored() = 0;
};

// What the API makes; owned by it until released.
struct SSurface
{
    std::string name;
    int32_t width;
    int32_t height;
    EFormat format;
    int32_t multisample = 0;
};
// A texture of 32-bit texels, updated from pixel arrays.
struct STexture
{
    int32_t width;
    int32_t height;
    EFormat format;
    int32_t levels;
    std::vector<uint32_t> texels;
    uint32_t updates = 0;
    uint32_t drops = 0;

    // Copies a width x height region at (x, y) from pixels (pitch in
    // pixels); false when the region leaves the texture.
    bool update(int32_t x, int32_t y, int32_t regionWidth, int32_t regionHeight, const uint32_t* pixels, int32_t pitch);
    // Lets the device forget the contents (zeroed here).
    void dropContents();
};
struct SEffect
{
    std::string path;
};

struct SDisplayMode
{
    int32_t width;
    int32_t height;
};

struct SRenderInit
{
    HWND window = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitDepth = 32;
    bool fullscreen = false;
    int32_t adapter = 0;
    int32_t multisample = 0;
    int32_t texMipDown = 0;
    bool vsync = false;
    bool debug = false;
};

class IRenderApi
{
public:
    // The one display: these modes, at this refresh rate, on one adapter.
    static constexpr int32_t ADAPTER_COUNT = 1;
    static constexpr float REFRESH_RATE = 60.0f;
    static constexpr int32_t MAX_MODES = 64;

    virtual ~IRenderApi();

    // False for a window of no size, a bit depth other than 32, an adapter
    // that does not exist or a multisample count above 8.
    virtual bool init(const SRenderInit& settings);
    bool isInitialised() const { return m_bInitialised; }
    const SRenderInit& getSettings() const { return m_Settings; }

    // Up to max modes of the adapter, smallest first; the count written.
    virtual int32_t getDisplayModes(int32_t adapter, SDisplayMode* modes, int32_t max) const;
    float getRefreshRate() const { return m_fRefreshRate; }
    void getCurrentSize(int32_t& width, int32_t& height) const;
    // Whether the output of that index drives a stereo display (never here).
    bool queryOutput(int32_t index) const;

    // The callback is told of device loss and restoration; value is the
    // callback's priority slot.
    void setLostCallback(OnLostCallback* callback, int32_t value);
    OnLostCallback* getLostCallback() const { return m_pLostCallback; }
    // Makes the device lost (a test or a driver reset); the callback is told.
    void loseDevice();
    bool isDeviceLost() const { return m_bDeviceLost; }
    // Restores a lost device and tells the callback; true when it is back.
    bool restoreDevice(OnLostCallback* callback, int32_t value);

    // An effect by file name; null for an empty name. False when releasing
    // what this API does not hold.
    SEffect* loadEffect(const char* path);
    bool releaseEffect(SEffect* effect);
    // The texture every draw has when it has none of its own (1 x 1).
    STexture* getDefaultTexture() { return &m_DefaultTexture; }
    // A texture of that size, format and level count; null when the size
    // is not positive. Made and released under the lock.
    STexture* createTexture(int32_t width, int32_t height, EFormat format, int32_t levels);
    bool releaseTexture(STexture* texture);
    // A texture file (".dds"): a 1 x 1 texture when the file exists (its
    // contents are not decoded), null when it cannot be read.
    STexture* loadTexture(const char* path);
    size_t getTextureCount() const { return m_Textures.size(); }
    // Serialises texture replacement against the render thread.
    void lock() { m_TextureMutex.lock(); }
    void unlock() { m_TextureMutex.unlock(); }

    // Surfaces by name; null when the size is not positive.
    SSurface* createRenderTarget(const char* name, int32_t width, int32_t height, EFormat format);
    SSurface* createDepthSurface(const char* name, int32_t width, int32_t height, EFormat format);
    bool releaseSurface(SSurface* surface);
    bool hasSurface(const char* name) const;
    // The surface of that name, or null.
    SSurface* findSurface(const char* name) const;
    // Frame calls: a frame begun on a target and depth surface, cleared, ended.
    void beginFrame(SSurface* target, SSurface* depth);
    void clear(uint32_t colour);
    void endFrame();

    // The season the world is drawn in ("wi", "su", ...; "" until set).
    void setSeason(const std::string& season) { m_sSeason = season; }
    const std::string& getSeason() const { return m_sSeason; }

    // Re-reads the quality settings (after a preset change).
    void refresh() { ++m_uRefreshes; }
    uint32_t getRefreshCount() const { return m_uRefreshes; }

    // Frame counters: frames presented, the time the last one took on the
    // CPU and on the GPU (seconds; a test may set them).
    void present();

    // The calls of one rendered frame, each written to the call log
    // (CallLog.h) as "render <operation> <arguments>".
    // Begins the frame's work (before any draw).
    void beginRender();
    // Binds a render target by name into the slot (-1: the one in use);
    // false for a name this API did not make.
    bool bindRenderTarget(const char* name, int32_t slot);
    // Releases the binding of that name (the surface stays made).
    void releaseRenderTarget(const char* name);
    // The eye image is done (headset rendering).
    void finishEye();
    // The back buffer becomes the target again.
    void selectMainTarget();
    // The menu scene's calls: the bound targets cleared (colour), the depth
    // cleared to a value, a render target finished (its mip levels made),
    // the per-eye state of a stereo pass reset.
    void clearTarget(uint32_t colour);
    void clearDepth(float depth);
    void finishTarget(const char* name);
    void resetEyeState();
    // The scene's draw pass is done; the callback is told of a device loss.
    void finishScene(OnLostCallback* callback, int32_t value);
    // A layer (the UI) is done.
    void finish(int32_t first, int32_t second);
    // Presents the frame: the presented-frame count moves on.
    void present(OnLostCallback* callback, uint8_t flags);
    // Stereo output of a 3-D display: off, or on with an eye distance and a
    // depth; off here unless a test switches it on.
    struct SStereoState
    {
        bool on = false;
        float distance = 0.0f;
        float depth = 100.0f;
    };
    void getStereoState(SStereoState& state) const;
    void setStereoState(const SStereoState& state) { m_Stereo = state; }
    // The frame state of the last frame: bit 0 the eye to draw of a stereo
    // display, bits 0 to 3 a frame that was not shown; a test may set it.
    uint32_t getFrameState() const { return m_uFrameState; }
    void setFrameState(uint32_t state) { m_uFrameState = state; }
    // The number of the frame being rendered (frames presented so far).
    uint32_t getFrameNumber() const { return m_uFrames; }
    uint32_t getFrameCount() const { return m_uFrames; }
    float getLastFrameTime() const { return m_fLastFrameTime; }
    float getGpuFrameTime() const { return m_fGpuFrameTime; }
    void setFrameTimes(float cpu, float gpu);

    // Window mode and screenshots.
    // The display's refresh rate (REFRESH_RATE until a test sets another).
    void setRefreshRate(float rate) { m_fRefreshRate = rate; }
    // New back-buffer size and full-screen switch; the listener is told of
    // the device reset as of a loss. False before init or for a size that
    // is not positive.
    bool resize(int32_t width, int32_t height, bool fullscreen, OnLostCallback* listener);
    uint32_t getResizeCount() const { return m_uResizes; }
    // The multisample count of a depth surface by name: "DefaultDS", the
    // back buffer's own, has the count of init; 0 for a name not made.
    int32_t getMultisample(const char* depthSurface) const;
    SSurface* createRenderTarget(const char* name, int32_t width, int32_t height, EFormat format,
                                 int32_t multisample);
    // Writes the surface as a 24-bit BMP file of its size (backslashes
    // separate folders; the folder must exist). Nothing is drawn, so the
    // picture is black. False when the surface is not this API's or the
    // file cannot be written.
    bool saveSurface(const SSurface* surface, const char* path) const;

    // The reader of resource files into memory; null for none.
    void registerMemResource(IMemResource* reader) { m_pMemResource = reader; }
    IMemResource* getMemResource() const { return m_pMemResource; }

    // The names bound by bindRenderTarget and not released yet, in order.
    const std::vector<std::string>& getBoundTargets() const { return m_BoundTargets; }

    size_t getLiveResourceCount() const { return m_Surfaces.size() + m_Effects.size(); }

    // Releases every resource; the API is not initialised any more.
    virtual void release();

private:
    SSurface* createSurface(const char* name, int32_t width, int32_t height, EFormat format);

    SRenderInit m_Settings;
    std::string m_sSeason;
    bool m_bInitialised = false;
    bool m_bDeviceLost = false;
    OnLostCallback* m_pLostCallback = nullptr;
    int32_t m_iLostValue = 0;
    std::vector<std::unique_ptr<SSurface>> m_Surfaces;
    std::vector<std::unique_ptr<SEffect>> m_Effects;
    uint32_t m_uRefreshes = 0;
    uint32_t m_uFrames = 0;
    bool m_bInFrame = false;
    float m_fLastFrameTime = 0.0f;
    float m_fGpuFrameTime = 0.0f;
    float m_fRefreshRate = REFRESH_RATE;
    uint32_t m_uResizes = 0;
    IMemResource* m_pMemResource = nullptr;
    SStereoState m_Stereo;
    uint32_t m_uFrameState = 0;
    std::vector<std::string> m_BoundTargets;
    STexture m_DefaultTexture{1, 1, FMT_A8R8G8B8, 1, std::vector<uint32_t>(1, 0)};
    std::vector<std::unique_ptr<STexture>> m_Textures;
    std::recursive_mutex m_TextureMutex;
};

// The published render API (the graphics library's global); null until the
// game publishes the one "createRenderer" made.
extern IRenderApi* pRenderApi;
// The entry: a new render API, owned by the caller (freed by release and
// delete). The argument is unused.
void* createRenderer(void*);
} // namespace RendAPI
