/*
 * Turns commander orders into lasting settings and a one-off set of effects. onOrder and onCancel
 * change fire control, fire mode, search overrides and the requested shell here, while requests to
 * the state machines go back in the returned effects and priority changes through the reference.
 * onEndCommanderMode resets those settings together. fireControlAllows later reads the fire
 * control and the tick of the last fire order to say whether the gun may shoot.
 */
#include "ai/ground/platformturret/PlatformTurretOrders.h"

#include <cmath>

namespace AI
{
namespace
{
using SimulationSystem::STankCommand;

// A turret that turns its whole vehicle to aim works at low priority
// while it obeys an order, so that it keeps every candidate in range.
void lowerPriorityForHullTurn(const SPlatformOrderContext& context, int32_t& priority)
{
    if (context.turnParentForAim && priority > kPriorityLow)
        priority = kPriorityLow;
}

// The cancel's counterpart: low priority returns to medium.
void restorePriorityForHullTurn(const SPlatformOrderContext& context, int32_t& priority)
{
    // The priority held before the order is not stored, so one that was high comes back as medium.
    if (context.turnParentForAim && priority == kPriorityLow)
        priority = kPriorityMed;
}
} // namespace

// Maps the number of a shell order to a shell type: 3 stays 3, 7 becomes 8, and 0, 6 or 12 become
// 6. Shells named inside a target or point order do not pass through here.
int32_t CPlatformTurretOrders::shellTypeForOrder(int32_t value)
{
    if (value >= 1 && value <= 5)
        return value;
    if (value == 7 || value == 8)
        return kShellSecondaryOnly;
    return kShellSoftPreferred;
}

void CPlatformTurretOrders::takeOrderedShell(const STankCommand& data, SPlatformOrderEffects& effects)
{
    // The sender's count is capped so the loop stays within the argument slots.
    const int32_t count = data.count < SimulationSystem::kTankCommandArguments
                              ? data.count
                              : SimulationSystem::kTankCommandArguments;
    for (int32_t i = 0; i < count; ++i)
    {
        // The first ammo argument with a value other than -1 wins. Without one, an earlier shell
        // request stays in force and no new selection is asked for.
        if (data.kinds[i] != SimulationSystem::TANK_ARG_AMMO || data.values[i] == -1)
            continue;
        m_iRequestedShellType = data.values[i];
        effects.selectShell = true;
        return;
    }
}

void CPlatformTurretOrders::clearShellOrder(SPlatformOrderEffects& effects)
{
    m_iRequestedShellType = kShellNone;
    // Selection has to run again, or the gunner would stay with the shell ordered before.
    effects.selectShell = true;
}

void CPlatformTurretOrders::takePointOrder(int32_t code, const STankCommand& data,
                                           const SPlatformOrderContext& context, int32_t& priority,
                                           SPlatformOrderEffects& effects)
{
    // Freed before the main turret test, so the other gunners may fire at will while only the main
    // gun takes the point.
    m_iFireControl = FIRE_CONTROL_FREE;
    if (!context.isMainTurret)
        return;
    takeOrderedShell(data, effects);
    m_iCommanderTargetId = data.targetId;
    lowerPriorityForHullTurn(context, priority);

    double centre[3] = {data.position[0], data.position[1], data.position[2]};
    if (code == ORDER_FIRE_IN_DIRECTION)
    {
        // In a direction order the position holds a heading in degrees and a distance, not a
        // point. A heading of 90 with 1000 puts the centre 1000 along z from the parent, at the
        // parent's own height.
        const double heading = static_cast<double>(data.position[0]) * 3.1415927 * 0.0055555557;
        const double distance = data.position[1];
        centre[0] = context.parentPosition[0] + distance * std::cos(heading);
        centre[1] = context.parentPosition[1];
        centre[2] = context.parentPosition[2] + distance * std::sin(heading);
    }
    // Sums squares until the root is taken for the radius, so the scatter grows in proportion to
    // the range from the parent.
    double distance = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        effects.centre[i] = centre[i];
        distance += (centre[i] - context.parentPosition[i]) * (centre[i] - context.parentPosition[i]);
    }
    effects.pointEvent = true;
    effects.eventCode = code == ORDER_FIRE_IN_DIRECTION ? COMMANDER_REQUEST_ATTACK_DIRECTION
                                                        : COMMANDER_REQUEST_ATTACK_POINT;
    effects.radius = kPointScatterPerMetre * static_cast<float>(std::sqrt(distance));
    effects.duration = kPointOrderDuration;
}

