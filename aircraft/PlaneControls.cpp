// The aircraft's controls step: the numbered controls of whoever drives the
// pilot (the player's input controller or an AI controller) into the
// physics engine's pilot, once per tick.
#include "aircraft/Plane.h"

#include "aircraft/PlaneControls.h"
#include "aircraft/PlaneMessages.h"

#include "objects/Bot.h"
#include "objects/ExactCast.h"

#include "characters/BotCharacter.h"
#include "characters/BotPhysiology.h"

#include "platform/core/ChangedStore.h"
#include "platform/core/LimitedInt.h"
#include "platform/input/ResponseCurve.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Pilot.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CControlSystem;
using Kestrin::CDebugInfo;

namespace
{
// The first seconds of a human's flight leave the stick as the pilot holds it.
constexpr double kStickHoldTime = 3.0;
// Aircraft type 4 has no air brakes while this weapon-mode bit is on.
constexpr int32_t kNoAirBrakesType = 4;
constexpr uint32_t kNoAirBrakesMode = 0x20;
// The throttle movement time is at least this.
constexpr double kMinThrottleMovement = 2.0;
// Axis slots run from 0 to this number: slot 0 stands for the common lever of all engines, slots 1
// to 4 for the engines themselves.
constexpr int32_t kMaxAxisEngines = 4;
// Types whose adjustable stabilizer the AI positions by signal, or drives by command.
constexpr int32_t kStabilizerBySignal[] = {2, 6, 14, 18, 23, 34, 35, 43, 46, 47, 53, 55, 66, 74, 79, 81};
constexpr int32_t kStabilizerByCommand[] = {9, 24, 37, 56, 68};
// Compared with the distance between the stabilizer's default and present positions; at or below
// it the AI sends a stop command.
constexpr double kStabilizerDeadBand = 0.01;
// Types whose propeller pitch axes move slowly.
constexpr int32_t kSlowPropPitchTypes[] = {3, 5, 7, 17, 20, 27, 32};
constexpr double kSlowPropPitchTime = 15.0;
constexpr double kSlowPropPitchSecond = 0.5;
constexpr double kCanopyAirAlarm = 1.0;

// The array length is deduced, so the type tables above can grow or shrink without a size being
// kept beside them.
template <size_t N>
bool isOneOf(int32_t type, const int32_t (&types)[N])
{
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// A neutral code gives 0, which is how letting a button go reaches the pilot as a stop. Callers
// skip a zero code, so in ticks without an edge nothing is sent and the last command stands.
int8_t switchCommand(int32_t code, int8_t first, int8_t second)
{
    return code == kSwitchFirst ? first : (code == kSwitchSecond ? second : 0);
}
} // namespace

// Turns the edges of two opposing buttons into one switch code. A button that is merely held gives
// no edge, so a code appears in the tick of a press or release. Pressing the first button gives
// a=1, b=0 and kSwitchFirst; letting it go gives a=2, b=0 and kSwitchNeutral, even while the
// second is still held.
int32_t threePositionSwitchCode(uint8_t first, uint8_t second)
{
    auto edge = [](uint8_t state) { return isNewlyPressed(state) ? 1 : (isNewlyReleased(state) ? 2 : 0); };
    const int32_t a = edge(first), b = edge(second);
    // Equal edges cancel out: both buttons pressed in the same tick, or both released, mean
    // neutral, while no edge on either means no order at all.
    if (a == b)
        return a == 0 ? kSwitchNone : kSwitchNeutral;
    // A press outweighs a release in the same tick: changing over from the second button to the
    // first gives a=1, b=2 and selects the first position without a neutral in between.
    if (a == 1)
        return kSwitchFirst;
    if (b == 1)
        return kSwitchSecond;
    return kSwitchNeutral;
}

// An absent control, or one that is not a button, reads as state 0. A response curve, where there
// is one, is applied to the raw state before the callers look for press and release edges in it.
uint8_t CPlane::getInputControlState(int32_t control)
{
    const inputinterface::ButtonValue* button = inputinterface::asButton(getControlValue(control));
    if (!button)
        return 0;
    const auto raw = static_cast<uint8_t>(button->getValue());
    if (const inputinterface::CResponseCurve* curve = button->getCurve())
        return static_cast<uint8_t>(core::limitedInt<int32_t>(curve->evaluate(static_cast<float>(raw))));
    return raw;
}

// An absent control reads like an axis resting at 0, so callers can't tell the two apart.
double CPlane::getInputControlValue(int32_t control)
{
    const inputinterface::AxisValue* axis = inputinterface::asAxis(getControlValue(control));
    return axis ? axis->getCurvedValue() : 0.0;
}

int32_t CPlane::getThreePositionSwitchState(int32_t first, int32_t second)
{
    return threePositionSwitchCode(getInputControlState(first), getInputControlState(second));
}

// Unlike setInputControlValue, this accepts a control of either kind; an absent one is ignored.
void CPlane::setInputAxisMovementTime(int32_t control, double time, double second, double third)
{
    if (inputinterface::IControlValue* value = getControlValue(control))
        value->setMovementTime(time, second, third);
}

// Moves the input axis itself, so that a later getInputControlValue starts from the new position.
// It keeps axis and aircraft together when something other than the axis has moved a surface.
void CPlane::setInputControlValue(int32_t control, double value)
{
    if (inputinterface::AxisValue* axis = inputinterface::asAxis(getControlValue(control)))
        axis->setValue(value);
}

void CPlane::updateControls(double dt)
{
    Kestrin::CPilot* pilot = m_pPilot.get();
    if (!pilot || m_controlMode == 0)
    {
        controlsReset();
        return;
    }
    // The crew member's loss of consciousness is handed over before isLOC is asked, so this tick's
    // value already decides whether the controls are let go.
    if (const CBot* crew = getCrewMember())
    {
        // A person with a physiology (every crew person of the characters)
        // passes on how far it has lost consciousness.
        if (const auto* physiology = castExpecting<const CBotPhysiology, const CBotCharacter>(crew))
            pilot->setLossOfConsciousness(physiology->getConsciousnessLoss());
        if (pilot->isLOC())
        {
            controlsReset();
            return;
        }
    }
    // Must come before the steps that read the axes, so that changed movement times are in place
    // when the levers are evaluated.
    checkInputAxesSettings();
    flightControl(dt);
    multiEnginesControl(dt);
    landingGearControl();
    canopyControl();
    lightsControl();
    if (m_bPlayerAboard)
        cockpitToggles();
    gunsMove();
    bombsControl();
    rocketsControl();
    replayToggle(getInputControlState(PlaneControl::kAttackSiren), [pilot] { pilot->switchAttackSirenCommand(); });
    fuelSystemControl();
    replayToggle(getInputControlState(PlaneControl::kToggleRefuel), [this] { m_bRefuelRequest = !m_bRefuelRequest; });
    replayToggle(getInputControlState(PlaneControl::kToggleRearm), [this] { m_bRearmRequest = !m_bRearmRequest; });
    gunnerOrdersControl();
    FOR_TEST_switchDMAnimationTestMode();
}

// Uses the pilot without a test; updateControls has already returned when there is none.
void CPlane::canopyControl()
{
    Kestrin::CPilot& pilot = *m_pPilot;
    // The command is a toggle, so an AI sends it just while the canopy is not yet commanded open.
    // Without that condition the alarm would switch the canopy back and forth on successive ticks.
    if (m_controlMode == 1 && m_dCockpitAirAlarm == kCanopyAirAlarm && m_pAeroplane &&
        !m_pAeroplane->getPointerToControlSystem()->getOpenCanopyCommand())
        pilot.switchCanopyCommand();
    else
        replayToggle(getInputControlState(PlaneControl::kCanopyOpenClose), [&pilot] { pilot.switchCanopyCommand(); });
    // Ejecting also throws off the canopy. Either request is ignored while a repair stage is
    // running.
    const bool remove = isNewlyPressed(getInputControlState(PlaneControl::kCanopyRemove)) ||
                        isNewlyPressed(getInputControlState(PlaneControl::kEject));
    if (remove && m_iRepairStage == 0)
        pilot.removeCanopyCommand();
}

void CPlane::cockpitToggles()
{
    Kestrin::CPilot& pilot = *m_pPilot;
    replayToggle(getInputControlState(PlaneControl::kRadioChannel), [&pilot] { pilot.switchRadioChannelCommand(); });
    if (const int32_t code =
            getThreePositionSwitchState(PlaneControl::kRadioVolumeDecrease, PlaneControl::kRadioVolumeIncrease))
        pilot.setRadioReceiverVolumeCommand(switchCommand(code, -1, 1));
    altimeterControl();
}

void CPlane::altimeterControl()
{
    Kestrin::CPilot& pilot = *m_pPilot;
    replayToggle(getInputControlState(PlaneControl::kAltimeterReference), [this] { setAltimeterToNearestAirfield(); });
    if (const int32_t code = getThreePositionSwitchState(PlaneControl::kContactAltitudeDecrease,
                                                         PlaneControl::kContactAltitudeIncrease))
        pilot.setContactAltitude(switchCommand(code, -1, 1));
}

void CPlane::flightControl(double dt)
{
    Kestrin::CPilot* pilot = m_pPilot.get();
    if (!pilot)
        return;
    using namespace PlaneControl;
    replayToggle(getInputControlState(kAutoLevelFlight),
                 [pilot] { pilot->setFlag(17, pilot->getFlag(17) ? 0 : 1); });
    // Letting go of either button orders straight flight; a tick without an edge leaves the
    // present turn order alone.
    switch (getThreePositionSwitchState(kAutoLevelFlightLeft, kAutoLevelFlightRight))
    {
    case kSwitchNeutral: pilot->ahead(); break;
    case kSwitchFirst: pilot->turnLeft(); break;
    case kSwitchSecond: pilot->turnRight(); break;
    default: break;
    }
    replayButton(getInputControlState(kDiveSystem), [pilot] { pilot->diveSystemCommand(true); },
                 [pilot] { pilot->diveSystemCommand(false); });
    if (!(m_planeType == kNoAirBrakesType && (m_uWeaponMode & kNoAirBrakesMode)))
        replayToggle(getInputControlState(kAirBrakes), [pilot] { pilot->switchAirBrakesCommand(); });
    // When the direction is commanded from elsewhere, the stick, trimmer and stabilizer steps
    // below are all skipped for this tick.
    if (commandedDirectionControl())
        return;

    if (!(m_bPlayerAboard && m_age <= kStickHoldTime))
    {
        // After a reset by the pilot the flow turns round: the pilot's signal is written to the
        // axis, so the next ordinary read does not throw the old stick position back at it. Pitch
        // and roll have opposite signs on the two sides: an axis at 0.3 is a signal of -0.3, and
        // that signal goes back as 0.3.
        if (pilot->isYawControlReSet())
            setInputControlValue(kYaw, pilot->getYawSignal());
        else
            pilot->setYawSignal(getInputControlValue(kYaw));
        if (pilot->isPitchControlReSet())
            setInputControlValue(kPitch, -pilot->getPitchSignal());
        else
            pilot->setPitchSignal(-getInputControlValue(kPitch));
        if (pilot->isRollControlReSet())
            setInputControlValue(kRoll, -pilot->getRollSignal());
        else
            pilot->setRollSignal(-getInputControlValue(kRoll));
    }
    // The yaw signal was already sent above, so the centred axis reaches the pilot at the next
    // tick that reads it.
    if (isNewlyPressed(getInputControlState(kYawReset)))
        setInputControlValue(kYaw, 0.0);
    (void)dt; // the force feedback of the player's stick comes with the cockpit's effects
    // Has to precede the three trimmer reads: a trimmer that is being reset first moves its axis,
    // otherwise the old axis position would be sent and undo the reset.
    checkReSetTrimmersControl(false);
    pilot->setYawTrimmerSignal(getInputControlValue(kYawTrim));
    pilot->setPitchTrimmerSignal(-getInputControlValue(kPitchTrim));
    pilot->setRollTrimmerSignal(-getInputControlValue(kRollTrim));
    if (isNewlyPressed(getInputControlState(kTrimsReset)))
        pilot->trimmersResetCommand();
    if (const int32_t code = getThreePositionSwitchState(kYawTrimLeft, kYawTrimRight))
        pilot->setYawTrimmerCommand(switchCommand(code, -1, 1));
    if (const int32_t code = getThreePositionSwitchState(kPitchTrimUp, kPitchTrimDown))
        pilot->setPitchTrimmerCommand(switchCommand(code, -1, 1));
    // Roll runs the other way from yaw: left is 1 and right is -1.
    if (const int32_t code = getThreePositionSwitchState(kRollTrimLeft, kRollTrimRight))
        pilot->setRollTrimmerCommand(switchCommand(code, 1, -1));
    adjustableStabilizerControl();
}

// Copies trimmer positions back to the input axes and the pilot. With force it takes each trimmer
// that works as an axis, without it just those with a reset command pending.
void CPlane::checkReSetTrimmersControl(bool force)
{
    CControlSystem* controls = m_pAeroplane ? m_pAeroplane->getPointerToControlSystem() : nullptr;
    if (!controls)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kCheckReSetTrimmers,
                                 PlaneText::kNoControlSystem, getModelName().c_str());
        return;
    }
    // The sign matches the one flightControl applies when reading. A pitch trimmer at 0.2 puts its
    // axis at -0.2, which flightControl negates again, so the position stays put.
    const struct
    {
        CControlSystem::CONTROL_CHANEL channel;
        int32_t control;
        double sign;
    } trimmers[] = {{CControlSystem::CHANNEL_YAW, PlaneControl::kYawTrim, 1.0},
                    {CControlSystem::CHANNEL_PITCH, PlaneControl::kPitchTrim, -1.0},
                    {CControlSystem::CHANNEL_ROLL, PlaneControl::kRollTrim, -1.0}};
    for (const auto& t : trimmers)
    {
        if (!controls->isTrimmerAsAxis(t.channel) || !(force || controls->isTrimmerResetCommand(t.channel)))
            continue;
        const double p = controls->getTrimmerNormalizedPosition(t.channel);
        setInputControlValue(t.control, t.sign * p);
        if (!m_pPilot)
            continue;
        if (t.channel == CControlSystem::CHANNEL_YAW)
            m_pPilot->setYawTrimmerSignal(p);
        else if (t.channel == CControlSystem::CHANNEL_PITCH)
            m_pPilot->setPitchTrimmerSignal(p);
        else
            m_pPilot->setRollTrimmerSignal(p);
    }
}

