// The global task: the job table, the jobs handed out and the four states
// that run them.
#include "characters/BFGlobalTask.h"

#include "characters/BFNavTask.h"
#include "characters/BotCharacter.h"
#include "characters/BotFieldController.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/win/Rand.h"

#include <map>
#include <numbers>

namespace SimulationSystem
{
namespace
{
// The escape keeps 7.5 m to 30 m clear of what the bot rode on.
constexpr float kEscapeNear = 7.5f;
constexpr float kEscapeSpread = 0.00068666646f; // per unit of rand(): 22.5 m over 0..32767

// A follow task with the parameters becomes the task's child.
void startFollowTask(CBFTask& task, const SBFFollowParams& params)
{
    // The parameters go in before the child is handed over, since the local pointer is empty after
    // the move.
    auto follow = std::make_unique<CBFFollowTask>(&task, task.getController());
    follow->setParams(params);
    task.startChild(std::move(follow));
}

class CBFGlobalStateIdle : public TBFState<CBFGlobalTask, BF_GLOBAL_IDLE>
{
public:
    using TBFState::TBFState;
    // Idle leaves the bits and the clock as they are.
    void enter(int32_t) override {}
    int32_t getNextStateId() override
    {
        auto& task = ownTask();
        // Taking the job clears it, so each one starts only once and Idle stays idle on later
        // queries.
        switch (task.takePendingJob(true))
        {
        case GTJ_ROUTE:
            // A route job without points runs the stored follow parameters instead.
            return task.getRoute().empty() ? BF_GLOBAL_FOLLOW : BF_GLOBAL_ROUTE;
        case GTJ_FOLLOW:
            return BF_GLOBAL_FOLLOW;
        case GTJ_ESCAPE:
            return BF_GLOBAL_ESCAPE;
        default:
            return BF_GLOBAL_IDLE;
        }
    }
};

// Walks the route leg by leg: update starts a navigation task, onChildDone takes over the wait,
// heading and animation of the leg's last point, and update then turns the bot, plays the
// animation and waits out the time before the next leg.
class CBFGlobalStateRoute : public TBFState<CBFGlobalTask, BF_GLOBAL_ROUTE>
{
public:
    using TBFState::TBFState;
    void enter(int32_t previousId) override
    {
        CBFState::enter(previousId);
        // A copy, so the visited marks set here do not reach the task's own route, which can be
        // run again from the start.
        m_Route = ownTask().getRoute();
        m_iNext = 0;
        m_fAnimationDelay = 0;
        m_fWait = 0;
        m_fHeading = 0;
        m_sAnimation.clear();
        m_bTurn = false;
    }
    void update(double dt) override
    {
        if (!m_bTurn)
        {
            if (m_fWait > 0)
                m_fWait -= static_cast<float>(dt);
            else if (nextInRoute() && !m_Route[static_cast<size_t>(m_iNext)].visited)
                startLeg();
        }
        if (!m_sAnimation.empty())
        {
            CBFTask& task = *getTask();
            if (m_bTurn)
            {
                const float angle = task.getController()->angleToHeading(m_fHeading, 1.0f);
                if (angle > BF_TURN_TOLERANCE || angle < -BF_TURN_TOLERANCE)
                {
                    turnToward(task, angle);
                    addElapsed(dt);
                    // Leaving early holds back both the animation and, through m_bTurn, the wait
                    // until the bot faces the heading.
                    return;
                }
                if (CBot* bot = task.getBot())
                {
                    // Within the tolerance the bot is set to the exact heading, so the animation
                    // does not start slightly askew.
                    const float angles[4] = {0, m_fHeading, 0, 0};
                    bot->setOrientation(angles);
                }
            }
            m_bTurn = false;
            // The delay starts at 0, which still passes this test: one update takes dt off and the
            // next queues the animation.
            if (m_fAnimationDelay >= 0)
                m_fAnimationDelay -= static_cast<float>(dt);
            else
            {
                if (auto* character = dynamic_cast<CBotCharacter*>(task.getBot()))
                    character->queueAnimationCommand(-1, m_sAnimation.c_str());
                // An empty name marks the animation as played and keeps it from being queued
                // again.
                m_sAnimation.clear();
            }
        }
        addElapsed(dt);
    }
    void requestNextState(int32_t id) override
    {
        if (id != 0)
            return;
        // The child is aborted first, so anything its end sets in this state is overwritten below.
        // With the index at the end and no wait left, getNextStateId then answers Idle.
        getTask()->abortChild();
        m_iNext = static_cast<int16_t>(m_Route.size());
        m_fAnimationDelay = 0;
        m_fWait = 0;
        m_sAnimation.clear();
    }
    int32_t getNextStateId() override
    {
        // During the last leg the index still points at its last point, and after it the wait
        // alone keeps the state going.
        return m_fWait > 0 || nextInRoute() ? BF_GLOBAL_ROUTE : BF_GLOBAL_IDLE;
    }
    void onChildDone(CBFTask* child, int32_t) override
    {
        // Once the route has been cut short there is no next point, so a late report from the
        // navigation task is ignored.
        if (!child || child->getName() != "CBFNavTask" || !nextInRoute())
            return;
        const SBFRoutePoint& point = m_Route[static_cast<size_t>(m_iNext)];
        m_fAnimationDelay = 0;
        m_fWait = point.wait;
        // The wait is lengthened by the value the character holds for the animation; a bot of
        // another class waits only the point's own time.
        if (const auto* character = dynamic_cast<const CBotCharacter*>(getTask()->getBot()))
            m_fWait += character->getAnimatorValue(point.animation.c_str());
        m_sAnimation = point.animation;
        m_fHeading = point.heading;
        // A heading counts only together with an animation; at a point with a wait alone the bot
        // keeps the direction it arrived in.
        m_bTurn = !m_sAnimation.empty() && m_fHeading <= std::numbers::pi_v<float>;
        ++m_iNext;
    }

private:
    bool nextInRoute() const { return m_iNext >= 0 && static_cast<size_t>(m_iNext) < m_Route.size(); }

