/*
 * Tests the main interface host against small scripted movies, and once against the shipped one.
 * Calls from the movie go in through dispatch or advance, the host answers by invoking movie
 * functions, and the transcript records both directions, so most checks compare its lines. The
 * fixture loads a bare movie with a batch object and looks at one feature at a time: state
 * changes, tables, keys, campaign progress. The session tests instead play a movie frame by frame,
 * with the game and the service replaced by doubles where needed. Calls are registered when a
 * movie is loaded and dropped when it is unloaded.
 */
#include "ui/GameInterface.h"

#include "platform/core/Print.h"

#include "GameLinkDouble.h"
#include "ServiceLinkDouble.h"
#include "UITestSupport.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace uitest;

namespace
{
// The main host with two calls of the tests' own: a reply that stays
// pending twice, and a read of a shared-storage block.
class CSessionHost : public CGameInterface
{
public:
    CSessionHost() : CGameInterface(nullptr) {}
    int pendingAsked = 0;
    std::vector<int32_t> storageRead;

    // Registration happens on loadMovie, not in the constructor, so this override is in effect by
    // then. The base call has to stay, or the host's own calls would be unknown to the movie.
    void registerCalls() override
    {
        CGameInterface::registerCalls();
        registerCall("onTestPending", new CUIDelegate<CSessionHost>(this, &CSessionHost::onTestPending));
        registerCall("onTestReadStorage", new CUIDelegate<CSessionHost>(this, &CSessionHost::onTestReadStorage));
    }
    // The first two requests are answered with "STATUS" 0 and the third with 1, which ends the
    // polling; the session test therefore expects a count of 3.
    void onTestPending(SUVarValues& arguments)
    {
        ++pendingAsked;
        SUVarValues reply;
        reply["id"] = arguments["id"].getInt();
        reply["STATUS"] = pendingAsked < 3 ? 0 : 1;
        // The reply goes through "%s" because its text may hold percent escapes, which would be
        // misread if it were the format itself.
        invokef("setPending", "%s", reply.getString(VARVAL_STRING).c_str());
    }
    void onTestReadStorage(SUVarValues& arguments)
    {
        SUVarVal values[4];
        // The movie names the column in "id". At most four values are read, and a result of 0 or
        // -1 leaves the loop with nothing to do.
        const int read = readTableColumn("setSharedStorage", arguments["id"].getString(), values, 4);
        for (int i = 0; i < read; ++i)
            storageRead.push_back(values[i].getInt());
    }
};

class GameInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The "object" line gives the movie the batch object on which table columns are stored;
        // without it column reads return -1. The file has to be in place before loadMovie.
        writeMovie("swf/interface.gfx", "connector\nobject root.cppConnector.batch\n");
        ASSERT_TRUE(m_host.loadMovie(CGameInterface::MOVIE_PATH));
    }

    // Transcript lines since the last call, without the tag.
    std::vector<std::string> take() { return takeTranscript(); }

    CScratchDataFolder m_data;
    CSettingsStore m_settings;
    CTranscriptOn m_transcript;
    CGameInterface m_host{nullptr};
};
} // namespace

TEST(GameInterfaceCallMapTest, RegistersEveryCallOnceInItsOrder)
{
    // The count and a few fixed positions pin the table down: a call added, removed or moved ahead
    // of one of these positions shows up here. Valid indices run from 0 to 186, and 187 gives
    // null.
    ASSERT_EQ(CGameInterface::getRegisteredCallCount(), 187u);
    EXPECT_STREQ(CGameInterface::getRegisteredCallName(0), "onCallNewAccount");
    EXPECT_STREQ(CGameInterface::getRegisteredCallName(42), "onQuitGame");
    EXPECT_STREQ(CGameInterface::getRegisteredCallName(129), "onGetCompasData");
    EXPECT_STREQ(CGameInterface::getRegisteredCallName(186), "onRemoveCommanderMenuAction");
    EXPECT_EQ(CGameInterface::getRegisteredCallName(187), nullptr);
    // insert reports false in its second value when the name is already in the set, which is how a
    // call listed twice is found.
    std::set<std::string> names;
    for (size_t i = 0; i < CGameInterface::getRegisteredCallCount(); ++i)
        EXPECT_TRUE(names.insert(CGameInterface::getRegisteredCallName(i)).second)
            << "twice: " << CGameInterface::getRegisteredCallName(i);

    CScratchDataFolder data;
    writeMovie("swf/interface.gfx", "connector\n");
    CGameInterface host(nullptr);
    // The static table exists without any host, but a host has no calls until a movie is loaded
    // and none after it is unloaded.
    EXPECT_EQ(host.getCallCount(), 0u);
    ASSERT_TRUE(host.loadMovie("swf\\interface.gfx"));
    EXPECT_EQ(host.getCallCount(), 187u);
    for (const std::string& name : names)
        EXPECT_TRUE(host.hasCall(name)) << name;
    host.unloadMovie();
    EXPECT_EQ(host.getCallCount(), 0u);
}

