// The network roles of the simulation thread: the server and the client
// made through the network library's role maker, the connect check of a
// joining client, and the client's handlers.
#include "simulation/SimulationThread.h"

#include "objects/GameObject.h"
#include "simulation/GameMission.h"
#include "simulation/SimulationNeighbours.h"

#include "platform/common/CRC.h"
#include "platform/core/GlobalError.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetObject.h"
#include "platform/net/NetPacketDepot.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr const char* kClientName = "TARN Client";
// Serves twice: as the name of a server started without a listener address, and as the connect
// target when the connect record gives no server address.
constexpr const char* kLocalHost = "localhost";
// Attempts (a receive and a 10 ms sleep each) to get the own index.
constexpr int kIndexAttempts = 99;
constexpr const char* kSystemSender = "system";
// Outgoing messages of a ban: the banned player's id text for the service.
constexpr int32_t kOutBanByPersonage = 29;
constexpr int32_t kOutBanByUser = 30;

// Accepts an argument block only when its size matches the record exactly; otherwise the record is
// left as it was and the caller gives up. The bytes are copied, not cast, so the block needs no
// particular alignment, but Record must be a plain type that can be filled bytewise.
template <class Record> bool takeRecord(const uint8_t* argument, uint32_t size, Record& record)
{
    if (size != sizeof(Record))
        return false;
    std::memcpy(&record, argument, sizeof(Record));
    return true;
}
} // namespace

// Takes its parameters from the thread's argument block, which must hold an SServerStartRecord
// when this runs. True means that the role maker gave a server and its start succeeded.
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
    // Without a listener address the name is "localhost", info.address stays empty and setLocalIP
    // is skipped below; the name from the record is used only together with an address.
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

// Makes the client and wires it up, but connects nothing: processConnectClientState does that
// later and fails without this step. A second call is refused while a client is held, so
// releaseClient must come between.
bool CSimulationThread::initClient()
{
    INetRoleMaker* maker = getNetRoleMaker();
    if (m_pClient || !maker)
        return false;
    SNetInfo info;
    info.name = kClientName;
    info.port = kDefaultGamePort;
    // The default port holds only for a thread without a server. With one, address and port come
    // from the server's own net info, so this must run after startServer for the host's client to
    // get them.
    if (m_pServer)
    {
        // The host's own client: the server's address and port.
        info.address = m_pServer->getNetInfo().address;
        info.port = m_pServer->getNetInfo().port;
    }
    m_pClient = maker->createClient(info);
    if (!m_pClient)
        return false;
    // The client gets raw pointers to these functors, so the members have to keep them alive while
    // it can still call them. releaseClient clears the pointers before it drops the client.
    m_pConnectionLost = std::make_unique<TCFunctor0<CSimulationThread, bool>>(this, &CSimulationThread::onConnectionLost, false);
    m_pServerDisconnect =
        std::make_unique<TCFunctor0<CSimulationThread, bool>>(this, &CSimulationThread::onServerDisconnect, false);
    m_pQuitClient = std::make_unique<TCFunctor0<CSimulationThread, bool>>(this, &CSimulationThread::onQuitClient, false);
    m_pClient->initConnectionLostFunc(m_pConnectionLost.get());
    m_pClient->initDisconnectionFunc(m_pServerDisconnect.get());
    m_pClient->initRemoteDisconnectionFunc(m_pQuitClient.get());

    // The password decides both the label and the password argument of the two commands; the
    // command ids and providers are the same either way. An empty password is passed as null, not
    // as an empty string.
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

    // The depot's handlers live as long as the thread; made once.
    if (!m_pReplicaHandler)
    {
        auto replica = std::make_unique<TCSmart<TPacketHandler>>(
            new TCFunctor1<CSimulationThread, bool, CNetPacket*>(this, &CSimulationThread::createReplicaFromPacket, false));
        auto removal = std::make_unique<TCSmart<TRemovalHandler>>(
            new TCFunctor1<CSimulationThread, bool, uint32_t>(this, &CSimulationThread::removeReplica, false));
        // The raw pointers are taken before the moves below, which leave the local owners empty.
        // They stay good afterwards because a move hands over the holder on the heap without
        // relocating it.
        m_pReplicaHandler = replica->get();
        m_pRemovalHandler = removal->get();
        m_vNetHandlers.push_back(std::move(replica));
        m_vNetHandlers.push_back(std::move(removal));
    }
    CNetObjectController* controller = m_pClient->getObjController();
    CNetPacketDepot& depot = CNetPacketDepot::get();
    // The depot is shared through its get() and keeps what it is given here, including this
    // client's controller and timer. releaseClient must take these back before the client is
    // destroyed.
    depot.init(m_pReplicaHandler);
    depot.init(m_pRemovalHandler, controller);
    depot.init(m_pClient->getTimer());
    // A client that carries the world's objects is the thread's peer.
    if (controller)
    {
        m_pPeer = controller;
        // The lambda captures this, so it must be cleared before the thread goes; releaseClient
        // does so. Creation by the controller and by the depot's handler both end in
        // createReplicaFromPacket.
        controller->setCreationHandler([this](CNetPacket* packet) { return createReplicaFromPacket(packet); });
    }
    return true;
}

