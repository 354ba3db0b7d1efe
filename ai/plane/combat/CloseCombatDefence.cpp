// The close-combat states that defend and recover: the threat evasion, the
// search for a lost target, the climb, the two states no rule leads to, and
// the machine's assembly.
#include "ai/plane/combat/CloseCombatStates.h"

#include "ai/plane/combat/EvasiveFigures.h"
#include "ai/plane/combat/HardTurns.h"
#include "ai/plane/combat/TurnFigures.h"
#include "ai/plane/combat/VerticalFigures.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"

#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Each state here flies one figure at a time and is driven by the same cycle: enter picks a
// figure, update advances it and counts timers down, and getNextStateId decides whether to stay.
// Leaving goes through CLOSE_COMBAT_IDLE, not straight to another fighting state. Some decisions
// are made only when a check timer runs out, and getNextStateId rearms that timer itself, so
// calling it has side effects. addCloseCombatStates creates these states along with the rest of
// the machine's and hands them the shared timers.
constexpr float kEvasionSpacing = 1;
constexpr float kCheckPeriod = 1;
constexpr float kClimbTime = 5;
// Within this many degrees of its aim heading a search turn reverses.
constexpr float kAimTolerance = 3;

// The count is compared with a strict greater-than, so skill 1 gives up at a count of 3.
int32_t searchReportLimit(int32_t skill) { return skill == 1 ? 2 : (skill == 2 ? 10 : 15); }

std::unique_ptr<CManeuver> evasiveFigure(CPlaneAI* ai, int32_t index, int32_t side, int32_t targetId)
{
    switch (index)
    {
    case EVASION_SPLIT:
        return std::make_unique<CPlaneSplit>(ai, 0, targetId);
    case EVASION_SPIRAL_DOWN:
        // The last argument varies from 15 for a draw of 0 to 30 for a draw of 32767, so repeated
        // spirals differ.
        return std::make_unique<CPlaneSpiralDown>(ai, 0, side, false,
                                                  15 + 15 * static_cast<float>(cRandom15()) / 32767.0f);
    case EVASION_SLIP:
        return std::make_unique<CPlaneSlip>(ai, 0);
    case EVASION_SCISSORS:
        return std::make_unique<CPlaneScissors>(ai, 0);
    case EVASION_SWING:
        return std::make_unique<CPlaneSwing>(ai, 0);
    case EVASION_STALL_BARREL:
        return std::make_unique<CPlaneStallBarrel>(ai, 0);
    case EVASION_DEF_TURN:
        return std::make_unique<CPlaneDefTurn>(ai, 0, targetId);
    case EVASION_DIVE:
        return std::make_unique<CPlaneDive>(ai, 0, 1, targetId);
    default:
        // An index outside the list yields no figure, and the caller passes that null on to
        // startFigure.
        return nullptr;
    }
}
} // namespace

// --- Threat evasion ---

void CPlaneStateThreatEvasion::enter(int32_t previousId)
{
    (void)previousId;
    deleteFigure();
    m_fCheckTimer = kCheckPeriod;
    SCombatSituation s;
    if (!readSituation(s, false))
        return;
    // The baseline for the damage test in getNextStateId. It is taken once per entry, so any later
    // loss of health counts for the whole evasion.
    m_fEntryHealth = s.own->getHealth();
    const SEvasionWeights weights = evasionWeights(s);
    const int32_t side = s.own->getRoll() > 0 ? 1 : -1;
    const int32_t picked = pickEvasion(weights, cRandom15());
    // The timer is shared through a pointer and outlives this state. The weighted choice is used
    // only once it has run below zero, and it is rearmed even when nothing was picked; a quick
    // re-entry therefore falls through to the simple figures below.
    if (m_Timers.threatEvasion && *m_Timers.threatEvasion < 0)
    {
        *m_Timers.threatEvasion = kEvasionSpacing;
        if (picked >= 0)
        {
            startFigure(evasiveFigure(ai(), picked, side, m_iTargetId));
            return;
        }
    }
    // The spiral costs height, so it is considered only above 500, and then on an even or odd
    // draw. Lower down it is always scissors.
    if (s.h > 500 && (cRandom15() & 1))
        startFigure(std::make_unique<CPlaneSpiralDown>(ai(), 0, side, false, -1.0f));
    else
        startFigure(std::make_unique<CPlaneScissors>(ai(), 0));
}

