// The network roles of the simulation thread: the server and the client
// made through the network library's role maker, the connect check of a
// joining client, and the client's handlers.
#include "simulation/SimulationThread.h"

#include "objects/GameObject.h"

#include "platform/common/CRC.h"
#include "platform/core/GlobalError.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetObject.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr const char* kClientName = "TARN Client";
constexpr const char* kLocalHost = "localhost";
// Attempts (a receive and a 10 ms sleep each) to get the own index.
constexpr int kIndexAttempts = 99;

template <class Record> bool takeRecord(const uint8_t* argument, uint32_t size, Record& record)
{
    if (size != sizeof(Record))
        return false;
    std::memcpy(&record, argument, sizeof(Record));
    return true;
}
} // namespace

bool CSimulationThread::startServer()
{
    SServerStartRecord record;
    INetRoleMaker* maker = getNetRoleMaker();
    // A server still held (also one whose start failed) is stopped by
    // code 12 first; a second one is refused rather than replacing it.
    if (m_pServer || !maker || !takeRecord(m_aArgument, m_uArgumentSize.load(std::memory_order_relaxed), record))
        return false;
    m_sServerName = fieldText(record.serverName, sizeof(record.serverName));
    m_sPassword = fieldText(record.password, sizeof(record.password));
    const std::string listener = fieldText(record.listenerAddress, sizeof(record.listenerAddress));
    SNetInfo info;
    info.name = listener.empty() ? kLocalHost : m_sServerName;
    info.address = listener;
    info.port = record.port;
    m_pServer = maker->createServer(info, m_sPassword);
    if (!m_pServer)
        return false;
    if (!listener.empty())
        m_pServer->setLocalIP(listener.c_str());
    return m_pServer->start(record.port, record.maxClients);
}

bool CSimulationThread::initClient()
{
    INetRoleMaker* maker = getNetRoleMaker();
    if (m_pClient || !maker)
        return false;
    SNetInfo info;
    info.name = kClientName;
    info.port = kDefaultGamePort;
    if (m_pServer)
    {
        // The host's own client: the server's address and port.
        info.address = m_pServer->getNetInfo().address;
        info.port = m_pServer->getNetInfo().port;
    }
    m_pClient = maker->createClient(info);
    if (!m_pClient)
        return false;
    m_pConnectionLost = std::make_unique<TCFunctor0<CSimulationThread, bool>>(this, &CSimulationThread::onConnectionLost, false);
    m_pServerDisconnect =
        std::make_unique<TCFunctor0<CSimulationThread, bool>>(this, &CSimulationThread::onServerDisconnect, false);
    m_pQuitClient = std::make_unique<TCFunctor0<CSimulationThread, bool>>(this, &CSimulationThread::onQuitClient, false);
    m_pClient->initConnectionLostFunc(m_pConnectionLost.get());
    m_pClient->initDisconnectionFunc(m_pServerDisconnect.get());
    m_pClient->initRemoteDisconnectionFunc(m_pQuitClient.get());

    const bool isProtected = !m_sPassword.empty();
    const char* password = isProtected ? m_sPassword.c_str() : nullptr;
    m_pMissionNameProvider =
        std::make_unique<TCFunctor0<CSimulationThread, SNetBuffer*>>(this, &CSimulationThread::provideMissionName, nullptr);
    m_pClient->initUserCommand(isProtected ? "Protected Mission name" : "Mission name", USER_CMD_MISSION_NAME,
                               m_pMissionNameProvider.get(), password);
    m_pMissionCrcProvider =
        std::make_unique<TCFunctor0<CSimulationThread, SNetBuffer*>>(this, &CSimulationThread::provideMissionCrc, nullptr);
    m_pClient->initUserCommand(isProtected ? "Protected Mission CRC" : "Mission CRC", USER_CMD_MISSION_CRC,
                               m_pMissionCrcProvider.get(), password);
    return true;
}

