#pragma once
// The external fixed view: the camera hangs at a rest offset behind and
// above one target body, in the target's own frame, and follows it with lag
// so that the target turns and moves inside the picture. The simulation
// step and the render step each advance a follow state of their own (the
// render one at the real frame rate from the render copy of the target);
// the field of view and the shake angles travel between them in a block.
// The sight camera is the same view with its own file and a field of view
// that the zoom axis does not move.
#include "cameras/TargetCamera.h"
#include "cameras/ParamHandOver.h"
#include "cameras/ViewMath.h"

#include <cstdint>

namespace SimulationSystem
{
class CCameraExtFixed : public CTargetCamera
{
public:
    struct SViewParams
    {
        float fieldOfView = 1.0471976f;
        double distance = 20.0; // carried, not read
        double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // carried, not read
        float shakeAngles[3] = {};
    };
    struct SFollowState
    {
        TQuat orientation{0, 0, 0, 1};
        TQuat previousOrientation{0, 0, 0, 1};
        TVec3 previousCameraPosition;
        TVec3 offsetVelocity; // render side only
        TVec3 cameraPosition;
        TVec3 offset; // in the target's smoothed frame
    };

    CCameraExtFixed(CCameraManager* manager, int32_t cameraType = 3);

    // Reads the file (default "LuaScripts/Cameras/CameraExtFixed.cfg").
    void loadConfig(const char* path) override;
    void update(float dt) override;
    const SViewState& getRenderView(const IRenderTable& table) override;
    void setTarget(CPhysicsBody* target) override;
    void activate() override { CBaseCamera::activate(); }
    void resetView() override { m_fFov = m_fDefaultFov; }
    // The zoom axis sets the field of view.
    virtual void handleInput();

    const SFollowState& getSimFollow() const { return m_simFollow; }
    const SFollowState& getRenderFollow() const { return m_renderFollow; }
    const TVec3& getRestOffset() const { return m_restOffset; }
    const TVec3& getViewAngles() const { return m_viewAngles; }
    double getRetention() const { return k; }

protected:
    // One step of a follow state toward the target transform; d keeps the
    // orientation and the rest pull, e the offset against the previous
    // camera position (per axis). The render side integrates an offset
    // velocity instead of pulling the offset straight.
    template <class TOffsetStep>
    void advanceFollow(SFollowState& follow, const double transform[16], double keep, TOffsetStep&& offsetStep);
    void advanceSimFollow(const double transform[16]);
    void advanceRenderFollow(const double transform[16], double d, const TVec3& e);
    void fillView(SViewState& view, const SViewParams& params, const SFollowState& follow);

    TParamHandOver<SViewParams> m_params;
    SViewParams m_renderParams;
    uint32_t m_nRenderTimeMs = 0;
    SFollowState m_renderFollow;
    SFollowState m_simFollow;
    TVec3 m_restOffset{-25, 10, 0};
    double k = 0.98;
    double kx = 0.75;
    double ky = 0.8;
    double kz = 0.8;
    TVec3 m_viewAngles{0, 0, -0.2617993877991494}; // ax0, ay0, az0 in radians
};

class CCameraSight : public CCameraExtFixed
{
public:
    explicit CCameraSight(CCameraManager* manager);
    // The sight's field of view stays at "DefaultFOVGrad".
    void handleInput() override {}
};
} // namespace SimulationSystem
