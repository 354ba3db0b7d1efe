// The mission's periodic work beside its clock: the telemetry identity of
// the first tick, the media every player must finish, a server's ban, idle
// and ping rules, the near-miss sound, console texts, the date to the
// scenario processor, what the mission hands the thread as it attaches, and
// the game thread's crew-site, seek, head and shake messages.
#include "PlacedControlled.h"
#include "WorldDoubles.h"

#include "simulation/GameMessages.h"
#include "simulation/GameMission.h"

#include "aircraft/Plane.h"

#include "characters/BotBody.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchFactory.h"

#include "objects/Controlled.h"

#include "platform/input/Telemetry.h"
#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"

#include "world/BatchTrash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace SimulationSystem;

namespace
{
// An aircraft of another client, as the idle rule sees it: its info flags
// and its velocity are the test's.
class CScheduleCraft : public CPhysicsBody
{
public:
    CScheduleCraft(int32_t gid, ISimulationHost* owner) : CPhysicsBody(gid, 0, owner, GOT_PLANE) {}
    uint32_t getInfoFlags() const override { return flags; }
    const float* getVelocity() const override { return velocity; }
    uint32_t flags = 0x1 | 0x8;
    float velocity[3] = {0, 0, 0};
};

// A vehicle with one crew site (its gunner), for the lock.
using CScheduleVehicle = CPlacedControlledOf<GOT_PLANE>;
using CScheduleGunner = CPlacedControlledOf<GOT_VEHICLE>;

const bool g_scheduleTestClasses = [] {
    registerCreator("TestScheduleVehicle", &makeSimulationTestCreator<CNetCreator<CScheduleVehicle>>);
    registerCreator("TestScheduleGunner", &makeSimulationTestCreator<CNetCreator<CScheduleGunner>>);
    return true;
}();

constexpr const char* kQuiet = "Missions/Quiet.mission";
constexpr const char* kVehicle = "LuaScripts/WorldObjects/ScheduleVehicle.txt";
constexpr const char* kGunner = "LuaScripts/WorldObjects/ScheduleGunner.txt";
constexpr const char* kFactory = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kWhizItem = "LuaScripts\\WorldObjects\\Trash\\AirBullet.txt";
constexpr float kStep = 0.02f;

// Installs a telemetry device in the input interface for one test.
class CTelemetryInstalled
{
public:
    CTelemetryInstalled() { inputinterface::InputInterface::Instance().setTelemetryDevice(&device); }
    ~CTelemetryInstalled() { inputinterface::InputInterface::Instance().setTelemetryDevice(nullptr); }
    inputinterface::CTelemetryDevice device;
};

class MissionScheduleTest : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        std::ofstream(kVehicle) << "class_name = TestScheduleVehicle\nattach 0 { }\nattach 1 { }\n";
        std::ofstream(kGunner) << "class_name = TestScheduleGunner\nmp_site = 1\n";
    }
    // Opens the quiet mission (network mode as given) with its chat object.
    void start(int32_t networkMode = 0)
    {
        ASSERT_NE(open(kQuiet, networkMode), nullptr);
        // A server's world has its chat object already.
        chat = dynamic_cast<CTestChat*>(thread.getGameChat());
        if (!chat)
            chat = dynamic_cast<CTestChat*>(thread.createObject(kChat));
        ASSERT_NE(chat, nullptr);
    }
    int16_t addPlayer(int32_t client, const char* name, const char* personage = "")
    {
        SPlayerRecord record;
        record.clientIndex = client;
        std::snprintf(record.name, sizeof(record.name), "%s", name);
        std::snprintf(record.personageId, sizeof(record.personageId), "%s", personage);
        mission->players().push_back(record);
        return static_cast<int16_t>(mission->players().size() - 1);
    }
    // Mission ticks alone, without the thread's step.
    void tick(int count)
    {
        for (int i = 0; i < count; ++i)
            mission->simulateMission(kStep);
    }
    // Whole steps of the thread (its time, its objects, the mission).
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            thread.simulateStep(kStep);
    }
    size_t textCount(const std::string& text) const
    {
        return static_cast<size_t>(std::count(chat->texts.begin(), chat->texts.end(), "system: " + text));
    }
    void setServerSettings(int32_t maxPing, int32_t idleTimeout)
    {
        SServerSettings settings;
        settings.maxClientPing = maxPing;
        settings.idleKickTimeout = idleTimeout;
        thread.storeCommand(CMD_IDLE);
        thread.requestServerSettings(settings);
    }
    CScheduleCraft* addCraft(int32_t client)
    {
        crafts.push_back(std::make_unique<CScheduleCraft>((77 << 10) | client, &thread));
        thread.addObject(crafts.back().get(), true);
        return crafts.back().get();
    }
    void TearDown() override
    {
        for (auto& craft : crafts)
            thread.unregisterObject(craft.get());
        crafts.clear();
        WorldCreationTest::TearDown();
    }
    void checkBanKicks(bool kicked)
    {
        addPlayer(5, "Banned", "bad-one");
        addPlayer(6, "Welcome", "good-one");
        mission->addBannedPersonage("bad-one");
        tick(4);
        EXPECT_EQ(textCount("sysPilotKicked;Banned"), 0u) << "not before tick 5";
        tick(1);
        EXPECT_EQ(textCount("sysPilotKicked;Banned"), kicked ? 1u : 0u);
        EXPECT_EQ(textCount("sysPilotKicked;Welcome"), 0u);
    }
    CTestChat* chat = nullptr;
    std::vector<std::unique_ptr<CScheduleCraft>> crafts;
};
} // namespace

