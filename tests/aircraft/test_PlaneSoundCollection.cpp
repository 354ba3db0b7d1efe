// The aircraft's sound state collection: what a tick reads from the
// physics aeroplane, the lever and crank-wheel sounds of the cockpit
// controls by aircraft type, the gear and bomb-bay air noise, the break-up
// poll and the gear doors and bulges that break off once.
#include "GunTestHost.h"
#include "PipitAsType.h"

#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneSoundCollectionTables.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// An armed aircraft of a type number: the shipped Pipit (type 1), or the
// Pipit registered again under a higher number (3 and up).
class CSoundPlane
{
public:
    // Type 1 flies the shipped configuration. For another number the type record is made first and
    // checked, and the aircraft is then built from CPipitAsType::config(), so the aircraft's own
    // type number can be compared with the requested one at the end. The extra text goes on to
    // SArmedPlane; the bomb bay tests use it to add a door period.
    explicit CSoundPlane(int32_t type, const std::string& extra = "")
    {
        if (type != 1)
        {
            m_type.emplace(type);
            EXPECT_EQ(m_type->number, type);
        }
        m_plane = std::make_unique<SArmedPlane>(host, extra, 1, type == 1 ? shippedConfig("pipit") : CPipitAsType::config());
        EXPECT_EQ((*m_plane)->getPlaneType(), type);
    }
    CControlledPlane* operator->() { return m_plane->plane.get(); }
    Kestrin::CAeroplane& aeroplane() { return *(*this)->getAeroplane(); }
    Kestrin::CEngine& engine() { return *aeroplane().getPointerToEngine(0); }
    SPlaneSoundState& sound() { return (*this)->getSoundState(); }
    // A physics step and the collection, as a tick of the aircraft runs them.
    void tick(double dt = 0.02)
    {
        // The physics step comes first, so the collection reads what this step produced. With the
        // two swapped, a part destroyed in the step would be heard one tick late.
        aeroplane().simulation(dt);
        (*this)->setSound(dt);
    }
    bool lever() { return sound().leverMovement != 0; }
    bool wheel() { return sound().wheelMovement != 0; }
    // The movement flags of one tick after a change, and of the tick after.
    ESoundMovement movedBy(const std::function<void()>& change)
    {
        // This tick stores the present positions, so the change is the one difference the next
        // tick can see. On a fresh aircraft it is needed, because a first reading does not count
        // as a move and the change would pass unheard. One call runs three ticks, and the count of
        // reports for type 90 rests on that number.
        tick();
        change();
        tick();
        // The lever is asked first, so a tick with both flags set would come back as a lever move;
        // the check after it makes such a tick fail.
        const ESoundMovement moved = lever() ? SOUND_MOVE_LEVER : wheel() ? SOUND_MOVE_WHEEL : SOUND_MOVE_NONE;
        EXPECT_FALSE(lever() && wheel());
        tick();
        EXPECT_FALSE(lever() || wheel()) << "a move sounds in its tick only";
        return moved;
    }

    // Members are built in the order they are declared and destroyed in reverse. The report
    // collector therefore exists before the type record, the host and the aircraft and outlives
    // them, and the aircraft goes before the host and the type it was built from. Moving a member
    // changes both orders.
    CReports reports;

private:
    std::optional<CPipitAsType> m_type;

public:
    CGunHost host;

private:
    std::unique_ptr<SArmedPlane> m_plane;
};

// Level flight at a speed near the sea, for the air noise.
void flyAt(Kestrin::CAeroplane& aeroplane, double kmh)
{
    const double at[3] = {0, 5, 0};
    // The speed is handed on in metres a second: 550 km/h becomes about 152.8.
    aeroplane.setInTheFlight(at, 0, kmh / 3.6);
}
} // namespace