bool CSimulationThread::processConnectClientState()
{
    // Nothing would ever end a connect without a client: it fails at once.
    SConnectRecord record;
    if (!m_pClient || !takeRecord(m_aArgument, m_uArgumentSize.load(std::memory_order_relaxed), record))
        return false;
    m_LastConnect = record;
    const std::string local = fieldText(record.localAddress, sizeof(record.localAddress));
    if (!local.empty())
        m_pClient->setLocalIP(local.c_str());
    const std::string address = fieldText(record.serverAddress, sizeof(record.serverAddress));
    const bool connected =
        address.empty() ? m_pClient->connect(kLocalHost, kDefaultGamePort) : m_pClient->connect(address.c_str());
    if (!connected)
        return false;
    // The server assigns the own index; the wait alone fails nothing.
    for (int attempt = 0; attempt < kIndexAttempts && CGNetIndex::sm_p->get() == -1; ++attempt)
    {
        m_pClient->recv(1.0f);
        Sleep(10);
    }
    m_sPassword = fieldText(record.password, sizeof(record.password));
    // The host's own client joins its own mission: nothing to check.
    if (!CNet::sm_bSrvInit)
    {
        const SNetUserCommand reply =
            m_pClient->requestUserData(USER_CMD_MISSION_CRC, m_sPassword.empty() ? nullptr : m_sPassword.c_str());
        int32_t code = -1;
        std::string text;
        uint32_t crc = 0;
        if (reply.length == 4 && reply.data.size() >= 4)
            std::memcpy(&crc, reply.data.data(), 4);
        if (!reply.accepted)
        {
            code = 0;
            text = "Invalid pswword.";
        }
        else if (reply.length != 4 || reply.data.size() < 4)
        {
            code = 1;
            text = "Invalid receaved data.";
        }
        else if (crc != CCRC::CalcFileCRC(m_MissionRecord.missionPath))
        {
            code = 2;
            char line[512];
            std::snprintf(line, sizeof(line), "Invalid receaved miccion CRC [%i],mission mame \"%s\".",
                          static_cast<int32_t>(crc), m_MissionRecord.missionPath);
            text = line;
        }
        if (code >= 0)
        {
            CGlobalError::ms_pErr->message("SimulationSystem::CSimulationThread::processConnectClientState", "%s", text.c_str());
            SStructMessage message;
            message.kind = OUT_MSG_CONNECT_REJECTED;
            message.param1 = code;
            message.size = static_cast<int32_t>(text.size() + 1);
            message.data = const_cast<char*>(text.c_str()); // the queue copies the block
            m_OutQueue.PostOutMessage(message);
            return false;
        }
    }
    m_pClient->activate();
    return true;
}

bool CSimulationThread::stopServer()
{
    if (!m_pServer)
        return false;
    m_pServer->stop();
    m_pServer.reset();
    return true;
}

bool CSimulationThread::releaseClient()
{
    if (!m_pClient)
        return false;
    m_pClient->initConnectionLostFunc(nullptr);
    m_pClient->initDisconnectionFunc(nullptr);
    m_pClient->initRemoteDisconnectionFunc(nullptr);
    m_pClient.reset();
    return true;
}

void CSimulationThread::postEmpty(int32_t kind)
{
    SStructMessage message;
    message.kind = kind;
    m_OutQueue.PostOutMessage(message);
}

bool CSimulationThread::onConnectionLost()
{
    removeAllObjects();
    postEmpty(OUT_MSG_CONNECTION_LOST);
    return true;
}

bool CSimulationThread::onServerDisconnect()
{
    removeAllObjects();
    postEmpty(OUT_MSG_SERVER_DISCONNECT);
    return true;
}

bool CSimulationThread::onQuitClient()
{
    if (!m_pFactory || !m_pClient)
        return false;
    const int16_t index = m_pClient->getCurrRemouteIndex();
    if (m_pMission && m_eNetworkMode != NET_CLIENT)
        m_pMission->onPlayerQuit(index);
    // Every object of the departed peer; a removal changes the list, so
    // the walk starts again from the front after each one.
    for (bool removed = true; removed;)
    {
        removed = false;
        for (CGameObject* object : m_pFactory->getObjects())
        {
            const CNetObject* net = dynamic_cast<const CNetObject*>(object);
            if (net && net->getMyIndex() == index && removeObject(object))
            {
                removed = true;
                break;
            }
        }
    }
    return true;
}

SNetBuffer* CSimulationThread::provideMissionName()
{
    // The path with its zero, then the CRC of the file as it is now.
    const size_t length = strnlen(m_MissionRecord.missionPath, sizeof(m_MissionRecord.missionPath));
    const uint32_t crc = CCRC::CalcFileCRC(m_MissionRecord.missionPath);
    std::memcpy(m_UserBuffer.data, m_MissionRecord.missionPath, length);
    m_UserBuffer.data[length] = 0;
    std::memcpy(m_UserBuffer.data + length + 1, &crc, sizeof(crc));
    m_UserBuffer.length = static_cast<uint16_t>(length + 1 + sizeof(crc));
    return &m_UserBuffer;
}

SNetBuffer* CSimulationThread::provideMissionCrc()
{
    const uint32_t crc = m_MissionRecord.missionCrc;
    std::memcpy(m_UserBuffer.data, &crc, sizeof(crc));
    m_UserBuffer.length = sizeof(crc);
    return &m_UserBuffer;
}
} // namespace SimulationSystem