// Connects, waits for the own index, compares the mission file with the server's and only then
// activates the client. Each failure returns false before activation; a failed mission check also
// posts OUT_MSG_CONNECT_REJECTED with its reason, while a failed connect posts nothing here.
bool CSimulationThread::processConnectClientState()
{
    // Nothing would ever end a connect without a client: it fails at once.
    SConnectRecord record;
    if (!m_pClient || !takeRecord(m_aArgument, m_uArgumentSize.load(std::memory_order_relaxed), record))
        return false;
    // Stored before the attempt, so it holds the record of the last try even if that try fails.
    m_LastConnect = record;
    const std::string local = fieldText(record.localAddress, sizeof(record.localAddress));
    if (!local.empty())
        m_pClient->setLocalIP(local.c_str());
    const std::string address = fieldText(record.serverAddress, sizeof(record.serverAddress));
    // The default port is passed only with the localhost fallback; a given address goes in as the
    // bare string, with no port argument.
    const bool connected =
        address.empty() ? m_pClient->connect(kLocalHost, kDefaultGamePort) : m_pClient->connect(address.c_str());
    if (!connected)
        return false;
    // The server assigns the own index (a joining player's with the check
    // below, which the client then says); the wait alone fails nothing.
    for (int attempt = 0; attempt < kIndexAttempts && CGNetIndex::sm_p->get() == -1 && m_pClient->isIndexExpected();
         ++attempt)
    {
        // Receiving inside the loop is what lets the index arrive. The sleeps alone add up to
        // about one second over 99 attempts.
        m_pClient->recv(1.0f);
        Sleep(10);
    }
    m_sPassword = fieldText(record.password, sizeof(record.password));
    // The host's own client joins its own mission: nothing to check.
    if (!CNet::sm_bSrvInit)
    {
        const SNetUserCommand reply =
            m_pClient->requestUserData(USER_CMD_MISSION_CRC, m_sPassword.empty() ? nullptr : m_sPassword.c_str());
        // Stays -1 while the check passes. 0 means the request was refused, 1 a reply that is not
        // four bytes long, 2 a CRC that differs from the local file's.
        int32_t code = -1;
        std::string text;
        uint32_t crc = 0;
        // With a malformed reply crc stays 0, but that value is not compared: the length branch
        // below comes before the CRC branch.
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
            // The number shown is the CRC received, not the local one, printed as signed:
            // 0xFFFFFFFF appears as -1. A long path is cut so that the line fits in 511
            // characters.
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
            // Counts the closing zero, so the reader gets a complete C string: "Invalid receaved
            // data." has 22 characters and is posted with size 23.
            message.size = static_cast<int32_t>(text.size() + 1);
            message.data = const_cast<char*>(text.c_str()); // the queue copies the block
            m_OutQueue.PostOutMessage(message);
            return false;
        }
    }
    m_pClient->activate();
    return true;
}

