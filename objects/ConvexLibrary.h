#pragma once
// What bodies use of the collision library: the process-wide convex library
// that builds a body's collision and hit images from shape files. The
// collision subsystem installs its library here; until one is installed a
// body gets no convex set and so no collision or hit image.
#include <cstdint>

namespace SimulationSystem
{
class CSimulationOutliner;
}

namespace Collision
{
// The empty template convex every body owns and hands to createSet.
class CConvex
{
public:
    virtual ~CConvex() = default;
};

class CConvexSet
{
public:
    virtual ~CConvexSet() = default;
    // Every instance brings its animation state up to date.
    virtual void resetInstances() = 0;
    // The body's world matrix (4x4 doubles, row by row) to every convex.
    virtual void updateInstances(const double matrix[16]) = 0;
    virtual float getRadius() const = 0;
};

class CConvexLibrary
{
public:
    virtual ~CConvexLibrary() = default;

    // The installed library, or null.
    static CConvexLibrary* instance();
    // Installs library (not owned; null uninstalls).
    static void setInstance(CConvexLibrary* library);

    // A new convex set of the shape file for one body; the library keeps it
    // until removeSet.
    virtual CConvexSet* createSet(SimulationSystem::CSimulationOutliner* outliner, const char* shapeFile, CConvex* templateConvex) = 0;
    virtual void removeSet(CConvexSet* set) = 0;
};
} // namespace Collision
