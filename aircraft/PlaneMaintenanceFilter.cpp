// Which maintenance requests the aircraft lets through to its damage
// component: re-arming only while re-arming goes on, and the services that
// need the maintenance conditions only while they hold (every engine stopped).
#include "aircraft/Plane.h"

#include "aircraft/PlaneContactMessages.h"
#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
// An engine turning faster than this still counts as running.
constexpr double kStoppedRPM = 30.0;
} // namespace

uint32_t CPlane::filterMaintenanceState(uint32_t request)
{
    m_uMaintenanceRequest = request;
    if (request == 0)
        return 0;
    uint32_t result = m_uReArmState == kReArmInProgress ? request : request & ~kMaintenanceReArmBits;
    if ((result & kMaintenanceConditionBits) != 0 && !checkConditionsForMaintain())
        result &= ~kMaintenanceConditionBits;
    return result;
}

bool CPlane::checkConditionsForMaintain() const
{
    if (!m_pAeroplane)
        return true;
    for (int32_t engine = 1; engine <= m_nEngines; ++engine)
    {
        Kestrin::CEngine* object = m_pAeroplane->getPointerToEngine(engine - 1);
        if (!object)
            continue;
        const Kestrin::CAECS* unit = object->getPointerToAECS();
        if (!unit)
        {
            Kestrin::CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__,
                                              ContactFunction::kCheckConditionsForMaintain, ContactText::kAECSNull,
                                              getModelName().c_str(), engine);
            continue;
        }
        if (object->getState() != Kestrin::CEngine::STATE_STOPPED || unit->getStartMode() != 0 ||
            std::fabs(object->getRPM()) > kStoppedRPM)
            return false;
    }
    return true;
}
} // namespace SimulationSystem
