/*
 * Posts simulation messages of chosen kinds to the game object, runs one pass over the queue and
 * compares the lines that reach the UI, or the fields the game keeps, with exact expectations. A
 * message carries a kind, two integers and an optional block of bytes, which CBytes builds field
 * by field. The game state decides which kinds are handled, so tests set m_iGameState before they
 * post. State, queue and stored fields carry over within a test, so the order of its steps
 * matters.
 */
#include "MessagePassTestSupport.h"

#include "platform/environment/Environment.h"

#include <random>

using namespace passtest;

namespace
{
// A subtitle record: font size 18, colour (255, 128, 0), alignments 1 and 2,
// 3.5 s, the coalition flags, then the text.
CBytes subtitle(const std::string& text, std::initializer_list<int> coalitions, bool terminated = true)
{
    // The fixed part takes 28 bytes: size at 4, colour at 6 to 8, alignments at 10 and 12, time at
    // 16, five coalition flags at 20 to 24, and the text from 28 on.
    CBytes data;
    data.zeros(4).u16(18).u8(255).u8(128).u8(0).zeros(1).u16(1).u16(2).zeros(2).f32(3.5f);
    // One flag byte for each coalition number 0 to 4, so {0, 2, 4} gives 1 0 1 0 1.
    for (int i = 0; i < 5; ++i)
        data.u8(std::find(coalitions.begin(), coalitions.end(), i) != coalitions.end() ? 1 : 0);
    data.zeros(3);
    if (terminated)
        data.text(text);
    else
        data.raw(text.data(), text.size());
    return data;
}

class SimulationMessagePassTest : public MessagePassTest
{
};

TEST_F(SimulationMessagePassTest, NothingWithoutASimulationThread)
{
    post(SOK_PLAYER_SIDE, 2);
    m_game.m_pSimulationThread = nullptr;
    EXPECT_TRUE(pass().empty());
    // Only the pointer was taken away; the queue kept the message, so the next pass must deliver
    // it without a second post.
    m_game.m_pSimulationThread = &m_simulation;
    EXPECT_EQ(pass(), std::vector<std::string>{"invoke setPlayerSide side=2"}) << "the message waited in the queue";
}

// The first pass runs in every state, the second only in states 5 to 10 and
// 13; kind 71 belongs to both.
TEST_F(SimulationMessagePassTest, TheSecondPassRunsOnlyInMissionStates)
{
    // With subtitles off the mission states would show no subtitle line either, and the two passes
    // could not be told apart by it.
    enableSubtitles(true);
    struct SCase
    {
        int32_t state;
        bool mission;
    };
    const SCase cases[] = {{GTS_MAIN_MENU, false}, {GTS_LOGIN, false},        {GTS_MISSION_LOADING, false},
                           {GTS_SINGLE_GAME, true}, {GTS_JOINED_LOBBY, true}, {GTS_NONE, true},
                           {GTS_STATISTICS, false}, {GTS_BRIEFING, false},    {GTS_TRACK_PLAYBACK, true}};
    for (const SCase& c : cases)
    {
        m_game.m_iGameState = c.state;
        post(SOK_SUBTITLE, 0, 0, subtitle("Hi", {1}));
        post(SOK_PLAYER_SIDE, 1);
        post(SOK_STATION_OCCUPATION, 4);
        post(SOK_HIDE_NAVIGATION);
        post(SOK_STORAGE_READY);
        // These come from the first pass, in the order posted. Station 4 is reported as STATUS=5,
        // one more than the value sent.
        std::vector<std::string> expected = {"invoke setPlayerSide side=1", "invoke setStationOccupation STATUS=5",
                                             "invoke sharedStorageReady"};
        if (c.mission)
        {
            // The coalition list is text of its own, "coalition=1" and a line end, encoded as a
            // single value; hence %3D and %0A inside it.
            expected.push_back("invoke showSubtitle fontsize=18&color=255,128,0&align=1&valign=2&showtime=3.50&text=Hi"
                               "&coalitions=coalition%3D1%0A");
            expected.push_back("invoke hideNavigationBar");
            // Kind 71 is handled once by each pass, so a mission state shows this line twice, the
            // second time at the end of the second pass.
            expected.push_back("invoke sharedStorageReady");
        }
        // The whole list is compared. A subtitle left in the queue by a menu state would turn up
        // as an extra line in the next mission state.
        EXPECT_EQ(pass(), expected) << "state " << c.state;
    }
}

TEST_F(SimulationMessagePassTest, AStateLeftInTheFirstPassEndsTheSecond)
{
    m_game.m_iGameState = GTS_SINGLE_GAME;
    // No map list: every map file fails its check.
    post(SOK_MAP_FILE, 0, 0, CBytes().text("maps/a.mission"));
    // Posted behind the failing map file. The failure moves the game to the main menu during the
    // first pass, so the second pass, which would handle this kind, does not run.
    post(SOK_HIDE_NAVIGATION);
    const std::vector<std::string> lines = pass();
    EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU);
    EXPECT_TRUE(hasLine(lines, "invoke showError value=10039"));
    EXPECT_FALSE(hasLine(lines, "hideNavigationBar"));