SPlatformOrderEffects CPlatformTurretOrders::onOrder(int32_t code, const STankCommand* data,
                                                     const SPlatformOrderContext& context, int32_t& priority)
{
    SPlatformOrderEffects effects;
    // A turret without a parent counts as the main gun for the target orders.
    const bool mainOrAlone = !context.hasParent || context.isMainTurret;
    switch (code)
    {
    case ORDER_FIRE_AT_TARGET:
        m_bCommanderMode = true;
        // Leaves before the hold is lifted below, so a secondary gunner told to hold fire goes on
        // holding, though he is now in commander mode.
        if (data && !mainOrAlone)
            return effects; // not the main gun: the order is not for this gunner
        if (data)
        {
            takeOrderedShell(*data, effects);
            lowerPriorityForHullTurn(context, priority);
            m_iCommanderTargetId = data->targetId;
            effects.commanderRequest = COMMANDER_REQUEST_ATTACK_TARGET;
        }
        // Only a hold is lifted; a gunner who fires on order still waits for ORDER_FIRE.
        if (m_iFireControl == FIRE_CONTROL_HOLD)
            m_iFireControl = FIRE_CONTROL_FREE;
        break;
    case ORDER_FIRE_AT_POINT:
    case ORDER_FIRE_IN_DIRECTION:
        m_bCommanderMode = true;
        // The parent is needed because direction, range and scatter are all measured from its
        // position.
        if (data && context.hasParent)
            takePointOrder(code, *data, context, priority, effects);
        break;
    case ORDER_FIRE_AT_WILL:
        m_iFireControl = FIRE_CONTROL_FREE;
        m_bCommanderMode = true;
        break;
    case ORDER_SEARCH_GROUND:
    case ORDER_SEARCH_AIR:
        // The search named by the order is forced on and the other falls back to the
        // configuration; neither is switched off.
        m_iAirSearchOverride = code == ORDER_SEARCH_GROUND ? kSearchByConfiguration : kSearchOn;
        m_iLandSearchOverride = code == ORDER_SEARCH_GROUND ? kSearchOn : kSearchByConfiguration;
        effects.gunRequest = COMMANDER_REQUEST_DEFAULT;
        m_iFireControl = FIRE_CONTROL_FREE;
        m_bCommanderMode = true;
        if (code == ORDER_SEARCH_GROUND)
            lowerPriorityForHullTurn(context, priority);
        break;
    case ORDER_FIRE_AT_MY_TARGET:
        m_bCommanderMode = true;
        if (data && mainOrAlone)
        {
            effects.commanderRequest = COMMANDER_REQUEST_ATTACK_MY;
            lowerPriorityForHullTurn(context, priority);
        }
        break;
    case ORDER_FIRE_ON_ORDER:
        m_iFireControl = FIRE_CONTROL_ON_ORDER;
        m_iFireMode = FIRE_MODE_SLOW;
        break;
    case ORDER_HOLD_FIRE:
        m_iFireControl = FIRE_CONTROL_HOLD;
        break;
    case ORDER_FULL_HALT:
    case ORDER_SHORT_HALT:
    case ORDER_FIRE_ON_MOVE:
        // Relies on the orders and modes running in the same sequence: 109 gives 1, 110 gives 2
        // and 111 gives 3.
        m_iFireMode = FIRE_MODE_FULL_HALT + (code - ORDER_FULL_HALT);
        break;
    case ORDER_SHELL:
        if (data)
        {
            m_iRequestedShellType = shellTypeForOrder(data->values[0]);
            effects.selectShell = true;
        }
        break;
    case ORDER_CANOPY_OPEN:
    case ORDER_CANOPY_CLOSE:
        effects.canopy = code == ORDER_CANOPY_OPEN ? 1 : 0;
        break;
    case ORDER_FIRE:
        // The tick matters only while firing on order; under any other fire control the order
        // leaves no trace.
        if (m_iFireControl == FIRE_CONTROL_ON_ORDER)
            m_iFireOrderTick = context.tick;
        break;
    default:
        break;
    }
    return effects;
}

