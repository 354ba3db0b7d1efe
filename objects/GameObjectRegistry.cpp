// The one table of creatable classes. Each subsystem that delivers a class
// adds its line here, under the class-name text its configurations give in
// "class_name": network-replicated classes with CNetCreator, local-only
// ones with CSimCreator.
#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
namespace
{
using Table = std::vector<std::pair<std::string, CreatorMaker>>;

// Classes of the object core itself, in registration order, e.g.
//   table.emplace_back("CName", &makeCreator<CNetCreator<CName>>);
// The subsystems register theirs with registerCreator, as test programs do.
void registerGameClasses(Table&)
{
}

Table& filledTable()
{
    static Table entries = [] {
        Table t;
        registerGameClasses(t);
        return t;
    }();
    return entries;
}
} // namespace

const std::vector<std::pair<std::string, CreatorMaker>>& getCreatorTable()
{
    return filledTable();
}

void registerCreator(const char* className, CreatorMaker maker)
{
    if (!className || !maker)
        return;
    auto& entries = filledTable();
    for (const auto& entry : entries)
        if (entry.first == className)
            return;
    entries.emplace_back(className, maker);
}
} // namespace SimulationSystem
