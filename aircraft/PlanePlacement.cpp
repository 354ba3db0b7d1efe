// The start of an own aircraft: its physics aeroplane placed on the ground
// or in flight where the mission puts it.
#include "aircraft/Plane.h"
#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Pilot.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr double kKmhToMs = 0.2777777777777778;
// The pilot's flag byte of the level-flight automation.
constexpr int32_t kLevelFlightFlag = 17;
} // namespace

void CPlane::setPosition(const double position[3])
{
    if (!m_pAeroplane)
    {
        Kestrin::CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kSetPosition,
                                          PlaneText::kAirplaneNull, m_Config.planeClass.c_str());
        return;
    }
    // The heading the body was given (about world y, from +x towards -z).
    const double* m = getWorldTransform();
    const double heading = std::atan2(-m[2], m[0]);
    if (m_iStartMode == 0)
    {
        setPilotFlag(kLevelFlightFlag, 1);
        const double speed = calcTAS(position[1], m_Config.initialSpeedInAir * kKmhToMs);
        m_pAeroplane->setInTheFlight(position, heading, speed);
        return;
    }
    m_pAeroplane->setOnTheGround(position[0], position[2], heading);
}
} // namespace SimulationSystem
