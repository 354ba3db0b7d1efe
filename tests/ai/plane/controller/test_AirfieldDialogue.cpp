// The airfield dialogue's parts on their own: every message's effect on
// the flags and the phrase it says, active and inactive; the choice of an
// airfield and the pattern; the route and landing-order readers; the
// snapshot; mission commands that start a dialogue.
#include "tests/ai/plane/controller/FlightTestHost.h"

#include "ai/plane/controller/FlightMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace flight_test;

namespace
{
// One row of the message test: a controller that is active or a twin (inactive) gets one message
// with flagsBefore set, and must end with exactly flagsAfter and the given phrase. The flags are
// compared as a whole, so a row also fails when a message touches a bit it should leave alone.
struct SMessageCase
{
    const char* name;
    uint32_t kind;
    int32_t first, second;
    bool active;
    uint32_t flagsBefore, flagsAfter;
    const char* phrase; // "" none
};

// The landing side of the exchange as one mask. The rows for a take-off clearance and for a ready
// mate start with all four bits set and expect them gone, because a flight that is about to depart
// must not keep a landing request or clearance from before.
constexpr uint32_t kLandingFlags = DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED |
                                   DIALOGUE_APPROACH_REQUESTED | DIALOGUE_LANDED_REPORTED;

// Many kinds come in pairs, active and twin. The active controller speaks; the twin stays silent
// and takes over the state the message implies. A first take-off denial shows the difference: the
// active side keeps flags 0 and says tp_copy, while the twin gains DIALOGUE_TAKEOFF_REQUESTED,
// since the denial tells it that a request was made. A second parameter of 1 marks a repeated
// denial, which changes nothing and is not spoken.
const SMessageCase kMessageCases[] = {
    {"taxi cleared", TOWER_TAXI, 1, 0, true, DIALOGUE_TAXI_REQUESTED, DIALOGUE_TAXI_CLEARED, "tp_roger"},
    {"taxi cleared, twin", TOWER_TAXI, 1, 0, false, DIALOGUE_TAXI_REQUESTED, DIALOGUE_TAXI_CLEARED, ""},
    {"taxi denied", TOWER_TAXI, 0, 0, true, DIALOGUE_TAXI_REQUESTED, DIALOGUE_TAXI_REQUESTED, "tp_copy"},
    {"taxi repeat denied", TOWER_TAXI, 0, 1, true, 0, 0, ""},
    {"take-off cleared", TOWER_TAKEOFF, 1, 0, true, DIALOGUE_TAKEOFF_REQUESTED | kLandingFlags,
     DIALOGUE_TAXI_CLEARED | DIALOGUE_TAKEOFF_CLEARED, "tp_ord_takeoff"},
    {"take-off denied", TOWER_TAKEOFF, 0, 0, true, 0, 0, "tp_copy"},
    {"take-off denied, twin", TOWER_TAKEOFF, 0, 0, false, 0, DIALOGUE_TAKEOFF_REQUESTED, ""},
    {"take-off repeat denied", TOWER_TAKEOFF, 0, 1, false, 0, 0, ""},
    {"airborne end", TOWER_MISSION_START, -1, 0, true, 0, DIALOGUE_AIRBORNE_REPORTED, ""},
    {"return to base", TOWER_RETURN_TO_BASE, 1, 0, true, 0, 0, ""},
    {"approach confirmed", TOWER_APPROACH, 1, 0, true, 0, 0, "tp_sing_appr_cnf"},
    {"approach confirmed, twin", TOWER_APPROACH, 1, 0, false, 0, DIALOGUE_APPROACH_REQUESTED, ""},
    {"landing cleared", TOWER_LANDING, 1, 0, true, DIALOGUE_LANDING_REQUESTED,
     DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED, "tp_copy"},
    {"landing cleared, twin", TOWER_LANDING, 1, 0, false, 0, DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED, ""},
    {"landing denied", TOWER_LANDING, 0, 0, true, DIALOGUE_LANDING_REQUESTED, DIALOGUE_LANDING_REQUESTED, "tp_roger"},
    {"landing denied, twin", TOWER_LANDING, 0, 0, false, DIALOGUE_LANDING_REQUESTED, DIALOGUE_LANDING_REQUESTED, ""},
    {"landed confirmed", TOWER_LANDING_CONFIRM, 1, 0, true, 0, 0, "tp_roger"},
    {"landed confirmed, twin", TOWER_LANDING_CONFIRM, 1, 0, false, 0, DIALOGUE_LANDED_REPORTED, ""},
    {"start take-off", FLIGHT_EVENT_START_TAKEOFF, 0, 0, true, 0, 0, ""},
    {"start take-off, twin", FLIGHT_EVENT_START_TAKEOFF, 0, 0, false, 0, DIALOGUE_TAXI_REQUESTED, ""},
    {"mate ready", FLIGHT_EVENT_MATE_READY, 77, 0, true, kLandingFlags | DIALOGUE_TAXI_CLEARED, DIALOGUE_TAXI_CLEARED,
     ""},
    {"unknown kind", 0x12345678, 1, 1, true, 0x3FF, 0x3FF, ""},
    {"an order", FLIGHT_ORDER_ATTACK, 1, 1, true, 0, 0, ""},
};

} // namespace