    // The points from the next one on up to the first with a wait or an
    // animation (or the last) make one leg, walked by a navigation task.
    void startLeg()
    {
        // The caller must have checked that a next point exists, because the loop reads it before
        // testing any bound.
        std::vector<SBFNavPoint> path;
        auto i = static_cast<size_t>(m_iNext);
        for (;;)
        {
            SBFRoutePoint& point = m_Route[i];
            point.visited = true;
            SBFNavPoint leg;
            std::copy(point.position, point.position + 3, leg.position);
            leg.radius = point.radius;
            path.push_back(leg);
            if (i + 1 >= m_Route.size() || point.wait != 0 || !point.animation.empty())
                break;
            ++i;
        }
        // Set to the leg's last point so that onChildDone reads that point's wait and animation.
        // With points A, B, C and D and a wait at C, the first leg takes A to C and leaves 2 here;
        // its end makes it 3, and D forms the second leg.
        m_iNext = static_cast<int16_t>(i);
        CBFTask& task = *getTask();
        auto nav = std::make_unique<CBFNavTask>(&task, task.getController());
        nav->setPath(path);
        task.startChild(std::move(nav));
    }

    std::vector<SBFRoutePoint> m_Route;
    // Index of the first point of the next leg, or of the last point of the running one. Being 16
    // bits wide, it limits a route to 32767 points.
    int16_t m_iNext = 0;
    float m_fAnimationDelay = 0;
    float m_fWait = 0;
    float m_fHeading = 0;
    std::string m_sAnimation;
    bool m_bTurn = false;
};

// A state that runs a follow task as the global task's child: request 0
// aborts the child, and the child's end or that abort ends the state's job.
template <int32_t Id>
class TBFGlobalFollowingState : public TBFState<CBFGlobalTask, Id>
{
public:
    using TBFState<CBFGlobalTask, Id>::TBFState;
    void requestNextState(int32_t id) override
    {
        if (id != 0)
            return;
        // The base class depends on the template argument, so its members are found only through
        // this.
        this->getTask()->abortChild();
        endJob();
    }
    void onChildDone(CBFTask* child, int32_t) override
    {
        if (child && child->getName() == "CBFFollowTask")
            endJob();
    }

protected:
    // Has to bear a second call for the same job, since both a child's report and requestNextState
    // lead here.
    virtual void endJob() = 0;
};

class CBFGlobalStateFollow : public TBFGlobalFollowingState<BF_GLOBAL_FOLLOW>
{
public:
    using TBFGlobalFollowingState::TBFGlobalFollowingState;
    void enter(int32_t previousId) override
    {
        CBFState::enter(previousId);
        m_Params = ownTask().getFollowParams();
        startFollowTask(*getTask(), m_Params);
    }
    // Without a target object the follow task keeps running under the
    // global task until a later job replaces it.
    int32_t getNextStateId() override { return m_Params.targetGid == -1 ? BF_GLOBAL_IDLE : BF_GLOBAL_FOLLOW; }

private:
    // The target in the state's copy doubles as the running flag; the parameters stored in the
    // global task stay as they were.
    void endJob() override { m_Params.targetGid = -1; }