TEST_F(GameInterfaceTest, CallsNotBuiltYetAnswerNothing)
{
    // These names are registered, yet dispatching them sends nothing back to the movie, whatever
    // the arguments.
    for (const char* name : {"onQuitGame", "onGetCompasData", "onStartOfflineGame", "onSetPlayerSide"})
    {
        SUVarValues arguments("side=2&a=1");
        m_host.dispatch(name, arguments);
        EXPECT_TRUE(take().empty()) << name;
    }
    SUVarValues none;
    // Call names are matched with their case: the lower-case spelling is ignored, while the exact
    // one below is answered.
    m_host.dispatch("ongetlocale", none);
    EXPECT_TRUE(take().empty());
    m_host.dispatch("onGetLocale", none);
    EXPECT_EQ(take(), std::vector<std::string>{"invoke setLocale locale=eng"});
}

TEST_F(GameInterfaceTest, GameStateTextsAndResets)
{
    // One game state with what entering it must cause. The three effects are independent: state 13
    // sends the same text as 5 but clears nothing, 10 clears without sending a text, and 12 resets
    // the storage while the mission data stays.
    struct SCase
    {
        int32_t state;
        const char* text; // null: nothing sent
        bool clearsMission;
        bool resetsStorage;
    };
    const SCase cases[] = {
        {1, "value=MainState", false, true},          {2, "value=LoginState", false, false},
        {3, "value=PreloadResourcesState", false, false}, {4, "value=PreloadState", false, false},
        {5, "value=GameState", true, true},           {6, "value=GameState", true, true},
        {7, "value=GameState", true, true},           {13, "value=GameState", false, false},
        {8, "value=GameLobbyState", true, true},      {9, "value=GameLobbyState", true, true},
        {11, "value=MissionStatisticsState", false, false}, {12, "value=PreMissionState", false, true},
        {10, nullptr, true, true},                    {14, nullptr, false, false},
        {-1, nullptr, false, false},
    };
    for (const SCase& c : cases)
    {
        // All three containers are filled again before each state, so one found empty afterwards
        // was emptied by that state and not by an earlier one.
        m_host.m_airfields["STATUS"] = 1;
        m_host.m_coalitions[-1]["id"] = 1;
        m_host.m_missionStat["x"] = 1;
        take();
        m_host.setGameState(c.state);
        // The state is remembered even when nothing is sent for it, as with 14 and -1.
        EXPECT_EQ(m_host.getUIState(), c.state);
        const std::vector<std::string> lines = take();
        // The state text has to be the last line, after the storage resets, so the movie learns of
        // the new state when its shared storage is already fresh.
        const bool sentText = !lines.empty() && lines.back() == std::string("invoke setState ") + (c.text ? c.text : "");
        EXPECT_EQ(sentText, c.text != nullptr) << c.state;
        size_t storageCalls = 0;
        // The comparison adds 0 or 1 per line. A reset sends one call for each of 16 storage
        // blocks, so any other count means that blocks were left out or sent twice.
        for (const std::string& line : lines)
            storageCalls += line == "invoke setSharedStorage";
        EXPECT_EQ(storageCalls, c.resetsStorage ? 16u : 0u) << c.state;
        EXPECT_EQ(m_host.m_airfields.empty(), c.clearsMission) << c.state;
        EXPECT_EQ(m_host.m_coalitions.size() == 0, c.clearsMission) << c.state;
        EXPECT_EQ(m_host.m_missionStat.empty(), c.clearsMission) << c.state;
    }

    // The loop ended with state -1, so the first call is a real change and the second a repeat.
    m_host.setGameState(5);
    take();
    m_host.setGameState(5);
    EXPECT_TRUE(take().empty()) << "the same state is sent once";
}

