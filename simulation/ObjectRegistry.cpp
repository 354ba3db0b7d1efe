// The object registry of the simulation thread: objects enter through the
// factory (creation, replicas), are filed by type and found by GID from any
// thread, change parents at a fixed point of the step, and leave at the end
// of a step. The registry only points at objects; the factory owns them, and
// an object is always unregistered before the factory erases it.
#include "simulation/SimulationThread.h"

#include "ballistics/BatchHost.h"
#include "objects/PhysicsBody.h"
#include "objects/Simulated.h"
#include "objects/TypeCodes.h"

#include "platform/net/NetLoopback.h"
#include "platform/net/NetObject.h"
#include "platform/net/NetPacket.h"

#include <mutex>

namespace SimulationSystem
{
namespace
{
// Removes the first element equal to value, keeping the order of the rest.
template <class T, class U>
bool eraseValue(CQuickVector<T>& list, U* value)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == value)
        {
            list.erase(i);
            return true;
        }
    return false;
}

constexpr int32_t kMaxDebris = 60;
} // namespace

bool CSimulationThread::isSimulationThread() const
{
    return m_SimulationThreadId.load() == std::this_thread::get_id() || isSteppingApart();
}

const CQuickVector<CPhysicsBody*>& CSimulationThread::getObjectList() const
{
    return isSimulationThread() ? m_vBodies : m_vNoObjects;
}

const CQuickVector<CPhysicsBody*>& CSimulationThread::getStaticArrayList() const
{
    return isSimulationThread() ? m_vStaticArrays : m_vNoObjects;
}

CGameObject* CSimulationThread::getObjectByGID(int32_t gid)
{
    if (gid == -1)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    CGameObject* const* found = m_mObjectsByGid.lookup(gid);
    return found ? *found : nullptr;
}

size_t CSimulationThread::getObjectCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    return static_cast<size_t>(m_mObjectsByGid.size());
}

CGameObject* CSimulationThread::getGameChat()
{
    if (m_pGameChat)
        return m_pGameChat;
    for (CSimulated* simulated : m_vSimulated)
        if (simulated->getType() == GOT_GAMECHAT)
            return m_pGameChat = simulated;
    return nullptr;
}

int32_t CSimulationThread::resolveGID(int32_t missionObjectId) const
{
    const CGameObject* object = m_pMission ? m_pMission->getObjectForMissionId(missionObjectId) : nullptr;
    return object ? object->getGID() : -1;
}

void CSimulationThread::addObject(CGameObject* object, bool asRoot)
{
    if (!object)
        return;
    // A GID already present keeps its first object; the lists take both.
    const bool first = m_mObjectsByGid.insert(object->getGID(), object) >= 0;
    switch (object->getType())
    {
    case GOT_AMMO:
    case GOT_ROCKET:
        m_vProjectiles.pushBack(object);
        break;
    case GOT_EXPLOSION:
        m_vExplosions.pushBack(object);
        break;
    case GOT_WIRE:
        m_vWires.pushBack(object);
        break;
    case GOT_STATICARRAY:
        if (CPhysicsBody* body = dynamic_cast<CPhysicsBody*>(object))
            m_vStaticArrays.pushBack(body);
        // Forests and block arrays are static arrays too: the terrain array
        // is the one that keeps the ground images.
        if (!m_pTerrainArray && dynamic_cast<IGroundImages*>(object))
            m_pTerrainArray = object;
        break;
    case GOT_GAMECHAT:
        m_pGameChat = object;
        break;
    case GOT_BATCHFACTORY:
        setBatchFactory(object);
        break;
    case GOT_MISSION:
    {
        // The mission object is in no list: the step drives it itself.
        m_pMissionObject = object;
        if (IGameMission* mission = dynamic_cast<IGameMission*>(object))
            setMission(mission);
        postEmpty(OUT_MSG_MISSION_OBJECT);
        return;
    }
    default:
        break;
    }
    // One marked before it came into the lists goes at the next sweep.
    if (object->isMarkedForRemoval())
        noteRemovalMark();
    if (CPhysicsBody* body = dynamic_cast<CPhysicsBody*>(object))
    {
        if (first)
            m_mBodiesByGid.insert(body->getGID(), body);
        if (body->getType() == GOT_DEBRIS)
            ++m_iDebrisCount;
        m_vBodies.pushBack(body);
        ++m_uBodyListChanges;
        if (asRoot && !body->getParent())
            m_vRootBodies.pushBack(body);
    }
    else if (CSimulated* simulated = dynamic_cast<CSimulated*>(object))
    {
        m_vSimulated.pushBack(simulated);
    }
}

