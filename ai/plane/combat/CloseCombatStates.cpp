// The close-combat states that attack: the rules they share, Idle, which
// chooses how to attack, the fire state and the two approaches.
#include "ai/plane/combat/CloseCombatStates.h"

#include "ai/plane/combat/EvasiveFigures.h"
#include "ai/plane/combat/HardTurns.h"
#include "ai/plane/combat/ShortRangeAttackLog.h"
#include "ai/plane/combat/TurnFigures.h"
#include "ai/plane/combat/VerticalFigures.h"

#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAISettings.h"

#include "aircraft/Plane.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The shared threat-confirmation delay: set when a threat is first seen,
// evasion once it has run down below the window.
constexpr float kConfirmationDelay = 1.1f;
// The delay must be caught between 0 and this value, because a negative delay reads as "not
// started".
constexpr float kConfirmationWindow = 0.1f;
// Looks at the target: while seen, and after a failed look.
constexpr float kSightPeriod = 5;
constexpr float kLostLookPeriod = 1;
constexpr float kFireAltitudePeriod = 7;
constexpr float kApproachAltitudePeriod = 10;
constexpr float kFireReevaluation = 2;
constexpr float kReselection = 3;

// The climb time over the next 100 m at the aircraft's height above the terrain.
float climbTime100(const CPlane& plane)
{
    // Subtracting two climb times leaves the time for the 100 m layer alone, so a larger result
    // means a slower climber.
    const float h = static_cast<float>(plane.getTrueAltitude());
    return plane.getClimbTime(h + 100) - plane.getClimbTime(h);
}

template <class... F> bool isAnyOf(const CManeuver* figure)
{
    // A null figure matches nothing, since dynamic_cast of null is null. Classes derived from a
    // listed one match too.
    return ((dynamic_cast<const F*>(figure) != nullptr) || ...);
}

// A cut-off printf into a string.
template <class... Args> std::string format(const char* pattern, Args... args)
{
    char buffer[kAttackLogRecordSize];
    // snprintf cuts the text to the buffer and still terminates it, so an overlong record is
    // shortened and never overruns.
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}
} // namespace

float drawOnTimer8OZ(const SPlaneAIProfile& profile)
{
    return profile.timerOnMin8OZ + figureRandom() * profile.timerOnAdd8OZ;
}

// --- What the states share ---

CPlaneCombatState::~CPlaneCombatState() = default;

bool CPlaneCombatState::figureDone() const
{
    // No figure counts as done. The approach states rely on this: if they could not start a
    // figure, their next check returns to Idle.
    if (!m_pFigure)
        return true;
    const int32_t status = m_pFigure->status();
    return status == MANEUVER_FINISHED || status == MANEUVER_CANNOT_RUN;
}

void CPlaneCombatState::confirmThreat(const SCombatSituation& s, int32_t& result) const
{
    // The bearing test keeps targets ahead out of this rule, and a fighter reacts only within 300
    // m where other aircraft react within 1200 m. An early return leaves both result and the
    // running delay untouched.
    if (!s.atLeastNormal() || !isThreatenedBy(ai(), s.target) || !(s.h > 60) || !(s.beta > 60) ||
        !(s.D < (s.fighter ? 300.0f : 1200.0f)) || !m_Timers.threatConfirmation)
        return;
    // The delay belongs to the host, which counts it down between calls. The first threat sets
    // 1.1; about a second later it is below 0.1, and a threat present then gives the evasion.
    // Setting it to -1 makes the next threat start over.
    float& delay = *m_Timers.threatConfirmation;
    if (delay < 0)
        delay = kConfirmationDelay;
    else if (delay < kConfirmationWindow)
    {
        delay = -1;
        result = CLOSE_COMBAT_THREAT_EVASION;
    }
}

