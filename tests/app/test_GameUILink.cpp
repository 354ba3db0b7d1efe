/*
 * Checks the link between the UI's calls and the game. A call's text is parsed into arguments and
 * dispatched through the main host; it ends as a message to the simulation thread, as a change in
 * the game's records, or as an invoke back to the movie. Messages are read with drain and invokes
 * with takeTranscript, and each test looks at them step by step, so the order of the calls is part
 * of what is checked. The simulation thread and the package manager belong to the tests, which
 * hand the game a pointer and set it back to null before they end.
 */
#include "app/GameUILink.h"

#include "GameThreadTestSupport.h"
#include "SimulationDoubles.h"

#include "platform/common/CRC.h"
#include "platform/common/Packages.h"

#include <array>
#include <cstdio>
#include <cstring>

using namespace gametest;

namespace
{
// Adds a simulation thread whose posted messages can be read back, and helpers that turn short
// texts into UI calls.
class GameUILinkTest : public GameThreadTest
{
protected:
    // Every message posted to the simulation thread since the last drain,
    // as id and payload.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> drain() { return drainPosts(m_simulation); }
    // The ids of the messages, in their order.
    static std::vector<uint32_t> idsOf(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& messages)
    {
        std::vector<uint32_t> ids;
        for (const auto& message : messages)
            ids.push_back(message.first);
        return ids;
    }
    // Runs a UI call of the main host.
    static void call(CGameInterface* host, const char* name, const char* text)
    {
        // The text has the form "name=value&name=value"; an empty text gives a call without
        // arguments.
        SUVarValues arguments(text);
        host->dispatch(name, arguments);
    }
    // Runs the UI calls of a list, in its order.
    static void callAll(CGameInterface* host, std::initializer_list<std::pair<const char*, const char*>> calls)
    {
        for (const auto& [name, text] : calls)
            call(host, name, text);
    }
    // Reads four bytes in the machine's own order. memcpy is used because the offset need not be
    // aligned for a uint32_t. The payload must reach at least four bytes past the offset: an
    // offset of 4 reads bytes 4 to 7.
    static uint32_t word(const std::vector<uint8_t>& bytes, size_t offset = 0)
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }

    // Destroyed before the base fixture's members, the game among them, so a test that puts its
    // address into the game has to take it out again.
    SimulationSystem::CSimulationThread m_simulation;
};
} // namespace

TEST_F(GameUILinkTest, TrafficLimitsBecomeByteRates)
{
    // A kilobit is 125 bytes, so 16001 gives 2000125 and 80000 gives 10000000. Small limits are
    // raised to 2000000, which is why 1 and 16000 give the same rate. Zero is a case of its own
    // and gives 12500000, the rate of 100000 kilobits.
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, 12500000u}, {1, 2000000u}, {16000, 2000000u}, {16001, 2000125u}, {80000, 10000000u}};
    for (const auto& [kilobits, rate] : cases)
        EXPECT_EQ(CGameUILink::trafficRate(kilobits), rate) << kilobits;
}

