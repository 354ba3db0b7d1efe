// Block convexes: no animation; a root part stands on the landscape.
#include "world/BlockConvex.h"

#include "collision/ConvexInstance.h"
#include "collision/Outliner.h"
#include "collision/ShapeSet.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"

namespace SimulationSystem
{
void CBlockConvex::updateInstance(const Collision::Mat4d& parentWorld, Collision::CConvexInstance& instance) const
{
    // The pivot is applied first and the parent's matrix second; the translation ends up in row 3,
    // which the height lookup below relies on.
    Collision::Mat4d world = Math::multiply(Math::convert<double>(getPivotMatrix()), parentWorld);
    // Only a root takes the ground height; a child keeps the height that its pivot and parentWorld
    // give it.
    if (!getParent())
    {
        // A missing shape set or an outliner of another type yields a null host.
        auto* host = getShapeSet() ? dynamic_cast<ISimulationHost*>(getShapeSet()->getOutliner()) : nullptr;
        if (MissionManagerSpace::MissionManager* manager = missionManagerOf(host))
            world.m[3][1] = manager->getDBLandscape()->getHeight(world.m[3][0], world.m[3][2], nullptr,
                                                                 MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    }
    instance.m_World = world;
}
} // namespace SimulationSystem