TEST_F(GameInterfaceTest, CareerAndProfileResets)
{
    // All seven texts start out equal, so the result shows by position which of them the reset
    // emptied.
    for (std::string& text : m_host.m_careerTexts)
        text = "t";
    m_host.m_careerValues["a"] = 1;
    m_host.m_planesUpdate["p"] = 1;
    m_host.m_awards["STATUS"] = 1;
    m_host.m_pendingRequests["MS"]["x"] = 1;
    // Entering the login state drops what belongs to a profile: career values, awards and requests
    // still waiting for an answer.
    m_host.setGameState(2);
    EXPECT_TRUE(m_host.m_careerValues.empty());
    EXPECT_TRUE(m_host.m_awards.empty());
    EXPECT_TRUE(m_host.m_pendingRequests.empty());
    EXPECT_FALSE(m_host.m_planesUpdate.empty()) << "aircraft data stays";
    const std::array<std::string, 7> expected = {"t", "", "t", "", "", "", ""};
    EXPECT_EQ(m_host.m_careerTexts, expected) << "the first and third texts stay";
}

TEST_F(GameInterfaceTest, SendTableWritesColumnsThenCalls)
{
    SUVarValuesTable table;
    // Index -1 appends a row, while 0 and 1 address rows that exist. The result is row 0 with id 1
    // and name "first", and row 1 with id 2 and flag true.
    table[-1]["id"] = 1;
    table[0]["name"] = "first";
    table[-1]["id"] = 2;
    table[1]["flag"] = true;
    m_host.sendTable("setX", table);
    // The metadata holds the row count and then the column names in the order they first appear.
    // Each column has one entry per row; a row without that key gets an empty text, so the columns
    // stay aligned by index.
    const std::vector<std::string> expected = {
        "array root.cppConnector.batch.setX_metadata[0] = i:2 s:id s:name s:flag",
        "array root.cppConnector.batch.setX_id[0] = i:1 i:2",
        "array root.cppConnector.batch.setX_name[0] = s:first s:",
        "array root.cppConnector.batch.setX_flag[0] = s: b:1",
        "invoke setX",
    };
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(table[1].hasvalue("name"), false) << "the caller's table is left as it was";

    // An empty table is still sent, with a row count of 0, so the movie can clear what it shows.
    // An empty or null function name sends nothing at all.
    m_host.sendTable("setEmpty", SUVarValuesTable());
    EXPECT_EQ(take(), (std::vector<std::string>{"array root.cppConnector.batch.setEmpty_metadata[0] = i:0",
                                                "invoke setEmpty"}));
    m_host.sendTable("", table);
    m_host.sendTable(nullptr, table);
    EXPECT_TRUE(take().empty());

    SUVarVal read[4];
    // The last argument is the room in the array, the result the number of values filled in: 2 of
    // 4 here.
    EXPECT_EQ(m_host.readTableColumn("setX", "id", read, 4), 2);
    EXPECT_EQ(read[1].getInt(), 2);
    // The size is 256 although two values were written, so it must not be taken for the number of
    // rows.
    EXPECT_EQ(m_host.getTableColumnSize("setX", "id"), 256);
    EXPECT_EQ(m_host.readTableColumn("setX", "never", read, 4), 0) << "a missing column reads as no values";
}

TEST_F(GameInterfaceTest, ColumnsWithoutMovieOrBatchObject)
{
    SUVarVal read[2];
    CGameInterface bare(nullptr);
    // Here -1 means that there is no place to read from, either because no movie is loaded or
    // because the movie has no batch object. A column missing from an existing batch object gives
    // 0 instead.
    EXPECT_EQ(bare.readTableColumn("setX", "id", read, 2), -1);
    EXPECT_EQ(bare.getTableColumnSize("setX", "id"), -1);
    writeMovie("swf/nobatch.gfx", "connector\n");
    ASSERT_TRUE(bare.loadMovie("swf/nobatch.gfx"));
    EXPECT_EQ(bare.readTableColumn("setX", "id", read, 2), -1);
    EXPECT_EQ(bare.getTableColumnSize("setX", "id"), -1);
    bare.unloadMovie();
}

