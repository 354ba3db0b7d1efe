// The aeroplanes of 1917 in flight and on the ground: trimmed flight hands
// off, the take-off run's swing and its length, the stall that drops a wing,
// the spin and its recovery, legs broken by a hard landing or a side load,
// an idle dive that only loses energy, and runs that repeat bit for bit.
#include "FlightFixture.h"

#include "platform/physics/FlightEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Kestrin;
using physics_test::FlightTest;

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kRadToDeg = 180 / kPi;

// The angle from a to b, within -pi .. pi.
double turn(double a, double b)
{
    double d = b - a;
    return d - 2 * kPi * std::round(d / (2 * kPi));
}
} // namespace

class EraFlight : public FlightTest, public ::testing::WithParamInterface<const char*>
{
protected:
    int32_t type() const { return CAeroplane::getPlaneType(GetParam()); }
    // The type's clean stall speed as the test pilot flies it (km/h).
    double stallSpeed() const { return CFlightEnvelope::stallSpeed(type()); }
    double rollRate() const { return m_Plane->getPointerToDynamicBody()->getAngularVelocity()[0]; }
    void throttle(double value)
    {
        for (int e = 1; e <= m_Plane->getNumberOfEngines(); ++e)
            m_Pilot.setEngineAxisSignal(e, ENGINE_AXIS_THROTTLE, value);
    }
    // Standing with the engines started and warm.
    void standReady()
    {
        create(GetParam());
        for (int e = 1; e <= m_Plane->getNumberOfEngines(); ++e)
            m_Pilot.startEngine(e);
        run(15);
        ASSERT_EQ(m_Plane->getPointerToEngine(0)->getState(), CEngine::STATE_RUNNING);
    }
};

TEST_P(EraFlight, itsEnvelopeIsThatOfAnAeroplaneOfItsTime)
{
    // 180 to 220 km/h, 4 to 6 m/s climb, a stall at 60 to 80 km/h (the
    // take-off's 50 to 100 m below).
    const double top = CFlightEnvelope::topSpeed(type(), 0);
    double climbSpeed = 0;
    const double climb = CFlightEnvelope::bestClimb(type(), climbSpeed);
    const double stall = stallSpeed();
    std::printf("%s: %.0f km/h, %.1f m/s at %.0f km/h, stall %.0f km/h\n", GetParam(), top, climb, climbSpeed, stall);
    EXPECT_GT(top, 180);
    EXPECT_LT(top, 220);
    EXPECT_GT(climb, 4);
    EXPECT_LT(climb, 6);
    EXPECT_GT(stall, 60);
    EXPECT_LT(stall, 80);
}

TEST_P(EraFlight, trimmedFlightHoldsItsHeightWithin20MetresFor60SecondsHandsOff)
{
    const double drift = CFlightEnvelope::drift(type(), 1000, 150, 60);
    EXPECT_LT(drift, 20) << "m";
    fly(GetParam(), 1000, 150);
    run(60);
    EXPECT_LT(std::fabs(rollDegrees()), 20) << "the wings stay near level";
    EXPECT_NEAR(kmh(), 150, 15);
}

TEST_P(EraFlight, theTakeOffRunSwingsLeftWithTheTorqueUnlessTheRudderHoldsItAndLiftsOffWithin100Metres)
{
    // Hands and feet off the controls, the propeller turning right swings
    // the run to the left (the heading falls).
    standReady();
    const double heading = headingRadians();
    throttle(1);
    double swing = 0;
    for (int n = 0; n < 10 * 50 && kmh() < 60; ++n)
    {
        tick();
        swing = std::min(swing, turn(heading, headingRadians()));
    }
    EXPECT_LT(swing * kRadToDeg, -10) << "largest swing to the right: the run swings left";

    // With the rudder the run stays straight and the wheels leave the
    // ground within 100 m, a little above the stall speed.
    const STakeOff run = CFlightEnvelope::takeOff(type());
    std::printf("%s: lift-off after %.0f m at %.0f km/h, heading kept within %.1f deg, %.1f m off the line\n",
                GetParam(), run.distance, run.liftOffSpeed, run.headingError, run.sideways);
    EXPECT_GT(run.distance, 50);
    EXPECT_LT(run.distance, 100);
    EXPECT_GT(run.liftOffSpeed, stallSpeed());
    EXPECT_LT(run.liftOffSpeed, 1.35 * stallSpeed());
    EXPECT_LT(run.headingError, 5);
    EXPECT_LT(run.sideways, 3);
}

