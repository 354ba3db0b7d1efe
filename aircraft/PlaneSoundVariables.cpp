// The table of the aircraft's sound variables and what reads it whole: the
// starting variables of the sound set-up, the mute, and the publication's
// order of a tick.
#include "aircraft/PlaneSoundVariables.h"

#include "aircraft/Plane.h"
#include "aircraft/PlaneAnimationMessages.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"
#include "aircraft/PlaneSoundMessages.h"

#include "objects/PhysicsBody.h"
#include "objects/StepRandom.h"

#include "platform/math/Transform.h"
#include "platform/physics/DebugInfo.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
constexpr uint16_t kDispatched = CMD_DISPATCHED;
// The flags some variables are created with beyond their kind's: part of
// the full command state, or sent in a period class.
constexpr uint16_t kDispatchedState = CMD_DISPATCHED | CMD_STATE;
constexpr uint16_t kPeriodClass1 = 0x4;
constexpr uint16_t kPeriodClass2 = 0x8;
// Start values of the pulse values and of the rate bands.
constexpr float kPulseStart = 1.0f;
constexpr float kBandStart = 3.0f;
// A random trigger's spread over 15 bits of rand(): 0.75..0.85, whatever
// the C library's own range.
constexpr double kRandomTriggerScale = 3.0518509475997192e-06;
constexpr int kRandomTriggerBits = 0x7FFF;

// Values get no flags by default. Switches, both trigger kinds and the reserved ids get the
// dispatched flag, so a value that must be dispatched needs its flags given to add.
uint16_t kindFlags(ESoundVariableKind kind)
{
    return kind == SOUND_VALUE ? 0 : kDispatched;
}

// Collects rows in whatever order the calls come, since take sorts them at the end. The calls
// return the builder so that a switch and its values can be chained on one line. Nothing checks
// for an id added twice.
class CTableBuilder
{
public:
    // An aircraft variable, or a run of them (step apart).
    CTableBuilder& add(int32_t id, ESoundVariableKind kind, float start = 0, int32_t flags = -1, bool muted = true)
    {
        // Step 0 is what marks a row as the aircraft's own. The starting lists and the mute both
        // tell the two sorts of row apart by it. Negative flags ask for the kind's default, so an
        // explicit 0 still means no flags. A reserved row is never muted, whatever the caller
        // passes.
        m_Rows.push_back({id, 0, 0, kind, start,
                          flags < 0 ? kindFlags(kind) : static_cast<uint16_t>(flags), muted && kind != SOUND_RESERVED});
        return *this;
    }
    CTableBuilder& run(int32_t first, int32_t last, int32_t step, ESoundVariableKind kind, float start = 0)
    {
        // The last id is included. A run from 5211 to 5229 in steps of 2 adds ten ids.
        for (int32_t id = first; id <= last; id += step)
            add(id, kind, start);
        return *this;
    }
    // An engine variable of engines 1..engines.
    CTableBuilder& engine(SEngineSoundId id, ESoundVariableKind kind, float start = 0, int32_t engines = kSoundEngines)
    {
        // One row stands for the variable on all its engines, and readers work out the id for
        // engine n from the step. The step must not be 0, or the row would pass for one of the
        // aircraft's own.
        m_Rows.push_back({id.first, id.step, engines, kind, start, kindFlags(kind), true});
        return *this;
    }
    std::vector<SSoundVariableRow> take()
    {
        // Sorting by id lets the calls that fill the table be grouped by subject. An engine row is
        // placed by engine 1's id alone, although the ids of its other engines may lie beyond the
        // rows that follow it.
        std::sort(m_Rows.begin(), m_Rows.end(),
                  [](const SSoundVariableRow& a, const SSoundVariableRow& b) { return a.id < b.id; });
        // The rows are moved out, so the builder is finished after this call.
        return std::move(m_Rows);
    }

private:
    std::vector<SSoundVariableRow> m_Rows;
};

