#pragma once
// What a tank commander's orders do to the gunner of the tank's main gun:
// the fire control (free, held, or only after an order to fire), the halt
// rule, the search overrides, the commander's shell and target, and the
// requests and events the orders hand to the gunner's two machines. The
// gunner applies the effects; this class keeps the orders' own state so
// that it can be checked on its own.
#include "ai/ground/platformturret/PlatformTurretIds.h"

#include "ai/ground/vehicle/TankCommand.h"

#include <cstdint>

namespace AI
{
// What the gunner knows of his turret when an order arrives.
struct SPlatformOrderContext
{
    bool hasParent = false;
    bool isMainTurret = false;     // attached to its parent on a site of role 1
    bool turnParentForAim = false; // the whole vehicle turns to aim
    double parentPosition[3] = {0, 0, 0};
    int32_t tick = 0; // the turret's tick counter
};

// What the gunner must do after an order; -1 fields ask for nothing.
struct SPlatformOrderEffects
{
    int32_t commanderRequest = -1;
    int32_t gunRequest = -1;
    // A point order for the commander machine: an area event.
    bool pointEvent = false;
    int32_t eventCode = 0;
    double centre[3] = {0, 0, 0};
    float radius = 0;
    float duration = 0;
    // The gun switches to a set of the requested shell type (or keeps its
    // set for none).
    bool selectShell = false;
    int32_t canopy = -1; // 1 open, 0 close
};

class CPlatformTurretOrders
{
public:
    // A point order's scatter radius per metre of distance and its duration.
    static constexpr float kPointScatterPerMetre = 0.005f;
    static constexpr float kPointOrderDuration = 1000000.0f;

    // An order coming into force; data is null when the message carries
    // fewer than 32 bytes. priority is the gunner's last command priority,
    // which some orders lower for a turret that turns its vehicle.
    SPlatformOrderEffects onOrder(int32_t code, const SimulationSystem::STankCommand* data,
                                  const SPlatformOrderContext& context, int32_t& priority);
    // The order of that code leaving force.
    SPlatformOrderEffects onCancel(int32_t code, const SPlatformOrderContext& context, int32_t& priority);
    // The tank's commander gives up command of the gunner.
    SPlatformOrderEffects onEndCommanderMode();

    // Fire control lets the main gun fire at tick now.
    bool fireControlAllows(int32_t now) const;
    // The search switches after the overrides.
    static bool applyOverride(int32_t override, bool configured)
    {
        return override == kSearchByConfiguration ? configured : override != kSearchOff;
    }

    // The shell type an order 112 argument asks for.
    static int32_t shellTypeForOrder(int32_t value);

    bool isCommanderMode() const { return m_bCommanderMode; }
    void setCommanderMode(bool on) { m_bCommanderMode = on; }
    int32_t getFireControl() const { return m_iFireControl; }
    // The fire-at-my-target order frees the gun once the target is found.
    void setFireControl(int32_t control) { m_iFireControl = control; }
    int32_t getFireMode() const { return m_iFireMode; }
    int32_t getFireOrderTick() const { return m_iFireOrderTick; }
    int32_t getRequestedShellType() const { return m_iRequestedShellType; }
    void setRequestedShellType(int32_t type) { m_iRequestedShellType = type; }
    int32_t getCommanderTargetId() const { return m_iCommanderTargetId; }
    int32_t getAirSearchOverride() const { return m_iAirSearchOverride; }
    int32_t getLandSearchOverride() const { return m_iLandSearchOverride; }

private:
    // The shell of the order's first "ammo" argument that is not -1.
    void takeOrderedShell(const SimulationSystem::STankCommand& data, SPlatformOrderEffects& effects);
    // A point or direction order: the area event for the commander machine.
    void takePointOrder(int32_t code, const SimulationSystem::STankCommand& data,
                        const SPlatformOrderContext& context, int32_t& priority, SPlatformOrderEffects& effects);
    void clearShellOrder(SPlatformOrderEffects& effects);

    bool m_bCommanderMode = false;
    int32_t m_iFireControl = FIRE_CONTROL_FREE;
    int32_t m_iFireMode = FIRE_MODE_DEFAULT;
    int32_t m_iFireOrderTick = -1;
    int32_t m_iRequestedShellType = kShellNone;
    int32_t m_iCommanderTargetId = -1;
    int32_t m_iAirSearchOverride = kSearchByConfiguration;
    int32_t m_iLandSearchOverride = kSearchByConfiguration;
};
} // namespace AI