TEST(PlaneSoundCollection, ThrottleMovesOfAThousandthOrLessStaySilentAndLargerOnesSoundInTheirTickOnly)
{
    CSoundPlane plane(1);
    Kestrin::CEngine& engine = plane.engine();
    engine.setAxis(Kestrin::ENGINE_AXIS_THROTTLE, 0.3);
    plane.tick();
    EXPECT_FALSE(plane.lever()) << "the first reading never counts as a move";
    EXPECT_EQ(plane.sound().engines[0].controls[SOUND_CONTROL_THROTTLE], 0.3);
    // Twenty steps of 0.0005 take the throttle from 0.3 to 0.31, ten times the thousandth that
    // counts as a move. The silence shows that a tick compares with the reading of the tick
    // before; a reference kept from the start would be passed at the third step.
    for (int32_t t = 1; t <= 20; ++t)
    {
        engine.setAxis(Kestrin::ENGINE_AXIS_THROTTLE, 0.3 + 0.0005 * t);
        plane.tick();
        EXPECT_FALSE(plane.lever()) << t;
    }
    // The step starts from the throttle's present position, about 0.31, so the difference to the
    // last reading is 0.002, twice the threshold.
    engine.setAxis(Kestrin::ENGINE_AXIS_THROTTLE, engine.getThrottle() + 0.002);
    plane.tick();
    EXPECT_TRUE(plane.lever());
    EXPECT_FALSE(plane.wheel());
    plane.tick();
    EXPECT_FALSE(plane.lever()) << "recomputed each tick";
}

TEST(PlaneSoundCollection, TableOneSoundsEachTypesEngineControlsAsALeverOrACrankWheel)
{
    using Change = void (*)(Kestrin::CEngine&);
    const Change radiator = [](Kestrin::CEngine& e) { e.setAxis(Kestrin::ENGINE_AXIS_WATER_RADIATOR, 0.9); };
    const Change oil = [](Kestrin::CEngine& e) { e.setAxis(Kestrin::ENGINE_AXIS_OIL_RADIATOR, 0.1); };
    const Change boost = [](Kestrin::CEngine& e) { e.switchBoost(); };
    const Change inner = [](Kestrin::CEngine& e) { e.setAxis(Kestrin::ENGINE_AXIS_INLET_COWL, 0.4); };
    const Change outer = [](Kestrin::CEngine& e) { e.setAxis(Kestrin::ENGINE_AXIS_OUTLET_COWL, 0.4); };
    constexpr ESoundMovement N = SOUND_MOVE_NONE, L = SOUND_MOVE_LEVER, W = SOUND_MOVE_WHEEL;
    struct SCase
    {
        // The five results stand in the order radiator, oil, boost, inner cowl, outer cowl. Type
        // 8, for example, is silent for its radiator, has levers for oil and boost and crank
        // wheels for both cowls.
        int32_t type;
        ESoundMovement radiator, oil, boost, inner, outer;
    } cases[] = {
        {1, L, L, N, N, N},  {3, W, L, N, N, N},  {5, W, W, N, N, N},  {8, N, L, L, W, W}, {12, N, W, N, W, N},
        {24, N, N, L, N, W}, {30, N, N, N, L, L}, {40, L, N, N, N, N}, {44, N, N, N, N, N}, {56, W, N, N, N, N},
        {59, N, L, N, N, L}, {84, N, N, N, N, N},
    };
    for (const SCase& c : cases)
    {
        // A new aircraft for each type starts without readings. Its five controls are then moved
        // one after another on the same engine, and the first tick of movedBy takes up where the
        // previous control was left.
        CSoundPlane plane(c.type);
        Kestrin::CEngine& engine = plane.engine();
        const std::pair<Change, ESoundMovement> controls[] = {
            {radiator, c.radiator}, {oil, c.oil}, {boost, c.boost}, {inner, c.inner}, {outer, c.outer}};
        int32_t column = 0;
        for (const auto& control : controls)
        {
            const Change change = control.first;
            EXPECT_EQ(plane.movedBy([&] { change(engine); }), control.second)
                << "type " << c.type << ", column " << column++;
        }
        // Types 44 and 84 are silent in all five columns. That no report was made shows that their
        // silence comes from a table entry, unlike type 90 in the next test, which has no table
        // and is reported.
        EXPECT_EQ(plane.reports.countOf("SimulationSystem::CPlane::setSound"), 0u) << c.type;
    }
}

