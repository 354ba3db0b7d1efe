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
class CConvexInstance;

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
    // Vertices of the shape; a convex without any has no geometry to test.
    virtual size_t getVertexCount() const { return 0; }
    // Up to max contacts of part a (an instance of this convex) with part b:
    // world points, normals and penetration depths. The count, 0 (or below)
    // for none.
    virtual int32_t intersectConvex(const CConvexInstance* a, const CConvexInstance* b, double points[][3],
                                    float normals[][3], float depths[], int32_t max) const
    {
        (void)a;
        (void)b;
        (void)points;
        (void)normals;
        (void)depths;
        (void)max;
        return 0;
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

    // The part's centre in the world (as of the set's last updateInstances).
    virtual void getPosition(double out[3]) const { out[0] = out[1] = out[2] = 0; }
    // Bounding radius, grown by the set's extrusion length when withMargin.
    virtual float getRadius(bool withMargin) const
    {
        (void)withMargin;
        return 0;
    }
    virtual bool isActive() const { return false; }
    // The convex this part instantiates, or null.
    virtual CConvex* getConvex() const { return nullptr; }
    // Up to capacity crossings of the segment with the part's faces: world
    // points and normals. side +1 keeps entry faces, -1 exit faces, 0 both.
    virtual int32_t intersectSegment(const double from[3], const double to[3], double points[][3], float normals[][3],
                                     int32_t capacity, int8_t side) const
    {
        (void)from;
        (void)to;
        (void)points;
        (void)normals;
        (void)capacity;
        (void)side;
        return 0;
    }
    // Signed distance from the sphere (point, radius) to the part, negative
    // when they overlap, with the nearest point and the normal there.
    virtual float distanceToPoint(const double point[3], float radius, double pointOut[3], float normalOut[3]) const
    {
        (void)point;
        (void)radius;
        (void)pointOut;
        (void)normalOut;
        return 1e30f;
    }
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
    // Refreshes the outline of every active part with faces in the RGBA
    // colour (null: a default colour by the part's kind).
    virtual void updateActiveInstances(const float* colour) { (void)colour; }
    // Sweeps the parts along offset (null: no sweep). Unless forced, an
    // offset within 0.1 (squared distance) of the stored one changes nothing;
    // null with forced also zeroes the stored offset.
    virtual void setExtrusionOffset(const float* offset, bool forced)
    {
        (void)offset;
        (void)forced;
    }
    // The tick at which the body last refreshed the set.
    virtual void setUpdateStamp(uint32_t stamp) { (void)stamp; }
    // Refreshes the bounds and returns their radius.
    virtual float getBoundingRadius() { return getRadius(); }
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
