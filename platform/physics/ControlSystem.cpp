/*
 * Turns the pilot's commands into positions that move over time. The signal and command setters
 * limit and record what is asked, and simulation then runs the trimmers, surfaces, flaps, air
 * brakes, canopy and wheel brakes towards it, while settle puts the moving parts there at once.
 * The travel times and flaps notches come from init, which resets everything but the list of
 * links. The clock that simulation advances is also what setStickSignal measures signal speeds by,
 * and cut links shrink a surface's target through getChannelAuthority.
 */
#include "platform/physics/ControlSystem.h"

#include "platform/core/ChangedStore.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/Filters.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
namespace
{
// A signal that is not a number counts as centred.
double signal(double value, double low, double high)
{
    // Only NaN differs from itself, so infinities still go on to limitValue.
    return value == value ? CMathematics::limitValue(value, low, high) : 0.0;
}
} // namespace

void CControlSystem::init(const SAeroplaneType& type)
{
    // Moved out before the reset below would empty the list. The strengths are not carried over,
    // so every link reads as whole afterwards.
    std::vector<SControlLinkDescription> links = std::move(m_DamageableLinks);
    *this = CControlSystem();
    m_DamageableLinks = std::move(links);
    m_Notches = type.flapsNotches;
    // Must follow the new notches, since it looks up the position of the notch, which the reset
    // has put at 0.
    keepFlapsPositionCommand();
    m_dSurfaceTime = type.surfaceTime;
    m_dTrimmerTime = type.trimmerTime;
    m_dFlapsTime = type.flapsTime;
    m_dAirBrakesTime = type.airBrakesTime;
    m_dCanopyTime = type.canopyTime;
    m_dBrakeTime = type.brakeTime;
    m_bHasAirBrakes = type.cdAirBrakes > 0;
}

void CControlSystem::setStickSignal(CONTROL_CHANEL channel, double value)
{
    if (channel < 0 || channel >= CHANNEL_COUNT)
        return;
    // The first set of a step starts from the value the step began with;
    // later sets in the same step move the same stretch.
    if (m_SignalSetTime[channel] < m_dClock)
    {
        m_SignalBase[channel] = m_Stick[channel];
        m_SignalBaseTime[channel] = m_SignalSetTime[channel];
        m_SignalSetTime[channel] = m_dClock;
    }
    m_Stick[channel] = signal(value, -1, 1);
    const double elapsed = m_dClock - m_SignalBaseTime[channel];
    // A set of 0 at time 0 has no earlier one and gives speed 0. A set of 0.2 at 0.1 s gives 2 a
    // second, and a second set of 0.3 in that same step gives 3, still measured from 0.
    m_SignalSpeed[channel] =
        m_SignalBaseTime[channel] >= 0 && elapsed > 0 ? (m_Stick[channel] - m_SignalBase[channel]) / elapsed : 0.0;
}

void CControlSystem::setTrimmerSignal(CONTROL_CHANEL channel, double rate)
{
    // Given every tick, mostly as it was: written on a change only.
    if (channel >= 0 && channel < CHANNEL_COUNT)
        core::storeChanged(m_TrimmerRate[channel], signal(rate, -1, 1));
}

void CControlSystem::setTrimmer(CONTROL_CHANEL channel, double position)
{
    if (channel >= 0 && channel < CHANNEL_COUNT)
        m_Trimmer[channel] = signal(position, -1, 1);
}

void CControlSystem::setFlapsCommand(int32_t notch)
{
    m_iFlapsNotch = static_cast<int32_t>(CMathematics::limitValue(notch, 0, getFlapsNotches() - 1));
    keepFlapsPositionCommand();
}

void CControlSystem::keepFlapsPositionCommand()
{
    const size_t notch = static_cast<size_t>(m_iFlapsNotch);
    // A negative notch turns into a huge index in the cast, so this one test covers both ends and
    // an empty list.
    m_dFlapsPositionCommand = notch < m_Notches.size() ? m_Notches[notch] : 0.0;
}

double CControlSystem::getFlapsPositionCommand() const { return m_dFlapsPositionCommand; }

void CControlSystem::setBrakesCommand(double left, double right)
{
    m_BrakeCommand[0] = signal(left, 0, 1);
    m_BrakeCommand[1] = signal(right, 0, 1);
}

void CControlSystem::settle()
{
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        m_Surface[c] = CMathematics::limitValue(m_Stick[c] + m_Trimmer[c] / 3.0, -1, 1);
    m_dFlaps = getFlapsPositionCommand();
    m_dAirBrakes = m_bAirBrakesCommand ? 1 : 0;
    m_dCanopy = m_bCanopyCommand ? 1 : 0;
    m_Brake[0] = m_BrakeCommand[0];
    m_Brake[1] = m_BrakeCommand[1];
}

void CControlSystem::simulation(double dt)
{
    // The clock never runs backwards, which the comparison of set times in setStickSignal relies
    // on.
    if (dt > 0)
        m_dClock += dt;
    // The trimmer moves before its surface, so the target already holds this step's trim. By rate,
    // a full signal with a trimmer time of 8 s and a step of 0.1 s adds 0.025, or 8 s from stop to
    // stop.
    for (int c = 0; c < CHANNEL_COUNT; ++c)
    {
        if (m_TrimmerAsAxis[c]) // the signal is the trimmer's place
            CLinearFilter::linearIncrement(m_Trimmer[c], m_TrimmerRate[c], m_dTrimmerTime * 0.5, dt);
        else
            m_Trimmer[c] = CMathematics::limitValue(m_Trimmer[c] + m_TrimmerRate[c] * 2.0 * dt / m_dTrimmerTime, -1, 1);
        // A full trimmer is worth a third of the surface's travel; a surface
        // whose links are cut trails by their share.
        const double target = CMathematics::limitValue(m_Stick[c] + m_Trimmer[c] / 3.0, -1, 1) *
                              getChannelAuthority(static_cast<CONTROL_CHANEL>(c));
        // The sum is limited before the links' share is applied, so trim cannot make up for a cut
        // link: full stick and full trim at a share of 0.6 give 0.6.
        CLinearFilter::linearIncrement(m_Surface[c], target, m_dSurfaceTime * 0.5, dt);
    }
    CLinearFilter::linearIncrement(m_dFlaps, getFlapsPositionCommand(), m_dFlapsTime, dt);
    CLinearFilter::linearIncrement(m_dAirBrakes, m_bAirBrakesCommand ? 1 : 0, m_dAirBrakesTime, dt);
    CLinearFilter::linearIncrement(m_dCanopy, m_bCanopyCommand ? 1 : 0, m_dCanopyTime, dt);
    for (int s = 0; s < 2; ++s)
        CLinearFilter::linearIncrement(m_Brake[s], m_BrakeCommand[s], m_dBrakeTime, dt);
}
double CControlSystem::queryFlapsControl(double position, double tolerance) const
{
    if (std::fabs(m_dFlaps - position) <= tolerance)
        return 1.0;
    if (position <= tolerance)
        return 0.0;
    // Flaps at 0.25 for a wanted 0.5 give 0.5; flaps further out than wanted give 1.
    return std::clamp(m_dFlaps / position, 0.0, 1.0);
}
} // namespace Kestrin
