// The shipped sortie, flown by its mission commands alone: the red flight of
// four is told to take off at once, flies to its first waypoint once it is
// up, takes the vee there and goes on to the second; on the way its flight
// monitor meets the blue pair coming the other way and sends the flight at
// it; the fight runs, with hits and losses, until a timer sends the pair
// away and tells the red survivors to land at home, and they fly their
// landing for the field.
// Each phase goes to the test's output as it is reached.
#include "WorldDoubles.h"

#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/pilot/ObjectRef.h"

#include "aircraft/Plane.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace SimulationSystem;
using AI::EManeuverKind;

namespace
{
constexpr float kStep = 0.02f;
constexpr int32_t kRed[4] = {21, 23, 25, 27};
constexpr int32_t kBlue[2] = {31, 33};
constexpr float kSecondWaypoint[3] = {7000, 700, 5000};
constexpr double kHome[3] = {1000, 0, 2000};
constexpr uint32_t kSeed = 13;

class SortieMissionTest : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        Kestrin::CRandomizer::instance().setSeed(kSeed);
        std::srand(kSeed);
        ASSERT_NE(open("Missions/Sortie.mission"), nullptr);
        // The batch factory flies the guns' rounds (the game makes it with
        // the mission).
        ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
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

TEST_F(SortieMissionTest, The_flight_takes_off_flies_its_waypoints_in_formation_fights_the_blue_pair_and_the_survivors_land)
{
    // The flight is followed until it has flown its landing for half a
    // minute: the box around the field at the approach speed takes some
    // eight minutes more to the touch-down, beyond what this run can afford.
    constexpr int kTicks = 400 * 50;
    constexpr double kLandingWatch = 30;
    int i = 0;
    for (; i < kTicks && !(phase.count("survivors told to land") && i * kStep > phase["survivors told to land"] + kLandingWatch);
         ++i)
    {
        tick();
        int taking = 0, airborne = 0, cruising = 0, fighting = 0, landing = 0, down = 0, survivors = 0, blueDown = 0;
        for (int32_t entity : kRed)
        {
            const CPlane* aircraft = plane(entity);
            if (!aircraft || AI::isObjectDisabled(aircraft))
                continue;
            ++survivors;
            const EManeuverKind kind = kindOf(entity);
            taking += kind == EManeuverKind::TAKE_OFF_AGAINST_WIND;
            cruising += kind == EManeuverKind::CRUISE;
            fighting += kind == EManeuverKind::ATTACK_AIR_TARGET;
            const bool lands = kind == EManeuverKind::LANDING || kind == EManeuverKind::LAND_AFTER_TARGET;
            landing += lands;
            float v[3];
            aircraft->getVelocity_wcs(v);
            const double* at = aircraft->getPosition();
            if (lands && aircraft->getTrueAltitude() < 3 && std::hypot(v[0], v[1], v[2]) < 10 &&
                std::hypot(at[0] - kHome[0], at[2] - kHome[2]) < 3000)
                ++down;
            airborne += aircraft->getTrueAltitude() > 50;
        }
        bool blueHit = false;
        for (int32_t entity : kBlue)
        {
            CPlane* aircraft = plane(entity);
            if (!aircraft || AI::isObjectDisabled(aircraft))
                ++blueDown;
            blueHit = blueHit || !aircraft || aircraft->calcHealth() < 1;
        }
        if (i == 0)
        {
            EXPECT_EQ(taking, 4) << "the take-off order reaches every member of the flight";
            mark("take-off ordered", i);
        }
        if (airborne == 4)
            mark("all four airborne", i);
        if (cruising > 0)
            mark("on the route", i);
        if (const AI::CPlaneAI* lead = pilot(kRed[0]); lead && lead->getFormation().type == 1)
            mark("first waypoint: the vee", i);
        if (fighting)
            mark("engaged", i);
        if (blueHit)
            mark("the blue pair hit", i);
        if (blueDown + (4 - survivors) > 0)
            mark("first down", i);
        if (blueDown == 2)
            mark("the blue pair down", i);
        if (phase.count("engaged") && !fighting && survivors > 0 && !phase.count("fight over"))
            mark("fight over", i);
        if (survivors > 0 && landing == survivors)
            mark("survivors told to land", i);
        if (survivors > 0 && down == survivors)
            mark("survivors down at home", i);
        if (i % 3000 == 0)
        {
            std::printf("%7.1f s", i * kStep);
            for (int32_t entity : kRed)
                if (CPlane* aircraft = plane(entity))
                    std::printf("  %d: %d at %.0f %.0f %.0f h %.2f", entity, static_cast<int>(kindOf(entity)),
                                aircraft->getPosition()[0], aircraft->getPosition()[1], aircraft->getPosition()[2],
                                aircraft->calcHealth());
            for (int32_t entity : kBlue)
                if (CPlane* aircraft = plane(entity))
                    std::printf("  %d: %d h %.2f", entity, static_cast<int>(kindOf(entity)), aircraft->calcHealth());
            std::printf("\n");
        }
    }
    std::printf("%7.1f s  end\n", i * kStep);
    // Every phase is reached, each after the one before it.
    const char* order[] = {"take-off ordered", "all four airborne", "on the route",      "engaged",
                           "the blue pair hit", "first down",     "survivors told to land"};
    for (const char* name : order)
        EXPECT_EQ(phase.count(name), 1u) << name;
    for (size_t k = 1; k < std::size(order); ++k)
        if (phase.count(order[k - 1]) && phase.count(order[k]))
            EXPECT_LE(phase[order[k - 1]], phase[order[k]]) << order[k - 1] << " before " << order[k];
    EXPECT_EQ(phase.count("first waypoint: the vee"), 1u);
    if (phase.count("on the route"))
        EXPECT_GE(phase["on the route"], 59) << "the route waits for the mission's timer";
    // The landing order ends the fight: the survivors fly home, the one
    // that leads now on its own landing, the others after it.
    EXPECT_EQ(phase.count("fight over"), 1u);
    if (phase.count("fight over") && phase.count("survivors told to land"))
        EXPECT_LE(phase["fight over"], phase["survivors told to land"]);
    int leading = 0, following = 0, survivors = 0;
    for (int32_t entity : kRed)
    {
        const CPlane* aircraft = plane(entity);
        if (!aircraft || AI::isObjectDisabled(aircraft))
            continue;
        ++survivors;
        leading += kindOf(entity) == EManeuverKind::LANDING;
        following += kindOf(entity) == EManeuverKind::LAND_AFTER_TARGET;
    }
    EXPECT_GT(survivors, 0);
    EXPECT_EQ(leading, 1);
    EXPECT_EQ(following, survivors - 1);
}
