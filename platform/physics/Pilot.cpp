/*
 * Passes a pilot's commands on to the control system, landing gear, engines and radiators of his
 * aeroplane. Commands go through canAct() first, apart from the siren switch, outCockpit and the
 * centring in simulation; m_pAeroplane is used right after that check, so canAct() must be false
 * without an aeroplane. Plain readings ask only for an aeroplane and fall back to fixed values.
 * Trimmers and wheel brakes have several inputs each, so their parts are stored here and combined
 * anew whenever one of them changes. Engine commands find their engine through actingEngine,
 * engine readings through engineOf.
 */
#include "platform/physics/Pilot.h"

#include "platform/core/ChangedStore.h"
#include "platform/physics/Aeroplane.h"

#include <algorithm>

namespace Kestrin
{
namespace
{
// The shutter of an engine's water (null for an engine without coolant) or
// oil radiator; null without the engine.
SRadiatorShutter* radiatorOf(CEngine* engine, bool water)
{
    // A null engine is passed through, so callers can hand in the result of a lookup unchecked.
    if (!engine)
        return nullptr;
    if (water)
        return engine->getPointerToCoolingSystem();
    return engine->getPointerToOilSystem();
}
} // namespace

// The flag flips even without an aeroplane. The aeroplane is given the new state rather than a
// toggle, so the two agree after each switch.
void CPilot::switchAttackSirenCommand()
{
    m_bAttackSiren = !m_bAttackSiren;
    if (m_pAeroplane)
        m_pAeroplane->setSirensEngaged(m_bAttackSiren);
}

void CPilot::simulation(double dt)
{
    (void)dt;
    // Steering comes before the check of the pilot's life, so for a dead pilot the zeros written
    // below are the last word in this step.
    if (canAct() && m_Flags[kDirectionCommandedFlag])
        steerByCommandedDirection();
    if (!m_pAeroplane || m_dLife > 0)
        return;
    CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
    // Repeated on every step while the life is at or below 0, so a signal set in between does not
    // last. For the trimmers it is the rate that goes to 0; their setting is not touched.
    for (int c = 0; c < CControlSystem::CHANNEL_COUNT; ++c)
    {
        controls.setStickSignal(static_cast<CControlSystem::CONTROL_CHANEL>(c), 0);
        controls.setTrimmerSignal(static_cast<CControlSystem::CONTROL_CHANEL>(c), 0);
    }
}

// The channel is cast without a range check: callers pass one of the CHANNEL_ values.
void CPilot::setStick(int32_t channel, double signal)
{
    const auto c = static_cast<CControlSystem::CONTROL_CHANEL>(channel);
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setStickSignal(c, signal);
}

double CPilot::getStick(int32_t channel) const
{
    const auto c = static_cast<CControlSystem::CONTROL_CHANEL>(channel);
    // Reading needs no canAct(): the stick of a pilot who cannot act is still reported.
    return m_pAeroplane ? m_pAeroplane->getPointerToControlSystem()->getStickSignal(c) : 0;
}

void CPilot::setRollSignal(double signal)
{
    setStick(CControlSystem::CHANNEL_ROLL, signal);
}

void CPilot::setPitchSignal(double signal)
{
    setStick(CControlSystem::CHANNEL_PITCH, signal);
}

void CPilot::setYawSignal(double signal)
{
    setStick(CControlSystem::CHANNEL_YAW, signal);
}

// Sends the sum of a channel's stored analogue signal and stored key command as one rate. When the
// pilot cannot act nothing is sent, but the stored parts stay and count in the next call that gets
// through.
void CPilot::applyTrimmer(int32_t channel)
{
    if (!canAct())
        return;
    double rate = m_TrimmerSignal[channel] + m_TrimmerCommand[channel];
    // The adjustable stabilizer has no channel of its own and works through the pitch trimmer.
    // With a pitch signal of 0.25, a pitch command of 1, no stabilizer signal and a stabilizer
    // command of -1, the rate is 0.25.
    if (channel == CControlSystem::CHANNEL_PITCH)
        rate += m_dStabilizerSignal + m_iStabilizerCommand;
    m_pAeroplane->getPointerToControlSystem()->setTrimmerSignal(static_cast<CControlSystem::CONTROL_CHANEL>(channel),
                                                                rate);
}

// The signals are set every tick, mostly to what they were: written on a
// change only.
void CPilot::setChannelTrimmer(int32_t channel, double signal, int8_t command)
{
    core::storeChanged(m_TrimmerSignal[channel], signal);
    core::storeChanged(m_TrimmerCommand[channel], command);
    applyTrimmer(channel);
}

void CPilot::setRollTrimmerSignal(double rate)
{
    // The stored command is handed back unchanged, so a new signal does not wipe out a held key;
    // the command setters below do the same with the signal.
    setChannelTrimmer(CControlSystem::CHANNEL_ROLL, rate, m_TrimmerCommand[CControlSystem::CHANNEL_ROLL]);
}

void CPilot::setPitchTrimmerSignal(double rate)
{
    setChannelTrimmer(CControlSystem::CHANNEL_PITCH, rate, m_TrimmerCommand[CControlSystem::CHANNEL_PITCH]);
}

void CPilot::setAdjustableStabilizerSignal(double rate)
{
    core::storeChanged(m_dStabilizerSignal, rate);
    applyTrimmer(CControlSystem::CHANNEL_PITCH);
}

void CPilot::setYawTrimmerSignal(double rate)
{
    setChannelTrimmer(CControlSystem::CHANNEL_YAW, rate, m_TrimmerCommand[CControlSystem::CHANNEL_YAW]);
}

void CPilot::setYawTrimmerCommand(int8_t command)
{
    setChannelTrimmer(CControlSystem::CHANNEL_YAW, m_TrimmerSignal[CControlSystem::CHANNEL_YAW], command);
}

void CPilot::setPitchTrimmerCommand(int8_t command)
{
    setChannelTrimmer(CControlSystem::CHANNEL_PITCH, m_TrimmerSignal[CControlSystem::CHANNEL_PITCH], command);
}

void CPilot::setRollTrimmerCommand(int8_t command)
{
    setChannelTrimmer(CControlSystem::CHANNEL_ROLL, m_TrimmerSignal[CControlSystem::CHANNEL_ROLL], command);
}

void CPilot::setAdjustableStabilizerCommand(int8_t command)
{
    m_iStabilizerCommand = command;
    applyTrimmer(CControlSystem::CHANNEL_PITCH);
}

double CPilot::getRollSignal() const
{
    return getStick(CControlSystem::CHANNEL_ROLL);
}

double CPilot::getPitchSignal() const
{
    return getStick(CControlSystem::CHANNEL_PITCH);
}

double CPilot::getYawSignal() const
{
    return getStick(CControlSystem::CHANNEL_YAW);
}

// Asks only for an aeroplane, not for canAct(), so the sticks are centred for a pilot who can no
// longer act too. Trimmer signals are left as they are.
void CPilot::outCockpit()
{
    if (!m_pAeroplane)
        return;
    CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
    for (int c = 0; c < CControlSystem::CHANNEL_COUNT; ++c)
        controls.setStickSignal(static_cast<CControlSystem::CONTROL_CHANEL>(c), 0);
}

void CPilot::removeCanopyCommand()
{
    if (canAct())
        m_bCanopyRemoved = true;
}

void CPilot::trimmersResetCommand()
{
    if (!canAct())
        return;
    // This zeroes the trimmer settings themselves. The stored signals and commands stay, so a rate
    // still being held is not cancelled.
    for (int c = 0; c < CControlSystem::CHANNEL_COUNT; ++c)
        m_pAeroplane->getPointerToControlSystem()->setTrimmer(static_cast<CControlSystem::CONTROL_CHANEL>(c), 0);
}

void CPilot::setFlapsCommand(int32_t notch)
{
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setFlapsCommand(notch);
}

void CPilot::switchAirBrakesCommand()
{
    if (canAct())
        m_pAeroplane->switchAirBrakesCommand();
}

// Sets the brakes directly, past the stored wheel brake values and the parking brake; the next
// applyWheelBrakes replaces what was set here.
void CPilot::setBrakesSignal(double left, double right)
{
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setBrakesCommand(left, right);
}

void CPilot::switchCanopyCommand()
{
    if (canAct())
        m_pAeroplane->switchCanopyCommand();
}

void CPilot::setLightsCommand(uint8_t lights)
{
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setLightsCommand(lights);
}

void CPilot::flapsUpCommand(bool pressed)
{
    if (canAct())
        m_pAeroplane->flapsUpCommand(pressed);
}

void CPilot::flapsDnCommand(bool pressed)
{
    if (canAct())
        m_pAeroplane->flapsDnCommand(pressed);
}

void CPilot::applyWheelBrakes()
{
    if (!canAct())
        return;
    // Values 0 and 3 act on both sides, 1 on the left and 2 on the right, and the strongest wins.
    // Values of 0.2, 0.5, 0 and 0.3 give a common 0.3, so left 0.5 and right 0.3. The parking
    // brake raises the common part to 1.
    const double common = m_bParkingBrakes ? 1.0 : std::max(m_WheelBrakes[0], m_WheelBrakes[3]);
    m_pAeroplane->getPointerToControlSystem()->setBrakesCommand(std::max(common, m_WheelBrakes[1]),
                                                                std::max(common, m_WheelBrakes[2]));
}

void CPilot::setWheelBrake(int32_t which, double value)
{
    // Only a NaN differs from itself; it is stored as 0, since it would make the comparisons in
    // std::max meaningless. The value is kept even when the pilot cannot act.
    m_WheelBrakes[which] = value == value ? value : 0;
    applyWheelBrakes();
}

void CPilot::switchParkingBrakesCommand()
{
    if (!canAct())
        return;
    m_bParkingBrakes = !m_bParkingBrakes;
    // On release this brings back whatever the stored brake values still ask for.
    applyWheelBrakes();
}

void CPilot::switchLight(uint8_t bit)
{
    if (canAct())
        m_pAeroplane->switchLightsCommand(bit);
}

void CPilot::switchGearCommand()
{
    if (canAct())
        m_pAeroplane->switchGearCommand();
}

void CPilot::setGearCommand(bool down)
{
    // Only the lever is set; the posts travel later, in simulateRetraction.
    if (canAct())
        m_pAeroplane->getPointerToLandingGear()->setGearDnCommand(down);
}

void CPilot::switchTailWheelLockCommand()
{
    if (canAct())
        m_pAeroplane->switchTailWheelLockCommand();
}

// Engines are numbered from 1 in the commands and from 0 in the aeroplane, so engine 1 is index 0.
CEngine* CPilot::actingEngine(int32_t engine) const
{
    return canAct() ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr;
}

const CEngine* CPilot::engineOf(int32_t engine) const
{
    return m_pAeroplane ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr;
}

void CPilot::startEngine(int32_t engine)
{
    if (CEngine* e = actingEngine(engine))
        e->startEngine();
}

void CPilot::stopEngine(int32_t engine)
{
    if (CEngine* e = actingEngine(engine))
        e->stopEngine();
}

void CPilot::switchEngine(int32_t engine)
{
    CEngine* e = actingEngine(engine);
    if (!e)
        return;
    // An engine that is stopped but in cranking start mode counts as switched on, so a second
    // press calls off the start.
    if (e->getState() != CEngine::STATE_STOPPED || e->getPointerToAECS()->getStartMode() == CAECS::kStartModeCranking)
        e->stopEngine();
    else
        e->startEngine();
}

void CPilot::switchEngineIgnition(int32_t engine)
{
    if (const CEngine* e = actingEngine(engine))
        switchEngineIgnition(engine, !e->getIgnition());
}

void CPilot::switchEngineIgnition(int32_t engine, bool on)
{
    CEngine* e = actingEngine(engine);
    if (!e)
        return;
    e->setIgnition(on);
    // The cockpit switch follows the ignition, whichever of the two overloads was called.
    m_pAeroplane->getPointerToCockpitInstruments()->setEngineIgnitionSwitchPosition(engine - 1, on);
}

void CPilot::blipSwitchEngine(int32_t engine, bool on)
{
    if (CEngine* e = actingEngine(engine))
        e->setBlip(on);
}

void CPilot::switchSupercharger(int32_t engine)
{
    if (CEngine* e = actingEngine(engine))
        e->switchSupercharger();
}

void CPilot::switchBoost(int32_t engine)
{
    if (CEngine* e = actingEngine(engine))
        e->switchBoost();
}

void CPilot::switchPropPitchControlMode(int32_t engine)
{
    CEngine* e = actingEngine(engine);
    if (CAirscrew* airscrew = e ? e->getPointerToAirscrew() : nullptr)
        airscrew->getPointerToPitchControl()->switchMode();
}

void CPilot::switchPropFeathering(int32_t engine)
{
    CEngine* e = actingEngine(engine);
    if (CAirscrew* airscrew = e ? e->getPointerToAirscrew() : nullptr)
        airscrew->getPointerToPitchControl()->switchFeathering();
}

// Returns -1 only when the engine is not found. A pilot who cannot act, or an engine without an
// airscrew, gives 0 with nothing done.
int32_t CPilot::setPropPitchDirectControl(int32_t engine, int32_t direction)
{
    if (!engineOf(engine))
        return -1;
    CEngine* e = actingEngine(engine);
    if (!e)
        return 0;
    if (CAirscrew* airscrew = e->getPointerToAirscrew())
        airscrew->getPointerToPitchControl()->setDirectControl(direction);
    return 0;
}

// Takes engine indices from 0, with last included. There is one flag for water and one for oil,
// not one per engine, so it shows the latest call even if that concerned a single engine.
void CPilot::setRadiatorManualMode(bool water, bool manual, int32_t first, int32_t last)
{
    if (!canAct())
        return;
    setFlag(water ? 13 : 12, manual ? 1 : 0);
    for (int32_t n = first; n <= last; ++n)
        if (SRadiatorShutter* shutter = radiatorOf(m_pAeroplane->getPointerToEngine(n), water))
            shutter->manualMode = manual;
}

void CPilot::setInbuiltAutomaticOilRadiatorManualMode(bool manual)
{
    // The check is needed here as well, because the engine count is read from the aeroplane before
    // setRadiatorManualMode makes its own.
    if (canAct())
        setRadiatorManualMode(false, manual, 0, m_pAeroplane->getNumberOfEngines() - 1);
}

void CPilot::setInbuiltAutomaticOilRadiatorManualMode(bool manual, int32_t engineIndex)
{
    // This index counts from 0, unlike the engine numbers of the commands that use actingEngine.
    setRadiatorManualMode(false, manual, engineIndex, engineIndex);
}

void CPilot::setInbuiltAutomaticWaterRadiatorManualMode(bool manual)
{
    if (canAct())
        setRadiatorManualMode(true, manual, 0, m_pAeroplane->getNumberOfEngines() - 1);
}

void CPilot::setInbuiltAutomaticWaterRadiatorManualMode(bool manual, int32_t engineIndex)
{
    setRadiatorManualMode(true, manual, engineIndex, engineIndex);
}

int32_t CPilot::setRadiatorDirectControl(bool water, int32_t engine, int32_t direction)
{
    if (!engineOf(engine))
        return -1;
    // The direction is reduced to its sign before the narrowing cast: 256 becomes 1, where a bare
    // cast to int8_t would give 0.
    if (SRadiatorShutter* shutter = radiatorOf(actingEngine(engine), water))
        shutter->directControl = static_cast<int8_t>(direction < 0 ? -1 : (direction > 0 ? 1 : 0));
    return 0;
}

int32_t CPilot::setOilRadiatorDirectControl(int32_t engine, int32_t direction)
{
    return setRadiatorDirectControl(false, engine, direction);
}

int32_t CPilot::setWaterRadiatorDirectControl(int32_t engine, int32_t direction)
{
    return setRadiatorDirectControl(true, engine, direction);
}

void CPilot::oilRadiatorOpen(int32_t engine)
{
    if (CEngine* e = actingEngine(engine))
        e->getPointerToOilSystem()->lastCommand = 1;
}

void CPilot::oilRadiatorClose(int32_t engine)
{
    if (CEngine* e = actingEngine(engine))
        e->getPointerToOilSystem()->lastCommand = -1;
}

void CPilot::setEngineAxisSignal(int32_t engine, int32_t axis, double value, bool locked)
{
    if (locked)
        return; // an interlocked axis keeps its value
    if (CEngine* e = actingEngine(engine))
        e->setAxis(axis, value);
}

double CPilot::getEngineAxisLimit_min(int32_t engine, int32_t axis) const
{
    const CEngine* e = engineOf(engine);
    // Without an engine the two limits are 0 and 1, so a caller still gets a range of non-zero
    // width.
    return e ? e->getAxisLimitMin(axis) : 0.0;
}

double CPilot::getEngineAxisLimit_max(int32_t engine, int32_t axis) const
{
    const CEngine* e = engineOf(engine);
    return e ? e->getAxisLimitMax(axis) : 1.0;
}

bool CPilot::isEngineAxisReSet(int32_t engine, int32_t axis) const
{
    const CEngine* e = engineOf(engine);
    return e && e->isAxisReSet(axis);
}

double CPilot::getEngineAxisControl(int32_t engine, int32_t axis) const
{
    const CEngine* e = engineOf(engine);
    return e ? e->getAxis(axis) : 0.0;
}
} // namespace Kestrin