TEST_P(EraFlight, theTakeOffRunBreaksNoLeg)
{
    // Tail up, then stick back past the stall speed, straight with the
    // rudder, until the wheels have left the ground.
    const double stall = stallSpeed();
    standReady();
    throttle(1);
    const double heading = headingRadians();
    for (int n = 0; n < 30 * 50; ++n)
    {
        holdHeading(heading);
        m_Pilot.setPitchSignal(kmh() > stall ? 0.5 : -0.2);
        tick();
        if (!wheelsTouch() && altitude() > 5)
            break;
    }
    EXPECT_GT(altitude(), 5) << "airborne";
    EXPECT_EQ(m_Plane->getPointerToLandingGear()->getBrokenLegs(), 0);
    EXPECT_EQ(m_Plane->getPointerToLandingGear()->getLife(), 1);
}

TEST_P(EraFlight, fullBackStickAtLowSpeedStallsTheWingAndDropsOneSide)
{
    fly(GetParam(), 1500, 1.3 * stallSpeed());
    ASSERT_FALSE(m_Plane->isStalled());
    m_Pilot.setPitchSignal(1);
    bool stalled = false;
    double bank = 0;
    for (int n = 0; n < 6 * 50; ++n)
    {
        tick();
        stalled = stalled || m_Plane->isStalled();
        bank = std::max(bank, std::fabs(rollDegrees()));
    }
    EXPECT_TRUE(stalled);
    EXPECT_GT(bank, 30) << "the largest bank (deg) after the wing stalled";
}

TEST_P(EraFlight, fullBackStickAndFullRudderSpinThatStickForwardAndOppositeRudderStopWithinThreeTurns)
{
    for (const double rudder : {1.0, -1.0})
    {
        fly(GetParam(), 2000, 1.15 * stallSpeed());
        throttle(0);
        m_Pilot.setPitchSignal(1);
        m_Pilot.setYawSignal(rudder);
        // The spin: from the wing's stall on, stalled and turning the
        // rudder's way (the heading rises in a right spin) for a whole turn.
        double turned = 0, stalledTicks = 0, ticks = 0, last = headingRadians();
        for (int n = 0; n < 20 * 50 && std::fabs(turned) < 2 * kPi; ++n)
        {
            tick();
            if (ticks == 0 && !m_Plane->isStalled())
            {
                last = headingRadians();
                continue;
            }
            turned += turn(last, headingRadians());
            last = headingRadians();
            ++ticks;
            stalledTicks += m_Plane->isStalled() ? 1 : 0;
        }
        ASSERT_GE(turned * rudder, 2 * kPi) << "rudder " << rudder << ": no full turn in 20 s";
        EXPECT_GT(stalledTicks, 0.65 * ticks) << "rudder " << rudder << ": stalled through most of the turn";
        const double rate = m_Plane->getPointerToInstruments()->m_fTurnRate;
        EXPECT_GT(rate * rudder, 90) << "deg/s";

        // The recovery: stick forward and opposite rudder until the wing flies
        // again and the rotation has stopped, then the controls centred.
        m_Pilot.setPitchSignal(-1);
        m_Pilot.setYawSignal(-rudder);
        double recovered = 0;
        bool done = false;
        for (int n = 0; n < 30 * 50 && !done; ++n)
        {
            tick();
            recovered += turn(last, headingRadians());
            last = headingRadians();
            done = n > 10 && !m_Plane->isStalled() && std::fabs(rollRate()) < 0.5;
        }
        ASSERT_TRUE(done) << "rudder " << rudder << ": the spin goes on after " << recovered * kRadToDeg << " deg";
        EXPECT_LT(std::fabs(recovered), 3 * 2 * kPi) << "deg: " << recovered * kRadToDeg;
        m_Pilot.setPitchSignal(0);
        m_Pilot.setYawSignal(0);
        bool stalledAgain = false;
        for (int n = 0; n < 5 * 50; ++n)
        {
            tick();
            stalledAgain = stalledAgain || m_Plane->isStalled();
        }
        EXPECT_FALSE(stalledAgain) << "rudder " << rudder;
        EXPECT_GT(altitude(), 500);
        std::printf("%s: spin %s stopped after %.0f deg\n", GetParam(), rudder > 0 ? "right" : "left",
                    std::fabs(recovered) * kRadToDeg);
    }
}

