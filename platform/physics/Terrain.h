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

// Surface kinds of a terrain point.
enum ETerrainSurfaceKind : int32_t
{
    TERRAIN_SURFACE_UNKNOWN = 0,
    TERRAIN_SURFACE_WATER = 1,
    TERRAIN_SURFACE_SOLID = 6,
};

// The point of a height query (world position, metres) and what the last
// surface query found there: the surface normal and its kind, with two
// further kind fields. A caller may force the kinds before a query: a
// point forced to solid ground takes the surface it lies on as solid.
class CTerrainPoint
{
public:
    void setPosition(const double position[3]);
    const double* getPosition() const { return m_Position; }
    const CNormal3D& getNormal() const { return m_Normal; }
    void setNormal(const CNormal3D& normal) { m_Normal = normal; }
    int32_t getKind() const { return m_Kinds[0]; }
    int32_t getKind(int32_t field) const { return field >= 0 && field < 3 ? m_Kinds[field] : 0; }
    void setKinds(int32_t kind, int32_t second, int32_t third)
    {
        m_Kinds[0] = kind;
        m_Kinds[1] = second;
        m_Kinds[2] = third;
    }
    // Forgets the last answer (the kinds and the normal).
    void clean();

private:
    double m_Position[3] = {0, 0, 0};
    CNormal3D m_Normal;
    int32_t m_Kinds[3] = {0, 0, 0};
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
    // Surface queries at a terrain point. Mode 0: the general surface (the
    // water surface over water, kind 1; solid ground elsewhere, kind 6; a
    // point whose kind was forced to 6 keeps it and takes the surface as
    // solid). Mode 4: the second surface, the bottom under water. The
    // answer is the surface height, with the normal and kind in the point.
    static constexpr int32_t kSurfaceGeneral = 0;
    static constexpr int32_t kSurfaceSecond = 4;
    double querySurface(CTerrainPoint& point, int32_t mode) const;
    // The point's height above the general surface below it.
    double getHeightAboveSurface(const CTerrainPoint& point) const;
    // Height (m) of the surface at (x, z) and, when asked, its unit normal.
    float getHeight(double x, double z, float normal[3]) const;
    // No getHeight answers above this (m).
    float getHighestHeight() const;
    // Surface type at (x, z): 0 ground, 1 water.
    int32_t getTerrainSurfaceType(double x, double z) const { return isWater(x, z) ? 1 : 0; }
    // The three property values of the ground at (x, z); the landscape
    // carries none, so one record holds for the whole terrain (zeros until
    // set), but for the first value, 1 over water.
    struct STerrainProperties
    {
        int32_t m_aValues[3] = {0, 0, 0};
    };
    STerrainProperties getTerrainProperties(double x, double z) const
    {
        STerrainProperties properties = m_Properties;
        if (isWater(x, z))
            properties.m_aValues[0] = TERRAIN_SURFACE_WATER;
        return properties;
    }
    void setTerrainProperties(const STerrainProperties& properties) { m_Properties = properties; }

    const MissionManagerSpace::DBLandscape* getLandscape() const { return m_pLandscape; }

private:
    const MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    STerrainProperties m_Properties;
    float m_fHeight = 0;
    bool m_bWater = false;
};
} // namespace Kestrin
