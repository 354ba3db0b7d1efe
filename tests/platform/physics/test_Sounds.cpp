// What the aeroplane's parts give its sound: volumes that follow the model
// and events that a tick reads exactly once.
#include "FlightFixture.h"

#include "platform/physics/Aeroplane.h"

#include <cmath>
#include <functional>

using namespace Kestrin;
using physics_test::FlightTest;

namespace
{
// The ticks, of n, in which an event is reported.
int32_t ticksWith(int32_t n, const std::function<void()>& tick, const std::function<bool()>& event)
{
    // A tick counts once if the event is on when it is polled after that tick. An event left on
    // for two ticks gives 2 and one that never shows gives 0, so a result of 1 proves that it both
    // came and cleared.
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        tick();
        count += event() ? 1 : 0;
    }
    return count;
}
} // namespace

TEST_F(FlightTest, soundEventsAreReadOnceWhateverTheTickIsCutInto)
{
    // One 0.02 s step, five 0.004 s substeps, and a long single step.
    for (const double step : {0.02, 0.004, 0.05})
    {
        // A fresh event for each step length, so nothing carries over from the previous cut.
        CSoundEvent event;
        int32_t reads = 0;
        // Five substeps of 0.004 s make up one 0.02 s tick. The steps of 0.02 s and 0.05 s are
        // each a whole tick on their own.
        const int32_t substeps = step < 0.01 ? 5 : 1;
        for (int32_t tick = 0; tick < 6; ++tick)
        {
            for (int32_t s = 0; s < substeps; ++s)
                event.step(step, tick == 1 && s == substeps - 1); // the last substep of the second tick
            // The read comes after all the substeps of a tick, as a sound reader would do it. Were
            // the event still on after the third tick, reads would be 2.
            reads += event.isOn() ? 1 : 0;
        }
        EXPECT_EQ(reads, 1) << step;
    }
    // The opposite case to the loop above: the event comes first and four quiet substeps follow
    // it. They must not wipe it out before the tick ends at 5 x 0.004 = 0.02 s.
    CSoundEvent first;
    for (int32_t s = 0; s < 5; ++s)
        first.step(0.004, s == 0);
    EXPECT_TRUE(first.isOn()) << "an event in the first substep holds to the end of its tick";
    // The sixth substep belongs to the next tick, so here the event has to be gone.
    first.step(0.004, false);
    EXPECT_FALSE(first.isOn());
}

TEST_F(FlightTest, theStarterCranksWhinesAndLetsGoOnceAndTheEngineSoundFollowsItsRPM)
{
    create("Pipit");
    // The pilot's engine 1 is the aeroplane's engine 0: the pilot's calls count engines from 1,
    // the aeroplane's from 0.
    CEngine& engine = *m_Plane->getPointerToEngine(0);
    CStarter& starter = *engine.getPointerToStarter();
    EXPECT_EQ(starter.getStarterSoundVolume(), 0);
    EXPECT_EQ(engine.getEngineStartSoundVolume(), 0);
    m_Pilot.startEngine(1);
    tick();
    EXPECT_EQ(engine.getEngineStartSoundVolume(), 1);
    EXPECT_EQ(starter.getStarterSoundVolume(), 1);
    EXPECT_EQ(starter.getStarterStartSoundVolume(), 1) << "it engages";
    // The starter's RPM is a fraction of its cranking speed, not turns per minute. It builds up
    // over time, so one tick gives something above 0 and a second later it is past 0.8.
    EXPECT_GT(starter.getStarterRPM(), 0);
    EXPECT_LE(starter.getStarterRPM(), 1);
    EXPECT_EQ(engine.getEngineSoundVolume(), 0) << "not running yet";
    run(1);
    EXPECT_EQ(starter.getStarterStartSoundVolume(), 0) << "engaged";
    EXPECT_EQ(starter.getStarterSoundVolume(), 1);
    EXPECT_GT(starter.getStarterRPM(), 0.8) << "near its cranking speed";

    // The start (3 s) ends within the next 3 s: the clutch lets go in one tick.
    const int32_t clutch = ticksWith(150, [this] { tick(); }, [&] { return starter.isStarterClutchSound(); });
    // The 150 ticks run on after the release, so a clutch sound that repeated or stuck would count
    // more than once.
    EXPECT_EQ(clutch, 1);
    ASSERT_EQ(engine.getState(), CEngine::STATE_RUNNING);
    EXPECT_EQ(starter.getStarterSoundVolume(), 0);
    EXPECT_EQ(starter.getStarterRPM(), 0);
    EXPECT_EQ(engine.getEngineStartSoundVolume(), 0);
    // The engine gets 4 s to settle at idle, because this volume is the baseline for the throttle
    // check below.
    run(4);
    const double idle = engine.getEngineSoundVolume();
    // The volume is the RPM as a share of the rated RPM: an engine turning at half of rpmMax
    // sounds at 0.5.
    EXPECT_NEAR(idle, engine.getRPM() / engine.getSpec().rpmMax, 1e-12);
    EXPECT_EQ(engine.getRPM(1), engine.getRPM());
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_THROTTLE, 0.6);
    run(6);
    EXPECT_GT(engine.getEngineSoundVolume(), idle + 0.4);
    EXPECT_NEAR(engine.getEngineLoadSound(), engine.getLoad(), 1e-12);
    EXPECT_GT(engine.getEngineLoadSound(), 0.5);
    EXPECT_EQ(engine.getEngineDamageSoundVolume(), 0);
    // The damage volume is what is missing from the life, 1 - 0.25 = 0.75. These values are exact
    // in binary, so the comparison can be exact too.
    engine.setLife(0.25);
    EXPECT_EQ(engine.getEngineDamageSoundVolume(), 0.75);
    // The life stays at 0.25 here, so the damage sound below falls silent because the engine has
    // stopped and not because it was repaired.
    m_Pilot.stopEngine(1);
    tick();
    EXPECT_EQ(engine.getEngineSoundVolume(), 0);
    EXPECT_EQ(engine.getEngineLoadSound(), 0);
    EXPECT_EQ(engine.getEngineDamageSoundVolume(), 0) << "a stopped engine makes no damage sound";
}