// Builds the whole table. A variable added here is picked up by the starting lists and by the mute
// without any change to them. The publishing code still has to write it.
std::vector<SSoundVariableRow> makeSoundVariableRows()
{
    namespace E = EngineSound;
    CTableBuilder t;
    // The engines.
    t.engine(E::kStartInternal, SOUND_SWITCH).engine(E::kStartInternalVolume, SOUND_VALUE);
    t.engine(E::kStartExternal, SOUND_SWITCH).engine(E::kStartExternalVolume, SOUND_VALUE);
    t.engine(E::kInternal, SOUND_SWITCH).engine(E::kInternalVolume, SOUND_VALUE);
    t.engine(E::kExternal, SOUND_SWITCH).engine(E::kExternalVolume, SOUND_VALUE);
    t.engine(E::kRPM, SOUND_VALUE).engine(E::kLoad, SOUND_VALUE).engine(E::kManifoldPressure, SOUND_VALUE);
    // The ignition exists for engine 1 only. Its step of 1 is never used to reach another id, but
    // it keeps the row an engine row.
    t.engine({E::kIgnition, 1}, SOUND_VALUE, 0, 1);
    // Suction and exhaust interleave, hence their step of 2: the suction triggers take 5056, 5058
    // and 5060, the exhaust triggers 5057, 5059 and 5061. Their values interleave the same way
    // from 5062, with the exhaust first.
    t.engine(E::kSuction, SOUND_TOGGLED_TRIGGER).engine(E::kSuctionValue, SOUND_VALUE, kPulseStart);
    t.engine(E::kExhaust, SOUND_TOGGLED_TRIGGER).engine(E::kExhaustValue, SOUND_VALUE, kPulseStart);
    t.engine(E::kDamage, SOUND_SWITCH).engine(E::kDamageVolume, SOUND_VALUE).engine(E::kDetonationVolume, SOUND_VALUE);
    t.engine(E::kStall, SOUND_TOGGLED_TRIGGER).engine(E::kStallSecond, SOUND_TOGGLED_TRIGGER);
    t.engine(E::kFire, SOUND_SWITCH).engine(E::kFireLevel, SOUND_VALUE).engine(E::kFireSpeed, SOUND_VALUE);
    t.engine(E::kTurboInternal, SOUND_SWITCH).engine(E::kTurboExternal, SOUND_SWITCH).engine(E::kTurboRPM, SOUND_VALUE);
    t.engine(E::kStarterStartInternal, SOUND_SWITCH).engine(E::kStarterStartInternalVolume, SOUND_VALUE);
    t.engine(E::kStarterStartExternal, SOUND_SWITCH).engine(E::kStarterStartExternalVolume, SOUND_VALUE);
    t.engine(E::kStarterInternal, SOUND_SWITCH).engine(E::kStarterInternalVolume, SOUND_VALUE);
    t.engine(E::kStarterExternal, SOUND_SWITCH).engine(E::kStarterExternalVolume, SOUND_VALUE);
    t.engine(E::kStarterRPM, SOUND_VALUE);
    t.engine(E::kClutchInternal, SOUND_TOGGLED_TRIGGER).engine(E::kClutchExternal, SOUND_TOGGLED_TRIGGER);
    t.engine(E::kPropeller, SOUND_SWITCH).engine(E::kPropellerRPM, SOUND_VALUE).engine(E::kPropellerPitch, SOUND_VALUE);

    // The radio volume is the mission's too: the mute leaves it.
    t.add(SOUND_RADIO_VOLUME, SOUND_VALUE, 0, -1, false);
    // Airflow: its switches travel with the full state, its speeds in a send period.
    for (int32_t id : {SOUND_AIRFLOW_1, SOUND_AIRFLOW_2, SOUND_AIRFLOW, SOUND_AIRFLOW_SEAT})
        t.add(id, SOUND_SWITCH, 0, kDispatchedState);
    // Giving the period class here replaces the kind's default flags, so these speeds are created
    // without the dispatched flag.
    for (int32_t id : {SOUND_AIRFLOW_1_SPEED, SOUND_AIRFLOW_2_SPEED, SOUND_AIRFLOW_SPEED, SOUND_AIRFLOW_SEAT_SPEED})
        t.add(id, SOUND_VALUE, 0, kPeriodClass1);
    t.run(SOUND_RESERVED_FIRST, SOUND_RESERVED_LAST, 1, SOUND_RESERVED);
    // Gun handling and fire.
    t.run(SOUND_CARRIAGE_FORWARD_0, SOUND_GUN_SNAPPING + 7, 1, SOUND_RANDOM_TRIGGER);
    t.run(SOUND_FIRE_INTERNAL, SOUND_FIRE_INTERNAL + 18, 2, SOUND_SWITCH);
    // The bands sit between the switches: index 1 has its switch at 5211 and its band at 5212,
    // index 10 has them at 5229 and 5230.
    t.run(SOUND_FIRE_INTERNAL + 1, SOUND_FIRE_INTERNAL + 19, 2, SOUND_VALUE, kBandStart);
    // Each type takes three ids in a row. Type 2, for example, has its switch at 5241, the value
    // created at 1.0 at 5242 and its band at 5243. The last type has no band and is added after
    // the loop.
    for (int32_t type = 0; type < kSoundShotTypes - 1; ++type)
    {
        t.add(SOUND_FIRE_EXTERNAL + 3 * type, SOUND_SWITCH);
        t.add(SOUND_FIRE_EXTERNAL + 3 * type + 1, SOUND_VALUE, 1.0f);
        t.add(SOUND_FIRE_EXTERNAL + 3 * type + 2, SOUND_VALUE, kBandStart);
    }
    t.add(SOUND_FIRE_EXTERNAL_TYPE_5, SOUND_SWITCH).add(SOUND_FIRE_EXTERNAL_TYPE_5_VALUE, SOUND_VALUE, 1.0f);
    // Control surfaces, landing gear, bomb bay and stores.
    t.run(SOUND_FLAPS_UP, SOUND_LANDING_GEAR_2, 1, SOUND_SWITCH);
    t.add(SOUND_GEAR_UP_LOCK, SOUND_RANDOM_TRIGGER).add(SOUND_GEAR_DOWN_LOCK, SOUND_RANDOM_TRIGGER);
    t.run(SOUND_AIR_BRAKES_EXTENSION, SOUND_BOMB_DOORS_OPENING, 1, SOUND_SWITCH);
    t.add(SOUND_BOMB_DOORS_CLOSED, SOUND_RANDOM_TRIGGER).add(SOUND_BOMB_DOORS_OPENED, SOUND_RANDOM_TRIGGER);
    t.run(SOUND_STORE_RELEASE, SOUND_STORE_RELEASE + kSoundReleaseTypes - 1, 1, SOUND_TOGGLED_TRIGGER);
    // Cockpit.
    t.run(SOUND_LEVER_MOVEMENT, SOUND_TRIMMER, 1, SOUND_SWITCH);
    // Air valve 2 is added by itself because its id, 5296, does not follow air valve 1's 5294.
    // Extending the run to it would also create 5295. The cockpit publication makes the same
    // exception.
    t.run(SOUND_TOGGLE_SWITCH, SOUND_AIR_VALVE_1, 1, SOUND_RANDOM_TRIGGER).add(SOUND_AIR_VALVE_2, SOUND_RANDOM_TRIGGER);
    t.run(SOUND_INSTRUMENT_1, SOUND_RADIO_AMBIENT, 1, SOUND_SWITCH);
    // The gyro's speed and the buzzer were made dispatched like their switches.
    t.add(SOUND_GYRO, SOUND_SWITCH).add(SOUND_GYRO_RPM, SOUND_VALUE, 0, kDispatched);
    t.add(SOUND_LANDING_GEAR_3, SOUND_SWITCH).add(SOUND_LANDING_GEAR_3_VALUE, SOUND_VALUE);
    t.add(SOUND_LANDING_GEAR_4, SOUND_SWITCH).add(SOUND_LANDING_GEAR_4_VALUE, SOUND_VALUE);
    t.add(SOUND_CANOPY_MOVING, SOUND_SWITCH).add(SOUND_CANOPY_MOVING_VOLUME, SOUND_VALUE);
    // The run covers six ids, 5325 to 5330: for the canopy and then for its door, the common id,
    // the opened one and the closed one.
    t.run(SOUND_CANOPY, SOUND_CANOPY_DOOR_CLOSED, 1, SOUND_RANDOM_TRIGGER);
    t.add(SOUND_GEAR_BUZZER, SOUND_VALUE, 0, kDispatched);
    t.add(SOUND_CONTROLS_MOVEMENT, SOUND_SWITCH).add(SOUND_CONTROLS_MOVEMENT_LEVEL, SOUND_VALUE);
    // Flight model.
    t.add(SOUND_STALL_G_LOAD, SOUND_SWITCH).add(SOUND_G_LOAD_VALUE, SOUND_VALUE).add(SOUND_STALL_VALUE, SOUND_VALUE);
    // Each of these switches has its value at the next id, a layout the publishing helper for a
    // switch with a value relies on.
    for (int32_t id : {SOUND_ANGLE_OF_ATTACK, SOUND_AIR_BRAKES, SOUND_GEAR_AIR_NOISE, SOUND_SIREN_1, SOUND_SIREN_2})
        t.add(id, SOUND_SWITCH).add(id + 1, SOUND_VALUE);
    // Damage: the break-up and the fire travel with the full state.
    t.add(SOUND_BREAK_UP, SOUND_RANDOM_TRIGGER, 0, kDispatchedState);
    t.add(SOUND_BREAK_UP_VALUE, SOUND_VALUE, 0, kPeriodClass2);
    t.add(SOUND_FUEL_FIRE, SOUND_SWITCH, 0, kDispatchedState);
    t.add(SOUND_FUEL_FIRE_LEVEL, SOUND_VALUE, 0, kPeriodClass2).add(SOUND_FUEL_FIRE_SPEED, SOUND_VALUE, 0, kPeriodClass2);
    // Ground.
    t.add(SOUND_GROUND_ROLL, SOUND_SWITCH).add(SOUND_GROUND_ROLL_SPEED, SOUND_VALUE).add(SOUND_GROUND_KIND, SOUND_VALUE);
    t.add(SOUND_WHEEL_ROLLING, SOUND_SWITCH).add(SOUND_WHEEL_ROLLING_SPEED, SOUND_VALUE);
    t.add(SOUND_WHEEL_ROLLING_VALUE, SOUND_VALUE);
    return t.take();
}

