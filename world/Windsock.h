#pragma once
// A windsock (type 18): a static object whose cloth follows the wind at its
// pod height. It replicates only the static body's state; every peer
// animates its own cloth.
#include "world/Cloth.h"
#include "world/OwnArgs.h"
#include "world/StaticBody.h"

#include <array>

namespace SimulationSystem
{
// Image attributes of cloth objects: "IA_NOCLIP" | "IA_NOMINZ".
constexpr uint16_t CLOTH_IMAGE_ATTRIBUTES = 9;

class CWindsock : public TOwnArgsBody<CStaticBody, CWindsock>
{
public:
    CWindsock(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void update(float dt) override;
    void networkUpdate(float timeStep, float delay) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CWindsock"; }

    const SClothState& getCloth() const { return m_Cloth; }
    // One cloth step at the pod height above the object.
    void stepCloth(float dt);

private:
    friend class TOwnArgsBody<CStaticBody, CWindsock>;
    std::array<SAnimationVal, 4> ownArgs() const;

    SClothState m_Cloth{SClothState::WINDSOCK};
};
} // namespace SimulationSystem
