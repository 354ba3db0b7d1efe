#pragma once
// Cluster munitions: the dispenser bomb, which near a live target after
// its fuse has armed scatters its submunitions as batched bullets instead of
// exploding (its container opens progressively after release, widening the
// pattern), and the pusher that stays on the pylon beside it.
#include "ballistics/Ballistics.h"

#include <cstdint>
#include <string>

namespace SimulationSystem
{
class CClusterBallistics : public CBallistics
{
public:

    CClusterBallistics(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    // The ballistic keys, then "SpreadArg", "SpreadArgDetach" (0..1),
    // "SpreadTime", "SpreadRadius", "DamageTriggerRadius",
    // "ClusterItemQuantity", "ClusterItemConfig", "HitGroundClusterEffect",
    // "HitWaterClusterEffect".
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    // The path of the last step, the pattern and the trigger radius.
    float getRadius(bool hitImage) const override;
    int32_t getItemCount() const override { return m_iItemQuantity; }
    void setPresetSpread(float value) override { m_fPresetSpread = value; }
    // Near a live target once armed: the scatter (once); otherwise the
    // ground or water effect.
    bool explode(int32_t kind, const SContactPoint& hit) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CClusterBallistics"; }

    // 0 on the carrier; from release 1 − (1 − t / spread time)², 1 at full.
    float getSpreadFraction() const;
    // The spread argument's value now.
    float getSpreadValue() const;
    // Whether a live body lies within the trigger distance of the point.
    bool isTargetNear(const double point[3]) const;
    float getSpreadTimer() const { return m_fSpreadTimer; }
    float getSpreadRadius() const { return m_fSpreadRadius; }

protected:
    bool hasStabiliserStep() const override { return false; }

private:
    void scatter();

    int32_t m_iSpreadArg = 200;
    float m_fDetachSpread = 0.1f;
    float m_fSpreadTime = 5;
    float m_fSpreadRadius = 5;
    float m_fDamageTriggerRadius = 10;
    int32_t m_iItemQuantity = 6;
    float m_fSpreadTimer = 0;
    float m_fPresetSpread = 0;
    std::string m_sItemConfig;
    std::string m_sGroundEffect;
    std::string m_sWaterEffect;
};

// A carrier-side companion of a cluster bomb: it stays on the pylon and
// goes as soon as it has no carrier.
class CClusterBombPusher : public CAttachedObject
{
public:
    CClusterBombPusher(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    void update(float timeStep) override;
    int32_t getItemCount() const override { return 0; }
    // Never leaves the carrier; answers true.
    bool detachFromCarrier() override { return true; }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CClusterBombPusher"; }
};
} // namespace SimulationSystem
