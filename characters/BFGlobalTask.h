#pragma once
// The root task of a ground-crew bot, which holds its job and runs it:
// none (stand), a route to walk in legs (stopping at some points to face a
// heading, wait and play a work animation), a point or object to follow or
// keep away from, or an escape from what the bot rides on. Each leg runs as
// a navigation or follow task under it; the airfield's manager and a
// vehicle's crew escape hand out jobs through startRoute and startJob.
#include "characters/BFFollowTask.h"
#include "characters/BFTask.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
// Job codes.
enum EGroundJob : int32_t
{
    GTJ_NONE = 0,
    GTJ_ROUTE = 1,
    GTJ_FOLLOW = 2,
    GTJ_ESCAPE = 3,
};

// Ids of the global task's states.
enum EBFGlobalState : int32_t
{
    BF_GLOBAL_IDLE = 0,
    BF_GLOBAL_ROUTE = 1,
    BF_GLOBAL_FOLLOW = 2,
    BF_GLOBAL_ESCAPE = 3,
};

// One point of a route: world position, seconds to wait there, the
// arrival radius, the heading to face (above pi: none), the animation to
// play on arrival (empty: none), and whether a leg has taken it.
struct SBFRoutePoint
{
    double position[3] = {0, 0, 0};
    float wait = 0;
    float radius = 1;
    float heading = 0;
    std::string animation;
    bool visited = false;
};

class CBFGlobalTask : public CBFTask
{
public:
    // The root: no parent.
    explicit CBFGlobalTask(CBotFieldController* controller);

    // The job code of a name ("GTJ_NONE" .. "GTJ_ESCAPE", exact); 0 otherwise.
    static int32_t jobFromName(const std::string& name);

    // The controller's default job pending; the four states, Idle entered.
    void reset() override;
    void stepTask(double dt) override;
    std::string_view getName() const override { return "CBFGlobalTask"; }

    // A copy of the points becomes the route; the running job ends and the
    // route job is pending.
    void startRoute(const std::vector<SBFRoutePoint>& route);
    // The follow job: target, distance and lie flag, the destination when
    // one is given; the running job ends and the follow job is pending.
    void startJob(int32_t targetGid, float distance, bool lie, const double* destination);
    void setHurry(bool hurry) { m_bHurry = hurry; }
    bool isHurried() const { return m_bHurry; }
    // The pending job; cleared when asked.
    int32_t takePendingJob(bool clear);
    const std::vector<SBFRoutePoint>& getRoute() const { return m_Route; }
    const SBFFollowParams& getFollowParams() const { return m_Follow; }

private:
    std::vector<SBFRoutePoint> m_Route;
    SBFFollowParams m_Follow;
    int32_t m_iPendingJob = GTJ_NONE;
    bool m_bHurry = false;
};
} // namespace SimulationSystem
