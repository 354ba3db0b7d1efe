// The AI pilot's orders on the flight model: the schedules the mission
// commands and the flight tasks give (a flight of two: the leader in the
// air, its wingman standing cold on the ground), the carry-over of a
// departure under a new order, the area attack, the cover and the
// lost-wingman search.
#include "MissionCraft.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/maneuvers/Landing.h"
#include "ai/plane/maneuvers/TakeOffFromAirfield.h"
#include "ai/plane/orders/AttackArea.h"
#include "ai/plane/orders/CoverTarget.h"
#include "ai/plane/orders/PlaneAIOrders.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "characters/BotCharacter.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/ObjectGroup.h"

#include "platform/mission/ScenarioProcessor.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace SimulationSystem;
using AI::EManeuverKind;

namespace
{
// Fifty steps of this length, the count the settling loops use, add up to 1.0.
constexpr float kStep = 0.02f;

// A maneuver that only records what it hears, of the kind it is told.
class CSpyManeuver : public AI::CPlaneManeuver
{
public:
    // The kind is fixed at construction, so a test can put a landing or an attack into a schedule
    // slot without flying one.
    CSpyManeuver(CController* owner, EManeuverKind kind, int32_t priority = 0)
        : CPlaneManeuver(owner, priority), m_Kind(kind)
    {
    }
    // It never reports that it has finished, so when a spy leaves its slot, the cause is the order
    // or message under test and not its own end.
    int32_t status() override { return AI::MANEUVER_RUNNING; }
    void update(double) override {}
    // Keeps the code of each event and drops its parameters and sender; a test reads from the
    // length of the list how many messages got through.
    void handleEvent(uint32_t, const AI::SAIEvent& event) override { heard.push_back(event.m_uKind); }
    EManeuverKind getKind() const override { return m_Kind; }
    std::vector<uint32_t> heard;

private:
    EManeuverKind m_Kind;
};

// A mission command record: the kind, the target object, the parameter block.
struct SCommand
{
    MissionManagerSpace::SWorldMessage record;
    // The object id goes to byte 16 of the record itself, outside the parameter block that at()
    // fills. The default of -1 is for commands that name no object.
    explicit SCommand(int32_t kind, int32_t object = -1)
    {
        record.setKind(kind);
        record.setI32(16, object);
    }
    // Offsets count from the start of the parameter block, not of the record. T has to be spelled
    // out, because it sets the width of the field: at<double>(8, 900) stores a double, while a
    // bare 900 would be deduced as an int. Returning the object allows chaining, as in
    // SCommand(3).at<double>(0, 9000).at<double>(8, 900), where x lands at 0 and height at 8.
    template <typename T> SCommand& at(size_t offset, T value)
    {
        record.set(MissionManagerSpace::SWorldMessage::kTextOffset + offset, value);
        return *this;
    }
};

// Holds the start-up and the shorthands the order tests share. A test calls startFlight() first,
// since the aircraft and pilot pointers inherited from the base are used without further checks
// afterwards.
struct OrdersTest : AiFlightMissionTest
{
    // An ASSERT in a helper returns from the helper alone, not from the test that called it. That
    // is why each caller follows up with ASSERT_FALSE(HasFatalFailure()) before it touches the
    // aircraft.
    void startFlight()
    {
        ASSERT_NO_FATAL_FAILURE(openFlight("Missions/AIFlight.mission"));
        ASSERT_NO_FATAL_FAILURE(pickFlight([](const CPlane& plane) { return plane.getStartMode() == 0; }));
        // The wingman settles on its wheels.
        for (int i = 0; i < 50; ++i)
            thread.simulateStep(kStep);
        // Tests dereference the leader's profile directly, so a missing one has to stop the run
        // here.
        ASSERT_NE(leaderAI->getProfile(), nullptr);
        ASSERT_NE(wingmanAI->getOrders(), nullptr) << "the simulation installs the orders";
    }
    // Through the pilot body, as the mission hands it.
    static void command(CPlane* aircraft, const SCommand& c)
    {
        aircraft->getCrewMember()->propagateCommand(reinterpret_cast<const SScenarioMessage*>(&c.record));
    }
    // Hands the message directly to the AI, past the pilot body that command() goes through. The
    // sender stays -1 unless a test names one.
    static void message(AI::CPlaneAI* ai, uint32_t kind, int32_t first = 0, int32_t second = 0, int32_t sender = -1)
    {
        const SObjectMessage m = makeFlightMessage(kind, first, second);
        ai->handleMessage(sender, &m);
    }
    // An empty slot reads as OTHER, so expecting OTHER for the parked maneuver means that nothing
    // waits there. A spy built with kind OTHER reads the same, hence the separate null check where
    // the difference matters.
    static EManeuverKind kindOf(const AI::CManeuver* m) { return m ? m->getKind() : EManeuverKind::OTHER; }
    // Looks at the main schedule only. A maneuver flown for a flight task sits in the task
    // schedule and is read through getCurrentManeuver() instead.
    static EManeuverKind current(AI::CPlaneAI* ai) { return kindOf(ai->getMainSchedule().getCurrent()); }
    static EManeuverKind parked(AI::CPlaneAI* ai) { return kindOf(ai->getMainSchedule().getParked()); }
    // The cast's result is dereferenced at once, so the AI must already hold orders of this class.
    static AI::CPlaneAIOrders& orders(AI::CPlaneAI* ai) { return *dynamic_cast<AI::CPlaneAIOrders*>(ai->getOrders()); }
    // The flying leader far ahead of its standing wingman.
    void leaderFarAway()
    {
        const double* at = wingman->getPosition();
        const double p[3] = {at[0] + leaderAI->getSettings().wingmanSearchDMax + 3000, 800, at[2]};
        leader->getAeroplane()->setInTheFlight(p, 0, 50);
        thread.simulateStep(kStep);
    }
    // The leader far ahead flies on to a point far off, under an order of
    // that priority.
    void leaderFliesOn(int32_t priority)
    {
        leaderFarAway();
        leaderAI->getMainSchedule().clear();
        const float point[3] = {50000, 800, 2000};
        leaderAI->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(leaderAI, priority, point, 200.0f, 100.0f));
    }
};
} // namespace

