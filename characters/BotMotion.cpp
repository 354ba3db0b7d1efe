/*
 * Moves a person on foot, through the air and in a seat, and takes life for overload, drowning and
 * hard landings. One action state links the steps: it decides whether stepControls walks the body
 * or stepFree integrates its fall, and stepSeat switches the seated states. Life is lowered where
 * the harm arises, and updateLifeState later turns the loss into a change of state. Heading and
 * tilt are kept as separate rotations, so walking turns the one while tumbling and righting work
 * on the other.
 */
#include "characters/BotMotion.h"

#include "characters/BotTypes.h"

#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Filters.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float DRAG = 0.254f;
// The two turn steps and the push decay apply per tick, not per second, so a different tick rate
// would change how fast people turn and how far a dive carries.
constexpr float LYING_TURN_PER_TICK = 0.0125f;
constexpr float STANDING_TURN_PER_TICK = 0.025f;
constexpr float PUSH_DECAY = 0.9f;
constexpr float REMOVAL_SPEED = 0.5f;

using Math::length3;
} // namespace

CBotMotion::CBotMotion(const SBotConfig& config, const MissionManagerSpace::DBLandscape* landscape)
    : m_Config(config), m_pLandscape(landscape), m_fLoadSafe(config.accelerationSafe)
{
}

bool CBotMotion::setActionState(int32_t state, int32_t argument)
{
    // Setting the current state again does nothing, and the argument stored with it stays as it
    // was.
    if (state == m_iActionState)
        return false;
    m_iActionState = state;
    m_iActionArgument = argument;
    return true;
}

void CBotMotion::setLife(float life)
{
    m_fLife = std::clamp(life, 0.0f, 1.0f);
}

void CBotMotion::setPosition(const double position[3])
{
    std::copy(position, position + 3, m_adPosition);
}

void CBotMotion::setVelocity(const float velocity[3])
{
    std::copy(velocity, velocity + 3, m_afVelocity);
}

bool CBotMotion::kill()
{
    if (m_fLife > 0.0f)
        m_fLife = 0.0f;
    // True even when the person was already dead; the change of state is left to updateLifeState
    // or the caller.
    return true;
}

bool CBotMotion::updateLifeState(bool seated)
{
    const bool dead = isDead();
    // Reports each change between alive and dead once, in either direction; on later calls the
    // stored flag already matches.
    if (dead == m_bDead)
        return false;
    m_bDead = dead;
    // A body falling or under a parachute keeps its state, since lying down here would end its
    // flight in mid-air; stepFree lays it down on landing. A seated body stays in its seat.
    if (dead && !seated && m_iActionState != BOT_FALLING && m_iActionState != BOT_PARACHUTE)
        setActionState(BOT_LYING);
    return true;
}

float CBotMotion::groundHeight(float normal[3]) const
{
    if (!m_pLandscape)
    {
        // Without a landscape the ground is a flat plane at height 0. The normal is filled in here
        // as well because callers read it without checking.
        normal[0] = 0.0f, normal[1] = 1.0f, normal[2] = 0.0f;
        return 0.0f;
    }
    return m_pLandscape->getHeight(m_adPosition[0], m_adPosition[1] + 1.0, m_adPosition[2], normal, m_iLandscapeFlags);
}

void CBotMotion::stepControls(const SBotWalkControls& c, float health)
{
    if (health > 0.001f)
    {
        // Taken once before the keys are read. If several stance keys are down, the later test
        // wins, so lying beats standing and standing beats crouching.
        const bool hasStance = getStance(m_iActionState) != BOT_STANCE_NONE;
        if (c.crouch && hasStance)
            setActionState(BOT_CROUCHED);
        if (c.stand && hasStance)
            setActionState(BOT_STAND);
        if (c.lie && hasStance)
        {
            // Lying down out of a run becomes a dive. The push starts at twice the running speed
            // and stepWalking wears it down: 10 m/s, then 9, then 8.1. The test has to come before
            // the state changes to lying.
            if (m_iActionState == BOT_RUN_FORWARD)
            {
                m_afPushVelocity[0] = 2.0f * m_Config.runSpeed[0];
                m_afPushVelocity[1] = m_afPushVelocity[2] = 0.0f;
            }
            setActionState(BOT_LYING);
        }
        if (!isAirborneState(m_iActionState))
            stepWalking(c.forward, c.backward, c.strafeLeft, c.strafeRight, false, false, c.turnLeft, c.turnRight, c.run, 0.0f);
    }
    else if (!isAirborneState(m_iActionState))
    {
        // Stops a dead walker at once. An airborne body is excluded so that it keeps its momentum
        // and goes on falling.
        std::fill(std::begin(m_afVelocity), std::end(m_afVelocity), 0.0f);
        std::fill(std::begin(m_adWalkVelocity), std::end(m_adWalkVelocity), 0.0);
    }
}

