// The AI pilot's flight-state helpers: the limiters, the alert load factor,
// the gains between taxiing and flight and along the airspeed tables, the
// throttle limits by situation, the flaps (continuous and stepped), the
// payload drop, the flight's slots and formation geometry, and the terrain
// lookout's probes.
#include "tests/ai/plane/monitor/PictureTestHost.h"

#include "ai/plane/pilot/FlapsAndPayload.h"
#include "ai/plane/pilot/FireRequest.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "platform/physics/Instruments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace picture_test;
using namespace SimulationSystem;

namespace
{
// An aircraft whose instruments the test sets.
class CInstrumentPlane : public CPicturePlane
{
public:
    using CPicturePlane::CPicturePlane;
    // Hands out the address of the public member, so a value the test writes into instruments is
    // what the next reader sees, with no setter or refresh step in between.
    const Kestrin::SInstruments* getInstruments() const override { return &instruments; }
    Kestrin::SInstruments instruments{};
};

// A crew whose profile gives nearly every gain its own value, so an expected number in a test
// points to one axis and one table. The profile is filled in completely before the AI receives it.
struct SCrew : flight_test::SAICrewOf<CInstrumentPlane>
{
    SCrew(CPictureHost& host, int32_t gid) : SAICrewOf(host, gid, 101)
    {
        pilot.addController(&ai);
        auto profile = std::make_unique<AI::SPlaneAIProfile>();
        profile->minAttackAngle = 10, profile->maxAttackAngle = 15;
        profile->minNegativeAttackAngle = -10, profile->maxNegativeAttackAngle = -15;
        profile->structureAlertNy = 8;
        profile->cruiseThrottleLimit = 0.9f;
        // Each record reads Kp, Ki, Kd and then the axis's lead. The gain switch test relies on
        // this order: roll Kp 1 is the first number here, speed Kd 12 is the third of its row and
        // the yaw lead 0.3 is the fourth.
        profile->taxiingGains[AI::SPlaneAIProfile::AXIS_ROLL] = {1, 2, 3, 0.1f};
        profile->taxiingGains[AI::SPlaneAIProfile::AXIS_PITCH] = {4, 5, 6, 0.2f};
        profile->taxiingGains[AI::SPlaneAIProfile::AXIS_YAW] = {7, 8, 9, 0.3f};
        profile->taxiingGains[AI::SPlaneAIProfile::AXIS_SPEED] = {10, 11, 12, 0.4f};
        // The curve points use the same order of Kp, Ki, Kd and lead, keyed by airspeed. With
        // points at 100 and 300, an airspeed of 200 lies half way, so roll Kp comes out as 15 and
        // pitch Ki as 24. The vertical speed table differs from the plain pitch table in every
        // column at both points, so a test can tell which one was used.
        const float roll0[4] = {10, 20, 2, 0.2f}, roll1[4] = {20, 40, 4, 0.4f};
        const float pitch0[4] = {8, 16, 4, 0.3f}, pitch1[4] = {16, 32, 8, 0.5f};
        const float vy0[4] = {5, 10, 1, 0.4f}, vy1[4] = {15, 30, 3, 0.6f};
        const float yaw0[4] = {6, 6, 6, 0.1f};
        insertCurvePoint4(profile->rollTable, 100, roll0);
        insertCurvePoint4(profile->rollTable, 300, roll1);
        insertCurvePoint4(profile->pitchTable, 100, pitch0);
        insertCurvePoint4(profile->pitchTable, 300, pitch1);
        insertCurvePoint4(profile->pitchVyTable, 100, vy0);
        insertCurvePoint4(profile->pitchVyTable, 300, vy1);
        insertCurvePoint4(profile->yawTable, 100, yaw0); // one point: never used
        // The two airspeeds form a hysteresis: taxiing gains are taken up below 100 but given up
        // only from 170, so speeds in between keep whichever set is active.
        profile->taxiingPIDSpeed = 170;
        profile->switch2TaxiingPIDSpeed = 100;
        // The raw pointer has to be taken before the move on the next line, which leaves the local
        // unique_ptr null. The local hides the member of the same name, hence the explicit this.
        this->profile = profile.get();
        ai.setProfile(std::move(profile));
    }
    // Not owned: it points into the profile that was moved into the AI, and lets tests change
    // settings or read back the leads after construction.
    AI::SPlaneAIProfile* profile;
};

class FlightStateTest : public PictureFixture
{
protected:
    std::unique_ptr<flight_test::CTestGroup> group(int32_t gid, const std::vector<CPhysicsBody*>& members)
    {
        return flight_test::CTestGroup::of(host, gid, members);
    }
};

// A maneuver of a given class that does nothing.
class CKindManeuver : public AI::CPlaneManeuver
{
public:
    // The kind is the only thing that sets one of these apart from another, so a result that
    // changes between them comes from the kind alone. There is no owner: the base gets a null
    // pointer.
    explicit CKindManeuver(AI::EManeuverKind kind) : CPlaneManeuver(nullptr, 0), m_Kind(kind) {}
    int32_t status() override { return AI::MANEUVER_RUNNING; }
    void update(double) override {}
    void handleEvent(uint32_t, const AI::SAIEvent&) override {}
    void onScheduled(AI::CPlaneSchedule*) override {}
    AI::EManeuverKind getKind() const override { return m_Kind; }

private:
    AI::EManeuverKind m_Kind;
};
} // namespace

