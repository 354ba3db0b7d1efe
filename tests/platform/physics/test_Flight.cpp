// Flight of the shipped types: trimmed level flight hands off, the answer
// to full stick, a take-off run, engine start, the gear's travel, a
// nose-over and the determinism of a whole run.
#include "FlightFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Kestrin;
using physics_test::FlightTest;

// The parameter is the name of the type to fly. Speeds given to fly() are in km/h and heights in
// metres, as the checks on kmh() and altitude() show.
class LevelFlight : public FlightTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(LevelFlight, trimmedHoldsAltitudeFor30SecondsHandsOff)
{
    fly(GetParam(), 1000, 300);
    double worst = 0;
    // One second is 50 ticks of 0.02 s, so this is 1500 ticks. The error is taken after every
    // tick, so an excursion that has come back by the end still counts.
    for (int n = 0; n < 30 * 50; ++n)
    {
        tick();
        worst = std::fmax(worst, std::fabs(altitude() - 1000));
    }
    EXPECT_LT(worst, 100) << "largest height error (m)";
    std::printf("%s: largest height error %.2f m, %.1f km/h\n", GetParam(), worst, kmh());
    EXPECT_NEAR(kmh(), 300, 30);
    EXPECT_NEAR(rollDegrees(), 0, 1);
    EXPECT_TRUE(m_Plane->isInFlight());
    // The timer must add up to the ticks flown, 1500 * 0.02 = 30 s; 0.05 leaves room for two
    // ticks.
    EXPECT_NEAR(m_Plane->getInFlightTimer(), 30, 0.05);
    EXPECT_EQ(m_Plane->getInContactTimer(), 0);
    EXPECT_NEAR(m_Plane->getLoadFactor(), 1, 0.05);
}

TEST_P(LevelFlight, anUpwardGustDiesOutWithoutLeavingTheHeightBand)
{
    fly(GetParam(), 1000, 300);
    CDynamicBody& body = *m_Plane->getPointerToDynamicBody();
    // The gust is a jump of 3 m/s in the body's own upward velocity, added to what it has so that
    // the forward speed is kept.
    body.setVelocity(body.getVelocityVector() + Vec3(0, 3, 0));
    double worst = 0;
    for (int n = 0; n < 60 * 50; ++n)
    {
        tick();
        worst = std::fmax(worst, std::fabs(altitude() - 1000));
    }
    // The lower bound proves that the push disturbed the flight; without it an aeroplane that
    // ignored the push would pass.
    EXPECT_GT(worst, 5);
    EXPECT_LT(worst, 100);
    EXPECT_NEAR(kmh(), 300, 15);
}

TEST_P(LevelFlight, slowFlightWithTheStickBackStalls)
{
    fly(GetParam(), 2000, 200);
    // getPointerToEngine() counts engines from 0 but the pilot's commands count from 1, hence the
    // e + 1. The throttles are closed so that the speed bleeds off under the back stick.
    for (int e = 0; e < m_Plane->getNumberOfEngines(); ++e)
        m_Pilot.setEngineAxisSignal(e + 1, ENGINE_AXIS_THROTTLE, 0);
    EXPECT_FALSE(m_Plane->isStalled());
    m_Pilot.setPitchSignal(0.6);
    bool stalled = false;
    for (int n = 0; n < 20 * 50 && !stalled; ++n)
    {
        tick();
        // The aeroplane's own flag and the instrument's must be set after the same tick; one
        // without the other does not end the loop.
        stalled = m_Plane->isStalled() && m_Plane->getPointerToInstruments()->m_bStall;
    }
    EXPECT_TRUE(stalled);
}

