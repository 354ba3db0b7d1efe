// The turret's crew positions: which position is current and where a change
// goes, its timing, the gunner figure's arguments, the aiming gates, the
// line of fire, the published position values, the movement deviation and
// the canopy and window.
#include "turrets/Turret.h"

#include "turrets/TurretMath.h"

#include "characters/BotBody.h"

#include "objects/BodyContact.h"
#include "objects/CommandFloat.h"
#include "objects/MathHelpers.h"


#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{

// v turned by angle about the unit axis k.
void rotateAbout(double* v, const double* k, double angle)
{
    // Rodrigues' formula; the axis must have unit length or the result is scaled. Turning (1, 0,
    // 0) by a quarter turn about (0, 1, 0) gives (0, 0, -1). The cross and dot products are taken
    // before the loop because it overwrites v.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double kxv[3];
    Math::cross(k, v, kxv);
    const double kv = Math::dot(k, v);
    for (int i = 0; i < 3; ++i)
        v[i] = v[i] * c + kxv[i] * s + k[i] * kv * (1 - c);
}
} // namespace

CBotBody* CTurret::getCrewBody() const
{
    return botBodyOf(getCrewMember());
}

// Null when the index lies outside the list, which callers have to expect.
STurretPosition* CTurret::getCurrentPosition() const
{
    return m_iCurrentPosition >= 0 && m_iCurrentPosition < getPositionCount()
               ? m_Positions[static_cast<size_t>(m_iCurrentPosition)].get()
               : nullptr;
}

// The first position carrying the mark wins; -1 means that none has it.
int32_t CTurret::findMarkedPosition(bool idle) const
{
    for (int32_t i = 0; i < getPositionCount(); ++i)
        if (idle ? m_Positions[static_cast<size_t>(i)]->m_bIdlePos : m_Positions[static_cast<size_t>(i)]->m_bDefaultPos)
            return i;
    return -1;
}

// Without a pending request the target is the next position, wrapping round: position 2 of three
// gives 3, which becomes 0. A return to the idle position overrides that, and a return to the
// default position comes after idle. If no marked position is found, the ordinary target stands.
STurretPosition* CTurret::getChangeTarget() const
{
    const int32_t n = getPositionCount();
    if (n == 0)
        return nullptr;
    int32_t t = m_iPendingPosition != -1 ? m_iPendingPosition : m_iCurrentPosition + 1;
    if (t >= n)
        t = 0;
    int32_t marked = -1;
    if (m_bReturnToIdle && m_bHasIdlePosition)
        marked = findMarkedPosition(true);
    else if (m_bReturnToDefault && m_bHasDefaultPosition)
        marked = findMarkedPosition(false);
    return m_Positions[static_cast<size_t>(marked != -1 ? marked : t)].get();
}

// A negative index asks for the next position, and one past the end goes to the first. Nothing
// moves yet: updatePositionChange carries the request out over time.
void CTurret::requestPositionChange(int32_t index)
{
    const int32_t n = getPositionCount();
    if (n <= 1)
        return;
    // A turret with an idle position changes only while its gunner is aiming, may aim and has the
    // triggers enabled; at other times the position is governed by the idle and default returns.
    if (m_bHasIdlePosition)
    {
        const CBotBody* body = getCrewBody();
        if (!body || !body->isAiming() || !isAimingAllowed() || !m_bTriggersEnabled)
            return;
    }
    if (index < 0)
        index = m_iCurrentPosition + 1;
    if (index == m_iCurrentPosition)
        return;
    m_iPendingPosition = index >= n ? 0 : index;
}

