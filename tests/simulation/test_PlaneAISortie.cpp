// The AI pilot's sortie maneuvers on the flight model over the flat test
// map: a Shrike standing cold takes off straight ahead (engines started on
// the brakes, the run, lift-off, gear up from 15 m, done above 200 m) and
// hands over to the route it had parked; in the air it flies to points,
// keeps a direction and regains speed.
#include "MissionCraft.h"
#include "ThreadBodies.h"
#include "WatchedManeuver.h"
#include "WorldDoubles.h"

#include "ai/plane/combat/HoldFormation.h"
#include "ai/plane/maneuvers/BoxLandingApproach.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/maneuvers/Landing.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/maneuvers/TakeOff.h"
#include "ai/plane/maneuvers/TakeOffFromAirfield.h"
#include "ai/plane/maneuvers/Taxiing.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/controller/AirfieldDialogue.h"

#include "aircraft/Plane.h"

#include "world/Airfield.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
// One step is 0.02 s, so fifty steps make a second: a loop limit of 240 * 50 is 12000 steps, or
// four minutes, and a step index times kStep is a time in seconds. The loops step first and look
// afterwards, so index i describes the state after i + 1 steps.
constexpr float kStep = 0.02f;

// The tests begin with start or startFlight, which set the aircraft and its AI. GoogleTest builds
// a new fixture for each test, so what one test does to these pointers does not reach the next.
struct SortieTest : AiCraftMissionTest
{
    // A failed ASSERT here only leaves this helper, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE; without that they would go on to dereference a
    // null profile.
    void start(const char* missionPath)
    {
        ASSERT_NO_FATAL_FAILURE(openAiCraft(missionPath));
        thread.simulateStep(kStep); // the profile is loaded
        ASSERT_NE(ai->getProfile(), nullptr);
    }
    // The flight of two: the leader in the air, the AI under test its wingman (shrike).
    void startFlight()
    {
        ASSERT_NE(open("Missions/AIFlight.mission"), nullptr);
        mission->buildSharedGroups();
        // Planes are told apart by start mode alone: mode 0 becomes the leader, any other mode the
        // wingman. The conditional yields the chosen pointer itself, so the assignment goes
        // through it. Bodies that are not planes fail the cast and are skipped, and of two planes
        // with the same role the later one in the list is kept.
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* plane = dynamic_cast<CPlane*>(body))
                (plane->getStartMode() == 0 ? leader : shrike) = plane;
        ASSERT_NE(leader, nullptr);
        ASSERT_NE(shrike, nullptr);
        // The AI can be looked up only now that the loop has found its plane, and its profile is
        // not checked until one step has run.
        ai = AI::findPlaneAI(shrike);
        ASSERT_NE(ai, nullptr);
        thread.simulateStep(kStep);
        ASSERT_NE(ai->getProfile(), nullptr);
    }
    // Flies to a point that far behind, 300 m higher, from level flight.
    void flyToPointBehind(float behind, bool turnAround);
    double height() const { return shrike->getTrueAltitude(); }
    // Works on x and z only. Height is index 1 and is left out, so an aircraft directly above the
    // point is at distance zero however high it flies.
    double horizontalDistance(const float point[3]) const
    {
        const double* at = shrike->getPosition();
        return std::hypot(at[0] - point[0], at[2] - point[2]);
    }

    // Set by startFlight only; it stays null in the tests that use start.
    CPlane* leader = nullptr;
};
} // namespace

// The whole chain runs on the schedule, and the test only watches it: it notes the first step at
// which each event shows, then compares the notes. The order of events is checked after the loop,
// what must hold during the run inside it.
TEST_F(SortieTest, ACold_aircraft_takes_off_straight_ahead_and_hands_over_to_its_route)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIColdStart.mission"));
    ASSERT_LT(height(), 5) << "on the ground";
    ASSERT_NE(shrike->getEngineState(1), 1) << "engines off";
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    // Told to take off at once: the pilot sets the clearances itself.
    ai->getAirfieldDialogue()->m_uFlags |= DIALOGUE_TAXI_REQUESTED | DIALOGUE_TAXI_CLEARED |
                                           DIALOGUE_TAKEOFF_REQUESTED | DIALOGUE_TAKEOFF_CLEARED;
    float heading[3];
    shrike->getHeadingVectorHorizontal(heading);
    const double* at = shrike->getPosition();
    const std::array<float, 3> point = pointAlong(*shrike, 6000, 600);
    // The maneuver pushed last is the current one, so the route goes in first and the take-off on
    // top of it. In the opposite order the standing aircraft would have the fly-to as its current
    // maneuver.
    ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(ai, 0, point.data(), p.minCruiseCAS + 20, 300));
    ai->getMainSchedule().push(std::make_unique<AI::CPlaneTakeOffAgainstWind>(ai, 0, 20, p.takeOffCAS));
    ASSERT_EQ(ai->getCurrentManeuver()->getKind(), AI::EManeuverKind::TAKE_OFF_AGAINST_WIND)
        << "the route waits behind the take-off";

    // Each is the index of the first step that showed its event, with -1 for not seen. The "< 0"
    // guards keep later steps from overwriting it, and an event that never came fails the
    // comparisons below: a rolling of -1 is not greater than a started of 0 or more.
    int started = -1, rolling = -1, airborne = -1, gearUp = -1, done = -1;
    // Copied by value before the run, so the runway line stays anchored where the aircraft stood
    // while it moves away.
    const double startX = at[0], startZ = at[2];
    double widestOffLine = 0;
    for (int i = 0; i < 240 * 50 && done < 0; ++i)
    {
        thread.simulateStep(kStep);
        float v[3];
        shrike->getVelocity_wcs(v);
        const double speed = std::hypot(v[0], v[2]);
        if (started < 0 && shrike->getEngineState(1) == 1)
            started = i;
        if (started < 0)
            ASSERT_LT(speed, 0.5) << "held on the brakes while the engine starts, at " << i * kStep << " s";
        // The threshold of 2 m/s lies well above the 0.5 m/s tolerated on the brakes, so small
        // movements while standing do not count as the start of the run.
        if (rolling < 0 && speed > 2)
            rolling = i;
        if (airborne < 0 && height() > 3)
            airborne = i;
        // This reads the gear command, not the position of the legs, so the height checked is the
        // one at which the pilot decided to raise it.
        if (gearUp < 0 && !shrike->getGearDnCommand())
        {
            gearUp = i;
            EXPECT_GE(height(), 15) << "the gear goes up from 15 m";
        }
        if (airborne < 0)
        {
            // The run keeps to the runway line.
            const double* now = shrike->getPosition();
            // The cross product of the way covered and the heading: the forward part cancels and
            // the distance from the line remains. With heading (1, 0, 0), 500 m forward and 3 m
            // aside in z give 500 * 0 - 3 * 1 = -3. The sign only tells the side, so the absolute
            // value is kept.
            const double side = (now[0] - startX) * heading[2] - (now[2] - startZ) * heading[0];
            widestOffLine = std::max(widestOffLine, std::fabs(side));
        }
        // The take-off is over when the maneuver that waited beneath it becomes current. The null
        // check comes first because the schedule may have no current maneuver.
        if (ai->getCurrentManeuver() && ai->getCurrentManeuver()->getKind() == AI::EManeuverKind::FLY_TO)
            done = i;
    }
    ASSERT_GE(started, 0) << "the engine started";
    ASSERT_GT(rolling, started) << "the run began once the engine ran";
    ASSERT_GT(airborne, rolling) << "lifted off";
    ASSERT_GT(gearUp, airborne) << "gear raised";
    ASSERT_GE(done, 0) << "the take-off finished and the route took over; height " << height();
    EXPECT_LT(widestOffLine, 10) << "the run kept to the runway line";
    std::printf("engine %.1f s, rolling %.1f s, lift-off %.1f s, gear up %.1f s, done %.1f s, %.1f m off the line\n",
                started * kStep, rolling * kStep, airborne * kStep, gearUp * kStep, done * kStep, widestOffLine);
    EXPECT_GT(height(), AI::CPlaneTakeoff::kDoneHeight - 5) << "finished above 200 m over the terrain";
    EXPECT_EQ(ai->getFlapsDemand(), 0) << "flaps up";
    EXPECT_EQ(shrike->getLandingLights(), 0);

    // The route flies on to its point and ends there.
    bool arrived = false;
    for (int i = 0; i < 180 * 50 && !arrived; ++i)
    {
        thread.simulateStep(kStep);
        // Any change away from the fly-to ends the wait, an empty schedule included. That alone
        // does not prove an arrival, so the distance is checked afterwards: the fly-to's radius of
        // 300 m plus 100 m of margin.
        arrived = !ai->getCurrentManeuver() || ai->getCurrentManeuver()->getKind() != AI::EManeuverKind::FLY_TO;
    }
    EXPECT_TRUE(arrived) << "reached the point; " << horizontalDistance(point.data()) << " m from it";
    EXPECT_LT(horizontalDistance(point.data()), 400);
}

