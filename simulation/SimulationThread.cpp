#include "simulation/SimulationThread.h"

#include "objects/ExpressionMan.h"
#include "objects/NetSimulated.h"
#include "objects/Simulated.h"

#include "platform/net/NetLoopback.h"
#include "platform/net/NetObject.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr const char* kBuildErrors = "Errors during scripts build (exp.log)..\n";
constexpr const char* kExpressionErrors = "Errors found in expressions\nSee exp.log";
// Held GUI values not refreshed for this long are dropped.
constexpr double kHeldGuiLifetime = 1.0;
} // namespace

CSimulationThread::CSimulationThread(bool compileScripts)
    : m_bCompileScripts(compileScripts), m_pExpressionMan(std::make_unique<CExpressionMan>(!compileScripts))
{
}

CSimulationThread::~CSimulationThread()
{
    stopMission();
}

void CSimulationThread::startMission(const char* configFolder)
{
    stopMission();
    m_pFactory = std::make_unique<CGameObjectFactory>(this, configFolder);
    if (m_bCompileScripts)
        m_pExpressionMan->unloadAll();
    // Every scanned configuration, in ascending order of hash.
    std::vector<std::string> paths;
    for (const auto& [hash, path] : m_pFactory->getConfigPaths())
        paths.push_back(path);
    m_bScriptBuildFailed = false;
    m_pExpressionMan->precompileConfigs(paths);
    std::string lines;
    if (m_pExpressionMan->flushCompileErrors(lines))
    {
        m_bScriptBuildFailed = true;
        postText(kBuildErrors + lines);
    }
}

void CSimulationThread::stopMission()
{
    if (!m_pFactory)
        return;
    removeAllObjects();
    if (m_pExpressionMan->reportErrors(!m_bScriptBuildFailed) && !m_bDedicated)
        MessageBoxA(nullptr, kExpressionErrors, nullptr, 0);
    m_pFactory.reset();
}

CGameObject* CSimulationThread::createObject(const char* path, const SObjectAttr* attributes)
{
    if (!m_pFactory)
        return nullptr;
    CFGREADER* reader = nullptr;
    CGameObject* object = m_pFactory->create(path, nullptr, &reader);
    if (!object)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        addObject(object);
    }
    // Attached before init, so that the slots it registers are live.
    if (CNetObject* net = dynamic_cast<CNetObject*>(object); net && m_pPeer)
        m_pPeer->attach(*net);
    object->init(reader, attributes ? *attributes : SObjectAttr{});
    return object;
}

bool CSimulationThread::createReplicaFromPacket(CNetPacket* packet)
{
    if (!m_pFactory || !packet)
        return false;
    const SNetPacketHeader* header = packet->header();
    CFGREADER* reader = nullptr;
    CGameObject* object = m_pFactory->create(header->getHashCode(), header->getGID(), &reader);
    if (!object)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        addObject(object);
    }
    CNetObject* net = dynamic_cast<CNetObject*>(object);
    if (net && m_pPeer)
        m_pPeer->attach(*net);
    object->init(reader, SObjectAttr{});
    return net ? net->parse(packet) : false;
}

void CSimulationThread::addObject(CGameObject* object)
{
    if (!object)
        return;
    // A GID already present keeps its first object.
    m_mObjectsByGid.emplace(object->getGID(), object);
    if (CSimulated* simulated = dynamic_cast<CSimulated*>(object))
        m_vSimulated.push_back(simulated);
}

void CSimulationThread::unregisterObject(CGameObject* object)
{
    if (!object)
        return;
    auto found = m_mObjectsByGid.find(object->getGID());
    if (found != m_mObjectsByGid.end() && found->second == object)
        m_mObjectsByGid.erase(found);
    auto listed = std::find(m_vSimulated.begin(), m_vSimulated.end(), dynamic_cast<CSimulated*>(object));
    if (listed != m_vSimulated.end())
        m_vSimulated.erase(listed);
}