void CBotMotion::stepWalking(bool forward, bool backward, bool strafeLeft, bool strafeRight, bool turnLeftAlt,
                             bool turnRightAlt, bool turnLeft, bool turnRight, bool run, float headingOffset)
{
    const int32_t category = getStance(m_iActionState);
    int32_t state = m_iActionState;
    float speed = 0.0f;
    float side = 0.0f;
    turnLeft = turnLeft || turnLeftAlt;
    turnRight = turnRight || turnRightAlt;
    // Opposite keys cancel out, so the branches below never have to choose between two directions.
    if (forward && backward)
        forward = backward = false;
    if (strafeLeft && strafeRight)
        strafeLeft = strafeRight = false;
    if (turnLeft && turnRight)
        turnLeft = turnRight = false;
    if (state == BOT_LYING)
        forward = backward = turnLeft = turnRight = false;

    // With no key left, a moving state falls back to the resting state of its stance: running to
    // standing, crawling to lying. Without a stance the state is left alone.
    if (!forward && !backward && !strafeLeft && !strafeRight && !turnLeft && !turnRight)
    {
        if (category == BOT_STANCE_LYING)
            state = BOT_LYING;
        else if (category == BOT_STANCE_CROUCHED)
            state = BOT_CROUCHED;
        else if (category == BOT_STANCE_STANDING)
            state = BOT_STAND;
    }
    const bool low = category == BOT_STANCE_LYING || category == BOT_STANCE_CROUCHED;
    if (forward)
    {
        if (category == BOT_STANCE_LYING)
            speed = m_Config.crawlSpeed[0], state = BOT_CRAWL_FORWARD;
        else if (category == BOT_STANCE_CROUCHED)
            speed = m_Config.crawlSpeed[0], state = BOT_CROUCH_FORWARD;
        else if (category == BOT_STANCE_STANDING)
        {
            if (run)
                speed = m_Config.runSpeed[0], state = BOT_RUN_FORWARD;
            else
                speed = m_Config.walkSpeed[0], state = BOT_WALK_FORWARD;
        }
    }
    else if (backward)
    {
        if (category == BOT_STANCE_LYING)
            speed = m_Config.crawlSpeed[1], state = BOT_CRAWL_BACKWARD;
        else if (category == BOT_STANCE_CROUCHED)
            speed = m_Config.crawlSpeed[1], state = BOT_CROUCH_BACKWARD;
        else if (category == BOT_STANCE_STANDING)
            speed = m_Config.walkSpeed[1], state = BOT_WALK_BACKWARD;
    }
    if (category != BOT_STANCE_NONE && (strafeLeft || strafeRight))
    {
        // Strafing borrows the forward speed of the stance and leaves the forward component alone,
        // so both together move diagonally.
        const float step = low ? m_Config.crawlSpeed[0] : m_Config.walkSpeed[0];
        side = strafeLeft ? -step : step;
    }
    if (category != BOT_STANCE_NONE && (turnLeft || turnRight))
    {
        // Running doubles the standing turn to 0.05 per tick; the low stances ignore the run key.
        const float turn = low ? LYING_TURN_PER_TICK : STANDING_TURN_PER_TICK * (run ? 2.0f : 1.0f);
        m_fHeading += turnLeft ? -turn : turn;
        if (!forward && !backward)
        {
            if (low)
                state = turnLeft ? BOT_LYING_TURN_LEFT : BOT_LYING_TURN_RIGHT;
            else
                state = turnLeft ? BOT_TURN_LEFT : BOT_TURN_RIGHT;
        }
    }

    float normal[3];
    const float height = groundHeight(normal);

    // k is the share of the gap to the target speed closed each tick. With no forward or backward
    // speed, strafing included, it is 0.2, or 0.1 with run held: a walk of 1.5 m/s drops to 1.2,
    // then 0.96. The second branch relies on backward speeds being configured as negative.
    float k;
    const float* accel = run ? m_Config.runAccel : m_Config.walkAccel;
    if (speed > 0.1f)
        k = accel[0];
    else if (speed < -0.1f)
        k = accel[1];
    else
        k = run ? 0.1f : 0.2f;

    // Reads the push before it decays, so a dive's first tick gets all of it.
    const float target[3] = {m_afPushVelocity[0] + speed, m_afPushVelocity[1], m_afPushVelocity[2] + side};
    for (float& p : m_afPushVelocity)
        p *= PUSH_DECAY;
    for (int i = 0; i < 3; ++i)
        m_adWalkVelocity[i] += (target[i] - m_adWalkVelocity[i]) * k;

    float f[3], u[3], r[3];
    rotationAxes(getOrientation(), f, u, r);
    // The walk velocity is kept in the person's own axes (forward, up, right) and turned into
    // world axes here, so a change of heading carries the momentum round with it.
    for (int i = 0; i < 3; ++i)
    {
        m_afVelocity[i] = static_cast<float>(m_adWalkVelocity[0] * f[i] + m_adWalkVelocity[1] * u[i] + m_adWalkVelocity[2] * r[i]);
        m_adPosition[i] += m_afVelocity[i] * m_fLastDt;
    }
    // Replaces whatever vertical move the loop made: a walker stays footLength above the ground
    // height sampled before the step.
    m_adPosition[1] = height + m_Config.footLength;
    // Goes by the wanted speed, not the actual one, so a body that is only slowing down does not
    // set it.
    m_bWake = length3(target) > 0.01f;

    // The offset turns the body for this tick only; m_fHeading itself does not take it up.
    m_YawRotation = headingRotation(m_fHeading + headingOffset);
    setActionState(state, 0);
}

