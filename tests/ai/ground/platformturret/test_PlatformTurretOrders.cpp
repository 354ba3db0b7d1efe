/*
 * Checks how a platform turret turns commander orders into lasting settings and one-time effects.
 * An order updates the state kept in the orders object, such as fire control, target and search
 * overrides, and returns the effects the caller has to carry out. The caller's priority goes in by
 * reference and can be changed by the same call. The context says whether there is a parent and
 * whether this is the main turret, which decides how much of an order is taken. Cancelling, or
 * ending commander mode, brings settings back to their defaults. The build order of the two state
 * machines is checked first.
 */
#include "ai/ground/platformturret/PlatformTurretOrders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace AI;
using SimulationSystem::STankCommand;

namespace
{
// Builds data with two ammo arguments, where the first is -1, so a reader that took the first
// entry blindly would end up with no shell. The code field stays at fire-at-target even when a
// test passes the data with another order, because the order code is a separate argument of the
// call.
STankCommand commandWithAmmo(int8_t shell, int32_t target = 77)
{
    STankCommand c;
    c.code = ORDER_FIRE_AT_TARGET;
    c.count = 2;
    c.kinds[0] = SimulationSystem::TANK_ARG_AMMO;
    c.values[0] = -1; // "no shell" is skipped
    c.kinds[1] = SimulationSystem::TANK_ARG_AMMO;
    c.values[1] = shell;
    c.targetId = target;
    return c;
}

// Turning the hull is not requested here; tests that need it set turnParentForAim themselves.
SPlatformOrderContext mainTurret(int32_t tick = 0)
{
    SPlatformOrderContext context;
    context.hasParent = true;
    context.isMainTurret = true;
    context.tick = tick;
    return context;
}
} // namespace

TEST(PlatformTurretIds, MachinesAreBuiltInOrderWithDistinctStates)
{
    // The order matters as well as the set: the machine starts in the first entry, so 2 has to
    // stay in front.
    const int32_t gun[] = {2, 1, 3, 5, 4, 6, 8, 7, 9, 11, 10, 12, 13, 14, 15, 16};
    EXPECT_TRUE(std::equal(std::begin(gun), std::end(gun), std::begin(kGunMachineOrder)));
    const int32_t commander[] = {22, 17, 18, 19, 20, 21, 3};
    EXPECT_TRUE(std::equal(std::begin(commander), std::end(commander), std::begin(kCommanderMachineOrder)));
    EXPECT_EQ(kGunMachineStart, kGunMachineOrder[0]);
    EXPECT_EQ(kCommanderMachineStart, PLATFORM_COMMANDER_IDLE);
    // Every gun state once, 1 to 16.
    int32_t sorted[16];
    std::copy(std::begin(kGunMachineOrder), std::end(kGunMachineOrder), sorted);
    // Sorting a copy shows gaps and duplicates: if 6 were replaced by a second 5, sorted[5] would
    // be 5 instead of 6.
    std::sort(sorted, sorted + 16);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(sorted[i], i + 1);
}

