// The airfield dialogue against the test mission's airfield and its tower:
// a lone aircraft asks for taxi, taxies, lines up, asks for take-off and
// reports airborne; ordered to land it asks for the approach and landing,
// reports landed and taxies in; capture radii by who flies, the return to
// base and its report. A flight of three holds its taxi request
// for a mate's engine, clears its mates in turn and repeats a mate's ready
// report about once a second.
#include "tests/ai/plane/controller/FlightTestHost.h"

#include "ai/plane/controller/DialoguePhrases.h"
#include "ai/plane/controller/FlightMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace flight_test;

namespace
{
// Steps until the condition holds; false after limit steps.
template <class Pred> bool runUntil(SCrew& crew, Pred pred, int limit = 1000)
{
    for (int i = 0; i < limit; ++i)
    {
        if (pred())
            return true;
        crew.run(1);
    }
    return pred();
}

std::string said(const char* key, int32_t speaker, int32_t addressee)
{
    return std::string(key) + " " + std::to_string(speaker) + " " + std::to_string(addressee);
}

// The crew 2 km short of the runway point (1000, 0, 1000) and 300 m up,
// ordered to land there, after one step.
void orderToLand(SCrew& crew)
{
    crew.plane.place(3000, 300, 1000, 300);
    const double point[3] = {1000, 0, 1000};
    crew.command(MSPM_CMD_LAND, point);
    crew.run(1);
}
} // namespace

TEST_F(FlightFixture, ALoneAircraftTaxiesLinesUpTakesOffAndReportsAirborne)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    const int32_t plane = crew.plane.getGID(), tower = N().getGID();
    crew.plane.place(1060, 0, 1030, 0);
    crew.command(MSPM_CMD_TAKEOFF);
    EXPECT_EQ(d.m_bTakeoffActive, 1);
    EXPECT_EQ(d.m_uFlags & DIALOGUE_TAXI_REQUESTED, 0u) << "an active leader asks for taxi itself";

    // The first step chooses the airfield and receives its route.
    crew.run(1);
    ASSERT_EQ(d.getAirfield(), &N());
    ASSERT_EQ(d.m_Route.size(), 4u) << "the parking point is left behind";
    EXPECT_EQ(d.m_CurrentPoint.type, ROUTE_PARKING_POINT);
    EXPECT_EQ(d.m_bRouteReceived, 1);
    EXPECT_FLOAT_EQ(d.m_RunwayDirection[0], -1);
    EXPECT_FLOAT_EQ(d.m_RunwayPoint[0], 1000);
    EXPECT_FLOAT_EQ(d.m_RunwayPoint[2], 1000);
    EXPECT_TRUE(takePhrases(host).empty());

    // About 0.1 s later the taxi request goes out and the tower clears it.
    ASSERT_TRUE(runUntil(crew, [&] { return (d.m_uFlags & DIALOGUE_TAXI_CLEARED) != 0; }, 20));
    EXPECT_EQ(takePhrases(host), (std::vector<std::string>{said("tp_sing_req_taxi", plane, tower),
                                                          said("tf_taxi_approved", tower, plane),
                                                          said("tp_roger", plane, tower)}));
    EXPECT_FLOAT_EQ(d.m_Target[0], 1030);
    EXPECT_FLOAT_EQ(d.m_Target[2], 1030);

    // Past the taxiway point it heads for its line-up slot: 60 m down the run.
    crew.plane.place(1030, 0, 1030, 0);
    crew.run(1);
    EXPECT_NE(d.m_uFlags & DIALOGUE_TAXI_PROGRESS_REPORTED, 0u);
    EXPECT_EQ(crew.pilot.count(FLIGHT_EVENT_TAXI_STARTED), 1) << "told to its own pilot when it leads";
    EXPECT_FLOAT_EQ(d.m_Target[0], 940);
    EXPECT_FLOAT_EQ(d.m_Target[2], 1000);
    EXPECT_EQ(d.m_bOnRoute, 1);
    EXPECT_EQ(d.m_bAtLineUp, 0);

    crew.plane.place(945, 0, 1000, 0);
    crew.run(1);
    EXPECT_EQ(d.m_bAtLineUp, 1);
    EXPECT_EQ(d.m_bOnRoute, 0);
    ASSERT_TRUE(runUntil(crew, [&] { return (d.m_uFlags & DIALOGUE_TAKEOFF_CLEARED) != 0; }, 100));
    EXPECT_EQ(takePhrases(host), (std::vector<std::string>{said("tp_sing_req_takeoff", plane, tower),
                                                          said("tf_takeoff_approved", tower, plane),
                                                          said("tp_ord_takeoff", plane, tower)}));
    EXPECT_TRUE(crew.plane.getTakeoffClearanceTip());

    // Above 50 m the flight is airborne and the dialogue ends.
    crew.plane.place(500, 55, 1000, 55);
    crew.run(1);
    EXPECT_EQ(takePhrases(host), (std::vector<std::string>{said("tp_sing_rep_airborne", plane, -1),
                                                          said("tf_mission_approved", tower, plane)}));
    EXPECT_NE(d.m_uFlags & DIALOGUE_AIRBORNE_REPORTED, 0u);
    EXPECT_EQ(d.m_bTakeoffActive, 0);
    EXPECT_EQ(d.getAirfield(), nullptr);
    EXPECT_EQ(d.m_bPatternReady, 0);
    crew.run(50);
    EXPECT_TRUE(takePhrases(host).empty());
}

