/*
 * Exercises the simulation thread's mission life cycle: starting, running, recording, playing back
 * and stopping. Most tests fill a start record, hand it to a registry thread through the fixture's
 * start, step that thread themselves by storing a command and carrying it out, and then check the
 * getters before and after the stop. Two tests instead initialise a plain simulation thread that
 * runs on its own and talk to it through blocking requests, so they poll for results that come
 * later. Fakes for cameras, recorders and sound are handed over by address before the start, and
 * the destructions are read back from a shared event list. The naming and size rules are checked
 * separately through static functions, without a mission.
 */
#include "MissionStartSupport.h"
#include "PostedMessages.h"

#include "tests/support/ThreadCount.h"
#include "tests/support/SettingsScope.h"
#include "tests/support/Wait.h"

#include "base/CommonRecord.h"
#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchFactory.h"
#include "platform/common/CRC.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Kestrin.h"
#include "platform/sound/Sound.h"
#include "simulation/GridDB.h"
#include "world/Airfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <atomic>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

using namespace SimulationSystem;

namespace
{
// Reduces the posted messages to pairs of kind and text, so that a test can filter by kind. The
// text is copied into a string that the pair owns, so the result does not depend on the message
// objects after the loop.
std::vector<std::pair<int32_t, std::string>> takeTexts(CSimulationThread& thread)
{
    std::vector<std::pair<int32_t, std::string>> out;
    for (const SPosted& message : takePosted(thread))
        out.emplace_back(message.kind, message.text());
    return out;
}
} // namespace

