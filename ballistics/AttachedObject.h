#pragma once
// A store that hangs on a carrier (an aircraft, a vehicle or a turret) and
// can be released: bombs, rockets, shells, containers, tanks and their kin.
// It is a physics body with its pose on the carrier, the three animation
// arguments every store shows (engine thrust, engine flame, pylon locks),
// and the family of operations through which carriers, the simulation
// thread and the aiming code drive any store without knowing its class.
// While attached the carrier carries it and it only animates; after release
// the subclass moves it.
#include "objects/PhysicsBody.h"

#include <cstdint>

namespace Kestrin
{
class CEarth_Terrain;
}
namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
// Configuration defaults of the store's arguments.
constexpr int32_t kDefaultThrustArg = 50210;
constexpr int32_t kDefaultFlameArg = 101;
constexpr int32_t kDefaultAttachLocksArg = 503;
// Argument 1: 1 during the store's first second, then 0.
constexpr int32_t kYoungStoreArg = 1;

// The unit quaternion (x, y, z, w) of a frame whose x axis is the
// direction (normalised), rolled about it by roll (rad): a level direction
// keeps y up; a nearly vertical one takes y from (−d.y, d.x, 0).
void orientationFromDirection(const float direction[3], float roll, float out[4]);

class CAttachedObject : public CPhysicsBody
{
public:
    CAttachedObject(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);

    // "ProcessNetwork", the body, then "object_name" (required), "debug",
    // "ThrustArg", "FlameArg", "AttachLocksArg".
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // Only a store with "ProcessNetwork" has packet slots (and replicas).
    void registerPackets() override;
    void setParent(CPhysicsBody* parent) override;
    // Off the carrier: a resting or disabled store is woken.
    void clearParent() override;
    // The thrust and flame animation only.
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    // At its attach offset and orientation on the carrier, not moving.
    void fillChildRenderState(SBodyRenderRecord& record) override;
    void networkUpdate(float timeStep, float delay) override;
    // A replica runs its flame from the thrust it receives.
    void collectAnimArgs(TArgTable& table) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAttachedObject"; }

    // --- what carriers and the simulation thread drive ---
    // 0 on the carrier, 1 once free.
    virtual float getAttachLocksValue() const;
    virtual void setAttachDirection(const float direction[3], float roll);
    virtual void setAttachOffset(const float offset[3]);
    // Stores of this one (1; more for cluster bombs and loads).
    virtual int32_t getItemCount() const { return 1; }
    // Asks the carrier to let the store go; false without a carrier.
    virtual bool detachFromCarrier();
    virtual bool isReleaseAllowed() const { return true; }
    virtual bool isUnloading() const { return false; }
    virtual void setPresetSpread(float value) { (void)value; }
    // Released motion (world); 0 when taken, 1 when the store cannot move.
    virtual int32_t setMotionWithRoll(const double position[3], const float velocity[3], const float direction[3],
                                      float roll);
    virtual int32_t setMotion(const double position[3], const float velocity[3], const float direction[3]);
    // Launch direction and time of flight between two points; true here.
    virtual bool aimAt(float outDirection[3], const double from[3], const double to[3],
                       const Kestrin::CEarth_Terrain* terrain, float* outTime, float value);
    // Where the store, flying on, meets the ground; true here.
    virtual bool predictImpact(double outPoint[3], const Kestrin::CEarth_Terrain* terrain, float limit);
    // An inert store never detonates and does no damage; projectiles hand
    // the other two values to their flight model.
    virtual void setInert(bool inert, bool flag, float value);
    virtual bool isInert() const { return m_bInert; }
    // Stops the store (once): no thrust, no flame from then on.
    virtual void stop(const double position[3], float remainingLife);
    virtual void setEngineOn(bool on) { m_bEngineOn = on; }
    virtual void setHitDelay(float seconds) { (void)seconds; }

    bool isStopped() const { return m_bStopped; }
    bool isEngineOn() const { return m_bEngineOn; }
    bool isAttached() const { return m_bAttached; }
    bool processesNetwork() const { return m_bProcessNetwork; }
    float getThrustValue() const { return m_fThrustValue; }
    float getFlameValue() const { return m_fFlameValue; }
    int32_t getThrustArg() const { return m_iThrustArg; }
    int32_t getFlameArg() const { return m_iFlameArg; }
    int32_t getAttachLocksArg() const { return m_iAttachLocksArg; }
    const float* getAttachOrientation() const { return m_AttachOrientation; }
    const float* getAttachOffset() const { return m_AttachOffset; }
    bool isDebug() const { return m_bDebug; }
    MissionManagerSpace::DBLandscape* getLandscape() const { return m_pLandscape; }

protected:
    // "ProcessNetwork", the body's own init, "object_name" and the keys
    // every store reads ("debug", "ThrustArg", "FlameArg"); the pose reset.
    bool initStore(CFGREADER* reader, const SObjectAttr& attributes);
    // Flame += 0.05, restarting at 0.1 above 1.
    static float nextFlame(float flame);
    // Argument 1 of the store's first second.
    void addYoungStoreArg(TAnimationVals& list) const;
    void setStopped() { m_bStopped = true; }
    void setThrustValue(float value) { m_fThrustValue = value; }
    void setFlameValue(float value) { m_fFlameValue = value; }

private:
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr; // the mission's
    bool m_bInert = false;
    bool m_bProcessNetwork = false;
    bool m_bStopped = false;
    bool m_bEngineOn = false;
    float m_AttachOrientation[4] = {0, 0, 0, 1};
    float m_AttachOffset[3] = {0, 0, 0};
    float m_fThrustValue = 0;
    float m_fFlameValue = 0;
    int32_t m_iThrustArg = kDefaultThrustArg;
    int32_t m_iFlameArg = kDefaultFlameArg;
    int32_t m_iAttachLocksArg = -1;
    bool m_bDebug = false;
    bool m_bAttached = false;
};
} // namespace SimulationSystem