void CPlaneCombatState::watchSight(const SCombatSituation& s, int32_t& result)
{
    // The timer is lowered in the states' update, so between looks this costs nothing and result
    // keeps its value.
    if (m_fVisibilityTimer > 0)
        return;
    if (isTargetVisible(*s.own, *s.target))
    {
        m_fVisibilityTimer = kSightPeriod;
        m_iLostCount = 0;
        return;
    }
    ++m_iLostCount;
    m_fVisibilityTimer = kLostLookPeriod;
    // One successful look clears the count, so only failures in a row add up. For a novice the
    // looks come 1 s apart, and the search follows about 2 s after the first failed one.
    if (m_iLostCount > lostLookLimit(s.skill))
    {
        m_iLostCount = 0;
        result = CLOSE_COMBAT_SEARCH_LOOSE_TARGET;
    }
}

void CPlaneCombatState::restart8OZ(const SCombatSituation& s) const
{
    if (m_Timers.onTimer8OZ && s.profile)
        *m_Timers.onTimer8OZ = drawOnTimer8OZ(*s.profile);
}

void CPlaneCombatState::checkAltitude(bool low, float period, int32_t& result)
{
    if (m_fAltitudeTimer > 0)
        return;
    // The timer restarts whether or not the look was low, so two low looks are a full period
    // apart. The count is not cleared when the climb is asked for; a look that is not low, or
    // entering the state again, clears it.
    m_fAltitudeTimer = period;
    if (!low)
        m_iLowCount = 0;
    else if (++m_iLowCount >= 2)
        result = CLOSE_COMBAT_GAIN_ALTITUDE;
}

void CPlaneCombatState::restartLooks(float firstAltitudeLook)
{
    m_fVisibilityTimer = kSightPeriod;
    m_iLostCount = 0;
    m_fAltitudeTimer = firstAltitudeLook;
    m_iLowCount = 0;
}

bool CPlaneCombatState::apply8OZ(const SCombatSituation& s, float heightBelow)
{
    // heightBelow is a signed height difference: -25 asks for a target more than 25 m lower, 0 for
    // one that is lower at all. The profile is read without a test, so the situation must have
    // been read with the profile required.
    if (!m_Timers.onTimer8OZ || *m_Timers.onTimer8OZ > 0 || !(s.dH < heightBelow) ||
        !(s.D > s.profile->distanceTreshold8OZ))
        return false;
    // Restarting the timer here keeps the rule from firing again as soon as Idle has chosen the
    // next approach.
    restart8OZ(s);
    return true;
}

// --- Idle ---

int32_t CPlaneStateIdle::getNextStateId()
{
    SCombatSituation s;
    if (!readSituation(s, false))
        return CLOSE_COMBAT_IDLE;
    if (s.highOrAce())
    {
        // Both speeds are converted to km/h because the first is also compared with the climb CAS.
        // With own 520, target 400 and a best climb CAS of 300, 520 exceeds 360 and 480, so the
        // speed side holds without the climb comparison; at 450 it would need climbsBetter.
        const float vOwn = s.own->getEAS() * kMsToKmhF, vTarget = s.target->getEAS() * kMsToKmhF;
        // These are times, so the target must need over 20 percent longer for its next 100 m than
        // the own aircraft.
        const bool climbsBetter = climbTime100(*s.target) > 1.2f * climbTime100(*s.own);
        if (vOwn > vTarget && vOwn > 1.2f * s.own->getMaxClimbCAS() && (vOwn > 1.2f * vTarget || climbsBetter) &&
            s.D < 400 && (s.A > 45 || s.D < 100))
            return CLOSE_COMBAT_VERTICAL_APPROACH;
    }
    // A novice fails this test and the one above, so he goes to the fire state whatever the
    // bearing.
    if (s.atLeastNormal() && s.beta > 60)
        return CLOSE_COMBAT_HORIZONTAL_APPROACH;
    return CLOSE_COMBAT_FINE_TURN_FIRE;
}

// --- Fine turn and fire ---

