// The crew's load (`OBJ_MSG_OVERLOAD`), which the aircraft sends to its
// pilot's figure every tick and the figure hands on to its controllers,
// against a message nobody names: the AI pilot lets the load pass unheard
// only where neither would change anything, so in every state of the
// pilot both leave the same behind (the orders made, the profile read,
// the airfield dialogue's aircraft, the courses of the cruises).
#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/orders/PlaneAIOrderClasses.h"

#include "tests/ai/plane/monitor/PictureTestHost.h"

#include "objects/Controlled.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace picture_test;
using namespace SimulationSystem;

namespace
{
constexpr uint32_t kUnnamed = 0x12345678;
const float kPoint[3] = {5000, 900, 5000};

// One pilot in the air, the orders installed as the game installs them.
struct SPilot
{
    SPilot() : crew(host, 100, 101)
    {
        AI::registerPlaneAIOrders();
        crew.plane.engines.resize(1);
        crew.plane.fly(-400, 900, 0, 60, 0, 0);
    }
    ~SPilot()
    {
        crew.ai.getMainSchedule().clear();
        crew.ai.destroyTaskSchedule();
        AI::setPlaneAIOrdersMaker(nullptr);
    }
    std::unique_ptr<AI::CPlaneCruise> cruise(bool withCourse)
    {
        auto made = std::make_unique<AI::CPlaneCruise>(&crew.ai, 0, kPoint, 300, 50);
        if (withCourse)
            made->update(0.02);
        watched.push_back(made.get());
        return made;
    }
    std::unique_ptr<AI::CManeuver> flyTo()
    {
        return std::make_unique<AI::CPlaneFlyTo>(&crew.ai, 0, kPoint, 300, 50);
    }
    // A maneuver of the test's own kind, made for this pilot and put on its
    // main schedule; the schedule owns it.
    template <class TManeuver>
    TManeuver& pushManeuver()
    {
        auto made = std::make_unique<TManeuver>(&crew.ai, 0);
        TManeuver& maneuver = *made;
        crew.ai.getMainSchedule().push(std::move(made));
        return maneuver;
    }
    // What a message may leave behind.
    std::string outcome()
    {
        std::string out = crew.ai.hearsCrewLoad() ? "hears" : "deaf";
        out += crew.ai.getAirfieldDialogue()->getAircraft() == &crew.plane ? " resolved" : " unresolved";
        for (const AI::CPlaneCruise* c : watched)
            out += c->getSubManeuver() ? " course" : " waiting";
        return out + " waiting " + std::to_string(crew.ai.getWaitingCruises());
    }

    CPictureHost host;
    SAIPlane crew;
    std::vector<const AI::CPlaneCruise*> watched;
};

// A maneuver that runs on and does nothing of its own: a test's kind adds
// what it watches.
struct CRunningManeuver : AI::CPlaneManeuver
{
    using CPlaneManeuver::CPlaneManeuver;
    int32_t status() override { return AI::MANEUVER_RUNNING; }
    void update(double) override {}
};

struct SState
{
    const char* name;
    bool hears;      // before the message
    bool hearsAfter; // after it
    void (*setUp)(SPilot&);
};

void settle(SPilot& p)
{
    p.crew.ai.getOrders();
    p.crew.ai.setProfile(std::make_unique<AI::SPlaneAIProfile>());
}

const SState kStates[] = {
    {"settled, flying a cruise with its course", false, false,
     [](SPilot& p) {
         settle(p);
         p.crew.ai.getMainSchedule().push(p.cruise(true));
     }},
    {"settled, flying a fly-to", false, false,
     [](SPilot& p) {
         settle(p);
         p.crew.ai.getMainSchedule().push(p.flyTo());
     }},
    {"the orders not made yet", true, false,
     [](SPilot& p) {
         p.crew.ai.setProfile(std::make_unique<AI::SPlaneAIProfile>());
         p.crew.ai.getMainSchedule().push(p.cruise(true));
     }},
    {"the profile not read yet", true, false,
     [](SPilot& p) {
         p.crew.ai.getOrders();
         p.crew.ai.getMainSchedule().push(p.cruise(true));
     }},
    {"a cruise waits for its course", true, false,
     [](SPilot& p) {
         settle(p);
         p.crew.ai.getMainSchedule().push(p.cruise(false));
     }},
    {"a parked cruise waits for its course", true, false,
     [](SPilot& p) {
         settle(p);
         p.crew.ai.getMainSchedule().setPair(p.flyTo(), p.cruise(false));
     }},
    {"a cruise waits in the main schedule under a task", true, true, // not reached: only the active schedule hears
    
     [](SPilot& p) {
         settle(p);
         p.crew.ai.getMainSchedule().push(p.cruise(false));
         p.crew.ai.createTaskSchedule().push(p.cruise(true));
     }},
    {"a cruise waits in the task schedule", true, false,
     [](SPilot& p) {
         settle(p);
         p.crew.ai.createTaskSchedule().push(p.cruise(false));
     }},
    {"the dialogue has its pilot but no aircraft", true, false,
     [](SPilot& p) {
         settle(p);
         p.crew.ai.getMainSchedule().push(p.cruise(true));
         p.crew.ai.getAirfieldDialogue()->setAircraft(nullptr);
     }},
};
} // namespace

