/*
 * Drives the game's media handling by posting show and hide messages, running a pass, and
 * comparing what comes out: lines invoked in the UI, messages posted to the simulation, and ids
 * told to the mission. A shown medium's id is kept in a list for its kind until it is hidden,
 * stopped or ends, and most checks follow those lists. Fades and videos are also stepped directly,
 * so their timing is tested without waiting. Objects lent to the game by pointer are locals of a
 * test and have to be detached again.
 */
#include "MessagePassTestSupport.h"

#include "platform/renderers/RenderClients.h"
#include "ui/WPlayer.h"

using namespace passtest;

namespace
{
// A show record: the times, opacity, colour and the file name.
CBytes medium(const std::string& file, float total = 1.0f, float expand = 0.5f, float fade = 0.25f, int32_t opacity = 80)
{
    CBytes data;
    // The field order is the record's layout and has to match what the game reads: four bytes left
    // zero, three floats, the opacity in percent, three colour parts, then the name. The meaning
    // of the times depends on the kind; for a screen fade, total is the hold time.
    data.zeros(4).f32(total).f32(expand).f32(fade).i32(opacity).i32(1).i32(2).i32(3).text(file);
    return data;
}

// A player whose files open as the test says and which plays until the
// test ends the video.
class CScriptedPlayer : public CWPlayer
{
public:
    bool open(const char* path) override
    {
        // The path is noted before the answer is given, so a failed open is listed as well.
        opened.push_back(path);
        return openable;
    }
    bool getInfo(SVideoInfo& info) override
    {
        info.width = 4;
        info.height = 4;
        info.frameCount = 10;
        return true;
    }
    void stop() override
    {
        ++stops;
        // State 0 is what makes isPlaying false.
        m_iState = 0;
    }
    // Ends playback without a call to stop, as when a video runs out; the game has to notice this
    // on its own in checkVideoEnd.
    void endByItself() { m_iState = 0; }