TEST_F(MissionStartTest, TheShippedMissionOpensWithItsObjectsAndStopRemovesThem)
{
    // Declared before the thread, which is given its address below, so that it is destroyed after
    // the thread.
    CFakeCameras cameras;
    CRegistryThread thread;
    thread.setCameraManager(&cameras);
    SMissionStartRecord start = record("Missions/Quiet.mission");
    start.flag = 1;
    ASSERT_EQ(this->start(thread, start), 1u);

    // This pointer may be used only until the stop at the end of the test, after which the
    // thread's getter gives null.
    MissionManagerSpace::MissionManager* manager = thread.getMissionManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getMissionFile(), "Missions/Quiet.mission");
    EXPECT_EQ(manager->getObjectCount(), 24); // with the scenario's logic objects
    EXPECT_EQ(manager->getMSP()->getIdResolver(), &thread);
    EXPECT_EQ(thread.getMissionDescription().title, "Quiet morning");
    // The expected checksum is computed from the same file instead of being written here, so the
    // mission can be edited without touching this line.
    EXPECT_EQ(thread.getMissionStartRecord().missionCrc, CCRC::CalcFileCRC("Missions/Quiet.mission"));
    EXPECT_STREQ(thread.getSeasonPrefix(), "su");
    // The mission object, the chat, the batch factory and the robot camera
    // operator of the shipped configurations.
    ASSERT_NE(dynamic_cast<CWorldMission*>(thread.getMissionObject()), nullptr);
    EXPECT_EQ(thread.getMission(), dynamic_cast<IGameMission*>(thread.getMissionObject()));
    EXPECT_GT(static_cast<CWorldMission*>(thread.getMissionObject())->attaches, 0);
    EXPECT_NE(dynamic_cast<CTestChat*>(thread.getGameChat()), nullptr);
    auto* batches = dynamic_cast<CBatchFactory*>(thread.getBatchFactory());
    ASSERT_NE(batches, nullptr);
    const char* burst = "LuaScripts/WorldObjects/Explosions/burst_20mm.txt";
    // The item is made before the first step, so its age further down equals the number of steps
    // run.
    ASSERT_NE(thread.createBatchItem(burst, sizeof(SBatchExplosionItem)), nullptr);
    // With them the mission's airfield and its hangar, whose classes ship,
    // its service truck and its supply truck, its three aircraft, each with
    // its pilot, his head, his two controllers (the player's and the AI
    // pilot) and its flight command monitor, and the robot camera operator.
    EXPECT_EQ(thread.getObjectCount(), 26u);
    EXPECT_NE(thread.findNextObjectOfType(GOT_ROBOTCAMERAOPERATOR, nullptr), nullptr);
    EXPECT_EQ(cameras.inits, std::vector<int32_t>{3}); // settings switch 8 and the record's camera flag
    EXPECT_EQ(thread.getTickCount(), 0u);

    // The controls of the time keys and of the player.
    for (const char* name : {"TimeSlower", "TimeFaster", "TimePause", "Explosion", "Record"})
        EXPECT_TRUE(thread.getTimeControls().isRegistered(name)) << name;
    // Held by reference past the stop: the buffer belongs to the thread, not to the mission, and
    // is expected to be still there but emptied and uninitialised.
    inputinterface::InputBuffer& player = *thread.getInputBuffer();
    EXPECT_TRUE(player.isInitialised());
    for (const char* name : {"Autopilot", "SwitchPilot", "SwitchGunPos0", "SwitchGunPos9", "RB_ZOOM", "BC_HEAD_POS",
                             "MC_ZOOM", "FreeLook", "BC_HEAD_CVMODES", "BC_HEAD_CVSS"})
        EXPECT_TRUE(player.isRegistered(name)) << name;
    // The thread's 18, and the aircraft controls the pilots' controllers
    // share (one of them the thread's as well).
    EXPECT_EQ(player.getOrder().size(), 341u);
    EXPECT_EQ(player.getControl("RB_ZOOM")->kind, inputinterface::CONTROL_STICK_AXIS);
    EXPECT_EQ(player.getControl("RB_ZOOM")->curve, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg");

    // The started mission stands at tick 0 until this command has been carried out; the stepping
    // below depends on it.
    thread.storeCommand(CMD_PREPARE_RUNNING);
    thread.stepCommand();
    runTo(thread, 5);
    // The factory is stepped with the world: its item aged once per step.
    CBatchHandler* bursts = batches->getHandlerByName(burst);
    // Exactly one item is expected, so handler address 0, 0 is the burst made above.
    ASSERT_EQ(bursts->getItemCount(), 1);
    // The cast relies on the batch item beginning with its header. Five steps at one year of age
    // per step give 5.
    EXPECT_EQ(reinterpret_cast<SBatchItemHeader*>(bursts->getItemAddress(0, 0))->m_iAge, 5);
    // The home field takes aircraft and its tower's body puts it in the
    // search grid, where an aircraft's airfield dialogue looks.
    const CPhysicsBody* field = nullptr;
    // The list can hold null entries, hence the test of the pointer before its type is asked for.
    for (CPhysicsBody* body : *thread.getBodyList())
        if (body && body->getType() == GOT_AIRFIELD)
            field = body;
    ASSERT_NE(field, nullptr);
    const auto* airfield = dynamic_cast<const CAirfield*>(field);
    ASSERT_NE(airfield, nullptr);
    EXPECT_TRUE(airfield->acceptsObjectType(GOT_PLANE));
    // The grid is brought up to date by hand first, because the two checks after it read what this
    // call files.
    thread.updateGrid();
    // The body is kept as a pointer to const, while the grid functions take a mutable one; nothing
    // is changed through it here.
    EXPECT_TRUE(CSimulationThread::isGridFiled(const_cast<CPhysicsBody*>(field)));
    EXPECT_GT(CGridDB::entryOf(const_cast<CPhysicsBody*>(field)).count, 0) << "the field is not in the grid";

    // From here on the manager, batch, handler and airfield pointers taken above must not be
    // followed, since the stop takes the mission's objects away. The checks below go through the
    // thread's getters or the player's buffer.
    thread.storeCommand(CMD_STOP_MISSION);
    thread.stepCommand();
    EXPECT_EQ(thread.getObjectCount(), 0u);
    EXPECT_EQ(thread.getMissionObject(), nullptr);
    EXPECT_EQ(thread.getMission(), nullptr);
    EXPECT_EQ(thread.getMissionManager(), nullptr);
    EXPECT_EQ(thread.getFactory(), nullptr);
    EXPECT_EQ(cameras.shutdowns, 1);
    EXPECT_FALSE(player.isInitialised());
    EXPECT_TRUE(player.getOrder().empty());
    EXPECT_TRUE(thread.getTimeControls().getOrder().empty());
    // The thread's null getter alone would not show that the mission object was destroyed; the
    // entry in the event list does.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "destroy mission"), g_events.end());
}

// A wind to the centimetre, a negative zero read as zero.
static std::string windText(const float wind[3])
{
    // Rounding -0.001 gives -0.1, then -0.0, and dividing by 100 keeps the sign. Adding 0.0 turns
    // it into plain zero, so the text reads 0.00 and not -0.00, which would fail a comparison of
    // strings.
    auto cents = [](float v) { return std::round(v * 100.0) / 100.0 + 0.0; };
    char text[96];
    std::snprintf(text, sizeof(text), "%.2f %.2f %.2f", cents(wind[0]), cents(wind[1]), cents(wind[2]));
    return text;
}