// An aircraft standing away from every field (one come down in the
// country, say) given a waypoint: the departure finds no field and takes
// off straight ahead, its dialogue letting it leave without a tower; no
// clearance is given by anybody else.
TEST_F(SortieTest, A_departure_with_no_field_near_leaves_without_the_tower_and_flies_its_route)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIColdStart.mission"));
    ASSERT_LT(height(), 5) << "on the ground";
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    // The flag has to be clear here, or finding it set after the flight would not show that the
    // departure set it.
    ASSERT_EQ(ai->getAirfieldDialogue()->m_uFlags & DIALOGUE_TAKEOFF_CLEARED, 0u) << "nobody cleared it";
    const std::array<float, 3> point = pointAlong(*shrike, 6000, 600);
    // What a waypoint order to a standing aircraft pushes: the cruise, then the departure in front of it.
    ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(ai, 0, point.data(), p.minCruiseCAS + 20, 300));
    // The two numbers are the departure's first and second speed, the pair its state record
    // carries as firstSpeed and secondSpeed.
    ai->getMainSchedule().push(std::make_unique<AI::CPlaneTakeOffFromAirfield>(ai, 0, 30, p.takeOffCAS));
    ASSERT_EQ(ai->getCurrentManeuver()->getKind(), AI::EManeuverKind::TAKE_OFF_FROM_AIRFIELD);
    int airborne = -1, done = -1;
    for (int i = 0; i < 240 * 50 && done < 0; ++i)
    {
        thread.simulateStep(kStep);
        if (airborne < 0 && height() > 3)
            airborne = i;
        if (ai->getCurrentManeuver() && ai->getCurrentManeuver()->getKind() == AI::EManeuverKind::FLY_TO)
            done = i;
    }
    EXPECT_NE(ai->getAirfieldDialogue()->m_uFlags & DIALOGUE_TAKEOFF_CLEARED, 0u) << "left without the tower";
    ASSERT_GE(airborne, 0) << "lifted off; still " << height() << " m up";
    ASSERT_GE(done, 0) << "the take-off finished and the route took over; height " << height();
    std::printf("lift-off %.1f s, done %.1f s\n", airborne * kStep, done * kStep);
}

