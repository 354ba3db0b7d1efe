/*
 * Turns the frame's icon records into textured quads and texts, in three passes for markers,
 * objects and map points. Each pass clears its batches, projects every record it accepts with the
 * current camera, fills the batches and submits them at the end, while texts are drawn during the
 * loop between beginTexts and endTexts. An off-screen result carries 10 added to its x and y, so
 * the passes tell the cases apart by comparing x with 9 and checking w. The object batch is
 * shared: the point pass puts its border arrows there, so each pass must submit before the next
 * one clears. setView and project use a separate camera owned by the overlay.
 */
#include "ui/IconOverlay.h"

#include "base/GameThreadState.h"
#include "platform/core/LimitedInt.h"
#include "platform/render/RenderApi.h"
#include "platform/renderers/RenderClients.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// The order must match the BATCH_ constants below, because the constructor builds batch i from
// file i.
const char* const ATLAS_FILES[3] = {"graphics\\Icons\\Objects.dds", "graphics\\Icons\\Points.dds",
                                    "graphics\\Icons\\Helpers.dds"};
const char* const FONT_FILE = "graphics\\Fonts\\font32l.txt";
enum : size_t
{
    BATCH_OBJECTS = 0,
    BATCH_POINTS = 1,
    BATCH_MARKERS = 2,
};

constexpr uint16_t TYPE_AIRCRAFT = 1;
constexpr uint16_t TYPE_GROUND = 3;
// First marker type and also the base of the atlas cell: type 23 uses cell 23 - 20 = 3. With 16
// cells in an atlas, types 20 to 35 have a cell.
constexpr uint16_t TYPE_MARKERS = 20;
// Equals the number of rows in CELL_LOOKS, so a cell below it can index that table. SCellInfo
// starts with the same value.
constexpr int32_t NO_CELL = 9;
// Vr shows icons and texts two thirds as large.
constexpr float VR_SCALE = 2.0f / 3.0f;

constexpr float MARKER_SIZE = 0.07f;
constexpr float OBJECT_ICON = 0.015f;
// Text sizes are fractions of the output height and are multiplied by it before drawing: 0.0125 at
// 1080 pixels gives 13.5 pixels.
constexpr float OBJECT_TEXT = 0.0125f;
constexpr float POINT_ICON = 0.07f;
constexpr float POINT_TEXT = 0.018f;
constexpr float POINT_ARROW_PULL = 0.015f;
constexpr float POINT_ARROW_SIZE = 0.03f;
constexpr float LIFT_FACTOR = 0.35f;
constexpr float LARGE_ON_SCREEN = 0.333f;

const float FORCE_COLOURS[3][4] = {{0.5f, 0.5f, 0.5f, 1.0f}, {0.78f, 0.04f, 0.0f, 1.0f}, {0.0f, 0.27f, 0.83f, 1.0f}};
const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};

struct SCellLook
{
    float colour[4];
    // Vertical shift as a fraction of the icon's size. Screen y grows downwards, so -0.15 raises
    // the icon by 15 percent of its size.
    float lift;
};
// Indexed by atlas cell. A new row needs NO_CELL raised with it, since the callers check against
// that constant and not the array size.
const SCellLook CELL_LOOKS[9] = {
    {{0.75f, 0.0f, 0.0f, 1.0f}, 0.0f},   {{0.75f, 0.0f, 0.0f, 1.0f}, -0.15f}, {{0.0f, 0.55f, 0.84f, 1.0f}, 0.0f},
    {{0.0f, 0.75f, 0.0f, 1.0f}, -0.15f}, {{0.0f, 0.55f, 0.84f, 1.0f}, -0.15f}, {{1.0f, 0.75f, 0.0f, 1.0f}, -0.15f},
    {{1.0f, 0.75f, 0.0f, 1.0f}, 0.0f},   {{0.0f, 0.55f, 0.84f, 1.0f}, -0.15f}, {{0.75f, 0.0f, 0.0f, 1.0f}, -0.15f},
};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::string text(const char (&field)[SIconRecord::TEXT])
{
    // A field may be filled to its last byte with no terminator, so the length is bounded by the
    // field's size.
    return std::string(field, strnlen(field, SIconRecord::TEXT));
}