// The wind at a height over the field, or a note that there is no air.
static std::string windAt(double height)
{
    const Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::instance();
    if (!air)
        return "no atmosphere";
    // The height is the second coordinate. The other two are the same as in the published reading
    // below, so both functions ask about one and the same point.
    const double at[3] = {100, height, -200};
    float wind[3];
    air->getWind(at, 0, wind);
    return windText(wind);
}

// The wind the thread publishes for other threads at a height over the
// field, or a note that none is published.
static std::string publishedWindAt(const CSimulationThread& thread, double height)
{
    const double at[3] = {100, height, -200};
    // Filled with -1 so that a call that leaves the array untouched shows up as "none -1.00 -1.00
    // -1.00". The tests expect zeros when nothing is published, so the array must really have been
    // written.
    float wind[3] = {-1, -1, -1};
    const bool published = thread.getMissionWind(at, wind);
    return published ? windText(wind) : "none " + windText(wind);
}

// Follows one thread through two missions in a row, comparing the atmosphere itself with the
// thread's published copy, so that neither can keep the wind of the mission before.
TEST_F(MissionStartTest, TheMissionsWindLayersReachTheAtmosphereUntilTheStop)
{
    CRegistryThread thread;
    // Quiet: 2.5 m/s towards 90 degrees on the ground, 6 m/s towards 100
    // from 1000 m up.
    ASSERT_EQ(start(thread, record("Missions/Quiet.mission")), 1u);
    // The direction is an angle from the first axis towards the third: 2.5 times the cosine of 90
    // degrees is 0, and 2.5 times its sine is 2.50.
    EXPECT_EQ(windAt(15), "0.00 0.00 2.50");
    // Just below the upper layer the ground wind still holds in full: the layers switch at their
    // height and are not blended.
    EXPECT_EQ(windAt(999), "0.00 0.00 2.50");
    // 6 times the cosine of 100 degrees is -1.04, and 6 times its sine is 5.91.
    EXPECT_EQ(windAt(1500), "-1.04 0.00 5.91");
    EXPECT_EQ(Kestrin::CAtmosphere::instance()->getWindLayerCount(), 2);
    // Other threads get the same wind from the thread's copy.
    EXPECT_EQ(publishedWindAt(thread, 15), "0.00 0.00 2.50");
    EXPECT_EQ(publishedWindAt(thread, 1500), "-1.04 0.00 5.91");
    thread.storeCommand(CMD_STOP_MISSION);
    thread.stepCommand();
    EXPECT_EQ(windAt(15), "no atmosphere");
    EXPECT_EQ(publishedWindAt(thread, 15), "none 0.00 0.00 0.00") << "withdrawn with the atmosphere";

    // A mission without wind layers starts in still air, whatever the air
    // held before.
    const float gale[3] = {30, 0, 0};
    // The atmosphere is made here, ahead of the start, and given a wind that the mission does not
    // have. If the start kept the existing air as it was, the readings below would show 30.00.
    Kestrin::CAtmosphere::create()->setWind(gale);
    ASSERT_EQ(start(thread, record("Missions/world.mission")), 1u);
    EXPECT_EQ(windAt(15), "0.00 0.00 0.00");
    EXPECT_EQ(windAt(3000), "0.00 0.00 0.00");
    EXPECT_EQ(Kestrin::CAtmosphere::instance()->getWindLayerCount(), 0);
    EXPECT_EQ(publishedWindAt(thread, 15), "0.00 0.00 0.00") << "published: still air";
    thread.storeCommand(CMD_STOP_MISSION);
    thread.stepCommand();
}

