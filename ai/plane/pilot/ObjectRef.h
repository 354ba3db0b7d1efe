#pragma once
// How the plane AI holds the other objects it works with (targets, covered
// objects, threats): an object can be removed at any tick, so a reference is
// a (simulation thread, object id) pair resolved anew on every use, never a
// pointer kept between ticks. The reference answers typed questions: what
// kind of object it names, where it is, whether it still counts as alive
// and whether it may be attacked.
#include <cstdint>

namespace SimulationSystem
{
class CAerostat;
class CGameObject;
class CPhysicsBody;
class CPlane;
class CStaticBlock;
class IObjectGroup;
class ISimulationHost;
} // namespace SimulationSystem

namespace AI
{
// An id that names nothing.
constexpr uint32_t kNoObject = 0xFFFFFFFFu;

class CObjectRef
{
public:
    CObjectRef() = default;
    CObjectRef(SimulationSystem::ISimulationHost* thread, uint32_t id) : m_pThread(thread), m_uId(id) {}

    SimulationSystem::ISimulationHost* getThread() const { return m_pThread; }
    uint32_t getId() const { return m_uId; }
    bool operator==(const CObjectRef& other) const { return m_pThread == other.m_pThread && m_uId == other.m_uId; }

    // Null (or a zero vector) when the reference does not resolve or the
    // object is not of the kind asked for.
    SimulationSystem::CGameObject* getObject() const;
    SimulationSystem::CPhysicsBody* getPhysicsBody() const;
    void getPosition(float out[3]) const;
    void getVelocity(float out[3]) const;
    // Where it is going: a ship's or submarine's velocity, any other body's
    // longitudinal axis (the first row of its world matrix).
    void getTravelDirection(float out[3]) const;
    SimulationSystem::CPlane* getPlane() const;                // kind 1
    SimulationSystem::CAerostat* getAerostat() const;          // kind 2
    SimulationSystem::CPhysicsBody* getVehicle() const;        // kinds 4 and 6
    SimulationSystem::CPhysicsBody* getStaticVehicle() const;  // kind 7
    SimulationSystem::CPhysicsBody* getShip() const;           // kinds 5 and 36
    SimulationSystem::CStaticBlock* getStaticBlock() const;    // kind 11, a static block
    SimulationSystem::CPhysicsBody* getPhysPlatform() const;   // kind 37
    SimulationSystem::CPhysicsBody* getAAA() const;            // detail type 1, any kind

    // An aircraft, balloon, vehicle or tank, static vehicle, ship or
    // submarine, static block or physical platform.
    bool isValidTarget() const;
    // An aircraft moving at 10 m/s or more or 10 m or more above the
    // terrain, or any balloon.
    bool isInAir() const;
    // True for nothing resolved and for every kind without a test of its own.
    bool isDestroyed() const;
    // The object's engageable flag where its kind has one (an aircraft's, a
    // balloon's, the common-object properties of a vehicle or ship); true
    // for the other kinds, false for nothing resolved.
    bool isEngageable() const;

private:
    SimulationSystem::ISimulationHost* m_pThread = nullptr;
    uint32_t m_uId = kNoObject;
};

// An aircraft moving at 10 m/s or more or 10 m or more above the terrain.
bool isPlaneMovingOrAirborne(const SimulationSystem::CPlane* plane);

// The disabled tests by kind: health at most the kind's limit, not enabled,
// or an invalid position; true for no object.
bool isObjectDisabled(const SimulationSystem::CPhysicsBody* aircraft);      // 0.01
bool isAerostatDisabled(const SimulationSystem::CPhysicsBody* aerostat);    // 0.01
bool isVehicleDisabled(const SimulationSystem::CPhysicsBody* vehicle);      // 0.0001
bool isShipDisabled(const SimulationSystem::CPhysicsBody* ship);            // 0.0001
bool isStaticBlockDisabled(const SimulationSystem::CPhysicsBody* block);    // 0.49
bool isPhysPlatformDisabled(const SimulationSystem::CPhysicsBody* platform); // 0.0001

// The group body command 10000 of an aircraft, balloon, vehicle, ship,
// tank, static vehicle, submarine or physical platform names; null for the
// other kinds and without a group.
SimulationSystem::IObjectGroup* getSharedGroupOf(const SimulationSystem::CGameObject* object);
// The same without the kind check.
SimulationSystem::IObjectGroup* getPlaneSharedGroup(const SimulationSystem::CPhysicsBody* aircraft);
} // namespace AI