// The unit direction from the screen centre to a border point.
void directionFromCentre(float x, float y, float& dx, float& dy)
{
    dx = x - 0.5f;
    dy = y - 0.5f;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A point exactly at the centre keeps the direction (0, 0) and avoids a division by zero.
    if (length > 0.0f)
    {
        dx /= length;
        dy /= length;
    }
}

// An arrow on the border towards an object off screen: its place pulled in
// from the border point along the direction from the centre, and its angle.
struct SBorderArrow
{
    float x;
    float y;
    float angle;
};

// Expects an off-screen result of projectToScreen and takes its added 10 off first. The aspect is
// height over width, so scaling the horizontal pull by it gives the same pixel distance both ways.
// The angle is 0 to the right and grows upwards, hence the flipped y. For (11, 10.5) with pull
// 0.015 and aspect 0.5625 the arrow lands at x = 1 - 0.0084 = 0.9916, y = 0.5, with angle 0.
SBorderArrow borderArrow(float screenX, float screenY, float pull, float aspect)
{
    const float bx = screenX - CIconOverlay::OFF_SCREEN;
    const float by = screenY - CIconOverlay::OFF_SCREEN;
    float dx = 0.0f;
    float dy = 0.0f;
    directionFromCentre(bx, by, dx, dy);
    return {bx - pull * dx * aspect, by - pull * dy, std::atan2((0.5f - by) * aspect, bx - 0.5f)};
}
} // namespace

void CIconBatch::clear()
{
    m_Depths.clear();
    m_Placements.clear();
    m_Rects.clear();
    m_Colours.clear();
}

// Appends one depth and four floats to each of the other arrays. They must grow together, because
// size() counts only the depths and submit passes that count for all of them. The rectangle holds
// the cell's scale and then its offset: cell 6 is column 2, row 1, so the offset is (0.5, 0.25)
// and the scale 0.25 each way.
void CIconBatch::add(float x, float y, float size, float angle, int32_t cell, const float colour[4], float depth)
{
    m_Depths.push_back(depth);
    m_Placements.insert(m_Placements.end(), {x, y, size, angle});
    const float column = static_cast<float>(cell % COLUMNS);
    const float row = static_cast<float>(cell / COLUMNS);
    m_Rects.insert(m_Rects.end(), {1.0f / COLUMNS, 1.0f / ROWS, column / COLUMNS, row / ROWS});
    m_Colours.insert(m_Colours.end(), colour, colour + 4);
}

void CIconBatch::submit(bool withDepth) const
{
    // Without the render client the icons are dropped for this frame, and the batch itself stays
    // as it is.
    if (renderBase::SysIconRenderer* icons = renderBase::pRenderClientMan->getSysIcon())
        icons->drawIcons(m_pAtlas, size(), m_Placements.data(), m_Rects.data(), m_Colours.data(), withDepth,
                         m_Depths.data());
}

// The values in m_TypeCells pack two things: the low byte is the atlas cell, and a value of 256 or
// more also asks for the distance text. 0xFF05 is cell 5 with distance, 2 is cell 2 without.
CIconOverlay::CIconOverlay(IIconOverlayOwner* owner)
    : m_pOwner(owner),
      m_CommandCells{{"CMD_AttackTarget", 0}, {"CMD_AttackArea", 1}, {"CMD_ProtectTarget", 2}, {"CMD_Exitpoint", 3},
                     {"CMD_Land", 4},         {"CMD_Waypoint", 5},   {"CMD_Objective", 6}},
      m_TypeCells{{11, 0xFF05}, {12, 0}, {13, 0xFF01}, {14, 2}, {15, 0xFF04}, {16, 0xFF01}, {17, 0xFF07}, {18, 0xFF08}}
{
    // The render client manager must exist before an overlay is constructed. The render API may be
    // absent, in which case no textures are loaded.
    m_pFont = renderBase::pRenderClientMan->getFont(FONT_FILE);
    m_pApi = RendAPI::pRenderApi;
    for (int i = 0; i < 3; ++i)
    {
        if (m_pApi)
        {
            // Two arrays are kept because ownership differs: m_apAtlas falls back to the API's
            // default texture, while m_apLoaded holds only what was loaded here and is what the
            // destructor releases.
            m_apAtlas[i] = m_pApi->getDefaultTexture();
            m_apLoaded[i] = m_pApi->loadTexture(ATLAS_FILES[i]);
            if (m_apLoaded[i])
                m_apAtlas[i] = m_apLoaded[i];
        }
        // A batch whose atlas did not load has no texture.
        m_Batches.emplace_back(m_apLoaded[i]);
    }
}