const std::vector<SSoundVariableRow>& soundVariableRows()
{
    // The table is built on the first call and not changed afterwards, so the pointers handed out
    // from it stay valid while the program runs.
    static const std::vector<SSoundVariableRow> rows = makeSoundVariableRows();
    return rows;
}

// The starting variables of one engine (engine 0: engine 1's and the
// aircraft's), in the order they are set: by start value, the dispatched
// ones first, then by id.
std::vector<SInitialSoundVariable> makeStartingVariables(int32_t engine)
{
    std::vector<SInitialSoundVariable> out;
    for (const SSoundVariableRow& row : soundVariableRows())
    {
        const bool aircraft = row.step == 0;
        // Engine 0 selects the aircraft's rows together with engine 1's. Engines 2 and 3 select
        // only engine rows that reach that far, which leaves out the ignition with its single
        // engine.
        if (engine == 0 ? aircraft || row.engines >= 1 : !aircraft && row.engines >= engine)
            out.push_back({aircraft ? row.id : SEngineSoundId{row.id, row.step}(engine == 0 ? 1 : engine), row.start,
                           row.flags});
    }
    // Only flags equal to the plain dispatched flag go first. Variables that carry the state flag
    // as well do not match and are ranked by their number, as are the period classes: 0 comes
    // before 4, and 4 before 8.
    auto rank = [](const SInitialSoundVariable& v) { return v.flags == kDispatched ? -1 : static_cast<int32_t>(v.flags); };
    // For engine 2 the variables that start at 0 come first: switches and triggers by id, then the
    // values by id. The pulse values 5064 and 5065, which start at 1.0, close the list.
    std::stable_sort(out.begin(), out.end(), [&](const SInitialSoundVariable& a, const SInitialSoundVariable& b) {
        if (a.value != b.value)
            return a.value < b.value;
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a.id < b.id;
    });
    return out;
}
} // namespace

