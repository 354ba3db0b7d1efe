#pragma once
// The base of this folder's convex classes: a part that a shape set clones
// from a block is one of the same class, made from the set and the block.
#include "collision/Convex.h"

namespace SimulationSystem
{
template <class TDerived> class TConvexClass : public Collision::CConvex
{
public:
    using Collision::CConvex::CConvex;
    Collision::CConvex* clone(Collision::CShapeSet* shapeSet, const CFGREADER* block, const CFGREADER*) const override
    {
        return new TDerived(shapeSet, block);
    }
};
} // namespace SimulationSystem