TEST_F(FlightFixture, ALandingOrderBringsTheApproachTheLandingAndTheTaxiIn)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    const int32_t plane = crew.plane.getGID(), tower = N().getGID();
    crew.plane.place(6000, 300, 1000, 300);
    const double point[3] = {1000, 0, 1000};
    crew.command(MSPM_CMD_LAND, point, 3.14159f);
    ASSERT_EQ(d.getAirfield(), &N());
    EXPECT_EQ(d.m_bLandingActive, 1);
    EXPECT_NE(d.m_uFlags & DIALOGUE_LANDING_ORDERED, 0u);
    EXPECT_FLOAT_EQ(d.m_afTimers[TIMER_TAXI_REQUEST], 40) << "a leader's landing order";
    ASSERT_EQ(d.m_Route.size(), 5u);
    // A second landing order is not taken while this one runs.
    crew.command(MSPM_CMD_LAND, point);
    EXPECT_EQ(crew.pilot.count(FLIGHT_EVENT_START_LANDING), 1);

    crew.run(1);
    EXPECT_EQ(takePhrases(host), (std::vector<std::string>{said("tp_sing_req_appr", plane, tower),
                                                          said("tf_appr_confirm", tower, plane),
                                                          said("tp_sing_appr_cnf", plane, tower)}));
    EXPECT_NE(d.m_uFlags & DIALOGUE_APPROACH_REQUESTED, 0u);
    EXPECT_EQ(d.m_bRtbReported, 1);

    // On a descending final 1500 m out it asks to land.
    crew.plane.heading[0] = -1;
    const float final[3] = {-60, -5, 0};
    std::memcpy(crew.plane.world, final, sizeof final);
    crew.plane.own[0] = 60;
    crew.plane.place(2500, 150, 1000, 150);
    crew.run(1);
    EXPECT_EQ(takePhrases(host), (std::vector<std::string>{said("tp_req_land", plane, tower),
                                                          said("tf_land_approved", tower, plane),
                                                          said("tp_copy", plane, tower)}));
    EXPECT_NE(d.m_uFlags & DIALOGUE_LANDING_CLEARED, 0u);

    // Cleared, it overflies the runway point low and keeps its clearance;
    // below 60 km/h forward it reports landed.
    crew.plane.own[0] = 20;
    crew.plane.place(900, 40, 1000, 40);
    crew.run(1);
    EXPECT_NE(d.m_uFlags & DIALOGUE_LANDING_CLEARED, 0u);
    EXPECT_TRUE(takePhrases(host).empty()) << "72 km/h is not landed";
    crew.plane.own[0] = 16;
    crew.plane.place(300, 0, 1000, 0);
    crew.run(1);
    EXPECT_EQ(takePhrases(host), (std::vector<std::string>{said("tp_rep_land", plane, tower),
                                                          said("tf_land_confirm", tower, plane),
                                                          said("tp_roger", plane, tower)}));
    EXPECT_NE(d.m_uFlags & DIALOGUE_LANDED_REPORTED, 0u);
    // It taxies in to the point past the far end of the runway.
    EXPECT_EQ(d.m_iRouteIndex, 4);
    EXPECT_FLOAT_EQ(d.m_Target[0], 0);
    EXPECT_FLOAT_EQ(d.m_Target[2], 1050);
    crew.plane.place(0, 0, 1045, 0);
    crew.run(1);
    EXPECT_EQ(d.m_bOnRoute, 0) << "the route's end";
    EXPECT_EQ(d.m_iRouteIndex, 5);
}

