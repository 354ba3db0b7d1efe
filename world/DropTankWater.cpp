// The drop tank's water contact: the in-water test, the first contact and
// the buoyancy.
#include "world/DropTankWater.h"

#include "collision/bodies/SolidProperty.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"

#include <algorithm>

namespace SimulationSystem
{
void updateDropTankWaterContact(CPhysicsBody& tank, CSolidProperty& solid, SDropTankWater& state)
{
    if (tank.getParent())
        return;
    MissionManagerSpace::DBLandscape* landscape = solid.getLandscape();
    if (!landscape)
        return;
    const double* world = tank.getWorldTransform();
    const double x = world[12], y = world[13], z = world[14];
    float normal[3];
    const double h = landscape->getHeight(x, z, normal, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
    if (h + kTankWaterSurface < y)
    {
        // Leaving the water clears the flag, so the next touch counts as a first contact again.
        state.inWater = 0;
        return;
    }
    // The sea counts only for a tank below height 0, while other water is judged by its value at
    // this point.
    const bool water =
        landscape->getWater(x, z) > kTankWaterValue || (landscape->getSeaDesc().m_bSea && y < 0.0);
    if (!water)
    {
        state.inWater = 0;
        return;
    }
    if (!state.inWater)
    {
        const TVec3f v = tank.getAbsVelocity();
        ISimulationHost* host = tank.getOwner();
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > kTankSplashSpeed2 && host && !state.splashScript.empty())
        {
            CGameObject* splash = host->createObject(state.splashScript.c_str(), 0, SObjectAttr{});
            if (auto* body = dynamic_cast<CPhysicsBody*>(splash))
            {
                // The splash goes to the higher of tank and ground, so that it does not start
                // below the terrain.
                const double h2 = landscape->getHeight(x, z, normal, MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND);
                const double at[3] = {x, std::max(y, h2), z};
                body->setPosition(at);
            }
        }
        state.burning = 0;
        state.fireIntensity = 0.0f;
        const float* velocity = tank.getVelocity();
        float vertical = velocity[1];
        // Only a fall rebounds: -8 m/s turns into 2, then 1.3 after damping, while -3 would give
        // 0.75, below the minimum, and becomes 0. A rise is only damped.
        if (vertical < 0)
        {
            const float r = kTankRebound * vertical;
            vertical = r >= kTankMinRebound ? r : 0.0f;
        }
        const float damped[4] = {kTankWaterDamping * velocity[0], kTankWaterDamping * vertical,
                                 kTankWaterDamping * velocity[2], 0.0f};
        tank.setVelocity(damped);
    }
    state.inWater = 1;
    // The height test above keeps the depth from being negative. A tank 0.05 m below the landscape
    // height has a depth of 0.2 m and gets about 1005 N; the cap limits the force to about 1507 N.
    const double depth = std::min(h + kTankWaterSurface - y, kTankMaxDepth);
    const float force[3] = {0.0f, static_cast<float>(depth * kTankBuoyancy), 0.0f};
    const Collision::Vec3d& centre = solid.getState().position;
    const double point[3] = {centre[0] + kTankBuoyancyLever * world[4], centre[1] + kTankBuoyancyLever * world[5],
                             centre[2] + kTankBuoyancyLever * world[6]};
    // The push acts above the centre along the tank's up axis, so a tilted tank is also turned
    // upright.
    solid.addImpulse(force, point);
}
} // namespace SimulationSystem
