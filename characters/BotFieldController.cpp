// The ground-crew controller's job keys and its global task's jobs.
#include "characters/BotFieldController.h"

#include "platform/common/CfgReader.h"

#include <map>

namespace SimulationSystem
{
CBFGlobalTask::CBFGlobalTask(CBotFieldController* controller) : m_pController(controller) {}

int32_t CBFGlobalTask::jobFromName(const std::string& name)
{
    static const std::map<std::string, int32_t> kJobs = {
        {"GTJ_NONE", GTJ_NONE}, {"GTJ_ROUTE", GTJ_ROUTE}, {"GTJ_FOLLOW", GTJ_FOLLOW}, {"GTJ_ESCAPE", GTJ_ESCAPE}};
    const auto found = kJobs.find(name);
    return found == kJobs.end() ? GTJ_NONE : found->second;
}

void CBFGlobalTask::reset()
{
    m_iPendingJob = m_pController ? m_pController->getDefaultJob() : GTJ_NONE;
}

void CBFGlobalTask::startRoute(const std::vector<SBFRoutePoint>& route)
{
    if (&route != &m_Route)
        m_Route = route;
    m_iPendingJob = GTJ_ROUTE;
}

void CBFGlobalTask::startJob(int32_t targetGid, float distance, bool lie, const double* destination)
{
    m_Follow.targetGid = targetGid;
    m_Follow.distance = distance;
    m_Follow.lie = lie;
    if (destination)
        for (int k = 0; k < 3; ++k)
            m_Follow.destination[k] = destination[k];
    m_iPendingJob = GTJ_FOLLOW;
}

int32_t CBFGlobalTask::takePendingJob(bool clear)
{
    const int32_t job = m_iPendingJob;
    if (clear)
        m_iPendingJob = GTJ_NONE;
    return job;
}

CBotFieldController::CBotFieldController(int32_t gid, ISimulationHost* owner, int32_t typeCode)
    : CBotController(gid, owner, typeCode)
{
    // Ground crew are driven by the machine, never by a player.
    setArtificial(true);
}

CBotFieldController::~CBotFieldController() = default;

bool CBotFieldController::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CBotController::init(reader, attributes))
        return false;
    setArtificial(true);
    m_iDefaultJob = reader ? CBFGlobalTask::jobFromName(reader->GetVarString("defaultjob", "")) : GTJ_NONE;
    m_pGlobalTask = std::make_unique<CBFGlobalTask>(this);
    m_pGlobalTask->reset();
    return true;
}

bool CBotFieldController::uninit()
{
    m_pGlobalTask.reset();
    return CBotController::uninit();
}
} // namespace SimulationSystem
