// Controls, their movement times and read-back, the items' forces, the
// rigid body and the instrument record.
#include "FlightFixture.h"

#include "platform/core/GlobalError.h"
#include "platform/mission/Mission.h"
#include "platform/physics/DebugInfo.h"

#include <cmath>

using namespace Kestrin;
using physics_test::FlightTest;

// Signals take effect at once, while the surfaces, trimmers, flaps and canopy need simulated time
// to follow; most checks therefore come in pairs, the command first and the position after a run.
TEST_F(FlightTest, surfacesFollowTheSignalsAtTheirSpeedAndReadBack)
{
    create("Pipit");
    CControlSystem& controls = *m_Plane->getPointerToControlSystem();
    m_Pilot.setRollSignal(1);
    m_Pilot.setPitchSignal(-2); // limited to −1
    m_Pilot.setYawSignal(NAN);  // not a number: centred
    EXPECT_EQ(controls.getStickSignal(CControlSystem::CHANNEL_ROLL), 1);
    EXPECT_EQ(controls.getStickSignal(CControlSystem::CHANNEL_PITCH), -1);
    EXPECT_EQ(controls.getStickSignal(CControlSystem::CHANNEL_YAW), 0);
    run(0.06);
    const double moving = controls.getSurface(CControlSystem::CHANNEL_ROLL);
    EXPECT_GT(moving, 0.2);
    EXPECT_LT(moving, 0.8); // a full travel takes surface_time
    run(0.5);
    // The comparison is exact: a surface must land on its target, without overshooting or merely
    // creeping towards it.
    EXPECT_EQ(controls.getSurface(CControlSystem::CHANNEL_ROLL), 1);
    EXPECT_EQ(controls.getSurface(CControlSystem::CHANNEL_PITCH), -1);

    m_Pilot.setAdjustableStabilizerSignal(1);
    run(2);
    const double trim = controls.getTrimmer(CControlSystem::CHANNEL_PITCH);
    // The whole span of 2 takes 8 s, which is 0.25 a second, so 2 s of full signal give 0.5.
    EXPECT_NEAR(trim, 2 * 2.0 / 8, 0.03); // −1..1 over trimmer_time
    // The signal is let go before the reset, so that nothing still drives the trimmer; the reset
    // itself needs no simulated time.
    m_Pilot.setAdjustableStabilizerSignal(0);
    m_Pilot.trimmersResetCommand();
    EXPECT_EQ(controls.getTrimmer(CControlSystem::CHANNEL_PITCH), 0);

    m_Pilot.setFlapsCommand(9); // past the last notch: the last one
    EXPECT_EQ(controls.getFlapsCommand(), 2);
    EXPECT_EQ(controls.getFlapsPositionCommand(), 1);
    run(2);
    // Full travel takes 5 s, so 2 s give 0.4; the 4 s that follow go past the end and the flaps
    // must stop at exactly 1.
    EXPECT_NEAR(controls.getFlapsPosition(), 2.0 / 5, 0.01);
    run(4);
    EXPECT_EQ(controls.getFlapsPosition(), 1);
    EXPECT_EQ(m_Plane->getPointerToInstruments()->m_fFlaps, 1.0f);

    m_Pilot.switchCanopyCommand();
    EXPECT_TRUE(controls.getOpenCanopyCommand());
    run(1.5);
    // Half open after 1.5 s, so the whole opening takes 3 s.
    EXPECT_NEAR(controls.getCanopyPosition(), 0.5, 0.01);
    m_Pilot.setBrakesSignal(1, 0.5);
    run(1);
    EXPECT_EQ(controls.getBrake(0), 1);
    EXPECT_EQ(controls.getBrake(1), 0.5);
    m_Pilot.switchAirBrakesCommand();
    EXPECT_TRUE(controls.getAirBrakesCommand());
    m_Pilot.switchTailWheelLockCommand();
    EXPECT_TRUE(m_Plane->getPointerToLandingGear()->getTailWheelLockCommand());
    m_Pilot.setLightsCommand(5);
    EXPECT_EQ(controls.getLights(), 5);

    // A pilot without life lets go and commands nothing.
    m_Pilot.setLife(0);
    // The roll signal is still 1 from the start of the test. Losing life does not clear it by
    // itself here; the pilot's next simulation step lets go, and commands given afterwards are
    // ignored.
    m_Pilot.simulation(0.02);
    EXPECT_EQ(controls.getStickSignal(CControlSystem::CHANNEL_ROLL), 0);
    m_Pilot.setRollSignal(1);
    m_Pilot.startEngine(1);
    EXPECT_EQ(controls.getStickSignal(CControlSystem::CHANNEL_ROLL), 0);
    EXPECT_EQ(m_Plane->getPointerToEngine(0)->getPointerToAECS()->getStartMode(), 0u);
    CPilot unbound;
    unbound.setRollSignal(1); // nothing to command: no fault
    unbound.startEngine(1);
}