TEST(PlatformTurretOrders, EachOrderSetsWhatItShould)
{
    struct Case
    {
        int32_t code;
        bool commanderMode;
        int32_t fireControl;
        int32_t fireMode;
        int32_t commanderRequest;
        int32_t gunRequest;
        int32_t air, land;
    };
    // Requests of -1 mean that nothing is asked of that machine. Orders 104 and 105 each move one
    // search override to 2, leave the other at 1 and send request 3 to the gun machine. Orders 107
    // to 111 change fire settings without entering commander mode, and the unknown code 150
    // changes nothing.
    const Case cases[] = {
        {101, true, 0, 0, 20, -1, 1, 1},  {102, true, 0, 0, -1, -1, 1, 1}, {103, true, 0, 0, -1, -1, 1, 1},
        {104, true, 0, 0, -1, 3, 1, 2},   {105, true, 0, 0, -1, 3, 2, 1},  {106, true, 0, 0, 18, -1, 1, 1},
        {107, false, 2, 4, -1, -1, 1, 1}, {108, false, 1, 0, -1, -1, 1, 1}, {109, false, 0, 1, -1, -1, 1, 1},
        {110, false, 0, 2, -1, -1, 1, 1}, {111, false, 0, 3, -1, -1, 1, 1}, {113, true, 0, 0, -1, -1, 1, 1},
        {150, false, 0, 0, -1, -1, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Settings last from one order to the next, so each row needs a fresh object; otherwise
        // the fire control 2 from order 107 would still show in the row for 109.
        CPlatformTurretOrders orders;
        int32_t priority = kPriorityMed;
        const STankCommand data = commandWithAmmo(3);
        const SPlatformOrderEffects effects = orders.onOrder(c.code, &data, mainTurret(), priority);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(orders.isCommanderMode(), c.commanderMode);
        EXPECT_EQ(orders.getFireControl(), c.fireControl);
        EXPECT_EQ(orders.getFireMode(), c.fireMode);
        EXPECT_EQ(effects.commanderRequest, c.commanderRequest);
        EXPECT_EQ(effects.gunRequest, c.gunRequest);
        EXPECT_EQ(orders.getAirSearchOverride(), c.air);
        EXPECT_EQ(orders.getLandSearchOverride(), c.land);
        EXPECT_EQ(priority, kPriorityMed); // no hull turning here
    }
}

TEST(PlatformTurretOrders, FireAtTargetTakesTargetAndShellOnlyOnTheMainGun)
{
    CPlatformTurretOrders orders;
    int32_t priority = kPriorityHigh;
    STankCommand data = commandWithAmmo(2, 55);
    SPlatformOrderContext context = mainTurret();
    context.turnParentForAim = true;
    // Holding fire first makes the release visible: the main gun's fire-at-target order must bring
    // fire control back to free.
    orders.onOrder(ORDER_HOLD_FIRE, nullptr, context, priority);
    SPlatformOrderEffects effects = orders.onOrder(ORDER_FIRE_AT_TARGET, &data, context, priority);
    EXPECT_EQ(orders.getCommanderTargetId(), 55);
    EXPECT_TRUE(effects.selectShell);
    EXPECT_EQ(orders.getRequestedShellType(), 2); // the first shell that is not -1
    EXPECT_EQ(priority, kPriorityLow);            // the hull turns to aim
    EXPECT_EQ(orders.getFireControl(), FIRE_CONTROL_FREE);

    // A second gun of the tank keeps its hold and takes nothing.
    CPlatformTurretOrders second;
    SPlatformOrderContext other = mainTurret();
    other.isMainTurret = false;
    // The hold is accepted by a secondary gun too, unlike the target order that follows, so that
    // order must not lift it.
    second.onOrder(ORDER_HOLD_FIRE, nullptr, other, priority);
    effects = second.onOrder(ORDER_FIRE_AT_TARGET, &data, other, priority);
    EXPECT_EQ(effects.commanderRequest, -1);
    EXPECT_EQ(second.getCommanderTargetId(), -1);
    EXPECT_EQ(second.getFireControl(), FIRE_CONTROL_HOLD);

    // Short data: commander mode, but no target.
    CPlatformTurretOrders shortData;
    // Commander mode does not depend on the data, but the request does, because there is no target
    // to attack.
    effects = shortData.onOrder(ORDER_FIRE_AT_TARGET, nullptr, context, priority);
    EXPECT_TRUE(shortData.isCommanderMode());
    EXPECT_EQ(effects.commanderRequest, -1);
}

TEST(PlatformTurretOrders, PointAndDirectionOrdersMakeAreaEvents)
{
    CPlatformTurretOrders orders;
    int32_t priority = kPriorityMed;
    SPlatformOrderContext context = mainTurret();
    context.parentPosition[0] = 100;
    context.parentPosition[2] = 200;
    STankCommand data;
    data.position[0] = 100;
    data.position[1] = 5;
    data.position[2] = 1200;
    SPlatformOrderEffects point = orders.onOrder(ORDER_FIRE_AT_POINT, &data, context, priority);
    ASSERT_TRUE(point.pointEvent);
    EXPECT_EQ(point.eventCode, COMMANDER_REQUEST_ATTACK_POINT);
    EXPECT_DOUBLE_EQ(point.centre[2], 1200);
    // The radius is 0.005 of the straight distance from the parent, height included: 1000 m along
    // z and 5 m up give about 1000.01 m, so roughly 5 m.
    EXPECT_NEAR(point.radius, 0.005 * std::sqrt(1000.0 * 1000.0 + 25.0), 1e-4);
    EXPECT_FLOAT_EQ(point.duration, 1000000.0f);

    // Heading 90 degrees, 400 m: along +z from the parent.
    data.position[0] = 90;
    // The same position fields now carry a heading in degrees and a range in metres instead of
    // coordinates. The centre becomes x = 100 + 400 * cos 90 = 100 and z = 200 + 400 * sin 90 =
    // 600, and the radius 0.005 * 400 = 2.
    data.position[1] = 400;
    SPlatformOrderEffects direction = orders.onOrder(ORDER_FIRE_IN_DIRECTION, &data, context, priority);
    ASSERT_TRUE(direction.pointEvent);
    EXPECT_EQ(direction.eventCode, COMMANDER_REQUEST_ATTACK_DIRECTION);
    EXPECT_NEAR(direction.centre[0], 100, 1e-3);
    EXPECT_NEAR(direction.centre[2], 600, 1e-3);
    EXPECT_NEAR(direction.radius, 2.0f, 1e-4);

    // Without a parent nothing but commander mode.
    CPlatformTurretOrders alone;
    // A default context has no parent, so there is no place to measure the distance or direction
    // from.
    SPlatformOrderContext none;
    EXPECT_FALSE(alone.onOrder(ORDER_FIRE_AT_POINT, &data, none, priority).pointEvent);
    EXPECT_TRUE(alone.isCommanderMode());
}

TEST(PlatformTurretOrders, ShellOrderMapping)
{
    // Values 1 to 6 stand for themselves, 7 shares shell 8, and everything else tried falls back
    // to 6. Here -1 is such a fallback and still selects a shell, whereas a fire-at-target order
    // skips it.
    const int32_t expected[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 8},
                                   {8, 8}, {9, 6}, {0, 6}, {-1, 6}, {127, 6}};
    for (const auto& e : expected)
    {
        CPlatformTurretOrders orders;
        int32_t priority = 1;
        STankCommand data;
        data.values[0] = static_cast<int8_t>(e[0]);
        EXPECT_TRUE(orders.onOrder(ORDER_SHELL, &data, mainTurret(), priority).selectShell) << e[0];
        EXPECT_EQ(orders.getRequestedShellType(), e[1]) << e[0];
    }
    CPlatformTurretOrders orders;
    int32_t priority = 1;
    // Without data there is no value to map, so not even the fallback shell is selected.
    EXPECT_FALSE(orders.onOrder(ORDER_SHELL, nullptr, mainTurret(), priority).selectShell);
}

