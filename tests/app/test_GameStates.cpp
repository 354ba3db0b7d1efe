// The game state machine: every change with its leave and enter actions,
// the per-state work, the mission-load checksum step and dispatch, and the
// mission-file download of a joining game.
#include "tests/app/GameThreadTestSupport.h"

#include "platform/common/CfgPool.h"
#include "platform/common/FileResourceManager.h"
#include "platform/graphics/Effects.h"
#include "platform/render/TexCache.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace gametest;

namespace
{
// Drives the game object through its states against fake services. Tests seed the fields with
// placeIn, call SetThreadState or a step method, and compare counters, flags and the UI transcript
// from before and after the call.
class GameStatesTest : public GameThreadTest
{
protected:
    void SetUp() override
    {
        GameThreadTest::SetUp();
        // The idle UI thread counts its movie unloads, which is how the table below sees that part
        // of entering the menu.
        m_game.m_pUIThread = &m_flash;
    }
    void TearDown() override
    {
        // m_flash belongs to this derived fixture and is destroyed before the members of the base,
        // so the game must not keep its address.
        m_game.m_pUIThread = nullptr;
        GameThreadTest::TearDown();
    }

    // What the leave and enter actions did, as the services saw it.
    struct SEffects
    {
        uint32_t missionsEnded;   // endMission: the landscape heard the mission close
        uint32_t missionsStopped; // stopSimulationMission: the scene dropped the mission
        int movieUnloads;         // the UI thread's movie unloaded
        uint32_t rendererNotices;
    };
    // The counters only matter as differences: a test takes one snapshot before the change and one
    // after it. The values are listed in the field order of SEffects, which has to stay the same
    // in both places.
    SEffects effects() const
    {
        return {m_landscape.getMissionsClosed(), m_scene.getMissionsGone(), m_flash.unloads, m_render.getRefreshCount()};
    }
    // Puts the game in a state without running any action.
    void placeIn(int32_t state)
    {
        // Writing the field directly bypasses SetThreadState. The fields below get values that an
        // action would visibly change, so a cleared track file or a hangar flag of 0 proves that
        // the action ran.
        m_game.m_iGameState = state;
        m_game.m_iTrackMode = 3;
        std::strcpy(m_game.m_szTrackFile, "flight.trk");
        m_game.m_bHangarShown = 1;
        m_game.m_sPendingMovie.clear();
        // Entering a state that resets the countdown turns this 5 into -1. A 5 that is still there
        // means the entry left it alone.
        m_game.m_fStatisticsCountdown = 5.0f;
        // Starts as registered for every origin state, so a row where only hosting may unregister
        // fails if another state does it too.
        m_game.m_serverSettings.bRegistered = true;
    }