// Each row sends one command to an emptied schedule and compares what flies, what waits behind it
// and at which priority. The checks after the table look at details that a kind and a priority
// can't show.
TEST_F(OrdersTest, Mission_commands_give_their_schedules)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    struct SCase
    {
        const char* what;
        bool toWingman; // the standing wingman, else the flying leader
        SCommand command;
        // Expected contents of the two slots of the main schedule; OTHER in the second one stands
        // for nothing parked.
        EManeuverKind current, parked;
        // Belongs to the maneuver in work, not to the parked one. They can differ: the area attack
        // given on the ground has priority 1, yet the take-off put in front of it is expected at
        // 2.
        int32_t priority;
    };
    // The priority sits at a different offset for each command: 0 for the take-off, 76 for the
    // move-to, 28 for the landing, 24 for the area attack. Values out of range aren't treated
    // alike either: a take-off with 7 falls to 0, while a landing with 9 is held at 2.
    const SCase cases[] = {
        {"take-off", true, SCommand(1).at<int32_t>(0, 1), EManeuverKind::TAKE_OFF_FROM_AIRFIELD, EManeuverKind::OTHER, 1},
        {"take-off at once", true, SCommand(1).at<int32_t>(0, 2).at<uint8_t>(4, 1),
         EManeuverKind::TAKE_OFF_AGAINST_WIND, EManeuverKind::OTHER, 2},
        {"priority above 2 counts as 0", true, SCommand(1).at<int32_t>(0, 7), EManeuverKind::TAKE_OFF_FROM_AIRFIELD,
         EManeuverKind::OTHER, 0},
        {"move-to a standing aircraft", true, SCommand(3).at<double>(0, 9000).at<double>(8, 900).at<int32_t>(76, 1),
         EManeuverKind::TAKE_OFF_FROM_AIRFIELD, EManeuverKind::CRUISE, 1},
        {"way-to a flying one", false, SCommand(11).at<double>(0, 9000).at<double>(8, 900).at<float>(72, 10),
         EManeuverKind::CRUISE, EManeuverKind::OTHER, 0},
        {"landing of a leader", false, SCommand(2).at<double>(0, 2000).at<int32_t>(28, 9), EManeuverKind::LANDING,
         EManeuverKind::OTHER, 2},
        {"landing of a wingman after its leader", true, SCommand(2).at<int32_t>(28, 1),
         EManeuverKind::LAND_AFTER_TARGET, EManeuverKind::OTHER, 1},
        {"area attack in the air", false, SCommand(15).at<double>(0, 3000).at<float>(32, 800),
         EManeuverKind::ATTACK_AREA, EManeuverKind::OTHER, 0},
        {"area attack on the ground takes off first", true, SCommand(15).at<int32_t>(24, 1).at<float>(32, 800),
         EManeuverKind::TAKE_OFF_FROM_AIRFIELD, EManeuverKind::ATTACK_AREA, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPlane* aircraft = c.toWingman ? wingman : leader;
        AI::CPlaneAI* ai = c.toWingman ? wingmanAI : leaderAI;
        // Without this, the maneuver of the row before could be carried over or parked and would
        // blur the result.
        ai->getMainSchedule().clear();
        command(aircraft, c.command);
        EXPECT_EQ(current(ai), c.current);
        EXPECT_EQ(parked(ai), c.parked);
        // The next check dereferences the maneuver, so an empty slot has to end the test here.
        ASSERT_NE(ai->getMainSchedule().getCurrent(), nullptr);
        EXPECT_EQ(ai->getMainSchedule().getCurrent()->getPriority(), c.priority);
        EXPECT_EQ(ai->getLastCommandType(), c.command.record.getKind());
        EXPECT_TRUE(ai->isOrderReceived()) << "every command sets the engage flag";
    }
    // The take-off at once clears itself for taxi and take-off.
    wingmanAI->getMainSchedule().clear();
    // The take-off rows above have already worked on this dialogue, so it is zeroed first; the
    // bits found afterwards then come from this command.
    wingmanAI->getAirfieldDialogue()->m_uFlags = 0;
    command(wingman, SCommand(1).at<uint8_t>(4, 1));
    // The four lowest bits must all be set. The mask leaves the others out of the comparison.
    EXPECT_EQ(wingmanAI->getAirfieldDialogue()->m_uFlags & 0xF, 0xFu);
    // The area attack without flags attacks what it meets in the air.
    leaderAI->getMainSchedule().clear();
    // The radius at offset 32 is the only field filled in, so the expectations below show the
    // defaults an otherwise bare area attack gets.
    command(leader, SCommand(15).at<float>(32, 800));
    auto* area = dynamic_cast<AI::CPlaneAttackArea*>(leaderAI->getMainSchedule().getCurrent());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isFirstFlag());
    EXPECT_FALSE(area->isAreaBombing());
    EXPECT_EQ(area->getRadius(), 800);
    EXPECT_EQ(area->getTimeLeft(), FLT_MAX) << "no time limit";
    EXPECT_EQ(leaderAI->getCommandPayload().size(), 72u);
}

