// The airframe's and the cockpit's sound variables: airflow, flight model,
// sirens, control surfaces, landing gear, bomb bay and stores, ground roll,
// canopy, the cockpit's controls, devices and instruments, break-up and
// the fuel fire.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneSoundMessages.h"
#include "aircraft/PlaneSoundVariables.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/PipelineSystem.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// The air density (kg/m^3) the airflow speeds are taken at.
constexpr double kAirflowDensity = 1.225;
// The smoothed airflow follows within about 0.1 s.
constexpr double kAirflowRate = 10;
constexpr double kAirflowHeard = 1;      // m/s
constexpr double kAirflowLimit = 199.999; // m/s
constexpr double kSirenHeard = 0.02;
constexpr double kGroundRollLimit = 60; // m/s
constexpr double kWheelRollLimit = 30;  // m/s
constexpr double kFuelFireLimit = 1;
constexpr double kFuelFireSpeedLow = 0.1, kFuelFireSpeedHigh = 60; // m/s
// Controls movement: the stick and pedals' speed (signal units a second)
// above 1 is heard, fully at 16; it holds 0.3 s at least at 0.1.
constexpr double kControlsQuietSpeed = 1;
constexpr double kControlsSpeedScale = 0.06666666666666667;
constexpr double kControlsHold = 0.3; // s
constexpr double kControlsLeastLevel = 0.1;
// The toggle switch's trigger: 0.75 and a spread over the randomizer's draw.
constexpr double kToggleSwitchSpread = 4.166666666666667;

// The value must have the id just above its switch. When the switch is off the value is not
// written and keeps what it last held.
void toSwitchWithValue(CPlane& body, int32_t id, bool on, double value)
{
    SoundWrite::toSwitch(body, id, on);
    if (on)
        SoundWrite::toValue(body, id + 1, value);
}

// A pending trigger is written as a random trigger (to a second id too) and cleared.
void publishRandom(CPlane& body, uint8_t& event, int32_t id, int32_t second = 0)
{
    // The event is cleared before the write, so it sounds once. If it was raised several times
    // since the last publication, that still makes one trigger.
    if (!event)
        return;
    event = 0;
    SoundWrite::toRandomTrigger(body, id, second);
}

// Solves dynamic pressure = density x speed squared / 2 for the speed. A pressure of 245 gives 490
// / 1.225 = 400, so 20 m/s. Negative pressure counts as 0, which keeps the root defined.
double airflowSpeed(double pressure)
{
    return std::sqrt(std::max(2 * pressure, 0.0) / kAirflowDensity);
}
} // namespace

void CPlane::publishAirflow(double dt)
{
    SPlaneSoundState& s = m_SoundState;
    const double* q = m_pAeroplane->getDynamicPressures();
    // Adding the first pressure to the mean of the other two takes the place of doubling a single
    // pressure, so the formula has no factor of 2. With all three at 245 the sum is 490 and the
    // speed is again 20 m/s.
    const double target = std::sqrt(std::max(q[0] + (q[1] + q[2]) / 2, 0.0) / kAirflowDensity);
    // With a dt of 0.02 s a fifth of the gap closes: from 10 towards 20 the speed becomes 12. The
    // share is held to 1, so a step of 0.1 s or longer lands on the target instead of overshooting
    // it.
    s.airflowSpeed += (target - s.airflowSpeed) * std::min(kAirflowRate * dt, 1.0);
    const double v = std::min(s.airflowSpeed, kAirflowLimit);
    // The smoothing above runs whether or not a player is present, so the speed is already current
    // when one arrives. Only the switch depends on the player.
    const bool heard = s.airflowSpeed >= kAirflowHeard && isPlayerPresent();
    toSwitchWithValue(*this, SOUND_AIRFLOW, heard, v);
    const CBot* pilot = getCrewMember();
    // The seat's airflow needs everything the aircraft's does, and also a crew member flagged as
    // having the local player's input.
    const bool seat = heard && pilot && (pilot->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT);
    toSwitchWithValue(*this, SOUND_AIRFLOW_SEAT, seat, v);
    // The tips use their own pressures without smoothing and without asking for a player. Their
    // speeds lie two ids above their switches, not one, so the helper for a switch with a value
    // does not fit here.
    for (int32_t tip = 0; tip < 2; ++tip)
    {
        const double a = airflowSpeed(q[1 + tip]);
        SoundWrite::toSwitch(*this, SOUND_AIRFLOW_1 + tip, a >= kAirflowHeard);
        if (a >= kAirflowHeard)
            SoundWrite::toValue(*this, SOUND_AIRFLOW_1_SPEED + tip, std::min(a, kAirflowLimit));
    }
}

