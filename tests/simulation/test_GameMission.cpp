/*
 * Runs one mission object tick by tick on the test's own thread and checks what it computes and
 * what it tells others. Two recorders stand at its exits: the host keeps what is posted to the
 * game thread, and the mission subclass keeps what leaves for other machines. The mission starts
 * as its own owner, index 3, so requests take effect locally; tests that need network traffic
 * first give it index 7. Date, season and weather are set on the mission before the manager is
 * attached, because attaching reads them, and ticks before that do no mission work.
 */
#include "simulation/GameMission.h"

#include "simulation/GameMessages.h"
#include "simulation/SimulationThread.h"

#include "objects/SimulationHost.h"
#include "tests/support/QuietSimulationHost.h"
#include "tests/support/TestScratchFolder.h"
#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/CfgPool.h"
#include "base/CommonRecord.h"
#include "platform/settings/CommonSettings.h"
#include "platform/mission/Mission.h"
#include "platform/sound/Sound.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

using namespace SimulationSystem;

namespace
{
// One recorded message with its own copy of the payload, so it can be read after the sender's
// buffer is gone.
struct SSent
{
    int32_t kind;
    std::vector<uint8_t> data;
};

// The thread as the mission object reaches it: the outgoing queue and the
// game-mission link are recorded.
class CMissionHost : public CQuietSimulationHost
{
public:
    bool postOutMessage(const SStructMessage& message) override
    {
        // The copied header still points at the sender's buffer; tests must read the payload from
        // the byte vector stored beside it.
        SStructMessage copy = message;
        const uint8_t* bytes = static_cast<const uint8_t*>(message.data);
        // A null payload gives an empty range whatever size the message states, so no arithmetic
        // is done on a null pointer.
        out.push_back({copy, std::vector<uint8_t>(bytes, bytes + (bytes ? message.size : 0))});
        return true;
    }
    SoundEngine::ISoundManager* getSoundManager() override { return &sounds; }
    const char* getPlayerName() const override { return "Pilot"; }
    bool sendGameMissionMessage(uint32_t kind, const void* data, uint32_t length) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        sent.push_back({static_cast<int32_t>(kind), std::vector<uint8_t>(bytes, bytes + (bytes ? length : 0))});
        return true;
    }
    // The pointers lead into the out vector, so a later post or a clear can leave them dangling.
    // Call it again after further ticks instead of keeping the result.
    std::vector<const SStructMessage*> ofKind(int32_t kind) const
    {
        std::vector<const SStructMessage*> found;
        for (const auto& [message, data] : out)
            if (message.kind == kind)
                found.push_back(&message);
        return found;
    }
    std::vector<std::pair<SStructMessage, std::vector<uint8_t>>> out;
    std::vector<SSent> sent;
    SoundEngine::ISoundManager sounds;
};

// Records the game-mission messages that leave for other machines.
class CRecordingMission : public CGameMission
{
public:
    using CGameMission::CGameMission;
    // Records first, then passes the call on to the base class, so the real sending path still
    // runs. The three vectors grow together: entry i of each describes the same call.
    void sendGameMissionMessage(int32_t client, const SStructMessage& message) override
    {
        clients.push_back(client);
        params.push_back({message.kind, message.param1});
        const uint8_t* bytes = static_cast<const uint8_t*>(message.data);
        sent.push_back({message.kind, std::vector<uint8_t>(bytes, bytes + (bytes ? message.size : 0))});
        CGameMission::sendGameMissionMessage(client, message);
    }
    std::vector<int32_t> clients;
    // Pairs of message kind and first parameter, which for votes is 1 for cast and 0 for
    // withdrawn.
    std::vector<std::pair<int32_t, int32_t>> params;
    std::vector<SSent> sent;
};

class GameMissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.emplace(testScratchPath("gamemission_"));
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before anything reads it. Sunrise at 06.00 is what the daylight test relies on.
        std::ofstream("daytime.cfg") << "daytime { period = 1.01, 12.31; sunrise = 06.00; sunset = 20.00 }\n";
        // The pool is shared by the whole process, so it is emptied before and after each test to
        // keep one test's settings out of the next.
        CCFGPool::inst().destroy();
        mission = manager.createMission();
        MissionManagerSpace::MissionDesc desc;
        // One second before the new year: a little over a second of ticks carries the clock
        // through second, minute, hour, day, month and year at once.
        desc.year = 1942;
        desc.month = 12;
        desc.day = 31;
        desc.hour = 23;
        desc.minute = 59;
        desc.second = 59;
        mission->setDescription(desc);
        mission->setSeasonPrefix("wi");
    }
    void TearDown() override
    {
        CCFGPool::inst().destroy();
        m_folder.reset();
    }

    // Declared before the mission, which takes its address: members are destroyed in reverse
    // order, so the host outlives the mission.
    CMissionHost host;
    MissionManagerSpace::MissionManager manager;
    // Created by the manager and not deleted here.
    MissionManagerSpace::Mission* mission = nullptr;
    // The id is 5 * 1024 + 3 = 5123; its low ten bits, 3, are the index of the owning machine.
    CRecordingMission game{(5 << 10) | 3, &host};

private:
    std::optional<CScratchFolder> m_folder;
};
} // namespace

// The forces' colour of a coalition as a viewer's coalition sees it, by
// the setting "interface\forces_color_mode".
TEST_F(GameMissionTest, ResolveCountryPlacesACoalitionRelativeToTheViewer)
{
    CCommonSettings store;
    // The global points at a local store, so it has to be cleared before this test returns.
    g_pCommonSettings = &store;
    struct SCase
    {
        int32_t mode, viewer, coalition, index;
    };
    // By these rows, mode 0 gives 2 for the viewer's own coalition and 1 for another. Modes 1 and
    // 2 go by the coalition itself, 1 to 1 and 2 to 2, but a coalition outside those two gives 2
    // in mode 1 (coalition 0) and 0 in mode 2 (coalition 3). Mode 3 gives 0 even for the viewer's
    // own side.
    const SCase cases[] = {
        {0, 0, 1, 0}, {0, 0, 2, 0}, // a viewer without a side sees every side neutral
        {0, 1, 1, 2}, {0, 1, 2, 1}, {0, 1, 0, 1}, // a neutral body is another side
        {1, 1, 1, 1}, {1, 1, 2, 2}, {1, 2, 0, 2},
        {2, 1, 1, 1}, {2, 1, 2, 2}, {2, 2, 2, 2}, {2, 2, 1, 1}, {2, 3, 3, 0},
        {3, 1, 1, 0},
    };
    for (const SCase& c : cases)
    {
        // The mode changes between calls on the same mission, so the setting must take effect at
        // the next call and not be remembered from the first.
        CCommonRecord<int>("interface\\forces_color_mode", 0).setValue(c.mode);
        EXPECT_EQ(game.resolveCountry(c.coalition, c.viewer), c.index) << c.mode << " " << c.viewer << " " << c.coalition;
    }
    // -1 is the local player, who has no side before he takes a craft.
    CCommonRecord<int>("interface\\forces_color_mode", 0).setValue(0);
    EXPECT_EQ(game.getLocalCoalition(), 0);
    EXPECT_EQ(game.resolveCountry(1), 0);
    g_pCommonSettings = nullptr;
}

TEST_F(GameMissionTest, DoesNoMissionWorkUntilTheManagerIsAttached)
{
    game.simulateMission(0.02f);
    // Idle ticks are not counted, so the schedules that run on the tick count start with the first
    // tick after attachment.
    EXPECT_EQ(game.getTickCount(), 0u);
    EXPECT_TRUE(host.out.empty());
    EXPECT_FALSE(game.isFullResend()); // cleared at the end of every tick
    EXPECT_EQ(game.getSeasonFactor(), 0.0f);
}

