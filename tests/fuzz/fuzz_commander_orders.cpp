// Fuzz target of the commander's orders from the user interface (the
// key/value text of simulation messages 51 and 52): any text reaches the
// active commander of a commander's place with the world's tank commands
// pool, as an order and as a withdrawal. The pool then keeps at most eight
// slots of orders a tank with at most four arguments each, every phrase
// starts with one of the three prefixes, and the selection's records stay
// key/value text.
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzCheck.h"
#include "tests/vehicles/platform/CommanderWorld.h"

namespace
{
using namespace commander_test;

bool hasPrefix(const std::string& text)
{
    for (const char* prefix : {"cmdr_squad_", "cmdr_tank_", "cmdr_crew_"})
        if (text.rfind(prefix, 0) == 0)
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SCommander c;
    c.controller.setActive(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Named to the commander, and as the interface sent it.
    deliverCommanderOrder(&c.host, ("commanderGID=20480&" + text).c_str(), false);
    deliverCommanderOrder(&c.host, text.c_str(), size % 2 == 1);
    c.pressMenu();
    deliverCommanderOrder(&c.host, ("commanderGID=20480&" + text).c_str(), true);

    for (const auto& [tank, orders] : c.pool->getOrders())
        for (const auto& [relation, commands] : orders.relations)
            for (const auto& [key, command] : commands.commands)
            {
                check((key >> 8) < kTankOrderSlots);
                check(command.count <= kTankCommandArguments);
                for (int i = 0; i < command.count; ++i)
                    check(command.kinds[i] < TANK_ARG_KINDS);
            }
    for (const auto& phrase : c.host.phrases)
        check(hasPrefix(phrase.text));
    for (const std::string& record : c.host.records())
        check(SUVarValues(record).find("commanderGID") != nullptr);
    return 0;
}