void CPlane::publishFlightModel()
{
    const SPlaneSoundState& s = m_SoundState;
    toSwitchWithValue(*this, SOUND_ANGLE_OF_ATTACK, s.angleOfAttack > kSoundThreshold, s.angleOfAttack);
    // Stall and load factor share one switch. Either of them turns it on, and then both values are
    // written, so the quieter one does not keep an old level. A stall of 0.4 with no load gives 0
    // at 5337 and 0.4 at 5338.
    const bool buffet = s.stall > kSoundThreshold || s.gLoad > kSoundThreshold;
    toSwitchWithValue(*this, SOUND_STALL_G_LOAD, buffet, s.gLoad);
    if (buffet)
        SoundWrite::toValue(*this, SOUND_STALL_VALUE, s.stall);
    toSwitchWithValue(*this, SOUND_AIR_BRAKES, s.airBrakesVolume > kSoundThreshold, s.airBrakesVolume);
    const bool noise = s.gearAirNoise > kSoundThreshold;
    // This switch has its own on value, so it is written directly instead of through toSwitch.
    setSoundVariable(SOUND_GEAR_AIR_NOISE, noise ? kSoundGearNoiseOn : kSoundOff);
    if (noise)
        SoundWrite::toValue(*this, SOUND_GEAR_AIR_NOISE_LEVEL, s.gearAirNoise);
    publishSirens();
}

void CPlane::publishSirens()
{
    for (int32_t k = 0; k < 2; ++k)
    {
        const double speed = getSiren(k).normalisedSpeed;
        // Each siren takes two ids, so the second one's switch is 5347 and its speed 5348.
        toSwitchWithValue(*this, SOUND_SIREN_1 + 2 * k, speed > kSirenHeard, speed);
    }
}

void CPlane::publishControlsAndGear()
{
    SPlaneSoundState& s = m_SoundState;
    SoundWrite::toSwitch(*this, SOUND_AIR_BRAKES_EXTENSION, s.airBrakesExtensionVolume > kSoundThreshold);
    SoundWrite::toSwitch(*this, SOUND_FLAPS_UP, s.flapsUpVolume > kSoundThreshold);
    SoundWrite::toSwitch(*this, SOUND_FLAPS_DOWN, s.flapsDownVolume > kSoundThreshold);
    SoundWrite::toSwitch(*this, SOUND_LANDING_GEAR_1, s.landingGear[0] > kSoundThreshold);
    SoundWrite::toSwitch(*this, SOUND_LANDING_GEAR_2, s.landingGear[1] > kSoundThreshold);
    // The locks are moments, not states: each is published once and cleared, while the switches
    // around them are written again at every publication.
    publishRandom(*this, s.gearUpLock, SOUND_GEAR_UP_LOCK);
    publishRandom(*this, s.gearDownLock, SOUND_GEAR_DOWN_LOCK);
    SoundWrite::toSwitch(*this, SOUND_BOMB_DOORS_CLOSING, s.bombDoorsClosing != 0);
    SoundWrite::toSwitch(*this, SOUND_BOMB_DOORS_OPENING, s.bombDoorsOpening != 0);
    publishRandom(*this, s.bombDoorsClosed, SOUND_BOMB_DOORS_CLOSED);
    publishRandom(*this, s.bombDoorsOpened, SOUND_BOMB_DOORS_OPENED);
    for (int32_t type = 0; type < kSoundReleaseTypes; ++type)
    {
        SSoundToggledTrigger& release = s.storeRelease[static_cast<size_t>(type)];
        if (!release.event)
            continue;
        // Only the event is cleared. The toggle bit stays, so the next release of this type writes
        // the other of the two values.
        release.event = 0;
        SoundWrite::toToggledTrigger(*this, release.toggle, SOUND_STORE_RELEASE + type);
    }
}