// The departure is one maneuver throughout, so its progress is read from its sub-maneuver: a
// taxiing while it drives a leg, none while it lines up, a take-off for the run. The clearances
// are read from the dialogue's flags, which this test does not set.
TEST_F(SortieTest, A_departure_taxies_its_legs_lines_up_and_waits_for_the_clearance)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIDeparture.mission"));
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    CManeuverWatch watch;
    auto departure = watch.make<AI::CPlaneTakeOffFromAirfield>(ai, 0, 30, p.takeOffCAS);
    // The plain pointer is taken before the move, because the unique_ptr is null afterwards. From
    // the push on the schedule owns the maneuver and this pointer only observes it.
    AI::CPlaneTakeOffFromAirfield* watched = departure.get();
    ai->getMainSchedule().push(std::move(departure));
    const CAirfieldDialogue& dialogue = *ai->getAirfieldDialogue();

    int engines = -1, taxiCleared = -1, firstLeg = -1, lineUp = -1, run = -1, airborne = -1;
    double fastestTaxi = 0;
    for (int i = 0; i < 300 * 50 && airborne < 0; ++i)
    {
        thread.simulateStep(kStep);
        // Asked straight after the step and before the pointer is used in this pass, since a step
        // may end the maneuver and the schedule then drops it.
        if (!watch.isCurrent(*ai))
            break;
        if (engines < 0 && shrike->getEngineState(1) == 1)
            engines = i;
        if (taxiCleared < 0 && (dialogue.m_uFlags & DIALOGUE_TAXI_CLEARED))
            taxiCleared = i;
        float own[3];
        // Velocity in the aircraft's own axes, where component 0 is the speed along the nose. It
        // is in m/s, so 10 becomes 36 km/h after the factor 3.6.
        shrike->getVelocity_ocs(own);
        if (dynamic_cast<AI::CPlaneTaxiing*>(watched->getSubManeuver()))
        {
            if (firstLeg < 0)
                firstLeg = i;
            fastestTaxi = std::max(fastestTaxi, double(own[0]) * 3.6);
        }
        // The absolute value also catches rolling backwards. The check stops applying on the very
        // step at which the clearance is first seen.
        if (taxiCleared < 0)
            ASSERT_LT(std::fabs(own[0]), 0.5) << "on the brakes until cleared to taxi, at " << i * kStep << " s";
        // Having no sub-maneuver means lining up only once a leg has been seen. Before the first
        // leg there is none either, while the aircraft waits for its engine and clearance, and
        // that must not count.
        if (lineUp < 0 && firstLeg >= 0 && !watched->getSubManeuver())
            lineUp = i;
        if (run < 0 && dynamic_cast<AI::CPlaneTakeoff*>(watched->getSubManeuver()))
        {
            run = i;
            EXPECT_NE(dialogue.m_uFlags & DIALOGUE_TAKEOFF_CLEARED, 0u) << "the run starts once cleared";
        }
        if (airborne < 0 && height() > 10)
            airborne = i;
    }
    std::printf("engine %.1f s, cleared %.1f s, first leg %.1f s, line-up %.1f s, run %.1f s, airborne %.1f s, "
                "fastest taxi %.1f km/h\n",
                engines * kStep, taxiCleared * kStep, firstLeg * kStep, lineUp * kStep, run * kStep,
                airborne * kStep, fastestTaxi);
    ASSERT_NE(watched->getAirfield(), nullptr) << "the field was chosen";
    ASSERT_GE(engines, 0) << "the engine started";
    // Equality is allowed because both events may show within one step. The line-up and the run
    // below must come strictly later than what they follow, as the departure has one sub-maneuver
    // at a time.
    ASSERT_GE(taxiCleared, engines) << "taxi clearance asked for once the engine ran, and given";
    ASSERT_GE(firstLeg, taxiCleared) << "taxied once cleared";
    EXPECT_LE(fastestTaxi, p.taxiSpeedD4 + 5) << "within the taxi speed bands";
    ASSERT_GT(lineUp, firstLeg) << "lined up after the legs";
    ASSERT_GT(run, lineUp) << "the run after the line-up";
    EXPECT_GE(airborne, run) << "and off the ground";
    const double* at = shrike->getPosition();
    // The runway runs along x at z = 2000, so only z is compared: how far along it the aircraft
    // lifted off is left open, while 40 m is the limit to either side.
    EXPECT_NEAR(at[2], 2000, 40) << "along the runway";
}

// The loop has no exit but the removal of the aircraft or the limit of 900 s. The landing must
// stay current all that time, and its phases and sub-maneuvers tell how far it has come.
TEST_F(SortieTest, A_landing_flies_the_box_touches_down_taxies_aside_and_removes_the_aircraft)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AILanding.mission"));
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    const float touchDown[3] = {1000, 0, 2000};
    auto landing = std::make_unique<AI::CPlaneLanding>(ai, 0, touchDown, 180);
    AI::CPlaneLanding* watched = landing.get();
    ai->getMainSchedule().clear();
    ai->getMainSchedule().push(std::move(landing));

    // Kept as a number because the plane object goes away during the test. Looking the id up after
    // each step shows whether it still exists before anything reads through shrike.
    const int32_t gid = shrike->getGID();
    int corners = 0, lastCorner = -1, onFinal = -1, touchDownAt = -1, aside = -1, parked = -1, removed = -1;
    double asideSpeed = 0;
    bool hadLeg = false;
    double parkedOff = 0, parkedSide = 0;
    double asideX = 0, asideZ = 0;
    for (int i = 0; i < 900 * 50; ++i)
    {
        thread.simulateStep(kStep);
        if (!thread.getObjectByGID(gid))
        {
            // Removed with its pilot.
            removed = i;
            // The object is gone, so the fixture's pointer is cleared and cannot be used
            // afterwards.
            shrike = nullptr;
            break;
        }
        ASSERT_EQ(ai->getCurrentManeuver(), watched) << "the landing stays current";
        if (auto* box = dynamic_cast<AI::CPlaneBoxLandingApproach*>(watched->getSubManeuver()))
        {
            // Counts changes of the point index, not different points. Starting from -1, the
            // sequence 3, 3, 1, 1, 2 gives three, and coming back to an earlier point counts
            // again. The comma joins both assignments under the one condition.
            if (box->getPointIndex() != lastCorner)
                ++corners, lastCorner = box->getPointIndex();
            if (onFinal < 0 && box->isOnFinal())
                onFinal = i;
        }
        if (touchDownAt < 0 && watched->getPhase() == AI::CPlaneLanding::PHASE_TOUCH_DOWN)
            touchDownAt = i;
        // Speed and place are stored on the first step of this phase: the speed is held against
        // the limit for turning aside, and the place is where the parking distance is measured
        // from.
        if (aside < 0 && watched->getPhase() == AI::CPlaneLanding::PHASE_TAXIING_ASIDE)
        {
            aside = i;
            float own[3];
            shrike->getVelocity_ocs(own);
            asideSpeed = own[0] * 3.6;
            asideX = shrike->getPosition()[0], asideZ = shrike->getPosition()[2];
        }
        // Parked when the last leg ends (the parking timer starts again).
        auto* taxi = dynamic_cast<AI::CPlaneTaxiingAside*>(watched->getSubManeuver());
        // A leg in progress resets the mark, so the last stop is the one that stays. No leg at
        // step 100 sets parked to 100, a leg at step 101 sets it back to -1, and when that leg
        // ends at step 900 it becomes 900. The removal time is counted from there.
        if (taxi && taxi->getLeg())
            hadLeg = true, parked = -1;
        else if (taxi && parked < 0)
            parked = i;
        // True only on the step that has just set the mark, so the distances are taken at the
        // moment of stopping, and a later stop overwrites those of an earlier one.
        if (parked == i)
        {
            const double* at = shrike->getPosition();
            parkedOff = std::hypot(at[0] - asideX, at[2] - asideZ);
            parkedSide = at[2] - 2000;
        }
    }
    std::printf("%d corners, final %.1f s, touch-down %.1f s, aside %.1f s at %.1f km/h, parked %.1f s, removed %.1f s, "
                "%d go-rounds\n",
                corners, onFinal * kStep, touchDownAt * kStep, aside * kStep, asideSpeed, parked * kStep,
                removed * kStep, watched->getGoRounds());
    ASSERT_GE(onFinal, 0) << "on final";
    EXPECT_GE(corners, 2) << "the pattern's corners were flown";
    ASSERT_GT(touchDownAt, onFinal) << "touched down";
    ASSERT_GT(aside, touchDownAt) << "rolled out";
    EXPECT_LT(asideSpeed, AI::CPlaneLanding::kTaxiAsideSpeed) << "below 55 km/h";
    ASSERT_TRUE(hadLeg) << "a leg aside was driven";
    ASSERT_GT(parked, aside) << "taxied aside and parked";
    EXPECT_GT(parkedOff, 50) << "75 m to the side of where it rolled out";
    EXPECT_GT(std::fabs(parkedSide), 40) << "off the runway";
    ASSERT_GT(removed, parked) << "removed";
    // The tolerance of 0.1 s is five steps, which covers the step or so between the leg's end and
    // the moment this loop notices it.
    EXPECT_NEAR((removed - parked) * kStep, AI::CPlaneTaxiingAside::kRemovalTime, 0.1) << "30 s after parking";
    (void)p;
}