CIconOverlay::~CIconOverlay()
{
    // Only the API that made the textures may release them.
    if (m_pApi && m_pApi == RendAPI::pRenderApi)
        for (RendAPI::STexture* texture : m_apLoaded)
            if (texture)
                m_pApi->releaseTexture(texture);
}

CIconOverlay::SOutputSize CIconOverlay::outputSize()
{
    int32_t w = 0;
    int32_t h = 0;
    if (RendAPI::pRenderApi)
        RendAPI::pRenderApi->getCurrentSize(w, h);
    SOutputSize size;
    size.width = w > 0 ? static_cast<float>(w) : 1.0f;
    size.height = h > 0 ? static_cast<float>(h) : 1.0f;
    // Height over width, the inverse of the aspect that setView takes: 1920 x 1080 gives 0.5625.
    // The lower bound of 1 on the width keeps this division valid.
    size.aspect = size.height / size.width;
    return size;
}

// Returns the plain position for a visible point. Otherwise 10 is added to a place on the border,
// or with clampToEdge to one on a ring around the centre. A current camera must be set, as it is
// dereferenced unchecked.
CIconOverlay::SScreenPoint CIconOverlay::projectToScreen(const double world[3], bool clampToEdge) const
{
    const cam::CCamera& camera = *cam::cameraManager.getCurrentCamera();
    float clip[4];
    camera.worldToClip(world, clip);
    SScreenPoint point;
    point.z = clip[2];
    point.w = clip[3];
    // The halved quotient runs from -0.5 to 0.5 across the view. A zero w yields an infinity or
    // NaN here, which the finite test below catches.
    const float h = clip[0] / clip[3] * 0.5f;
    const float m = clip[1] / clip[3] * 0.5f;
    // A point in the camera's plane has no direction on screen.
    if (!std::isfinite(h) || !std::isfinite(m))
        return SScreenPoint{0.0f, 0.0f, point.z, point.w};
    float x = 0.5f + h;
    float y = 0.5f - m;
    // The range test alone is not enough: a point behind the viewer has a negative w and can still
    // divide into the visible range.
    if (point.w >= 0.0f && h >= -0.5f && h <= 0.5f && m >= -0.5f && m <= 0.5f)
    {
        point.x = x;
        point.y = y;
        return point;
    }
    // Dividing by a negative w mirrors the point through the centre, so it is mirrored back, for
    // example from x = 0.7 to 0.3. Otherwise arrows would point away from the object.
    if (point.w < 0.0f)
    {
        x = 1.0f - x;
        y = 1.0f - y;
    }
    const float dx = x - 0.5f;
    const float dy = y - 0.5f;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (clampToEdge)
    {
        const float sx = length > 0.0f ? dx / length * 0.25f : 0.0f;
        const float sy = length > 0.0f ? dy / length * 0.25f : 0.0f;
        // The ring's radius is a quarter of the width. Multiplying by the camera's aspect keeps it
        // round in pixels: at 16:9 the vertical radius is 0.444 of the height. The clamp keeps it
        // on screen for aspects above 2.
        const float offset = std::clamp(sy * camera.getAspect(), -0.5f, 0.5f);
        point.x = 0.5f + sx + OFF_SCREEN;
        point.y = 0.5f + offset + OFF_SCREEN;
        return point;
    }
    // Too close to the centre line to give a direction, and the scale below would grow without
    // bound. The zero w of the empty result makes the callers' w > 0 test fail.
    if (length <= 0.001f)
        return SScreenPoint{};
    // Stretches the offset until its larger part is 0.5, which puts the point on the border along
    // the same line from the centre. Offsets (1.0, 0.2) scale by 0.5 to (0.5, 0.1) and return as
    // (11.0, 10.6).
    const float scale = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    point.x = dx * scale + 0.5f + OFF_SCREEN;
    point.y = dy * scale + 0.5f + OFF_SCREEN;
    return point;
}

