// Mission objects made and removed while the mission runs: the statics the
// world leaves on the ground.
#include "platform/mission/Mission.h"

#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionObject.h"
#include "platform/mission/StaticsCells.h"

#include <algorithm>

namespace MissionManagerSpace
{
// Adds and removes mission objects, keeping three places in step: the owning list in m_pContent,
// the id map of raw pointers and, on removal, the statics container picked here by type. Both
// changes run under m_ObjectsMutex and end up calling objectsChanged(). A type outside the four
// cases gives nullptr, which destroyObjectFast takes as no container to clear.
CDBStatics* MissionManager::getDBStatics(int32_t type)
{
    switch (type)
    {
    case OT_BLOCK:
        return &m_Blocks;
    case OT_BRIDGE:
        return &m_Bridges;
    case OT_GROUND:
        return &m_Ground;
    case OT_AIRFIELD:
        return &m_Airfields;
    default:
        return nullptr;
    }
}

MissionObject* MissionManager::createObjectFast(int32_t type, const std::string& name)
{
    if (!m_pContent)
        return nullptr;
    std::unique_ptr<MissionObject> object = MissionStuff::createObject(static_cast<ObjectType>(type));
    if (!object)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_ObjectsMutex);
    // The new id follows the highest in use, gaps are not filled: with 3 and 7 present it is 8.
    const int32_t id = m_mObjectsById.empty() ? 1 : m_mObjectsById.rbegin()->first + 1;
    object->setIdUnchecked(id);
    object->setName(name);
    object->setScript(name);
    // Taken before the move below leaves the unique_ptr empty.
    MissionObject* made = object.get();
    m_pContent->objects.push_back(std::move(object));
    m_mObjectsById.emplace(id, made);
    objectsChanged();
    return made;
}

bool MissionManager::destroyObjectFast(int32_t id)
{
    std::lock_guard<std::recursive_mutex> lock(m_ObjectsMutex);
    const auto found = m_mObjectsById.find(id);
    if (found == m_mObjectsById.end() || !m_pContent)
        return false;
    MissionObject* object = found->second;
    // An entity would be left pointing at it.
    if (const auto* placed = dynamic_cast<const CommonMissionObject*>(object); placed && placed->getLinkTrId() != 0)
        return false;
    if (CDBStatics* statics = getDBStatics(object->getType()))
        statics->removeObject(object);
    m_mObjectsById.erase(found);
    objectsChanged();
    auto& objects = m_pContent->objects;
    // The list owns the object, so this destroys it; the statics container and id map must have
    // dropped their raw pointers first.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [object](const std::unique_ptr<MissionObject>& o) { return o.get() == object; }),
                  objects.end());
    return true;
}
} // namespace MissionManagerSpace