// The demand is scaled by how much of the band is left, and only when it pushes further towards
// the side the angle is on. At 11 degrees the angle is half way between 7 and 15, so a demand of 1
// becomes 0.5 while -1 passes untouched. Past the outer limit, at 16, nothing of the demand is
// left.
TEST_F(FlightStateTest, TheLimitersFadeADemandAcrossTheBandOnTheSideOfTheAngle)
{
    SCrew crew(host, 100);
    struct SCase
    {
        float angle, demand, limited;
    };
    // Attack angle: 10 and 15, the band from 7; negative side -10 and -15.
    for (const SCase& c : {SCase{11, 1, 0.5f}, SCase{11, -1, -1}, SCase{6, 1, 1}, SCase{6, -1, -1}, SCase{16, 1, 0},
                           SCase{-11, -1, -0.5f}, SCase{-11, 1, 1}, SCase{0, 1, 1}})
    {
        crew.plane.instruments.angleOfAttack = c.angle;
        EXPECT_FLOAT_EQ(crew.ai.limitByAttackAngle(c.demand), c.limited) << c.angle << " " << c.demand;
    }
    // Sideslip with the defaults 8 and 12.
    for (const SCase& c : {SCase{-8.5f, -1, -0.5f}, SCase{8.5f, 1, 0.5f}, SCase{8.5f, -1, -1}, SCase{4, 1, 1},
                           SCase{13, 1, 0}})
    {
        // The angle of 8.5 is half way between 5 and 12, which fits a band that opens 3 degrees
        // before the inner limit, as it does for the attack angle. The case at 4 degrees is still
        // outside it.
        crew.plane.instruments.sideslip = c.angle;
        EXPECT_FLOAT_EQ(crew.ai.limitBySlipAngle(c.demand), c.limited) << c.angle << " " << c.demand;
    }
    crew.plane.instruments.cas = 250;
    EXPECT_EQ(crew.ai.getCAS(), 250);
}

// Up to a vision loss of 0.5 the structural value holds, from 0.9 it is 2, and in between it falls
// in a straight line: 0.7 is half way, so 8 becomes 5. The sign is ignored, as -0.7 gives the same
// 5.
TEST_F(FlightStateTest, TheAlertLoadFactorFallsToTwoAsThePilotGreysOut)
{
    struct SCase
    {
        double visionLoss;
        float alert;
    };
    for (const SCase& c : {SCase{0, 8}, SCase{0.4, 8}, SCase{0.5, 8}, SCase{0.7, 5}, SCase{-0.7, 5}, SCase{0.9, 2},
                           SCase{1, 2}})
        EXPECT_FLOAT_EQ(AI::CPlaneAI::alertLoadFactor(8, c.visionLoss), c.alert) << c.visionLoss;
    SCrew crew(host, 100);
    EXPECT_EQ(crew.ai.getAlertLoadFactor(), 8); // a pilot without physiology
    EXPECT_EQ(crew.ai.getSafeHeight(), 100);
    // Engine numbers count from 1, so engine 2 maps to the first switch plus 1. Numbers outside
    // the single switches, here 0 and 5, fall back to the switch for all engines.
    EXPECT_EQ(crew.ai.getEngineSwitchControl(2), crew.ai.getControls().button(AI::AIControl::kEngineSwitch1 + 1));
    EXPECT_EQ(crew.ai.getEngineSwitchControl(0), crew.ai.getControls().button(AI::AIControl::kAllEnginesSwitch));
    EXPECT_EQ(crew.ai.getEngineSwitchControl(5), crew.ai.getControls().button(AI::AIControl::kAllEnginesSwitch));
}