void CPlaneStateThreatEvasion::update(double dt)
{
    updateFigure(dt);
    CPlane* own = ai() ? ai()->getAircraft() : nullptr;
    // The pilot acts on the first request only.
    if (own && own->isFighter())
        ai()->dropPayloadBeforeLanding(false, false);
    countDown(m_fCheckTimer, dt);
}

int32_t CPlaneStateThreatEvasion::getNextStateId()
{
    SCombatSituation s;
    if (!readSituation(s))
        return CLOSE_COMBAT_IDLE;
    // The height floor comes before all figure tests, so it ends even a split.
    if (s.h < 50)
        return CLOSE_COMBAT_IDLE;
    const CManeuver* figure = getFigure();
    const bool isSplit = dynamic_cast<const CPlaneSplit*>(figure) != nullptr;
    if (m_fCheckTimer <= 0)
    {
        m_fCheckTimer = kCheckPeriod;
        // A split is exempt from the threat test here and from the angle and range test further
        // down, so above the height floor it runs until it is done.
        if (!isSplit && !isThreatenedBy(ai(), s.target))
            return CLOSE_COMBAT_IDLE;
        const bool hurt = s.own->getHealth() < m_fEntryHealth;
        bool over = false;
        // Every figure has its own limits, checked once per period. A spiral at height 180 ends at
        // the next check, while a slip ends only through damage or the general tests. A figure
        // outside this chain leaves over false.
        if (dynamic_cast<const CPlaneSpiralDown*>(figure))
            over = s.h <= 200 || s.cas >= s.profile->diveCAS || hurt;
        else if (dynamic_cast<const CPlaneSlip*>(figure))
            over = hurt;
        else if (dynamic_cast<const CPlaneScissors*>(figure) || dynamic_cast<const CPlaneSwing*>(figure))
            over = s.D > 270 || hurt;
        else if (dynamic_cast<const CPlaneStallBarrel*>(figure))
            over = s.D > 200 || s.h < 450 || hurt;
        else if (dynamic_cast<const CPlaneDefTurn*>(figure))
            over = s.beta <= 80 || s.D < 300 || s.D > 1200 || hurt;
        else if (dynamic_cast<const CPlaneDive*>(figure))
            over = s.D > 1200 || s.h < 1000 || hurt;
        if (over)
            return CLOSE_COMBAT_IDLE;
    }
    const bool isDive = dynamic_cast<const CPlaneDive*>(figure) != nullptr;
    // Unlike the block above, this is tested on every call. Against a fighter 300 is already too
    // far, against others 1200. A dive is left out because its own range and height limits apply
    // in the periodic check.
    if ((s.beta < 30 || s.D > (s.fighter ? 300.0f : 1200.0f)) && !isSplit && !isDive)
        return CLOSE_COMBAT_IDLE;
    return figureDone() ? CLOSE_COMBAT_IDLE : CLOSE_COMBAT_THREAT_EVASION;
}

// --- Search for a lost target ---

float CPlaneStateSearchLooseTarget::nextAimHeading(float yaw, int32_t direction, float r)
{
    // The step is 60 degrees for r = 0 and 120 for r = 1. From yaw 350 with direction 1 and r =
    // 0.5 the sum is 440, which wraps to 80; from 30 with direction -1 it is -60, which becomes
    // 300. One correction is enough for yaws within a single turn.
    float aim = yaw + static_cast<float>(direction) * (r + 1) * 60;
    if (aim > 360)
        aim -= 360;
    else if (aim < 0)
        aim += 360;
    return aim;
}

