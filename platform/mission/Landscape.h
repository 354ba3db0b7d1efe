#pragma once
// The ground of one map: a regular grid of height samples with a water type
// and a ground roughness per sample, optionally a forest density grid, the
// ground meshes laid over block grids and the sea flag, read from a small
// text file of the map (the format is described in this folder's README).
// Without a file the map is flat: one height, one water flag and one
// roughness everywhere, no forest, no ground mesh.
#include "platform/mission/ForestData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
// The water types of a map's samples.
constexpr int32_t WATER_NONE = 0;
constexpr int32_t WATER_SEA = 1;
constexpr int32_t WATER_INLAND = 2; // lakes and rivers

// One kind of ground mesh: a collision shape repeated over a grid of square
// blocks from the world origin. A cell is empty (-1) or holds the block
// turned by 0 to 3 quarter turns.
struct SDBGroundMeshDesc
{
    std::string shape; // collision shape file; "" names none
    float blockSize = 1.0f;
    uint8_t rotate = 0;      // blocks turn by their cell's quarter turns
    uint8_t groundAlign = 0; // blocks tilt to the ground
    int32_t columns = 0;     // along x
    int32_t rows = 0;        // along z
    std::vector<int8_t> cells; // row 0 first

    const std::string& getCollisionShape() const { return shape; }
    float getBlockSize() const { return blockSize; }
    // The block that holds (x, z) is empty, or (x, z) lies off the grid.
    bool isEmptyBlock(double x, double z) const;
    // Whether the mesh shows at (x, z): the block there is not empty. The
    // radius chooses nothing on this map; out takes the block's column and
    // row (-1, -1 off the grid).
    bool isMasked(double x, double z, float radius, float out[2]) const;
    // Quarter turns of the block (column, row); 0 off the grid or empty.
    int32_t getRotation(int32_t column, int32_t row) const;

private:
    int32_t cellAt(double x, double z, int32_t& column, int32_t& row) const;
};

// The sea of the map: whether everything below height 0 counts as water,
// and how deep the water is under its surface where the map is water (m).
struct SSeaDesc
{
    uint8_t m_bSea = 0;
    float m_fWaterDepth = 0.0f;
};

// The horizontal limits of the map's playing area, when the map has them.
struct SMapLimits
{
    bool known = false;
    double minX = 0;
    double minZ = 0;
    double maxX = 0;
    double maxZ = 0;
};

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
    // The same, and in water whether isWater holds there: one look-up of
    // the point for both.
    float getHeight(double x, double z, float* normalOut, bool& water) const;
    // Water at (x, z): the mask of the nearest sample.
    bool isWater(double x, double z) const;
    // The water type of the nearest sample (WATER_NONE, WATER_SEA or
    // WATER_INLAND).
    int32_t getWaterType(double x, double z) const;
    // Ground roughness (0 smooth .. 1) at (x, z), bilinear.
    float getRoughness(double x, double z) const;

    bool isFlat() const { return m_iColumns == 1 && m_iRows == 1; }
    // The highest sample (no height query answers above it); NaN samples
    // left out.
    float getHighestHeight() const { return m_fHighest; }
    int32_t getColumns() const { return m_iColumns; }
    int32_t getRows() const { return m_iRows; }
    // Metres between neighbouring samples (the grid's pixel size).
    float getSpacing() const { return m_fSpacing; }
    // Sample (column, row), clamped into the grid.
    float getSampleHeight(int32_t column, int32_t row) const;
    // The water mask at (x, z), bilinear between the samples (0..1).
    float getWaterValue(double x, double z) const;

    // The forest: densities 0..1 at the nodes (i x s, j x s) from the world
    // origin, bilinear between them, 0 off the grid; and a forest renderer
    // id per cell (-1 none).
    bool hasForest() const { return m_iForestColumns > 0; }
    float getForestSpacing() const { return m_fForestSpacing; }
    int32_t getForestColumns() const { return m_iForestColumns; }
    int32_t getForestRows() const { return m_iForestRows; }
    float getForestDensity(double x, double z) const;
    int32_t getForestId(int32_t column, int32_t row) const;
    // The flags of a forest node (bit 0: the seed pattern grows there); 0
    // off the grid.
    uint8_t getForestFlags(int32_t column, int32_t row) const;
    // The forest descriptions, by renderer id.
    const std::vector<SDBForestDesc>& getForestDescs() const { return m_ForestDescs; }
    // The cached trees of the block (column along x, row along z), or null.
    const SDBForestBlock* getForestBlock(int32_t column, int32_t row) const;
    const CRoadDatabase& getRoads() const { return m_Roads; }
    // Roads cut the forest over their width times this.
    float getRoadsCutMul() const { return m_fRoadsCutMul; }

    const std::vector<SDBGroundMeshDesc>& getGroundMeshes() const { return m_GroundMeshes; }
    const SSeaDesc& getSea() const { return m_Sea; }
    // The depth of the water under its surface (m, 0 or more; not finite: 0).
    void setWaterDepth(float depth);
    const SMapLimits& getLimits() const { return m_Limits; }
    void setLimits(const SMapLimits& limits) { m_Limits = limits; }

