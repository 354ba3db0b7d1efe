// The follow task, its goal and its three states.
#include "characters/BFFollowTask.h"

#include "characters/BFGlobalTask.h"
#include "characters/BotFieldController.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/math/Geometry3D.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Idle starts walking beyond this radius, while the two moving states carry on until half of it.
// The gap between 1 m and 0.5 m keeps a bot at the edge from changing state on every step.
constexpr float kGoalRadius = 1.0f;
// -0.7 is the cosine of about 134 degrees, so the goal has to lie within about 46 degrees of
// straight back.
constexpr float kBehind = -0.7f;            // forward . direction to the goal below this: behind
constexpr float kBackUpReach = 1.5f;        // m beyond the radius within which the bot backs up
constexpr float kWalkAngle = 0.7853982f;    // 45 degrees
constexpr float kWalkAngleFade = 0.2f;      // per metre to the goal
constexpr float kRunDistance = 3.0f;
constexpr float kLookAhead = 2.0f;          // s of a target's motion to keep clear of
constexpr int kScanPeriod = 10;             // Move updates between obstacle scans
constexpr float kNoObstacle = 100.0f;
// A mean probe angle stays within 0.79 of zero, so a value below 99 is a measured angle and 100
// stands for a free way.
constexpr float kObstacleSeen = 99.0f;
constexpr float kAvoidHold = 1.0f;          // s after an avoidance before heading for the goal
constexpr float kWalkOnDistance = 1.0f;     // m to the obstacles within which the bot stops
constexpr int kScanProbes = 6;
constexpr float kScanFirst = -0.7853982f;   // -45 degrees
constexpr float kScanStep = 0.31415927f;    // 18 degrees
constexpr double kScanReach = 2.0;
constexpr float kStartWidth = 0.6f, kEndWidth = 1.0f;

// The result is null for GID -1, without a host, and for an object that is no physics body, so
// callers need to test only the pointer.
CPhysicsBody* findTarget(const CBFTask& task, int32_t gid)
{
    if (gid == -1)
        return nullptr;
    ISimulationHost* host = task.getHost();
    return host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(gid)) : nullptr;
}

// Returns the distance and writes the unit vector. When both points coincide nothing is divided
// and out stays zero, so a goal laid off along it falls on the starting point instead of becoming
// NaN.
double unitTowards(const double from[3], const double to[3], double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = to[k] - from[k];
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 0)
        for (int k = 0; k < 3; ++k)
            out[k] /= length;
    return length;
}

// The goal of this step, its distance from the bot and whether there is one.
struct SGoal
{
    double at[3] = {0, 0, 0};
    float radius = 0;
    double distance = 0;
    bool found = false;
};

// Without a goal the distance stays 0, which would read as arrival, so callers have to test found
// first.
SGoal goalOf(const CBFFollowTask& task)
{
    SGoal goal;
    goal.found = task.computeGoal(goal.at, goal.radius);
    if (goal.found)
    {
        double bot[3];
        task.getBotPosition(bot);
        goal.distance = Math::distance3(goal.at, bot);
    }
    return goal;
}

// Scales the heading error before it is compared with 45 degrees, so a distant goal allows a wider
// error. At 2.5 m the factor is 0.5 and the bot walks with up to 90 degrees of error; from 5 m on
// it is 0 and it walks at any angle while turning.
float walkFactor(double distance)
{
    return std::clamp(1.0f - kWalkAngleFade * static_cast<float>(distance), 0.0f, 1.0f);
}

class CBFFollowStateIdle : public TBFState<CBFFollowTask, BF_FOLLOW_IDLE>
{
public:
    using TBFState::TBFState;
    int32_t getNextStateId() override
    {
        auto& task = ownTask();
        const SGoal goal = goalOf(task);
        if (goal.found && goal.distance > goal.radius)
        {
            double bot[3], towards[3];
            task.getBotPosition(bot);
            unitTowards(bot, goal.at, towards);
            const double* forward = task.getController()->getBotForward();
            const double facing = forward[0] * towards[0] + forward[1] * towards[1] + forward[2] * towards[2];
            // With the radius of 1 m, a goal 2 m straight behind (facing -1) is reached backwards,
            // while one 2.5 m or more away makes the bot turn round and walk forward.
            if (facing >= kBehind || goal.distance >= goal.radius + kBackUpReach)
                return BF_FOLLOW_MOVE;
            return BF_FOLLOW_MOVE_BACK;
        }
        // Reached on arrival and also when there is no goal, so a parent is told the job is done
        // even if the target object has gone. The report is repeated on each query that ends here.
        if (task.getParams().notify)
            task.notifyParent(BF_CHILD_DONE);
        return BF_FOLLOW_IDLE;
    }
    void update(double dt) override
    {
        auto& task = ownTask();
        const SBFFollowParams& params = task.getParams();
        // Only a target object is faced, and only when following it; findTarget gives null for a
        // fixed point, and a bot keeping away does not turn back.
        if (params.distance > 0)
            if (const CPhysicsBody* target = findTarget(task, params.targetGid))
                turnToward(task, task.getController()->angleToPoint(target->getPosition(), 1.0f));
        if (params.lie)
        {
            const SGoal goal = goalOf(task);
            // Being without a goal counts as having arrived here, so the bot lies down then too.
            // The bit has to be set on every update because stepTask clears the inputs first.
            if (!(goal.found && goal.distance >= goal.radius))
                task.setInputs(BF_INPUT_LIE, BF_INPUT_LIE);
        }
        addElapsed(dt);
    }
};

