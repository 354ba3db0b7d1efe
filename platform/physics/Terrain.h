#pragma once
// The ground the wheels and contact points touch: a landscape map of the
// mission library, or flat ground at one height where there is none.
#include <cstdint>

namespace MissionManagerSpace
{
class CLandscapeMap;
}

namespace Kestrin
{
class CEarth_Terrain
{
public:
    // Flat dry ground at height 0.
    CEarth_Terrain() = default;
    // The map stays the caller's and must outlive the terrain.
    explicit CEarth_Terrain(const MissionManagerSpace::CLandscapeMap* map) : m_pMap(map) {}
    void setFlat(float height, bool water);

    // Height (m) of the surface at (x, z) and its unit normal (y up).
    float getHeight(double x, double z, float normal[3]) const;
    bool isWater(double x, double z) const;
    // Surface type at (x, z): 0 ground, 1 water.
    int32_t getTerrainSurfaceType(double x, double z) const { return isWater(x, z) ? 1 : 0; }

private:
    const MissionManagerSpace::CLandscapeMap* m_pMap = nullptr;
    float m_fHeight = 0;
    bool m_bWater = false;
};
} // namespace Kestrin