// Runs the change timer and publishes the position as a value from 0 to 1: with three positions
// they lie at 0, 0.5 and 1. During a change the value glides, so 40 percent of the way from the
// first to the second gives 0.2.
void CTurret::updatePositionChange(float dt)
{
    const int32_t n = getPositionCount();
    // At least 1, so a turret with a single position does not divide by zero.
    const float span = static_cast<float>(std::max(n - 1, 1));
    const int32_t target = m_iPendingPosition;
    float value = 0;
    if (target == -1 && !m_bReturnToIdle && !m_bReturnToDefault)
    {
        m_bSettled = 1;
        m_fChangeProgress = 0;
        value = static_cast<float>(m_iCurrentPosition) / span;
    }
    else
    {
        m_bSettled = 0;
        m_fChangeTimer += dt;
        // A change time of 0 or less (or not a number) changes at once.
        m_fChangeProgress = m_fPositionChangeTime > 0 ? m_fChangeTimer / m_fPositionChangeTime : 1.0f;
        int32_t d = -1;
        if (m_bReturnToIdle)
            d = m_bHasIdlePosition ? findMarkedPosition(true) : target;
        else if (m_bReturnToDefault && m_bHasDefaultPosition)
            d = findMarkedPosition(false);
        else
            d = target;
        if (d == -1)
            d = target;
        float from = static_cast<float>(m_iCurrentPosition) / span;
        float to = static_cast<float>(d) / span;
        if (!m_bPositionWrap && d > n - 1)
        {
            from = 1;
            to = 0;
        }
        value = from + (to - from) * m_fChangeProgress;

        if (m_fChangeTimer > m_fPositionChangeTime)
        {
            if (target != -1)
                m_iCurrentPosition = target;
            else if (m_bReturnToIdle && m_bHasIdlePosition)
                m_iCurrentPosition = findMarkedPosition(true);
            else if (m_bReturnToDefault && m_bHasDefaultPosition)
                m_iCurrentPosition = findMarkedPosition(false);
            // The current position can be null here, as the index may be -1 or the list empty.
            if (const STurretPosition* current = getCurrentPosition())
                m_iCrewAnimatorIndex = current->m_iBotAnimatorIndex;
            // Request, flags, timer and progress are cleared together; anything left over would
            // start another change or shorten the next one.
            m_iPendingPosition = -1;
            m_bReturnToIdle = m_bReturnToDefault = 0;
            m_fChangeTimer = 0;
            m_fChangeProgress = 0;
            if (n > 0)
            {
                // The new position may use other argument ids, so the old position's values are
                // dropped before updateFigureArgs writes again.
                resetFigureArgs(getCurrentPosition());
                // The default gun is limited to the new position's group. With a default of 2 and
                // a group of two guns, gun 1 is chosen; an empty group gives -1. The reloader is
                // filtered to the same gun.
                const int32_t last = static_cast<int32_t>(getCurrentGroup().size()) - 1;
                m_iCurrentGun = std::min(m_iDefaultGun, last);
                m_pReloader->m_iGunFilter = static_cast<int16_t>(m_iCurrentGun);
            }
        }
    }
    m_fPositionValue = value;
    // All positions get the same value, not only the current one.
    for (const auto& position : m_Positions)
        position->m_fPosMoveValue = value;
}

// Starts the figure afresh for a position: 0.5 is the middle of the displacement and animation
// arguments, the same value updateFigureArgs gives for no displacement. Without a position the
// list stays empty and every argument reads 0.
void CTurret::resetFigureArgs(const STurretPosition* position)
{
    m_BotArgValues.clear();
    // Clearing the list makes all remembered slots invalid, even if the same ids come back later
    // in the same order.
    ++m_uBotArgGeneration;
    if (!position)
        return;
    botArgValue(position->m_iBotSwitchArg) = 0;
    for (int32_t id : {position->m_iBotRotationArg, position->m_iBotDisplArgX, position->m_iBotDisplArgY,
                       position->m_iBotDisplArgZ, position->m_iBotFirstAnimArg, position->m_iBotSecondAnimArg,
                       position->m_iBotHeadVertArg, position->m_iBotHeadHorizArg})
        botArgValue(id) = 0.5f;
    botArgValue(position->m_iBotRotationArgZ) = position->m_fBotRotationValueZ;
}

// Needs both a default and an idle position; without the pair, or when already there, nothing is
// requested. Setting one return flag always clears the other.
void CTurret::requestDefaultPosition()
{
    const STurretPosition* current = getCurrentPosition();
    if (!m_bHasDefaultPosition || !m_bHasIdlePosition || (current && current->m_bDefaultPos))
        return;
    m_bReturnToDefault = 1;
    m_bReturnToIdle = 0;
}

// The counterpart of requestDefaultPosition, but an idle position alone is enough.
void CTurret::requestIdlePosition()
{
    const STurretPosition* current = getCurrentPosition();
    if (!m_bHasIdlePosition || (current && current->m_bIdlePos))
        return;
    m_bReturnToIdle = 1;
    m_bReturnToDefault = 0;
}

// Clears the trigger states and marks them, then releases the cannon and machine gun triggers as
// well, so no kind of gun goes on firing.
void CTurret::ceaseFire()
{
    m_bMainTrigger = m_bSecondaryTrigger = 0;
    markTriggers();
    setCannonTriggers(false);
    setMachineGunTriggers(false);
}

namespace
{
// Compares an entry with a bare id for the binary searches, which rely on m_BotArgValues being
// sorted by id.
bool idBelow(const std::pair<int32_t, float>& entry, int32_t id)
{
    return entry.first < id;
}
} // namespace

// An id not in the list reads as 0 and is not entered.
float CTurret::getBotArgValue(int32_t argId) const
{
    const auto it = std::lower_bound(m_BotArgValues.begin(), m_BotArgValues.end(), argId, idBelow);
    return it == m_BotArgValues.end() || it->first != argId ? 0.0f : it->second;
}

