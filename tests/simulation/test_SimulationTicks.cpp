// The running state on the manual clock: the thread is not started, the test
// runs its passes (stepCommand) and advances the clock by 1 ms between them,
// as the thread's own 1 ms sleep would.
#include "simulation/SimulationThread.h"

#include "FakeMission.h"
#include "SimulationTestSupport.h"

#include "objects/TypeCodes.h"

#include "platform/net/NetLoopback.h"
#include "platform/sound/Sound.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
// Makes a player record with just the client index set; the other members keep what the record's
// own construction gives them.
SPlayerRecord player(int32_t clientIndex)
{
    SPlayerRecord p;
    p.clientIndex = clientIndex;
    return p;
}

using SimulationTicksTest = SimulationClockTest;
} // namespace

TEST_F(SimulationTicksTest, OneSecondOfRealTimeRunsFiftyStepsEachFollowedBySound)
{
    SoundEngine::ISoundManager sound;
    CProbeThread thread;
    thread.setSoundManager(&sound);
    thread.setPausingAllowed(false);
    startRunning(thread);
    // Single player: the output waits for the first resume from pause.
    EXPECT_FALSE(sound.isOutputEnabled());
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), static_cast<double>(0.02f));
    // 1000 passes of 1 ms at one step in 20 ms give 50 steps, and one sound update with each.
    runPasses(thread, 1000);
    EXPECT_EQ(thread.getTickCount(), 50u);
    EXPECT_EQ(sound.getUpdateCount(), 50);
    // The single-precision step is slightly below 0.02, so fifty of them add up to just under 1
    // and an exact comparison would fail.
    EXPECT_NEAR(thread.getCurrentTime(), 1.0, 1e-5);
    EXPECT_FLOAT_EQ(sound.getCategoryVolume("allsounds/all_no_pilot"), 1.0f);
    EXPECT_FLOAT_EQ(sound.getCategoryVolume("allsounds/cockpit_fx"), 0.0f);
    // Between two due steps a pass does nothing.
    m_clock.advance(19);
    // runTicks reports whether a step ran. The passes above ended on a step, so the next one is
    // due 20 ms later: 19 ms are too early and one more brings it.
    EXPECT_FALSE(thread.runTicks());
    m_clock.advance(1);
    EXPECT_TRUE(thread.runTicks());
    EXPECT_EQ(thread.getTickCount(), 51u);
}

TEST_F(SimulationTicksTest, IdleSoundAdvancesOnceForEveryFiftiethOfASecond)
{
    SoundEngine::ISoundManager sound;
    CProbeThread thread;
    thread.setSoundManager(&sound);
    runPasses(thread, 1);
    // Taken after a first pass, so that an update made by that pass is not counted among the 50
    // that the following second must bring.
    const int32_t first = sound.getUpdateCount();
    runPasses(thread, 1000);
    EXPECT_EQ(sound.getUpdateCount(), first + 50);
    EXPECT_NEAR(sound.getUpdatedTime(), (first + 50) * 0.02, 1e-4);
    EXPECT_EQ(thread.getTickCount(), 0u); // idle: the world does not step
}

TEST_F(SimulationTicksTest, HeldTimeIsCaughtUpOneStepPerPass)
{
    CProbeThread thread;
    thread.setPausingAllowed(false);
    startRunning(thread);
    runPasses(thread, 100);
    const uint32_t before = thread.getTickCount();
    // 100 ms at 20 ms a step.
    EXPECT_EQ(before, 5u);

    // A 2 s hold: the thread parks idle, then its running word comes back.
    thread.storeCommand(CMD_HOLD);
    thread.stepCommand();
    EXPECT_EQ(thread.getCommand(), CMD_IDLE);
    // The clock jumps without a pass, so 100 steps are owed when the running word returns (2000 /
    // 20).
    m_clock.advance(2000);
    thread.storeCommand(CMD_RUNNING);
    for (int pass = 0; pass < 100; ++pass)
    {
        thread.stepCommand(); // no clock advance: only the held time is due
        // Each pass pays back exactly one owed step: pass 0 reaches tick 6, pass 99 tick 105. A
        // burst of several steps in one pass would fail at once.
        ASSERT_EQ(thread.getTickCount(), before + pass + 1) << pass;
    }
    // The debt is paid and the clock has not moved, so one more pass must add nothing.
    thread.stepCommand();
    EXPECT_EQ(thread.getTickCount(), before + 100);
}

