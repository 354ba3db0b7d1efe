/*
 * Turns each tick's readings into roll, pitch and yaw errors and hands them to feed() at full
 * throttle. The three turns share one roll-in, which moves a phase counter from 0 to 3 as the bank
 * grows; in phase 3 the bank comes from the present load factor plus an altitude correction. The
 * level turn also owns at most one yo-yo at a time, which takes over the tick while it runs. The
 * roll-in has to be stepped before a turn reads its phase, because the phase selects the bank and
 * pitch rules.
 */
#include "ai/plane/combat/TurnFigures.h"

#include "ai/plane/pilot/PlaneAI.h"

#include "ai/regulator/Curves.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The nose beyond this pitch starts the roll-in over.
constexpr float kRollInPitch = 15;
// A target this far off the nose (dot product) and this close (squared
// metres) is behind: the turn reverses.
constexpr float kBehindDot = -0.3f;
// 850 m squared, so the range test needs no square root.
constexpr double kReversalRange2 = 722500;
// Seconds into the steady turn before a yo-yo is considered.
constexpr float kYoYoDelay = 3;
constexpr float kLowYoYoHeight = 600;
// The test turn banks without the band's limit.
constexpr float kNoRollLimit = 1e9f;
} // namespace

namespace figure
{
// At 2 g the bank is acos(0.5), or 60 degrees. The test on ny keeps acos within its domain. Just
// above 1 g the result is small, about 8 degrees at 1.01, so the turns themselves lift a bank
// under 30.
float levelTurnBank(double ny) { return ny > 1 ? static_cast<float>(std::acos(1 / ny)) * kRadToDeg : 30.0f; }

float levelLoadFactor(float roll, float structureAlertNy)
{
    // A bank of 60 degrees needs 1 / cos 60, or 2 g. The quotient grows without bound toward 90
    // degrees and is negative past it, hence the cut at 89.
    return std::fabs(roll) < 89 ? 1 / std::cos(roll * kDegToRad) : structureAlertNy;
}

STurnBand turnBand(const SFigureInputs& in)
{
    const SPlaneAIProfile& p = *in.profile;
    STurnBand result;
    if (in.P > -45)
    {
        // v is 0 at a led vertical speed of -40 or less and 1 from 0 up; -10 gives 0.75.
        const float v = clamp01((in.pitchRate * p.pitchLead + in.vp + 40) / 40);
        result.band = safeBand(p, steepBankFactor(in.R), v);
    }
    else
        result.band = {p.minSafeAltitudeVP, p.maxSafeAltitudeVP};
    // A height of 200 in a band from 100 to 300 gives position 0.5 and a limit of 45 degrees. The
    // position may leave 0 to 1, but the limit is clamped: no bank at or below hMin, 90 degrees
    // from hMax up.
    result.position = (in.h - result.band.hMin) / (result.band.hMax - result.band.hMin);
    result.rollLimit = 90 * clamp01(result.position);
    return result;
}

// The target belongs to the phase the tick began in, so on a tick that changes phase the caller
// sees the new phase with the old target. A tick advances one phase at most. The drop back to
// phase 0 returns -1, so it is not reported as an entry.
int32_t SRollIn::step(const SFigureInputs& in, int32_t dir, float rollLimit, EVariant variant)
{
    const bool turn = variant == TURN;
    if (turn && std::fabs(in.P) > kRollInPitch)
        phase = 0;
    const float d = static_cast<float>(dir), nose = clamp01(std::fabs(in.P) / 45);
    // dir must be 1 or -1, since it both scales the targets and is compared with the sign of the
    // roll.
    const bool onSide = signOf(in.R) == d;
    const float absR = std::fabs(in.R);
    switch (phase)
    {
    case 0:
        rollTarget = turn ? d * lerp(30, 60, nose) : d * 60;
        if (std::fabs(in.P) < kRollInPitch)
            return phase = 1;
        break;
    case 1:
        // With in.P at 9 degrees nose is 0.2, and the turn's target is 64 degrees.
        rollTarget = turn ? d * lerp(60, 80, nose) : d * 60;
        // The second test lets a low aircraft go on: if its bank is held to 25 degrees, passing 25
        // counts in place of 40. A bank to the wrong side does not count, however steep.
        if ((absR > 40 || absR > rollLimit) && onSide)
            return phase = 2;
        break;
    case 2:
        rollTarget = turn ? d * 80 : d * 87;
        if ((absR > 60 || absR > rollLimit) && onSide)
            return phase = 3;
        break;
    default:
        break;
    }
    return -1;
}
} // namespace figure