// Sends each table row through the pilot, the way a tower message arrives, with the north field as
// sender. One crew serves all rows, so the loop has to set up again whatever a former row could
// have changed.
TEST_F(FlightFixture, EachMessageSetsItsFlagsAndSaysItsPhrase)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    crew.plane.place(1060, 0, 1030, 0);
    const float at[3] = {1060, 0, 1030};
    for (const SMessageCase& c : kMessageCases)
    {
        SCOPED_TRACE(c.name);
        // Chosen anew for each row, at times while the controller is still inactive from the row
        // before; the assertion holds in both states. The phrases, the active state and the flags
        // are set after this call, so nothing the selection says or writes counts towards the row.
        d.selectAirfield(at, 2000, 0);
        ASSERT_EQ(d.getAirfield(), &N());
        host.phrases.clear();
        crew.controller.setActive(c.active);
        d.m_uFlags = c.flagsBefore;
        crew.tell(c.kind, c.first, c.second, N().getGID());
        EXPECT_EQ(d.m_uFlags, c.flagsAfter);
        // The whole list is compared, so a second phrase fails the row just as a missing one does.
        EXPECT_EQ(host.phraseKeys(), c.phrase[0] ? std::vector<std::string>{c.phrase} : std::vector<std::string>{});
    }
}

// The sender decides what a twin makes of a landing denial. From the tower it changes nothing, but
// the same message carrying the pilot's own id as sender is a withdrawal and clears both the
// request and the clearance. Code that drops the sender on the way would break this.
TEST_F(FlightFixture, ATwinTakesItsOwnWithdrawalButNotAnother)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    crew.controller.setActive(false);
    d.m_uFlags = DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED;
    crew.tell(TOWER_LANDING, 0, 0, N().getGID());
    EXPECT_EQ(d.m_uFlags, DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED);
    crew.tell(TOWER_LANDING, 0, 0, crew.pilot.getGID());
    EXPECT_EQ(d.m_uFlags, 0u);
}

// A controller that was never added to a pilot has no aircraft to reach either. Messages, mission
// commands and direct calls of the three steps must all return without touching the state, and the
// route search answers -1, its value for no point.
TEST_F(FlightFixture, WithoutAPilotOrAircraftMessagesAndCommandsDoNothing)
{
    CTestController loose(host, 0x7002, true);
    loose.setActive(true);
    CAirfieldDialogue& d = *loose.getAirfieldDialogue();
    SObjectMessage message;
    message.m_uKind = FLIGHT_EVENT_START_TAKEOFF;
    loose.receiveCustomMessage(0, &message);
    EXPECT_EQ(d.m_bTakeoffActive, 0);
    MissionManagerSpace::SWorldMessage record;
    record.setKind(MSPM_CMD_TAKEOFF);
    loose.propagateCommand(reinterpret_cast<const SScenarioMessage*>(record.bytes));
    loose.control(0.02f);
    d.takeoffStep();
    d.taxiStep();
    d.landingStep();
    EXPECT_EQ(d.findNearestRoutePoint(), -1);
    EXPECT_EQ(d.m_uFlags, 0u);
}

