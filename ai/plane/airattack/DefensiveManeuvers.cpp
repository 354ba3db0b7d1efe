/*
 * Turns a heading error or an attacker's position into errors for the AI pilot's regulators, once
 * per update. The heading turn holds nothing but its direction, so its status is read from the
 * aircraft each time. The weave's status looks just at numbers its own update stores, so it tells
 * the state as of the last update. A lost attacker is passed on the same way, through the time
 * left.
 */
#include "ai/plane/airattack/DefensiveManeuvers.h"

#include "ai/plane/airattack/AttackAngles.h"
#include "ai/plane/airattack/AttackMath.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneReadings.h"

#include "aircraft/Plane.h"
#include "objects/MathHelpers.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

using SimulationSystem::CPlane;

namespace AI
{
using namespace attack;

namespace
{
} // namespace

// --- Dodge and fall-behind ---

CPlaneHeadingTurn::CPlaneHeadingTurn(SimulationSystem::CController* owner, int32_t priority, const float direction[3])
    : CPlaneManeuver(owner, priority)
{
    // The direction needs a horizontal part: a vertical one is stored as zero, whose dot product
    // with a heading is 0, and status() reads that as 90 degrees off for good.
    horizontalUnit(direction, m_vDirection);
}

int32_t CPlaneHeadingTurn::status()
{
    CPlane* aircraft = getAI() ? getAI()->getAircraft() : nullptr;
    if (!aircraft)
        return MANEUVER_FINISHED;
    float heading[3];
    aircraft->getHeadingVectorHorizontal(heading);
    // Rounding can lift the dot product of two unit vectors just over 1, where acos gives NaN and
    // the test would stay false; the clamp prevents it.
    return std::acos(clampf(dot(heading, m_vDirection), -1, 1)) < 0.1f ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

float CPlaneHeadingTurn::wantedRoll(float a, float refAngle, float refRollFactor, float refRoll)
{
    // Within 5 degrees of the direction the bank also fades by a square, so the wings come level
    // as the error closes. With a reference angle of 10, factor 1 and reference roll 40, an error
    // of 2.5 gives 0.25 * 40 * 0.5 * 0.5 = 2.5 degrees of bank, signed against the error.
    const float s = -signOf(a);
    const float share = refAngle > 0 ? clamp01(std::fabs(a) / refAngle) : 1.0f;
    const float fade = clamp01(0.2f * std::fabs(a));
    return clampf(std::pow(share, refRollFactor) * refRoll * fade * fade * s, -60, 60);
}

void CPlaneHeadingTurn::update(double dt)
{
    const auto [ai, aircraft, profile] = getAIPilot();
    if (!aircraft || !profile)
        return;
    float heading[3];
    aircraft->getHeadingVectorHorizontal(heading);
    const float a = signedAngleDeg(m_vDirection, heading, kUp);
    const float roll = wantedRoll(a, profile->refAngle, profile->refRollFactor, profile->refRoll);
    float e = roll - ai->predictRoll();
    const float limit = 5 * clamp01(std::fabs(e) / 15);
    e = clampf(e, -limit, limit);
    const float step = static_cast<float>(dt);
    ai->getRollRegulator().update(e, step);
    ai->getPitchRegulator().update(std::fabs(0.4f * e), step);
}

// --- Sinus defence ---

CPlaneSinusDefence::CPlaneSinusDefence(SimulationSystem::CController* owner, int32_t priority, uint32_t targetId,
                                       float duration, double startRoll)
    : CPlaneManeuver(owner, priority), m_fDuration(duration), m_dWantedRoll(startRoll), m_nTargetID(targetId)
{
}

int32_t CPlaneSinusDefence::status()
{
    return m_fDuration < 0 || m_fHeadingCos < 0 || m_fDistance > 550 || m_fLastHealth < 0.1f ? MANEUVER_FINISHED
                                                                                             : MANEUVER_RUNNING;
}

int32_t CPlaneSinusDefence::reversalSteps(float distance, float headingCos, float r)
{
    // The random part spans 50 steps at 100 m and 300 from 400 m on. At 250 m with r = 0.5 it is
    // 0.5 * 175, cut to 87, so 137 steps; a heading cosine of 0.5 doubles that to 274.
    const float m = clamp01((distance - 100) / 300);
    int32_t steps = static_cast<int32_t>(r * ((1 - m) * 50 + m * 300)) + 50;
    if (headingCos > 0.3f)
        steps = static_cast<int32_t>(static_cast<float>(steps) / headingCos);
    return steps;
}

void CPlaneSinusDefence::update(double dt)
{
    const auto [ai, aircraft, profile] = getAIPilot();
    const CPlane* attacker = aircraft ? CObjectRef(aircraft->getOwner(), m_nTargetID).getPlane() : nullptr;
    if (!aircraft || !attacker || !profile)
    {
        m_fDuration = -1;
        return;
    }
    float own[3], other[3];
    aircraft->getHeadingVectorHorizontal(own);
    attacker->getHeadingVectorHorizontal(other);
    m_fHeadingCos = dot(own, other);
    float line[3];
    difference(aircraft->getPosition(), attacker->getPosition(), line);
    m_fDistance = length3(line);
    const float H = profile->hbtPositiveBTRoll;

    const float k = clampf(static_cast<float>(ai->getSkillLevel()), 1, 4);
    const float F = ai->getGFatigue();
    // Fatigue weakens the commands of skills 1 and 2 alone: from full at 10 down to half at 50 for
    // skill 1 and at 100 for skill 2.
    const float g = k <= 2 ? 1 - 0.5f * clamp01((F - 10) / (50 * k - 10)) : 1.0f;
    const float predictedRoll = ai->predictRoll();
    Kestrin::CRandomizer& random = Kestrin::CRandomizer::instance();

    if (m_nStepsToReverse < 1)
    {
        m_nStepsToReverse = reversalSteps(m_fDistance, m_fHeadingCos, random.getRandom());
        // A swap of sides is considered only when the bank has come within 10 degrees of the last
        // target; otherwise the old side stays and a new period runs.
        if (std::fabs(predictedRoll) - std::fabs(m_dWantedRoll) > -10)
        {
            const float e = 0.9f - 0.01f * k + m_fDistance / 3500;
            float away[3];
            horizontalUnit(line, away);
            const float w = dot(away, other);
            if ((m_fHeadingCos < 0.995f && e < m_fHeadingCos) || (m_fHeadingCos < 0.85f && w > 0.996f))
                m_dWantedRoll = (m_dWantedRoll > 0 ? -H : H) * g;
        }
        const float v = (static_cast<float>(std::fabs(m_dWantedRoll)) - 45) / 45;
        const float lo = ramp(v, 0, profile->minSafeAltitude0, 1, profile->minSafeAltitude45);
        const float hi = ramp(v, 0, profile->maxSafeAltitude0, 1, profile->maxSafeAltitude45);
        const float height = static_cast<float>(aircraft->getTrueAltitude());
        const float c = hi > lo ? clamp01((height - lo) / (hi - lo)) : (height >= hi ? 1.0f : 0.0f);
        // Low down the bank shrinks to 0.1 degrees rather than 0, so the target keeps a sign for
        // the next swap to turn round.
        const double bound = (1 - c) * 0.1 + c * 90;
        m_dWantedRoll = std::clamp(m_dWantedRoll, -bound, bound);
    }

    const float health = healthOf(*aircraft);
    // Small losses add up against the stored health until they pass 0.01. Since that starts at 1,
    // an aircraft already damaged swaps sides on its first update.
    if (m_fLastHealth - health > 0.01f)
    {
        m_fLastHealth = health;
        m_dWantedRoll = -m_dWantedRoll;
        m_nStepsToReverse = reversalSteps(m_fDistance, m_fHeadingCos, random.getRandom());
    }

    // Roll: small errors soft, large ones one for one, closed as the roll
    // rate nears the weave's bank.
    const float d = static_cast<float>(m_dWantedRoll) - predictedRoll;
    const float l = std::fabs(d);
    const float Hg = H * g;
    const float t = std::fabs(Hg - 15) > 0 ? clamp01((l - 15) / (Hg - 15)) : 1.0f;
    const float u = std::fabs(Hg) > 0 ? clamp01(std::fabs(aircraft->getRollRate()) / std::fabs(Hg)) : 1.0f;
    // With Hg = 60, an error of 30 and no roll rate the limit is 2/3 * 5 + 1/3 * 30 = 13.3; at a
    // roll rate of 60 a tenth of that is left.
    const float o = ((1 - t) * 5 * clamp01(l / 15) + t * l) * (0.1f * u + (1 - u));
    const float rollInput = clampf(d, -o, o);

    float tas[3];
    aircraft->getTrueAirSpeed_wcs(tas);
    float p = 1 - tas[1];
    if (signOf(predictedRoll) == signOf(static_cast<float>(m_dWantedRoll)))
    {
        p += 0.05f * std::fabs(predictedRoll);
        if (std::fabs(predictedRoll) > 40 - 3 * k)
            p += k < 2 ? 5 * clamp01((35 - m_fDuration) / 35) : 2 * k;
    }
    const float alpha = ai->predictAttackAngle(0.1f);
    const float alphaMin = minAttackAngleFor(*ai, *profile, 0.1f);
    const double n = ai->getLoadFactor();
    const float N = profile->structureAlertNy;
    const float aoaFade = std::fabs(alphaMin - 14) > 0 ? clamp01((alpha - 14) / (alphaMin - 14)) : 0.0f;
    const float loadFade = N > 0 ? clamp01(static_cast<float>((n - 0.7 * N) / (0.3 * N))) : 0.0f;
    const float q = 5 * (1 - aoaFade) * (1 - loadFade);
    p = ai->limitByAttackAngle(clampf(p, -q, q) * g);

    const float beta = ai->predictSlipAngle();
    const float yl = 10 * clamp01(std::fabs(beta) / 15);
    const float yawInput = ai->limitBySlipAngle(clampf(-beta, -yl, yl) * g);
    const float speedInput = k == 1 ? profile->approachCAS - ai->getCAS() : 1000.0f;

    // Reversal periods count updates, while the duration counts seconds.
    --m_nStepsToReverse;
    m_fDuration -= static_cast<float>(dt);
    const float step = static_cast<float>(dt);
    ai->updateFlightRegulators(rollInput, p, yawInput, speedInput, step);
}
} // namespace AI