class CBFFollowStateMove : public TBFState<CBFFollowTask, BF_FOLLOW_MOVE>
{
public:
    using TBFState::TBFState;
    void enter(int32_t previousId) override
    {
        CBFState::enter(previousId);
        m_fAvoidAngle = kNoObstacle;
        // With the state's clock at 0, a last avoidance at -1 makes the hold of 1 s already over,
        // so the bot heads for the goal at once.
        m_fLastAvoid = -1;
        m_bWalkOn = false;
    }
    int32_t getNextStateId() override
    {
        const SGoal goal = goalOf(ownTask());
        if (!goal.found)
            return BF_FOLLOW_IDLE;
        // Arrival is tested at half the radius, 0.5 m, and not at the radius that made Idle leave.
        return goal.distance > 0.5 * goal.radius ? BF_FOLLOW_MOVE : BF_FOLLOW_IDLE;
    }
    void update(double dt) override
    {
        auto& task = ownTask();
        const SGoal goal = goalOf(task);
        if (goal.found)
            walk(task, goal);
        // Counted after the walk, so the very first update finds 0 and scans; later scans follow
        // on every tenth update. In between, walk uses the stored result.
        ++m_iUpdates;
        addElapsed(dt);
    }

private:
    void walk(CBFFollowTask& task, const SGoal& goal)
    {
        CBotFieldController& controller = *task.getController();
        if (m_iUpdates % kScanPeriod == 0)
            scan(task);
        if (m_fAvoidAngle < kObstacleSeen)
        {
            m_bWalkOn = false;
            // Further than 1 m from the obstacles the bot walks on while it turns; closer, it
            // turns on the spot. m_bWalkOn keeps that choice for the hold after the avoidance.
            if (m_fObstacleDistance > kWalkOnDistance)
            {
                task.setInputs(BF_INPUT_FORWARD, BF_INPUT_FORWARD);
                m_bWalkOn = true;
            }
            // Away from the side of the obstacles.
            const int32_t turn = m_fAvoidAngle >= 0 ? BF_INPUT_TURN_LEFT : BF_INPUT_TURN_RIGHT;
            task.setInputs(turn, turn);
            // Renewed on every update with an obstacle, so the hold starts to run out only once a
            // scan finds the way free. Until then the bot does not turn back to the goal, which
            // would lead it into the obstacle again.
            m_fLastAvoid = getElapsed();
        }
        else if (getElapsed() - m_fLastAvoid >= kAvoidHold)
        {
            const float angle = controller.angleToPoint(goal.at, 1.0f);
            turnToward(task, angle);
            if (std::fabs(angle) * walkFactor(goal.distance) < kWalkAngle)
                task.setInputs(BF_INPUT_FORWARD, BF_INPUT_FORWARD);
        }
        else if (m_bWalkOn)
            task.setInputs(BF_INPUT_FORWARD, BF_INPUT_FORWARD);
        // The hurry flag lives in the global task at the root; under a root of another type the
        // cast gives null and only the distance decides.
        const auto* root = dynamic_cast<const CBFGlobalTask*>(task.getRootTask());
        if ((root && root->isHurried()) || goal.distance > kRunDistance)
            task.setInputs(BF_INPUT_RUN, BF_INPUT_RUN);
        if (task.getParams().lie && goal.distance < goal.radius)
            task.setInputs(BF_INPUT_LIE, BF_INPUT_LIE);
    }

    // The mean relative angle of the blocked probes of the fan ahead and
    // the mean distance to what blocks them; 100 when none is blocked.
    void scan(CBFFollowTask& task)
    {
        CBotFieldController& controller = *task.getController();
        double bot[3];
        task.getBotPosition(bot);
        const double* forward = controller.getBotForward();
        // The angle is taken from +x towards +z, matching the cosine for x and sine for z of the
        // probes below. The six probes lie at -45, -27, -9, 9, 27 and 45 degrees.
        const float heading = _3DMath::Get2DAngle(static_cast<float>(forward[2]), static_cast<float>(forward[0]));
        float angleSum = 0, distanceSum = 0;
        int blocked = 0;
        for (int k = 0; k < kScanProbes; ++k)
        {
            const float relative = kScanFirst + static_cast<float>(k) * kScanStep;
            double probe[3] = {bot[0] + kScanReach * std::cos(heading + relative), 0,
                               bot[2] + kScanReach * std::sin(heading + relative)};
            probe[1] = task.getGroundHeight(probe[0], probe[2]) + 1.0;
            // Starts at the bot, so a blocked probe that reports no hit point counts as 0 m away
            // and makes the bot stop.
            double hit[3] = {bot[0], bot[1], bot[2]};
            if (controller.isWayClear(bot, probe, kStartWidth, kEndWidth, hit))
                continue;
            angleSum += relative;
            distanceSum += static_cast<float>(Math::distance3(bot, hit));
            ++blocked;
        }
        // If the probes at 9 and 27 degrees are blocked at 1.2 m and 1.6 m, the means are 18
        // degrees and 1.4 m: walk turns the bot left and keeps it walking.
        m_fAvoidAngle = blocked ? angleSum / static_cast<float>(blocked) : kNoObstacle;
        m_fObstacleDistance = blocked ? distanceSum / static_cast<float>(blocked) : 0.0f;
    }