TEST_F(GameUILinkTest, SettingsCallsPostToTheSimulationThread)
{
    CGameInterface* host = useMainUI();
    host->setGameLink(&m_game.m_uiLink);
    // The same call is made again below with a thread in place, so the pointer is the only
    // difference between the two.
    call(host, "onSetGameSetting", "property=camera\\shake&type=float&value=0.5");
    EXPECT_TRUE(drain().empty()) << "no simulation thread: nothing is posted";

    m_game.m_pSimulationThread = &m_simulation;
    callAll(host, {
                      {"onSetGameSetting", "property=camera\\shake&type=float&value=0.5"},
                      {"onSetGameSetting", "property=network\\server_upload_traflimit&type=int&value=0"},
                      {"onSetGameSetting", "property=input\\mouse_plane_control&type=int&value=1"},
                      {"onSetGameSetting", "property=interface\\language&type=string&value=ger"},
                      {"onToggleGamePause", ""},
                      {"onFlashDialogAction", "actionNum=3&mcuId=9"},
                      {"onPlaySound", "id=4&arg=2"},
                      {"onSetCommanderMenuAction", "commanderGID=5"},
                      {"onSetBombAimSettings", "height=100"},
                  });
    const auto messages = drain();
    // Cleared before the checks, so the game no longer points to the fixture's thread whatever
    // their outcome.
    m_game.m_pSimulationThread = nullptr;

    // One id for each call, in the order of the calls. The first four come from the same call,
    // onSetGameSetting, and still differ: the property decides which message is posted.
    EXPECT_EQ(idsOf(messages), (std::vector<uint32_t>{45, 29, 49, 46, 14, 36, 1, 51, 35}));
    float shake = 0.0f;
    std::memcpy(&shake, messages[0].second.data(), 4);
    EXPECT_EQ(shake, 0.5f);
    // The limit of 0 arrives already converted, as trafficRate gives it.
    EXPECT_EQ(word(messages[1].second), 12500000u);
    EXPECT_EQ(word(messages[2].second), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(messages[3].second.data())), "ger");
    // A string setting is posted with its terminating zero, which the receiver needs to read the
    // payload as a C string.
    EXPECT_EQ(messages[3].second.back(), 0);
    EXPECT_TRUE(messages[4].second.empty());
    EXPECT_EQ(word(messages[5].second), 3u);
    EXPECT_EQ(word(messages[5].second, 4), 9u);
    EXPECT_EQ(messages[6].second.size(), 8u);
    // The whole argument text is passed on here, not just the value.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(messages[7].second.data())), "commanderGID=5");
    EXPECT_EQ(messages[8].second.size(), 32u);
}

TEST_F(GameUILinkTest, MediaListsAndFinishedPictures)
{
    CGameInterface* host = useMainUI();
    CGameUILink& link = m_game.m_uiLink;
    host->setGameLink(&link);
    call(host, "onShowGUIMedia", "id=5&mediaType=0&file=a.png");
    call(host, "onShowGUIMedia", "id=5&mediaType=0&file=a.png");
    call(host, "onShowGUIMedia", "id=6&mediaType=0");
    call(host, "onShowGUIMedia", "id=8&mediaType=1&file=v.bik");
    // Picture 5 was asked for twice but is listed and shown once. Picture 6 has no file and is
    // listed all the same, with the bare folder as its file name.
    EXPECT_EQ(link.getMediaList(0), (std::vector<int32_t>{5, 6})) << "a picture already shown is not shown again";
    EXPECT_TRUE(link.getMediaList(1).empty()) << "no video player: the video is not listed";
    EXPECT_EQ(takeTranscript(),
              (std::vector<std::string>{
                  "invoke showPicture id=5&totaltime=0.00&expandtime=0.00&fadetime=0.00&opacity=0&rgb=0,0,0&filename=../a.png",
                  "invoke showPicture id=6&totaltime=0.00&expandtime=0.00&fadetime=0.00&opacity=0&rgb=0,0,0&filename=../"}));
    call(host, "onGetGameMedia", "");
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke setGameMedia gameMedia=0"});

    // The first call takes picture 5 off the list and tells the movie; the second finds nothing
    // and stays silent. The third names a picture through the call meant for clips, so 6 stays
    // listed.
    call(host, "onPictureFinished", "value=5");
    call(host, "onPictureFinished", "value=5");
    call(host, "onFlashFinished", "value=6");
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke setPictureFinished value=5"})
        << "once per shown picture; a clip id is looked up among the clips";
    EXPECT_EQ(link.getMediaList(0), std::vector<int32_t>{6});

    call(host, "onShowGUIMedia", "id=7&mediaType=2");
    // Drops what showing the clip wrote, so the next check sees the stop alone.
    takeTranscript();
    call(host, "onStopGUIMedia", "id=7&mediaType=2");
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke setPictureFinished value=7"})
        << "stopping a clip is its end";
    // Stopping all media tells the mission, which answers with hide
    // messages; the lists stay until then.
    call(host, "onStopAllMedia", "");
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{"invoke hideSubtitles"});
    EXPECT_EQ(link.getMediaList(0), std::vector<int32_t>{6});
    EXPECT_TRUE(link.getMediaList(1).empty());
}