// Spies stand in for the running orders, so each command meets a known pair of slots. The steps
// share one leader and build on each other: the formation tasks at the end start from the type and
// variant the command before them has set.
TEST_F(OrdersTest, Take_off_pops_a_landing_and_idle_force_complete_skill_and_formation_change_the_pilot)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    AI::CPlaneSchedule& main = leaderAI->getMainSchedule();
    // A landing in work gives way to the take-off; parked behind another, it goes with it.
    main.setPair(std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::LANDING), nullptr);
    command(leader, SCommand(1));
    EXPECT_EQ(current(leaderAI), EManeuverKind::TAKE_OFF_FROM_AIRFIELD);
    EXPECT_EQ(parked(leaderAI), EManeuverKind::OTHER);
    main.setPair(std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::OTHER),
                 std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::LANDING));
    // Here the landing is in the second slot. The new take-off must clear it from there too, or
    // the aircraft would depart and then land again at once.
    command(leader, SCommand(1));
    EXPECT_EQ(current(leaderAI), EManeuverKind::TAKE_OFF_FROM_AIRFIELD);
    EXPECT_EQ(parked(leaderAI), EManeuverKind::OTHER);

    // Idle and force-complete end the current order; the parked one goes on.
    for (int32_t kind : {0, 33})
    {
        main.setPair(std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::ATTACK_AREA),
                     std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::CRUISE));
        command(leader, SCommand(kind));
        EXPECT_EQ(current(leaderAI), EManeuverKind::CRUISE) << kind;
    }
    // The same command with its first byte set also drops the payload; the loop above sent it
    // without that byte.
    command(leader, SCommand(33).at<uint8_t>(0, 1));
    EXPECT_TRUE(leaderAI->isPayloadDropped()) << "the emergency drop";

    // The skill level: the profile is read again for it.
    command(leader, SCommand(23).at<uint8_t>(0, 4));
    EXPECT_EQ(leaderAI->getSkillLevel(), 4);
    // The profile is fetched again after the command. A pointer taken earlier could not show that
    // the new level had been loaded.
    ASSERT_NE(leaderAI->getProfile(), nullptr);
    EXPECT_EQ(leaderAI->getProfile()->skillLevel, 4);

    // Formation: the new one fades in, the old one out.
    const int32_t fading = static_cast<int32_t>(leaderAI->getFadingFormations().size());
    command(leader, SCommand(13).at<int32_t>(0, 1).at<int32_t>(4, 2));
    EXPECT_EQ(leaderAI->getFormation().type, 1);
    EXPECT_EQ(leaderAI->getFormation().variant, 2);
    // The new formation starts at weight 0 while the old one joins the fading list, so the change
    // is gradual and the wingmen's places don't jump.
    EXPECT_EQ(leaderAI->getFormation().weight, 0);
    EXPECT_EQ(static_cast<int32_t>(leaderAI->getFadingFormations().size()), fading + 1);
    // The flight task: the same type steps the density, another sets the type.
    message(leaderAI, FLIGHT_TASK_FORMATION, 1);
    EXPECT_EQ(leaderAI->getFormation().type, 1);
    // The density steps round in a circle: the command left variant 2, and asking for type 1 again
    // moves on to 0.
    EXPECT_EQ(leaderAI->getFormation().variant, 0);
    message(leaderAI, FLIGHT_TASK_FORMATION, 9);
    // The requested type 9 is out of range and is cut to 4, not refused.
    EXPECT_EQ(leaderAI->getFormation().type, 4) << "at most the trail";
}

// Two halves: first the cover order on an idle leader, then the same order on a wingman in the
// middle of a departure, which must not be broken off.
TEST_F(OrdersTest, Cover_clears_the_engage_flag_and_a_departure_carries_over)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    // The leader covers its wingman.
    command(leader, SCommand(44, wingman->getGID()).at<int32_t>(0, 1));
    auto* cover = dynamic_cast<AI::CPlaneCoverTarget*>(leaderAI->getMainSchedule().getCurrent());
    ASSERT_NE(cover, nullptr);
    // The opposite of the commands in the table test, which leave this flag set.
    EXPECT_FALSE(leaderAI->isOrderReceived());
    // Must hold before the first element is read on the next line.
    ASSERT_EQ(cover->getCovered().size(), 1u);
    EXPECT_EQ(cover->getCovered()[0].getId(), static_cast<uint32_t>(wingman->getGID()));

    // The standing wingman departs; a cover order keeps the departure going.
    const AI::SPlaneAIProfile& p = *wingmanAI->getProfile();
    // A real take-off and not a spy, because its progress is what the cover order has to carry
    // over. It starts at priority 0, so the 2 expected later can only come from the carry-over.
    wingmanAI->getMainSchedule().push(std::make_unique<AI::CPlaneTakeOffFromAirfield>(wingmanAI, 0, 30, p.takeOffCAS));
    for (int i = 0; i < 50; ++i)
        thread.simulateStep(kStep);
    // Set by hand as a marker. If the order merely started a fresh departure with a fresh
    // dialogue, the bit would be gone and the last check would fail.
    wingmanAI->getAirfieldDialogue()->m_uFlags |= DIALOGUE_TAXI_REQUESTED;
    // The order's priority is 1 (offset 0), so the departure goes on in front of it at 1 + 1 = 2
    // and the cover waits in the second slot.
    command(wingman, SCommand(44, leader->getGID()).at<int32_t>(0, 1).at<uint8_t>(4, 1));
    EXPECT_EQ(current(wingmanAI), EManeuverKind::TAKE_OFF_FROM_AIRFIELD);
    EXPECT_EQ(wingmanAI->getMainSchedule().getCurrent()->getPriority(), 2) << "one above the order";
    EXPECT_EQ(parked(wingmanAI), EManeuverKind::COVER_TARGET);
    EXPECT_NE(wingmanAI->getAirfieldDialogue()->m_uFlags & DIALOGUE_TAXI_REQUESTED, 0u)
        << "the dialogue's state came back";
}