// The count is set along with the pointer, which belongs to the table and must not be freed. An
// engine row holds engine 1's id, so the caller has to apply the step for other engines.
const SSoundVariableRow* getSoundVariableRows(int32_t& count)
{
    count = static_cast<int32_t>(soundVariableRows().size());
    return soundVariableRows().data();
}

// Covers the aircraft's own variables and engine 1's in one list, made once. The variables of
// further engines come from getEngineSoundVariables.
const SInitialSoundVariable* getInitialSoundVariables(int32_t& count)
{
    static const std::vector<SInitialSoundVariable> variables = makeStartingVariables(0);
    count = static_cast<int32_t>(variables.size());
    return variables.data();
}

const SInitialSoundVariable* getEngineSoundVariables(int32_t engine, int32_t& count)
{
    static const std::vector<SInitialSoundVariable> engines[2] = {makeStartingVariables(2), makeStartingVariables(3)};
    // Engine 1 is refused here as well, because its variables are already in the initial list. A
    // refused engine gives a count of 0 and a null pointer, so a loop over the count does nothing.
    if (engine != 2 && engine != 3)
    {
        count = 0;
        return nullptr;
    }
    const std::vector<SInitialSoundVariable>& variables = engines[engine - 2];
    count = static_cast<int32_t>(variables.size());
    return variables.data();
}