// Which gains apply depends on the set already active. From flight, the height, the airspeed and
// the speed error must all be low to go to taxiing gains. From taxiing gains, an airspeed or a
// speed error below 170 is enough to stay; once both are above it, they hold only while the
// aircraft taxies and is below 7 m.
TEST_F(FlightStateTest, GainsSwitchBetweenTaxiingAndFlightAtTheirThresholds)
{
    struct SCase
    {
        // Selects the set that is active before the case's own values apply, since the same height
        // and speed can give different answers from the two sides.
        bool startOnGround;
        double height;
        float cas, speedError;
        bool taxiing;
        bool onGround;
    };
    const SCase cases[] = {
        {false, 2, 50, 50, false, true},    // low, slow, small error: taxiing gains
        {false, 4, 50, 50, false, false},   // 3 m and above stays in flight
        {false, 2, 150, 50, false, false},  // faster than "Switch_2_TaxiingPIDSpeed"
        {false, 2, 50, 150, false, false},  // a large speed error
        {true, 8, 200, 200, true, false},   // above 7 m: flight even while taxiing
        {true, 5, 200, 200, false, false},  // no taxiing this step
        {true, 5, 200, 200, true, true},    // taxiing below 7 m
        {true, 8, 160, 200, false, true},   // slower than "TaxiingPIDSpeed"
        {true, 8, 200, 160, false, true},   // a speed error below it
    };
    for (const SCase& c : cases)
    {
        // A new crew for each case, because the active set of gains is remembered from one update
        // to the next and would carry over.
        SCrew crew(host, 100);
        crew.plane.instruments.cas = 50;
        crew.plane.place(0, 1, 0, 1);
        // Height 1 m and airspeed 50 meet the entry conditions, so one update is enough to bring
        // the crew onto taxiing gains. This must come before the case's values are set, as most of
        // them would not allow the entry.
        if (c.startOnGround)
            crew.ai.updateRegulatorGains(); // the speed regulator has no error: 0 < 100
        ASSERT_EQ(crew.ai.hasGroundGains(), c.startOnGround);
        crew.plane.place(0, c.height, 0, c.height);
        crew.plane.instruments.cas = c.cas;
        // The gain update looks at the error the speed regulator last saw, so the regulator has to
        // be fed first.
        crew.ai.getSpeedRegulator().update(c.speedError, 0.02f);
        crew.ai.setTaxiing(c.taxiing);
        crew.ai.updateRegulatorGains();
        EXPECT_EQ(crew.ai.hasGroundGains(), c.onGround) << c.height << " m " << c.cas << " km/h";
        // On the step that leaves the taxiing gains, the regulators receive the profile's fixed
        // flight gains, which this crew leaves at zero, and not the airspeed tables: at 200 km/h
        // the roll table would have given 15.
        if (c.onGround)
        {
            EXPECT_EQ(crew.ai.getRollRegulator().getKp(), 1);
            EXPECT_EQ(crew.ai.getSpeedRegulator().getKd(), 12);
            EXPECT_FLOAT_EQ(crew.profile->yawLead, 0.3f);
        }
        else if (c.startOnGround)
            EXPECT_EQ(crew.ai.getRollRegulator().getKp(), 0); // the flight records, zero
    }
}

// Between two points the gains are interpolated, and outside them the nearest point holds: 50 km/h
// gives the values for 100, and 400 those for 300. In vertical speed mode only the pitch axis
// changes its table, so at 200 km/h Ki goes from 24 to 20 while roll Kp stays 15.
TEST_F(FlightStateTest, FlightGainsFollowTheAirspeedTablesWithAtLeastTwoPoints)
{
    SCrew crew(host, 100);
    // The height alone rules out taxiing gains, which matters for the case at 50 km/h, slow enough
    // to qualify otherwise.
    crew.plane.place(0, 500, 0, 500);
    struct SCase
    {
        float cas;
        bool verticalSpeed;
        float rollKp, pitchKi, pitchLead;
    };
    for (const SCase& c : {SCase{200, false, 15, 24, 0.4f}, SCase{50, false, 10, 16, 0.3f},
                           SCase{400, false, 20, 32, 0.5f}, SCase{200, true, 15, 20, 0.5f}})
    {
        crew.plane.instruments.cas = c.cas;
        crew.ai.getSpeedRegulator().update(500, 0.02f);
        crew.ai.setVerticalSpeedMode(c.verticalSpeed);
        // Marker values that no table contains; finding -1 again after the update proves that the
        // axis was not written at all, and not merely written with zero.
        crew.ai.getYawRegulator().setGains(-1, -2, -3);
        crew.ai.updateRegulatorGains();
        EXPECT_FALSE(crew.ai.hasGroundGains());
        EXPECT_FLOAT_EQ(crew.ai.getRollRegulator().getKp(), c.rollKp) << c.cas;
        EXPECT_FLOAT_EQ(crew.ai.getPitchRegulator().getKi(), c.pitchKi) << c.cas;
        EXPECT_FLOAT_EQ(crew.profile->pitchLead, c.pitchLead) << c.cas;
        EXPECT_EQ(crew.ai.getYawRegulator().getKp(), -1) << "a one-point table leaves the axis";
        EXPECT_EQ(crew.ai.getSpeedRegulator().getKp(), 0) << "an empty table leaves the axis";
    }
}