TEST_P(LevelFlight, fullBackStickRaisesThePitchAndFullRollBanksBothWays)
{
    fly(GetParam(), 1000, 300);
    const double pitch0 = pitchDegrees();
    m_Pilot.setPitchSignal(1);
    // Held, full back stick at this speed may stall the wing: the nose and
    // the load rise first.
    double pitch = -90, load = 0;
    // The peaks of these 2 s are kept, not the last values. No pitch is below -90, so the first
    // tick replaces that start value.
    for (int n = 0; n < 2 * 50; ++n)
    {
        tick();
        pitch = std::max(pitch, pitchDegrees());
        load = std::max(load, m_Plane->getLoadFactor());
    }
    EXPECT_GT(pitch - pitch0, 10);
    EXPECT_GT(load, 1.5);

    for (int side : {1, -1})
    {
        // Placed anew for each side, or the second roll would start from the bank of the first.
        fly(GetParam(), 1000, 300);
        m_Pilot.setRollSignal(side);
        run(2);
        // Multiplying by the side lets one bound serve both ways: a bank of -50 with the signal -1
        // gives 50.
        EXPECT_GT(side * rollDegrees(), 45) << "roll signal " << side;
    }
}

TEST_P(LevelFlight, rightPedalTurnsTheNoseRight)
{
    fly(GetParam(), 1000, 300);
    m_Pilot.setYawSignal(1);
    run(1);
    const float heading = m_Plane->getPointerToInstruments()->m_fHeading;
    // The two bounds together reject a left turn however it is read: a negative heading fails this
    // one, one just under 360 the next.
    EXPECT_GT(heading, 1);
    EXPECT_LT(heading, 90);
}

// A type added here must hold 300 km/h at 1000 m hands off, and must not yet be stalled when
// placed at 200 km/h at 2000 m.
INSTANTIATE_TEST_SUITE_P(Types, LevelFlight, ::testing::Values("Pipit", "Heron"));

TEST_F(FlightTest, aTakeOffRunOnFlatGroundLiftsOffBelow200)
{
    for (const char* type : {"Pipit", "Heron"})
    {
        create(type);
        run(1); // settle on the wheels
        ASSERT_TRUE(wheelsTouch()) << type;
        EXPECT_FALSE(m_Plane->isInFlight());
        EXPECT_GT(m_Plane->getInContactTimer(), 0.9);
        // The height standing on the wheels is the base for the lift-off check, since altitude()
        // need not be 0 there.
        const double rest = altitude();
        for (int e = 1; e <= m_Plane->getNumberOfEngines(); ++e)
            m_Pilot.startEngine(e);
        run(6);
        for (int e = 1; e <= m_Plane->getNumberOfEngines(); ++e)
        {
            ASSERT_EQ(m_Plane->getPointerToEngine(e - 1)->getState(), CEngine::STATE_RUNNING) << type;
            m_Pilot.setEngineAxisSignal(e, ENGINE_AXIS_THROTTLE, 1);
        }
        m_Pilot.setPitchSignal(0.5);
        // A negative lift-off speed means not yet airborne; it keeps the loop going and fails the
        // assertion after 60 s.
        double liftOff = -1, sideways = 0;
        const double heading = headingRadians();
        for (int n = 0; n < 60 * 50 && liftOff < 0; ++n)
        {
            // Called before each tick, so that the correction follows the heading the last tick
            // left.
            holdHeading(heading);
            tick();
            // Taken only while the wheels touch, so it ends as the offset at the last contact and
            // drift in the air does not count.
            if (wheelsTouch())
                sideways = m_Plane->getPointerToDynamicBody()->getPosition()[2];
            // The 3 m margin keeps a bounce from passing as a lift-off. The speed is therefore
            // read a little after the wheels have left the ground.
            if (!wheelsTouch() && altitude() > rest + 3)
                liftOff = kmh();
        }
        ASSERT_GT(liftOff, 0) << type << ": no lift-off in 60 s, at " << kmh() << " km/h";
        EXPECT_LT(liftOff, 200) << type;
        EXPECT_GT(liftOff, 80) << type;
        EXPECT_TRUE(m_Plane->isInFlight());
        EXPECT_NEAR(sideways, 0, 1) << type << ": the rudder keeps the run straight";
        std::printf("%s: lift-off at %.1f km/h\n", type, liftOff);
    }
}