void CPlane::publishGroundAndCanopy()
{
    SPlaneSoundState& s = m_SoundState;
    const bool rolling = getGroundTrailLevel() > kSoundThreshold;
    toSwitchWithValue(*this, SOUND_GROUND_ROLL, rolling, std::min(getGroundSpeed(), kGroundRollLimit));
    if (rolling)
        SoundWrite::toValue(*this, SOUND_GROUND_KIND, getGroundKind());
    // The limit is stored back into the state, unlike the ground roll's, which applies only to the
    // published speed.
    s.wheelRollSpeed = std::min(s.wheelRollSpeed, kWheelRollLimit);
    const bool wheels = s.wheelRollSpeed > kSoundThreshold;
    toSwitchWithValue(*this, SOUND_WHEEL_ROLLING, wheels, s.wheelRollSpeed);
    if (wheels)
        SoundWrite::toValue(*this, SOUND_WHEEL_ROLLING_VALUE, 1.0);
    // Legs 3 and 4 publish their level beside the switch. Legs 1 and 2, in publishControlsAndGear,
    // have a switch only.
    toSwitchWithValue(*this, SOUND_LANDING_GEAR_3, s.landingGear[2] > kSoundThreshold, s.landingGear[2]);
    toSwitchWithValue(*this, SOUND_LANDING_GEAR_4, s.landingGear[3] > kSoundThreshold, s.landingGear[3]);
    toSwitchWithValue(*this, SOUND_CANOPY_MOVING, s.canopyMoving != 0, s.canopyMovingVolume);
    // The common canopy id and the opened or closed one receive the same random value from a
    // single draw.
    publishRandom(*this, s.canopyOpened, SOUND_CANOPY, SOUND_CANOPY_OPENED);
    publishRandom(*this, s.canopyClosed, SOUND_CANOPY, SOUND_CANOPY_CLOSED);
    publishRandom(*this, s.canopyDoorOpened, SOUND_CANOPY_DOOR, SOUND_CANOPY_DOOR_OPENED);
    publishRandom(*this, s.canopyDoorClosed, SOUND_CANOPY_DOOR, SOUND_CANOPY_DOOR_CLOSED);
}

void CPlane::publishControlsMovement(double dt)
{
    SPlaneSoundState& s = m_SoundState;
    const Kestrin::CControlSystem* controls = m_pAeroplane ? m_pAeroplane->getPointerToControlSystem() : nullptr;
    // The player's absence ends the sound at once. A missing control system only stops it from
    // being renewed, and a hold already running still counts down.
    if (!isPlayerPresent())
        s.controlsMovementHold = 0;
    else if (controls)
    {
        const double m = std::max({std::fabs(controls->getStickRollSpeed()), std::fabs(controls->getStickPitchSpeed()),
                                   std::fabs(controls->getPedalsSpeed())});
        // The fastest of the three controls decides. A speed of 4 gives (4 - 1) / 15 = 0.2, and a
        // speed of 1 or less gives nothing above 0, so the hold is not renewed.
        const double c = std::min((m - kControlsQuietSpeed) * kControlsSpeedScale, 1.0);
        if (c > 0)
        {
            s.controlsMovementHold = kControlsHold;
            // A speed of 1.3 would give only 0.02, so it is raised to 0.1. The level then stays as
            // it is through the hold and does not fade.
            s.controlsMovementLevel = std::max(c, kControlsLeastLevel);
        }
    }
    if (s.controlsMovementHold != 0)
    {
        // Stopping at exactly 0 is what lets the test above end the hold. The tick that uses up
        // the hold still publishes the switch as on, and the next one turns it off.
        s.controlsMovementHold = std::max(s.controlsMovementHold - dt, 0.0);
        toSwitchWithValue(*this, SOUND_CONTROLS_MOVEMENT, true, s.controlsMovementLevel);
    }
    else
    {
        s.controlsMovementLevel = 0;
        SoundWrite::toSwitch(*this, SOUND_CONTROLS_MOVEMENT, false);
    }
}

