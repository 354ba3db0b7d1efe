#pragma once
// The network library's server over the datagram layer. It runs on its own
// thread and is a relay: it numbers the clients (the host's own client,
// which proves itself with the process's host token, is 0; joining players
// get the lowest free index from 1), checks the password, forwards the
// packets of network objects to their targets with the sender's index taken
// from the connection, never echoes a packet to its sender, tells every
// active client who joined and who left, and spreads everyone's round-trip
// time. A client that has not presented the password is neither activated
// nor listened to.
#include "platform/net/NetRoles.h"
#include "platform/net/NetWire.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

class CNetEnetServer : public CServerThread
{
public:
    using Token = std::array<uint8_t, NetWire::kTokenSize>;

    // The highest client index a server hands out (indexes are 10 bits).
    static constexpr uint16_t kMaxClients = 511;

    CNetEnetServer(const SNetInfo& info, const std::string& password);
    ~CNetEnetServer() override;

    // Binds the server to this address instead of any; before start.
    void setLocalIP(const char* address) override;
    // Port 0 binds a free port; getNetInfo then gives the one bound.
    bool start(int32_t port, uint16_t maxClients) override;
    void stop() override;
    int32_t getNumActivClients() const override { return m_iActive.load(); }
    const SNetInfo& getNetInfo() const override { return m_Info; }
    std::string getMyIp() const override;
    bool postMessage(uint32_t id, uint32_t length, const void* data) override;

    // The token of the server running in this process; false when none runs.
    static bool getHostToken(Token& out);

private:
    struct SConnection
    {
        _ENetPeer* peer = nullptr;
        int16_t index = -1; // assigned at the hello
        bool authorised = false;
        bool active = false;
        std::chrono::steady_clock::time_point since;
    };

    void run();
    void handle(const _ENetEvent& event);
    void onFrame(SConnection& from, const uint8_t* bytes, size_t length, uint8_t channel, bool reliable);
    void onHello(SConnection& from, const NetWire::SFrame& frame);
    void onUserRequest(SConnection& from, const NetWire::SFrame& frame);
    void forward(SConnection& from, const uint8_t* bytes, size_t length, int16_t target, uint8_t channel, bool reliable);
    void leave(SConnection& conn);
    void drop(SConnection& conn, uint32_t reason);
    void sendPings();
    void takeInbox();
    SConnection* byIndex(int16_t index);

    SNetInfo m_Info;
    std::string m_sPassword;
    std::string m_sLocalAddress;
    Token m_Token{};
    uint16_t m_uMaxClients = 0;
    _ENetHost* m_pHost = nullptr;
    std::map<_ENetPeer*, SConnection> m_Connections;
    std::thread m_Thread;
    std::atomic<bool> m_bRunning{false};
    std::atomic<int32_t> m_iActive{0};
    std::mutex m_InboxMutex;
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> m_Inbox;
    std::chrono::steady_clock::time_point m_LastPings;
};
