/*
 * Drives CIconOverlay with hand-made records and checks which icons, arrows and texts it queues
 * for a 1000 by 500 output. The fixture publishes a render api, renderers and a camera through
 * globals before a test creates its overlay, and the overlay works from them while drawing. A draw
 * call leaves icons with the icon renderer, where takeDraws drains them, and texts in the font
 * renderer's batch, so a check has to follow its own draw call before the next one is made. The
 * marker test keeps one overlay over many frames, because remembered positions carry over between
 * them.
 */
#include "RenderOutput.h"
#include "UITestSupport.h"

#include "platform/render/RenderApi.h"
#include "platform/render/RenderCamera.h"
#include "platform/renderers/RenderClients.h"
#include "ui/IconOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace uitest;

namespace
{
using renderBase::SysIconRenderer;

// Friendly objects blue and enemies red; a neutral player sees grey.
class COverlayOwner : public IIconOverlayOwner
{
public:
    int32_t getGameState() const override { return gameState; }
    int32_t getForceColorIndex(int32_t objectCoalition, int32_t playerCoalition) const override
    {
        // The neutral player is tested first: otherwise coalition 0 seen by player 0 would count
        // as equal and return 2, the friendly index.
        if (playerCoalition == 0)
            return 0;
        return objectCoalition == playerCoalition ? 2 : 1;
    }
    // Tests change this between frames. With 5 an aircraft is labelled by its iconName, with 0 by
    // its name.
    int32_t gameState = 0;
};

// Position and distance are independent here: the position decides where the icon lands on screen,
// while the distance drives range limits, fading and the printed number. A record 10 units ahead
// can therefore claim to be 7 km away. The slot is 1 because a record with slot -1 draws nothing.
SIconRecord record(uint16_t type, double x, double y, double z, float distance)
{
    SIconRecord r;
    r.type = type;
    r.objectSlot = 1;
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = z;
    r.distance = distance;
    return r;
}

// Taking the array by reference fixes its size at compile time. snprintf cuts longer text and
// still ends it with a zero.
void setText(char (&field)[SIconRecord::TEXT], const char* text) { std::snprintf(field, SIconRecord::TEXT, "%s", text); }

class IconOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test body, which would otherwise use unpublished renderers, but
        // TearDown still runs.
        ASSERT_TRUE(publishRenderOutput(m_api, m_factory, 1000, 500));
        // Looking along +X, up +Y, right +Z; 90 degrees high, twice as wide.
        const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m_camera.setView(view);
        m_camera.setFieldOfView(1.5707964f);
        m_camera.setAspect(2.0f);
        cam::cameraManager.setCurrentCamera(&m_camera);
        // Drops whatever is queued so far, so the draw counts in a test start from zero.
        icons().takeDraws();
    }
    void TearDown() override
    {
        // The camera and the api are members of the fixture, so the globals must let go of them
        // before it is destroyed.
        cam::cameraManager.setCurrentCamera(nullptr);
        RendAPI::pRenderApi = nullptr;
    }
    static SysIconRenderer& icons() { return *renderBase::pRenderClientMan->getSysIcon(); }
    // Refers to the renderer's own batch, not a copy. The tests compare the whole list after a
    // single draw call, so it has to hold that call's texts and no earlier ones.
    static const std::vector<renderBase::SysFontRenderer::SText>& texts()
    {
        return renderBase::pRenderClientMan->getSysFont()->getBatchTexts();
    }
    static std::vector<std::string> textLines()
    {
        std::vector<std::string> lines;
        for (const auto& t : texts())
            lines.push_back(t.text);
        return lines;
    }
    // Turns the texture rectangle back into a cell number of a 4 by 4 atlas, counted row by row.
    // An offset of 0.25 across and 0.75 down gives 12 + 1 = 13. Rounding keeps a float slightly
    // below a whole number from falling into the cell before.
    static int32_t cellOf(const SysIconRenderer::SIcon& icon)
    {
        return static_cast<int32_t>(std::lround(icon.rect[3] * 4 * 4 + icon.rect[2] * 4));
    }

    CScratchDataFolder m_folder;
    CSettingsStore m_settings;
    RendAPI::IRenderApi m_api;
    renderBase::IRenderersFactory m_factory;
    cam::CCamera m_camera;
    COverlayOwner m_owner;
};

