#pragma once
// The artificial crew of a ship: the vehicle AI's machinery (its two
// machines, orders, regulators and follow states) steering like a ship.
// What differs: the route to a waypoint goes round land instead of
// straight, the water ahead and abeam is looked at beside the vehicles in
// the way, only ships count as obstacles of its kind, there is no road
// column, and a landing craft lowers its apron and holds at a waypoint on
// the beach.
#include "ai/ground/paths/ShoreTest.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include <cstdint>

namespace AI
{
class CShipAI : public CVehicleAI
{
public:
    CShipAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0)
        : CVehicleAI(gid, owner, typeCode)
    {
    }

    // The vehicle AI's, then the naval steering.
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    // The vehicle AI's step, then the landing apron.
    void control(float timeStep) override;
    // A ship takes no road column.
    void setColumnMode() override {}
    bool avoidsWater() const override { return false; }
    // The vehicles' search, then, when it has just searched and found
    // nothing, the shore; the side is the shore's.
    uint8_t avoidObstacles(const double position[3], const double heading[3], double lookAhead, bool filter,
                           SAvoidance& out) override;
    // Ships and submarines only.
    bool isObstacleType(const SimulationSystem::CPhysicsBody* object) const override;
    // The water route round land; straight without a landscape.
    void buildPath(MissionManagerSpace::CPathAgent& agent, const MissionManagerSpace::TPathPoint& start,
                   const MissionManagerSpace::TPathPoint& end) override;
    const char* getRuntimeClassName() const override { return "class AI::CShipAI"; }

    float getShoreTurnSign() const { return m_Shore.getTurnSign(); }

private:
    // The mission's landscape, or null between missions.
    const MissionManagerSpace::DBLandscape* getLandscape() const;

    CShoreTest m_Shore;
    // The waypoint the apron last saw, and whether the ship has been under
    // way since it was set.
    TVec3 m_ApronWaypoint;
    bool m_bUnderway = false;
};
} // namespace AI
