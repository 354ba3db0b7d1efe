#pragma once
// The base of every view camera: the owning manager, the view the simulation
// thread computes and the one the render side reads, the camera type, the
// field-of-view limits, the zoom state of the zoom buttons, the explosion
// tilt and the manager's axis values. The manager and the switchers drive
// every camera through the virtual operations below, in this order.
#include "base/CommonRecord.h"
#include "simulation/ViewState.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

class CFGREADER;

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CCameraManager;
class CHeadShake;
class CPhysicsBody;

// The render copy of the objects' world matrices that the simulation thread
// refreshes every step.
class IRenderTable
{
public:
    virtual ~IRenderTable() = default;
    // The world matrix (4 x 4 doubles, row by row) of the object, or null.
    virtual const double* findWorldMatrix(int32_t objectId) const = 0;
};

class CBaseCamera
{
public:
    CBaseCamera(CCameraManager* manager, int32_t cameraType);
    virtual ~CBaseCamera();
    CBaseCamera(const CBaseCamera&) = delete;
    CBaseCamera& operator=(const CBaseCamera&) = delete;

    // Sets the view's field of view from the zoom state.
    virtual void applyZoom(SViewState& view);
    // The base part of a camera configuration: the explosion tilt and the
    // stereo hints. A null or empty path does nothing.
    virtual void loadConfig(const char* path);
    // Copies the state into the simulation and render views.
    virtual void setViewState(const SViewState& view);
    // One simulation tick: the explosion tilt and the zoom smoothing; nothing
    // until the camera is configured.
    virtual void update(float dt);
    // The view for rendering, from the render copy of the world matrices.
    virtual const SViewState& getRenderView(const IRenderTable& table) = 0;
    virtual const SViewState& getViewState() const { return m_viewState; }
    virtual void setInputValues(const std::map<int32_t, double>* values) { m_pInputValues = values; }
    virtual void setTarget(CPhysicsBody* target) { (void)target; }
    virtual void setSecondTarget(CPhysicsBody* target) { (void)target; }
    virtual CPhysicsBody* getTarget() const { return nullptr; }
    virtual CPhysicsBody* getSecondTarget() const { return nullptr; }
    virtual void setLandscape(MissionManagerSpace::DBLandscape* landscape) { m_pLandscape = landscape; }
    // The camera becomes the current one.
    virtual void activate();
    // The player's reset of the view ("CAM_RESET").
    virtual void resetView() = 0;
    virtual void setFov(float fov) { m_fFov = fov; }
    virtual void setMaxFov(float fov) { m_fMaxFov = fov; }
    virtual bool isControllable() const { return false; }
    virtual bool needsTarget() const { return false; }
    virtual bool needsSecondTarget() const { return false; }
    virtual bool isFirstPersonView() const { return false; }
    // Where target searches start when no object is given; null for none.
    virtual const double* getSearchOrigin() const { return nullptr; }
    virtual int32_t getBoundObjectId() const { return -1; }

    int32_t getCameraType() const { return m_nCameraType; }
    // The zoom buttons' state, every tick: a factor below 1 zooms to the
    // blend between the narrowest and widest field of view.
    void setHeadZoom(float factor, float blend);
    // The render eye and the point 100 m along the render view direction.
    void getRenderViewSegment(float eye[3], float end[3]) const;

