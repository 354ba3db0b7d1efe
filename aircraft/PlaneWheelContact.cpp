// The ground contact of one wheel where the physics engine's landing gear
// does not step it (a network copy): whether it touches the surface below,
// how far its strut is compressed, the surface normal, the contact point's
// velocity and the wheel's rolling rate. On water an aircraft that cannot be
// damaged rolls as on ground; another one sinks to the second surface as it
// slows down.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"
#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The terrain point is refreshed this often (s).
constexpr double kTerrainRefresh = 0.2;
// Below this damageability water carries the wheels as ground.
constexpr double kSolidWaterDamageability = 0.5;
// Speeds along the water (m/s): below the first the wheel rests on the
// second surface, from the second on on the water surface, between them
// it rises by kWaterRise per m/s.
constexpr double kWaterSlow = 11.11;
constexpr double kWaterFast = 22.22;
constexpr double kWaterRise = 0.09;

void reportAssert(int32_t line)
{
    reportPlaneAssert(PlaneFunction::kCheckWheelContact, line);
}
} // namespace

void CPlane::checkWheelContact(uint32_t wheel, const double* point, const double* direction, double normal[3],
                               double velocity[3])
{
    if (!point || !direction || wheel >= static_cast<uint32_t>(m_nWheels))
    {
        reportAssert(__LINE__);
        return;
    }
    SPlaneWheel& record = m_aWheels[wheel];
    std::fill(velocity, velocity + 3, 0.0);
    normal[0] = normal[2] = 0;
    normal[1] = 1;
    record.inContact = false;
    record.compression = 0;
    double world[3];
    calcPosition_wcsByPosition_ocs(point, world);

    if (isNetReplica())
    {
        const TVec3f v = getPointVelocity(point);
        const double wcs[3] = {v[0], v[1], v[2]};
        calcVector3D_ocsByVector3D_wcs(wcs, velocity);
    }
    else if (m_pDynamicBody)
    {
        const Kestrin::Vec3 v = m_pDynamicBody->calcSpeed_ocsInPoint_ocs(Kestrin::Vec3(point[0], point[1], point[2]));
        for (int k = 0; k < 3; ++k)
            velocity[k] = v[k];
    }
    else
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kCalcSpeedOcs,
                                 PlaneText::kDynamicBodyNull, getModelName(true).c_str());

    double height = 0;
    const Kestrin::CEarth_Terrain* terrain = m_pTerrain[0].get();
    Kestrin::CTerrainPoint* ground = record.terrainPoint.get();
    if (!terrain || !ground)
        reportAssert(__LINE__);
    else
    {
        ground->setPosition(world);
        if (terrain->getHeightAboveSurface(*ground) - record.radius > 0)
            return;
        if (record.contactTimer >= kTerrainRefresh)
        {
            record.contactTimer = 0;
            ground->clean();
            ground->setPosition(world);
        }
        height = terrain->querySurface(*ground, Kestrin::CEarth_Terrain::kSurfaceGeneral);
        if (ground->getKind() == Kestrin::TERRAIN_SURFACE_WATER)
        {
            if (m_dDamageable < kSolidWaterDamageability)
            {
                ground->setKinds(Kestrin::TERRAIN_SURFACE_SOLID, Kestrin::TERRAIN_SURFACE_SOLID,
                                 Kestrin::TERRAIN_SURFACE_WATER);
                height = terrain->querySurface(*ground, Kestrin::CEarth_Terrain::kSurfaceGeneral);
            }
            else if (Kestrin::CTerrainPoint* second = record.waterPoint.get())
            {
                // The speed along the water surface.
                double v[3];
                calcVector3D_wcsByVector3D_ocs(velocity, v);
                float n[3];
                ground->getNormal().get(n);
                const double along = v[0] * n[0] + v[1] * n[1] + v[2] * n[2];
                for (int k = 0; k < 3; ++k)
                    v[k] -= along * n[k];
                const double speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                if (speed < kWaterFast)
                {
                    second->setPosition(world);
                    const double bottom = terrain->querySurface(*second, Kestrin::CEarth_Terrain::kSurfaceSecond);
                    height = speed <= kWaterSlow ? bottom : bottom + (height - bottom) * (speed - kWaterSlow) * kWaterRise;
                }
            }
            else
                reportAssert(__LINE__);
        }
        float n[3];
        ground->getNormal().get(n);
        for (int k = 0; k < 3; ++k)
            normal[k] = n[k];
    }

    double strut[3];
    calcVector3D_wcsByVector3D_ocs(direction, strut);
    double c = std::abs(strut[0] * normal[0] + strut[1] * normal[1] + strut[2] * normal[2]);
    if (c > 1)
    {
        reportAssert(__LINE__);
        c = 1;
    }
    const double penetration = (world[1] - height) * normal[1] - (1 - c) * record.radius;
    if (penetration >= 0)
        return;
    record.inContact = true;
    double travel = 0;
    for (int k = 0; k < 3; ++k)
        travel += (record.posCompressed[k] - record.posExtended[k]) * (record.posCompressed[k] - record.posExtended[k]);
    record.compression = std::min(-penetration, std::sqrt(travel));
    if (record.radius > 0)
        record.rollingRate = velocity[0] / record.radius;
    else
    {
        reportAssert(__LINE__);
        record.rollingRate = 0;
    }
}
} // namespace SimulationSystem
