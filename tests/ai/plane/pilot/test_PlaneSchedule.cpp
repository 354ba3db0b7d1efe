// The schedule of maneuvers: which new maneuver replaces the current one
// and which waits parked, the pair and the pop, the notices, the step and
// the events, and that every maneuver leaving the schedule is destroyed.
#include "ai/plane/pilot/PlaneSchedule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using AI::EManeuverKind;
using Log = std::vector<std::string>;

// A maneuver of a given class that logs what happens to it.
class CLoggingManeuver : public AI::CPlaneManeuver
{
public:
    CLoggingManeuver(Log& log, std::string name, EManeuverKind kind, int32_t priority = 0)
        : CPlaneManeuver(nullptr, priority), m_Log(log), m_Name(std::move(name)), m_Kind(kind)
    {
    }
    ~CLoggingManeuver() override { m_Log.push_back("~" + m_Name); }
    int32_t status() override { return m_iStatus; }
    void update(double) override { m_Log.push_back("update " + m_Name); }
    void handleEvent(uint32_t sender, const AI::SAIEvent& event) override
    {
        m_Log.push_back("event " + m_Name + " " + std::to_string(sender) + " " + std::to_string(event.m_uKind));
    }
    void onScheduled(AI::CPlaneSchedule*) override { m_Log.push_back("scheduled " + m_Name); }
    EManeuverKind getKind() const override { return m_Kind; }
    // A landing on its final approach: a take-off of the route's priority first.
    std::unique_ptr<AI::CManeuver> makeWayForRoute(int32_t priority) override
    {
        if (!m_bMakesWay)
            return nullptr;
        return std::make_unique<CLoggingManeuver>(m_Log, "takeoff", EManeuverKind::TAKE_OFF_AGAINST_WIND, priority);
    }
    const std::string& name() const { return m_Name; }

    int32_t m_iStatus = AI::MANEUVER_RUNNING;
    bool m_bMakesWay = false;

private:
    Log& m_Log;
    std::string m_Name;
    EManeuverKind m_Kind;
};

std::string nameOf(const AI::CManeuver* maneuver)
{
    const auto* logging = dynamic_cast<const CLoggingManeuver*>(maneuver);
    return logging ? logging->name() : maneuver ? "?" : "-";
}

struct ScheduleTest : ::testing::Test
{
    std::unique_ptr<CLoggingManeuver> make(const char* name, EManeuverKind kind, int32_t priority = 0)
    {
        return std::make_unique<CLoggingManeuver>(log, name, kind, priority);
    }
    Log take()
    {
        Log out;
        out.swap(log);
        return out;
    }
    Log log;
};
} // namespace