// Draws the markers from type 20 up and smooths the movement of some of them between frames. The
// smoothed places live in m_Remembered by marker type, so this should run once per frame.
void CIconOverlay::drawMarkerIcons(bool vr, const std::vector<SIconRecord>& markers)
{
    const float size = vr ? MARKER_SIZE * VR_SCALE : MARKER_SIZE;
    const auto [width, height, aspect] = outputSize();
    CIconBatch& batch = m_Batches[BATCH_MARKERS];
    batch.clear();
    std::map<uint16_t, bool> seen;
    for (const SIconRecord& record : markers)
    {
        if (record.type < TYPE_MARKERS)
            continue;
        const uint16_t type = record.type;
        // These types are projected onto the ring when out of view and are then drawn as arrows.
        // Other markers out of view are not drawn.
        const bool pointer = type == 24 || type == 26 || type == 31 || type == 32;
        SScreenPoint p = projectToScreen(record.position, pointer);
        if (!vr && p.x < 9.0f && type >= 23 && type <= 27)
        {
            if (auto found = m_Remembered.find(type); found != m_Remembered.end())
            {
                // Share of the remaining way covered in one frame. From a remembered 0.40 towards
                // 0.50, types 23 and 25 move to 0.41 and the others to 0.48.
                const float k = type == 23 || type == 25 ? 0.1f : 0.8f;
                p.x += (found->second.x - p.x) * k;
                p.y += (found->second.y - p.y) * k;
            }
            m_Remembered[type] = p;
            seen[type] = true;
        }
        if (p.x < 9.0f && p.w > 0.0f)
            batch.add(p.x, p.y, size, record.angle, type - TYPE_MARKERS, record.colour, 1.0f);
        else if (pointer)
        {
            const float x = p.x - OFF_SCREEN;
            const float y = p.y - OFF_SCREEN;
            // The arrow keeps the marker's colour at three quarters of its alpha.
            const float colour[4] = {record.colour[0], record.colour[1], record.colour[2], record.colour[3] * 0.75f};
            batch.add(x, y, size, std::atan2((0.5f - y) * aspect, x - 0.5f), type == 24 || type == 26 ? 13 : 14, colour,
                      1.0f);
        }
    }
    batch.submit(false);
    // Forgets each type that was not smoothed this frame, so a marker that comes back starts at
    // its true place and does not slide in from an old one. In VR nothing is marked as seen, so
    // the whole map empties.
    for (auto it = m_Remembered.begin(); it != m_Remembered.end();)
        it = seen.count(it->first) ? std::next(it) : m_Remembered.erase(it);
}

// Picks the force colour, with row 0 for a missing owner or an index outside 0 to 2. Aircraft and
// ground objects then fade towards half grey, alpha included, from 1 km to 6 km: at 3.5 km the
// factor is 0.5 and a red part of 0.78 becomes 0.64.
void CIconOverlay::objectColour(const SIconRecord& record, int32_t playerCoalition, float out[4]) const
{
    const int32_t index = m_pOwner ? m_pOwner->getForceColorIndex(record.coalition, playerCoalition) : 0;
    const float* colour = FORCE_COLOURS[index >= 0 && index <= 2 ? index : 0];
    std::copy(colour, colour + 4, out);
    if (record.type == TYPE_AIRCRAFT || record.type == TYPE_GROUND)
    {
        const float f = clamp01((record.distance - 1.0f) * 0.2f);
        for (int c = 0; c < 4; ++c)
            out[c] += (0.5f - out[c]) * f;
    }
}