TEST_F(MissionScheduleTest, TheTelemetryIdentityGoesOutOnTheFirstAttachedTickOnly)
{
    CTelemetryInstalled telemetry;
    start();
    tick(3);
    std::vector<inputinterface::CTelemetryDevice::SEvent> identities;
    for (const auto& event : telemetry.device.getEvents())
        if (event.kind == 13)
            identities.push_back(event);
    ASSERT_EQ(identities.size(), 1u);
    const std::vector<uint8_t>& data = identities[0].data;
    ASSERT_EQ(data.size(), 40u);
    int32_t own = -1;
    int32_t missionId = -1;
    std::memcpy(&own, data.data(), 4);
    std::memcpy(&missionId, data.data() + 4, 4);
    EXPECT_EQ(own, mission->getOwnNetIndex());
    EXPECT_EQ(missionId, mission->getGID() & 0x3FF);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data() + 8)), thread.getPlayerName());
    EXPECT_EQ(data[39], 0) << "the name ends inside its field";
}

TEST_F(MissionScheduleTest, MediaEndsForEveryCraftSlotHolderOnceAllHaveFinished)
{
    start();
    mission->setOwnNetIndex(9); // the players below are other machines
    mission->players().clear();
    const int16_t first = addPlayer(3, "First");
    const int16_t second = addPlayer(4, "Second");
    const int16_t before = mission->getCraftSlotCount();
    ASSERT_TRUE(mission->addCraftSlot(first, 1000, 2000));
    ASSERT_TRUE(mission->addCraftSlot(-1, 1001, 2001)); // nobody's
    ASSERT_TRUE(mission->addCraftSlot(second, 1002, 2002));
    std::vector<int32_t> holders;
    for (int16_t i = 0; i < mission->getCraftSlotCount(); ++i)
        if (const int16_t player = mission->getCraftSlots()[i].playerIndex; player >= 0)
            holders.push_back(mission->players()[static_cast<size_t>(player)].clientIndex);
    ASSERT_GE(holders.size(), 2u) << "slots before: " << before;

    // Nothing pending: the time controls are allowed again every tick.
    thread.setTimeControlAllowed(false);
    mission->checkMediaCompletion();
    EXPECT_TRUE(thread.isTimeControlAllowed());

    mission->addPendingMedia(500, 2);
    struct SStep
    {
        int16_t finished; // the player whose flags clear before the check
        bool ended;
    } sequence[] = {
        {-1, false},     // both still play
        {first, false},  // one has finished
        {first, false},  // again: nothing changes
        {second, true},  // the last: message 18 to every holder
    };
    for (const SStep& step : sequence)
    {
        if (step.finished >= 0)
            mission->clearMediaFlags(500, step.finished);
        mission->sent.clear();
        thread.setTimeControlAllowed(false);
        mission->checkMediaCompletion();
        const auto stops = mission->ofKind(GMM_MEDIA_STOP);
        EXPECT_EQ(mission->getPendingMedia().count(500), step.ended ? 0u : 1u) << step.finished;
        EXPECT_FALSE(thread.isTimeControlAllowed()) << "an entry was pending at the check";
        if (!step.ended)
        {
            EXPECT_TRUE(stops.empty());
            continue;
        }
        ASSERT_EQ(stops.size(), holders.size());
        for (size_t i = 0; i < stops.size(); ++i)
        {
            EXPECT_EQ(stops[i].client, holders[i]) << "in slot order";
            EXPECT_EQ(stops[i].a, 500);
            EXPECT_EQ(stops[i].b, 2);
        }
    }
    // Flags of an unknown entry change nothing.
    mission->clearMediaFlags(777, first);
    EXPECT_TRUE(mission->getPendingMedia().empty());
}

