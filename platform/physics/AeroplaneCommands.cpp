// The commands an AI pilot gives the aeroplane directly; the pilot's own
// switches (Pilot.cpp) act through them.
#include "platform/physics/Aeroplane.h"

#include "platform/physics/Pilot.h"

namespace Kestrin
{
// Toggles and steps the aeroplane's commanded states. Each switch reads back the last command, not
// the position a part has reached, and sets its opposite, so switching again while a part still
// moves reverses the order. The light switches share one mask, and the flaps move by a step.
int32_t CAeroplane::switchGearCommand()
{
    m_Gear.setGearDnCommand(!m_Gear.getGearDnCommand());
    return 0;
}

void CAeroplane::switchLightsCommand(uint8_t lights)
{
    // XOR flips the bits in the mask and leaves other lights alone: 0101 with mask 0001 gives
    // 0100.
    m_Controls.setLightsCommand(static_cast<uint8_t>(m_Controls.getLights() ^ lights));
}

void CAeroplane::switchLandingLightsCommand() { switchLightsCommand(CPilot::LIGHT_LANDING); }

void CAeroplane::switchNavigationLightsCommand() { switchLightsCommand(CPilot::LIGHT_NAVIGATION); }

uint8_t CAeroplane::getLandingLightsState() const
{
    return (m_Controls.getLights() & CPilot::LIGHT_LANDING) ? 1 : 0;
}

void CAeroplane::switchCanopyCommand() { m_Controls.setCanopyCommand(!m_Controls.getOpenCanopyCommand()); }

void CAeroplane::switchTailWheelLockCommand() { m_Gear.setTailWheelLockCommand(!m_Gear.getTailWheelLockCommand()); }

void CAeroplane::switchAirBrakesCommand() { m_Controls.setAirBrakesCommand(!m_Controls.getAirBrakesCommand()); }

void CAeroplane::switchAttackSirenCommand() { setSirensEngaged(!m_bSirensEngaged); }

void CAeroplane::flapsUpCommand(bool pressed)
{
    // Only the press counts; acting on the release too would move the flaps two steps.
    if (pressed)
        m_Controls.setFlapsCommand(m_Controls.getFlapsCommand() - 1);
}

void CAeroplane::flapsDnCommand(bool pressed)
{
    if (pressed)
        m_Controls.setFlapsCommand(m_Controls.getFlapsCommand() + 1);
}

void CAeroplane::setBombExplosionCommand(bool explode)
{
    m_Stores.setBombExplosionFusePosition(explode ? 0.0 : 1.0);
}
} // namespace Kestrin