// Finds the value or enters it as 0 at its sorted place. The reference holds only until the next
// new id: entering 7 between 5 and 9 moves 9 from slot 1 to slot 2. The generation is raised so
// that slots remembered by tickFigureArgSlots are looked up again.
float& CTurret::botArgValue(int32_t id)
{
    auto it = std::lower_bound(m_BotArgValues.begin(), m_BotArgValues.end(), id, idBelow);
    if (it == m_BotArgValues.end() || it->first != id)
    {
        it = m_BotArgValues.insert(it, {id, 0.0f});
        ++m_uBotArgGeneration;
    }
    return it->second;
}

// Gives the list slots of the six ids, remembered as long as neither the ids nor the generation
// have changed. The slots hold until a new id is entered or the list is cleared.
const int32_t* CTurret::tickFigureArgSlots(const int32_t (&ids)[kTickFigureArgs])
{
    SFigureArgSlots& slots = m_TickFigureArgSlots;
    if (slots.generation == m_uBotArgGeneration && std::equal(ids, ids + kTickFigureArgs, slots.ids))
        return slots.at;
    // Entered first, all of them: an entry moves the ones behind it.
    for (const int32_t id : ids)
        botArgValue(id);
    for (int j = 0; j < kTickFigureArgs; ++j)
    {
        slots.ids[j] = ids[j];
        slots.at[j] = static_cast<int32_t>(
            std::lower_bound(m_BotArgValues.begin(), m_BotArgValues.end(), ids[j], idBelow) - m_BotArgValues.begin());
    }
    // Taken last, because entering missing ids above raises the generation.
    slots.generation = m_uBotArgGeneration;
    return slots.at;
}

// Derives the gunner figure's arguments from the position: displacement and heading from its
// anchor, the body animation from two joint angles. Nothing is written without a gunner or a
// position.
void CTurret::updateFigureArgs()
{
    CBot* bot = getCrewMember();
    const STurretPosition* position = getCurrentPosition();
    if (!bot || !position)
        return;
    const SAttachSite* site = getAttachSite(bot);
    const double sitePoint[3] = {site ? site->m_SiteTransform[12] : 0.0, site ? site->m_SiteTransform[13] : 0.0,
                                 site ? site->m_SiteTransform[14] : 0.0};
    double point[3];
    double direction[3];
    if (position->getBotAnchor(point, direction))
    {
        const int32_t n = getPositionCount();
        // While a change runs, the figure is carried over to the next position's anchor: the point
        // in a straight line, the direction by a turn. Halfway between directions 90 degrees apart
        // it is turned by 45 degrees.
        if (n >= 2 && m_fChangeProgress > 0.001f)
        {
            const STurretPosition* next = m_iPendingPosition != -1
                                              ? getPosition(m_iPendingPosition)
                                              : getPosition((m_iCurrentPosition + 1) % n);
            double point2[3];
            double direction2[3];
            if (next && next->getBotAnchor(point2, direction2))
            {
                const double t = m_fChangeProgress;
                for (int i = 0; i < 3; ++i)
                    point[i] += (point2[i] - point[i]) * t;
                double axis[3];
                Math::cross(direction, direction2, axis);
                // Parallel or opposite directions have no usable common normal, so the turret's
                // second axis serves instead; normalizing a near-zero vector would give an
                // arbitrary one.
                if (length3d(axis) < 0.001)
                    for (int i = 0; i < 3; ++i)
                        axis[i] = getWorldTransform()[4 + i];
                normalize3d(axis);
                // The lower bound avoids a division by zero, and the clamp keeps rounding from
                // taking the cosine outside the domain of acos.
                const double x = std::clamp(Math::dot(direction, direction2) /
                                                std::max(length3d(direction) * length3d(direction2), 1e-12),
                                            -1.0, 1.0);
                rotateAbout(direction, axis, t * std::acos(x));
            }
        }
        // From the world into the turret's own frame, where the attach site is given. The last
        // argument is 1 for the point, which takes the translation, and 0 for the direction, which
        // must not.
        double inverse[16];
        inverse4d(inverse, getWorldTransform());
        transform3d(point, point, inverse, 1.0);
        transform3d(direction, direction, inverse, 0.0);
        double d[3];
        // Limited to 1.5 either way so that dividing by 3 and adding 0.5 stays within 0..1. An
        // offset of 0.75 gives 0.75 for X and Y, while Z runs the other way and gives 0.25.
        for (int i = 0; i < 3; ++i)
            d[i] = std::clamp(point[i] - sitePoint[i], -1.5, 1.5);
        botArgValue(position->m_iBotDisplArgX) = static_cast<float>(d[0] / 3 + 0.5);
        botArgValue(position->m_iBotDisplArgY) = static_cast<float>(d[1] / 3 + 0.5);
        botArgValue(position->m_iBotDisplArgZ) = static_cast<float>(0.5 - d[2] / 3);
        double x = direction[0];
        double z = direction[2];
        const double length = std::sqrt(x * x + z * z);
        // A direction straight up or down has no heading; the zeros are then passed on instead of
        // being divided by zero.
        if (length > 0)
        {
            x /= length;
            z /= length;
        }
        const double y = angleOfVector(static_cast<float>(x), static_cast<float>(z)) / Math::kTwoPi;
        // Shifts the heading by half a turn: a quarter turn, 0.25, becomes 0.75, and 0.75 becomes
        // 0.25.
        botArgValue(position->m_iBotRotationArg) = static_cast<float>(y > 0.5 ? y - 0.5 : y + 0.5);
    }
    const STurretJoint* first = position->getJoint(position->m_iBotFirstAnimJoint);
    const double a1 = first ? first->getAngle() : 0.0;
    const double range1 = position->m_fBotMaxFirstAngle - position->m_fBotMinFirstAngle;
    // The share of the first joint's range that is used: an angle of 0 between -30 and 60 degrees
    // gives 30 / 90, about 0.33. A range of zero gives 0, and a missing joint counts as angle 0.
    const double f = range1 != 0 ? (a1 - position->m_fBotMinFirstAngle) / range1 : 0.0;
    const STurretJoint* second = position->getJoint(position->m_iBotSecondAnimJoint);
    const double a2 = second ? second->getAngle() : 0.0;
    const double range2 = position->m_fBotMaxSecondAngle - position->m_fBotMinSecondAngle;
    // The same six slots tick after tick: looked up once, not six times a tick.
    const int32_t* at = tickFigureArgSlots({position->m_iBotFirstAnimArg, position->m_iBotSecondAnimArg,
                                            position->m_iBotHeadVertArg, position->m_iBotHeadHorizArg,
                                            position->m_iBotRotationArgZ, position->m_iBotSwitchArg});
    // The slots were taken after the last botArgValue call. A call that enters a new id between
    // here and the last write would shift them and send values to the wrong arguments.
    m_BotArgValues[at[0]].second = static_cast<float>(f);
    // The second angle counts in full at the middle of the first range and less towards its ends.
    // With an interpolation factor of 0.2 and f = 1 it is scaled by 0.8, so an angle of 1 in a
    // range from 0 to 2 gives 0.4 instead of 0.5.
    m_BotArgValues[at[1]].second =
        range2 != 0 ? static_cast<float>(((1 - position->m_fFirstToSecondInterp * std::fabs(2 * f - 1)) * a2 -
                                           position->m_fBotMinSecondAngle) /
                                          range2)
                    : 0.0f;
    m_BotArgValues[at[2]].second = 0.5f;
    m_BotArgValues[at[3]].second = 0.5f;
    m_BotArgValues[at[4]].second = position->m_fBotRotationValueZ;
    m_BotArgValues[at[5]].second = m_fPositionValue;
}