SPlatformOrderEffects CPlatformTurretOrders::onCancel(int32_t code, const SPlatformOrderContext& context,
                                                      int32_t& priority)
{
    SPlatformOrderEffects effects;
    switch (code)
    {
    case ORDER_FIRE_AT_TARGET:
    case ORDER_FIRE_AT_POINT:
    case ORDER_FIRE_AT_WILL:
    case ORDER_FIRE_AT_MY_TARGET:
    case ORDER_FIRE_IN_DIRECTION:
        effects.commanderRequest = COMMANDER_REQUEST_IDLE;
        m_bCommanderMode = false;
        m_iFireOrderTick = -1;
        restorePriorityForHullTurn(context, priority);
        clearShellOrder(effects);
        break;
    case ORDER_SEARCH_GROUND:
    case ORDER_SEARCH_AIR:
        // Only the ground search lowered the priority, so only its cancel raises it again.
        if (code == ORDER_SEARCH_GROUND)
            restorePriorityForHullTurn(context, priority);
        effects.commanderRequest = COMMANDER_REQUEST_IDLE;
        m_iAirSearchOverride = kSearchByConfiguration;
        m_iLandSearchOverride = kSearchByConfiguration;
        m_iFireOrderTick = -1;
        m_bCommanderMode = false;
        break;
    case ORDER_FIRE_ON_ORDER:
    case ORDER_HOLD_FIRE:
    case ORDER_FULL_HALT:
    case ORDER_SHORT_HALT:
    case ORDER_FIRE_ON_MOVE:
        // These five orders share one reset: cancelling a short halt also lifts a hold, and
        // cancelling a hold also drops the halt mode.
        m_iFireControl = FIRE_CONTROL_FREE;
        m_iFireMode = FIRE_MODE_DEFAULT;
        m_iFireOrderTick = -1;
        break;
    case ORDER_SHELL:
        clearShellOrder(effects);
        break;
    default:
        break;
    }
    return effects;
}

// Does in one go what onCancel spreads over its cases, for when the commander lets the gunner go
// without cancelling each order. It takes no priority, so the caller's value stays as it is.
SPlatformOrderEffects CPlatformTurretOrders::onEndCommanderMode()
{
    SPlatformOrderEffects effects;
    effects.commanderRequest = COMMANDER_REQUEST_IDLE;
    m_bCommanderMode = false;
    m_iFireOrderTick = -1;
    m_iAirSearchOverride = kSearchByConfiguration;
    m_iLandSearchOverride = kSearchByConfiguration;
    m_iFireControl = FIRE_CONTROL_FREE;
    m_iFireMode = FIRE_MODE_DEFAULT;
    clearShellOrder(effects);
    return effects;
}

bool CPlatformTurretOrders::fireControlAllows(int32_t now) const
{
    if (m_iFireControl == FIRE_CONTROL_FREE)
        return true;
    // An order given at tick 1000 allows fire up to tick 1249 and no longer at 1250. The -1 left
    // by a cancel fails the test above zero, so no old order can open fire.
    return m_iFireControl == FIRE_CONTROL_ON_ORDER && m_iFireOrderTick > 0 && now - m_iFireOrderTick < kFireOrderTicks;
}
} // namespace AI
