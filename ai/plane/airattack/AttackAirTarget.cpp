/*
 * Picks and runs the sub-maneuver of an attack on one aircraft. update() first serves an exclusive
 * maneuver if there is one; otherwise it looks the target up by id, measures the geometry and
 * tries its rules in rank order: dodge, circle, break-away, crowd, interception, gun pass, close
 * combat. The type of the owned sub-maneuver doubles as the state of the attack, since the rules
 * test it to decide between carrying on and replacing it. The dodge and break-away counters
 * outlive single sub-maneuvers, and saveState() and restoreState() carry them to another attack.
 */
#include "ai/plane/airattack/AttackAirTarget.h"

#include "ai/plane/airattack/AttackMath.h"
#include "ai/plane/airattack/DefensiveManeuvers.h"
#include "ai/plane/airattack/LongRangeInterception.h"
#include "ai/plane/airattack/ShortRangeManeuvers.h"
#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/controller/StateFields.h"
#include "ai/plane/combat/HardTurns.h"
#include "ai/plane/combat/VerticalFigures.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/maneuvers/KeepDirection.h"
#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneReadings.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"
#include "objects/MathHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

using SimulationSystem::CPlane;

namespace AI
{
using namespace attack;

namespace
{
// Both ranges are squared so they compare with d2 without a root. The gap between them keeps a
// break-away that starts inside 1500 m from being ended before the target is 2000 m off.
constexpr float kBreakAwayRange2 = 2250000; // (1500 m)²
constexpr float kMilTurnRange2 = 4000000;   // (2000 m)²
constexpr float kCircleHeightFloor = 25;


// A null pointer gives false, so callers may pass an empty sub-maneuver; classes derived from T
// count as T.
template <class T> bool isA(const CManeuver* m) { return dynamic_cast<const T*>(m) != nullptr; }
bool isGunPass(const CManeuver* m) { return m && m->getKind() == EManeuverKind::ATTACK_STATIC_TARGET; }
} // namespace

// Target relative to own aircraft, worked out afresh in update() and not kept between updates.
struct CPlaneAttackAirTarget::SGeometry
{
    // Offset from own aircraft to the target, in metres; L is the same vector at unit length.
    float D[3] = {0, 0, 0};
    float d2 = 0;
    float L[3] = {0, 0, 0};
    // Horizontal distance, and height difference, which is positive when the target is higher.
    float h = 0, dy = 0;
};

CPlaneAttackAirTarget::CPlaneAttackAirTarget(SimulationSystem::CController* owner, int32_t priority,
                                             uint32_t targetId)
    : CPlaneManeuver(owner, priority), m_nTargetID(targetId)
{
    if (CPlaneAI* ai = getAI())
        ai->setCollisionWatch(true);
}

CPlaneAttackAirTarget::CPlaneAttackAirTarget(SimulationSystem::CController* owner, int32_t priority,
                                             uint32_t targetId, std::unique_ptr<CPlaneManeuver> initial)
    : CPlaneAttackAirTarget(owner, priority, targetId)
{
    // The delegated constructor has already set the collision watch. A null initial maneuver does
    // no harm: the first update() finds nothing to run and clears the flag.
    m_pSubManeuver = std::move(initial);
    m_bExclusiveSub = true;
}

CPlaneAttackAirTarget::~CPlaneAttackAirTarget() = default;

// One field list serves both directions: the visitor decides which side is written, so a field
// added here is both saved and restored. The sub-maneuver itself is not carried.
template <class Self, class State, class Visit>
void CPlaneAttackAirTarget::stateFields(Self& self, State& state, Visit visit)
{
    visit(self.m_nTargetID, state.targetId);
    visit(self.m_bExclusiveSub, state.exclusiveSub);
    visit(self.m_afHitWindow, state.hitWindows);
    visit(self.m_fLastHealth, state.lastHealth);
    visit(self.m_nLastBreakTick, state.lastBreakTick);
}

void CPlaneAttackAirTarget::saveState(SAirAttackState* state) const
{
    if (!state)
        return;
    stateFields(*this, *state, SSaveState{});
    state->priority = getPriority();
}

void CPlaneAttackAirTarget::restoreState(const SAirAttackState* state)
{
    if (state)
        stateFields(*this, *state, SRestoreState{});
}

void CPlaneAttackAirTarget::replace(std::unique_ptr<CPlaneManeuver> next)
{
    // The next maneuver is already constructed when the old one is destroyed here, and during that
    // destruction the member is null.
    m_pSubManeuver.reset();
    m_pSubManeuver = std::move(next);
}

float CPlaneAttackAirTarget::dodgeAngle(int32_t skill)
{
    switch (skill)
    {
    case 1:
        return 180;
    case 2:
        return 90;
    case 3:
        return 60;
    case 4:
        return 30;
    default:
        return 0;
    }
}

// Headings at right angles or closer leave the distance as it is; opposed headings stretch it up
// to double. A cosine of -0.5 gives 2 - 0.5 = 1.5 times the distance, and -1 gives 2 times.
float CPlaneAttackAirTarget::effectiveEngageDistance(float engageDistance, float headingCos)
{
    return engageDistance * (2 - clampf(headingCos + 1, 0, 1));
}

int32_t CPlaneAttackAirTarget::status()
{
    const CPlane* own = getAircraft();
    const CPlane* target = own ? CObjectRef(own->getOwner(), m_nTargetID).getPlane() : nullptr;
    // A disabled target already counts as finished here, although update() still flies the circle
    // over it for a caller that keeps updating.
    if (!target || isObjectDisabled(target))
        return MANEUVER_FINISHED;
    if (isPlaneMovingOrAirborne(target))
        return MANEUVER_RUNNING;
    if (isGunPass(m_pSubManeuver.get()))
        m_pSubManeuver.reset();
    return MANEUVER_FINISHED;
}

bool CPlaneAttackAirTarget::dodgeRule(CPlane& own, double dt)
{
    CPlaneAI* ai = getAI();
    const SPlaneAIProfile* profile = ai->getProfile();
    if (!profile)
        return false;
    // The windows run down only here, so they stand still while an exclusive maneuver flies.
    for (float& window : m_afHitWindow)
        if (window > 0)
            window -= static_cast<float>(dt);
    // One drop in health opens one window, however large the drop. The stored health only follows
    // downwards, so after a repair no hit counts until health falls below the old low.
    const float health = healthOf(own);
    if (health < m_fLastHealth)
    {
        // With no free window the first one is restarted, so the count stays at three.
        float* slot = &m_afHitWindow[0];
        for (float& window : m_afHitWindow)
            if (window <= 0)
            {
                slot = &window;
                break;
            }
        *slot = kHitWindow;
        m_fLastHealth = health;
    }
    int32_t running = 0;
    for (float window : m_afHitWindow)
        running += window > 0 ? 1 : 0;
    // The count must exceed the profile's rate: a rate of 2 needs three drops inside five seconds,
    // and a rate of 3 or more never dodges because there are only three windows.
    if (running <= profile->hitRateToDodge)
        return false;
    m_pSubManeuver.reset();
    const float side = (std::rand() & 1) ? 1.0f : -1.0f;
    float direction[3];
    own.getHeadingVectorHorizontal(direction);
    // Turns the horizontal heading about the vertical axis, to a random side. At skill 2, heading
    // (0, 0, 1) becomes (-1, 0, 0) or (1, 0, 0); at skill 1 both sides give the reversed heading.
    const float a = side * dodgeAngle(ai->getSkillLevel()) * kDegToRad;
    const float x = direction[0] * std::cos(a) - direction[2] * std::sin(a);
    const float z = direction[2] * std::cos(a) + direction[0] * std::sin(a);
    direction[0] = x, direction[1] = 0, direction[2] = z;
    m_pSubManeuver = std::make_unique<CPlaneDodge>(getOwner(), direction);
    m_bExclusiveSub = true;
    // Emptied so that the hits which caused this dodge can't start another one as soon as it ends.
    for (float& window : m_afHitWindow)
        window = 0;
    return true;
}

// Only the last class read is kept, so the profile is loaded on the first call and again when the
// class changes.
float CPlaneAttackAirTarget::targetMaxSpeed(const CPlane& target)
{
    const std::string& planeClass = target.getPlaneConfig().planeClass;
    if (!m_bTargetClassRead || planeClass != m_TargetClass)
    {
        m_TargetClass = planeClass;
        m_fTargetMaxSpeed = SPlaneAIProfile::load(planeClass, 4).maxSpeed;
        m_bTargetClassRead = true;
    }
    return m_fTargetMaxSpeed;
}

void CPlaneAttackAirTarget::replaceBreakAwayByMilTurn(const CPlane& target)
{
    if (!isA<CPlaneBreakDistance>(m_pSubManeuver.get()))
        return;
    replace(std::make_unique<CPlaneMilTurn>(getOwner(), 0, -100.0f, static_cast<int32_t>(signOf(target.getRoll())),
                                            static_cast<int32_t>(m_nTargetID)));
}

void CPlaneAttackAirTarget::update(double dt)
{
    CPlaneAI* ai = getAI();
    if (!ai)
        return;
    // Cleared ahead of the early returns, so a gun attack set during an earlier update doesn't
    // linger.
    ai->setGunAttack(false);
    if (m_bExclusiveSub)
    {
        if (m_pSubManeuver)
        {
            m_pSubManeuver->update(dt);
            // The status is asked after the step, and the normal rules take over on the next
            // update, not on this one.
            if (m_pSubManeuver->status() == MANEUVER_FINISHED)
            {
                m_pSubManeuver.reset();
                m_bExclusiveSub = false;
            }
            return;
        }
        m_bExclusiveSub = false;
    }
    CPlane* own = ai->getAircraft();
    if (!own || !isPlaneMovingOrAirborne(own))
        return;
    CPlane* target = CObjectRef(own->getOwner(), m_nTargetID).getPlane();
    const SPlaneAIProfile* profile = ai->getProfile();
    if (!target || !profile)
        return;
    const SPlaneAIProfile& p = *profile;

    SGeometry g;
    difference(target->getPosition(), own->getPosition(), g.D);
    g.d2 = dot(g.D, g.D);
    std::copy(g.D, g.D + 3, g.L);
    normalise3(g.L);
    g.h = std::hypot(g.D[0], g.D[2]);
    g.dy = g.D[1];

    if (own->isFighter() && target->isBomber() && dodgeRule(*own, dt))
        return;

    float H[3], Hfull[3], Ht[3], toTarget[3];
    own->getHeadingVectorHorizontal(H);
    own->getHeadingVector(Hfull);
    target->getHeadingVector(Ht);
    horizontalUnit(g.D, toTarget);
    const float beta = signedAngleDeg(H, toTarget, kUp);
    const float c1 = dot(g.L, Hfull);
    const float c2 = dot(Hfull, Ht);
    const float E = effectiveEngageDistance(p.engageDistance, c2);
    const int32_t ticks = own->getTickCount();

    if (isObjectDisabled(target))
    {
        const double* at = target->getPosition();
        if (auto* circle = dynamic_cast<CPlaneFlyAround*>(m_pSubManeuver.get()))
        {
            // The centre follows the target while its height sinks by one metre a second: from 100
            // it reaches the floor of 25 after 75 seconds.
            const float* old = circle->getCenter();
            const float centre[3] = {static_cast<float>(at[0]),
                                     std::max(kCircleHeightFloor, old[1] - static_cast<float>(dt)),
                                     static_cast<float>(at[2])};
            circle->setCenter(centre);
        }
        else
        {
            const float centre[3] = {static_cast<float>(at[0]), 100, static_cast<float>(at[2])};
            replace(std::make_unique<CPlaneFlyAround>(getOwner(), getPriority(), centre, 90.0f, 100.0f));
        }
    }
    else
    {
        // Break-away from a slower aircraft behind the wing line.
        if (g.d2 < kBreakAwayRange2 && ticks - m_nLastBreakTick > kBreakAwayTicks)
        {
            const float theirs = targetMaxSpeed(*target);
            // The target must be more than 120 degrees off the nose and clearly slower: 600
            // against 480 km/h gives 1.25 and passes, 550 against 480 gives 1.15 and doesn't. The
            // test for a positive speed guards the division.
            if (std::fabs(beta) > 120 && theirs > 0 && p.maxSpeed / theirs > 1.2f &&
                !isA<CPlaneBreakDistance>(m_pSubManeuver.get()))
            {
                m_nLastBreakTick = ticks;
                replace(std::make_unique<CPlaneBreakDistance>(getOwner(), 0, m_nTargetID, p.maxSpeed * SimulationSystem::kKmhToMsF));
                return;
            }
        }
        if (g.d2 > kMilTurnRange2)
            replaceBreakAwayByMilTurn(*target);
        if (isA<CPlaneBreakDistance>(m_pSubManeuver.get()))
        {
            const int32_t s = m_pSubManeuver->status();
            if (s != MANEUVER_FINISHED && s != MANEUVER_CANNOT_RUN)
            {
                // Renewed on every step, so the pause before the next break-away counts from the
                // end of this one, not from its start.
                m_nLastBreakTick = ticks;
                m_pSubManeuver->update(dt);
                return;
            }
        }

        IFlightTacticalPicture* picture = ai->getFlightTacticalPicture();
        const bool crowd = picture && picture->countFriendsNearLeader(1.0f) > 5;
        const float approach = p.approachAltitude;
        // How far the target lies below, as a share of the approach altitude. At 150 m below with
        // an approach altitude of 300 this is 0.5, which widens the interception's bearing limit
        // to 30 + 75 = 105 degrees. A target level or higher has no bearing limit.
        const float e = approach > 0 ? clamp01(-g.dy / approach) : (g.dy < 0 ? 1.0f : 0.0f);
        float tv[3];
        target->getVelocity_wcs(tv);
        const bool intercept = target->getTrueAltitude() > 10 && length3(tv) > 1 &&
                               (g.dy >= 0 || std::fabs(beta) < 30 + 150 * e) &&
                               (g.h > E || std::fabs(g.dy) > 3 * approach);
        // Close combat already under way isn't broken off for a gun pass while the target is above
        // the profile's lowest safe altitude.
        const bool settled = isA<CPlaneShortRangeManeuvers>(m_pSubManeuver.get()) &&
                             target->getTrueAltitude() > p.minSafeAltitude0;
        // Grows from 0 at the engage distance to 1 at twice that, easing the required heading
        // alignment from about 45 to 75 degrees. The absolute cosine accepts both opposed and
        // parallel headings. A pass can start only within the engage distance, but one already
        // running may go on beyond it.
        const float b = p.engageDistance > 0 ? clamp01((g.h - p.engageDistance) / p.engageDistance) : 1.0f;
        const bool pass = c1 > 0.707f && std::fabs(c2) > 0.707f * (1 - b) + 0.258f * b && g.dy > -3 * approach &&
                          g.dy < 3 * approach && !settled &&
                          (g.h <= p.engageDistance || isGunPass(m_pSubManeuver.get())) &&
                          std::fabs(own->getRoll()) < 60 && std::fabs(own->getPitch()) < 45 &&
                          std::fabs(target->getRoll()) < 60 && std::fabs(target->getPitch()) < 45;

        // The first matching case wins, so a crowd overrides interception, and interception
        // overrides a gun pass.
        if (crowd)
        {
            auto* keep = dynamic_cast<CPlaneKeepDirection*>(m_pSubManeuver.get());
            if (!keep || keep->status() == MANEUVER_FINISHED)
            {
                float away[3] = {0, 0, 0};
                if (const float* centroid = picture->getFriendsCentroid())
                {
                    const double* at = own->getPosition();
                    // Points horizontally from the friends' centre to own aircraft; without a
                    // centroid the direction stays zero.
                    const float v[3] = {static_cast<float>(at[0]) - centroid[0], 0,
                                        static_cast<float>(at[2]) - centroid[2]};
                    horizontalUnit(v, away);
                }
                replace(std::make_unique<CPlaneKeepDirection>(getOwner(), getPriority(), 5.0f, away, 0.0f,
                                                              static_cast<float>(own->getPosition()[1]), p.maxSpeed));
            }
        }
        else if (intercept)
        {
            if (!isA<CPlaneLongRangeInterception>(m_pSubManeuver.get()))
                replace(std::make_unique<CPlaneLongRangeInterception>(getOwner(), getPriority(), m_nTargetID));
        }
        else if (pass)
        {
            if (!isGunPass(m_pSubManeuver.get()))
                replace(makeGunPass());
        }
        else
        {
            const CManeuver* sub = m_pSubManeuver.get();
            // These maneuvers are left to run their course. A break-away that has ended also
            // stays, so that the tail below can turn it into the military turn.
            if (!isA<CPlaneShortRangeManeuvers>(sub) && !isA<CPlaneMilTurn>(sub) && !isA<CPlaneHalfLoop>(sub) &&
                !isA<CPlaneBreakDistance>(sub))
                replace(std::make_unique<CPlaneShortRangeManeuvers>(getOwner(), getPriority(), m_nTargetID));
        }
    }

    // Tail.
    if (m_pSubManeuver && (m_pSubManeuver->status() != MANEUVER_RUNNING || g.d2 > kMilTurnRange2))
        replaceBreakAwayByMilTurn(*target);
    // A finished turn has to be dropped here, because the close-combat case above would otherwise
    // keep it; the next update then chooses afresh.
    if (m_pSubManeuver && m_pSubManeuver->status() != MANEUVER_RUNNING && isA<CPlaneMilTurn>(m_pSubManeuver.get()))
        m_pSubManeuver.reset();
    // A maneuver chosen by the cases above gets its first step in the same update, unlike a new
    // dodge or break-away, which waits for the next one.
    if (m_pSubManeuver)
        m_pSubManeuver->update(dt);
}

std::unique_ptr<CPlaneManeuver> CPlaneAttackAirTarget::makeGunPass()
{
    // The head-on pass is flown by the static-target attack.
    return std::make_unique<CPlaneAttackStaticTarget>(getOwner(), getPriority(), static_cast<int32_t>(m_nTargetID));
}
} // namespace AI