TEST_F(GameUILinkTest, FlagsPauseAndSimulationSettings)
{
    // The movie's script calls onGetLocale after it has stepped, so that call in the transcript
    // shows that the movie was advanced.
    CGameInterface* host = useMainUI("frames 1\ncall onGetLocale\n");
    host->setGameLink(&m_game.m_uiLink);
    call(host, "onSetGUISettings", "sendDataToGUIInIngame=0&showIcons=1&showAimingHelp=1");
    EXPECT_TRUE(m_game.m_uiLink.getAimingHelp());
    EXPECT_TRUE(m_game.m_uiLink.getIcons());
    // The stored flag is the opposite of the argument: sendDataToGUIInIngame=0 sets it.
    EXPECT_TRUE(m_game.m_uiLink.getNoIngameData());

    call(host, "onSetSimulationSettings", "preset=2");
    // The preset is kept at index 31, just past the 31 digits that the answer below sends to the
    // movie.
    EXPECT_EQ(m_game.m_uiLink.getSimulationSettings().flags[31], 2);
    call(host, "onGetSimulationSettings", "");
    EXPECT_EQ(takeTranscript(), std::vector<std::string>{
                                    "invoke setSimulationSettings simulationSettings=0100000000100001000000001100010&STATUS=1"});

    call(host, "onSetGUITickPause", "pause=1");
    m_game.renderFrame(false);
    m_game.renderFrame(false);
    EXPECT_TRUE(takeTranscript().empty()) << "the paused movie does not step";
    // Lifts the pause that onSetGUITickPause set, so the two calls work on the same stepping of
    // the movie.
    call(host, "onSetGUIRenderPause", "pause=0");
    m_game.renderFrame(false);
    m_game.renderFrame(false);
    EXPECT_EQ(takeTranscript(), (std::vector<std::string>{"call onGetLocale", "invoke setLocale locale=eng"}));

    // Any value but 0 would do: it makes the reset by onApplyGameSettings visible.
    m_game.m_iLastFrameIndex = 7;
    call(host, "onApplyGameSettings", "");
    EXPECT_TRUE(m_game.m_uiLink.isApplyPending());
    EXPECT_EQ(m_game.m_iLastFrameIndex, 0);
}