bool CSimulationThread::removeObject(CGameObject* object)
{
    if (!object)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        unregisterObject(object);
    }
    object->uninit();
    return m_pFactory && m_pFactory->eraseObj(object);
}

void CSimulationThread::removeMarkedObjects()
{
    for (size_t i = 0; i < m_vSimulated.size();)
    {
        if (m_vSimulated[i]->isMarkedForRemoval())
            removeObject(m_vSimulated[i]); // the list shrank: the index stays
        else
            ++i;
    }
}

void CSimulationThread::removeAllObjects()
{
    if (!m_pFactory)
        return;
    // Everything the factory holds, registered here or not.
    {
        std::lock_guard<std::mutex> lock(m_objectsMutex);
        m_mObjectsByGid.clear();
        m_vSimulated.clear();
        for (CGameObject* object : m_pFactory->getObjects())
            addObject(object);
    }
    std::vector<CGameObject*> objects = m_pFactory->getObjects();
    for (CGameObject* object : objects)
        removeObject(object);
}

void CSimulationThread::step()
{
    if (m_pPeer)
        m_pPeer->receive();
    // simulate may create or mark objects: walk by index over the live list.
    for (size_t i = 0; i < m_vSimulated.size(); ++i)
        if (m_vSimulated[i]->isEnabled())
            m_vSimulated[i]->simulate(kTimeStep);
    removeMarkedObjects();
    if (m_pFactory)
    {
        m_pFactory->postMessage(CNetObjectController::getError().c_str());
        std::string text;
        if (m_pFactory->popMessage(text))
            postText(text);
    }
    m_dTime += kTimeStep;
    if (++m_uTicks % 4 == 0)
        expireHeldGui();
}

size_t CSimulationThread::getObjectCount() const
{
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    return m_mObjectsByGid.size();
}

void CSimulationThread::setNetworkPeer(CNetLoopbackPeer* peer, ENetworkMode mode)
{
    m_pPeer = peer;
    m_eNetworkMode = peer ? mode : NET_SINGLE;
    if (peer)
        peer->setCreationHandler([this](CNetPacket* packet) { return createReplicaFromPacket(packet); });
}

CGameObject* CSimulationThread::getObjectByGID(int32_t gid)
{
    if (gid == -1)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_objectsMutex);
    auto found = m_mObjectsByGid.find(gid);
    return found == m_mObjectsByGid.end() ? nullptr : found->second;
}

bool CSimulationThread::postOutMessage(const SStructMessage& message)
{
    return m_OutQueue.PostOutMessage(message);
}

void CSimulationThread::postText(const std::string& text)
{
    SStructMessage message;
    message.kind = OUT_MSG_TEXT;
    message.size = static_cast<int32_t>(text.size() + 1);
    message.data = const_cast<char*>(text.c_str()); // the queue copies the block
    m_OutQueue.PostOutMessage(message);
}

void CSimulationThread::postGuiMessage(int32_t id, float value, float extra)
{
    struct
    {
        int32_t id;
        float value;
        float extra;
    } record{id, value, extra};
    SStructMessage message;
    message.kind = OUT_MSG_GUI;
    message.size = extra != 0 ? 12 : 8;
    message.data = &record;
    m_OutQueue.PostOutMessage(message);
}

void CSimulationThread::holdGuiMessage(int32_t id, float value)
{
    auto found = m_mHeldGui.find(id);
    if (found == m_mHeldGui.end() || found->second.value != value)
        postGuiMessage(id, value, 0);
    if (value != 0)
        m_mHeldGui[id] = SHeldGui{value, m_dTime};
    else if (found != m_mHeldGui.end())
        m_mHeldGui.erase(found);
}

void CSimulationThread::expireHeldGui()
{
    for (auto it = m_mHeldGui.begin(); it != m_mHeldGui.end();)
        it = m_dTime - it->second.stamp > kHeldGuiLifetime ? m_mHeldGui.erase(it) : std::next(it);
}
} // namespace SimulationSystem
