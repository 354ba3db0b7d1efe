#pragma once
// The common step of every state of the turret AI: keep a current target,
// search for a new one every "MaxSearchTime", make the gunner stand up and
// engage the target, tell the turret's carrier what happens, and lay the
// gun back on its rest and sit the gunner down when there is nothing to
// do. The states differ only in how they choose (selectTarget), how far
// they engage (getSearchDistance) and when they give up (getNextStateId).
#include "ai/ground/TurretAI.h"
#include "ai/ground/TurretAIIds.h"

#include "ai/states/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace SimulationSystem
{
class CPhysicsBody;
class CTurret;
class CTurretAimSolver;
} // namespace SimulationSystem

namespace AI
{
// A field of an AI event, by byte offset.
template <typename T> T readEvent(const SAIStateEvent& event, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= sizeof(event.words))
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(event.words) + offset, sizeof(T));
    return value;
}
template <typename T> void writeEvent(SAIStateEvent& event, size_t offset, T value)
{
    if (offset + sizeof(T) <= sizeof(event.words))
        std::memcpy(reinterpret_cast<uint8_t*>(event.words) + offset, &value, sizeof(T));
}

// Sends a gunner message without data, objectId as its first integer and
// param2 as its second.
void sendGunnerMessage(SimulationSystem::CPhysicsBody* from, SimulationSystem::CPhysicsBody* to, uint32_t kind,
                       int32_t objectId, int32_t param2 = 0);
// Whether the crew member of the body is the player's.
bool hasPlayerCrew(SimulationSystem::CPhysicsBody* body);
// The straight distance of two world points.
inline double distanceBetween(const double* a, const double* b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
// Whether the body stands in the list.
inline bool contains(const TTurretTargets& list, const SimulationSystem::CPhysicsBody* body)
{
    return std::find(list.begin(), list.end(), body) != list.end();
}

class CTurretState : public CState<CTurretAI>
{
public:
    // A gunner sits down once the gun lies this close (2 degrees) to its
    // rest, on a turret older than kSitMinimumTicks.
    static constexpr double kSitAimError = 0.034906585;
    static constexpr int32_t kSitMinimumTicks = 5;
    // Targets at or below this health are destroyed.
    static constexpr float kDestroyedHealth = 0.001f;
    // The aim-error timer at entry: the first engaged tick starts an
    // excursion.
    static constexpr float kErrorTimerAtEntry = 10.0f;
    // On target: within 45 degrees, and within this many metres of the aim
    // point at the target's distance.
    static constexpr double kOnTargetAngle = 0.7853982;
    static constexpr double kOnTargetMiss = 2.5;
    // A ground target is aimed at this high without a damage part of its own.
    static constexpr double kDefaultTargetHeight = 1.25;

    CTurretState(int32_t id, CTurretAI* owner);

    void enter(int32_t previousId) override;
    void exit(int32_t nextId) override;
    void update(double dt) override;
    // The event is kept; its state id becomes the next state.
    void handleEvent(SAIStateEvent event) override { m_StoredEvent = event; }
    void requestNextState(int32_t id) override { m_StoredEvent.words[0] = id; }
    // The requested state once (then none again), else the own id.
    int32_t getNextStateId() override;

    // What the radio turret states add when the aiming flag is decided.
    virtual void onSeatFlag(bool on) { (void)on; }
    // Range, lead and aim error, the wait on target and the fire request.
    virtual void engageTarget(float dt, SimulationSystem::CPhysicsBody* target, bool& keepAimHold);
    virtual void holdFire() { getOwner()->setFireRequest(false); }
    // The new current target's object id, or -1.
    virtual int32_t selectTarget(float dt)
    {
        (void)dt;
        return -1;
    }
    // How far (m) the state engages.
    virtual float getSearchDistance() { return 0; }

    int32_t getCurrentTarget() const { return m_iCurrentTarget; }
    float getSearchTimer() const { return m_fSearchTimer; }
    float getErrorTimer() const { return m_fErrorTimer; }
    bool isSearchNow() const { return m_bSearchNow; }
    bool isAimed() const { return m_bAimed; }
    float getAimedTime() const { return m_fAimedTime; }
    const SAIStateEvent& getStoredEvent() const { return m_StoredEvent; }

    // What a derived engagement keeps of the step's common state.
    void setAimedState(bool aimed, float aimedTime)
    {
        m_bAimed = aimed;
        m_fAimedTime = aimedTime;
    }
    void setErrorTimer(float t) { m_fErrorTimer = t; }
    void setCurrentTarget(int32_t id) { m_iCurrentTarget = id; }
    void setSearchNow() { m_bSearchNow = true; }
    void setSearchTimer(float t) { m_fSearchTimer = t; }
    // The id of a body, -1 for none.
    static int32_t idOf(const SimulationSystem::CPhysicsBody* body);

protected:
    SimulationSystem::CTurret* turret() const { return getOwner()->getTurret(); }
    SimulationSystem::CTurretAimSolver* solver() const { return getOwner()->getAimSolver(); }
    SimulationSystem::ISimulationHost* host() const { return getOwner()->getSimulationThread(); }
    // The turret's world position (the origin without a turret).
    const double* turretPosition() const;
    // The turret's attack distance for the target kinds.
    float attackDistance(bool air, bool ground) const;
    // The same with the AI's own search kinds.
    float ownAttackDistance() const;
    // The targets of the AI's own search kinds within the radius of the
    // turret, added to the list.
    void gatherOwnKinds(float radius, TTurretTargets& list) const;
    // The body of an object id, or null.
    SimulationSystem::CPhysicsBody* bodyOf(int32_t id) const;

private:
    // The current target is gone: tell the carrier and forget it.
    void onTargetDestroyed();
    // Lays the gun on its rest and seats the gunner once it lies there.
    void rest();

    float m_fSearchTimer = -1;
    int32_t m_iCurrentTarget = -1;
    float m_fErrorTimer = -1;
    bool m_bSearchNow = false;
    bool m_bAimed = true;
    float m_fAimedTime = -1;
    SAIStateEvent m_StoredEvent{{-1}};
};
} // namespace AI