    SBFFollowParams m_Params;
};

class CBFGlobalStateEscape : public TBFGlobalFollowingState<BF_GLOBAL_ESCAPE>
{
public:
    using TBFGlobalFollowingState::TBFGlobalFollowingState;
    void enter(int32_t previousId) override
    {
        CBFState::enter(previousId);
        m_bDone = false;
        CBFTask& task = *getTask();
        const int32_t root = task.getController()->getRootGid();
        ISimulationHost* host = task.getHost();
        // Covers a missing root, a missing host and a root that is no physics body; the state then
        // ends at its next query without starting a child.
        if (root == -1 || !host || !dynamic_cast<CPhysicsBody*>(host->getObjectByGID(root)))
        {
            m_bDone = true; // the bot rides on nothing
            return;
        }
        SBFFollowParams params;
        params.targetGid = root;
        // Negative, so the follow task keeps away: rand() at 0 gives -7.5 and at 32767 about -30.
        params.distance = -kEscapeNear - static_cast<float>(win::rand()) * kEscapeSpread;
        // Without a report on arrival the escape does not end there: the bot lies down once clear,
        // moves again if the object comes closer, and stays in this state until another job is
        // requested.
        params.notify = false;
        params.lie = true;
        startFollowTask(task, params);
    }
    int32_t getNextStateId() override { return m_bDone ? BF_GLOBAL_IDLE : BF_GLOBAL_ESCAPE; }

private:
    void endJob() override { m_bDone = true; }

    bool m_bDone = false;
};
} // namespace

CBFGlobalTask::CBFGlobalTask(CBotFieldController* controller) : CBFTask(nullptr, controller) {}

int32_t CBFGlobalTask::jobFromName(const std::string& name)
{
    static const std::map<std::string, int32_t> kJobs = {
        {"GTJ_NONE", GTJ_NONE}, {"GTJ_ROUTE", GTJ_ROUTE}, {"GTJ_FOLLOW", GTJ_FOLLOW}, {"GTJ_ESCAPE", GTJ_ESCAPE}};
    const auto found = kJobs.find(name);
    return found == kJobs.end() ? GTJ_NONE : found->second;
}

void CBFGlobalTask::reset()
{
    CBotFieldController* controller = getController();
    // Only left pending here; Idle, entered below, takes it at its next query. Without a
    // controller there is no job.
    m_iPendingJob = controller ? controller->getDefaultJob() : GTJ_NONE;
    buildStates<CBFGlobalStateIdle, CBFGlobalStateRoute, CBFGlobalStateFollow, CBFGlobalStateEscape>(this,
                                                                                                     BF_GLOBAL_IDLE);
}

void CBFGlobalTask::stepTask(double dt)
{
    setInputs(0, BF_INPUT_ALL);
    CBFTask::stepTask(dt);
}

void CBFGlobalTask::startRoute(const std::vector<SBFRoutePoint>& route)
{
    // Passing the task's own route, as getRoute returns it, restarts that route without copying it
    // onto itself.
    if (&route != &m_Route)
        m_Route = route;
    requestNextState(0);
    // There is room for one pending job, so a later call made before Idle takes this one replaces
    // it.
    m_iPendingJob = GTJ_ROUTE;
}

void CBFGlobalTask::startJob(int32_t targetGid, float distance, bool lie, const double* destination)
{
    // The notify flag is not touched and keeps its default of false, so a follow job does not end
    // by reaching its goal.
    m_Follow.targetGid = targetGid;
    m_Follow.distance = distance;
    m_Follow.lie = lie;
    // Without a destination the one from an earlier job stays stored; it matters only when
    // targetGid is -1.
    if (destination)
        std::copy(destination, destination + 3, m_Follow.destination);
    requestNextState(0);
    m_iPendingJob = GTJ_FOLLOW;
}

// With clear false this only looks at the job, and Idle will still find it.
int32_t CBFGlobalTask::takePendingJob(bool clear)
{
    const int32_t job = m_iPendingJob;
    if (clear)
        m_iPendingJob = GTJ_NONE;
    return job;
}
} // namespace SimulationSystem