    // A state entered by the second pass does not stop it.
    m_game.m_iGameState = GTS_HOSTED_GAME;
    // This kind is handled by the second pass itself. It also leads to the main menu, yet the
    // navigation message behind it is still handled.
    post(SOK_SERVER_ENDED);
    post(SOK_HIDE_NAVIGATION);
    const std::vector<std::string> second = pass();
    EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU);
    EXPECT_TRUE(hasLine(second, "invoke showError value=10009"));
    EXPECT_TRUE(hasLine(second, "invoke hideNavigationBar"));
}

TEST_F(SimulationMessagePassTest, SubtitleTextsAreExactAndBounded)
{
    m_game.m_iGameState = GTS_SINGLE_GAME;
    enableSubtitles(false);
    post(SOK_SUBTITLE, 0, 0, subtitle("Hi", {1}));
    EXPECT_TRUE(pass().empty()) << "subtitles off";

    enableSubtitles(true);
    struct SCase
    {
        CBytes data;
        std::vector<std::string> lines;
    };
    const std::string head = "invoke showSubtitle fontsize=18&color=255,128,0&align=1&valign=2&showtime=3.50&text=";
    CBytes shortRecord;
    // One byte short of the 28-byte fixed part, so the record is dropped although its size, colour
    // and flags are all there.
    shortRecord.raw(subtitle("", {}).bytes().data(), 27);
    const SCase cases[] = {
        {subtitle("Over the river", {0, 2, 4}),
         {head + "Over the river&coalitions=coalition%3D0%0Acoalition%3D2%0Acoalition%3D4%0A"}},
        {subtitle("Hello", {}), {head + "Hello&coalitions="}},
        // A subtitle cannot add keys of its own.
        {subtitle("a&coalitions=9&x=1", {3}), {head + "a%26coalitions%3D9%26x%3D1&coalitions=coalition%3D3%0A"}},
        // Without its terminator the text ends with the payload.
        {subtitle("Edge", {1}, false), {head + "Edge&coalitions=coalition%3D1%0A"}},
        {shortRecord, {}},
        {CBytes(), {}},
    };
    for (const SCase& c : cases)
    {
        post(SOK_SUBTITLE, 0, 0, c.data);
        EXPECT_EQ(pass(), c.lines);
    }
}