TEST_F(FlightFixture, OrdersToFlyOnTheGroundStartATakeOffDialogue)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    // Each of these orders implies flying, so an aircraft at rest on the ground has to take off
    // first. Height stays 0 throughout; speed alone makes the difference here, with 0.2 counted as
    // moving and 0.05 as standing.
    for (int32_t kind : {MSPM_CMD_MOVETO, MSPM_CMD_WAYTO, MSPM_CMD_ATTACK_AREA, MSPM_CMD_COVER})
    {
        SCOPED_TRACE(kind);
        // Reset for each order, since the dialogue started by the previous one would otherwise
        // satisfy the last check.
        d.m_bTakeoffActive = 0;
        crew.plane.world[0] = 0.2f;
        crew.command(kind);
        EXPECT_EQ(d.m_bTakeoffActive, 0) << "moving: already flying";
        crew.plane.world[0] = 0.05f;
        crew.command(kind);
        EXPECT_EQ(d.m_bTakeoffActive, 1);
    }
    // Not once the taxi exchange has begun, and not from an inactive controller.
    d.m_bTakeoffActive = 0;
    d.m_uFlags = DIALOGUE_TAXI_CLEARED;
    crew.command(MSPM_CMD_TAKEOFF);
    EXPECT_EQ(d.m_bTakeoffActive, 0);
    // Cleared again so that the inactive controller is the one thing left that can hold the
    // take-off back.
    d.m_uFlags = 0;
    crew.controller.setActive(false);
    crew.command(MSPM_CMD_TAKEOFF);
    EXPECT_EQ(d.m_bTakeoffActive, 0);
    crew.command(MissionManagerSpace::MSPM_CMD_IDLE);
}

// Goes through the conditions one at a time: distance with a strict radius, health, enabled state
// and country. Each change to the south field is undone before the next one, so a wrong result
// points to a single condition.
TEST_F(FlightFixture, TheNearestFriendlyHealthyAirfieldWithinTheRadiusIsChosen)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    const float between[3] = {1000, 0, -2000}; // 3000 from the north field, 3000 from the south
    d.selectAirfield(between, 3001, 0);
    EXPECT_EQ(d.getAirfield(), &N()) << "of two as near, the first listed";
    d.selectAirfield(between, 3000, 0);
    EXPECT_EQ(d.getAirfield(), nullptr) << "exactly at the radius is out";
    // 1000 m from the south field and 5000 m from the north one, so the south field wins whenever
    // it is eligible, and a result of north shows that it was passed over.
    const float nearSouth[3] = {1000, 0, -4000};
    d.selectAirfield(nearSouth, 50000, 0);
    EXPECT_EQ(d.getAirfield(), &*south->body);

    CDamage::setHealthCommand(&*south->body, 0.45f, 0);
    d.selectAirfield(nearSouth, 50000, 0);
    EXPECT_EQ(d.getAirfield(), &N()) << "a damaged airfield is passed over";
    CDamage::setHealthCommand(&*south->body, 1.0f, 0);
    (*south)->setEnabled(false);
    d.selectAirfield(nearSouth, 50000, 0);
    EXPECT_EQ(d.getAirfield(), &N());
    (*south)->setEnabled(true);

    // An enemy's field is no choice; a neutral one is.
    SCrew blue(host, 6010, true, 201);
    // Both fields belong to country 101, so a blue aircraft is left with no choice at all, even
    // with a radius that takes in both.
    blue.dialogue().selectAirfield(nearSouth, 50000, 0);
    EXPECT_EQ(blue.dialogue().getAirfield(), nullptr);
    // Here the aircraft is the neutral one, country 301, and the field is still red. South is
    // healthy and enabled again by now, so it is chosen as the nearer.
    SCrew neutral(host, 6110, true, 301);
    neutral.dialogue().selectAirfield(nearSouth, 50000, 0);
    EXPECT_EQ(neutral.dialogue().getAirfield(), &*south->body);
}