void CSimulationThread::unregisterObject(CGameObject* object)
{
    if (!object)
        return;
    const int slot = m_mObjectsByGid.find(object->getGID());
    if (slot >= 0 && *m_mObjectsByGid.lookup(object->getGID()) == object)
    {
        m_mObjectsByGid.erase(slot);
        m_mBodiesByGid.erase(m_mBodiesByGid.find(object->getGID()));
    }
    if (m_pBatchFactory == object)
        setBatchFactory(nullptr);
    else if (m_pMissionObject == object)
    {
        m_pMissionObject = nullptr;
        setMission(nullptr);
    }
    else if (m_pTerrainArray == object)
        m_pTerrainArray = nullptr;
    else if (m_pGameChat == object)
        m_pGameChat = nullptr;
    switch (object->getType())
    {
    case GOT_AMMO:
    case GOT_ROCKET:
        eraseValue(m_vProjectiles, object);
        break;
    case GOT_EXPLOSION:
        eraseValue(m_vExplosions, object);
        break;
    case GOT_STATICARRAY:
        eraseValue(m_vStaticArrays, dynamic_cast<CPhysicsBody*>(object));
        break;
    case GOT_WIRE:
        eraseValue(m_vWires, object);
        break;
    default:
        break;
    }
    if (CPhysicsBody* body = dynamic_cast<CPhysicsBody*>(object))
    {
        if (eraseValue(m_vBodies, body))
        {
            ++m_uBodyListChanges;
            if (body->getType() == GOT_DEBRIS)
                --m_iDebrisCount;
        }
        eraseValue(m_vRootBodies, body);
    }
    else if (CSimulated* simulated = dynamic_cast<CSimulated*>(object))
    {
        if (eraseValue(m_vSimulated, simulated))
            ++m_uSimulatedErased;
    }
}

CGameObject* CSimulationThread::createObject(const char* path, const SObjectAttr* attributes)
{
    const std::unique_lock<std::mutex> apart = serializeApartCall("createObject");
    if (!m_pFactory)
        return nullptr;
    CFGREADER* reader = nullptr;
    CGameObject* object = m_pFactory->create(path, nullptr, &reader);
    if (!object)
        return nullptr;
    adoptCreated(object, reader, attributes ? *attributes : SObjectAttr{});
    return object;
}

void CSimulationThread::adoptCreated(CGameObject* object, CFGREADER* reader, const SObjectAttr& attributes)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        addObject(object, true);
    }
    if (CNetObject* net = dynamic_cast<CNetObject*>(object); net && m_pPeer)
        m_pPeer->attach(*net);
    object->init(reader, attributes);
}

bool CSimulationThread::createReplicaFromPacket(CNetPacket* packet)
{
    if (!m_pFactory || !packet)
        return false;
    const SNetPacketHeader* header = packet->header();
    CFGREADER* reader = nullptr;
    CGameObject* object = m_pFactory->create(header->getHashCode(), header->getGID(), &reader);
    if (object)
        adoptCreated(object, reader, SObjectAttr{});
    if (m_eNetworkMode == NET_SERVER && m_pMission)
        m_pMission->onRemoteObjectCreated(object);
    CNetObject* net = dynamic_cast<CNetObject*>(object);
    return net ? net->parse(packet) : false;
}

bool CSimulationThread::removeObject(CGameObject* object)
{
    const std::unique_lock<std::mutex> apart = serializeApartCall("removeObject");
    if (!object)
        return false;
    return retireObject(object);
}

bool CSimulationThread::retireObject(CGameObject* object)
{
    const int32_t gid = object->getGID();
    if (m_pContactRegistry)
        m_pContactRegistry->onBodyRemoved(object);
    for (IRecorderFactory* recorder : m_pRecorders)
        if (recorder)
            recorder->onObjectRemoved(gid);
    CPhysicsBody* body = dynamic_cast<CPhysicsBody*>(object);
    if (body)
    {
        m_mAttachRequests.erase(body);
        m_Grid.removeEntry(gid, CGridDB::entryOf(body));
    }
    if (m_pCameraManager)
        m_pCameraManager->onObjectRemoved(object);
    if (m_pMissionLog)
        m_pMissionLog->removeEntry(gid);
    if (object == m_pMissionObject)
    {
        removeAllObjects();
        return true;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        if (body)
            m_RemovedBodies[m_iRemovedCurrent].pushBack(gid);
        if (m_pMission)
            m_pMission->onObjectRemoved(object);
        unregisterObject(object);
    }
    object->uninit();
    return m_pFactory && m_pFactory->eraseObj(object);
}