TEST_F(MissionScheduleTest, AServerKicksBannedPersonagesEveryFifthTick)
{
    start(CSimulationThread::NET_SERVER);
    checkBanKicks(true);
}

TEST_F(MissionScheduleTest, OnlyAServerKicksBannedPersonages)
{
    start(CSimulationThread::NET_SINGLE);
    checkBanKicks(false);
}

TEST_F(MissionScheduleTest, IdleAircraftOfAServerAreWarnedAndKicked)
{
    start(CSimulationThread::NET_SERVER);
    setServerSettings(0, 12);
    addPlayer(4, "Idle");
    addPlayer(5, "Flying");
    addPlayer(6, "Parked"); // not player-flown: never watched
    addCraft(4);
    addCraft(5)->velocity[0] = 50.0f;
    addCraft(6)->flags = 0x1;
    addCraft(0); // the host's own craft is never checked
    // From the first pass (tick 50) the idle time counts; one pass a second.
    steps(50 + 50 * 11);
    EXPECT_EQ(textCount("sysIdlePlayerWarning;Idle;10"), 1u) << "10 s before the kick";
    EXPECT_EQ(textCount("sysPilotKicked;Idle"), 0u);
    // The kick falls on the pass at 12 s of idle time or, by the last bits
    // of the sums, on the next.
    steps(50 * 2);
    EXPECT_GE(textCount("sysPilotKicked;Idle"), 1u);
    for (const char* name : {"Flying", "Parked"})
    {
        EXPECT_EQ(textCount(std::string("sysPilotKicked;") + name), 0u) << name;
        EXPECT_EQ(textCount(std::string("sysIdlePlayerWarning;") + name + ";10"), 0u) << name;
    }

    // A limit below 10 s switches the rule off.
    chat->texts.clear();
    setServerSettings(0, 9);
    steps(50 * 3);
    EXPECT_TRUE(chat->texts.empty());
}

TEST_F(MissionScheduleTest, APingAboveTheLimitWarnsAtTheFirstStrikeAndKicksAtTheFifth)
{
    start(CSimulationThread::NET_SERVER);
    // The table of this test alone (a server's mission starts with its own record).
    mission->players().clear();
    addPlayer(0, "Host");
    addPlayer(7, "Slow");
    addPlayer(8, "Quick");
    auto record = [&](int i) -> SPlayerRecord& { return mission->players()[static_cast<size_t>(i)]; };
    struct SCase
    {
        int32_t limit;
        int ticksTo; // the mission's tick count at the check
        int32_t slowPing;
        uint8_t strikesBefore;
        uint8_t strikesAfter;
        bool warned;
        bool kicked;
    } cases[] = {
        {300, 500, 900, 0, 0, false, false}, // not before tick 501
        {0, 525, 900, 0, 0, false, false},   // no limit
        {300, 525, 900, 0, 1, true, false},  // the first check: the first strike
        {300, 530, 900, 1, 1, false, false}, // not a multiple of 75
        {300, 600, 900, 1, 2, false, false}, // another strike, no new warning
        {300, 675, 200, 2, 2, false, false}, // under the limit: kept until a whole minute
        {300, 750, 900, 4, 4, false, true},  // the fifth strike kicks, the count stays
    };
    int ticks = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.ticksTo);
        tick(c.ticksTo - ticks);
        ticks = c.ticksTo;
        setServerSettings(c.limit, 0);
        record(1).ping = static_cast<int16_t>(c.slowPing);
        record(1).pingStrikes = c.strikesBefore;
        record(2).ping = 50;
        record(0).ping = 5000; // the first record is never examined
        chat->texts.clear();
        mission->checkPingLimit();

        EXPECT_EQ(record(1).pingStrikes, c.strikesAfter);
        EXPECT_EQ(record(0).pingStrikes, 0);
        EXPECT_EQ(record(2).pingStrikes, 0);
        EXPECT_EQ(textCount("sysPlayerPingLimit;Slow"), c.warned ? 1u : 0u);
        EXPECT_EQ(textCount("sysPlayerPingLimitKick;Slow"), c.kicked ? 1u : 0u);
        EXPECT_EQ(textCount("sysPilotKicked;Slow"), c.kicked ? 1u : 0u);
    }
    // A lone record is never examined.
    mission->players().resize(1);
    record(0).ping = 5000;
    tick(75);
    mission->checkPingLimit();
    EXPECT_EQ(record(0).pingStrikes, 0);
}

