#include "platform/physics/Terrain.h"

#include "platform/mission/Landscape.h"

#include <cmath>

namespace Kestrin
{
void CEarth_Terrain::setFlat(float height, bool water)
{
    m_pMap = nullptr;
    m_fHeight = std::isfinite(height) ? height : 0.0f;
    m_bWater = water;
}

float CEarth_Terrain::getHeight(double x, double z, float normal[3]) const
{
    if (m_pMap)
        return m_pMap->getHeight(x, z, normal);
    if (normal)
    {
        normal[0] = normal[2] = 0;
        normal[1] = 1;
    }
    return m_fHeight;
}

bool CEarth_Terrain::isWater(double x, double z) const
{
    return m_pMap ? m_pMap->isWater(x, z) : m_bWater;
}
} // namespace Kestrin
