// An overlay's set records made into mission objects: a record under a
// group creates an object of the class its name names; any other record
// hands its properties to the object above it with its name as the node
// name ("Plane", "OnReport" and the like).
#include "missiongen/overlay/LgbOverlay.h"

#include "missiongen/objects/PropertySaver.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"

#include <string>

namespace MissionGeneratorSpace
{
using namespace MissionManagerSpace;

bool LgbOverlay::build(MissionManager* manager, MissionObject* parent) const
{
    if (!m_data)
        return true;
    return buildRecord(root(), manager, parent);
}

bool LgbOverlay::buildRecord(const LgbRecord& record, MissionManager* manager, MissionObject* parent)
{
    if (!manager || !parent)
        return false;
    const std::string name(record.name());
    MissionObject* created = nullptr;
    if (auto* group = dynamic_cast<MGroup*>(parent))
    {
        created = manager->createObject(MissionStuff::getObjectTypeByName(name));
        if (created && !manager->addObject(created, group, true))
            return false;
    }
    MissionObject* target = created ? created : parent;
    // Properties first, so the record's own position and id win over them.
    record.forEachProperty([&](std::string_view property, std::string_view value) {
        saveProperty(target, std::string(property), std::string(value), name);
    });
    if (created)
    {
        if (record.hasPosition())
        {
            const double position[3] = {record.x(), record.y(), record.z()};
            created->setPosition(position);
        }
        if (static_cast<uint32_t>(record.id()) > 1)
            created->setIdUnchecked(record.id());
    }
    record.forEachChild([&](LgbRecord& child) {
        if (child.enabled() == 1)
            buildRecord(child, manager, target);
    });
    return true;
}
} // namespace MissionGeneratorSpace