namespace
{
// Keeps leading zeros, so 255 becomes "000000ff". The buffer holds eight digits and the
// terminating zero.
std::string hex8(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", value);
    return text;
}

// Every listed package must be loaded with its checksum (the full one for a
// "rip" alias) and size, and every loaded one listed.
TEST_F(GameUILinkTest, DataPackageCheckAgainstTheLoginList)
{
    // Each file contains its own name, which gives the sizes used below: 8 bytes for "main.pak"
    // and 7 for "rip.pak".
    for (const char* name : {"main.pak", "rip.pak"})
    {
        std::FILE* file = std::fopen(name, "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(name, file);
        std::fclose(file);
    }
    CPackageManager packages;
    ASSERT_NE(packages.addPackage("Main", "main.pak"), nullptr);
    ASSERT_NE(packages.addPackage("rip", "rip.pak"), nullptr);
    m_game.m_pPackages = &packages;
    // The fast checksum is for an ordinary package; the "rip" alias is compared by the full one.
    const std::string mainCrc = hex8(CCRC::CalcFileFastCRC("main.pak"));
    const std::string ripCrc = hex8(CCRC::CalcFileCRC("rip.pak"));
    const auto list = [](std::initializer_list<std::array<std::string, 3>> rows) {
        SUVarValuesTable table;
        for (const auto& row : rows)
        {
            // The index -1 adds a new row and gives a reference to it, which is filled before the
            // next row is added.
            SUVarValues& entry = table[-1];
            entry["name"] = row[0];
            entry["crc"] = row[1];
            entry["size"] = row[2];
        }
        return table;
    };
    struct SCase
    {
        const char* name;
        SUVarValuesTable table;
        bool passes;
    };
    // Each failing list differs from the matching one in a single point, so the case's name tells
    // which comparison broke. "Main" against "main" and "rip" against "RIP" show that letter case
    // does not count.
    const SCase cases[] = {
        {"all match", list({{"main", mainCrc, "8"}, {"RIP", ripCrc, "7"}}), true},
        {"wrong checksum", list({{"main", "00000000", "8"}, {"rip", ripCrc, "7"}}), false},
        {"wrong size", list({{"main", mainCrc, "9"}, {"rip", ripCrc, "7"}}), false},
        {"loaded but not listed", list({{"main", mainCrc, "8"}}), false},
        {"listed but not loaded", list({{"main", mainCrc, "8"}, {"rip", ripCrc, "7"}, {"extra", "0", "1"}}), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(m_game.m_uiLink.checkDataPackages(c.table), c.passes) << c.name;
    // The manager is local to this test, so the game must let go of it. The check that follows
    // also covers a game without a package manager.
    m_game.m_pPackages = nullptr;
    EXPECT_TRUE(m_game.m_uiLink.checkDataPackages(SUVarValuesTable())) << "nothing loaded, nothing listed";
}

TEST_F(GameUILinkTest, LoginListsAndTheCurrentProfileStayWithTheGame)
{
    SUVarValuesTable planes("planeCfg=a/b.txt");
    m_game.m_uiLink.storeLoginLists(planes, SUVarValuesTable("c=1"), SUVarValuesTable("m=2"), "7", "u9");
    EXPECT_EQ(m_game.m_uiLink.getPlaneList().getString(), planes.getString());
    EXPECT_EQ(m_game.m_sNickColour, "7");
    EXPECT_EQ(m_game.m_uiLink.getNickNameColour(), "7");
    EXPECT_EQ(m_game.m_sUserId, "u9");
    m_game.m_uiLink.setCurrentPersonage("p3", "Ace");
    EXPECT_EQ(m_game.m_uiLink.getPersonageId(), "p3");
    EXPECT_EQ(m_game.m_sNickName, "Ace");
    m_game.m_uiLink.setGameState(GTS_MAIN_MENU);
    EXPECT_EQ(m_game.m_uiLink.getGameState(), GTS_MAIN_MENU);
    // Without the online-service thread nothing is posted and nothing breaks.
    EXPECT_FALSE(m_game.m_uiLink.postServiceMessage(1, ""));
    m_game.m_uiLink.goOffline();
    // Without the service thread, going offline has no effect and the mode stays off.
    EXPECT_FALSE(m_game.m_uiLink.isOfflineMode());
}
} // namespace

TEST_F(GameUILinkTest, HostingCallsReachTheGame)
{
    CGameInterface* host = useMainUI();
    host->setGameLink(&m_game.m_uiLink);
    m_game.m_pSimulationThread = &m_simulation;
    SUVarValuesTable rotation;
    rotation[-1]["missionName"] = "Missions/NotShipped";
    SUVarValues arguments;
    arguments["serverName"] = "Skirmish host";
    arguments["ranked"] = 1;
    arguments["isDogfight"] = 1;
    // The table of missions is turned into text so that it can travel as one argument inside the
    // call's own list.
    arguments["rotationMissions"] = rotation.getString(VARVAL_STRING);
    host->dispatch("onStartServer", arguments);
    // The game's hosted-server record, never ranked; the dogfight flag of
    // the start (whose mission is not there, so nothing loads).
    EXPECT_EQ(m_game.m_serverSettings.rules.serverName, "Skirmish host");
    EXPECT_FALSE(m_game.m_serverSettings.rules.ranked);
    EXPECT_EQ(m_game.m_iDogfight, 1);
    // The addresses are compared: the link hands out the game's own record, so a change in one
    // place is seen in the other.
    EXPECT_EQ(&m_game.m_uiLink.getServerSettings(), &m_game.m_serverSettings.rules);

    call(host, "onKillServer", "");
    call(host, "onSetGameMode", "mode=3");
    const auto messages = drain();
    m_game.m_pSimulationThread = nullptr;
    // Starting the server posted nothing, as its mission could not be loaded; the two ids belong
    // to the kill and the mode calls.
    EXPECT_EQ(idsOf(messages), (std::vector<uint32_t>{3, 50}));
    EXPECT_TRUE(messages[0].second.empty());
    EXPECT_EQ(word(messages[1].second), 3u);
    // The mode is both posted to the simulation and kept by the game.
    EXPECT_EQ(m_game.getMissionMode(), 3);
}
