// The shipped sortie, flown by its mission commands alone: the red flight of
// four is told to take off at once, flies to its first waypoint once the
// mission's timer has run, takes the vee there and goes on to the second;
// on the way its flight monitor meets the blue pair coming the other way and
// sends the flight at it; the fight runs, with hits and losses, until the
// mission's logic sees both blues down (or its timer runs out) and tells the
// red survivors to land at home; they fly their landing for the field, and
// the first of them touches down and stops there.
// Each phase goes to the test's output as it is reached. The phases are
// states the flights reach within bounds of mission time, whatever else the
// world holds: no exact time is asked for, so a change of the fight (another
// object in the world shifts the ids and the random draws) only moves them.
#include "WorldDoubles.h"

#include "ai/plane/maneuvers/Landing.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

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
constexpr double kHome[3] = {1000, 0, 2000};
constexpr uint32_t kSeed = 13;
// The mission's timer before the route, and the fight's fallback after the
// first waypoint.
constexpr double kRouteTimer = 30;
constexpr double kFightTimer = 120;
// The longest the survivors take from the fight's end to the landing order:
// the flight back to the pattern (the mission's own fallback).
constexpr double kRejoinLimit = 90;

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
        startSinglePlayer();
    }
    CPlane* plane(int32_t entity) const { return entityObject<CPlane>(entity); }
    bool isUp(int32_t entity) const
    {
        const CPlane* aircraft = plane(entity);
        return aircraft && !AI::isObjectDisabled(aircraft);
    }
    AI::CPlaneAI* pilot(int32_t entity) const
    {
        CPlane* aircraft = plane(entity);
        return aircraft ? AI::findPlaneAI(aircraft) : nullptr;
    }
    const AI::CManeuver* current(int32_t entity) const
    {
        AI::CPlaneAI* ai = pilot(entity);
        return ai ? ai->getCurrentManeuver() : nullptr;
    }
    EManeuverKind kindOf(int32_t entity) const
    {
        const AI::CManeuver* m = current(entity);
        return m ? m->getKind() : EManeuverKind::OTHER;
    }
    // The landing an aircraft flies: its own, or the one its land-after-
    // target flies once the aircraft ahead is down.
    const AI::CPlaneLanding* landingOf(int32_t entity) const
    {
        const AI::CManeuver* m = current(entity);
        if (const auto* after = dynamic_cast<const AI::CPlaneLandAfterTarget*>(m))
            m = after->getSubManeuver();
        return dynamic_cast<const AI::CPlaneLanding*>(m);
    }
    double seconds(int tickIndex) const { return tickIndex * kStep; }
    // Marks a phase once, with the time it was reached.
    void mark(const std::string& name, int tickIndex)
    {
        if (phase.count(name))
            return;
        phase[name] = seconds(tickIndex);
        std::printf("%7.1f s  %s\n", seconds(tickIndex), name.c_str());
    }
    bool reached(const std::string& name) const { return phase.count(name) != 0; }

    std::map<std::string, double> phase;
};
} // namespace