// The radius picks the source of candidates: below 3000 the grid is asked, from 3000 on the host's
// body list is read. The distance check applies to both.
TEST_F(FlightFixture, SmallerSearchesReadTheGridCellsLargerOnesEveryBody)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    const float at[3] = {1000, 0, 2500}; // 1500 from the north field
    // The grid answers but holds no bodies yet, so a null result below proves that the body list
    // was not used as a fallback.
    host.withGrid = true;
    d.selectAirfield(at, 2999, 0);
    EXPECT_EQ(d.getAirfield(), nullptr) << "the north field is in no cell the grid gave";
    // The square around the position, in the order least x, least z, greatest x, greatest z: here
    // -1999, -499, 3999 and 5499.
    EXPECT_EQ(host.askedArea, (std::vector<double>{1000 - 2999, 2500 - 2999, 1000 + 2999, 2500 + 2999}));
    // Emptied so that the last check can tell whether the grid was asked again.
    host.askedArea.clear();
    d.selectAirfield(at, 3000, 0);
    EXPECT_EQ(d.getAirfield(), &N()) << "3000 and more: every body";
    EXPECT_TRUE(host.askedArea.empty());

    // What the cells hold is still chosen by distance; a field listed twice
    // is a candidate twice, and of two as near the first stays.
    host.gridBodies = {&*south->body, &N(), &N()};
    d.selectAirfield(at, 2000, 0);
    EXPECT_EQ(d.getAirfield(), &N());
    host.gridBodies = {&*south->body};
    d.selectAirfield(at, 2000, 0);
    EXPECT_EQ(d.getAirfield(), nullptr) << "the south field is 7500 away";
}

// Covers both origins of the pattern: with a field the geometry ends up on the charted runway,
// without one it is laid out around the position and heading passed in.
TEST_F(FlightFixture, ThePatternIsBuiltAroundTheTakeOffPointOrTheGivenPosition)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    const float at[3] = {1500, 0, 1000};
    d.selectAirfield(at, 2000, 0);
    ASSERT_EQ(d.getAirfield(), &N());
    // The request and the reply both happen inside selectAirfield, so the route is in place as
    // soon as the call returns.
    EXPECT_EQ(crew.pilot.count(TOWER_RUNWAY_POINTS), 1) << "the route arrives at once";
    double takeoff[3];
    N().getTakeoffPoint(takeoff);
    float axis[3];
    N().getRunwayDirection(axis);
    EXPECT_FLOAT_EQ(d.m_RunwayPoint[0], static_cast<float>(1000)) << "the route's runway point replaces it";

    // With no airfield: around the position, turned by the heading.
    const float far[3] = {20000, 100, 20000};
    // Forgets the route reply from the first selection, so that the count of 0 below speaks for
    // the second alone.
    crew.pilot.received.clear();
    d.selectAirfield(far, 1000, static_cast<float>(M_PI / 2));
    EXPECT_EQ(d.getAirfield(), nullptr);
    EXPECT_EQ(crew.pilot.count(TOWER_RUNWAY_POINTS), 0) << "no route request";
    // A heading of a quarter turn gives the direction (0, 0, -1), so a growing heading turns from
    // +x towards -z.
    EXPECT_NEAR(d.m_RunwayDirection[0], 0, 1e-6);
    EXPECT_NEAR(d.m_RunwayDirection[2], -1, 1e-6);
    EXPECT_FLOAT_EQ(d.m_RunwayPoint[0], 20000);
    // Corner 0 lies 2000 m ahead of the point along the direction: z 20000 - 2000 = 18000.
    EXPECT_NEAR(d.m_Pattern[0][0], 20000, 1e-2);
    EXPECT_NEAR(d.m_Pattern[0][1], 340, 1e-3);
    EXPECT_NEAR(d.m_Pattern[0][2], 18000, 1e-2);
    // Corner 2 lies 2000 m to the side, x 22000, and 3500 m back against the direction: z 20000 +
    // 3500 = 23500.
    EXPECT_NEAR(d.m_Pattern[2][0], 22000, 1e-2);
    EXPECT_NEAR(d.m_Pattern[2][2], 23500, 1e-2);
    EXPECT_EQ(d.m_bPatternReady, 1);
}

