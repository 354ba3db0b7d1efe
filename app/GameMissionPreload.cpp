// Preloading of a mission's resources on the main thread before the
// simulation thread creates the objects: the scene manager is told which
// models each object category needs and how soon, and the collision and
// hit-body configurations go into the configuration pool.
#include "app/GameThread.h"

#include "platform/common/CfgPool.h"
#include "platform/core/Pather.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/scene/SceneManager.h"

#include <set>
#include <string>

namespace
{
using namespace MissionManagerSpace;

// Models of a new aircraft type are needed first.
constexpr uint16_t LEVEL_FIRST_OF_TYPE = 2;

// Holds the mission manager's objects lock for a walk.
class CObjectsLock
{
public:
    explicit CObjectsLock(MissionManager& manager) : m_manager(manager) { m_manager.lockObjects(); }
    ~CObjectsLock() { m_manager.unlockObjects(); }
    CObjectsLock(const CObjectsLock&) = delete;
    CObjectsLock& operator=(const CObjectsLock&) = delete;

private:
    MissionManager& m_manager;
};

// The ids the spawners of the mission list.
std::set<int32_t> spawnerContents(const MissionManager& manager)
{
    std::set<int32_t> ids;
    for (int32_t i = 0; i < manager.getObjectCount(); ++i)
    {
        const MissionObject* object = manager.getObjectByIndex(i);
        if (!object || object->getType() != OT_MCU_SPAWNER)
            continue;
        const auto& spawner = static_cast<const MCUObject&>(*object);
        for (int32_t k = 0; k < spawner.getObjectCount(); ++k)
            ids.insert(spawner.getObjectByIndex(k));
    }
    return ids;
}

// Whether the object stands in the world from the start: not when the
// entity that links it is one a spawner lists.
bool placedFromStart(const MissionManager& manager, const MissionObject& object, const std::set<int32_t>& spawned)
{
    for (int32_t i = 0; i < manager.getObjectCount(); ++i)
    {
        const MissionObject* unit = manager.getObjectByIndex(i);
        if (!unit || unit->getType() != OT_MCU_TR_ENTITY)
            continue;
        const auto& entity = static_cast<const MCU_TR_Entity&>(*unit);
        if (entity.getMisObjID() == object.getId())
            return spawned.count(entity.getId()) == 0;
    }
    return true;
}
} // namespace

void CGameThread::preloadMissionObjects(MissionManagerSpace::MissionManager* missionManager, int32_t objectType)
{
    if (!missionManager)
        return;
    std::set<std::string> seen;
    {
        CObjectsLock lock(*missionManager);
        const std::set<int32_t> spawned = spawnerContents(*missionManager);
        for (int32_t i = 0; i < missionManager->getObjectCount(); ++i)
        {
            const MissionObject* object = missionManager->getObjectByIndex(i);
            if (!object || object->getType() != objectType)
                continue;
            const bool placed = placedFromStart(*missionManager, *object, spawned);
            const std::string& config = object->getScript();
            const bool firstOfType = objectType == OT_PLANE && seen.insert(config).second;
            // A train's carriages would come here (level 1 when placed from
            // the start, else 0); the mission library has no trains yet.
            if (m_pSceneManager)
                m_pSceneManager->preload(config.c_str(), firstOfType ? LEVEL_FIRST_OF_TYPE : sm::ISceneManager::LEVEL_NONE,
                                         placed);
            if (config.empty())
                continue;
            SSmartPtr<CFGREADER> reader = CCFGPool::inst().getConfig(config.c_str());
            const std::string collisionBody = reader ? reader->GetVarString("collisionbody", "") : "";
            const std::string hitBody = reader ? reader->GetVarString("hitbody", "") : "";
            reader = SSmartPtr<CFGREADER>();
            preloadConfigPair(collisionBody);
            preloadConfigPair(hitBody);
        }
    }
    if (objectType != OT_PLANE || !m_pSceneManager)
        return;
    // The craft the mission offers its players.
    MissionDesc description;
    if (!MissionManager::getMissionDescription(description, missionManager->getMissionFile()))
        return;
    if (!description.playerConfig.empty())
        m_pSceneManager->preload(description.playerConfig.c_str(), sm::ISceneManager::LEVEL_NONE, true);
    for (const std::string& config : description.multiplayerConfigs)
        m_pSceneManager->preload(config.c_str(), sm::ISceneManager::LEVEL_NONE, true);
}

void CGameThread::preloadAnimationOperators(MissionManagerSpace::MissionManager* missionManager)
{
    // The mission library has no animation operators yet: there is nothing
    // of category 32 to walk.
    (void)missionManager;
}

void CGameThread::preloadConfigPair(const std::string& path)
{
    if (path.empty())
        return;
    CCFGPool::inst().getConfig(path.c_str());
    // Most bodies have no text twin (the collision shapes read one only
    // when it is there): only one that exists is preloaded.
    const size_t dot = path.rfind('.');
    const std::string text = (dot == std::string::npos ? path : path.substr(0, dot)) + ".txt";
    if (CPather::exists(text))
        CCFGPool::inst().getConfig(text.c_str());
}