TEST_F(FlightTest, anEngineStartReachesRunningWithin10Seconds)
{
    for (const char* type : {"Pipit", "Heron"})
    {
        create(type);
        for (int e = 1; e <= m_Plane->getNumberOfEngines(); ++e)
            m_Pilot.startEngine(e);
        // Read before any tick: the command itself must begin the cranking.
        EXPECT_EQ(m_Plane->getPointerToEngine(0)->getPointerToAECS()->getStartMode(), CAECS::kStartModeCranking);
        double started = -1;
        // Counting from 1 makes n * 0.02 the time already simulated: all engines running after
        // tick 100 gives 2 s.
        for (int n = 1; n <= 10 * 50 && started < 0; ++n)
        {
            tick();
            bool all = true;
            for (int e = 0; e < m_Plane->getNumberOfEngines(); ++e)
                all = all && m_Plane->getPointerToEngine(e)->getState() == CEngine::STATE_RUNNING;
            if (all)
                started = n * 0.02;
        }
        // This also catches a start that never came, as started is then still -1.
        EXPECT_GT(started, 1) << type << ": a start takes cranking";
        EXPECT_LT(started, 10) << type;
        run(5);
        const CEngine& engine = *m_Plane->getPointerToEngine(0);
        EXPECT_NEAR(engine.getRPM(), engine.getSpec().rpmIdle, 20) << type;
        EXPECT_GT(m_Plane->getPointerToInstruments()->m_afOilTempOut[0], 289) << type;
        // Only the pilot's engine 1 is stopped, which is index 0 in the checks below.
        m_Pilot.stopEngine(1);
        run(10);
        EXPECT_EQ(m_Plane->getPointerToEngine(0)->getState(), CEngine::STATE_STOPPED) << type;
        EXPECT_LT(m_Plane->getPointerToEngine(0)->getRPM(), 1) << type;
    }
}

TEST_F(FlightTest, anEngineWithoutIgnitionOrFuelFailsToStartAndAStarvedOneStops)
{
    create("Pipit");
    // The automatic start switches the ignition on; the pilot switches it
    // off again while the engine cranks.
    m_Pilot.startEngine(1);
    EXPECT_TRUE(m_Plane->getPointerToEngine(0)->getIgnition());
    m_Pilot.switchEngineIgnition(1);
    // The cockpit switch must show the change without a tick in between.
    EXPECT_EQ(m_Plane->getPointerToCockpitInstruments()->getEngineIgnitionSwitchPosition(0), 0);
    run(6);
    const CEngine& engine = *m_Plane->getPointerToEngine(0);
    EXPECT_EQ(engine.getState(), CEngine::STATE_STOPPED);
    EXPECT_TRUE(engine.getPointerToAECS()->isStartEngineCommandFailed());

    fly("Pipit", 1000, 300);
    ASSERT_EQ(m_Plane->getPointerToEngine(0)->getState(), CEngine::STATE_RUNNING);
    // Almost empty, not empty, so that the running engine uses up the rest itself. The fuel must
    // then end at exactly 0, never below.
    m_Plane->getPointerToFuelSystem()->setFuel(0.01);
    run(2);
    EXPECT_EQ(m_Plane->getPointerToEngine(0)->getState(), CEngine::STATE_STOPPED);
    EXPECT_EQ(m_Plane->getPointerToFuelSystem()->getFuel(), 0);
}

TEST_F(FlightTest, aGearCycleTakesTimeAndEndsAtZeroAndOne)
{
    fly("Heron", 1000, 300);
    CLandingGear& gear = *m_Plane->getPointerToLandingGear();
    ASSERT_EQ(gear.getGearPosition(), 0); // placed in flight with the gear up
    // The travel must be under way after 2 s and complete after 9 s. The ends are compared
    // exactly, so the position has to stop on 0 and 1 without a remainder.
    m_Pilot.setGearCommand(true);
    run(2);
    EXPECT_GT(gear.getGearPosition(), 0.1);
    EXPECT_LT(gear.getGearPosition(), 0.9);
    run(7);
    EXPECT_EQ(gear.getGearPosition(), 1);
    EXPECT_EQ(m_Plane->getPointerToInstruments()->m_afGear[0], 1.0f);
    // This reverses the last command, so the gear that was sent down now goes up.
    m_Pilot.switchGearCommand();
    run(4);
    EXPECT_GT(gear.getGearPosition(), 0);
    EXPECT_LT(gear.getGearPosition(), 1);
    run(5);
    EXPECT_EQ(gear.getGearPosition(), 0);

    // Standing on its wheels the gear does not fold.
    create("Heron");
    run(1);
    // The command comes only after the second of settling, when the wheels already carry the
    // weight.
    m_Pilot.setGearCommand(false);
    run(2);
    EXPECT_EQ(m_Plane->getPointerToLandingGear()->getGearPosition(), 1);
}

