// The navigation task and its four states.
#include "characters/BFNavTask.h"

#include "characters/BotFieldController.h"

#include "objects/Bot.h"

#include "platform/math/Geometry3D.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr float kIdleLinger = 1.0f;        // s in Idle before an empty or finished path is done
constexpr float kWaitForSolution = 4.0f;   // s standing when no detour is found
constexpr float kReachedFactor = 0.8f;     // of a point's radius
constexpr float kCheckInterval = 0.5f;     // s between way checks, times the caution factor
constexpr float kCautionStep = 0.1f;
constexpr float kCautionMin = 0.1f;
constexpr float kCautionPerMetre = 0.25f;  // of the distance to the nearest hit
constexpr int kDetourTries = 12;
constexpr float kDetourStep = 0.2617994f;  // 15 degrees
constexpr double kDetourReach = 2.5;       // m from the bot
constexpr double kDetourProbe = 1.0;       // m beyond the detour point
constexpr float kDetourRadius = 1.0f;
constexpr float kStartWidth = 0.6f, kEndWidth = 1.0f;

class CBFNavStateIdle : public TBFState<CBFNavTask, BF_NAV_IDLE>
{
public:
    using TBFState::TBFState;
    int32_t getNextStateId() override
    {
        const auto& path = ownTask().getPath();
        // A bot already within the last point's full radius does not set out, even if earlier
        // points lie elsewhere; the path then counts as finished after the linger.
        if (!path.empty())
        {
            double bot[3];
            getTask()->getBotPosition(bot);
            if (Math::distance3(bot, path.back().position) > path.back().radius)
                return BF_NAV_MOVE;
        }
        return getElapsed() <= kIdleLinger ? BF_NAV_IDLE : BF_NAV_DONE;
    }
};

class CBFNavStateDone : public TBFState<CBFNavTask, BF_NAV_DONE>
{
public:
    using TBFState::TBFState;
    // The state never asks to leave, so a path set now is not picked up from here.
    int32_t getNextStateId() override { return BF_NAV_DONE; }
};

class CBFNavStateWaitSolution : public TBFState<CBFNavTask, BF_NAV_WAIT_SOLUTION>
{
public:
    using TBFState::TBFState;
    int32_t getNextStateId() override
    {
        // Entering the state cleared the input bits, so the bot stands. Move then takes up the
        // stored resume index.
        return getElapsed() < kWaitForSolution ? BF_NAV_WAIT_SOLUTION : BF_NAV_MOVE;
    }
};
} // namespace

void CBFNavTask::reset()
{
    // The path and its version are kept; only the place to resume is forgotten, so a walk starts
    // from the first point.
    m_iResumeIndex = -1;
    buildStates<CBFNavStateIdle, CBFNavStateMove, CBFNavStateDone, CBFNavStateWaitSolution>(this, BF_NAV_IDLE);
}

void CBFNavTask::stepTask(double dt)
{
    // Bits persist between steps, so without this an old turn or forward bit would stay set.
    // Claiming the full mask also makes this task's zeros override its parent's bits.
    setInputs(0, BF_INPUT_ALL);
    CBFTask::stepTask(dt);
    if (getCurrentState() && getCurrentState()->getId() == BF_NAV_DONE)
        notifyParent(BF_CHILD_DONE);
}

void CBFNavTask::setPath(const SBFNavPoint* points, size_t count)
{
    const auto kept = static_cast<uint16_t>(count); // a path holds at most 65535 points
    // A null pointer gives an empty path whatever the count.
    m_Path.assign(points, points + (points ? kept : 0));
    for (auto it = m_Path.rbegin(); it != m_Path.rend(); ++it)
        it->position[1] = getGroundHeight(it->position[0], it->position[2]) + 1.0;
    // The new version sends a running Move state back to Idle. The resume index belonged to the
    // old points and is dropped.
    ++m_uPathVersion;
    m_iResumeIndex = -1;
}

bool CBFNavStateMove::indexInPath() const
{
    return m_iPathIndex >= 0 && static_cast<size_t>(m_iPathIndex) < ownTask().getPath().size();
}

void CBFNavStateMove::advance()
{
    // Past the last point the index equals the path size and the target stays as it was;
    // getNextStateId reads that as done.
    ++m_iPathIndex;
    if (indexInPath())
        m_Target = ownTask().getPath()[static_cast<size_t>(m_iPathIndex)];
}

void CBFNavStateMove::enter(int32_t previousId)
{
    CBFState::enter(previousId);
    m_uSeenVersion = ownTask().getPathVersion();
    m_iPathIndex = ownTask().getResumeIndex();
    if (m_iPathIndex < 0)
    {
        // A fresh walk: the first point is the target. A resumed one keeps
        // the target it had.
        m_iPathIndex = -1;
        advance();
    }
    m_fLastCheck = 0;
    m_fCaution = 1.0f;
    m_bBlocked = false;
}

