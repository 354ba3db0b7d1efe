#pragma once
// The renderers library: the render clients (one per kind of thing drawn:
// stars, sky, post effects, ...) made by its factory and held by the render
// client manager, which also hands out fonts. The library registers with the
// loader under LIBRARY; its entry "getRenderersFactory" gives the factory.
// Nothing is drawn.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderApi.h"

namespace renderBase
{
inline constexpr const char* LIBRARY = "renderers";
inline constexpr const char* ENTRY_FACTORY = "getRenderersFactory";
inline constexpr const char* CLIENT_STARS = "Stars";
inline constexpr const char* CLIENT_SYS_POST_EFFECT = "SysPostEffect";
inline constexpr const char* CLIENT_BKGR = "Bkgr";
inline constexpr const char* CLIENT_SYS_FONT = "SysFont";
inline constexpr const char* CLIENT_SYS_ANTIALIASER = "SysAntialiaser";
inline constexpr const char* CLIENT_SYS_ICON = "SysIcon";

class IFont
{
public:
    explicit IFont(const std::string& name) : m_sName(name) {}
    const std::string& getName() const { return m_sName; }

private:
    std::string m_sName;
};

class IRenderClient
{
public:
    explicit IRenderClient(const std::string& name) : m_sName(name) {}
    virtual ~IRenderClient() = default;
    const std::string& getName() const { return m_sName; }
    // Builds its device resources again (after a device reset).
    virtual void reinit() { ++m_uReinits; }
    uint32_t getReinitCount() const { return m_uReinits; }

private:
    std::string m_sName;
    uint32_t m_uReinits = 0;
};

class StarsRenderer : public IRenderClient
{
public:
    // Asked whether a star is visible along the segment from an eye point
    // to the star (three doubles each).
    class CStarsOcclusion
    {
    public:
        virtual ~CStarsOcclusion() = default;
        virtual bool isStarVisible(const double from[3], const double to[3]) = 0;
    };

    StarsRenderer() : IRenderClient(CLIENT_STARS) {}
    void setOcclusion(CStarsOcclusion* occlusion) { m_pOcclusion = occlusion; }
    CStarsOcclusion* getOcclusion() const { return m_pOcclusion; }

private:
    CStarsOcclusion* m_pOcclusion = nullptr;
};

// Draws a texture over the whole output: the sampling rectangle (offset u,
// v, scale u, v), the valid region of the texture (u0, v0, u1, v1), a colour
// multiplier (r, g, b, a) and a flag. Nothing is drawn; the last draw is kept.
class SysPostEffectRenderer : public IRenderClient
{
public:
    struct SDraw
    {
        const RendAPI::STexture* texture = nullptr;
        float rect[4] = {};
        float valid[4] = {};
        float colour[4] = {};
        int32_t flag = 0;
    };

    SysPostEffectRenderer() : IRenderClient(CLIENT_SYS_POST_EFFECT) {}
    void drawTexture(const RendAPI::STexture* texture, const float rect[4], const float valid[4], const float colour[4],
                     int32_t flag);
    // The surface on a curved screen in front of the viewer (the 3-D HUD):
    // the view (4 x 4 doubles), the screen's radius and size, and the
    // surface's height over its width. Written to the call log.
    void drawCurvedSurface(const RendAPI::SSurface* surface, const double view[16], float radius, float size,
                           float aspect);
    struct SCurvedDraw
    {
        const RendAPI::SSurface* surface = nullptr;
        double view[16] = {};
        float radius = 0.0f;
        float size = 0.0f;
        float aspect = 0.0f;
    };
    const SCurvedDraw& getLastCurvedDraw() const { return m_LastCurved; }
    const SDraw& getLastDraw() const { return m_LastDraw; }
    uint32_t getDrawCount() const { return m_uDraws; }
    // The full-screen fade over the scene, 0 (none) to 1.
    void setStrength(float strength) { m_fStrength = strength; }
    float getStrength() const { return m_fStrength; }

private:
    SDraw m_LastDraw;
    SCurvedDraw m_LastCurved;
    uint32_t m_uDraws = 0;
    float m_fStrength = 0.0f;
};

// Draws a surface as a full-screen layer in a blend mode and colour (the
// UI over the scene). Each call is written to the call log.
class BkgrRenderer : public IRenderClient
{
public:
    BkgrRenderer() : IRenderClient(CLIENT_BKGR) {}
    void setMode(int32_t mode);
    void setColour(float red, float green, float blue, float alpha);
    void drawLayer(const RendAPI::SSurface* surface);
    int32_t getMode() const { return m_iMode; }

private:
    int32_t m_iMode = 0;
};

// The system font: texts at a scale, with a colour flag, at a position in
// pixels of the view with centring flags. Nothing is drawn; each text is
// written to the call log and the last ones kept.
class SysFontRenderer : public IRenderClient
{
public:
    SysFontRenderer() : IRenderClient(CLIENT_SYS_FONT) {}
    void setScale(float scale);
    void setColourFlag(int32_t flag);
    void drawText(float x, float y, int32_t flags, const char* text);
    float getScale() const { return m_fScale; }

