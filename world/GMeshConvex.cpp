// Ground-mesh convexes: root parts set on the landscape, tilted to it on demand.
#include "world/GMeshConvex.h"

#include "collision/ConvexInstance.h"
#include "collision/Outliner.h"
#include "collision/ShapeSet.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"

#include <atomic>

namespace SimulationSystem
{
namespace
{
std::atomic<int> g_iGroundAlign{0};
} // namespace

void setMeshConvexGroundAlign(int value) { g_iGroundAlign.store(value); }
int getMeshConvexGroundAlign() { return g_iGroundAlign.load(); }

// A part with a parent takes the base class's placement, so the ground height and the tilt apply
// to root parts alone and children follow through the parent matrix they are handed.
void CGMeshConvex::updateInstance(const Collision::Mat4d& parentWorld, Collision::CConvexInstance& instance) const
{
    if (getParent())
    {
        Collision::CConvex::updateInstance(parentWorld, instance);
        return;
    }
    // Matrices work on row vectors: the pivot is applied first and the parent second, and the
    // translation sits in row 3, which is why x and z are read from there.
    Collision::Mat4d world = Math::multiply(Math::convert<double>(getPivotMatrix()), parentWorld);
    auto* host = getShapeSet() ? dynamic_cast<ISimulationHost*>(getShapeSet()->getOutliner()) : nullptr;
    MissionManagerSpace::MissionManager* manager = missionManagerOf(host);
    if (manager)
    {
        const double x = world.m[3][0], z = world.m[3][2];
        // Preset to straight up. With (0, 1, 0) the rows of S below come out as the identity, so
        // level ground adds no tilt.
        float n[3] = {0, 1, 0};
        const float h = manager->getDBLandscape()->getHeight(x, z, n, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
        if (getMeshConvexGroundAlign())
        {
            // T(-x, 0, -z) x S x T(x, 0, z): the tilt about the block's own
            // vertical axis; S is taken as it is, not renormalised.
            const double nx = n[0], ny = n[1], nz = n[2];
            Collision::Mat4d s;
            s.identity();
            const double rows[3][3] = {{ny, -nx, 0}, {nx, ny, nz}, {-nx * nz, -ny * nz, nx * nx + ny * ny}};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    s.m[r][c] = rows[r][c];
            Collision::Mat4d to, back;
            to.identity();
            back.identity();
            to.m[3][0] = -x;
            to.m[3][2] = -z;
            back.m[3][0] = x;
            back.m[3][2] = z;
            // The order matters: the part's x and z are taken to the origin, tilted there and
            // taken back. Tilting without the shift would swing the part around the map's origin.
            world = Math::multiply(world, Math::multiply(Math::multiply(to, s), back));
        }
        // Written after the tilt, because the product above also changes this element.
        world.m[3][1] = h;
    }
    instance.m_World = world;
}
} // namespace SimulationSystem