TEST_F(IconOverlayTest, ProjectionEncodesOnScreenBorderRingAndBehind)
{
    CIconOverlay overlay(&m_owner);
    struct SCase
    {
        double point[3];
        bool clamp;
        // Values from 0 to 1 are places on the screen, with y growing downward. Adding 10 to both
        // marks a point that is off screen, so 11.0 means the right border and 10.5 the middle.
        float x;
        float y;
    };
    // With 90 degrees of height and aspect 2, a point 10 ahead sees 10 up and 20 sideways, so {10,
    // 5, 10} gives 0.5 + 10 / 40 = 0.75 and 0.5 - 5 / 20 = 0.25. The ring reaches 0.25 sideways
    // and 0.25 * 2 = 0.5 upward, which is the top edge. Behind the viewer the division by a
    // negative depth flips the side: {-10, 0, 5} would land at 0.375, left of the centre, although
    // it lies to the right.
    const SCase cases[] = {
        {{10, 0, 0}, false, 0.5f, 0.5f},     // straight ahead
        {{10, 5, 10}, false, 0.75f, 0.25f},  // up and right
        {{10, 0, 40}, false, 11.0f, 10.5f},  // off to the right: the border
        {{10, 0, 40}, true, 10.75f, 10.5f},  // on the ring
        {{10, 40, 0}, true, 10.5f, 10.0f},   // above: the ring's height by the aspect, limited
        {{-10, 0, 5}, false, 11.0f, 10.5f},  // behind on the left: mirrored to the right border
        {{-10, 0, 0}, false, 0.0f, 0.0f},    // behind the centre: no direction
        {{-10, 0, 0}, true, 10.5f, 10.5f},
        {{0, 0, 5}, false, 0.0f, 0.0f},      // in the camera's plane
    };
    for (const SCase& c : cases)
    {
        const CIconOverlay::SScreenPoint p = overlay.projectToScreen(c.point, c.clamp);
        EXPECT_NEAR(p.x, c.x, 1e-5) << c.point[0] << "," << c.point[1] << "," << c.point[2] << " " << c.clamp;
        EXPECT_NEAR(p.y, c.y, 1e-5) << c.point[0] << "," << c.point[1] << "," << c.point[2] << " " << c.clamp;
    }
    // The w part is the depth along the view direction, here the 10 units ahead.
    EXPECT_EQ(overlay.projectToScreen(cases[0].point, false).w, 10.0f);
    // The camera position counts: the point relative to it.
    const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
    // The last row of the matrix holds the position. The point at 110 is again 10 ahead of a
    // camera at 100, so the result equals that of {10, 5, 10}. The overlay already exists at this
    // point, so it has to read the camera at the call and not keep an earlier view.
    m_camera.setView(view);
    const double ahead[3] = {110, 5, 10};
    EXPECT_NEAR(overlay.projectToScreen(ahead, false).x, 0.75f, 1e-5);
}

