// The combustion engine's step: start phase, throttle, torque curve,
// friction, stall, clutch, gear frictions and the balance of its two axles.
#include "drivetrain/EngineCommon.h"

#include "drivetrain/AxleEngines.h"
#include "drivetrain/Limits.h"
#include "drivetrain/PhysHub.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"

#include <algorithm>
#include <cmath>
#include "platform/win/Rand.h"

namespace SimulationSystem
{
namespace
{
// Advances the engine by one step. The start or stop phase and the axles' feedback come first,
// then throttle, drive torque, friction and the clutch, and last the gear losses and the split
// into shares. Spin, clutch lock, load and balance carry over between steps. The temperatures used
// are the indicator values held before updateIndicators runs at the end.
constexpr float kWattsPerHorsepower = 735.0f;

float withSign(float magnitude, float signOf) { return signOf < 0.0f ? -magnitude : magnitude; }
} // namespace

void CEngineCommon::simulate(float dt)
{
    CPhysEngine::simulate(dt);

    if (m_iStartStopSteps != 0)
    {
        const bool starting = m_iStartStopSteps > 0;
        // The sign holds the phase: a start counts down to 0, a stop counts up to 0.
        m_iStartStopSteps += starting ? -1 : 1;
        if (starting && m_iStartStopSteps == 0)
        {
            m_iStarterSteps = m_iStartDuration;
            if (!isWiringIntact())
                m_iReserveStarts = std::max(m_iReserveStarts - 1, 0);
            // The base version is called directly because the engine's own setStarted would open
            // another starting phase.
            CPhysEngine::setStarted(true);
        }
    }

    // Kept before m_fTorque is overwritten, since the balance below compares the axle torques with
    // the previous step's output.
    const float lastTorque = m_fTorque;
    if (m_iStarterSteps != 0)
        --m_iStarterSteps;

    setFeedbackSpindleSpin(meanOverEngineClients(&CPhysEngine::getFeedbackSpin, 0.0f));

    const bool working = isWorking();
    const float throttle = working ? std::max(m_fIdleFraction, std::fabs(getControlThrottle())) : 0.0f;
    m_fCurrentThrottle = throttle;
    const float target = throttle * m_fMaxSpin;
    // 0 at the target spin, 1 at standstill, negative above the target. A target of 30 with a spin
    // of 24 gives 0.2.
    const float deficit = (target - m_fSpin) / std::max(target, 0.001f);

    const CPhysHub* hub = getControlHub();
    if (hub)
    {
        setBrakes(hub->getControlValue(HUB_VALUE_BRAKES, this));
        setClutch(hub->getControlValue(HUB_VALUE_CLUTCH, this));
    }
    else
        setBrakes(std::fabs(throttle) < 0.001f || deficit > 1.2f ? 1.0f : 0.0f);

    SDamageGroup* group = getDamageGroup();
    float drive = 0.0f;
    if (working)
    {
        // With g = 1 the factor (g * g + g - g * g * g) / g is 1, with 0.5 it is 1.25, and with 2
        // it is -1, which brakes an overspeeding engine. The floor of 0.05 keeps the division
        // finite.
        const float g = std::max(std::pow(std::max(1.0f - deficit, 0.0f), m_fCurveDistortion), 0.05f);
        const float power = group ? (clamp01(group->getStrength()) + 1.0f) * 0.5f * m_fMaxPower : m_fMaxPower;
        drive = (g * g + g - g * g * g) * power * std::fabs(throttle) * kWattsPerHorsepower / (g * m_fMaxPowerSpin);
        drive = std::max(drive, -0.5f * m_fMaxTorque);
    }
    else
        m_fTorque = 0.0f;

    if (working && group && getUpdateCount() % 50 == 0)
    {
        const float heat = getIndicator(CEI_ENGINE_T);
        if (heat > m_fMaxEngineT && static_cast<float>(win::rand()) / 32767.0f < m_fTempDamageP)
            group->applyDamage(-1, clamp01((heat - m_fMaxEngineT) / 150.0f));
    }

    const float capacity = m_bHasClutch ? m_fClutch * m_fClutch * 2.0f * m_fMaxTorque : 0.0f;

    const float relative = m_fSpin / m_fMaxSpin;
    // The oil factor runs from m_fColdFrictionK at 0 degrees to 1 at 50: with K = 3 and oil at 25
    // it is 2.
    float friction = (relative * relative + 0.1f) * m_fSpin * m_Frictions[working ? 1 : 0] *
                     ((1.0f - m_fColdFrictionK) * clamp01(getIndicator(CEI_OIL_T) * 0.02f) + m_fColdFrictionK);
    if (!(m_iStarterSteps != 0 && working))
        friction += std::clamp(1.0f - m_fSpin / m_fCutoffSpin, 0.0f, 1.5f) * (m_fSpin >= 0.0f ? 0.5f : -0.5f) *
                    m_fMaxTorque;

    // The call is virtual, so a derived engine reacts to the stall too. The rest of this step
    // still uses the value of working read above.
    if (working && m_fSpin < 0.25f * m_fCutoffSpin && m_iStarterSteps == 0)
        setStarted(false);

    // The torque that would bring the spin to zero within this step. Friction is capped by it, so
    // it can stop the engine but not turn it backwards. dt must not be 0.
    const float stopping = m_fSpin * m_fInertia / dt + drive;
    const float k = clamp01(std::fabs(m_fSpin) * 0.05f);
    const float applied = withSign(std::min(std::fabs(k * k * friction), std::fabs(stopping)), stopping);
    const float net = drive - applied;

    float output = 0.0f;
    if (m_bClutchLocked && (capacity < std::fabs(net) || m_fClutch <= 0.2f))
        m_bClutchLocked = false;
    if (m_bClutchLocked)
    {
        output = net;
        m_fSpin += (m_fFeedbackSpin - m_fSpin) * m_fSpinSmoothK;
    }
    else
    {
        // The torque that would bring both clutch sides to one spin in this step. The clutch
        // passes at most its capacity of it, and the remainder shows as slip.
        const float x = (m_fSpin - m_fFeedbackSpin) * m_fInertia / dt + net;
        const float transmitted = withSign(std::min(std::fabs(x), capacity), x);
        m_fSpin += (net - transmitted) / m_fInertia * dt;
        const float slip = std::fabs(m_fSpin - m_fFeedbackSpin) /
                           (std::max(std::fabs(m_fSpin), std::fabs(m_fFeedbackSpin)) + 0.001f);
        if (m_bHasClutch && m_fClutch > 0.2f && slip < 0.05f && std::fabs(net) <= capacity)
            m_bClutchLocked = true;
        output = withSign(std::min(std::fabs(net), std::fabs(transmitted)), transmitted);
    }

    const float share = net != 0.0f ? output / net * clamp01(2.0f * std::fabs(deficit)) : 0.0f;
    m_fLoad += (share - m_fLoad) * 0.09f;

    const auto frictions = static_cast<int32_t>(m_GearboxFriction.size());
    // Neutral uses the entry of gear 1, and reverse gears share the forward table, which must hold
    // at least one entry.
    const float gearbox = std::clamp(
        m_fFeedbackSpin * m_GearboxFriction[std::clamp(std::abs(m_iGear) - 1, 0, frictions - 1)], -m_fMaxTorque,
        m_fMaxTorque);
    float after = std::fabs(m_fFeedbackSpindleSpin) *
                  (m_fFrictionAfterMin + (m_fFrictionAfterMax - m_fFrictionAfterMin) * m_fSurfaceRoughness);
    if (m_fFeedbackSpin < 0.0f)
        after = -after;
    after = std::clamp(after, -m_fMaxTorque, m_fMaxTorque);
    m_fTorque = output - gearbox - after;

    const float balanceDemand = hub ? hub->getControlValue(HUB_VALUE_BALANCE, this) : -1.0f;
    m_fBalance += (0.5f - m_fBalance) * m_fBrakes;
    const auto& clients = getClients();
    if (clients.size() == 2)
    {
        const auto* left = dynamic_cast<const CEngineCommonAxle*>(clients[0]);
        const auto* right = dynamic_cast<const CEngineCommonAxle*>(clients[1]);
        if (left && right)
        {
            if (balanceDemand >= 0.0f)
                m_fBalance = balanceDemand;
            else if (left->getFeedbackSpindleTorque() == 0.0f && right->getFeedbackSpindleTorque() == 0.0f)
                m_fBalance += (0.5f - m_fBalance) * m_fBalanceSpeed;
            else
            {
                // With a last torque of 1000, right 600 and left 400, d is 0.2 and the default
                // speed moves the balance by 0.004 towards the left axle; a negative gear ratio
                // turns the direction round.
                const float d =
                    lastTorque == 0.0f ? 0.0f : std::clamp((right->getTorque() - left->getTorque()) / lastTorque, -1.0f, 1.0f);
                m_fBalance = clamp01(m_fBalance + d * m_fBalanceSpeed * signOf(getGearRatio()));
            }
        }
    }

    m_Shares[0] = m_fBalance * m_fTorque;
    m_Shares[1] = (1.0f - m_fBalance) * m_fTorque;

    updateIndicators(dt);
}
} // namespace SimulationSystem