TEST_F(GameInterfaceTest, KeysReachTheMovieThroughTheKeyTable)
{
    // A scan code and the key code expected for it; -1 marks a scan code without an entry in the
    // key table.
    struct SKey
    {
        uint32_t scanCode;
        int32_t keyCode;
    };
    const SKey keys[] = {{0x1E, 65}, {0x2C, 90}, {0x52, 48}, {0x49, 57}, {0x0B, 96}, {0x0A, 105}, {0x37, 106},
                         {0x9C, 108}, {0xB3, 110}, {0xB5, 111}, {0x3B, 112}, {0x44, 121}, {0x57, 122}, {0x66, 126},
                         {0x0E, 8},   {0x0F, 9},   {0x1C, 13},  {0x36, 16},  {0x9D, 17},  {0xB8, 18},  {0xC5, 19},
                         {0x3A, 20},  {0x01, 27},  {0x39, 32},  {0xC9, 33},  {0xC7, 36},  {0xCB, 37},  {0xD0, 40},
                         {0xD2, 45},  {0xD3, 46},  {0x45, 144}, {0x46, 145}, {0x27, 186}, {0x35, 191}, {0x53, 192},
                         {0x1A, 219}, {0x2B, 220}, {0x28, 222}, {0x56, -1},  {0x00, -1},  {0x54, -1}};
    for (const SKey& key : keys)
        EXPECT_EQ(m_host.getKeyCode(key.scanCode), key.keyCode) << std::hex << key.scanCode;

    // The movie is told twice: setKeyEvent carries the raw scan code, 0x2B being 43, and the key
    // event carries the translated code 220.
    EXPECT_TRUE(m_host.sendKeyEvent(0x2B, true));
    EXPECT_EQ(take(), (std::vector<std::string>{"invoke setKeyEvent id=43&keydown=1&STATUS=1", "key 220 down 0"}));
    // 0x56 has no key code, so the key event is left out and just the invoke with id 86 remains.
    EXPECT_TRUE(m_host.sendKeyEvent(0x56, false));
    EXPECT_EQ(take(), std::vector<std::string>{"invoke setKeyEvent id=86&keydown=0&STATUS=1"});
    // With the console open even a mapped key such as 0x1E, key code 65, is no longer passed on as
    // a key event, but setKeyEvent is still sent.
    m_host.setConsoleOpen(true);
    m_host.sendKeyEvent(0x1E, true);
    EXPECT_EQ(take(), std::vector<std::string>{"invoke setKeyEvent id=30&keydown=1&STATUS=1"});
}

TEST_F(GameInterfaceTest, CampaignMissionStates)
{
    const std::string missions = "fileName=01.msnbin\nfileName=2\nfileName=3\nfileName=4\nfileName=5\n";
    // Joins the states of the five missions into one text, a digit per mission, so that a whole
    // campaign can be compared at once.
    auto states = [&](const std::string& folder) {
        SUVarValuesTable table(m_host.markCampaignMissionStates(folder, missions));
        std::string out;
        for (int i = 0; i < table.size(); ++i)
            out += table[i]["state"].getString();
        return out;
    };
    EXPECT_EQ(states("Campaigns/A"), "03333") << "no progress: the first open, the rest locked";
    // The stored path differs from the requested one in case, in its slashes and in the closing
    // slash, and still has to match.
    m_host.m_campaignProgress[-1]["path"] = "campaigns\\a\\";
    m_host.m_campaignProgress[0]["mission"] = 3;
    m_host.m_campaignProgress[0]["state"] = 1;
    // Progress stands at mission 3 with state 1: missions 1 and 2 before it count as 1, mission 3
    // has its own state, mission 4 is opened with 0 and mission 5 stays locked with 3.
    EXPECT_EQ(states("Campaigns/A"), "11103");
    EXPECT_EQ(states("Campaigns/AB"), "03333") << "folders compare in full";
    // A second row for the same folder now puts progress at mission 2 with state 7. Mission 1
    // becomes 1, mission 2 becomes 7, and mission 3 stays locked, as state 7 does not open the
    // next one.
    m_host.m_campaignProgress[-1]["path"] = "CAMPAIGNS/A";
    m_host.m_campaignProgress[1]["mission"] = 2;
    m_host.m_campaignProgress[1]["state"] = 7;
    EXPECT_EQ(states("campaigns/a/"), "17333") << "the last matching row decides";
}