void CBotMotion::applyLoadInjury(float a, float k, int32_t tick)
{
    if (!m_bVulnerable || m_fLife == 0.0f)
        return;
    // k scales the safe and the deadly level alike, so the span between them grows with it.
    const float safe = k * m_fLoadSafe;
    if (a <= safe)
        return;
    const float deadly = k * m_Config.accelerationDeadly;
    // Without a span between the levels, any load above the safe one kills, and the divisions
    // below never see a zero range.
    if (deadly <= safe)
    {
        m_fLife = 0.0f;
        return;
    }
    // A gap in the overloaded ticks restarts the filter at the safe level, so a new overload
    // counts as a shock again. While the load lasts the filter closes in on it and the shock
    // fades.
    if (m_iLoadFilterTick != tick - 1)
        m_fLoadFilter = safe;
    m_iLoadFilterTick = tick;
    Kestrin::CAperiodicFilter::aperiodicIncrement(m_fLoadFilter, a, 0.1f, BOT_TICK);
    const float range = deadly - safe;
    // Life can't stay above the cap however healthy the person was, and the shock comes off on
    // top. With levels of 50 and 150, a load of 100 and the filter at 80, the cap is 0.5 and the
    // shock 0.2 squared, so full life drops to 0.46.
    const float cap = std::max(0.0f, 1.0f - (a - safe) / range);
    const float shock = std::fabs(a - m_fLoadFilter) / range;
    m_fLife = std::max(0.0f, std::min(cap, m_fLife) - shock * shock);
}

void CBotMotion::stepHeadDepth(float dt, const double head[3], int32_t tick)
{
    if (tick < BOT_TICK_RATE)
        return;
    float normal[3] = {0.0f, 1.0f, 0.0f};
    float height = 0.0f;
    bool water = false;
    if (m_pLandscape)
    {
        height = m_pLandscape->getHeight(head[0], head[1], head[2], normal, m_iLandscapeFlags);
        water = m_pLandscape->isWater(head[0], head[2]);
    }
    // Signed distance to the surface, positive above it. The normal's vertical part turns the
    // vertical gap into the distance square to a slope: 0.2 m above ground with normal[1] = 0.8 is
    // 0.16 m.
    const double depth = (head[1] - height) * normal[1];
    if (depth >= 0.1)
    {
        m_fUnderwaterTime = 0.0f;
        return;
    }
    if (water)
    {
        if (depth < -10.0)
        {
            m_fLife = 0.0f;
            return;
        }
        // The first 30 s under water cost nothing. After that life drains by 1/30 per second, so a
        // person at full life lasts about a minute; bringing the head 0.1 m clear of the surface
        // restarts the count.
        m_fUnderwaterTime += dt;
        if (m_fUnderwaterTime > 30.0f)
            m_fLife = std::max(0.0f, m_fLife - dt / 30.0f);
    }
    else if (depth < -0.5)
        m_fLife = 0.0f;
}

