/*
 * Steps CBotHeadMotion on its own, with hand-made body motion in place of a person, and checks the
 * view, the springs, the gun tilt, the shake and the cue blink. A test sets the look, eye or shake
 * inputs first, then calls the step methods tick by tick and reads the getters. The head keeps
 * state from one step to the next, such as spring values, smoothed accelerations and shake phases,
 * so cases that need a fresh start build a new one. Expected values are either settled ones, after
 * many ticks, or the exact result of the first step or two.
 */
#include "characters/BotHeadMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr float kDeg = 0.017453292f;
constexpr float kDt = 1.0f / 60.0f;

// Runs the model for `ticks` ticks under a steady acceleration (m/s^2) in
// the person's frame (forward, up, right) with the identity rotation.
void accelerate(CBotHeadMotion& head, const double accel[3], int ticks, SHeadBodyMotion& body)
{
    for (int t = 0; t < ticks; ++t)
    {
        // The head is given velocities, not accelerations, and works out the change per tick
        // itself. The caller's body keeps its velocity between calls, so a second run continues
        // the same acceleration without a jump.
        for (int i = 0; i < 3; ++i)
            body.velocity[i] += accel[i] * kDt;
        head.stepInertia(body, kDt);
    }
}
} // namespace

TEST(BotHeadMotionTest, AtRestTheViewIsTheLookWithTheRollLimited)
{
    struct Case
    {
        float roll, yaw, pitch, viewRoll;
    };
    // Only the look roll is cut, at 45 degrees either way: 60 gives 45 and -90 gives -45, while
    // yaw and pitch come through unchanged.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {30 * kDeg, 1.0f, 0.3f, 30 * kDeg},
        {60 * kDeg, -2.5f, 1.4f, 45 * kDeg},   // the pitch is never limited
        {-90 * kDeg, 3.0f, -1.5f, -45 * kDeg},
    };
    for (const Case& c : cases)
    {
        CBotHeadMotion head;
        const double eye[3] = {0.1, 0.7, -0.05};
        head.setLocalPosition(eye);
        head.setLookAngles(c.roll, c.yaw, c.pitch);
        SHeadBodyMotion body;
        // The body stays at zero velocity and zero rotation, so the springs have nothing to follow
        // and the view must equal the look.
        for (int t = 0; t < 10; ++t)
            head.stepInertia(body, kDt);
        EXPECT_NEAR(head.getViewRoll(), c.viewRoll, 1e-5f);
        EXPECT_NEAR(head.getViewYaw(), c.yaw, 1e-5f);
        EXPECT_NEAR(head.getViewPitch(), c.pitch, 1e-5f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(head.getViewOffset()[i], eye[i], 1e-6f);
    }
}

TEST(BotHeadMotionTest, ForwardAccelerationSettlesThePitchSpringAndTheLag)
{
    struct Case
    {
        double accel;
        double pitch;  // settled spring, degrees
        double lag;    // settled translation target
    };
    // Both effects grow with the acceleration up to a limit: 10 m/s^2 gives 5 degrees and a lag of
    // -0.2, while 30 and 60 give the same 10 degrees and -0.5. Braking turns both signs round.
    const Case cases[] = {{10.0, 5.0, -0.2}, {30.0, 10.0, -0.5}, {60.0, 10.0, -0.5}, {-10.0, -5.0, 0.2}};
    for (const Case& c : cases)
    {
        CBotHeadMotion head;
        head.setLookAngles(0.0f, 0.0f, 0.2f);
        SHeadBodyMotion body;
        const double accel[3] = {c.accel, 0.0, 0.0};
        accelerate(head, accel, 2000, body);
        EXPECT_NEAR(head.getPitchSpring().value, c.pitch, 1e-3);
        // The view pitch is the look pitch less the spring.
        EXPECT_NEAR(head.getViewPitch(), 0.2f - static_cast<float>(c.pitch) * kDeg, 1e-4f);
        // The offset settles at the lag target times the tick length, so 10 m/s^2 gives -0.2 / 60,
        // about -0.0033. No eye position was set, so nothing else adds to it.
        EXPECT_NEAR(head.getViewOffset()[0], kDt * c.lag, 1e-5);
        EXPECT_NEAR(head.getViewOffset()[1], 0.0f, 1e-6f);
    }
}