// Stops the server before destroying it; false means there was none. Afterwards startServer can be
// used again.
bool CSimulationThread::stopServer()
{
    if (!m_pServer)
        return false;
    m_pServer->stop();
    m_pServer.reset();
    return true;
}

// Undoes initClient in an order that matters: everything outside the client that points into it is
// cleared first, then the client's pointers to the thread's functors, and the client itself goes
// last.
bool CSimulationThread::releaseClient()
{
    if (!m_pClient)
        return false;
    CNetPacketDepot& depot = CNetPacketDepot::get();
    // The casts choose the overload of init; a bare nullptr would fit more than one of them.
    depot.init(static_cast<const CNetTimer*>(nullptr));
    depot.init(static_cast<TPacketHandler*>(nullptr));
    depot.init(static_cast<TRemovalHandler*>(nullptr), nullptr);
    if (CNetObjectController* controller = m_pClient->getObjController())
    {
        controller->setCreationHandler(nullptr);
        // m_pPeer is cleared only if it is this client's controller, so a peer set from elsewhere
        // survives.
        if (m_pPeer == controller)
            m_pPeer = nullptr;
    }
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

// The objects go before the message is posted, so whoever reads it finds the world already
// emptied. The client itself stays held until releaseClient.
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

// Handles the departure of another peer, identified by the index the client currently reports. The
// text and the mission's notice are left out on a pure client, but the peer's objects are removed
// in every mode.
bool CSimulationThread::onQuitClient()
{
    if (!m_pFactory || !m_pClient)
        return false;
    const int16_t index = m_pClient->getCurrRemouteIndex();
    if (m_pMission && m_eNetworkMode != NET_CLIENT)
    {
        // Sent before onPlayerQuit, because the name is read from the mission's player list, which
        // that call may change.
        if (const SPlayerRecord* player = findPlayerOf(index))
            sendSystemText("sysPilotExit;%s", *player);
        m_pMission->onPlayerQuit(index);
    }
    // Every object of the departed peer; a removal changes the list, so
    // the walk starts again from the front after each one.
    for (bool removed = true; removed;)
    {
        removed = false;
        for (CGameObject* object : m_pFactory->getObjects())
        {
            const CNetObject* net = dynamic_cast<const CNetObject*>(object);
            // The walk restarts only after a successful removal. An object that removeObject
            // refuses is passed over, so it cannot keep the loop running forever.
            if (net && net->getMyIndex() == index && removeObject(object))
            {
                removed = true;
                break;
            }
        }
    }
    return true;
}

// A path of 5 characters gives its zero at offset 5, the CRC at offsets 6 to 9 and a length of 10.
// Both providers fill the same m_UserBuffer, so a reply is good only until the next one is made.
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
    // This is the CRC stored in the mission record, not one computed from the file now as in
    // provideMissionName. It must therefore be set before clients ask; the joining client compares
    // it with its own file.
    const uint32_t crc = m_MissionRecord.missionCrc;
    std::memcpy(m_UserBuffer.data, &crc, sizeof(crc));
    m_UserBuffer.length = sizeof(crc);
    return &m_UserBuffer;
}

// The stored value is reduced by clientIndexOf before comparing, unlike in banClient, which
// matches it whole. The pointer leads into the mission's list, so use it before that list changes;
// null means no mission or no such player.
const SPlayerRecord* CSimulationThread::findPlayerOf(int16_t clientIndex) const
{
    if (!m_pMission)
        return nullptr;
    for (const SPlayerRecord& player : m_pMission->getPlayers())
        if (clientIndexOf(player.clientIndex) == clientIndex)
            return &player;
    return nullptr;
}