TEST_F(FlightStateTest, ThrottleLimitsBySituation)
{
    // The lone crew is in no group, while the other two share one. Being first in that group is
    // what gives the leader its own range.
    SCrew lone(host, 100), leader(host, 200), wingman(host, 300);
    struct SCase
    {
        AI::CPlaneAI* ai;
        AI::EManeuverKind kind;
        bool gunAttack;
        float lower, upper;
        bool boost, rateLimited;
    };
    // A flight leader is held to 95 percent of the cruise limit, 0.855 here, and also gets a lower
    // bound of 0.15. Landing and taxiing drop both bounds, but an attack on a ground target keeps
    // them even though it allows boost.
    const float lead = 0.9f * 0.95f;
    const SCase cases[] = {
        {&lone.ai, AI::EManeuverKind::FLY_TO, false, 0, 0.9f, false, true},
        {&lone.ai, AI::EManeuverKind::LANDING, false, 0, 1, false, false},
        {&lone.ai, AI::EManeuverKind::ATTACK_AIR_TARGET, false, 0, 1, true, false},
        {&lone.ai, AI::EManeuverKind::FLY_TO, true, 0, 1, true, false}, // the gun attack lifts every limit
        {&wingman.ai, AI::EManeuverKind::CRUISE, false, 0, 0.9f, false, true},
        {&leader.ai, AI::EManeuverKind::CRUISE, false, 0.15f, lead, false, true},
        {&leader.ai, AI::EManeuverKind::ATTACK_GROUND_TARGET, false, 0.15f, lead, true, false},
        {&leader.ai, AI::EManeuverKind::TAXIING, false, 0, 1, false, false},
    };
    auto flight = group(0x3000, {&leader.plane, &wingman.plane});
    for (const SCase& c : cases)
    {
        // The limits follow from the scheduled maneuver's kind, so it has to be in the schedule
        // before they are asked for.
        c.ai->getMainSchedule().push(std::make_unique<CKindManeuver>(c.kind));
        c.ai->setGunAttack(c.gunAttack);
        const AI::CPlaneAI::SThrottleLimits l = c.ai->getThrottleLimits();
        EXPECT_FLOAT_EQ(l.lower, c.lower) << static_cast<int>(c.kind);
        EXPECT_FLOAT_EQ(l.upper, c.upper) << static_cast<int>(c.kind);
        EXPECT_EQ(l.boostAllowed, c.boost) << static_cast<int>(c.kind);
        EXPECT_EQ(l.rateLimited, c.rateLimited) << static_cast<int>(c.kind);
        // The crews are shared between cases. A gun attack flag left set would lift the limits of
        // a later case, and the check after the loop needs the lone crew's schedule empty.
        c.ai->getMainSchedule().pop();
        c.ai->setGunAttack(false);
    }
    // Nothing scheduled: no limits.
    const AI::CPlaneAI::SThrottleLimits none = lone.ai.getThrottleLimits();
    // With no maneuver, even the profile's cruise limit of 0.9 is not applied.
    EXPECT_EQ(none.upper, 1);
    EXPECT_FALSE(none.rateLimited);
}

// Without a demand the wanted share falls in a straight line from 1 at 100 km/h to 0 at 250, so
// 175 gives 0.5. Starting takes a larger difference than stopping: at rest 0.1 off is tolerated in
// mid-range, while moving flaps run on until within 0.01. That gap keeps them from hunting around
// the target.
TEST(FlapsControl, ContinuousFlapsFollowTheDemandOrTheAirspeed)
{
    struct SCase
    {
        float demand, cas, position;
        // The movement under way: 1 while extending, -1 while retracting, 0 at rest. The same
        // position can lead to a different action depending on it.
        int8_t command;
        bool gearDown;
        AI::EFlapsAction action;
        float wanted;
    };
    using A = AI::EFlapsAction;
    const SCase cases[] = {
        {0, 100, 0, 0, false, A::DOWN, 1},     // full flaps at "MaxFlapsCAS"
        {0, 250, 0, 0, false, A::KEEP, 0},     // none from "MinFlapsCAS"
        {0, 175, 0, 0, false, A::DOWN, 0.5f},  // half way, 0.5 off: start
        {0, 175, 0.4f, 0, false, A::KEEP, 0.5f}, // 0.1 off inside the range: wait
        {0, 250, 0.05f, 0, false, A::UP, 0},   // 0.05 off at the end: start
        {0, 175, 0.495f, 1, false, A::STOP, 0.5f}, // extending, within 0.01: stop
        {0, 175, 0.3f, 1, false, A::KEEP, 0.5f},   // extending, not there yet
        {0, 175, 0.505f, -1, false, A::STOP, 0.5f},
        {0, 175, 0.8f, -1, false, A::KEEP, 0.5f},
        {0, 100, 0.5f, 0, true, A::UP, 0},     // gear down and no demand: flaps up
        {0.3f, 250, 0, 0, true, A::DOWN, 0.3f}, // a demand rules
    };
    for (const SCase& c : cases)
    {
        AI::SFlapsState s;
        s.demand = c.demand, s.cas = c.cas, s.position = c.position, s.command = c.command, s.gearDown = c.gearDown;
        const AI::SFlapsDecision d = AI::decideFlaps(s);
        EXPECT_EQ(d.action, c.action) << c.cas << " " << c.position << " " << int(c.command);
        EXPECT_FLOAT_EQ(d.wanted, c.wanted) << c.cas;
    }
    // Blocked flaps or an emergency: up, then nothing running.
    AI::SFlapsState blocked;
    // At 100 km/h unblocked flaps would be sent fully down, so an answer of up shows that the
    // block overrides the airspeed.
    blocked.blocked = true, blocked.position = 0.3f, blocked.cas = 100;
    EXPECT_EQ(AI::decideFlaps(blocked).action, A::UP);
    blocked.position = 0, blocked.command = -1;
    EXPECT_EQ(AI::decideFlaps(blocked).action, A::STOP);
    blocked.command = 0;
    EXPECT_EQ(AI::decideFlaps(blocked).action, A::KEEP);
}