TEST_F(GameInterfaceTest, IngameMessagesAreKeyedByIdAndValue)
{
    m_host.addIngameMessage(1, 2, 3);
    // The same first two numbers replace the earlier entry, so the third number is 4 and not 3.
    // The stored pair repeats the second number as a float; a different second number makes a new
    // entry.
    m_host.addIngameMessage(1, 2, 4);
    m_host.addIngameMessage(1, 5, 6);
    ASSERT_EQ(m_host.m_ingameMessages.size(), 2u);
    EXPECT_EQ(m_host.m_ingameMessages[std::make_pair(1, 2)], std::make_pair(2.0f, 4.0f));
}

TEST_F(GameInterfaceTest, UnloadTellsTheMovieTheGameExits)
{
    // Drops the lines written while loading, so that just the farewell of unloadMovie is left to
    // compare.
    take();
    EXPECT_TRUE(m_host.unloadMovie());
    EXPECT_EQ(take(), std::vector<std::string>{"invoke setGameExit"});
    EXPECT_EQ(m_host.getCallCount(), 0u);
}

TEST(GameInterfaceSessionTest, TranscriptMatchesTheGoldenFile)
{
    CScratchDataFolder data;
    CSettingsStore settings;
    CTranscriptOn transcript;
    CSessionHost host;
    ASSERT_TRUE(host.loadMovie(fixturePath("session.gfx")));

    // Each advance plays one frame, in which the movie may send calls and take in replies. Adding
    // or removing a frame here changes the transcript and with it the golden file.
    for (int i = 0; i < 4; ++i)
        host.advance();
    EXPECT_EQ(host.pendingAsked, 3) << "the movie polled until the reply was final";
    host.setGameState(1);
    host.advance();
    EXPECT_EQ(host.storageRead, (std::vector<int32_t>{7, 8, 9})) << "the staged block reads back, its text too";
    host.sendKeyEvent(0x2B, true);
    SUVarValuesTable table;
    table[-1]["id"] = 1;
    table[-1]["id"] = 2;
    host.sendTable("setX", table);
    for (int i = 0; i < 4; ++i)
        host.advance();
    // Unloading comes before the transcript is read, so its lines are part of the comparison as
    // well.
    host.unloadMovie();

    const std::string golden = readText(fixturePath("session.golden"));
    const std::string actual = uikit::transcript().text();
    // A mismatch leaves the whole transcript in the temporary folder, where it can be compared
    // with the golden file.
    if (actual != golden)
        writeText(std::filesystem::temp_directory_path() / "session.actual", actual);
    EXPECT_EQ(actual, golden) << "the actual transcript is in " << std::filesystem::temp_directory_path() / "session.actual";
    // The movie's file calls really wrote to disk: the "&" inside the text survived the argument
    // format, and a path outside the data folder created no file.
    EXPECT_EQ(readText("notes/a.txt"), "hello&world");
    EXPECT_FALSE(std::filesystem::exists("/tmp/outside.txt"));
}

