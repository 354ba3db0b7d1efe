// The start of an own aircraft: its physics aeroplane placed on the ground
// or in flight where the mission puts it.
#include "aircraft/Plane.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/SpeedUnits.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
// The pilot's flag byte of the level-flight automation.
constexpr int32_t kLevelFlightFlag = 17;
// The aeroplane's ground start modes: cold, ready, engines running.
constexpr int32_t kGroundCold = 0;
constexpr int32_t kGroundReady = 1;
constexpr int32_t kGroundRunning = 2;

// How each type rests on the ground: nose-up pitch (degrees) and the
// height of its origin (m).
struct SGroundAttitude
{
    double pitch;
    double height;
};

SGroundAttitude groundAttitude(int32_t type)
{
    switch (type)
    {
    case 1: case 8: case 33: return {12, 1.6};
    case 4: return {11, 2};
    case 5: case 22: return {11, 1.4};
    case 7: case 21: return {12.5, 2.15};
    case 10: case 26: return {9, 2.5};
    case 12: return {12, 2.42};
    case 15: case 25: case 29: return {10.6, 2};
    case 16: return {14.4, 2};
    case 19: case 80: return {11.3, 2.4};
    case 28: case 36: case 67: return {12.5, 1.9};
    case 30: case 84: return {3.35, 2.272};
    case 31: return {5.2, 1.805};
    case 32: case 60: case 61: return {11.5, 1.2};
    case 51: return {14, 1.1};
    case 52: case 62: return {12, 1.85};
    case 53: case 56: case 68: return {12, 2.05};
    case 54: case 65: return {12.9, 1.82};
    case 55: case 81: return {0.5, 1.8};
    case 57: return {7, 2};
    case 58: case 75: return {11.6, 2.06};
    case 59: return {3.35, 2.5};
    case 63: return {9.7, 1.964};
    case 64: return {11.5, 2.95};
    case 71: return {11.5, 2.15};
    case 78: return {0, 0.48};
    case 82: return {10, 1.7};
    case 100: return {0, 0.92};
    default: return {10, 2};
    }
}
} // namespace

SPlaneGroundStart CPlane::getGroundStart(int32_t type, int32_t startMode, bool groundStartOption)
{
    const SGroundAttitude attitude = groundAttitude(type);
    const int32_t mode = startMode == 1 ? kGroundRunning : groundStartOption ? kGroundReady : kGroundCold;
    return {attitude.pitch, attitude.height, mode};
}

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
        if (m_pAeroplane->setInTheFlight(position, heading, speed) >= 0)
            return;
    }
    // On the ground (and where the flight start fails, cold).
    SPlaneGroundStart start = getGroundStart();
    if (m_iStartMode == 0)
        start.mode = kGroundCold;
    const double ground[3] = {position[0], start.height, position[2]};
    m_pAeroplane->setOnTheGround(ground, heading, start.pitch * Kestrin::g_DegToRad, start.mode);
}
} // namespace SimulationSystem