// With 50 km/h per step, step s centres on L = 250 - 50s, and a change needs the airspeed 35 km/h
// beyond L. Step 0 extends below 215 and step 1 retracts only above 235, so any speed between
// those two leaves either step alone instead of switching back and forth.
TEST(FlapsControl, SteppedFlapsMoveOneStepAtATimeOnTheirDecisionTicks)
{
    struct SCase
    {
        // For stepped flaps the demand is a step number, not a share: 3 asks for step 3 whatever
        // the airspeed, and 0 leaves the choice to the airspeed.
        float demand, cas;
        int32_t selected;
        bool gearDown, decisionTick;
        AI::EFlapsAction action;
    };
    using A = AI::EFlapsAction;
    // Four steps between 100 and 250 km/h: a step is 50 km/h wide.
    const SCase cases[] = {
        {0, 180, 0, false, true, A::DOWN},  // 180 < 250 - 25 - 10
        {0, 220, 0, false, true, A::STOP},  // stays
        {0, 180, 0, false, false, A::KEEP}, // decided only every 50th tick
        {0, 130, 1, false, true, A::DOWN},  // L = 200: 130 < 165
        {0, 240, 1, false, true, A::UP},    // 240 > 235
        {0, 80, 3, false, true, A::STOP},   // the last step
        {0, 300, 0, false, true, A::STOP},  // the first step
        {0, 180, 2, true, true, A::UP},     // gear down, no demand: target 0
        {3, 300, 1, false, true, A::DOWN},  // a demand of step 3
        {1, 100, 2, false, true, A::UP},
    };
    for (const SCase& c : cases)
    {
        AI::SFlapsState s;
        s.positions = 4, s.demand = c.demand, s.cas = c.cas, s.selectedStep = c.selected, s.gearDown = c.gearDown;
        s.decisionTick = c.decisionTick;
        const AI::SFlapsDecision d = AI::decideFlaps(s);
        EXPECT_EQ(d.action, c.action) << c.demand << " " << c.cas << " step " << c.selected;
        // The wanted share is derived from the demand alone, so it stays 0 in the rows where the
        // airspeed picks the step; the action carries that decision.
        EXPECT_FLOAT_EQ(d.wanted, c.demand / 4);
    }
}

