/*
 * Checks what the game thread does with a request before any load frame runs: whether it is
 * accepted, which state it enters and which fields it fills. Single missions, tracks, hosting and
 * joining have their own rules for refusing, and a returned true does not prove that something
 * started, so the tests compare the thread's state as well. Several tests write m_iGameState
 * directly to put the thread where a request is allowed or refused. The last test covers the
 * content trees, from building through re-reading to the cache files left on release.
 */
#include "MissionLoadTestSupport.h"

#include "ui/ContentTree.h"
#include "ui/SimulationSettings.h"

#include <cstring>
#include <fstream>

using namespace gametest;

namespace
{
// Creates the parent folders as well and replaces the content of a file that exists. The text is
// no valid mission, which is enough where a test needs only the file's presence.
void touch(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "file";
}

using MissionRequestsTest = MissionLoadTest;
} // namespace

// Crosses each request with the states from the main menu to track playback, leaving out two. A
// state added between those two values joins the run by itself and is expected to ignore the
// requests unless it is listed in startStates.
TEST_F(MissionRequestsTest, StartRequestsActOnlyInTheirStates)
{
    struct SCase
    {
        const char* name;
        std::function<bool(CGameThread&)> request;
        std::vector<int32_t> startStates;
        int32_t enters;
    };
    const SCase cases[] = {
        {"single", [](CGameThread& g) { return g.loadMission("Missions/Quiet", MM_SINGLE); }, {GTS_MAIN_MENU},
         GTS_MISSION_LOADING},
        {"track", [](CGameThread& g) { return g.requestTrackPlayback("Tracks/a.trk", 2); }, {GTS_MAIN_MENU},
         GTS_MISSION_LOADING},
        {"host game", [](CGameThread& g) { return g.hostServerGame("Missions/Quiet"); },
         {GTS_MAIN_MENU, GTS_STATISTICS}, GTS_MISSION_LOADING},
        {"host lobby", [](CGameThread& g) { return g.hostServerLobby("Missions/Quiet"); },
         {GTS_MAIN_MENU, GTS_STATISTICS}, GTS_MISSION_LOADING},
    };
    // Without this file the track request would still answer true in the menu but start nothing.
    touch("Tracks/a.trk");
    for (const SCase& c : cases)
        for (int32_t state = GTS_MAIN_MENU; state <= GTS_TRACK_PLAYBACK; ++state)
        {
            if (state == GTS_NONE || state == GTS_LOGIN)
                continue;
            SCOPED_TRACE(std::string(c.name) + " in state " + std::to_string(state));
            // Both fields are written directly to set the scene. The 7 is a marker: it turns to 0
            // if the request really started a load and stays 7 if it did nothing.
            m_game.m_iGameState = state;
            m_game.m_iLoadStage = 7;
            const bool acts = std::find(c.startStates.begin(), c.startStates.end(), state) != c.startStates.end();
            const bool result = c.request(m_game);
            // A track request refuses outside the menu; the others answer
            // true and do nothing.
            EXPECT_EQ(result, acts || std::string(c.name) != "track");
            EXPECT_EQ(m_game.getThreadState(), acts ? c.enters : state);
            EXPECT_EQ(m_game.m_iLoadStage, acts ? 0 : 7) << "a start clears the stage counter";
        }
}

// A name without an extension is tried as .msnbin, then .mission, then .cmpbin. If none exists,
// the .msnbin name is returned, so the caller has a path to report. A name that has an extension
// comes back unchanged, whether or not the file exists and whatever its letter case.
TEST_F(MissionRequestsTest, TheResolverTriesTheExtensionsInOrder)
{
    struct SCase
    {
        std::vector<std::string> files;
        std::string name;
        std::string resolved;
    };
    const SCase cases[] = {
        {{"M/a.msnbin", "M/a.mission", "M/a.cmpbin"}, "M/a", "M/a.msnbin"},
        {{"M/b.mission", "M/b.cmpbin"}, "M/b", "M/b.mission"},
        {{"M/c.cmpbin"}, "M/c", "M/c.cmpbin"},
        {{}, "M/d", "M/d.msnbin"},
        {{"M/e.Mission"}, "M/e.Mission", "M/e.Mission"},
        {{}, "M/f.mission", "M/f.mission"},
        {{"M/g.msnbin"}, "M/g", "M/g.msnbin"},
    };
    // Files from earlier cases stay on disk, which is why each case uses a letter of its own.
    for (const SCase& c : cases)
    {
        for (const std::string& file : c.files)
            touch(file);
        EXPECT_EQ(m_game.resolveMissionPath(c.name), c.resolved) << c.name;
    }
}

