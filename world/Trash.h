#pragma once
// Two light debris objects that move by a few lines of their own instead of
// the solid-body model: CTrash tumbles down with quadratic air drag and is
// removed after two seconds; CTrashAnimated flies straight on until the
// ground holds it, slides to a halt, plays a model argument and is removed
// after its lifetime. Neither has contacts or a replicated state.
#include "world/AnimatedDebris.h"

#include "objects/PhysicsBody.h"

#include <cstdint>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CTrash : public CPhysicsBody
{
public:
    static constexpr float kLifetime = 2.0f; // s
    static constexpr float kMass = 0.1f;     // kg

    CTrash(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void setPosition(const double position[3]) override;
    void update(float dt) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTrash"; }
    // Velocity (three values and a spare word) plus a value uniform in
    // [-spread, spread] on each axis.
    virtual void launch(const float velocity[4], float spread);

    const double* getTrashPosition() const { return m_Position; }
    const float* getTrashVelocity() const { return m_Velocity; }
    const float* getTrashOrientation() const { return m_Orientation; }
    const float* getSpin() const { return m_Spin; }

private:
    float m_Orientation[4] = {0, 0, 0, 1};
    double m_Position[3] = {0, 0, 0};
    float m_Velocity[3] = {0, 0, 0};
    float m_Spin[3] = {0, 0, 0};
    float m_fMass = kMass;
};

class CTrashAnimated : public CPhysicsBody
{
public:
    // The piece rests this far above the ground (m).
    static constexpr float kGroundLift = 0.5f;

    CTrashAnimated(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void setPosition(const double position[3]) override;
    void setVelocity(const float velocity[4]) override;
    void update(float dt) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTrashAnimated"; }

    const float* getTrashPosition() const { return m_Position; }
    const float* getTrashVelocity() const { return m_Velocity; }
    float getAge() const { return m_fAge; }
    bool isStopped() const { return m_uStopped != 0; }
    int32_t getRangeCount() const { return m_Keys.ranges.count; }
    int32_t getRangeIndex() const { return m_iRangeIndex; }
    float getRangeStart() const { return m_Keys.ranges.start; }
    float getRangeEnd() const { return m_Keys.ranges.end; }
    float getRangeStep() const { return m_Keys.ranges.step; }
    // The argument value at the current age.
    float getArgumentValue() const;

private:
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    SAnimatedDebrisKeys m_Keys;
    int32_t m_iRangeIndex = 0;
    float m_Position[3] = {0, 0, 0};
    float m_Velocity[3] = {0, 0, 0};
    float m_fAge = 0;
    uint8_t m_uStopped = 0;
};
} // namespace SimulationSystem
