// A mission built in code (the mission generator's): objects made, added to
// the mission and its groups, and the whole saved as a mission file.
#include "platform/mission/Mission.h"

#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionFileWriter.h"
#include "platform/mission/MissionObject.h"

#include <algorithm>

namespace MissionManagerSpace
{
MissionObject* MissionManager::createObject(ObjectType type)
{
    std::unique_ptr<MissionObject> object = MissionStuff::createObject(type);
    if (!object)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_ObjectsMutex);
    return m_vMade.emplace_back(std::move(object)).get();
}

bool MissionManager::addObject(MissionObject* object, MGroup* group, bool giveId)
{
    std::lock_guard<std::recursive_mutex> lock(m_ObjectsMutex);
    const auto made = std::find_if(m_vMade.begin(), m_vMade.end(),
                                   [object](const std::unique_ptr<MissionObject>& o) { return o.get() == object; });
    if (!object || !group || made == m_vMade.end())
        return false;
    if (!m_pMission)
        createMission();
    if (!m_pContent)
        m_pContent = std::make_unique<MissionContent>();
    const bool topLevel = group == m_pMission.get();
    if (!topLevel && std::none_of(m_pContent->objects.begin(), m_pContent->objects.end(),
                                  [group](const std::unique_ptr<MissionObject>& o) { return o.get() == group; }))
        return false;
    // The object added before has had its own id given by now (builders set
    // an object's id right after adding it): the free ids start above it.
    if (!m_pContent->objects.empty())
        m_iNextFreeId = std::max(m_iNextFreeId, m_pContent->objects.back()->getId() + 1);
    if (giveId && object->getId() == 0)
        object->setIdUnchecked(m_iNextFreeId);
    m_iNextFreeId = std::max(m_iNextFreeId, object->getId() + 1);
    if (!topLevel)
        group->addMember(object);
    m_pContent->objects.push_back(std::move(*made));
    m_vMade.erase(made);
    m_mObjectsById.emplace(object->getId(), object);
    objectsChanged();
    registerPlacedObject(*object);
    return true;
}

bool MissionManager::saveMission(const std::string& path, std::string& error)
{
    std::lock_guard<std::recursive_mutex> lock(m_ObjectsMutex);
    MissionContent empty;
    MissionContent& content = m_pContent ? *m_pContent : empty;
    if (m_pMission)
    {
        content.desc = m_pMission->getDescription();
        content.atmosphere = m_pMission->getAtmosphereProperties();
        content.seasonPrefix = m_pMission->getSeasonPrefix();
        content.countries.assign(m_pMission->getMissionCountries().begin(), m_pMission->getMissionCountries().end());
    }
    // Ids given after an object was added count from here on.
    m_mObjectsById.clear();
    for (const auto& object : content.objects)
        m_mObjectsById.emplace(object->getId(), object.get());
    objectsChanged();
    return MissionFileWriter::writeFile(path, content, error);
}
} // namespace MissionManagerSpace