TEST_F(FlightFixture, AClearedAircraftGoesAroundFarPastTheRunwayPoint)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    orderToLand(crew);
    d.m_uFlags |= DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED;
    crew.plane.heading[0] = -1;
    crew.plane.own[0] = 50;
    crew.plane.place(-100, 60, 1000, 60); // 1100 m past it, 60 m up
    host.phrases.clear();
    crew.run(1);
    EXPECT_EQ(d.m_uFlags & DIALOGUE_LANDING_REQUESTED, 0u);
    EXPECT_EQ(crew.pilot.count(TOWER_LANDING), 1) << "the withdrawal to its own pilot";
    EXPECT_EQ(host.phraseKeys(), std::vector<std::string>{"tp_roger"});
}

TEST_F(FlightFixture, AnAircraftStartingOnTheRunwaySkipsTaxiing)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    crew.plane.place(1000, 0, -5000, 0); // on the south field's runway point
    crew.command(MSPM_CMD_TAKEOFF);
    crew.run(1);
    ASSERT_EQ(d.getAirfield(), &*south->body);
    EXPECT_NE(d.m_uFlags & DIALOGUE_TAXI_CLEARED, 0u);
    EXPECT_NE(d.m_uFlags & DIALOGUE_TAKEOFF_REQUESTED, 0u);
    EXPECT_EQ(d.m_bAtLineUp, 1);
    // Its first take-off request is a quiet repeat, answered without a phrase.
    ASSERT_TRUE(runUntil(crew, [&] { return (d.m_uFlags & DIALOGUE_TAKEOFF_CLEARED) != 0; }, 20));
    EXPECT_EQ(host.phraseKeys(), (std::vector<std::string>{"tf_takeoff_approved", "tp_ord_takeoff"}));
}

TEST_F(FlightFixture, WithoutATowerNearTheAircraftLeavesUnattended)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    crew.plane.place(20000, 0, 20000, 0);
    crew.command(MSPM_CMD_TAKEOFF);
    crew.run(1);
    EXPECT_EQ(d.getAirfield(), nullptr);
    EXPECT_EQ(d.m_uFlags & 0xF, 0xFu);
    EXPECT_EQ(d.m_afTimers[TIMER_TAXI_REQUEST], kTimerIdle);
    EXPECT_TRUE(host.phrases.empty());
    // The pattern lies around it, along +x for heading 0.
    EXPECT_FLOAT_EQ(d.m_RunwayPoint[0], 20000);
    EXPECT_FLOAT_EQ(d.m_Pattern[1][0], 22000);
    EXPECT_FLOAT_EQ(d.m_Pattern[1][2], 22000);
    // Above 20 m without a tower the take-off dialogue is over.
    crew.plane.agl = 25;
    crew.run(1);
    EXPECT_EQ(d.m_bTakeoffActive, 0);
}

// ---- a flight of three ------------------------------------------------------

class FlightOfThree : public FlightFixture
{
protected:
    void SetUp() override
    {
        FlightFixture::SetUp();
        group = std::make_unique<CTestGroup>(host, 0x3000);
        for (int i = 0; i < 3; ++i)
        {
            crews.push_back(std::make_unique<SCrew>(host, 5010 + 10 * i));
            group->members.push_back(crews.back()->plane.getGID());
            crews.back()->plane.setCommandValue(BODY_GROUP_COMMAND, 0x3000, 0);
        }
    }
    SCrew& L() { return *crews[0]; }
    SCrew& M(int i) { return *crews[static_cast<size_t>(i)]; }
    void runAll(int steps)
    {
        for (int i = 0; i < steps; ++i)
            for (auto& crew : crews)
                crew->run(1);
    }

    std::unique_ptr<CTestGroup> group;
    std::vector<std::unique_ptr<SCrew>> crews;
};