namespace SoundWrite
{
void toSwitch(CPlane& plane, int32_t id, bool on)
{
    plane.setSoundVariable(id, on ? kSoundOn : kSoundOff);
}

void toValue(CPlane& plane, int32_t id, double value)
{
    plane.setSoundVariable(id, static_cast<float>(value));
}

float toRandomTrigger(CPlane& plane, int32_t id, int32_t second)
{
    // The mask keeps the low 15 bits of the draw, so the spread stays the same if the generator
    // returns more. A masked draw of 16384 adds about 0.05 to 0.75 and gives 0.80.
    const float value =
        static_cast<float>(std::min(kSoundOn + (stepRand() & kRandomTriggerBits) * kRandomTriggerScale, kSoundVolumeLimit));
    plane.setSoundVariable(id, value);
    // An id of 0 means there is no second variable. When there is one, it receives the same draw,
    // so the two always agree.
    if (second)
        plane.setSoundVariable(second, value);
    return value;
}

float toToggledTrigger(CPlane& plane, uint8_t& toggle, int32_t id, int32_t second)
{
    // The value is chosen before the bit flips. Starting from a clear bit, successive events write
    // 0.8, 0.9, 0.8, so the variable changes at each event even when the events follow one another
    // directly. The caller must keep the bit between events for this to hold.
    const float value = toggle ? kSoundToggledSet : kSoundToggledClear;
    toggle = toggle ? 0 : 1;
    plane.setSoundVariable(id, value);
    if (second)
        plane.setSoundVariable(second, value);
    return value;
}

float muteValue(ESoundVariableKind kind)
{
    return kind == SOUND_VALUE ? 0.0f : kSoundOff;
}

double centreSpeed(const CPhysicsBody& body)
{
    const TVec3f v = body.getPointVelocity(nullptr);
    return Math::length3InDouble(v.data());
}
} // namespace SoundWrite

// Runs one tick's publication. The steps turn the sound state gathered beforehand into variables,
// and those that handle one-time events also clear them, so a second call in the same tick would
// not repeat those events.
void CPlane::prepareSoundArguments(float dt)
{
    // Nothing is heard of an aircraft blown apart and hidden.
    if (m_bHidden)
        return;
    // Without a content type the error is reported and nothing is published. Pending events are
    // not cleared on this path, nor when the aircraft is hidden.
    if (m_iContentType == 0)
    {
        CDebugInfo::errorMessage(PlaneAnimationResult::kNotInitialized, true, true, __LINE__,
                                 SoundFunction::kPrepareSoundArguments, "%s", PlaneNetCopyText::kContentTypeNotInitialized);
        return;
    }
    setEnginesSound();
    // publishAirflow reads the aeroplane without testing it, so the test has to be here. The other
    // steps run without an aeroplane too, and the controls movement makes its own test.
    if (m_pAeroplane)
        publishAirflow(dt);
    publishFlightModel();
    publishGunHandling();
    refreshGunSoundRecords();
    setShootingExternalSound();
    setShootingInternalSound();
    publishControlsAndGear();
    publishGroundAndCanopy();
    publishCockpit(dt);
    publishDamage();
}