TEST_F(SortieTest, In_a_gale_the_taxiing_aside_stays_on_its_brakes_and_removes_the_aircraft_after_20_s)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIColdStart.mission"));
    // The process's atmosphere blows 25 m/s while the test runs.
    struct SGale
    {
        SGale()
        {
            const float wind[3] = {0, 0, 25};
            Kestrin::CAtmosphere::instance()->setWind(wind);
        }
        // The atmosphere is shared by the whole process. A failed ASSERT returns from the test
        // early, and the destructor still runs then; a reset at the end of the test would be
        // skipped, and later tests would fly in a 25 m/s wind.
        ~SGale()
        {
            const float calm[3] = {0, 0, 0};
            Kestrin::CAtmosphere::instance()->setWind(calm);
        }
    };
    ASSERT_NE(Kestrin::CAtmosphere::instance(), nullptr);
    // Must come after the null check, since the constructor uses the instance, and before the
    // maneuver is built, since isWindy and the missing leg are checked before any step has run.
    SGale gale;
    const int32_t gid = shrike->getGID();
    auto aside = std::make_unique<AI::CPlaneTaxiingAside>(ai, 0);
    ASSERT_TRUE(aside->isWindy()) << "the wind is above the taxi limit " << ai->getProfile()->taxiWindLimit;
    ASSERT_EQ(aside->getLeg(), nullptr) << "no leg in a gale";
    AI::CPlaneTaxiingAside* watched = aside.get();
    ai->getMainSchedule().push(std::move(aside));
    int removed = -1;
    for (int i = 0; i < 30 * 50; ++i)
    {
        thread.simulateStep(kStep);
        // The lookup comes before the checks below because they go through the AI and its
        // maneuver, which are not to be used once the aircraft has been removed.
        if (!thread.getObjectByGID(gid))
        {
            removed = i;
            break;
        }
        ASSERT_EQ(watched->getLeg(), nullptr) << "never taxies";
        // The regulators' last error serves as the demand the maneuver has set: 1 on the wheel
        // brakes is full braking, and a value near -100 on the speed keeps the throttle shut.
        ASSERT_EQ(ai->getRegulator(AI::CPlaneAI::REG_WHEEL_BRAKES).getLastError(), 1) << "full brakes";
        ASSERT_LT(ai->getSpeedRegulator().getLastError(), -99) << "throttle shut";
    }
    ASSERT_GE(removed, 0) << "removed";
    // With no leg to drive the timer runs from the start, so the step index alone gives the
    // waiting time.
    EXPECT_NEAR(removed * kStep, AI::CPlaneTaxiingAside::kWindyRemovalTime, 0.1) << "20 s after parking";
}

// The end of the approach on final decides: too high for the glide path or
// too fast, the landing goes round into a new approach with gear and flaps up.
TEST_F(SortieTest, At_the_end_of_the_approach_a_high_or_fast_aircraft_goes_round)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AILanding.mission"));
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    struct Case
    {
        const char* name;
        double height, kmh;
    };
    // Each case breaks one limit: the first is high at an ordinary speed, the second low but fast.
    // With a landRoundCAS2 of 200, for example, the fast one would arrive at 1.2 * 200 + 60 = 300
    // km/h.
    for (const Case& c : {Case{"high", 500, p.landRoundCAS2}, Case{"fast", 150, 1.2 * p.landRoundCAS2 + 60}})
    {
        SCOPED_TRACE(c.name);
        const float touchDown[3] = {1000, 0, 2000};
        auto landing = std::make_unique<AI::CPlaneLanding>(ai, 0, touchDown, 180);
        AI::CPlaneLanding* watched = landing.get();
        CAirfieldDialogue& dialogue = *ai->getAirfieldDialogue();
        const float* r = dialogue.m_RunwayDirection;
        const float* t = dialogue.m_RunwayPoint;
        // Steps back 1500 m from the runway point against the runway's direction. With the point
        // at (1000, 0, 2000) and direction (1, 0, 0) this is x = -500, z = 2000, in line with the
        // runway.
        const double place[3] = {t[0] - 1500.0 * r[0], c.height, t[2] - 1500.0 * r[2]};
        // The nose must point along the runway, so the angle is taken from its direction. It has z
        // negated: direction (1, 0, 0) gives 0 and (0, 0, 1) gives -90 degrees. The speed is
        // passed in m/s.
        shrike->getAeroplane()->setInTheFlight(place, std::atan2(-r[2], r[0]), c.kmh / 3.6);
        ai->getMainSchedule().clear();
        ai->getMainSchedule().push(std::move(landing));
        // Both flags are set by hand, so a clearance still outstanding plays no part in the
        // result.
        dialogue.m_uFlags |= DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED;
        // Stops at the first go-round, so the phase, gear and flaps below are read while the new
        // approach has only just begun.
        for (int i = 0; i < 5 * 50 && watched->getGoRounds() == 0; ++i)
            thread.simulateStep(kStep);
        EXPECT_EQ(watched->getGoRounds(), 1) << "went round";
        EXPECT_EQ(watched->getPhase(), AI::CPlaneLanding::PHASE_APPROACH);
        EXPECT_NE(dynamic_cast<AI::CPlaneBoxLandingApproach*>(watched->getSubManeuver()), nullptr) << "a new approach";
        EXPECT_FALSE(shrike->getGearDnCommand()) << "gear up";
        EXPECT_EQ(ai->getFlapsDemand(), 0) << "flaps up";
    }
}

