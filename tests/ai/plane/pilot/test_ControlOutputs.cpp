// The control outputs: regulator outputs to stick, rudder, throttle, boost
// and wheel-brake positions, with the stick's rate limits (faster against
// the aircraft's roll, faster away from an angle of attack near its limit),
// the throttle's slew, the boost toggle and the brakes held while the tail
// is up; an output that is no finite number gives 0.
#include "ai/plane/pilot/ControlOutputs.h"

#include "ai/plane/pilot/PlaneAIControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Filtering, at 100 km/h CAS: a stick step of 0.05 (0.01 s over 0.2 s).
AI::SControlOutputInputs filtering()
{
    AI::SControlOutputInputs in;
    in.needFilter = true;
    in.cas = 100;
    in.minAttackAngle = 10, in.maxAttackAngle = 16;
    in.minNegativeAttackAngle = -2, in.maxNegativeAttackAngle = -12;
    in.pitchLead = 0.5f;
    return in;
}
} // namespace

TEST(ControlOutputs, TheStickStepShrinksWithAirspeedAndFallsBackToFixedSteps)
{
    struct SCase
    {
        float cas, minTime, maxTime, step;
    } cases[] = {
        {50, 0.2f, 1.5f, 0.05f},          // below "MinStickMoveCAS": the quick time
        {100, 0.2f, 1.5f, 0.05f},
        {225, 0.2f, 1.5f, 0.0283333f},    // half way
        {350, 0.2f, 1.5f, 0.00666667f},   // the slow time
        {500, 0.2f, 1.5f, 0.00666667f},
        {100, 0, 1.5f, 0.1f},             // no quick time: 0.1 a step
        {400, 0.2f, 0, 0.015f},           // no slow time: 0.015 a step
    };
    for (const SCase& c : cases)
    {
        AI::SControlOutputInputs in = filtering();
        in.cas = c.cas, in.minStickMoveTime = c.minTime, in.maxStickMoveTime = c.maxTime;
        EXPECT_NEAR(AI::stickStepLimit(in), c.step, 1e-6) << c.cas << " km/h";
    }
}

TEST(ControlOutputs, RollAndYawMoveTwoStepsATickThreeTimesFasterAgainstTheMotion)
{
    struct SCase
    {
        const char* what;
        float rollOut, rollRate, lastRoll, roll;
        float yawOut, lastYaw, yaw;
        bool filter, ground, emergency;
    } cases[] = {
        // Roll with the aircraft's roll: 2 x 0.05; against it: 3 x 0.1.
        {"with the motion", 180, 10, 0, 0.1f, 45, -0.1f, -0.2f, true, false, false},
        {"against the motion", 180, -10, 0, 0.3f, 45, 0.1f, -0.2f, true, false, false},
        {"from rest", 180, 0, 0, 0.3f, 45, 0, -0.3f, true, false, false},
        // The yaw regulator's sign is reversed.
        {"small changes pass", 18, 5, 0.05f, 0.1f, -9, 0.05f, 0.1f, true, false, false},
        // No filter: in one step.
        {"no filter", 180, 10, 0, 1, 45, 0, -0.5f, false, false, false},
        {"taxi gains", 90, 10, 0, 0.5f, 45, 0, -0.5f, true, true, false},
        {"emergency", 360, 10, 0, 1, 180, 0, -1, true, false, true},
    };
    for (const SCase& c : cases)
    {
        AI::SControlOutputInputs in = filtering();
        in.needFilter = c.filter, in.groundGains = c.ground, in.emergency = c.emergency;
        in.roll = c.rollOut, in.rollRate = c.rollRate, in.yaw = c.yawOut;
        AI::SControlPositions last;
        last.roll = c.lastRoll, last.yaw = c.lastYaw;
        const AI::SControlPositions out = AI::computeControlOutputs(in, last);
        EXPECT_NEAR(out.roll, c.roll, 1e-6) << c.what;
        EXPECT_NEAR(out.yaw, c.yaw, 1e-6) << c.what;
    }
}

TEST(ControlOutputs, ThePitchStepGrowsAwayFromANearAngleOfAttackLimit)
{
    struct SCase
    {
        const char* what;
        float pitchOut, lastPitch, attackAngle, attackRate;
        bool emergency;
        float pitch;
    } cases[] = {
        // Nose down, far from the positive limit: the plain step of 0.05.
        {"nose down, limit far", -180, 0, 2, 0, false, -0.05f},
        // Nose down with the angle ahead 10 + 0.5 x 4 = 12: a third of the way to 0.1.
        {"nose down, limit near", -180, 0, 10, 4, false, -0.0666667f},
        {"nose down, at the limit", -180, 0.5f, 20, 0, false, 0.4f},
        // Nose up with the angle ahead at -7: half way to 0.1.
        {"nose up, negative limit near", 180, 0, -5, -4, false, 0.075f},
        {"nose up, limit far", 180, 0, 3, 0, false, 0.05f},
        // An emergency maneuver keeps the pitch filter, never doubled or tripled.
        {"emergency", 180, 0, 3, 0, true, 0.05f},
        {"within the step", 4.5f, 0, 3, 0, false, 0.025f},
    };
    for (const SCase& c : cases)
    {
        AI::SControlOutputInputs in = filtering();
        in.pitch = c.pitchOut, in.attackAngle = c.attackAngle, in.attackAngleRate = c.attackRate;
        in.emergency = c.emergency;
        AI::SControlPositions last;
        last.pitch = c.lastPitch;
        EXPECT_NEAR(AI::computeControlOutputs(in, last).pitch, c.pitch, 1e-6) << c.what;
    }
}

