#pragma once
// A land object that another body carries, or that stands where the
// mission put it without following the ground: a ground vehicle
// (GOT_VEHICLE) that keeps its place (no ground contact, contact points or
// alignment), smokes while damaged and burns down after death, is never
// removed by its own timer, and takes impact damage from what runs into it.
#include "vehicles/LandObject.h"

namespace SimulationSystem
{
class CAttachedVehicle : public CLandObject
{
public:
    // As the object factory builds it.
    CAttachedVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAttachedVehicle"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // Alive: the smoke follows the damage from "SmokeStartHealth" down;
    // dead: the fire fades over "FireEffectTime".
    void updateFireAndSmoke(float timeStep) override;
    // Never removed by itself: the timer stays where it is.
    float updateRemovalTimer(float timeStep) override
    {
        (void)timeStep;
        return m_fRemovalTimer;
    }
    // It does not follow the ground.
    void alignToGround(float timeStep) override { (void)timeStep; }
    void updateContactPoints(double timeStep) override { (void)timeStep; }
    void updateGroundContact(double timeStep) override { (void)timeStep; }
    // Its own smoke argument, and the fire while it may burn and has not sunk.
    void collectDamageArgs(TAnimationVals& list) override;

    // The impulse of an approaching contact as the force of one 0.02 s
    // tick: -50 x J along the normal, J = -1.1 v / (1 / m other + 1 / m own)
    // with v the approach speed along the normal (a separating contact
    // keeps the last one); while vulnerable it is the impact's force.
    bool onContact(SContactPoint& contact) override;
    // Impulse above "ImpulseMinimumLevel" (force x 0.02): health loses
    // impulse / "ImpulseToDestroy", never below 0; nothing while not
    // vulnerable.
    void applyImpactDamage(float force, const SContactPoint* contact) override;
    const float* getContactImpulse() const { return m_ContactImpulse; }

    float getImpulseToDestroy() const { return m_fImpulseToDestroy; }
    float getImpulseMinimumLevel() const { return m_fImpulseMinimumLevel; }
    int32_t getOwnSmokeArg() const { return m_iOwnSmokeArg; }

private:
    int32_t m_iOwnSmokeArg = 0;
    float m_ContactImpulse[3] = {0, 0, 0};
    float m_fImpulseToDestroy = 25000;
    float m_fImpulseMinimumLevel = 15000;
};
} // namespace SimulationSystem