// Works in whole hundredths or tenths so the digits can be split as integers: 305 hundredths give
// 3 and 5, and the padding zero makes "3.05". One decimal needs no padding, and a decimals value
// other than 2 counts as 1.
std::string CIconOverlay::distanceText(float distance, int decimals)
{
    const int64_t d = decimals == 2 ? 100 : 10;
    // Distances are not negative; a value past any map is capped.
    const double kilometres = std::clamp(static_cast<double>(distance), 0.0, 1e9);
    const int64_t v = core::limitedInt<int64_t>(kilometres * static_cast<double>(d) + 0.5);
    const int64_t rest = v % d;
    return std::to_string(v / d) + "." + (d == 100 && rest < 10 ? "0" : "") + std::to_string(rest);
}

// Sets previous only when a text renderer exists, so callers start it at null. Each call needs a
// matching endTexts, which is why the passes leave a record with continue and never return from
// inside their loop.
renderBase::SysFontRenderer* CIconOverlay::beginTexts(renderBase::IFont*& previous) const
{
    renderBase::SysFontRenderer* font = renderBase::pRenderClientMan->getSysFont();
    if (font)
    {
        previous = font->selectFont(m_pFont);
        font->beginBatch();
    }
    return font;
}

void CIconOverlay::endTexts(renderBase::SysFontRenderer* font, renderBase::IFont* previous)
{
    if (!font)
        return;
    font->endBatch();
    font->selectFont(previous);
}

