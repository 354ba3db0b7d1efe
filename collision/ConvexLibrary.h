#pragma once
// The process-wide convex library: the shape sets by file name, loaded once
// and kept until clear, and every convex set it made for a body.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Collision
{
class IOutliner;
class CConvex;
class CShapeSet;
class CConvexSet;

class CConvexLibrary
{
public:
    // The library, made on the first call and kept for the process.
    static CConvexLibrary* instance();

    // The shape set of that file, loaded on first request; the outliner and
    // prototype of the first request stay with it.
    CShapeSet* loadShapes(IOutliner* outliner, const std::string& fileName, const CConvex* prototype);
    // A new convex set of the shape file for one body.
    CConvexSet* createSet(IOutliner* outliner, const std::string& fileName, const CConvex* prototype);
    // False when the set is not the library's; otherwise destroys it.
    bool removeSet(CConvexSet* set);
    // Every convex set, then every shape set.
    void clear();

    size_t shapeSetCount() const { return m_ShapeSets.size(); }
    const std::vector<CConvexSet*>& sets() const { return m_vSets; }

private:
    CConvexLibrary() = default;
    ~CConvexLibrary() = default;

    std::map<std::string, std::unique_ptr<CShapeSet>> m_ShapeSets; // byte-wise order
    std::vector<CConvexSet*> m_vSets; // owned, in creation order
};
} // namespace Collision