// Follows messages from the AI into the main schedule: first which ones a running maneuver gets to
// hear, then those that rearrange the two slots, and last the attack task on the ground and in the
// air.
TEST_F(OrdersTest, Messages_reach_the_schedule_and_store_release_tasks_are_dropped_during_attacks)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    AI::CPlaneSchedule& main = leaderAI->getMainSchedule();
    for (EManeuverKind kind : {EManeuverKind::ATTACK_GROUND_TARGET, EManeuverKind::ATTACK_AIR_TARGET,
                               EManeuverKind::COVER_TARGET, EManeuverKind::CRUISE})
    {
        auto spy = std::make_unique<CSpyManeuver>(leaderAI, kind);
        // The schedule takes ownership on the next line, so the plain pointer is taken before the
        // move. It is good only until the slot is filled again in the next pass.
        CSpyManeuver* watched = spy.get();
        main.setPair(std::move(spy), nullptr);
        // The element type is written out so that the named codes and the hexadecimal literals
        // need not share one type, which deduction from bare braces would demand.
        for (uint32_t code : std::initializer_list<uint32_t>{FLIGHT_TASK_RELEASE_BOMBS, FLIGHT_TASK_BOMB_DOORS, FLIGHT_TASK_RELEASE_ALL_STORES,
                              0xFAAC0016u, 0xFAAC0018u, FLIGHT_TASK_THREAT_ALERT})
            message(leaderAI, code, 1);
        // Six codes are sent. The cruise hears all of them; the two attacks and the cover hear
        // just the last one, the threat alert, because the five before it are held back.
        const size_t expected = kind == EManeuverKind::CRUISE ? 6 : 1;
        EXPECT_EQ(watched->heard.size(), expected) << static_cast<int>(kind);
    }
    // The area excursion parks the order behind a cruise; back inside, the cruise goes.
    main.setPair(std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::ATTACK_AREA), nullptr);
    // The layout matches the move-to command: three doubles for the point in bytes 0 to 23 and the
    // priority at 76. memcpy writes them without alignment or aliasing trouble in a byte buffer.
    uint8_t record[kReturnCruiseRecordSize] = {};
    const double point[3] = {5000, 900, 5000};
    std::memcpy(record, point, sizeof point);
    const int32_t priority = 2;
    std::memcpy(record + 76, &priority, sizeof priority);
    // The message is sent twice in this test, so the record stays alive in the same scope.
    const SObjectMessage excursion =
        makeFlightMessage(FLIGHT_ORDER_RETURN_CRUISE, 1, kReturnCruiseRecordSize, record, sizeof record);
    leaderAI->handleMessage(-1, &excursion);
    EXPECT_EQ(current(leaderAI), EManeuverKind::CRUISE);
    EXPECT_EQ(parked(leaderAI), EManeuverKind::ATTACK_AREA);
    message(leaderAI, FLIGHT_ORDER_END_RETURN_CRUISE);
    EXPECT_EQ(current(leaderAI), EManeuverKind::ATTACK_AREA);
    // The area attack was the only entry left, so dropping it empties the schedule and the slot
    // reads OTHER.
    message(leaderAI, FLIGHT_TASK_DROP_AREA_ATTACK);
    EXPECT_EQ(current(leaderAI), EManeuverKind::OTHER);
    // In the air, a departure with the mission's route waiting behind it:
    // the departure is over, the route waits behind the excursion and
    // follows it.
    main.setPair(std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::TAKE_OFF_FROM_AIRFIELD),
                 std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::FLY_TO));
    // The schedule has one waiting place, and three orders now compete for two slots. The take-off
    // is given up because the aircraft already flies, which leaves the place for the route.
    leaderAI->handleMessage(-1, &excursion);
    EXPECT_EQ(current(leaderAI), EManeuverKind::CRUISE);
    EXPECT_EQ(parked(leaderAI), EManeuverKind::FLY_TO) << "the route is kept";
    message(leaderAI, FLIGHT_ORDER_END_RETURN_CRUISE);
    EXPECT_EQ(current(leaderAI), EManeuverKind::FLY_TO);
    // Empties both slots, so the altitude messages below meet no spy.
    main.setPair(nullptr, nullptr);
    // Cover altitude.
    message(leaderAI, 0xDEED000C, 1200);
    EXPECT_EQ(leaderAI->getCoverAltitude(), 1200);
    message(leaderAI, 0xDEED000D);
    // -1 stands for no cover altitude set.
    EXPECT_EQ(leaderAI->getCoverAltitude(), -1);
    // An attack task on the ground only takes off.
    wingmanAI->getMainSchedule().setPair(std::make_unique<CSpyManeuver>(wingmanAI, EManeuverKind::CRUISE), nullptr);
    message(wingmanAI, FLIGHT_TASK_ATTACK, leader->getGID(), 0);
    EXPECT_EQ(current(wingmanAI), EManeuverKind::TAKE_OFF_FROM_AIRFIELD);
    // In the air, on a route, an attack on an aircraft.
    main.setPair(std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::FLY_TO), nullptr);
    // The target's state decides the kind of attack. The wingman stands on its wheels here; in the
    // cover test the reported aircraft is the flying leader, and the same task gives an air
    // attack.
    message(leaderAI, FLIGHT_TASK_ATTACK, wingman->getGID(), 0);
    EXPECT_EQ(current(leaderAI), EManeuverKind::ATTACK_GROUND_TARGET) << "a standing aircraft is a ground target";
}

// Flight tasks go into a schedule of their own that takes over while it exists. The main schedule
// stays underneath and flies again once the task is dropped.
TEST_F(OrdersTest, Flight_tasks_follow_orbit_and_return)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    const AI::SPlaneAIProfile& p = *leaderAI->getProfile();
    // The leader follows nobody: it circles where it is.
    message(leaderAI, FLIGHT_TASK_FOLLOW_ME);
    ASSERT_NE(leaderAI->getTaskSchedule(), nullptr);
    EXPECT_EQ(leaderAI->getFlightTask(), FLIGHT_TASK_FOLLOW_ME);
    auto* circle = dynamic_cast<AI::CPlaneFlyAround*>(leaderAI->getCurrentManeuver());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getRadius(), 300);
    // Compares addresses: the active schedule has to be the task schedule itself, not a copy or
    // the main one.
    EXPECT_EQ(&leaderAI->getActiveSchedule(), leaderAI->getTaskSchedule());
    // Orbit: a wider circle.
    message(leaderAI, FLIGHT_TASK_HOLD_POSITION);
    // Fetched again, because the new task has replaced the maneuver and the old pointer must not
    // be used any more.
    circle = dynamic_cast<AI::CPlaneFlyAround*>(leaderAI->getCurrentManeuver());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->getRadius(), 500);
    // The standing wingman's leader flies: it follows.
    message(wingmanAI, FLIGHT_TASK_FOLLOW_ME);
    EXPECT_EQ(kindOf(wingmanAI->getCurrentManeuver()), EManeuverKind::FLY_FOR);
    // The return without a field lands where it started.
    message(leaderAI, FLIGHT_TASK_RETURN_TO_BASE, 0, 1);
    EXPECT_EQ(leaderAI->getReturnSpeedMode(), 1);
    EXPECT_EQ(kindOf(leaderAI->getCurrentManeuver()), EManeuverKind::LANDING);
    EXPECT_TRUE(leaderAI->isCollisionWatchOn());
    // End of the task: the main schedule flies again.
    message(leaderAI, FLIGHT_TASK_DROP_ORDERS);
    // No schedule and a task code of 0 together mark the end of the task; a leftover schedule
    // would keep the main one from flying.
    EXPECT_EQ(leaderAI->getTaskSchedule(), nullptr);
    EXPECT_EQ(leaderAI->getFlightTask(), 0u);
    (void)p;
}

