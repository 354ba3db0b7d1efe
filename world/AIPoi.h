#pragma once
// An AI point of interest: a place with a radius that AI flights look for
// air or ground targets about, or that attracts planes and vehicles, with
// a priority and a type. A static block (type 11) that carries these
// settings from the mission to every peer; the plane AI reads them.
#include "world/StaticBlock.h"

#include "objects/CommandMonitor.h"

namespace SimulationSystem
{
class CAIPoi : public CStaticBlock
{
public:
    CAIPoi(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CAIPoi() override;

    // Stands at the point itself, height included, turned by its yaw.
    void setPosition(const double position[3]) override;
    // The block's state, then the enabled byte, country (i16), attract
    // vehicles and planes (bytes), priority (u32), radius x 100 (i32) and
    // type (i32); the attack flags stay with the owner.
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAIPoi"; }

    // Copies the settings and country of the mission's point of interest of
    // that id and binds the block to it; anything else changes nothing.
    void bindMissionObject(int32_t missionObjectId);
    // Stores the country; it goes to the peers with the next state.
    void setCountry(int16_t country);

    void setAttractVehicles(bool on) { m_bAttractVehicles = on; }
    void setAttractPlanes(bool on) { m_bAttractPlanes = on; }
    void setAttack(bool ground, bool air, bool groundTargets)
    {
        m_bAttackGround = ground;
        m_bAttackAir = air;
        m_bAttackGroundTargets = groundTargets;
    }
    void setPriority(uint32_t priority) { m_uPriority = priority; }
    void setPoiRadius(double radius) { m_dRadius = radius; }
    void setPoiType(int32_t type) { m_iType = type; }

    bool getAttractVehicles() const { return m_bAttractVehicles; }
    bool getAttractPlanes() const { return m_bAttractPlanes; }
    bool getAttackGround() const { return m_bAttackGround; }
    bool getAttackAir() const { return m_bAttackAir; }
    bool getAttackGroundTargets() const { return m_bAttackGroundTargets; }
    uint32_t getPriority() const { return m_uPriority; }
    // The priority as the AI reads it, 0..2.
    uint32_t getClampedPriority() const { return m_uPriority > 2 ? 2u : m_uPriority; }
    double getPoiRadius() const { return m_dRadius; }
    int32_t getPoiType() const { return m_iType; }

private:
    bool m_bAttractVehicles = false;
    bool m_bAttractPlanes = false;
    bool m_bAttackGround = false;
    bool m_bAttackAir = false;
    bool m_bAttackGroundTargets = false;
    uint32_t m_uPriority = 0;
    double m_dRadius = 0;
    int32_t m_iType = 0;
};

// The point of interest's command monitor: the country command changes
// its owner's country.
class CAIPoiMonitor : public CCommandMonitor
{
public:
    CAIPoiMonitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0) {}
    ~CAIPoiMonitor() override;
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAIPoiMonitor"; }
};
} // namespace SimulationSystem
