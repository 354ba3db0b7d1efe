// The aircraft's sound state collection: each tick of a local aircraft,
// what the physics aeroplane's parts report for the sound, which moving
// cockpit controls sound as a lever or a crank wheel, the air noise of the
// extended gear and open bomb bay, and the gear doors and bulges that the
// aeroplane reports damaged, broken off once each.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneSoundCollectionMessages.h"
#include "aircraft/PlaneSoundCollectionTables.h"
#include "aircraft/SpeedUnits.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Filters.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
using namespace SoundCollection;

namespace
{
// The cockpit devices' events in the order of the state's device triggers
// (read by their index, so that each reading is inlined in the loop).
using Cockpit = Kestrin::CCockpitInstruments;
constexpr Cockpit::EDeviceSound kDeviceSounds[kSoundCockpitDevices] = {
    Cockpit::SOUND_TOGGLE_SWITCH,  Cockpit::SOUND_ROTARY_SWITCH,  Cockpit::SOUND_PUSH_BUTTON,
    Cockpit::SOUND_RELEASE_BUTTON, Cockpit::SOUND_SWITCH_GROUP_1, Cockpit::SOUND_SWITCH_GROUP_2,
    Cockpit::SOUND_SWITCH_GROUP_3, Cockpit::SOUND_FUEL_VALVE_1,   Cockpit::SOUND_FUEL_VALVE_2,
    Cockpit::SOUND_AIR_VALVE_1,    Cockpit::SOUND_AIR_VALVE_2,
};

// A trigger still pending is not taken over again.
void takeOver(uint8_t& trigger, bool event)
{
    if (!trigger && event)
        trigger = 1;
}

void raiseMovement(SPlaneSoundState& state, ESoundMovement movement)
{
    if (movement == SOUND_MOVE_LEVER)
        state.leverMovement = 1;
    else if (movement == SOUND_MOVE_WHEEL)
        state.wheelMovement = 1;
}

// A control moved when its last position is known and it has gone more
// than kControlMove from it; the new position is kept in every case, so
// the first reading never counts as a move.
bool trackControl(double& tracked, double position)
{
    const bool moved = tracked > kControlKnown && std::fabs(position - tracked) > kControlMove;
    tracked = position;
    return moved;
}

// A control that the type's cockpit sounds when moved; one that it does
// not sound is not tracked.
void trackControl(SPlaneSoundState& state, double& tracked, double position, ESoundMovement movement)
{
    if (movement != SOUND_MOVE_NONE && trackControl(tracked, position))
        raiseMovement(state, movement);
}

// The level is n x the gear's position and, for the bomb-bay types, at
// least n x the bay's door position, with n 0 at 180 km/h and 1 370 km/h
// faster.
double calcGearAirNoise(const Kestrin::CAeroplane& aeroplane, const Kestrin::CLandingGear& gear,
                        const SSoundTypeTraits& traits, double bombDoor)
{
    const double* q = aeroplane.getDynamicPressures();
    const double kmh = std::sqrt(std::max(q[1] + q[2], 0.0) / Kestrin::g_AirDensity) * kMsToKmh;
    const double n = Kestrin::CMathematics::limitValue((kmh - kAirNoiseQuietSpeed) / kAirNoiseRange, 0.0, 1.0);
    double level = traits.gearAirNoise ? n * gear.getGearPosition() : 0.0;
    if (traits.bombBayAirNoise)
        level = std::max(level, n * bombDoor);
    return level;
}

void readFlightAndControls(SPlaneSoundState& state, Kestrin::CAeroplane& aeroplane)
{
    state.angleOfAttack = aeroplane.getAoASoundValue();
    state.stall = aeroplane.getStallSoundValue();
    state.gLoad = aeroplane.getGLoadSoundValue();
    if (const Kestrin::CControlSystem* controls = aeroplane.getPointerToControlSystem())
    {
        state.flapsUpVolume = controls->getFlapsUpSoundVolume();
        state.flapsDownVolume = controls->getFlapsDnSoundVolume();
        state.airBrakesExtensionVolume = controls->getAirBrakesUpDnSoundVolume();
        state.airBrakesVolume = controls->getAirBrakesSoundVolume();
        if (controls->isTrimmersSound())
            state.trimmer = 1;
    }
}

void readLandingGear(SPlaneSoundState& state, const Kestrin::CAeroplane& aeroplane, const Kestrin::CLandingGear& gear,
                     const SSoundTypeTraits& traits, double bombDoor)
{
    state.landingGear[0] = gear.m_aSoundValues[0];
    state.landingGear[1] = gear.m_aSoundValues[1];
    takeOver(state.gearUpLock, gear.getGearUpLockSound());
    takeOver(state.gearDownLock, gear.getGearDnLockSound());
    state.gearAirNoise = calcGearAirNoise(aeroplane, gear, traits, bombDoor);
    state.landingGear[2] = gear.m_aSoundValues[2];
    state.landingGear[3] = gear.m_aSoundValues[3];
    state.canopyMovingVolume = aeroplane.getCanopyMovingVolume();
    if (traits.gearLever)
        trackControl(state, state.landingGearControl, gear.getGearControl(), SOUND_MOVE_LEVER);
}

void readCanopy(SPlaneSoundState& state, const Kestrin::CAeroplane& aeroplane)
{
    state.canopyMoving = aeroplane.isCanopyMovingSound() ? 1 : 0;
    takeOver(state.canopyOpened, aeroplane.isCanopyOpenedSound());
    takeOver(state.canopyClosed, aeroplane.isCanopyClosedSound());
    takeOver(state.canopyDoorOpened, aeroplane.isCanopyDoorOpenedSound());
    takeOver(state.canopyDoorClosed, aeroplane.isCanopyDoorClosedSound());
}

void readCockpit(SPlaneSoundState& state, const Kestrin::CCockpitInstruments& cockpit)
{
    for (int32_t d = 0; d < kSoundCockpitDevices; ++d)
        takeOver(state.cockpitDevices[static_cast<size_t>(d)], cockpit.isDeviceSound(kDeviceSounds[d]));
    // Raised earlier in the tick, the flags stay raised.
    if (cockpit.isLeverMovementSound())
        state.leverMovement = 1;
    if (cockpit.isWheelMovementSound())
        state.wheelMovement = 1;
    for (int32_t k = 0; k < kSoundInstrumentFlags; ++k)
        state.instruments[static_cast<size_t>(k)] = cockpit.m_abInstrumentSounds[k];
    state.radioAmbient = cockpit.isRadioAmbientSound() ? 1 : 0;
    state.radioReceiverVolume = cockpit.getRadioReceiverVolume();
    state.gyroRPM = cockpit.getGyroSoundRPM();
    state.gyro = state.gyroRPM > 0 ? 1 : 0;
    state.gearWarningBuzzer = cockpit.getLandingGearBuzzerSound() != 0 ? 1 : 0;
}

// Table 1: the engine's cockpit controls the type sounds when moved.
void trackTableControls(SPlaneSoundState& state, SPlaneEngineSound& sound, Kestrin::CEngine& engine,
                        const SSoundTypeTraits& traits)
{
    const SEngineControlSounds& table = traits.controls;
    auto& controls = sound.controls;
    if (const Kestrin::CCoolingSystem* cooling = engine.getPointerToCoolingSystem())
        trackControl(state, controls[SOUND_CONTROL_RADIATOR], cooling->shutterControl, table.radiator);
    if (const Kestrin::COilSystem* oil = engine.getPointerToOilSystem())
        trackControl(state, controls[SOUND_CONTROL_OIL_SHUTTER], oil->getShutterControl(), table.oilShutter);
    trackControl(state, controls[SOUND_CONTROL_BOOST], engine.getBoostControl(), table.boost);
    trackControl(state, controls[SOUND_CONTROL_INNER_COWL], engine.getInCowlShutterControl(), table.innerCowl);
    trackControl(state, controls[SOUND_CONTROL_OUTER_COWL], engine.getOutCowlShutterControl(), table.outerCowl);
}

void readPropPitchControl(SPlaneSoundState& state, SPlaneEngineSound& sound, Kestrin::CEngine& engine, int32_t type,
                          const SSoundTypeTraits& traits, double dt)
{
    Kestrin::CAirscrew* airscrew = engine.getPointerToAirscrew();
    const Kestrin::CPropPitchControlSystem* pitch = airscrew ? airscrew->getPointerToPropPitchControlSystem() : nullptr;
    if (!pitch)
        return;
    sound.propellerPitch = pitch->getPitch();
    const double position = type == kDirectPitchSwitchType ? (pitch->getPropPitchDirectControlSwitchPosition() + 1) * 0.5
                                                           : pitch->m_dControlPosition;
    double& tracked = sound.controls[SOUND_CONTROL_PROP_PITCH];
    const double previous = tracked;
    if (trackControl(tracked, position))
        raiseMovement(state, traits.propPitch);
    // Its crank wheel turns audibly at slow moves too.
    if (type == kSlowPitchWheelType && previous > kControlKnown &&
        std::fabs(position - previous) > kSlowPitchWheelRate * dt)
        state.wheelMovement = 1;
}

void readPistonEngine(SPlaneSoundState& state, SPlaneEngineSound& sound, Kestrin::CPistonEngine& piston,
                      const SSoundTypeTraits& traits)
{
    sound.manifoldPressure = piston.getManifoldPressure();
    sound.detonationVolume = piston.getEngineDetonationSoundVolume();
    if (traits.mixtureLever)
        trackControl(state, sound.controls[SOUND_CONTROL_MIXTURE], piston.getMixtureControl(), SOUND_MOVE_LEVER);
    if (traits.superchargerSwitch)
        if (const Kestrin::CSupercharger* supercharger = piston.getPointerToSupercharger())
            takeOver(state.cockpitDevices[SOUND_DEVICE_SWITCH_GROUP_3], supercharger->isGearSpeedSwitchSound());
    if (traits.altitudeThrottleLever)
        trackControl(state, sound.controls[SOUND_CONTROL_ALTITUDE_THROTTLE], piston.getAltitudeThrottle(),
                     SOUND_MOVE_LEVER);
}
} // namespace