TEST(PlaneSoundCollection, ATypeWithoutTableIsReportedOncePerEngineAndTickAndTracksNoneOfItsControls)
{
    for (const int32_t type : {90, 100})
    {
        CSoundPlane plane(type);
        Kestrin::CEngine& engine = plane.engine();
        EXPECT_EQ(plane.movedBy([&] { engine.setAxis(Kestrin::ENGINE_AXIS_OIL_RADIATOR, 0.1); }), SOUND_MOVE_NONE);
        EXPECT_EQ(plane.movedBy([&] { engine.setAxis(Kestrin::ENGINE_AXIS_THROTTLE, 0.5); }), SOUND_MOVE_LEVER)
            << "the throttle sounds on every type";
        // Two calls of movedBy with three ticks each make six reports for the single engine. Type
        // 100 tracks nothing either but is not reported, so the two numbers stand for two
        // different outcomes.
        const size_t reported = type == 90 ? 6u : 0u; // one engine, six ticks
        EXPECT_EQ(plane.reports.countOf("SimulationSystem::CPlane::setSound: ASSERTE!"), reported) << type;
        // The shutter was moved to 0.1, yet its record holds -1: no position is stored for a
        // control the type does not track.
        EXPECT_EQ(plane.sound().engines[0].controls[SOUND_CONTROL_OIL_SHUTTER], -1) << type;
    }
}

TEST(PlaneSoundCollection, TheGearLeverMixtureAltitudeThrottleAndPitchControlSoundByType)
{
    struct SCase
    {
        int32_t type;
        // The name picks the branch in the lambda below. A name that matches none of the first
        // four falls through to the pitch switch, so a misspelt one would work that switch instead
        // of failing.
        const char* control;
        ESoundMovement expected;
    } cases[] = {
        {3, "gear", SOUND_MOVE_LEVER},     {1, "gear", SOUND_MOVE_NONE},   {1, "mixture", SOUND_MOVE_LEVER},
        {4, "mixture", SOUND_MOVE_NONE},   {42, "altitude", SOUND_MOVE_LEVER}, {1, "altitude", SOUND_MOVE_NONE},
        {1, "pitch", SOUND_MOVE_LEVER},    {3, "pitch", SOUND_MOVE_WHEEL}, {6, "pitch", SOUND_MOVE_NONE},
        {11, "pitch switch", SOUND_MOVE_LEVER}, {11, "pitch", SOUND_MOVE_NONE},
    };
    for (const SCase& c : cases)
    {
        CSoundPlane plane(c.type);
        Kestrin::CEngine& engine = plane.engine();
        const std::string control = c.control;
        const ESoundMovement moved = plane.movedBy([&] {
            // The gear command is set to up here, which is a change because the aircraft starts
            // with its gear commanded down. Type 11 tells the two pitch controls apart: its switch
            // is heard as a lever, while moving the pitch axis is silent.
            if (control == "gear")
                plane.aeroplane().getPointerToLandingGear()->setGearDnCommand(false);
            else if (control == "mixture")
                engine.setAxis(Kestrin::ENGINE_AXIS_MIXTURE, 0.6);
            else if (control == "altitude")
                engine.setAxis(Kestrin::ENGINE_AXIS_ALTITUDE_THROTTLE, 0.6);
            else if (control == "pitch")
                engine.setAxis(Kestrin::ENGINE_AXIS_PROP_PITCH, 0.6);
            else
                engine.getPointerToAirscrew()->getPointerToPitchControl()->setDirectControl(1);
        });
        EXPECT_EQ(moved, c.expected) << c.type << " " << c.control;
    }
}

