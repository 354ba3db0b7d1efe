#pragma once
// Scenery that keeps the distance alive: a static object that, every tenth
// tick, may create for each of its emitters an explosion object at a random
// point ahead of the viewer, on land or on water, optionally only over one
// kind of forest. Replicas spawn their own.
#include "world/StaticBody.h"

#include <string>
#include <vector>

namespace SimulationSystem
{
class CStaticExplosions : public CStaticBody
{
public:
    // Ticks between two spawn passes.
    static constexpr int32_t kSpawnInterval = 10;

    struct SEmitter
    {
        float probability = 1.0f;
        float rangeMin = 0.0f;
        float rangeMax = 1000.0f;
        float alt = 0.0f;
        std::string object;
        std::string waterObject;
    };

    CStaticExplosions(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void update(float dt) override;
    void networkUpdate(float dt, float delay) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CStaticExplosions"; }

    void spawnExplosions();
    int8_t getRenderId() const { return m_iRenderId; }
    const std::vector<SEmitter>& getEmitters() const { return m_vEmitters; }

private:
    int8_t m_iRenderId = 0; // negative: any ground
    std::vector<SEmitter> m_vEmitters;
};

// The sky's cloud layer drifting with the wind at the cloud height: the
// sky database's offset is the drift times the mission's time.
class CCloudSky : public CPhysicsBody
{
public:
    CCloudSky(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void update(float dt) override;
    void interpolateNetState(SBodyRenderRecord& record) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CCloudSky"; }

    void updateOffset();
    const float* getDrift() const { return m_Drift; }
    const double* getOffset() const { return m_Offset; }

private:
    float m_Drift[3] = {0, 0, 0}; // m/s
    double m_Offset[3] = {0, 0, 0};
};
} // namespace SimulationSystem