    float m_fAvoidAngle = kNoObstacle;
    float m_fObstacleDistance = 0;
    float m_fLastAvoid = -1;
    bool m_bWalkOn = false;
    int32_t m_iUpdates = 0; // never reset: the scans keep their rhythm across entries
};

class CBFFollowStateMoveBack : public TBFState<CBFFollowTask, BF_FOLLOW_MOVE_BACK>
{
public:
    using TBFState::TBFState;
    int32_t getNextStateId() override
    {
        const SGoal goal = goalOf(ownTask());
        if (!goal.found)
            return BF_FOLLOW_IDLE;
        // Once the goal has moved 2.5 m away, backing up gives way to a normal walk, the same
        // limit at which Idle chooses between the two.
        if (goal.distance >= goal.radius + kBackUpReach)
            return BF_FOLLOW_MOVE;
        return goal.distance > 0.5 * goal.radius ? BF_FOLLOW_MOVE_BACK : BF_FOLLOW_IDLE;
    }
    void update(double dt) override
    {
        auto& task = ownTask();
        const SGoal goal = goalOf(task);
        if (goal.found)
        {
            // Measured from the bot's back.
            const float angle = task.getController()->angleToPoint(goal.at, -1.0f);
            turnToward(task, angle);
            if (std::fabs(angle) * walkFactor(goal.distance) < kWalkAngle)
                task.setInputs(BF_INPUT_BACKWARD, BF_INPUT_BACKWARD);
        }
        addElapsed(dt);
    }
};
} // namespace

void CBFFollowTask::reset()
{
    buildStates<CBFFollowStateIdle, CBFFollowStateMove, CBFFollowStateMoveBack>(this, BF_FOLLOW_IDLE);
}

// Inputs last for one step only: all are released here, and the running state then sets those it
// still wants. Clearing after the base step would wipe them out.
void CBFFollowTask::stepTask(double dt)
{
    setInputs(0, BF_INPUT_ALL);
    CBFTask::stepTask(dt);
}

// Three cases give the goal. A distance of 0 or more puts it on the line from the point or target
// to the bot; a negative distance already kept makes it the bot's own position, so Idle stays;
// otherwise it lies further out along away. On false, goal and radius are left unwritten.
bool CBFFollowTask::computeGoal(double goal[3], float& radius) const
{
    double bot[3], away[3];
    getBotPosition(bot);
    const float distance = m_Params.distance;
    const double* from = m_Params.destination;
    // With a negative distance: whether the bot is that far clear already,
    // and how much further it has to go along `away`.
    bool clear = false;
    double reach = 0;
    if (m_Params.targetGid == -1)
    {
        const double s = unitTowards(from, bot, away);
        clear = s >= -distance;
        // With a distance of -10 and the bot 4 m from the point, reach is 6: the goal lies 6 m
        // further out.
        reach = -distance - s;
    }
    else
    {
        const CPhysicsBody* target = findTarget(*this, m_Params.targetGid);
        if (!target)
            return false;
        from = target->getPosition();
        if (distance >= 0)
            unitTowards(from, bot, away);
        else
        {
            // Gives the clearance from the target and fills away with the direction to leave in,
            // which the goal below depends on.
            const float clearance = getController()->getClearance(*target, bot, kLookAhead, away);
            clear = clearance >= -distance;
            reach = -distance - clearance;
        }
    }
    if (distance >= 0)
    {
        // On the line to the bot, the distance from the destination or the
        // target.
        for (int k = 0; k < 3; ++k)
            goal[k] = from[k] + away[k] * distance;
    }
    else if (clear)
        std::copy(bot, bot + 3, goal);
    else
    {
        for (int k = 0; k < 3; ++k)
            goal[k] = bot[k] + away[k] * reach;
        // The straight line may end below or above the terrain, so the height is taken anew from
        // the ground at the new spot.
        goal[1] = getGroundHeight(goal[0], goal[2]) + 1.0;
    }
    radius = kGoalRadius;
    return true;
}
} // namespace SimulationSystem