// In the air: a point close behind is reached by a turn-around, one far
// behind by the course turning toward it; a fly-to ends within its radius
// at any altitude. Each case is flown by an aircraft of its own put in the
// air as its mission starts, as the game places one: a jump in mid-flight
// would be a deadly load on its pilot.
void SortieTest::flyToPointBehind(float behind, bool turnAround)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIStandby.mission"));
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    const double at[3] = {2000, 800, 2000};
    // Level at 800 m and 200 km/h. The target is laid out after the next step, from the aircraft
    // as it then flies; its height of 1100 is an altitude, 300 m above this one, and not an
    // offset.
    shrike->getAeroplane()->setInTheFlight(at, 0, 200 / 3.6);
    thread.simulateStep(kStep);
    // Behind, 300 m higher.
    const std::array<float, 3> point = pointAlong(*shrike, -behind, 1100);
    CManeuverWatch watch;
    auto fly = watch.make<AI::CPlaneFlyTo>(ai, 0, point.data(), p.minCruiseCAS + 30, 150);
    AI::CPlaneFlyTo* watched = fly.get();
    ai->getMainSchedule().clear();
    ai->getMainSchedule().push(std::move(fly));
    bool turnedAround = false, arrived = false;
    // Seeded with the course the fly-to starts from, so the first step is not measured as a jump
    // from nothing. The middle component is unused, because only the horizontal turn is measured.
    float fastestCourseTurn = 0, lastCourse[3] = {watched->getCourse()[0], 0, watched->getCourse()[2]};
    for (int i = 0; i < 240 * 50 && !arrived; ++i)
    {
        thread.simulateStep(kStep);
        // The fly-to has left the schedule, which is how its end shows. The loop must be left
        // here, as the lines below read through the observed pointer.
        if (!watch.isCurrent(*ai))
        {
            arrived = true;
            break;
        }
        // A fly-to nested inside the fly-to is the turn-around. Seeing it once is enough, and the
        // result is compared both ways: it must appear for the near point and must not for the far
        // one.
        if (auto* sub = dynamic_cast<AI::CPlaneFlyTo*>(watched->getSubManeuver()))
        {
            turnedAround = true;
            EXPECT_TRUE(sub->isTurnAround());
        }
        const float* course = watched->getCourse();
        // The angle between two horizontal unit vectors from their dot product. Rounding can push
        // the product just past 1, where acos gives NaN; std::max would then keep its old value
        // and hide that step, hence the clamp. A turn of 1.2 degrees in one step comes out as 60
        // degrees a second.
        const float turn = std::acos(std::clamp(course[0] * lastCourse[0] + course[2] * lastCourse[2], -1.0f, 1.0f));
        fastestCourseTurn = std::max(fastestCourseTurn, turn * 57.29578f / kStep);
        lastCourse[0] = course[0], lastCourse[2] = course[2];
        ASSERT_EQ(ai->getEmergencyManeuver(), nullptr);
    }
    EXPECT_EQ(turnedAround, turnAround);
    EXPECT_TRUE(arrived) << "reached the point";
    EXPECT_LE(fastestCourseTurn, 60.5f) << "at most 60 degrees a second";
}

// The point is 400 m back and 300 m up, so 500 m away in a straight line and outside the radius of
// 150 m when the flight begins.
TEST_F(SortieTest, A_fly_to_turns_round_for_a_point_close_behind_and_ends_within_its_radius)
{
    flyToPointBehind(400, true);
}

// From 3000 m the course alone has to bring the aircraft round; a nested turn-around at any step
// would fail the test.
TEST_F(SortieTest, A_fly_to_turns_toward_a_point_far_behind_and_ends_within_its_radius)
{
    flyToPointBehind(3000, false);
}

TEST_F(SortieTest, Keep_direction_ends_when_its_time_runs_out)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIStandby.mission"));
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    // Keep direction: 30 s north-east at 900 m.
    const float direction[3] = {0.7071f, 0.3f, 0.7071f};
    CManeuverWatch watched;
    ai->getMainSchedule().clear();
    // The schedule has just been emptied, so this is its only entry. The 30 is the time in
    // seconds, 0.0f stands between direction and altitude, and the speed comes last.
    ai->getMainSchedule().push(
        watched.make<AI::CPlaneKeepDirection>(ai, 0, 30.0f, direction, 0.0f, 900.0f, p.minCruiseCAS + 30));
    int ended = -1;
    for (int i = 0; i < 40 * 50 && ended < 0; ++i)
    {
        thread.simulateStep(kStep);
        if (!watched.isCurrent(*ai))
            ended = i;
    }
    // An end at index 1499 reads as 29.98 s. If the maneuver never ends, the index is still -1 and
    // -0.02 s fails the check, so no separate test for that is needed.
    EXPECT_NEAR(ended * kStep, 30, 0.1) << "ends once its time runs out";
    float v[3];
    shrike->getVelocity_wcs(v);
    // The cosine of the angle between the horizontal velocity and north-east: a velocity of (40,
    // 40) gives 80 / 56.57 * 0.7071, or 1. The limit of 0.95 allows about 18 degrees to either
    // side. The climb is left out.
    EXPECT_GT((v[0] + v[2]) / std::hypot(v[0], v[2]) * 0.7071f, 0.95f) << "flying the direction";
}

// Stabilize: slow at 800 m, it regains the speed and ends. The aircraft is
// put there as its mission starts (not after a flight: its pilot would feel
// the jump).
TEST_F(SortieTest, Stabilize_ends_when_the_speed_is_back)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIStandby.mission"));
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    const double at[3] = {2000, 800, 2000};
    // Six tenths of the lowest cruise speed, turned from km/h into m/s. If that speed were 250,
    // the aircraft would start at 150 km/h, or 41.7 m/s.
    shrike->getAeroplane()->setInTheFlight(at, 0, 0.6f * p.minCruiseCAS / 3.6f);
    float heading[3];
    shrike->getHeadingVectorHorizontal(heading);
    CManeuverWatch watch;
    auto stabilize = watch.make<AI::CPlaneStabilize>(ai, 0, heading, p.minCruiseCAS);
    AI::CPlaneStabilize* steadied = stabilize.get();
    ai->getMainSchedule().clear();
    ai->getMainSchedule().push(std::move(stabilize));
    float time = 0;
    bool done = false;
    // The 20 s limit lies beyond the longest time the maneuver allows itself, so an end by timeout
    // is still seen here as an end.
    for (int i = 0; i < 20 * 50 && !done; ++i)
    {
        thread.simulateStep(kStep);
        // The time is read only while the maneuver is current. After its end the last value read
        // is kept, and the observed pointer is no longer used.
        if (!watch.isCurrent(*ai))
            done = true;
        else
            time = steadied->getTime();
    }
    EXPECT_TRUE(done);
    EXPECT_LE(time, AI::CPlaneStabilize::kLongest + 0.05f) << "a little over 15 s at most";
    // There are two valid endings: the speed is back, or the longest time has passed without it.
    EXPECT_TRUE(shrike->getTAS() * 3.6f >= p.minCruiseCAS || time > AI::CPlaneStabilize::kLongest)
        << "the speed was regained";
}