// Aiming needs at least one position and covers that permit it. Destroyed guns forbid it only if
// the turret is set that way, and only when the whole group is gone.
bool CTurret::isAimingAllowed()
{
    if (m_Positions.empty() || !coversAllowAiming())
        return false;
    return !(m_bNoAimIfGunsDamaged && allGroupGunsDestroyed());
}

bool CTurret::coversAllowAiming()
{
    if (m_bNoAimingWhenOpened && getCanopyOpen() > 0.05f && m_Canopy.m_fOpen > 0.05f)
        return false;
    return !(m_bNoAimingWhenClosed && getCanopyOpen() < 0.94f);
}

// An empty group does not count as destroyed. An index without a gun is passed over, so it cannot
// save the group; one gun with damage below 1 does.
bool CTurret::allGroupGunsDestroyed()
{
    const std::vector<int32_t>& group = getCurrentGroup();
    bool allDamaged = !group.empty();
    for (const int32_t index : group)
        if (const CTurretsGun* gun = getGun(index); gun && gun->getDamage() < 1.0f)
            allDamaged = false;
    return allDamaged;
}

// Stricter than isAimingAllowed about guns: the chosen gun being destroyed is enough to lose the
// sight, even if others in the group still work. A position with a seat argument must also have
// its seat value down to 0.01.
bool CTurret::isSightUsable()
{
    if (isChangePending() || m_Guns.empty())
        return false;
    const STurretPosition* position = getCurrentPosition();
    if (!position)
        return true;
    if (m_bNoAimIfGunsDamaged && !getCurrentGroup().empty())
    {
        if (allGroupGunsDestroyed())
            return false;
        if (const CTurretsGun* gun = getGunByIndex(m_iCurrentGun); gun && gun->getDamage() >= 1.0f)
            return false;
    }
    if (position->m_iSeatArg == -1)
        return true;
    return position->m_fSeatValue <= 0.01f;
}

bool CTurret::mustStopAiming()
{
    return m_bStopIfAimingProhibited && !isAimingAllowed();
}

bool CTurret::isHmdSingleEye() const
{
    const STurretPosition* position = getCurrentPosition();
    return position && position->m_bHmdSingleEye;
}