void CPlaneStateFineTurn_Fire::enter(int32_t previousId)
{
    (void)previousId;
    m_fReevaluationTimer = kFireReevaluation;
    // A zero timer makes the first altitude look come at once. The second is 7 s later, which is
    // the earliest this state can ask for the climb.
    m_fAltitudeTimer = 0;
    m_iLowCount = 0;
    deleteFigure();
    // Calling an empty std::function would throw, so without a factory the state simply has no
    // figure.
    if (m_MakeInterception)
        startFigure(m_MakeInterception(ai(), m_iManeuverId, m_iTargetId));
}

void CPlaneStateFineTurn_Fire::update(double dt)
{
    countDown(m_fReevaluationTimer, dt);
    countDown(m_fAltitudeTimer, dt);
    updateFigure(dt);
}

int32_t CPlaneStateFineTurn_Fire::getNextStateId()
{
    SCombatSituation s;
    if (!readSituation(s))
        return CLOSE_COMBAT_IDLE;
    // A fighter this close to a bomber leaves the attack before the other rules are looked at.
    if (s.fighter && s.target->isBomber() && s.D < 100)
        return CLOSE_COMBAT_IDLE;
    // The rules below run in order and each may overwrite result, so the last one that fires wins:
    // the altitude over the threat, the threat over the return to Idle. Unlike the approaches,
    // this state does not ask figureDone, so a finished interception does not end it by itself.
    int32_t result = CLOSE_COMBAT_FINE_TURN_FIRE;
    if (s.atLeastNormal() && m_fReevaluationTimer <= 0)
    {
        m_fReevaluationTimer = kFireReevaluation;
        // The bearing is checked only every 2 s, so a target that swings past 60 degrees for a
        // moment between checks does not break off the attack.
        if (s.beta > 60)
        {
            restart8OZ(s);
            result = CLOSE_COMBAT_IDLE;
        }
    }
    confirmThreat(s, result);
    // Novice and normal pilots accept a target up to 400 m higher before a look counts as low,
    // better ones only 200 m. Being under the profile's safe height counts as low for all.
    checkAltitude(s.dH > (s.skill <= 2 ? 400.0f : 200.0f) || s.h < s.profile->minSafeAltitude45, kFireAltitudePeriod,
                  result);
    return result;
}

// --- Vertical approach ---

void CPlaneStateVerticalApproach::enter(int32_t previousId)
{
    (void)previousId;
    restartLooks(6.5f);
    // The old figure goes first, so an unreadable situation leaves the state without one and not
    // with a stale figure from an earlier entry.
    deleteFigure();
    SCombatSituation s;
    if (!readSituation(s))
        return;
    const float r = figureRandom();
    if (s.cas >= 1.6f * s.profile->climbCAS)
    {
        // A speed in km/h against one in m/s, as the rule has always had it.
        const auto v = s.target->getAbsVelocity();
        const float targetSpeed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (s.cas > 1.1f * targetSpeed)
        {
            if (r >= 0.6f)
                startFigure(std::make_unique<CPlaneHalfLoop>(ai(), 0, m_iTargetId));
            else
                startFigure(std::make_unique<CPlaneCandle>(ai(), 0, m_iTargetId));
        }
        // If neither figure was started, the state is left empty and its next check returns to
        // Idle.
        return;
    }
    // The optimal turn speed is looked up at world height here, not at the height above the
    // terrain held in s.h.
    const float y = static_cast<float>(s.own->getPosition()[1]);
    // The turn needs both the draw and either enough speed or a target within 200 m. Failing one
    // of them gives the 45 degree climb, so this branch always starts a figure.
    if (r >= 0.5f && (s.cas >= 1.3f * s.own->getTurnOptimalCAS(y) || s.D <= 200))
        startFigure(std::make_unique<CPlaneMilTurn>(ai(), 0, -100.0f, 0, -1));
    else
        startFigure(std::make_unique<CPlaneClimb45>(ai(), 0, m_iTargetId));
}

