#pragma once
// What bodies use of the collision library: the process-wide convex library
// that builds a body's collision and hit images from shape files, the parts
// of an image and the shape set behind it. The collision subsystem installs
// its library here; until one is installed a body gets no convex set and so
// no collision or hit image.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CSimulationOutliner;
}

namespace Collision
{
// One convex of a set; the empty one (no parent, no shape set) is the
// template every body owns and hands to createSet.
class CConvex
{
public:
    virtual ~CConvex() = default;
    // True when arguments move parts of this convex.
    virtual bool isAnimated() const { return false; }
    // True when a part of this convex carries an attach site of the body.
    virtual bool hasAttachSite() const { return false; }
    // The part slot that uses argument id (0 to 3 direct, 4 the argument
    // map); false when the convex does not use it.
    virtual bool findArgument(int32_t id, int32_t* partIndex) const
    {
        (void)id;
        (void)partIndex;
        return false;
    }
    // Stores the argument value of a part and marks its pose for
    // recomputation when it changed.
    virtual void setArgument(int32_t id, float value, int32_t partIndex)
    {
        (void)id;
        (void)value;
        (void)partIndex;
    }
};

// One part of a body's image. Matrices are row by row, translation in the
// fourth row.
class CConvexInstance
{
public:
    virtual ~CConvexInstance() = default;
    // The part's placement in the body frame as loaded (16 doubles).
    virtual const double* getPlacement() const = 0;
    // The part's animated transform now (16 floats).
    virtual const float* getAnimatedTransform() const = 0;
    // The next part up the chain of parent parts, or null at the top.
    virtual CConvexInstance* getParentPart() const = 0;
    // The parts directly below this one in the part tree.
    virtual size_t getSubPartCount() const = 0;
    virtual CConvexInstance* getSubPart(size_t index) const = 0;
};

class CConvexSet;

// An animation of a shape set; only the shape set looks inside.
class CAnimation;

// A loaded shape file: its named parts and animations.
class CShapeSet
{
public:
    virtual ~CShapeSet() = default;
    // The part of that name, or null.
    virtual CConvexInstance* findPart(const char* name) const = 0;
    // The animation of that id, or null.
    virtual const CAnimation* findAnimation(uint32_t id) const = 0;
    // Applies animation to every convex of set; null resets them all.
    virtual void applyAnimation(CConvexSet* set, const CAnimation* animation) = 0;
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
    // The shape set the image was made from, or null.
    virtual CShapeSet* getShapeSet() const { return nullptr; }
    // The part instances of the image.
    virtual const std::vector<CConvexInstance*>& getParts() const
    {
        static const std::vector<CConvexInstance*> none;
        return none;
    }
    // Centre of the image's bounds in the body frame.
    virtual void getBoundsCenter(float out[3]) const { out[0] = out[1] = out[2] = 0; }
    // The parts moved: bounds are recomputed on next use.
    virtual void markChanged() {}
    // The convexes of the set, in order.
    virtual size_t getConvexCount() const { return 0; }
    virtual CConvex* getConvex(size_t index) const
    {
        (void)index;
        return nullptr;
    }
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
