#include "platform/physics/Pilot.h"

#include "platform/physics/Aeroplane.h"

#include <algorithm>

namespace Kestrin
{
void CPilot::simulation(double dt)
{
    (void)dt;
    if (!m_pAeroplane || m_dLife > 0)
        return;
    CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
    for (int c = 0; c < CControlSystem::CHANNEL_COUNT; ++c)
    {
        controls.setStickSignal(static_cast<CControlSystem::CONTROL_CHANEL>(c), 0);
        controls.setTrimmerSignal(static_cast<CControlSystem::CONTROL_CHANEL>(c), 0);
    }
}

void CPilot::setRollSignal(double signal)
{
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setStickSignal(CControlSystem::CHANNEL_ROLL, signal);
}

void CPilot::setPitchSignal(double signal)
{
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setStickSignal(CControlSystem::CHANNEL_PITCH, signal);
}

void CPilot::setYawSignal(double signal)
{
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setStickSignal(CControlSystem::CHANNEL_YAW, signal);
}

void CPilot::applyTrimmer(int32_t channel)
{
    if (!canAct())
        return;
    double rate = m_TrimmerSignal[channel] + m_TrimmerCommand[channel];
    if (channel == CControlSystem::CHANNEL_PITCH)
        rate += m_dStabilizerSignal + m_iStabilizerCommand;
    m_pAeroplane->getPointerToControlSystem()->setTrimmerSignal(static_cast<CControlSystem::CONTROL_CHANEL>(channel),
                                                                rate);
}

void CPilot::setRollTrimmerSignal(double rate)
{
    m_TrimmerSignal[CControlSystem::CHANNEL_ROLL] = rate;
    applyTrimmer(CControlSystem::CHANNEL_ROLL);
}

void CPilot::setPitchTrimmerSignal(double rate)
{
    m_TrimmerSignal[CControlSystem::CHANNEL_PITCH] = rate;
    applyTrimmer(CControlSystem::CHANNEL_PITCH);
}

void CPilot::setAdjustableStabilizerSignal(double rate)
{
    m_dStabilizerSignal = rate;
    applyTrimmer(CControlSystem::CHANNEL_PITCH);
}

void CPilot::setYawTrimmerSignal(double rate)
{
    m_TrimmerSignal[CControlSystem::CHANNEL_YAW] = rate;
    applyTrimmer(CControlSystem::CHANNEL_YAW);
}

void CPilot::setYawTrimmerCommand(int8_t command)
{
    m_TrimmerCommand[CControlSystem::CHANNEL_YAW] = command;
    applyTrimmer(CControlSystem::CHANNEL_YAW);
}

void CPilot::setPitchTrimmerCommand(int8_t command)
{
    m_TrimmerCommand[CControlSystem::CHANNEL_PITCH] = command;
    applyTrimmer(CControlSystem::CHANNEL_PITCH);
}

void CPilot::setRollTrimmerCommand(int8_t command)
{
    m_TrimmerCommand[CControlSystem::CHANNEL_ROLL] = command;
    applyTrimmer(CControlSystem::CHANNEL_ROLL);
}

void CPilot::setAdjustableStabilizerCommand(int8_t command)
{
    m_iStabilizerCommand = command;
    applyTrimmer(CControlSystem::CHANNEL_PITCH);
}

double CPilot::getRollSignal() const
{
    return m_pAeroplane ? m_pAeroplane->getPointerToControlSystem()->getStickSignal(CControlSystem::CHANNEL_ROLL) : 0;
}

double CPilot::getPitchSignal() const
{
    return m_pAeroplane ? m_pAeroplane->getPointerToControlSystem()->getStickSignal(CControlSystem::CHANNEL_PITCH) : 0;
}

double CPilot::getYawSignal() const
{
    return m_pAeroplane ? m_pAeroplane->getPointerToControlSystem()->getStickSignal(CControlSystem::CHANNEL_YAW) : 0;
}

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
    if (!canAct())
        return;
    CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
    controls.setAirBrakesCommand(!controls.getAirBrakesCommand());
}

void CPilot::setBrakesSignal(double left, double right)
{
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setBrakesCommand(left, right);
}

void CPilot::switchCanopyCommand()
{
    if (!canAct())
        return;
    CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
    controls.setCanopyCommand(!controls.getOpenCanopyCommand());
}

void CPilot::setLightsCommand(uint8_t lights)
{
    if (canAct())
        m_pAeroplane->getPointerToControlSystem()->setLightsCommand(lights);
}

void CPilot::flapsUpCommand(bool pressed)
{
    if (pressed && canAct())
    {
        CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
        controls.setFlapsCommand(controls.getFlapsCommand() - 1);
    }
}

void CPilot::flapsDnCommand(bool pressed)
{
    if (pressed && canAct())
    {
        CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
        controls.setFlapsCommand(controls.getFlapsCommand() + 1);
    }
}

void CPilot::applyWheelBrakes()
{
    if (!canAct())
        return;
    const double common = m_bParkingBrakes ? 1.0 : std::max(m_WheelBrakes[0], m_WheelBrakes[3]);
    m_pAeroplane->getPointerToControlSystem()->setBrakesCommand(std::max(common, m_WheelBrakes[1]),
                                                                std::max(common, m_WheelBrakes[2]));
}

void CPilot::setWheelBrake(int32_t which, double value)
{
    m_WheelBrakes[which] = value == value ? value : 0;
    applyWheelBrakes();
}

void CPilot::switchParkingBrakesCommand()
{
    if (!canAct())
        return;
    m_bParkingBrakes = !m_bParkingBrakes;
    applyWheelBrakes();
}

void CPilot::switchLight(uint8_t bit)
{
    if (!canAct())
        return;
    CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
    controls.setLightsCommand(static_cast<uint8_t>(controls.getLights() ^ bit));
}

void CPilot::switchGearCommand()
{
    if (canAct())
        setGearCommand(!m_pAeroplane->getPointerToLandingGear()->getGearDnCommand());
}

void CPilot::setGearCommand(bool down)
{
    if (canAct())
        m_pAeroplane->getPointerToLandingGear()->setGearDnCommand(down);
}

void CPilot::switchTailWheelLockCommand()
{
    if (!canAct())
        return;
    CLandingGear& gear = *m_pAeroplane->getPointerToLandingGear();
    gear.setTailWheelLockCommand(!gear.getTailWheelLockCommand());
}

void CPilot::startEngine(int32_t engine)
{
    if (CEngine* e = canAct() ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr)
        e->startEngine();
}

void CPilot::stopEngine(int32_t engine)
{
    if (CEngine* e = canAct() ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr)
        e->stopEngine();
}

void CPilot::switchEngineIgnition(int32_t engine)
{
    CEngine* e = canAct() ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr;
    if (!e)
        return;
    e->setIgnition(!e->getIgnition());
    m_pAeroplane->getPointerToCockpitInstruments()->setEngineIgnitionSwitchPosition(engine - 1, e->getIgnition());
}

void CPilot::setEngineAxisSignal(int32_t engine, int32_t axis, double value, bool locked)
{
    if (locked)
        return; // an interlocked axis keeps its value
    if (CEngine* e = canAct() ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr)
        e->setAxis(axis, value);
}
} // namespace Kestrin
