#pragma once
// The free-look first-person view: the eye at the player's eye body, the
// look turned freely against the person by the three head axes, the field
// of view straight from the zoom axis; the crash pull-out as the cockpit
// view's, with a margin base of 1 m.
#include "cameras/TargetCamera.h"
#include "cameras/ParamHandOver.h"
#include "cameras/CameraCockpit.h"

#include <cstdint>

namespace SimulationSystem
{
class CCameraHeadFree : public CFirstPersonCamera
{
public:
    struct SParams
    {
        float fov = 1.2217305f; // 70 degrees
        double look[16] = {};   // relative to the person: rows forward, up, side
        float headCommand20000 = 0;
        float headCommand20002 = 0;
        float tilt[3] = {0, 0, 0};
    };

    explicit CCameraHeadFree(CCameraManager* manager);
    // Reads the file ("LuaScripts/Cameras/CameraHeadFree.cfg" when empty).
    void loadConfig(const char* path) override;
    void update(float dt) override;
    const SViewState& getRenderView(const IRenderTable& table) override;
    void setTarget(CPhysicsBody* target) override;

    double getPitch() const { return m_fPitch; }
    double getYaw() const { return m_fYaw; }
    double getRoll() const { return m_fRoll; }
    const SParams& getPublished() const { return m_params.published(); }
    const CPullOut& getPullOut() const { return m_PullOut; }
    int32_t getParentId() const { return m_nParentId; }

private:
    void fillView(SViewState& out, const double transform[16], const double parent[16], const SParams& params);

    TParamHandOver<SParams> m_params;
    SParams m_renderParams;
    CPhysicsBody* m_pTargetParent = nullptr; // not owned
    SHeadLookKeys m_headLook;
    double m_fPitch = 0, m_fYaw = 0, m_fRoll = 0;
    float m_fZoomFov = 1.2217305f;
    double m_fPitchInput = 0, m_fYawInput = 0, m_fRollInput = 0;
    int32_t m_nParentId = -1;
    CPullOut m_PullOut;
};
} // namespace SimulationSystem
