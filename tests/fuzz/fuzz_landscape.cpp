// Fuzz target of the landscape file reader. A text that parses gives a map
// whose every answer is finite inside and around the grid, with unit
// normals, forest densities in 0..1, ground-mesh cells that answer
// anywhere, forest seeds and cached trees within their ranges, a forest
// database that answers every cell and ordered map limits; one that does not
// leaves the map as it was and says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/mission/Landscape.h"

#include "FuzzCheck.h"

using MissionManagerSpace::CLandscapeMap;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLandscapeMap map;
    map.setFlat(7.0f, true, 0.5f);
    std::string error;
    const bool loaded = map.parse(reinterpret_cast<const char*>(data), size, "fuzz.landscape", error);
    if (!loaded)
    {
        check(!error.empty() && error.rfind("fuzz.landscape:", 0) == 0);
        check(map.isFlat() && map.getHeight(3, 4, nullptr) == 7.0f && map.isWater(0, 0));
        check(!map.getLimits().known);
        return 0;
    }
    check(map.getColumns() >= 1 && map.getRows() >= 1);
    if (const auto& limits = map.getLimits(); limits.known)
        check(limits.minX < limits.maxX && limits.minZ < limits.maxZ && std::isfinite(limits.minX) &&
              std::isfinite(limits.maxZ));
    const double span = static_cast<double>(map.getSpacing()) * (map.getColumns() + map.getRows());
    const double probes[] = {-1e9, -span, -0.5, 0, 0.25, span * 0.37, span, 1e9, NAN};
    for (double x : probes)
        for (double z : probes)
        {
            float n[3];
            const float h = map.getHeight(x, z, n);
            check(std::isfinite(h));
            check(std::fabs(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) - 1.0f) < 1e-3f && n[1] > 0);
            const float r = map.getRoughness(x, z);
            check(r >= 0.0f && r <= 1.0f);
            map.isWater(x, z);
            const float w = map.getWaterValue(x, z);
            check(w >= 0.0f && w <= 1.0f);
            const float f = map.getForestDensity(x, z);
            check(f >= 0.0f && f <= 1.0f);
            for (const auto& mesh : map.getGroundMeshes())
            {
                float cell[2];
                check(mesh.isEmptyBlock(x, z) != mesh.isMasked(x, z, 1.0f, cell));
            }
        }
    for (const auto& mesh : map.getGroundMeshes())
    {
        check(mesh.cells.size() == static_cast<size_t>(mesh.columns) * mesh.rows && mesh.blockSize > 0);
        for (int r = -1; r <= mesh.rows; ++r)
            for (int c = -1; c <= mesh.columns; c += mesh.columns > 8 ? mesh.columns / 4 + 1 : 1)
                check(mesh.getRotation(c, r) >= 0 && mesh.getRotation(c, r) <= 3);
    }
    for (int r = -1; r <= map.getForestRows(); ++r)
    {
        const int32_t id = map.getForestId(0, r);
        check(id >= -1 && id <= 255);
    }
    check(map.getForestDescs().size() <= 256);
    for (const auto& desc : map.getForestDescs())
        for (const auto& seed : desc.seeds)
        {
            check(seed.prototype >= 0 && static_cast<size_t>(seed.prototype) < desc.seeds.size());
            for (float v : {seed.x, seed.z, seed.height, seed.width})
                check(v >= 0.0f && v <= 1023.0f);
        }
    for (const auto& road : map.getRoads().getRoads())
        check(!road.points.empty() && road.width >= 0.0f);
    for (double x : probes)
        map.getRoads().isRoadsAt(x, x * 0.5, false, map.getRoadsCutMul());
    // Every cell of the forest database and its neighbours: cached trees and
    // their poses agree in number, and a pose set reads back.
    MissionManagerSpace::CDBForest forest(&map);
    const int32_t width = forest.getRenderWidth(), height = forest.getRenderHeight();
    const int32_t step = width * height > 4096 ? (width > height ? width : height) / 16 + 1 : 1;
    for (int32_t r = -1; r <= height; r += step)
        for (int32_t c = -1; c <= width; c += step)
        {
            forest.getBlockFlags(c, r);
            const MissionManagerSpace::SDBForestBlock* block = forest.getCachedBlock(c, r, true);
            MissionManagerSpace::SDBTreeRotations* rotations = forest.getBlockTreeRot(c, r, true);
            check((rotations != nullptr) == (block && !block->trees.empty()));
            if (rotations)
            {
                check(static_cast<size_t>(rotations->size()) == block->trees.size());
                rotations->setAngle(rotations->size() - 1, 0x80000001u);
                check(rotations->getAngle(rotations->size() - 1) == 0x80000001u);
                rotations->setAngle(rotations->size(), 5);
            }
        }
    return 0;
}