    bool openable = true;
    std::vector<std::string> opened;
    int stops = 0;
};

// The render API the video player's texture comes from, for one test.
struct SPublishedRenderApi
{
    // Swaps the global renderer and keeps the old one for the destructor. Declared before the
    // player in a test, it is destroyed after it, so the player can still reach the renderer while
    // it is being torn down.
    explicit SPublishedRenderApi(RendAPI::IRenderApi* api) : previous(RendAPI::pRenderApi) { RendAPI::pRenderApi = api; }
    ~SPublishedRenderApi() { RendAPI::pRenderApi = previous; }
    // A copy would put the old renderer back at its own end, while the first object was still in
    // use.
    SPublishedRenderApi(const SPublishedRenderApi&) = delete;
    SPublishedRenderApi& operator=(const SPublishedRenderApi&) = delete;
    RendAPI::IRenderApi* previous;
};

// A player whose every decode step gives a frame: 40 frames at 10 a second.
class CSteppedPlayer : public CScriptedPlayer
{
public:
    bool getInfo(SVideoInfo& info) override
    {
        CScriptedPlayer::getInfo(info);
        info.frameRate = 10;
        // Replaces the base class's 10 frames; 40 frames at 10 a second make a video of four
        // seconds.
        info.frameCount = 40;
        return true;
    }
    bool decodeStep() override { return true; }
    bool copyFrame(uint32_t*) override { return true; }
};

class GameMediaTest : public SingleGamePassTest
{
protected:
    // Test locals are already destroyed when this runs, so the pointers to them are cleared before
    // the base fixture touches the game. This also covers a test that an ASSERT left early.
    void TearDown() override
    {
        m_game.m_pVideoPlayer = nullptr;
        m_game.m_pRenderClientMan = nullptr;
        SingleGamePassTest::TearDown();
    }
    // The message takes the id first and the kind second, the reverse of the arguments here.
    void show(int32_t kind, int32_t id, const CBytes& data) { post(SOK_SHOW_MEDIA, id, kind, data); }
    void hide(int32_t kind, int32_t id) { post(SOK_HIDE_MEDIA, id, kind); }
};

TEST_F(GameMediaTest, APictureIsShownOnce)
{
    // The same id is shown twice in one list and once in another. Just the repeat within a list is
    // dropped, which leaves two lines.
    show(GMK_PICTURE, 5, medium("pics/a.png"));
    show(GMK_PICTURE, 5, medium("pics/a.png"));
    show(GMK_PICTURE2, 5, medium("pics/b.png", 2, 0, 0, 100));
    show(GMK_PICTURE, 6, CBytes());
    EXPECT_EQ(pass(), (std::vector<std::string>{
                          "invoke showPicture id=5&totaltime=1.00&expandtime=0.50&fadetime=0.25&opacity=80&rgb=1,2,3"
                          "&filename=../pics/a.png",
                          "invoke showPicture id=5&totaltime=2.00&expandtime=0.00&fadetime=0.00&opacity=100&rgb=1,2,3"
                          "&filename=../pics/b.png"}))
        << "each list keeps its own ids; a show without data does nothing";
    EXPECT_EQ(m_game.m_media.lists[GMK_PICTURE], std::vector<int32_t>{5});
    EXPECT_EQ(m_game.m_media.lists[GMK_PICTURE2], std::vector<int32_t>{5});

    // The second hide finds no id in the list and sends nothing, so one line is expected. The
    // other picture list still holds its own 5.
    hide(GMK_PICTURE2, 5);
    hide(GMK_PICTURE2, 5);
    EXPECT_EQ(pass(), std::vector<std::string>{"invoke setPictureFinished value=5"});
    EXPECT_EQ(m_game.m_media.lists[GMK_PICTURE], std::vector<int32_t>{5});
}

// Mission scripts and the UI name the files; only names the data folder or
// the packages serve are shown, played or opened.
TEST_F(GameMediaTest, MediaNamesOutsideTheDataFolderAreRefused)
{
    CScriptedPlayer player;
    m_game.m_pVideoPlayer = &player;
    // Covers absolute, share and drive paths, and climbs out of the folder with both kinds of
    // slash. "pics/../../a.png" starts inside, but its second step up leaves the folder.
    const char* refused[] = {"/etc/passwd", "\\\\server\\share\\a.png", "C:\\a.png", "../a.png", "pics/../../a.png",
                             "pics\\..\\..\\a.png", ".."};
    // A new id for every name, so a show cannot be dropped merely as a repeat.
    int32_t id = 1;
    for (const char* name : refused)
    {
        show(GMK_PICTURE, id, medium(name));
        show(GMK_VIDEO, id, medium(name));
        show(GMK_SOUND, id, medium(name));
        ++id;
    }
    EXPECT_TRUE(pass().empty());
    EXPECT_TRUE(player.opened.empty());
    EXPECT_TRUE(posted().empty());
    for (const int32_t kind : {GMK_PICTURE, GMK_VIDEO, GMK_SOUND})
        EXPECT_TRUE(m_game.m_media.lists[kind].empty()) << kind;

    show(GMK_PICTURE, 1, medium("pics/..a/x.png"));
    EXPECT_EQ(pass().size(), 1u) << "a name part that only begins with two dots is a name";
}

TEST_F(GameMediaTest, FadeCurveValues)
{
    SScreenFade fade;
    fade.active = true;
    fade.fadeIn = 1.0f;
    fade.hold = 2.0f;
    fade.fadeOut = 1.0f;
    fade.maximum = 0.5f;
    struct SCase
    {
        float t;
        float strength;
        bool ended;
    };
    // The strength rises for 1 s, holds the maximum for 2 s and falls for 1 s. At 0.5 s it is half
    // of 0.5, which is 0.25; at 3.5 s half of the fall is done, again 0.25. The end is reported at
    // exactly 4.0 s and for later times.
    const SCase cases[] = {{0.0f, 0.0f, false},   {0.5f, 0.25f, false}, {2.0f, 0.5f, false},
                           {3.5f, 0.25f, false},  {4.0f, 0.0f, true},   {9.0f, 0.0f, true}};
    for (const SCase& c : cases)
    {
        bool ended = false;
        EXPECT_FLOAT_EQ(fade.strengthAt(c.t, ended), c.strength) << c.t;
        EXPECT_EQ(ended, c.ended) << c.t;
    }
    fade.active = false;
    // Starts as true so that the check proves the call writes false, and not that it left the
    // value alone.
    bool ended = true;
    EXPECT_EQ(fade.strengthAt(2.0f, ended), 0.0f);
    EXPECT_FALSE(ended) << "an inactive fade tells nobody";
}

TEST_F(GameMediaTest, AFinishedFadeIsToldEveryFrameUntilHidden)
{
    // The factory is declared first, so it outlives the client manager that points to it.
    renderBase::IRenderersFactory factory;
    renderBase::IRenderClientMan clients;
    clients.setFactory(&factory);
    ASSERT_TRUE(clients.init());
    m_game.m_pRenderClientMan = &clients;
    runSimulation();

    show(GMK_SCREEN_FADE, 12, medium("", 2.0f, 1.0f, 1.0f, 50));
    show(GMK_SCREEN_FADE, 12, medium("", 9.0f, 9.0f, 9.0f, 100));
    pass();
    EXPECT_TRUE(m_game.m_media.fade.active);
    EXPECT_EQ(m_game.m_media.fade.hold, 2.0f) << "the second show of the id is ignored";
    // Moving the start back stands in for waiting. Two seconds in is past the 1 s rise and within
    // the hold, so the full 50 percent is expected.
    m_game.m_media.fade.start = m_simulation.getCurrentTime() - 2.0; // 2 s into the fade
    m_game.stepScreenFade();
    EXPECT_FLOAT_EQ(clients.getSysPostEffect()->getStrength(), 0.5f);
    EXPECT_TRUE(m_mission.take().empty());

    // Five seconds is past the whole fade of 1 + 2 + 1 = 4 s. Both steps tell the mission, because
    // a finished fade stays active until it is hidden.
    m_game.m_media.fade.start = m_simulation.getCurrentTime() - 5.0;
    m_game.stepScreenFade();
    m_game.stepScreenFade();
    EXPECT_EQ(clients.getSysPostEffect()->getStrength(), 0.0f);
    EXPECT_EQ(m_mission.take(), (std::vector<int32_t>{12, 12})) << "once per frame";
    hide(GMK_SCREEN_FADE, 12);
    pass();
    m_game.stepScreenFade();
    EXPECT_TRUE(m_mission.take().empty());
    EXPECT_FALSE(m_game.m_media.fade.active);
}

TEST_F(GameMediaTest, SoundsAndTimedLevelsGoToTheSimulation)
{
    // For a sound the opacity is its volume: 50 becomes 0.5.
    show(GMK_SOUND, 3, medium("sounds/bell.wav", 0, 0, 0, 50));
    show(GMK_SOUND, 4, medium(std::string(300, 's'), 0, 0, 0, 100));
    show(GMK_TIMED_LEVEL, 9, medium("", 4.0f, 0, 0, 25));
    pass();
    auto messages = posted();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].first, SIM_MSG_MEDIA_SOUND);
    // The payload is a 4-byte float, the name and a closing zero: 15 characters give 20 bytes. The
    // long name below is cut to 251, giving 256 bytes in all.
    EXPECT_EQ(messages[0].second.size(), std::string("sounds/bell.wav").size() + 5);
    EXPECT_EQ(floatAt(messages[0].second, 0), 0.5f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(messages[0].second.data() + 4)), "sounds/bell.wav");
    EXPECT_EQ(messages[1].second.size(), 251u + 5) << "a sound name is cut to 251 characters";
    EXPECT_EQ(messages[2].first, SIM_MSG_MEDIA_LEVEL);
    EXPECT_EQ(floatAt(messages[2].second, 0), 0.25f);
    EXPECT_EQ(floatAt(messages[2].second, 4), 4.0f);

    // Takes away the name of a sound that is still listed, to reach the case where its hide has no
    // name to send.
    m_game.m_media.soundNames.erase(4);
    hide(GMK_SOUND, 4);
    hide(GMK_SOUND, 3);
    hide(GMK_TIMED_LEVEL, 9);
    pass();
    messages = posted();
    ASSERT_EQ(messages.size(), 2u) << "a sound without a name is removed without a message";
    EXPECT_EQ(messages[0].first, SIM_MSG_MEDIA_SOUND_STOP);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(messages[0].second.data())), "sounds/bell.wav");
    // Hiding a timed level sets it back to 1.0 with a time of 0.
    EXPECT_EQ(messages[1].first, SIM_MSG_MEDIA_LEVEL);
    EXPECT_EQ(floatAt(messages[1].second, 0), 1.0f);
    EXPECT_EQ(floatAt(messages[1].second, 4), 0.0f);
    EXPECT_TRUE(m_game.m_media.lists[GMK_SOUND].empty());

    m_game.m_pSimulationThread = nullptr;
    const CBytes sound = medium("a.wav");
    SStructMessage message;
    message.size = static_cast<int32_t>(sound.size());
    // The message points into the local record and copies nothing, so the record has to live until
    // the call below returns. The field is not const, hence the cast.
    message.data = const_cast<uint8_t*>(sound.bytes().data());
    message.param1 = 8;
    message.param2 = GMK_SOUND;
    m_game.showGuiMedia(message, true);
    EXPECT_TRUE(m_game.m_media.lists[GMK_SOUND].empty()) << "no simulation thread: no sound";
}