// The game thread reads the wind while the simulation thread starts and
// stops missions, which makes and closes the atmosphere: it only ever sees
// the mission's wind, still air, or none published, and the wind of the
// mission that runs once its start has been answered.
TEST_F(MissionStartTest, AnotherThreadReadsThePublishedWindWhileMissionsStartAndStop)
{
    CSimulationThread thread;
    thread.init(nullptr, 1.5f);
    // The flag and the counter are shared with the reader without a lock, hence atomic; the two
    // strings' containers below are guarded by the mutex.
    std::atomic<bool> reading{true};
    std::atomic<int> reads{0};
    std::mutex seenMutex;
    std::set<std::string> seen; // every answer the reader had
    std::string last;           // and its latest
    // The lambda captures the locals by reference, so the reader has to be joined before they go
    // out of scope.
    std::thread reader([&] {
        while (reading.load())
        {
            // The wind is read outside the lock. The mutex then guards the test's own records only
            // and does not put the reader in step with the thread under test.
            const std::string wind = publishedWindAt(thread, 1500);
            {
                const std::lock_guard<std::mutex> lock(seenMutex);
                seen.insert(wind);
                last = wind;
            }
            ++reads;
        }
    });
    // Returns a copy made under the lock, because the reader may overwrite the string at any
    // moment.
    auto lastRead = [&] {
        const std::lock_guard<std::mutex> lock(seenMutex);
        return last;
    };
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        // Even rounds have wind and odd rounds have none, so an answer left over from the round
        // before differs from the expected one.
        const bool quiet = round % 2 == 0;
        SMissionStartRecord start = record(quiet ? "Missions/Quiet.mission" : "Missions/world.mission");
        // The request comes back with the start's result, so the direct reading that follows may
        // demand the new wind at once, without polling.
        ASSERT_TRUE(thread.requestStartMission(&start));
        const std::string expected = quiet ? "-1.04 0.00 5.91" : "0.00 0.00 0.00";
        EXPECT_EQ(publishedWindAt(thread, 1500), expected);
        // The reader comes to it too, in its own time.
        EXPECT_TRUE(test_support::eventually([&] { return lastRead() == expected; },
                                             [&] { return lastRead() + " after " + std::to_string(reads.load()) + " reads"; }));
        // As with the start, the withdrawal is expected to be complete when this returns; only the
        // reader's record of it may lag behind.
        thread.requestStopMission();
        EXPECT_EQ(publishedWindAt(thread, 1500), "none 0.00 0.00 0.00");
        EXPECT_TRUE(test_support::eventually([&] { return lastRead() == "none 0.00 0.00 0.00"; }, lastRead));
    }
    // The order matters: the flag ends the loop, the join waits for the last reading, and only
    // then is the thread shut down that the reader was calling. After the join the set can be read
    // without the mutex.
    reading = false;
    reader.join();
    thread.uninit();
    // A reading taken halfway through a change would mix values, such as -1.04 0.00 0.00, and
    // would not be found in this set.
    const std::set<std::string> allowed = {"-1.04 0.00 5.91", "0.00 0.00 0.00", "none 0.00 0.00 0.00"};
    for (const std::string& wind : seen)
        EXPECT_EQ(allowed.count(wind), 1u) << "read: " << wind;
}

TEST_F(MissionStartTest, PlacedObjectsOfTheMissionAreSteppedAndResolvedUntilTheStop)
{
    CRegistryThread thread;
    ASSERT_EQ(start(thread, record("Missions/world.mission")), 1u);
    auto* mission = dynamic_cast<CWorldMission*>(thread.getMissionObject());
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(mission->gids.size(), 2u);
    auto* first = dynamic_cast<CTestBody*>(thread.getObjectByGID(mission->gids[0]));
    auto* second = dynamic_cast<CTestBody*>(thread.getObjectByGID(mission->gids[1]));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(thread.getObjectList().size(), 3); // and the robot camera operator
    // The scenario processor reaches them through the thread.
    EXPECT_EQ(thread.getMissionManager()->getMSP()->resolveGID(3), second->getGID());
    EXPECT_EQ(thread.getMissionManager()->getMSP()->resolveGID(4), -1);
    EXPECT_STREQ(thread.getSeasonPrefix(), "wi");

    thread.storeCommand(CMD_PREPARE_RUNNING);
    thread.stepCommand();
    runTo(thread, 10);
    // Each object is stepped once per tick, so ten ticks give ten steps, with none left out or
    // doubled.
    EXPECT_EQ(first->steps, 10);
    EXPECT_EQ(second->steps, 10);

    // A copy, because the mission object that owns the list is destroyed by the stop, and the ids
    // are needed afterwards.
    const std::vector<int32_t> gids = mission->gids;
    thread.storeCommand(CMD_STOP_MISSION);
    thread.stepCommand();
    for (int32_t gid : gids)
        EXPECT_NE(std::find(g_events.begin(), g_events.end(), "destroy " + std::to_string(gid)), g_events.end());
    EXPECT_EQ(thread.getObjectCount(), 0u);
}