// Without a position the turret camera counts as locked, while the visor camera below counts as
// free.
bool CTurret::isTurretCameraLocked() const
{
    const STurretPosition* position = getCurrentPosition();
    return !position || position->m_bLockTurretCamera;
}

bool CTurret::isVisorCameraLocked() const
{
    const STurretPosition* position = getCurrentPosition();
    return position && position->m_bLockVisorCamera;
}

bool CTurret::hasKeepUserDirectionPosition() const
{
    for (const auto& position : m_Positions)
        if (position->m_bKeepUserDirection)
            return true;
    return false;
}

// Asks whether a direction is being held at present; hasKeepUserDirectionPosition only asks
// whether some position is able to hold one.
bool CTurret::holdsKeptUserDirection() const
{
    for (const auto& position : m_Positions)
        if (position->m_bKeepUserDirection && position->m_bUserDirectionActive)
            return true;
    return false;
}

void CTurret::clearKeptUserDirections()
{
    for (const auto& position : m_Positions)
        position->m_bUserDirectionActive = 0;
}

// Reads the given member of the current position, or 0 when there is none; the getters below share
// this rule.
int32_t CTurret::currentPositionArg(int32_t STurretPosition::*arg) const
{
    const STurretPosition* p = getCurrentPosition();
    return p ? p->*arg : 0;
}

int32_t CTurret::getBotSwitchArg() const { return currentPositionArg(&STurretPosition::m_iBotSwitchArg); }
int32_t CTurret::getBotRotationArg() const { return currentPositionArg(&STurretPosition::m_iBotRotationArg); }
int32_t CTurret::getBotDisplAnimArgX() const { return currentPositionArg(&STurretPosition::m_iBotDisplArgX); }
int32_t CTurret::getBotDisplAnimArgY() const { return currentPositionArg(&STurretPosition::m_iBotDisplArgY); }
int32_t CTurret::getBotDisplAnimArgZ() const { return currentPositionArg(&STurretPosition::m_iBotDisplArgZ); }
int32_t CTurret::getBotFirstAnimArg() const { return currentPositionArg(&STurretPosition::m_iBotFirstAnimArg); }
int32_t CTurret::getBotSecondAnimArg() const { return currentPositionArg(&STurretPosition::m_iBotSecondAnimArg); }
int32_t CTurret::getBotRotationArgZ() const { return currentPositionArg(&STurretPosition::m_iBotRotationArgZ); }

// Answers from a remembered result and tests again only when more than kLineOfFireInterval ticks
// have passed, so an obstacle may be noticed some ticks late.
bool CTurret::isLineOfFireClear()
{
    const STurretPosition* position = getCurrentPosition();
    if (!position)
        return false;
    const int32_t tick = getBodyTicks();
    if (tick > m_iLastLineOfFireTick + kLineOfFireInterval)
    {
        const double* frame = position->m_AimFrame;
        // The row is divided by its length so that the distances below are true even for a scaled
        // frame. A zero row skips the test.
        const double length =
            std::sqrt(frame[0] * frame[0] + frame[1] * frame[1] + frame[2] * frame[2] + frame[3] * frame[3]);
        if (CPhysicsBody* parent = getParent(); parent && length > 0)
        {
            double from[3];
            double to[3];
            for (int i = 0; i < 3; ++i)
            {
                const double d = frame[i] / length;
                // The segment runs from 1.5 to 20 ahead of the aim frame's origin, so whatever of
                // the parent lies closer than 1.5 does not block it. Only the parent is tested.
                from[i] = frame[12 + i] + 1.5 * d;
                to[i] = frame[12 + i] + 20 * d;
            }
            SContactPoint hit;
            m_bLineOfFireClear = parent->intersectSegment(from, to, &hit, 1, 0, 0) == 0;
        }
        // Stamped even when no test was possible; the last answer then holds for another interval.
        m_iLastLineOfFireTick = tick;
    }
    return m_bLineOfFireClear != 0;
}

// Each base frame takes the turret's axes, with the origin replaced by the position's point
// carried into the world.
void CTurret::setPositionBaseFrames()
{
    for (const auto& position : m_Positions)
    {
        std::copy(getWorldTransform(), getWorldTransform() + 16, position->m_BaseFrame);
        transform3d(position->m_BaseFrame + 12, position->m_Position, getWorldTransform(), 1.0);
    }
}