TEST_P(EraFlight, aLandingFasterThanTheSinkLimitOrASideLoadBreaksALeg)
{
    struct SCase
    {
        const char* name;
        double sinkOverLimit; // m/s beyond the wheels' sink limit (negative: below it)
        double sideways;      // m/s across the run
        bool broken;
    };
    const SCase cases[] = {
        {"a firm landing", -1.5, 0, false},
        {"a landing beyond the sink limit", 1.5, 0, true},
        {"a landing sliding sideways", -1.5, 12, true},
        {"a firm landing with a little drift", -1.5, 0.6, false},
    };
    for (const SCase& c : cases)
    {
        fly(GetParam(), 3, 1.2 * stallSpeed());
        throttle(0);
        const double sinkLimit = m_Plane->getType().wheels[0].sinkLimit;
        CDynamicBody& body = *m_Plane->getPointerToDynamicBody();
        // Level, just above the ground, settling at that sink rate.
        const double* p = body.getPosition();
        const double lowest = m_Plane->getType().wheels[0].position[1] - m_Plane->getType().wheels[0].radius;
        const double at[3] = {p[0], -lowest + 0.05, p[2]};
        body.setPosition(at);
        const Vec3 v = body.getVelocityVector();
        body.setVelocity(Vec3(v[0], -(sinkLimit + c.sinkOverLimit), c.sideways));
        run(3);
        CLandingGear& gear = *m_Plane->getPointerToLandingGear();
        EXPECT_EQ(gear.getBrokenLegs() > 0, c.broken) << c.name;
        EXPECT_EQ(gear.getLife() < 1, c.broken) << c.name;
        if (c.broken)
        {
            // The gear's field repair mends the legs.
            gear.repair(0, 0);
            EXPECT_EQ(gear.getBrokenLegs(), 0) << c.name;
        }
    }
}

TEST_P(EraFlight, anIdleDiveNeverGainsEnergy)
{
    fly(GetParam(), 2000, 150);
    throttle(0);
    m_Pilot.setPitchSignal(-0.3);
    const CDynamicBody& body = *m_Plane->getPointerToDynamicBody();
    auto energy = [&body]() {
        const Vec3 v = body.getVelocityVector();
        return 0.5 * v.dot(v) + 9.81 * body.getPosition()[1];
    };
    double last = energy(), worst = -1e9;
    for (int n = 0; n < 40 * 50 && altitude() > 300; ++n)
    {
        tick();
        const double now = energy();
        worst = std::max(worst, now - last);
        last = now;
    }
    EXPECT_LT(worst, 0) << "the largest gain in a tick, J/kg";
    EXPECT_LT(m_Plane->getPointerToEngine(0)->getThrust(), 0) << "the idling propeller windmills";
}

TEST_P(EraFlight, twoRunsFromTheSameStartRepeatBitForBit)
{
    uint64_t hashes[2] = {0, 0};
    for (uint64_t& hash : hashes)
    {
        create(GetParam());
        m_Pilot.startEngine(1);
        run(10);
        throttle(1);
        const double heading = headingRadians();
        for (int n = 0; n < 12 * 50; ++n)
        {
            holdHeading(heading);
            m_Pilot.setPitchSignal(n > 6 * 50 ? 0.3 : 0);
            tick();
        }
        m_Pilot.setYawSignal(1);
        m_Pilot.setPitchSignal(1);
        throttle(0);
        run(15);
        m_Pilot.blipSwitchEngine(1, true);
        run(1);
        hash = stateHash();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

INSTANTIATE_TEST_SUITE_P(Types, EraFlight, ::testing::Values("Shrike", "Curlew"));