TEST_F(GameMissionTest, AttachReadsTheDateAndTellsTheGameThreadOnce)
{
    game.attachMissionManager(&manager);
    game.attachMissionManager(&manager); // every tick: only the first counts
    ASSERT_EQ(host.ofKind(OUT_MSG_COALITION).size(), 1u);
    ASSERT_EQ(host.ofKind(OUT_MSG_HEIGHT_MAP).size(), 1u); // a mission of type 0
    EXPECT_EQ(host.ofKind(OUT_MSG_HEIGHT_MAP)[0]->size, 0);
    EXPECT_EQ(game.getClock().date.year, 1942);
    EXPECT_EQ(game.getClock().hour, 23);
    EXPECT_EQ(game.getPrecipitation(), 2); // winter: snow
    EXPECT_FLOAT_EQ(game.getSeasonFactor(), 0.0f);
    // The local player's record goes to the mission's owner: this machine,
    // which takes it into its player table at once.
    EXPECT_TRUE(game.sent.empty());
    ASSERT_EQ(game.getPlayers().size(), 1u);
    const SPlayerRecord& record = game.getPlayers()[0];
    EXPECT_EQ(record.clientIndex, 3);
    EXPECT_EQ(record.banVoter, 1);
    EXPECT_STREQ(record.name, "Pilot");
    EXPECT_EQ(record.streak, -1.0f);

    // A client's mission (own index 7) sends it to the owner, 3.
    CRecordingMission client{(5 << 10) | 3, &host};
    // Has to come before attaching, which sends the player's record at once with the index set by
    // then.
    client.setOwnNetIndex(7);
    client.attachMissionManager(&manager);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].kind, GMM_PLAYER_JOIN);
    ASSERT_EQ(client.sent[0].data.size(), sizeof(SPlayerRecord));
    SPlayerRecord sent;
    // The payload is a plain byte vector, so the record is copied out instead of being read
    // through a cast pointer.
    std::memcpy(&sent, client.sent[0].data.data(), sizeof(sent));
    EXPECT_EQ(sent.clientIndex, 7);
    EXPECT_STREQ(sent.name, "Pilot");
    EXPECT_EQ(client.clients[0], 3);
}

TEST_F(GameMissionTest, ClockRollsOverMidnightAndTheDateMessageFollowsTheSchedule)
{
    game.attachMissionManager(&manager);
    // Attaching has already posted messages; dropping them leaves what the ticks themselves send.
    host.out.clear();
    // 51 ticks of 0.02 s make 1.02 s, which takes 23:59:59 to 0.02 s past midnight on 1 January
    // 1943.
    for (int i = 0; i < 51; ++i)
        game.simulateMission(0.02f);
    EXPECT_EQ(game.getClock().date.year, 1943);
    EXPECT_EQ(game.getClock().date.month, 1);
    EXPECT_EQ(game.getClock().date.day, 1);
    EXPECT_EQ(game.getClock().hour, 0);
    EXPECT_EQ(game.getClock().minute, 0);
    // Ticks 1, 11, 21, 31, 41, 51.
    const auto dates = host.ofKind(OUT_MSG_DATE);
    ASSERT_EQ(dates.size(), 6u);
    ASSERT_EQ(dates[0]->size, 24);
    // ofKind returns headers without their bytes, so the first date message is looked up again
    // here to reach its payload. The size assertion above guarantees that the search finds one.
    const auto& first = std::find_if(host.out.begin(), host.out.end(), [](const auto& m) { return m.first.kind == OUT_MSG_DATE; })->second;
    // The 24 bytes are six floats: year, month, day, hour, minute and second.
    float fields[6];
    std::memcpy(fields, first.data(), sizeof(fields));
    EXPECT_EQ(fields[0], 1942.0f);
    EXPECT_EQ(fields[1], 12.0f);
    EXPECT_EQ(fields[2], 31.0f);
    EXPECT_EQ(fields[3], 23.0f);
    EXPECT_EQ(fields[4], 59.0f);
    // 59 + 0.02: the clock moves forward before the date is sent, so the first message already
    // includes its own tick.
    EXPECT_NEAR(fields[5], 59.02f, 1e-4f);
    // Daylight at midnight: night. Over the simulated second the hour
    // indicator followed the clock.
    EXPECT_EQ(game.getDaylightFactor(), 0.0f);
    EXPECT_EQ(game.getIndicatorMap().value(5016), 0.0f);
    EXPECT_NEAR(game.getMissionTime(), 1.02, 1e-4);
}