// Silences the aircraft in three stages: the recorded levels and events are cleared, the muted
// variables are written from the table, and the sound object is stopped. Were the records left
// alone, the next publication would turn the same sounds on again.
void CPlane::allSoundsMute()
{
    SPlaneSoundState& s = m_SoundState;
    for (SPlaneEngineSound& e : s.engines)
    {
        e.startVolume = e.engineVolume = e.damageVolume = e.detonationVolume = 0;
        e.starterVolume = e.starterStartVolume = e.starterRPM = 0;
        e.stall = e.clutch = SSoundToggledTrigger{};
    }
    for (SEngineRotation& clock : m_aEngineRotation)
        for (SEnginePulseStream& stream : clock.streams)
            stream.event = stream.toggle = 0;
    s.angleOfAttack = s.stall = s.gLoad = s.airBrakesVolume = s.gearAirNoise = 0;
    for (SSirenRecord& siren : m_aSirens)
        siren.normalisedSpeed = 0;
    // The bands go to 0 here and their variables are muted to 0 below. That differs from the 3.0
    // they are created with.
    s.shotTypeBands.fill(0);
    s.gunIndexBands.fill(0);
    s.flapsUpVolume = s.flapsDownVolume = s.airBrakesExtensionVolume = 0;
    s.landingGear.fill(0);
    s.gearUpLock = s.gearDownLock = 0;
    s.bombDoorsClosing = s.bombDoorsOpening = s.bombDoorsClosed = s.bombDoorsOpened = 0;
    s.storeRelease.fill(SSoundToggledTrigger{});
    m_dGroundTrailLevel = m_dGroundKind = m_dGroundSpeed = 0;
    s.wheelRollSpeed = 0;
    s.canopyMoving = 0;
    s.canopyMovingVolume = 0;
    s.canopyOpened = s.canopyClosed = s.canopyDoorOpened = s.canopyDoorClosed = 0;
    s.leverMovement = s.wheelMovement = s.trimmer = 0;
    s.cockpitDevices.fill(0);
    s.instruments.fill(0);
    s.radioAmbient = 0;
    s.radioReceiverVolume = 0;
    s.gearWarningBuzzer = s.gyro = 0;
    // Clearing the hold matters most here: while it is not 0, publishControlsMovement keeps its
    // switch on even with the stick at rest.
    s.controlsMovementHold = s.controlsMovementLevel = 0;
    s.breakUpValue = 0;

    int32_t count = 0;
    const SSoundVariableRow* rows = getSoundVariableRows(count);
    for (int32_t engine = 1; engine <= m_nEngines; ++engine)
    {
        // An engine beyond the third has no ids. Applying the step would land on another variable:
        // engine 4 of the first engine variable, 5022, would come to 5025, which is a volume of
        // engine 1. Such engines are reported one by one and passed over.
        if (engine > kSoundEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, SoundFunction::kAllSoundsMute, "%s",
                                     PlaneText::kAssert);
            continue;
        }
        // Only rows that this engine has are written. For engine 3 the suction trigger is 5056 + 2
        // x 2 = 5060 and gets the off value, while its pulse value 5067 gets 0.
        for (int32_t i = 0; i < count; ++i)
            if (rows[i].step != 0 && rows[i].muted && engine <= rows[i].engines)
                setSoundVariable(SEngineSoundId{rows[i].id, rows[i].step}(engine), SoundWrite::muteValue(rows[i].kind));
    }
    // The aircraft's own variables do not depend on an engine, so they are written once, after the
    // engine loop and even when there are no engines.
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].step == 0 && rows[i].muted)
            setSoundVariable(rows[i].id, SoundWrite::muteValue(rows[i].kind));
    // What already plays stops at once: the variables reach the sound object
    // only at its next sound step, which a destroyed aircraft has no more.
    if (SoundEngine::ISoundObject* sound = getSoundObject())
        sound->stopAll(true);
}
} // namespace SimulationSystem