private:
    struct SCell
    {
        int32_t c0, r0, c1, r1;
        double fx, fz; // 0..1 within the cell
    };
    SCell locate(double x, double z) const;
    // A map of one sample gives every height query the same answer, worked
    // out here whenever its samples are set, with the highest sample of any.
    void keepFlatAnswer();
    float bilinear(const std::vector<float>& values, const SCell& cell) const;
    float heightIn(const SCell& cell, float* normalOut) const;
    int32_t waterTypeIn(const SCell& cell) const;
    size_t index(int32_t column, int32_t row) const { return static_cast<size_t>(row) * m_iColumns + column; }

    double m_dOriginX = 0.0; // x of column 0
    double m_dOriginZ = 0.0; // z of row 0
    float m_fSpacing = 1.0f;
    int32_t m_iColumns = 1;
    int32_t m_iRows = 1;
    std::vector<float> m_Heights = {0.0f};
    float m_fHighest = 0.0f;
    // What heightIn and waterTypeIn give on a map of one sample (that of a
    // default map here).
    struct SFlatAnswer
    {
        float height = 0.0f;
        float normal[3] = {-0.0f, 1.0f, -0.0f};
        bool water = false;
    };
    SFlatAnswer m_Flat;
    std::vector<uint8_t> m_Water = {0};
    std::vector<float> m_Roughness = {0.0f};
    float m_fForestSpacing = 100.0f;
    int32_t m_iForestColumns = 0;
    int32_t m_iForestRows = 0;
    std::vector<float> m_ForestDensity;
    std::vector<int16_t> m_ForestIds;
    std::vector<uint8_t> m_ForestFlags;
    std::vector<SDBForestDesc> m_ForestDescs;
    // Key: row << 32 | column, both along the world axes.
    std::map<int64_t, SDBForestBlock> m_ForestBlocks;
    CRoadDatabase m_Roads;
    float m_fRoadsCutMul = 1.0f;
    std::vector<SDBGroundMeshDesc> m_GroundMeshes;
    SSeaDesc m_Sea;
    SMapLimits m_Limits;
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

// The forest database of the landscape: the map's forest density grid, its
// renderer ids, the forest descriptions and cached tree blocks, and the
// poses of the trees of the running mission. The map's queries may run on
// several threads; the tree poses belong to the simulation thread.
//
// A database cell (column, row) is the renderer's: the column counts along
// x, the row from the far edge (row H - 1 - j holds the blocks from
// z = j x size).
class CDBForest
{
public:
    explicit CDBForest(const CLandscapeMap* map) : m_pMap(map) {}
    // Forest density (0 open .. 1 dense) at (x, z).
    float getGlobalForest(double x, double z) const;
    // Metres between the density nodes.
    float getForestPixelSize() const;
    // The renderer's blocks: their size (m), the rows of its id grid, and
    // the id of the block (column, row), rows counted from the far edge
    // (row H - 1 - j holds the blocks from z = j x size); -1 none.
    float getBlockSize() const { return getForestPixelSize(); }
    int32_t getRenderHeight() const;
    int32_t getRenderWidth() const;
    int32_t getRendererID(int32_t column, int32_t row) const;
    // The density at (x, z): maskOut 1 where there is any forest, else 0;
    // densityOut the density 0..1. Either may be null.
    void getGlobalForestMask(double x, double z, float* maskOut, float* densityOut) const;
    // The forest descriptions, indexed by renderer id.
    const std::vector<SDBForestDesc>& getDescriptions() const;
    // The seeds of description id; empty for an unknown one.
    const std::vector<SDBForestSeed>& getDescSeeds(int32_t id) const;
    // The flags of the cell (bit 0: seeded trees); 0 outside the grid.
    uint32_t getBlockFlags(int32_t column, int32_t row) const;
    // Roads cut trees over their width times this.
    float getRoadsCutMul() const;
    // The cell's cached trees, or null; the flag (load when missing) has
    // nothing to load on this map.
    const SDBForestBlock* getCachedBlock(int32_t column, int32_t row, bool load) const;
    // The poses of the cell's cached trees, one word per tree, all standing
    // at first. Null when the cell has no cached trees, or when it has no
    // poses yet and create is false.
    SDBTreeRotations* getBlockTreeRot(int32_t column, int32_t row, bool create);
    // Every tree stands again (a new map or mission).
    void resetTreeRotations() { m_Rotations.clear(); }
    // Every block with poses, by row << 32 | column.
    const std::map<int64_t, SDBTreeRotations>& getTreeRotations() const { return m_Rotations; }

private:
    const CLandscapeMap* m_pMap;
    std::map<int64_t, SDBTreeRotations> m_Rotations;
};
} // namespace MissionManagerSpace