TEST_F(FlightTest, theEnginesLeversAndPropellerReadingsAreKeptForTheSound)
{
    fly("Pipit", 1000, 250);
    // The cast is to a reference, so an engine of another kind throws std::bad_cast here instead
    // of giving a null pointer to check.
    auto& engine = dynamic_cast<CPistonEngine&>(*m_Plane->getPointerToEngine(0));
    CPropPitchControlSystem& pitch = *engine.getPointerToAirscrew()->getPointerToPropPitchControlSystem();
    EXPECT_EQ(engine.getIgnitionMode(), 3);
    EXPECT_EQ(engine.getEngineDetonationSoundVolume(), 0);
    EXPECT_EQ(engine.getPointerToSupercharger(), nullptr);
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_PROP_PITCH, 0.25);
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_OIL_RADIATOR, 0.9);
    m_Pilot.setEngineAxisSignal(1, ENGINE_AXIS_WATER_RADIATOR, 0.1);
    m_Pilot.switchBoost(1);
    // The signals above are read back from the engine's parts only after a tick has passed them
    // on.
    tick();
    EXPECT_EQ(pitch.m_dControlPosition, 0.25);
    // The pitch runs against the lever: a lever at 0.25 gives 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(pitch.getPitch(), 0.75) << "coarse is 1";
    EXPECT_EQ(engine.getPointerToOilSystem()->getShutterControl(), 0.9);
    EXPECT_EQ(engine.getPointerToCoolingSystem()->getShutterControl(), 0.1);
    EXPECT_EQ(engine.getBoostControl(), 1);
    EXPECT_EQ(pitch.getPropPitchDirectControlSwitchPosition(), 0);
    // These two go straight to the pitch control, past the pilot. The lever still stands at 0.25,
    // which gave 0.75 before, so a pitch of 1 after the tick shows that feathering overrides the
    // lever.
    pitch.setDirectControl(-1);
    pitch.switchFeathering();
    tick();
    EXPECT_EQ(pitch.getPropPitchDirectControlSwitchPosition(), -1);
    EXPECT_EQ(pitch.getPitch(), 1) << "feathered";
    m_Pilot.switchEngineIgnition(1, false);
    // Read without a tick in between: the ignition switch acts at once, unlike the levers above.
    EXPECT_EQ(engine.getIgnitionMode(), 0);
}

