#pragma once
// The fly-by view: the camera stands still at a spot ahead of the target on
// its path, above it and off to its side, and turns to watch it pass; once
// the target is far enough away a new spot is chosen ahead of it. The
// map-limit view reuses the step and the hand-over but never chooses a
// spot: it watches from the target's position clamped to the map's limits,
// so that a target leaving the map is seen from the map's edge. The padlock
// view is a second fly-by camera with its own file.
#include "cameras/TargetCamera.h"
#include "cameras/ParamHandOver.h"
#include "cameras/ViewMath.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CHeadShake;

class CCameraFlyBy : public CTargetCamera
{
public:
    struct SFlyByParams
    {
        float fieldOfView = 1.0471976f;
        double cameraPosition[3] = {0, 600, 0};
        float lookOffset[3] = {}; // the angular shake scaled by the fade-in
        float shakeAngles[3] = {};
    };

    explicit CCameraFlyBy(CCameraManager* manager, int32_t cameraType = 4);
    ~CCameraFlyBy() override;

    // Reads the file (default "LuaScripts/Cameras/CameraFlyBy.cfg").
    void loadConfig(const char* path) override;
    // The spot of the view handed over (lifted out of the ground), without
    // a new placement: a fly-by from another view starts where it was.
    void setViewState(const SViewState& view) override;
    void update(float dt) override;
    const SViewState& getRenderView(const IRenderTable& table) override;
    void setTarget(CPhysicsBody* target) override;
    void activate() override;
    void resetView() override;
    // Chooses the spot ahead of the target.
    virtual void placeCamera(const double transform[16], float speed);
    // The view from the block's spot toward the target.
    virtual void computeView(SViewState& view, const double transform[16], const SFlyByParams& params);

    // The distance of a new spot for the target's speed: 15 m up to
    // "DefaultFromTarget".
    float getPlacementDistance(float speed) const;
    const TVec3& getCameraPosition() const { return m_cameraPosition; }
    bool isPlacementNeeded() const { return m_bPlacementNeeded != 0; }
    float getFadeIn() const { return m_fFadeIn; }
    const SFlyByParams& getPublishedParams() const { return m_params.published(); }

protected:
    // The view record toward aim from eye, with the block's field of view
    // and shake.
    void fillView(SViewState& view, const TVec3& eye, const double transform[16], const SFlyByParams& params);

    std::unique_ptr<CHeadShake> m_pAngularShake;
    float m_fFadeIn = 0;
    uint8_t m_bPlacementNeeded = 1;
    TParamHandOver<SFlyByParams> m_params;
    SFlyByParams m_renderParams;
    double m_dZoomVelocity = 0.2;      // read, no effect
    float m_fDefaultFromTarget = 400;
    float m_fDefaultFromTargetRatio = 40;
    float m_fPositionRecalcMultiplyer = 2;
    TVec3 m_cameraPosition;
};

class CCameraMapLimit : public CCameraFlyBy
{
public:
    explicit CCameraMapLimit(CCameraManager* manager);

    void update(float dt) override;
    // As the fly-by's, then the drift starts again from the target's
    // velocity.
    void activate() override;
    void placeCamera(const double transform[16], float speed) override;
    void computeView(SViewState& view, const double transform[16], const SFlyByParams& params) override;

    const TVec3& getDrift() const { return m_drift; }

private:
    TVec3 m_drift;
    double m_dResetTimeMs = 0;
    float m_driftVelocity[3] = {};
};
} // namespace SimulationSystem