// In control mode 2 the axis and the two buttons drive the stabilizer; in mode 1 the aircraft type
// decides how it is brought to its default position. Other modes, and mode 1 types in neither
// table, leave it untouched.
void CPlane::adjustableStabilizerControl()
{
    Kestrin::CPilot* pilot = m_pPilot.get();
    if (!pilot)
        return;
    if (m_controlMode == 2)
    {
        pilot->setAdjustableStabilizerSignal(-getInputControlValue(PlaneControl::kStabilizer));
        if (const int32_t code = getThreePositionSwitchState(PlaneControl::kStabilizerUp, PlaneControl::kStabilizerDown))
            pilot->setAdjustableStabilizerCommand(switchCommand(code, -1, 1));
        return;
    }
    if (m_controlMode != 1)
        return;
    CControlSystem* controls = m_pAeroplane ? m_pAeroplane->getPointerToControlSystem() : nullptr;
    if (isOneOf(m_planeType, kStabilizerBySignal))
        pilot->setAdjustableStabilizerSignal(controls ? controls->getAdjustableStabilizerDefaultPosition() : 0.0);
    else if (isOneOf(m_planeType, kStabilizerByCommand))
    {
        if (!controls)
        {
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kAdjustableStabilizer,
                                     "%s", PlaneText::kAssert);
            return;
        }
        const double d = controls->getAdjustableStabilizerDefaultPosition() - controls->getAdjustableStabilizer();
        // Drives towards the default at one of three commands: default 0.5 and position 0.3 give
        // 1, while 0.495 lies inside the dead band and gives 0. Without the band the command could
        // keep swinging around the default.
        pilot->setAdjustableStabilizerCommand(std::fabs(d) <= kStabilizerDeadBand ? 0 : (d > 0 ? 1 : -1));
    }
}