// Gathers the values of all guns and positions into one map, so each id goes out once, and then
// appends the fire lights.
void CTurret::collectPositionArgs(TAnimationVals& out)
{
    const int32_t n = getPositionCount();
    if (n == 0 || m_iCurrentPosition < 0)
        return;
    const int32_t current = m_iCurrentPosition;
    // The position before the first is the last one. With four positions and the first current,
    // the order is 1, 2, 3, 0; with a single position both indices agree and it is visited once.
    const int32_t prev = current == 0 ? n - 1 : current - 1;
    // The other positions, then the previous one, then the current one:
    // the later ones' values win.
    auto inOrder = [&](auto&& visit) {
        for (int32_t i = 0; i < n; ++i)
            if (i != current && i != prev)
                visit(i);
        if (prev != current)
            visit(prev);
        visit(current);
    };

    TTurretArgMap map;
    inOrder([&](int32_t index) {
        const std::vector<SGunAnimation>& animations = m_Positions[static_cast<size_t>(index)]->m_GunAnimations;
        const std::vector<int32_t>& group = getGroup(index);
        for (size_t place = 0; place < group.size() && place < animations.size(); ++place)
            if (CTurretsGun* gun = getGun(group[place]))
            {
                // A gun may belong to several groups under different ids. As the current position
                // comes last, its ids are the ones the gun is left with.
                gun->setAnimArgIds(animations[place]);
                gun->collectAnimArgs(map);
            }
    });
    // A second pass after all guns, so the positions' own values are collected on top of the
    // guns'.
    inOrder([&](int32_t index) { m_Positions[static_cast<size_t>(index)]->collectArgs(map); });
    for (const auto& entry : map)
        out.pushBack(entry.second);
    collectFireLightArgs(out);
}

// A position's light is at 1 while some gun of its group is in the middle of its fire animation,
// at a phase from 0.2 to 0.8, and at 0.81 otherwise. An argument of 0 means no light.
void CTurret::collectFireLightArgs(TAnimationVals& out)
{
    for (int32_t i = 0; i < getPositionCount(); ++i)
    {
        const STurretPosition& position = *m_Positions[static_cast<size_t>(i)];
        if (position.m_iFireLightArg == 0)
            continue;
        float value = 0.81f;
        for (const int32_t index : getGroup(i))
        {
            // One firing gun settles the value, so the rest of the group need not be looked at.
            if (value >= 0.9f)
                break;
            if (const CTurretsGun* gun = getGun(index); gun && std::fabs(gun->getFireAnimPhase() - 0.5f) <= 0.3f)
                value = 1.0f;
        }
        addAnimationVal(out, position.m_iFireLightArg, value, 0);
    }
}

// Turns the change of velocity, and a shake if there is one, into two deviations, out[0] along the
// turret's forward axis and out[1] along its side axis. The caller keeps previous and out between
// steps, a separate pair for each use.
void CTurret::deviationStep(CHeadShake* shake, float priority, float dirK, float sideK, float dirSmooth,
                            float sideSmooth, const float* v, float* previous, float* out, float dt)
{
    // Without a shake, a velocity as it was (a mount at rest, most often)
    // gives no acceleration: the deviation only smooths towards zero.
    const float* before = m_iDeviationTicks < 2 ? v : previous;
    if (!shake && v[0] - before[0] == 0.0f && v[1] - before[1] == 0.0f && v[2] - before[2] == 0.0f)
    {
        previous[0] = v[0];
        previous[1] = v[1];
        previous[2] = v[2];
        out[0] += (0.0f - out[0]) * dirSmooth;
        out[1] += (0.0f - out[1]) * sideSmooth;
        return;
    }
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    float f = 0;
    float g = 0;
    if (shake)
    {
        // The shake's strength starts at 5 percent of the priority speed and is full at that
        // speed. With a priority speed of 100, a speed of 52.5 gives (52.5 - 5) / 95 = 0.5.
        const float m = speed > 0.05f * priority ? std::clamp((speed - 0.05f * priority) / (0.95f * priority), 0.0f, 1.0f)
                                                 : 0.0f;
        shake->setFrequency(m);
        shake->update(dt);
        float offset[3];
        shake->getOffset(offset);
        f = offset[1] * 2.0f / 3.0f * m;
        g = offset[2] * 2.0f / 3.0f * m;
    }
    // In the first two ticks there is no earlier velocity to trust, so the present one is used and
    // the acceleration comes out as zero instead of a jolt.
    if (m_iDeviationTicks < 2)
        std::copy(v, v + 3, previous);
    float a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = dt > 0 ? (v[i] - previous[i]) / dt : 0.0f;
    // Stored only after the acceleration has been taken from the old value.
    std::copy(v, v + 3, previous);
    const float magnitude = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    float w = 0;
    float s = 0;
    if (magnitude != 0)
    {
        const double* frame = getWorldTransform();
        // The height component is dropped and the rest normalized, so only acceleration in the
        // horizontal plane counts, and a pitched turret does not weaken it.
        float forward[3] = {static_cast<float>(frame[0]), 0, static_cast<float>(frame[2])};
        float side[3] = {static_cast<float>(frame[8]), 0, static_cast<float>(frame[10])};
        normalize3f(forward);
        normalize3f(side);
        // The component along the axis is multiplied by the whole magnitude, so the response grows
        // with the square: twice the acceleration gives four times the deviation, up to the clamp
        // below.
        w = (forward[0] * a[0] + forward[2] * a[2]) * magnitude * dirK;
        s = -(side[0] * a[0] + side[2] * a[2]) * magnitude * sideK;
    }
    // The target is limited to -1..1 and approached by a fixed share per step: with a smoothing of
    // 0.1 and a target of 1, the deviation goes 0, 0.1, 0.19.
    out[0] += (std::clamp(w + f, -1.0f, 1.0f) - out[0]) * dirSmooth;
    out[1] += (std::clamp(s + g, -1.0f, 1.0f) - out[1]) * sideSmooth;
}