TEST_F(FlightTest, flapsAirBrakesAndTrimmersSoundWhileTheyRun)
{
    fly("Pipit", 1000, 250);
    CControlSystem& controls = *m_Plane->getPointerToControlSystem();
    EXPECT_EQ(controls.getFlapsDnSoundVolume(), 0) << "placed in flight, nothing runs";
    EXPECT_FALSE(controls.isTrimmersSound());
    m_Pilot.setFlapsCommand(1);
    tick();
    EXPECT_EQ(controls.getFlapsDnSoundVolume(), 1);
    EXPECT_EQ(controls.getFlapsUpSoundVolume(), 0);
    // Three seconds are enough for the flaps to reach the notch. The command still stands at 1
    // then, so the sound follows the movement and not the command.
    run(3);
    EXPECT_EQ(controls.getFlapsDnSoundVolume(), 0) << "at the notch";
    m_Pilot.setFlapsCommand(0);
    tick();
    EXPECT_EQ(controls.getFlapsUpSoundVolume(), 1);

    m_Pilot.switchAirBrakesCommand();
    tick();
    // The air brakes have two sounds. This one is their drive, at 1 while they move and 0 at the
    // end; the other is the rumble, which grows as they come out and stays while they are out.
    EXPECT_EQ(controls.getAirBrakesUpDnSoundVolume(), 1);
    // Taken after a single tick, with the brakes barely out, to compare with the rumble once they
    // have run for three more seconds.
    const double rumble = controls.getAirBrakesSoundVolume();
    EXPECT_GT(rumble, 0);
    run(3);
    EXPECT_EQ(controls.getAirBrakesUpDnSoundVolume(), 0);
    EXPECT_GT(controls.getAirBrakesSoundVolume(), rumble) << "out further";
    EXPECT_LE(controls.getAirBrakesSoundVolume(), 1);

    // A trimmer runs by its signal until its stop; as an axis towards its place.
    m_Pilot.setRollTrimmerSignal(1);
    tick();
    EXPECT_TRUE(controls.isTrimmersSound());
    // The signal is held at 1 throughout, so the silence below comes from the trimmer reaching its
    // end at 1 and not from the pilot letting go.
    run(9);
    EXPECT_EQ(controls.getTrimmer(CControlSystem::CHANNEL_ROLL), 1);
    EXPECT_FALSE(controls.isTrimmersSound()) << "at its stop";
    // The roll signal is released first, so the yaw trimmer alone accounts for the sound checked
    // next.
    m_Pilot.setRollTrimmerSignal(0);
    // As an axis the signal is a place to go to, not a direction to run in. With 0.2 still applied
    // the trimmer runs to 0.2 and falls silent there.
    controls.setTrimmerAsAxis(CControlSystem::CHANNEL_YAW, true);
    controls.setTrimmerSignal(CControlSystem::CHANNEL_YAW, 0.2);
    tick();
    EXPECT_TRUE(controls.isTrimmersSound());
    run(3);
    EXPECT_FALSE(controls.isTrimmersSound()) << "in its place";
    EXPECT_FALSE(controls.isAdjustableStabilizerControlSound());
}