TEST_F(FlightOfThree, TheLeaderWaitsForEveryEngineThenAsksForTheFlight)
{
    for (auto& crew : crews)
        crew->plane.place(1060, 0, 1030, 0);
    M(2).plane.engines = {{1, 0}, {0, 100}}; // the second engine still cranking
    for (auto& crew : crews)
        crew->command(MSPM_CMD_TAKEOFF);
    EXPECT_NE(M(1).dialogue().m_uFlags & DIALOGUE_TAXI_REQUESTED, 0u) << "a mate never asks for taxi";
    runAll(10);
    EXPECT_TRUE(host.phrases.empty());
    EXPECT_NEAR(L().dialogue().m_afTimers[TIMER_TAXI_REQUEST], 1 - 0.02f * 4, 0.05f) << "looks again each second";
    M(2).plane.engines = {{1, 0}, {1, 0}};
    runAll(55);
    ASSERT_FALSE(host.phrases.empty());
    EXPECT_EQ(host.phrases[0].key, "tp_grp_req_taxi");
    EXPECT_EQ(L().dialogue().m_Mates, (std::vector<uint32_t>{5020, 5030}));
    EXPECT_EQ(M(1).dialogue().m_uFlags & DIALOGUE_TAXI_CLEARED, 0u);

    // The leader passing its first point clears mate 2, mate 2 clears mate 3.
    L().plane.place(1030, 0, 1030, 0);
    runAll(1);
    EXPECT_NE(M(1).dialogue().m_uFlags & DIALOGUE_TAXI_CLEARED, 0u);
    EXPECT_EQ(M(2).dialogue().m_uFlags & DIALOGUE_TAXI_CLEARED, 0u);
    M(1).plane.place(1030, 0, 1030, 0);
    runAll(1);
    EXPECT_NE(M(2).dialogue().m_uFlags & DIALOGUE_TAXI_CLEARED, 0u);
}

TEST_F(FlightOfThree, TheFlightLinesUpStaggeredBesideAndBehind)
{
    for (auto& crew : crews)
    {
        crew->plane.place(1030, 0, 1030, 0);
        crew->command(MSPM_CMD_TAKEOFF);
    }
    runAll(1);
    for (auto& crew : crews)
    {
        crew->dialogue().m_uFlags |= DIALOGUE_TAXI_CLEARED;
        crew->dialogue().m_Route.erase(crew->dialogue().m_Route.begin()); // at the runway point
    }
    L().dialogue().m_Mates = {5020, 5030};
    runAll(1);
    // Spacing 10 (no radius above 1): back = (2 - n + 2) x 30, side 2 x 10.
    struct SSlot
    {
        double x, z;
    };
    const SSlot slots[3] = {{1000 - 90, 1000 - 20}, {1000 - 60, 1000 + 20}, {1000 - 30, 1000 - 20}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(M(i).dialogue().m_Target[0], static_cast<float>(slots[i].x));
        EXPECT_FLOAT_EQ(M(i).dialogue().m_Target[2], static_cast<float>(slots[i].z));
        EXPECT_FLOAT_EQ(M(i).dialogue().m_TargetDirection[0], -1);
    }
    // A mate in its slot within 5 degrees of the runway reports ready.
    host.phrases.clear();
    M(1).plane.place(940, 0, 1020, 0);
    M(1).plane.heading[0] = -1;
    runAll(1);
    // Then, lined up with its take-off request marked, it also asks the
    // tower quietly and repeats its ready report.
    EXPECT_EQ(host.phraseKeys(), (std::vector<std::string>{"tp_mate_rep_takeoff", "tf_takeoff_approved"}));
    EXPECT_EQ(L().pilot.count(FLIGHT_EVENT_MATE_READY), 2);
    EXPECT_EQ(L().dialogue().m_Mates, (std::vector<uint32_t>{5030})) << "the ready mate leaves the list";
}

TEST_F(FlightOfThree, AMateOnTheGroundRepeatsItsReadyReportAboutOnceASecond)
{
    for (auto& crew : crews)
    {
        crew->plane.place(940, 0, 1000, 0);
        crew->dialogue().m_bTakeoffActive = 1;
    }
    runAll(1);
    M(1).dialogue().m_uFlags |= DIALOGUE_TAKEOFF_CLEARED;
    M(1).dialogue().m_afTimers[TIMER_MATE_READY] = kTimerIdle;
    L().pilot.received.clear();
    // 100 steps of 20 ms: a report when the timer is idle (arming it), none
    // while it runs, none on the step it runs out: steps 1 and 53.
    std::vector<int> reportedAt;
    for (int i = 1; i <= 100; ++i)
    {
        const int before = L().pilot.count(FLIGHT_EVENT_MATE_READY);
        M(1).run(1);
        if (L().pilot.count(FLIGHT_EVENT_MATE_READY) != before)
            reportedAt.push_back(i);
    }
    EXPECT_EQ(reportedAt, (std::vector<int>{1, 53}));
}

