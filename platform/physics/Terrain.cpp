/*
 * Answers height, normal and water queries from the bound landscape, or from a flat plane when
 * there is none. The general surface queries go through getHeight and isWater, where that choice
 * is made, so their answers agree with one another. querySurface also writes the normal and kind
 * into the caller's point, and reads that kind back on the next call.
 */
#include "platform/physics/Terrain.h"

#include "platform/mission/Mission.h"

#include <cmath>

namespace Kestrin
{
void CNormal3D::set(float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // Also true for NaN. Such a vector has no direction, so the normal already held is kept and
    // stays a unit one.
    if (!(length > 0.0f))
        return;
    m_N[0] = x / length;
    m_N[1] = y / length;
    m_N[2] = z / length;
}

void CNormal3D::get(float out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = m_N[i];
}

void CTerrainPoint::setPosition(const double position[3])
{
    for (int i = 0; i < 3; ++i)
        m_Position[i] = position[i];
}

void CTerrainPoint::clean()
{
    // The position stays, so the point can be asked again where it is.
    m_Normal = CNormal3D();
    m_Kinds[0] = m_Kinds[1] = m_Kinds[2] = TERRAIN_SURFACE_UNKNOWN;
}

bool CEarth_Terrain::init(const MissionManagerSpace::DBLandscape* landscape)
{
    m_pLandscape = landscape;
    return true;
}

void CEarth_Terrain::setFlat(float height, bool water)
{
    m_pLandscape = nullptr;
    m_fHeight = std::isfinite(height) ? height : 0.0f;
    m_bWater = water;
}

float CEarth_Terrain::getHeight(double x, double z, float normal[3]) const
{
    if (m_pLandscape)
        return m_pLandscape->getHeight(x, z, normal, 0);
    if (normal)
    {
        normal[0] = normal[2] = 0;
        normal[1] = 1;
    }
    return m_fHeight;
}

float CEarth_Terrain::getHighestHeight() const
{
    return m_pLandscape ? m_pLandscape->getMap().getHighestHeight() : m_fHeight;
}

double CEarth_Terrain::getGeneralSurfaceHeight(const CTerrainPoint& point) const
{
    return getGeneralSurfaceHeight(point.getPosition()[0], point.getPosition()[2]);
}

double CEarth_Terrain::getGeneralSurfaceHeight(double x, double z) const
{
    return getHeight(x, z, nullptr);
}

bool CEarth_Terrain::getGeneralSurfacePoint(const double at[3], double point[3], CNormal3D& normal) const
{
    float n[3] = {0, 1, 0};
    const double height = getHeight(at[0], at[2], n);
    point[0] = at[0];
    point[1] = height;
    point[2] = at[2];
    normal.set(n[0], n[1], n[2]);
    return isWater(at[0], at[2]);
}

bool CEarth_Terrain::isWater(double x, double z) const
{
    return m_pLandscape ? m_pLandscape->isWater(x, z) : m_bWater;
}
double CEarth_Terrain::querySurface(CTerrainPoint& point, int32_t mode) const
{
    const double* at = point.getPosition();
    float n[3] = {0, 1, 0};
    // Read before the kind is rewritten. An earlier answer of solid counts as forced too, so a
    // point reused over water needs clean() first to be seen as water.
    const bool forcedSolid = point.getKind() == TERRAIN_SURFACE_SOLID;
    const bool water = !forcedSolid && isWater(at[0], at[2]);
    double height = getHeight(at[0], at[2], n);
    // The second call is given n as well, so that height and normal both belong to the bottom,
    // while the kind still reads water.
    if (water && mode == kSurfaceSecond && m_pLandscape)
        height = m_pLandscape->getHeight(at[0], at[2], n, MissionManagerSpace::LANDSCAPE_HEIGHT_BOTTOM);
    CNormal3D normal;
    normal.set(n[0], n[1], n[2]);
    point.setNormal(normal);
    if (!forcedSolid)
        point.setKinds(water ? TERRAIN_SURFACE_WATER : TERRAIN_SURFACE_SOLID, 0, 0);
    return height;
}

double CEarth_Terrain::getHeightAboveSurface(const CTerrainPoint& point) const
{
    return point.getPosition()[1] - getGeneralSurfaceHeight(point);
}
} // namespace Kestrin