    // The simulation-thread view record itself, whatever getViewState returns.
    const SViewState& getBaseViewState() const { return m_viewState; }
    const SViewState& getRenderViewState() const { return m_renderView; }
    bool isConfigured() const { return m_bConfigured != 0; }
    bool isActivated() const { return m_bActivated != 0; }
    bool isAbsSnap() const { return m_bAbsSnap != 0; }
    void setAbsSnap(bool snap) { m_bAbsSnap = snap ? 1 : 0; }
    float getFov() const { return m_fFov; }
    float getDefaultFov() const { return m_fDefaultFov; }
    float getMaxFov() const { return m_fMaxFov; }
    float getMinFov() const { return m_fMinFov; }
    float getHeadZoom() const { return m_fHeadZoom; }
    float getZoomBlend() const { return m_fZoomBlend; }
    float getZoomWeight() const { return m_fZoomWeight; }
    float getHeadZoomTarget() const { return m_fHeadZoomTarget; }
    float getZoomBlendTarget() const { return m_fZoomBlendTarget; }
    float getZoomWeightTarget() const { return m_fZoomWeightTarget; }
    const CHeadShake* getExplosionTilt() const { return m_pExplosionTilt.get(); }
    const float* getExplosionTiltOffset() const { return m_explosionTiltOffset; }

protected:
    // Reads "DefaultFOVGrad", "MaximumFOVGrad", "MinimumFOVGrad" (degrees)
    // and "ISABSSNAP" of the reader into the base, then runs loadConfig
    // (the base's own, not an override) and marks the camera configured:
    // what every concrete camera does with its file.
    void readCommonConfig(const char* path);
    // "DefaultFOVGrad", "MaximumFOVGrad", "MinimumFOVGrad" (degrees, with
    // the camera's defaults) and "ISABSSNAP" of the reader into the base.
    void readFovKeys(const CFGREADER& reader, float defaultDegrees, float maxDegrees, float minDegrees);
    // A camera's defaults of the field-of-view keys (degrees).
    struct SFovDefaults
    {
        float defaultDegrees, maxDegrees, minDegrees;
    };
    // What a camera seen from outside its target (chase, orbit, fly-by,
    // free, fixed) does with its file (`path`, or `fallback` when empty):
    // the base's keys, the field of view with the camera's defaults, the
    // camera's own keys (`readOwnKeys` with the file's reader), then the
    // reset view and the configured mark.
    void readOwnConfig(const char* path, const char* fallback, SFovDefaults fov,
                       const std::function<void(const CFGREADER&)>& readOwnKeys);
    // The render side's view of a camera that follows one body: the
    // parameters published since the last take, the view filled from the
    // body's world matrix (`fill` with it) when the table has it, marked
    // with the body's id.
    template <class HandOver, class Params, class Fill>
    const SViewState& renderBodyView(const IRenderTable& table, HandOver& params, Params& renderParams, int32_t bodyId,
                                     Fill&& fill)
    {
        params.take(renderParams);
        if (const double* transform = table.findWorldMatrix(bodyId))
            fill(transform);
        m_renderView.value = bodyId;
        return m_renderView;
    }
    // The same for a camera that views one body by another: filled (`fill`
    // with both world matrices) only when the table has the two.
    template <class HandOver, class Params, class Fill>
    const SViewState& renderTwoBodyView(const IRenderTable& table, HandOver& params, Params& renderParams,
                                        int32_t bodyId, int32_t otherId, Fill&& fill)
    {
        return renderBodyView(table, params, renderParams, bodyId, [&](const double* transform) {
            if (const double* other = table.findWorldMatrix(otherId))
                fill(transform, other);
        });
    }
    // A shake generator from the reader's block of that name, or null
    // without the block.
    std::unique_ptr<CHeadShake> createShake(const CFGREADER& reader, const char* block) const;
    // The manager's shake step time (0 without a manager).
    float getShakeStep() const;
    // The manager's value of an input axis (0 when it has none).
    double inputAxis(int32_t axis) const;
    // The field of view the zoom axis asks for, between the camera's least
    // and greatest.
    float zoomedFov() const;
    // Advances each of the camera's shake generators that is there by the
    // shake step.
    void advanceShakes(std::initializer_list<CHeadShake*> shakes) const;

    float m_fHeadZoom = 1.0f;
    float m_fHeadZoomTarget = 1.0f;
    float m_fZoomBlend = 0;
    float m_fZoomBlendTarget = 0;
    float m_fZoomWeight = 0;
    float m_fZoomWeightTarget = 0;
    CCameraManager* m_pManager; // owner, not owned
    CCommonRecord<float> m_vrZoomSpeed{"camera\\vr_zoom_speed", 0.3f};
    const std::map<int32_t, double>* m_pInputValues = nullptr; // the manager's, not owned
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;   // not owned
    SViewState m_viewState;
    int32_t m_nCameraType;
    SViewState m_renderView;
    mutable SViewState m_auxView; // filled by the cameras' getViewState
    float m_fDefaultFov = 0;
    float m_fMaxFov = 0;
    float m_fMinFov = 0;
    float m_fFov = 1.0471976f;
    uint8_t m_bConfigured = 0;
    uint8_t m_bPublished = 0;
    uint8_t m_bActivated = 0;
    uint8_t m_bAbsSnap = 0;
    int32_t m_nTargetId = -1;
    std::unique_ptr<CHeadShake> m_pExplosionTilt; // only with an "explosiontilt" block
    float m_explosionTiltOffset[3] = {};
};

// Whether the input library reports a head-mounted display, and its field
// of view (radians) when it does.
bool hasHeadMountedDisplay();
float getHeadMountedDisplayFov();
} // namespace SimulationSystem