// --- The level turn ---

// rand() is taken as 0 to 32767 (its low 15 bits) on every platform.
float CPlaneTurn::drawReversalTime() { return 20 + static_cast<float>(std::rand() & 0x7fff) * 40 / 32768; }

CPlaneTurn::CPlaneTurn(CController* owner, int32_t id, float referenceAltitude, float holdSpeed, int32_t direction,
                       int32_t targetId)
    : CPlaneFigure(owner, id), m_fReferenceAltitude(referenceAltitude), m_iDirection(direction),
      m_iTargetId(targetId), m_fHoldSpeed(holdSpeed), m_fReversalTimer(drawReversalTime())
{
}

CPlaneTurn::~CPlaneTurn() = default;

// At altitude 500 and height 80 with a safe height of 100, the reference becomes 520, which is the
// safe height above the ground below.
void CPlaneTurn::raiseToSafeHeight(const SFigureInputs& in)
{
    const float safe = in.profile->minSafeAltitude45;
    if (in.h < safe)
        m_fReferenceAltitude = in.altitude() + safe - in.h;
}

// The setters must run before the move, which leaves yoYo null.
bool CPlaneTurn::startYoYo(std::unique_ptr<CPlaneYoYo> yoYo, bool low, const SFigureInputs& in)
{
    yoYo->setDirection(m_iDirection);
    yoYo->setReferenceAltitude(in.altitude());
    m_pSubFigure = std::move(yoYo);
    m_bSubIsLow = low;
    return true;
}

// The high timer runs first, from the entry into phase 3. Once it reaches the delay it holds the
// low timer near 0 until the turn is steady, then stops, and the low timer begins to count toward
// its own check.
bool CPlaneTurn::decideYoYo(const SFigureInputs& in, const CPlane& target, float j, double dt)
{
    const float step = static_cast<float>(dt);
    if (m_fHighTimer >= 0)
    {
        m_fHighTimer += step;
        if (m_fHighTimer >= kYoYoDelay)
        {
            m_fLowTimer = 0;
            if (std::fabs(in.vp) < 1 && std::fabs(j) < 5)
            {
                m_fHighTimer = kStopped;
                if (in.cas > 1.25f * m_fHoldSpeed)
                    return startYoYo(std::make_unique<CPlaneHiYoYo>(getOwner(), 0), false, in);
            }
        }
    }
    if (m_fLowTimer >= 0)
    {
        m_fLowTimer += step;
        if (m_fLowTimer >= kYoYoDelay)
        {
            m_fLowTimer = 0;
            float d[3];
            figure::horizontalDirection(in.position, target.getPosition(), d);
            const float bearing = std::fabs(figure::signedAngle(in.heading, d, figure::kUp));
            // The target must stay abeam over two samples 3 s apart. The first sample is compared
            // with 0, so a bearing above 60 cannot pass the 20 degree test yet.
            if (bearing > 60 && bearing < 120 && std::fabs(bearing - m_fLastBearing) < 20 && in.h >= kLowYoYoHeight)
                return startYoYo(std::make_unique<CPlaneLowYoYo>(getOwner(), 0), true, in);
            m_fLastBearing = bearing;
        }
    }
    return false;
}

