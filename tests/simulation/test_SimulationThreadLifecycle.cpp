/*
 * Runs a CSimulationThread through its whole life: init starts the loop, request calls drive it,
 * and uninit or the destructor ends it. The tests hand over a request and then read back the
 * command word, the result word and the argument size that the exchange leaves behind. An answered
 * request also proves that the loop is running, so checks on what start-up has set come after one.
 * Thread counts by name, timer requests and the execution state belong to the whole process, so a
 * thread left over from one test would upset the counts of the next.
 */
#include "simulation/SimulationThread.h"

#include "SimulationTestSupport.h"
#include "tests/support/ThreadCount.h"
#include "tests/support/Wait.h"

#include "platform/common/Processors.h"
#include "platform/sound/Sound.h"
#include "platform/win/ThreadControl.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

using namespace SimulationSystem;

namespace
{
// The system keeps 15 characters of a thread name.
const std::string kSystemName = std::string(CSimulationThread::kThreadName).substr(0, 15);

} // namespace

TEST(SimulationThreadLifecycle, StartsOnceUnderItsNamePrefixAndEndsLeavingNothingRunning)
{
    // A thread left by an earlier test would make the later count of 1 meaningless, so the test
    // stops here if the count does not fall to 0.
    ASSERT_EQ(waitForThreadsNamed(kSystemName, 0), 0);
    {
        CSimulationThread thread;
        EXPECT_FALSE(thread.isStarted());
        // The object keeps all 16 characters of its name, while the system's copy is cut to 15.
        // That is why the counts below search for kSystemName and not for this string.
        EXPECT_EQ(thread.getThreadName(), "SimulationThread");
        EXPECT_TRUE(thread.init(nullptr, 1.5f));
        EXPECT_TRUE(thread.init(nullptr, 1.5f)); // a second init starts nothing more
        EXPECT_TRUE(thread.isStarted());
        EXPECT_FLOAT_EQ(thread.getAspectRatio(), 1.5f);
        // Once a request is answered the loop runs and has named itself.
        EXPECT_TRUE(thread.requestDisconnectClient());
        EXPECT_EQ(waitForThreadsNamed(kSystemName, 1), 1); // its workers take their own names as they start
        EXPECT_EQ(thread.getThreadName(), "SimulationThread");

        EXPECT_TRUE(thread.uninit());
        EXPECT_FALSE(thread.isStarted());
        EXPECT_FALSE(thread.isActive());
        // CMD_END stays in the command word after the thread has gone. The next init therefore has
        // to replace it, which is checked below.
        EXPECT_EQ(thread.getCommand(), CMD_END);
        EXPECT_EQ(waitForThreadsNamed(kSystemName, 0), 0);

        // init after uninit starts it again; the destructor ends it.
        thread.init(nullptr, 1.0f);
        // No request has been made since init, so it is init itself that has put the word back
        // from CMD_END to CMD_IDLE.
        EXPECT_EQ(thread.getCommand(), CMD_IDLE);
        EXPECT_TRUE(thread.requestDisconnectClient());
        EXPECT_EQ(waitForThreadsNamed(kSystemName, 1), 1); // its workers take their own names as they start
    }
    // The block ended without an uninit, so this count shows that the destructor alone ends a
    // started thread.
    EXPECT_EQ(waitForThreadsNamed(kSystemName, 0), 0);
}