// The flag may rise only while the lever is at rest, because flaps on their way also answer with a
// partial share. Within 0.1 of either end, the ends of that margin included, the answer counts as
// fully reached or as nothing wanted.
TEST(FlapsControl, TheBlockedFlagClearsOnceTheFlapsFollowAgain)
{
    AI::SFlapsState s;
    s.demand = 1, s.cas = 150, s.decisionTick = true;
    // At rest short of the wanted position: blocked; on the way there, or
    // holding it, or at rest with nothing wanted: not.
    const struct
    {
        int8_t command;
        float answer;
        bool blocked;
    } cases[] = {{0, 0.5f, true}, {1, 0.5f, false}, {-1, 0.5f, false}, {0, 1, false},
                 {0, 0.95f, false}, {0, 0.05f, false}, {0, 0.1f, false}, {0, 0.9f, false}};
    for (const auto& c : cases)
    {
        s.command = c.command;
        EXPECT_EQ(AI::flapsBlockedAfter(s, c.answer), c.blocked) << int(c.command) << " " << c.answer;
    }
    // While blocked the flaps run up, yet the control system is still asked
    // about the demand, which is what lets the flag clear.
    s.blocked = true, s.position = 0.4f, s.command = 0;
    EXPECT_EQ(AI::decideFlaps(s).action, AI::EFlapsAction::UP);
    // The query position comes from the demand, 1, and not from the decision to run up. For
    // stepped flaps it is the step over the number of positions, 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(AI::flapsQueryPosition(s), 1);
    s.positions = 4, s.demand = 3;
    EXPECT_FLOAT_EQ(AI::flapsQueryPosition(s), 0.75f);

    // Flaps that take 5 s from up to down, decided every second, with a
    // control system that answers their share of the wanted position: they
    // come fully down and are never left blocked on the way.
    AI::SFlapsState f;
    f.demand = 1, f.cas = 150;
    bool blocked = false;
    // Stands in for the running command between decisions: a KEEP leaves it as it was, so the
    // flaps go on moving.
    int8_t lever = 0;
    for (int second = 0; second < 12; ++second)
    {
        // Last second's result feeds this second's decision, which is what would make a false
        // block visible: the flaps would be sent up again before they got down.
        f.blocked = blocked;
        f.decisionTick = true;
        f.command = lever;
        const AI::SFlapsDecision d = AI::decideFlaps(f);
        if (d.action == AI::EFlapsAction::UP)
            lever = -1;
        else if (d.action == AI::EFlapsAction::DOWN)
            lever = 1;
        else if (d.action == AI::EFlapsAction::STOP)
            lever = 0;
        f.position = std::clamp(f.position + lever * 0.2f, 0.0f, 1.0f);
        // Reaching an end stop puts the lever back to rest, so the block check below then sees
        // flaps that have stopped.
        if ((lever > 0 && f.position >= 1) || (lever < 0 && f.position <= 0))
            lever = 0;
        // Set again after the move, as the block check depends on whether the flaps are still
        // running now, not at the start of the second.
        f.command = lever;
        const float wanted = AI::flapsQueryPosition(f);
        // The wanted position is 1 throughout, so the share equals the position. After the first
        // second that is 0.2, which would count as blocked if the flaps were at rest; the running
        // lever prevents it.
        const float answer = std::fabs(f.position - wanted) <= 0.1f ? 1 : std::clamp(f.position / wanted, 0.0f, 1.0f);
        blocked = AI::flapsBlockedAfter(f, answer);
        EXPECT_FALSE(blocked) << "second " << second << " at " << f.position;
    }
    EXPECT_FLOAT_EQ(f.position, 1);
}

// Rockets come first, one press apiece, and only if asked for. Bombs start with a single 0.6 s
// press of kind 0, then one press of kind 7 per bomb, 0.1 s long except the last, which takes 5 s.
// With doors, a 1 s press of kind 5 goes before and after, and the one before is left out when
// they are already open.
TEST(PayloadDrop, RocketsThenTheBombsThroughTheDoors)
{
    using P = AI::SPayloadPress;
    struct SCase
    {
        bool withRockets;
        int32_t rockets, bombs;
        bool doors, open;
        std::vector<std::pair<uint32_t, float>> presses;
    };
    const SCase cases[] = {
        {true, 2, 0, false, false, {{9, 0}, {9, 0}}},
        {false, 2, 0, false, false, {}},
        {false, 0, 3, false, false, {{0, 0.6f}, {7, 0.1f}, {7, 0.1f}, {7, 5}}},
        {false, 0, 1, true, false, {{5, 1}, {0, 0.6f}, {7, 5}, {5, 1}}},
        {true, 1, 1, true, true, {{9, 0}, {0, 0.6f}, {7, 5}, {5, 1}}}, // doors open already
    };
    for (const SCase& c : cases)
    {
        std::vector<std::pair<uint32_t, float>> got;
        for (const P& p : AI::payloadDropPresses(c.withRockets, c.rockets, c.bombs, c.doors, c.open))
            got.emplace_back(p.kind, p.seconds);
        EXPECT_EQ(got, c.presses) << c.rockets << " rockets, " << c.bombs << " bombs";
    }
}

TEST_F(FlightStateTest, ThePayloadDropsOnceAndOnlyWhenTheProfileAsksForIt)
{
    SCrew crew(host, 100);
    crew.plane.bombs = 2;
    crew.ai.dropPayloadBeforeLanding(true, true);
    EXPECT_TRUE(crew.ai.isPayloadDropped());
    std::vector<std::pair<uint32_t, float>> got;
    for (const AI::SFireRequest& r : crew.ai.getFireRequests())
        got.emplace_back(r.kind, r.timeLeft);
    EXPECT_EQ(got, (std::vector<std::pair<uint32_t, float>>{{0, 0.6f}, {7, 0.1f}, {7, 5}}));
    // Nothing has run the requests since the first call, so it is the dropped state, not an empty
    // bomb rack, that keeps the list at three.
    crew.ai.dropPayloadBeforeLanding(true, true); // once only
    EXPECT_EQ(crew.ai.getFireRequests().size(), 3u);

    SCrew keeps(host, 200);
    keeps.plane.bombs = 2;
    // Declining the drop still marks it as done, so the question is settled without any request
    // being queued.
    keeps.profile->payloadDropBeforeLanding = false;
    keeps.ai.dropPayloadBeforeLanding(false, false);
    EXPECT_TRUE(keeps.ai.isPayloadDropped());
    EXPECT_TRUE(keeps.ai.getFireRequests().empty());

    // Flagged to keep its payload unless the AI flies it: a pilot without
    // an active controller counts as flown by the AI.
    SCrew flagged(host, 300);
    flagged.plane.bombs = 1;
    flagged.plane.setLocalFlags(16);
    flagged.ai.dropPayloadBeforeLanding(false, false);
    EXPECT_TRUE(flagged.ai.isPayloadDropped());
    // One bomb makes two requests: the opening press and the single, long release.
    EXPECT_EQ(flagged.ai.getFireRequests().size(), 2u);
}