TEST_F(GameMediaTest, StopAllMediaNotifiesAndHidesNothing)
{
    runSimulation();
    show(GMK_PICTURE, 5, medium("a.png"));
    show(GMK_SOUND, 6, medium("b.wav"));
    pass();
    // The mission is told of both ids and the subtitles go, but the lists stay filled. Emptying
    // them is left to the stop message tested below.
    m_game.stopAllMedia();
    EXPECT_EQ(m_mission.take(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke hideSubtitles"});
    EXPECT_EQ(m_game.m_media.lists[GMK_PICTURE], std::vector<int32_t>{5});
    EXPECT_EQ(m_game.m_media.lists[GMK_SOUND], std::vector<int32_t>{6});

    // Kind 3 stops every medium itself.
    post(SOK_STOP_MEDIA);
    EXPECT_EQ(pass(), (std::vector<std::string>{"invoke setPictureFinished value=5", "invoke hideSubtitles"}));
    EXPECT_EQ(m_mission.take(), std::vector<int32_t>{5}) << "the picture's end; a sound's stop is no notice";
    for (const std::vector<int32_t>& list : m_game.m_media.lists)
        EXPECT_TRUE(list.empty());
}

TEST_F(GameMediaTest, AVideoThatEndsByItselfIsToldOnce)
{
    runSimulation();
    // The player's texture comes from the published renderer (published
    // until the player is gone).
    SPublishedRenderApi published(&m_render);
    CScriptedPlayer player;
    m_game.m_pVideoPlayer = &player;
    player.openable = false;
    show(GMK_VIDEO, 2, medium("video/intro.bik"));
    pass();
    EXPECT_TRUE(m_game.m_media.lists[GMK_VIDEO].empty()) << "a video that does not open is not listed";
    player.openable = true;
    // A failed open left no entry, so the player is used again with a new id. The repeated show of
    // 3 is ignored before it reaches the player, which is why just two opens are recorded.
    show(GMK_VIDEO, 3, medium("video/intro.bik", 0, 0.5f, 0.75f, 50));
    show(GMK_VIDEO, 3, medium("video/intro.bik"));
    pass();
    EXPECT_EQ(player.opened, (std::vector<std::string>{"video/intro.bik", "video/intro.bik"}));
    EXPECT_EQ(m_game.m_media.lists[GMK_VIDEO], std::vector<int32_t>{3});
    EXPECT_TRUE(player.isPlaying());

    m_game.checkVideoEnd();
    EXPECT_TRUE(m_mission.take().empty()) << "still playing";
    player.endByItself();
    m_game.checkVideoEnd();
    // The first check after the end removed the id from the list, so this one has nothing left to
    // tell.
    m_game.checkVideoEnd();
    EXPECT_EQ(m_mission.take(), std::vector<int32_t>{3});
    EXPECT_TRUE(m_game.m_media.lists[GMK_VIDEO].empty());
    EXPECT_FALSE(m_game.m_media.videoShown);
    m_game.m_pVideoPlayer = nullptr;
}
TEST_F(GameMediaTest, TheFrameAdvancesTheVideoWhichCoversTheScreenWhileFadedIn)
{
    SPublishedRenderApi published(&m_render);
    CSteppedPlayer player;
    m_game.m_pVideoPlayer = &player;
    m_game.advanceVideo(); // nothing opened: nothing to step
    EXPECT_FALSE(m_game.videoCoversScreen());
    // A second's fade in, half a second's fade out.
    show(GMK_VIDEO, 3, medium("video/intro.bik", 4.0f, 1.0f, 0.5f, 100));
    pass();
    ASSERT_TRUE(player.isPlaying());
    std::vector<int32_t> covering;
    // Runs past the video's 40 frames so that the end and the uncovered screen after it are
    // reached too.
    for (int32_t frame = 1; frame <= 45; ++frame)
    {
        m_game.advanceVideo();
        if (m_game.videoCoversScreen())
            covering.push_back(player.getFrameCounter());
    }
    ASSERT_FALSE(covering.empty());
    // The fade in takes 1 s, or 10 frames: frame 9 stands at 0.9 and is still too faint, frame 10
    // at 1.0. The fade out takes 0.5 s, or 5 frames, and starts at 40 - 5 = 35, so 34 is the last
    // to cover.
    EXPECT_EQ(covering.front(), 10) << "faded in by 0.95 or more";
    EXPECT_EQ(covering.back(), 34) << "until its fade out begins, five frames before its end";
    EXPECT_FALSE(player.isPlaying()) << "it played to its end";
    EXPECT_FALSE(m_game.videoCoversScreen());
    m_game.m_pVideoPlayer = nullptr;
}

TEST_F(GameMediaTest, TheEndOfAMissionClearsTheMediaAndTankCommands)
{
    show(GMK_PICTURE, 5, medium("a.png"));
    show(GMK_SCREEN_FADE, 6, medium(""));
    CBytes commands;
    // The record is 8 * 32 = 256 bytes: a two-byte 4 for the first slot, then 254 zeros.
    commands.u16(4).zeros(8 * 32 - 2);
    post(SOK_TANK_COMMANDS, 1, 0, commands);
    pass();
    // Makes sure the slot was really filled; otherwise finding 0 after the mission's end would
    // prove nothing.
    ASSERT_EQ(m_game.m_feeds.tankSlots[0][0], 4);
    post(SOK_MISSION_ENDED);
    const std::vector<std::string> lines = pass();
    EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU);
    EXPECT_TRUE(hasLine(lines, "invoke setPictureFinished value=5"));
    EXPECT_TRUE(hasLine(lines, "invoke hideSubtitles"));
    EXPECT_TRUE(hasLine(lines, "invoke updateTankCommands &list="));
    for (const std::vector<int32_t>& list : m_game.m_media.lists)
        EXPECT_TRUE(list.empty());
    EXPECT_FALSE(m_game.m_media.fade.active);
    EXPECT_EQ(m_game.m_feeds.tankSlots[0][0], 0);
}
} // namespace