// Stacks each visible object's symbol, distance and label upwards from its projected point, with y
// moving up after each part. Distance from the viewer decides which parts appear.
void CIconOverlay::drawObjectIcons(bool vr, const std::vector<SIconRecord>& records, int32_t playerCoalition)
{
    const float icon = vr ? OBJECT_ICON * VR_SCALE : OBJECT_ICON;
    const float textSize = vr ? OBJECT_TEXT * VR_SCALE : OBJECT_TEXT;
    const auto [width, height, aspect] = outputSize();
    CIconBatch& batch = m_Batches[BATCH_OBJECTS];
    batch.clear();
    renderBase::IFont* previous = nullptr;
    renderBase::SysFontRenderer* font = beginTexts(previous);
    const cam::CCamera& camera = *cam::cameraManager.getCurrentCamera();
    const int32_t gameState = m_pOwner ? m_pOwner->getGameState() : 0;

    for (const SIconRecord& record : records)
    {
        const SScreenPoint p = projectToScreen(record.position, false);
        const std::string iconName = text(record.iconName);
        float colour[4];
        objectColour(record, playerCoalition, colour);
        // A point straight behind the viewer comes back as all zeros: it is
        // not on screen either.
        if (p.x >= 9.0f || p.w <= 0.0f || record.objectSlot == -1)
        {
            // Arrows are for aircraft between 20 m and 1 km, outside VR. The strict x > 9 test
            // leaves out records that came here for another reason, such as an empty slot while in
            // view.
            if (!vr && record.type == TYPE_AIRCRAFT && p.x > 9.0f && record.distance < 1.0f &&
                record.distance > 0.02f && iconName != "NOICON")
            {
                // The arrow is 2 * icon in size and is pulled in by half of that, so it stays
                // inside the border. Its alpha falls with distance, from 0.75 at 0.25 km to
                // nothing at 1 km.
                const SBorderArrow arrow = borderArrow(p.x, p.y, icon, aspect);
                colour[3] *= 1.0f - clamp01(record.distance);
                batch.add(arrow.x, arrow.y, 2.0f * icon, arrow.angle, 4, colour, 1.0f);
            }
            continue;
        }
        if (record.distance >= 10.0f || iconName == "NOICON" ||
            (record.type == TYPE_GROUND && record.distance >= 6.0f && iconName != "FARICON"))
            continue;

        // The label stands above the object by its size on screen.
        float clip[4];
        camera.worldToClip(record.position, clip);
        // Depth is held to at least 1 so that an object at the viewer does not blow up the
        // division below.
        const float depth = std::max(clip[3], 1.0f);
        const float halfHeight = std::tan(camera.getFieldOfView() * 0.5f);
        // The object's size as a fraction of the view's height. Size 20 at depth 1000 with a 60
        // degree field of view gives 20 / (2 * 1000 * 0.577) = 0.017.
        const float projected = halfHeight > 0.0f ? record.size / (2.0f * depth * halfHeight) : 0.0f;
        const float lift = (projected - camera.getProjectionOffset()[1]) * LIFT_FACTOR;
        // Drops the icon of an object that fills the view. With no projection offset this happens
        // from about 0.95 of the view height, since 0.333 / 0.35 = 0.951.
        if (lift >= LARGE_ON_SCREEN)
            continue;
        float y = p.y - lift;
        const float n = p.z / p.w;

        // Full size up to 1 km, shrinking to half at 10 km: at 5.5 km the factor is 0.75.
        const float o = (1.0f - clamp01((record.distance - 1.0f) / 9.0f) * 0.5f) * icon;
        // Moves y to the icon's centre. The second half step after the icon brings it to the upper
        // edge, where the texts begin.
        y -= o / 2.0f;
        if (record.type == TYPE_AIRCRAFT || record.type == TYPE_GROUND)
            batch.add(p.x, y, o, 0.0f, record.type == TYPE_AIRCRAFT ? 0 : 1, colour, n);
        y -= o / 2.0f;

        // Ground objects show their distance below 3 km, or only below 1 km when noFarDistance is
        // set without markerAfterName.
        const bool showDistance =
            record.type == TYPE_AIRCRAFT ||
            (record.type == TYPE_GROUND && record.distance < 3.0f &&
             !(record.noFarDistance && !record.markerAfterName && record.distance >= 1.0f));
        if (showDistance && font)
        {
            const std::string distance = distanceText(record.distance, record.type == TYPE_AIRCRAFT ? 2 : 1);
            font->drawText(p.x * width, y * height, textSize * height, colour, n, distance.c_str());
            float textWidth = 0.0f;
            float textHeight = 0.0f;
            renderBase::SysFontRenderer::measure(distance.c_str(), textSize * height, textWidth, textHeight);
            // measure works in pixels, so its height is divided by the output height before y
            // moves up for the label.
            y -= textHeight / height;
        }

        const std::string name = text(record.name);
        if (record.type != TYPE_AIRCRAFT && !(record.type == TYPE_GROUND && record.distance < 1.0f && !name.empty()))
            continue;
        std::string label;
        // Only aircraft get here from 1 km on, and they show the description up to 3 km. Closer
        // in, the name is used, replaced by the icon name in a single-player game if there is one.
        // With no name the icon name serves, and the description when that is empty or "noname".
        if (record.distance >= 1.0f)
            label = record.distance < 3.0f ? text(record.description) : std::string();
        else
        {
            label = name.empty() ? iconName : name;
            if (!name.empty() && !iconName.empty() && gameState == GTS_SINGLE_GAME)
                label = iconName;
            if (name.empty() && (label == "noname" || label.empty()))
                label = text(record.description);
        }
        if (label.empty() || !font)
            continue;
        font->drawText(p.x * width, y * height, icon * height, colour, n, label.c_str());
        if (record.markerAfterName)
        {
            float textWidth = 0.0f;
            float textHeight = 0.0f;
            renderBase::SysFontRenderer::measure(label.c_str(), icon * height, textWidth, textHeight);
            // Treats the label as centred on p.x and standing on y, so half its width plus half an
            // icon puts the symbol directly after its last letter.
            batch.add(p.x + textWidth * 0.5f / width + icon * 0.5f, y - textHeight * 0.5f / height, icon, 0.0f, 2, colour,
                      n);
        }
    }
    endTexts(font, previous);
    batch.submit(true);
}

CIconOverlay::SCellInfo CIconOverlay::pointCell(const SIconRecord& record) const
{
    // A known command name wins over the type and asks for the distance text. A record matching
    // neither table gets cell 9.
    if (auto command = m_CommandCells.find(text(record.iconName)); command != m_CommandCells.end())
        return {command->second, true};
    if (auto type = m_TypeCells.find(record.type); type != m_TypeCells.end())
        return {type->second & 0xFF, type->second >= 256};
    return {};
}