TEST_F(FlightOfThree, ALandingOrderIsRelayedOnceAndNeverReadPastItsBlock)
{
    for (auto& crew : crews)
        crew->plane.place(6000, 300, 1000, 300);
    std::vector<uint8_t> order(200, 0);
    const double point[3] = {1000, 0, 1000};
    std::memcpy(order.data(), point, sizeof point);
    L().tell(FLIGHT_EVENT_START_LANDING, 1, 200, L().pilot.getGID(), order);
    for (int i = 1; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(M(i).pilot.count(FLIGHT_EVENT_START_LANDING), 1) << "a mate does not relay it further";
        const CTestPilot::SReceived* relayed = nullptr;
        for (const auto& r : M(i).pilot.received)
            if (r.kind == FLIGHT_EVENT_START_LANDING)
                relayed = &r;
        ASSERT_NE(relayed, nullptr);
        EXPECT_EQ(relayed->second, 128);
        EXPECT_EQ(relayed->payload.size(), 128u);
        EXPECT_EQ(M(i).dialogue().getAirfield(), &N());
        EXPECT_EQ(M(i).dialogue().m_bLandingActive, 1);
    }
    // The leader relays the approach confirmation; its mates take it quietly.
    host.phrases.clear();
    L().run(1);
    EXPECT_EQ(host.phrases[0].key, "tp_grp_req_appr");
    EXPECT_EQ(host.phrases[2].key, "tp_grp_appr_cnf");
    EXPECT_NE(M(1).dialogue().m_uFlags & DIALOGUE_APPROACH_REQUESTED, 0u);
    EXPECT_NE(M(2).dialogue().m_uFlags & DIALOGUE_APPROACH_REQUESTED, 0u);
}

// ---- capture radii, the end of a take-off, the return to base ---------------

TEST_F(FlightFixture, TaxiPointsAreCapturedCloserByTheAIThanByAHuman)
{
    struct SCase
    {
        const char* name;
        bool lineUp; // the line-up slot rather than the taxiway point
        bool artificial;
        double off; // metres east of the point
        bool captured;
    };
    // Taxiway points: 10 m for the AI, 15 for a human; the line-up slot is
    // reached within 1.7 x 10 or 1.7 x 50 (the human's radius at the runway).
    const SCase cases[] = {{"taxiway, AI near", false, true, 9, true},      {"taxiway, AI off", false, true, 11, false},
                           {"taxiway, human near", false, false, 14, true}, {"taxiway, human off", false, false, 16, false},
                           {"line-up, AI near", true, true, 16, true},      {"line-up, AI off", true, true, 18, false},
                           {"line-up, human near", true, false, 84, true},  {"line-up, human off", true, false, 86, false}};
    int32_t gid = 7001; // plane ids 7011, 7021, ...: none pauses its steps
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SCrew crew(host, gid += 10, c.artificial);
        CAirfieldDialogue& d = crew.dialogue();
        crew.plane.place(1060, 0, 1030, 0);
        crew.command(MSPM_CMD_TAKEOFF);
        crew.run(1);
        d.m_uFlags |= DIALOGUE_TAXI_CLEARED;
        if (!c.lineUp)
        {
            crew.plane.place(1030 + c.off, 0, 1030, 0);
            crew.run(1);
            EXPECT_EQ(d.m_Route.front().type == ROUTE_RUNWAY_POINT, c.captured);
            continue;
        }
        crew.plane.place(1030, 0, 1030, 0);
        crew.run(1);
        ASSERT_EQ(d.m_Route.front().type, ROUTE_RUNWAY_POINT);
        ASSERT_FLOAT_EQ(d.m_Target[0], 940) << "a lone aircraft lines up on the runway line, 2 x 10 x 3 down it";
        ASSERT_FLOAT_EQ(d.m_Target[2], 1000);
        crew.plane.place(940 + c.off, 0, 1000, 0);
        crew.run(1);
        EXPECT_EQ(d.m_bAtLineUp, c.captured ? 1 : 0);
    }
}