TEST(BotHeadMotionTest, AccelerationTiltsTheGunByOnePercentOfTheGapPerTick)
{
    CBotHeadMotion head;
    SHeadBodyMotion body;
    EXPECT_FLOAT_EQ(head.gunZAxisValue(), 0.5f);
    EXPECT_FLOAT_EQ(head.gunYAxisValue(), 0.5f);
    // The 45 counts as full scale, 1, so the first tick moves the smoothed value by 0.01 and the
    // second by 1% of the remaining 0.99, to 0.0199.
    const double accel[3] = {0.0, 45.0, 30.0}; // up beyond the scale, right at it
    accelerate(head, accel, 1, body);
    EXPECT_NEAR(head.getSmoothedAccel()[1], 0.01f, 1e-5f);
    accelerate(head, accel, 1, body);
    EXPECT_NEAR(head.getSmoothedAccel()[1], 0.01f + 0.99f * 0.01f, 1e-5f);
    accelerate(head, accel, 1000, body);
    EXPECT_NEAR(head.gunZAxisValue(), 0.0f, 1e-3f);
    EXPECT_NEAR(head.gunYAxisValue(), 1.0f, 1e-3f);
    // The accelerations are taken along the person's own axes.
    CBotHeadMotion turned;
    SHeadBodyMotion yawed; // forward along world z, right along world -x
    // Each row is one of the person's axes in world coordinates. The world acceleration (0, 0, 10)
    // therefore has a forward part of 10, which settles at the same 5 degrees as in the forward
    // test, and a right part of 0.
    const float rows[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
    std::copy(&rows[0][0], &rows[0][0] + 9, &yawed.rows[0][0]);
    const double worldAccel[3] = {0.0, 0.0, 10.0};
    accelerate(turned, worldAccel, 2000, yawed);
    EXPECT_NEAR(turned.getPitchSpring().value, 5.0, 1e-3);
    EXPECT_NEAR(turned.getSmoothedAccel()[2], 0.0f, 1e-6f);
}

TEST(BotHeadMotionTest, RotationsDriveTheYawAndRollSpringsWithinTheirLimits)
{
    CBotHeadMotion head;
    SHeadBodyMotion body;
    body.angularVelocity[1] = 2.0f; // a steady turn: yaw target 2
    body.angularVelocity[0] = 9.0f; // a steady roll beyond the limit: -5
    // A steady rotation changes only on the first tick; the long run lets that first kick die out
    // and leaves the part that follows the rate.
    for (int t = 0; t < 2000; ++t)
        head.stepInertia(body, kDt);
    EXPECT_NEAR(head.getYawSpring().value, 2.0, 1e-3);
    EXPECT_NEAR(head.getRollSpring().value, -5.0, 1e-3);
    EXPECT_NEAR(head.getViewYaw(), 2.0f * kDeg, 1e-5f);
    EXPECT_NEAR(head.getViewRoll(), -5.0f * kDeg, 1e-5f);
    // The first tick of a sudden turn sees its change: the yaw target
    // is limited to 3, and the spring takes one step toward it.
    CBotHeadMotion jolted;
    SHeadBodyMotion turning;
    turning.angularVelocity[1] = 1.0f;
    jolted.stepInertia(turning, kDt);
    // The head starts from zero rotation, so the first step sees a jump of 1 rad/s. The spring
    // gains 50 times the gap of 3 per second, 2.5 after 1/60 s, and then moves by that new rate,
    // about 0.0417.
    const double rate = 3.0 * 50.0 * kDt;
    EXPECT_NEAR(jolted.getYawSpring().rate, rate, 1e-9);
    EXPECT_NEAR(jolted.getYawSpring().value, rate * kDt, 1e-9);
}

TEST(BotHeadMotionTest, DizzinessAddsToTheViewAndABadStepChangesNothing)
{
    CBotHeadMotion head;
    SHeadBodyMotion body;
    const float dizzy[3] = {10.0f, 4.0f, 50.0f}; // yaw, pitch, roll in degrees
    head.stepInertia(body, kDt, dizzy);
    EXPECT_NEAR(head.getViewYaw(), 10 * kDeg, 1e-5f);
    EXPECT_NEAR(head.getViewPitch(), -4 * kDeg, 1e-5f);
    EXPECT_NEAR(head.getViewRoll(), 50 * kDeg, 1e-5f); // the limit is on the look roll only
    // This jump would show in the pitch spring and the smoothed acceleration if either step below
    // were accepted. Those steps also pass no dizziness, so a yaw still at 10 degrees shows that
    // the view was not recomputed.
    body.velocity[0] = 100.0;
    head.stepInertia(body, 0.0f);
    head.stepInertia(body, std::nanf(""));
    EXPECT_NEAR(head.getViewYaw(), 10 * kDeg, 1e-5f);
    EXPECT_EQ(head.getPitchSpring().value, 0.0);
    EXPECT_EQ(head.getSmoothedAccel()[0], 0.0f);
}

TEST(BotHeadMotionTest, ShakeOscillatorsRunOnUnwrappedPhases)
{
    CBotHeadMotion head;
    const float amplitude[3] = {0.02f, 0.0f, 0.04f};
    const float frequency[3] = {1.0f, 5.0f, 0.25f};
    const float degrees[3] = {2.0f, 90.0f, 0.0f};
    head.setPositionShake(amplitude, frequency);
    head.setRotationShake(degrees, frequency);
    EXPECT_FLOAT_EQ(head.getRotationShake().amplitude[1], 90.0f * kDeg);
    head.stepShake(0.25f);
    // The output swings by half the amplitude: a quarter second at 1 Hz is a quarter turn, giving
    // 0.02 / 2.
    EXPECT_NEAR(head.getPositionShake().output[0], 0.01f, 1e-6f);         // sin(pi/2)
    EXPECT_NEAR(head.getPositionShake().output[2], 0.02f * std::sin(0.125f * 3.14159265f), 1e-6f);
    EXPECT_NEAR(head.getRotationShake().output[0], 1.0f * kDeg, 1e-6f);
    for (int t = 0; t < 40; ++t)
        head.stepShake(0.25f);
    // 41 quarter turns have added up without being reduced to one turn. Ten full turns and a
    // quarter give the same sine as the first step.
    EXPECT_NEAR(head.getPositionShake().phase[0], 41 * 0.5f * 3.14159265f, 1e-3f);
    EXPECT_NEAR(head.getPositionShake().output[0], 0.01f, 1e-5f);
}

TEST(BotHeadMotionTest, TheCueBlinksFasterTheStrongerItIs)
{
    struct Case
    {
        float cue;
        int period; // ticks between flips
    };
    // The three periods fit 301 - 250 x cue: 51 for 1, 176 for 0.5 and 251 for 0.2.
    const Case cases[] = {{1.0f, 51}, {0.5f, 176}, {0.2f, 251}};
    for (const Case& c : cases)
    {
        CBotHeadMotion head;
        int tick = 0;
        int flips = 0;
        int lastFlip = 0;
        float last = 0.0f;
        for (; tick < 2000; ++tick)
        {
            const float v = head.stepBlink(c.cue, tick);
            EXPECT_TRUE(v == 0.0f || v == c.cue);
            if (v != last)
            {
                // The first flip has no earlier one to be measured from, so intervals are checked
                // from the second on.
                if (flips > 0)
                    EXPECT_EQ(tick - lastFlip, c.period) << c.cue;
                lastFlip = tick;
                ++flips;
                last = v;
            }
        }
        EXPECT_GT(flips, 3);
    }
    CBotHeadMotion quiet;
    // A cue of 0.1 is too weak to show at all, even over a run several times longer than the
    // slowest period above.
    for (int tick = 0; tick < 1000; ++tick)
        EXPECT_EQ(quiet.stepBlink(0.1f, tick), 0.0f);
}

TEST(BotHeadMotionTest, DropsFactorOfTheCanopyOpening)
{
    EXPECT_FLOAT_EQ(headDropsFactor(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(headDropsFactor(0.9f), 0.0f);
    // The factor rises linearly from 0 at an opening of 0.9 to 1 at 1.0, and is held at those ends
    // outside that range.
    EXPECT_NEAR(headDropsFactor(0.95f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(headDropsFactor(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(headDropsFactor(2.0f), 1.0f);
}