void CBotMotion::stepFree(float dt, const float wind[3])
{
    float n[3];
    const float h = groundHeight(n);
    const float weight = MASS * -BOT_GRAVITY;
    const float foot = m_Config.footLength;

    if (!isAirborneState(m_iActionState))
    {
        m_adPosition[1] = h;
        // A body killed while tumbling is laid flat along the slope just above the ground;
        // everyone else is placed at foot height.
        if (isDead() && m_bTumbling)
        {
            alignTiltWithGround(n);
            m_adPosition[1] = h + 0.1;
        }
        else
            m_adPosition[1] = h + foot;
    }
    else
    {
        // Splash: the first time in this fall the body goes under the surface.
        if ((m_iLandscapeFlags & 4) == 0 && !m_bSplashed && m_adPosition[1] < h - 0.1)
        {
            // m_bSplashed blocks a second splash until the landing below clears it.
            m_bSplashed = m_bSplashPending = true;
            m_fSplashHeight = h;
        }

        float* v = m_afVelocity;
        float force[3] = {0.0f, 0.0f, 0.0f};
        // Ground forces act only within foot height of the surface. dt is checked because the
        // stopping force divides by it.
        if (m_adPosition[1] < h + foot && dt > 0.0f)
        {
            const float nv = Math::dot(n, v);
            if (v[1] < 0.0f)
            {
                // The support grows from 0.8 to 1.8 times the weight over the first 0.1 m of
                // sinking in: at 0.05 m it is 1.3.
                const float support = std::min(static_cast<float>((h + foot - m_adPosition[1]) * 10.0), 1.0f) + 0.8f;
                for (int i = 0; i < 3; ++i)
                    force[i] += n[i] * -nv * MASS / dt * 1.05f;
                force[1] += support * MASS * BOT_GRAVITY;
            }
            float vt[3] = {v[0] - n[0] * nv, v[1] - n[1] * nv, v[2] - n[2] * nv};
            const float vtLength = length3(vt);
            if (vtLength > 0.0f)
                for (int i = 0; i < 3; ++i)
                {
                    const float t = vt[i] / vtLength;
                    // Two brakes against sliding: friction equal to the weight times the normal's
                    // vertical part, and a term that grows with the square of the sliding speed.
                    force[i] += -t * MASS * BOT_GRAVITY * n[1] - 1.5f * MASS * vtLength * vtLength * t;
                }
        }
        // Under a parachute, velocity and position are not advanced here, but the landing test
        // below still applies.
        if (m_iActionState != BOT_PARACHUTE)
        {
            float rel[3] = {v[0], v[1], v[2]};
            if (wind)
                for (int i = 0; i < 3; ++i)
                    rel[i] -= wind[i];
            const float relLength = length3(rel);
            for (int i = 0; i < 3; ++i)
            {
                const float drag = relLength > 0.0f ? -DRAG * relLength * rel[i] : 0.0f;
                // The velocity is updated first and the position then moves with the new value.
                // Drag goes by the speed through the air, so the wind carries a falling body
                // along.
                v[i] += (drag + force[i] + (i == 1 ? weight : 0.0f)) / MASS * dt;
                m_adPosition[i] += v[i] * dt;
            }
        }
        // Must be read before the landing branch clears the velocity, since v points at that
        // member.
        const float speedSquared = Math::dot(v, v);
        if (m_adPosition[1] <= h + foot)
        {
            std::fill(std::begin(m_afVelocity), std::end(m_afVelocity), 0.0f);
            std::fill(std::begin(m_afTumbleRate), std::end(m_afTumbleRate), 0.0f);
            m_bSplashed = false;
            if (speedSquared > DEADLY_LANDING_SPEED_SQUARED && m_bVulnerable)
            {
                // m_bTumbling is left as it is, so the branch for grounded bodies aligns a
                // tumbling one with the slope on the next step. A landing survived clears it and
                // lets selfRight bring the person upright.
                kill();
                setActionState(BOT_LYING);
            }
            else
            {
                m_bTumbling = false;
                setActionState(isDead() ? BOT_LYING : BOT_STAND);
            }
        }
        else
        {
            if (speedSquared > FALLING_SPEED_SQUARED && m_iActionState == BOT_LEAVING)
                setActionState(BOT_FALLING);
            if (m_bTumbling)
                tumble(dt);
        }
    }
    if (!m_bTumbling)
        selfRight(dt);
}