TEST_F(FlightStateTest, SlotsAheadAndTheFarthestWingman)
{
    SCrew a(host, 100), b(host, 200), c(host, 300), d(host, 400);
    a.plane.place(0, 500, 0, 500);
    b.plane.place(500, 500, 0, 500);
    c.plane.place(1500, 500, 0, 500);
    d.plane.place(0, 500, 1200, 500);
    // The null member leaves slot 2 empty, which puts c in slot 3 and d in slot 4.
    auto flight = group(0x3000, {&a.plane, &b.plane, nullptr, &c.plane, &d.plane});
    EXPECT_EQ(a.ai.getPrecedingGroupPlane(), nullptr);
    EXPECT_EQ(b.ai.getPrecedingGroupPlane(), &a.plane); // the second follows slot 0
    EXPECT_EQ(c.ai.getPrecedingGroupPlane(), &b.plane); // slot 2 holds no id
    EXPECT_EQ(d.ai.getPrecedingGroupPlane(), &c.plane);
    // Replaces the slots by id, with -1 for an empty one. The third aircraft now sits in slot 2
    // behind an empty slot 1, and the search ends there without reaching the leader.
    flight->members = {100, -1, 300};
    EXPECT_EQ(c.ai.getPrecedingGroupPlane(), nullptr); // slot 0 is not searched from slot 2

    // Restores the first layout, since the results below are slot numbers and depend on it.
    flight->members = {100, 200, -1, 300, 400};
    // Farther than "WingmanSearchDMin" (1000 m by default): slots 3 and 4.
    EXPECT_EQ(a.ai.findFarthestWingman(), 3);
    // At 900 m this aircraft drops below the minimum distance, leaving the one at 1200 m in slot
    // 4. When that one closes in to 800 m as well, the answer is 0, which cannot be mistaken for a
    // wingman because slot 0 is the asking leader.
    c.plane.place(900, 500, 0, 500);
    EXPECT_EQ(a.ai.findFarthestWingman(), 4);
    d.plane.place(0, 500, 800, 500);
    EXPECT_EQ(a.ai.findFarthestWingman(), 0);
}