TEST_F(FlightFixture, TaxiInPointsAreCapturedAt15OrAt100AndAPlayerParksBeside)
{
    struct SCase
    {
        const char* name;
        bool artificial, player;
        double off;
        bool captured;
    };
    const SCase cases[] = {{"AI near", true, false, 14, true},
                           {"AI off", true, false, 16, false},
                           {"human near", false, false, 99, true},
                           {"human off", false, false, 101, false},
                           {"player", false, true, 99, true}};
    // A route of its own: the runway from (1000, 1000) to (0, 1000), then
    // two taxiway points at (-50, 1000) and (-50, 1100).
    const double points[4][3] = {{1000, 0, 1000}, {0, 0, 1000}, {-50, 0, 1000}, {-50, 0, 1100}};
    const int32_t types[4] = {ROUTE_RUNWAY_POINT, ROUTE_RUNWAY_POINT, 1, 1};
    std::vector<uint8_t> route(4 * kRoutePointSize, 0);
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(&route[i * kRoutePointSize], points[i], sizeof points[i]);
        std::memcpy(&route[i * kRoutePointSize + 24], &types[i], sizeof types[i]);
    }
    int32_t gid = 7001; // plane ids 7011, 7021, ...: none pauses its steps
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SCrew crew(host, gid += 10, c.artificial);
        CAirfieldDialogue& d = crew.dialogue();
        crew.pilot.setPlayerControlled(c.player);
        crew.plane.place(500, 0, 1000, 0);
        const float at[3] = {500, 0, 1000};
        d.selectAirfield(at, 2000, 0);
        crew.tell(TOWER_RUNWAY_POINTS, 4, 0, N().getGID(), route);
        ASSERT_EQ(d.m_Route.size(), 4u);
        d.setTaxiMode(false);
        d.m_uFlags |= DIALOGUE_APPROACH_REQUESTED | DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED |
                      DIALOGUE_LANDED_REPORTED;
        crew.run(1);
        ASSERT_EQ(d.m_iRouteIndex, 2) << "past both runway points";
        ASSERT_FLOAT_EQ(d.m_Target[0], -50);
        ASSERT_FLOAT_EQ(d.m_Target[2], 1000);

        crew.plane.place(-50 + c.off, 0, 1000, 0);
        crew.run(1);
        EXPECT_EQ(d.m_iRouteIndex, c.captured ? 3 : 2);
        if (!c.captured)
            continue;
        EXPECT_EQ(d.m_bOnRoute, 1);
        // The last point: its direction points back at the aircraft; a
        // player's target lies 30 m to the side of it.
        const double dx = c.off, dz = -100;
        const double length = std::sqrt(dx * dx + dz * dz);
        EXPECT_NEAR(d.m_TargetDirection[0], dx / length, 1e-5);
        EXPECT_NEAR(d.m_TargetDirection[2], dz / length, 1e-5);
        EXPECT_NEAR(d.m_Target[0], -50 - (c.player ? dz / length * 30 : 0), 1e-3);
        EXPECT_NEAR(d.m_Target[2], 1100 + (c.player ? dx / length * 30 : 0), 1e-3);
    }
}

TEST_F(FlightOfThree, ALeaderHighBeforeItsMatesAreUpEndsWithoutItsReport)
{
    for (auto& crew : crews)
    {
        crew->plane.place(1000, 0, 1000, 0);
        crew->command(MSPM_CMD_TAKEOFF);
    }
    runAll(1);
    CAirfieldDialogue& d = L().dialogue();
    ASSERT_EQ(d.getAirfield(), &N());
    d.m_uFlags |= DIALOGUE_TAXI_CLEARED | DIALOGUE_TAKEOFF_CLEARED;
    d.m_Mates = {5020, 5030};
    host.phrases.clear();

    // Between 50 and 70 m the leader drops one lost mate a step: the first
    // climbed above 50 m, the second fell below 0.9 health.
    M(1).plane.place(500, 55, 1000, 55);
    M(2).plane.setHealth(0.8f);
    L().plane.place(600, 60, 1000, 60);
    L().run(1);
    EXPECT_EQ(d.m_Mates, (std::vector<uint32_t>{5030}));
    EXPECT_TRUE(host.phrases.empty());
    L().run(1);
    EXPECT_TRUE(d.m_Mates.empty());
    EXPECT_TRUE(host.phrases.empty()) << "the report waits for the next step";
    L().run(1);
    EXPECT_EQ(host.phraseKeys(), (std::vector<std::string>{"tp_grp_rep_airborne", "tf_mission_approved"}));

    // Above 70 m with mates still listed: over, without the report.
    CAirfieldDialogue& e = M(1).dialogue();
    M(1).plane.place(1000, 0, 1000, 0);
    M(1).plane.setHealth(1);
    e.m_bTakeoffActive = 1;
    e.m_uFlags = 0;
    host.phrases.clear();
    group->members = {5020, 5010, 5030}; // mate 2 leads now
    e.m_Mates = {5010};
    M(1).plane.place(400, 75, 1000, 75);
    M(1).run(1);
    EXPECT_EQ(e.m_bTakeoffActive, 0);
    EXPECT_EQ(e.m_uFlags & DIALOGUE_AIRBORNE_REPORTED, 0u);
    EXPECT_TRUE(host.phrases.empty());
}

