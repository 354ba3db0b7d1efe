#pragma once
// The free-flying spectator camera: the rotate axes turn it, the
// translation axes fly it at a speed that grows with its height above the
// ground, the zoom axis zooms; every motion is smoothed, a slow mode scales
// rotation and translation down, it stays inside the map's limits and above
// the ground, and it can be given a body to look at. The fixed camera stands
// at the view handed to it and only shakes; the death camera starts there
// and slowly backs away and rises.
//
// The family hands its state to the render step in three rotating view
// states under its own lock; the render step interpolates between the last
// two, so the 50-per-second steps look smooth at any frame rate.
#include "cameras/BaseCamera.h"
#include "cameras/ViewMath.h"

#include <cstdint>
#include <mutex>

namespace SimulationSystem
{
class CCameraFree : public CBaseCamera
{
public:
    // A published state: the view and its shake angles.
    struct SPublishedState
    {
        SViewState view;
        float shakeAngles[3] = {};
    };

    explicit CCameraFree(CCameraManager* manager, int32_t cameraType = 6);

    // Reads the file (default "LuaScripts/Cameras/CameraFree.cfg").
    void loadConfig(const char* path) override;
    void setViewState(const SViewState& view) override;
    void update(float dt) override;
    const SViewState& getRenderView(const IRenderTable& table) override;
    const SViewState& getViewState() const override;
    void setSecondTarget(CPhysicsBody* target) override;
    CPhysicsBody* getSecondTarget() const override { return m_pLookTarget; }
    void activate() override;
    void resetView() override;
    bool isControllable() const override { return true; }
    const double* getSearchOrigin() const override { return m_position; }

    void setSlowMode(bool on) { m_bSlowMode = on ? 1 : 0; }
    bool isSlowMode() const { return m_bSlowMode != 0; }
    const double* getPosition() const { return m_position; }
    const double* getWantedPosition() const { return m_wantedPosition; }
    double getPitch() const { return m_dPitch; }
    double getYaw() const { return m_dYaw; }
    double getTargetPitch() const { return m_dTargetPitch; }
    double getTargetYaw() const { return m_dTargetYaw; }
    // Copies of the states under the lock.
    SPublishedState getNewestState() const;
    SPublishedState getPreviousState() const;
    uint32_t getHandOverMs() const;

protected:
    // The work state becomes the newest one; a hand-over more than 40 ms
    // after the last starts the interpolation anew.
    void handOver();
    // The state's position lifted out of the ground, its angles, field of
    // view and orientation taken over, and the three states set to it.
    void takeViewState(SViewState state);

    mutable std::mutex m_lock;
    SPublishedState m_states[3];
    SPublishedState* m_pNewest = &m_states[0];
    SPublishedState* m_pPrevious = &m_states[1];
    SPublishedState* m_pWork = &m_states[2];
    uint32_t m_nHandOverMs = 0;
    uint32_t m_nRenderHandOverMs = 0;
    SPublishedState m_renderNewest;
    SPublishedState m_renderPrevious;
    CPhysicsBody* m_pLookTarget = nullptr; // not owned
    int32_t m_nLookTargetId = -1;
    double m_dClipDistance = 3000;
    float m_axes[3][4] = {}; // forward, up, side
    double m_dAngularVelocity = 1.5;
    double m_dLinearVelocity = 100;
    double m_dZoomVelocity = 0.5; // read, no effect
    double m_dRotateInert = 0.05;
    double m_dFovInert = 0.05;
    double m_dTransInert = 0.05;
    double m_dRotateSlow = 0.5;
    double m_dTransSlow = 0.1;
    double m_dTargetPitch = 0;
    double m_dTargetYaw = 0;
    float m_fTargetFov = 1.0471976f;
    double m_wantedPosition[4] = {};
    double m_dPitch = 0;
    double m_dYaw = 0;
    double m_dDefaultPitch = 0;
    double m_dDefaultYaw = 0;
    uint8_t m_bSlowMode = 0;
    double m_position[4] = {};
    double m_defaultPosition[4] = {0, 400, 0, 0};
};

class CCameraFixed : public CCameraFree
{
public:
    explicit CCameraFixed(CCameraManager* manager, int32_t cameraType = 7) : CCameraFree(manager, cameraType) {}
    // Only the shake moves the view handed over.
    void update(float dt) override;
    bool isControllable() const override { return false; }
};

class CCameraDeath : public CCameraFixed
{
public:
    explicit CCameraDeath(CCameraManager* manager) : CCameraFixed(manager, 9) {}
    void setViewState(const SViewState& view) override;
    // Backs away along the view and rises, 2 m/s in all.
    void update(float dt) override;
    void setSecondTarget(CPhysicsBody*) override {}
    CPhysicsBody* getSecondTarget() const override { return nullptr; }
    const double* getRetreatDirection() const { return m_retreatDirection; }

private:
    double m_retreatDirection[3] = {};
};
} // namespace SimulationSystem