TEST_F(FlightTest, theFlapsCommandIsItsNotchsPositionAtEveryNotchUpAndDownAndForANewType)
{
    // Pipit's notches are 0, 0.33 and 1: each command, going down the
    // notches and back up, asks the notch's own position (as a float
    // widened), and the flaps run to it.
    create("Pipit");
    CControlSystem& controls = *m_Plane->getPointerToControlSystem();
    const std::vector<float>& notches = m_Plane->getType().flapsNotches;
    // The loop indexes up to notch 2, so a shorter list must stop the test here.
    ASSERT_EQ(notches.size(), 3u);
    // The list goes up, down, below the first notch and across two notches at once. The command -1
    // must be kept as 0, both as a notch number and as a position.
    for (int notch : {1, 2, 1, 0, -1, 2, 0})
    {
        m_Pilot.setFlapsCommand(notch);
        const int kept = notch < 0 ? 0 : notch;
        EXPECT_EQ(controls.getFlapsCommand(), kept) << notch;
        // The expected value is widened from the stored float, because 0.33 as a float is not the
        // same number as 0.33 as a double and the comparison is exact.
        EXPECT_EQ(controls.getFlapsPositionCommand(), static_cast<double>(notches[static_cast<size_t>(kept)])) << notch;
        // 7 s is longer than the 5 s of a full travel, so the flaps have arrived whichever notch
        // they came from.
        run(7);
        EXPECT_EQ(controls.getFlapsPosition(), static_cast<double>(notches[static_cast<size_t>(kept)])) << notch;
    }
    // The controls made anew for a type without flaps ask its only notch,
    // whatever was asked before.
    m_Pilot.setFlapsCommand(2);
    // A copy of the type is changed, and the controls are initialised from it while command 2 is
    // still in force. A notch number carried over would point past the single entry of the new
    // list.
    SAeroplaneType plain = m_Plane->getType();
    plain.flapsNotches = {0};
    controls.init(plain);
    EXPECT_EQ(controls.getFlapsCommand(), 0);
    EXPECT_EQ(controls.getFlapsPositionCommand(), 0.0);
}

TEST_F(FlightTest, engineAxesAreLimitedAndAnInterlockedAxisKeepsItsValue)
{
    create("Heron");
    // The pilot counts engines from 1 and the aeroplane from 0: a signal for engine 2 shows up at
    // index 1 and leaves index 0 at rest.
    m_Pilot.setEngineAxisSignal(2, ENGINE_AXIS_THROTTLE, 0.7);
    EXPECT_EQ(m_Plane->getEngineThrottle(1), 0.7);
    EXPECT_EQ(m_Plane->getEngineThrottle(0), 0);
    // The last argument marks the axis as interlocked, so the new 0.2 is dropped and 0.7 stays.
    m_Pilot.setEngineAxisSignal(2, ENGINE_AXIS_THROTTLE, 0.2, true);
    EXPECT_EQ(m_Plane->getEngineThrottle(1), 0.7);
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_MIXTURE, 5);
    EXPECT_EQ(m_Plane->getPointerToEngine(0)->getAxis(ENGINE_AXIS_MIXTURE), 1);
    m_Pilot.setEngineAxisSignal(3, ENGINE_AXIS_THROTTLE, 1); // no third engine
    m_Pilot.setEngineAxisSignal(1, 42, 1);                   // no such axis
    // Reading an unknown axis gives 0 instead of reaching outside the stored axes.
    EXPECT_EQ(m_Plane->getPointerToEngine(0)->getAxis(42), 0);
}