void CPlane::publishCockpit(double dt)
{
    SPlaneSoundState& s = m_SoundState;
    publishControlsMovement(dt);
    SoundWrite::toSwitch(*this, SOUND_LEVER_MOVEMENT, s.leverMovement != 0);
    SoundWrite::toSwitch(*this, SOUND_WHEEL_MOVEMENT, s.wheelMovement != 0);
    SoundWrite::toSwitch(*this, SOUND_TRIMMER, s.trimmer != 0);
    // The toggle switch's click spreads over the physics engine's draw; like
    // every trigger it stays at most 0.999.
    if (uint8_t& toggle = s.cockpitDevices[SOUND_DEVICE_TOGGLE_SWITCH]; toggle)
    {
        toggle = 0;
        // A draw of 0.024 adds 0.1 and gives 0.85. Draws above about 0.06 would pass the limit and
        // are cut to it.
        const double r = kSoundOn + kToggleSwitchSpread * Kestrin::CRandomizer::instance().getRandom();
        SoundWrite::toValue(*this, SOUND_TOGGLE_SWITCH, std::min(r, kSoundVolumeLimit));
    }
    // Starts after the toggle switch, which was handled above. Device numbers must follow the
    // order of the ids from 5285, because the id is found by adding them. Air valve 2 is the
    // exception, as its id leaves a gap.
    for (int32_t device = SOUND_DEVICE_ROTARY_SWITCH; device < kSoundCockpitDevices; ++device)
        publishRandom(*this, s.cockpitDevices[static_cast<size_t>(device)],
                      device == SOUND_DEVICE_AIR_VALVE_2 ? SOUND_AIR_VALVE_2 : SOUND_TOGGLE_SWITCH + device);
    for (int32_t k = 0; k < kSoundInstrumentFlags; ++k)
        SoundWrite::toSwitch(*this, SOUND_INSTRUMENT_1 + k, s.instruments[static_cast<size_t>(k)] != 0);
    SoundWrite::toSwitch(*this, SOUND_RADIO_AMBIENT, s.radioAmbient != 0);
    const double radio = std::min(s.radioReceiverVolume, 1.0);
    // The receiver's volume is written for every aircraft at each publication, while the mission's
    // indicator is set only by one with a player present and an owner.
    SoundWrite::toValue(*this, SOUND_RADIO_VOLUME, radio);
    // The mission's radio follows the receiver the player listens to.
    if (isPlayerPresent() && getOwner())
        getOwner()->setMissionIndicator5004(static_cast<float>(radio));
    toSwitchWithValue(*this, SOUND_GYRO, s.gyro != 0, s.gyroRPM);
    // The buzzer has no switch of its own, so the 0 has to be written as well for it to fall
    // silent.
    SoundWrite::toValue(*this, SOUND_GEAR_BUZZER, s.gearWarningBuzzer ? 1.0 : 0.0);
}

void CPlane::publishDamage()
{
    SPlaneSoundState& s = m_SoundState;
    // The value serves as both event and level. Clearing it after the write makes the break-up
    // sound once, and a value at or below the threshold is left in place unpublished.
    if (s.breakUpValue > kSoundThreshold)
    {
        SoundWrite::toRandomTrigger(*this, SOUND_BREAK_UP);
        SoundWrite::toValue(*this, SOUND_BREAK_UP_VALUE, std::min(s.breakUpValue, kSoundVolumeLimit));
        s.breakUpValue = 0;
    }
    const bool fire = isTankFire();
    SoundWrite::toSwitch(*this, SOUND_FUEL_FIRE, fire);
    if (fire)
    {
        // Level and speed are written only while a tank burns. The speed is held between 0.1 and
        // 60, so an aircraft at rest still publishes 0.1 and not 0.
        SoundWrite::toValue(*this, SOUND_FUEL_FIRE_LEVEL, getFuelFireTotal());
        SoundWrite::toValue(*this, SOUND_FUEL_FIRE_SPEED,
                            std::clamp(SoundWrite::centreSpeed(*this), kFuelFireSpeedLow, kFuelFireSpeedHigh));
    }
}

// Adds up the fires of whichever fuel system the aircraft has, and gives 0 when none is found. The
// loop over the effects uses the pipeline untested, so a successful search without a classic
// system must have set it.
double CPlane::getFuelFireTotal() const
{
    Kestrin::CFuelSystem* classic = nullptr;
    Kestrin::CPipelineSystem* pipeline = nullptr;
    if (!findFuelSystem(SoundFunction::kPrepareSoundArguments, classic, pipeline))
        return 0;
    double total = 0;
    if (classic)
        for (const SClassicFuelTank& tank : m_aFuelTanks)
            total += tank.fireLevel;
    else
        for (const auto& [argument, effect] : pipeline->getVFX())
            if (effect.m_iKind == kFuelEffectFire)
                total += effect.m_dIntensity;
    // Several fires together can pass the limit: 0.5, 0.4 and 0.3 make 1.2, which is returned as
    // 1.
    return std::min(total, kFuelFireLimit);
}
} // namespace SimulationSystem
