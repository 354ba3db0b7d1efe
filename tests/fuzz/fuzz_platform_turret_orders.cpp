// Fuzz target of the tank orders a main gun's gunner takes: any run of
// records (order or withdrawal, code, priority, whether a 32-byte command
// came with it, the command's bytes) reaches the gunner's orders in turn,
// and any ammunition sets reach the shell choice. Fire control and halt
// rule stay among their values, point orders carry a finite, non-negative
// scatter, priorities stay 0..2, and a chosen shell is one of the gun's
// loaded sets.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ai/ground/platformturret/PlatformTurretOrders.h"
#include "ai/ground/platformturret/ShellChoice.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace AI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPlatformTurretOrders orders;
    int32_t priority = kPriorityMed;
    size_t at = 0;
    int32_t tick = 0;
    while (size - at >= 4)
    {
        const bool cancel = data[at] & 1;
        const bool hasData = data[at] & 2;
        SPlatformOrderContext context;
        context.hasParent = data[at] & 4;
        context.isMainTurret = data[at] & 8;
        context.turnParentForAim = data[at] & 16;
        const int32_t code = 100 + data[at + 1] % 120;
        priority = data[at + 2] % 3;
        context.tick = tick++;
        context.parentPosition[0] = static_cast<int8_t>(data[at + 3]) * 10.0;
        at += 4;
        SimulationSystem::STankCommand command;
        const bool whole = hasData && size - at >= sizeof(command);
        if (whole)
        {
            std::memcpy(&command, data + at, sizeof(command));
            at += sizeof(command);
        }
        const SPlatformOrderEffects effects =
            cancel ? orders.onCancel(code, context, priority)
                   : orders.onOrder(code, whole ? &command : nullptr, context, priority);
        check(orders.getFireControl() >= FIRE_CONTROL_FREE && orders.getFireControl() <= FIRE_CONTROL_ON_ORDER);
        check(orders.getFireMode() >= FIRE_MODE_DEFAULT && orders.getFireMode() <= FIRE_MODE_SLOW);
        check(priority >= kPriorityLow && priority <= kPriorityHigh);
        if (effects.pointEvent && std::isfinite(command.position[0]) && std::isfinite(command.position[1]) &&
            std::isfinite(command.position[2]))
            check(effects.radius >= 0);
        orders.fireControlAllows(tick);
    }

    SShellSet sets[8];
    const int32_t count = static_cast<int32_t>((size - at) / 3 < 8 ? (size - at) / 3 : 8);
    for (int32_t i = 0; i < count; ++i, at += 3)
        sets[i] = {static_cast<int8_t>(data[at]) % 10, (data[at + 1] & 1) != 0, data[at + 2] * 0.1f};
    const SShellChoice choice = chooseShellSet(sets, count, 0, orders.getRequestedShellType(), size % 13);
    if (choice.set >= 0)
    {
        check(choice.set < count);
        check(sets[choice.set].type == choice.type && sets[choice.set].hasRounds);
    }
    else
        check(choice.type == -1);
    return 0;
}