TEST(SimulationThreadLifecycle, StartUpHoldsTheTimerAndTheWakeStateAndShutdownLeavesNothingRunning)
{
    // The count covers the whole process and need not be zero here, so the checks below compare
    // with this starting value.
    const int32_t timerRequests = win::getTimerPeriodRequests();
    ASSERT_EQ(win::getExecutionState(), ES_CONTINUOUS);
    // Declared outside the inner block so that it outlives the thread, which still holds an object
    // in it until its destructor has run.
    SoundEngine::ISoundManager sound;
    // A handle made from a plain number, with no window behind it. The test only compares it,
    // first in the thread and after init in the sound manager.
    HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(0x2a));
    {
        CSimulationThread thread(window, false, false);
        EXPECT_EQ(thread.getWindow(), window);
        EXPECT_FALSE(thread.isHeadless());
        // Before the first init the period is the marker -1; a usable step period appears only
        // with start-up.
        EXPECT_DOUBLE_EQ(thread.getStepPeriod(), -1.0);
        thread.init(&sound, 1.25f);
        EXPECT_TRUE(thread.requestDisconnectClient()); // the loop runs
        EXPECT_EQ(win::getExecutionState(), ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
        EXPECT_EQ(win::getTimerPeriodRequests(), timerRequests + 1);
        // 0.02f widened to double is about 0.0199999996. EXPECT_DOUBLE_EQ allows only four units
        // in the last place, so comparing with the double 0.02 would fail.
        EXPECT_DOUBLE_EQ(thread.getStepPeriod(), static_cast<double>(0.02f));
        EXPECT_EQ(sound.getWindow(), window);
        // One worker for each processor, at most 16: a machine with 4 processors gets 4 workers,
        // one with 32 gets 16.
        const size_t workers = static_cast<size_t>(std::min(16, pfGetProcCount()));
        EXPECT_EQ(thread.getWorkerCount(), workers);
        EXPECT_EQ(waitForThreadsNamed("CParForJob", static_cast<int>(workers)), static_cast<int>(workers));

        // A second init starts nothing more.
        thread.init(&sound, 1.25f);
        // Start-up and shutdown must balance. A second init that raised the timer count again
        // would leave one request over after the single uninit below.
        EXPECT_EQ(win::getTimerPeriodRequests(), timerRequests + 1);
        EXPECT_EQ(waitForThreadsNamed(kSystemName, 1), 1); // its workers take their own names as they start

        thread.uninit();
        EXPECT_EQ(win::getExecutionState(), ES_CONTINUOUS);
        EXPECT_EQ(win::getTimerPeriodRequests(), timerRequests);
        EXPECT_EQ(thread.getWorkerCount(), 0u);
        EXPECT_EQ(waitForThreadsNamed("CParForJob", 0), 0);
        EXPECT_EQ(waitForThreadsNamed(kSystemName, 0), 0);

        // Started again, the destructor ends it the same way.
        thread.init(&sound, 1.25f);
        EXPECT_TRUE(thread.requestDisconnectClient());
        EXPECT_EQ(waitForThreadsNamed("CParForJob", static_cast<int>(workers)), static_cast<int>(workers));
    }
    EXPECT_EQ(waitForThreadsNamed("CParForJob", 0), 0);
    EXPECT_EQ(waitForThreadsNamed(kSystemName, 0), 0);
    EXPECT_EQ(win::getExecutionState(), ES_CONTINUOUS);
    EXPECT_EQ(win::getTimerPeriodRequests(), timerRequests);
    // The object taken at init has been given back by the destructor as well, so the sound manager
    // can go out of scope with nothing left in it.
    EXPECT_EQ(sound.getObjectCount(), 0u);
}

TEST(SimulationThreadLifecycle, TheRunningWorldStepsOnTheThreadAndAHoldKeepsItsCount)
{
    CSimulationThread thread;
    thread.init(nullptr, 1.0f);
    thread.requestResume();
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);
    // Real time: a few steps are due within 100 ms.
    const auto ticks = [&] { return "tick " + std::to_string(thread.getTickCount()); };
    // Steps are 20 ms apart, so three take about 60 ms. The condition is polled because a busy
    // machine may need longer, and the tick count is reported if it is not met.
    ASSERT_TRUE(test_support::eventually([&] { return thread.getTickCount() >= 3; }, ticks));
    thread.requestSuspend();
    // The suspend request has been answered by now, so no step is still under way and this count
    // can serve as a fixed reference.
    const uint32_t held = thread.getTickCount();
    // Longer than one 20 ms step, so a thread that went on stepping would show at least one more
    // tick.
    Sleep(30);
    EXPECT_EQ(thread.getTickCount(), held); // idle: no steps
    thread.requestResume();
    EXPECT_TRUE(test_support::eventually([&] { return thread.getTickCount() >= held + 2; }, ticks));
    thread.uninit();
}

TEST(SimulationThreadLifecycle, InitTakesTheInterfaceSoundAndUninitHandsItBack)
{
    SoundEngine::ISoundManager sound;
    CSimulationThread thread;
    thread.init(&sound, 1.0f);
    EXPECT_EQ(sound.getObjectCount(), 1u);
    thread.uninit();
    EXPECT_EQ(sound.getObjectCount(), 0u);
    thread.uninit(); // twice is harmless
    // The release is counted, not just the objects left: a second uninit that released again would
    // make this 2 while the object count could still read 0.
    EXPECT_EQ(sound.getReleasedCount(), 1);
}

