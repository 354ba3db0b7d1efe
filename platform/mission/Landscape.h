#pragma once
// The ground of one map: a regular grid of height samples with a water mask
// and a ground roughness per sample, read from a small text file of the map
// (the configuration syntax of platform/common; the format is described in
// this folder's README). Without a file the map is flat: one height, one
// water flag and one roughness everywhere.
#include <cstdint>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
class CLandscapeMap
{
public:
    // The file's limits: columns and rows each, and samples in all.
    static constexpr int32_t kMaxSide = 4096;
    static constexpr int64_t kMaxSamples = 4 * 1024 * 1024;

    CLandscapeMap() = default;

    // One height, water flag and roughness everywhere; a height that is
    // not finite gives 0.
    void setFlat(float height, bool water, float roughness = 0.0f);
    // Reads a landscape file; false with the map unchanged and error set to
    // "<file>:<line>: <what>" when the file is missing or not valid.
    bool load(const char* path, std::string& error);
    // The same from text in memory; name is used in the error.
    bool parse(const char* text, size_t length, const char* name, std::string& error);

    // Height (m) at (x, z), bilinear between the four samples around it;
    // outside the grid the edge samples continue. Over water it is the
    // height of the water surface. normalOut, when given, takes the unit
    // surface normal (x, y, z), y up.
    float getHeight(double x, double z, float* normalOut) const;
    // Water at (x, z): the mask of the nearest sample.
    bool isWater(double x, double z) const;
    // Ground roughness (0 smooth .. 1) at (x, z), bilinear.
    float getRoughness(double x, double z) const;

    bool isFlat() const { return m_iColumns == 1 && m_iRows == 1; }
    int32_t getColumns() const { return m_iColumns; }
    int32_t getRows() const { return m_iRows; }
    // Metres between neighbouring samples (the grid's pixel size).
    float getSpacing() const { return m_fSpacing; }
    // Sample (column, row), clamped into the grid.
    float getSampleHeight(int32_t column, int32_t row) const;

private:
    struct SCell
    {
        int32_t c0, r0, c1, r1;
        double fx, fz; // 0..1 within the cell
    };
    SCell locate(double x, double z) const;
    float bilinear(const std::vector<float>& values, const SCell& cell) const;
    size_t index(int32_t column, int32_t row) const { return static_cast<size_t>(row) * m_iColumns + column; }

    double m_dOriginX = 0.0; // x of column 0
    double m_dOriginZ = 0.0; // z of row 0
    float m_fSpacing = 1.0f;
    int32_t m_iColumns = 1;
    int32_t m_iRows = 1;
    std::vector<float> m_Heights = {0.0f};
    std::vector<uint8_t> m_Water = {0};
    std::vector<float> m_Roughness = {0.0f};
};

// The surface database of the landscape: the ground roughness of the map.
class CDBSurface
{
public:
    explicit CDBSurface(const CLandscapeMap* map) : m_pMap(map) {}
    // Roughness (0..1) at (x, z); the flag selects nothing on this map.
    float getSurfaceRoughness(double x, double z, bool flag) const;

private:
    const CLandscapeMap* m_pMap;
};
} // namespace MissionManagerSpace
