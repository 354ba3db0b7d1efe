#pragma once
// The device of a physical platform: engines, hubs with gearboxes, wheels
// and tracks are devices. A device has a name, a place and a direction in
// the vehicle, optionally a moving part of the vehicle's collision shape it
// follows, a damage group, a control hub and a script with an "OnUpdate"
// entry; it is a script context of its own. Its world matrix is refreshed
// every step: rows direction, up, side and origin, the frame in which
// wheels and tracks place their contacts and forces.
#include "collision/Types.h"

#include "objects/ExpDataContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class CGameObjectExeInst;
class CPhysHub;
class CPhysPlatform;
struct SDamageGroup;

class CPhysDevice : public CExpDataContext
{
public:
    explicit CPhysDevice(CPhysPlatform* platform);
    ~CPhysDevice() override;

    // The device's block: "script", "name", "localorigin", "localdir",
    // "dgroup", "AttachToConvex", "ControlHub", in that order.
    virtual void init(CFGREADER* block);
    // Called just before the device is deleted: leaves the control hub's
    // clients and drops the script.
    virtual void uninit();
    // The step on a locally simulated platform: the update count, the world
    // matrix, then the script's "OnUpdate".
    virtual void simulate(float dt);
    // The step on a network copy: the update count and the world matrix.
    virtual void simulateReplica(float dt);
    // The class name that "device" blocks are matched against.
    virtual const char* getClassName() const = 0;
    // A new device of the same class, owned by that platform.
    virtual std::unique_ptr<CPhysDevice> clone(CPhysPlatform* platform) const = 0;
    virtual int32_t isEnabled() const { return m_iEnabled; }
    virtual void setEnabled(int32_t enabled) { m_iEnabled = enabled; }

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPhysDevice"; }

    const std::string& getName() const { return m_sName; }
    CPhysPlatform* getPlatform() const { return m_pPlatform; }
    int32_t getUpdateCount() const { return m_iUpdateCount; }
    // The attached convex's matrix in the body's frame (its part chain), or
    // the identity when the device follows the body.
    void getConvexMatrix(float out[16]) const;
    // The world frame of the device's carrier: the platform's world matrix
    // (a network copy's replicated one, else the solid property's), and the
    // attached convex's matrix before it.
    void getFrameMatrix(double out[16]) const;
    // The local origin through the frame (with translation) and the local
    // direction through it (rotation only).
    void getWorldOrigin(double out[3]) const;
    void getWorldDirection(double out[3]) const;
    // Rows: direction, up (side x direction), side (direction x the body's
    // up), origin; a zero cross product stays zero.
    void updateWorldMatrix();
    // The damage group, when the device has one, takes 100 units of damage
    // with no attacker.
    void destroyDamageGroup();
    // The hub forgets this client: the control hub becomes none when it is
    // that hub.
    void onHubRemoved(const CPhysHub* hub);
    // Another device of the platform was removed: a device that keeps a
    // pointer to it forgets it.
    virtual void onDeviceRemoved(const CPhysDevice* device) { (void)device; }

    const double* getWorldMatrix() const { return m_WorldMatrix; }
    const float* getLocalOrigin() const { return m_LocalOrigin; }
    const float* getLocalDirection() const { return m_LocalDirection; }
    int16_t getConvexIndex() const { return m_iConvexIndex; }
    CPhysHub* getControlHub() const { return m_pControlHub; }
    SDamageGroup* getDamageGroup() const { return m_pDamageGroup; }
    CGameObjectExeInst* getScriptInstance() const { return m_pScript.get(); }
    int32_t getUpdateEntry() const { return m_iUpdateEntry; }

private:
    void loadScript(const char* path);

    std::unique_ptr<CGameObjectExeInst> m_pScript;
    int32_t m_iUpdateEntry = -1;
    std::string m_sName;
    CPhysPlatform* m_pPlatform; // the owner, not owned
    float m_LocalOrigin[3] = {0, 0, 0};
    float m_LocalDirection[3] = {0, 0, 0};
    int16_t m_iConvexIndex = -1;
    int32_t m_iUpdateCount = 0;
    CPhysHub* m_pControlHub = nullptr;      // not owned
    double m_WorldMatrix[16] = {};
    SDamageGroup* m_pDamageGroup = nullptr; // the platform's, not owned
    int32_t m_iEnabled = 1;
};

// A device class Self on Base whose clone is a new Self on the platform
// given; Self is made from the platform alone.
template <class Self, class Base> class TClonedDevice : public Base
{
public:
    using Base::Base;
    std::unique_ptr<CPhysDevice> clone(CPhysPlatform* platform) const override
    {
        return std::make_unique<Self>(platform);
    }
};

// The client devices a hub or an engine drives, in the order they joined
// (not owned).
class CClientsCollection
{
public:
    static constexpr uint32_t kNotAClient = 0xFFFFFFFFu;

    CClientsCollection() = default;
    virtual ~CClientsCollection() = default;
    virtual void addClient(CPhysDevice* device);
    // Erases the first entry of the device; its former index, or
    // kNotAClient (nothing changed) for a device that is no client.
    virtual uint32_t removeClient(CPhysDevice* device);

    const std::vector<CPhysDevice*>& getClients() const { return m_Clients; }

private:
    std::vector<CPhysDevice*> m_Clients;
};
} // namespace SimulationSystem