void CPlaneStateVerticalApproach::update(double dt)
{
    countDown(m_fVisibilityTimer, dt);
    countDown(m_fAltitudeTimer, dt);
    updateFigure(dt);
}

int32_t CPlaneStateVerticalApproach::getNextStateId()
{
    SCombatSituation s;
    if (!readSituation(s))
        return CLOSE_COMBAT_IDLE;
    if (apply8OZ(s, -25))
        return CLOSE_COMBAT_IDLE;
    // A half loop is exempt and may run to its end, even while the target's bearing passes through
    // the front.
    if (s.beta < 30 && !figureIs<CPlaneHalfLoop>())
        return CLOSE_COMBAT_IDLE;
    if (figureDone())
        return CLOSE_COMBAT_IDLE;
    int32_t result = CLOSE_COMBAT_VERTICAL_APPROACH;
    // As in the fire state the later rules overwrite the earlier: lost sight replaces the evasion,
    // and the altitude replaces both.
    confirmThreat(s, result);
    watchSight(s, result);
    checkAltitude(s.dH > 300, kApproachAltitudePeriod, result);
    return result;
}

// --- Horizontal approach ---

void CPlaneStateHorizontalApproach::enter(int32_t previousId)
{
    (void)previousId;
    m_fReselectionTimer = kReselection;
    // Zero means no side chosen yet. selectSubManeuver then picks one and keeps it until the state
    // is entered again, so the reselection every 3 s cannot reverse the turn.
    m_iSideSign = 0;
    restartLooks(kApproachAltitudePeriod);
    // Must come before the selection, which keeps a running figure of a fitting kind and would
    // otherwise carry on an old one.
    deleteFigure();
    selectSubManeuver();
}

void CPlaneStateHorizontalApproach::update(double dt)
{
    countDown(m_fVisibilityTimer, dt);
    countDown(m_fReselectionTimer, dt);
    countDown(m_fAltitudeTimer, dt);
    // Reselection comes before the figure's update, so a newly chosen figure already flies this
    // tick.
    if (m_fReselectionTimer <= 0)
    {
        m_fReselectionTimer = kReselection;
        selectSubManeuver();
    }
    updateFigure(dt);
}

int32_t CPlaneStateHorizontalApproach::getNextStateId()
{
    SCombatSituation s;
    if (!readSituation(s))
        return CLOSE_COMBAT_IDLE;
    if (apply8OZ(s, 0))
        return CLOSE_COMBAT_IDLE;
    // These three figures end only when the target is within 15 degrees both in space and in
    // bearing. With A 40 and beta 5 they go on, where a turn or spiral would already have returned
    // to Idle.
    if (isAnyOf<CPlaneSplit, CPlaneHalfLoop, CPlaneMilTurn>(getFigure()))
    {
        if (s.A < 15 && s.beta < 15)
            return CLOSE_COMBAT_IDLE;
    }
    else if (s.beta < 30)
        return CLOSE_COMBAT_IDLE;
    if (figureDone())
        return CLOSE_COMBAT_IDLE;
    int32_t result = CLOSE_COMBAT_HORIZONTAL_APPROACH;
    // The evasion is considered only if at least one evasive figure has weight now; otherwise the
    // confirmation delay is not even started.
    if (evasionWeights(s).total() > 0)
        confirmThreat(s, result);
    watchSight(s, result);
    checkAltitude(s.dH > 300 || s.h < s.profile->minSafeAltitude45, kApproachAltitudePeriod, result);
    return result;
}