TEST(PlaneSoundCollection, Type32sCrankWheelSoundsAtASlowPitchMoveBelowTheMoveThreshold)
{
    CSoundPlane plane(32);
    Kestrin::CEngine& engine = plane.engine();
    plane.tick();
    struct SCase
    {
        double perTick;
        bool wheel;
    } cases[] = {{0.0006, true}, {0.0003, false}}; // against 0.02 x 0.02 = 0.0004
    for (const SCase& c : cases)
        for (int32_t t = 0; t < 3; ++t)
        {
            // The pitch is lowered from its present position in each tick, so the movement goes on
            // and the wheel must sound in all three ticks. Both steps lie below the 0.001 of an
            // ordinary move: 0.0006 is heard because it passes 0.0004, and 0.0003 is not.
            engine.setAxis(Kestrin::ENGINE_AXIS_PROP_PITCH, engine.getAxis(Kestrin::ENGINE_AXIS_PROP_PITCH) - c.perTick);
            plane.tick();
            EXPECT_EQ(plane.wheel(), c.wheel) << c.perTick;
            EXPECT_FALSE(plane.lever()) << c.perTick;
        }
    EXPECT_DOUBLE_EQ(plane.sound().engines[0].propellerPitch,
                     engine.getPointerToAirscrew()->getPointerToPropPitchControlSystem()->getPitch());
}

TEST(PlaneSoundCollection, TheGearAndBombBayAirNoiseRisesFrom180To550Kmh)
{
    const std::string bay = "BombDoorPeriod0 = 2, 1e10, 2, 1\n";
    struct SCase
    {
        const char* name;
        int32_t type;
        double kmh;
        bool gearDown;
        int32_t bayTicks; // of opening the bay, 100 to open it fully
        // The level rises in a straight line over the speed range: 365 km/h gives (365 - 180) /
        // (550 - 180) = 0.5. A bay counts by how far it is open, so 50 of 100 ticks at full speed
        // also give 0.5. Gear and bay together give the larger value, 1, and not their sum.
        double level;
    } cases[] = {
        {"gear down at 550 km/h", 1, 550, true, 0, 1},
        {"gear down at 365 km/h", 1, 365, true, 0, 0.5},
        {"gear down at 180 km/h", 1, 180, true, 0, 0},
        {"gear up", 1, 550, false, 0, 0},
        {"a type whose gear makes no noise", 4, 550, true, 0, 0},
        {"a bay half open", 7, 550, false, 50, 0.5},
        {"the larger of gear and bay", 7, 550, true, 50, 1},
        {"a bay on a type without bay noise", 1, 550, false, 100, 0},
    };
    for (const SCase& c : cases)
    {
        CSoundPlane plane(c.type, bay);
        flyAt(plane.aeroplane(), c.kmh);
        Kestrin::CLandingGear& gear = *plane.aeroplane().getPointerToLandingGear();
        gear.setGearDnCommand(c.gearDown);
        // Settling after the command puts the gear at its commanded end before the one tick that
        // is read; otherwise the noise would be that of a gear still on its way.
        gear.settle();
        // The open command is given in all cases, but the doors move through the simulate calls
        // below, since the tick of this helper does not advance them. With no bay ticks the bay
        // stays shut.
        plane->getBombDoor().openCommand(0);
        for (int32_t t = 0; t < c.bayTicks; ++t)
            plane->getBombDoor().simulate(0.02f);
        plane.tick();
        // The tick also flies the aircraft for 0.02 s before the noise is read, so the speed need
        // not be exactly the one set; the tolerance leaves room for that.
        EXPECT_NEAR(plane.sound().gearAirNoise, c.level, 2e-3) << c.name;
    }
}

TEST(PlaneSoundCollection, TheBombBayFlagsFollowTheDoorsAndAPendingEventStaysInTheDoorsRecord)
{
    CSoundPlane plane(1, "BombDoorPeriod0 = 2, 1e10, 2, 1\n");
    CBombDoor& doors = plane->getBombDoor();
    doors.openCommand(0);
    doors.simulate(0.02f);
    plane.tick();
    EXPECT_EQ(plane.sound().bombDoorsOpening, 1);
    // The doors need 100 ticks of 0.02 s, so 110 run past the end of their travel and the opened
    // event is certain to have been raised.
    for (int32_t t = 0; t < 110; ++t)
        doors.simulate(0.02f);
    plane.tick();
    EXPECT_EQ(plane.sound().bombDoorsOpening, 0);
    EXPECT_EQ(plane.sound().bombDoorsOpened, 1);
    EXPECT_FALSE(doors.takeOpenedEvent()) << "taken over";

    // Closed and opened again while the first opening is not yet published.
    doors.closeCommand(0);
    for (int32_t t = 0; t < 110; ++t)
        doors.simulate(0.02f);
    doors.openCommand(0);
    for (int32_t t = 0; t < 110; ++t)
        doors.simulate(0.02f);
    // The first opening still stands as 1 in the sound state, so this collection takes the closing
    // but leaves the second opening with the doors. Taking it now would merge two openings into
    // one sound.
    plane.tick();
    EXPECT_EQ(plane.sound().bombDoorsClosed, 1);
    EXPECT_EQ(plane.sound().bombDoorsOpened, 1);
    // Clearing the flag by hand plays the part of the publisher, which clears an event once it has
    // written the variable. That frees the place for the waiting event.
    plane.sound().bombDoorsOpened = 0; // published
    plane.tick();
    EXPECT_EQ(plane.sound().bombDoorsOpened, 1) << "the second opening waited in the doors' record";
    EXPECT_FALSE(doors.takeOpenedEvent());
}

