// What a propeller and its engine do: a fixed-pitch propeller's thrust and
// RPM by the airspeed, windmilling at idle, the rotary's blip switch, the
// engine's torque and the wash on the ground, the turning parts' gyroscopic
// moment in flight, and the ground's effect on the power level flight takes.
#include "FlightFixture.h"

#include <cmath>
#include <vector>

using namespace Kestrin;
using physics_test::FlightTest;

namespace
{
constexpr double kSeaLevel = 1.225;

const SEngineSpec& engineOf(const char* className)
{
    return CAeroplaneTypes::instance().getType(CAeroplane::getPlaneType(className))->engines[0];
}
} // namespace

TEST_F(FlightTest, aFixedPitchPropellersThrustFallsWithTheAirspeedAsItsRPMRises)
{
    for (const char* type : {"Shrike", "Curlew"})
    {
        CPistonEngine engine(engineOf(type));
        ASSERT_TRUE(engine.isFixedPitch()) << type;
        double lastThrust = 1e9, lastRPM = 0;
        for (const double airspeed : {0.0, 15.0, 30.0, 45.0, 60.0})
        {
            engine.setRunning(1, kSeaLevel, airspeed);
            EXPECT_LT(engine.getThrust(), lastThrust) << type << " at " << airspeed << " m/s";
            EXPECT_GT(engine.getRPM(), lastRPM) << type << " at " << airspeed << " m/s";
            lastThrust = engine.getThrust();
            lastRPM = engine.getRPM();
        }
        // Standing at full throttle it turns below its rated RPM; fast enough
        // it overspeeds.
        engine.setRunning(1, kSeaLevel, 0);
        EXPECT_LT(engine.getRPM(), engine.getSpec().rpmMax) << type;
        EXPECT_GT(engine.getRPM(), 0.7 * engine.getSpec().rpmMax) << type;
        EXPECT_GT(engine.getThrust(), 0.25 * 9.81 * CAeroplaneTypes::instance()
                                                           .getType(CAeroplane::getPlaneType(type))
                                                           ->emptyMass)
            << type << ": the static thrust";
        EXPECT_GT(engine.getShaftTorque(), 0) << type;
    }
}

TEST_F(FlightTest, atIdleInFlightAPropellerWindmillsAndDrags)
{
    struct SCase
    {
        const char* type;
        double airspeed; // m/s
        bool pulls;
    };
    const SCase cases[] = {
        {"Shrike", 0, true},    // standing it still pulls a little
        {"Shrike", 45, false},  // flying it drags
        {"Curlew", 45, false},
        {"Pipit", 80, false},   // a governed propeller at fine pitch too
        {"Heron", 100, false},
    };
    for (const SCase& c : cases)
    {
        CPistonEngine engine(engineOf(c.type));
        engine.setRunning(0, kSeaLevel, c.airspeed);
        EXPECT_EQ(engine.getThrust() > 0, c.pulls) << c.type << " at " << c.airspeed << " m/s: " << engine.getThrust();
    }
    // The fixed-pitch propeller at idle turns faster the faster it flies.
    CPistonEngine engine(engineOf("Shrike"));
    engine.setRunning(0, kSeaLevel, 20);
    const double slow = engine.getRPM();
    engine.setRunning(0, kSeaLevel, 60);
    EXPECT_GT(engine.getRPM(), slow * 1.3);
}

TEST_F(FlightTest, theBlipSwitchCutsTheRotarysPowerWhileHeldAndItCatchesAgain)
{
    fly("Shrike", 1000, 150);
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 1);
    run(10);
    const CEngine& engine = *m_Plane->getPointerToEngine(0);
    const double rpm = engine.getRPM(), thrust = engine.getThrust();
    m_Pilot.blipSwitchEngine(1, true);
    run(1);
    EXPECT_TRUE(engine.isBlipped());
    EXPECT_LT(engine.getThrust(), 0.5 * thrust);
    EXPECT_LT(engine.getRPM(), rpm);
    EXPECT_LE(engine.getShaftTorque(), 0) << "only friction";
    EXPECT_EQ(engine.getState(), CEngine::STATE_RUNNING) << "it keeps turning";
    m_Pilot.blipSwitchEngine(1, false);
    run(5);
    EXPECT_FALSE(engine.isBlipped());
    EXPECT_NEAR(engine.getRPM(), rpm, 0.1 * rpm);
    EXPECT_GT(engine.getThrust(), 0.8 * thrust);

    // Without a blip switch the button does nothing.
    fly("Curlew", 1000, 150);
    m_Pilot.blipSwitchEngine(1, true);
    run(1);
    EXPECT_FALSE(m_Plane->getPointerToEngine(0)->isBlipped());
    EXPECT_GT(m_Plane->getPointerToEngine(0)->getThrust(), 0);
}

