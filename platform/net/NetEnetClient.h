#pragma once
// The network library's client over the datagram layer. It has no thread of
// its own: its owner pumps it (recv), and every handler runs on the pumping
// thread. It is also the object controller of the world's network objects:
// objects attach to it, their packets go to the server, which forwards them,
// and what arrives is handed to the objects of the same GID here. The last
// packet of each full-state slot (packet type 3, or a slot registered with
// its flag set) is kept, so that a player who joins later is sent every own
// object's creation packet and its kept packets.
#include "platform/net/NetRoles.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetWire.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

class CNetEnetClient : public CClient, public CNetObjectController
{
public:
    // hostClient: the host's own client, which presents the token of the
    // server running in this process and so becomes client 0.
    // ownProcessIndex: the client's index is the process's own
    // (CGNetIndex::sm_p) while the client lives; clients that share one
    // process in a test leave it alone.
    explicit CNetEnetClient(const SNetInfo& info, bool hostClient = false, bool ownProcessIndex = true);
    ~CNetEnetClient() override;

    void setLocalIP(const char* address) override;
    bool connect(const char* address) override;
    bool connect(const char* host, int32_t port) override;
    void recv(float dt) override;
    void activate() override;
    void disconnect() override;
    void setMaxRecvTraffic(int32_t bytesPerSecond) override;
    void setMaxSendTraffic(int32_t bytesPerSecond) override;
    void initConnectionLostFunc(Handler* handler) override { m_pConnectionLost = handler; }
    void initDisconnectionFunc(Handler* handler) override { m_pDisconnection = handler; }
    void initRemoteDisconnectionFunc(Handler* handler) override { m_pRemoteDisconnection = handler; }
    int16_t getCurrRemouteIndex() const override { return m_iCurrRemote; }
    void initUserCommand(const char* name, uint8_t id, Provider* provider, const char* password) override;
    SNetUserCommand requestUserData(uint8_t id, const char* password) override;
    int32_t getPing(int16_t index) const override;
    bool isIndexExpected() const override { return m_pPeer && !m_bHelloAnswered; }
    CNetObjectController* getObjController() override { return this; }

    // The object controller.
    bool attach(CNetObject& object) override;
    void detach(CNetObject& object) override;
    bool transmit(CNetObject& from, const CNetPacket& packet, int16_t target) override;
    int receive() override;
    void setCreationHandler(CreationHandler handler) override { m_onCreate = std::move(handler); }
    CNetObject* findObject(int32_t gid) const override;

    CNetIndex& getIndex() { return m_Index; }
    bool isConnected() const { return m_pPeer != nullptr; }
    bool isActive() const { return m_bActive; }
    // Sends what is queued now, without waiting for the next pump.
    void flush();
    // How long requestUserData waits for the answer.
    void setReplyTimeout(std::chrono::milliseconds timeout) { m_ReplyTimeout = timeout; }

private:
    struct SUserCommandEntry
    {
        std::string name;
        Provider* provider = nullptr;
    };
    struct SKept
    {
        SNetPacketHeader header;
        std::vector<uint8_t> body;
    };

    int pump(uint32_t waitMs);
    void handle(const _ENetEvent& event);
    void onFrame(NetWire::SFrame& frame);
    void lost(uint32_t reason);
    bool sendObjectFrame(const SNetPacketHeader& header, const uint8_t* body, size_t length, int16_t target);
    // Every own object's creation packet and kept packets, to target.
    void announceOwn(int16_t target);
    void release();

    SNetInfo m_Info;
    bool m_bHostClient;
    bool m_bOwnProcessIndex;
    CNetIndex* m_pPreviousIndex = nullptr;
    CNetIndex m_Index{-1};
    std::string m_sLocalAddress;
    _ENetHost* m_pHost = nullptr;
    _ENetPeer* m_pPeer = nullptr;
    bool m_bActive = false;
    bool m_bLeaving = false;
    bool m_bHelloAnswered = false;
    uint32_t m_uInLimit = 0;
    uint32_t m_uOutLimit = 0;
    Handler* m_pConnectionLost = nullptr;
    Handler* m_pDisconnection = nullptr;
    Handler* m_pRemoteDisconnection = nullptr;
    int16_t m_iCurrRemote = -1;
    std::map<uint8_t, SUserCommandEntry> m_UserCommands;
    bool m_bHaveReply = false;
    NetWire::SFrame m_Reply;
    std::chrono::milliseconds m_ReplyTimeout{5000};
    std::map<int16_t, uint16_t> m_Pings;
    CreationHandler m_onCreate;
    std::map<int32_t, CNetObject*> m_Objects;
    std::map<std::pair<int32_t, uint8_t>, SKept> m_Kept;
    int m_iDelivered = 0;
};