TEST_F(MissionScheduleTest, ABulletPassingCloseByTheViewWhizzesOnceIn25Ticks)
{
    start();
    std::filesystem::create_directories("LuaScripts/WorldObjects/Trash");
    std::ofstream("LuaScripts/WorldObjects/Trash/AirBullet.txt") << "class_name = CBatchTrash\n";
    auto* factory = dynamic_cast<CBatchFactory*>(thread.createObject(kFactory));
    ASSERT_NE(factory, nullptr);
    SBatchBullet bullet{};
    const double start[3] = {1000, 200, 1000};
    std::memcpy(bullet.m_Header.m_Position, start, sizeof(start));
    const float path[3] = {100, 0, 0}; // this step's flight
    struct SCase
    {
        double viewer[3];
        bool whiz;
        double at; // x of the sound, on the path across from the view
    } cases[] = {
        {{1050, 210, 1000}, true, 1050},  // 10 m beside the middle of the path
        {{1050, 260, 1000}, false, 0},    // 60 m away
        {{990, 200, 1000}, false, 0},     // behind the bullet
        {{1150, 200, 1000}, false, 0},    // beyond this step's flight
        {{1099, 200, 1049}, true, 1099},  // 49 m across near the end
    };
    int made = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.viewer[0]);
        tick(25);
        mission->spawnBulletWhiz(c.viewer, bullet, path);
        CBatchHandler* handler = factory->getHandlerByName(kWhizItem);
        const int32_t count = handler ? handler->getItemCount() : 0;
        ASSERT_EQ(count, made + (c.whiz ? 1 : 0));
        if (!c.whiz)
            continue;
        ++made;
        EXPECT_EQ(mission->getLastWhizTick(), mission->getTickCount());
        const auto* item = reinterpret_cast<const SBatchTrashItem*>(handler->getItemAddress(count - 1, CBatchHandler::kLiveBuffer));
        EXPECT_NEAR(item->m_Header.m_Position[0], c.at, 1e-3);
        EXPECT_DOUBLE_EQ(item->m_Header.m_Position[1], 200);
        EXPECT_EQ(item->m_Header.m_uFlags & 1, 1u);
        // Within the next 25 ticks no other one.
        tick(24);
        mission->spawnBulletWhiz(c.viewer, bullet, path);
        EXPECT_EQ(handler->getItemCount(), count);
    }
}

TEST_F(MissionScheduleTest, ConsoleTextsAndTheDateReachTheirReceivers)
{
    start();
    struct SCase
    {
        const char* text;
        int32_t length; // -1: nothing sent
    } cases[] = {{"hello", 6}, {"", -1}, {nullptr, -1}};
    for (const SCase& c : cases)
    {
        mission->sent.clear();
        mission->sendConsoleMessage(5, c.text);
        const auto texts = mission->ofKind(GMM_CONSOLE_TEXT);
        ASSERT_EQ(texts.size(), c.length < 0 ? 0u : 1u);
        if (c.length >= 0)
        {
            EXPECT_EQ(texts[0].client, 5);
            EXPECT_EQ(texts[0].a, c.length);
        }
    }

    // The date of every tenth tick goes to the scenario processor too.
    mission->clock().advance(12.75f);
    tick(1);
    const CMissionClock& clock = mission->getClock();
    const int32_t* date = manager.getMSP()->getCurrentDateTime();
    const int32_t expected[6] = {clock.date.year, clock.date.month, clock.date.day,
                                 clock.hour,      clock.minute,     static_cast<int32_t>(clock.second)};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(date[i], expected[i]) << i;
}

TEST_F(MissionScheduleTest, TheAttachingMissionHandsTheThreadItsTypeAndCoalition)
{
    start();
    EXPECT_EQ(log.missionType, manager.getMission()->getMissionType());
    EXPECT_EQ(thread.getCameraCoalition(), mission->getLocalCoalition());
    thread.setCameraCoalition(2);
    EXPECT_EQ(thread.getCameraCoalition(), 2);
    EXPECT_EQ(thread.getCameraHeadShake(), 0.0f) << "no camera manager";
}

