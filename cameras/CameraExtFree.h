#pragma once
// The orbit view around one target body: the eye sits on a sphere around an
// orbit centre in the target's frame (its centre of mass, or a point of
// interest picked on it) and looks at it. The rotate axes turn the orbit,
// the forward/back axis moves in and out, the zoom axis zooms, all
// smoothed; a second pair of axes turns the view in place, and the
// point-of-interest mode aims at a part of the target and re-centres the
// orbit there. The eye lifts itself out of the ground and keeps looking at
// the centre, and it shakes with the target's speed.
#include "cameras/TargetCamera.h"
#include "cameras/ParamHandOver.h"
#include "cameras/ViewMath.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CHeadShake;

class CCameraExtFree : public CTargetCamera
{
public:
    struct SOrbitParams
    {
        float positionalShake[3] = {};
        float angularShake[2] = {}; // yaw part, pitch part
        float fieldOfView = 1.0471976f;
        double distance = 25.0;
        double pitch = 0;
        double yaw = 0;
        float shakeAngles[3] = {};
        // What the render side needs besides: the orbit centre in the
        // target's frame, the in-place turn and the point-of-interest turn
        // while that mode is on.
        double centre[3] = {};
        double lookPitch = 0;
        double lookYaw = 0;
        double poiPitch = 0;
        double poiYaw = 0;
        uint8_t poiMode = 0;
    };

    explicit CCameraExtFree(CCameraManager* manager);
    ~CCameraExtFree() override;

    // Reads the file (default "LuaScripts/Cameras/CameraExtFree.cfg").
    void loadConfig(const char* path) override;
    void update(float dt) override;
    const SViewState& getRenderView(const IRenderTable& table) override;
    // The orbit view of the target's present transform and the published
    // block.
    const SViewState& getViewState() const override;
    void setTarget(CPhysicsBody* target) override;
    void activate() override;
    void resetView() override;
    void setFov(float fov) override { m_fTargetFov = fov; }
    int32_t getBoundObjectId() const override { return m_pTarget ? m_nTargetId : -1; }

    // The switcher's commands: the in-place turn back to 0, the
    // point-of-interest mode held, and the orbit back on the target.
    void resetLookTurn();
    void setPoiMode(bool on);
    void resetPoi();

    double getPitch() const { return m_dPitch; }
    double getYaw() const { return m_dYaw; }
    double getTargetPitch() const { return m_dTargetPitch; }
    double getTargetYaw() const { return m_dTargetYaw; }
    double getDistance() const { return m_dDistance; }
    bool isGroundLimited() const { return m_bGroundLimited != 0; }
    bool isPoiFound() const { return m_bPoiFound != 0; }
    const TVec3& getPoi() const { return m_poi; }
    const TVec3& getPoiLocal() const { return m_poiLocal; }
    const CHeadShake* getAngularShake() const { return m_pAngularShake.get(); }
    const CHeadShake* getPositionShake() const { return m_pPositionShake.get(); }
    // For tests and the switcher: the angles as they stand.
    void setAngles(double pitch, double yaw, double targetPitch, double targetYaw);

private:
    // The orbit view of transform T and block P into view; the ground flag
    // is written when given.
    void fillOrbitView(SViewState& view, const double transform[16], const SOrbitParams& params,
                       uint8_t* groundLimited) const;
    void searchPoi();
    void setShakeLevel(float level);
    TVec3 toTargetFrame(const TVec3& point) const;

    float m_fTargetRadius = 0;
    float m_centreOfMass[3] = {};
    TParamHandOver<SOrbitParams> m_params;
    SOrbitParams m_renderParams;
    std::unique_ptr<CHeadShake> m_pAngularShake;
    std::unique_ptr<CHeadShake> m_pPositionShake;
    double m_dAngularVelocity = 1.5;
    double m_dLinearVelocity = 25;
    double m_dZoomVelocity = 0.75; // read, no effect
    double m_dDefaultDistance = 25;
    double m_dDefaultPitch = 0;
    double m_dDefaultYaw = 0;
    double m_dMaxDistance = 100;
    double m_dMinDistance = 7; // read; the lower limit is the radius + 3 m
    double m_dRotateInert = 0.05;
    double m_dFovInert = 0.05;
    double m_dPitch = 0;
    double m_dYaw = 0;
    double m_dDistance = 25;
    double m_dTargetPitch = 0;
    double m_dTargetYaw = 0;
    float m_fTargetFov = 1.0471976f;
    double m_dLookPitch = 0;
    double m_dLookYaw = 0;
    double m_dPoiPitch = 0;
    double m_dPoiYaw = 0;
    double m_dPoiPitchTotal = 0;
    double m_dPoiYawTotal = 0;
    uint8_t m_bPoiMode = 0;
    uint8_t m_bPoiFound = 0;
    uint8_t m_bGroundLimited = 0;
    TVec3 m_poi;
    TVec3 m_poiLocal;
};
} // namespace SimulationSystem