// Drives the area attacks by calling update() directly, so each call is one decision and can be
// checked before the next. Three of them are tried: a leader that engages, a leader sent to bomb,
// and a wingman.
TEST_F(OrdersTest, The_area_attack_circles_over_its_centre_and_engages_reported_targets)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    // Low centre: the circle is held 100 m over the terrain.
    const float centre[3] = {3000, 20, 3000};
    // FLT_MAX means no time limit. The last of the three flags asks for area bombing, which is off
    // here and on in the second attack below.
    auto attack = std::make_unique<AI::CPlaneAttackArea>(leaderAI, 0, FLT_MAX, centre, 2000.0f, true, true, false);
    AI::CPlaneAttackArea* area = attack.get();
    leaderAI->getMainSchedule().clear();
    leaderAI->getMainSchedule().push(std::move(attack));
    area->update(kStep);
    auto* leg = dynamic_cast<AI::CPlaneFlyAround*>(area->getSubManeuver());
    ASSERT_NE(leg, nullptr);
    // The centre was given at height 20, so the 100 found here comes from the minimum height and
    // not from the order.
    EXPECT_NEAR(leg->getCenter()[1], 100, 1);
    EXPECT_EQ(leg->getRadius(), leaderAI->getSettings().standByRadius);
    EXPECT_EQ(area->status(), AI::MANEUVER_RUNNING);
    // A reported target (the standing wingman, a ground object here).
    message(leaderAI, FLIGHT_TASK_ATTACK, wingman->getGID(), 0);
    EXPECT_EQ(kindOf(area->getSubManeuver()), EManeuverKind::ATTACK_GROUND_TARGET);
    // A report that names nothing changes nothing.
    message(leaderAI, FLIGHT_TASK_ATTACK, 987654, 0);
    EXPECT_EQ(kindOf(area->getSubManeuver()), EManeuverKind::ATTACK_GROUND_TARGET);
    // Break off without bombs: the attack goes, the next update circles again.
    message(leaderAI, FLIGHT_TASK_CANCEL_ATTACK);
    // The cancel removes the attack leg; the circle is set up by the following update, so this
    // call has to come before the check.
    area->update(kStep);
    EXPECT_EQ(kindOf(area->getSubManeuver()), EManeuverKind::FLY_AROUND);
    // Area bombing without bombs: the flag stays, the aircraft circles.
    auto bombing = std::make_unique<AI::CPlaneAttackArea>(leaderAI, 0, FLT_MAX, centre, 2000.0f, false, false, true);
    AI::CPlaneAttackArea* second = bombing.get();
    // Destroys the first attack, which the schedule owned, so the pointer to it must not be used
    // from here on.
    leaderAI->getMainSchedule().clear();
    leaderAI->getMainSchedule().push(std::move(bombing));
    second->update(kStep);
    EXPECT_TRUE(second->isAreaBombing());
    EXPECT_EQ(kindOf(second->getSubManeuver()), EManeuverKind::FLY_AROUND);
    // The wingman's area attack follows its leader.
    wingmanAI->getMainSchedule().clear();
    // This one is never pushed: the local pointer keeps it alive, and it works from its pilot
    // alone. As that pilot has a leader, the leg is a follow and not a circle.
    auto follow = std::make_unique<AI::CPlaneAttackArea>(wingmanAI, 0, FLT_MAX, centre, 2000.0f, true, false, false);
    AI::CPlaneAttackArea* third = follow.get();
    third->update(kStep);
    EXPECT_EQ(kindOf(third->getSubManeuver()), EManeuverKind::FLY_FOR);
}

