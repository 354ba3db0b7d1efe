#pragma once
// The over-the-shoulder rig of the local player's person when its head is
// an aiming head: a pivot above and behind the person on its look
// direction, the camera pulled in along the view where the world would
// block it and eased back out afterwards. The cockpit camera views through
// it; the aiming head aims where it looks. One per mission, found by its
// type code.
#include "cameras/RigMath.h"

#include "objects/PhysicsBody.h"

#include "simulation/SimulationNeighbours.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CBotBody;

class CRobotCameraOperator : public CPhysicsBody, public ICameraOperator
{
public:
    // A starting distance and field of view ("costate" block).
    struct SCameraState
    {
        float shiftback = 11;
        float fov = 45; // degrees
        bool zoom = false;
        bool far = false;
        bool isDefault = false;
    };
    static constexpr int32_t kNoTarget = 0;
    static constexpr int32_t kTracking = 2;

    CRobotCameraOperator(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CRobotCameraOperator"; }
    // The body, the keys and the "costate" blocks.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void registerPackets() override {}
    void update(float timeStep) override;
    // Arguments 10 and 11, both 0.
    void collectArgValues(TAnimationVals& list) override;
    // At the camera position, turned as the current frame.
    void fillRootRenderState(SBodyRenderRecord& record) override;

    float getFov() const { return m_fFov; }
    bool isTargetChanged() const { return m_iTargetId != -1 && m_iTargetId != m_iLastTargetId; }
    // The axes of the zoom and the distance: 1 the least, -1 the most.
    float getFovAxisValue() const;
    float getShiftbackAxisValue() const;
    void setFovFromAxis(float value);
    void setShiftbackFromAxis(float value);
    // The player's input step: "RB_ZOOM" drives the zoom, "BC_HEAD_POS" the
    // distance; no free look.
    bool hasNewTarget() const override { return isTargetChanged(); }
    double getZoomAxis() const override { return getFovAxisValue(); }
    void setZoomFromAxis(double value) override { setFovFromAxis(static_cast<float>(value)); }
    double getHeadAxis() const override { return getShiftbackAxisValue(); }
    void setHeadFromAxis(double value) override { setShiftbackFromAxis(static_cast<float>(value)); }
    void setFreeLook(bool on) override { (void)on; }

    int32_t getTargetId() const { return m_iTargetId; }
    int32_t getState() const { return m_iState; }
    float getShiftback() const { return m_fShiftback; }
    float getTargetShiftback() const { return m_fTargetShiftback; }
    float getTargetFov() const { return m_fTargetFov; }
    float getShiftbackMin() const { return m_fShiftbackMin; }
    float getHeldPullIn() const { return m_fHeldPullIn; }
    const double* getCameraPosition() const { return m_Rig.cameraPosition; }
    const double* getPivot() const { return m_Rig.pivot; }
    // Rows forward, up, side.
    const double* getFrame() const { return m_Rig.frame; }
    const std::vector<SCameraState>& getStates() const { return m_States; }

private:
    CBotBody* validTarget() const;
    void acquireTarget();
    void buildTargetFrame(const CBotBody& bot);
    void pullInTest(const CBotBody& bot);

    float m_fCorrectionSmooth = 0.005f;
    float m_fShiftbackMax = 15;
    float m_fShiftbackMin = 1;
    float m_fFovMax = 160; // degrees as read, radians after init
    float m_fFovMin = 10;
    float m_fShiftTop = 2.5f;
    float m_fCameraWidth = 0.5f;
    std::vector<SCameraState> m_States;
    int32_t m_iDefaultState = 0;

    int32_t m_iTargetId = -1;
    int32_t m_iLastTargetId = -1;
    int32_t m_iState = kNoTarget;
    double m_Look[3] = {1, 0, 0};
    double m_PrevLook[3] = {1, 0, 0};
    SRigFrame m_Rig;
    double m_LookAt[3] = {0, 0, 0};
    float m_fPullIn = 0;
    float m_fHeldPullIn = 0;
    float m_fShiftback = 0;
    float m_fTargetShiftback = 0;
    float m_fFov = 0;
    float m_fTargetFov = 0;
};
} // namespace SimulationSystem