// A wingman's fly-for chooses by its table: on the ground a take-off, slow a
// stabilize, over a parked leader a circle, far from its leader a catch-up,
// near it the formation hold.
TEST_F(SortieTest, A_wingmans_fly_for_chooses_by_its_table)
{
    ASSERT_NO_FATAL_FAILURE(startFlight());
    CPlane* leader = this->leader;
    CPlane* wingman = shrike;
    ASSERT_NE(ai->getProfile(), nullptr);
    ASSERT_EQ(ai->pickLeaderOrTarget(), leader) << "the wingman follows its leader";
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    using EChoice = AI::CPlaneFlyFor::EChoice;
    // Each call builds a new fly-for, updates it once by hand and drops it, without the schedule.
    // The answer thus depends on the present situation alone and not on what an earlier call
    // chose.
    auto choice = [&] {
        AI::CPlaneFlyFor flyFor(ai, 0);
        flyFor.update(kStep);
        EXPECT_EQ(flyFor.status(), AI::MANEUVER_RUNNING) << "it has a leader";
        if (flyFor.getChoice() == EChoice::HOLD_FORMATION)
            EXPECT_NE(dynamic_cast<AI::CPlaneHoldFormation*>(flyFor.getSubManeuver()), nullptr);
        return flyFor.getChoice();
    };
    EXPECT_EQ(choice(), EChoice::TAKE_OFF) << "on the ground";

    struct Case
    {
        const char* name;
        double x, z, kmh;
        bool leaderParked;
        EChoice expected;
    };
    // Slow and near start from places close together, so speed is what parts them; near and far
    // have the same speed, so distance is. The parked leader has to come last, because it stays on
    // the ground for whatever follows.
    const Case cases[] = {
        {"slow", 2300, 2000, 0.5 * p.minCruiseCAS, false, EChoice::STABILIZE},
        {"far", 14000, 2000, p.cruiseCAS, false, EChoice::CATCH_UP},
        {"near", 2400, 2400, p.cruiseCAS, false, EChoice::HOLD_FORMATION},
        {"leader parked", 4000, 4000, p.cruiseCAS, true, EChoice::CIRCLE_PARKED_LEADER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.leaderParked)
        {
            const double ground[3] = {2000, 0, 2000};
            // The leader is put down at (2000, 2000) and the wingman then placed at (4000, 4000),
            // about 2830 m away. The step in between lets the leader's new state take hold before
            // the wingman is asked.
            leader->getAeroplane()->setOnTheGround(ground, 0, 0, 0);
            thread.simulateStep(kStep);
        }
        const double at[3] = {c.x, 800, c.z};
        wingman->getAeroplane()->setInTheFlight(at, 0, c.kmh / 3.6);
        thread.simulateStep(kStep);
        EXPECT_EQ(choice(), c.expected);
    }
}

// A wingman's cruise in the air near its leader flies for it: the fly-for
// holds the formation, and the wingman closes on its place.
TEST_F(SortieTest, A_wingmans_cruise_closes_on_its_formation_place)
{
    ASSERT_NO_FATAL_FAILURE(startFlight());
    CPlane* leader = this->leader;
    CPlane* wingman = shrike;
    AI::CPlaneAI* leaderAI = AI::findPlaneAI(leader);
    ASSERT_NE(leaderAI, nullptr);
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    // The leader flies straight on, the wingman starts 600 m behind it and to the side.
    float heading[3];
    leader->getHeadingVectorHorizontal(heading);
    const double* at = leader->getPosition();
    const std::array<float, 3> far = pointAlong(*leader, 40000, 800);
    leaderAI->getMainSchedule().clear();
    // The point lies 40 km ahead so that the leader does not reach it during the test: at 300
    // km/h, for instance, 150 s cover only 12.5 km.
    leaderAI->getMainSchedule().push(std::make_unique<AI::CPlaneFlyTo>(leaderAI, 0, far.data(), p.cruiseCAS, 200));
    // 600 m back along the heading and 150 m across it; (-heading[2], heading[0]) is the heading
    // turned by a right angle. For heading (1, 0, 0) the start is 600 m less in x and 150 m more
    // in z than the leader.
    const double start[3] = {at[0] - heading[0] * 600 - heading[2] * 150, 780, at[2] - heading[2] * 600 + heading[0] * 150};
    wingman->getAeroplane()->setInTheFlight(start, std::atan2(-heading[2], heading[0]), p.cruiseCAS / 3.6);
    thread.simulateStep(kStep);
    auto cruise = std::make_unique<AI::CPlaneCruise>(ai, 0, far.data(), p.cruiseCAS, 200);
    AI::CPlaneCruise* watched = cruise.get();
    ai->getMainSchedule().clear();
    ai->getMainSchedule().push(std::move(cruise));
    // The place moves with the leader, so it is fetched anew on each call. The distance is taken
    // in all three dimensions, so being too high or too low counts too.
    auto fromPlace = [&] {
        double place[3];
        ai->getFormationPoint(place);
        const double* w = wingman->getPosition();
        return std::sqrt((place[0] - w[0]) * (place[0] - w[0]) + (place[1] - w[1]) * (place[1] - w[1]) +
                         (place[2] - w[2]) * (place[2] - w[2]));
    };
    thread.simulateStep(kStep);
    const double first = fromPlace();
    double nearest = first;
    for (int i = 0; i < 150 * 50; ++i)
    {
        thread.simulateStep(kStep);
        // Also what allows the observed pointer to be used after the loop: the cruise is still the
        // current maneuver on the last step.
        ASSERT_EQ(ai->getCurrentManeuver(), watched);
        nearest = std::min(nearest, fromPlace());
    }
    auto* flyFor = dynamic_cast<AI::CPlaneFlyFor*>(watched->getSubManeuver());
    ASSERT_NE(flyFor, nullptr) << "a wingman flies for its leader";
    EXPECT_EQ(flyFor->getChoice(), AI::CPlaneFlyFor::EChoice::HOLD_FORMATION);
    std::printf("from its place: %.0f m at the start, nearest %.0f m, %.0f m after 150 s\n", first, nearest, fromPlace());
    // Compares the nearest approach during the flight, not the final distance, so the wingman may
    // swing past its place and drift out again without failing.
    EXPECT_LT(nearest, first / 2) << "closed on its place";
}