TEST(PlaneSoundCollection, TheBreakUpSoundIsPolledAndAValueKeptWaitsAPollPeriod)
{
    CSoundPlane plane(1);
    Kestrin::CAeroplane& aeroplane = plane.aeroplane();
    SPlaneSoundState& sound = plane.sound();
    EXPECT_EQ(sound.breakUpTimer, 0.2) << "the first tick reads at once";
    // The collection is called here without a physics step, so the value set by hand is what it
    // reads. The timer is already due, and a poll that keeps nothing leaves it due, which is why
    // the next calls read again at once.
    plane->setSound(0.02);
    EXPECT_EQ(sound.breakUpValue, 0);
    aeroplane.setBreakUpSoundValue(0.0001);
    plane->setSound(0.02);
    EXPECT_EQ(sound.breakUpValue, 0) << "exactly 0.0001 is not kept";
    aeroplane.setBreakUpSoundValue(0.5);
    plane->setSound(0.02);
    EXPECT_EQ(sound.breakUpValue, 0.5) << "read again the next tick";
    EXPECT_EQ(sound.breakUpTimer, 0);
    sound.breakUpValue = 0; // published
    aeroplane.setBreakUpSoundValue(0.3);
    int32_t ticks = 0;
    // Keeping 0.5 put the timer back to 0, and it now has to reach 0.2 in steps of 0.02. That is
    // ten ticks, or eleven if the sum of the rounded steps falls just short. The limit of 20 ends
    // the loop if the value is not picked up.
    while (sound.breakUpValue == 0 && ticks < 20)
    {
        plane->setSound(0.02);
        ++ticks;
    }
    EXPECT_GE(ticks, 10);
    EXPECT_LE(ticks, 11);
    EXPECT_EQ(sound.breakUpValue, 0.3);

    // A part destroyed in the physics step.
    sound.breakUpValue = 0;
    sound.breakUpTimer = 0.2;
    // The part is destroyed through its life, and the physics step has to turn that into a sound
    // value, so a full tick is run. The timer was set due by hand just before; otherwise the poll
    // would have to wait.
    static_cast<Kestrin::CItem*>(aeroplane.getPointersToItems()[3])->setLife(0);
    plane.tick();
    EXPECT_EQ(sound.breakUpValue, 1);
}

