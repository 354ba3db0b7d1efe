// The UI feeds of the draw pass and of the input step: bomb sight, selector
// marks, keys, game events, the coalition list's rate, the navigation bar,
// the screen icons and the targeting text.
#include "MessagePassTestSupport.h"

#include "objects/TypeCodes.h"
#include "platform/console/Console.h"
#include "ui/IconOverlay.h"

#include <cstring>
#include <string>
#include <vector>

using namespace passtest;

namespace
{
// The inherited m_game gets raw pointers to the members below, so a test fills the copies, the aim
// record or the target bytes directly and then calls a feed.
class FrameFeedsTest : public SingleGamePassTest
{
protected:
    void SetUp() override
    {
        SingleGamePassTest::SetUp();
        m_game.m_pRenderCopies = &m_copies;
        m_game.m_pIconOverlay = &m_overlay;
        m_game.m_pAimRecord = reinterpret_cast<uint8_t*>(&m_aim);
        m_game.m_pCurrentTarget = m_target;
        // The first four bytes of the target record are its object id; -1 starts each test without
        // a target.
        const int32_t none = -1;
        std::memcpy(m_target, &none, 4);
    }
    // These members are destroyed before the inherited m_game, so it has to let go of them first.
    // The console is attached by individual tests and is cleared here, so a test that stops early
    // does not leave it behind.
    void TearDown() override
    {
        m_game.m_pRenderCopies = nullptr;
        m_game.m_pIconOverlay = nullptr;
        m_game.m_pAimRecord = nullptr;
        m_game.m_pCurrentTarget = nullptr;
        m_game.m_pConsole = nullptr;
        SingleGamePassTest::TearDown();
    }
    int count(const std::vector<std::string>& lines, const std::string& start)
    {
        int n = 0;
        // With position 0, rfind can match at the start of the line and nowhere else, so this is a
        // prefix test; the bool adds 1 or 0.
        for (const std::string& line : lines)
            n += line.rfind(start, 0) == 0;
        return n;
    }
    void setSimulationFlags(std::initializer_list<int> flags)
    {
        SSimulationSettings settings;
        for (int flag : flags)
            settings.flags[flag] = 1;
        m_game.m_uiLink.setSimulationSettings(settings);
    }
    // The reference points into the vector and goes stale once a later call makes it grow, so
    // callers use it within the same statement.
    SObjectRenderCopy& addCopy(int32_t id, uint8_t type, uint32_t state, const std::string& name, double x)
    {
        SObjectRenderCopy copy;
        copy.id = id;
        copy.typeCode = type;
        copy.stateFlags = state;
        copy.name = name;
        copy.position[0] = x;
        m_copies.objects.push_back(copy);
        return m_copies.objects.back();
    }