void CPlaneTurn::fly(const SFigureInputs& in, double dt)
{
    const CPlane* target = m_iTargetId >= 0 ? findAircraft(in, m_iTargetId) : nullptr;
    if (m_iTargetId >= 0 && !target)
        return;
    const float step = static_cast<float>(dt);
    m_fReversalTimer -= step;
    if (target)
    {
        float d[3];
        figure::horizontalDirection(in.position, target->getPosition(), d);
        const float dot = in.heading[0] * d[0] + in.heading[1] * d[1] + in.heading[2] * d[2];
        const double* t = target->getPosition();
        const double dx = t[0] - in.position[0], dy = t[1] - in.position[1], dz = t[2] - in.position[2];
        // An expired timer stays expired until the target is behind and near, so the reversal
        // comes on the first tick that meets both. The dot product of -0.3 is about 107 degrees
        // off the nose.
        if (m_fReversalTimer < 0 && dot < kBehindDot && dx * dx + dy * dy + dz * dz < kReversalRange2)
        {
            m_iDirection = -m_iDirection;
            m_fReversalTimer = drawReversalTime();
        }
    }
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_fHighTimer = m_fLowTimer = kStopped;
        m_fLastBearing = 0;
        m_RollIn.phase = std::fabs(in.pitch) < 25 && in.cas > m_fHoldSpeed ? 1 : 0;
        m_RollIn.rollTarget = static_cast<float>(m_iDirection) * 90;
    }
    m_fPhaseClock += step;
    if (m_pSubFigure)
    {
        // While the yo-yo runs, the roll-in and the yo-yo timers stand still. The reversal above
        // can still flip m_iDirection, but the yo-yo keeps the direction it was given.
        m_pSubFigure->update(dt);
        if (m_pSubFigure->status() == MANEUVER_RUNNING)
            return;
        m_pSubFigure.reset();
        m_fLowTimer = 0;
        // The other kind is considered next: its timer starts at the full delay, so its check is
        // due at the next decideYoYo call.
        if (m_bSubIsLow)
            m_fHighTimer = kYoYoDelay;
        else
            m_fLowTimer = kYoYoDelay;
    }
    raiseToSafeHeight(in);
    const figure::STurnBand band = figure::turnBand(in);
    const int32_t entered = m_RollIn.step(in, m_iDirection, band.rollLimit, figure::SRollIn::TURN);
    if (entered == 2)
    {
        // The altitude to hold is the one where the bank builds up, replacing the constructor's.
        // That overwrites the raise made above, so it is repeated.
        m_fReferenceAltitude = in.altitude();
        raiseToSafeHeight(in);
        m_fPhaseClock = 0;
    }
    else if (entered == 3)
    {
        m_fHighTimer = 0;
        m_fPhaseClock = 0;
    }
    const int32_t phase = m_RollIn.phase;
    const float j = in.altitude() - m_fReferenceAltitude;
    const uint8_t skill = in.ai->getSkillLevel();
    if (target && phase == 3 && skill != 1 && skill != 2 && decideYoYo(in, *target, j, dt))
        return;

    const float dir = static_cast<float>(m_iDirection);
    float eRoll;
    if (phase == 0)
        eRoll = dir * 30 - in.R;
    else
    {
        const float t = phase == 3 ? dir * figure::levelTurnBank(in.ny) : m_RollIn.rollTarget;
        const float l = phase == 3 ? figure::altitudeTerm(in.vp, j) : 0.0f;
        float bank = dir * l + t;
        // The 30 degree minimum comes before the limit, so the ground limit wins: with a limit of
        // 20 the bank is 20.
        if (std::fabs(bank) < 30)
            bank = dir * 30;
        eRoll = std::clamp(bank, -band.rollLimit, band.rollLimit) - in.R;
        // R + eRoll is the bank asked for, and this keeps it on the turn's side. A bank of -40 in
        // a turn with direction 1 becomes wings level.
        eRoll = m_iDirection == 1 ? std::clamp(eRoll, -in.R, 105 - in.R) : std::clamp(eRoll, -105 - in.R, -in.R);
    }
    float ePitch = phase == 3 ? in.cas - m_fHoldSpeed : -in.P;
    ePitch = figure::groundAvoidance(ePitch, in.vp, in.h, in.cas, in.P, band.band);
    // The error fades out as the angle of attack nears aMax: halfway between aMin and aMax it is
    // halved. This follows groundAvoidance, so its result is scaled too.
    ePitch *= 1 - clamp01((in.A(0.1f) - in.aMin()) / (in.aMax() - in.aMin()));
    ePitch *= figure::loadFade(in.ny, 0.75f, in.na);
    ePitch = in.ai->limitByAttackAngle(ePitch);
    float eYaw = -in.S - (phase <= 1 ? 0.1f * eRoll : 0.0f);
    eYaw = coordinatedYaw(in, eYaw, 5);
    in.ai->setVerticalSpeedMode(true);
    feed(in, eRoll, ePitch, eYaw, kFullThrottle, dt);
}