void CPlaneStateSearchLooseTarget::enter(int32_t previousId)
{
    (void)previousId;
    m_fCheckTimer = kCheckPeriod;
    // The count starts at the look limit rather than at zero, so the looks already missed are
    // included when it is compared with the report limit.
    m_iLostCount = lostLookLimit(ai() ? combatSkill(*ai()) : 4);
    deleteFigure();
    // Zero marks that no search turn has been chosen yet; update relies on it to set up the first
    // one.
    m_iTurnDirection = 0;
}

void CPlaneStateSearchLooseTarget::exit(int32_t nextId)
{
    (void)nextId;
    deleteFigure();
    m_fCheckTimer = kCheckPeriod;
    m_iLostCount = 0;
}

void CPlaneStateSearchLooseTarget::update(double dt)
{
    SCombatSituation s;
    if (!readSituation(s, false))
        return;
    // Past the limit the turn is no longer advanced, and each update sends the report until the
    // state is left.
    if (m_iLostCount > searchReportLimit(s.skill))
    {
        reportAttackOver();
        return;
    }
    countDown(m_fCheckTimer, dt);
    const float yaw = s.own->getYaw();
    if (m_iTurnDirection == 0)
    {
        // Aiming at the present yaw makes the tolerance test below succeed at once, so the first
        // turn starts in this same call. The direction drawn here is reversed before use, which
        // does not matter as both sides are drawn alike.
        m_fAimHeading = yaw;
        m_iTurnDirection = figureRandom() >= 0.5f ? -1 : 1;
    }
    // Compared the short way round: a yaw of -170 is 190.
    if (std::fabs(figure::headingError(m_fAimHeading, yaw)) <= kAimTolerance)
    {
        m_iTurnDirection = -m_iTurnDirection;
        m_fAimHeading = nextAimHeading(yaw, m_iTurnDirection, figureRandom());
        // The turn is flown at the height held now and at the best turning speed for that height,
        // so successive turns follow the aircraft's altitude.
        const float y = static_cast<float>(s.own->getPosition()[1]);
        startFigure(
            std::make_unique<CPlaneTurn>(ai(), 0, y, s.own->getTurnOptimalCAS(y), m_iTurnDirection, m_iTargetId));
    }
    updateFigure(dt);
}

int32_t CPlaneStateSearchLooseTarget::getNextStateId()
{
    SCombatSituation s;
    if (!readSituation(s, false))
        return CLOSE_COMBAT_IDLE;
    // Visibility is looked at only when the timer has run out, so a target that reappears between
    // looks is noticed at the next one.
    if (m_fCheckTimer > 0)
        return CLOSE_COMBAT_SEARCH_LOOSE_TARGET;
    if (isTargetVisible(*s.own, *s.target))
        return CLOSE_COMBAT_IDLE;
    // Each failed look adds one here, and update reads the sum to decide when to give up.
    ++m_iLostCount;
    m_fCheckTimer = kCheckPeriod;
    return CLOSE_COMBAT_SEARCH_LOOSE_TARGET;
}

void CPlaneStateSearchLooseTarget::reportAttackOver() const
{
    CBot* body = ai()->getControlledBody();
    CBot* seat = CAirfieldDialogue::pilotOf(ai()->getAircraft());
    if (!body || !seat)
        return;
    // The controlled body sends the cancellation to the aircraft's pilot, naming the target. If
    // either is absent nothing is sent.
    body->sendMessage(seat, makeFlightMessage(FLIGHT_TASK_CANCEL_ATTACK, m_iTargetId, 0));
}

// --- Climb ---

void CPlaneStateGainAltitude::enter(int32_t previousId)
{
    (void)previousId;
    deleteFigure();
    startFigure(std::make_unique<CPlaneClimb45>(ai(), 0, m_iTargetId));
    m_fClimbTimer = kClimbTime;
}

void CPlaneStateGainAltitude::update(double dt)
{
    updateFigure(dt);
    countDown(m_fClimbTimer, dt);
}

