/*
 * Writes small scenes, aircraft and loadouts as text files, loads them into CMenuScene and checks
 * both the state read and the drawing calls made. For the drawing, renderEye() records the calls
 * of one eye, and the tests search these lines by prefix, count them or cut out a section with
 * between(). The render API, the current camera, the effects and the shadow effector are shared
 * objects, so SetUp and TearDown put them into a known state around each test. The clock and the
 * tick source are replaced where a result depends on the date or on the frame time.
 */
#include "RenderOutput.h"
#include "UITestSupport.h"

#include "base/CommonRecord.h"
#include "platform/common/CfgReader.h"
#include "platform/graphics/Effects.h"
#include "platform/render/CallLog.h"
#include "platform/render/RenderApi.h"
#include "platform/renderers/RenderClients.h"
#include "ui/MenuScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>

using namespace uitest;

namespace
{
using Lines = std::vector<std::string>;

// Local standard time of a date of a year.
std::time_t localTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: December 2026 is stored as 126 and 11.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // Declares the time as standard time, so mktime does not decide by itself whether summer time
    // applies.
    t.tm_isdst = 0;
    return std::mktime(&t);
}

// Stands in for the owner of a scene: it gives the country a test sets and keeps the posted events
// in order. The scene gets its address, so it has to be declared before the scene and outlive it.
class COwner : public IMenuSceneOwner
{
public:
    int32_t getMenuSceneCountry() const override { return country; }
    void postSimulationPair(int32_t id, float value) override { posts.emplace_back(id, value); }
    // With -1 the markings use the TacticalCodeTexture entry of country -1, the default set.
    int32_t country = -1;
    std::vector<std::pair<int32_t, float>> posts;
};

class MenuSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(publishRenderOutput(m_api, m_factory, 1280, 800));
        // The shadow effector outlives a single test, and the frame test sets its quality to 0, so
        // the values are set again here. Two cascades and one projection are what that test
        // counts.
        shadow().quality = 1;
        shadow().cascades = 2;
        shadow().projections = 1;
        // A model of 64 arguments; the aircraft's model with its arguments file.
        writeText("models/box.mdl", "arguments = 64\nradius = 2\n");
        writeText("models/plane.mdl", "arguments = 64\n");
        writeText("scene/box.txt", "model = models\\box.mdl\n");
        writeText("scene/empty.txt", "name = nothing\n");
    }
    void TearDown() override
    {
        // Also covers a test that stopped at a failed ASSERT: recording ends and leftover lines
        // are dropped.
        RendAPI::callLog().setEnabled(false);
        RendAPI::callLog().take();
        // Points at the fixture's m_api, which is destroyed after this and would leave the pointer
        // dangling.
        RendAPI::pRenderApi = nullptr;
        cam::cameraManager.setCurrentCamera(nullptr);
        model::animManager.effects.clear();
    }
    static effector::PSMShadow& shadow()
    {
        return *effector::EffectorMan::get<effector::PSMShadow>(effector::EFFECTOR_SHADOW);
    }
    // Renders one eye and gives its calls.
    Lines renderEye(CMenuScene& scene, int8_t eye, bool hud = false)
    {
        // Lines left from earlier are taken and dropped first, so the result holds the calls of
        // this one render. The tests pass -1 for the left eye, 1 for the right and 0 for a single
        // image.
        RendAPI::callLog().setEnabled(true);
        RendAPI::callLog().take();
        scene.render(eye, nullptr, hud);
        Lines lines = RendAPI::callLog().take();
        RendAPI::callLog().setEnabled(false);
        return lines;
    }
    static bool has(const Lines& lines, const std::string& prefix)
    {
        // rfind with position 0 compares at the start of the line only, which makes it a prefix
        // test.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    static Lines between(const Lines& lines, const std::string& from, const std::string& to)
    {
        // Collects the lines of each section from one marker to the other, not just of the first,
        // and leaves the markers out. A section without an end runs to the last line.
        Lines out;
        bool inside = false;
        for (const std::string& line : lines)
        {
            if (line.rfind(from, 0) == 0)
                inside = true;
            else if (line.rfind(to, 0) == 0)
                inside = false;
            else if (inside)
                out.push_back(line);
        }
        return out;
    }
    // A scene whose ticks a test moves.
    void useTicks(CMenuScene& scene)
    {
        // The lambda reads m_uTicks at each call, so a test moves time by adding to it. It holds
        // the fixture's address, and the scene must not be used after the fixture is gone.
        scene.setTickSource([this] { return m_uTicks; });
    }

    // Members are built in this order and destroyed in reverse: the folder exists before the
    // settings store and is removed after it.
    CScratchDataFolder m_folder;
    CSettingsStore m_settings;
    RendAPI::IRenderApi m_api;
    renderBase::IRenderersFactory m_factory;
    uint32_t m_uTicks = 1000;
};