TEST(GameInterfaceSessionTest, ShippedInterfaceWalksFromTheLoginThroughAMissionToTheQuitCall)
{
    const CWorkingFolder data(std::string(GAME_TEST_DATA) + "/../../../data");
    {
        CSettingsStore settings;
        CTranscriptOn transcript;
        // The doubles are declared before the host, which is given their addresses, so they are
        // still there when the host is destroyed.
        uitest::CServiceLinkDouble service;
        uitest::CGameLinkDouble link;
        link.missionName = "Missions/Quiet.mission";
        link.mapLoaded = true;
        link.mapWidth = link.mapHeight = 10000.0;
        CGameInterface host(nullptr);
        host.setServiceLink(&service);
        host.setGameLink(&link);
        ASSERT_TRUE(host.loadMovie(CGameInterface::MOVIE_PATH));
        const auto advance = [&](int frames) {
            for (int i = 0; i < frames; ++i)
                host.advance();
        };
        // Looks through the whole transcript so far, not just the latest frames, and needs the
        // complete line, arguments included.
        const auto called = [&](const std::string& line) {
            const std::vector<std::string> lines = transcript.lines();
            return std::find(lines.begin(), lines.end(), "[interface] call " + line) != lines.end();
        };
        // The movie logs in offline and waits for the answer.
        advance(20);
        EXPECT_TRUE(service.offline);
        ASSERT_EQ(service.logins.size(), 1u);
        // rfind with position 0 tests how the line starts, so the login's arguments do not matter.
        // The call must be the last line, as the movie now waits for the reply.
        EXPECT_EQ(transcript.lines().back().rfind("[interface] call onCallLogin ", 0), 0u);
        // The offline service's answer; the game's next frame shows the
        // main menu, where the movie opens the mission list and starts the
        // shipped mission.
        const std::string answer = "STATUS=1&userId=pilot&list=";
        SStructMessage reply;
        // The size counts the characters without the closing zero. The reply points into the
        // answer text, which must therefore live until onServiceReply has returned.
        reply.size = static_cast<int32_t>(answer.size());
        reply.data = const_cast<char*>(answer.data());
        reply.param2 = 1;
        host.onServiceReply(reply);
        host.setGameState(1);
        advance(20);
        EXPECT_TRUE(called("onGetFileTree rootdir=Missions/"));
        EXPECT_TRUE(called("onGetMissionDesc missionName=Missions/Quiet"));
        // take empties the link's record, so each later comparison sees just the calls of its own
        // stage. The start is searched for among them, because other calls may surround it.
        const std::vector<std::string> started = link.take();
        EXPECT_NE(std::find(started.begin(), started.end(), "loadMission Missions/Quiet 1"), started.end());
        // The preloader, then the briefing, from which the flight starts.
        host.setGameState(4);
        advance(5);
        host.setGameState(12);
        advance(20);
        EXPECT_TRUE(called("onGetMapDesc"));
        EXPECT_EQ(link.take(), std::vector<std::string>{"prepareFlight"});
        // The service is told its own state numbers: 5 once the flight is being prepared, and 1
        // again at the debriefing.
        EXPECT_EQ(service.states.back(), 5);
        host.setGameState(5);
        advance(130);
        EXPECT_EQ(link.take(), std::vector<std::string>{"postSimulationMessage 30 0"}) << "the player quits the mission";
        // The debriefing, then the main menu and the quit.
        host.setGameState(11);
        advance(2);
        EXPECT_TRUE(called("onGetMissionStat"));
        EXPECT_EQ(service.states.back(), 1);
        host.setGameState(1);
        advance(20);
        // The lines are copied before unloadMovie, which would add its own and push onQuitGame
        // from the last place.
        const std::vector<std::string> lines = transcript.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "[interface] call onQuitGame");
        for (const std::string& line : lines)
        {
            EXPECT_EQ(line.find("failed"), std::string::npos) << line;
            EXPECT_EQ(line.find("within passed"), std::string::npos) << "the debriefing came in time: " << line;
        }
        host.unloadMovie();
    }
}

TEST(GameInterfaceLoadTest, ACutScriptLineReachesTheTrace)
{
    CScratchDataFolder data;
    CSettingsStore settings;
    std::vector<std::string> printed;
    // A lambda without captures can serve as a plain function pointer, so the list travels through
    // the user pointer instead.
    core::setPrintSink([](const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); },
                       &printed);
    core::setPrintQuiet(true);
    writeText("swf/interface.gfx", "uiscript 1\nconnector\ncall onQui");
    {
        // The inner block destroys the host while the sink is still set, so a warning printed
        // during its destruction would be caught too.
        CGameInterface host(nullptr);
        EXPECT_TRUE(host.loadMovie(CGameInterface::MOVIE_PATH));
        host.unloadMovie();
    }
    // The sink points at a local list and must be taken out before this test returns.
    core::setPrintSink(nullptr, nullptr);
    core::setPrintQuiet(false);
    EXPECT_EQ(printed, std::vector<std::string>{"Warning: Loader: \"swf\\interface.gfx\" line 3: cut step \"call onQui\" "
                                                "skipped (the file ends inside it)\n"});
}
