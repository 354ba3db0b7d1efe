#pragma once
// The wheel that touches the ground: it probes the ground at its segments
// across the tread, pushes the body up with a spring and damper per
// segment, holds static friction while a segment does not slip, drives the
// ground with its engine's torque, and deflates or breaks as its damage
// group loses life. The track derives from it.
#include "drivetrain/PhysWheel.h"

namespace SimulationSystem
{
// Notices to the player: a wheel destroyed; a wheel (0) or a track (1) damaged.
constexpr int32_t GUI_WHEEL_DESTROYED = 683;
constexpr int32_t GUI_WHEEL_DAMAGED = 684;

class CWheelCar : public TClonedDevice<CWheelCar, CPhysWheel>
{
public:
    static constexpr int32_t kMaxSegments = 16;
    enum EDamageState : int32_t
    {
        WHEEL_DESTROYED = -1,
        WHEEL_DAMAGED = 0,
        WHEEL_LIGHTLY_DAMAGED = 1,
        WHEEL_INTACT = 100
    };

    explicit CWheelCar(CPhysPlatform* platform) : TClonedDevice(platform) {}
    const char* getClassName() const override { return "CWheelCar"; }

    // The wheel's keys, then "SpringRadError" (0.1) and "subdiv" (4, kept
    // to 2..16).
    void init(CFGREADER* block) override;
    // The wheel step, then the damage state.
    void simulate(float dt) override;
    float collectContacts(std::vector<SContactPoint>& solver, float& meanFrictionLimit) override;
    void setControl(int32_t index, float value) override;
    virtual bool isTrack() const { return false; }
    // The damage group's life as a state; a worse state breaks or deflates
    // the wheel (and tells the player), a better one mends it.
    virtual void updateDamage();

    int32_t getSegmentCount() const { return m_iSegments; }
    int32_t getIntactCount() const { return m_iIntactCount; }
    int32_t getDamageState() const { return m_iDamageState; }
    float getSegmentDepth(int32_t i) const { return i >= 0 && i < m_iSegments ? m_SegmentDepths[i] : 0.0f; }

protected:
    // One contact's force: spring and damper, friction with its static
    // hold, the drive, the Coulomb limit. Fills the solver copy and the
    // force; the rolling speed of the ground under the contact.
    float computeContact(float previousDepth, SContactPoint& record, float driveForce, float force[3],
                         SContactPoint& solverCopy, float weight, float& frictionLimit, bool& isStatic);
    // The friction of a solver copy; may raise the friction limit.
    void solveFriction(const SContactPoint& copy, float& frictionLimit, bool isStatic, float out[3]) const;
    // The damage group's life and its state (destroyed at 0, intact at 1,
    // else the partial state); false without a damage group.
    bool readDamage(float& life, int32_t& state) const;
    // The state of a life between 0 and 1: lightly damaged above a half,
    // else damaged.
    virtual int32_t partialDamageState(float life) const;
    // The host a player-driven platform tells of its wheels' damage; null
    // for any other platform.
    ISimulationHost* damageListener() const;
    // Every segment whole again, and the platform woken.
    void mendSegments();

    float m_fSpringRadError = 0.1f;
    bool m_StaticSegments[kMaxSegments] = {};
    float m_SegmentDepths[kMaxSegments] = {};
    bool m_IntactSegments[kMaxSegments] = {true, true, true, true, true, true, true, true,
                                           true, true, true, true, true, true, true, true};
    int32_t m_iSegments = 4;
    int32_t m_iDamageState = WHEEL_DAMAGED;
    int32_t m_iIntactCount = 4;
    int32_t m_iIsTrack = 0;
};
} // namespace SimulationSystem
