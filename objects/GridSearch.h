#pragma once
// What a host with a spatial grid offers objects besides its simulation
// services: the bodies filed in the grid cells over an area or around a
// point and the first body on a segment with the surface it meets. The simulation thread
// implements it; objects ask for it by casting their host.
#include "objects/QuickVector.h"

#include <cstdint>

namespace SimulationSystem
{
class CPhysicsBody;

class IGridSearch
{
public:
    virtual ~IGridSearch() = default;
    // The bodies filed in the cells that cover x from minX to maxX and z
    // from minZ to maxZ: the rows of z from low to high, in each the columns
    // of x from low to high, each cell's bodies in their order; cells beyond
    // the grid read its outside list, at most once. out is emptied first.
    // False (out untouched) while the grid is not sized.
    virtual bool collectBodiesInArea(double minX, double minZ, double maxX, double maxZ,
                                     CQuickVector<CPhysicsBody*>& out) = 0;
    // The side of a grid cell (m); 0 while the grid is not sized.
    virtual double getGridCellSize() const { return 0; }
    // The bodies filed in the 3 x 3 cells around the cell of the point (x,
    // z) whose search class meets the mask (the outside list at most once);
    // out is emptied first. A host without a grid finds nothing.
    virtual void queryGridCellAt(double x, double z, CQuickVector<CPhysicsBody*>& out, uint32_t mask)
    {
        (void)x;
        (void)z;
        (void)mask;
        out.clear();
    }
    // The body a segment hits first among the kinds of the mask, the body
    // excludedId aside; hitPoint and hitNormal (each may be null) take the
    // point and the surface normal there. Null when nothing is hit.
    virtual CPhysicsBody* findObjectOnSegment(const double from[3], const double to[3], double* hitPoint,
                                              float* hitNormal, uint32_t mask, int32_t excludedId)
    {
        (void)from;
        (void)to;
        (void)hitPoint;
        (void)hitNormal;
        (void)mask;
        (void)excludedId;
        return nullptr;
    }
};
} // namespace SimulationSystem