TEST_F(MissionScheduleTest, CrewSitesLockAndOpenAsTheGameThreadSays)
{
    start();
    auto* vehicle = dynamic_cast<CScheduleVehicle*>(thread.createObject(kVehicle));
    auto* gunner = dynamic_cast<CScheduleGunner*>(thread.createObject(kGunner));
    ASSERT_TRUE(vehicle && gunner);
    ASSERT_TRUE(vehicle->attachChild(gunner, 1));
    vehicle->resetCrewSites();
    ASSERT_EQ(vehicle->getCrewSiteMap().size(), 1u);
    struct SCase
    {
        uint32_t localFlags;
        bool replica;
        uint8_t lock;
        bool closed;
    } cases[] = {
        {0x2, false, 1, true},  // the local player's vehicle locks
        {0x2, false, 0, false}, // and opens
        {0x2, false, 3, true},  // only bit 0 counts
        {0x2, false, 2, false},
        {0x0, false, 1, false}, // nobody local sits in it
        {0x2, true, 1, false},  // another machine's vehicle
    };
    for (const SCase& c : cases)
    {
        vehicle->setCrewSitesClosed(false);
        vehicle->setLocalFlags(c.localFlags);
        if (c.replica)
            vehicle->setNetReplica();
        const uint8_t payload[1] = {c.lock};
        thread.handleGameMessage(IN_MSG_LOCK_CREW, payload, sizeof(payload));
        EXPECT_EQ(vehicle->areCrewSitesClosed(), c.closed) << c.localFlags << " " << int(c.lock);
    }
    // Nobody occupies the site: an eject sends nothing.
    mission->sent.clear();
    const int16_t site = 1;
    thread.handleGameMessage(IN_MSG_EJECT_CREW, reinterpret_cast<const uint8_t*>(&site), sizeof(site));
    EXPECT_TRUE(mission->ofKind(GMM_LEAVE_CREW_SITE).empty());
}

TEST_F(MissionScheduleTest, TakingAPlaceAsksForTheNearestFreeSiteOnceStarted)
{
    start();
    auto* near = dynamic_cast<CScheduleVehicle*>(thread.createObject(kVehicle));
    auto* far = dynamic_cast<CScheduleVehicle*>(thread.createObject(kVehicle));
    ASSERT_TRUE(near && far);
    for (CScheduleVehicle* vehicle : {near, far})
    {
        auto* gunner = dynamic_cast<CScheduleGunner*>(thread.createObject(kGunner));
        ASSERT_TRUE(gunner && vehicle->attachChild(gunner, 1));
        vehicle->resetCrewSites();
    }
    const double nearAt[3] = {10, 0, 0};
    const double farAt[3] = {500, 0, 0};
    near->setPosition(nearAt);
    far->setPosition(farAt);
    mission->players().clear();
    addPlayer(mission->getOwnNetIndex(), "Me");
    auto take = [&](int32_t object, int16_t site) {
        uint8_t payload[6];
        std::memcpy(payload, &object, 4);
        std::memcpy(payload + 4, &site, 2);
        mission->sent.clear();
        thread.handleGameMessage(IN_MSG_TAKE_PLACE, payload, sizeof(payload));
        return mission->ofKind(GMM_CRAFT_SITE_REQUEST);
    };
    mission->setServerState(GMS_LOBBY);
    EXPECT_TRUE(take(-1, 1).empty()) << "not before the start";
    mission->setServerState(GMS_STARTED);
    struct SCase
    {
        int32_t object;
        int16_t site;
        int32_t asked; // -2: nothing sent
    } cases[] = {
        {-1, 1, near->getGID()}, // the nearest with site 1 free
        {-1, 7, -2},             // no craft has site 7
        {far->getGID(), 1, far->getGID()},
        {12345, 3, 12345}, // a named object goes as it is
    };
    for (const SCase& c : cases)
    {
        const auto asked = take(c.object, c.site);
        ASSERT_EQ(asked.size(), c.asked == -2 ? 0u : 1u) << c.object << " " << c.site;
        if (c.asked == -2)
            continue;
        EXPECT_EQ(asked[0].client, mission->getOwnerIndex());
        EXPECT_EQ(asked[0].a, c.asked);
        EXPECT_EQ(asked[0].b, c.site);
    }
    near->setEnabled(false);
    const auto asked = take(-1, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].a, far->getGID()) << "a disabled craft is passed over";
    // A player already in play asks for nothing.
    mission->players()[0].state = 1;
    EXPECT_TRUE(take(-1, 1).empty());
}