TEST_F(IconOverlayTest, MarkersSmoothTheirTypesAndPointersSitOnTheRing)
{
    CIconOverlay overlay(&m_owner);
    // Runs one frame and hands back a copy of its icons, which outlives the local draw list. The
    // checks are EXPECT because the fatal ASSERT forms cannot be used in a function that returns a
    // value. The overlay is captured by reference so that its smoothing state carries on from
    // frame to frame.
    auto frame = [&overlay](const std::vector<SIconRecord>& markers, bool vr = false) {
        overlay.drawMarkerIcons(vr, markers);
        std::vector<SysIconRenderer::SDraw> draws = icons().takeDraws();
        EXPECT_EQ(draws.size(), 1u);
        EXPECT_FALSE(draws.back().hasDepth);
        return draws.back().icons;
    };
    // Type 23 jumps from the centre to x 0.75: 90 % of the way at once.
    frame({record(23, 10, 0, 0, 1)});
    auto drawn = frame({record(23, 10, 0, 10, 1)});
    ASSERT_EQ(drawn.size(), 1u);
    // 0.5 + 0.9 * (0.75 - 0.5) = 0.725.
    EXPECT_NEAR(drawn[0].placement[0], 0.725f, 1e-5);
    EXPECT_EQ(drawn[0].placement[2], 0.07f);
    EXPECT_EQ(cellOf(drawn[0]), 3);
    // Type 24 moves 20 % per frame.
    frame({record(24, 10, 0, 0, 1)});
    drawn = frame({record(24, 10, 0, 10, 1)});
    EXPECT_NEAR(drawn[0].placement[0], 0.55f, 1e-5);
    // Smoothing starts from the last drawn place, not from the first one: 0.5 + 0.2 * 0.25 = 0.55,
    // then 0.55 + 0.2 * 0.20 = 0.59.
    drawn = frame({record(24, 10, 0, 10, 1)});
    EXPECT_NEAR(drawn[0].placement[0], 0.59f, 1e-5);
    // Positions are remembered by type, and a type missing from a frame loses its entry. If it
    // returns later it does not glide in from an outdated place.
    EXPECT_EQ(overlay.getRememberedPositions().count(23), 0u) << "not seen last frame: forgotten";
    // In vr nothing is smoothed and markers are two thirds as large.
    drawn = frame({record(24, 10, 0, 0, 1)}, true);
    EXPECT_NEAR(drawn[0].placement[0], 0.5f, 1e-6);
    // 0.07 * 2 / 3 = 0.046667. The vr frame also empties the remembered positions, so there is no
    // old place to ease away from in the next frame.
    EXPECT_NEAR(drawn[0].placement[2], 0.046667f, 1e-5);
    EXPECT_TRUE(overlay.getRememberedPositions().empty());

    // Off screen: pointers on the ring with three quarters of their alpha.
    SIconRecord pointer = record(24, 10, 0, 40, 1);
    // The pointer multiplies the record's own alpha: 0.8 * 0.75 = 0.6.
    pointer.colour[3] = 0.8f;
    SIconRecord far = record(31, 10, 40, 0, 1);
    drawn = frame({pointer, far, record(25, 10, 0, 40, 1), record(12, 10, 0, 0, 1)});
    ASSERT_EQ(drawn.size(), 2u) << "type 25 is not drawn off screen; type 12 is no marker";
    // The ring place arrives without the offset of 10 that projectToScreen adds: 10.75 becomes
    // 0.75.
    EXPECT_NEAR(drawn[0].placement[0], 0.75f, 1e-5);
    EXPECT_NEAR(drawn[0].placement[1], 0.5f, 1e-5);
    EXPECT_NEAR(drawn[0].placement[3], 0.0f, 1e-6) << "pointing right";
    EXPECT_NEAR(drawn[0].colour[3], 0.6f, 1e-6);
    EXPECT_EQ(cellOf(drawn[0]), 13);
    EXPECT_EQ(cellOf(drawn[1]), 14);
    EXPECT_NEAR(drawn[1].placement[1], 0.0f, 1e-5);
    // The angle is measured from pointing right, counting up as positive. The height is halved to
    // undo the aspect of 2, and with nothing sideways the result is a quarter turn.
    EXPECT_NEAR(drawn[1].placement[3], std::atan2(0.5f * 0.5f, 0.0f), 1e-5) << "pointing up";
}