TEST_F(FlightTest, fullBrakesAtSpeedNoseATailWheelAeroplaneOver)
{
    create("Pipit");
    m_Pilot.startEngine(1);
    run(5);
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 1);
    // Negative pitch is stick forward.
    m_Pilot.setPitchSignal(-0.3);
    const double heading = headingRadians();
    for (int n = 0; n < 30 * 50 && kmh() < 70; ++n)
    {
        holdHeading(heading);
        tick();
    }
    // Tells a run that never reached 70 km/h from one that did but failed to nose over.
    ASSERT_GE(kmh(), 70);
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 0);
    m_Pilot.setBrakesSignal(1, 1);
    bool noseContact = false;
    for (int n = 0; n < 5 * 50 && !noseContact; ++n)
    {
        tick();
        // Looked at after each tick because the touch may be brief. The loop ends on it, so the
        // pitch below is that of the moment of contact.
        for (const SContactPoint& point : m_Plane->getPointerToLandingGear()->getContactPoints())
            if (point.contact && (point.spec->name == "Propeller" || point.spec->name == "Nose"))
                noseContact = true;
    }
    EXPECT_TRUE(noseContact);
    EXPECT_LT(pitchDegrees(), -10);
}

TEST_F(FlightTest, aBellyLandingSlidesOnItsContactPointsAndStops)
{
    fly("Heron", 3, 160);
    for (int e = 0; e < m_Plane->getNumberOfEngines(); ++e)
        m_Plane->getPointerToEngine(e)->setAxis(ENGINE_AXIS_THROTTLE, 0);
    run(30);
    EXPECT_FALSE(wheelsTouch());
    bool belly = false;
    // Read after the 30 s, so it shows what the aeroplane rests on, not what touched first.
    for (const SContactPoint& point : m_Plane->getPointerToLandingGear()->getContactPoints())
        belly = belly || (point.contact && point.spec->name == "Belly");
    EXPECT_TRUE(belly);
    EXPECT_LT(kmh(), 5);
    EXPECT_GT(altitude(), 0.5); // resting on the belly, not sunk into the ground
}

TEST_F(FlightTest, waterCarriesAndDragsADitchedAeroplane)
{
    // The second argument makes the flat surface at height 0 water.
    m_Terrain.setFlat(0, true);
    fly("Pipit", 3, 150);
    m_Plane->getPointerToEngine(0)->setAxis(ENGINE_AXIS_THROTTLE, 0);
    run(20);
    EXPECT_TRUE(m_Plane->isPartTouchesWater());
    EXPECT_LT(kmh(), 10);
    EXPECT_GT(altitude(), -3);
}

TEST_F(FlightTest, twoRunsFromTheSameStartGiveTheSameStateHash)
{
    uint64_t hashes[2] = {0, 0};
    for (uint64_t& hash : hashes)
    {
        // A new aeroplane for each pass, so that nothing carries over from the first run to the
        // second.
        create("Pipit");
        m_Pilot.startEngine(1);
        run(5);
        m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 1);
        m_Pilot.setPitchSignal(0.3);
        const double heading = headingRadians();
        for (int n = 0; n < 25 * 50; ++n)
        {
            holdHeading(heading);
            tick();
        }
        // Clears the rudder signal that the last holdHeading() left.
        m_Pilot.setYawSignal(0);
        m_Pilot.setRollSignal(0.5);
        m_Pilot.setGearCommand(false);
        run(5);
        hash = stateHash();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    // Equal hashes would prove little if the aeroplane had stayed on the ground.
    EXPECT_TRUE(m_Plane->isInFlight());
}