// --- The yo-yos ---

CPlaneYoYo::CPlaneYoYo(CController* owner, int32_t id, bool low) : CPlaneFigure(owner, id), m_bLow(low) {}

int32_t CPlaneYoYo::status()
{
    if (missingStatus() == MANEUVER_CANNOT_RUN)
        return MANEUVER_CANNOT_RUN;
    const bool finished = m_bLow ? m_iPhase == 2 : m_fClock > 10;
    return finished ? MANEUVER_FINISHED : MANEUVER_RUNNING;
}

// setDirection must come first, as the default direction 0 makes both roll targets 0. The optimal
// speed is read once, for the height at the start.
void CPlaneYoYo::fly(const SFigureInputs& in, double dt)
{
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_fClock = 0;
        m_fOptimalSpeed = in.aircraft->getTurnOptimalCAS(in.h);
    }
    m_fClock += static_cast<float>(dt);
    const float dir = static_cast<float>(m_iDirection);
    const float first = m_bLow ? 97.0f : 60.0f, second = m_bLow ? 60.0f : 97.0f;
    if (m_iPhase == 0)
    {
        m_fRollTarget = dir * first;
        if (m_fClock > 4)
            m_iPhase = 1;
    }
    else if (m_iPhase == 1)
    {
        m_fRollTarget = dir * second;
        // Only the low yo-yo enters phase 2, which is how its status ends; the high one ends by
        // the clock alone. The second bank's target remains in force.
        if (m_bLow && m_fClock > 10)
            m_iPhase = 2;
    }
    const float eRoll = m_fRollTarget - in.R;
    const float ePitch = in.ai->limitByAttackAngle(in.cas - m_fOptimalSpeed);
    const float eYaw = m_bLow ? in.ai->limitBySlipAngle(0) : coordinatedYaw(in, -in.S, 5);
    if (m_bLow)
        in.ai->setVerticalSpeedMode(true);
    feed(in, eRoll, ePitch, eYaw, kFullThrottle, dt);
}

// --- The test turn ---

CPlaneTestTurn::CPlaneTestTurn(CController* owner, int32_t id, float referenceAltitude, float holdSpeed,
                               int32_t direction)
    : CPlaneFigure(owner, id), m_fReferenceAltitude(referenceAltitude), m_fHoldSpeed(holdSpeed),
      m_iDirection(direction)
{
}

void CPlaneTestTurn::fly(const SFigureInputs& in, double dt)
{
    const SPlaneAIProfile& p = *in.profile;
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_RollIn.phase = std::fabs(in.pitch) < 25 && in.cas > m_fHoldSpeed ? 1 : 0;
        m_RollIn.rollTarget = static_cast<float>(m_iDirection) * 90;
    }
    m_fPhaseClock += static_cast<float>(dt);
    const auto raise = [&] {
        if (in.h < p.minSafeAltitude45)
            m_fReferenceAltitude = in.altitude() + p.minSafeAltitude45 - in.h;
    };
    raise();
    const int32_t entered = m_RollIn.step(in, m_iDirection, kNoRollLimit, figure::SRollIn::TURN);
    const float rollTarget = m_RollIn.rollTarget; // of the phase the tick began in
    if (entered == 2)
    {
        m_fReferenceAltitude = in.altitude();
        raise();
        m_fPhaseClock = 0;
    }
    else if (entered == 3)
        m_fPhaseClock = 0;
    const int32_t phase = m_RollIn.phase;
    const float dir = static_cast<float>(m_iDirection);
    const float j = in.altitude() - m_fReferenceAltitude;
    float bank;
    if (phase == 0)
        bank = dir * 30;
    else
    {
        bank = phase == 3 ? dir * figure::altitudeTerm(in.vp, j) + dir * figure::levelTurnBank(in.ny) : rollTarget;
        if (std::fabs(bank) < 30)
            bank = dir * 30;
    }
    const float eRoll = bank - in.R;
    float ePitch = -in.P;
    // The pull toward the level-turn load factor fades in with the bank. At 60 degrees with a
    // target of 80 and 1.5 g, it is (2 - 1.5) * 0.6 = 0.3. The target is at least 60 here, so the
    // divisor is not zero.
    if (phase == 2)
        ePitch = (figure::levelLoadFactor(in.R, p.structureAlertNy) - static_cast<float>(in.ny)) *
                 clamp01((std::fabs(in.R) - 30) / (std::fabs(rollTarget) - 30));
    else if (phase == 3)
        ePitch = in.cas - m_fHoldSpeed;
    const float eYaw = coordinatedYaw(in, -in.S - (phase <= 1 ? 0.1f * eRoll : 0.0f), 5);
    in.ai->setVerticalSpeedMode(false);
    feed(in, eRoll, ePitch, eYaw, kFullThrottle, dt);
}