void CBotMotion::tumble(float dt)
{
    const float* v = m_afVelocity;
    const float speed = length3(v);
    // Blends the axis from the body's forward at up to 50 m/s to its up axis from 60 m/s on; at 55
    // m/s each counts half.
    const float f = std::clamp((speed - 50.0f) * 0.1f, 0.0f, 1.0f);
    float fw[3], up[3], right[3];
    rotationAxes(getOrientation(), fw, up, right);
    float axis[3] = {(1 - f) * fw[0] + f * up[0], (1 - f) * fw[1] + f * up[1], (1 - f) * fw[2] + f * up[2]};
    const float axisLength = length3(axis);
    if (axisLength > 0.0f)
    {
        for (float& c : axis)
            c /= axisLength;
        float torque[3];
        // The torque vanishes once the axis lies along the velocity, and grows with the speed and
        // with the angle between them.
        Math::cross(v, axis, torque);
        for (int i = 0; i < 3; ++i)
            m_afTumbleRate[i] += torque[i] * m_Config.stabFallK / getInertia() * dt;
    }
    const float rate = length3(m_afTumbleRate);
    if (rate > 0.0f)
    {
        // The tumble rate is a vector: its direction is the axis of the spin and its length the
        // angular speed.
        const float dir[3] = {m_afTumbleRate[0] / rate, m_afTumbleRate[1] / rate, m_afTumbleRate[2] / rate};
        m_TiltRotation = turnAxes(m_TiltRotation, dir, rate * dt);
    }
    // Loses 2% per tick whatever dt is, so the spin dies away when no torque feeds it.
    for (float& c : m_afTumbleRate)
        c *= 0.98f;
}

void CBotMotion::alignTiltWithGround(const float normal[3])
{
    float f[3], u[3], r[3];
    rotationAxes(getOrientation(), f, u, r);
    float n[3] = {normal[0], normal[1], normal[2]};
    // Flipping the normal to the body's side keeps the turn within 90 degrees, so the body settles
    // on whichever side is nearer, and asin is enough to give the angle.
    if (Math::dot(n, u) < 0.0f)
        for (float& c : n)
            c = -c;
    float axis[3];
    Math::cross(u, n, axis);
    const float s = length3(axis);
    // Nearly parallel axes need no turn and would give no usable direction to divide out.
    // Otherwise the whole turn is made in one call.
    if (s > 0.001f)
    {
        const float dir[3] = {axis[0] / s, axis[1] / s, axis[2] / s};
        m_TiltRotation = turnAxes(m_TiltRotation, dir, std::asin(std::min(s, 1.0f)));
    }
}

void CBotMotion::selfRight(float dt)
{
    // x and z near zero mean that no lean is left, only a turn about the vertical. Clearing them
    // shortens the quaternion, hence the normalizing.
    if (std::fabs(m_TiltRotation.x) + std::fabs(m_TiltRotation.z) <= 0.0001f)
    {
        m_TiltRotation.x = m_TiltRotation.z = 0.0f;
        m_TiltRotation = normalized(m_TiltRotation);
        return;
    }
    float f[3], u[3], r[3];
    rotationAxes(getOrientation(), f, u, r);
    const float worldUp[3] = {0.0f, 1.0f, 0.0f};
    float axis[3];
    Math::cross(u, worldUp, axis);
    const float s = length3(axis);
    // The cross product vanishes both upright and exactly upside down, so u[1] has to tell the two
    // apart.
    if (s <= 1e-6f)
    {
        if (u[1] > 0.0f)
            return;
        // Upside down: any horizontal axis rights it.
        axis[0] = f[0], axis[1] = 0.0f, axis[2] = f[2];
        const float l = length3(axis);
        if (l <= 1e-6f)
            return;
        for (float& c : axis)
            c /= l;
        m_TiltRotation = turnAxes(m_TiltRotation, axis, std::min(1.0f, dt) * 3.14159265f);
        return;
    }
    float angle = std::asin(std::min(s, 1.0f));
    // asin only reaches 90 degrees. A body tilted by 120 degrees has s = 0.866, which reads as 60,
    // and this restores the 120.
    if (u[1] < 0.0f)
        angle = 3.14159265f - angle;
    const float dir[3] = {axis[0] / s, axis[1] / s, axis[2] / s};
    // Takes away the share dt of the remaining tilt, so righting slows as the body comes upright:
    // at dt = 0.02 a tilt of 90 degrees loses 1.8 in the first step. The cap prevents turning past
    // upright.
    m_TiltRotation = turnAxes(m_TiltRotation, dir, angle * std::min(dt, 1.0f));
}

