#pragma once
// The wheel: the device that carries part of the platform's weight and
// couples the drivetrain to the ground. This base holds what the platform
// reads and writes of every wheel each step (its control inputs, radius,
// smoothed spin and dust value), its engine (a device of its own block),
// the wheel step (spin from the drive and the ground's reaction, the
// feedback to the engine, steering with caster correction), the contact
// step with the parking hold, the rotation, the animation arguments and a
// network copy's spin. Its own contact collection finds nothing: only the
// ground wheels (CWheelCar) and tracks touch the ground.
#include "drivetrain/PhysDevice.h"

#include "objects/AnimationVal.h"
#include "objects/BodyContact.h"

#include <vector>

namespace SimulationSystem
{
class CPhysEngine;

// Body command 4: a 4-bit inflation field per wheel (bits 4 x index .. + 3).
constexpr int32_t CMD_WHEEL_INFLATION = 4;

class CPhysWheel : public CPhysDevice
{
public:
    explicit CPhysWheel(CPhysPlatform* platform);

    // The device part, the wheel's engine from its first "device" block
    // (class "CEngine..."), then its keys; the radius becomes the inflated
    // one and the wheel's field of command 4 is 15.
    void init(CFGREADER* block) override;
    // The device part, then the platform removes the wheel's engine.
    void uninit() override;
    void simulate(float dt) override;
    void simulateReplica(float dt) override;
    // The wheel's engine removed on its own: the wheel rolls freely.
    void onDeviceRemoved(const CPhysDevice* device) override;

    // Appends this step's contact records and their solver copies; the mean
    // rolling speed of the ground under them. None here.
    virtual float collectContacts(std::vector<SContactPoint>& solver, float& meanFrictionLimit);
    virtual bool isBroken() const { return false; }
    virtual bool canRoll() const { return !isBroken(); }
    // The wheel's share of the platform's contact step: its forces, the
    // solver copies appended to the step's list, and the parking hold.
    virtual void updateContacts(float dt, std::vector<SContactPoint>& contacts);
    // Turns the wheel by its spin over the step.
    virtual void advanceRotation(float dt);
    // Control input [index] (0 steering, 1 throttle); 0 while the wheel's
    // damage group has no life left. Another index is ignored.
    virtual void setControl(int32_t index, float value);
    // The wheel's animation arguments: rotation, dust, steering.
    virtual void collectArgs(TAnimationVals& list);

    float getRadius() const { return m_fRadius; }
    float getSmoothedSpin() const { return m_fSmoothedSpin; }
    float getSpin() const { return m_fSpin; }
    float getControlInput(int32_t index) const { return index == 0 || index == 1 ? m_ControlInputs[index] : 0.0f; }
    bool isInContact() const { return m_bInContact; }
    bool isHolding() const { return m_bHolding; }
    bool isStaticContact() const { return m_bStaticContact; }
    float getSteering() const { return m_fSteering; }
    float getRotation() const { return m_fRotation; }
    float getInertia() const { return m_fInertia; }
    float getMeanFrictionLimit() const { return m_fMeanFrictionLimit; }
    CPhysEngine* getEngine() const { return m_pEngine; }
    const std::vector<SContactPoint>& getContacts() const { return m_Contacts; }
    // 0.5 unless the wheel touches the ground and the platform is on the
    // ground; then (clamp(smoothed spin x 0.039788734, -1, 1) + 1) x 0.5, the
    // full value at 8 pi rad/s.
    float getDustValue() const;
    // Ice friction while the platform is on river ice, else friction.
    float getFriction() const;
    // The engine's spindle torque / radius; 0 without an engine.
    float getDriveForce() const;
    // x (kept to 0..1) between the flat and the inflated radius; the
    // engine's ground spin ratio and the inertia follow a new radius; the
    // wheel's field of command 4 becomes round(x x 15).
    void setInflation(float x);

protected:
    // The tread centre in the world: origin + 0.5 x direction.
    void treadCentre(double out[3]) const;

    double m_LastCentre[3] = {0, 0, 0};
    float m_ReplicaVelocity[3] = {0, 0, 0};
    float m_AnisotropyLocal[3] = {0, 0, 1};
    float m_AnisotropyWorld[3] = {0, 0, 1};
    std::vector<SContactPoint> m_Contacts;
    float m_fMeanFrictionLimit = 0;
    float m_fCasterCorrection = 0;
    bool m_bContactsFresh = true;
    int32_t m_iWheelIndex = 0;
    float m_ControlInputs[2] = {0, 0};
    double m_HoldAnchor[3] = {0, 0, 0};
    float m_fRadiusInflated = 0.2f;
    float m_fRadiusFlat = 0.2f;
    float m_fRadius = 0.2f;       // current rolling radius, m
    float m_fRevolutionSpan = 6.2831853f;
    float m_fStaticFrictionMul = 3.0f;
    float m_fFriction = 0.5f;
    float m_fIceFriction = 0.25f;
    std::vector<int32_t> m_DustArgs;
    int32_t m_iWheelArg = 0;
    int32_t m_iTurnArg = 0;
    float m_fRotation = 0;
    float m_fSteering = 0.5f;
    float m_fMass = 15.0f;
    float m_fInertia = 1.0f;
    float m_fSpringK = 1.0f;
    float m_fSpringD = 0.5f;
    float m_fMaxSpringDepth = 0.2f;
    float m_fSpin = 0;
    float m_fSmoothedSpin = 0.0f; // rad/s, shown and replicated
    bool m_bHolding = false;
    bool m_bStaticContact = true;
    bool m_bInContact = true;     // the last contact step found contacts
    // Steering maps: straight (0.5) unless configured.
    float m_MapLow[3][3] = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    float m_MapHigh[3][3] = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    CPhysEngine* m_pEngine = nullptr; // a device of the platform, not owned

private:
    void applyParkingHold(float meanRollingSpeed, const float normalSum[3], const float forceSum[3], size_t count);
    void steer();
};
} // namespace SimulationSystem
