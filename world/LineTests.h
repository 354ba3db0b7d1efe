#pragma once
// The two line tests of the line-of-sight service, walking a grid cell by
// cell along the line: the terrain test crosses the landscape's height
// grid, the forest test the forest surface (the ground raised by a canopy
// that grows with the forest density) and blocks after 50 m inside it.
// Both only read the databases, so they run on the occlusion worker.
namespace MissionManagerSpace
{
class CDBForest;
class DBLandscape;
} // namespace MissionManagerSpace

namespace SimulationSystem
{
// Continuous forest that blocks a line (m).
constexpr double kForestBlockLength = 50.0;

bool terrainBlocksLine(const MissionManagerSpace::DBLandscape& landscape, const double from[3], const double to[3],
                       double hitOut[3]);
// Ground height plus 15 m x clamp((density - 0.5) x 10 + 0.5, -5, 1).
double forestSurfaceHeight(const MissionManagerSpace::DBLandscape& landscape,
                           const MissionManagerSpace::CDBForest& forest, double x, double z);
bool forestBlocksLine(const MissionManagerSpace::DBLandscape& landscape, const MissionManagerSpace::CDBForest& forest,
                      const double from[3], const double to[3], double hitOut[3]);
} // namespace SimulationSystem