    CIdleFlash m_flash;
};

struct STransition
{
    int32_t from;
    int32_t to;
    uint32_t ended;   // endMission ran
    // A row with ended 1 also has stopped 1, because endMission stops the simulation as well.
    // Leaving a briefing for the menu gives 0 and 1: the simulation is stopped without a mission
    // end.
    uint32_t stopped; // the simulation mission was stopped (also by endMission)
    int unloads;      // the UI thread's movie unloaded
    bool unregistered; // the hosted server was unregistered
    // placeIn sets the flag to 1, so 1 here means the change did not touch it and 0 means it was
    // cleared.
    uint8_t hangar;   // the hangar-shown flag afterwards
    // True in the rows that enter the menu or the login. In the others, track mode 3 and the file
    // name must survive, since playback still needs them after loading.
    bool trackCleared;
    uint32_t notices; // renderer notified
};

// Each row starts from a fresh placeIn, so the order of rows does not matter. A hosted game that
// goes to the statistics ends its mission but stays registered. Leaving the statistics for the
// menu then unregisters the server and has no mission left to end.
const STransition s_transitions[] = {
    // Into the main menu.
    {GTS_LOGIN, GTS_MAIN_MENU, 0, 0, 1, false, 0, true, 0},
    {GTS_MISSION_LOADING, GTS_MAIN_MENU, 0, 1, 1, false, 0, true, 0}, // a failed load
    {GTS_BRIEFING, GTS_MAIN_MENU, 0, 1, 1, false, 0, true, 0},
    {GTS_STATISTICS, GTS_MAIN_MENU, 0, 0, 1, true, 0, true, 0},
    {GTS_SINGLE_GAME, GTS_MAIN_MENU, 1, 1, 1, false, 0, true, 0},
    {GTS_HOSTED_GAME, GTS_MAIN_MENU, 1, 1, 1, true, 0, true, 0},
    {GTS_HOSTED_LOBBY, GTS_MAIN_MENU, 1, 1, 1, true, 0, true, 0},
    {GTS_JOINED_LOBBY, GTS_MAIN_MENU, 1, 1, 1, false, 0, true, 0}, // only a host unregisters
    {GTS_TRACK_PLAYBACK, GTS_MAIN_MENU, 1, 1, 1, false, 0, true, 0},
    {GTS_MISSION_DOWNLOAD, GTS_MAIN_MENU, 0, 0, 1, false, 0, true, 0},
    // Into the login state: as the menu, but a failed load has no action
    // and the UI thread keeps its movie.
    {GTS_MISSION_LOADING, GTS_LOGIN, 0, 0, 0, false, 0, true, 0},
    {GTS_BRIEFING, GTS_LOGIN, 0, 1, 0, false, 0, true, 0},
    {GTS_JOINED_GAME, GTS_LOGIN, 1, 1, 0, false, 0, true, 0},
    {GTS_HOSTED_GAME, GTS_LOGIN, 1, 1, 0, true, 0, true, 0},
    {GTS_MAIN_MENU, GTS_LOGIN, 0, 0, 0, false, 0, true, 0},
    // The games, the lobbies, the briefing, playback and statistics.
    {GTS_BRIEFING, GTS_SINGLE_GAME, 0, 0, 0, false, 0, false, 1},
    {GTS_HOSTED_LOBBY, GTS_HOSTED_GAME, 0, 0, 0, false, 0, false, 1},
    {GTS_MISSION_LOADING, GTS_JOINED_LOBBY, 0, 0, 0, false, 0, false, 1},
    {GTS_MISSION_LOADING, GTS_BRIEFING, 0, 0, 0, false, 1, false, 0},
    {GTS_MISSION_LOADING, GTS_TRACK_PLAYBACK, 0, 0, 0, false, 0, false, 1},
    {GTS_HOSTED_GAME, GTS_STATISTICS, 1, 1, 0, false, 0, false, 0},
    // Download and the state that is never entered: no actions.
    {GTS_MAIN_MENU, GTS_MISSION_DOWNLOAD, 0, 0, 0, false, 1, false, 0},
    {GTS_MAIN_MENU, GTS_NONE, 0, 0, 0, false, 1, false, 0},
};
} // namespace

TEST_F(GameStatesTest, TransitionsRunTheirLeaveAndEnterActions)
{
    for (const STransition& t : s_transitions)
    {
        placeIn(t.from);
        // Taken after placeIn and before the change. The counters keep growing from row to row, so
        // only the difference belongs to this row.
        const SEffects before = effects();
        m_print.clear();
        m_game.SetThreadState(t.to);
        const SEffects after = effects();
        const std::string what = std::to_string(t.from) + " -> " + std::to_string(t.to);
        EXPECT_EQ(m_game.getThreadState(), t.to) << what;
        // The whole text is compared, not searched: an action that made a second state change on
        // the way would add another trace line and fail here.
        EXPECT_EQ(m_print.text(), "SetThreadState: " + what + "\n") << what;
        EXPECT_EQ(after.missionsEnded - before.missionsEnded, t.ended) << what;
        EXPECT_EQ(after.missionsStopped - before.missionsStopped, t.stopped) << what;
        EXPECT_EQ(after.movieUnloads - before.movieUnloads, t.unloads) << what;
        EXPECT_EQ(after.rendererNotices - before.rendererNotices, t.notices) << what;
        EXPECT_EQ(!m_game.m_serverSettings.bRegistered, t.unregistered) << what;
        EXPECT_EQ(m_game.m_bHangarShown, t.hangar) << what;
        if (t.trackCleared)
        {
            EXPECT_EQ(m_game.m_iTrackMode, 0) << what;
            EXPECT_STREQ(m_game.getTrackFile(), "") << what;
        }
        else
        {
            EXPECT_EQ(m_game.m_iTrackMode, 3) << what;
            EXPECT_STREQ(m_game.getTrackFile(), "flight.trk") << what;
        }
    }
}

