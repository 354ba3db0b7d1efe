#pragma once
// Finding an aircraft's convex parts by name and counting the strikes its
// items took, for the aircraft's contact and fragment tests and the
// mission tests of contacts and damage.
#include "aircraft/Plane.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "platform/physics/Aeroplane.h"

#include <string>
#include <vector>

namespace aircraft_test
{
// The first of the parts whose convex has that name, or null.
inline const Collision::CConvexInstance* partNamed(const std::vector<Collision::CConvexInstance*>& parts,
                                                   const std::string& name)
{
    for (const Collision::CConvexInstance* part : parts)
        if (part && part->getConvex() && part->getConvex()->getName() == name)
            return part;
    return nullptr;
}

// The first convex of the aircraft's collision image with that name, or null.
inline const Collision::CConvexInstance* convexNamed(const SimulationSystem::CPlane& plane, const std::string& name)
{
    const Collision::CConvexSet* image = plane.getCollisionImage();
    return image ? partNamed(image->instances(), name) : nullptr;
}

// The part of the images placed where the aircraft stands now (its hit
// parts, or its visual parts), or null.
inline const Collision::CConvexInstance* placedPart(SimulationSystem::CPlane& plane, const std::string& name,
                                                    bool hitParts)
{
    plane.updateImages(plane.getPosition(), plane.getRadius(hitParts), nullptr);
    const std::vector<Collision::CConvexInstance*>* parts = hitParts ? plane.getHitParts() : plane.getVisualParts();
    return parts ? partNamed(*parts, name) : nullptr;
}

// The strikes of every item of the aeroplane added up.
inline int32_t ramHits(Kestrin::CAeroplane& aeroplane)
{
    int32_t hits = 0;
    for (Kestrin::CSimpleObject* item : aeroplane.getPointersToItems())
        if (auto* part = dynamic_cast<Kestrin::CItem*>(item))
            hits += part->getRamHits();
    return hits;
}
} // namespace aircraft_test