TEST_F(FlightTest, theGearAndTheCanopySoundWhileTheyRunAndLockOnceAtTheirEnds)
{
    fly("Heron", 1000, 300);
    CLandingGear& gear = *m_Plane->getPointerToLandingGear();
    EXPECT_EQ(gear.getGearControl(), 0);
    m_Pilot.setGearCommand(true);
    tick();
    EXPECT_EQ(gear.getGearControl(), 1);
    EXPECT_EQ(gear.m_aSoundValues[0], 1) << "running down";
    EXPECT_EQ(gear.m_aSoundValues[1], 0);
    // 500 ticks of 0.02 s are 10 s, long enough for the gear to run out fully and then stay
    // locked, when the lock must not sound again.
    int32_t locks = ticksWith(500, [this] { tick(); }, [&] { return gear.getGearDnLockSound(); });
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(gear.m_aSoundValues[0], 0);
    // Locking down must not set off the other end's lock sound.
    EXPECT_FALSE(gear.getGearUpLockSound());
    m_Pilot.setGearCommand(false);
    tick();
    EXPECT_EQ(gear.m_aSoundValues[1], 1) << "running up";
    locks = ticksWith(500, [this] { tick(); }, [&] { return gear.getGearUpLockSound(); });
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(gear.m_aSoundValues[2] + gear.m_aSoundValues[3], 0);

    // The canopy, on the ground (five substeps a tick).
    create("Pipit");
    // The aeroplane gets a second to settle before the canopy is worked.
    run(1);
    m_Pilot.switchCanopyCommand();
    tick();
    EXPECT_TRUE(m_Plane->isCanopyMovingSound());
    EXPECT_EQ(m_Plane->getCanopyMovingVolume(), 1);
    // With several substeps in a tick, the canopy may reach its end in any of them. The event has
    // to last until the read after the tick and be gone by the next one.
    int32_t opened = ticksWith(250, [this] { tick(); }, [this] { return m_Plane->isCanopyOpenedSound(); });
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(m_Plane->isCanopyMovingSound());
    EXPECT_EQ(m_Plane->getCanopyMovingVolume(), 0);
    m_Pilot.switchCanopyCommand();
    // No tick is run after the command this time: ticksWith runs the first one itself, so the
    // whole closing movement is within its 250 ticks, 5 s.
    const int32_t closed = ticksWith(250, [this] { tick(); }, [this] { return m_Plane->isCanopyClosedSound(); });
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(m_Plane->isCanopyDoorOpenedSound());
    // Thrown off, the canopy makes no sound at all.
    m_Pilot.switchCanopyCommand();
    // The canopy is thrown off before the opening command has had a tick to act, so the pending
    // movement must be dropped as well.
    m_Plane->removeCanopyCommand();
    opened = ticksWith(250, [this] { tick(); }, [this] {
        return m_Plane->isCanopyOpenedSound() || m_Plane->isCanopyMovingSound();
    });
    EXPECT_EQ(opened, 0);
}

TEST_F(FlightTest, theFlightStateGivesTheAngleOfAttackStallAndGLoadSounds)
{
    struct SCase
    {
        const char* name;
        double kmh;
        double alpha; // rad; the Pipit's clean wing stalls at 0.25
        // A -1 means that the value is not compared with the table. For aoa and gLoad the check is
        // skipped; for stall it is replaced by one against the dynamic pressure. The warning reads
        // 0.5 at 0.25 - 0.035 = 0.215 rad, so its band runs from 0.18 to 0.25.
        double aoa, stall, gLoad;
    } cases[] = {
        {"cruise", 250, 0.0, 0, 0, 0},
        {"halfway into the warning band", 150, 0.25 - 0.035, 0.5, 0, -1},
        {"stalled", 150, 0.35, 1, -1, -1},
        {"a hard pull", 450, 0.2, -1, 0, 1},
    };
    for (const SCase& c : cases)
    {
        fly("Pipit", 2000, c.kmh);
        CDynamicBody& body = *m_Plane->getPointerToDynamicBody();
        const double v = c.kmh / 3.6;
        // In body axes x points forward and y up, so a downward component brings the air from
        // below and makes the angle of attack positive. At 150 km/h, 41.7 m/s, and 0.35 rad that
        // is about 39.1 forward and -14.3 up; the speed itself stays v. The body takes its
        // velocity in world axes, hence toWorld.
        body.setVelocity(body.toWorld(Vec3(v * std::cos(c.alpha), -v * std::sin(c.alpha), 0)));
        // One single step, so the aeroplane has hardly any time to turn away from the angle just
        // set.
        m_Plane->simulation(0.02);
        if (c.aoa >= 0)
            EXPECT_NEAR(m_Plane->getAoASoundValue(), c.aoa, 0.01) << c.name;
        if (c.stall >= 0)
            EXPECT_EQ(m_Plane->getStallSoundValue(), c.stall) << c.name;
        else
        {
            // A stalled wing sounds louder the harder the air strikes it: a pressure of 5000 gives
            // 0.25, and from 20000 upwards the volume is held at 1.
            const double q = m_Plane->calcDynamicPressureInCoG();
            EXPECT_NEAR(m_Plane->getStallSoundValue(), std::fmin(q / 20000, 1), 1e-9) << c.name;
            EXPECT_GT(m_Plane->getStallSoundValue(), 0) << c.name;
        }
        if (c.gLoad >= 0)
            EXPECT_EQ(m_Plane->getGLoadSoundValue(), c.gLoad) << c.name;
    }
}