TEST_F(FlightTest, theRunningEngineFollowsTheThrottleWithLagAndFeedsItsReadings)
{
    fly("Pipit", 1000, 300);
    CEngine& engine = *m_Plane->getPointerToEngine(0);
    // Speed and fuel are noted before the throttle opens, since the checks below compare against
    // them.
    const double cruise = engine.getRPM();
    const double fuel = m_Plane->getPointerToFuelSystem()->getFuel();
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 1);
    run(0.5);
    EXPECT_GT(engine.getRPM(), cruise);
    // After half a second the engine must already turn faster than before, yet be at least 50 rpm
    // short of its maximum; an engine that jumped to the new speed would fail here.
    EXPECT_LT(engine.getRPM(), engine.getSpec().rpmMax - 50); // lags
    run(8);
    EXPECT_NEAR(engine.getRPM(), engine.getSpec().rpmMax, 5);
    EXPECT_GT(engine.getThrust(), 0);
    EXPECT_GT(engine.getManifoldPressure(), 80000);
    const SInstruments& r = *m_Plane->getPointerToInstruments();
    EXPECT_FLOAT_EQ(r.m_afRPM[0], static_cast<float>(engine.getRPM()));
    EXPECT_GT(r.m_fFuelFlow, 0);
    EXPECT_LT(m_Plane->getPointerToFuelSystem()->getFuel(), fuel);
    // The mass is the fixed 1250 plus the fuel still on board, so it has to be kept up to date as
    // the fuel burns.
    EXPECT_DOUBLE_EQ(m_Plane->getMass(), 1250 + m_Plane->getPointerToFuelSystem()->getFuel());
    // The two runs, 0.5 s and 8 s, add up to the record's time, so its clock starts from 0 when
    // the flight does.
    EXPECT_NEAR(r.m_dTime, 8.5, 1e-9);
    EXPECT_GT(r.m_fTAS, r.m_fIAS); // thinner air at 1000 m
    EXPECT_NEAR(r.m_fAltitude, 1000, 50);
    EXPECT_EQ(r.m_bInFlight, 1);
}

TEST_F(FlightTest, anItemsExternalForcePushesTheAeroplane)
{
    fly("Pipit", 1000, 300);
    const double push[3] = {0, 0, 20000}; // to the right
    for (int n = 0; n < 50; ++n) // a step uses the force up: set it for every one of a second's ticks
    {
        m_Plane->getPointersToItems()[0]->setExternalForce_ocs(push);
        tick();
    }
    // Set once more without a tick after it, so that there is a force left for the null call to
    // clear; otherwise the last check would hold simply because the step had used it up.
    m_Plane->getPointersToItems()[0]->setExternalForce_ocs(push);
    // 20000 N for one second on at least 1250 kg gives at most 16 m/s, less with fuel aboard and
    // air resistance, so the limit of 5 leaves room.
    EXPECT_GT(m_Plane->getPointerToDynamicBody()->getVelocity()[2], 5);
    m_Plane->getPointersToItems()[0]->setExternalForce_ocs(nullptr);
    EXPECT_EQ(m_Plane->getPointersToItems()[0]->getExternalForce_ocs()[2], 0);
}

TEST_F(FlightTest, windCarriesTheAeroplaneAndTheAirspeedStays)
{
    CAtmosphere atmosphere;
    const float wind[3] = {0, 0, 15};
    atmosphere.setWind(wind);
    fly("Pipit", 1000, 300);
    // The wind arrives with the aeroplane already flying straight, so the first tenth of a second
    // shows the sideslip before the nose has had time to turn.
    m_Plane->setAtmosphere(&atmosphere);
    run(0.1);
    EXPECT_NEAR(m_Plane->getWindSpeed_wcs()[2], 15, 1e-6);
    // The air moves right, so the aeroplane slips left through it.
    EXPECT_LT(m_Plane->getPointerToInstruments()->m_fSideSlip, -5);
    run(60);
    EXPECT_NEAR(m_Plane->getPointerToInstruments()->m_fSideSlip, 0, 1); // turned into the air's own flow
    EXPECT_NEAR(m_Plane->getPointerToInstruments()->m_fTAS, 300, 30);
    EXPECT_GT(m_Plane->calcDynamicPressureInCoG(), 1000);
}