TEST(SimulationThreadLifecycle, RequestsAnswerWithTheirResultWordAndLeaveTheThreadIdle)
{
    CSimulationThread thread;
    thread.init(nullptr, 1.0f);
    // One zeroed block serves two requests: the server start is given all 776 bytes, the client
    // connect the first 512.
    const uint8_t record[776] = {};
    // The cases share one thread and run in order, so each also starts from the state the one
    // before it left. The call's return value and the result word are checked apart. The mission
    // stop contributes no return value of its own, so its lambda returns true to fit the table.
    struct SCase
    {
        const char* name;
        std::function<bool()> call;
        bool returns;
        uint32_t result;
    } cases[] = {
        {"disconnect without a client", [&] { return thread.requestDisconnectClient(); }, true, 1},
        {"stop server without a server", [&] { return thread.requestStopServer(); }, false, 0},
        {"release client without a client", [&] { return thread.requestStopClient(); }, false, 0},
        {"release client again", [&] { return thread.requestStopClient(); }, false, 0},
        {"initialise client", [&] { return thread.requestInitClient(); }, false, 0},
        {"start server", [&] { return thread.requestStartServer(record, sizeof(record)); }, false, 0},
        {"connect without a client", [&] { return thread.requestConnectClient(record, 512); }, false, 0},
        {"stop mission without one", [&] { thread.requestStopMission(); return true; }, true, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.returns);
        EXPECT_EQ(thread.getResult(), c.result);
        EXPECT_EQ(thread.getCommand(), CMD_IDLE);
    }
    // The word is already CMD_IDLE, so there is nothing to wait for. The 0 equals the result word
    // left by the last case, the mission stop.
    EXPECT_EQ(thread.waitForCommand(CMD_IDLE), 0u);
}

TEST_F(SimulationFolderTest, MissionStartTakesAWholeRecordAndStopRestoresTheDefaults)
{
    CSimulationThread thread;
    thread.init(nullptr, 1.0f);
    EXPECT_STREQ(thread.getMissionStartRecord().trackPath, "track.trk");

    SMissionStartRecord record;
    std::strcpy(record.missionPath, "Missions/first.mis");
    record.networkMode = CSimulationThread::NET_SINGLE;
    record.trackSizeLimit = 20;
    EXPECT_TRUE(thread.requestStartMission(&record));
    EXPECT_EQ(thread.getResult(), 1u);
    // The size of the accepted block stays recorded after the start. It is what lets a null record
    // mean the previous block: while it is set the resend below succeeds, and once a stop has
    // cleared it the same call is refused.
    EXPECT_EQ(thread.getArgumentSize(), sizeof(SMissionStartRecord));
    EXPECT_NE(thread.getFactory(), nullptr);
    EXPECT_STREQ(thread.getMissionStartRecord().missionPath, "Missions/first.mis");
    EXPECT_EQ(thread.getMissionStartRecord().trackSizeLimit, 20);

    // A null record sends the previous block again.
    EXPECT_TRUE(thread.requestStartMission(nullptr));

    thread.requestStopMission();
    EXPECT_EQ(thread.getFactory(), nullptr);
    EXPECT_EQ(thread.getArgumentSize(), 0u);
    // The start left a 1 here, so the 0 shows that the stop writes its own result.
    EXPECT_EQ(thread.getResult(), 0u);
    EXPECT_STREQ(thread.getMissionStartRecord().missionPath, "");
    // The limit of 20 came with the record; the stop puts back 500 together with the empty mission
    // path, so nothing of one mission carries over into the next.
    EXPECT_EQ(thread.getMissionStartRecord().trackSizeLimit, 500);

    // Refused records: no mission path, a path without its terminator, an
    // unknown network mode; and the previous block after a stop cleared its
    // size.
    SMissionStartRecord noPath;
    SMissionStartRecord unterminated;
    // Fills the field to its last byte, so no zero is left in it. The check for a terminator has
    // to stop at the field's size, as an unbounded string length would read on into the next
    // members.
    std::memset(unterminated.missionPath, 'a', sizeof(unterminated.missionPath));
    SMissionStartRecord badMode;
    std::strcpy(badMode.missionPath, "Missions/first.mis");
    // The path is valid here, so the mode is the only reason for the refusal.
    badMode.networkMode = 3;
    // The cast gives the null pointer the type of the other elements; with a bare nullptr the type
    // of the braced list could not be deduced. The null case counts as refused only because no
    // start has been accepted since the stop above.
    for (const SMissionStartRecord* refused :
         {&noPath, &unterminated, &badMode, static_cast<SMissionStartRecord*>(nullptr)})
    {
        EXPECT_FALSE(thread.requestStartMission(refused));
        EXPECT_EQ(thread.getCommand(), CMD_IDLE);
        EXPECT_EQ(thread.getFactory(), nullptr);
        EXPECT_STREQ(thread.getMissionStartRecord().missionPath, "");
    }
}

