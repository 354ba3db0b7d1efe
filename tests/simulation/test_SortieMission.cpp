// The shipped sortie, flown by its mission commands alone: the red flight of
// four is told to take off at once, flies to its first waypoint once it is
// up, takes the vee there and goes on to the second, where the blue pair
// waits, and is told there to land at home. Each phase goes to the test's
// output as it is reached. (The flight reaches the second waypoint, and so
// its landing order, before its monitor engages the pair circling there.)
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

TEST_F(SortieMissionTest, The_flight_takes_off_by_command_flies_its_waypoints_in_formation_and_is_sent_home)
{
    for (int i = 0; i < 320 * 50 && !phase.count("home: all four land"); ++i)
    {
        tick();
        int taking = 0, airborne = 0, cruising = 0, fighting = 0, landing = 0, down = 0;
        for (int32_t entity : kRed)
        {
            const EManeuverKind kind = kindOf(entity);
            taking += kind == EManeuverKind::TAKE_OFF_AGAINST_WIND;
            cruising += kind == EManeuverKind::CRUISE;
            fighting += kind == EManeuverKind::ATTACK_AIR_TARGET;
            landing += kind == EManeuverKind::LANDING || kind == EManeuverKind::LAND_AFTER_TARGET;
            if (const CPlane* aircraft = plane(entity); !aircraft || (landing && aircraft->getTrueAltitude() < 3))
                ++down;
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
        if (airborne == 4)
            mark("all four airborne", i);
        if (fighting)
            mark("engaged", i);
        if (landing == 4)
            mark("home: all four land", i);
        if (down == 4)
            mark("all down", i);
        if (i % 3000 == 0)
        {
            std::printf("%7.1f s", i * kStep);
            for (int32_t entity : kRed)
                if (const CPlane* aircraft = plane(entity))
                    std::printf("  %d: %d at %.0f %.0f %.0f", entity, static_cast<int>(kindOf(entity)),
                                aircraft->getPosition()[0], aircraft->getPosition()[1], aircraft->getPosition()[2]);
            for (int32_t entity : kBlue)
                if (CPlane* aircraft = plane(entity))
                    std::printf("  %d: %d h %.2f", entity, static_cast<int>(kindOf(entity)), aircraft->calcHealth());
            std::printf("\n");
        }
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
    for (const char* name : {"take-off ordered", "all four airborne", "on the route", "first waypoint: the vee",
                             "second waypoint taken", "home: all four land"})
        EXPECT_EQ(phase.count(name), 1u) << name;
    if (phase.count("on the route"))
        EXPECT_GE(phase["on the route"], 119) << "the route waits for the mission's timer";
    // The leader lands, its wingmen after it.
    EXPECT_EQ(kindOf(kRed[0]), EManeuverKind::LANDING);
    for (int32_t entity : {kRed[1], kRed[2], kRed[3]})
        EXPECT_EQ(kindOf(entity), EManeuverKind::LAND_AFTER_TARGET) << entity;
}
