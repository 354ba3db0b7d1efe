#pragma once
// The chase view: two bodies in one picture. The eye sits a fixed distance
// behind the followed body on the line toward the chased body, a little
// above it, and looks along that line, leading the chased body in the
// direction it crosses the view. It shakes with the followed body's speed.
#include "cameras/TargetCamera.h"
#include "cameras/CameraHost.h"
#include "cameras/ParamHandOver.h"
#include "cameras/ViewMath.h"

#include "platform/core/LimitedInt.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CHeadShake;

class CCameraExtChase : public CTargetCamera, public IChaseCamera
{
public:
    struct SChaseParams
    {
        float angularShake[3] = {};
        float positionalShake[3] = {};
        float fieldOfView = 1.0471976f;
        float chasedVelocity[3] = {};
        float shakeAngles[3] = {};
    };
    // The smoothed lead angles of one side, degrees.
    struct SChaseLead
    {
        float leadYaw = 0;
        float leadPitch = 0;
        uint8_t restart = 0; // the next fill takes the lead unsmoothed
    };

    explicit CCameraExtChase(CCameraManager* manager);
    ~CCameraExtChase() override;

    // Reads the file (default "LuaScripts/Cameras/CameraExtChase.cfg").
    void loadConfig(const char* path) override;
    void update(float dt) override;
    const SViewState& getRenderView(const IRenderTable& table) override;
    void setTarget(CPhysicsBody* target) override;
    void setSecondTarget(CPhysicsBody* target) override;
    CPhysicsBody* getSecondTarget() const override { return m_pSecondTarget; }
    void activate() override { CBaseCamera::activate(); }
    void resetView() override { m_fFov = m_fDefaultFov; }
    bool needsSecondTarget() const override { return true; }
    // Both sides' leads start from their next value, and the chased
    // velocity of the work block is zeroed.
    void restartSmoothing();
    void restartFollow() override { restartSmoothing(); }

    // The switcher's search radius, whole metres.
    int32_t getMaxDistance() const { return core::limitedInt<int32_t>(m_dMaxDistance); }
    double getDistanceToTarget() const { return m_dDistanceToTarget; }
    double getDeviation() const { return m_dDeviation; }
    const SChaseLead& getSimLead() const { return m_simLead; }
    const SChaseLead& getRenderLead() const { return m_renderLead; }

private:
    void fillChaseView(SViewState& view, const double followed[16], const double chased[16],
                       const SChaseParams& params, SChaseLead& lead);
    void setShakeLevel(float level);

    std::unique_ptr<CHeadShake> m_pAngularShake;
    std::unique_ptr<CHeadShake> m_pPositionShake;
    TParamHandOver<SChaseParams> m_params;
    SChaseParams m_renderParams;
    CPhysicsBody* m_pSecondTarget = nullptr; // chased, not owned
    double m_dZoomVelocity = 0.2;            // read, no effect
    double m_dDistanceToTarget = 20;
    double m_dDeviation = 4;
    double m_dMaxDistance = 3000;
    int32_t m_nSecondTargetId = -1;
    SChaseLead m_renderLead;
    SChaseLead m_simLead;
};
} // namespace SimulationSystem