void CSimulationThread::sendSystemText(const char* format, const SPlayerRecord& player)
{
    // The length is bounded because a name that fills its field may have no closing zero. The
    // format must hold exactly one %s, for this name.
    const std::string name(player.name, strnlen(player.name, sizeof(player.name)));
    char text[1024];
    std::snprintf(text, sizeof(text), format, name.c_str());
    sendSystemText(text, kSystemSender);
}

void CSimulationThread::answerCrewSiteRequest(int32_t code, const SCrewSiteAnswer& answer)
{
    if (m_pMission)
        m_pMission->sendCraftSiteResult(code, answer);
}

// Index 0 is left alone. For other indices the text needs a known player, but the drop does not: a
// client without a player record is still dropped, silently. Without a server only the text can go
// out.
void CSimulationThread::kickClient(int16_t clientIndex)
{
    if (clientIndex == 0)
        return;
    if (const SPlayerRecord* player = findPlayerOf(clientIndex))
        sendSystemText("sysPilotKicked;%s", *player);
    if (m_pServer)
        m_pServer->postMessage(CServerThread::MSG_DROP_CLIENT, sizeof(clientIndex), &clientIndex);
}

// Posts the ban for the service, clears the votes, announces it and then kicks the client, so the
// players can see both the ban text and the kick text. An unknown id does nothing.
void CSimulationThread::banClient(int32_t playerId, bool byUserId)
{
    CGameMission* mission = m_pGameMission;
    if (!mission)
        return;
    // Needs the writable list of m_pGameMission, since the vote counts are reset in place.
    for (SPlayerRecord& player : mission->players())
    {
        if (player.clientIndex != playerId)
            continue;
        SStructMessage message;
        message.kind = byUserId ? kOutBanByUser : kOutBanByPersonage;
        message.size = static_cast<int32_t>(sizeof(player.userId));
        message.data = byUserId ? player.userId : player.personageId; // the queue copies the block
        m_OutQueue.PostOutMessage(message);
        player.banVotes = 0;
        player.banVotesOwnCoalition = 0;
        sendSystemText("sysPilotBanned;%s", player);
        kickClient(clientIndexOf(playerId));
        return;
    }
}

// Sets one direction per call. The limit is not remembered: without a client it is dropped, and a
// client made later does not get it.
void CSimulationThread::setClientTraffic(bool receive, int32_t bytesPerSecond)
{
    if (!m_pClient)
        return;
    if (receive)
        m_pClient->setMaxRecvTraffic(bytesPerSecond);
    else
        m_pClient->setMaxSendTraffic(bytesPerSecond);
}

void CSimulationThread::setServerTraffic(bool upload, int32_t bytesPerSecond)
{
    if (!m_pServer)
        return;
    // {i16 -1: every client, i32 bytes per second}
    uint8_t payload[6];
    const int16_t all = -1;
    // Copied piece by piece because a struct of these two fields would normally be padded to 8
    // bytes. A limit of 65536 gives FF FF 00 00 01 00 on a little-endian machine.
    std::memcpy(payload, &all, 2);
    std::memcpy(payload + 2, &bytesPerSecond, 4);
    m_pServer->postMessage(upload ? CServerThread::MSG_UPLOAD_LIMIT : CServerThread::MSG_DOWNLOAD_LIMIT, sizeof(payload),
                           payload);
}

bool CSimulationThread::removeReplica(uint32_t gid)
{
    // An unknown id gives a null object, which the cast passes on as null, so it ends in the same
    // refusal as an object that is not a net object.
    CGameObject* object = getObjectByGID(static_cast<int32_t>(gid));
    const CNetObject* net = dynamic_cast<const CNetObject*>(object);
    // Only another peer's object goes this way.
    if (!net || net->getMyIndex() == clientIndexOf(CGNetIndex::sm_p->get()))
        return false;
    return removeObject(object);
}
} // namespace SimulationSystem