TEST(ControlOutputs, ThrottleLimitsSlewAndTheBoostToggle)
{
    struct SCase
    {
        const char* what;
        float speedOut, lower, upper;
        bool rateLimited;
        float last;
        bool boostOn, boostAllowed;
        float throttle;
        int boost;
    } cases[] = {
        {"within the limits", 0.5f, 0, 1, false, 0, false, false, 0.5f, 0},
        {"above the range", 3, 0, 1, false, 0, false, false, 1, 0},
        {"under the upper limit", 0.8f, 0, 0.7f, false, 0, false, false, 0.7f, 0},
        // Raised to the lower limit even when the upper limit is lower still.
        {"raised to the lower limit", 0.5f, 0.6f, 0.4f, false, 0, false, false, 0.6f, 0},
        // Opens by 0.02 and closes by 0.05 at most per step.
        {"opening slowly", 1, 0, 1, true, 0.5f, false, false, 0.52f, 0},
        {"closing faster", 0, 0, 1, true, 0.5f, false, false, 0.45f, 0},
        // The boost button toggles: pressed while the boost should change.
        {"boost wanted", 0.95f, 0, 1, false, 0, false, true, 0.95f, 136},
        {"boost not allowed", 0.95f, 0, 1, false, 0, false, false, 0.95f, 0},
        {"boost not needed", 0.85f, 0, 1, false, 0, false, true, 0.85f, 0},
        {"boost on, throttle back", 0.5f, 0, 1, false, 0, true, true, 0.5f, 136},
        {"boost on and wanted", 0.7f, 0, 1, false, 0, true, true, 0.7f, 0},
        {"boost on, not allowed", 0.7f, 0, 1, false, 0, true, false, 0.7f, 136},
    };
    for (const SCase& c : cases)
    {
        AI::SControlOutputInputs in = filtering();
        in.speed = c.speedOut, in.throttleLower = c.lower, in.throttleUpper = c.upper;
        in.throttleRateLimited = c.rateLimited, in.boostOn = c.boostOn, in.boostAllowed = c.boostAllowed;
        AI::SControlPositions last;
        last.throttle = c.last;
        const AI::SControlPositions out = AI::computeControlOutputs(in, last);
        EXPECT_NEAR(out.throttle, c.throttle, 1e-6) << c.what;
        EXPECT_EQ(static_cast<uint8_t>(out.boost), c.boost) << c.what;
    }
}

TEST(ControlOutputs, TheWheelBrakesAreHeldBackAsTheTailRises)
{
    struct SCase
    {
        float pitch, pitchRate, limit;
    } cases[] = {
        {0, 0, 0.5f},     // tail up: held to "BrakeLimMin"
        {7, 0, 0.5f},
        {9.5f, 0, 0.75f}, // half way between 7 and 12
        {7, 5, 0.75f},    // the pitch ahead: 7 + 5 x 0.5
        {12, 0, 1},       // tail down: free
        {20, 0, 1},
    };
    for (const SCase& c : cases)
    {
        AI::SControlOutputInputs in = filtering();
        in.pitchAngle = c.pitch, in.pitchRate = c.pitchRate;
        in.brakes = 1, in.brakeLeft = 0.4f, in.brakeRight = 2;
        AI::SControlPositions out = AI::computeControlOutputs(in, {});
        EXPECT_NEAR(out.brakes, c.limit, 1e-6) << c.pitch;
        EXPECT_NEAR(out.brakeLeft, 0.4f * c.limit, 1e-6) << c.pitch;
        EXPECT_EQ(out.brakeRight, 1) << "within 0..1";
        in.brakes = -1;
        EXPECT_EQ(AI::computeControlOutputs(in, {}).brakes, 0);
    }
}

TEST(ControlOutputs, AnOutputThatIsNoFiniteNumberGivesZeroFilterOrNot)
{
    for (const float bad : {kNaN, -kNaN, kInf, -kInf})
        for (const bool filter : {false, true})
        {
            AI::SControlOutputInputs in = filtering();
            in.needFilter = filter;
            in.roll = in.yaw = in.pitch = in.speed = bad;
            in.brakes = in.brakeLeft = in.brakeRight = bad;
            in.throttleLower = 0.3f, in.throttleRateLimited = true, in.boostOn = true, in.boostAllowed = true;
            AI::SControlPositions last;
            last.roll = last.yaw = last.pitch = last.throttle = 0.5f;
            const AI::SControlPositions out = AI::computeControlOutputs(in, last);
            EXPECT_EQ(out.roll, 0) << bad << " " << filter;
            EXPECT_EQ(out.yaw, 0) << bad << " " << filter;
            EXPECT_EQ(out.pitch, 0) << bad << " " << filter;
            EXPECT_EQ(out.throttle, 0) << bad << " " << filter;
            EXPECT_EQ(out.brakes, 0) << bad << " " << filter;
            EXPECT_EQ(out.brakeLeft, 0) << bad << " " << filter;
            EXPECT_EQ(out.brakeRight, 0) << bad << " " << filter;
            // The boost comes off with the throttle closed.
            EXPECT_EQ(static_cast<uint8_t>(out.boost), 136) << bad << " " << filter;
        }
}
