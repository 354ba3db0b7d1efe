#pragma once
// The icon overlay: screen-space icons over the 3D view of a mission. Object
// icons (a symbol, the distance and the name of aircraft and ground
// objects, border arrows toward aircraft out of view), map points (mission
// commands and navigation points with their distance) and markers (aiming
// and target markers; pointer markers sit on a ring around the screen
// centre when their object is out of view), batched per atlas and handed to
// the "SysIcon" render client, texts to "SysFont". Points are projected
// with the camera library's current camera (`projectToScreen`).
//
// The game sets the mission's view each frame (`setView`): it makes that
// view's camera current while the passes draw, and places its own marks
// with `project` in it.
#include "platform/render/RenderCamera.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace RendAPI
{
struct STexture;
class IRenderApi;
}
namespace renderBase
{
class IFont;
class SysFontRenderer;
}

// What the overlay asks of the game: the game state (5: single-player
// mission) and the simulation thread's force colour index of an object's
// coalition against the player's (0 neutral, 1 red, 2 blue).
class IIconOverlayOwner
{
public:
    virtual ~IIconOverlayOwner() = default;
    virtual int32_t getGameState() const = 0;
    virtual int32_t getForceColorIndex(int32_t objectCoalition, int32_t playerCoalition) const = 0;
};

// One icon record of the game root's lists.
struct SIconRecord
{
    static constexpr size_t TEXT = 32;
    int32_t kind = 0;        // -3 and -2: map points
    int32_t objectSlot = -1; // -1: no on-screen object icon
    float angle = 0.0f;
    double position[3] = {0.0, 0.0, 0.0};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint16_t type = 0; // 1 aircraft, 3 ground object, 10 to 18 map points, 20 and up markers
    uint8_t markerAfterName = 0;
    uint8_t noFarDistance = 0;
    uint16_t coalition = 0;
    float distance = 0.0f; // km
    float size = 0.0f;
    char name[TEXT] = {};
    char iconName[TEXT] = {};
    char description[TEXT] = {};
};

// The icons of one atlas for one frame; the arrays keep their capacity.
class CIconBatch
{
public:
    static constexpr int32_t COLUMNS = 4;
    static constexpr int32_t ROWS = 4;

    explicit CIconBatch(const RendAPI::STexture* atlas) : m_pAtlas(atlas) {}
    void clear();
    void add(float x, float y, float size, float angle, int32_t cell, const float colour[4], float depth);
    size_t size() const { return m_Depths.size(); }
    // Hands the icons to "SysIcon", with the depth list or without.
    void submit(bool withDepth) const;
    const RendAPI::STexture* getAtlas() const { return m_pAtlas; }

private:
    const RendAPI::STexture* m_pAtlas;
    std::vector<float> m_Depths;
    std::vector<float> m_Placements;
    std::vector<float> m_Rects;
    std::vector<float> m_Colours;
};

class CIconOverlay
{
public:
    static constexpr float OFF_SCREEN = 10.0f;

    // A point projected to the screen: x and y from 0 (left, top) to 1
    // (right, bottom) across the view; the point is in front of the viewer
    // when depth (metres along the view direction) is positive.
    struct SProjection
    {
        float x = 0.0f;
        float y = 0.0f;
        float depth = 0.0f;
    };
    // projectToScreen's result: on screen x and y in 0..1; off screen 10 +
    // the border (or ring) position, so x is 9 or more.
    struct SScreenPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float w = 0.0f;
    };

    explicit CIconOverlay(IIconOverlayOwner* owner = nullptr);
    ~CIconOverlay();
    CIconOverlay(const CIconOverlay&) = delete;
    CIconOverlay& operator=(const CIconOverlay&) = delete;

    SScreenPoint projectToScreen(const double world[3], bool clampToEdge) const;
    void drawObjectIcons(bool vr, const std::vector<SIconRecord>& records, int32_t playerCoalition);
    void drawPointIcons(bool vr, const std::vector<SIconRecord>& records);
    void drawMarkerIcons(bool vr, const std::vector<SIconRecord>& markers);

    // The distance text with 2 or 1 decimals ("3.05", "2.5").
    static std::string distanceText(float distance, int decimals);
    // The colour of an object against the player's coalition.
    void objectColour(const SIconRecord& record, int32_t playerCoalition, float out[4]) const;
    const std::map<uint16_t, SScreenPoint>& getRememberedPositions() const { return m_Remembered; }
    const RendAPI::STexture* getAtlas(int index) const { return m_apAtlas[index]; }

    // The mission's view the game sets each frame, its camera and the
    // game's own marks placed in it.
    void setView(const double position[3], const double axes[9], float fieldOfView, float aspect);
    cam::CCamera& getViewCamera() { return m_View; }
    SProjection project(const double point[3]) const;

private:
    struct SCellInfo
    {
        int32_t cell = 9;
        bool distance = false;
    };
    SCellInfo pointCell(const SIconRecord& record) const;
    renderBase::SysFontRenderer* beginTexts(renderBase::IFont*& previous) const;
    static void endTexts(renderBase::SysFontRenderer* font, renderBase::IFont* previous);
    // The render target's size in pixels (at least 1 each way) and its
    // height over its width.
    struct SOutputSize
    {
        float width = 1.0f;
        float height = 1.0f;
        float aspect = 1.0f;
    };
    static SOutputSize outputSize();

    IIconOverlayOwner* m_pOwner;
    std::map<uint16_t, SScreenPoint> m_Remembered;
    std::map<std::string, int32_t> m_CommandCells;
    std::map<uint16_t, int32_t> m_TypeCells;
    RendAPI::IRenderApi* m_pApi = nullptr;
    const RendAPI::STexture* m_apAtlas[3] = {nullptr, nullptr, nullptr};
    RendAPI::STexture* m_apLoaded[3] = {nullptr, nullptr, nullptr};
    renderBase::IFont* m_pFont = nullptr;
    std::vector<CIconBatch> m_Batches;

    cam::CCamera m_View;
};