TEST_F(SimulationMessagePassTest, CommonKindsInTheMainMenu)
{
    m_game.m_iGameState = GTS_MAIN_MENU;
    post(SOK_PLANE_STATIONS, 0, 0, CBytes().text("a=1&b=2\n"));
    post(SOK_PLAYER_OBJECT, 77);
    // The value's upper half is not part of the payload number: 0x30007 & 0xFFFF is 7.
    post(SOK_STATION_TAKEN, 0x30007, 0, CBytes().text("LuaScripts/WorldObjects/Planes/a.txt"));
    post(SOK_TRACK_LIMIT, 500);
    post(SOK_SUBTITLE, 0, 0, subtitle("dropped", {1}));
    post(SOK_MISSION_ENDED);
    EXPECT_EQ(pass(), (std::vector<std::string>{"invoke setPlaneStations list=a%3D1%26b%3D2%0A",
                                                "invoke setStationOccupation STATUS=1",
                                                "invoke showError value=10035"}));
    EXPECT_EQ(m_game.m_iPlayerObjectId, 77);
    EXPECT_EQ(m_game.m_userObject.payload, 7) << "the low 16 bits";
    EXPECT_STREQ(m_game.m_userObject.config, "LuaScripts/WorldObjects/Planes/a.txt");
    EXPECT_EQ(m_game.m_iGameState, GTS_MAIN_MENU) << "kind 24 is dropped outside a mission";

    EXPECT_EQ(m_game.getPlayerSite(), 0) << "no site was asked for";
    // The site needs both halves: a request for object 77, the player object received above, and
    // then the message that the station was taken. Either one alone leaves it at 0.
    ASSERT_TRUE(m_game.setStationOccupation(77, 2));
    EXPECT_EQ(m_game.getPlayerSite(), 0) << "asked, not yet taken";
    post(SOK_STATION_TAKEN, 2);
    pass();
    EXPECT_EQ(m_game.getPlayerSite(), 2);
    EXPECT_STREQ(m_game.m_userObject.config, "") << "no data clears the path";
    // 400 characters without a terminator: the path is cut to 255, which leaves room for its
    // closing zero.
    post(SOK_STATION_TAKEN, 2, 0, CBytes().raw(std::string(400, 'p').data(), 400));
    pass();
    EXPECT_EQ(std::string(m_game.m_userObject.config), std::string(255, 'p'));
}

