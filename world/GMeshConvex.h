#pragma once
// The convex class of ground meshes: a root part stands on the landscape
// (its height set to the ground under it) and, while the ground-align
// switch is on, tilts with the ground's normal. The height comes from the
// landscape of the simulation host that loaded the shape set (the set's
// outliner); with another outliner a part keeps the height of its matrix.
#include "world/ConvexClass.h"

namespace SimulationSystem
{
// The process-wide switch the mesh convex reads; the terrain array sets it
// while it places blocks.
void setMeshConvexGroundAlign(int value);
int getMeshConvexGroundAlign();

class CGMeshConvex : public TConvexClass<CGMeshConvex>
{
public:
    using TConvexClass::TConvexClass;
    void updateInstance(const Collision::Mat4d& parentWorld, Collision::CConvexInstance& instance) const override;
};
} // namespace SimulationSystem