TEST_F(IconOverlayTest, ObjectIconsArrowsFarIconsAndTheirTexts)
{
    CIconOverlay overlay(&m_owner);
    // Object icons go into one batch that uses depth, unlike the markers. The player defaults to
    // coalition 1, so a record of coalition 1 is a friend.
    auto frame = [&overlay](const std::vector<SIconRecord>& records, bool vr = false, int32_t player = 1) {
        overlay.drawObjectIcons(vr, records, player);
        std::vector<SysIconRenderer::SDraw> draws = icons().takeDraws();
        EXPECT_EQ(draws.size(), 1u);
        EXPECT_TRUE(draws.back().hasDepth);
        return draws.back().icons;
    };
    // Out of view: an arrow toward aircraft below 1 km, fading with distance.
    struct SArrow
    {
        uint16_t type;
        float distance;
        const char* iconName;
        bool vr;
        float alpha; // < 0: no arrow
    };
    // The arrow's alpha is 1 minus the distance: 0.25 km gives 0.75, and at 1 km nothing is left
    // to draw. At 0.01 km there is no arrow either, although the formula would make it nearly
    // opaque. "NOICON", vr and the ground type 3 rule it out at a distance that otherwise shows
    // one.
    const SArrow arrows[] = {{1, 0.5f, "", false, 0.5f},  {1, 0.25f, "", false, 0.75f}, {1, 1.0f, "", false, -1},
                             {1, 0.01f, "", false, -1},   {1, 0.5f, "NOICON", false, -1}, {1, 0.5f, "", true, -1},
                             {3, 0.5f, "", false, -1}};
    for (const SArrow& a : arrows)
    {
        SIconRecord r = record(a.type, 10, 0, 40, a.distance);
        setText(r.iconName, a.iconName);
        r.coalition = 1;
        const auto drawn = frame({r}, a.vr);
        ASSERT_EQ(drawn.size(), a.alpha < 0 ? 0u : 1u) << a.type << " " << a.distance << " " << a.vr;
        if (a.alpha < 0)
            continue;
        EXPECT_EQ(cellOf(drawn[0]), 4);
        EXPECT_NEAR(drawn[0].colour[3], a.alpha, 1e-5);
        EXPECT_NEAR(drawn[0].colour[2], 0.83f, 1e-5) << "friendly blue";
        // The border lies at 1.0 and the arrow is moved inward by half of 0.015, the size of an
        // on-screen object icon, giving 0.9925. The arrow itself is twice that size, 0.03.
        EXPECT_NEAR(drawn[0].placement[0], 1.0f - 0.015f * 0.5f, 1e-5) << "pulled in by the icon size";
        EXPECT_NEAR(drawn[0].placement[2], 0.03f, 1e-6);
    }
    // An object without an on-screen slot gets no icon.
    SIconRecord hidden = record(1, 10, 0, 0, 0.5f);
    // Everything else about this record would draw: it is straight ahead at half a kilometre.
    hidden.objectSlot = -1;
    EXPECT_TRUE(frame({hidden}).empty());
    // Nor one straight behind the viewer or in its plane (no direction on
    // the screen), not even at the top-left corner.
    EXPECT_TRUE(frame({record(1, -10, 0, 0, 0.5f), record(3, 0, 0, 5, 0.5f)}).empty());
    EXPECT_TRUE(textLines().empty());

    // Ground objects from 6 km only with "FARICON"; nothing from 10 km.
    struct SFar
    {
        uint16_t type;
        float distance;
        const char* iconName;
        size_t icons;
    };
    // The 6 km limit applies to type 3 and not to type 1, which is still drawn at 7 km without a
    // special name. Type 5 gets no icon even at 1 km.
    const SFar fars[] = {{3, 7.0f, "FARICON", 1}, {3, 7.0f, "tank", 0}, {3, 5.9f, "tank", 1}, {1, 7.0f, "", 1},
                         {3, 10.0f, "FARICON", 0}, {1, 0.5f, "NOICON", 0}, {5, 1.0f, "", 0}};
    for (const SFar& f : fars)
    {
        SIconRecord r = record(f.type, 10, 0, 0, f.distance);
        setText(r.iconName, f.iconName);
        EXPECT_EQ(frame({r}).size(), f.icons) << f.type << " " << f.distance << " " << f.iconName;
    }

    // Texts: a ground object's distance with one decimal, below 1 km its name.
    struct SText
    {
        uint16_t type;
        float distance;
        const char* name;
        const char* iconName;
        const char* description;
        uint8_t noFar;
        uint8_t markerAfter;
        int32_t gameState;
        std::vector<std::string> texts;
    };
    // Type 3 shows its distance at 2 km but no longer at 4 km. noFarDistance hides it at 1.5 km,
    // yet not at 0.5 km, and not when a marker follows the name. Type 1 uses two decimals and adds
    // the description at 2.5 km but not at 3.05 km. Closer in, the name is preferred, then
    // iconName, then the description; "noname" counts as no iconName, so "Bomber" is shown.
    const SText cases[] = {
        {3, 2.0f, "", "", "", 0, 0, 0, {"2.0"}},
        {3, 0.5f, "Depot", "", "", 0, 0, 0, {"0.5", "Depot"}},
        {3, 0.5f, "", "", "", 0, 0, 0, {"0.5"}},
        {3, 1.5f, "", "", "", 1, 0, 0, {}},
        {3, 1.5f, "", "", "", 1, 1, 0, {"1.5"}},
        {3, 0.5f, "", "", "", 1, 0, 0, {"0.5"}},
        {3, 4.0f, "Depot", "", "", 0, 0, 0, {}},
        {1, 2.5f, "Ace", "", "Fighter", 0, 0, 0, {"2.50", "Fighter"}},
        {1, 3.05f, "Ace", "", "Fighter", 0, 0, 0, {"3.05"}},
        {1, 0.5f, "Ace", "Wing 1", "", 0, 0, 0, {"0.50", "Ace"}},
        {1, 0.5f, "Ace", "Wing 1", "", 0, 0, 5, {"0.50", "Wing 1"}},
        {1, 0.5f, "", "noname", "Bomber", 0, 0, 0, {"0.50", "Bomber"}},
        {1, 0.5f, "", "Wing 2", "Bomber", 0, 0, 0, {"0.50", "Wing 2"}},
    };
    for (const SText& c : cases)
    {
        m_owner.gameState = c.gameState;
        SIconRecord r = record(c.type, 10, 0, 0, c.distance);
        setText(r.name, c.name);
        setText(r.iconName, c.iconName);
        setText(r.description, c.description);
        r.noFarDistance = c.noFar;
        r.markerAfterName = c.markerAfter;
        frame({r});
        EXPECT_EQ(textLines(), c.texts) << c.type << " " << c.distance << " " << c.name;
    }
    // The owner is shared by the rest of the test, and the name check below needs the state in
    // which "Ace" is chosen.
    m_owner.gameState = 0;

    // The distance text stands above the icon, the name above it; a marker
    // after the name sits right of it.
    SIconRecord named = record(1, 10, 0, 0, 0.5f);
    setText(named.name, "Ace");
    named.markerAfterName = 1;
    const auto drawn = frame({named});
    ASSERT_EQ(drawn.size(), 2u);
    // The icon is raised by half its height of 0.015, so its lower edge rests on the projected
    // point. The distance text starts a full height above that point, at 0.485 * 500 = 242.5
    // pixels, and the name 6.25 pixels higher at 236.25.
    EXPECT_NEAR(drawn[0].placement[1], 0.5f - 0.0075f, 1e-6);
    EXPECT_EQ(cellOf(drawn[1]), 2);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_NEAR(texts()[0].x, 500.0f, 1e-3);
    EXPECT_NEAR(texts()[0].y, (0.5f - 0.015f) * 500.0f, 1e-3);
    EXPECT_NEAR(texts()[1].y, texts()[0].y - 0.0125f * 500.0f, 1e-3);
    // A character counts as half the text height: 0.5 * 7.5 pixels * 3 letters of "Ace" = 11.25
    // pixels. The text is centred, so the marker moves right by half of that, 0.005625 of the
    // width, plus half an icon, to 0.513125.
    const float nameWidth = 0.5f * 0.015f * 500.0f * 3.0f;
    EXPECT_NEAR(drawn[1].placement[0], 0.5f + nameWidth * 0.5f / 1000.0f + 0.0075f, 1e-6);

    // An object large on screen is not labelled.
    SIconRecord big = record(1, 10, 0, 0, 0.5f);
    // A size of 20 seen from 10 units away fills much of the view, so the icon is dropped along
    // with the label.
    big.size = 20.0f;
    EXPECT_TRUE(frame({big}).empty());
    // Vr: two thirds as large.
    EXPECT_NEAR(frame({record(1, 10, 0, 0, 0.5f)}, true)[0].placement[2], 0.01f, 1e-6);
}