TEST(PlatformTurretOrders, FireOnOrderAllowsFireFor250TicksAfterTheOrder)
{
    CPlatformTurretOrders orders;
    int32_t priority = 1;
    // An order to fire before fire-on-order means nothing.
    orders.onOrder(ORDER_FIRE, nullptr, mainTurret(10), priority);
    // -1 means that no order to fire is remembered. The early order must leave no trace, or it
    // could open the window as soon as fire-on-order begins.
    EXPECT_EQ(orders.getFireOrderTick(), -1);
    EXPECT_TRUE(orders.fireControlAllows(20));

    orders.onOrder(ORDER_FIRE_ON_ORDER, nullptr, mainTurret(20), priority);
    EXPECT_FALSE(orders.fireControlAllows(30));
    orders.onOrder(ORDER_FIRE, nullptr, mainTurret(1000), priority);
    EXPECT_TRUE(orders.fireControlAllows(1000));
    // The window is half open: the order at tick 1000 allows fire up to 1249, and 1250 is already
    // too late.
    EXPECT_TRUE(orders.fireControlAllows(1249));
    EXPECT_FALSE(orders.fireControlAllows(1250));

    orders.onOrder(ORDER_HOLD_FIRE, nullptr, mainTurret(1300), priority);
    EXPECT_FALSE(orders.fireControlAllows(1300));
    orders.onCancel(ORDER_HOLD_FIRE, mainTurret(1301), priority);
    // The fire order of tick 1000 ran out long before, so being allowed to fire at 1301 shows that
    // the cancel returns to free fire and not to fire-on-order.
    EXPECT_TRUE(orders.fireControlAllows(1301));
    EXPECT_EQ(orders.getFireMode(), FIRE_MODE_DEFAULT);
}