// Runs a table of starts that must return 0. Whatever had been opened before the refusal, whether
// recorder, manager, factory or objects, has to be closed again.
TEST_F(MissionStartTest, RefusedAndFailedStartsLeaveNothingOpen)
{
    CFakeRecorder track("track");
    CFakeRecorder cameraRecord("record");
    CFakeRecorder cameraPlayback("playback");
    struct SCase
    {
        const char* what;
        SMissionStartRecord record;
        // This and the next field are set on the fake simulation recorder: whether its track can
        // be read, and which mission it says was played.
        bool trackReadable;
        std::string trackMission;
        // The code expected from the thread: 1 when the played mission is missing, 2 for a
        // dogfight in a single mission, and 0 for the other rows, although those starts are
        // refused too.
        int32_t failure;
        std::string text; // the message 72 it posts, "" for none
    };
    auto with = [](const char* path, int32_t trackMode, uint8_t dogfight, int32_t networkMode = 0) {
        SMissionStartRecord r = record(path);
        r.trackMode = trackMode;
        r.dogfight = dogfight;
        r.networkMode = networkMode;
        return r;
    };
    // In the row with the missing played mission, the path in the message is built from the
    // track's name and the mission the track reports, giving track/gone.mission. The mission named
    // in the start record exists and does not appear in it.
    const SCase cases[] = {
        {"unreadable track", with("Missions/first.mis", 2, 0), false, "first.mis", 0, ""},
        {"missing mission", with("Missions/none.mission", 1, 0), true, "", 0,
         "Mission Missions/none.mission not opened: Missions/none.mission: cannot open file\n"},
        {"played mission missing", with("Missions/first.mis", 3, 0), true, "gone.mission", 1,
         "Mission track/gone.mission not opened: track/gone.mission: cannot open file\n"},
        {"dogfight in a single mission", with("Missions/first.mis", 1, 1), true, "", 2, ""},
        {"broken mission file", with("Missions/broken.mission", 1, 0), true, "", 0,
         "Mission Missions/broken.mission not opened: Missions/broken.mission:3: unknown object class 'Spaceship'\n"},
        // A placed object that could not be made would be left out.
        {"an object's configuration that does not read", with("Missions/badobject.mission", 1, 0), true, "", 0,
         "Mission Missions/badobject.mission not opened: Configs/BrokenBody.txt:2: unterminated string\n"},
        {"an object's configuration that is not there", with("Missions/noobject.mission", 1, 0), true, "", 0,
         "Mission Missions/noobject.mission not opened: Configs/Nothing.txt: cannot open file\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new thread for every row keeps a failure code or a posted message from reaching the
        // next one.
        CRegistryThread thread;
        thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &track);
        thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, &cameraRecord);
        thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, &cameraPlayback);
        // Set before the start, which is when the recorder is asked.
        track.readable = c.trackReadable;
        track.missionName = c.trackMission;
        EXPECT_EQ(start(thread, c.record), 0u);
        EXPECT_EQ(thread.getMissionFailure(), c.failure);
        EXPECT_FALSE(track.isOpen());
        EXPECT_FALSE(cameraRecord.isOpen());
        EXPECT_FALSE(cameraPlayback.isOpen());
        EXPECT_EQ(thread.getMissionManager(), nullptr);
        EXPECT_EQ(thread.getFactory(), nullptr);
        EXPECT_EQ(thread.getObjectCount(), 0u);
        // Messages of kind 72 are joined and others ignored, so a message posted twice would
        // differ from the expected text just as a missing one would.
        std::string posted;
        for (const auto& [kind, text] : takeTexts(thread))
            if (kind == 72)
                posted += text;
        EXPECT_EQ(posted, c.text);
        // The code stays readable after the failed start until it is reset here.
        thread.resetMissionFailure();
        EXPECT_EQ(thread.getMissionFailure(), 0);
    }
}