TEST_F(IconOverlayTest, ColoursFollowTheForcesAndFadeWithDistance)
{
    CIconOverlay overlay(&m_owner);
    struct SCase
    {
        uint16_t type;
        uint16_t coalition;
        int32_t player;
        float distance;
        float colour[4];
    };
    // Near objects have the full force colour, and with distance it blends toward grey at half
    // alpha. The type 3 object at 3.5 km is halfway: red (0.78 + 0.5) / 2 = 0.64 and alpha (1 +
    // 0.5) / 2 = 0.75. At 6 km the type 1 object has arrived at plain grey. Type 20 keeps its
    // colour even at 8 km.
    const SCase cases[] = {
        {1, 1, 1, 0.5f, {0.0f, 0.27f, 0.83f, 1.0f}},       {1, 2, 1, 0.5f, {0.78f, 0.04f, 0.0f, 1.0f}},
        {3, 2, 0, 0.5f, {0.5f, 0.5f, 0.5f, 1.0f}},         {1, 1, 1, 6.0f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {3, 2, 1, 3.5f, {0.64f, 0.27f, 0.25f, 0.75f}},     {20, 2, 1, 8.0f, {0.78f, 0.04f, 0.0f, 1.0f}},
    };
    for (const SCase& c : cases)
    {
        SIconRecord r = record(c.type, 0, 0, 0, c.distance);
        r.coalition = c.coalition;
        float colour[4];
        overlay.objectColour(r, c.player, colour);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(colour[i], c.colour[i], 1e-5) << c.type << " " << c.coalition << " " << c.distance << " " << i;
    }
    // No owner: neutral.
    CIconOverlay alone;
    float colour[4];
    // At 0.5 km nothing has faded yet, so the grey comes from the neutral force index and not from
    // the distance.
    alone.objectColour(record(1, 0, 0, 0, 0.5f), 1, colour);
    EXPECT_EQ(colour[0], 0.5f);

    struct SDistance
    {
        float distance;
        int decimals;
        const char* text;
    };
    // The text is rounded, not cut: 3.05f is stored slightly below 3.05 and must not print as
    // 3.04, and 9.999 carries over into 10.0. The fraction keeps its leading zero, as in 0.07, and
    // a negative distance prints as zero.
    const SDistance texts[] = {{3.05f, 2, "3.05"}, {2.5f, 2, "2.50"}, {2.5f, 1, "2.5"},   {0.004f, 2, "0.00"},
                               {9.999f, 1, "10.0"}, {0.07f, 2, "0.07"}, {12.34f, 1, "12.3"}, {-1.0f, 2, "0.00"}};
    for (const SDistance& t : texts)
        EXPECT_EQ(CIconOverlay::distanceText(t.distance, t.decimals), t.text) << t.distance;
}

TEST_F(IconOverlayTest, MapPointsTakeTheirCellsByCommandOrType)
{
    CIconOverlay overlay(&m_owner);
    auto point = [](uint16_t type, const char* iconName, double z, float distance) {
        SIconRecord r = record(type, 10, 0, z, distance);
        // Kind -3 makes a record a map point. The same record with kind 0 draws nothing, as the
        // last case shows.
        r.kind = -3;
        setText(r.iconName, iconName);
        return r;
    };
    struct SCase
    {
        SIconRecord record;
        int32_t cell; // -1: nothing
        std::vector<std::string> texts;
    };
    SIconRecord notAPoint = point(12, "", 0, 1);
    notAPoint.kind = 0;
    // A known command beats the type: type 12 alone takes cell 0, but with "CMD_Land" it takes
    // cell 4. An unknown command on type 30 yields no cell. The distance is printed for cells 4
    // and 5 here, not for cells 0 and 2.
    const SCase cases[] = {
        {point(12, "", 0, 1.0f), 0, {}},
        {point(12, "CMD_Land", 0, 2.5f), 4, {"2.50"}},
        {point(11, "", 0, 0.5f), 5, {"0.50"}},
        {point(14, "", 0, 0.5f), 2, {}},
        {point(10, "", 0, 0.5f), -1, {}},
        {point(30, "CMD_Unknown", 0, 0.5f), -1, {}},
        {notAPoint, -1, {}},
    };
    for (const SCase& c : cases)
    {
        overlay.drawPointIcons(false, {c.record});
        const std::vector<SysIconRenderer::SDraw> draws = icons().takeDraws();
        // Both batches are queued even when one or both are empty, so the indexes 0 and 1 below
        // are fixed.
        ASSERT_EQ(draws.size(), 2u) << "points, then the arrows";
        EXPECT_FALSE(draws[0].hasDepth);
        EXPECT_TRUE(draws[1].hasDepth);
        EXPECT_TRUE(draws[1].icons.empty());
        ASSERT_EQ(draws[0].icons.size(), c.cell < 0 ? 0u : 1u) << c.record.type;
        EXPECT_EQ(textLines(), c.texts) << c.record.type;
        if (c.cell < 0)
            continue;
        EXPECT_EQ(cellOf(draws[0].icons[0]), c.cell);
        EXPECT_EQ(draws[0].icons[0].colour[0], 1.0f) << "white";
    }
    // The landing point's lift and its text in the cell's colour.
    overlay.drawPointIcons(false, {point(12, "CMD_Land", 0, 0.0f)});
    const auto draws = icons().takeDraws();
    const float o = 0.07f;
    EXPECT_NEAR(draws[0].icons[0].placement[1], 0.5f - 0.15f * o, 1e-6);
    EXPECT_NEAR(draws[0].icons[0].placement[2], o, 1e-6);
    ASSERT_EQ(texts().size(), 1u);
    // The lift is 0.15 * 0.07 = 0.0105, and the text stands another half icon higher: 0.5 - 0.0105
    // - 0.035 = 0.4545, or 227.25 pixels.
    EXPECT_NEAR(texts()[0].y, (0.5f - 0.15f * o - o / 2) * 500.0f, 1e-3);
    EXPECT_NEAR(texts()[0].colour[2], 0.84f, 1e-6);
    EXPECT_NEAR(texts()[0].pixelHeight, 0.018f * 500.0f, 1e-4);

    // Off screen: an arrow at the border in the objects batch, not in vr.
    overlay.drawPointIcons(false, {point(12, "CMD_AttackTarget", 40, 5.0f), point(12, "NOICON", 40, 5.0f)});
    auto off = icons().takeDraws();
    EXPECT_TRUE(off[0].icons.empty());
    ASSERT_EQ(off[1].icons.size(), 1u);
    EXPECT_EQ(cellOf(off[1].icons[0]), 6);
    EXPECT_NEAR(off[1].icons[0].placement[0], 1.0f - 0.015f * 0.5f, 1e-5);
    EXPECT_NEAR(off[1].icons[0].placement[2], 0.03f, 1e-6);
    EXPECT_NEAR(off[1].icons[0].colour[0], 0.75f, 1e-6) << "the attack cell's red";
    // A point without a cell still points the way, in white.
    overlay.drawPointIcons(false, {point(10, "", 40, 5.0f)});
    off = icons().takeDraws();
    ASSERT_EQ(off[1].icons.size(), 1u);
    // Copied into vectors so that all four values are compared; the bare arrays would compare as
    // addresses.
    EXPECT_EQ(std::vector<float>(off[1].icons[0].colour, off[1].icons[0].colour + 4),
              (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    // In vr the off-screen point loses its arrow, while the one straight ahead is still drawn, at
    // two thirds of 0.07.
    overlay.drawPointIcons(true, {point(12, "CMD_AttackTarget", 40, 5.0f), point(11, "", 0, 0.0f)});
    off = icons().takeDraws();
    EXPECT_TRUE(off[1].icons.empty());
    ASSERT_EQ(off[0].icons.size(), 1u);
    EXPECT_NEAR(off[0].icons[0].placement[2], 0.046667f, 1e-5);
}

TEST_F(IconOverlayTest, AtlasesLoadWhenTheirFilesExist)
{
    {
        CIconOverlay overlay;
        // With no atlas file in place, getAtlas falls back to the default texture, while the draw
        // below is queued with none at all.
        EXPECT_EQ(overlay.getAtlas(0), m_api.getDefaultTexture());
        overlay.drawMarkerIcons(false, {});
        EXPECT_EQ(icons().takeDraws()[0].texture, nullptr) << "no atlas: no texture";
    }
    const size_t textures = m_api.getTextureCount();
    // Must be written before the next overlay is built, since the texture count is checked right
    // after the constructor.
    writeText("graphics/Icons/Helpers.dds", "DDS ");
    {
        CIconOverlay overlay;
        EXPECT_EQ(m_api.getTextureCount(), textures + 1);
        EXPECT_NE(overlay.getAtlas(2), m_api.getDefaultTexture());
        overlay.drawMarkerIcons(false, {});
        // The markers take their cells from atlas 2, the one this file fills.
        EXPECT_EQ(icons().takeDraws()[0].texture, overlay.getAtlas(2));
    }
    // Leaving the inner block destroyed the overlay, so the count must be back at the value taken
    // before it.
    EXPECT_EQ(m_api.getTextureCount(), textures) << "released with the overlay";
}
} // namespace
