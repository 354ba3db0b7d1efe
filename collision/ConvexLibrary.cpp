/*
 * Caches shape sets by file name and builds a new convex set on one of them per createSet call. A
 * convex set keeps a plain pointer to its shape set, so the shape set has to outlive it. Sets
 * leave singly through removeSet or together in clear.
 */
#include "collision/ConvexLibrary.h"

#include <algorithm>

#include "collision/Convex.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

namespace Collision
{
CConvexLibrary* CConvexLibrary::instance()
{
    // Kept for the process: bodies may still hold sets while statics unwind.
    static CConvexLibrary* s_library = new CConvexLibrary();
    return s_library;
}

CShapeSet* CConvexLibrary::loadShapes(IOutliner* outliner, const std::string& fileName, const CConvex* prototype)
{
    auto it = m_ShapeSets.find(fileName);
    if (it != m_ShapeSets.end())
        return it->second.get();
    auto shapes = std::make_unique<CShapeSet>();
    shapes->load(outliner, prototype, fileName);
    return m_ShapeSets.emplace(fileName, std::move(shapes)).first->second.get();
}

CConvexSet* CConvexLibrary::createSet(IOutliner* outliner, const std::string& fileName, const CConvex* prototype)
{
    CConvexSet* set = new CConvexSet(loadShapes(outliner, fileName, prototype));
    m_vSets.push_back(set);
    return set;
}

bool CConvexLibrary::removeSet(CConvexSet* set)
{
    // The search compares addresses only, so a null or foreign pointer is refused before anything
    // reads through it.
    auto it = std::find(m_vSets.begin(), m_vSets.end(), set);
    if (it == m_vSets.end())
        return false;
    m_vSets.erase(it);
    delete set;
    return true;
}

void CConvexLibrary::clear()
{
    // Convex sets go first, because their instances point at convexes of the shape sets.
    for (CConvexSet* set : m_vSets)
        delete set;
    m_vSets.clear();
    m_ShapeSets.clear();
}
} // namespace Collision
