#pragma once
// The supplier side of field maintenance: a mixin of land objects that
// offers repair, healing, re-arming and refuelling to friendly objects
// within its radius. It publishes the offer on its owner as two body
// commands: 20014 the radius (whole metres) and 20015 the packed service
// word (eight 4-bit codes, code k in bits 4k .. 4k + 3; objects/
// MaintenanceLevels.h decodes them). A receiver's damage component asks
// getMaintenanceSupply for the combined offer around it.
#include "objects/QuickVector.h"

#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CControlled;
class CPhysicsBody;

constexpr int32_t CMD_MAINTENANCE_RADIUS = 20014;
constexpr int32_t CMD_MAINTENANCE_SUPPLY = 20015;

class CVehicleMaintenance
{
public:
    // The services a supplier takes, in the order the mission gives them.
    static constexpr int32_t kMaxServices = 5;
    static constexpr uint32_t kDefaultRadius = 10;

    virtual ~CVehicleMaintenance() = default;

    // Binds the supplier to its land object (the configuration is not read).
    void init(CFGREADER* config, CControlled* owner);
    // Codes the first min(count, 5) values (seconds of a service at rate 1;
    // 0 or less: not offered) into codes 0 .. count - 1 and the radius
    // rounded to whole metres, and publishes both on the owner.
    void configure(const float* values, int32_t count, float radius);
    // The nibble-wise maximum of the words of every live supplier (a ground
    // vehicle or tank whose health is above 0) of the receiver's coalition
    // nearer to it than its radius; 0 without a receiver.
    static uint32_t getMaintenanceSupply(CPhysicsBody* receiver);
    // The 4-bit code of a service value: 0 for 0 or less, else
    // trunc(7 log10(v) + 1.5) with v limited to 1 .. 100 (1 .. 15).
    static uint32_t encodeLogNibble(float value);

    CControlled* getMaintenanceOwner() const { return m_pOwner; }
    uint32_t getServiceSupply() const { return m_uSupply; }
    uint32_t getServiceRadius() const { return m_uRadius; }

private:
    CControlled* m_pOwner = nullptr; // not owned
    uint32_t m_uSupply = 0;
    uint32_t m_uRadius = kDefaultRadius;
};
} // namespace SimulationSystem