TEST_F(FlightTest, onTheGroundTheTorqueLoadsTheLeftWheelAndTheWashGivesTheRudderPower)
{
    // The right-hand propeller's torque rolls the airframe to the left.
    create("Shrike");
    m_Pilot.startEngine(1);
    run(10);
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 1);
    run(1);
    const std::vector<CGearPost>& posts = m_Plane->getPointerToLandingGear()->getGearPosts();
    EXPECT_GT(posts[0].getPointerToWheel()->getNormalForce(), posts[1].getPointerToWheel()->getNormalForce() + 500)
        << "the left wheel carries more";

    // At walking pace the wash over the tail already turns the aeroplane
    // where the pedals point, harder than the swing.
    double headings[2];
    for (int i = 0; i < 2; ++i)
    {
        create("Shrike");
        m_Pilot.startEngine(1);
        run(10);
        const double heading = headingRadians();
        m_Pilot.setYawSignal(i == 0 ? 1 : -1);
        m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 1);
        run(1.5);
        EXPECT_LT(kmh(), 20);
        headings[i] = headingRadians() - heading;
    }
    EXPECT_GT(headings[0], 0.02) << "right pedal: the nose goes right";
    EXPECT_LT(headings[1], -0.02) << "left pedal: the nose goes left";
}

TEST_F(FlightTest, aRotarysTurningCylindersYawTheAeroplaneAsItPitches)
{
    // The same pull-up with and without the rotary's and propeller's
    // turning mass: a right-hand rotor yaws the nose right as it pitches up.
    SAeroplaneType light = *CAeroplaneTypes::instance().getType(CAeroplane::getPlaneType("Shrike"));
    light.className = "Light Shrike";
    light.engines[0].rotary = false;
    light.engines[0].propInertia = 0;
    double yawRates[2];
    for (int i = 0; i < 2; ++i)
    {
        m_Plane.reset(i == 0 ? CAeroplane::createAeroplane(CAeroplane::getPlaneType("Shrike")) : new CAeroplane(light));
        m_Plane->setTerrain(&m_Terrain);
        m_Pilot.setAeroplane(m_Plane.get());
        const double at[3] = {0, 1000, 0};
        m_Plane->setInTheFlight(at, 0, 160 / 3.6);
        m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 1);
        run(3);
        m_Pilot.setPitchSignal(0.6);
        run(0.4);
        yawRates[i] = m_Plane->getPointerToDynamicBody()->getAngularVelocity()[1]; // nose left positive
    }
    EXPECT_LT(yawRates[0], yawRates[1] - 0.05) << "with the rotor " << yawRates[0] << ", without " << yawRates[1];
}

TEST_F(FlightTest, nearTheGroundLevelFlightTakesLessThrust)
{
    struct SCase
    {
        const char* type;
        double kmh;
    };
    for (const SCase c : {SCase{"Curlew", 90}, SCase{"Pipit", 140}})
    {
        fly(c.type, 300, c.kmh);
        const double high = m_Plane->getPointerToEngine(0)->getThrust();
        // The wheels a foot above the grass.
        const double wheels = -m_Plane->getType().wheels[0].position[1] + m_Plane->getType().wheels[0].radius;
        fly(c.type, wheels + 0.3, c.kmh);
        EXPECT_LT(m_Plane->getPointerToEngine(0)->getThrust(), 0.95 * high)
            << c.type << ": the ground's effect cuts the induced drag";
    }
}