// Goes through the outcomes in turn: a missing file answers true without starting, a campaign file
// in the wrong mode answers false, the right mode starts, and a missing player answers false and
// leads to the login.
TEST_F(MissionRequestsTest, ASingleMissionRequestResolvesChecksAndStarts)
{
    // Missing: traced, nothing started, but accepted.
    EXPECT_TRUE(m_game.loadMission("Missions/Nothing", MM_SINGLE));
    EXPECT_TRUE(m_print.contains("Mission not found: Missions/Nothing.msnbin\n"));
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);

    // A campaign file only in the campaign mode, whatever its letter case.
    touch("Missions/campaign1.CMPBIN");
    EXPECT_FALSE(m_game.loadMission("Missions/campaign1.CMPBIN", MM_SINGLE));
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    // These values differ from the defaults on purpose, so the checks below can tell that the
    // start has reset the settings.
    m_game.m_serverSettings.rules.friendlyFireReturn = false;
    m_game.m_serverSettings.rules.serverName = "Mine";
    EXPECT_TRUE(m_game.loadMission("Missions/campaign1.CMPBIN", MM_CAMPAIGN));
    EXPECT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING);
    EXPECT_EQ(m_game.getMissionMode(), MM_CAMPAIGN);
    EXPECT_STREQ(m_game.getMissionPath(), "Missions/campaign1.CMPBIN");
    EXPECT_EQ(m_game.m_iMissionSource, 0);
    EXPECT_EQ(m_game.m_iStartDirectly, 0);
    EXPECT_TRUE(m_game.m_serverSettings.rules.friendlyFireReturn) << "the server settings start afresh";
    EXPECT_EQ(m_game.m_serverSettings.rules.serverName, "Game Server");
    EXPECT_TRUE(m_print.contains("LOADING IN PROGRESS Missions/campaign1.CMPBIN...\n"));

    // Without a logged-in player: back to the login with its message.
    m_game.m_iGameState = GTS_MAIN_MENU;
    m_game.m_sPersonageId.clear();
    EXPECT_FALSE(m_game.loadMission("Missions/Quiet", MM_SINGLE));
    EXPECT_EQ(m_game.getThreadState(), GTS_LOGIN);
}

// The results show the order of the checks. A request in the wrong state is refused before the
// path is stored, a refused kind only after it, and a missing file is reported last, with true as
// the answer.
TEST_F(MissionRequestsTest, TrackRequestsKeepThePathAndSwitchTheSettingsForPlayback)
{
    EXPECT_FALSE(m_game.requestTrackPlayback(nullptr, 2));
    EXPECT_FALSE(m_game.requestTrackPlayback("Tracks/x.trk", 1)) << "kind 1 is refused";
    EXPECT_STREQ(m_game.getTrackFile(), "Tracks/x.trk") << "the path is kept all the same";
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);

    EXPECT_TRUE(m_game.requestTrackPlayback("Tracks/x.trk", 2));
    EXPECT_TRUE(m_print.contains("Track not found: Tracks/x.trk\n"));
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);

    touch("Tracks/x.trk");
    SSimulationSettings settings;
    // Set beforehand so that the 0 expected after the request proves that playback switches it
    // off.
    settings.flags[29] = 1; // techChatAdvices
    m_game.m_uiLink.setSimulationSettings(settings);
    EXPECT_TRUE(m_game.requestTrackPlayback("Tracks/x.trk", 3));
    EXPECT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING);
    EXPECT_EQ(m_game.getMissionMode(), MM_TRACK);
    EXPECT_EQ(m_game.m_iTrackMode, 3);
    const SSimulationSettings playback = m_game.m_uiLink.getSimulationSettings();
    for (int flag : {0, 1, 2, 3, 8, 28})
        EXPECT_EQ(playback.flags[flag], 1) << flag;
    EXPECT_EQ(playback.flags[29], 0);

    // While a mission runs: refused, the path unchanged.
    m_game.m_iGameState = GTS_SINGLE_GAME;
    EXPECT_FALSE(m_game.requestTrackPlayback("Tracks/other.trk", 2));
    EXPECT_STREQ(m_game.getTrackFile(), "Tracks/x.trk");
}