TEST_F(GameMissionTest, DaylightIsTakenOnTheFirstTickAndOncePerSecond)
{
    MissionManagerSpace::MissionDesc desc;
    desc.year = 1943;
    desc.month = 6;
    desc.day = 1;
    desc.hour = 6;
    desc.minute = 0;
    // Replaces the fixture's date while the manager is still detached, since attaching is when the
    // clock takes it over.
    mission->setDescription(desc);
    game.attachMissionManager(&manager);
    game.simulateMission(0.02f);
    // 06:00 is the configured sunrise, where the factor is halfway between night and day.
    EXPECT_FLOAT_EQ(game.getDaylightFactor(), 0.5f);
    // One minute later the factor waits for the next 50th tick.
    game.advanceClock(60.0f);
    game.simulateMission(0.02f);
    EXPECT_FLOAT_EQ(game.getDaylightFactor(), 0.5f);
    // These bring the count to 51, fifty ticks after the first reading.
    for (int i = 0; i < 49; ++i)
        game.simulateMission(0.02f);
    // One minute past sunrise adds 1/60, giving about 0.5167. The extra second run by the ticks
    // would add about 0.00028 at that rate, far beyond the tolerance, so it must not count.
    EXPECT_NEAR(game.getDaylightFactor(), 0.5f + 1.0f / 60.0f, 1e-5f);
    // A track recording starts: the next tick sends the date and the daylight again.
    host.out.clear();
    game.dropQueuedMessages();
    game.simulateMission(0.02f);
    // This is tick 52, and the regular date message is due at 51 and 61, so the one found here
    // comes from the forced resend.
    EXPECT_EQ(host.ofKind(OUT_MSG_DATE).size(), 1u);
}