// The records of fixed size are taken only whole; a shorter payload leaves
// what was kept, or keeps nothing where the kind says so.
TEST_F(SimulationMessagePassTest, FixedRecordsAreReadOnlyWhole)
{
    m_game.m_iGameState = GTS_SINGLE_GAME;
    // The clock is set by hand because the target is stamped with the time of the pass that takes
    // it.
    m_time.clock().set(50000);

    post(SOK_TARGETING, 9, 0, CBytes().f64(1).f64(2).f64(3).f64(4).f64(5).f64(6));
    pass();
    EXPECT_EQ(m_game.m_iTargetId, 9);
    EXPECT_EQ(m_game.m_adTarget[5], 6.0);
    EXPECT_EQ(m_game.m_uTargetTime, 50000u);
    // Five doubles are 40 bytes of the 48 needed. Neither the id 4 nor the values may be taken
    // over.
    post(SOK_TARGETING, 4, 0, CBytes().f64(7).f64(7).f64(7).f64(7).f64(7));
    pass();
    EXPECT_EQ(m_game.m_iTargetId, 9) << "a short targeting block is ignored";
    m_time.clock().set(60000);
    // Value 0 moves the time stamp to 5000 ms before now, 60000 - 5000 = 55000, and leaves the
    // coordinates as they were.
    post(SOK_TARGETING, 0);
    pass();
    EXPECT_EQ(m_game.m_adTarget[0], 1.0) << "value 0 keeps the target";
    EXPECT_EQ(m_game.m_uTargetTime, 55000u) << "but makes it older than the display keeps";

    CBytes players;
    players.zeros(2 * PLAYER_RECORD);
    post(SOK_PLAYERS, 2, 0, players);
    // The count decides how much is kept: the three bytes behind the one whole record are cut off.
    post(SOK_PLAYER_OBJECTS, 1, 0, CBytes().zeros(PLAYER_OBJECT_RECORD + 3));
    pass();
    EXPECT_EQ(m_game.m_players.size(), 2 * PLAYER_RECORD);
    EXPECT_EQ(m_game.m_playerObjects.size(), PLAYER_OBJECT_RECORD);
    // A count that the payload cannot fill empties the list instead of keeping the two records
    // that are there; a negative count does the same.
    post(SOK_PLAYERS, 3, 0, players);
    post(SOK_PLAYER_OBJECTS, -1, 0, players);
    pass();
    EXPECT_TRUE(m_game.m_players.empty()) << "three records do not fit two";
    EXPECT_TRUE(m_game.m_playerObjects.empty());

    post(SOK_SNAPSHOT, 0, 0, CBytes().u8(5).zeros(SLOT_SNAPSHOT - 1));
    pass();
    ASSERT_EQ(m_game.m_slotSnapshot.size(), SLOT_SNAPSHOT);
    // The first byte tells the snapshots apart: had this 101-byte piece been copied, a 6 would
    // stand at the front.
    post(SOK_SNAPSHOT, 0, 0, CBytes().u8(6).zeros(100));
    pass();
    EXPECT_EQ(m_game.m_slotSnapshot[0], 5) << "a part of a snapshot is ignored";

    // Kind 18: the device buffer is 2048 bytes; a longer payload leaves it zero.
    post(SOK_DEVICE_MESSAGE, 0, 0, CBytes().zeros(2999).u8(1));
    pass();
    EXPECT_EQ(m_input.getDeviceMessageCode(), 3);
    ASSERT_EQ(m_input.getDeviceMessage().size(), DEVICE_MESSAGE);
    EXPECT_EQ(std::count(m_input.getDeviceMessage().begin(), m_input.getDeviceMessage().end(), 0), 2048);
    post(SOK_DEVICE_MESSAGE, 8, 0, CBytes().u8(4).u8(2));
    pass();
    EXPECT_EQ(m_input.getDeviceMessageCode(), 8);
    EXPECT_EQ(m_input.getDeviceMessage()[1], 2);
}

TEST_F(SimulationMessagePassTest, SpawnStatusBotCharacterAndRoundTime)
{
    m_game.m_iGameState = GTS_JOINED_GAME;
    // The first integer is the status, the second the request id, and the time-out is a double in
    // the data. Four bytes are too few for it, so the next message reports 0.
    post(SOK_SPAWN_STATUS, 2, 7, CBytes().f64(2.5));
    pass();
    EXPECT_EQ(m_host->m_spawnRequestStatus.getString(), "requestStatus=2&requestId=7&requestTimeOut=2.5&STATUS=1");
    post(SOK_SPAWN_STATUS, 1, 8, CBytes().i32(5));
    pass();
    EXPECT_EQ(m_host->m_spawnRequestStatus.getString(), "requestStatus=1&requestId=8&requestTimeOut=0&STATUS=1")
        << "shorter than a double";

    CBytes bot;
    // A whole record has 81 bytes: a 64-byte name, four 4-byte fields and one flag byte. The
    // second one below stops after 68 bytes and gives no line.
    bot.field("Hans & Co", 64).i32(3).zeros(4).i32(30).i32(12).u8(1);
    post(SOK_BOT_CHARACTER, 0, 0, bot);
    CBytes shortBot;
    shortBot.field("x", 64).i32(3);
    post(SOK_BOT_CHARACTER, 0, 0, shortBot);
    EXPECT_EQ(pass(), std::vector<std::string>{"invoke setBotCharacterInfo name=Hans %26 Co&value=3&clipCapacity=30"
                                               "&ammoCount=12&extGunState=1&STATUS=1"});

    float current = 12.5f;
    int32_t bits = 0;
    // The message has only integer values, so the float travels as its bit pattern; memcpy keeps
    // the bits where a cast would turn 12.5 into 12.
    std::memcpy(&bits, &current, 4);
    post(SOK_ROUND_TIME, bits, 600, CBytes().i32(3));
    pass();
    SUVarValues none;
    // The pass only stores the times. The UI gets them when it asks, which this call stands in
    // for.
    m_host->dispatch("onGetGameRoundTime", none);
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke setGameRoundTime STATUS=1&curTdmRoundTime=12.5"
                                                         "&tdmRoundTime=600&tdmRounds=3"});
}

