#pragma once
// The rig of the mouse-control flying mode: it follows the local player's
// pilot, keeps the aim direction the mouse turns (the aircraft steers
// towards it), and places the view at the pilot's head (first person, mode
// 2) or behind and above the aircraft (third person, mode 1). While free
// look is held the mouse turns the view about the pilot without moving the
// aim; on release the aim comes back. One per mission, found by its type
// code; the mouse-control camera views through it.
#include "cameras/CameraHost.h"
#include "cameras/RigMath.h"

#include "simulation/SimulationNeighbours.h"

#include "objects/MouseSteeringSource.h"
#include "objects/PhysicsBody.h"

#include <cstdint>

namespace SimulationSystem
{
class CBotBody;

class CMouseControlCameraOperator : public CPhysicsBody, public IMouseControlRig, public ICameraOperator, public IMouseSteeringSource
{
public:
    static constexpr int32_t kThirdPerson = 1;
    static constexpr int32_t kFirstPerson = 2;
    static constexpr int32_t kHeadValues = 19;

    CMouseControlCameraOperator(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    const char* getRuntimeClassName() const override
    {
        return "class SimulationSystem::CMouseControlCameraOperator";
    }
    // Free look off, the body, the keys, then first person.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void registerPackets() override {}
    void update(float timeStep) override;
    // Arguments 5 to 23: the pilot's head values.
    void collectArgValues(TAnimationVals& list) override;
    // At the camera position, turned as the current frame, moving with the pilot.
    void fillRootRenderState(SBodyRenderRecord& record) override;
    int32_t getControllingPersonId() const override { return m_iTargetId; }

    float getFov() const { return m_fFov; }
    bool isTargetChanged() const { return m_iTargetId != -1 && m_iTargetId != m_iLastTargetId; }
    float getFovAxisValue() const;
    void setFovFromAxis(float value);
    // Every tick with the "FreeLook" control held or not.
    void setFreeLook(bool pressed) override;
    // The player's input step: "MC_ZOOM" drives the zoom; there is no head axis.
    bool hasNewTarget() const override { return isTargetChanged(); }
    double getZoomAxis() const override { return getFovAxisValue(); }
    void setZoomFromAxis(double value) override { setFovFromAxis(static_cast<float>(value)); }
    double getHeadAxis() const override { return 0; }
    void setHeadFromAxis(double value) override { (void)value; }
    void enterThirdPerson();
    void enterFirstPerson();
    // The smoothed aim while free look is off and the mouse-control view is
    // current; zeros otherwise.
    void getAimDirection(double out[3]) const;
    // The aircraft of the mouse-control flight steers to the same aim.
    void getSteeringDirection(double out[3]) const override { getAimDirection(out); }

    // A first-person aim dragged by the look inputs in the pilot's frame
    // (forward f, up u, side s): turned towards the side by 2 pi x the yaw
    // input and towards down by 2 pi x the pitch input, kept within 81
    // degrees of the nose, normalised.
    static void dragAim(double aim[3], const double f[3], const double u[3], const double s[3], double yawInput,
                        double pitchInput);

    int32_t getMode() const { return m_iMode; }
    int32_t getTargetId() const { return m_iTargetId; }
    int32_t getLastValidTargetId() const { return m_iLastValidTargetId; }
    bool isFreeLook() const { return m_bFreeLook; }
    float getFreeLookYaw() const { return m_fFreeYaw; }
    float getFreeLookPitch() const { return m_fFreePitch; }
    const double* getAimTarget() const { return m_AimTarget; }
    const double* getSmoothedAim() const { return m_SmoothAim; }
    const double* getViewDirection() const { return m_View; }
    const double* getPivot() const { return m_Rig.pivot; }
    const double* getCameraPosition() const { return m_Rig.cameraPosition; }
    const double* getFrame() const { return m_Rig.frame; }
    float getDistance() const { return m_fDistance; }
    float getTargetDistance() const { return m_fTargetDistance; }
    float getHeight() const { return m_fHeight; }

private:
    CBotBody* pilot() const;
    bool isValidPilot(const CPhysicsBody* body) const;
    void acquireTarget();
    void aimStep(const CBotBody& bot);
    void frameStep(const CBotBody& bot);
    void terrainStep(const CBotBody& bot);
    void setAnglesFromDirection(const CBotBody& bot, const double direction[3]);
    void setPilotLook(const double direction[3]);

    float m_fShiftbackMax = 15;
    float m_fFovMax = 160; // degrees as read, radians after init
    float m_fFovMin = 10;
    float m_fShiftTop = 2.5f;

    int32_t m_iTargetId = -1;
    int32_t m_iLastTargetId = -1;
    int32_t m_iLastValidTargetId = -1;
    int32_t m_iMode = 0;
    bool m_bFreeLook = false;
    float m_fFreeYaw = 0;
    float m_fFreePitch = 0;
    float m_LookInput[3] = {0, 0, 0}; // roll, pitch, yaw
    double m_AimTarget[3] = {1, 0, 0};
    double m_SmoothAim[3] = {1, 0, 0};
    double m_View[3] = {1, 0, 0};
    double m_PrevView[3] = {1, 0, 0};
    double m_SavedAim[3] = {1, 0, 0};
    SRigFrame m_Rig;
    float m_fDistance = 0;
    float m_fTargetDistance = 0;
    float m_fHeight = 0;
    float m_fFov = 0;
    float m_fTargetFov = 0;
    float m_HeadValues[kHeadValues] = {};
    // Moves whenever a head value does (the argument list's stretch of them).
    uint64_t m_uHeadRevision = 0;
};
} // namespace SimulationSystem