void CBFNavStateMove::update(double dt)
{
    addElapsed(dt);
    if (!indexInPath())
        return;
    CBFNavTask& task = ownTask();
    CBotFieldController& controller = *task.getController();
    double bot[3];
    task.getBotPosition(bot);

    const float angle = controller.angleToPoint(m_Target.position, 1.0f);
    turnToward(task, angle);
    // At full caution factor 1 the product is 0 and the bot walks while it turns. At 0.1 it must
    // face the target within about 4.4 degrees (4 / 0.9) before it steps forward.
    if (std::fabs(angle) * (1.0f - m_fCaution) < BF_TURN_TOLERANCE)
        task.setInputs(BF_INPUT_FORWARD, BF_INPUT_FORWARD);

    const SBFNavPoint& point = task.getPath()[static_cast<size_t>(m_iPathIndex)];
    // The path point is tested first, so passing it on a detour also counts. When the target is
    // the path point itself, the inner test cannot succeed, as it compares the same distance and
    // radius.
    if (Math::distance3(bot, point.position) >= kReachedFactor * point.radius)
    {
        if (Math::distance3(bot, m_Target.position) < kReachedFactor * m_Target.radius)
            searchDetour(bot); // a detour point is reached
    }
    else
        advance();

    // The index is tested again because advance may have passed the end, and checkWay reads the
    // path by it. The factor recovers by 0.1 per check, from 0.05 s between checks at its lowest
    // to 0.5 s.
    if (indexInPath() && getElapsed() - m_fLastCheck >= kCheckInterval * m_fCaution)
    {
        m_fLastCheck = getElapsed();
        m_fCaution = std::min(m_fCaution + kCautionStep, 1.0f);
        checkWay(bot);
    }
}

void CBFNavStateMove::checkWay(const double bot[3])
{
    CBFNavTask& task = ownTask();
    CBotFieldController& controller = *task.getController();
    const SBFNavPoint& point = task.getPath()[static_cast<size_t>(m_iPathIndex)];
    // Starting at the bot's own position means a hit left unwritten counts as distance 0 and gives
    // the lowest factor.
    double hit[3] = {bot[0], bot[1], bot[2]};
    if (controller.isWayClear(bot, m_Target.position, kStartWidth, kEndWidth, hit))
    {
        // A target farther than its radius from the path point is a detour; it is dropped as soon
        // as the direct way is clear.
        if (Math::distance3(m_Target.position, point.position) > m_Target.radius &&
            controller.isWayClear(bot, point.position, kStartWidth, kEndWidth, nullptr))
            m_Target = point;
        return;
    }
    // A hit at 2 m gives 0.5, so the next check follows after 0.25 s; from 4 m on the factor is 1,
    // below 0.4 m it is 0.1.
    m_fCaution = std::clamp(kCautionPerMetre * static_cast<float>(Math::distance3(bot, hit)), kCautionMin, 1.0f);
    searchDetour(bot);
}

void CBFNavStateMove::searchDetour(const double bot[3])
{
    CBFNavTask& task = ownTask();
    CBotFieldController& controller = *task.getController();
    const SBFNavPoint& point = task.getPath()[static_cast<size_t>(m_iPathIndex)];
    double d[3] = {point.position[0] - bot[0], point.position[1] - bot[1], point.position[2] - bot[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0)
        for (double& c : d)
            c /= length;
    const float side = controller.angleToPoint(point.position, 1.0f);
    const double* forward = controller.getBotForward();
    // The search starts midway between where the bot faces and where the point lies, then turns in
    // 15-degree steps to one side, up to 180 degrees. The middle heading itself is not tried.
    float heading = _3DMath::Get2DAngle(static_cast<float>((forward[2] + d[2]) * 0.5),
                                        static_cast<float>((forward[0] + d[0]) * 0.5));
    for (int i = 0; i < kDetourTries; ++i)
    {
        heading += side >= 0 ? -kDetourStep : kDetourStep;
        const double c = std::cos(heading), s = std::sin(heading);
        m_Target.position[0] = bot[0] + kDetourReach * c;
        m_Target.position[2] = bot[2] + kDetourReach * s;
        m_Target.position[1] = task.getGroundHeight(m_Target.position[0], m_Target.position[2]) + 1.0;
        m_Target.radius = kDetourRadius;
        // The way is tested to 3.5 m although the target lies at 2.5 m, which leaves room beyond
        // the detour point.
        double probe[3] = {bot[0] + (kDetourReach + kDetourProbe) * c, 0, bot[2] + (kDetourReach + kDetourProbe) * s};
        probe[1] = task.getGroundHeight(probe[0], probe[2]) + 1.0;
        if (controller.isWayClear(bot, probe, kStartWidth, kEndWidth, nullptr))
            return;
    }
    // No try was clear. The stored index lets the walk continue with the same path point after the
    // wait.
    task.setResumeIndex(m_iPathIndex);
    m_bBlocked = true;
}

int32_t CBFNavStateMove::getNextStateId()
{
    // The version comes first because the index and the blocked flag refer to the old path once a
    // new one is set.
    if (ownTask().getPathVersion() != m_uSeenVersion)
        return BF_NAV_IDLE;
    if (!indexInPath())
        return BF_NAV_DONE;
    if (m_bBlocked)
        return BF_NAV_WAIT_SOLUTION;
    return BF_NAV_MOVE;
}
} // namespace SimulationSystem