// Requests made while the world runs have to park the loop, do their work and put the running word
// back. The command is therefore read again after the requests: CMD_IDLE there would mean that a
// request had stopped the simulation for good.
TEST(SimulationThreadLifecycle, HoldParksTheRunningThreadAndRestoresItsCommand)
{
    CSimulationThread thread;
    thread.init(nullptr, 1.0f);
    thread.requestResume();
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);

    const std::string account(36, 'x');
    thread.requestSetAccountId(account.data(), account.size());
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);
    EXPECT_STREQ(thread.getAccountId(), account.c_str());

    thread.requestSetMissionValue(42);
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);
    EXPECT_EQ(thread.getArgumentSize(), 0u);

    uint8_t craft[CSimulationThread::kCraftSelectionSize];
    // Each byte gets its own index, so a copy that is shifted or cut short fails the comparison.
    for (size_t i = 0; i < sizeof(craft); ++i)
        craft[i] = static_cast<uint8_t>(i);
    thread.requestSyncCopy(craft);
    thread.requestSetModesFlag(3);
    thread.requestSetEasyFlight(1);
    // 7 is a value the request does not give here. Reading -1 afterwards proves that it wrote its
    // answer, which is no slot, as there is no mission.
    int32_t slot = 7;
    thread.requestOwnPlayerSlot(&slot);
    thread.requestResetNetTiming();
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);
    EXPECT_EQ(std::memcmp(thread.getCraftSelection(), craft, sizeof(craft)), 0);
    EXPECT_EQ(thread.getModesFlag(), 3);
    EXPECT_EQ(thread.getEasyFlight(), 1);
    EXPECT_EQ(slot, -1);

    thread.requestSuspend();
    EXPECT_EQ(thread.getCommand(), CMD_IDLE);
    thread.requestResume();
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);
    thread.uninit(); // ends after its current pass while running
    EXPECT_FALSE(thread.isActive());
}

TEST(SimulationThreadLifecycle, TextFieldsAreClearedAndCopiedOnlyWhenTheTextFits)
{
    CSimulationThread thread;
    thread.init(nullptr, 1.0f);
    using Setter = void (CSimulationThread::*)(const char*, size_t);
    using Getter = const char* (CSimulationThread::*)() const;
    // The setters and getters are held as member pointers so that one loop can put every field
    // through the same steps: a longest text, a short one, one that is a character too long, and a
    // null pointer.
    struct SField
    {
        const char* name;
        Setter set;
        Getter get;
        size_t longest; // the longest text that is copied
        bool terminated; // a text of that length still ends in a zero
    } fields[] = {
        // The identity fields keep room for their terminator.
        {"account id", &CSimulationThread::requestSetAccountId, &CSimulationThread::getAccountId, 36, true},
        {"personage id", &CSimulationThread::requestSetPersonageId, &CSimulationThread::getPersonageId, 127, true},
        {"personage nick", &CSimulationThread::requestSetPersonageNick, &CSimulationThread::getPersonageNick, 128, false},
        {"nick colour", &CSimulationThread::requestSetNickColour, &CSimulationThread::getNickColour, 35, true},
        {"generated id", &CSimulationThread::requestGeneratorCopy, &CSimulationThread::getGeneratedMissionId, 35, true},
    };
    for (const SField& field : fields)
    {
        SCOPED_TRACE(field.name);
        const std::string full(field.longest, 'k');
        (thread.*field.set)(full.data(), full.size());
        // The length is passed because the longest nick fills its field without a terminator;
        // reading it as a plain C string would run past the end.
        EXPECT_EQ(std::string((thread.*field.get)(), field.longest), full);
        if (field.terminated)
            EXPECT_STREQ((thread.*field.get)(), full.c_str());
        (thread.*field.set)("ab", 2);
        EXPECT_STREQ((thread.*field.get)(), "ab"); // cleared first, so terminated
        // One character too many is refused, not cut: 37 characters for the account id leave it
        // empty, and the earlier "ab" is gone too.
        const std::string tooLong(field.longest + 1, 'z');
        (thread.*field.set)(tooLong.data(), tooLong.size());
        EXPECT_EQ((thread.*field.get)()[0], '\0');
        (thread.*field.set)("cd", 2);
        (thread.*field.set)(nullptr, 5);
        // The "cd" set just before makes the clearing visible. A null pointer empties the field
        // whatever length comes with it.
        EXPECT_EQ((thread.*field.get)()[0], '\0');
    }
}

