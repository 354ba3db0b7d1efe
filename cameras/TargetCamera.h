#pragma once
// The cameras that follow a target body: the body is kept here, and the
// player controls the view, which needs its target. The first-person ones
// look out of it, and the player's reset brings back the default field of
// view.
#include "cameras/BaseCamera.h"

namespace SimulationSystem
{
class CTargetCamera : public CBaseCamera
{
public:
    using CBaseCamera::CBaseCamera;
    CPhysicsBody* getTarget() const override { return m_pTarget; }
    bool isControllable() const override { return true; }
    bool needsTarget() const override { return true; }

protected:
    CPhysicsBody* m_pTarget = nullptr; // not owned
};

// The keys of a view that the head turns.
struct SHeadLookKeys
{
    double angularVelocity = 1.5;
    double zoomVelocity = 0.5;
    double rotateInert = 0.05;
    double fovInert = 0.05;
};

class CFirstPersonCamera : public CTargetCamera
{
public:
    // Starts from the first-person start view.
    CFirstPersonCamera(CCameraManager* manager, int32_t cameraType);
    void resetView() override { m_fFov = m_fDefaultFov; }
    bool isFirstPersonView() const override { return true; }

protected:
    // The field of view ("DefaultFOVGrad" 70, "MaximumFOVGrad" 120,
    // "MinimumFOVGrad" 20) and the head look's keys ("RotateInert" and
    // "FOVInert" with that default, "ZoomVelocity" 0.5, "AngularVelocity"
    // 1.5) of the file: the path, or fallback when it is empty.
    void readHeadLookKeys(const char* path, const char* fallback, float inertDefault, SHeadLookKeys& keys);
};
} // namespace SimulationSystem