    SRenderCopies m_copies;
    CIconOverlay m_overlay;
    SAimRecord m_aim{};
    // Laid out as the tests fill it: object id at byte 0, kind at 4, the last known position as
    // three doubles at 8 and the name at 32.
    uint8_t m_target[72] = {};
    CDirectConsole m_console;
};

// The flags of several sights are merged: one sight with 0x40 and another with 0x80 together give
// presented and accurate, and k drops to 0. A sight with neither bit is found, but k stays 1.
TEST_F(FrameFeedsTest, TheBombSightRecordFollowsTheSightObjects)
{
    struct SCase
    {
        std::vector<uint32_t> sights; // second flag words; none: no sight
        const char* found;
        const char* presented;
        const char* accurate;
        const char* k;
    };
    const SCase cases[] = {
        {{}, "s:0", "s:0", "s:0", "s:1"},
        {{0x00}, "s:1", "s:0", "s:0", "s:1"},
        {{0x40, 0x80}, "s:1", "s:1", "s:1", "s:0"},
    };
    for (const SCase& c : cases)
    {
        m_copies.bodies.clear();
        SBodyRenderEntry other;
        other.typeCode = GOT_PLANE;
        // A plane carrying both bits must not count: with no sights in the list, found still has
        // to be 0.
        other.flags[1] = 0xC0;
        m_copies.bodies.push_back(other);
        for (uint32_t flags : c.sights)
        {
            SBodyRenderEntry sight;
            sight.typeCode = GOT_BOMBAIM;
            sight.flags[1] = flags;
            m_copies.bodies.push_back(sight);
        }
        takeTranscript();
        m_game.sendBombAim();
        const std::vector<std::string> lines = takeTranscript();
        EXPECT_EQ(column(lines, "showBombAim", "found"), c.found) << c.sights.size();
        EXPECT_EQ(column(lines, "showBombAim", "presented"), c.presented);
        EXPECT_EQ(column(lines, "showBombAim", "accurate"), c.accurate);
        EXPECT_EQ(column(lines, "showBombAim", "k"), c.k);
    }
}

// The level is the second value of the last selector's record. 0.5 gives sub-kind 3 and kind 32,
// 0.1 gives sub-kind 1 and kind 31, both with red 0.75 and no green. A zero level and a missing
// record end alike: sub-kind 0, kind 31, red and green at 1.
TEST_F(FrameFeedsTest, TheSelectorMarkTakesTheLastSelectorsLevel)
{
    struct SCase
    {
        float level;
        bool valueRecord;
        int16_t level5;
        int16_t kind;
        float red;
    };
    const SCase cases[] = {{0.5f, true, 3, 32, 0.75f}, {0.1f, true, 1, 31, 0.75f}, {0.0f, true, 0, 31, 1.0f},
                           {0.5f, false, 0, 31, 1.0f}};
    for (const SCase& c : cases)
    {
        // The 0.6 of the first selector and the 9.0 below are decoys that must not reach the mark.
        // When the last selector has no record, the mark does not fall back to 0.6 either.
        const float earlier[2] = {0.0f, 0.6f};
        const float values[2] = {9.0f, c.level};
        m_copies.bodies.clear();
        SBodyRenderEntry first;
        first.typeCode = GOT_SELECTOR;
        first.valueRecord = earlier;
        SBodyRenderEntry last = first;
        last.valueRecord = c.valueRecord ? values : nullptr;
        last.position[0] = 12.0;
        m_copies.bodies.push_back(first);
        m_copies.bodies.push_back(last);
        m_game.addSelectorMark();
        // A second call in the same frame has to replace the mark, as the first call replaces the
        // one left by the previous case.
        m_game.addSelectorMark();
        ASSERT_EQ(m_game.m_selectorMarks.size(), 1u) << "one mark a frame";
        const SScreenIcon& mark = m_game.m_selectorMarks.front();
        EXPECT_EQ(mark.subKind, c.level5) << c.level;
        EXPECT_EQ(mark.kind, c.kind) << c.level;
        EXPECT_FLOAT_EQ(mark.colour[0], c.red) << c.level;
        EXPECT_FLOAT_EQ(mark.colour[1], c.red == 1.0f ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(mark.colour[3], 1.0f);
        EXPECT_DOUBLE_EQ(mark.position[0], 12.0);
    }
}

// The control's byte packs the frame's transitions: bit 6 is the state at the start, presses are
// counted from bit 3 up and releases in the lowest bits. 0x4A is 64 + 8 + 2: down, one press, two
// releases, replayed as 0, 1, 0. 0x50 is 64 + 16: down, two presses and no release, which no
// alternating sequence can produce.
TEST_F(FrameFeedsTest, GameEventsReplayTheFramesTransitionsUnlessTheConsoleIsOpen)
{
    ASSERT_NE(m_buffer.regControl(inputinterface::CONTROL_BUTTON, "Fire"), nullptr);
    ASSERT_NE(m_buffer.regControl(inputinterface::CONTROL_BUTTON, "Gear"), nullptr);
    // Missing has no registered control and Gear's byte stays 0, so neither may add a line; the
    // whole transcript is compared below.
    m_game.m_interfaceEvents = {"Fire", "Missing", "Gear"};
    struct SCase
    {
        uint8_t fire;
        std::vector<std::string> lines;
    };
    const SCase cases[] = {
        // Up at the start, pressed and released within the frame.
        {0x09, {"invoke setGameEvent event=Fire&value=1", "invoke setGameEvent event=Fire&value=0"}},
        // Down at the start, released, pressed again and released.
        {0x4A,
         {"invoke setGameEvent event=Fire&value=0", "invoke setGameEvent event=Fire&value=1",
          "invoke setGameEvent event=Fire&value=0"}},
        {0x08, {"invoke setGameEvent event=Fire&value=1"}},
        {0x00, {}},
        // Counts that do not alternate stop the replay (down, two presses).
        {0x50, {}},
    };
    for (const SCase& c : cases)
    {
        m_buffer.setControl("Fire", 0.0f, c.fire);
        m_buffer.setControl("Gear", 0.0f, 0);
        takeTranscript();
        m_game.forwardGameEvents();
        EXPECT_EQ(takeTranscript(), c.lines) << int(c.fire);
    }

    m_game.m_pConsole = &m_console;
    m_console.setOpen(true);
    m_buffer.setControl("Fire", 0.0f, 0x09);
    m_game.forwardGameEvents();
    EXPECT_TRUE(takeTranscript().empty()) << "the console is open";
    m_console.setOpen(false);
    // The control now reports no transitions, so a line in this pass could come only from events
    // saved while the console was open.
    m_buffer.setControl("Fire", 0.0f, 0x00);
    m_game.forwardGameEvents();
    EXPECT_TRUE(takeTranscript().empty()) << "nothing is delivered later";
}

TEST_F(FrameFeedsTest, KeysSinceTheLastFrameReachTheUiOnlyWithTheConsoleClosed)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    SStructMessage key;
    key.param1 = 30;
    key.param2 = 1;
    ASSERT_TRUE(input::g_IEventsHolder.PostOutMessage(key));
    key.param2 = 0;
    ASSERT_TRUE(input::g_IEventsHolder.PostOutMessage(key));
    takeTranscript();
    m_game.feedFrameUI();
    std::vector<std::string> lines = takeTranscript();
    EXPECT_EQ(count(lines, "invoke setKeyEvent id=30&keydown=1"), 1);
    EXPECT_EQ(count(lines, "invoke setKeyEvent id=30&keydown=0"), 1);

    m_game.m_pConsole = &m_console;
    m_console.setOpen(true);
    ASSERT_TRUE(input::g_IEventsHolder.PostOutMessage(key));
    m_game.feedFrameUI();
    m_console.setOpen(false);
    // Nothing new is posted before this second feed, and the transcript is not taken between the
    // two. The count therefore covers both: the key is neither sent while the console is open nor
    // kept for later.
    m_game.feedFrameUI();
    EXPECT_EQ(count(takeTranscript(), "invoke setKeyEvent"), 0) << "consumed while the console was open";
}

TEST_F(FrameFeedsTest, TheCoalitionListGoesOutOncePerSecondWithThePlayersList)
{
    struct SStep
    {
        uint64_t advance;
        int lists;
    };
    // The manual clock starts at 100 s; the last list is at 0.
    const SStep steps[] = {{0, 1}, {500, 0}, {500, 0}, {1, 1}, {1000, 0}, {1, 1}};
    for (const SStep& step : steps)
    {
        m_time.clock().advance(step.advance);
        takeTranscript();
        m_game.feedFrameUI();
        const std::vector<std::string> lines = takeTranscript();
        EXPECT_EQ(count(lines, "invoke setCoalitionsList"), step.lists) << timeGetTime();
        EXPECT_EQ(count(lines, "invoke setPlayersList"), step.lists) << timeGetTime();
        EXPECT_EQ(count(lines, "invoke setProcesses"), 1) << "the processes go every time";
    }
    m_game.m_uiLink.setGuiFlags(false, false, true);
    m_time.clock().advance(2000);
    takeTranscript();
    m_game.feedFrameUI();
    const std::vector<std::string> lines = takeTranscript();
    EXPECT_EQ(count(lines, "invoke setCoalitionsList"), 1);
    EXPECT_EQ(count(lines, "invoke setPlayersList"), 0) << "the no-UI switch keeps the players list back";
}

TEST_F(FrameFeedsTest, TheNavigationBarIsShownOnlyWithTheCompassSetting)
{
    struct SCase
    {
        int compass;
        bool show;
        const char* line;
    };
    for (const SCase c : {SCase{1, true, "invoke showNavigationBar"}, SCase{0, true, "invoke hideNavigationBar"},
                          SCase{1, false, "invoke hideNavigationBar"}})
    {
        CCommonRecord<int>("interface\\showcompas", 1).setValue(c.compass);
        takeTranscript();
        m_game.setNavigationBar(c.show);
        EXPECT_EQ(takeTranscript(), std::vector<std::string>{c.line}) << c.compass << c.show;
        // The flag keeps what was asked for, not what the UI shows: with the setting at 0 and show
        // true the bar is hidden, yet the flag is true.
        EXPECT_EQ(m_game.m_bNavigationBarShown, c.show);
    }
}

// Icons come from the render copies, walked from last to first, and then from the target record.
// Of the six copies two remain: the hidden plane, both wagons and the tank with a parent drop out,
// while the flag gets its icon even without the shown bit.
TEST_F(FrameFeedsTest, ScreenIconsSkipWagonsHiddenCraftAndHiddenTargetsOfKindTwo)
{
    setSimulationFlags({SSimulationSettings::FLAG_OBJECT_ICONS, SSimulationSettings::FLAG_NAVIGATION_ICONS});
    // The low ten bits of the id select the client: 1 << 10 | 3 is 1027 and takes clientNames[3].
    // The name is split at the semicolon and the comma, into Bf 109 and Red 1.
    addCopy(1 << 10 | 3, GOT_PLANE, SObjectRenderCopy::STATE_SHOWN | SObjectRenderCopy::STATE_PLAYER,
            "Bf 109;Red 1,Staffel", 1000.4).secondFlags = SObjectRenderCopy::SECOND_CURRENT_TARGET;
    addCopy(2 << 10, GOT_PLANE, 0, "Hidden plane", 10);
    addCopy(3 << 10, GOT_VEHICLE, SObjectRenderCopy::STATE_SHOWN, "Wagon_3", 10);
    addCopy(4 << 10, GOT_VEHICLE, SObjectRenderCopy::STATE_SHOWN, "Train;Wagon,1", 10);
    addCopy(5 << 10, GOT_FLAG, 0, "Flag", 10);
    addCopy(6 << 10, GOT_TANK, SObjectRenderCopy::STATE_SHOWN, "Tank", 10).parentId = 1 << 10;
    m_game.m_feeds.clientNames[3] = "Hans";

    struct SCase
    {
        int32_t kind;
        int32_t objectId;
        size_t icons;
    };
    // Kind 2 (a balloon) that is not shown gives no icon; kind 1 does, at its
    // last known position.
    for (const SCase c : {SCase{2, 2 << 10, 2}, SCase{1, 2 << 10, 3}, SCase{1, 77, 3}})
    {
        std::memcpy(m_target, &c.objectId, 4);
        std::memcpy(m_target + 4, &c.kind, 4);
        const double last[3] = {7.0, 8.0, 9.0};
        std::memcpy(m_target + 8, last, sizeof(last));
        std::strcpy(reinterpret_cast<char*>(m_target + 32), "Target");
        takeTranscript();
        m_game.sendScreenMapIcons();
        const std::vector<SScreenIcon>& icons = m_game.m_screenIcons;
        ASSERT_EQ(icons.size(), c.icons) << c.kind;
        EXPECT_EQ(icons[0].kind, 4) << "the list is walked from its end: the flag";
        EXPECT_EQ(icons[1].kind, 1);
        EXPECT_EQ(icons[1].objectName, "Bf 109");
        EXPECT_EQ(icons[1].secondName, "Red 1");
        EXPECT_EQ(icons[1].playerName, "Hans");
        EXPECT_EQ(icons[1].rounded[0], 1000);
        EXPECT_EQ(icons[1].currentTarget, 1);
        // This id comes from the copy marked as the current target, not from the id in m_target.
        EXPECT_EQ(m_game.m_iCurrentTargetId, 1 << 10 | 3);
        if (c.icons == 3)
        {
            EXPECT_EQ(icons[2].id, -2);
            EXPECT_EQ(icons[2].kind, 11);
            EXPECT_EQ(icons[2].objectName, "Target");
            // Object 2048 is hidden but still has a copy, so that copy's position 10 is used.
            // Object 77 has none, and the icon falls back to the 7.0 stored in the record.
            EXPECT_DOUBLE_EQ(icons[2].position[0], c.objectId == 77 ? 7.0 : 10.0);
        }
        const std::vector<std::string> lines = takeTranscript();
        EXPECT_EQ(column(lines, "setScreenMapIcons", "gId"),
                  c.icons == 2 ? "i:5120 i:1027" : "i:5120 i:1027 i:-2");
        EXPECT_EQ(column(lines, "setScreenMapIcons", "x"), c.icons == 2 ? "i:10 i:1000" : "i:10 i:1000 i:" +
                  std::string(c.objectId == 77 ? "7" : "10"));
    }
}

// The view sits at x -10 and looks along +X, and the points all lie on that axis, so whatever is
// projected lands at the screen centre, 0.5|0.5. Bomb and rocket points are written with three
// decimals, the others with four.
TEST_F(FrameFeedsTest, TheTargetingTextWithShowOffHoldsOnlyItsKeysAndTheAimValues)
{
    setSimulationFlags({4, 5});
    m_game.m_uiLink.setGuiFlags(true, true, false);
    addCopy(10, GOT_PLANE, SObjectRenderCopy::STATE_SHOWN, "Own", 0.0);
    addCopy(11, GOT_PLANE, SObjectRenderCopy::STATE_SHOWN, "Foe", 300.0);
    m_aim.bombTarget = 1;
    m_aim.aimTarget = 1;
    m_aim.aimPointSet = 1;
    m_aim.ownObjectId = 10;
    m_aim.bombPoint[0] = 500.0;
    m_aim.rocketPoint[0] = 400.0;
    m_aim.aimAnglePitch = 1.5f;
    m_aim.aimAngleYaw = -0.25f;
    m_aim.aimTAnglePitch = 0.125f;
    m_aim.aimTAngleYaw = 2.0f;
    m_aim.bombAimTrueAirSpeed = 88.8f;
    m_aim.foeCount = 1;
    m_aim.foeIds[0] = 11;
    m_aim.aimPoint[0] = 600.0;
    m_aim.gunCount = 1;
    m_aim.guns[0].id = 5;
    m_aim.guns[0].vector[0] = 800.0;
    const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double eye[3] = {-10, 0, 0};
    m_overlay.setView(eye, axes, 1.0f, 1.0f);

    // With false the projected values stay empty and the keys aimDir and orient are missing
    // altogether; the aim angles, the air speed and gunFOE are written all the same.
    EXPECT_EQ(m_game.buildTargetingText(false),
              "bombTarget=&rocketTarget=&aimTarget=1&aimAnglePitch=1.5000&aimAngleYaw=-0.2500"
              "&aimTAnglePitch=0.1250&aimTAngleYaw=2.0000&bombAimTrueAirSpeed=88.8000&foeTarget="
              "&turretTarget=&turretSightTarget=&gunFOE=1&gunTarget=");
    EXPECT_TRUE(m_game.m_targetMarks.empty());

    const std::string shown = m_game.buildTargetingText(true);
    EXPECT_EQ(shown, "bombTarget=0.500|0.500&rocketTarget=0.500|0.500&aimTarget=1&aimAnglePitch=1.5000"
                     "&aimAngleYaw=-0.2500&aimTAnglePitch=0.1250&aimTAngleYaw=2.0000&bombAimTrueAirSpeed=88.8000"
                     "&foeTarget=0.5000|0.5000&turretTarget=&turretSightTarget=&gunFOE=1&aimDir=0.5000|0.5000"
                     "&gunTarget=0.5000|0.5000&orient=0.5000|0.5000");
    // The aim point adds its direction to the text but no mark of kind 27 here; the next test gets
    // that mark after setting a camera record of type 16.
    ASSERT_EQ(m_game.m_targetMarks.size(), 4u);
    EXPECT_EQ(m_game.m_targetMarks[0].kind, 20);
    EXPECT_EQ(m_game.m_targetMarks[1].kind, 21);
    EXPECT_EQ(m_game.m_targetMarks[2].kind, 22);
    EXPECT_EQ(m_game.m_targetMarks[3].kind, 28);

    takeTranscript();
    m_game.sendTargeting(false);
    const std::vector<std::string> lines = takeTranscript();
    EXPECT_EQ(column(lines, "setTargeting", "gunFOE"), "s:1");
    EXPECT_EQ(column(lines, "setTargeting", "time_hours"), "i:0");
    EXPECT_EQ(count(lines, "invoke setTargeting"), 1);
}

// The marker's distance limit lies between the two cases, and the direction has to be present on
// both sides of it.
TEST_F(FrameFeedsTest, AnAimPointNinetyMetresAwayAddsNoMarkerButItsDirection)
{
    sm::ISceneManager::SCameraRecord camera;
    camera.type = 16;
    // The scene is given the address of a local, hence the reset at the end. The checks in between
    // are EXPECTs, so a failed one does not skip that reset.
    m_scene.setCameraRecord(&camera);
    addCopy(10, GOT_PLANE, SObjectRenderCopy::STATE_SHOWN, "Own", 0.0);
    m_aim.ownObjectId = 10;
    m_aim.aimPointSet = 1;
    const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double eye[3] = {-10, 0, 0};
    m_overlay.setView(eye, axes, 1.0f, 1.0f);
    struct SCase
    {
        double distance;
        size_t markers;
    };
    for (const SCase c : {SCase{90.0, 0}, SCase{110.0, 1}})
    {
        m_aim.aimPoint[0] = c.distance;
        const std::string text = m_game.buildTargetingText(true);
        EXPECT_NE(text.find("&aimDir=0.5000|0.5000"), std::string::npos) << c.distance;
        size_t aimPoints = 0;
        for (const SScreenIcon& marker : m_game.m_targetMarks)
            aimPoints += marker.kind == 27;
        EXPECT_EQ(aimPoints, c.markers) << c.distance;
    }
    m_scene.setCameraRecord(nullptr);
}

// The limit is inclusive: data 4000 ms old is still shown, at 4001 it is not. The six numbers are
// two points on the view axis, which give the two text values and the two marks. Stale data is not
// merely left out but wiped from m_adTarget, and the marks of the previous call are gone as well.
TEST_F(FrameFeedsTest, TurretDataOlderThanFourSecondsIsCleared)
{
    sm::ISceneManager::SCameraRecord camera;
    camera.type = 1;
    m_scene.setCameraRecord(&camera);
    addCopy(20, GOT_PLANE, SObjectRenderCopy::STATE_SHOWN, "Bomber", 0.0);
    const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double eye[3] = {-10, 0, 0};
    m_overlay.setView(eye, axes, 1.0f, 1.0f);
    struct SCase
    {
        uint32_t age;
        bool shown;
    };
    for (const SCase c : {SCase{4000, true}, SCase{4001, false}})
    {
        const double target[6] = {50, 0, 0, 60, 0, 0};
        std::copy(std::begin(target), std::end(target), m_game.m_adTarget);
        m_game.m_iTargetId = 20;
        m_game.m_uTargetTime = timeGetTime() - c.age;
        const std::string text = m_game.buildTargetingText(true);
        EXPECT_EQ(text.find("&turretTarget=0.5000|0.5000&turretSightTarget=0.5000|0.5000") != std::string::npos,
                  c.shown)
            << c.age << ": " << text;
        EXPECT_EQ(m_game.m_adTarget[0] != 0.0, c.shown) << c.age;
        EXPECT_EQ(m_game.m_targetMarks.size(), c.shown ? 2u : 0u) << c.age;
    }
    m_scene.setCameraRecord(nullptr);
}
} // namespace