TEST(SimulationThreadLifecycle, SettingsHaveTheirDefaultsAndTheDedicatedServerForcesSwitchEleven)
{
    CSimulationThread thread;
    const SSimulationSettings& defaults = thread.getSimulationSettings();
    const uint8_t expected[32] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0,
                                  0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(defaults.switches, expected, 32), 0);
    EXPECT_EQ(defaults.values[0], 500);
    EXPECT_EQ(defaults.values[1], 1);
    EXPECT_FLOAT_EQ(thread.getObjectsDistance(), 0.5f);

    thread.init(nullptr, 1.0f);
    SSimulationSettings settings{};
    settings.values[0] = 9;
    thread.requestSimulationSettings(settings);
    EXPECT_EQ(thread.getSimulationSettings().switches[11], 0);
    EXPECT_EQ(thread.getSimulationSettings().values[0], 9);
    thread.setDedicatedServer(true);
    // The same settings are sent again, with switch 11 still 0 in them. The first request stored
    // that 0; now that the thread is marked as a dedicated server, the stored copy gets a 1.
    thread.requestSimulationSettings(settings);
    EXPECT_EQ(thread.getSimulationSettings().switches[11], 1);
}

TEST(SimulationThreadLifecycle, ObjectsDistanceIsClampedToTheUnitRange)
{
    CSimulationThread thread;
    // NaN has its own case because each comparison with it is false: a clamp built only from
    // "below 0" and "above 1" would let it through, while 0 is expected here.
    const struct
    {
        float in, stored;
    } cases[] = {{-1.0f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases)
    {
        thread.setObjectsDistance(c.in);
        EXPECT_FLOAT_EQ(thread.getObjectsDistance(), c.stored) << c.in;
    }
}

TEST(SimulationThreadLifecycle, UndefinedCodesLeaveTheWordAndAnUnstartedThreadNeverBlocks)
{
    CProbeThread thread;
    for (uint32_t code : {10u, 15u, 99u})
    {
        // The probe writes the word directly and stepCommand runs one pass on the test's own
        // thread, so each effect can be read without any waiting.
        thread.storeCommand(code);
        thread.stepCommand();
        EXPECT_EQ(thread.getCommand(), code);
    }
    // The acknowledge code answers 1 and touches nothing else.
    thread.storeCommand(CMD_ACKNOWLEDGE);
    thread.stepCommand();
    EXPECT_EQ(thread.getCommand(), CMD_IDLE);
    EXPECT_EQ(thread.getResult(), 1u);
    EXPECT_EQ(thread.getFactory(), nullptr);

    thread.storeCommand(CMD_PREPARE_RUNNING);
    thread.stepCommand();
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);
    // The first pass turned the prepare word into CMD_RUNNING; a second pass must leave it there.
    thread.stepCommand();
    EXPECT_EQ(thread.getCommand(), CMD_RUNNING);

    // No thread answers: the request returns at once with no success.
    EXPECT_FALSE(thread.requestDisconnectClient() && thread.getResult() == 1);
    EXPECT_FALSE(thread.requestStopServer());
}

TEST(SimulationThreadLifecycle, TheMessagePassDrainsTheInboundBuffer)
{
    CSimulationThread thread;
    thread.init(nullptr, 1.0f);
    const int32_t mode = 4;
    ASSERT_TRUE(thread.postMessage(50, sizeof(mode), &mode));
    ASSERT_TRUE(thread.postMessage(51, 0, nullptr));
    // A drain takes what was posted before the previous drain ended.
    for (int pass = 0; pass < 3; ++pass)
        thread.requestDisconnectClient();
    // Both messages count, the one without a body as well.
    EXPECT_EQ(thread.getInboundCount(), 2u);
    EXPECT_TRUE(thread.isEmpty());
}

TEST_F(SimulationFolderTest, UninitWhileAMissionRunsEndsTheThreadAndLeavesTheMissionToItsStop)
{
    CSimulationThread thread;
    thread.init(nullptr, 1.0f);
    SMissionStartRecord record;
    std::strcpy(record.missionPath, "Missions/first.mis");
    ASSERT_TRUE(thread.requestStartMission(&record));
    thread.requestResume();
    thread.uninit();
    EXPECT_FALSE(thread.isActive());
    // The end word replaces CMD_RUNNING, so a running mission does not keep the loop alive.
    EXPECT_EQ(thread.getCommand(), CMD_END);
    // The mission is not stopped by the end of the thread: the game thread
    // stops it first; here the destructor does.
    EXPECT_NE(thread.getFactory(), nullptr);
    EXPECT_EQ(waitForThreadsNamed(kSystemName, 0), 0);
}