// --- The climbing turn toward a target above ---

CPlaneTurnSpiralUp::CPlaneTurnSpiralUp(CController* owner, int32_t id, int32_t direction, int32_t targetId)
    : CPlaneFigure(owner, id), m_iTargetId(targetId), m_iDirection(direction)
{
    CPlaneAI* ai = getAI();
    const CPlane* aircraft = getAircraft();
    if (aircraft)
        m_RollIn.phase =
            ai->predictPitch() < 25 && ai->getCAS() > aircraft->getTurnOptimalCAS(static_cast<float>(
                                                            aircraft->getPosition()[1]))
                ? 1
                : 0;
}

// The climbing turn does not finish by itself; its owner has to end it.
int32_t CPlaneTurnSpiralUp::status()
{
    return missingStatus() == MANEUVER_CANNOT_RUN ? MANEUVER_CANNOT_RUN : MANEUVER_RUNNING;
}

void CPlaneTurnSpiralUp::fly(const SFigureInputs& in, double dt)
{
    const CPlane* target = findAircraft(in, m_iTargetId);
    if (!target)
        return;
    const figure::STurnBand band = figure::turnBand(in);
    m_RollIn.step(in, m_iDirection, band.rollLimit, figure::SRollIn::SPIRAL_UP);
    const float dir = static_cast<float>(m_iDirection);
    const float delta = in.altitude() - static_cast<float>(target->getPosition()[1]);
    // e replaces the height above a reference altitude, as if the aircraft were always 10 to 25 m
    // too low. With the target 180 m above, delta is -180, e is -15 and the pitch error below is
    // 18.
    const float e = delta >= -120 ? -25.0f : (delta >= -240 ? -15.0f : -10.0f);
    float eRoll;
    const int32_t phase = m_RollIn.phase;
    if (phase == 0)
        eRoll = dir * 30 - in.R;
    else
    {
        float bank = phase == 1 ? dir * 60 : (phase == 2 ? dir * 87 : dir * (figure::levelTurnBank(in.ny) +
                                                                           figure::altitudeTerm(in.vp, e)));
        if (std::fabs(bank) < 30)
            bank = dir * 30;
        eRoll = std::clamp(bank, -band.rollLimit, band.rollLimit) - in.R;
        // The 80 degree bound cuts phase 2's bank of 87 even where the band allows 90.
        eRoll = m_iDirection == 1 ? std::clamp(eRoll, -in.R, 80 - in.R) : std::clamp(eRoll, -80 - in.R, -in.R);
    }
    float ePitch = delta >= -120 ? 24.8f : (delta >= -240 ? 18.0f : 8.0f);
    // More than 20 km/h below the climb speed, the pitch demand drops to 3 whatever the height
    // difference.
    if (in.aircraft->getEAS() * kMsToKmhF < in.aircraft->getMaxClimbCAS() - 20)
        ePitch = 3;
    ePitch = in.ai->limitByAttackAngle(ePitch);
    feed(in, eRoll, ePitch, in.ai->limitBySlipAngle(-in.S), kFullThrottle, dt);
}
} // namespace AI