void CSimulationThread::removeMarkedObjects()
{
    // Removal keeps the order of the rest: the index stays on a removal,
    // so objects marked during the pass further on go in the same pass.
    // Without a mark since the last sweep there is nothing to find; one
    // made during this sweep has the next look again.
    if (!m_bRemovalMarked.exchange(false, std::memory_order_acq_rel))
        return;
    auto sweep = [this](auto& list) {
        for (int i = 0; i < list.size();)
        {
            if (list[i]->isMarkedForRemoval())
                retireObject(list[i]);
            else
                ++i;
        }
    };
    sweep(m_vBodies);
    sweep(m_vSimulated);
}

void CSimulationThread::removeAllObjects()
{
    if (!m_pFactory)
        return;
    rebuildRegistry();
    while (!m_vSimulated.empty())
        removeObject(m_vSimulated[0]);
    while (!m_vBodies.empty())
        removeObject(m_vBodies[0]);
    CGameObject* mission = m_pMissionObject;
    m_pMissionObject = nullptr;
    setMission(nullptr);
    removeObject(mission);
    // What the factory still holds outside the lists (objects of no list,
    // or a registry not rebuilt off the simulation thread) is uninitialised
    // and erased too; one at a time, since a removal may take others along.
    for (;;)
    {
        const std::vector<CGameObject*>& held = m_pFactory->getObjects();
        const size_t before = held.size();
        if (before == 0)
            break;
        removeObject(held.front());
        if (m_pFactory->getObjects().size() >= before)
            break;
    }
}

void CSimulationThread::rebuildRegistry()
{
    if (!isSimulationThread() || !m_pFactory)
        return;
    // Other threads look objects up meanwhile: the map is rebuilt under
    // the lock, never seen half filled.
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    setBatchFactory(nullptr);
    m_pMissionObject = nullptr;
    setMission(nullptr);
    m_pTerrainArray = nullptr;
    m_pGameChat = nullptr;
    m_vStaticArrays.clear();
    m_mObjectsByGid.clear();
    m_mBodiesByGid.clear();
    m_vProjectiles.clear();
    m_vExplosions.clear();
    m_vWires.clear();
    m_vBodies.clear();
    ++m_uBodyListChanges;
    m_iDebrisCount = 0;
    m_vSimulated.clear();
    ++m_uSimulatedErased;
    for (CGameObject* object : m_pFactory->getObjects())
        addObject(object, false);
    rebuildRootBodyList();
}

void CSimulationThread::rebuildRootBodyList()
{
    m_bRootsChanged = false;
    m_vRootBodies.clear();
    for (CPhysicsBody* body : m_vBodies)
        if (!body->getParent())
            m_vRootBodies.pushBack(body);
}

void CSimulationThread::requestAttach(CPhysicsBody* body, int32_t parentGid, int8_t point)
{
    if (body)
        m_mAttachRequests[body] = SAttachRequest{parentGid, point};
}

void CSimulationThread::requestReattachment(CGameObject* body, int32_t parentId, int32_t site)
{
    const std::unique_lock<std::mutex> apart = serializeApartCall("requestReattachment");
    requestAttach(dynamic_cast<CPhysicsBody*>(body), parentId, static_cast<int8_t>(site));
}

void CSimulationThread::applyAttachRequests()
{
    bool erased = false;
    for (auto it = m_mAttachRequests.begin(); it != m_mAttachRequests.end();)
    {
        CPhysicsBody* body = it->first;
        const SAttachRequest request = it->second;
        if (request.parentGid == -1)
        {
            if (CPhysicsBody* parent = body->getParent())
                parent->detachChild(body);
        }
        else
        {
            CGameObject* found = getObjectByGID(request.parentGid);
            if (!found)
            {
                ++it; // the parent is not registered yet: next step
                continue;
            }
            if (CPhysicsBody* parent = dynamic_cast<CPhysicsBody*>(found))
            {
                if (CPhysicsBody* old = body->getParent())
                    old->detachChild(body);
                parent->attachChild(body, request.point);
            }
        }
        it = m_mAttachRequests.erase(it);
        erased = true;
    }
    if (erased)
    {
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        rebuildRootBodyList();
    }
}

void CSimulationThread::capDebris()
{
    // The registry counts its debris: most steps need no walk at all.
    if (m_iDebrisCount <= kMaxDebris)
        return;
    int32_t count = 0;
    CPhysicsBody* oldest = nullptr;
    for (CPhysicsBody* body : m_vBodies)
    {
        if (body->getType() != GOT_DEBRIS)
            continue;
        ++count;
        if (!oldest || body->getBodyTicks() > oldest->getBodyTicks())
            oldest = body;
    }
    if (count > kMaxDebris)
        oldest->markForRemoval(true);
}

void CSimulationThread::postObjectWarning(const char* text, CGameObject* object)
{
    if (m_pMission && text)
        m_pMission->sendObjectNotice(text, object);
}
} // namespace SimulationSystem