TEST_F(FlightStateTest, FormationOffsetsSideIndexAndLowestSlot)
{
    SCrew lead(host, 100);
    std::vector<std::unique_ptr<SCrew>> mates;
    std::vector<CPhysicsBody*> members = {&lead.plane};
    for (int i = 1; i < 5; ++i)
    {
        mates.push_back(std::make_unique<SCrew>(host, 100 + 100 * i));
        members.push_back(&mates.back()->plane);
    }
    auto flight = group(0x3000, members);
    // Spacing scales with the leader's radius, so it is fixed here and checked before any offset
    // is compared.
    lead.plane.setRadiusOverride(0, 10);
    ASSERT_EQ(lead.plane.getRadius(false), 10);
    struct SOffset
    {
        int32_t type, slot;
        double height;
        float x, y, z;
    };
    // The worked examples: variant 0, radius 10 m.
    for (const SOffset& c : {SOffset{3, 3, 100, -120, 20, 120}, SOffset{3, 3, 700, -60, -20, 60},
                             SOffset{1, 2, 400, -37.5f, 0, -37.5f}, SOffset{1, 3, 400, -37.5f, 0, 37.5f},
                             SOffset{0, 2, 100, -50, 20, 0}, SOffset{4, 3, 700, -400, -30, 0},
                             SOffset{9, 3, 100, 0, 0, 0}})
    {
        // The leader's height shapes the formation. In type 3, slot 3 is two places back: at 700 m
        // that is 2 x 30 m behind and to the side and 2 x 10 m below, while at 100 m the spacing
        // doubles to 2 x 60 m and the places lie above the leader instead.
        lead.plane.place(0, c.height, 0, c.height);
        float o[3];
        // Type, variant and slot are all passed in, so one wingman can answer for any slot; its
        // own place and formation play no part. An unknown type, such as 9, gives a zero offset.
        mates[0]->ai.getFormationOffset(c.type, 0, c.slot, o);
        EXPECT_NEAR(o[0], c.x, 1e-3) << c.type << " " << c.slot << " " << c.height;
        EXPECT_NEAR(o[1], c.y, 1e-3) << c.type << " " << c.slot << " " << c.height;
        EXPECT_NEAR(o[2], c.z, 1e-3) << c.type << " " << c.slot << " " << c.height;
    }

    struct SSide
    {
        int32_t type;
        // The sign gives the side and the size the distance from the leader. Type 1 alternates, so
        // the second aircraft has -1 and the third 1, matching the lateral offsets of -37.5 and
        // 37.5 above.
        int32_t sides[5]; // by slot
    };
    for (const SSide& c : {SSide{0, {1, 2, 3, 4, 5}}, SSide{1, {0, -1, 1, -2, 2}}, SSide{2, {0, -1, -2, -3, -4}},
                           SSide{3, {0, 1, 2, 3, 4}}, SSide{4, {0, 0, 0, 0, 0}}})
    {
        lead.ai.setFormation(c.type, 0);
        EXPECT_EQ(lead.ai.getFormationSideIndex(), c.sides[0]) << c.type;
        for (int i = 0; i < 4; ++i)
        {
            mates[static_cast<size_t>(i)]->ai.setFormation(c.type, 0);
            EXPECT_EQ(mates[static_cast<size_t>(i)]->ai.getFormationSideIndex(), c.sides[i + 1]) << c.type << " " << i;
        }
    }

    // Right echelon at 700 m: each place 10 m below the one ahead; of the
    // five counted (k 0 to 4) k = 4 lies lowest, 30 m below k = 1.
    lead.plane.place(0, 700, 0, 700);
    // The loop above left type 4 set, so the formation has to be chosen again before asking. With
    // 10 m per place, k = 4 lies at -40 m and k = 1 at -10 m, hence -30, and the lowest place
    // itself has no drop.
    mates[0]->ai.setFormation(3, 0);
    EXPECT_NEAR(mates[0]->ai.getLowestSlotDrop(1), -30, 1e-3);
    EXPECT_NEAR(mates[0]->ai.getLowestSlotDrop(4), 0, 1e-3);
}

TEST_F(FlightStateTest, ANewFormationStartsWhereTheOldOneWasAndTheSlotPointFollowsTheBlend)
{
    SCrew lead(host, 100), mate(host, 200);
    auto flight = group(0x3000, {&lead.plane, &mate.plane});
    lead.plane.setRadiusOverride(0, 10);
    lead.plane.place(0, 500, 0, 500);
    lead.plane.world[0] = 50; // flying along x: the lateral offset is z
    float first[3], blended[3], next[3];
    mate.ai.getFormationOffset(3, 2, 2, first); // the first formation
    // Nothing is fading yet, so the blend must equal the current formation exactly.
    mate.ai.getBlendedFormationOffset(2, blended);
    EXPECT_EQ(blended[2], first[2]);
    // The formation being replaced moves to the fading list and the new one starts without weight.
    // No time passes before the next query, so the blend still gives the old offset.
    mate.ai.setFormation(2, 0); // left echelon fades in from nothing
    ASSERT_EQ(mate.ai.getFadingFormations().size(), 1u);
    mate.ai.getBlendedFormationOffset(2, blended);
    mate.ai.getFormationOffset(2, 0, 2, next);
    // The two formations lie on opposite sides of the leader, so a blend that jumped to the new
    // one would change sign and fail the next check.
    EXPECT_GT(first[2], 0);
    EXPECT_LT(next[2], 0);
    EXPECT_NEAR(blended[2], first[2], 1e-3); // no jump
    double point[3];
    // The leader is at the origin in x and z and flies along x, so the point's coordinates can be
    // compared directly with the offsets.
    mate.ai.getFormationSlotPoint(2, point);
    EXPECT_NEAR(point[2], blended[2], 1e-3);
    // Takes no slot because it uses the aircraft's own, the second here, so it must agree with the
    // blend queried for slot 2.
    mate.ai.getFormationPoint(point);
    EXPECT_NEAR(point[0], blended[0], 1e-3);
}

TEST(TerrainLookout, ProbesFromFiveKilometresShrinkingByTheGoldenShare)
{
    const std::span<const float> d = AI::CPlaneAI::CVision::probeDistances();
    // Each distance is about 0.618 of the one before: 5000 gives 3090, and that gives 1909.6. The
    // series ends at 106.4, the last value above 100 m.
    const float expected[] = {5000, 3090, 1909.6f, 1180.1f, 729.3f, 450.7f, 278.5f, 172.1f, 106.4f};
    // Has to stop the test on a mismatch, as the loop runs over the returned distances and would
    // index past the expected ones if there were more.
    ASSERT_EQ(d.size(), std::size(expected));
    for (size_t i = 0; i < d.size(); ++i)
        EXPECT_NEAR(d[i], expected[i], 0.1f) << i;
}