void CIconOverlay::drawPointIcons(bool vr, const std::vector<SIconRecord>& records)
{
    const float icon = vr ? POINT_ICON * VR_SCALE : POINT_ICON;
    const float textSize = vr ? POINT_TEXT * VR_SCALE : POINT_TEXT;
    const auto [width, height, aspect] = outputSize();
    CIconBatch& points = m_Batches[BATCH_POINTS];
    // The arrow symbol, cell 6, is taken from the objects atlas, so the arrows need that batch and
    // not the points one.
    CIconBatch& arrows = m_Batches[BATCH_OBJECTS];
    points.clear();
    arrows.clear();
    renderBase::IFont* previous = nullptr;
    renderBase::SysFontRenderer* font = beginTexts(previous);
    for (const SIconRecord& record : records)
    {
        if (record.kind != -3 && record.kind != -2)
            continue;
        const SScreenPoint p = projectToScreen(record.position, false);
        const SCellInfo cell = pointCell(record);
        // Cell 9 has no look of its own: its arrow is white.
        const float* cellColour = cell.cell < NO_CELL ? CELL_LOOKS[cell.cell].colour : WHITE;
        if (p.x < 9.0f && p.w > 0.0f)
        {
            // A record without a cell has nothing to draw in view, and CELL_LOOKS must not be
            // indexed with it. Out of view it still gets its arrow.
            if (cell.cell >= NO_CELL)
                continue;
            // Full size at 0 km, shrinking to half at 50 km: at 25 km the factor is 0.75.
            const float o = (1.0f - clamp01(record.distance * 0.02f) * 0.5f) * icon;
            const float iconY = p.y + o * CELL_LOOKS[cell.cell].lift;
            points.add(p.x, iconY, o, 0.0f, cell.cell, WHITE, 1.0f);
            const float y = iconY - o / 2.0f;
            if (cell.distance && font)
                font->drawText(p.x * width, y * height, textSize * height, cellColour, 1.0f,
                               distanceText(record.distance, 2).c_str());
        }
        else if (!vr && p.x > 9.0f && text(record.iconName) != "NOICON")
        {
            const SBorderArrow arrow = borderArrow(p.x, p.y, POINT_ARROW_PULL, aspect);
            arrows.add(arrow.x, arrow.y, POINT_ARROW_SIZE, arrow.angle, 6, cellColour, 1.0f);
        }
    }
    endTexts(font, previous);
    points.submit(false);
    arrows.submit(true);
}

void CIconOverlay::setView(const double position[3], const double axes[9], float fieldOfView, float aspect)
{
    // The three axes fill the first rows and the position the last one, the layout handed to the
    // camera.
    double view[16] = {axes[0], axes[1], axes[2], 0.0, axes[3], axes[4], axes[5], 0.0,
                       axes[6], axes[7], axes[8], 0.0, position[0], position[1], position[2], 1.0};
    m_View.setView(view);
    // The angle is in radians and must stay below pi, where the tangent of its half has no limit.
    // A NaN fails both comparisons and also gets the default.
    m_View.setFieldOfView(fieldOfView > 0.0f && fieldOfView < 3.1f ? fieldOfView : cam::CCamera::DEFAULT_FOV);
    m_View.setAspect(aspect > 0.0f ? aspect : 4.0f / 3.0f);
}

CIconOverlay::SProjection CIconOverlay::project(const double point[3]) const
{
    float clip[4];
    m_View.worldToClip(point, clip);
    SProjection projection;
    projection.depth = clip[3];
    // At or behind the viewer x and y stay 0, so callers must check depth before using them. In
    // front they are not clamped and may leave 0 to 1. Clip values x = 1, y = 1, w = 2 give (0.75,
    // 0.25).
    if (clip[3] <= 0.0f)
        return projection;
    projection.x = 0.5f + 0.5f * clip[0] / clip[3];
    projection.y = 0.5f - 0.5f * clip[1] / clip[3];
    return projection;
}