TEST_F(GameStatesTest, EnteringTheCurrentStateDoesNothing)
{
    // A single game shows both kinds of action: leaving it would end the mission, and entering it
    // would clear the hangar flag that placeIn set to 1.
    placeIn(GTS_SINGLE_GAME);
    const SEffects before = effects();
    m_game.SetThreadState(GTS_SINGLE_GAME);
    const SEffects after = effects();
    EXPECT_EQ(after.missionsEnded, before.missionsEnded) << "the mission is not ended twice";
    EXPECT_EQ(m_game.m_bHangarShown, 1);
    EXPECT_TRUE(m_print.text().empty()) << "no change, no trace";
}

TEST_F(GameStatesTest, CountdownsAndStatisticsClock)
{
    for (int32_t state : {GTS_HOSTED_LOBBY, GTS_JOINED_LOBBY, GTS_STATISTICS, GTS_MISSION_LOADING})
    {
        // Every round starts again from a countdown of 5, otherwise the -1 of the previous state
        // would hide an entry that does not reset it.
        placeIn(GTS_MAIN_MENU);
        m_game.SetThreadState(state);
        EXPECT_FLOAT_EQ(m_game.m_fStatisticsCountdown, -1.0f) << state;
    }
    placeIn(GTS_MAIN_MENU);
    m_game.SetThreadState(GTS_SINGLE_GAME);
    EXPECT_FLOAT_EQ(m_game.m_fStatisticsCountdown, 5.0f) << "a game keeps the countdown";

    placeIn(GTS_HOSTED_GAME);
    // Any value other than zero will do; it shows that entering the statistics forgets the time of
    // an earlier connection attempt.
    m_game.m_fLastConnectAttempt = 12.0f;
    m_game.SetThreadState(GTS_STATISTICS);
    EXPECT_FLOAT_EQ(m_game.m_fLastConnectAttempt, 0.0f);
    // The clock counts milliseconds and the field holds seconds, hence the factor 0.001. The
    // tolerance of 10 ms absorbs rounding.
    EXPECT_NEAR(m_game.m_fStatisticsStart, m_time.clock().milliseconds() * 0.001, 0.01);
}

TEST_F(GameStatesTest, EnteringMissionLoadingPreparesThePreloader)
{
    CGameInterface* host = useMainUI();
    placeIn(GTS_MAIN_MENU);
    // Both flags are left over from an earlier load on purpose. A pass that survived the entry
    // would let the next mission continue without a checksum answer of its own.
    m_game.m_bCRCRequested = 1;
    m_game.m_bCRCPassed = 1;
    SUVarVal staged[1] = {SUVarVal(7)};
    // Leaves one staged value in the call batch, so there is something for the entry to flush.
    host->setVariableArray(CGameInterface::BATCH_PATH, "left_over", staged, 1);
    // Throws away what the staging itself wrote. Only lines caused by the state change are
    // searched below.
    takeTranscript();
    m_game.SetThreadState(GTS_MISSION_LOADING);
    EXPECT_EQ(m_game.m_sPendingMovie, "swf\\preloader.gfx");
    EXPECT_EQ(m_game.m_bCRCRequested, 0);
    EXPECT_EQ(m_game.m_bCRCPassed, 0);
    EXPECT_EQ(m_game.m_bHangarShown, 0);
    bool cleared = false;
    // rfind with position 0 tests for a prefix, so the path may continue after "batch" and still
    // match.
    for (const std::string& line : takeTranscript())
        cleared = cleared || line.rfind("clear root.cppConnector.batch", 0) == 0;
    EXPECT_TRUE(cleared) << "the call batch is flushed";
}

