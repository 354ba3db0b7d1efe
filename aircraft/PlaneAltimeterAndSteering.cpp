// Two operations the controls step runs that look beyond the aircraft: the
// altimeter reference taken from the nearest airfield that is not of an
// enemy side, and the commanded flight direction, either the one set on
// the aircraft or the aim of the mouse-control rig the player steers with.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "world/Airfield.h"

#include "objects/MouseSteeringSource.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Damage.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Pilot.h"

#include <algorithm>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The level-flight automation is cleared while the aircraft is this young.
constexpr double kSteeringSettleTime = 3.0;
// How far ahead along the commanded direction the aim point lies (m).
constexpr double kAimPointDistance = 5000.0;
// Pilot bytes: the level-flight automation and the direction-commanded flag.
constexpr int32_t kLevelFlightFlag = 17;
constexpr int32_t kDirectionCommandedFlag = 18;

double distanceSquared(const double* a, const double* b)
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}
} // namespace

void CPlane::setAltimeterToNearestAirfield()
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
    const MissionManagerSpace::Mission* mission = missions ? missions->getMission() : nullptr;
    if (!mission || !m_pPilot)
        return;
    const CQuickVector<CPhysicsBody*>* bodies = host->getBodyList();
    const CAirfield* nearest = nullptr;
    double best = 0;
    for (int32_t i = 0; bodies && i < bodies->size(); ++i)
    {
        const CPhysicsBody* body = (*bodies)[i];
        if (!body)
        {
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__,
                                     PlaneFunction::kSetAltimeterToNearestAirfield, "%s", PlaneText::kAssert);
            continue;
        }
        const auto* airfield = body->getType() == GOT_AIRFIELD ? dynamic_cast<const CAirfield*>(body) : nullptr;
        if (!airfield || mission->areEnemies(getAttr().m_CountryID, airfield->getAttr().m_CountryID))
            continue;
        const double d = distanceSquared(getPosition(), airfield->getPosition());
        if (!nearest || d < best)
        {
            nearest = airfield;
            best = d;
        }
    }
    m_pPilot->switchAltimeterPressureCommand(nearest ? nearest->getPosition()[1] : 0.0);
}

bool CPlane::commandedDirectionControl()
{
    Kestrin::CPilot* pilot = m_pPilot.get();
    if (!pilot)
        return false;
    ISimulationHost* host = getOwner();
    const bool byMouse = !m_bDesiredDirection && m_controlMode == 2 && host && host->isMouseSteeringOn();
    const bool active = m_bDesiredDirection || byMouse;
    pilot->setFlag(kDirectionCommandedFlag, active ? 1 : 0);
    if (!active)
        return false;
    if (m_age < kSteeringSettleTime)
        pilot->setFlag(kLevelFlightFlag, 0);
    double direction[3] = {0, 0, 0};
    if (m_bDesiredDirection)
        std::copy(m_DesiredDirection, m_DesiredDirection + 3, direction);
    else
    {
        m_bAimingHelperWanted = true;
        auto* rig = dynamic_cast<IMouseSteeringSource*>(host->findFirstObjectOfType(GOT_MOUSECONTROLCAMERAOPERATOR));
        if (rig)
            rig->getSteeringDirection(direction);
    }
    const double* position = getPosition();
    for (int i = 0; i < 3; ++i)
        m_MouseAimPoint[i] = position[i] + kAimPointDistance * direction[i];
    // The pilot steers by azimuth and elevation against the aircraft's own axes.
    double own[3] = {0, 0, 0};
    calcVector3D_ocsByVector3D_wcs(direction, own);
    double azimuth = 0, elevation = 0;
    Kestrin::CDirectionMethods::calcAzimuthAndElevationByVector3D(own, azimuth, elevation);
    if (azimuth != 0.0)
    {
        pilot->setCommandedYaw(azimuth);
        pilot->setCommandedPitch(elevation);
    }
    return true;
}
} // namespace SimulationSystem