TEST_F(SimulationMessagePassTest, GuiMessagesSharedStorageAndChat)
{
    m_game.m_iGameState = GTS_SINGLE_GAME;
    const float value = 1.5f;
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    post(SOK_GUI_MESSAGE, 696, bits, CBytes().f32(0.25f));
    post(SOK_GUI_MESSAGE, 6, bits, CBytes().f32(0.25f).f32(1));
    pass();
    ASSERT_EQ(m_host->m_ingameMessages.size(), 2u);
    // Messages are kept under the pair of id and value, so the same id with another value is an
    // entry of its own.
    EXPECT_EQ(m_host->m_ingameMessages[std::make_pair(696, 1.5f)], std::make_pair(1.5f, 0.25f));
    EXPECT_EQ(m_host->m_ingameMessages[std::make_pair(6, 1.5f)], std::make_pair(1.5f, 0.0f)) << "not 4 bytes: no param";
    m_game.m_uiLink.setGuiFlags(false, false, true);
    post(SOK_GUI_MESSAGE, 7, bits);
    pass();
    EXPECT_EQ(m_host->m_ingameMessages.size(), 2u) << "the no-UI switch";
    // The switch lasts beyond the pass, so it is turned off again before the next messages.
    m_game.m_uiLink.setGuiFlags(false, false, false);

    // Shared storage: a 16-byte header, then one byte per value.
    post(SOK_SHARED_STORAGE, 3, 2, CBytes().zeros(16).u8(9).u8(8).u8(7).u8(6));
    EXPECT_EQ(pass(), (std::vector<std::string>{
                          "array root.cppConnector.batch.setSharedStorage_metadata[0] = i:3 s:2",
                          "array root.cppConnector.batch.setSharedStorage_2[0] = i:9 i:8 i:7",
                          "invoke setSharedStorage", "invoke onSharedStorageUpdate size=3&id=2"}));
    post(SOK_SHARED_STORAGE, 5, 1, CBytes().zeros(16).u8(1).u8(2));
    EXPECT_EQ(column(pass(), "setSharedStorage", "1"), "i:1 i:2") << "bounded by the payload";
    // The 20 bytes would hold four values, so these three are refused for their count or storage
    // id and not for missing data.
    post(SOK_SHARED_STORAGE, 3, 16, CBytes().zeros(20));
    post(SOK_SHARED_STORAGE, -1, 2, CBytes().zeros(20));
    post(SOK_SHARED_STORAGE, 3, -1, CBytes().zeros(20));
    EXPECT_TRUE(pass().empty()) << "storage 16, a negative count and a negative storage id";

    // A chat line reaches the UI as well-formed pairs only.
    post(SOK_CHAT, 0, 0, CBytes().text("playerName=Ann&chatString=hi%26there&&junk"));
    // The escaped & stays escaped, the empty pair between the two & is dropped, and the word
    // without "=" gets an empty value.
    EXPECT_EQ(pass(), std::vector<std::string>{"invoke setChatNewString playerName=Ann&chatString=hi%26there&junk="});
    post(SOK_COMMANDER_ORDERS, 0, 0, CBytes().text("cmd=1\ncmd=2\n"));
    // The orders are passed on as one encoded value, so their own "=" and line ends cannot be
    // taken for separators of the call.
    EXPECT_EQ(pass(), std::vector<std::string>{"invoke setCommanderOrders &list=cmd%3D1%0Acmd%3D2%0A"});
}