TEST_F(GameStatesTest, ResetSwitchesOfMissionLoading)
{
    CTexCache cache(620, 2048, 128, 0);
    // The cache is a local object. The game borrows its address, and the pointer is set back to
    // null before the test ends.
    m_game.m_pTexCache = &cache;
    // One configuration on disk gives the preload a known result of one pool entry.
    uitest::writeText("LuaScripts/WorldObjects/plane.txt", "class_name CPlane\n");
    // The pool is a process-wide singleton and may hold entries from earlier tests. Emptying it
    // makes the size of 0 below meaningful: with the switches unset, entering the load preloads
    // nothing.
    CCFGPool::inst().destroy();

    placeIn(GTS_MAIN_MENU);
    m_game.SetThreadState(GTS_MISSION_LOADING);
    EXPECT_EQ(cache.getResetCount(), 0u);
    EXPECT_EQ(CCFGPool::inst().size(), 0u);

    setSetting("system\\reset_textures", 1);
    setSetting("system\\reset_configs", 1);
    // Two loads show that the switches are not used up by the first. The texture count goes 1, 2,
    // while the pool ends at 1 because it is rebuilt and does not grow with each load.
    for (int load = 1; load <= 2; ++load)
    {
        placeIn(GTS_MAIN_MENU);
        m_game.SetThreadState(GTS_MISSION_LOADING);
        EXPECT_EQ(cache.getResetCount(), static_cast<uint32_t>(load)) << "every load discards the texture cache";
    }
    EXPECT_EQ(CCFGPool::inst().size(), 1u) << "the configurations were preloaded again";
    // Leaves the singleton empty for whichever test runs next.
    CCFGPool::inst().destroy();
    m_game.m_pTexCache = nullptr;

    effect::EPlayerMan player;
    CFileResourceManager resources(effect::RESOURCE_SLOTS);
    m_game.m_pEffectsPlayer = &player;
    m_game.m_pEffectsResources = &resources;
    // The earlier switches go off before the effects part, so its loads exercise the effects
    // switch alone.
    setSetting("system\\reset_textures", 0);
    setSetting("system\\reset_configs", 0);
    placeIn(GTS_MAIN_MENU);
    m_game.SetThreadState(GTS_MISSION_LOADING);
    // The player and the resources are attached already, but without the switch a load must not
    // flush them.
    EXPECT_EQ(player.getResourceFlushCount(), 0u);
    setSetting("system\\reset_effects", 1);
    placeIn(GTS_MAIN_MENU);
    m_game.SetThreadState(GTS_MISSION_LOADING);
    EXPECT_EQ(player.getResourceFlushCount(), 1u);
    EXPECT_EQ(player.getFileCacheFlushCount(), 1u);
    // The flush is counted per resource type, so both emitter types are checked; flushing just one
    // would leave stale emitters of the other.
    EXPECT_EQ(resources.getFlushCount("CStaticEmitter"), 1u);
    EXPECT_EQ(resources.getFlushCount("CDynamicEmitter"), 1u);
    // Both objects are locals that die at the end of the test, so the game has to let go of them
    // here.
    m_game.m_pEffectsPlayer = nullptr;
    m_game.m_pEffectsResources = nullptr;
}

TEST_F(GameStatesTest, LoginExclusiveInputOnTheWayToTheMenu)
{
    setSetting("input\\exclusive", 1);
    placeIn(GTS_LOGIN);
    // Starts from the opposite of the expected value. The second pass starts from the exclusive
    // mode left by the first, which proves that the setting is applied in both directions and not
    // merely switched on.
    m_input.setExclusive(false);
    m_game.SetThreadState(GTS_MAIN_MENU);
    EXPECT_TRUE(m_input.isExclusive());
    setSetting("input\\exclusive", 0);
    placeIn(GTS_LOGIN);
    m_game.SetThreadState(GTS_MAIN_MENU);
    EXPECT_FALSE(m_input.isExclusive());
}

TEST_F(GameStatesTest, PerStateWorkAndTheUIState)
{
    useMainUI();
    m_game.m_bVideoPlaying = 1;
    // placeIn is not called here: the game is still in its initial start-up state, and the playing
    // video alone holds it there.
    m_game.stepState();
    EXPECT_EQ(m_game.getThreadState(), GTS_STARTUP) << "the start-up waits for its video";
    m_game.m_bVideoPlaying = 0;
    m_game.stepState();
    EXPECT_EQ(m_game.getThreadState(), GTS_LOGIN);
    std::vector<std::string> states;
    for (const std::string& line : takeTranscript())
        if (line.rfind("invoke setState", 0) == 0)
            states.push_back(line);
    // Two steps have run, yet one setState is recorded: the step that waited for the video sent
    // none.
    EXPECT_EQ(states, std::vector<std::string>{"invoke setState value=LoginState"});
    // Reading the transcript emptied it, so the loop below sees only what this further step in the
    // login state sent.
    m_game.stepState();
    for (const std::string& line : takeTranscript())
        EXPECT_EQ(line.rfind("invoke setState", 0), std::string::npos) << "a repeated state is not sent again";
}