// The pattern chosen with the field, before its route is back, lies where
// the route will put it: round the charted run (from (1000, 1000) towards
// (0, 1000), against the field's own x axis), not mirrored about the field.
TEST_F(FlightFixture, ThePatternChosenWithTheFieldLiesOnItsChartedRunAsItsRoutePutsIt)
{
    // Without a pilot there is nobody to receive a route, so the values below come from the
    // selection alone and can be held against the routed ones.
    CAirfieldDialogue alone(nullptr, &host); // no pilot: no route asked for
    const float at[3] = {1500, 0, 1000};
    alone.selectAirfield(at, 2000, 0);
    ASSERT_EQ(alone.getAirfield(), &N());
    EXPECT_EQ(alone.m_bRouteReceived, 0);
    // The run goes from x 1000 to x 0, hence -1. The last turn therefore lies on the +x side, at
    // 1000 + 3000 = 4000.
    EXPECT_FLOAT_EQ(alone.m_RunwayDirection[0], -1);
    EXPECT_FLOAT_EQ(alone.m_RunwayPoint[0], 1000);
    EXPECT_FLOAT_EQ(alone.m_Pattern[3][0], 4000) << "the last turn 3000 m short of the run's start";

    SCrew crew(host, 5010);
    CAirfieldDialogue& routed = crew.dialogue();
    routed.selectAirfield(at, 2000, 0);
    ASSERT_EQ(routed.m_bRouteReceived, 1);
    // Everything the route writes must equal what the selection had already worked out; otherwise
    // the pattern would jump when the reply comes in.
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(alone.m_RunwayPoint[k], routed.m_RunwayPoint[k]);
        EXPECT_FLOAT_EQ(alone.m_PatternOrigin[k], routed.m_PatternOrigin[k]);
        EXPECT_FLOAT_EQ(alone.m_RunwayDirection[k], routed.m_RunwayDirection[k]);
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(alone.m_Pattern[c][k], routed.m_Pattern[c][k]) << "corner " << c << ", axis " << k;
    }
}

