#pragma once
// The controller of a ground-crew bot and the root of its task tree, the
// global task, which holds the bot's job: none (stand), a route to walk, a
// point or object to follow or keep away from, or an escape from what the
// bot rides on. Managers hand out jobs through getGlobalTask; the tasks
// that walk the legs of a job build on this.
#include "characters/BotControllers.h"

#include <cstdint>
#include <memory>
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

// What a follow job walks to or keeps away from: a point, or an object
// (target GID; -1 none) at a distance (negative: away), whether arrival is
// reported and whether the bot lies down at the end.
struct SBFFollowParams
{
    double destination[3] = {0, 0, 0};
    int32_t targetGid = -1;
    float distance = 1.0f;
    bool notify = false;
    bool lie = false;
};

class CBotFieldController;

class CBFGlobalTask
{
public:
    explicit CBFGlobalTask(CBotFieldController* controller);

    // The job code of a name ("GTJ_NONE" .. "GTJ_ESCAPE", exact); 0 otherwise.
    static int32_t jobFromName(const std::string& name);
    // The pending job becomes the controller's default job.
    void reset();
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
    CBotFieldController* getController() const { return m_pController; }

private:
    CBotFieldController* m_pController;
    std::vector<SBFRoutePoint> m_Route;
    SBFFollowParams m_Follow;
    int32_t m_iPendingJob = GTJ_NONE;
    bool m_bHurry = false;
};

class CBotFieldController : public CBotController
{
public:
    CBotFieldController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    ~CBotFieldController() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBotFieldController"; }

    // The controller's keys ("defaultjob", a job name), then the global task.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;

    CBFGlobalTask* getGlobalTask() const { return m_pGlobalTask.get(); }
    int32_t getDefaultJob() const { return m_iDefaultJob; }

private:
    int32_t m_iDefaultJob = GTJ_NONE;
    std::unique_ptr<CBFGlobalTask> m_pGlobalTask;
};
} // namespace SimulationSystem
