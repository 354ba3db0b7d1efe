/*
 * Makes the render clients, holds them by name and records what they are asked to draw. The
 * manager needs a factory from setFactory before init, which fills its map; the typed getters then
 * look a client up by name and cast it. Drawing calls end in the call log, in kept state that can
 * be read back, or in both. The manager owns clients and fonts, so the raw pointers it hands out
 * last until release drops the matching group.
 */
#include "platform/renderers/RenderClients.h"

#include "platform/settings/Loader.h"

#include "platform/render/CallLog.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace renderBase
{
namespace
{
// Numbers in the call log's form.
constexpr auto number = RendAPI::logNumber;

IRenderClientMan s_manager;
IRenderersFactory s_factory;

// Beside pRenderClientMan, which the game always uses, so that the linker
// keeps it.
const REGISTRY::CLibraryRegistration s_registration(LIBRARY,
                                                    {{ENTRY_FACTORY, REGISTRY::toFunction(&getRenderersFactory)}});
} // namespace

IRenderClientMan* const pRenderClientMan = &s_manager;

void* getRenderersFactory(void*) { return &s_factory; }

// The match is exact and case-sensitive, and each call makes a new object that the caller owns.
std::unique_ptr<IRenderClient> IRenderersFactory::create(const std::string& name) const
{
    if (name == CLIENT_STARS)
        return std::make_unique<StarsRenderer>();
    if (name == CLIENT_SYS_POST_EFFECT)
        return std::make_unique<SysPostEffectRenderer>();
    if (name == CLIENT_BKGR)
        return std::make_unique<BkgrRenderer>();
    if (name == CLIENT_SYS_FONT)
        return std::make_unique<SysFontRenderer>();
    if (name == CLIENT_SYS_ANTIALIASER)
        return std::make_unique<SysAntialiaserRenderer>();
    if (name == CLIENT_SYS_ICON)
        return std::make_unique<SysIconRenderer>();
    return nullptr;
}

// Names already in the map are skipped, so a second init keeps existing clients, and pointers to
// them, and fills in just the missing ones. Without a factory nothing changes, not even the
// initialised flag.
bool IRenderClientMan::init()
{
    if (!m_pFactory)
        return false;
    if (!m_Clients.count(CLIENT_STARS))
        m_Clients[CLIENT_STARS] = m_pFactory->create(CLIENT_STARS);
    for (const char* name : {CLIENT_SYS_POST_EFFECT, CLIENT_BKGR, CLIENT_SYS_FONT, CLIENT_SYS_ANTIALIASER, CLIENT_SYS_ICON})
        if (!m_Clients.count(name))
            m_Clients[name] = m_pFactory->create(name);
    m_bInitialised = true;
    return true;
}

IRenderClient* IRenderClientMan::getClient(const std::string& name) const
{
    auto found = m_Clients.find(name);
    return found == m_Clients.end() ? nullptr : found->second.get();
}

// The static cast makes no check at run time: it relies on the factory having made a StarsRenderer
// under this name.
StarsRenderer* IRenderClientMan::getStars() const { return static_cast<StarsRenderer*>(getClient(CLIENT_STARS)); }

// create is virtual, so another factory may put a different type under this name; the dynamic cast
// then gives null, as it does for a missing client.
SysPostEffectRenderer* IRenderClientMan::getSysPostEffect() const
{
    return dynamic_cast<SysPostEffectRenderer*>(getClient(CLIENT_SYS_POST_EFFECT));
}

// The arrays are copied, four floats each, so the caller may reuse them at once; the texture is
// kept as a bare pointer. This call is counted but not logged, so getLastDraw and getDrawCount are
// the way to observe it.
void SysPostEffectRenderer::drawTexture(const RendAPI::STexture* texture, const float rect[4], const float valid[4],
                                        const float colour[4], int32_t flag)
{
    m_LastDraw.texture = texture;
    std::copy(rect, rect + 4, m_LastDraw.rect);
    std::copy(valid, valid + 4, m_LastDraw.valid);
    std::copy(colour, colour + 4, m_LastDraw.colour);
    m_LastDraw.flag = flag;
    ++m_uDraws;
}

SysIconRenderer* IRenderClientMan::getSysIcon() const
{
    return dynamic_cast<SysIconRenderer*>(getClient(CLIENT_SYS_ICON));
}

SysAntialiaserRenderer* IRenderClientMan::getSysAntialiaser() const
{
    return dynamic_cast<SysAntialiaserRenderer*>(getClient(CLIENT_SYS_ANTIALIASER));
}

BkgrRenderer* IRenderClientMan::getBkgr() const { return dynamic_cast<BkgrRenderer*>(getClient(CLIENT_BKGR)); }

SysFontRenderer* IRenderClientMan::getSysFont() const
{
    return dynamic_cast<SysFontRenderer*>(getClient(CLIENT_SYS_FONT));
}

void SysPostEffectRenderer::drawCurvedSurface(const RendAPI::SSurface* surface, const double view[16], float radius,
                                              float size, float aspect)
{
    m_LastCurved.surface = surface;
    std::copy(view, view + 16, m_LastCurved.view);
    m_LastCurved.radius = radius;
    m_LastCurved.size = size;
    m_LastCurved.aspect = aspect;
    // A null surface is logged with an empty name, which leaves two spaces before the radius.
    RendAPI::callLog().add("SysPostEffect drawCurvedSurface " + (surface ? surface->name : std::string()) + " " +
                           number(radius) + " " + number(size) + " " + number(aspect));
}

void BkgrRenderer::setMode(int32_t mode)
{
    m_iMode = mode;
    RendAPI::callLog().add("Bkgr setMode " + std::to_string(mode));
}

void BkgrRenderer::setColour(float red, float green, float blue, float alpha)
{
    RendAPI::callLog().add("Bkgr setColour " + number(red) + " " + number(green) + " " + number(blue) + " " +
                           number(alpha));
}

void BkgrRenderer::drawLayer(const RendAPI::SSurface* surface)
{
    RendAPI::callLog().add("Bkgr drawLayer " + (surface ? surface->name : std::string()));
}

void SysFontRenderer::setScale(float scale)
{
    m_fScale = scale;
    RendAPI::callLog().add("SysFont setScale " + number(scale));
}

void SysFontRenderer::setColourFlag(int32_t flag)
{
    m_iColourFlag = flag;
    RendAPI::callLog().add("SysFont setColourFlag " + std::to_string(flag));
}

// Unlike the batched overload, this one leaves m_Texts alone: its text goes to the log and is not
// in getBatchTexts.
void SysFontRenderer::drawText(float x, float y, int32_t flags, const char* text)
{
    RendAPI::callLog().add("SysFont drawText " + number(x) + " " + number(y) + " " + std::to_string(flags) + " " +
                           (text ? text : ""));
}

// The same name gives the same font object until the effects are released, so callers can compare
// fonts by pointer.
IFont* IRenderClientMan::getFont(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // The reference is to the map's own slot, so filling it below stores the font without a second
    // lookup.
    std::unique_ptr<IFont>& font = m_Fonts[name];
    if (!font)
        font = std::make_unique<IFont>(name);
    return font.get();
}

// The two values free separate groups: releasing the clients leaves fonts and post effects in
// place, and the reverse. Other values do nothing.
void IRenderClientMan::release(int32_t what)
{
    if (what == RELEASE_EFFECTS)
    {
        m_PostEffects.clear();
        m_Fonts.clear();
        return;
    }
    if (what == RELEASE_CLIENTS)
    {
        m_Clients.clear();
        // With the factory forgotten, init fails until setFactory is called again.
        m_pFactory = nullptr;
        m_bInitialised = false;
    }
}
namespace
{
// Reads exactly four floats, so the region passed to an antialiaser pass must not be null.
std::string regionText(const float region[4])
{
    return number(region[0]) + " " + number(region[1]) + " " + number(region[2]) + " " + number(region[3]);
}

std::string nameText(const char* name) { return name ? name : ""; }
} // namespace

void SysAntialiaserRenderer::detectEdges(const char* source, const char* edges, const char* depth, float threshold,
                                         const float region[4])
{
    RendAPI::callLog().add("SysAntialiaser edges " + nameText(source) + " " + nameText(edges) + " " + nameText(depth) +
                           " " + number(threshold) + " " + regionText(region));
}

void SysAntialiaserRenderer::blendWeights(const char* edges, const char* weights, int32_t quality, const float region[4])
{
    RendAPI::callLog().add("SysAntialiaser weights " + nameText(edges) + " " + nameText(weights) + " " +
                           std::to_string(quality) + " " + regionText(region));
}

void SysAntialiaserRenderer::resolve(const char* source, const char* weights, const float region[4])
{
    RendAPI::callLog().add("SysAntialiaser resolve " + nameText(source) + " " + nameText(weights) + " " +
                           regionText(region));
}
// The font is borrowed, not owned. Returning the previous one lets a caller put it back when its
// texts are done; null deselects.
IFont* SysFontRenderer::selectFont(IFont* font)
{
    IFont* previous = m_pFont;
    m_pFont = font;
    return previous;
}

// The texts are cleared here and not in endBatch, so a finished batch stays readable until the
// next one begins.
void SysFontRenderer::beginBatch()
{
    m_Texts.clear();
    RendAPI::callLog().add("SysFont beginBatch " + (m_pFont ? m_pFont->getName() : std::string()));
}

// Position and text are logged, while height, colour and depth are found just in the kept entry. A
// null text is kept as an empty one and still counts in the batch.
void SysFontRenderer::drawText(float x, float y, float pixelHeight, const float colour[4], float depth, const char* text)
{
    SText entry;
    entry.x = x;
    entry.y = y;
    entry.pixelHeight = pixelHeight;
    std::copy(colour, colour + 4, entry.colour);
    entry.depth = depth;
    entry.text = text ? text : "";
    RendAPI::callLog().add("SysFont text " + number(x) + " " + number(y) + " " + entry.text);
    // The move comes last because the log line above still reads entry.text.
    m_Texts.push_back(std::move(entry));
}

void SysFontRenderer::endBatch() { RendAPI::callLog().add("SysFont endBatch " + std::to_string(m_Texts.size())); }

// Counts bytes up to the terminator, so a multi-byte character widens the text by each of its
// bytes. "abcd" at height 20 gives width 0.5 * 20 * 4 = 40 and height 20; a null text gives width
// 0 but keeps the height.
void SysFontRenderer::measure(const char* text, float pixelHeight, float& width, float& height)
{
    const size_t length = text ? std::strlen(text) : 0;
    width = 0.5f * pixelHeight * static_cast<float>(length);
    height = pixelHeight;
}

// Placements, rects and colours are flat arrays of 4 * count floats. They are copied into one
// draw, so the caller may free them afterwards; the atlas stays a pointer.
void SysIconRenderer::drawIcons(const RendAPI::STexture* atlas, size_t count, const float* placements,
                                const float* rects, const float* colours, bool withDepth, const float* depths)
{
    SDraw draw;
    draw.texture = atlas;
    draw.hasDepth = withDepth;
    draw.icons.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Icon i owns the four floats from i * 4: icon 2 reads elements 8 to 11.
        std::copy(placements + i * 4, placements + i * 4 + 4, draw.icons[i].placement);
        std::copy(rects + i * 4, rects + i * 4 + 4, draw.icons[i].rect);
        std::copy(colours + i * 4, colours + i * 4 + 4, draw.icons[i].colour);
        // The flag decides, not the pointer, so depths may be null for a flat draw.
        draw.icons[i].depth = withDepth ? depths[i] : 0.0f;
    }
    RendAPI::callLog().add("SysIcon draw " + std::to_string(count) + (withDepth ? " depth" : " flat"));
    m_Draws.push_back(std::move(draw));
}

// Swapping with an empty list hands over the draws without copying the icons and leaves the member
// ready for the next ones.
std::vector<SysIconRenderer::SDraw> SysIconRenderer::takeDraws()
{
    std::vector<SDraw> draws;
    draws.swap(m_Draws);
    return draws;
}
} // namespace renderBase