TEST_F(MenuSceneTest, TheSceneFileGivesModelsCameraAndLightsWithTheirDefaults)
{
    // The file brings together duplicates (two cam blocks, group 1 twice), values out of range and
    // blocks with fields left out; the checks below take them in turn.
    writeText("s.txt", "model = scene\\box.txt, true\n"
                       "model = scene\\empty.txt\n"
                       "model = scene\\missing.txt, false\n"
                       "cam x { pitch = 90; yaw = 180; pos = 1, 2 }\n"
                       "cam y { pitch = -45; fov = 90; dist = 20; height = 3; pos = 4, 5, 6 }\n"
                       "lightgroup 1 {\n"
                       "  light { type = 7; color = 255, 0, 51; pos = 0, 3, 4; shadows = true; specular = false }\n"
                       "  light { type = 2; cone = 0, 0, 2, 90, 7 }\n"
                       "  light { }\n"
                       "}\n"
                       "lightgroup 1 { light { atten = 9 } }\n"
                       "lightgroup 2 { light { type = 1; pos = 0, 0, 5; color = 10, 10, 10 } }\n");
    CMenuScene scene;
    EXPECT_TRUE(scene.loadSceneFile("s.txt"));
    ASSERT_EQ(scene.getSceneModels().size(), 3u) << "a model that does not load is still a scene model";
    EXPECT_TRUE(scene.getSceneModels()[0].castsShadow);
    // castsShadow is tested on the entry itself, but the instance may be null and must be checked
    // before use.
    ASSERT_NE(scene.getSceneModels()[0].instance, nullptr);
    EXPECT_EQ(scene.getSceneModels()[1].instance, nullptr) << "no \"model\" in its configuration";
    EXPECT_EQ(scene.getSceneModels()[2].instance, nullptr);
    // A model that fails to load still has its character object, so the null instance is what
    // tells that there is nothing to draw.
    EXPECT_NE(scene.getSceneModels()[2].character, nullptr);
    EXPECT_FALSE(scene.getSceneModels()[2].castsShadow);

    // The later "cam" block wins, with the block's own defaults.
    EXPECT_EQ(scene.getSpeed(), 1.0);
    // Angles are given in degrees and kept in radians: -45 becomes -0.785398, and fov = 90 becomes
    // 1.570796. The first block's yaw of 180 leaves no trace, as the later block falls back to 0.
    EXPECT_NEAR(scene.getPitch(), -0.785398f, 1e-5);
    EXPECT_EQ(scene.getYaw(), 0.0f);
    EXPECT_EQ(scene.viewAngle, 0.0f);
    EXPECT_NEAR(scene.getFov(), 1.570796f, 1e-5);
    EXPECT_EQ(scene.getDist(), 20.0f);
    EXPECT_EQ(scene.getCamHeight(), 3.0f);
    EXPECT_EQ(std::vector<float>(scene.getTarget(), scene.getTarget() + 3), (std::vector<float>{4, 5, 6}));

    const auto& groups = scene.getLightGroups();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups.at(1).size(), 3u) << "the second group 1 is not loaded";
    const effector::LIGHTDESC& first = groups.at(1)[0];
    EXPECT_EQ(first.type, 3) << "clamped";
    // No light of the file sets this for the first group, so 5 is the default. It also enters
    // attenK[2] as 1 / (5 * 5), checked below.
    EXPECT_EQ(first.attenuation, 5.0f);
    // Colours are given as 0 to 255 and kept as 0 to 1: 255 gives 1.0 and 51 gives 0.2.
    EXPECT_FLOAT_EQ(first.colour[0], 1.0f);
    EXPECT_FLOAT_EQ(first.colour[2], 0.2f);
    EXPECT_EQ(first.colour[3], 0.0f);
    EXPECT_EQ(first.position[2], 4.0f) << "only a sun's direction is scaled";
    // The second flag is inverted: it is set by specular = false, so a light that leaves the field
    // out has no flag for it.
    EXPECT_EQ(first.flags, effector::LIGHT_SHADOWS | effector::LIGHT_NO_SPECULAR);
    EXPECT_FLOAT_EQ(first.attenK[2], 1.0f / 25.0f);
    const effector::LIGHTDESC& spot = groups.at(1)[1];
    // The cone line holds the direction, the full angle and the exponent. The direction 0, 0, 2 is
    // scaled to length 1, and 90 degrees is kept as half, 45 degrees or 0.785398.
    EXPECT_EQ(spot.coneDirection[2], 1.0f);
    EXPECT_NEAR(spot.coneAngle, 0.785398f, 1e-5) << "half the angle";
    EXPECT_EQ(spot.coneExponent, 7.0f);
    const effector::LIGHTDESC& plain = groups.at(1)[2];
    EXPECT_EQ(plain.colour[2], 0.5f) << "the default colour";
    EXPECT_EQ(plain.flags, 0u);
    // Type 1 is the sun. Its position 0, 0, 5 is taken as a direction and becomes 0, 0, 1.
    EXPECT_EQ(groups.at(2)[0].position[2], 1.0f) << "the sun's direction has unit length";
    EXPECT_TRUE(scene.hasSunShadows());
    // The empty light block is the one that qualifies, with its default colour of 0.5; the other
    // loaded lights have types 3, 2 and 1.
    EXPECT_TRUE(scene.hasSsao()) << "a type 0 light brighter than 0.15";
    scene.clear();

    // No "cam" block: the scene's own start; a file that does not open.
    CMenuScene bare;
    // A file that cannot be opened also returns true, so the result does not tell a caller whether
    // anything was loaded; the empty lists do.
    EXPECT_TRUE(bare.loadSceneFile("nowhere.txt"));
    EXPECT_TRUE(bare.getSceneModels().empty());
    EXPECT_TRUE(bare.getLightGroups().empty());
    // Without a cam block the speed is 0 and the camera stands still, while a cam block that
    // leaves the speed out gets 1.
    EXPECT_EQ(bare.getSpeed(), 0.0);
    EXPECT_EQ(bare.getPitch(), 0.0f);
    EXPECT_EQ(bare.getTarget()[1], 0.0f);
    EXPECT_FALSE(bare.hasSsao());

    // A black sun turns the sun's shadows off.
    writeText("dark.txt", "lightgroup 0 { light { type = 1; color = 0, 0, 0; pos = 1, 0, 0 } }\n");
    CMenuScene dark;
    dark.loadSceneFile("dark.txt");
    EXPECT_FALSE(dark.hasSunShadows());
}