void CTurret::updateMovementDeviation(float dt)
{
    const float* v = getVelocity();
    deviationStep(m_pMoveDeviator.get(), m_fPrioritySpeed, m_fAccelDirK, m_fAccelSideK, m_fAccelDirSmooth,
                  m_fAccelSideSmooth, v, m_PrevVelocity, m_MoveDeviation, dt);
    const CBotBody* body = getCrewBody();
    // The gunner's own deviation applies only while he sits in this turret without aiming and the
    // canopy is more than half open. Otherwise it drops to zero at once, without smoothing.
    if (m_Canopy.m_fOpen > 0.5f && body && body->getSeat() == this && !body->isAiming())
        deviationStep(m_pBotMoveDeviator.get(), m_fPriorityBotSpeed, m_fAccelBotDirK, m_fAccelBotSideK,
                      m_fAccelBotDirSmooth, m_fAccelBotSideSmooth, v, m_PrevBotVelocity, m_BotDeviation, dt);
    else
        m_BotDeviation[0] = m_BotDeviation[1] = 0;
    // Counted after both calls, so both see the same tick number.
    ++m_iDeviationTicks;
}

// Moves the canopy by one step towards open or closed. A manual canopy follows its request; an
// automatic one follows the carrier's canopy, or opens by force when the carrier's crew member is
// missing or not alive.
void CTurret::updateCanopy(float dt)
{
    STurretCanopy& canopy = m_Canopy;
    if (!canopy.m_pOwner)
        return;
    // Full travel takes m_fTime: with a time of 2 and steps of 0.02, each step moves the canopy by
    // 0.01.
    const float step = dt / canopy.m_fTime;
    if (!canopy.m_bAutomatic)
    {
        // The previous value is updated even for a fixed canopy, so the two values agree and
        // updateCanopySounds hears no movement.
        canopy.m_fPrevious = canopy.m_fOpen;
        if (!canopy.m_bFixed)
            canopy.m_fOpen = std::clamp(canopy.m_fOpen + (canopy.m_bOpenRequest ? step : -step), 0.0f, 1.0f);
        return;
    }
    CPhysicsBody* parent = getParent();
    const CBot* bot = getCrewMember();
    if (!parent || !bot || bot->getHealth() < 0.01f)
        return;
    canopy.m_fPrevious = canopy.m_fOpen;
    auto* carrier = controlledOf(parent);
    const float p = carrier ? carrier->getCanopyOpen() : 0.0f;
    bool forced = false;
    // A nonzero command on the parent switches the forced opening off, whatever the state of its
    // crew.
    if (parent->getCommandOrDefault(CMD_PARENT_CANOPY_FORCED, 0) == 0)
    {
        const CBot* parentBot = carrier ? carrier->getCrewMember() : nullptr;
        forced = !parentBot || (parentBot->getInfoFlags() & BOT_INFO_ALIVE) == 0;
    }
    // A timer of -1 means not running, which is why it is compared with -0.5, and a negative delay
    // means that the canopy is not removed. The timer starts once and runs on even if the force
    // ends.
    if (canopy.m_fRemoveDelay >= 0 && forced && canopy.m_fRemoveTimer < -0.5f)
        canopy.m_fRemoveTimer = 0;
    if (canopy.m_fRemoveTimer > -0.5f)
    {
        canopy.m_fRemoveTimer += dt;
        if (canopy.m_fRemoveTimer >= canopy.m_fRemoveDelay)
        {
            // Both go to -1, so the removal cannot start a second time.
            canopy.m_fRemoveTimer = canopy.m_fRemoveDelay = -1;
            if (carrier)
                carrier->removeCanopy();
        }
    }
    const bool opening = p > canopy.m_fParentCockpitOpen || forced;
    canopy.m_fOpen = std::clamp(canopy.m_fOpen + (opening ? step : -step), 0.0f, 1.0f);
}