TEST(PlaneSoundCollection, AGearDoorOrBulgeTheAeroplaneReportsDamagedBreaksOffOnceWithTheBreakUpSound)
{
    CSoundPlane plane(1);
    Kestrin::CAeroplane& aeroplane = plane.aeroplane();
    plane.tick();
    plane.tick();
    // The animation arguments checked below follow from the two numbers: 13200 + 10 x 2 + 3 =
    // 13223 and 13200 + 10 x 9 + 4 = 13294.
    aeroplane.setGearDoorDamage(2, 3, true);
    aeroplane.setGearDoorDamage(9, 4, true);
    aeroplane.setBulgingPartsDamage(4, true);
    // The recorded cases are emptied so that the three counted below come from this one
    // collection, one for each damaged part.
    plane.host.cases.clear();
    plane->setSound(0.02);
    EXPECT_EQ(plane->getAnimationArg(13223), 1.0f);
    EXPECT_EQ(plane->getAnimationArg(13294), 1.0f);
    EXPECT_EQ(plane->getAnimationArg(22049), 1.0f);
    ASSERT_EQ(plane.host.cases.size(), 3u);
    for (const CRecordedCase& panel : plane.host.cases)
        EXPECT_EQ(panel.name, DamageObject::kPanel);
    EXPECT_EQ(plane.sound().breakUpValue, 0.5) << "the first panel, once a poll period";
    EXPECT_EQ(plane.sound().breakUpTimer, 0);

    // Still reported damaged, the doors do not break again.
    plane->setAnimationArg(13223, 0);
    plane->setAnimationArg(22049, 0);
    for (int32_t t = 0; t < 3; ++t)
        plane.tick();
    EXPECT_EQ(plane->getAnimationArg(13223), 0.0f);
    EXPECT_EQ(plane->getAnimationArg(22049), 0.0f);
    EXPECT_EQ(plane.host.cases.size(), 3u);
}

TEST(PlaneSoundCollection, CockpitEventsAreTakenOverOnceWhilePendingAndItsFlagsAreCopied)
{
    CSoundPlane plane(1);
    Kestrin::CCockpitInstruments& cockpit = *plane.aeroplane().getPointerToCockpitInstruments();
    SPlaneSoundState& sound = plane.sound();
    plane.tick();
    EXPECT_EQ(sound.cockpitDevices[SOUND_DEVICE_TOGGLE_SWITCH], 0);
    // The switch worked in two ticks running, before the first is published.
    cockpit.setEngineIgnitionSwitchPosition(0, 0);
    plane.tick();
    EXPECT_EQ(sound.cockpitDevices[SOUND_DEVICE_TOGGLE_SWITCH], 1);
    // The second working falls on a trigger that is still pending and is lost: once the trigger is
    // cleared, the next tick brings nothing. The bomb doors differ, as their second event waits in
    // their own record.
    cockpit.setEngineIgnitionSwitchPosition(0, 1);
    plane.tick();
    EXPECT_TRUE(cockpit.isToggleSwitchSound());
    EXPECT_EQ(sound.cockpitDevices[SOUND_DEVICE_TOGGLE_SWITCH], 1) << "one trigger";
    sound.cockpitDevices[SOUND_DEVICE_TOGGLE_SWITCH] = 0; // published
    plane.tick();
    EXPECT_EQ(sound.cockpitDevices[SOUND_DEVICE_TOGGLE_SWITCH], 0) << "the event was read once";
    cockpit.getPointerToRadioReceiver()->setChannelSelector(3);
    plane.tick();
    EXPECT_EQ(sound.cockpitDevices[SOUND_DEVICE_ROTARY_SWITCH], 1);

    cockpit.m_abInstrumentSounds[5] = 1;
    cockpit.getPointerToRadioReceiver()->setVolume(0.3);
    plane.tick();
    EXPECT_EQ(sound.instruments[5], 1);
    EXPECT_EQ(sound.instruments[4], 0);
    EXPECT_EQ(sound.radioReceiverVolume, 0.3);
    EXPECT_EQ(sound.gyro, 0);
    cockpit.m_abInstrumentSounds[5] = 0;
    plane.tick();
    EXPECT_EQ(sound.instruments[5], 0) << "copied each tick";

    // A gyro instrument spins while the engine runs.
    Kestrin::SCockpitElement horizon;
    horizon.m_iKind = Kestrin::COCKPIT_ELEMENT_INSTRUMENT;
    horizon.m_iId = 40;
    horizon.m_Description = Kestrin::SCockpitElementDescription{"Gyro horizon"};
    ASSERT_EQ(cockpit.createElement(horizon), 0);
    plane.engine().setRunning(0.5);
    plane.tick();
    EXPECT_EQ(sound.gyro, 1);
    // Checked before the comparison, so that two zeros cannot pass as equal speeds.
    EXPECT_GT(sound.gyroRPM, 0);
    EXPECT_EQ(sound.gyroRPM, cockpit.getGyroSoundRPM());
}