TEST_F(MenuSceneTest, ADatedEventShowsItsModelOnlyInItsWindowOfTheCurrentYear)
{
    // A date line holds the language, day, month and number of days. The second xmas block must be
    // ignored: it covers the whole year for "eng" and would turn the "eng" rows below that expect
    // no model into shown ones.
    writeText("e.txt", "model = scene\\box.txt, false, xmas\n"
                       "model = scene\\box.txt, false, other\n"
                       "model = scene\\box.txt, false, \"\"\n"
                       "event other { date = ger, 1, 1, 2 }\n"
                       "event xmas { date = rus, 1, 1, 365; date = eng, 24, 12, 14 }\n"
                       "event xmas { date = eng, 1, 1, 365 }\n");
    struct SCase
    {
        const char* language;
        std::time_t now;
        bool shown;
    };
    // The window is placed in the year the clock shows. 14 days from 24 December would reach 6
    // January, but on 1 January 2027 the window is that of December 2027, so the model is gone.
    // "ger" has no date in xmas and shows nothing even on 25 December.
    const SCase cases[] = {
        {"eng", localTime(2026, 12, 24, 0, 0), true},   {"eng", localTime(2026, 12, 23, 23, 59), false},
        {"eng", localTime(2026, 12, 31, 23, 59), true}, {"eng", localTime(2027, 1, 1, 0, 0), false},
        {"eng", localTime(2027, 1, 6, 12, 0), false},   {"ger", localTime(2026, 12, 25), false},
        {"rus", localTime(2026, 3, 3), true},
    };
    for (const SCase& c : cases)
    {
        // The language selects the date line that counts and has to be set before the scene is
        // loaded.
        CCommonRecord<std::string>("interface\\language", "eng").setValue(c.language);
        CMenuScene scene;
        // Events are decided while the file loads, so the clock must be in place first. The lambda
        // refers to the current row, which outlives the scene of this turn.
        scene.setClock([&c] { return c.now; });
        scene.loadSceneFile("e.txt");
        EXPECT_EQ(scene.getSceneModels().size(), c.shown ? 1u : 0u) << c.language << " " << c.now;
        scene.clear();
    }
}

TEST_F(MenuSceneTest, TheSeasonPicksTheLightGroupAndTicksTheModels)
{
    // Each group has a light of another type, so the types found in the effector tell which groups
    // were used: 0 for group 0, 3 for group 1, 2 for group 2.
    writeText("l.txt", "model = scene\\box.txt, true\n"
                       "lightgroup 0 { light { type = 0; color = 1, 0, 0 } }\n"
                       "lightgroup 1 { light { type = 3; color = 2, 0, 0 } }\n"
                       "lightgroup 2 { light { type = 2; color = 3, 0, 0 } }\n");
    COwner owner;
    effect::EPlayerMan player;
    effector::LIGHTDESC running;
    running.type = 2;
    player.addRunningLight(running);
    // The global points at a local object and is cleared after the loop, before that object goes
    // out of scope.
    effect::pPlayerMan = &player;
    for (const float season : {CMenuScene::SEASON_WINTER, CMenuScene::SEASON_OTHER})
    {
        CMenuScene scene(&owner);
        scene.loadSceneFile("l.txt");
        scene.season = season;
        renderEye(scene, 0);
        std::vector<int32_t> types;
        for (const effector::LIGHTDESC& light : effector::EffectorMan::getLights())
            types.push_back(light.type);
        // The running light comes first, then group 0 in either season, then the season's own
        // group: winter, which is 0, gives 2, 0, 3 and the other season 2, 0, 2.
        EXPECT_EQ(types, (std::vector<int32_t>{2, 0, season == 0.0f ? 3 : 2})) << season;
        // The season is also written to argument 5 of the scene model, so the model can change
        // with it.
        EXPECT_EQ(scene.getSceneModels()[0].animated->getArg(5), season);
        scene.clear();
    }
    effect::pPlayerMan = nullptr;

    // A character's animation event of kind 2 posts a scene event.
    struct SCase
    {
        const char* property;
        std::vector<std::pair<int32_t, float>> posts;
    };
    // The digit in fifth place is the id that is posted. With nothing after it the value is 0, as
    // in "abcd0"; the extra character in "abcd3x" makes it -1. Four characters have no digit
    // there, and nothing is posted.
    const SCase cases[] = {{"abcd0", {{0, 0.0f}}}, {"abcd3x", {{3, -1.0f}}}, {"abcd", {}}};
    for (const SCase& c : cases)
    {
        owner.posts.clear();
        CMenuScene scene(&owner);
        scene.loadSceneFile("l.txt");
        scene.season = 0.0f;
        // The scene hands out its models read-only; the cast lets the test plant an animation
        // event in the character.
        auto* character = const_cast<model::CAnimatedCharacter*>(scene.getSceneModels()[0].character.get());
        // The event carries a name, here "door", and the property stored under that name holds the
        // text that is read for the id.
        character->setLastEvent(2, "door");
        character->setAnimationProperty("door", c.property);
        renderEye(scene, 0);
        // Both eyes belong to one frame. If the right eye ticked too, the event would be posted
        // twice and the tick count would be 2.
        renderEye(scene, 1);
        EXPECT_EQ(owner.posts, c.posts) << c.property << ": the right eye does not tick";
        EXPECT_EQ(character->getTickCount(), 1u);
        scene.clear();
    }
}

