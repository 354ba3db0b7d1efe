// The mission manager's mission file side: open, describe and clear.
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionObject.h"

#include <algorithm>
#include <cctype>

namespace MissionManagerSpace
{
// Only the flag is kept. The other two arguments are accepted and ignored.
MissionManager::MissionManager(bool processScenario, void*, int32_t) : m_bProcessScenario(processScenario) {}

// Returns 0 on success and 1 on failure, with the reason in m_sLastError. The old mission is
// cleared first, so a failed open leaves no mission rather than the previous one.
int32_t MissionManager::openMission(const std::string& path)
{
    clearMission();
    auto content = std::make_unique<MissionContent>();
    if (path.empty())
    {
        m_sLastError = "no mission file given";
        return 1;
    }
    if (!MissionFileReader::readFile(path, *content, m_sLastError))
        return 1;
    if (!loadMissionMap(content->desc.heightMap))
        return 1;
    // The file and the map are loaded before this lock is taken, so lookups by id in other threads
    // don't wait for them.
    std::lock_guard<std::recursive_mutex> lock(m_ObjectsMutex);
    Mission* mission = createMission();
    mission->setDescription(content->desc);
    mission->setAtmosphereProperties(content->atmosphere);
    mission->setSeasonPrefix(content->seasonPrefix);
    for (const auto& [country, coalition] : content->countries)
        mission->setCountryCoalition(country, coalition);
    // Must come before the loop: registerPlacedObject returns early while m_pContent is null and
    // adds to its model table. The local pointer is null from here on.
    m_pContent = std::move(content);
    for (const auto& object : m_pContent->objects)
    {
        m_mObjectsById.emplace(object->getId(), object.get());
        objectsChanged();
        // Keeps the next id above the highest one used: from 1, objects with ids 5, 12 and 7 move
        // it to 6, 13 and 13.
        m_iNextFreeId = std::max(m_iNextFreeId, object->getId() + 1);
        registerPlacedObject(*object);
    }
    m_sMissionFile = path;
    m_sLastError.clear();
    // Starts last, when every object can already be found by id and has its model index.
    if (m_bProcessScenario)
        m_Processor.startProcess();
    return 0;
}

void MissionManager::registerPlacedObject(MissionObject& object)
{
    auto* placed = dynamic_cast<CommonMissionObject*>(&object);
    if (!placed || !m_pContent)
        return;
    std::vector<MissionModel>& models = m_pContent->models;
    if (!placed->getModelFilename().empty())
    {
        auto found = std::find_if(models.begin(), models.end(), [&](const MissionModel& model) {
            return model.fileName == placed->getModelFilename();
        });
        // The iterator is taken anew from insert, because growing the vector invalidates the old
        // one.
        if (found == models.end())
            found = models.insert(models.end(), MissionModel{placed->getModelFilename(), 0});
        // Objects with the same model file share an index. With models a and b in the table,
        // another object using a gets 0 and the first one using c gets 2.
        object.setResourceID(found - models.begin());
    }
    if (!dynamic_cast<MDamageableStatic*>(&object))
        return;
    switch (object.getType())
    {
    case OT_BLOCK:
        m_Blocks.addObject(&object);
        break;
    case OT_BRIDGE:
        m_Bridges.addObject(&object);
        break;
    case OT_GROUND:
        m_Ground.addObject(&object);
        break;
    case OT_AIRFIELD:
        m_Airfields.addObject(&object);
        break;
    default:
        break;
    }
}

bool MissionManager::isMapKey(const std::string& key)
{
    // The empty test comes first, since front() and back() are undefined on an empty string.
    if (key.empty() || key.front() == '/' || key.back() == '/' || key.find("//") != std::string::npos)
        return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        // The cast is needed because isalnum is undefined for negative char values. Dots are
        // refused, so a key such as "../x" cannot leave the map folder.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/';
    });
}

bool MissionManager::loadMissionMap(const std::string& key)
{
    if (key.empty())
    {
        // clearMission does not unload the landscape, so without this the previous mission's map
        // would stay.
        m_Landscape.setFlatMap(0.0f, false);
        return true;
    }
    if (!isMapKey(key))
    {
        m_sLastError = "map '" + key + "' is no map name (words of letters, digits, '_' and '-' joined by '/')";
        return false;
    }
    std::string error;
    // No separator is added, so m_sMapFolder must end with one: "maps/" and "west/coast" give
    // "maps/west/coast.landscape".
    const std::string file = m_sMapFolder + key + ".landscape";
    if (!m_Landscape.loadMap(file.c_str(), error))
    {
        m_sLastError = "map '" + key + "' does not load: " + error;
        return false;
    }
    return true;
}

// Reads into local content, so the open mission and m_sLastError stay as they are. On failure desc
// is left unchanged.
bool MissionManager::getMissionDescription(MissionDesc& desc, const std::string& path)
{
    MissionContent content;
    std::string error;
    if (!MissionFileReader::readFile(path, content, error))
        return false;
    desc = content.desc;
    return true;
}

void MissionManager::clearMission()
{
    // The processor stops before its objects go. The id map and the four statics hold plain
    // pointers into m_pContent, so they are emptied before it is released.
    std::lock_guard<std::recursive_mutex> lock(m_ObjectsMutex);
    m_Processor.stopProcess();
    m_mObjectsById.clear();
    objectsChanged();
    for (CDBStatics* statics : {&m_Blocks, &m_Bridges, &m_Ground, &m_Airfields})
        statics->clear();
    m_pContent.reset();
    m_pMission.reset();
    m_vMade.clear();
    m_iNextFreeId = 1;
    m_sMissionFile.clear();
    // The trees a mission broke stand again for the next one.
    m_Landscape.getDBForest()->resetTreeRotations();
}

// The lock covers the lookup only. The pointer is valid until the mission is cleared.
MissionObject* MissionManager::getObjectByID(int32_t id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_ObjectsMutex);
    auto found = m_mObjectsById.find(id);
    return found == m_mObjectsById.end() ? nullptr : found->second;
}

int32_t MissionManager::getObjectCount() const
{
    return m_pContent ? static_cast<int32_t>(m_pContent->objects.size()) : 0;
}

MissionObject* MissionManager::getObjectByIndex(int32_t index) const
{
    // Without a mission the count is 0, so the range test also keeps m_pContent from being used
    // while null.
    return index >= 0 && index < getObjectCount() ? m_pContent->objects[index].get() : nullptr;
}

int32_t MissionManager::getModelCount() const
{
    return m_pContent ? static_cast<int32_t>(m_pContent->models.size()) : 0;
}

// The pointer goes into a vector, so registering an object with a new model may invalidate it.
const MissionModel* MissionManager::getModelByIndex(int32_t index) const
{
    return index >= 0 && index < getModelCount() ? &m_pContent->models[index] : nullptr;
}

// May be called when nothing runs, as clearMission does on each call.
void MissionScenarioProcessor::stopProcess()
{
    m_bRunning = false;
    m_pResolver = nullptr;
}

MissionObject* MissionScenarioProcessor::getPointerById(int32_t id) const
{
    return m_Manager.getObjectByID(id);
}
} // namespace MissionManagerSpace
