#pragma once
// The records of the forest database and the road database of a map: the
// forest descriptions with their seed patterns, the cached tree blocks, the
// packed tree poses of a block, and the roads that cut the forest.
#include <array>
#include <cstdint>
#include <vector>

namespace MissionManagerSpace
{
// One seed of a forest description: a tree position within a block (m from
// the block's corner), its height and width (m), and the seed whose height
// and width a cached tree at this seed's index takes.
struct SDBForestSeed
{
    float x = 0;
    float z = 0;
    float height = 0;
    float width = 0;
    int32_t prototype = 0;
};

// One kind of forest (its index is the renderer id of the cells it grows in).
struct SDBForestDesc
{
    std::vector<SDBForestSeed> seeds;
};

// One tree of a cached block: its position from the block's corner in 1/32 m.
struct SDBForestTree
{
    uint16_t x = 0;
    uint16_t z = 0;
};

struct SDBForestBlock
{
    std::vector<SDBForestTree> trees;
};

// The poses of the trees of one cached block, one packed word per tree.
// Layout of a word: yaw in [0, 2pi) in bits 0..10, tilt in [0, pi] in bits
// 11..22, sway in [-1, 1] in bits 23..30, the broken flag in bit 31; each
// value rounded to the nearest step. The sway field holds 128 + sway x 127
// and reads 0 as no sway, so the word 0 is an untouched standing tree.
struct SDBTreeRotations
{
    std::vector<uint32_t> angles;

    static uint32_t pack(float yaw, float tilt, float sway, bool broken);
    // The word's yaw, tilt and sway; true when the tree is broken.
    static bool unpack(uint32_t word, float& yaw, float& tilt, float& sway);
    // The word of a tree; a standing tree for an index out of range.
    uint32_t getAngle(int32_t index) const;
    // Ignored for an index out of range.
    void setAngle(int32_t index, uint32_t word);
    int32_t size() const { return static_cast<int32_t>(angles.size()); }
};

// A road: a line through its points (x, z) and its width (m).
struct SDBRoad
{
    float width = 0;
    std::vector<std::array<double, 2>> points;
};

// The roads of the map.
class CRoadDatabase
{
public:
    void setRoads(std::vector<SDBRoad> roads) { m_vRoads = std::move(roads); }
    const std::vector<SDBRoad>& getRoads() const { return m_vRoads; }
    // The number of roads whose centre line passes within half their width
    // times mul of (x, z); 0 where there is none. The flag chooses nothing
    // on this map.
    int32_t isRoadsAt(double x, double z, bool flag, float mul) const;

private:
    std::vector<SDBRoad> m_vRoads;
};
} // namespace MissionManagerSpace