TEST_F(GameStatesTest, MissionLoadChecksumStep)
{
    uitest::writeText("Missions/test.mission", "mission text\n");
    std::strcpy(m_game.m_szMissionPath, "Missions/test.mission");
    struct SCase
    {
        int32_t mode;
        bool ranked;
        bool waits; // sent to the service: the load waits for its answer
    };
    // A campaign waits even when unranked, and a join waits only when ranked. Single and generated
    // missions go on at once, the generated one even with the ranked flag set.
    const SCase cases[] = {
        {MM_SINGLE, false, false}, {MM_CAMPAIGN, false, true}, {MM_JOIN, true, true},
        {MM_JOIN, false, false},   {MM_GENERATED, true, false},
    };
    for (const SCase& c : cases)
    {
        placeIn(GTS_MAIN_MENU);
        m_game.m_iMissionMode = c.mode;
        m_game.m_serverSettings.bRanked = c.ranked;
        // placeIn does not touch the load stage, and a case that went on has left it at 1, so it
        // is put back by hand.
        m_game.m_iLoadStage = 0;
        m_game.SetThreadState(GTS_MISSION_LOADING);
        m_print.clear();
        // One step covers the checksum and, if nothing has to be waited for, the first load stage
        // too. That is why the stage is already 1 after a single call.
        m_game.stepMissionLoad();
        EXPECT_EQ(m_game.m_bCRCRequested, 1) << c.mode;
        EXPECT_EQ(m_game.m_bCRCPassed, c.waits ? 0 : 1) << c.mode;
        // A load that goes on runs its first stage; one that waits runs none.
        EXPECT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING) << c.mode;
        EXPECT_EQ(m_game.m_iLoadStage, c.waits ? 0 : 1) << c.mode;
    }

    // The reply pass passes the checksum: the load goes on.
    placeIn(GTS_MAIN_MENU);
    // A campaign is used because it always has to wait for the answer.
    m_game.m_iMissionMode = MM_CAMPAIGN;
    m_game.m_iLoadStage = 0;
    m_game.SetThreadState(GTS_MISSION_LOADING);
    m_game.stepMissionLoad();
    // The second step finds the request already made and the pass still missing, so it must not
    // advance the stage.
    m_game.stepMissionLoad();
    EXPECT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING) << "still waiting";
    EXPECT_EQ(m_game.m_iLoadStage, 0);
    // Stands in for the service reply: the test sets the flag itself, and the next step picks it
    // up.
    m_game.m_bCRCPassed = 1;
    m_game.stepMissionLoad();
    EXPECT_EQ(m_game.m_iLoadStage, 1) << "the first stage ran";

    // A mode without a load path does nothing.
    placeIn(GTS_MAIN_MENU);
    m_game.m_iMissionMode = MM_NONE;
    m_game.SetThreadState(GTS_MISSION_LOADING);
    m_game.stepMissionLoad();
    m_game.stepMissionLoad();
    EXPECT_EQ(m_game.getThreadState(), GTS_MISSION_LOADING);
}

namespace
{
// A download client that answers with the batches a test queued.
struct SFakeDownload
{
    // The download calls are plain function pointers without a context argument, so the script and
    // the records are static. They outlive a test, and each test must set them again before it
    // steps.
    static std::vector<std::vector<SStructMessage>> batches;
    static int created;
    static int destroyed;
    static std::string address;
    static int32_t port;