// The status rules that hang on the flight: a stabilize keeps at least as
// many whole seconds as the wingman's place even with the speed back; a
// keep-direction toward a target above it, until an altitude, ends after
// its first height-rate sample (negative: it does not climb away).
TEST_F(SortieTest, A_wingmans_stabilize_keeps_its_place_in_seconds_and_a_keep_direction_below_its_target_ends)
{
    ASSERT_NO_FATAL_FAILURE(startFlight());
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    const int32_t place = ai->getPositionInGroup();
    ASSERT_GT(place, 1) << "a wingman";
    const double* lead = leader->getPosition();
    // Placing the wingman 200 m below its leader is what makes the height rate of the second half
    // negative.
    const double at[3] = {lead[0] - 300, lead[1] - 200, lead[2]};
    // The speed is already 40 km/h above what the stabilize asks for, so only the rule about the
    // place in the group can keep it running.
    shrike->getAeroplane()->setInTheFlight(at, 0, (p.minCruiseCAS + 40) / 3.6);
    thread.simulateStep(kStep);
    float heading[3];
    shrike->getHeadingVectorHorizontal(heading);

    CManeuverWatch steadied;
    ai->getMainSchedule().clear();
    ai->getMainSchedule().push(steadied.make<AI::CPlaneStabilize>(ai, 0, heading, p.minCruiseCAS));
    int ended = -1;
    for (int i = 0; i < 5 * 50 && ended < 0; ++i)
    {
        thread.simulateStep(kStep);
        // Counts steps run, not the index: for place 2 the maneuver ends with the hundredth step,
        // index 99, and 100 * 0.02 is exactly 2 s. The tolerance of 0.05 s is two and a half
        // steps.
        if (!steadied.isCurrent(*ai))
            ended = i + 1;
    }
    EXPECT_NEAR(ended * kStep, place, 0.05) << "ran as many seconds as its place with the speed already there";

    // The target's id stands where the other test passes a direction. A time of zero makes the
    // altitude of 3000 m the goal instead of a duration. The maneuver is not scheduled; the test
    // updates it by hand, so that its status can be read before and after exactly one sample.
    auto keep = std::make_unique<AI::CPlaneKeepDirection>(ai, 0, 0.0f, static_cast<uint32_t>(leader->getGID()), 0.0f,
                                                          3000.0f, p.minCruiseCAS + 40);
    ASSERT_TRUE(keep->isUntilAltitude());
    EXPECT_EQ(keep->status(), AI::MANEUVER_RUNNING) << "near its target, far from its altitude, no sample yet";
    keep->update(kStep);
    EXPECT_EQ(keep->getSamples(), 1);
    EXPECT_LT(keep->getHeightRate(), 0) << "the first rate is the height difference over the step";
    EXPECT_EQ(keep->status(), AI::MANEUVER_FINISHED);
}

// A taxiing leg is done with its target behind within twice the arrival
// distance at any speed; ahead only within it and below 1 km/h.
TEST_F(SortieTest, A_taxiing_leg_ends_with_its_target_close_behind_or_reached_at_a_standstill)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIColdStart.mission"));
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    float heading[3];
    shrike->getHeadingVectorHorizontal(heading);
    const double* at = shrike->getPosition();
    const float origin[3] = {0, 0, 0};
    // Points on the line through the aircraft along its heading: positive lies ahead, negative
    // behind.
    auto target = [&](float along) {
        return std::array<float, 3>{static_cast<float>(at[0] + heading[0] * along), 0,
                                    static_cast<float>(at[2] + heading[2] * along)};
    };
    struct Case
    {
        const char* name;
        float along;
        int32_t status;
    };
    const float r = p.taxiD1;
    // The aircraft stands still, so the speed condition is met and only the place decides. With R
    // = 10 m the targets lie at -15, -25, 5 and 15 m. The first and last are equally far away, yet
    // the one behind is done and the one ahead is not.
    for (const Case& c : {Case{"behind within 2R", -1.5f * r, AI::MANEUVER_FINISHED},
                          Case{"behind beyond 2R", -2.5f * r, AI::MANEUVER_RUNNING},
                          Case{"ahead within R, standing", 0.5f * r, AI::MANEUVER_FINISHED},
                          Case{"ahead beyond R", 1.5f * r, AI::MANEUVER_RUNNING}})
    {
        SCOPED_TRACE(c.name);
        const auto point = target(c.along);
        // A new leg for each target, not scheduled and not updated: the status follows from the
        // aircraft's present position and speed alone.
        AI::CPlaneTaxiing leg(ai, 0, point.data(), heading, p.taxiSpeedD2D3, r, origin);
        EXPECT_EQ(leg.status(), c.status);
    }
}

// The landing queue of the field: queued within 4000 m, at the front when
// lower than the first and close in, 150 m of height for each aircraft
// ahead, and an entry gone far away purged once an airfield step.
TEST_F(SortieTest, The_landing_queue_orders_the_arrivals_and_spaces_them_by_height)
{
    ASSERT_NE(open("Missions/AITraffic.mission"), nullptr);
    thread.simulateStep(kStep);
    CAirfield* field = lastBodyOf<CAirfield>(thread);
    // The mission's two planes are told apart by which side of x = 2750 they are on.
    const auto west = [](const CPlane& plane) { return plane.getPosition()[0] < 2750; };
    CPlane* low = lastBodyOf<CPlane>(thread, west);
    CPlane* high = lastBodyOf<CPlane>(thread, [&west](const CPlane& plane) { return !west(plane); });
    ASSERT_NE(field, nullptr);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    thread.simulateStep(kStep);
    double origin[3];
    field->getTakeoffPoint(origin);
    const float reference[3] = {static_cast<float>(origin[0]), static_cast<float>(origin[1]),
                                static_cast<float>(origin[2])};
    using AI::CPlaneBoxLandingApproach;
    // The field hands out a pointer and a count. The ids are copied, so the comparison does not
    // depend on the field's own storage, which the next call may change.
    auto queue = [&] {
        const int32_t* ids = nullptr;
        const int32_t count = field->getLandingQueue(&ids);
        return std::vector<int32_t>(ids, ids + count);
    };
    // Asking for the spacing also enters the plane into the queue, so the order of these calls is
    // part of the test: the high one has to be in line before the low one can go in front of it.
    EXPECT_EQ(CPlaneBoxLandingApproach::queueSpacing(*high, *field, reference), 0) << "first in line";
    EXPECT_EQ(queue(), (std::vector<int32_t>{high->getGID()}));
    EXPECT_EQ(CPlaneBoxLandingApproach::queueSpacing(*low, *field, reference), 0) << "lower and close in: to the front";
    EXPECT_EQ(queue(), (std::vector<int32_t>{low->getGID(), high->getGID()}));
    EXPECT_EQ(CPlaneBoxLandingApproach::queueSpacing(*high, *field, reference), CPlaneBoxLandingApproach::kPlaneSpacing)
        << "one aircraft ahead";

    // The high one leaves for 8 km: the next airfield step's purge drops it.
    const double away[3] = {reference[0] + 8000.0, 500, reference[2]};
    high->getAeroplane()->setInTheFlight(away, 0, 60);
    thread.simulateStep(kStep);
    EXPECT_EQ(CPlaneBoxLandingApproach::queueSpacing(*low, *field, reference), 0);
    EXPECT_EQ(queue(), (std::vector<int32_t>{low->getGID()})) << "purged";
    // The distance is twice the 4000 m limit, so the plane is given the height for the one
    // aircraft waiting but is not entered itself; the unchanged queue on the next line shows that.
    EXPECT_EQ(CPlaneBoxLandingApproach::queueSpacing(*high, *field, reference), CPlaneBoxLandingApproach::kPlaneSpacing)
        << "not queued from 8 km, the one queued still ahead";
    EXPECT_EQ(queue(), (std::vector<int32_t>{low->getGID()}));
}