int32_t CPlaneStateGainAltitude::getNextStateId()
{
    SCombatSituation s;
    if (!readSituation(s))
        return CLOSE_COMBAT_IDLE;
    float targetHeading[3];
    s.target->getHeadingVectorHorizontal(targetHeading);
    const float sameWay =
        s.heading[0] * targetHeading[0] + s.heading[1] * targetHeading[1] + s.heading[2] * targetHeading[2];
    // Far from the target the climb goes on only while the headings differ: at a distance of 1600
    // a dot product of 0.97 ends it and 0.9 does not. The limit 0.95 corresponds to about 18
    // degrees. Within 200, or after the 5 of the climb timer, it ends in any case.
    const bool climbing = s.D >= 200 && (s.D <= 1500 || sameWay <= 0.95f) &&
                          -s.dH <= s.profile->approachAltitude && m_fClimbTimer > 0;
    return climbing ? CLOSE_COMBAT_GAIN_ALTITUDE : CLOSE_COMBAT_IDLE;
}

// --- The figures' trial ---

void CPlaneStateTestManeuver::enter(int32_t previousId)
{
    (void)previousId;
    deleteFigure();
    CPlane* own = ai() ? ai()->getAircraft() : nullptr;
    if (!own)
        return;
    const float y = static_cast<float>(own->getPosition()[1]);
    startFigure(std::make_unique<CPlaneTurn>(ai(), 0, y, own->getTurnOptimalCAS(y), 1, m_iTargetId));
}

void CPlaneStateTestManeuver::update(double dt)
{
    CManeuver* figure = getFigure();
    if (!figure)
        return;
    // A running figure is advanced here directly; a finished one is exchanged on the next call.
    if (figure->status() == MANEUVER_RUNNING)
    {
        figure->update(dt);
        return;
    }
    // The candle and the hammerhead follow each other endlessly, but the turn that enter starts
    // belongs to neither branch. It is deleted when finished, and getNextStateId then finds no
    // figure and returns to idle.
    if (dynamic_cast<CPlaneCandle*>(figure))
        startFigure(std::make_unique<CPlaneHammerHead>(ai(), 0, 0));
    else if (dynamic_cast<CPlaneHammerHead*>(figure))
        startFigure(std::make_unique<CPlaneCandle>(ai(), 0, m_iTargetId));
    else
        deleteFigure();
}

int32_t CPlaneStateTestManeuver::getNextStateId()
{
    return getFigure() ? CLOSE_COMBAT_TEST_MANEUVER : CLOSE_COMBAT_IDLE;
}

// --- Assembly ---

void addCloseCombatStates(TCombatMachine& machine, CPlaneAI* ai, int32_t maneuverId, int32_t targetId,
                               const SCloseCombatTimers& timers, TInterceptionFactory interception)
{
    machine.addState(std::make_unique<CPlaneStateIdle>(ai, targetId, timers));
    // The interception factory is moved into this state, the only one that takes it, so the
    // parameter must not be used afterwards.
    machine.addState(
        std::make_unique<CPlaneStateFineTurn_Fire>(ai, maneuverId, targetId, timers, std::move(interception)));
    machine.addState(std::make_unique<CPlaneStateVerticalApproach>(ai, targetId, timers));
    machine.addState(std::make_unique<CPlaneStateHorizontalApproach>(ai, targetId, timers));
    machine.addState(std::make_unique<CPlaneStateThreatEvasion>(ai, targetId, timers));
    machine.addState(std::make_unique<CPlaneStateSearchLooseTarget>(ai, targetId, timers));
    machine.addState(std::make_unique<CPlaneStateGainAltitude>(ai, targetId, timers));
    machine.addState(std::make_unique<CPlaneStateCollisionEvasion>(ai, timers));
    machine.addState(std::make_unique<CPlaneStateTestManeuver>(ai, maneuverId, targetId, timers));
}
} // namespace AI
