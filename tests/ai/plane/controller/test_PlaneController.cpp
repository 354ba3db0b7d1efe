// The plane controller base: construction with its airfield dialogue, the
// initialisation with its input items, attaching and detaching, the
// argument look-ups through the aircraft, and the control step that counts
// the dialogue's timers down and pauses its steps every fiftieth tick.
#include "tests/ai/plane/controller/FlightTestHost.h"

#include "ai/plane/controller/FlightMessages.h"

#include "objects/Controlled.h"

#include <gtest/gtest.h>

#include <string>

using namespace flight_test;

// Pins the state that the later tests start from. The dialogue exists as soon as the controller
// does and knows its owner and thread, while pilot, aircraft and airfield stay null until
// something binds them.
TEST_F(FlightFixture, AControllerOwnsADialogueInItsInitialState)
{
    CTestController controller(host, 0x7002, true);
    CAirfieldDialogue* dialogue = controller.getAirfieldDialogue();
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->getOwner(), &controller);
    EXPECT_EQ(dialogue->getThread(), &host);
    EXPECT_EQ(dialogue->getBody(), nullptr);
    EXPECT_EQ(dialogue->getAircraft(), nullptr);
    EXPECT_EQ(dialogue->getAirfield(), nullptr);
    EXPECT_EQ(dialogue->m_iTimerCount, 4);
    for (float t : dialogue->m_afTimers)
        EXPECT_EQ(t, kTimerIdle);
    EXPECT_EQ(dialogue->m_fSpareTimer, kTimerIdle);
    // The index is -1 while there is no route, which agrees with the empty route checked below; 0
    // would be a valid first index.
    EXPECT_EQ(dialogue->m_iRouteIndex, -1);
    EXPECT_EQ(dialogue->m_uFlags, 0u);
    EXPECT_EQ(dialogue->m_bTakeoffActive + dialogue->m_bLandingActive + dialogue->m_bPatternReady, 0);
    EXPECT_TRUE(dialogue->m_Route.empty());
    EXPECT_TRUE(dialogue->m_Mates.empty());
}

TEST_F(FlightFixture, InitialisationSucceedsWithOrWithoutAnInputBuffer)
{
    CFGREADER config;
    const char text[] = "artificial = 1\n";
    // The length leaves out the terminating zero of the literal, so the parser gets the text only.
    config.ParseText(text, sizeof text - 1, "PlaneAI.txt");
    CTestController without(host, 0x7002, true);
    EXPECT_TRUE(without.init(&config, SObjectAttr{})) << "no input buffer still reports success";
    EXPECT_EQ(without.inputsCreated, 0);

    // Set between the two controllers, so the first was initialised without an input buffer and
    // the second finds one. The counters 0 and 1 show that input items are created in the second
    // case only.
    host.withInput = true;
    CTestController with(host, 0x7102, true);
    EXPECT_TRUE(with.init(&config, SObjectAttr{}));
    EXPECT_EQ(with.getInputItems().size(), static_cast<size_t>(kPlaneControllerInputs));
    EXPECT_EQ(with.inputsCreated, 1);
    EXPECT_TRUE(with.isArtificial());
}