TEST_F(MissionStartTest, APlaybackOpensThePlayedMissionAndItsCameraTracksWithoutAMissionObject)
{
    CFakeRecorder track("track");
    CFakeRecorder cameraRecord("record");
    CFakeRecorder cameraPlayback("playback");
    CFakeCameras cameras;
    CRegistryThread thread;
    thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &track);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, &cameraRecord);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, &cameraPlayback);
    thread.setCameraManager(&cameras);
    // The played mission is looked for in a folder named after the track, in lower case and
    // without its extension: Records\Flight.trk leads to records/flight.
    std::filesystem::create_directories("records/flight");
    std::filesystem::copy_file("Missions/world.mission", "records/flight/world.mission");
    track.missionName = "world.mission";
    // Deliberately names another mission than the track does, so the check of the manager's file
    // shows that the track's mission wins.
    SMissionStartRecord played = record("Missions/Quiet.mission");
    std::strcpy(played.trackPath, "Records\\Flight.trk");
    played.trackMode = 3;
    ASSERT_EQ(start(thread, played), 1u);
    // The track itself is opened by the path exactly as given; the lower-case form is used for the
    // folder beside it.
    EXPECT_EQ(track.opened, std::vector<std::string>{"read Records\\Flight.trk"});
    EXPECT_EQ(thread.getMissionManager()->getMissionFile(), "records/flight/world.mission");
    EXPECT_EQ(cameraPlayback.opened, std::vector<std::string>{"read records/flight/camera.tc"});
    // The new camera recording goes to a file of its own, because camera.tc in the same folder is
    // being read at the same time.
    EXPECT_EQ(cameraRecord.opened, std::vector<std::string>{"write records/flight/camera.tmp"});
    EXPECT_EQ(thread.getMissionObject(), nullptr);
    EXPECT_EQ(thread.getGameChat(), nullptr);
    EXPECT_NE(thread.getBatchFactory(), nullptr);
    EXPECT_EQ(cameras.inits, std::vector<int32_t>{11});
    const SSimulationSettings& settings = thread.getSimulationSettings();
    // Switches that have to be on during a playback; switch 4, checked after the loop, has to be
    // off.
    for (int on : {0, 3, 27, 28, 29})
        EXPECT_EQ(settings.switches[on], 1) << on;
    EXPECT_EQ(settings.switches[4], 0);
    thread.stopMission();
    EXPECT_FALSE(track.isOpen());
    EXPECT_FALSE(cameraRecord.isOpen());
    EXPECT_FALSE(cameraPlayback.isOpen());
}

TEST_F(MissionStartTest, ClientsGetNoMissionObjectAndDogfightsTakeTheirOwnMission)
{
    {
        // The inner scope destroys the client before the server's thread is made.
        CRegistryThread client;
        SMissionStartRecord joined = record("Missions/first.mis");
        joined.networkMode = CSimulationThread::NET_CLIENT;
        ASSERT_EQ(start(client, joined), 1u);
        EXPECT_EQ(client.getMissionObject(), nullptr);
        // Unlike a playback, which also runs without a mission object but does have a batch
        // factory.
        EXPECT_EQ(client.getBatchFactory(), nullptr);
        EXPECT_EQ(client.getNetworkMode(), CSimulationThread::NET_CLIENT);
    }
    CRegistryThread server;
    SMissionStartRecord arena = record("Missions/arena.mission");
    // The same flag is refused with failure 2 in a single mission; together with the server mode
    // it is accepted.
    arena.dogfight = 1;
    arena.networkMode = CSimulationThread::NET_SERVER;
    ASSERT_EQ(start(server, arena), 1u);
    ASSERT_NE(server.getMissionObject(), nullptr);
    EXPECT_STREQ(server.getMissionObject()->getName().c_str(), "DFMission");
    EXPECT_NE(server.getGameChat(), nullptr);
    EXPECT_EQ(server.getMissionDescription().type, MissionManagerSpace::MISSION_DOGFIGHT);
}

TEST_F(MissionStartTest, AServerWritesItsChatLogWhenTheSettingAsks)
{
    CSettingsScope settings;
    // Both settings are written before the start, since the log is opened in the course of it.
    CCommonRecord<int>("system\\chatlog", 0).setValue(1);
    CCommonRecord<std::string>("system\\chatlog_folder", "").setValue("logs/");
    CRegistryThread server;
    SMissionStartRecord hosted = record("Missions/arena.mission");
    hosted.networkMode = CSimulationThread::NET_SERVER;
    ASSERT_EQ(start(server, hosted), 1u);
    auto* chat = dynamic_cast<CTestChat*>(server.getGameChat());
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(chat->logs.size(), 1u);
    const std::string& name = chat->logs[0];
    // The name is the folder from the settings, the moment in brackets and the mission's file name
    // without folder and extension. The moment is matched by its shape because the real clock
    // supplies it.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(logs/\(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\)arena\.chatlog)"))) << name;
    EXPECT_TRUE(std::filesystem::is_directory("logs"));

    // Single player writes none.
    CRegistryThread single;
    // The chat log setting is still on here, so it is the network mode that makes the difference.
    ASSERT_EQ(start(single, record("Missions/arena.mission")), 1u);
    EXPECT_TRUE(dynamic_cast<CTestChat*>(single.getGameChat())->logs.empty());
}