TEST(PlatformTurretOrders, CancelsUndoTheirOrders)
{
    for (int32_t code : {101, 102, 103, 106, 113})
    {
        CPlatformTurretOrders orders;
        int32_t priority = kPriorityMed;
        SPlatformOrderContext context = mainTurret();
        context.turnParentForAim = true;
        // The data names a shell so that an order which takes it leaves something for the cancel
        // to clear.
        const STankCommand data = commandWithAmmo(4);
        orders.onOrder(code, &data, context, priority);
        const SPlatformOrderEffects effects = orders.onCancel(code, context, priority);
        SCOPED_TRACE(code);
        EXPECT_EQ(effects.commanderRequest, COMMANDER_REQUEST_IDLE);
        EXPECT_FALSE(orders.isCommanderMode());
        // A cancel asks for a new shell selection even though the requested type is now none, so
        // the caller has to handle a selection without a request.
        EXPECT_TRUE(effects.selectShell);
        EXPECT_EQ(orders.getRequestedShellType(), kShellNone);
        EXPECT_EQ(orders.getFireOrderTick(), -1);
        // Lowered to Low for the order (101, 102, 106, 113), back to Med.
        EXPECT_EQ(priority, kPriorityMed);
    }
    for (int32_t code : {104, 105})
    {
        CPlatformTurretOrders orders;
        int32_t priority = kPriorityMed;
        orders.onOrder(code, nullptr, mainTurret(), priority);
        // The search cancels must reset both overrides, whichever of the two the order had
        // changed.
        const SPlatformOrderEffects effects = orders.onCancel(code, mainTurret(), priority);
        EXPECT_EQ(effects.commanderRequest, COMMANDER_REQUEST_IDLE);
        EXPECT_EQ(orders.getAirSearchOverride(), kSearchByConfiguration);
        EXPECT_EQ(orders.getLandSearchOverride(), kSearchByConfiguration);
        EXPECT_FALSE(orders.isCommanderMode());
    }
    CPlatformTurretOrders orders;
    int32_t priority = kPriorityMed;
    STankCommand data;
    data.values[0] = 2;
    orders.onOrder(ORDER_SHELL, &data, mainTurret(), priority);
    orders.onCancel(ORDER_SHELL, mainTurret(), priority);
    EXPECT_EQ(orders.getRequestedShellType(), kShellNone);

    // The commander's leaving clears everything.
    orders.onOrder(ORDER_FIRE_ON_ORDER, nullptr, mainTurret(), priority);
    orders.onOrder(ORDER_SEARCH_AIR, nullptr, mainTurret(), priority);
    // Ending commander mode takes no context and no priority, and in one call it undoes the fire
    // control and the search override set by two different orders.
    const SPlatformOrderEffects end = orders.onEndCommanderMode();
    EXPECT_EQ(end.commanderRequest, COMMANDER_REQUEST_IDLE);
    EXPECT_EQ(orders.getFireControl(), FIRE_CONTROL_FREE);
    EXPECT_EQ(orders.getFireMode(), FIRE_MODE_DEFAULT);
    EXPECT_EQ(orders.getAirSearchOverride(), kSearchByConfiguration);
    EXPECT_FALSE(orders.isCommanderMode());
}

TEST(PlatformTurretOrders, CanopyOrdersAndSearchOverrides)
{
    CPlatformTurretOrders orders;
    int32_t priority = 1;
    EXPECT_EQ(orders.onOrder(ORDER_CANOPY_OPEN, nullptr, mainTurret(), priority).canopy, 1);
    EXPECT_EQ(orders.onOrder(ORDER_CANOPY_CLOSE, nullptr, mainTurret(), priority).canopy, 0);
    // By configuration passes the second argument through unchanged, while off and on win over it.
    EXPECT_TRUE(CPlatformTurretOrders::applyOverride(kSearchByConfiguration, true));
    EXPECT_FALSE(CPlatformTurretOrders::applyOverride(kSearchByConfiguration, false));
    EXPECT_FALSE(CPlatformTurretOrders::applyOverride(kSearchOff, true));
    EXPECT_TRUE(CPlatformTurretOrders::applyOverride(kSearchOn, false));
}