TEST_F(MenuSceneTest, ArgumentFilesSetCopyAndPlaceTheAircraft)
{
    // The entries take effect in file order. The index 70000 is past the last argument and sets
    // them all to 0.125, which wipes the 0.25 of argument 3 and the -1 of argument 21. Argument 4
    // keeps 0.9 because its line comes later.
    writeText("models/plane.txt", "defarg = 3, 0.25\ndefrange = 10, 12, 0.5\nscenearg = 20, 0.75\nscenearg = 21, -1\n"
                                  "defarg = 70000, 0.125\ndefarg = 4, 0.9\nangle = 90\nheight = 2.5\ndist = 7\n"
                                  "x_center_shift = 1\n");
    writeText("plane.cfg", "VisualImage = x, models\\plane.mdl\nAmmunitionArg = 30\n"
                           "attach 2 { position = 1, 2, 3; object = turret.cfg }\n"
                           "attach 2 { position = 9, 9, 9 }\n"
                           "attach 5 { rotation = 0, 90, 0; object = bot.cfg }\n");
    writeText("turret.cfg", "visualimage = x, models\\turret.mdl\n");
    writeText("bot.cfg", "class_name = CBot\nvisualimage = x, models\\turret.mdl\n");
    writeText("models/turret.mdl", "arguments = 32\n");
    // For an attached object the negative value of a scenearg means "copy from the aircraft".
    // 70000 first fills every argument with 0.5, then argument 4 takes the aircraft's 0.9 and
    // argument 6 gets its own 0.3.
    writeText("models/turret.txt", "scenearg = 70000, 0.5\nscenearg = 4, -1\ndefarg = 6, 0.3\n");

    CMenuScene scene;
    scene.loadPlaneModel("plane.cfg");
    const model::Animated* state = scene.getAircraftState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getArg(3), 0.125f) << "70000 sets every argument after it";
    EXPECT_EQ(state->getArg(4), 0.9f);
    EXPECT_EQ(state->getArg(21), 0.125f) << "with copying off a negative value is written, then overwritten";
    // The conversion uses 3.14 for pi, so 90 degrees gives 1.57 and not 1.570796. The narrow
    // tolerance would notice a more exact pi.
    EXPECT_NEAR(scene.getAircraftAngle(), 1.57f, 1e-6) << "90 degrees with 3.14";
    EXPECT_EQ(scene.getAircraftHeight(), 2.5f);
    EXPECT_EQ(scene.getDist(), 7.0f);
    EXPECT_EQ(scene.getAmmunitionArg(), 30);

    // The first block of an id wins; a listed class is not attached.
    ASSERT_EQ(scene.getAttachPoints().size(), 2u);
    // Element 12 holds the x of the position. The first block of id 2 gives 1, the second would
    // give 9.
    EXPECT_EQ(scene.getAttachPoints().at(2).m[12], 1.0f);
    EXPECT_NEAR(scene.getAttachPoints().at(5).m[2], 1.0f, 1e-6) << "R_Y(90)";
    // The object of class CBot is left out, but its attach point 5 is kept, so there are two
    // points and one object.
    ASSERT_EQ(scene.getAttachedObjects().size(), 1u);
    const CMenuScene::SAttachedObject& turret = scene.getAttachedObjects()[0];
    EXPECT_EQ(turret.key, 2);
    EXPECT_EQ(turret.animated->getArg(4), 0.9f) << "copied from the aircraft";
    EXPECT_EQ(turret.animated->getArg(6), 0.3f);
    EXPECT_EQ(turret.animated->getArg(0), 0.5f);
    EXPECT_TRUE(turret.hasSceneArgs);
    EXPECT_EQ(turret.argsPath, "models\\turret.txt");

    // Free arguments: in range only.
    scene.setAnimation(8, 0.6f);
    scene.setAnimation(70000, 0.6f);
    EXPECT_EQ(state->getArg(8), 0.6f);

    // Attaching at an id without an attach block: an all-zero matrix.
    scene.attachObject("turret.cfg", 9, "");
    // The new object is appended, so the one attached at 9 is at index 1 behind the turret from
    // the configuration.
    ASSERT_EQ(scene.getAttachedObjects().size(), 2u);
    EXPECT_TRUE(std::all_of(std::begin(scene.getAttachedObjects()[1].matrix.m),
                            std::end(scene.getAttachedObjects()[1].matrix.m), [](float v) { return v == 0.0f; }));
    // Attaching at 9 also leaves an entry for 9 in the attach points, though no block defined it.
    EXPECT_EQ(scene.getAttachPoints().count(9), 1u);
    // Attaching at a key already in use adds a second object instead of replacing the first. An
    // empty file name then removes what is attached at that key, here two objects.
    scene.attachObject("turret.cfg", 2, "");
    scene.attachObject("", 2, "");
    ASSERT_EQ(scene.getAttachedObjects().size(), 1u) << "both objects at key 2 removed";
    EXPECT_EQ(scene.getAttachedObjects()[0].key, 9);

    // No visual model: no aircraft; an empty configuration resets the placement.
    writeText("novis.cfg", "AmmunitionArg = 4\n");
    scene.loadPlaneModel("novis.cfg");
    EXPECT_EQ(scene.getAircraftState(), nullptr);
    EXPECT_TRUE(scene.getAttachPoints().empty());
    // A configuration that does not open puts the distance of 7 back to 5 and the height of 2.5
    // back to 1, so nothing of the earlier aircraft's placement remains.
    scene.loadPlaneModel("missing.cfg");
    EXPECT_EQ(scene.getDist(), 5.0f);
    EXPECT_EQ(scene.getAircraftHeight(), 1.0f);
    scene.clear();
    // After clear() nothing of the scene may stay registered with the shared animation manager,
    // which outlives the scene.
    EXPECT_EQ(model::animManager.getRegisteredCount(), 0u);
}

