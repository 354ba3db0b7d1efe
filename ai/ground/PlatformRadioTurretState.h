#pragma once
// What every state of a tank gunner (CPhysPlatformRadioTurretAI) adds to
// the plain turret state: the first rounds at a target bracket it (short
// or long, and aside at a moving one, the error halved with every shot),
// the shell is chosen by the target's armour, the secondary weapon takes
// soft targets, the driver is asked to halt and a siege platform's engine
// is kept as its key wants. A gun state is a plain turret state with this
// engagement (TPlatformRadioState); the commander machine's states build
// on CPhysPlatformRadioTurretState.
#include "ai/ground/TurretState.h"
#include "ai/ground/TurretStates.h"

#include "ai/ground/platformturret/TargetBracketing.h"

#include "objects/StepRandom.h"

#include <cstdint>

namespace SimulationSystem
{
class CPhysicsBody;
class CTurretsGun;
} // namespace SimulationSystem

namespace AI
{
class CPhysPlatformRadioTurretAI;

// A ground point a state fires at: the area it is drawn in and how long
// it is kept.
struct SGroundPointFire
{
    double centre[3] = {0, 0, 0};
    float radius = 0;
    float pointInterval = 4.5f;
    float pointTime = 0;
    double point[3] = {0, 0, 0};
    bool newPointNeeded = true;
    bool hasPoint = false;

    // The area of an AI event (the area layout of the turret states).
    void readArea(const SAIStateEvent& event);
    // A fresh fire on the area of an AI event.
    static SGroundPointFire ofArea(const SAIStateEvent& event)
    {
        SGroundPointFire fire;
        fire.readArea(event);
        return fire;
    }
};

// The engagement part of a tank gunner's state.
class CPlatformGunnery
{
public:
    // Every so many platform ticks the engine is checked against "Siege".
    static constexpr int32_t kEngineCheckTicks = 120;
    // Main gun and secondary are on target within this (25 degrees) for a
    // halt.
    static constexpr double kHaltAimError = 0.4363323;
    // A ground point lies this high above the landscape.
    static constexpr double kPointAboveGround = 0.1;

    // The tank gunner of the state, or null for a plain turret AI.
    static CPhysPlatformRadioTurretAI* platformAI(CTurretState& state);

    void onEnter(CTurretState& state);
    void onSeatFlag(CTurretState& state, bool on);
    void holdFire(CTurretState& state);
    // Bracketing aim, shell choice and the fire decision at a target.
    void engage(CTurretState& state, float dt, SimulationSystem::CPhysicsBody* target, bool& keepAimHold);
    // Fire at a ground point of the area, a new one every "MaxSearchTime";
    // reach: how far the main gun may fire.
    void engagePoint(CTurretState& state, float dt, SGroundPointFire& fire, float reach, bool& keepAimHold);
    // A ground-fire state's step after its hold of fire: the gunner takes
    // his seat and stands, then fires at the points.
    void stepPointFire(CTurretState& state, float dt, SGroundPointFire& fire, float reach);
    // The shell for a target (armour, distance); -1 for none. The gun
    // switches to the chosen set.
    int32_t chooseShell(CTurretState& state, SimulationSystem::CPhysicsBody* target, float armour, float distance);
    // The engine toggle (0xBABA0005) when the engine disagrees with the
    // platform's "Siege" key, every kEngineCheckTicks platform ticks.
    static void checkEngine(CTurretState& state);
    // An ordered state of the family whose High variant is highId whose
    // order still stands (next its own id) and whose priority differs from
    // the gunner's command priority hands its order to the variant of that
    // priority and answers that variant's id; otherwise next.
    static int32_t followCommandPriority(CTurretState& state, int32_t next, int32_t highId);
    // The commander's orders bind the gunner to his state (false: he
    // follows every request).
    static bool canCommandsApply(CTurretState& state);

    const CTargetBracketing& getBracketing() const { return m_Bracketing; }
    bool isEngaging() const { return m_bEngaging; }
    int32_t getErrorTargetId() const { return m_Bracketing.getErrorTargetId(); }
    // The aim point of the last engagement (after the bracketing).
    const double* getLastAimPoint() const { return m_LastAimPoint; }

private:
    // The aim error refreshed every "ErrorChangeTime", the solver laid on
    // the point; false while the own vehicle blocks the line of fire or the
    // solver has no aim yet.
    bool layGun(CTurretState& state, float dt, const double point[3], const float velocity[3], int32_t kind,
                double& pitch, double& yaw);
    // A new ground point of the area; false beyond reach.
    bool drawPoint(CTurretState& state, SGroundPointFire& fire, float reach);
    void updateError(CTurretState& state);

    CTargetBracketing m_Bracketing{[] { return SimulationSystem::stepRand(); }};
    bool m_bEngaging = false;
    // The rounds of the loaded set as last seen, and the gun they were of.
    int32_t m_iRoundsSeen = -1;
    const SimulationSystem::CTurretsGun* m_pRoundsGun = nullptr;
    double m_LastAimPoint[3] = {0, 0, 0};
};

// A state with the tank gunner's engagement, whatever its plain state.
class IPlatformRadioState
{
public:
    virtual ~IPlatformRadioState() = default;
    virtual CPlatformGunnery& getGunnery() = 0;
};

// A plain turret state of the gun machine with the tank gunner's
// engagement.
template <class TPlain> class TPlatformRadioState : public TPlain, public IPlatformRadioState
{
public:
    using TPlain::TPlain;

    void enter(int32_t previousId) override
    {
        TPlain::enter(previousId);
        m_Gunnery.onEnter(*this);
    }
    void onSeatFlag(bool on) override { m_Gunnery.onSeatFlag(*this, on); }
    void engageTarget(float dt, SimulationSystem::CPhysicsBody* target, bool& keepAimHold) override
    {
        m_Gunnery.engage(*this, dt, target, keepAimHold);
    }
    void holdFire() override
    {
        TPlain::holdFire();
        m_Gunnery.holdFire(*this);
    }
    CPlatformGunnery& getGunnery() override { return m_Gunnery; }

protected:
    CPlatformGunnery m_Gunnery;
};

// The base of the commander machine's states.
class CPhysPlatformRadioTurretState : public TPlatformRadioState<CTurretState>
{
public:
    CPhysPlatformRadioTurretState(int32_t id, CTurretAI* owner) : TPlatformRadioState<CTurretState>(id, owner) {}
    bool canCommandsApply() { return CPlatformGunnery::canCommandsApply(*this); }
    CPhysPlatformRadioTurretAI* platformAI() { return CPlatformGunnery::platformAI(*this); }
};
} // namespace AI
