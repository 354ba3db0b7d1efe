#pragma once
// The convex class of static blocks: a part's world matrix is its pivot in
// the parent, without animation, and a root part stands on the landscape
// (its height set to the ground under it) when the shape set was loaded
// by a simulation host with a mission; otherwise it keeps its own height.
#include "world/ConvexClass.h"

namespace SimulationSystem
{
class CBlockConvex : public TConvexClass<CBlockConvex>
{
public:
    using TConvexClass::TConvexClass;
    void updateInstance(const Collision::Mat4d& parentWorld, Collision::CConvexInstance& instance) const override;
};
} // namespace SimulationSystem