TEST(DynamicBody, aSpinAboutAnOffAxisKeepsItsAngularMomentumAndEnergy)
{
    CDynamicBody body;
    const double moments[3] = {1000, 3000, 2000};
    // Nonzero products tilt the principal axes away from the body's own, so the free spin tumbles
    // and the angular velocity keeps changing. A constant angular velocity would therefore be
    // wrong here.
    const double products[3] = {100, 0, -50};
    body.setInertia(moments, products);
    body.setAngularVelocity(Vec3(1, 0.2, 0.3));
    // The momentum is the row-by-row tensor times the angular velocity in body axes. It has to be
    // turned into the world before comparing, because without a moment it stays constant there and
    // not in the turning body. The energy is half its dot product with the angular velocity.
    auto momentum = [&body] {
        const double* I = body.getInertiaTensor();
        const Vec3 w = body.getAngularVelocityVector();
        const Vec3 L(I[0] * w[0] + I[1] * w[1] + I[2] * w[2], I[3] * w[0] + I[4] * w[1] + I[5] * w[2],
                     I[6] * w[0] + I[7] * w[1] + I[8] * w[2]);
        return std::make_pair(body.toWorld(L), 0.5 * L.dot(w));
    };
    const auto [l0, e0] = momentum();
    // 500 steps of 0.004 s cover 2 s. The drift allowed over them is 2 percent for both
    // quantities, while the quaternion must keep unit length to within rounding.
    for (int i = 0; i < 500; ++i)
        body.integrate(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.004);
    const auto [l1, e1] = momentum();
    EXPECT_LT((l1 - l0).length() / l0.length(), 0.02);
    EXPECT_NEAR(e1 / e0, 1, 0.02);
    EXPECT_NEAR(body.getOrientationQuaternion().length(), 1, 1e-12);
    EXPECT_DOUBLE_EQ(body.getInertiaTensor()[1], -100); // products enter negated
}