// Follows the two bindings of the dialogue, body and aircraft, which change separately: attaching
// a pilot sets what it can resolve, attaching null drops the body alone, and detaching drops both.
TEST_F(FlightFixture, AttachingBindsThePilotAndItsAircraftDetachingClearsBoth)
{
    SCrew crew(host, 0x5001);
    CAirfieldDialogue& dialogue = crew.dialogue();
    EXPECT_EQ(dialogue.getBody(), &crew.pilot);
    EXPECT_EQ(dialogue.getAircraft(), &crew.plane);
    // Attaching nobody keeps the aircraft resolved before.
    crew.controller.attach(nullptr);
    EXPECT_EQ(dialogue.getBody(), nullptr);
    EXPECT_EQ(dialogue.getAircraft(), &crew.plane);
    crew.controller.attach(&crew.pilot);
    // Unlike attaching null, this also forgets the aircraft. Code that relies on a stale aircraft
    // being gone has to detach.
    crew.controller.detach();
    EXPECT_EQ(dialogue.getBody(), nullptr);
    EXPECT_EQ(dialogue.getAircraft(), nullptr);
    crew.controller.attach(&crew.pilot);

    // A pilot in no aircraft binds the body only; the control step resolves
    // the aircraft once the pilot sits in one.
    CTestPilot walker(host, 0x6001);
    CTestController standing(host, 0x6002, true);
    walker.addController(&standing);
    EXPECT_EQ(standing.getAirfieldDialogue()->getBody(), &walker);
    EXPECT_EQ(standing.getAirfieldDialogue()->getAircraft(), nullptr);
    // The controller must be active for the next steps to count, since an inactive one does
    // nothing in its control step.
    standing.setActive(true);
    standing.control(0.02f);
    EXPECT_EQ(standing.getAirfieldDialogue()->getAircraft(), nullptr);
    // Sitting down does not touch the dialogue by itself. The aircraft shows up after the control
    // step that follows.
    walker.setSeat(&crew.plane, GOT_PLANE);
    standing.control(0.02f);
    EXPECT_EQ(standing.getAirfieldDialogue()->getAircraft(), &crew.plane);
    // The controller is declared after the pilot and so is destroyed first; taking it off here
    // keeps the pilot from holding on to a controller that is gone.
    walker.removeController(&standing);
}

// The order of the look-up is: the aircraft's own value if the pilot sits in it and the value is
// not negative, then the configured entry for that id, then the configured entry with id -1.
TEST_F(FlightFixture, ArgumentsAnswerFromTheAircraftWhileThePilotSitsInIt)
{
    SCrew crew(host, 0x5001);
    CFGREADER config;
    // Each defarg line gives an id, a value and flags. Id 7 gets 0.25 with flags 4, and id -1
    // gives 0.5 to the ids without a line of their own.
    const char text[] = "controlledtype = 1\ndefarg = 7, 0.25, 4\ndefarg = -1, 0.5, 2\n";
    config.ParseText(text, sizeof text - 1, "PlaneAI.txt");
    crew.controller.init(&config, SObjectAttr{});
    crew.plane.args = {{7, -1.0f, 0}, {8, 0.75f, 0}};
    // The values set on the aircraft reach the look-up through its render record, so a simulation
    // step and a rotation of the records must come first. The size check below stops the test if
    // they did not arrive.
    crew.plane.simulate(0.02f);
    crew.plane.rotateRenderRecords();
    ASSERT_EQ(crew.plane.getRenderRecord(false).m_Args.size(), 2u);

    EXPECT_FLOAT_EQ(crew.controller.getDefaultArg(8), 0.75f) << "the aircraft's value";
    EXPECT_FLOAT_EQ(crew.controller.getDefaultArg(7), 0.25f) << "a negative value falls back to the configured one";
    EXPECT_FLOAT_EQ(crew.controller.getDefaultArg(9), 0.5f) << "no record: the default for every id";
    // The flags come from the aircraft too while the pilot is aboard, in place of the configured
    // 4, even though the value of the same id has just fallen back to the configuration.
    EXPECT_EQ(crew.controller.getArgFlags(7), kVehicleArgFlags);
    // Out of the seat the aircraft's 0.75 for id 8 no longer counts. There is no configured line
    // for 8, so it gets the 0.5 of id -1, and the flags of id 7 return to 4.
    crew.pilot.setSeat(nullptr, 0);
    EXPECT_FLOAT_EQ(crew.controller.getDefaultArg(8), 0.5f);
    EXPECT_EQ(crew.controller.getArgFlags(7), 4);
    crew.pilot.setSeat(&crew.plane, GOT_PLANE);
}