TEST_F(SimulationTicksTest, SinglePlayerPausesOnceAtTick125AndTheSoundFollowsRealTimeWhilePaused)
{
    SoundEngine::ISoundManager sound;
    CProbeThread thread;
    thread.setSoundManager(&sound);
    startRunning(thread);
    // 125 steps of 20 ms take 2500 passes; the extra one lets the thread go past the tick at which
    // it pauses.
    runPasses(thread, 125 * 20 + 1);
    EXPECT_EQ(thread.getTickCount(), 125u);
    EXPECT_TRUE(thread.isPaused());
    EXPECT_FALSE(sound.isOutputEnabled());
    // Paused: the due steps are counted, none runs; the sound goes on.
    const int32_t counted = thread.getCatchUpCount();
    const int32_t sounds = sound.getUpdateCount();
    runPasses(thread, 1000);
    EXPECT_EQ(thread.getTickCount(), 125u);
    // One second of pause is 50 due steps. They are counted although the world stands still, which
    // keeps them from being owed on resuming.
    EXPECT_EQ(thread.getCatchUpCount(), counted + 50);
    EXPECT_EQ(sound.getUpdateCount(), sounds + 50);

    // Resuming goes on at the normal rate: the paused time is not replayed.
    thread.setPaused(false);
    EXPECT_FALSE(thread.isPaused());
    // This first resume is what turns the sound output on in single player; until now it has been
    // off since the start.
    EXPECT_TRUE(sound.isOutputEnabled());
    runPasses(thread, 200);
    // 200 ms give 10 steps, 125 + 10. Had the 50 paused steps been replayed one in each pass, the
    // count would be 185.
    EXPECT_EQ(thread.getTickCount(), 135u);
    // The single-player pause comes once only.
    runPasses(thread, 2000);
    // Another 100 steps have run, to tick 235, without a second pause.
    EXPECT_FALSE(thread.isPaused());

    // Pausing is refused once not allowed; resuming always works.
    thread.setPausingAllowed(false);
    thread.setPaused(true);
    EXPECT_FALSE(thread.isPaused());
}

TEST_F(SimulationTicksTest, ANetworkGameNeverPausesItself)
{
    CNetLoopback medium;
    CProbeThread thread;
    thread.setNetworkPeer(medium.addPeer(0), CSimulationThread::NET_SERVER);
    startRunning(thread);
    runPasses(thread, 3000);
    // 3000 / 20 = 150 steps, well past the tick 125 at which a single-player game stops.
    EXPECT_EQ(thread.getTickCount(), 150u);
    EXPECT_FALSE(thread.isPaused());
}

TEST_F(SimulationTicksTest, StepPeriodStaysWithinTheSpeedLimits)
{
    const double step = static_cast<double>(0.02f);
    // Speed is the normal step divided by the period, so a higher speed means a shorter period.
    // The top speed is the lower of the highest limit and a cap, 8 for a normal game and 16 for a
    // dedicated server. With a limit of 4, asking for step / 8 gives step / 4.
    struct SCase
    {
        const char* name;
        bool dedicated;
        float highest;
        double asked;
        double period;
    } cases[] = {
        {"double speed", false, 16.0f, step / 2, step / 2},
        {"eight times", false, 16.0f, step / 8, step / 8},
        {"sixteen times is cut to eight", false, 16.0f, step / 16, step / 8},
        {"sixteen times on a dedicated server", true, 16.0f, step / 16, step / 16},
        {"thirty-two times on a dedicated server", true, 16.0f, step / 32, step / 16},
        {"slowest", false, 16.0f, step * 32, step * 32},
        {"slower than the slowest", false, 16.0f, step * 64, step * 32},
        {"above a highest limit of 4", false, 4.0f, step / 8, step / 4},
        {"highest limit 8 at eight times", false, 8.0f, step / 8, step / 8},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new thread for each case, so no limit or period carries over from the one before.
        CProbeThread thread;
        thread.setDedicatedServer(c.dedicated);
        // 0.03125 is 1/32, the slowest speed, so the period cannot grow beyond 32 normal steps,
        // about 0.64 s.
        thread.setSpeedLimits(c.highest, 0.03125f);
        thread.setTimeScale(c.asked, false);
        EXPECT_DOUBLE_EQ(thread.getStepPeriod(), c.period);
    }
}