TEST(DynamicBody, fallsAtGravityAndKeepsATensorThatIsNotPositive)
{
    CDynamicBody body;
    const double start[3] = {1000, 1000, 1000};
    body.setInertia(start);
    body.setMass(500);
    // No force is passed in, yet the body falls: integrate adds gravity itself. One step gives
    // -4.905 m/s, and the position moves by that new velocity times 0.5 s, which is -2.4525 m.
    body.integrate(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(body.getVelocity()[1], -9.81 * 0.5);
    EXPECT_DOUBLE_EQ(body.getPosition()[1], -9.81 * 0.25); // semi-implicit: the new velocity moves it
    // A zero moment makes the tensor singular, and it could not be inverted to find the angular
    // acceleration; the earlier 1000 has to survive.
    const double bad[3] = {0, 1, 1};
    const double none[3] = {0, 0, 0};
    body.setInertia(bad, none);
    EXPECT_EQ(body.getInertiaTensor()[0], 1000);
    double yaw, pitch, roll;
    body.setOrientation(CDynamicBody::quaternionByYawPitchRoll(0.5, 0.25, -0.75));
    body.getYawPitchRoll(yaw, pitch, roll);
    EXPECT_NEAR(yaw, 0.5, 1e-12);
    EXPECT_NEAR(pitch, 0.25, 1e-12);
    EXPECT_NEAR(roll, -0.75, 1e-12);
    // Positive yaw swings the nose towards negative z, the left side: about -0.4645 here.
    EXPECT_NEAR(body.toWorld(Vec3(1, 0, 0))[2], -std::sin(0.5) * std::cos(0.25), 1e-12);
}

// A direction of the object's frame is its components times the frame's
// rows (x, y, z axes in the world) summed, and a world direction's parts
// along the rows bring it back; turned in place or into another array, the
// result is the same to the bit.
TEST(DynamicBody, aDirectionTurnsByTheFramesRowsAndBackInPlaceOrApart)
{
    struct SCase
    {
        double yaw, pitch, roll;
    };
    // No turn at all, a moderate one, large angles, and a pitch of -1.5, close to the vertical at
    // about -1.5708, where yaw and roll nearly merge.
    const SCase cases[] = {{0, 0, 0}, {0.5, 0.25, -0.75}, {-2.5, 1.2, 3.0}, {3.1, -1.5, 0.01}};
    const double v[3] = {3.0, -1.25, 0.5};
    for (const SCase& c : cases)
    {
        CDynamicBody body;
        body.setOrientation(CDynamicBody::quaternionByYawPitchRoll(c.yaw, c.pitch, c.roll));
        const double* rows = body.getOrientation();
        double world[3], inPlace[3] = {v[0], v[1], v[2]};
        body.calcVector_bcsByVector_ocs(v, world);
        // Input and output are the same array, so the method must read all three components before
        // writing the first, or the later sums would use values already turned.
        body.calcVector_bcsByVector_ocs(inPlace, inPlace);
        const Vec3 viaVector = body.toWorld(Vec3(v[0], v[1], v[2]));
        for (int j = 0; j < 3; ++j)
        {
            // The rows start at 0, 3 and 6, so component j of the result takes column j of the
            // matrix. Using the rows the other way round would give the inverse turn, which agrees
            // just for the first case.
            EXPECT_DOUBLE_EQ(world[j], v[0] * rows[j] + v[1] * rows[3 + j] + v[2] * rows[6 + j]) << c.yaw << " " << j;
            EXPECT_EQ(inPlace[j], world[j]) << c.yaw << " " << j;
            EXPECT_EQ(viaVector[j], world[j]) << c.yaw << " " << j;
        }
        double back[3];
        body.calcVector_ocsByVector_bcs(world, back);
        // inPlace holds the same bits as world by now, which is why both ways back can be compared
        // exactly.
        body.calcVector_ocsByVector_bcs(inPlace, inPlace);
        const Vec3 viaBody = body.toBody(Vec3(world[0], world[1], world[2]));
        for (int i = 0; i < 3; ++i)
        {
            // The round trip needs a tolerance because two rounded products do not return the
            // input to the last bit; the agreement between the three ways of calling does not need
            // one.
            EXPECT_NEAR(back[i], v[i], 1e-12) << c.yaw << " " << i;
            EXPECT_EQ(inPlace[i], back[i]) << c.yaw << " " << i;
            EXPECT_EQ(viaBody[i], back[i]) << c.yaw << " " << i;
        }
    }
}

TEST(Instruments, theRecordIs944BytesWithTheWeaponBlockInItsOrder)
{
    EXPECT_EQ(sizeof(SInstruments), 944u);
    SInstruments r;
    // The size alone would not notice two fields of equal size changing places, so the order is
    // checked by address. The casts to char* allow members of different types to be compared.
    EXPECT_LT(reinterpret_cast<char*>(&r.totalRounds), reinterpret_cast<char*>(&r.gunHeat[0]));
    EXPECT_LT(reinterpret_cast<char*>(&r.gunHeat[11]), reinterpret_cast<char*>(&r.gunCount));
    EXPECT_LT(reinterpret_cast<char*>(&r.gunState[11]), reinterpret_cast<char*>(&r.gunDamaged[0]));
}

TEST(DebugInfo, aReportReachesTheGlobalErrorAndReturnsItsCode)
{
    // The count is shared by the whole process and other tests may have added to it, so the final
    // check looks at the difference of two reports.
    const uint32_t before = CDebugInfo::getReportCount();
    EXPECT_EQ(CDebugInfo::errorMessage(16, true, true, 42, "SimulationSystem::CPlane::init",
                                       "The pointer to the Airplane is NULL!\n\nAirplane class name: \"%s\"", "Pipit"),
              16);
    const CDebugInfo::SReport last = CDebugInfo::getLastReport();
    EXPECT_EQ(last.code, 16);
    EXPECT_EQ(last.line, 42);
    EXPECT_EQ(last.function, "SimulationSystem::CPlane::init");
    EXPECT_EQ(last.text, "The pointer to the Airplane is NULL!\n\nAirplane class name: \"Pipit\"");
    EXPECT_EQ(CGlobalError::ms_pErr->lastFunction(), "SimulationSystem::CPlane::init");
    // The short form gives neither line nor function; the function name of the previous report
    // must not linger, so it reads back empty.
    EXPECT_EQ(CDebugInfo::errorMessage(2, true, true, "ASSERTE!"), 2);
    EXPECT_EQ(CDebugInfo::getLastReport().function, "");
    EXPECT_EQ(CDebugInfo::getReportCount(), before + 2);
}

TEST_F(FlightTest, itStandsOnTheMissionsLandscapeAndReadsItsHeight)
{
    MissionManagerSpace::DBLandscape land;
    land.setFlatMap(120, false);
    m_Terrain.init(&land);
    create("Heron");
    // No height is given in this form: the aeroplane is set down at x 500 and z -300, and its
    // height follows from the landscape at 120.
    m_Plane->setOnTheGround(500, -300, 1.0);
    run(2);
    EXPECT_TRUE(wheelsTouch());
    const SInstruments& r = *m_Plane->getPointerToInstruments();
    // The radar altitude is measured from the ground below, so the 120 m of the landscape come
    // off; what remains is the height of the aeroplane's reference point standing on its wheels.
    EXPECT_NEAR(r.m_fRadarAltitude, altitude() - 120, 1e-3);
    EXPECT_GT(r.m_fRadarAltitude, 0.5);
    EXPECT_LT(r.m_fRadarAltitude, 2);
    EXPECT_NEAR(r.m_fHeading, 360 - 57.3, 0.5); // 1 rad about y: to the left
    EXPECT_LT(m_Plane->getPointerToDynamicBody()->getVelocityVector().length(), 0.05); // at rest
    EXPECT_EQ(m_Terrain.getTerrainSurfaceType(0, 0), 0);
}

TEST_F(FlightTest, aTypeWithoutWheelsLiesAtTheStartPitchAndHeightAndAWheeledOneOnItsWheels)
{
    MissionManagerSpace::DBLandscape land;
    land.setFlatMap(120, false);
    m_Terrain.init(&land);
    // The type is copied before its wheels are removed, so the shared list of types keeps its
    // wheels for the other tests.
    SAeroplaneType glider = *CAeroplaneTypes::instance().getType(CAeroplane::getPlaneType("Pipit"));
    glider.wheels.clear();
    CAeroplane sled(glider);
    sled.setTerrain(&m_Terrain);
    const double start[3] = {10, 0.48, 20};
    // Without wheels to settle on, the given 0.48 counts as height above the ground, 120 + 0.48 =
    // 120.48, and the pitch of 0.2 is kept. The last argument is the start mode read back below.
    sled.setOnTheGround(start, 0, 0.2, 1);
    EXPECT_EQ(sled.getGroundStartMode(), 1);
    EXPECT_NEAR(sled.getPointerToDynamicBody()->getPosition()[1], 120.48, 1e-9);
    const Vec3 nose = sled.getPointerToDynamicBody()->toWorld(Vec3(1, 0, 0));
    EXPECT_NEAR(std::asin(nose.y()), 0.2, 1e-6);

    create("Heron");
    const double onWheels[3] = {500, 2, -300};
    m_Plane->setOnTheGround(onWheels, 1.0, 0.2, 2);
    // This start asks for height 2 and pitch 0.2, the next for neither; both must end at the same
    // height, since a wheeled type ignores the two values.
    const double standing = m_Plane->getPointerToDynamicBody()->getPosition()[1];
    m_Plane->setOnTheGround(500, -300, 1.0);
    EXPECT_DOUBLE_EQ(m_Plane->getPointerToDynamicBody()->getPosition()[1], standing) << "its wheels decide";
    EXPECT_EQ(m_Plane->setInTheFlight(onWheels, 0, 0), -1) << "no speed, no flight";
}

TEST_F(FlightTest, theSirenSpinsInTheAirflowWhileTheAttackSirenSwitchEngagesIt)
{
    fly("Heron", 1500, 250);
    // Sirens are numbered from 1, and this type has one, so both 0 and 2 give null.
    CImpeller* siren = m_Plane->getPointerToSiren(1);
    ASSERT_NE(siren, nullptr);
    EXPECT_EQ(m_Plane->getPointerToSiren(2), nullptr);
    EXPECT_EQ(m_Plane->getPointerToSiren(0), nullptr);
    run(2);
    // Airflow alone does not turn it: until it is engaged the siren stays still, even after 2 s of
    // flight.
    EXPECT_EQ(siren->getRPM(), 0);
    m_Pilot.switchAttackSirenCommand();
    EXPECT_TRUE(siren->isEngaged());
    run(1.5); // one time constant
    const double airspeed = m_Plane->getVectorTAS_ocs().length();
    // The final speed is 40 times the airspeed, and one time constant reaches 1 - 1/e of it, about
    // 63 percent. The margin is 5 percent of the final speed, as the airspeed varies a little
    // during the run.
    EXPECT_NEAR(siren->getRPM(), 40 * airspeed * (1 - std::exp(-1.0)), 0.05 * 40 * airspeed);
    m_Pilot.switchAttackSirenCommand();
    // 10 s is over six time constants, so less than 1 percent of the final speed may be left.
    run(10);
    EXPECT_LT(siren->getRPM(), 40 * airspeed * 0.01);
}
