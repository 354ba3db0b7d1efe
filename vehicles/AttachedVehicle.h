#pragma once
// A land object that another body carries, or that stands where the
// mission put it without following the ground: a ground vehicle
// (GOT_VEHICLE) that keeps its place, smokes while damaged and burns down
// after death, and is never removed by its own timer.
//
// Not here yet: its contact response and impact damage.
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

    float getImpulseToDestroy() const { return m_fImpulseToDestroy; }
    float getImpulseMinimumLevel() const { return m_fImpulseMinimumLevel; }
    int32_t getOwnSmokeArg() const { return m_iOwnSmokeArg; }

private:
    int32_t m_iOwnSmokeArg = 0;
    float m_fImpulseToDestroy = 25000;
    float m_fImpulseMinimumLevel = 15000;
};
} // namespace SimulationSystem