void CPlaneStateHorizontalApproach::selectSubManeuver()
{
    SCombatSituation s;
    if (!readSituation(s))
        return;
    const SPlaneAIProfile& p = *s.profile;
    CPlane& own = *s.own;
    const float G = s.B, K = std::fabs(G);
    // One draw serves both the side and the choice of figure. A side chosen by chance with r 0.3
    // is 1, and the same r then rules out the half loop in this call.
    const float r = figureRandom();
    const float optimal = own.getTurnOptimalCAS(s.h);
    const float y = static_cast<float>(own.getPosition()[1]);
    // This pointer is not owned: startFigure destroys what it points to. Each branch that starts a
    // figure therefore returns without using it again.
    const CManeuver* figure = getFigure();

    // The attack log's account of the side, kept for the one choice that writes it.
    const int32_t previousSide = m_iSideSign;
    std::string sideText;
    if (m_iSideSign == 0)
    {
        sideText = AttackLogText::kSideSelection;
        // Between 30 and 150 degrees the target is clearly to one side: G -90 gives 1, G 120 gives
        // -1. Near dead ahead or dead astern a small change would flip the sign of G, so the
        // predicted roll decides if it is at least 15 either way, and the draw if not.
        if (K >= 30 && K <= 150)
        {
            m_iSideSign = G < 0 ? 1 : -1;
            sideText += format(AttackLogText::kSideByBearing,
                               static_cast<double>(G), m_iSideSign, static_cast<double>(own.getRoll()));
        }
        else
        {
            sideText += format(AttackLogText::kSideNotByBearing, static_cast<double>(G));
            const float P = ai()->predictRoll();
            if (std::fabs(P) >= 15)
            {
                m_iSideSign = P > 0 ? 1 : -1;
                sideText += format(AttackLogText::kSideByRoll, static_cast<double>(P), m_iSideSign);
            }
            else
            {
                m_iSideSign = r < 0.5f ? 1 : -1;
                sideText += format(AttackLogText::kSideByChance, static_cast<double>(P), m_iSideSign);
            }
        }
    }
    const int32_t side = m_iSideSign;

    // From here on the first matching case wins, so the order is the priority. A matching case
    // returns even when it starts nothing: a running figure that suits it is kept instead of being
    // restarted at each reselection.
    if (s.highOrAce() && s.dH < -500 && K > 150 && s.D > 1000 && s.cas < 0.7f * p.structureAlertTAS && s.h > 2000)
    {
        if (!isAnyOf<CPlaneSplit>(figure))
            startFigure(std::make_unique<CPlaneSplit>(ai(), 0, m_iTargetId));
        return;
    }
    // A turn in its yo-yo phase is not interrupted by any case below; only the split above can
    // replace it.
    if (const auto* turn = dynamic_cast<const CPlaneTurn*>(figure); turn && turn->isYoYoActive())
        return;
    if (s.highOrAce())
    {
        float ownNose[3], targetNose[3];
        own.getHeadingVector(ownNose);
        s.target->getHeadingVector(targetNose);
        // Noses at least 170 degrees apart mean nearly opposite courses, and K above 75 that the
        // target is already abeam or behind.
        if (s.cas > 1.1f * optimal && K > 75 && angleBetweenDeg(ownNose, targetNose) >= 170)
        {
            if (isAnyOf<CPlaneHalfLoop, CPlaneMilTurn>(figure))
                return;
            // The half loop needs the draw and the speed; if either fails the MilTurn is flown, so
            // this case always has a figure.
            if (r > 0.5f && s.cas >= 1.4f * p.climbCAS)
                startFigure(std::make_unique<CPlaneHalfLoop>(ai(), 0, m_iTargetId));
            else
                startFigure(std::make_unique<CPlaneMilTurn>(ai(), 0, -100.0f, 0, -1));
            return;
        }
        // The target is far above and well behind. Unlike in the case before, only the draw
        // chooses between the two figures, because the speed has been tested here already.
        if (s.dH > 400 && K > 150 && s.D > 900 && s.cas > 1.5f * optimal)
        {
            if (isAnyOf<CPlaneHalfLoop, CPlaneMilTurn>(figure))
                return;
            if (r > 0.5f)
            {
                startFigure(std::make_unique<CPlaneHalfLoop>(ai(), 0, m_iTargetId));
                return;
            }
            startFigure(std::make_unique<CPlaneMilTurn>(ai(), 0, -100.0f, 0, -1));
            // Only the log is written from here, after the figure has been started, so the setting
            // does not change what is flown.
            if (SPlaneAISettings::s_bShowAIDebugInfo)
            {
                float c[3];
                figure::cross(s.toTarget, s.heading, c);
                const float l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
                // The cross product is zero with the target exactly ahead or behind, and it is
                // then logged as zeros instead of being divided by zero.
                if (l > 0)
                    c[0] /= l, c[1] /= l, c[2] /= l;
                float air[3];
                own.getTrueAirSpeed_wcs(air);
                std::string text = format(AttackLogText::kHorizontalChoice, previousSide, static_cast<double>(c[0]), static_cast<double>(c[1]), static_cast<double>(c[2]),
                    static_cast<double>(own.getRoll()));
                text += sideText;
                text += format(AttackLogText::kMilTurnReason, static_cast<double>(s.dH), static_cast<double>(K), static_cast<double>(s.D));
                text += format(AttackLogText::kFlightState, static_cast<double>(y),
                               static_cast<double>(s.cas), static_cast<double>(air[1]),
                               static_cast<double>(own.getPitch()), static_cast<double>(own.getRoll()));
                // Each piece is bounded by itself, but joined they can exceed a record, so the
                // text is trimmed to leave room for the terminator.
                if (text.size() >= kAttackLogRecordSize)
                    text.resize(kAttackLogRecordSize - 1);
                writeShortRangeAttackLog(*ai(), m_iTargetId, text.c_str(), true);
            }
            return;
        }
    }
    if (s.dH > 100)
    {
        // A split or half loop may finish as well; any other figure, such as a turn or a spiral
        // down, is replaced.
        if (!isAnyOf<CPlaneTurnSpiralUp, CPlaneSplit, CPlaneHalfLoop>(figure))
            startFigure(std::make_unique<CPlaneTurnSpiralUp>(ai(), 0, side, m_iTargetId));
        return;
    }
    // Near the ground or close to the structural speed limit the spiral down is passed over, and
    // the level cases below handle the lower target.
    if (s.dH < -100 && s.h >= 250 && s.cas < 0.85f * p.structureAlertTAS)
    {
        if (!isAnyOf<CPlaneSpiralDown, CPlaneSplit, CPlaneHalfLoop>(figure))
            startFigure(std::make_unique<CPlaneSpiralDown>(ai(), 0, side, false, -1.0f));
        return;
    }
    const float pitch = own.getPitch();
    // A descending aircraft needs half as much height again. With maxSafeAltitude45 at 400, level
    // or climbing flight needs 400 m and a pitch of -5 needs 600 m.
    if (s.skill != 1 && K < 90 && s.cas > 1.25f * optimal && pitch < 15 && s.h >= p.maxSafeAltitude45 &&
        (pitch >= 0 || s.h >= 1.5f * p.maxSafeAltitude45))
    {
        if (!isAnyOf<CPlaneForceTurn>(figure))
            startFigure(std::make_unique<CPlaneForceTurn>(ai(), 0, y, side));
        return;
    }
    if (isAnyOf<CPlaneSplit, CPlaneHalfLoop, CPlaneTurn>(figure))
        return;
    const float optimalHere = own.getTurnOptimalCAS(y);
    // At or below the optimal speed a figure already running is left alone. Without one the turn
    // starts at any speed; otherwise figureDone would send a freshly entered state straight back
    // to Idle.
    if (figure && s.cas <= optimalHere)
        return;
    startFigure(std::make_unique<CPlaneTurn>(ai(), 0, y, optimalHere, side, m_iTargetId));
}
} // namespace AI