    static CAsyncMessageQueue* create(const char* serverAddress, int32_t downloadPort, const char*, uint32_t)
    {
        ++created;
        address = serverAddress;
        port = downloadPort;
        return new CAsyncMessageQueue();
    }
    static void step(CAsyncMessageQueue* client)
    {
        // With the script used up nothing is posted, and the download simply stays open.
        if (batches.empty())
            return;
        for (const SStructMessage& message : batches.front())
            client->PostOutMessage(message);
        // One step consumes one batch, which lets a test decide which messages arrive together and
        // which come a step later.
        batches.erase(batches.begin());
    }
    static void destroy(CAsyncMessageQueue* client)
    {
        ++destroyed;
        delete client;
    }
};
std::vector<std::vector<SStructMessage>> SFakeDownload::batches;
int SFakeDownload::created = 0;
int SFakeDownload::destroyed = 0;
std::string SFakeDownload::address;
int32_t SFakeDownload::port = 0;
// The order is create, step, destroy. The game is handed the address of such a table, so it must
// stay alive while it is installed.
const SMissionDownloadCalls s_fakeDownload = {&SFakeDownload::create, &SFakeDownload::step, &SFakeDownload::destroy};

SStructMessage downloadMessage(int32_t kind, int32_t argument, const char* text = nullptr)
{
    SStructMessage message;
    message.kind = kind;
    message.param1 = argument;
    if (text)
    {
        // The length leaves out the terminating zero: "Missions/a.msnbin" gives 17. A reader has
        // to go by size and not expect a terminator.
        message.size = static_cast<int32_t>(std::strlen(text));
        // The message only borrows the text. Callers pass string literals, which live for the
        // whole program but must not be written to despite the cast.
        message.data = const_cast<char*>(text);
    }
    return message;
}
} // namespace