TEST_F(MissionScheduleTest, HeadSmoothingAndShakeReachEveryLocalPersonAndAircraft)
{
    start();
    // A person of this machine and one of another.
    CBotBody local(0x4001, 0, &thread, GOT_BOT);
    CBotBody copy(0x4002, 0, &thread, GOT_BOT);
    copy.setNetReplica();
    thread.addObject(&local, true);
    thread.addObject(&copy, true);
    struct SCase
    {
        uint32_t id;
        float value;
    } cases[] = {{IN_MSG_HEAD_SMOOTH, 0.125f}, {IN_MSG_CAMERA_SHAKE, 0.75f}, {IN_MSG_CAMERA_SHAKE, 0.25f}};
    for (const SCase& c : cases)
    {
        thread.handleGameMessage(c.id, reinterpret_cast<const uint8_t*>(&c.value), sizeof(c.value));
        int reached = 0;
        for (CPhysicsBody* body : thread.getObjectList())
        {
            if (c.id == IN_MSG_HEAD_SMOOTH)
                if (auto* bot = dynamic_cast<CBotBody*>(body); bot && !bot->isNetReplica())
                {
                    EXPECT_EQ(bot->getHeadSmoothSetting(), c.value);
                    ++reached;
                }
            if (c.id == IN_MSG_CAMERA_SHAKE)
                if (auto* aircraft = dynamic_cast<CPlane*>(body))
                {
                    EXPECT_EQ(aircraft->getHeadShake(), c.value);
                    ++reached;
                }
        }
        EXPECT_GT(reached, 0) << "the mission's craft and crews";
    }
    // A short payload reaches nobody.
    const float before = 0.25f;
    thread.handleGameMessage(IN_MSG_CAMERA_SHAKE, reinterpret_cast<const uint8_t*>(&before), 2);
    for (CPhysicsBody* body : thread.getObjectList())
        if (auto* aircraft = dynamic_cast<CPlane*>(body))
            EXPECT_EQ(aircraft->getHeadShake(), before);
    EXPECT_EQ(copy.getHeadSmoothSetting(), 0.5f) << "another machine's person keeps its own";
    thread.unregisterObject(&local);
    thread.unregisterObject(&copy);
}

TEST_F(MissionScheduleTest, ASeekOnAPlayedTrackSetsItsTargetAndRewindsForOneBehind)
{
    start();
    CFakeRecorder track("track");
    CFakeRecorder cameras("cameras");
    track.open = cameras.open = true;
    track.trackLength = 100;
    thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &track);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, &cameras);
    thread.storeCommand(CMD_RUNNING);
    struct SCase
    {
        int32_t at;      // the track's tick before the message
        int32_t request;
        int32_t target;  // the seek target after it
        int rewinds;     // of both recorders so far
    } cases[] = {
        {50, 80, 80, 0},   // ahead
        {50, 90, 80, 0},   // a seek still pending: ignored
        {85, 10, 10, 1},   // behind: rewound
        {20, 1, 3, 2},     // never before tick 3
        {20, 500, 99, 2},  // never beyond the last tick
    };
    for (const SCase& c : cases)
    {
        track.ticks = c.at;
        thread.handleGameMessage(IN_MSG_TRACK_SEEK, reinterpret_cast<const uint8_t*>(&c.request), sizeof(c.request));
        EXPECT_EQ(thread.getSeekTarget(), c.target) << c.request;
        EXPECT_EQ(track.rewinds, c.rewinds) << c.request;
        EXPECT_EQ(cameras.rewinds, c.rewinds) << c.request;
    }
    EXPECT_TRUE(thread.wasTrackRewound());
    // A recording track, or a thread not running, takes no seek.
    thread.setSeekTarget(-1);
    track.ticks = 50;
    const int32_t request = 70;
    track.recording = true;
    thread.handleGameMessage(IN_MSG_TRACK_SEEK, reinterpret_cast<const uint8_t*>(&request), sizeof(request));
    EXPECT_EQ(thread.getSeekTarget(), -1);
    track.recording = false;
    thread.storeCommand(CMD_IDLE);
    thread.handleGameMessage(IN_MSG_TRACK_SEEK, reinterpret_cast<const uint8_t*>(&request), sizeof(request));
    EXPECT_EQ(thread.getSeekTarget(), -1);
    thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, nullptr);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, nullptr);
}