TEST(AttackAreaLeg, The_offset_approach_leg_lasts_half_the_closing_time_and_at_least_two_seconds)
{
    // The long rows fit (distance - 200) / closing speed / 2: for 2200 at 100 + 100 that is 2000 /
    // 200 / 2 = 5, and for 10200 at 50 + 50 it is 50. At 250 the sum gives 0.125, which is raised
    // to 2. At 150, inside the 200, there is no leg at all. With -50 and 50 the gap never closes,
    // and the minimum of 2 stands in for a division by zero.
    struct SCase
    {
        float distance, target, own, seconds;
    } const cases[] = {
        {2200, 100, 100, 5}, {150, 100, 100, 0}, {250, 100, 100, 2}, {10200, 50, 50, 50}, {5000, -50, 50, 2},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(AI::CPlaneAttackArea::offsetLegTime(c.distance, c.target, c.own), c.seconds) << c.distance;
}

TEST(CoverStations, Pairs_of_slots_stand_150_m_either_side_and_100_m_higher_each_pair)
{
    // The integer division pairs the slots: 1 and 2 give 0, 3 and 4 give 100, 5 and 6 give 200.
    for (int32_t slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(AI::CPlaneCoverTarget::stationHeight(slot), 100.0f * ((slot - 1) / 2)) << slot;
    // With the flag off, the spacing is a plain 150 whatever the time.
    EXPECT_EQ(AI::CPlaneCoverTarget::stationSpacing(false, 7), 150);
    // The start values lie outside the possible range, so the first sample replaces both.
    float low = 1000, high = 0;
    for (float t = 0; t < 30; t += 0.1f)
    {
        low = std::min(low, AI::CPlaneCoverTarget::stationSpacing(true, t));
        high = std::max(high, AI::CPlaneCoverTarget::stationSpacing(true, t));
    }
    // With the flag on, the spacing swings 25 to either side of 150. The tolerance is there
    // because samples 0.1 apart may just miss the turning points.
    EXPECT_NEAR(low, 125, 0.1);
    EXPECT_NEAR(high, 175, 0.1);
}

// The cover is a local object outside the schedule, so its updates and events are called by hand
// and nothing else moves it between the checks.
TEST_F(OrdersTest, Cover_keeps_its_stations_beside_the_covered_aircraft)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    // The wingman (slot 2) covers its own leader: its station is 150 m to the lead's left, level.
    AI::CPlaneCoverTarget cover(wingmanAI, 0, leader->getGID(), false);
    float station[3];
    cover.getStationPoint(station);
    float h[3];
    leader->getHeadingVectorHorizontal(h);
    const double* at = leader->getPosition();
    const int32_t n = wingmanAI->getPositionInGroup();
    // The expected side and height below hold for slot 2 only: its height is 100 * ((2 - 1) / 2) =
    // 0, that is, level with the leader.
    ASSERT_EQ(n, 2);
    // (-h[2], h[0]) is the horizontal heading turned by a right angle, and the station lies 150
    // against it. With the leader heading along +x, h is (1, 0, 0), so the station has the same x
    // and a z smaller by 150.
    EXPECT_NEAR(station[0], at[0] - 150 * -h[2], 0.5);
    EXPECT_NEAR(station[2], at[2] - 150 * h[0], 0.5);
    EXPECT_NEAR(station[1], at[1], 0.5);
    // The fighter circles over the covered aircraft.
    cover.update(kStep);
    EXPECT_TRUE(cover.isCoveringAircraft());
    EXPECT_EQ(kindOf(cover.getSubManeuver()), EManeuverKind::FLY_AROUND);
    // A report replaces the leg with an attack.
    const SObjectMessage report = makeFlightMessage(FLIGHT_TASK_ATTACK, leader->getGID(), 0);
    cover.handleEvent(0, report);
    EXPECT_EQ(kindOf(cover.getSubManeuver()), EManeuverKind::ATTACK_AIR_TARGET);
    cover.handleEvent(0, makeFlightMessage(FLIGHT_TASK_CANCEL_ATTACK, 0, 0));
    // The cancel leaves no leg at all; a new one would come with the next update, which isn't
    // called here.
    EXPECT_EQ(cover.getSubManeuver(), nullptr);
    // Nothing to cover: finished.
    AI::CPlaneCoverTarget none(wingmanAI, 0, -1, false);
    EXPECT_EQ(none.status(), AI::MANEUVER_FINISHED);
}

// Steps the search by hand instead of waiting for its timer. First a player in the wingman's seat
// must keep the miss count at zero, then with the player gone the whole course is run: misses, a
// circle, a flight back, and after the third search the removal from the group.
TEST_F(OrdersTest, A_leader_searches_three_times_for_a_straggler_then_drops_him_and_never_searches_for_a_player)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    const AI::SPlaneAISettings& s = leaderAI->getSettings();
    // The wingman stands far behind; the leader flies an order of priority 0.
    leaderFliesOn(0);
    AI::CWingmanSearch& search = orders(leaderAI).getWingmanSearch();
    IObjectGroup* group = AI::getPlaneSharedGroup(leader);
    ASSERT_NE(group, nullptr);
    // The stepping below relies on this: with two in the group, one step checks the wingman and
    // the next one decides, so two steps make a round.
    ASSERT_EQ(group->getGroupSize(), 2);
    const int32_t id = wingman->getGID();
    // A player aboard is never missed.
    wingman->setPlayerAboard(true);
    for (int i = 0; i < 20; ++i)
        search.step();
    ASSERT_EQ(search.getMembers().count(id), 1u);
    EXPECT_EQ(search.getMembers().at(id).misses, 0);
    EXPECT_EQ(leaderAI->getTaskSchedule(), nullptr);
    // Needs to be taken back before the loop, since an aircraft with a player aboard collects no
    // misses and no search would start.
    wingman->setPlayerAboard(false);

    int searches = 0;
    bool dropped = false;
    // The limit of 200 rounds ends the loop if the wingman is never dropped; the check after it
    // then fails instead of the test hanging.
    for (int round = 0; round < 200 && !dropped; ++round)
    {
        // Read before the steps, so that only the change from not circling to circling counts as a
        // search. Counting the state itself would add one for each round the circle lasts.
        const bool circling = search.getLoiterRounds() > 0;
        search.step(); // the member
        search.step(); // the decision
        if (!circling && search.getLoiterRounds() > 0)
        {
            ++searches;
            ASSERT_NE(leaderAI->getTaskSchedule(), nullptr);
            // The search runs under this task code, in the task schedule, which leaves the
            // leader's own order untouched.
            EXPECT_EQ(leaderAI->getFlightTask(), FLIGHT_TASK_COVER_LEADER);
            auto* circle = dynamic_cast<AI::CPlaneFlyAround*>(leaderAI->getCurrentManeuver());
            ASSERT_NE(circle, nullptr);
            EXPECT_EQ(circle->getRadius(), s.standByRadius / 2);
        }
        if (search.getFlyToRounds() == 1)
            EXPECT_EQ(kindOf(leaderAI->getCurrentManeuver()), EManeuverKind::FLY_TO) << "back to the straggler";
        // A negative slot means that the aircraft no longer belongs to the group.
        dropped = group->getGroupSlot(id) < 0;
    }
    EXPECT_TRUE(dropped);
    EXPECT_EQ(searches, 3) << "three searches, then dropped";
    EXPECT_EQ(search.getMembers().count(id), 0u);
    EXPECT_EQ(leaderAI->getTaskSchedule(), nullptr) << "the main schedule flies again";
    // The fly-to pushed at the start is still there, because the searches never touched the main
    // schedule.
    EXPECT_EQ(current(leaderAI), EManeuverKind::FLY_TO);
}

// Counting and deciding are separate: misses go on growing under an important order, but no circle
// comes of them.
TEST_F(OrdersTest, No_search_decision_under_a_priority_two_order_or_without_a_group)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    const AI::SPlaneAISettings& s = leaderAI->getSettings();
    leaderFliesOn(2);
    AI::CWingmanSearch& search = orders(leaderAI).getWingmanSearch();
    // Forty steps are twenty rounds for a group of two, well past the three misses asked for
    // below.
    for (int i = 0; i < 40; ++i)
        search.step();
    EXPECT_GE(search.getMembers().at(wingman->getGID()).misses, 3) << "the checks still count";
    EXPECT_EQ(leaderAI->getTaskSchedule(), nullptr);
    // The timer: one check every "WingmanSearchT" / members seconds.
    search.tick(0.5f, true);
    // Two members halve the interval, and 0.5 of it has run. If the setting were 10, the timer
    // would show 10 / 2 - 0.5 = 4.5.
    EXPECT_NEAR(search.getTimer(), s.wingmanSearchT / 2 - 0.5f, 0.01);
}