void CPlane::breakOffDamagedDoorsAndBulges(SPlaneSoundState& state, const Kestrin::CAeroplane& aeroplane)
{
    for (int32_t g = 0; g < kSoundGears; ++g)
        for (int32_t d = 0; d < kSoundGearDoors; ++d)
        {
            uint8_t& done = state.gearDoorDone[static_cast<size_t>(g * kSoundGearDoors + d)];
            if (!done && aeroplane.getGearDoorDamage(g, d))
            {
                done = 1;
                accessDoorDamage(kGearDoorArgument + kDoorArgumentStride * g + d, 1.0);
            }
        }
    for (int32_t b = 0; b < kSoundBulges; ++b)
    {
        uint8_t& done = state.bulgeDone[static_cast<size_t>(b)];
        if (!done && aeroplane.getBulgingPartsDamage(b))
        {
            done = 1;
            accessDoorDamage(kBulgeArgument + kDoorArgumentStride * b, 1.0);
        }
    }
}

void CPlane::setSound(double dt)
{
    SPlaneSoundState& state = m_SoundState;
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();

    // The break-up sound: read once a poll period; a value kept waits a
    // period for the next reading, none is read again next tick.
    state.breakUpTimer += dt;
    if (aeroplane && state.breakUpTimer > state.breakUpPeriod)
    {
        state.breakUpValue = aeroplane->getBreakUpSoundValue();
        if (state.breakUpValue > kBreakUpKept)
            state.breakUpTimer = 0;
        else
            state.breakUpValue = 0;
    }

    // The bomb bay: an event the state still holds stays in the doors' record.
    state.bombDoorsClosing = m_BombDoor.isClosing() ? 1 : 0;
    state.bombDoorsOpening = m_BombDoor.isOpening() ? 1 : 0;
    if (!state.bombDoorsClosed && m_BombDoor.takeClosedEvent())
        state.bombDoorsClosed = 1;
    if (!state.bombDoorsOpened && m_BombDoor.takeOpenedEvent())
        state.bombDoorsOpened = 1;

    const int32_t type = m_planeType;
    const SSoundTypeTraits& traits = getSoundTypeTraits(type);
    state.leverMovement = state.trimmer = state.wheelMovement = 0;
    if (aeroplane)
    {
        readFlightAndControls(state, *aeroplane);
        if (const Kestrin::CLandingGear* gear = aeroplane->getPointerToLandingGear())
            readLandingGear(state, *aeroplane, *gear, traits, m_BombDoor.getPhase());
        if (aeroplane->hasDamagedDoorsOrBulges())
            breakOffDamagedDoorsAndBulges(state, *aeroplane);
        readCanopy(state, *aeroplane);
        if (const Kestrin::CCockpitInstruments* cockpit = aeroplane->getPointerToCockpitInstruments())
            readCockpit(state, *cockpit);
    }

    const bool tabled = type >= kFirstType && type <= kLastType && !(type >= kFirstUntabledType && type <= kLastUntabledType);
    Kestrin::CControlSystem* controls = aeroplane ? aeroplane->getPointerToControlSystem() : nullptr;
    for (int32_t i = 0; i < std::min(m_nEngines, kMaxPlaneEngines); ++i)
    {
        Kestrin::CEngine* engine = aeroplane ? aeroplane->getPointerToEngine(i) : nullptr;
        if (!engine)
            continue;
        SPlaneEngineSound& sound = state.engines[static_cast<size_t>(i)];
        sound.state = static_cast<uint8_t>(engine->getState());
        sound.startVolume = engine->getEngineStartSoundVolume();
        sound.engineVolume = engine->getEngineSoundVolume();
        sound.rpm = engine->getRPM(1);
        sound.load = engine->getEngineLoadSound();
        sound.damageVolume = engine->getEngineDamageSoundVolume();
        if (type == kIgnitionModeType)
            if (const auto* first = Kestrin::asPistonEngine(aeroplane->getPointerToEngine(0)))
                sound.ignitionMode = first->getIgnitionMode();
        if (const auto* jet = Kestrin::asTurboJetEngine(engine))
        {
            // The engine animation replicates the period.
            sound.stallPeriod = jet->getTurboJetEngineStallPeriod();
            if (jet->isTurboJetEngineStallSound())
                sound.stall.event = 1;
        }
        trackControl(state, sound.controls[SOUND_CONTROL_THROTTLE], engine->getThrottle(), SOUND_MOVE_LEVER);
        if (const Kestrin::CStarter* starter = engine->getPointerToStarter())
        {
            sound.starterVolume = starter->getStarterSoundVolume();
            sound.starterStartVolume = starter->getStarterStartSoundVolume();
            sound.starterRPM = starter->getStarterRPM();
            takeOver(sound.clutch.event, starter->isStarterClutchSound());
        }
        if (tabled)
            trackTableControls(state, sound, *engine, traits);
        else
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, SoundFunction::kSetSound, "%s",
                                     PlaneText::kAssert);
        if (controls && controls->isAdjustableStabilizerControlSound())
            raiseMovement(state, traits.stabilizer);
        readPropPitchControl(state, sound, *engine, type, traits, dt);
        if (auto* piston = Kestrin::asPistonEngine(engine))
            readPistonEngine(state, sound, *piston, traits);
    }
}
} // namespace SimulationSystem