TEST_F(ScheduleTest, APushReplacesOrParksByTheClassesOfBothAndNoticesBoth)
{
    constexpr EManeuverKind NONE = EManeuverKind::SCHEDULE; // no current maneuver
    struct SCase
    {
        EManeuverKind current;
        bool makesWay;
        EManeuverKind incoming;
        const char* expectCurrent;
        const char* expectParked;
        Log expectLog;
    } cases[] = {
        // Onto an empty schedule, anything becomes current.
        {NONE, false, EManeuverKind::FLY_TO, "N", "P", {"scheduled N", "scheduled P"}},
        {NONE, false, EManeuverKind::OTHER, "N", "P", {"scheduled N", "scheduled P"}},
        // A route replaces a route; the parked maneuver stays.
        {EManeuverKind::FLY_AROUND, false, EManeuverKind::CRUISE, "N", "P", {"~A", "scheduled N", "scheduled P"}},
        {EManeuverKind::FLY_FOR, false, EManeuverKind::FLY_TO, "N", "P", {"~A", "scheduled N", "scheduled P"}},
        // A route waits parked behind anything else, in place of the parked one.
        {EManeuverKind::ATTACK_AIR_TARGET, false, EManeuverKind::FLY_TO, "A", "N", {"~P", "scheduled A", "scheduled N"}},
        {EManeuverKind::LANDING, false, EManeuverKind::FLY_FOR, "A", "N", {"~P", "scheduled A", "scheduled N"}},
        {EManeuverKind::TAXIING, false, EManeuverKind::CRUISE, "A", "N", {"~P", "scheduled A", "scheduled N"}},
        // A landing on its final approach makes way: a take-off now, the route afterwards.
        {EManeuverKind::LANDING, true, EManeuverKind::FLY_TO, "takeoff", "N",
         {"~A", "~P", "scheduled takeoff", "scheduled N"}},
        // Other maneuvers park a route, a landing, an area attack or a cover ...
        {EManeuverKind::FLY_TO, false, EManeuverKind::OTHER, "N", "A", {"~P", "scheduled N", "scheduled A"}},
        {EManeuverKind::CRUISE, false, EManeuverKind::ATTACK_AIR_TARGET, "N", "A", {"~P", "scheduled N", "scheduled A"}},
        {EManeuverKind::LANDING, false, EManeuverKind::OTHER, "N", "A", {"~P", "scheduled N", "scheduled A"}},
        {EManeuverKind::LAND_AFTER_TARGET, false, EManeuverKind::OTHER, "N", "A", {"~P", "scheduled N", "scheduled A"}},
        {EManeuverKind::ATTACK_AREA, false, EManeuverKind::OTHER, "N", "A", {"~P", "scheduled N", "scheduled A"}},
        {EManeuverKind::COVER_TARGET, false, EManeuverKind::OTHER, "N", "A", {"~P", "scheduled N", "scheduled A"}},
        // ... an air attack only for a fall-behind ...
        {EManeuverKind::ATTACK_AIR_TARGET, false, EManeuverKind::FALL_BEHIND, "N", "A",
         {"~P", "scheduled N", "scheduled A"}},
        {EManeuverKind::ATTACK_AIR_TARGET, false, EManeuverKind::BRAKING, "N", "P", {"~A", "scheduled N", "scheduled P"}},
        // ... and replace the rest, the parked one staying.
        {EManeuverKind::TAXIING, false, EManeuverKind::OTHER, "N", "P", {"~A", "scheduled N", "scheduled P"}},
        {EManeuverKind::TAKE_OFF_AGAINST_WIND, false, EManeuverKind::FALL_BEHIND, "N", "P",
         {"~A", "scheduled N", "scheduled P"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "current " << static_cast<int>(c.current) << ", new "
                                        << static_cast<int>(c.incoming));
        {
            AI::CPlaneSchedule schedule(nullptr);
            if (c.current != NONE)
            {
                std::unique_ptr<CLoggingManeuver> current = make("A", c.current);
                current->m_bMakesWay = c.makesWay;
                schedule.setPair(std::move(current), make("P", EManeuverKind::OTHER));
            }
            else
                schedule.setPair(nullptr, make("P", EManeuverKind::OTHER));
            take();
            schedule.push(make("N", c.incoming, 2));
            EXPECT_EQ(take(), c.expectLog);
            EXPECT_EQ(nameOf(schedule.getCurrent()), c.expectCurrent);
            EXPECT_EQ(nameOf(schedule.getParked()), c.expectParked);
            if (std::string(c.expectCurrent) == "takeoff")
                EXPECT_EQ(schedule.getCurrent()->getPriority(), 2) << "the take-off carries the route's priority";
        }
        // What is left goes with the schedule, the current one first.
        Log left = take();
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(left[0], "~" + std::string(c.expectCurrent));
        EXPECT_EQ(left[1], "~" + std::string(c.expectParked));
    }
}

TEST_F(ScheduleTest, AThirdRouteOrderDuringAnAttackReplacesTheParkedOne)
{
    AI::CPlaneSchedule schedule(nullptr);
    schedule.push(make("attack", EManeuverKind::ATTACK_AIR_TARGET));
    schedule.push(make("route1", EManeuverKind::FLY_TO));
    schedule.push(make("route2", EManeuverKind::FLY_TO));
    EXPECT_EQ(nameOf(schedule.getCurrent()), "attack");
    EXPECT_EQ(nameOf(schedule.getParked()), "route2");
    EXPECT_EQ(take(), (Log{"scheduled attack", "scheduled attack", "scheduled route1", "~route1", "scheduled attack",
                           "scheduled route2"}));
    schedule.push(nullptr); // nothing handed over: nothing changes
    EXPECT_TRUE(take().empty());
}

TEST_F(ScheduleTest, ThePairTakesBothPlacesWithoutNoticesAndKeepsTheCurrentOneWhenHandedIn)
{
    AI::CPlaneSchedule schedule(nullptr);
    schedule.push(make("A", EManeuverKind::ATTACK_AREA));
    schedule.push(make("B", EManeuverKind::OTHER)); // parks A
    take();
    // The present current maneuver handed in as the parked one lives on.
    schedule.setPair(make("excursion", EManeuverKind::FLY_TO), std::unique_ptr<AI::CManeuver>(schedule.getCurrent()));
    EXPECT_EQ(take(), (Log{"~A"}));
    EXPECT_EQ(nameOf(schedule.getCurrent()), "excursion");
    EXPECT_EQ(nameOf(schedule.getParked()), "B");
    // Two new maneuvers: both held ones go.
    schedule.setPair(make("C", EManeuverKind::OTHER), make("D", EManeuverKind::OTHER));
    EXPECT_EQ(take(), (Log{"~B", "~excursion"}));
    EXPECT_EQ(nameOf(schedule.getCurrent()), "C");
    EXPECT_EQ(nameOf(schedule.getParked()), "D");
}

TEST_F(ScheduleTest, PopAndTheStepPromoteTheParkedManeuver)
{
    AI::CPlaneSchedule schedule(nullptr);
    EXPECT_EQ(schedule.status(), AI::MANEUVER_RUNNING) << "an empty schedule";
    schedule.pop();          // an empty schedule: nothing
    schedule.update(0.02);   // nothing to step
    AI::SAIEvent event;
    event.m_uKind = 7;
    schedule.handleEvent(3, event); // nobody to hear it
    EXPECT_TRUE(take().empty());

    schedule.setPair(make("A", EManeuverKind::OTHER), make("P", EManeuverKind::FLY_TO));
    // The parked maneuver hears every event, after the current one.
    schedule.handleEvent(3, event);
    EXPECT_EQ(take(), (Log{"event A 3 7", "event P 3 7"}));

    // A maneuver that cannot run stays current and keeps being stepped.
    auto* a = static_cast<CLoggingManeuver*>(schedule.getCurrent());
    a->m_iStatus = AI::MANEUVER_CANNOT_RUN;
    schedule.update(0.02);
    schedule.update(0.02);
    EXPECT_EQ(take(), (Log{"update A", "update A"}));
    EXPECT_EQ(schedule.status(), AI::MANEUVER_CANNOT_RUN);

    // A finished maneuver leaves; the parked one is first stepped next call.
    a->m_iStatus = AI::MANEUVER_FINISHED;
    schedule.update(0.02);
    EXPECT_EQ(take(), (Log{"update A", "~A"}));
    EXPECT_EQ(nameOf(schedule.getCurrent()), "P");
    EXPECT_EQ(schedule.getParked(), nullptr);
    schedule.update(0.02);
    EXPECT_EQ(take(), (Log{"update P"}));

    // Finished with nothing parked: the schedule is empty.
    static_cast<CLoggingManeuver*>(schedule.getCurrent())->m_iStatus = AI::MANEUVER_FINISHED;
    schedule.update(0.02);
    EXPECT_EQ(take(), (Log{"update P", "~P"}));
    EXPECT_TRUE(schedule.isEmpty());

    // Popping until empty clears the schedule.
    schedule.setPair(make("X", EManeuverKind::OTHER), make("Y", EManeuverKind::OTHER));
    schedule.pop();
    EXPECT_EQ(nameOf(schedule.getCurrent()), "Y");
    schedule.pop();
    EXPECT_TRUE(schedule.isEmpty());
    EXPECT_EQ(take(), (Log{"~X", "~Y"}));
}