TEST_F(FlightTest, aPartDestroyedBreaksTheAirframeUpAndTheSoundDiesAwayIn0_1s)
{
    fly("Pipit", 1000, 250);
    EXPECT_EQ(m_Plane->getBreakUpSoundValue(), 0);
    static_cast<CItem*>(m_Plane->getPointersToItems()[3])->setLife(0); // the tail
    tick();
    EXPECT_EQ(m_Plane->getBreakUpSoundValue(), 1);
    tick();
    // The sound falls evenly to nothing in 0.1 s, so one tick takes 0.02 / 0.1 = 0.2 off it.
    EXPECT_NEAR(m_Plane->getBreakUpSoundValue(), 0.8, 1e-9);
    // The tail's life is still 0 during this run. The sound starts when a part breaks, not for as
    // long as it is broken, or it would never reach 0.
    run(0.1);
    EXPECT_EQ(m_Plane->getBreakUpSoundValue(), 0) << "a part that stays broken sounds once";
    // Losing a part counts as a break too, and a tail that is already broken must not hide it.
    m_Plane->setItemExists(2, false); // the right wing comes off
    tick();
    EXPECT_EQ(m_Plane->getBreakUpSoundValue(), 1);
}

TEST_F(FlightTest, theCockpitSoundsItsSwitchesOnceAndItsGyroSpinsWithTheEngines)
{
    fly("Pipit", 1000, 250);
    CCockpitInstruments& cockpit = *m_Plane->getPointerToCockpitInstruments();
    // The flight begins with the ignition on, and that starting position must not be heard as a
    // switch being moved.
    tick();
    EXPECT_FALSE(cockpit.isToggleSwitchSound());
    m_Pilot.switchEngineIgnition(1, false);
    // Three ticks are polled, so a click that lasted into a second tick would count as 2.
    EXPECT_EQ(ticksWith(3, [this] { tick(); }, [&] { return cockpit.isToggleSwitchSound(); }), 1);
    m_Pilot.switchEngineIgnition(1, false); // already off: nothing moves
    EXPECT_EQ(ticksWith(3, [this] { tick(); }, [&] { return cockpit.isToggleSwitchSound(); }), 0);
    cockpit.getPointerToRadioReceiver()->setChannelSelector(2);
    EXPECT_EQ(ticksWith(3, [this] { tick(); }, [&] { return cockpit.isRotarySwitchSound(); }), 1);
    for (int32_t d = CCockpitInstruments::SOUND_PUSH_BUTTON; d < CCockpitInstruments::DEVICE_SOUNDS; ++d)
        EXPECT_FALSE(cockpit.isDeviceSound(d)) << d;
    // DEVICE_SOUNDS is the end of the range, one past the last device, and asking for it gives
    // false.
    EXPECT_FALSE(cockpit.isDeviceSound(CCockpitInstruments::DEVICE_SOUNDS));

    cockpit.getPointerToRadioReceiver()->setVolume(0.4);
    EXPECT_EQ(cockpit.getRadioReceiverVolume(), 0.4);
    // The volume knob still stands at 0.4, but a receiver that is off reads as 0.
    cockpit.getPointerToRadioReceiver()->setOn(false);
    EXPECT_EQ(cockpit.getRadioReceiverVolume(), 0);
    for (uint8_t flag : cockpit.m_abInstrumentSounds)
        EXPECT_EQ(flag, 0);

    // No gyro instrument: no gyro sound, engines or not.
    fly("Pipit", 1000, 250);
    // The cockpit is fetched again after the second fly; the reference above belongs to the first
    // flight.
    CCockpitInstruments& gyroCockpit = *m_Plane->getPointerToCockpitInstruments();
    run(1);
    EXPECT_EQ(gyroCockpit.getGyroSoundRPM(), 0);
    SCockpitElement horizon;
    horizon.m_iKind = COCKPIT_ELEMENT_INSTRUMENT;
    horizon.m_iId = 40;
    horizon.m_Description = SCockpitElementDescription{"Artificial GYRO horizon"};
    // The element is what brings the gyro in: the same aeroplane with its engine running gave 0 a
    // moment ago.
    ASSERT_EQ(gyroCockpit.createElement(horizon), 0);
    run(CCockpitInstruments::kGyroLag);
    const double spun = gyroCockpit.getGyroSoundRPM();
    // The gyro approaches its full speed exponentially. After one lag it has reached 1 - 1/e,
    // about 63% of kGyroRPM.
    EXPECT_NEAR(spun, CCockpitInstruments::kGyroRPM * (1 - std::exp(-1.0)), 300);
    m_Pilot.stopEngine(1);
    run(5);
    EXPECT_LT(gyroCockpit.getGyroSoundRPM(), spun) << "no vacuum: it runs down";
    EXPECT_GT(gyroCockpit.getGyroSoundRPM(), 0);
}