TEST_F(MenuSceneTest, ALoadoutAttachesItsBombsUpToTheFirstMissingEntry)
{
    writeText("models/plane.txt", "defarg = 1, 0\n");
    writeText("bomb.cfg", "visualimage = x, models\\bomb.mdl\n");
    writeText("models/bomb.mdl", "arguments = 4\n");
    // A loadout leads to a matrix in two steps: a bomb names a holder, and the holder names an
    // attach block. Holder 10 is defined twice, and bomb4 is left out on purpose between bomb3 and
    // bomb5.
    writeText("plane.cfg", "VisualImage = x, models\\plane.mdl\nAmmunitionArg = 30\n"
                           "attach 1 { position = 1, 0, 0 }\nattach 2 { position = 2, 0, 0 }\n"
                           "bombholder 10 { attachidx = 1 }\nbombholder 11 { attachidx = 2 }\n"
                           "bombholder 12 { attachidx = -1 }\nbombholder 10 { attachidx = 2 }\n"
                           "ammunition 0 { AnimationVal = 0.1 }\n"
                           "ammunition 3 { AnimationVal = 0.3; bomb0 = 10, bomb.cfg; bomb1 = 11, bomb.cfg;\n"
                           "  bomb2 = 12, bomb.cfg; bomb3 = -1, bomb.cfg; bomb5 = 10, bomb.cfg }\n"
                           "ammunition 65540 { AnimationVal = 0.4; bomb0 = 11, none.cfg; bomb1 = 11 }\n");
    CMenuScene scene;
    scene.loadPlaneModel("plane.cfg");
    // The AnimationVal of the loadout goes to the argument named by AmmunitionArg, here 30.
    // Loading the aircraft applies loadout 0, which has a value but no bombs.
    EXPECT_FLOAT_EQ(scene.getAircraftState()->getArg(30), 0.1f) << "loadout 0 with the model";
    EXPECT_TRUE(scene.getBombs().empty());
    // Going through loadout 3: bomb0 is placed by holder 10 at attach 1, bomb1 by holder 11 at
    // attach 2, bomb2 and bomb3 show nothing, and the missing bomb4 ends the list.
    scene.setAmmunition(3);
    ASSERT_EQ(scene.getBombs().size(), 2u) << "holder 12 shows none, -1 is skipped, bomb5 is past the gap";
    EXPECT_EQ(scene.getBombs()[0].key, 1) << "the first holder 10";
    EXPECT_EQ(scene.getBombs()[0].matrix.m[12], 1.0f);
    EXPECT_EQ(scene.getBombs()[1].key, 2);
    EXPECT_FLOAT_EQ(scene.getAircraftState()->getArg(30), 0.3f);
    // 65540 is 65536 + 4, so its low 16 bits match 4. One bomb names a configuration that does not
    // exist and the other names none, so no bomb appears, but the value 0.4 is still written.
    scene.setAmmunition(4) /* compared as 16 bits: 65540 */;
    EXPECT_TRUE(scene.getBombs().empty());
    EXPECT_FLOAT_EQ(scene.getAircraftState()->getArg(30), 0.4f);
    scene.setAmmunition(7);
    EXPECT_TRUE(scene.getBombs().empty()) << "no such loadout";
    scene.clear();
}