    // Batched texts in a font: the font selected (the previous one is
    // given back), a batch begun, texts at a pixel position (centred on x,
    // standing on y) with a height in pixels, a colour and a depth, the
    // batch ended. A text is half as wide as high per character.
    IFont* selectFont(IFont* font);
    IFont* getSelectedFont() const { return m_pFont; }
    void beginBatch();
    void drawText(float x, float y, float pixelHeight, const float colour[4], float depth, const char* text);
    void endBatch();
    static void measure(const char* text, float pixelHeight, float& width, float& height);
    struct SText
    {
        float x = 0.0f;
        float y = 0.0f;
        float pixelHeight = 0.0f;
        float colour[4] = {};
        float depth = 0.0f;
        std::string text;
    };
    // The texts of the batch begun last.
    const std::vector<SText>& getBatchTexts() const { return m_Texts; }

private:
    float m_fScale = 1.0f;
    int32_t m_iColourFlag = 0;
    IFont* m_pFont = nullptr;
    std::vector<SText> m_Texts;
};

// Screen icons from an atlas texture in one draw: per icon the placement
// (x, y, size, angle; screen units, y downwards), the atlas rectangle
// (width, height, u, v), the colour and, with a depth list, the depth. Each draw
// is written to the call log and kept.
class SysIconRenderer : public IRenderClient
{
public:
    struct SIcon
    {
        float placement[4] = {};
        float rect[4] = {};
        float colour[4] = {};
        float depth = 0.0f;
    };
    struct SDraw
    {
        const RendAPI::STexture* texture = nullptr;
        bool hasDepth = false;
        std::vector<SIcon> icons;
    };

    SysIconRenderer() : IRenderClient(CLIENT_SYS_ICON) {}
    // depths: count values when withDepth, else unread.
    void drawIcons(const RendAPI::STexture* atlas, size_t count, const float* placements, const float* rects,
                   const float* colours, bool withDepth, const float* depths);
    // The draws since the last take, and forgets them.
    std::vector<SDraw> takeDraws();

private:
    std::vector<SDraw> m_Draws;
};

// The post-pass antialiaser: edge detection of a colour target into an
// edge target (with a depth target and a threshold), blending weights into
// a target at a quality, and the final resolve from the weights target;
// each pass also takes a region (x0, y0, x1, y1). Each call is written to
// the call log.
class SysAntialiaserRenderer : public IRenderClient
{
public:
    SysAntialiaserRenderer() : IRenderClient(CLIENT_SYS_ANTIALIASER) {}
    void detectEdges(const char* source, const char* edges, const char* depth, float threshold, const float region[4]);
    void blendWeights(const char* edges, const char* weights, int32_t quality, const float region[4]);
    void resolve(const char* source, const char* weights, const float region[4]);
};

// Makes the clients of the known kinds.
class IRenderersFactory
{
public:
    virtual ~IRenderersFactory() = default;
    // A new client of that kind, or null for an unknown one.
    virtual std::unique_ptr<IRenderClient> create(const std::string& name) const;
};

class IRenderClientMan
{
public:
    // What release frees: the post effects and fonts, or every client.
    enum : int32_t
    {
        RELEASE_EFFECTS = 2,
        RELEASE_CLIENTS = 38,
    };

    void setFactory(IRenderersFactory* factory) { m_pFactory = factory; }
    // Makes the standard clients through the factory; false without one.
    bool init();
    bool isInitialised() const { return m_bInitialised; }
    // The client of that name, or null.
    IRenderClient* getClient(const std::string& name) const;
    StarsRenderer* getStars() const;
    SysPostEffectRenderer* getSysPostEffect() const;
    BkgrRenderer* getBkgr() const;
    SysFontRenderer* getSysFont() const;
    SysAntialiaserRenderer* getSysAntialiaser() const;
    SysIconRenderer* getSysIcon() const;
    // The font of that name, made on first use; null for an empty name.
    IFont* getFont(const std::string& name);
    void addPostEffect(const std::string& name) { m_PostEffects.push_back(name); }
    const std::vector<std::string>& getPostEffects() const { return m_PostEffects; }
    void release(int32_t what);
    size_t getClientCount() const { return m_Clients.size(); }

private:
    IRenderersFactory* m_pFactory = nullptr;
    bool m_bInitialised = false;
    std::map<std::string, std::unique_ptr<IRenderClient>> m_Clients;
    std::map<std::string, std::unique_ptr<IFont>> m_Fonts;
    std::vector<std::string> m_PostEffects;
};

// The library's one client manager; never null.
extern IRenderClientMan* const pRenderClientMan;
// The entry: the library's one factory. The argument is unused.
void* getRenderersFactory(void*);
} // namespace renderBase