TEST_F(GameStatesTest, MissionDownloadMessages)
{
    useMainUI();
    setMissionDownloadCalls(&s_fakeDownload);
    struct SCase
    {
        const char* what;
        std::vector<SStructMessage> batch;
        int32_t state;
        const char* message; // the UI message shown, or null
    };
    // Every failure or refusal returns to the menu, but not each has a message: a cancel (3) and
    // an unknown refusal code (9) stay silent. In the last case the failure after the finish must
    // be ignored, or the game would end in the menu with 10019.
    const SCase cases[] = {
        {"all present", {downloadMessage(MDL_PHASE, 2), downloadMessage(MDL_ALL_PRESENT, 0)}, GTS_MISSION_LOADING,
         nullptr},
        {"no answer", {downloadMessage(MDL_FAILED, 0)}, GTS_MAIN_MENU, "value=10019"},
        {"cancelled", {downloadMessage(MDL_FAILED, 3)}, GTS_MAIN_MENU, nullptr},
        {"refused 1", {downloadMessage(MDL_REFUSED, 1)}, GTS_MAIN_MENU, "value=10016"},
        {"refused 3", {downloadMessage(MDL_REFUSED, 3)}, GTS_MAIN_MENU, "value=10017"},
        {"refused 9", {downloadMessage(MDL_REFUSED, 9)}, GTS_MAIN_MENU, nullptr},
        {"finished drops the rest",
         {downloadMessage(MDL_ALL_PRESENT, 0), downloadMessage(MDL_FAILED, 0)},
         GTS_MISSION_LOADING,
         nullptr},
    };
    for (const SCase& c : cases)
    {
        placeIn(GTS_MAIN_MENU);
        m_game.SetThreadState(GTS_MISSION_DOWNLOAD);
        // Holds the host and the game port in one string. The client must get the part before the
        // colon, with the port taken from the server settings instead.
        std::strcpy(m_game.m_szConnectAddress, "10.0.0.2:28000");
        m_game.m_serverSettings.iDownloaderPort = 28100;
        SFakeDownload::batches = {c.batch};
        SFakeDownload::created = SFakeDownload::destroyed = 0;
        takeTranscript();
        // A single call does it all: it creates the client, steps it, handles the whole batch,
        // changes the state and releases the client.
        m_game.stepMissionDownload();
        EXPECT_EQ(m_game.getThreadState(), c.state) << c.what;
        EXPECT_EQ(SFakeDownload::created, 1) << c.what;
        EXPECT_EQ(SFakeDownload::destroyed, 1) << c.what << ": a finished download releases its client";
        EXPECT_EQ(m_game.m_pDownloadClient, nullptr) << c.what;
        EXPECT_EQ(SFakeDownload::address, "10.0.0.2") << "the game port is not the download port";
        EXPECT_EQ(SFakeDownload::port, 28100);
        std::vector<std::string> shown;
        // The prefix "invoke showError " is 17 characters long, so cutting there leaves just the
        // argument, such as value=10019.
        for (const std::string& line : takeTranscript())
            if (line.rfind("invoke showError ", 0) == 0)
                shown.push_back(line.substr(17));
        EXPECT_EQ(shown, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.what;
    }
    setMissionDownloadCalls(nullptr);
}

TEST_F(GameStatesTest, MissionDownloadProgress)
{
    setMissionDownloadCalls(&s_fakeDownload);
    placeIn(GTS_MAIN_MENU);
    m_game.SetThreadState(GTS_MISSION_DOWNLOAD);
    // Two batches mean two steps: the first names the phase and the file, the second reports two
    // received files and sets the phase from 7 back to 1.
    SFakeDownload::batches = {
        {downloadMessage(MDL_PHASE, 7), downloadMessage(MDL_CURRENT_FILE, 42, "Missions/a.msnbin")},
        {downloadMessage(MDL_FILE_RECEIVED, 0), downloadMessage(MDL_FILE_RECEIVED, 0), downloadMessage(MDL_PHASE_ONE, 0)},
    };
    SFakeDownload::created = SFakeDownload::destroyed = 0;
    m_game.stepMissionDownload();
    EXPECT_EQ(m_game.m_iDownloadPhase, 7);
    EXPECT_EQ(m_game.m_sDownloadFile, "Missions/a.msnbin") << "the text is taken by its length";
    EXPECT_EQ(m_game.m_iDownloadFileValue, 42);
    m_game.stepMissionDownload();
    EXPECT_EQ(m_game.m_iDownloadFiles, 2);
    EXPECT_EQ(m_game.m_iDownloadPhase, 1);
    EXPECT_EQ(SFakeDownload::created, 1) << "one client for the whole download";
    EXPECT_EQ(m_game.getThreadState(), GTS_MISSION_DOWNLOAD);
    // Cancelling works in the middle of a download and leads to the menu, without a final message
    // from the client.
    m_game.cancelMissionDownload();
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    setMissionDownloadCalls(nullptr);
}

// A client whose provider gives no release: the root object deletes it.
struct SCountedClient : CAsyncMessageQueue
{
    // Counts destructor runs. The destructor overrides a virtual one, so deleting through a
    // CAsyncMessageQueue pointer is counted too.
    static int deleted;
    ~SCountedClient() override { ++deleted; }
    static CAsyncMessageQueue* create(const char*, int32_t, const char*, uint32_t) { return new SCountedClient(); }
    // Posts nothing, so the download cannot finish by itself and the client is still there to be
    // cancelled.
    static void step(CAsyncMessageQueue*) {}
};
int SCountedClient::deleted = 0;

TEST_F(GameStatesTest, CancelledDownloadReleasesAClientWithoutAReleaseCall)
{
    const SMissionDownloadCalls noRelease = {&SCountedClient::create, &SCountedClient::step, nullptr};
    setMissionDownloadCalls(&noRelease);
    placeIn(GTS_MAIN_MENU);
    m_game.SetThreadState(GTS_MISSION_DOWNLOAD);
    SCountedClient::deleted = 0;
    // Entering the state creates no client; the first step does. Without it there would be nothing
    // to cancel.
    m_game.stepMissionDownload();
    ASSERT_NE(m_game.m_pDownloadClient, nullptr);
    m_game.cancelMissionDownload();
    EXPECT_EQ(SCountedClient::deleted, 1) << "the cancelled client is not leaked";
    EXPECT_EQ(m_game.m_pDownloadClient, nullptr);
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    // The table is a local of this test, so it is uninstalled before it goes out of scope.
    setMissionDownloadCalls(nullptr);
}

TEST_F(GameStatesTest, MissionDownloadWithoutAClientGivesUp)
{
    useMainUI();
    setMissionDownloadCalls(nullptr);
    placeIn(GTS_MAIN_MENU);
    m_game.SetThreadState(GTS_MISSION_DOWNLOAD);
    takeTranscript();
    // With no calls installed no client can be made. The step treats this like a server that never
    // answered: back to the menu with the same message 10019.
    m_game.stepMissionDownload();
    EXPECT_EQ(m_game.getThreadState(), GTS_MAIN_MENU);
    bool shown = false;
    for (const std::string& line : takeTranscript())
        shown = shown || line == "invoke showError value=10019";
    EXPECT_TRUE(shown);
}