// Both landings are pushed at priority 0, at which a fly-to does allow a search, so it is the kind
// of maneuver that holds the decision back and not its rank.
TEST_F(OrdersTest, No_search_decision_while_the_leader_lands_his_own_landing_or_one_behind_the_aircraft_ahead)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    const float field[3] = {0, 0, 0};
    for (const bool afterTarget : {false, true})
    {
        // Run again in each pass to put the leader back out of range; its fly-to is then cleared
        // to make room for the landing.
        leaderFliesOn(0);
        AI::CPlaneSchedule& main = leaderAI->getMainSchedule();
        main.clear();
        if (afterTarget)
            main.push(std::make_unique<AI::CPlaneLandAfterTarget>(leaderAI, 0, field, 0.0f));
        else
            main.push(std::make_unique<AI::CPlaneLanding>(leaderAI, 0, field, 0.0f));
        AI::CWingmanSearch& search = orders(leaderAI).getWingmanSearch();
        bool searched = false;
        for (int i = 0; i < 400; ++i)
        {
            search.step();
            // Collected over all the steps, so a search that began and ended inside the loop would
            // still be noticed.
            searched = searched || leaderAI->getTaskSchedule() || search.getLoiterRounds() > 0;
        }
        ASSERT_EQ(search.getMembers().count(wingman->getGID()), 1u) << "the wingman is kept";
        // Shows that the wingman really was missed often enough; without it, the absence of a
        // search would prove nothing.
        EXPECT_GE(search.getMembers().at(wingman->getGID()).misses, 3) << "the checks still count";
        EXPECT_FALSE(searched) << (afterTarget ? "land after target" : "landing");
    }
}

// The attack is given made-up counters before it enters the schedule, and the same numbers must be
// found in the attack that flies on after the order.
TEST_F(OrdersTest, A_cover_order_during_an_air_attack_continues_the_attack_one_priority_higher_with_its_counters)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    AI::CPlaneSchedule& main = leaderAI->getMainSchedule();
    main.clear();
    const auto target = static_cast<uint32_t>(wingman->getGID());
    auto running = std::make_unique<AI::CPlaneAttackAirTarget>(leaderAI, 0, target);
    AI::SAirAttackState was;
    was.targetId = target;
    // Windows 0 and 2 get different values and 1 keeps its zero, so a copy that shifted or mixed
    // up the entries would show.
    was.hitWindows[0] = 3.5f;
    was.hitWindows[2] = 1.25f;
    was.lastHealth = 0.7f;
    was.lastBreakTick = 1234;
    running->restoreState(&was);
    main.push(std::move(running));

    command(leader, SCommand(44, wingman->getGID()).at<int32_t>(0, 1));
    // Fetched anew from the schedule, since the order may have put another object in place of the
    // one pushed above.
    auto* attack = dynamic_cast<AI::CPlaneAttackAirTarget*>(main.getCurrent());
    ASSERT_NE(attack, nullptr) << "the attack goes on in front of the cover";
    EXPECT_EQ(parked(leaderAI), EManeuverKind::COVER_TARGET);
    EXPECT_EQ(attack->getPriority(), 2) << "one above the order";
    EXPECT_EQ(attack->getTargetId(), target);
    EXPECT_FLOAT_EQ(attack->getHitWindows()[0], 3.5f);
    EXPECT_FLOAT_EQ(attack->getHitWindows()[1], 0);
    EXPECT_FLOAT_EQ(attack->getHitWindows()[2], 1.25f);
    EXPECT_FLOAT_EQ(attack->getLastHealth(), 0.7f);
    EXPECT_EQ(attack->getLastBreakTick(), 1234);

    // An area attack carries no air attack over: it replaces it.
    main.clear();
    main.push(std::make_unique<AI::CPlaneAttackAirTarget>(leaderAI, 0, target));
    command(leader, SCommand(15).at<float>(32, 800));
    EXPECT_EQ(current(leaderAI), EManeuverKind::ATTACK_AREA);
}

// Whether a release task has any effect depends on a permission that the last command sets, not
// only on the maneuver in work. The test turns it on and off with different commands.
TEST_F(OrdersTest, A_route_leg_releases_stores_on_a_flight_task_only_under_an_order_that_permits_it)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    AI::CPlaneSchedule& main = leaderAI->getMainSchedule();
    // Counts only the bomb requests waiting in the list, so requests of other kinds don't disturb
    // the result.
    const auto releases = [&]() {
        int n = 0;
        for (const AI::SFireRequest& r : leaderAI->getFireRequests())
            n += r.kind == AI::FIRE_DROP_BOMBS ? 1 : 0;
        return n;
    };
    // A waypoint order: the leader's fly-to keeps its bombs.
    main.clear();
    command(leader, SCommand(3).at<double>(0, 9000).at<double>(8, 900));
    ASSERT_EQ(current(leaderAI), EManeuverKind::CRUISE);
    // Emptied first, so that a bomb request found afterwards can only come from the message below.
    leaderAI->getFireRequests().clear();
    message(leaderAI, FLIGHT_TASK_RELEASE_BOMBS);
    EXPECT_EQ(releases(), 0);
    // After a formation command it releases.
    command(leader, SCommand(13).at<int32_t>(0, 1));
    EXPECT_TRUE(leaderAI->isStoreReleaseAllowed());
    message(leaderAI, FLIGHT_TASK_RELEASE_BOMBS);
    EXPECT_EQ(releases(), 1);
    // An area attack that bombs its area permits it, one that does not, not.
    command(leader, SCommand(15).at<uint8_t>(29, 1).at<float>(32, 800));
    EXPECT_TRUE(leaderAI->isStoreReleaseAllowed());
    command(leader, SCommand(15).at<uint8_t>(28, 1).at<float>(32, 800));
    EXPECT_FALSE(leaderAI->isStoreReleaseAllowed());
}