TEST_F(MenuSceneTest, CountryAndTacticalCodeSetTheirArguments)
{
    // Four characters of the code go to arguments 40 to 43. The texture lines name a country and,
    // optionally, the characters that use the upper half of the range; country -1 is the default.
    writeText("models/plane.txt", "TacticalCharsNum = 4\nTacticalCharArg0 = 40\nTacticalCharArg1 = 41\n"
                                  "TacticalCharArg2 = 42\nTacticalCharArg3 = 43\n"
                                  "TacticalCodeTexture = -1, t.dds, AB\nTacticalCodeTexture = 103, t.dds\n"
                                  "TacticalCodeTexture = 104, t.dds, 12\n");
    writeText("plane.cfg", "VisualImage = x, models\\plane.mdl\n"
                           "CountryArg 50 { CountryVal = -1, 0.2; CountryVal = 103, 0.7 }\n");
    COwner owner;
    CMenuScene scene(&owner);
    scene.loadPlaneModel("plane.cfg");
    const model::Animated& state = *scene.getAircraftState();
    // 103 has a value of its own; 5 is not listed and takes the value given for -1.
    for (const auto& [country, value] : {std::pair{103, 0.7f}, std::pair{5, 0.2f}, std::pair{-1, 0.2f}})
    {
        scene.setCountry(country);
        EXPECT_FLOAT_EQ(state.getArg(50), value) << country;
    }
    writeText("plane2.cfg", "VisualImage = x, models\\plane.mdl\nCountryArg 50 { CountryVal = 103, 0.7 }\n");
    CMenuScene other(&owner);
    other.loadPlaneModel("plane2.cfg");
    other.setCountry(5);
    // Without an entry for -1 there is nothing to fall back on, and the argument stays 0.
    EXPECT_EQ(other.getAircraftState()->getArg(50), 0.0f);
    other.clear();

    // The default set (A, B): letters high, digits low.
    scene.loadPlaneMarkings("AB12", "3012");
    // The small part is half of a 1/1024 step, so a value lies in the middle of its step and not
    // on the border between two. The high form adds 0.5.
    const float high = 0.50048828125f;
    const float low = 0.00048828125f;
    // A character counts from the space, code 32, and takes 8 steps, one for each colour: 'A' is
    // 65 - 32 = 33 with colour 3, so step 33 * 8 + 3 = 267. '1' is 49 - 32 = 17 with colour 1,
    // step 137.
    EXPECT_FLOAT_EQ(state.getArg(40), high + (33 * 8 + 3) / 1024.0f);
    EXPECT_FLOAT_EQ(state.getArg(41), high + (34 * 8 + 0) / 1024.0f);
    EXPECT_FLOAT_EQ(state.getArg(42), low + (17 * 8 + 1) / 1024.0f);
    EXPECT_FLOAT_EQ(state.getArg(43), low + (18 * 8 + 2) / 1024.0f);
    // Country 104's own set; 103's entry has no set; a short colour text.
    owner.country = 104;
    scene.loadPlaneMarkings("A1", "7");
    // Country 104 lists 1 and 2 as its high characters, so the halves are swapped against the
    // default set: 'A' is now low and '1' is high.
    EXPECT_FLOAT_EQ(state.getArg(40), low + (33 * 8 + 7) / 1024.0f);
    // The colour text has one digit for two characters; the character without a digit gets colour
    // 0.
    EXPECT_FLOAT_EQ(state.getArg(41), high + (17 * 8 + 0) / 1024.0f);
    owner.country = 103;
    scene.loadPlaneMarkings("A", "");
    // The entry of 103 names no characters, so 'A' falls in the low half; the default set of
    // country -1 is not used in its place.
    EXPECT_FLOAT_EQ(state.getArg(40), low + (33 * 8) / 1024.0f);
    // An empty code clears the four arguments.
    scene.loadPlaneMarkings("", "");
    for (int argument = 40; argument < 44; ++argument)
        EXPECT_EQ(state.getArg(argument), 0.0f) << argument;

    // TacticalCharsNum 7 counts as 4.
    writeText("models/wide.mdl", "arguments = 64\n");
    // Gives arguments for characters 3 and 4 but none for 0 to 2, and a character count above the
    // limit.
    writeText("models/wide.txt", "TacticalCharsNum = 7\nTacticalCharArg3 = 43\nTacticalCharArg4 = 44\n");
    writeText("wide.cfg", "VisualImage = x, models\\wide.mdl\n");
    CMenuScene wide(&owner);
    wide.loadPlaneModel("wide.cfg");
    wide.loadPlaneMarkings("123456", "");
    // With the count limited to 4, character 3 is the last one used: '4' is 52 - 32 = 20.
    // Character 4 is dropped, so argument 44 stays 0.
    EXPECT_FLOAT_EQ(wide.getAircraftState()->getArg(43), low + (20 * 8) / 1024.0f);
    EXPECT_EQ(wide.getAircraftState()->getArg(44), 0.0f);
    // The first three characters have no argument of their own and are all written to argument 0.
    // The last one stays: '3' is 51 - 32 = 19.
    EXPECT_FLOAT_EQ(wide.getAircraftState()->getArg(0), low + (19 * 8) / 1024.0f) << "characters 0 to 2 at argument 0";
    wide.clear();

    // The skin's textures.
    writeText("skin.txt", "texture = a.dds\ntexture = b.dds\nother = c\n");
    scene.setSkinTexture("skin.txt");
    // Lines with another name than texture are not counted, and the order of the file is kept.
    EXPECT_EQ(scene.getSkinCount(), 2);
    EXPECT_EQ(scene.getSkinTextures()[1].path, "b.dds");
    scene.setSkinTexture("");
    EXPECT_EQ(scene.getSkinCount(), 0);
    scene.clear();
}

TEST_F(MenuSceneTest, TheCameraTurnsByTheLimitedFrameTimeOrHoldsTheRestYaw)
{
    writeText("turn.txt", "cam c { speed = 1; dist = 10; height = 2 }\n");
    writeText("still.txt", "cam c { speed = 0 }\n");
    {
        CMenuScene scene;
        useTicks(scene);
        scene.loadSceneFile("still.txt");
        // The first frame has no earlier tick to measure from, so it is drawn once before time is
        // moved.
        renderEye(scene, 0);
        scene.setCameraYaw(1.25f);
        m_uTicks += 500;
        renderEye(scene, 0);
        EXPECT_FLOAT_EQ(scene.getYaw(), 1.25f) << "speed 0 holds the yaw the UI set";
        scene.clear();
    }
    CMenuScene scene;
    useTicks(scene);
    scene.loadSceneFile("turn.txt");
    renderEye(scene, 0);
    EXPECT_EQ(scene.getYaw(), 0.0f) << "the first frame is not timed";
    // The orbit: behind the target by dist along the view, lifted by the height.
    EXPECT_NEAR(scene.camera.getPosition()[0], 10.0, 1e-4);
    EXPECT_NEAR(scene.camera.getPosition()[1], 2.0, 1e-6);
    // The yaw grows by speed times seconds: 1 * 0.25 s = 0.25 radians.
    m_uTicks += 250;
    renderEye(scene, 0);
    EXPECT_FLOAT_EQ(scene.getYaw(), 0.25f);
    // A frame counts for one second at most: after 60 seconds the yaw goes from 0.25 to 1.25 and
    // not to 60.25.
    m_uTicks += 60000;
    renderEye(scene, 0);
    EXPECT_FLOAT_EQ(scene.getYaw(), 1.25f) << "a stall turns by one second";
    EXPECT_EQ(scene.getFrameTime(), 1.0);

    // Outside the 3D HUD the right eye sees the yaw the left eye advanced.
    m_uTicks += 100;
    renderEye(scene, -1);
    const float left = scene.getYaw();
    EXPECT_FLOAT_EQ(left, 1.35f);
    // The ticks have not moved since the left eye, and the two images must show the same yaw to
    // fit together.
    renderEye(scene, 1);
    EXPECT_FLOAT_EQ(scene.getYaw(), left) << "the right eye does not turn";
    // In the 3D HUD both eyes use the rest yaw.
    scene.setCameraYaw(0.5f);
    // Time passes, yet in the 3D HUD the yaw stays at the 0.5 set by the UI, although the speed is
    // still 1.
    m_uTicks += 100;
    renderEye(scene, -1, true);
    EXPECT_FLOAT_EQ(scene.getYaw(), 0.5f);
    renderEye(scene, 1, true);
    EXPECT_FLOAT_EQ(scene.getYaw(), 0.5f);
    float yaw = 0.0f;
    // Starts at 1 so that the 0 written by the scene can be told from a value left alone. A null
    // pointer for the third angle is accepted.
    float pitch = 1.0f;
    scene.getCameraAngles(&yaw, &pitch, nullptr);
    EXPECT_EQ(yaw, 0.5f);
    EXPECT_EQ(pitch, 0.0f);
    // The scene draws with its own camera but leaves the default one current, so later drawing
    // does not depend on the menu.
    EXPECT_EQ(cam::cameraManager.getCurrentCamera(), &cam::cameraManager.getDefaultCamera()) << "put back";
    scene.clear();
}