TEST(PlaneSoundCollection, TheEngineStarterFlightModelAndControlsAreRead)
{
    CSoundPlane plane(69);
    Kestrin::CEngine& engine = plane.engine();
    SPlaneSoundState& sound = plane.sound();
    SPlaneEngineSound& e = sound.engines[0];
    engine.startEngine();
    plane.tick();
    EXPECT_EQ(e.startVolume, 1);
    EXPECT_EQ(e.starterVolume, 1);
    EXPECT_EQ(e.starterStartVolume, 1);
    EXPECT_GT(e.starterRPM, 0);
    EXPECT_EQ(e.ignitionMode, 3) << "type 69 keeps its first engine's ignition mode";
    int32_t clutch = 0;
    // The engine gets up to 250 ticks, or 5 s, to start. Each clutch event is counted and cleared
    // as the publisher would do it; if it stayed set, the sum would grow in each tick and could
    // not show that the clutch engaged once.
    for (int32_t t = 0; t < 250 && engine.getState() != Kestrin::CEngine::STATE_RUNNING; ++t)
    {
        plane.tick();
        clutch += e.clutch.event;
        e.clutch.event = 0; // published
    }
    EXPECT_EQ(clutch, 1);
    // Another second of running lets the starter fall silent before the steady readings are
    // compared.
    for (int32_t t = 0; t < 50; ++t)
        plane.tick();
    EXPECT_EQ(e.state, 1);
    EXPECT_EQ(e.rpm, engine.getRPM());
    EXPECT_EQ(e.engineVolume, engine.getEngineSoundVolume());
    EXPECT_GT(e.engineVolume, 0);
    EXPECT_EQ(e.load, engine.getEngineLoadSound());
    EXPECT_EQ(e.starterVolume, 0);
    EXPECT_EQ(e.manifoldPressure, engine.getManifoldPressure());
    EXPECT_EQ(e.damageVolume, 0);
    EXPECT_EQ(e.detonationVolume, 0);
    EXPECT_EQ(e.stallPeriod, 0);

    Kestrin::CControlSystem& controls = *plane.aeroplane().getPointerToControlSystem();
    controls.setFlapsCommand(1);
    controls.setTrimmerSignal(Kestrin::CControlSystem::CHANNEL_PITCH, 1);
    plane.aeroplane().getPointerToLandingGear()->setGearDnCommand(false);
    controls.setCanopyCommand(true);
    plane.tick();
    EXPECT_EQ(sound.flapsDownVolume, 1);
    EXPECT_EQ(sound.trimmer, 1);
    EXPECT_EQ(sound.canopyMoving, 1);
    EXPECT_EQ(sound.canopyMovingVolume, 1);
    EXPECT_EQ(sound.angleOfAttack, plane.aeroplane().getAoASoundValue());
    controls.setTrimmerSignal(Kestrin::CControlSystem::CHANNEL_PITCH, 0);
    plane.tick();
    EXPECT_EQ(sound.trimmer, 0) << "recomputed each tick";
}

TEST(PlaneSoundCollection, TheTickCollectsTheSoundStateOfALocalAircraft)
{
    CSoundPlane plane(1);
    plane->simulate(0.02f);
    const Kestrin::CEngine& engine = plane.engine();
    EXPECT_EQ(plane.sound().engines[0].controls[SOUND_CONTROL_THROTTLE], engine.getThrottle());
    EXPECT_EQ(plane.sound().engines[0].rpm, engine.getRPM());
    // The timer starts at 0.2 and one tick adds 0.02. The sum of 0.22 shows that the collection
    // ran once in the tick and that no break-up value was kept, which would have put the timer to
    // 0.
    EXPECT_DOUBLE_EQ(plane.sound().breakUpTimer, 0.22);
}