TEST_F(SimulationTicksTest, SlowMotionStepsAtItsPeriodWhileTheSoundKeepsRealTime)
{
    SoundEngine::ISoundManager sound;
    CProbeThread thread;
    thread.setSoundManager(&sound);
    startRunning(thread);
    const int32_t changes = thread.getPeriodChanges();
    thread.setTimeScale(0.04, true);
    // The counter tells a real change of period from a repeated one: asking for 0.04 again below
    // must leave it as it is.
    EXPECT_EQ(thread.getPeriodChanges(), changes + 1);
    thread.setTimeScale(0.04, false); // unchanged: no rebase
    EXPECT_EQ(thread.getPeriodChanges(), changes + 1);
    // The factor is the new period over the normal one, 0.04 / 0.02.
    EXPECT_FLOAT_EQ(sound.getTimeFactor(), 2.0f);
    thread.setPausingAllowed(false);
    runPasses(thread, 1);
    const int32_t sounds = sound.getUpdateCount();
    runPasses(thread, 1000);
    // Steps are now 40 ms apart, so 1000 ms hold 25 of them, while the sound still makes its 50
    // updates.
    EXPECT_EQ(thread.getTickCount(), 25u);
    EXPECT_EQ(sound.getUpdateCount(), sounds + 50);

    // Forbidding the time controls returns to normal speed.
    thread.setTimeControlAllowed(false);
    EXPECT_FALSE(thread.isTimeControlAllowed());
    EXPECT_DOUBLE_EQ(thread.getStepPeriod(), static_cast<double>(0.02f));
    runPasses(thread, 1000);
    // 25 + 50: the second after the return to normal speed has its full number of steps again.
    EXPECT_EQ(thread.getTickCount(), 75u);
}

// On the started thread and the system clock.
TEST_F(SimulationFolderTest, PrepareRunningStartsTheMissionCraftAndValuesGoToTheMission)
{
    CSimulationThread thread;
    // Declared after the thread and so destroyed before it. The thread holds a plain pointer to
    // it, which the mission stop below clears while the object still exists.
    CFakeMission mission;
    thread.init(nullptr, 1.0f);
    SMissionStartRecord record;
    std::strcpy(record.missionPath, "Missions/first.mis");
    ASSERT_TRUE(thread.requestStartMission(&record));
    thread.setMission(&mission); // the thread is idle: it reads it only in a request
    EXPECT_EQ(thread.getMission(), &mission);
    thread.requestResume();
    // The resume passes through the prepare step, which starts the mission's craft once before the
    // word becomes CMD_RUNNING.
    EXPECT_EQ(mission.starts, 1);
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);

    thread.requestSetMissionValue(4711);
    EXPECT_EQ(mission.media, std::vector<int32_t>{4711});
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING); // restored
    EXPECT_EQ(thread.getArgumentSize(), 0u);

    // The mission object goes with the mission.
    thread.requestSuspend();
    thread.requestStopMission();
    EXPECT_EQ(thread.getMission(), nullptr);
    thread.requestSetMissionValue(5);
    // With no mission object left the value goes nowhere, and the list still holds only 4711.
    EXPECT_EQ(mission.media.size(), 1u);
    thread.uninit();
}

TEST_F(SimulationTicksTest, MissionPlayersAreReadOnlyFromTheLobbyToTheStartedMission)
{
    CProbeThread thread;
    CFakeMission mission;
    mission.players = {player(3), player(0)};
    mission.slots = {fakeSlot(-1, 10), fakeSlot(0, 11), fakeSlot(1, 12), fakeSlot(5, 13)};
    SLobbyRecord lobby;
    std::vector<SPlayerRecord> players;
    EXPECT_FALSE(thread.requestMissionPlayers(&lobby, &players)); // no mission object
    thread.setMission(&mission);
    for (int32_t state = GMS_IDLE; state <= GMS_SHUTDOWN; ++state)
    {
        SCOPED_TRACE(state);
        mission.state = state;
        // 99 is a marker: it is still there after a refused request, which shows that the caller's
        // record was left untouched.
        lobby.slotCount = 99;
        players.clear();
        const bool served = state >= GMS_LOBBY && state <= GMS_STARTED;
        EXPECT_EQ(thread.requestMissionPlayers(&lobby, &players), served);
        EXPECT_EQ(players.size(), served ? 2u : 0u);
        EXPECT_EQ(lobby.slotCount, served ? 4 : 99);
        if (served)
        {
            EXPECT_EQ(lobby.state, state);
            // Slot 2 was made as fakeSlot(1, 12): held by player 1, with object id 12 and entity
            // id 1012.
            EXPECT_EQ(lobby.slots[2].playerIndex, 1);
            EXPECT_EQ(lobby.slots[2].missionObjectId, 12);
            EXPECT_EQ(lobby.slots[2].entityId, 1012);
        }
    }
    // fillLobbyRecord itself clears the count outside those states.
    mission.state = GMS_REPORT;
    lobby.slotCount = 7;
    thread.fillLobbyRecord(lobby);
    // Unlike the refused request above, a direct call overwrites the old count, here 7, with 0.
    EXPECT_EQ(lobby.slotCount, 0);
}