TEST_F(SortieMissionTest, The_flight_takes_off_flies_its_waypoints_in_formation_fights_the_blue_pair_and_the_survivors_land)
{
    // The bound of mission time for the whole run: the take-off, the
    // fight's fallback, the way back and the landing pattern once round, with
    // one go-around to spare.
    constexpr double kRunLimit = 1100;
    const AI::CPlaneAI* lead = pilot(kRed[0]);
    ASSERT_NE(lead, nullptr);
    int firstLander = -1;
    int i = 0;
    for (; seconds(i) < kRunLimit && !reached("first lander stopped at home"); ++i)
    {
        tick();
        int taking = 0, airborne = 0, cruising = 0, fighting = 0, landing = 0, survivors = 0, blueDown = 0;
        for (int32_t entity : kRed)
        {
            if (!isUp(entity))
                continue;
            ++survivors;
            const EManeuverKind kind = kindOf(entity);
            taking += kind == EManeuverKind::TAKE_OFF_AGAINST_WIND;
            cruising += kind == EManeuverKind::CRUISE;
            fighting += kind == EManeuverKind::ATTACK_AIR_TARGET;
            landing += kind == EManeuverKind::LANDING || kind == EManeuverKind::LAND_AFTER_TARGET;
            airborne += plane(entity)->getTrueAltitude() > 50;
        }
        bool hit = false;
        for (int32_t entity : kBlue)
            blueDown += !isUp(entity);
        for (int32_t entity : {kRed[0], kRed[1], kRed[2], kRed[3], kBlue[0], kBlue[1]})
        {
            CPlane* aircraft = plane(entity);
            hit = hit || !aircraft || aircraft->calcHealth() < 1;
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
        if (lead->getFormation().type == 1)
            mark("first waypoint: the vee", i);
        if (fighting)
            mark("engaged", i);
        if (hit)
            mark("first hit", i);
        if (blueDown + (4 - survivors) > 0)
            mark("first down", i);
        if (blueDown == 2)
            mark("the blue pair down", i);
        if (survivors > 0 && landing == survivors)
            mark("survivors told to land", i);
        // Each survivor's touch-down and stop, once it flies its own landing.
        for (int32_t entity : kRed)
        {
            const AI::CPlaneLanding* own = isUp(entity) ? landingOf(entity) : nullptr;
            if (!own)
                continue;
            const std::string name = "red " + std::to_string(entity);
            const CPlane* aircraft = plane(entity);
            const double* at = aircraft->getPosition();
            const bool home = std::hypot(at[0] - kHome[0], at[2] - kHome[2]) < 3000;
            if (own->getPhase() >= AI::CPlaneLanding::PHASE_TOUCH_DOWN && home && aircraft->getTrueAltitude() < 3)
                mark(name + " touched down", i);
            float v[3];
            aircraft->getVelocity_wcs(v);
            if (reached(name + " touched down") && aircraft->getTrueAltitude() < 3 && std::hypot(v[0], v[1], v[2]) < 1)
            {
                mark(name + " stopped", i);
                if (firstLander < 0)
                    firstLander = entity;
                mark("first lander stopped at home", i);
            }
        }
        if (i % 3000 == 0)
        {
            std::printf("%7.1f s", seconds(i));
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
    std::printf("%7.1f s  end\n", seconds(i));

    for (int32_t entity : kRed)
        if (const AI::CPlaneLanding* own = isUp(entity) ? landingOf(entity) : nullptr)
            std::printf("red %d: landing phase %d after %d go-arounds\n", entity, own->getPhase(), own->getGoRounds());

    // Every phase is reached, each after the one before it. Who is hit and
    // who falls is the fight's own affair: the phases only ask that it was
    // fought and that it ended.
    const char* order[] = {"take-off ordered", "all four airborne",      "on the route", "engaged",
                           "survivors told to land", "first lander stopped at home"};
    for (const char* name : order)
        EXPECT_TRUE(reached(name)) << name;
    for (size_t k = 1; k < std::size(order); ++k)
        if (reached(order[k - 1]) && reached(order[k]))
            EXPECT_LE(phase[order[k - 1]], phase[order[k]]) << order[k - 1] << " before " << order[k];
    EXPECT_TRUE(reached("first waypoint: the vee"));
    if (reached("on the route"))
        EXPECT_GE(phase["on the route"], kRouteTimer - 1) << "the route waits for the mission's timer";
    // The fight ends by the mission's logic: both blues down, or the
    // fallback timer after the first waypoint; the landing order follows
    // the flight's way back to the pattern.
    if (reached("survivors told to land") && reached("first waypoint: the vee"))
        EXPECT_LE(phase["survivors told to land"], phase["first waypoint: the vee"] + kFightTimer + kRejoinLimit + 1);
    if (reached("the blue pair down") && reached("survivors told to land"))
        EXPECT_LE(phase["survivors told to land"], phase["the blue pair down"] + kRejoinLimit + 1)
            << "the blues' fall ends the fight";
}

// The mission's logic ends the fight when both blues are down, in either
// order and not before: the first fall only opens the other's gate, the
// second fires the fight's end once (the blues are sent away, the reds back
// to their pattern at high priority), and the fallback timer is off.
TEST_F(SortieMissionTest, The_fight_ends_when_both_blues_are_down_and_only_then)
{
    constexpr int32_t kFightOver = 60, kFallback = 47;
    auto enabled = [this](int32_t id) {
        const auto* logic = dynamic_cast<const MissionManagerSpace::MCUObject*>(manager.getObjectByID(id));
        return logic && logic->getEnabled();
    };
    for (int i = 0; i < 50; ++i)
        tick();
    ASSERT_TRUE(enabled(kFightOver));
    ASSERT_NE(plane(kBlue[1]), nullptr);
    plane(kBlue[1])->kill();
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_TRUE(enabled(kFightOver)) << "one blue down is no end";
    EXPECT_NE(pilot(kRed[0])->getLastCommandType(), 11) << "no new route yet";
    ASSERT_NE(plane(kBlue[0]), nullptr);
    plane(kBlue[0])->kill();
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_FALSE(enabled(kFightOver)) << "fired once, and switched off";
    EXPECT_FALSE(enabled(kFallback));
    for (int32_t entity : kRed)
        EXPECT_EQ(pilot(entity)->getLastCommandType(), 11) << "the way back to the pattern reaches red " << entity;
}