TEST_F(MenuSceneTest, AntialiasingRunsOnlyOverASingleSampledDepthWithMultiSamplingOn)
{
    struct SCase
    {
        int32_t multiSampling;
        int32_t depthSamples;
        int32_t quality; // 0: no pass
    };
    // Exactly 0 switches the pass off, and so does a depth of 4 samples, while 0 and 1 samples
    // count as single. Other settings are limited to 0 to 2 and give 16, 32 or 64: 5 counts as 2
    // and gives 64, -3 counts as 0 and gives 16, although 0 itself gives no pass.
    const SCase cases[] = {{0, 0, 0}, {2, 4, 0}, {1, 0, 32}, {2, 1, 64}, {5, 0, 64}, {-3, 0, 16}};
    for (const SCase& c : cases)
    {
        CCommonRecord<int>("graphics\\MultiSampling", 2).setValue(c.multiSampling);
        // Each row needs its own sample count, so it gets its own API object. The global pointer
        // is put back at the end of the turn, before that object is destroyed.
        RendAPI::IRenderApi api;
        RendAPI::SRenderInit init;
        init.width = 640;
        init.height = 480;
        init.multisample = c.depthSamples;
        ASSERT_TRUE(api.init(init));
        RendAPI::pRenderApi = &api;
        api.createRenderTarget("m_prtTarget0", 640, 480, RendAPI::FMT_A8R8G8B8);
        CMenuScene scene;
        scene.loadSceneFile("none.txt");
        const Lines lines = renderEye(scene, 0);
        const std::string label = std::to_string(c.multiSampling) + "/" + std::to_string(c.depthSamples);
        if (c.quality == 0)
        {
            EXPECT_FALSE(has(lines, "SysAntialiaser")) << label;
            EXPECT_FALSE(has(lines, "Bkgr")) << label;
        }
        else
        {
            // The target has to be bound before anything else is drawn. If the line is missing,
            // find() gives the end and the difference is the number of lines, which also fails.
            EXPECT_EQ(std::find(lines.begin(), lines.end(), "render bindRenderTarget m_prtTarget0 0") - lines.begin(), 0)
                << label;
            // The pass has three steps that feed each other: edges from the image and depth,
            // weights from the edges, then the resolve of the image with the weights. The quality
            // shows in the second step.
            EXPECT_TRUE(has(lines, "SysAntialiaser edges m_prtTarget0 m_prtFXAAEdges m_prtDepthInside -1 0 0 1 1"));
            EXPECT_TRUE(has(lines, "SysAntialiaser weights m_prtFXAAEdges m_prtTarget1 " + std::to_string(c.quality) +
                                       " 0 0 1 1"))
                << label;
            EXPECT_TRUE(has(lines, "SysAntialiaser resolve m_prtTarget0 m_prtTarget1"));
            // The finished image is copied to the main target at the very end, and mode 2 is put
            // back to 0 afterwards.
            const Lines copy = {"render selectMainTarget", "Bkgr setMode 2", "Bkgr drawLayer m_prtTarget0",
                                "Bkgr setMode 0"};
            EXPECT_EQ(Lines(lines.end() - 4, lines.end()), copy) << label;
        }
        scene.clear();
        RendAPI::pRenderApi = &m_api;
    }
    // With a stereo target the scene draws into it and nothing is copied.
    CCommonRecord<int>("graphics\\MultiSampling", 2).setValue(2);
    // A target of this name in the API is enough to make the scene choose it; no setting is
    // changed between the two cases.
    m_api.createRenderTarget("m_prtStereo", 640, 480, RendAPI::FMT_A8R8G8B8);
    CMenuScene scene;
    scene.loadSceneFile("none.txt");
    const Lines lines = renderEye(scene, 1);
    EXPECT_TRUE(has(lines, "SysAntialiaser edges m_prtStereo"));
    EXPECT_FALSE(has(lines, "Bkgr"));
    // The state set for one eye must be undone as the last step, or it would carry over into what
    // is drawn next.
    EXPECT_EQ(lines.back(), "render resetEyeState");
    scene.clear();
}