TEST_F(FlightFixture, TheControlStepCountsDownAndPausesTheStepsEveryFiftiethTick)
{
    // Object ids 5000 and 5001 at tick 0: the first pauses this tick.
    SCrew paused(host, 5000), running(host, 5010);
    for (SCrew* crew : {&paused, &running})
    {
        CAirfieldDialogue& d = crew->dialogue();
        // The four timers cover the four cases: still running after the step, coming due within
        // it, idle, and already due before it.
        d.m_afTimers[0] = 1.0f;
        d.m_afTimers[1] = 0.01f;
        d.m_afTimers[2] = kTimerIdle;
        d.m_afTimers[3] = -5.0f;
        d.m_fSpareTimer = 2.0f;
        // A take-off dialogue high above ground with no airfield ends at its next step.
        d.m_bTakeoffActive = 1;
        crew->plane.agl = 100;
    }
    // The steps pause when the aircraft's tick count plus its object id is a multiple of 50. The
    // id shifts the phase, so aircraft do not all pause on the same tick.
    ASSERT_EQ((paused.plane.getBodyTicks() + paused.plane.getGID()) % 50, 0);
    paused.run(1, 0.25f);
    running.run(1, 0.25f);
    for (SCrew* crew : {&paused, &running})
    {
        const CAirfieldDialogue& d = crew->dialogue();
        EXPECT_FLOAT_EQ(d.m_afTimers[0], 0.75f);
        // 0.01 less 0.25 gives -0.24: a timer that comes due keeps its overshoot and is not
        // clamped to 0. Once negative it is left alone, as the -5 below shows.
        EXPECT_FLOAT_EQ(d.m_afTimers[1], -0.24f);
        EXPECT_EQ(d.m_afTimers[2], kTimerIdle) << "idle timers stay";
        EXPECT_EQ(d.m_afTimers[3], -5.0f) << "a due timer waits for its action";
        EXPECT_FLOAT_EQ(d.m_fSpareTimer, 1.75f);
    }
    // The take-off flag tells whether the steps ran, because a step would clear it. The timers
    // above went down for both crews, so the pause holds back the steps and not the countdown.
    EXPECT_EQ(paused.dialogue().m_bTakeoffActive, 1) << "steps pause on that tick";
    EXPECT_EQ(running.dialogue().m_bTakeoffActive, 0);
    paused.plane.simulate(0.02f); // tick 1: the steps run again
    paused.run(1);
    EXPECT_EQ(paused.dialogue().m_bTakeoffActive, 0);

    // An inactive controller neither counts down nor steps.
    running.controller.setActive(false);
    running.dialogue().m_bTakeoffActive = 1;
    // Three steps of 0.25 would bring the timer from 0.75 to 0 if the controller were active, and
    // one step would clear the flag.
    running.run(3, 0.25f);
    EXPECT_FLOAT_EQ(running.dialogue().m_afTimers[0], 0.75f);
    EXPECT_EQ(running.dialogue().m_bTakeoffActive, 1);
}

// The control step repairs a missing owner: with the owner set to null, one step puts the
// controller itself in its place.
TEST_F(FlightFixture, AControllerWithoutADialogueOwnerBecomesItsOwner)
{
    SCrew crew(host, 5010);
    crew.dialogue().setOwner(nullptr);
    crew.run(1);
    EXPECT_EQ(crew.dialogue().getOwner(), &crew.controller);
}

