// The aircraft's flight-state queries: height above the terrain, velocity
// in world and own axes, the horizontal heading, the engines' states, the
// stores it carries and the view from its cockpit.
#include "aircraft/Plane.h"
#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Terrain.h"

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

#include <array>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr char kTrueAltitude[] = "SimulationSystem::CPlane::getTrueAltitude";
// The landscape's detail level of a height asked without terrain objects.
constexpr int32_t kLandscapeDetail = 6;
} // namespace

// Narrows the stored double position to float before asking, so the height is worked out for the
// rounded point.
double CPlane::getTrueAltitude() const
{
    const double* position = getPosition();
    const float point[3] = {static_cast<float>(position[0]), static_cast<float>(position[1]),
                            static_cast<float>(position[2])};
    return getTrueAltitude(point);
}

// The second coordinate is up: the result is point[1] minus the ground height, negative for a
// point below the surface. Both ways of finding the ground round the result through float.
double CPlane::getTrueAltitude(const float point[3]) const
{
    if (m_pTerrain[0] && m_pTerrainPoint)
    {
        const double at[3] = {point[0], point[1], point[2]};
        // The method is const but moves this shared point object, which stays at the asked
        // position after the call.
        m_pTerrainPoint->setPosition(at);
        return static_cast<float>(point[1] - m_pTerrain[0]->getGeneralSurfaceHeight(*m_pTerrainPoint));
    }
    // Reported on each call that lacks the terrain objects, yet the call still goes on to give an
    // answer.
    Kestrin::CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, kTrueAltitude, "%s",
                                      PlaneText::kAssert);
    // Without its terrain objects the aircraft asks the mission's landscape.
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    // Without a host or a mission manager the ground counts as 0, so the result is then simply
    // point[1].
    const double ground =
        manager ? manager->getDBLandscape()->getHeight(point[0], point[2], nullptr, kLandscapeDetail) : 0.0;
    return static_cast<float>(point[1] - ground);
}

void CPlane::getVelocity_wcs(float out[3]) const
{
    const float* velocity = getVelocity();
    for (int k = 0; k < 3; ++k)
        out[k] = velocity[k];
}

void CPlane::getVelocity_ocs(float out[3]) const
{
    // The transform's first three rows are the aircraft's axes in world axes.
    float world[3];
    getVelocity_wcs(world);
    const double* m = getWorldTransform();
    // One dot product per axis row rotates the vector into the aircraft's axes. The rows lie 4
    // apart, and the translation is left out because a velocity has no origin.
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = static_cast<float>(world[0] * m[axis * 4] + world[1] * m[axis * 4 + 1] + world[2] * m[axis * 4 + 2]);
}

// False as soon as one sector holds the azimuth but not the elevation; a direction outside every
// sector's azimuth range passes. With a sector of {-1, 1, -0.5, 1.2} radians, a direction dead
// ahead at elevation -0.52 is refused, while one at azimuth 1.5 is not tested by it.
bool CPlane::getHorizontalAxesPosition(const double direction[3]) const
{
    // The direction in the aircraft's axes: forward, up, right.
    const double* m = getWorldTransform();
    double own[3];
    for (int axis = 0; axis < 3; ++axis)
        own[axis] = direction[0] * m[axis * 4] + direction[1] * m[axis * 4 + 1] + direction[2] * m[axis * 4 + 2];
    // Azimuth is 0 ahead and positive to the right. Both angles come from ratios, so the direction
    // need not have unit length.
    const double azimuth = std::atan2(own[2], own[0]);
    const double elevation = std::atan2(own[1], std::sqrt(own[0] * own[0] + own[2] * own[2]));
    for (const std::array<float, 4>& sector : m_Config.sectorLimits)
        if (azimuth > sector[0] && azimuth < sector[1] && !(elevation > sector[2] && elevation < sector[3]))
            return false;
    return true;
}

bool CPlane::checkSectorLimits(const float vector[3]) const
{
    const double direction[3] = {vector[0], vector[1], vector[2]};
    return getHorizontalAxesPosition(direction);
}

void CPlane::getHeadingVectorHorizontal(float out[3]) const
{
    const double* m = getWorldTransform();
    // The length of the forward axis once its vertical part is dropped. It is 0 when the nose
    // points straight up or down, and the fixed heading (1, 0, 0) then avoids a division by zero.
    const double length = std::sqrt(m[0] * m[0] + m[2] * m[2]);
    out[0] = length > 0 ? static_cast<float>(m[0] / length) : 1.0f;
    out[1] = 0;
    out[2] = length > 0 ? static_cast<float>(m[2] / length) : 0.0f;
}

// Engines are numbered from 1 here and from 0 in the aeroplane. The result is -1 for a number out
// of range, 1 for a running engine, and 0 for any other state or when there is no engine object.
int32_t CPlane::getEngineState(int32_t engine) const
{
    if (engine < 1 || engine > m_nEngines)
        return -1;
    const Kestrin::CEngine* object = m_pAeroplane ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr;
    return object && object->getState() == Kestrin::CEngine::STATE_RUNNING ? 1 : 0;
}

bool CPlane::isEngineBoostOn(int32_t engine) const
{
    if (engine < 1 || engine > m_nEngines)
        return false;
    const Kestrin::CEngine* object = m_pAeroplane ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr;
    return object && object->getBoost();
}

// A result of 0 also stands for a number out of range or a missing engine object.
uint32_t CPlane::getEngineAECSStartMode(int32_t engine) const
{
    if (engine < 1 || engine > m_nEngines)
        return 0;
    Kestrin::CEngine* object = m_pAeroplane ? m_pAeroplane->getPointerToEngine(engine - 1) : nullptr;
    return object ? object->getPointerToAECS()->getStartMode() : 0;
}
} // namespace SimulationSystem