// Runs every tick. Throttle times are compared with the stored ones and passed on when they
// differ, so an engine change is followed; the settings at the end are made once, until
// m_bInputAxesConfigured is cleared.
void CPlane::checkInputAxesSettings()
{
    double largest = 0;
    for (int32_t engine = 1; engine <= m_nEngines && m_pAeroplane; ++engine)
    {
        Kestrin::CEngine* object = m_pAeroplane->getPointerToEngine(engine - 1);
        if (!object)
            continue;
        const Kestrin::CAECS* aecs = object->getPointerToAECS();
        if (!aecs)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__,
                                     PlaneFunction::kCheckInputAxesSettings, PlaneText::kNoAECS, engine);
            continue;
        }
        const double t = std::max(aecs->getThrottleMovementTime(), kMinThrottleMovement);
        // Taken before the engine number is checked, so an engine beyond the fourth still counts
        // towards the common lever's time though it has no axis of its own.
        largest = std::max(largest, t);
        if (engine > kMaxAxisEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                     PlaneFunction::kCheckInputAxesSettings, "%s", PlaneText::kTooManyEngines);
            continue;
        }
        double& stored = m_EngineAxes->axisState(engine, kAxisThrottle).movement;
        if (t != stored)
        {
            stored = t;
            // The engines' throttle controls must be numbered directly after kAllThrottles, in
            // engine order. As t is at least 2, the second value passed here is 1.
            setInputAxisMovementTime(PlaneControl::kAllThrottles + engine, t, std::min(t, 1.0), -1.0);
        }
    }
    // The common lever moves at the pace of the slowest engine: times of 1.5 and 4 s become 2 and
    // 4 after the minimum, and the lever gets 4.
    if (largest != m_EngineAxes->axisState(0, kAxisThrottle).movement)
    {
        m_EngineAxes->axisState(0, kAxisThrottle).movement = largest;
        setInputAxisMovementTime(PlaneControl::kAllThrottles, largest, std::min(largest, 1.0), -1.0);
    }
    // A new control mode would resynchronise the gunsight's controls here;
    // the gunsight's pilot commands are not built yet.
    if (m_bInputAxesConfigured)
        return;
    CControlSystem* controls = m_pAeroplane ? m_pAeroplane->getPointerToControlSystem() : nullptr;
    if (controls && isOneOf(m_planeType, kStabilizerBySignal))
        setInputAxisMovementTime(PlaneControl::kStabilizer, controls->getAdjustableStabilizerControlMovementTime(), 1,
                                 -1.0);
    if (isOneOf(m_planeType, kSlowPropPitchTypes))
        for (int32_t slot = 0; slot <= m_nEngines && slot <= kMaxAxisEngines; ++slot)
        {
            // Slot 0 sets the common pitch lever, the following slots the engines' own, so these
            // control numbers must be consecutive too.
            setInputAxisMovementTime(PlaneControl::kAllPropsPitch + slot, kSlowPropPitchTime, kSlowPropPitchSecond,
                                     -1.0);
            m_EngineAxes->axisState(slot, kAxisPropPitch).movement = kSlowPropPitchTime;
        }
    if (controls)
    {
        const CControlSystem::CONTROL_CHANEL channels[] = {CControlSystem::CHANNEL_YAW, CControlSystem::CHANNEL_PITCH,
                                                           CControlSystem::CHANNEL_ROLL};
        // Relies on the yaw, pitch and roll trim controls having consecutive numbers in the same
        // order as the channels array.
        for (int32_t i = 0; i < 3; ++i)
            if (controls->isTrimmerAsAxis(channels[i]))
                setInputAxisMovementTime(PlaneControl::kYawTrim + i, controls->getTrimmerMovementTime(channels[i]), 0,
                                         -1.0);
    }
    m_bInputAxesConfigured = true;
}