// A part's force acts on the step after it is given, however long the
// parts went without one; a zero force given every tick leaves the flight
// bit for bit as it was (the steps that read the parts and those that
// know them clear agree).
TEST_F(FlightTest, aForceGivenToAPartActsOnTheNextStepAndAZeroOneChangesNothing)
{
    constexpr int kPushTick = 100;
    uint64_t hashes[3] = {0, 0, 0};
    double climbAfterPush[3] = {0, 0, 0};
    // Run 0 gives no force, run 1 a zero force and moment every tick, run 2 one push at tick 100.
    // The counter hides the fixture's run(), so this loop has to call tick().
    for (int run = 0; run < 3; ++run)
    {
        fly("Pipit", 1000, 200);
        ASSERT_FALSE(m_Plane->getPointersToItems().empty());
        Kestrin::CSimpleObject* part = m_Plane->getPointersToItems().back();
        for (int n = 0; n < 150; ++n)
        {
            const double zero[3] = {0, 0, 0};
            // 20000 N over one tick of 0.02 s is 400 N s, which gives about 1000 kg some 0.4 m/s.
            const double push[3] = {0, 20000, 0};
            if (run == 1)
            {
                part->setExternalForce_ocs(zero);
                part->setExternalMoment_ocs(zero);
            }
            if (run == 2 && n == kPushTick)
                part->setExternalForce_ocs(push);
            tick();
            // Read right after the tick that follows the push; an effect arriving one step late
            // would not show here.
            if (n == kPushTick)
                climbAfterPush[run] = m_Plane->getPointerToDynamicBody()->getVelocity()[1];
        }
        hashes[run] = stateHash();
    }
    EXPECT_EQ(hashes[1], hashes[0]);
    EXPECT_NE(hashes[2], hashes[0]);
    // 20 kN for 0.02 s on the trainer: some 0.4 m/s upwards.
    EXPECT_GT(climbAfterPush[2] - climbAfterPush[0], 0.1);
}

TEST_F(FlightTest, theWingTipsDynamicPressuresMatchTheCentreInLevelFlightAndSplitInARoll)
{
    fly("Pipit", 1000, 300);
    tick();
    const double* q = m_Plane->getDynamicPressures();
    // Index 0 is the centre, 1 and 2 are the tips. 300 km/h is 83.3 m/s, which in air of about 1.1
    // kg/m3 gives some 3800 Pa, well above the bound.
    EXPECT_GT(q[0], 1000);
    EXPECT_NEAR(q[1], q[0], 1e-6 * q[0]);
    EXPECT_NEAR(q[2], q[0], 1e-6 * q[0]);
    EXPECT_DOUBLE_EQ(q[0], m_Plane->calcDynamicPressureInCoG());

    // A yaw moves one tip faster through the air and the other slower, by
    // the yaw rate times half the span.
    const double spin[3] = {0, 1.0, 0};
    m_Plane->getPointerToDynamicBody()->setAngularVelocity(spin);
    tick();
    q = m_Plane->getDynamicPressures();
    // With half a span of 5 m, say, 1 rad/s makes the tips meet 88.3 and 78.3 m/s around 83.3, a
    // difference of about 24 % in pressure.
    EXPECT_GT(std::fabs(q[1] - q[2]), 0.01 * q[0]);
    EXPECT_GT(std::max(q[1], q[2]), q[0]);
}