namespace
{
// How a crew's dialogue comes to a state before a message.
struct SAwaitState
{
    const char* name;
    // Runs on a fresh crew just before the message. The lambdas below capture nothing, which lets
    // them convert to this plain function pointer.
    void (*setUp)(SCrew&);
};

const SAwaitState kAwaitStates[] = {
    {"resolved when the pilot was attached", [](SCrew&) {}},
    {"its aircraft cleared on the dialogue", [](SCrew& c) { c.dialogue().setAircraft(nullptr); }},
    {"its pilot cleared on the dialogue", [](SCrew& c) { c.dialogue().setBody(nullptr); }},
    {"the pilot attached before he sat down",
     [](SCrew& c) {
         // The order matters: the controller is added while the pilot has no seat, so attaching
         // finds no aircraft, and sitting down afterwards does not resolve one.
         c.pilot.removeController(&c.controller);
         c.pilot.setSeat(nullptr, 0);
         c.pilot.addController(&c.controller);
         c.pilot.setSeat(&c.plane, GOT_PLANE);
     }},
    {"the pilot sitting in nothing",
     [](SCrew& c) {
         c.pilot.removeController(&c.controller);
         c.pilot.setSeat(nullptr, 0);
         c.pilot.addController(&c.controller);
     }},
    {"detached", [](SCrew& c) { c.controller.detach(); }},
};

struct SKind
{
    const char* name;
    uint32_t kind;
    // Passed as the first parameter of the message.
    int32_t first;
};

const SKind kKinds[] = {
    {"the crew's load", OBJ_MSG_OVERLOAD, 0x41200000},
    {"a kind nobody names", 0x12345678, 1},
    {"a taxi clearance", TOWER_TAXI, 1},
};

// Folds the observable state into one line of text, such as "resolved settled flags 0 mates 0", so
// two crews compare with a single check and a failure prints both states in full.
std::string outcomeOf(SCrew& crew)
{
    const CAirfieldDialogue& d = crew.dialogue();
    std::string out = d.getAircraft() == &crew.plane ? "resolved" : (d.getAircraft() ? "another" : "unresolved");
    out += d.awaitsAircraft() ? " awaiting" : " settled";
    return out + " flags " + std::to_string(d.m_uFlags) + " mates " + std::to_string(d.m_Mates.size());
}
} // namespace

// A message reaches the dialogue through the pilot and his controller as it
// would if handed to the dialogue itself: a kind the dialogue does not act
// on still resolves an aircraft it awaits, however it came to await it.
TEST_F(FlightFixture, EveryMessageLeavesTheDialogueAsHandingItOverDirectlyWould)
{
    // Six states by three kinds, each played on two crews: index 0 sends the message through the
    // pilot, index 1 hands it to the dialogue.
    for (const SAwaitState& state : kAwaitStates)
        for (const SKind& kind : kKinds)
        {
            SCOPED_TRACE(std::string(state.name) + ", " + kind.name);
            std::string after[2];
            for (int direct = 0; direct < 2; ++direct)
            {
                // Each route gets its own crew with the same id, so neither sees what the other's
                // message changed and both start alike.
                SCrew crew(host, 0x5100);
                state.setUp(crew);
                SObjectMessage message;
                message.m_uKind = kind.kind;
                message.m_iParam1 = kind.first;
                if (direct)
                    crew.dialogue().onMessage(-1, &message);
                else
                    crew.pilot.receiveCustomMessage(-1, &message);
                after[direct] = outcomeOf(crew);
                // Confirms that the two routes really differ: the pilot records the message on the
                // first and sees nothing on the second.
                EXPECT_EQ(crew.pilot.received.size(), direct ? 0u : 1u);
            }
            // Only equality is demanded, not a particular outcome. A change in how the dialogue
            // resolves its aircraft passes as long as both routes follow it.
            EXPECT_EQ(after[0], after[1]);
        }
}

TEST_F(FlightFixture, TheCrewsLoadResolvesAnAwaitedAircraftOnce)
{
    SCrew crew(host, 0x5200);
    CAirfieldDialogue& d = crew.dialogue();
    // Only the aircraft is cleared. The pilot stays bound and seated, so the dialogue has someone
    // to resolve the aircraft from.
    d.setAircraft(nullptr);
    ASSERT_TRUE(d.awaitsAircraft());
    crew.tell(OBJ_MSG_OVERLOAD, 0x41200000, 0);
    EXPECT_EQ(d.getAircraft(), &crew.plane);
    EXPECT_FALSE(d.awaitsAircraft());
    // Cleared again (the pilot left and came back), the next load resolves it again.
    crew.controller.detach();
    crew.controller.attach(&crew.pilot);
    // Attaching the seated pilot has already resolved the aircraft, so it is cleared once more to
    // make the dialogue wait again.
    d.setAircraft(nullptr);
    crew.tell(OBJ_MSG_OVERLOAD, 0x41200000, 0);
    EXPECT_EQ(d.getAircraft(), &crew.plane);
}
