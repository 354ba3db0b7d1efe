/*
 * Stands in for a renderer by checking arguments and keeping books instead of drawing. Surfaces,
 * effects and textures live in lists of unique_ptr, and callers get raw pointers that die with the
 * matching release call or with release. Most calls of a rendered frame only add a line to the
 * call log, while present also moves the frame counter. The texture list is changed under a
 * recursive mutex; the other lists have no lock, so their callers must not change them from
 * several threads at once.
 */
#include "platform/render/RenderApi.h"

#include "platform/common/FileReplace.h"
#include "platform/core/Pather.h"
#include "platform/render/CallLog.h"
#include "platform/settings/Loader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace RendAPI
{
IRenderApi* pRenderApi = nullptr;

namespace
{
// Keep these in ascending order: getDisplayModes copies from the front, so a small limit drops the
// largest modes.
constexpr SDisplayMode s_modes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1600, 900}, {1920, 1080}};
constexpr int32_t MAX_MULTISAMPLE = 8;

// The registration lives beside pRenderApi, which the game always uses, so
// that the linker keeps it.
const REGISTRY::CLibraryRegistration s_registration(LIBRARY, {{ENTRY_CREATE, REGISTRY::toFunction(&createRenderer)}});
} // namespace

// The caller must cast the result back to IRenderApi before deleting it, because a void pointer
// carries no destructor.
void* createRenderer(void*) { return new IRenderApi(); }

// The owned lists free whatever they still hold, even when release was not called first.
IRenderApi::~IRenderApi() = default;

bool IRenderApi::init(const SRenderInit& settings)
{
    // Everything is checked before anything is stored, so a refused init leaves earlier settings
    // and the initialised state as they were.
    if (settings.width <= 0 || settings.height <= 0 || settings.bitDepth != 32 || settings.adapter < 0 ||
        settings.adapter >= ADAPTER_COUNT || settings.multisample < 0 || settings.multisample > MAX_MULTISAMPLE)
        return false;
    m_Settings = settings;
    m_bInitialised = true;
    return true;
}

int32_t IRenderApi::getDisplayModes(int32_t adapter, SDisplayMode* modes, int32_t max) const
{
    if (adapter < 0 || adapter >= ADAPTER_COUNT || !modes)
        return 0;
    int32_t count = 0;
    for (const SDisplayMode& mode : s_modes)
    {
        // Tested before the write, so a max of 0 or less writes nothing; a max of 4 stops after
        // 1280 x 1024.
        if (count >= max || count >= MAX_MODES)
            break;
        modes[count++] = mode;
    }
    return count;
}

void IRenderApi::getCurrentSize(int32_t& width, int32_t& height) const
{
    width = m_Settings.width;
    height = m_Settings.height;
}

bool IRenderApi::queryOutput(int32_t) const { return false; }

void IRenderApi::setLostCallback(OnLostCallback* callback, int32_t value)
{
    m_pLostCallback = callback;
    m_iLostValue = value;
}

void IRenderApi::loseDevice()
{
    // A device that is already lost is not reported again, so the callback hears of each loss
    // once.
    if (m_bDeviceLost)
        return;
    // Set before the callback runs, so that isDeviceLost already answers true inside it.
    m_bDeviceLost = true;
    if (m_pLostCallback)
        m_pLostCallback->onDeviceLost();
}

bool IRenderApi::restoreDevice(OnLostCallback* callback, int32_t)
{
    if (!m_bDeviceLost)
        return true;
    // Cleared first, so the callback sees a working device and a nested restoreDevice returns at
    // once. The callback told is the one passed in, not the one kept by setLostCallback.
    m_bDeviceLost = false;
    if (callback)
        callback->onDeviceRestored();
    return true;
}

// Frees the list entry that has this address. Only addresses are compared and item is never
// dereferenced, so a pointer the list does not hold gives false. The loop must end after the
// erase, which invalidates the iterator.
template <class T>
bool releaseOwned(std::vector<std::unique_ptr<T>>& owned, T* item)
{
    for (auto it = owned.begin(); it != owned.end(); ++it)
        if (it->get() == item)
        {
            owned.erase(it);
            return true;
        }
    return false;
}

SEffect* IRenderApi::loadEffect(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // The list holds pointers rather than the effects themselves, so addresses already handed out
    // stay valid when the vector grows.
    m_Effects.push_back(std::make_unique<SEffect>(SEffect{path}));
    return m_Effects.back().get();
}

bool IRenderApi::releaseEffect(SEffect* effect) { return effect && releaseOwned(m_Effects, effect); }

SSurface* IRenderApi::createSurface(const char* name, int32_t width, int32_t height, EFormat format)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // Names are not checked for duplicates, and a null name is stored as an empty one.
    m_Surfaces.push_back(std::make_unique<SSurface>(SSurface{name ? name : "", width, height, format}));
    return m_Surfaces.back().get();
}

SSurface* IRenderApi::createRenderTarget(const char* name, int32_t width, int32_t height, EFormat format)
{
    return createSurface(name, width, height, format);
}