TEST_F(FlightTest, theAnglesOfAttackAndSlipFollowTheAirOfTheLastStepAndOfANewPlacement)
{
    // The angles of the air velocity (ocs) as the model defines them.
    const auto expected = [this](double& alpha, double& beta) {
        const Vec3 v = m_Plane->getVectorTAS_ocs();
        const double speed = v.length();
        // Air velocity (80, -8, 0) gives atan2(8, 80), about 0.1 rad: sinking through the air is a
        // positive angle. At 1 m/s or less both angles are 0, as the direction means little there.
        alpha = speed > 1.0 ? std::atan2(-v[1], v[0]) : 0;
        // Rounding can carry the ratio just past 1, where asin would return NaN; the clamp
        // prevents that.
        beta = speed > 1.0 ? std::asin(std::clamp(v[2] / speed, -1.0, 1.0)) : 0;
    };
    fly("Pipit", 1000, 300);
    m_Pilot.setPitchSignal(0.8);
    m_Pilot.setYawSignal(0.6);
    double alpha = 0, beta = 0, wantAlpha = 0, wantBeta = 0, firstAlpha = 0;
    for (int n = 0; n < 50; ++n)
    {
        tick();
        m_Plane->calcAnglesOfAttackAndSlipInCoG(alpha, beta);
        expected(wantAlpha, wantBeta);
        ASSERT_DOUBLE_EQ(alpha, wantAlpha) << "tick " << n;
        ASSERT_DOUBLE_EQ(beta, wantBeta) << "tick " << n;
        if (n == 0)
            firstAlpha = alpha;
    }
    EXPECT_GT(std::fabs(alpha - firstAlpha), 0.01) << "the pull moved the angle of attack";
    EXPECT_NE(beta, 0) << "the rudder slips the aeroplane";
    // Placed anew without a step: the angles are those of the new air.
    const double position[3] = {0, 2000, 0};
    // This call takes m/s, hence the division. No tick follows before the angles are read, so
    // values kept from the last step would fail.
    m_Plane->setInTheFlight(position, 0, 120 / 3.6);
    m_Plane->calcAnglesOfAttackAndSlipInCoG(alpha, beta);
    expected(wantAlpha, wantBeta);
    EXPECT_DOUBLE_EQ(alpha, wantAlpha);
    EXPECT_DOUBLE_EQ(beta, wantBeta);
}

TEST_F(FlightTest, itemMassesAddToTheBodysMassSummedInTheItemsOrder)
{
    // The masses added to the items join the body's mass at once and at
    // every step after, summed in the items' order whatever order they came
    // in; what is taken away leaves it, and taking more than an item
    // carries changes nothing.
    create("Pipit");
    ASSERT_GE(m_Plane->getNumberOfItems(), 3);
    const double bare = m_Plane->getMass();
    const double at[3] = {0, 0, 0};
    // Items are filled in the order 2, 0, 1 so that a sum in order of arrival is not the one
    // expected. A return of 0 means the mass was taken.
    ASSERT_EQ(m_Plane->addItemMass(2, 0.3, at), 0);
    ASSERT_EQ(m_Plane->addItemMass(0, 0.1, at), 0);
    ASSERT_EQ(m_Plane->addItemMass(1, 0.2, at), 0);
    // The grouping matters because the masses are compared exactly: in doubles this sum is
    // 0.6000000000000001, the other grouping 0.6.
    const double inOrder = ((0.0 + 0.1) + 0.2) + 0.3; // not 0.1 + (0.2 + 0.3)
    EXPECT_EQ(m_Plane->getMass(), bare + inOrder);
    // Item 1 carries 0.2, so taking 0.5 is refused with a nonzero code and the mass stays as it
    // was.
    EXPECT_EQ(m_Plane->addItemMass(1, -0.5, at), 15);
    EXPECT_EQ(m_Plane->getMass(), bare + inOrder);
    ASSERT_EQ(m_Plane->addItemMass(1, -0.2, at), 0);
    EXPECT_EQ(m_Plane->getMass(), bare + ((0.0 + 0.1) + 0.0 + 0.3));
    // A step keeps the sum: beside the same type without the items,
    // stepped alike, the difference is the sum alone.
    std::unique_ptr<CAeroplane> bareOne(CAeroplane::createAeroplane(CAeroplane::getPlaneType("Pipit")));
    ASSERT_NE(bareOne, nullptr);
    bareOne->setTerrain(&m_Terrain);
    for (int i = 0; i < 3; ++i)
    {
        // Both are stepped directly with the same dt, so whatever else changes the mass in a step
        // changes it alike in both.
        m_Plane->simulation(0.02);
        bareOne->simulation(0.02);
        EXPECT_EQ(m_Plane->getMass(), bareOne->getMass() + ((0.0 + 0.1) + 0.0 + 0.3)) << "step " << i;
    }
}