TEST_F(SimulationTicksTest, OwnPlayerSlotIsTheFirstSlotHeldByTheOwnClientIndex)
{
    CProbeThread thread;
    CFakeMission mission;
    // A slot names a player by place in this list, and the player names the client. Slot 0 has no
    // player and slot 1 points past the end of the list. Slot 2 holds player 1, client 0. Slots 3
    // and 4 hold players 0 and 2, both client 3, so client 3 gets the first of them, slot 3.
    // Client 5 has none and gets -1. An index of 0x0403 finds the same slot as 3: only the low
    // byte counts.
    mission.players = {player(3), player(0), player(3)};
    mission.slots = {fakeSlot(-1, 10), fakeSlot(7, 11), fakeSlot(1, 12), fakeSlot(0, 13), fakeSlot(2, 14)};
    int32_t own = 99;
    thread.requestOwnPlayerSlot(&own);
    EXPECT_EQ(own, -1); // no mission object
    thread.setMission(&mission);
    const struct
    {
        int16_t index;
        int32_t slot;
    } cases[] = {{0, 2}, {3, 3}, {5, -1}, {static_cast<int16_t>(0x0403), 3}};
    for (const auto& c : cases)
    {
        CNetIndex index(c.index);
        CGNetIndex::sm_p = &index;
        thread.requestOwnPlayerSlot(&own);
        EXPECT_EQ(own, c.slot) << c.index;
    }
}

TEST_F(SimulationTicksTest, ServerSettingsAreAssignedWhole)
{
    CProbeThread thread;
    EXPECT_EQ(thread.getServerSettings().tdmRoundTime, 3600);
    EXPECT_EQ(thread.getServerSettings().quorumSize, 2);
    SServerSettings settings;
    settings.serverName = "Dawn patrol";
    settings.password = "kite";
    settings.maxClientPing = 250;
    thread.requestServerSettings(settings);
    EXPECT_EQ(thread.getServerSettings().serverName, "Dawn patrol");
    EXPECT_EQ(thread.getServerSettings().password, "kite");
    EXPECT_EQ(thread.getServerSettings().maxClientPing, 250);
    // The settings are stored with the command word left idle, so this request needs no later
    // resume.
    EXPECT_EQ(thread.getCommand(), CMD_IDLE);
}

TEST(SimulationThreadQueries, TargetCategoriesGroupAerostatsAmmunitionAndVehicles)
{
    // Each pair is tried in both orders, as the answer must not depend on which object comes
    // first. Neighbouring kinds may still differ: an aerostat goes with planes but an airship does
    // not, and a vehicle's turret is not in the vehicle's own category.
    const struct
    {
        int32_t a, b;
        bool same;
    } cases[] = {
        {GOT_AEROSTAT, GOT_PLANE, true},       {GOT_ROCKET, GOT_AMMO, true},
        {GOT_CARGO_CONTAINER, GOT_DROP_FUEL_TANK, true}, {GOT_TANK, GOT_SHIP, true},
        {GOT_SUBMARINE, GOT_PHYS_PLATFORM, true}, {GOT_STATIC_VEHICLE, GOT_VEHICLE, true},
        {GOT_PLANE, GOT_VEHICLE, false},        {GOT_AIRSHIP, GOT_PLANE, false},
        {GOT_BOT, GOT_BOT, true},               {GOT_ROCKET, GOT_PLANE, false},
        {GOT_VEHICLE_TURRET, GOT_VEHICLE, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CSimulationThread::isSameTargetCategory(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(CSimulationThread::isSameTargetCategory(c.b, c.a), c.same) << c.b << " " << c.a;
    }
    // A null object is answered with false, so callers may pass one.
    EXPECT_FALSE(CSimulationThread::isFreeProjectile(nullptr));
}