TEST_F(MenuSceneTest, TheFrameDrawsCubesShadowsAndTheDeferredPassInOrder)
{
    writeText("models/plane.txt", "defarg = 1, 0\n");
    // The attached object and the bomb use the same model as the scene's boxes, so their draws
    // enter the same count; the aircraft has its own model name.
    writeText("plane.cfg", "VisualImage = x, models\\plane.mdl\nattach 1 { object = turret.cfg }\n"
                           "bombholder 3 { attachidx = 1 }\nammunition 0 { bomb0 = 3, turret.cfg }\n");
    writeText("turret.cfg", "visualimage = x, models\\box.mdl\n");
    writeText("f.txt", "model = scene\\box.txt, true\nmodel = scene\\box.txt\n"
                       "lightgroup 0 { light { type = 1; color = 0, 0, 0 } }\n");
    // Switches antialiasing off, so the exact list of closing calls below does not contain its
    // steps.
    CCommonRecord<int>("graphics\\MultiSampling", 2).setValue(0);
    effect::EPlayerMan player;
    effect::pPlayerMan = &player;
    CMenuScene scene;
    scene.loadSceneFile("f.txt");
    scene.loadPlaneModel("plane.cfg");
    ASSERT_EQ(scene.getBombs().size(), 1u);
    const Lines lines = renderEye(scene, 0);
    const auto count = [&lines](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    const auto countPrefix = [&lines](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("lights init 1280 800 32 16"), 1);
    // Six ambient faces and six reflection faces make the 12 in the sum below: two scene models in
    // 12 faces are 24 draws.
    EXPECT_EQ(countPrefix("light beginAmbientCube"), 6);
    EXPECT_EQ(countPrefix("reflection beginCube enviro_r enviro_r_depth"), 6);
    EXPECT_EQ(count("render finishTarget enviro_r"), 1);
    // Both scene models in every cube face, the deferred pass and the frame.
    EXPECT_EQ(countPrefix("model draw models\\box.mdl"), 2 * 12 + 2 + 1 + 2 + 2) << "+ the shadow caster's projection";
    // A black sun: the cascades are cleared but empty; the projection draws.
    EXPECT_EQ(count("shadow cascadeParams 700 1.75"), 1);
    // One clear for each of the two cascades. With a black sun nothing is drawn into them, but
    // they must still be cleared, or old depth would stay.
    EXPECT_EQ(count("render clearDepth 1"), 2);
    EXPECT_EQ(between(lines, "shadow beginCascade", "shadow endCascade"),
              (Lines{"render clearDepth 1", "render clearDepth 1"}));
    // The projected shadow does not depend on the sun's colour. The second scene model has no
    // shadow flag and is missing from the four draws.
    const Lines projection = between(lines, "shadow beginProj 0", "shadow endProj");
    EXPECT_EQ(projection.front(), "skin setSkinTextures 0");
    EXPECT_EQ(std::count_if(projection.begin(), projection.end(),
                            [](const std::string& l) { return l.rfind("model draw", 0) == 0; }),
              4) << "aircraft, bomb, attached object, the one shadow caster";
    const Lines deferred = between(lines, "deferred begin DefaultDS", "deferred end");
    // back() on an empty list is undefined, so the test has to stop here if the pass was not
    // found.
    ASSERT_FALSE(deferred.empty());
    EXPECT_EQ(deferred.back(), "effects draw");
    EXPECT_TRUE(has(lines, "effects update"));
    // From the end of the deferred pass the whole rest is compared, so an added, missing or moved
    // call fails: depth and lighting come before the deferred result is put together, and shadows
    // are switched off last.
    const Lines tail(std::find(lines.begin(), lines.end(), "deferred end"), lines.end());
    EXPECT_EQ(tail, (Lines{"deferred end", "shadow renderScreenDepth", "light renderLighting", "shadow ssao off",
                           "shadow updateSSAO 16 10 1", "deferred render", "renderman run Deferred", "shadow off"}));

    // Shadow quality 0: no shadow work.
    shadow().quality = 0;
    const Lines none = renderEye(scene, 0);
    EXPECT_FALSE(has(none, "shadow on"));
    EXPECT_FALSE(has(none, "shadow beginCascade"));
    EXPECT_FALSE(has(none, "shadow beginProj"));
    // The right eye reuses the environment of the left.
    const Lines right = renderEye(scene, 1);
    EXPECT_FALSE(has(right, "light beginAmbientCube"));
    EXPECT_FALSE(has(right, "character tick"));
    scene.clear();
    effect::pPlayerMan = nullptr;
    EXPECT_EQ(model::animManager.getRegisteredCount(), 0u);
}

TEST_F(MenuSceneTest, TheShippedScenesLoadTheirModelsAndLights)
{
    const std::filesystem::path shipped = std::filesystem::path(GAME_TEST_DATA) / ".." / ".." / ".." / "data" / "graphics";
    // copy() creates the last folder of its target but not the one above it, so "graphics" must
    // exist first. The scene loads its files by paths relative to the working folder.
    std::filesystem::create_directories("graphics");
    std::filesystem::copy(shipped / "scene", "graphics/scene", std::filesystem::copy_options::recursive);
    CCommonRecord<std::string>("interface\\language", "eng").setValue("eng");
    CMenuScene scene;
    // A fixed date in June lies outside the event, so the model count does not change with the day
    // the test is run.
    scene.setClock([] { return localTime(2026, 6, 1); });
    scene.loadSceneFile("graphics\\scene\\main.txt");
    ASSERT_EQ(scene.getSceneModels().size(), 2u) << "the tree only in its event";
    for (const CMenuScene::SSceneModel& model : scene.getSceneModels())
        EXPECT_NE(model.instance, nullptr) << model.configPath;
    EXPECT_EQ(scene.getLightGroups().size(), 3u);
    EXPECT_TRUE(scene.hasSunShadows());
    EXPECT_NEAR(scene.getDist(), 14.0f, 1e-6);
    scene.clear();
    CMenuScene festive;
    // The same file on 30 December lies within the event's window and has one model more.
    festive.setClock([] { return localTime(2026, 12, 30); });
    festive.loadSceneFile("graphics\\scene\\main.txt");
    EXPECT_EQ(festive.getSceneModels().size(), 3u);
    festive.clear();
    CMenuScene hangar;
    hangar.loadSceneFile("graphics\\scene\\hangar.txt");
    EXPECT_EQ(hangar.getSceneModels().size(), 1u);
    // At speed 0 the camera does not turn by itself and keeps the yaw the UI sets.
    EXPECT_EQ(hangar.getSpeed(), 0.0);
    hangar.clear();
}
} // namespace