// A packed record takes 32 bytes: three doubles, the type at offset 24, and four bytes that carry
// nothing. With the one-byte shift the records start at 1 and 33 and their types at 25 and 57. The
// reader has to copy the fields out, as a cast to a struct would read unaligned memory.
TEST(DialogueReaders, RoutePointsAreReadPackedAndAShortPayloadIsRefused)
{
    // Two points laid one byte into the buffer, so no field is aligned.
    std::vector<uint8_t> bytes(1 + 2 * kRoutePointSize, 0xAB);
    const double a[3] = {1.5, 2.5, -3.5}, b[3] = {100, 0, -7};
    const int32_t ta = ROUTE_PARKING_POINT, tb = ROUTE_RUNWAY_POINT;
    std::memcpy(&bytes[1], a, sizeof a);
    std::memcpy(&bytes[25], &ta, sizeof ta);
    std::memcpy(&bytes[33], b, sizeof b);
    std::memcpy(&bytes[57], &tb, sizeof tb);
    std::vector<TRoutePoint> points;
    ASSERT_TRUE(readRoutePoints(&bytes[1], 2 * kRoutePointSize, 2, points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 1.5);
    EXPECT_EQ(points[0].z, -3.5);
    EXPECT_EQ(points[0].type, ROUTE_PARKING_POINT);
    EXPECT_EQ(points[1].x, 100);
    EXPECT_EQ(points[1].type, ROUTE_RUNWAY_POINT);

    // Holds one element beforehand, so the size check at the end shows that a refused payload
    // leaves the output as it was.
    std::vector<TRoutePoint> untouched(1);
    // 63 bytes for two points, one short of the 64 needed.
    EXPECT_FALSE(readRoutePoints(&bytes[1], 2 * kRoutePointSize - 1, 2, untouched));
    EXPECT_FALSE(readRoutePoints(&bytes[1], 2 * kRoutePointSize, -1, untouched));
    EXPECT_FALSE(readRoutePoints(nullptr, 0, 1, untouched));
    // The count times 32 does not fit in 32 bits: a signed product would wrap to -32 and slip
    // under the 64 bytes given. The length check has to be done in a wider type or by division.
    EXPECT_FALSE(readRoutePoints(&bytes[1], 64, 0x7FFFFFFF, untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

// The order is a packed point of 24 bytes followed by a float heading. Surplus bytes are ignored,
// as the 200-byte buffer shows, and a field that is not wholly present becomes zero.
TEST(DialogueReaders, ALandingOrderTakesAtMostItsBlockAndZeroesWhatIsMissing)
{
    std::vector<uint8_t> bytes(200, 0);
    const double point[3] = {10, 20, 30};
    const float heading = 1.25f;
    std::memcpy(bytes.data(), point, sizeof point);
    std::memcpy(bytes.data() + 24, &heading, sizeof heading);
    SLandingOrder full = readLandingOrder(bytes.data(), bytes.size());
    EXPECT_EQ(full.point[2], 30);
    EXPECT_EQ(full.heading, 1.25f);
    // 12 bytes hold the first double and half of the second, so only point[0] survives.
    SLandingOrder cut = readLandingOrder(bytes.data(), 12);
    EXPECT_EQ(cut.point[0], 10);
    EXPECT_EQ(cut.point[1], 0) << "half a value reads as zero";
    EXPECT_EQ(cut.heading, 0);
    // A null pointer gives a zero order whatever length comes with it.
    SLandingOrder none = readLandingOrder(nullptr, 99);
    EXPECT_EQ(none.point[0], 0);
}

// The reply's first parameter is its point count, and the payload must cover it before anything is
// replaced. Three points need 96 bytes; with 95 the old route of five points and its geometry stay
// whole.
TEST_F(FlightFixture, ARouteReplyShorterThanItsCountIsIgnored)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    const float at[3] = {1060, 0, 1030};
    d.selectAirfield(at, 2000, 0);
    ASSERT_EQ(d.m_Route.size(), 5u);
    const float before = d.m_RunwayDirection[0];
    crew.tell(TOWER_RUNWAY_POINTS, 3, 0, N().getGID(), std::vector<uint8_t>(95, 0));
    EXPECT_EQ(d.m_Route.size(), 5u);
    EXPECT_EQ(d.m_RunwayDirection[0], before);
    // A parking point alone: it is the target too.
    std::vector<uint8_t> one(kRoutePointSize, 0);
    // Only the coordinates are filled in. The type stays 0, the number the field's chart uses for
    // its parking point.
    const double p[3] = {7, 0, 9};
    std::memcpy(one.data(), p, sizeof p);
    crew.tell(TOWER_RUNWAY_POINTS, 1, 0, N().getGID(), one);
    ASSERT_EQ(d.m_Route.size(), 1u);
    EXPECT_FLOAT_EQ(d.m_Target[0], 7);
    EXPECT_FLOAT_EQ(d.m_Target[2], 9);
    EXPECT_EQ(d.m_RunwayDirection[0], before) << "no runway point: the geometry stays";
}

// Saves a dialogue with a chosen field and restores it into that of another crew. Flags, timers,
// indices and geometry travel; the airfield, the route points and the aircraft do not, as they
// belong to the running dialogue. Null is accepted on both sides and does nothing.
TEST_F(FlightFixture, TheSnapshotCarriesTheStateButNotTheLinks)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    const float at[3] = {1060, 0, 1030};
    d.selectAirfield(at, 2000, 0);
    // Set after the selection, which may write some of these fields itself, and to values that a
    // fresh dialogue would not show by chance.
    d.m_afTimers[2] = 3.5f;
    d.m_uFlags = 0x2A5;
    d.m_bAtLineUp = 1;
    d.m_iRouteIndex = 3;
    d.m_fSpareTimer = 1.5f;
    SDialogueSnapshot snapshot;
    d.saveState(&snapshot);
    d.saveState(nullptr);

    SCrew other(host, 6010);
    CAirfieldDialogue& e = other.dialogue();
    e.restoreState(&snapshot);
    e.restoreState(nullptr);
    EXPECT_EQ(e.m_afTimers[2], 3.5f);
    EXPECT_EQ(e.m_uFlags, 0x2A5u);
    EXPECT_EQ(e.m_bAtLineUp, 1);
    // The flag travels but the points do not: m_Route is empty below although this reads 1. After
    // a restore the flag alone does not prove that there is a route to follow.
    EXPECT_EQ(e.m_bRouteReceived, 1);
    EXPECT_EQ(e.m_iRouteIndex, 3);
    EXPECT_EQ(e.m_fSpareTimer, 1.5f);
    EXPECT_EQ(std::memcmp(e.m_Pattern, d.m_Pattern, sizeof d.m_Pattern), 0);
    EXPECT_EQ(std::memcmp(e.m_RunwayPoint, d.m_RunwayPoint, sizeof d.m_RunwayPoint), 0);
    EXPECT_EQ(e.getAirfield(), nullptr);
    EXPECT_TRUE(e.m_Route.empty());
    EXPECT_EQ(e.getAircraft(), &other.plane);
}

// False selects landing and true take-off, and the two modes exclude each other. A switch wipes
// the flags, the report marker and the route index, since they describe the former direction, but
// leaves the timers running.
TEST_F(FlightFixture, SetTaxiModeStartsOverForANewDirection)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    d.m_uFlags = 0x7FF;
    d.m_bRtbReported = 1;
    d.m_iRouteIndex = 2;
    d.m_afTimers[1] = 3;
    d.setTaxiMode(false);
    EXPECT_EQ(d.m_uFlags, 0u);
    EXPECT_EQ(d.m_bRtbReported, 0);
    EXPECT_EQ(d.m_iRouteIndex, -1);
    EXPECT_EQ(d.m_bLandingActive, 1);
    EXPECT_EQ(d.m_bTakeoffActive, 0);
    EXPECT_EQ(d.m_afTimers[1], 3);
    d.setTaxiMode(true);
    EXPECT_EQ(d.m_bLandingActive, 0);
    EXPECT_EQ(d.m_bTakeoffActive, 1);
}

// The flight is found through the group id stored in the aircraft, so the first checks, made
// before that id is set, see an aircraft on its own.
TEST_F(FlightFixture, TheFlightIsReadFromTheAircraftsGroup)
{
    SCrew a(host, 5010), b(host, 5020), c(host, 5030);
    CTestGroup group(host, 0x3000);
    EXPECT_EQ(CAirfieldDialogue::getFlightLeader(&b.plane), &b.plane) << "no flight: it leads itself";
    EXPECT_EQ(CAirfieldDialogue::getPositionInFlight(&b.plane), 0);
    EXPECT_EQ(CAirfieldDialogue::getFlightLeader(nullptr), nullptr);
    group.members = {5020, 5010, 5030};
    for (SCrew* crew : {&a, &b, &c})
        crew->plane.setCommandValue(BODY_GROUP_COMMAND, 0x3000, 0);
    EXPECT_EQ(CAirfieldDialogue::getFlightLeader(&a.plane), &b.plane);
    // Positions in a flight count from 1: aircraft 5010 stands at index 1 of the member list and
    // gets 2. The 0 above is the answer for an aircraft without a flight.
    EXPECT_EQ(CAirfieldDialogue::getPositionInFlight(&a.plane), 2);
    // The 99 must be gone afterwards: the call replaces the list rather than adding to it. The
    // mates come in group order without the aircraft that asked.
    std::vector<uint32_t> mates{99};
    CAirfieldDialogue::collectFlightMates(&a.plane, mates);
    EXPECT_EQ(mates, (std::vector<uint32_t>{5020, 5030}));
    // A leader that is no aircraft: the aircraft leads itself.
    group.members = {0x3000, 5010};
    EXPECT_EQ(CAirfieldDialogue::getFlightLeader(&a.plane), &a.plane);
    group.members.clear();
    EXPECT_EQ(CAirfieldDialogue::getFlightLeader(&a.plane), &a.plane) << "an empty group: its own id";

    EXPECT_FALSE(CAirfieldDialogue::areEnginesReady(nullptr));
    EXPECT_TRUE(CAirfieldDialogue::areEnginesReady(&a.plane)) << "no engines";
    // Ready means that each engine runs and has no start mode in progress. One engine failing
    // either condition is enough to refuse, and the two are tried separately below on the second
    // engine.
    a.plane.engines = {{1, 0}, {1, 0}};
    EXPECT_TRUE(CAirfieldDialogue::areEnginesReady(&a.plane));
    a.plane.engines[1].startMode = 100;
    EXPECT_FALSE(CAirfieldDialogue::areEnginesReady(&a.plane));
    a.plane.engines[1] = {0, 0};
    EXPECT_FALSE(CAirfieldDialogue::areEnginesReady(&a.plane));
}

// The search looks for the nearest point up to the runway point, but keeps to point 0 while the
// aircraft is nearer to the leg from m_CurrentPoint to it than to any point. At (160, 3) with the
// leg starting at x 95, the leg's line is only 3 m away and would hold 0; as the leg is just 5 m
// long it is ignored, and point 1, 40 m away, wins over point 0 at 60 m.
TEST_F(FlightFixture, TheNearestRoutePointStopsAtTheRunwayAndHoldsWhileOnTheLeg)
{
    SCrew crew(host, 5010);
    CAirfieldDialogue& d = crew.dialogue();
    struct SCase
    {
        const char* name;
        double current[3];
        int32_t currentType;
        double at[3];
        int32_t nearest;
    };
    // The route: taxiway points at x 100 and 200, the runway point at 300,
    // a point past it at 310.
    const SCase cases[] = {
        {"from the parking point", {0, 0, 0}, ROUTE_PARKING_POINT, {195, 0, 5}, 1},
        {"nothing past the runway point", {0, 0, 0}, ROUTE_PARKING_POINT, {312, 0, 0}, 2},
        {"on the leg to the first point", {0, 0, 0}, 1, {150, 0, 3}, 0},
        {"a point nearer than the leg", {100, 0, -100}, 1, {198, 0, 2}, 1},
        {"a leg under 10 m counts for nothing", {95, 0, 0}, 1, {160, 0, 3}, 1},
        {"all too far", {0, 0, 0}, ROUTE_PARKING_POINT, {20000, 0, 0}, 0},
    };
    // In the second row the point at 310 is only 2 m away, yet the answer is the runway point 12 m
    // away, because the search ends there. In the last row the runway point is the closest, but it
    // is out of reach and the answer falls back to 0.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The route is built by hand with no airfield chosen, so the result depends only on these
        // four points, the current point and the aircraft's place.
        d.m_Route.clear();
        for (double x : {100.0, 200.0, 300.0, 310.0})
        {
            TRoutePoint p;
            p.x = x, p.y = 0, p.z = 0;
            p.type = x == 300.0 ? ROUTE_RUNWAY_POINT : 1;
            d.m_Route.push_back(p);
        }
        // The start of the leg. Its type matters as well: the rows that begin at a parking point
        // expect the plain nearest point, with no leg to hold to.
        d.m_CurrentPoint.x = c.current[0], d.m_CurrentPoint.y = c.current[1], d.m_CurrentPoint.z = c.current[2];
        d.m_CurrentPoint.type = c.currentType;
        crew.plane.place(c.at[0], c.at[1], c.at[2], 0);
        EXPECT_EQ(d.findNearestRoutePoint(), c.nearest);
    }
}