TEST(CrewLoadMessage, LeavesWhatAMessageNobodyNamesLeaves)
{
    for (const SState& state : kStates)
    {
        std::string after[2];
        for (int k = 0; k < 2; ++k)
        {
            SPilot pilot;
            state.setUp(pilot);
            EXPECT_EQ(pilot.crew.ai.hearsCrewLoad(), state.hears) << state.name;
            const SObjectMessage message = makeFlightMessage(k == 0 ? OBJ_MSG_OVERLOAD : kUnnamed, 0x41200000, 0);
            pilot.crew.pilot.receiveCustomMessage(pilot.crew.plane.getGID(), &message);
            after[k] = pilot.outcome();
        }
        EXPECT_EQ(after[0], after[1]) << state.name;
        EXPECT_EQ(after[0].rfind(state.hearsAfter ? "hears" : "deaf", 0), 0u) << state.name << ": " << after[0];
    }
}

TEST(CrewLoadMessage, ASettledPilotsManeuversHearEveryMessageButTheLoad)
{
    // A maneuver that keeps the kinds it hears.
    struct CListener : CRunningManeuver
    {
        using CRunningManeuver::CRunningManeuver;
        void handleEvent(uint32_t, const AI::SAIEvent& event) override { heard.push_back(event.m_uKind); }
        std::vector<uint32_t> heard;
    };
    SPilot pilot;
    settle(pilot);
    CListener& listener = pilot.pushManeuver<CListener>();
    ASSERT_FALSE(pilot.crew.ai.hearsCrewLoad());
    for (uint32_t kind : std::initializer_list<uint32_t>{OBJ_MSG_OVERLOAD, FLIGHT_TASK_THREAT_ALERT, kUnnamed, OBJ_MSG_OVERLOAD})
    {
        const SObjectMessage message = makeFlightMessage(kind, 1, 0);
        pilot.crew.pilot.receiveCustomMessage(pilot.crew.plane.getGID(), &message);
    }
    EXPECT_EQ(listener.heard, (std::vector<uint32_t>{FLIGHT_TASK_THREAT_ALERT, kUnnamed}));
    // The figure itself heard all four.
    EXPECT_EQ(pilot.crew.pilot.received.size(), 4u);
}

