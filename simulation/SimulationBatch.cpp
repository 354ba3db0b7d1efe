// The batch services of the simulation thread: what batch handlers ask of
// it, and the batch factory's end of the step.
#include "simulation/SimulationThread.h"

#include "ballistics/BallisticsClasses.h"
#include "ballistics/BatchFactory.h"
#include "ballistics/stores/StoreClasses.h"

#include <mutex>

namespace SimulationSystem
{
namespace
{
// The ballistics classes are creatable by every factory the thread makes.
const bool g_bBallisticsRegistered = (registerBallisticsClasses(), true);
const bool g_bStoresRegistered = (registerStoreClasses(), true);
} // namespace

void CSimulationThread::setBatchFactory(CGameObject* object)
{
    m_pBatchFactory = object;
    m_pBatches = dynamic_cast<CBatchFactory*>(object);
    m_Collision.keptHandlers.factory = nullptr;
}

void* CSimulationThread::createBatchItem(const char* name, uint32_t expectedSize)
{
    if (!m_pBatches)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    uint8_t* item = m_pBatches->createItem(name, expectedSize);
    // A refused item changes nothing; a made one takes a place in a pool.
    if (item && isSteppingApart())
        serializeApartCall("createBatchItem");
    return item;
}

CFGREADER* CSimulationThread::getBatchConfig(const char* path)
{
    return m_pFactory ? m_pFactory->getConfig(path) : nullptr;
}

// A hit reads its round's configuration from the same cache; a hit without
// a round (a contact, a fragment) names none.
CFGREADER* CSimulationThread::getCachedConfig(const char* path)
{
    return path && *path ? getBatchConfig(path) : nullptr;
}

std::string CSimulationThread::getBatchConfigPath(uint32_t hash)
{
    return m_pFactory ? m_pFactory->getConfigPath(hash) : std::string();
}

IGroundImages* CSimulationThread::getGroundImages()
{
    return dynamic_cast<IGroundImages*>(m_pTerrainArray);
}

void CSimulationThread::debugOutput(const char* text)
{
    (void)text;
}

bool CSimulationThread::runItemShares(int32_t count, const std::function<void(int32_t first, int32_t end)>& part)
{
    // Fewer items step faster here than the workers wake.
    constexpr int32_t kLeastSharedItems = 64;
    if (count < kLeastSharedItems || m_PassPool.getWorkerCount() <= 1 || m_Shares.itemPart || isPassingApart() ||
        isSteppingApart())
        return false;
    m_Shares.itemPart = &part;
    runPassShares(count, &CSimulationThread::runItemShare);
    m_Shares.itemPart = nullptr;
    return true;
}

void CSimulationThread::runItemShare(SPassShare& share)
{
    (*m_Shares.itemPart)(share.first, share.end);
}

// Called with the objects lock held.
void CSimulationThread::endBatchStep(bool render)
{
    (void)g_bBallisticsRegistered;
    if (m_pBatches)
        m_pBatches->endStep(m_RemovedBodies[m_iRemovedCurrent], render);
}
} // namespace SimulationSystem

namespace SimulationSystem
{
void CSimulationThread::queryBodiesNear(const double position[3], std::vector<CPhysicsBody*>& out)
{
    out.clear();
    if (!position)
        return;
    CQuickVector<CPhysicsBody*> around;
    queryGridCellAt(position[0], position[2], around, 0xFFFFFFFFu);
    out.assign(around.begin(), around.end());
}
} // namespace SimulationSystem