SSurface* IRenderApi::createDepthSurface(const char* name, int32_t width, int32_t height, EFormat format)
{
    return createSurface(name, width, height, format);
}

bool IRenderApi::releaseSurface(SSurface* surface) { return surface && releaseOwned(m_Surfaces, surface); }

bool STexture::update(int32_t x, int32_t y, int32_t regionWidth, int32_t regionHeight, const uint32_t* pixels,
                      int32_t pitch)
{
    // The region may touch the right and bottom edges but not cross them: in a 4 x 4 texture a 2 x
    // 2 region fits at (2, 2), while at (3, 2) it would need column 5. A refused call changes no
    // texel, and an empty region inside the texture passes and still counts as an update.
    if (!pixels || x < 0 || y < 0 || regionWidth < 0 || regionHeight < 0 || x + regionWidth > width ||
        y + regionHeight > height || pitch < regionWidth)
        return false;
    // Source rows are pitch texels apart and target rows width texels apart. With pitch 4, width 8
    // and the region at (2, 1), row 1 is read from index 4 and written from index 2 * 8 + 2 = 18.
    for (int32_t row = 0; row < regionHeight; ++row)
        std::copy(pixels + static_cast<size_t>(row) * pitch, pixels + static_cast<size_t>(row) * pitch + regionWidth,
                  texels.begin() + static_cast<size_t>(y + row) * width + x);
    ++updates;
    return true;
}

void STexture::dropContents()
{
    // Zeroed in place and not cleared, because update writes into texels and relies on its full
    // size.
    std::fill(texels.begin(), texels.end(), 0u);
    ++drops;
}

STexture* IRenderApi::createTexture(int32_t width, int32_t height, EFormat format, int32_t levels)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // The mutex is recursive, so a thread that already holds it through lock() can create or
    // release textures without blocking itself.
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    // One 32-bit texel per pixel of the top level is allocated, whatever the format; the level
    // count is only recorded.
    m_Textures.push_back(std::make_unique<STexture>(
        STexture{width, height, format, levels, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0u)}));
    return m_Textures.back().get();
}

STexture* IRenderApi::loadTexture(const char* path)
{
    if (!path || !*path || !CPather::exists(path))
        return nullptr;
    return createTexture(1, 1, FMT_A8R8G8B8, 1);
}

bool IRenderApi::releaseTexture(STexture* texture)
{
    std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
    // The search and the erase share one lock, so another thread cannot change the list between
    // them.
    return texture && releaseOwned(m_Textures, texture);
}

bool IRenderApi::hasSurface(const char* name) const { return findSurface(name) != nullptr; }

SSurface* IRenderApi::findSurface(const char* name) const
{
    // The first surface made wins when several share a name, and a null name finds nothing.
    for (const auto& surface : m_Surfaces)
        if (name && surface->name == name)
            return surface.get();
    return nullptr;
}

void IRenderApi::beginFrame(SSurface*, SSurface*) { m_bInFrame = true; }

void IRenderApi::clear(uint32_t) {}

void IRenderApi::endFrame() { m_bInFrame = false; }

void IRenderApi::present() { ++m_uFrames; }

void IRenderApi::beginRender() { callLog().add("render beginFrame"); }

bool IRenderApi::bindRenderTarget(const char* name, int32_t slot)
{
    // Logged before the check, so a refused binding leaves a line too.
    callLog().add("render bindRenderTarget " + std::string(name ? name : "") + " " + std::to_string(slot));
    // The default depth surface has no entry in m_Surfaces and so has to be accepted by name.
    if (!name || (!hasSurface(name) && std::string(name) != DEFAULT_DEPTH))
        return false;
    // Binding a name twice stores it twice, and each binding needs its own release.
    m_BoundTargets.emplace_back(name);
    return true;
}

void IRenderApi::releaseRenderTarget(const char* name)
{
    callLog().add("render releaseRenderTarget " + std::string(name ? name : ""));
    if (!name)
        return;
    // Only the earliest binding of the name is removed; a name that is not bound is ignored after
    // its line is logged.
    auto found = std::find(m_BoundTargets.begin(), m_BoundTargets.end(), name);
    if (found != m_BoundTargets.end())
        m_BoundTargets.erase(found);
}

void IRenderApi::finishEye() { callLog().add("render finishEye"); }

void IRenderApi::selectMainTarget() { callLog().add("render selectMainTarget"); }

void IRenderApi::clearTarget(uint32_t colour) { callLog().add("render clearTarget " + std::to_string(colour)); }

void IRenderApi::clearDepth(float depth)
{
    callLog().add("render clearDepth " + logNumber(depth));
}

void IRenderApi::finishTarget(const char* name) { callLog().add("render finishTarget " + std::string(name ? name : "")); }

void IRenderApi::resetEyeState() { callLog().add("render resetEyeState"); }

void IRenderApi::finishScene(OnLostCallback*, int32_t value)
{
    callLog().add("render finishScene " + std::to_string(value));
}

void IRenderApi::finish(int32_t first, int32_t second)
{
    callLog().add("render finish " + std::to_string(first) + " " + std::to_string(second));
}