TEST(CrewLoadMessage, ThePilotsFigureKnowsInEveryStateWhetherItsPilotHearsTheLoad)
{
    // The figure hands the load on only while a controller's kept answer
    // says it is heard: that answer is the pilot's own at every turn.
    const auto agrees = [](SPilot& p, const std::string& when) {
        EXPECT_EQ(p.crew.ai.hearsCrewLoadMessage(), p.crew.ai.hearsCrewLoad()) << when;
        EXPECT_EQ(p.crew.pilot.getCrewLoadHearers(), p.crew.ai.hearsCrewLoad() ? 1 : 0) << when;
    };
    for (const SState& state : kStates)
    {
        SPilot pilot;
        agrees(pilot, std::string(state.name) + ", before");
        state.setUp(pilot);
        agrees(pilot, state.name);
        for (uint32_t kind : {OBJ_MSG_OVERLOAD, kUnnamed})
        {
            const SObjectMessage message = makeFlightMessage(kind, 0x41200000, 0);
            pilot.crew.pilot.receiveCustomMessage(pilot.crew.plane.getGID(), &message);
            agrees(pilot, std::string(state.name) + ", after a message");
        }
    }

    // The profile read again, the dialogue losing and finding its aircraft
    // and its pilot, a cruise coming and going.
    SPilot pilot;
    settle(pilot);
    agrees(pilot, "settled");
    AI::CPlaneAI& ai = pilot.crew.ai;
    CAirfieldDialogue& dialogue = *ai.getAirfieldDialogue();
    const struct
    {
        const char* name;
        void (*change)(SPilot&);
        bool hears;
    } steps[] = {
        {"the dialogue loses its aircraft",
         [](SPilot& p) { p.crew.ai.getAirfieldDialogue()->setAircraft(nullptr); }, true},
        {"and finds it", [](SPilot& p) { p.crew.ai.getAirfieldDialogue()->setAircraft(&p.crew.plane); }, false},
        {"the dialogue loses its pilot too",
         [](SPilot& p) {
             p.crew.ai.getAirfieldDialogue()->setAircraft(nullptr);
             p.crew.ai.getAirfieldDialogue()->setBody(nullptr);
         },
         false},
        {"and finds both",
         [](SPilot& p) {
             p.crew.ai.getAirfieldDialogue()->setBody(&p.crew.pilot);
             p.crew.ai.getAirfieldDialogue()->setAircraft(&p.crew.plane);
         },
         false},
        {"the profile is read again", [](SPilot& p) { p.crew.ai.reloadProfile(); }, false},
        {"the profile is taken away", [](SPilot& p) { p.crew.ai.setProfile(nullptr); }, true},
        {"and given back", [](SPilot& p) { p.crew.ai.setProfile(std::make_unique<AI::SPlaneAIProfile>()); }, false},
        {"a cruise waits", [](SPilot& p) { p.crew.ai.noteCruiseWaiting(true); }, true},
        {"and has its course", [](SPilot& p) { p.crew.ai.noteCruiseWaiting(false); }, false},
    };
    for (const auto& step : steps)
    {
        step.change(pilot);
        EXPECT_EQ(ai.hearsCrewLoad(), step.hears) << step.name;
        agrees(pilot, step.name);
    }
    EXPECT_EQ(dialogue.getAircraft(), &pilot.crew.plane);

    // Leaving the figure takes the answer along; coming back brings it.
    pilot.crew.ai.setProfile(nullptr);
    ASSERT_TRUE(ai.hearsCrewLoad());
    pilot.crew.pilot.removeController(&ai);
    EXPECT_EQ(pilot.crew.pilot.getCrewLoadHearers(), 0);
    pilot.crew.pilot.addController(&ai);
    agrees(pilot, "listed again");
}

TEST(CrewLoadMessage, ThePilotHearsTheLoadWhileItsManeuversStep)
{
    // A maneuver that asks, as it steps, whether the load would reach its pilot.
    struct CAsker : CRunningManeuver
    {
        using CRunningManeuver::CRunningManeuver;
        void update(double) override
        {
            asked.push_back(getAI()->hearsCrewLoadMessage() && getAI()->getControlledBody()->getCrewLoadHearers() == 1);
        }
        std::vector<bool> asked;
    };
    SPilot pilot;
    settle(pilot);
    CAsker& asker = pilot.pushManeuver<CAsker>();
    pilot.crew.ai.setActive(true);
    ASSERT_FALSE(pilot.crew.ai.hearsCrewLoadMessage());
    for (int i = 0; i < 3; ++i)
        pilot.crew.ai.control(0.02f);
    EXPECT_EQ(asker.asked, std::vector<bool>(3, true));
    EXPECT_FALSE(pilot.crew.ai.hearsCrewLoadMessage());
    EXPECT_EQ(pilot.crew.pilot.getCrewLoadHearers(), 0);
}