void CPlane::controlsReset()
{
    FFB_reset();
    // Run every tick nobody flies the aircraft: what is down already is
    // not written again.
    for (SWeaponGroup& group : m_aGroups)
        core::storeChanged(group.fire, false);
    // Visits just the set bits of the mask: slots & (slots - 1) clears the lowest one, so a mask
    // of binary 1010 handles guns 1 and 3 and then ends.
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
        if (SPlaneGun& gun = m_aGuns[static_cast<size_t>(std::countr_zero(slots))]; gun.taken)
            core::storeChanged(gun.fireCommand, false);
    core::storeChanged(m_iPendingBombs, 0);
    core::storeChanged(m_iPendingRockets, 0);
    if (m_pAeroplane && m_pPilot)
    {
        // The stabilizer control follows the stabilizer.
        const double stabilizer = m_pAeroplane->getPointerToControlSystem()->getAdjustableStabilizer();
        // The axis takes the negated position, matching the sign used when
        // adjustableStabilizerControl reads it, so whoever takes over starts from where the
        // stabilizer stands.
        setInputControlValue(PlaneControl::kStabilizer, -stabilizer);
        m_pPilot->setAdjustableStabilizerSignal(stabilizer);
    }
    if (m_pAeroplane)
        checkReSetTrimmersControl(true);
    // The next engine step takes every lever from the pilot again.
    m_EngineAxes->raiseResyncFromPilot();
}
} // namespace SimulationSystem