TEST_F(MissionRequestsTest, HostingAndJoiningCheckTheirInputs)
{
    // Unlike loadMission, which answers true for a missing file, hosting answers false, though the
    // trace is the same.
    EXPECT_FALSE(m_game.hostServerGame("Missions/Nothing"));
    EXPECT_TRUE(m_print.contains("Mission not found: Missions/Nothing.msnbin\n"));
    EXPECT_TRUE(m_game.hostServerGame("Missions/Quiet"));
    EXPECT_EQ(m_game.m_iStartDirectly, 1);
    EXPECT_EQ(m_game.m_iMissionSource, 1);
    EXPECT_EQ(m_game.getMissionMode(), MM_HOST);

    struct SCase
    {
        const char* address;
        int32_t port;
        const char* mission;
    };
    // hostServerGame has moved the thread on to loading, so the menu is restored for the joins.
    m_game.m_iGameState = GTS_MAIN_MENU;
    // Each case spoils one of the three inputs a join needs: an empty address, port 0 or an empty
    // mission file. The other two are valid, so the refusal can be traced to that input.
    for (const SCase& c : {SCase{"", 28000, "Missions/Quiet.mission"}, SCase{"127.0.0.1", 0, "Missions/Quiet.mission"},
                           SCase{"127.0.0.1", 28000, ""}})
    {
        m_game.m_serverSettings.sAddress = c.address;
        m_game.m_serverSettings.iPort = c.port;
        m_game.m_serverSettings.sMissionFile = c.mission;
        EXPECT_FALSE(m_game.joinServer());
        EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    }
    m_game.m_serverSettings.sAddress = "127.0.0.1";
    m_game.m_serverSettings.iPort = 28000;
    m_game.m_serverSettings.sMissionFile = "Missions/Quiet.mission";
    // The mission exists here, yet a join still enters the download state first and does not go
    // straight to loading.
    EXPECT_TRUE(m_game.joinServer());
    EXPECT_STREQ(m_game.m_szConnectAddress, "127.0.0.1:28000");
    EXPECT_EQ(m_game.getThreadState(), GTS_MISSION_DOWNLOAD);
    EXPECT_EQ(m_game.getMissionMode(), MM_JOIN);
    EXPECT_TRUE(m_print.contains("Client: LOADING IN PROGRESS Missions/Quiet.mission...\n"));
}

// Building makes three trees, each with its own kind, cache name and top folders. The cache file
// is the cache name plus the language, as in mtreecache.ger.
TEST_F(MissionRequestsTest, ContentTreesAreRebuiltForTheLanguage)
{
    // Set before the trees are built, because they take their language from this setting at that
    // moment.
    CCommonRecord<std::string>("interface\\language", "eng").setValue("ger");
    // A top folder is in a tree only when the packages hold it.
    for (const char* file : {"missions/a.mission", "Multiplayer/b.mission", "Demo/c.mission", "Tracks/a.trk",
                             "Campaigns/d.cmpbin"})
        touch(file);
    m_game.buildContentTrees(true);
    struct SExpected
    {
        CContentTree* tree;
        int32_t kind;
        const char* cache;
        std::vector<std::string> roots;
    };
    // The pointers are copied after the build; taken earlier, they would not refer to the trees it
    // made.
    const SExpected expected[] = {
        {m_game.m_pMissionTree, CContentTree::TREE_MISSIONS, "mtreecache", {"missions", "Multiplayer", "Demo"}},
        {m_game.m_pTrackTree, CContentTree::TREE_TRACKS, "ttreecache", {"Tracks"}},
        {m_game.m_pCampaignTree, CContentTree::TREE_CAMPAIGNS, "ctreecache", {"Campaigns"}},
    };
    for (const SExpected& e : expected)
    {
        ASSERT_NE(e.tree, nullptr) << e.cache;
        EXPECT_EQ(e.tree->getKind(), e.kind);
        EXPECT_EQ(e.tree->getCacheName(), e.cache);
        EXPECT_EQ(e.tree->getRootFolders(), e.roots);
        EXPECT_EQ(e.tree->getLanguage(), "ger");
    }
    // The console's "update_missions_cache" reads every leaf again.
    std::ofstream("missions/a.mission") << "Mission\n{\n    Type = 0\n    Title = \"Old\"\n}\n";
    // This first listing reads the leaf and fixes its title. The file is then rewritten, and the
    // next listing still shows the old title until the command re-reads it.
    EXPECT_NE(m_game.m_pMissionTree->getFolderListing("missions/").find("title=Old"), std::string::npos);
    std::ofstream("missions/a.mission") << "Mission\n{\n    Type = 0\n    Title = \"New\"\n}\n";
    EXPECT_NE(m_game.m_pMissionTree->getFolderListing("missions/").find("title=Old"), std::string::npos)
        << "a listed leaf keeps its title";
    EXPECT_TRUE(m_game.updateMissionsCacheCommand());
    EXPECT_NE(m_game.m_pMissionTree->getFolderListing("missions/").find("title=New"), std::string::npos);
    // The UI's rebuild goes through the same operation.
    m_game.m_uiLink.buildContentTrees(true);
    EXPECT_NE(m_game.m_pMissionTree, nullptr);
    // Passing false releases the trees and sets the game's pointers to null. The copies in
    // expected are dangling from here on and must not be used.
    m_game.buildContentTrees(false);
    EXPECT_EQ(m_game.m_pMissionTree, nullptr);
    EXPECT_EQ(m_game.m_pTrackTree, nullptr);
    EXPECT_EQ(m_game.m_pCampaignTree, nullptr);
    // The caches are looked for only now because it is the release that writes them.
    for (const char* cache : {"mtreecache.ger", "ttreecache.ger", "ctreecache.ger"})
        EXPECT_TRUE(std::filesystem::exists(cache)) << "a released tree writes its cache: " << cache;
}