TEST(MissionNames, TracksChatLogsAndTheTrackLimitFollowTheirRules)
{
    // The name is cut at the first dot of the whole path, so a.b/track with 3 becomes a03.trk. The
    // number is padded to two digits but not shortened: 123 stays 123.
    struct STrack
    {
        const char* path;
        int32_t counter;
        const char* name;
    } tracks[] = {
        {"track.trk", 0, "track00.trk"},     {"track.trk", 9, "track09.trk"},
        {"track.trk", 10, "track10.trk"},    {"rec", 2, "rec02.trk"},
        {"a.b/track", 3, "a03.trk"},         {"", 123, "123.trk"},
    };
    for (const STrack& t : tracks)
        EXPECT_EQ(CSimulationThread::recordedTrackName(t.path, t.counter), t.name) << t.path << " " << t.counter;

    // A fixed moment, so that the whole name can be compared, unlike in the server's test.
    const std::tm when = chatLogMoment();
    // The folder is put in front as it is, with its own separator. The mission loses its folders
    // and extension but keeps its capitals.
    EXPECT_EQ(CSimulationThread::chatLogName("logs\\", "Missions\\Dogfight\\Arena.mission", when),
              "logs\\(2021-03-02_14-05-09)Arena.chatlog");
    EXPECT_EQ(CSimulationThread::chatLogName("", "plain", when), "(2021-03-02_14-05-09)plain.chatlog");

    // Here the last dot counts, not the first as in the recorded names: My.Flight.trk gives
    // my.flight. Backslashes become slashes and the track's part becomes lower case.
    EXPECT_EQ(CSimulationThread::playedMissionPath("Tracks\\My.Flight.trk", "m.mission"), "tracks/my.flight/m.mission");
    EXPECT_EQ(CSimulationThread::playedMissionPath("notrack", "m.mission"), "notrack/m.mission");

    // The cap is 30 percent of the free space, at most 2000 and never below 0: 5000 gives 1500,
    // 10000 would give 3000 and is held at 2000, and -5 gives 0.
    for (auto [free, cap] : std::vector<std::pair<int64_t, int32_t>>{{5000, 1500}, {1000, 300}, {10000, 2000}, {0, 0}, {-5, 0}})
        EXPECT_EQ(CSimulationThread::trackSizeCap(free), cap) << free;
}

TEST_F(MissionStartTest, RecordingsAreNumberedAndNeverOverwriteAnEarlierTrack)
{
    CFakeRecorder track("track");
    CFakeRecorder camera("camera");
    CRegistryThread thread; // after its neighbours: it may still reach them when it goes
    thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &track);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, &camera);
    SMissionStartRecord recorded = record("Missions/first.mis");
    // Zero asks for the limit to be derived from the disk, which is checked after the first
    // recording has begun.
    recorded.trackSizeLimit = 0;
    ASSERT_EQ(start(thread, recorded), 1u);

    thread.toggleTrackRecording();
    EXPECT_TRUE(track.isRecording());
    EXPECT_TRUE(camera.isRecording());
    // The counter holds the next number to try: the first recording took 0 and left 1. Closing it
    // below does not move the counter.
    EXPECT_EQ(thread.getRecordedCounter(), 1);
    // The mission's queued messages go: the track starts from a full state.
    ASSERT_NE(dynamic_cast<CWorldMission*>(thread.getMissionObject()), nullptr);
    EXPECT_EQ(static_cast<CWorldMission*>(thread.getMissionObject())->drops, 1);
    // A limit below 1 becomes what the free space allows.
    EXPECT_EQ(thread.getMissionStartRecord().trackSizeLimit, CSimulationThread::trackSizeCap([] {
                  std::error_code error;
                  return static_cast<int64_t>(std::filesystem::space(".", error).available / 1048576);
              }()));
    thread.toggleTrackRecording();
    EXPECT_FALSE(track.isOpen());
    EXPECT_FALSE(camera.isOpen());
    EXPECT_EQ(thread.getRecordedCounter(), 1);

    // An earlier recording's file is skipped.
    std::ofstream("track01.trk") << "kept";
    std::ofstream("track02.trk") << "kept";
    thread.toggleTrackRecording();
    EXPECT_EQ(thread.getRecordedCounter(), 4);
    EXPECT_EQ(track.opened, (std::vector<std::string>{"write track00.trk", "write track03.trk"}));
    // The camera's track goes into a folder that carries the numbered name, so the two recordings
    // of one take stay together.
    EXPECT_EQ(camera.opened, (std::vector<std::string>{"write track00/camera.tc", "write track03/camera.tc"}));

    // A stop closes the recording; the next mission counts from 0 again.
    thread.stopMission();
    EXPECT_FALSE(track.isOpen());
    EXPECT_FALSE(camera.isOpen());
    ASSERT_EQ(start(thread, record("Missions/first.mis")), 1u);
    EXPECT_EQ(thread.getRecordedCounter(), 0);
    thread.toggleTrackRecording();
    EXPECT_EQ(track.opened.back(), "write track00.trk");

    // Only a mission that allows recording records; a playback does not.
    thread.toggleTrackRecording();
    // The toggle just above ended the running recording, so the playback starts with the recorders
    // closed.
    SMissionStartRecord played = record("Missions/first.mis");
    played.trackMode = 2;
    track.missionName = "first.mis";
    std::filesystem::create_directories("track");
    // Without this copy the start would be refused, as the played mission is sought in the folder
    // named after the track.
    std::filesystem::copy_file("Missions/first.mis", "track/first.mis");
    ASSERT_EQ(start(thread, played), 1u);
    // Counted after the start, because the playback itself opens the track for reading.
    const size_t opened = track.opened.size();
    thread.toggleTrackRecording();
    EXPECT_EQ(track.opened.size(), opened);
}