void IRenderApi::present(OnLostCallback*, uint8_t flags)
{
    callLog().add("render present " + std::to_string(flags));
    // The overload without arguments moves the frame counter and writes no line of its own.
    present();
}

void IRenderApi::getStereoState(SStereoState& state) const
{
    callLog().add("render getStereoState");
    state = m_Stereo;
}

void IRenderApi::setFrameTimes(float cpu, float gpu)
{
    m_fLastFrameTime = cpu;
    m_fGpuFrameTime = gpu;
}

// Every surface, effect and texture pointer handed out is dangling after this. The counters, the
// settings and the registered resource reader stay as they are.
void IRenderApi::release()
{
    m_Surfaces.clear();
    m_Effects.clear();
    {
        // Held for the textures alone, since the mutex guards no other list.
        std::lock_guard<std::recursive_mutex> lock(m_TextureMutex);
        m_Textures.clear();
    }
    // The callback is not owned, so it is forgotten and not deleted; a later loseDevice tells
    // nobody until another is set.
    m_pLostCallback = nullptr;
    m_bInitialised = false;
}
bool IRenderApi::resize(int32_t width, int32_t height, bool fullscreen, OnLostCallback* listener)
{
    if (!m_bInitialised || width <= 0 || height <= 0)
        return false;
    // The listener hears of the loss while the old size still stands and of the restoration once
    // the new one is stored, so its restore handler can read the new size from getCurrentSize.
    // Surfaces keep their sizes, and the device-lost flag is not touched.
    if (listener)
        listener->onDeviceLost();
    m_Settings.width = width;
    m_Settings.height = height;
    m_Settings.fullscreen = fullscreen;
    ++m_uResizes;
    if (listener)
        listener->onDeviceRestored();
    return true;
}

int32_t IRenderApi::getMultisample(const char* depthSurface) const
{
    const std::string name = depthSurface ? depthSurface : "";
    // The back buffer's depth surface is not in m_Surfaces, so its count comes from the settings,
    // and is 0 before init and after release.
    if (name == DEFAULT_DEPTH)
        return m_bInitialised ? m_Settings.multisample : 0;
    for (const auto& surface : m_Surfaces)
        if (surface->name == name)
            return surface->multisample;
    return 0;
}

SSurface* IRenderApi::createRenderTarget(const char* name, int32_t width, int32_t height, EFormat format,
                                         int32_t multisample)
{
    SSurface* surface = createSurface(name, width, height, format);
    // A size that is not positive gives null here, so the count is set only on a surface that was
    // made.
    if (surface)
        surface->multisample = multisample;
    return surface;
}

namespace
{
// Appends the low count bytes of value, lowest first, whatever the machine's byte order: 310
// (0x136) in 4 bytes becomes 36 01 00 00.
void putLittleEndian(std::vector<unsigned char>& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
}
} // namespace

bool IRenderApi::saveSurface(const SSurface* surface, const char* path) const
{
    bool owned = false;
    // The pointer is looked up by address before anything is read through it, so null or an
    // already released surface is refused without being dereferenced.
    for (const auto& held : m_Surfaces)
        owned = owned || held.get() == surface;
    if (!owned || !path || surface->width <= 0 || surface->height <= 0)
        return false;
    std::string file = path;
    for (char& c : file)
        if (c == '\\')
            c = '/';
    // Rows of 3 bytes per pixel, each padded to a multiple of 4 bytes.
    const uint32_t row = (static_cast<uint32_t>(surface->width) * 3 + 3) & ~3u;
    // For a 5 x 3 surface a row is 15 bytes padded to 16, the pixels take 48 bytes and the file 54
    // + 48 = 102.
    const uint32_t pixels = row * static_cast<uint32_t>(surface->height);
    std::vector<unsigned char> header;
    // A 14-byte file header followed by a 40-byte info header, so the pixels start at byte 54. The
    // fields have no names in the file, which makes their order and widths part of the format.
    header.push_back('B');
    header.push_back('M');
    putLittleEndian(header, 54 + pixels, 4);
    putLittleEndian(header, 0, 4);
    putLittleEndian(header, 54, 4);
    putLittleEndian(header, 40, 4);
    putLittleEndian(header, static_cast<uint32_t>(surface->width), 4);
    // A positive height means that the bottom row is stored first, which matters as soon as the
    // rows differ.
    putLittleEndian(header, static_cast<uint32_t>(surface->height), 4);
    putLittleEndian(header, 1, 2);
    putLittleEndian(header, 24, 2);
    putLittleEndian(header, 0, 4);
    putLittleEndian(header, pixels, 4);
    putLittleEndian(header, 2835, 4); // 72 dots per inch
    putLittleEndian(header, 2835, 4);
    putLittleEndian(header, 0, 4);
    putLittleEndian(header, 0, 4);
    CFileReplace out(file);
    const std::vector<unsigned char> black(row, 0);
    bool written = out.write(header.data(), header.size());
    // The first failed write ends the loop, and commit is then skipped.
    for (int32_t y = 0; written && y < surface->height; ++y)
        written = out.write(black.data(), black.size());
    return written && out.commit();
}
} // namespace RendAPI
