#pragma once
// The physics engine's view of the ground: a terrain over the mission's
// landscape (its heights, normals and water), the point through which
// height queries are asked, and the surface normal it answers with. Without
// a landscape the ground is flat at a chosen height, land or water.
#include <cstdint>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace Kestrin
{
// A unit surface normal, world axes (y up).
class CNormal3D
{
public:
    void set(float x, float y, float z);
    void get(float out[3]) const;

private:
    float m_N[3] = {0, 1, 0};
};

// The point of a height query (world position, metres).
class CTerrainPoint
{
public:
    void setPosition(const double position[3]);
    const double* getPosition() const { return m_Position; }

private:
    double m_Position[3] = {0, 0, 0};
};

class CEarth_Terrain
{
public:
    // Binds the terrain to a landscape (not owned; it must outlive the
    // terrain). Without one the ground is flat land at height 0.
    bool init(const MissionManagerSpace::DBLandscape* landscape = nullptr);
    // Drops the landscape: flat ground at height (0 when not finite),
    // all water or all land.
    void setFlat(float height, bool water);

    // Height of the general surface (ground, or the water surface) below
    // the point.
    double getGeneralSurfaceHeight(const CTerrainPoint& point) const;
    double getGeneralSurfaceHeight(double x, double z) const;
    // The surface point below at (x, z) with its normal; true over water.
    bool getGeneralSurfacePoint(const double at[3], double point[3], CNormal3D& normal) const;
    bool isWater(double x, double z) const;
    // Height (m) of the surface at (x, z) and, when asked, its unit normal.
    float getHeight(double x, double z, float normal[3]) const;
    // Surface type at (x, z): 0 ground, 1 water.
    int32_t getTerrainSurfaceType(double x, double z) const { return isWater(x, z) ? 1 : 0; }

    const MissionManagerSpace::DBLandscape* getLandscape() const { return m_pLandscape; }

private:
    const MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    float m_fHeight = 0;
    bool m_bWater = false;
};
} // namespace Kestrin