TEST_F(GameMissionTest, SurroundingIndicatorsFollowTheMission)
{
    mission->setSeasonPrefix("au");
    MissionManagerSpace::MAtmosphere rain;
    rain.precipitationType = 1;
    mission->setAtmosphereProperties(rain);
    // Flat ground at height 100, marked as water.
    manager.getDBLandscape()->setFlatMap(100.0f, true);
    game.attachMissionManager(&manager);
    const double view[3] = {10, 350, 20};
    game.setViewPosition(view);
    game.simulateMission(0.02f);
    EXPECT_EQ(game.getPrecipitation(), 1);
    // The middle coordinate is the height: 350 - 100 of ground = 250 above the surface.
    EXPECT_FLOAT_EQ(game.getViewAltitude(), 250.0f);
    // A reference to the live map, so the later checks see the values of the latest tick without
    // fetching it again.
    const CMissionIndicators& map = game.getIndicatorMap();
    EXPECT_FLOAT_EQ(map.value(5013), 250.0f);
    EXPECT_FLOAT_EQ(map.value(5017), 250.0f);
    EXPECT_FLOAT_EQ(map.value(5012), 1.0f);
    EXPECT_FLOAT_EQ(map.value(5019), 1.0f);
    EXPECT_FLOAT_EQ(map.value(5015), 0.1f); // over water
    EXPECT_FLOAT_EQ(map.value(5016), 23.0f);
    // The same map turned to land; the next tick must pick up the change without a new attachment.
    manager.getDBLandscape()->setFlatMap(0.0f, false);
    game.simulateMission(0.02f);
    EXPECT_FLOAT_EQ(map.value(5015), 1.0f);
    // Over a lake the factor is inland water's.
    std::string error;
    ASSERT_TRUE(manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/landscapes/lake.landscape"), error)) << error;
    const double overLake[3] = {200, 300, 50};
    game.setViewPosition(overLake);
    game.simulateMission(0.02f);
    EXPECT_FLOAT_EQ(map.value(5015), 2.2f);
    // Same map and height as over the lake, with the first coordinate moved from 200 to 0, so the
    // position alone decides between inland water and sea.
    const double overSea[3] = {0, 300, 50};
    game.setViewPosition(overSea);
    game.simulateMission(0.02f);
    EXPECT_FLOAT_EQ(map.value(5015), 0.1f);
}

TEST_F(GameMissionTest, VotesToggleAndTellTheOwner)
{
    game.setOwnNetIndex(7); // a client's votes travel to the owner
    // The first call for a user casts the vote and the second withdraws it, hence parameters 1 and
    // then 0 below. Ban and kick votes go out as separate kinds.
    game.toggleBanVote("user-1");
    game.toggleBanVote("user-1");
    game.toggleKickVote("user-2");
    ASSERT_EQ(game.params.size(), 3u);
    EXPECT_EQ(game.params[0], std::make_pair(int32_t(GMM_BAN_VOTE), 1));
    EXPECT_EQ(game.params[1], std::make_pair(int32_t(GMM_BAN_VOTE), 0));
    EXPECT_EQ(game.params[2], std::make_pair(int32_t(GMM_KICK_VOTE), 1));
    // The id travels as its six characters, so a receiver has to take its length from the message
    // size.
    EXPECT_EQ(std::string(game.sent[0].data.begin(), game.sent[0].data.end()), "user-1"); // no terminator
}

TEST_F(GameMissionTest, BanListKeepsEachPersonageOnce)
{
    game.addBannedPersonage("abc");
    game.addBannedPersonage("abc");
    game.addBannedPersonage("");
    game.addBannedPersonage(nullptr);
    // Longer than an id may be: the list keeps the first 36 characters, and a lookup with exactly
    // those 36 finds it.
    game.addBannedPersonage(std::string(50, 'z').c_str());
    // "abc" and the shortened id remain; the repeat, the empty string and the null pointer add
    // nothing.
    ASSERT_EQ(game.getBannedPersonages().size(), 2u);
    EXPECT_TRUE(game.isBannedPersonage("abc"));
    EXPECT_FALSE(game.isBannedPersonage("ABC"));
    EXPECT_TRUE(game.isBannedPersonage(std::string(36, 'z').c_str()));
}

TEST_F(GameMissionTest, StreakAndCoalitionRequests)
{
    SPlayerRecord own;
    // Must equal the mission's own index, by which the coalition request finds the local player's
    // record.
    own.clientIndex = 3;
    std::strcpy(own.personageId, "p-7");
    game.players().push_back(own);
    // The streak arrives as the raw bits of a float: 0x40A00000 has exponent 129 - 127 = 2 and
    // fraction 1.25, so it reads as 1.25 * 4 = 5.0.
    game.setPlayerStreak("p-7", 0x40A00000);
    EXPECT_EQ(game.getPlayers()[0].streak, 5.0f);
    game.setPlayerStreak(std::string(63, 'p'), 1); // matches nobody
    EXPECT_EQ(game.getPlayers()[0].streak, 5.0f);
    // The owner (this machine) takes the request at once.
    game.requestCoalition(2);
    EXPECT_TRUE(game.params.empty());
    EXPECT_EQ(game.getPlayers()[0].coalition, 2);
    game.players()[0].state = 1; // already in play: nothing
    game.requestCoalition(1);
    EXPECT_EQ(game.getPlayers()[0].coalition, 2);
    // A client's request travels to the owner.
    game.players()[0].state = 0;
    game.setOwnNetIndex(7);
    // The own index has just changed to 7, so the record is renumbered to remain the local
    // player's.
    game.players()[0].clientIndex = 7;
    game.requestCoalition(3);
    ASSERT_EQ(game.params.size(), 1u);
    EXPECT_EQ(game.params[0], std::make_pair(int32_t(GMM_SET_COALITION), 3));
}

TEST_F(GameMissionTest, CountdownNeverGoesNegative)
{
    win::CManualClock clock;
    // The clock is replaced for the whole process and lives on this stack frame, so the previous
    // one is put back at the end.
    win::IClock* previous = win::setClock(&clock);
    // -1 means that no countdown is running, which keeps it distinct from 0 for one that has run
    // out.
    EXPECT_EQ(game.getCountdownLeft(), -1.0f);
    game.setCountdownLength(10000);
    game.startCountdown();
    clock.advance(4000);
    // Lengths are in milliseconds and the result is in seconds: (10000 - 4000) / 1000 = 6.0.
    EXPECT_NEAR(game.getCountdownLeft(), 6.0f, 1e-3f);
    clock.advance(60000);
    EXPECT_EQ(game.getCountdownLeft(), 0.0f);
    win::setClock(previous);
}

TEST_F(GameMissionTest, TheThreadsLobbyTimerSetsTheCountdownLengthNeverBelowZero)
{
    win::CManualClock clock;
    win::IClock* previous = win::setClock(&clock);
    CSimulationThread thread;
    thread.setLobbyTimer(5000); // no mission object: nothing to set, no hang
    thread.setMission(&game);
    thread.setLobbyTimer(20000);
    game.startCountdown();
    clock.advance(1500);
    // (20000 - 1500) / 1000 = 18.5 s.
    EXPECT_NEAR(game.getLobbyCountdown(), 18.5f, 1e-3f);
    // Shortens a countdown that is already running; the negative length counts as zero, so the
    // result is 0 and not a negative time.
    thread.setLobbyTimer(-3000);
    EXPECT_EQ(game.getLobbyCountdown(), 0.0f);
    // The mission belongs to the fixture, so the thread lets go of it before the thread itself is
    // destroyed.
    thread.setMission(nullptr);
    win::setClock(previous);
}

TEST_F(GameMissionTest, TheThreadHandsTheAircraftsRadioVolumeToItsMissionAsIndicator5004)
{
    CSimulationThread thread;
    // Hides the fixture's recording host on purpose of the check: the calls below go through the
    // interface to the real thread.
    ISimulationHost& host = thread;
    host.setMissionIndicator5004(0.3f); // no mission object: nothing to set
    thread.setMission(&game);
    host.setMissionIndicator5004(0.4f);
    EXPECT_FLOAT_EQ(game.getIndicatorMap().value(5004), 0.4f);
    host.setMissionIndicator5004(1.7f);
    EXPECT_FLOAT_EQ(game.getIndicatorMap().value(5004), 1.0f) << "the mission keeps it within 0..1";
    thread.setMission(nullptr);
}

TEST_F(GameMissionTest, SoundScriptGivesTheMissionItsSoundObject)
{
    CFGREADER config;
    const char text[] = "sound_script = mission.sfx\n";
    // The length leaves out the terminating zero of the array.
    ASSERT_TRUE(config.ParseText(text, sizeof(text) - 1, "GameMission.txt"));
    ASSERT_TRUE(game.init(&config, SObjectAttr{}));
    ASSERT_NE(game.getSoundObject(), nullptr);
    EXPECT_EQ(game.getSoundObject()->getScript(), "mission.sfx");
    EXPECT_EQ(game.getIndicatorMap().entries().size(), 17u);
    game.uninit();
    EXPECT_EQ(game.getSoundObject(), nullptr);
    // uninit must hand the sound object back to the sound manager once, besides dropping its own
    // pointer.
    EXPECT_EQ(host.sounds.getReleasedCount(), 1);
}

TEST_F(GameMissionTest, PostsThePersonageIdAsKeyValueText)
{
    game.postPersonageId("p-9");
    ASSERT_EQ(host.out.size(), 1u);
    EXPECT_EQ(host.out[0].first.kind, OUT_MSG_PERSONAGE_ID);
    const std::string text(host.out[0].second.begin(), host.out[0].second.end());
    EXPECT_NE(text.find("personageId"), std::string::npos);
    EXPECT_NE(text.find("p-9"), std::string::npos);
    // Here the terminator is part of the message size, unlike the vote payload, so the receiver
    // can read the text as a C string.
    EXPECT_EQ(text.back(), '\0');
}
