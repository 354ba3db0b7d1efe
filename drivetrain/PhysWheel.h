#pragma once
// The wheel: the device that carries part of the platform's weight and
// couples the drivetrain to the ground. This base holds what the platform
// reads and writes of every wheel each step (its control inputs, radius,
// smoothed spin and dust value) and names the steps it drives: the contact
// step, the rotation and the animation arguments, which the wheels and
// tracks supply.
#include "drivetrain/PhysDevice.h"

#include "objects/AnimationVal.h"
#include "objects/BodyContact.h"

#include <vector>

namespace SimulationSystem
{
class CPhysWheel : public CPhysDevice
{
public:
    explicit CPhysWheel(CPhysPlatform* platform) : CPhysDevice(platform) {}

    virtual bool isBroken() const { return false; }
    virtual bool canRoll() const { return !isBroken(); }
    // The wheel's share of the platform's contact step: appends its contact
    // records to the step's list.
    virtual void updateContacts(float dt, std::vector<SContactPoint>& contacts) = 0;
    // Turns the wheel by its spin over the step.
    virtual void advanceRotation(float dt) = 0;
    // Control input [index] (0 steering, 1 throttle); 0 while the wheel's
    // damage group has no life left. Another index is ignored.
    virtual void setControl(int32_t index, float value);
    // The wheel's animation arguments.
    virtual void collectArgs(TAnimationVals& list) = 0;

    float getRadius() const { return m_fRadius; }
    float getSmoothedSpin() const { return m_fSmoothedSpin; }
    float getControlInput(int32_t index) const { return index == 0 || index == 1 ? m_ControlInputs[index] : 0.0f; }
    bool isInContact() const { return m_bInContact; }
    // 0.5 unless the wheel touches the ground and the platform is on the
    // ground; then (clamp(smoothed spin x 0.039788734, -1, 1) + 1) x 0.5, the
    // full value at 8 pi rad/s.
    float getDustValue() const;

protected:
    float m_ControlInputs[2] = {0, 0};
    float m_fRadius = 0.2f;      // current rolling radius, m
    float m_fSmoothedSpin = 0.0f; // rad/s, shown and replicated
    bool m_bInContact = true;    // the last contact step found contacts
};
} // namespace SimulationSystem
