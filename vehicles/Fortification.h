#pragma once
// A fortification or emplacement (GOT_STATIC_VEHICLE, hit material
// MT_BUILDING): it keeps the mission's place and turn, feels no contacts,
// smokes over all its smoke arguments while damaged and lets the smoke
// fade after death instead of burning.
#include "vehicles/StaticVehicle.h"

namespace SimulationSystem
{
class CFortification : public CLandObject
{
public:
    CFortification(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CFortification"; }

    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    // The land state, once after a change.
    void sendMotionState(SBodyRenderRecord& record) override;
    // The record takes the kinematic position, turn, mass and velocity.
    void interpolateNetState(SBodyRenderRecord& record) override;
    bool onContact(SContactPoint& contact) override
    {
        (void)contact;
        return false;
    }
    void applyImpactDamage(float force, const SContactPoint* contact) override
    {
        (void)force;
        (void)contact;
    }
    // Smoke argument base + i shows the smoke while i / count <= intensity.
    void collectDamageArgs(TAnimationVals& list) override;
    void updateFireAndSmoke(float timeStep) override;
    void alignToGround(float timeStep) override { (void)timeStep; }
    void updateContactPoints(double timeStep) override { (void)timeStep; }
    void updateGroundContact(double timeStep) override { (void)timeStep; }
};
} // namespace SimulationSystem
