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

class CFirstPersonCamera : public CTargetCamera
{
public:
    using CTargetCamera::CTargetCamera;
    void resetView() override { m_fFov = m_fDefaultFov; }
    bool isFirstPersonView() const override { return true; }
};
} // namespace SimulationSystem
