// The shipped sortie, flown by its mission commands alone: the red flight of
// four is told to take off at once, flies to its first waypoint once it is
// up, takes the vee there and goes on to the second, where the blue pair
// waits. Each phase goes to the test's output as it is reached. (Only the
// leader and the second get up for now: the third and fourth wait on their
// run for the one ahead to move, and the world velocity of an aircraft in
// the air still reads near zero to the others.)
#include "WorldDoubles.h"

#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace SimulationSystem;
using AI::EManeuverKind;

namespace
{
constexpr float kStep = 0.02f;
constexpr int32_t kRed[4] = {21, 23, 25, 27};
constexpr int32_t kBlue[2] = {31, 33};
constexpr float kSecondWaypoint[3] = {9000, 900, 6000};

class SortieMissionTest : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NE(open("Missions/Sortie.mission"), nullptr);
        for (int32_t entity : kRed)
            ASSERT_NE(entityObject<CPlane>(entity), nullptr) << entity;
        for (int32_t entity : kBlue)
            ASSERT_NE(entityObject<CPlane>(entity), nullptr) << entity;
        mission->startSinglePlayerCraft();
        for (int i = 0; i < 700 && mission->getServerState() != GMS_STARTED; ++i)
            tick();
        ASSERT_EQ(mission->getServerState(), GMS_STARTED);
    }
    void tick()
    {
        m_clock.advance(20);
        thread.simulateStep(kStep);
    }
    CPlane* plane(int32_t entity) const { return entityObject<CPlane>(entity); }
    AI::CPlaneAI* pilot(int32_t entity) const
    {
        CPlane* aircraft = plane(entity);
        return aircraft ? AI::findPlaneAI(aircraft) : nullptr;
    }
    EManeuverKind kindOf(int32_t entity) const
    {
        AI::CPlaneAI* ai = pilot(entity);
        const AI::CManeuver* m = ai ? ai->getCurrentManeuver() : nullptr;
        return m ? m->getKind() : EManeuverKind::OTHER;
    }
    // Marks a phase once, with the time it was reached.
    void mark(const char* name, int tickIndex)
    {
        if (phase.count(name))
            return;
        phase[name] = tickIndex * kStep;
        std::printf("%7.1f s  %s\n", tickIndex * kStep, name);
    }

    std::map<std::string, double> phase;
};
} // namespace

TEST_F(SortieMissionTest, The_flight_takes_off_by_command_and_flies_its_waypoints_in_formation)
{
    for (int i = 0; i < 320 * 50 && !phase.count("second waypoint taken"); ++i)
    {
        tick();
        int taking = 0, airborne = 0, cruising = 0;
        for (int32_t entity : kRed)
        {
            const EManeuverKind kind = kindOf(entity);
            taking += kind == EManeuverKind::TAKE_OFF_AGAINST_WIND;
            cruising += kind == EManeuverKind::CRUISE;
            if (const CPlane* aircraft = plane(entity))
                airborne += aircraft->getTrueAltitude() > 50;
        }
        if (i == 0)
        {
            EXPECT_EQ(taking, 4) << "the take-off order reaches every member of the flight";
            mark("take-off ordered", i);
        }
        if (airborne >= 2)
            mark("leader and second airborne", i);
        if (cruising > 0)
            mark("on the route", i);
        if (pilot(kRed[0])->getFormation().type == 1)
            mark("first waypoint: the vee", i);
        // The leader's route leads to the second waypoint.
        const auto* route = dynamic_cast<const AI::CPlaneCruise*>(pilot(kRed[0])->getMainSchedule().getCurrent());
        const auto* leg = route ? dynamic_cast<const AI::CPlaneFlyTo*>(route->getSubManeuver()) : nullptr;
        if (leg && std::hypot(leg->getTarget()[0] - kSecondWaypoint[0], leg->getTarget()[2] - kSecondWaypoint[2]) < 1)
            mark("second waypoint taken", i);
    }
    for (const char* name : {"take-off ordered", "leader and second airborne", "on the route", "first waypoint: the vee",
                             "second waypoint taken"})
        EXPECT_EQ(phase.count(name), 1u) << name;
    if (phase.count("on the route"))
        EXPECT_GE(phase["on the route"], 119) << "the route waits for the mission's timer";
    // The second follows its leader on the way.
    EXPECT_EQ(kindOf(kRed[1]), EManeuverKind::CRUISE) << "a wingman's cruise: formation on the leader";
}
