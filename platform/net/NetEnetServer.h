#pragma once
// The network library's server over the datagram layer. It runs on its own
// thread and is a relay: it numbers the clients (the host's own client,
// which proves itself with the process's host token, is 0; a joining player
// gets the lowest free index from 1 once his password is checked), forwards
// the packets of network objects to their targets with the sender's index
// taken from the connection, never echoes a packet to its sender, tells
// every active client who joined and who left, and spreads everyone's
// round-trip time. A client that has not presented the password holds no
// index and is neither activated nor listened to; a connection that has not
// joined within the join time-out is dropped. Wrong passwords are answered
// late, later with each failure of their address, and an address that keeps
// failing is refused for a while (SNetJoinPolicy); the server's thread never
// waits for any of it.
#include "platform/net/NetJoinGuard.h"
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
    // Connections that may wait for their join beside the clients' places.
    static constexpr size_t kPendingRoom = 256;

    CNetEnetServer(const SNetInfo& info, const std::string& password);
    ~CNetEnetServer() override;

    // Binds the server to this address instead of any; before start.
    void setLocalIP(const char* address) override;
    // How connections that have not joined are treated; before start.
    void setJoinPolicy(const SNetJoinPolicy& policy) { m_Policy = policy; }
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
    using Clock = std::chrono::steady_clock;

    struct SConnection
    {
        _ENetPeer* peer = nullptr;
        uint32_t address = 0; // the peer's IPv4 address
        int16_t index = -1;   // assigned once the join check passed
        bool helloHeard = false;
        bool authorised = false;
        bool active = false;
        bool answerDue = false; // a wrong password's answer waits
        bool dropping = false;
        // Tells a connection from a later one the layer gives the same peer.
        uint64_t serial = 0;
        Clock::time_point since;
    };
    struct SDueAnswer
    {
        _ENetPeer* peer;
        uint64_t serial;
        NetWire::SFrame reply;
    };
    struct SDropNow
    {
        _ENetPeer* peer;
        uint64_t serial;
        uint32_t reason;
    };

    void run();
    void handle(const _ENetEvent& event);
    void onConnect(_ENetPeer* peer, Clock::time_point now);
    void onFrame(SConnection& from, const uint8_t* bytes, size_t length, uint8_t channel, bool reliable);
    void onHello(SConnection& from, const NetWire::SFrame& frame);
    void onUserRequest(SConnection& from, const NetWire::SFrame& frame);
    void onWrongPassword(SConnection& from, const NetWire::SFrame& reply);
    void onActivate(SConnection& from);
    // Gives a joining connection its index; false (and it is dropped) when
    // every place is taken.
    bool takePlace(SConnection& conn);
    void forward(SConnection& from, const uint8_t* bytes, size_t length, int16_t target, uint8_t channel, bool reliable);
    void leave(SConnection& conn);
    void drop(SConnection& conn, uint32_t reason);
    // A connection that has not joined goes at once: it is owed nothing.
    void dropNow(SConnection& conn, uint32_t reason);
    void sweepDropped();
    void sendDueAnswers(Clock::time_point now);
    void dropLateJoins(Clock::time_point now);
    size_t pendingFrom(uint32_t address) const;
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
    std::vector<SDropNow> m_DropNow;
    uint64_t m_uSerials = 0;
    SNetJoinPolicy m_Policy;
    CNetJoinGuard m_Guard;
    std::multimap<Clock::time_point, SDueAnswer> m_DueAnswers;
    std::thread m_Thread;
    std::atomic<bool> m_bRunning{false};
    std::atomic<int32_t> m_iActive{0};
    std::mutex m_InboxMutex;
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> m_Inbox;
    Clock::time_point m_LastPings;
};