// Moves the window like the canopy, in one of three ways: automatic, after the carrier's window
// and crew; fixed, only kept within 0..1; or by request, which the alignment test may set itself.
void CTurret::updateWindow(float dt)
{
    STurretWindow& window = m_Window;
    if (!window.m_pOwner)
        return;
    CPhysicsBody* parent = getParent();
    const CBot* bot = getCrewMember();
    auto* carrier = controlledOf(parent);
    const float step = dt / window.m_fTime;
    if (window.m_bAutomatic)
    {
        if (!parent || !bot || bot->getHealth() < 0.01f)
            return;
        window.m_fPrevious = window.m_fOpen;
        const CBot* parentBot = carrier ? carrier->getCrewMember() : nullptr;
        const bool opening = (carrier && carrier->getWindowOpen() > 0.95f) || !parentBot ||
                             (parentBot->getInfoFlags() & BOT_INFO_ALIVE) == 0;
        window.m_fOpen = std::clamp(window.m_fOpen + (opening ? step : -step), 0.0f, 1.0f);
        return;
    }
    window.m_fPrevious = window.m_fOpen;
    if (window.m_bFixed)
    {
        window.m_fOpen = std::clamp(window.m_fOpen, 0.0f, 1.0f);
        return;
    }
    // The alignment test sets the request only on a carrier without human crew; elsewhere the
    // request stays as it was given.
    if (parent && bot && window.m_bAlignOpen && !hasHumanCrew(parent))
    {
        // The window opens once the turret has stood aligned with its
        // carrier for 1000 of the carrier's ticks.
        const double* own = getWorldTransform();
        const double* carrierFrame = parent->getWorldTransform();
        // Only the heading is compared: the height is dropped, so a turret raised over a carrier's
        // axis still counts as aligned.
        double a[3] = {own[0], 0, own[2]};
        double b[3] = {carrierFrame[0], 0, carrierFrame[2]};
        normalize3d(a);
        normalize3d(b);
        const double e = angleBetweenUnits(a, b);
        // One degree or more off resets the wait, and with it the value -1 that opens without
        // waiting, so the full time has to pass after any such turn.
        if (std::fabs(e) >= 0.017453292)
        {
            window.m_iWaitCounter = 0;
            window.m_bOpenRequest = 0;
        }
        else if (window.m_iWaitCounter == -1)
            window.m_bOpenRequest = 1;
        else if (window.m_iWaitCounter == 0)
        {
            // The counter holds the carrier's tick at which to open, not a remaining time: aligned
            // at tick 3000, the window is requested open from tick 4000.
            window.m_iWaitCounter = parent->getBodyTicks() + 1000;
            window.m_bOpenRequest = 0;
        }
        else
            window.m_bOpenRequest = parent->getBodyTicks() >= window.m_iWaitCounter;
    }
    window.m_fOpen = std::clamp(window.m_fOpen + (window.m_bOpenRequest ? step : -step), 0.0f, 1.0f);
}

void CTurret::fireSoundEvent(int32_t id)
{
    // A one-shot rides on a command whose value changes with every event.
    setCommand(id, commandFloatOr(this, id, 0.0f) + 1.0f, 0);
}

// Works from the difference between the previous and the present opening, so it belongs after
// updateCanopy in a step.
void CTurret::updateCanopySounds()
{
    const STurretCanopy& canopy = m_Canopy;
    const bool moving = std::fabs(canopy.m_fPrevious - canopy.m_fOpen) > 0.00001f;
    if (moving)
    {
        const int32_t mask = canopy.m_iLockSoundMask;
        // The conditions are joined into one, so the lock sound is raised at most once per call
        // even if the canopy leaves one end and reaches the other in a single step.
        if (((mask & CANOPY_LOCK_LEAVE_CLOSED) && canopy.m_fPrevious < 0.00001f) ||
            ((mask & CANOPY_LOCK_REACH_OPEN) && canopy.m_fOpen > 0.99999f) ||
            ((mask & CANOPY_LOCK_LEAVE_OPEN) && canopy.m_fPrevious > 0.99999f) ||
            ((mask & CANOPY_LOCK_REACH_CLOSED) && canopy.m_fOpen < 0.00001f))
            fireSoundEvent(CMD_CANOPY_LOCK_SOUND);
        // The opening sound marks leaving the closed end and the closing sound leaving the open
        // end; a canopy that turns round halfway raises neither.
        if (canopy.m_fPrevious < 0.00001f)
            fireSoundEvent(CMD_CANOPY_OPEN_SOUND);
        if (canopy.m_fPrevious > 0.99999f)
            fireSoundEvent(CMD_CANOPY_CLOSE_SOUND);
    }
    // Unlike the one-shots, these commands are states set on each call: 0.75 while moving and 0.5
    // at rest. The window has one for each direction.
    setSoundCommand(CMD_CANOPY_MOVE_SOUND, moving ? 0.75f : 0.5f, 0);
    const STurretWindow& window = m_Window;
    setSoundCommand(CMD_WINDOW_OPEN_SOUND, window.m_fOpen > window.m_fPrevious ? 0.75f : 0.5f, 0);
    setSoundCommand(CMD_WINDOW_CLOSE_SOUND, window.m_fOpen < window.m_fPrevious ? 0.75f : 0.5f, 0);
}
} // namespace SimulationSystem