// Without the dialogue's approach data the approach flies a racetrack of its
// own in front of the threshold, 300 m up: 1000 m before it, 4000 m before
// and 2000 m to the side, 3000 m before, then final.
TEST_F(SortieTest, Without_airfield_data_the_approach_flies_its_own_racetrack)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIStandby.mission"));
    ASSERT_FALSE(ai->getAirfieldDialogue()->m_bPatternReady) << "no field was ever chosen";
    const float touchDown[3] = {3000, 0, 2000};
    auto box = std::make_unique<AI::CPlaneBoxLandingApproach>(ai, 0, touchDown, 0.0f, false);
    AI::CPlaneBoxLandingApproach* watched = box.get();
    ai->getMainSchedule().clear();
    ai->getMainSchedule().push(std::move(box));
    std::vector<int32_t> order;
    for (int i = 0; i < 900 * 50 && order.size() < 5; ++i)
    {
        thread.simulateStep(kStep);
        ASSERT_EQ(ai->getCurrentManeuver(), watched) << "it does not finish before final";
        // Only changes of the index are recorded. The empty case is tested first, since back() on
        // an empty vector is undefined.
        if (order.empty() || order.back() != watched->getPointIndex())
        {
            order.push_back(watched->getPointIndex());
            const float* t = watched->getThreshold();
            const float* target = watched->getTargetPoint();
            // Positive before the threshold: a target 1000 m short of it has an x smaller by 1000.
            const float back = t[0] - target[0]; // the runway runs +x
            if (order.back() == 1)
                EXPECT_NEAR(back, 1000, 1);
            if (order.back() == 2)
                EXPECT_NEAR(back, 4000, 1);
            // Index 3 comes up twice in the expected order. The first time is the approach's
            // starting state and is not held to the 3000 m; only the return to it after points 1
            // and 2 is.
            if (order.back() == 3 && order.size() > 1)
                EXPECT_NEAR(back, 3000, 1);
            // Aircraft of a group are stacked 40 m apart by their place, so place 1 flies at 340 m
            // above the threshold and place 2 at 380 m.
            if (order.size() > 1 && order.back() != 0)
                EXPECT_NEAR(target[1], t[1] + 300 + 40 * ai->getPositionInGroup(), 1);
            if (order.back() == 0)
            {
                // Toward 4500 m along the dialogue's runway, which without
                // its data has no direction: at the threshold itself.
                EXPECT_TRUE(watched->isOnFinal());
                const float* r = ai->getAirfieldDialogue()->m_RunwayDirection;
                EXPECT_NEAR(target[0], t[0] + 4500 * r[0], 1);
                EXPECT_NEAR(target[2], t[2] + 4500 * r[2], 1);
                EXPECT_NEAR(target[1], t[1] + 190, 1);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 2, 3, 0})) << "round the racetrack, then final";
    EXPECT_FALSE(watched->hasAirfieldData());
}

// A take-off run begun in the air waits for no clearance; a departure's
// progress goes over to the next one through its state record.
TEST_F(SortieTest, A_take_off_in_the_air_waits_for_no_clearance_and_a_departure_carries_its_state_over)
{
    ASSERT_NO_FATAL_FAILURE(start("Missions/AIStandby.mission"));
    ASSERT_EQ(ai->getAirfieldDialogue()->m_uFlags & DIALOGUE_TAKEOFF_CLEARED, 0u) << "not cleared";
    // Between 10 and 200 m: airborne, and the run not yet finished.
    const double low[3] = {2000, 120, 2000};
    shrike->getAeroplane()->setInTheFlight(low, 0, 180 / 3.6);
    thread.simulateStep(kStep);
    ASSERT_GT(height(), 10);
    float heading[3];
    shrike->getHeadingVectorHorizontal(heading);
    const AI::SPlaneAIProfile& p = *ai->getProfile();
    // Built outside the schedule and updated by hand.
    AI::CPlaneTakeoff run(ai, 0, 20, p.takeOffCAS, heading);
    EXPECT_EQ(run.status(), AI::MANEUVER_RUNNING) << "below 200 m";
    for (int i = 0; i < 5; ++i)
    {
        thread.simulateStep(kStep);
        // Updated after the world's step, so that the run's demands are the latest ones on the
        // regulators when they are read below.
        run.update(kStep);
    }
    ASSERT_TRUE(run.areEnginesReady());
    EXPECT_GT(ai->getSpeedRegulator().getLastError(), 0) << "full power, not held for the tower";
    EXPECT_EQ(ai->getRegulator(AI::CPlaneAI::REG_WHEEL_BRAKES).getLastError(), 0) << "no brakes above 10 m";

    AI::CPlaneTakeOffFromAirfield first(ai, 0, 30, 90);
    AI::STakeOffAirfieldState state;
    // The record's own defaults are checked before anything is saved, so the 30 found later must
    // have come from saveState.
    EXPECT_EQ(state.firstSpeed, 50);
    EXPECT_EQ(state.lightsTimer, -10);
    first.update(kStep); // searches for a field: none here
    first.saveState(&state);
    EXPECT_EQ(state.firstSpeed, 30);
    EXPECT_EQ(state.secondSpeed, 90);
    EXPECT_EQ(state.airfieldSearched, 1);
    EXPECT_EQ(state.airfield, nullptr);
    // Built with speeds other than the first one's 30 and 90, so reading 30 back from it shows
    // that the restored record replaced what the constructor had set.
    AI::CPlaneTakeOffFromAirfield next(ai, 0, 50, 100);
    next.restoreState(&state);
    AI::STakeOffAirfieldState again;
    next.saveState(&again);
    EXPECT_EQ(again.firstSpeed, 30);
    EXPECT_EQ(again.airfieldSearched, 1);
    next.restoreState(nullptr); // nothing for a missing record
}