TEST_F(FlightTest, gearDoorsAndBulgingPartsAreDamagedAsTheDamageModelSetsThemUntilTheAeroplaneIsSetUpAgain)
{
    create("Pipit");
    EXPECT_FALSE(m_Plane->getGearDoorDamage(0, 0));
    // The highest places that exist: gears go from 0 to 9, doors from 0 to 4 and bulging parts
    // from 0 to 9.
    m_Plane->setGearDoorDamage(9, 4, true);
    m_Plane->setBulgingPartsDamage(3, true);
    m_Plane->setGearDoorDamage(10, 0, true); // out of range: nothing
    m_Plane->setBulgingPartsDamage(-1, true);
    EXPECT_TRUE(m_Plane->getGearDoorDamage(9, 4));
    // The neighbouring door stays whole, so each door keeps its own mark.
    EXPECT_FALSE(m_Plane->getGearDoorDamage(9, 3));
    EXPECT_TRUE(m_Plane->getBulgingPartsDamage(3));
    EXPECT_FALSE(m_Plane->getGearDoorDamage(10, 0));
    EXPECT_FALSE(m_Plane->getGearDoorDamage(0, 5));
    EXPECT_FALSE(m_Plane->getBulgingPartsDamage(10));
    m_Plane->init();
    EXPECT_FALSE(m_Plane->getGearDoorDamage(9, 4));
    EXPECT_FALSE(m_Plane->getBulgingPartsDamage(3));
}

TEST_F(FlightTest, anyDamagedDoorOrBulgeIsToldWhileOneIsSetAndNotAfterAllAreRepairedOrTheAeroplaneIsSetUpAgain)
{
    create("Pipit");
    EXPECT_FALSE(m_Plane->hasDamagedDoorsOrBulges());
    m_Plane->setGearDoorDamage(10, 0, true); // out of range: nothing
    m_Plane->setBulgingPartsDamage(10, true);
    // Repairing a door that was never damaged must change nothing, or the damage set later could
    // be cancelled out by it.
    m_Plane->setGearDoorDamage(2, 1, false);
    EXPECT_FALSE(m_Plane->hasDamagedDoorsOrBulges());
    m_Plane->setGearDoorDamage(2, 1, true);
    m_Plane->setGearDoorDamage(2, 1, true); // set twice, one door
    m_Plane->setBulgingPartsDamage(0, true);
    EXPECT_TRUE(m_Plane->hasDamagedDoorsOrBulges());
    // One repair undoes both settings of this door. Had the second one counted again, the
    // aeroplane would still report damage after everything is repaired.
    m_Plane->setGearDoorDamage(2, 1, false);
    EXPECT_TRUE(m_Plane->hasDamagedDoorsOrBulges()) << "the bulge is still damaged";
    m_Plane->setBulgingPartsDamage(0, false);
    // The second repair must not count below zero, which would upset the answer from here on.
    m_Plane->setBulgingPartsDamage(0, false);
    EXPECT_FALSE(m_Plane->hasDamagedDoorsOrBulges());
    m_Plane->setGearDoorDamage(9, 4, true);
    m_Plane->init();
    EXPECT_FALSE(m_Plane->hasDamagedDoorsOrBulges());
    // A part damaged after init must be told again, so init has to leave the answer in step with
    // the cleared marks.
    m_Plane->setBulgingPartsDamage(9, true);
    EXPECT_TRUE(m_Plane->hasDamagedDoorsOrBulges());
}

TEST_F(FlightTest, aJetNeitherStallsNorSoundsIt)
{
    SEngineSpec spec;
    spec.kind = ENGINE_JET;
    CTurboJetEngine jet(spec);
    EXPECT_EQ(jet.getTurboJetEngineStallPeriod(), 0);
    EXPECT_FALSE(jet.isTurboJetEngineStallSound());
}
