#pragma once
// The first-person view from the player's eye: the head body's pose turned
// by the explosion tilt, its field of view following the head's aim at a
// gun sight. When the eye comes within its margin of the ground the view
// pulls out for a few seconds to a point behind and above and looks back at
// the eye. The mouse-control camera views the mouse-control rig the same
// way, the bomb-aim camera the aircraft's bomb sight.
#include "cameras/TargetCamera.h"
#include "cameras/ParamHandOver.h"
#include "cameras/CameraHost.h"

#include <algorithm>
#include <cstdint>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CBombSiteAim;
class IRecordedCamera;

// The surface height at (x, z) as the first-person views ask it; 10 m
// without a landscape.
double cockpitGroundHeight(const MissionManagerSpace::DBLandscape* landscape, double x, double z);
// The eye head's focus commands (20000, far, and 20002, near).
void readFocusCommands(const CPhysicsBody& eye, float& focus, float& focusNear);

// The start of a first-person step's work block: the field of view and the
// explosion tilt, and the focus commands when there is an eye.
template <class Params> void beginFirstPersonStep(Params& work, float fov, const float tilt[3], const CPhysicsBody* eye)
{
    work.fov = fov;
    std::copy(tilt, tilt + 3, work.tilt);
    if (eye)
        readFocusCommands(*eye, work.headCommand20000, work.headCommand20002);
}

// The crash pull-out shared by the first-person views: when it starts, how
// long it runs, and where the eye and its look lie while it runs.
class CPullOut
{
public:
    // One step with the eye's transform and velocity, a margin base (m)
    // and the ground height under the eye; now in seconds of the real timer.
    void step(const double transform[16], const float velocity[3], double marginBase, double ground, double now);
    // The step of the eye body: its world transform and velocity, the
    // ground under it from the landscape, now from the real timer.
    void stepWith(const CPhysicsBody& eye, double marginBase, const MissionManagerSpace::DBLandscape* landscape);
    bool isRunning() const { return m_fStart != 0; }
    double getElapsed() const { return m_fElapsed; }
    double getStart() const { return m_fStart; }
    const float* getDirection() const { return m_Direction; }
    // The view of a running pull-out from the eye at position with the
    // orientation head (16 doubles, rows): eye position and orientation
    // into out, the ground from the landscape (10 m without one).
    void fill(const double position[3], const double head[16], const MissionManagerSpace::DBLandscape* landscape,
              double outPosition[3], double outMatrix[16]) const;
    // The eye into out: at position with the orientation head while no
    // pull-out runs (translationInMatrix also writes position into the
    // matrix's last row), the running pull-out's view otherwise.
    void place(const double position[3], const double head[16], const MissionManagerSpace::DBLandscape* landscape,
               SViewState& out, bool translationInMatrix = false) const;

private:
    float m_Direction[3] = {0, 0, 0};
    double m_fElapsed = 0;
    double m_fStart = 0;
};

// What every first-person view takes from its published parameters.
template <class Params> void setFirstPersonValues(SViewState& out, const Params& params, uint8_t absoluteSnap)
{
    out.fieldOfView = params.fov;
    out.cameraValues[0] = params.headCommand20000;
    out.cameraValues[1] = params.headCommand20002;
    out.absoluteSnap = absoluteSnap;
}

class CCameraCockpit : public CFirstPersonCamera
{
public:
    struct SParams
    {
        float fov = 1.2217305f; // 70 degrees
        float headCommand20000 = 0;
        float headCommand20002 = 0;
        float tilt[3] = {0, 0, 0};
    };

    CCameraCockpit(CCameraManager* manager, int32_t cameraType = 1);
    // Reads the file ("LuaScripts/Cameras/CameraCockpit.cfg" when empty).
    void loadConfig(const char* path) override;
    void update(float dt) override;
    const SViewState& getRenderView(const IRenderTable& table) override;
    // An aiming head is viewed through the robot camera operator.
    void setTarget(CPhysicsBody* target) override;
    void setSecondTarget(CPhysicsBody* target) override;
    CPhysicsBody* getSecondTarget() const override { return m_pSecondTarget; }
    int32_t getBoundObjectId() const override { return m_nTargetId; }

    const CPullOut& getPullOut() const { return m_PullOut; }
    const SParams& getPublished() const { return m_params.published(); }
    double getZoomVelocity() const { return m_fZoomVelocity; }

protected:
    virtual void updateFov();
    void fillView(SViewState& out, const double transform[16], const SParams& params);
    void clampFov();
    double groundAt(double x, double z) const;
    ICameraHost* host() const;

    TParamHandOver<SParams> m_params;
    SParams m_renderParams;
    CPhysicsBody* m_pSecondTarget = nullptr; // not owned
    double m_fZoomVelocity = 0.5;
    double m_fLastZoomInput = 0;
    double m_fPrevZoomInput = 0;
    int32_t m_nSecondTargetId = -1;
    CPullOut m_PullOut;
};

// The view through the mouse-control camera operator.
class CCameraMouseControl : public CCameraCockpit
{
public:
    explicit CCameraMouseControl(CCameraManager* manager) : CCameraCockpit(manager, 16) {}
    const SViewState& getRenderView(const IRenderTable& table) override;
    void setTarget(CPhysicsBody* target) override;
    // Unless the rig shows the aircraft from behind.
    bool isFirstPersonView() const override;

protected:
    void updateFov() override;

private:
    int32_t m_nEyeBodyId = -1;
};

// The view through the aircraft's bomb sight.
class CCameraBombAim : public CCameraCockpit, public IBombAimCamera
{
public:
    explicit CCameraBombAim(CCameraManager* manager) : CCameraCockpit(manager, 12) {}
    void setTarget(CPhysicsBody* target) override;
    void setSecondTarget(CPhysicsBody* target) override { (void)target; }
    void setSightActive(bool on);
    void switchSightAimOff() override { setSightActive(false); }
    // The sight is too near the ground: below 1 m (1.5 m upside down).
    bool mustLeave() const;
    CBombSiteAim* getBombSight() const { return m_pBombSight; }

protected:
    void updateFov() override;

private:
    CBombSiteAim* m_pBombSight = nullptr; // not owned
};
} // namespace SimulationSystem

namespace SimulationSystem
{
// The view through the camera of a track being played back: its field of
// view and first-person flag are the recorded ones; it has no explosion
// tilt.
class CCameraTrack : public CCameraCockpit
{
public:
    explicit CCameraTrack(CCameraManager* manager) : CCameraCockpit(manager, 11) {}
    void update(float dt) override;
    void setTarget(CPhysicsBody* target) override;
    void setSecondTarget(CPhysicsBody* target) override { (void)target; }
    bool isFirstPersonView() const override { return m_bFirstPerson != 0; }
    IRecordedCamera* getTrackCamera() const { return m_pTrackCamera; }

protected:
    void updateFov() override;

private:
    IRecordedCamera* m_pTrackCamera = nullptr; // not owned
    uint8_t m_bFirstPerson = 0;
};
} // namespace SimulationSystem