// A bad coordinate would spread through every later calculation of the flight path, so such an
// order has to be refused whole, before it displaces anything.
TEST_F(OrdersTest, An_order_whose_point_is_no_number_is_ignored)
{
    startFlight();
    ASSERT_FALSE(HasFatalFailure());
    AI::CPlaneSchedule& main = leaderAI->getMainSchedule();
    // Both non-finite kinds are tried, and on different axes. The way-to row adds a third case:
    // 1e300 is a proper double but far above the largest float, about 3.4e38, so it would become
    // infinite when narrowed.
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct SCase
    {
        const char* what;
        SCommand command;
    } const cases[] = {
        {"move-to", SCommand(3).at<double>(0, nan).at<double>(8, 900)},
        {"way-to beyond a float", SCommand(11).at<double>(0, 9000).at<double>(16, 1e300)},
        {"landing", SCommand(2).at<double>(8, inf)},
        {"landing without a heading", SCommand(2).at<double>(0, 2000).at<float>(24, static_cast<float>(nan))},
        {"area attack", SCommand(15).at<double>(16, -inf).at<float>(32, 800)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A circle is a kind that none of these commands gives, so finding it afterwards proves
        // that the old order is still in place.
        main.setPair(std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::FLY_AROUND), nullptr);
        command(leader, c.command);
        EXPECT_EQ(current(leaderAI), EManeuverKind::FLY_AROUND) << "the order in work goes on";
        EXPECT_EQ(parked(leaderAI), EManeuverKind::OTHER);
    }
    // The flight monitor's excursion to no point.
    main.setPair(std::make_unique<CSpyManeuver>(leaderAI, EManeuverKind::ATTACK_AREA), nullptr);
    uint8_t record[kReturnCruiseRecordSize] = {};
    // Only the height is bad here, with both horizontal values in order: one bad component is
    // enough to refuse the excursion.
    const double point[3] = {5000, nan, 5000};
    std::memcpy(record, point, sizeof point);
    const SObjectMessage excursion =
        makeFlightMessage(FLIGHT_ORDER_RETURN_CRUISE, 1, kReturnCruiseRecordSize, record, sizeof record);
    leaderAI->handleMessage(-1, &excursion);
    EXPECT_EQ(current(leaderAI), EManeuverKind::ATTACK_AREA);
}

// A flight of three in the air whose leader's pilot is killed, then the
// pilot of the one who took the lead, before the mission's waypoint for the
// leader's entity fires: the order reaches the last one left, and none goes
// to the dead.
struct LostLeaderTest : WorldCreationTest
{
    // The result of kill() is asserted, so a pilot who survives stops the test here and not at a
    // puzzling check later. As the assertions leave only this helper, callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    static void killPilot(CPlane* plane)
    {
        auto* pilot = dynamic_cast<CBotCharacter*>(plane->getCrewMember());
        ASSERT_NE(pilot, nullptr);
        plane->setOptionsDamageable(1);
        ASSERT_TRUE(pilot->getBotDamage().kill());
    }
    // True while channel 0 is at work on a way-to. The busy check comes before the task is read,
    // so the kind of an idle channel is never looked at, and an aircraft without a monitor counts
    // as not ordered.
    static bool ordered(const CPlane* plane)
    {
        const CCommandMonitor* monitor = plane->getCommandMonitor();
        return monitor && monitor->isChannelBusy(0) &&
               monitor->getChannel(0).task.getKind() == MissionManagerSpace::ScenarioOrder::kWayTo;
    }
};

// The two leaders die one after the other, with flying time after each loss, so the lead passes on
// twice before the waypoint fires.
TEST_F(LostLeaderTest, The_missions_next_order_for_a_flight_whose_leaders_died_reaches_the_one_left)
{
    ASSERT_NE(open("Missions/AIFlightOfThree.mission"), nullptr);
    ASSERT_NO_FATAL_FAILURE(startSinglePlayer());
    auto* leader = entityObject<CPlane>(21);
    auto* second = entityObject<CPlane>(31);
    auto* third = entityObject<CPlane>(41);
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    // Looks the group up afresh on each call, through the one aircraft that keeps its pilot to the
    // end. Without a group it gives -1.
    auto groupLeader = [third] {
        const IObjectGroup* group = findObjectGroup(third);
        return group ? group->getGroupLeader() : -1;
    };
    ASSERT_EQ(groupLeader(), leader->getGID());
    // Time has to pass between the steps, as the change of lead is only looked for after the
    // simulation has run on.
    fly(1);
    ASSERT_NO_FATAL_FAILURE(killPilot(leader));
    fly(1);
    ASSERT_EQ(groupLeader(), second->getGID()) << "the next in the flight leads it";
    ASSERT_NO_FATAL_FAILURE(killPilot(second));
    fly(1);
    ASSERT_EQ(groupLeader(), third->getGID()) << "then the last one";
    // Fixes the order of events: if the waypoint had already fired, the next check would say
    // nothing about an order given after the losses.
    EXPECT_FALSE(ordered(third)) << "before the waypoint fires";
    // The condition has up to 15 to come true; a negative result means that it never did.
    EXPECT_GE(runUntil(15, [&] { return ordered(third); }), 0) << "the waypoint's order reaches the last one";
    EXPECT_FALSE(ordered(leader)) << "not the dead";
    EXPECT_FALSE(ordered(second));
}

// The counterpart of the test above: here the leader dies after the waypoint has fired, so the
// order is already in work and must survive the change of lead.
TEST_F(LostLeaderTest, A_waypoint_the_leader_was_flying_to_is_flown_on_by_the_next)
{
    ASSERT_NE(open("Missions/AIFlightOfThree.mission"), nullptr);
    ASSERT_NO_FATAL_FAILURE(startSinglePlayer());
    auto* leader = entityObject<CPlane>(21);
    auto* second = entityObject<CPlane>(31);
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_GE(runUntil(15, [&] { return ordered(leader); }), 0) << "the leader on his way to the waypoint";
    // Checked before the kill, since the order found at the end must be one the second aircraft
    // had already been flying.
    EXPECT_TRUE(ordered(second)) << "his flight with him";
    ASSERT_NO_FATAL_FAILURE(killPilot(leader));
    fly(1);
    ASSERT_EQ(findObjectGroup(second)->getGroupLeader(), second->getGID());
    EXPECT_TRUE(ordered(second)) << "the new leader flies on to it";
}