void CBotMotion::stepSeat(bool hasVehicle, float canopyOpen, bool togglePressed)
{
    if (togglePressed)
    {
        if (m_iActionState == BOT_SEATED || m_iActionState == BOT_SEATED_LOOKOUT)
            setActionState(BOT_STAND_IN_SEAT);
        else if (m_iActionState == BOT_STAND_IN_SEAT)
            setActionState(BOT_SEATED);
    }
    if (!hasVehicle)
        canopyOpen = 0.0f;
    if (hasVehicle && m_Config.canLookout)
    {
        if (m_iActionState == BOT_SEATED)
        {
            // The threshold depends on where the canopy was last step. One opening from closed
            // raises the person just past 0.1, but someone already seated under a half-open canopy
            // stays down until 0.925.
            const float threshold = m_fLastCanopyOpen <= 0.1f ? 0.1f : 0.925f;
            if (canopyOpen > threshold)
                setActionState(BOT_SEATED_LOOKOUT);
        }
        else if (m_iActionState == BOT_SEATED_LOOKOUT)
        {
            // The mirror of the case above: closing from fully open lowers the person below 0.9,
            // while one looking out at half open stays up until 0.075. The gaps keep small canopy
            // movements from flipping the state.
            const float threshold = m_fLastCanopyOpen >= 0.9f ? 0.9f : 0.075f;
            if (canopyOpen < threshold)
                setActionState(BOT_SEATED);
        }
    }
    // Has to come last, since both thresholds compare with the previous step's opening.
    m_fLastCanopyOpen = canopyOpen;
}

int32_t CBotMotion::seatedState(float canopyOpen) const
{
    // Only an opening of exactly 1 counts as open here, unlike the thresholds in stepSeat.
    return canopyOpen == 1.0f && m_Config.canLookout ? BOT_SEATED_LOOKOUT : BOT_SEATED;
}

void CBotMotion::setKnockedOut(bool knockedOut, float canopyOpen)
{
    // Acts only on a change, so repeated calls neither knock out twice nor disturb a person who is
    // already awake.
    if (knockedOut == (m_iActionState == BOT_SEATED_KNOCKED_OUT))
        return;
    if (knockedOut)
    {
        // Someone standing in the seat is not knocked out; the request is ignored.
        if (m_iActionState == BOT_SEATED || m_iActionState == BOT_SEATED_LOOKOUT)
            setActionState(BOT_SEATED_KNOCKED_OUT);
    }
    else
        setActionState(seatedState(canopyOpen));
}

bool CBotMotion::stepRemovalCountdown()
{
    const bool seated = m_iActionState == BOT_SEATED || m_iActionState == BOT_SEATED_KNOCKED_OUT ||
                        m_iActionState == BOT_SEATED_LOOKOUT;
    // Being alive in a seat or moving faster than 0.5 m/s reloads the whole delay, so it has to
    // run out in one unbroken stretch. A counter below 0 is loaded the same way, which means a
    // negative configured delay never lets it expire.
    if ((!isDead() && seated) || length3(m_afVelocity) > REMOVAL_SPEED || m_iDestroyCountdown < 0)
    {
        m_iDestroyCountdown = m_Config.destroyDelayTicks;
        return false;
    }
    // The counter stays at 0, so this keeps returning true on each call until a condition above
    // reloads it. Starting from 3, three calls return false and the fourth true.
    if (m_iDestroyCountdown == 0)
        return true;
    --m_iDestroyCountdown;
    return false;
}
} // namespace SimulationSystem