// The tick reads a type's lists from one record: every type, inside the
// lists' range and outside it on both sides, must read what its lists say.
TEST(PlaneSoundCollection, TheTypeRecordAgreesWithEveryList)
{
    // The record is a second copy of what the lists say, so a property added to the lists needs
    // its own comparison here, or the two can drift apart unnoticed.
    for (int32_t type = -3; type <= 140; ++type)
    {
        const SSoundTypeTraits& traits = getSoundTypeTraits(type);
        const SEngineControlSounds& controls = getEngineControlSounds(type);
        EXPECT_EQ(traits.controls.radiator, controls.radiator) << type;
        EXPECT_EQ(traits.controls.oilShutter, controls.oilShutter) << type;
        EXPECT_EQ(traits.controls.boost, controls.boost) << type;
        EXPECT_EQ(traits.controls.innerCowl, controls.innerCowl) << type;
        EXPECT_EQ(traits.controls.outerCowl, controls.outerCowl) << type;
        EXPECT_EQ(traits.stabilizer, getStabilizerControlSound(type)) << type;
        EXPECT_EQ(traits.propPitch, getPropPitchControlSound(type)) << type;
        EXPECT_EQ(traits.gearLever, isGearLeverSoundType(type)) << type;
        EXPECT_EQ(traits.mixtureLever, isMixtureLeverSoundType(type)) << type;
        EXPECT_EQ(traits.altitudeThrottleLever, isAltitudeThrottleLeverSoundType(type)) << type;
        EXPECT_EQ(traits.superchargerSwitch, hasSuperchargerSwitchSound(type)) << type;
        EXPECT_EQ(traits.gearAirNoise, hasGearAirNoise(type)) << type;
        EXPECT_EQ(traits.bombBayAirNoise, hasBombBayAirNoise(type)) << type;
    }
}

TEST(PlaneSoundCollection, TheTypeListsKeepTheirBounds)
{
    struct SCase
    {
        const char* list;
        int32_t type;
        // Held as a number so that the movement kinds and the yes-or-no lists share one table.
        // Many entries come in pairs on both sides of an edge: the supercharger switch sounds for
        // 36 and not for 37, and again for 52 but not for 51.
        int32_t expected;
    } cases[] = {
        {"stabilizer", 2, SOUND_MOVE_WHEEL},   {"stabilizer", 79, SOUND_MOVE_WHEEL}, {"stabilizer", 81, SOUND_MOVE_LEVER},
        {"stabilizer", 3, SOUND_MOVE_NONE},    {"pitch", 84, SOUND_MOVE_LEVER},      {"pitch", 27, SOUND_MOVE_WHEEL},
        {"pitch", 85, SOUND_MOVE_NONE},        {"supercharger", 36, 1},              {"supercharger", 37, 0},
        {"supercharger", 51, 0},               {"supercharger", 52, 1},              {"supercharger", 83, 0},
        {"supercharger", 84, 1},               {"supercharger", 101, 1},             {"gear noise", 37, 1},
        {"gear noise", 38, 0},                 {"gear noise", 51, 0},                {"gear noise", 52, 1},
        {"gear noise", 0, 1},                  {"bay noise", 84, 1},                 {"bay noise", 8, 0},
        {"mixture", 84, 1},                    {"mixture", 85, 0},                   {"gear lever", 71, 1},
        {"gear lever", 72, 0},                 {"altitude", 72, 1},                  {"altitude", 73, 0},
        {"table", 0, 0},                       {"table", 101, 0},                    {"table", 83, 1},
    };
    for (const SCase& c : cases)
    {
        const std::string list = c.list;
        int32_t got = -1;
        if (list == "stabilizer")
            got = getStabilizerControlSound(c.type);
        else if (list == "pitch")
            got = getPropPitchControlSound(c.type);
        else if (list == "supercharger")
            got = hasSuperchargerSwitchSound(c.type);
        else if (list == "gear noise")
            got = hasGearAirNoise(c.type);
        else if (list == "bay noise")
            got = hasBombBayAirNoise(c.type);
        else if (list == "mixture")
            got = isMixtureLeverSoundType(c.type);
        else if (list == "gear lever")
            got = isGearLeverSoundType(c.type);
        else if (list == "altitude")
            got = isAltitudeThrottleLeverSoundType(c.type);
        else
            got = getEngineControlSounds(c.type).radiator == SOUND_MOVE_LEVER;
        // For the "table" entries the result says whether the radiator is a lever, so 0 covers a
        // type without a table as well as one with another radiator sound.
        EXPECT_EQ(got, c.expected) << c.list << " " << c.type;
    }
}