TEST_F(MissionStartTest, StopRestoresTheSoundAndTheNormalSpeed)
{
    SoundEngine::ISoundManager sound;
    CRegistryThread thread;
    thread.setSoundManager(&sound);
    ASSERT_EQ(start(thread, record("Missions/first.mis")), 1u);
    // This and the next three lines move the values away from what the stop has to bring back, so
    // that a value left alone would be noticed.
    thread.setTimeScale(0.04, true);
    sound.setTimeFactor(4.0f);
    sound.setOutputEnabled(false);
    sound.setCategoryVolume("allsounds/all_no_pilot", 0.25f);
    thread.stopMission();
    EXPECT_FLOAT_EQ(sound.getTimeFactor(), 1.0f);
    EXPECT_TRUE(sound.isOutputEnabled());
    EXPECT_FLOAT_EQ(sound.getCategoryVolume("allsounds/all_no_pilot"), 1.0f);
    // The constant goes through float on purpose: 0.02f widened to double differs from 0.02 by
    // about 4.5e-10, far more than this comparison tolerates.
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), static_cast<double>(0.02f));
}

// On the started thread: requests from the test, the world stepped by the
// thread itself on the manual clock.
TEST_F(MissionStartTest, StartAndStopInALoopLeaveNoObjectsNorThreads)
{
    // Linux keeps at most 15 characters of a thread's name, so the full name would not match. The
    // count taken beforehand allows for threads that are already there.
    const int before = countThreadsNamed(std::string(CSimulationThread::kThreadName).substr(0, 15));
    CSimulationThread thread;
    thread.init(nullptr, 1.5f);
    thread.requestSuspend(); // a pass of the running thread: its pool is there
    const size_t workers = thread.getWorkerCount();
    EXPECT_GT(workers, 0u);
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE(round);
        SMissionStartRecord start = record(round % 2 ? "Missions/world.mission" : "Missions/Quiet.mission");
        ASSERT_TRUE(thread.requestStartMission(&start));
        thread.requestResume();
        // The clock moves only when told to, so without this the wait for tick 5 would run out.
        m_clock.advance(100);
        EXPECT_TRUE(test_support::eventually([&] { return thread.getTickCount() >= 5; },
                                             [&] { return "tick " + std::to_string(thread.getTickCount()); }));
        // The thread is halted before the objects are counted, so that no step runs during the
        // checks.
        thread.requestSuspend();
        // The test world's five, or the shipped mission's, and the robot camera operator.
        EXPECT_EQ(thread.getObjectCount(), round % 2 ? 6u : 26u);
        thread.requestStopMission();
        EXPECT_EQ(thread.getObjectCount(), 0u);
        EXPECT_EQ(thread.getFactory(), nullptr);
        EXPECT_EQ(thread.getMissionManager(), nullptr);
        // The pool belongs to the thread and outlives the missions: it must neither grow nor
        // shrink from round to round.
        EXPECT_EQ(thread.getWorkerCount(), workers);
    }
    thread.uninit();
    // An ended thread may stay visible to the system for a moment, so the count is waited for and
    // then compared with the one from the beginning.
    EXPECT_EQ(waitForThreadsNamed(std::string(CSimulationThread::kThreadName).substr(0, 15), before), before);
}
