// The pilot's automation switches and assist bytes as the aircraft writes
// them, and the aircraft's small option setters.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Pilot.h"

#include <cstdio>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kFirstSwitch = 1;
constexpr int32_t kLastSwitch = 7;
// Allow flags: automation switches 2..7 and the radiator bytes 8..11.
constexpr int32_t kFirstAllowed = 2;
constexpr int32_t kLastAllowed = 11;
} // namespace

// Flag 0 of the pilot is kept as the OR of switches 1..7 and is worked out anew after each change.
// With only 3 and 5 on, switching 3 off leaves flag 0 at 1; switching 5 off as well clears it.
void CPlane::setPilotAutomationSwitch(int32_t n, bool on)
{
    if (!m_pPilot || n < kFirstSwitch || n > kLastSwitch)
        return;
    m_pPilot->setFlag(n, on ? 1 : 0);
    uint8_t any = 0;
    for (int32_t i = kFirstSwitch; i <= kLastSwitch; ++i)
        any |= m_pPilot->getFlag(i);
    m_pPilot->setFlag(0, any ? 1 : 0);
}

void CPlane::setPilotFlag(int32_t index, uint8_t value)
{
    if (m_pPilot)
        m_pPilot->setFlag(index, value);
}

// A non-zero value also switches the assist on at once, while 0 just withdraws the permission and
// leaves the pilot's flag as it was.
void CPlane::setAutomationAllowed(int32_t index, uint8_t value)
{
    if (index < kFirstAllowed || index > kLastAllowed)
        return;
    m_aAutomationAllowed[static_cast<size_t>(index)] = value;
    if (value == 0)
        return;
    // Switches go through setPilotAutomationSwitch so that flag 0 follows; bytes 8..11 lie outside
    // that OR and take the value itself, not 1.
    if (index <= kLastSwitch)
        setPilotAutomationSwitch(index, true);
    else
        setPilotFlag(index, value);
}

uint8_t CPlane::isAutomationAllowed(int32_t index) const
{
    return index >= kFirstAllowed && index <= kLastAllowed ? m_aAutomationAllowed[static_cast<size_t>(index)] : 0;
}

void CPlane::setPhysicsRealism(uint8_t simple)
{
    // The sense is inverted: a non-zero simple becomes realism 0.
    if (m_pAeroplane)
        m_pAeroplane->setPhysicsRealism(simple ? 0 : 1);
}

void CPlane::setDesiredPoint(bool on, const double* direction)
{
    m_bDesiredDirection = on;
    for (int i = 0; i < 3; ++i)
        m_DesiredDirection[i] = on && direction ? direction[i] : 0.0;
}

void CPlane::setDamageLevel(int32_t kind)
{
    const char* format = kind == 1 ? PlaneText::kDamageMinor
                         : kind == 2 ? PlaneText::kDamageMajor
                         : kind == 3 ? PlaneText::kDamageKill
                                     : nullptr;
    if (!format)
        return;
    // Kinds 1 and 2 need an aeroplane and otherwise change nothing; kind 3 is printed and stored
    // even without one.
    if (kind != 3 && !m_pAeroplane)
        return;
    std::printf(format, m_Config.planeClass.c_str());
    m_iDamageLevel = kind;
    if (m_pAeroplane)
        m_pAeroplane->setDamageLevel(kind);
    if (kind == 3 && m_pAeroplane)
        explosionFuelTanks(-1);
}
} // namespace SimulationSystem