TEST_F(SimulationMessagePassTest, StatesDateAndNavigationFlags)
{
    m_game.m_iGameState = GTS_SINGLE_GAME;
    // The sky manager is one instance for the whole program, so a date set by an earlier test
    // could still be in it.
    Astro::AstroManager::instance()->reset();
    m_game.m_iDateReports = 0;
    // A date is six floats; the message after it has one and must not raise the count of reports.
    post(SOK_DATE, 0, 0, CBytes().f32(1944).f32(6).f32(6).f32(5.9f).f32(30).f32(12));
    post(SOK_DATE, 0, 0, CBytes().f32(1944));
    post(SOK_SHOW_NAVIGATION);
    pass();
    EXPECT_EQ(m_game.m_iDateReports, 1) << "a short date is ignored";
    EXPECT_EQ(m_game.getMissionDate().year, 1944.0f);
    EXPECT_TRUE(m_game.m_bNavigationBarShown);
    post(SOK_HIDE_NAVIGATION);
    pass();
    EXPECT_FALSE(m_game.m_bNavigationBarShown);

    struct SCase
    {
        int32_t from;
        int32_t kind;
        int32_t to;
    };
    // The end of the server concerns a joined lobby but not a single game, and leaving a mission
    // does nothing in state GTS_NONE.
    const SCase cases[] = {{GTS_SINGLE_GAME, SOK_SERVER_ENDED, GTS_SINGLE_GAME},
                           {GTS_JOINED_LOBBY, SOK_SERVER_ENDED, GTS_MAIN_MENU},
                           {GTS_TRACK_PLAYBACK, SOK_LEAVE_MISSION, GTS_MAIN_MENU},
                           {GTS_NONE, SOK_LEAVE_MISSION, GTS_NONE},
                           {GTS_SINGLE_GAME, SOK_STATISTICS_STATE, GTS_STATISTICS}};
    for (const SCase& c : cases)
    {
        // Set anew for each case, because the case before may have changed it.
        m_game.m_iGameState = c.from;
        post(c.kind);
        pass();
        EXPECT_EQ(m_game.m_iGameState, c.to) << "kind " << c.kind << " in state " << c.from;
    }
}

// Every kind with short, oversized and garbage payloads: nothing breaks, and
// every data block is freed (the sanitizers watch both).
TEST_F(SimulationMessagePassTest, GarbagePayloadsOfEveryKind)
{
    // The fixed seed makes every run post the same bytes, so a failure can be repeated.
    std::mt19937 random(44);
    for (int32_t kind = -1; kind <= 73; ++kind)
    {
        if (kind == SOK_SERVER_LOST || kind == SOK_MISSION_ENDED || kind == SOK_REPORT_SERVER)
            continue; // requests of a mission that the idle simulation thread cannot serve
        // The sizes run from no data to more than the 2048-byte device buffer; 81 is exactly one
        // bot character record.
        for (const size_t size : {size_t(0), size_t(1), size_t(7), size_t(81), size_t(433), size_t(1081), size_t(5000)})
        {
            // Back to a mission state each time, since a message may have left it and the second
            // pass would then be skipped.
            m_game.m_iGameState = GTS_SINGLE_GAME;
            CBytes data;
            for (size_t i = 0; i < size; ++i)
                data.u8(static_cast<uint8_t>(random()));
            // The second value lies between -4 and 35, which covers usable storage ids as well as
            // negative ones and those from 16 up.
            post(kind, static_cast<int32_t>(random()), static_cast<int32_t>(random() % 40) - 4, data);
            // The largest count with a negative id: a size computed from it in 32 bits would
            // overflow.
            post(kind, 0x7FFFFFFF, -1, data);
            pass();
            posted();
        }
    }
    SUCCEED();
}
} // namespace