TEST_F(FlightOfThree, AMateFollowsALeaderThatIsAlreadyUp)
{
    for (auto& crew : crews)
    {
        crew->plane.place(1060, 0, 1030, 0);
        crew->command(MSPM_CMD_TAKEOFF);
    }
    runAll(1);
    CAirfieldDialogue& d = M(1).dialogue();
    ASSERT_EQ(d.getAirfield(), &N());
    L().plane.place(0, 80, 1000, 80);
    M(1).run(1);
    EXPECT_NE(d.m_uFlags & DIALOGUE_TAXI_CLEARED, 0u);
    EXPECT_EQ(d.m_uFlags & DIALOGUE_TAKEOFF_CLEARED, 0u) << "still on its way to the runway";
    d.m_bAtLineUp = 1;
    M(1).run(1);
    EXPECT_NE(d.m_uFlags & DIALOGUE_TAKEOFF_CLEARED, 0u);
}

TEST_F(FlightFixture, AReturnToBaseIsReportedAfter40SecondsWhenStillFarOut)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    crew.plane.place(16000, 500, 1000, 500);
    crew.tell(FLIGHT_EVENT_START_LANDING, 0, 0, crew.pilot.getGID());
    ASSERT_EQ(d.getAirfield(), &N()) << "the monitor's return searches 50 km";
    EXPECT_FLOAT_EQ(d.m_afTimers[TIMER_RTB_REPORT], 40);
    crew.run(39, 1.0f);
    EXPECT_TRUE(host.phrases.empty());
    crew.run(2, 1.0f);
    EXPECT_EQ(host.phraseKeys(), (std::vector<std::string>{"tp_sing_rep_fld_rtb", "tf_rtb_confirm"}))
        << "the tower's own acknowledgement follows";
    EXPECT_EQ(crew.pilot.count(TOWER_RETURN_TO_BASE), 0) << "no answer to the pilot";
    EXPECT_EQ(d.m_bRtbReported, 1);
    crew.run(10, 1.0f);
    EXPECT_EQ(host.phrases.size(), 2u) << "once";
    // Inside 10 km it asks for the approach.
    host.phrases.clear();
    crew.plane.place(9000, 500, 1000, 500);
    crew.run(1);
    ASSERT_FALSE(host.phrases.empty());
    EXPECT_EQ(host.phrases[0].key, "tp_sing_req_appr");
}

TEST_F(FlightFixture, AFlightLeaderOnFinalAsksToLandOnlyOnceItHasLeftItsFlight)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    orderToLand(crew);
    ASSERT_NE(d.m_uFlags & DIALOGUE_APPROACH_REQUESTED, 0u);
    crew.plane.heading[0] = -1;
    const float final[3] = {-60, -5, 0};
    std::memcpy(crew.plane.world, final, sizeof final);
    crew.plane.own[0] = 60;
    crew.plane.place(2500, 150, 1000, 150);
    crew.plane.setInfoFlags(crew.plane.getInfoFlags() | 2);
    host.phrases.clear();
    crew.run(1);
    EXPECT_EQ(d.m_uFlags & DIALOGUE_LANDING_REQUESTED, 0u);
    EXPECT_TRUE(host.phrases.empty());
    crew.plane.setInfoFlags(crew.plane.getInfoFlags() & ~2u);
    crew.run(1);
    ASSERT_FALSE(host.phrases.empty());
    EXPECT_EQ(host.phrases[0].key, "tp_req_land");
}
