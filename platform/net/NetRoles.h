#pragma once
// The network roles of the library: the server (with its own thread and a
// message inbox) and the client (pumped by its owner's thread, which runs its
// handlers). Both are created through the installed role maker, the one
// place a transport plugs in; with no maker installed no role can be made,
// and a caller's start or connect request fails.
#include "platform/net/Functor.h"
#include "platform/net/NetPacketDepot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Describes a connection: a name, an address text, a port and extra bytes.
struct SNetInfo
{
    std::string name;
    std::string address;
    int32_t port = 0;
    std::vector<uint8_t> bytes;
};

// The data of a user command: a 16-bit length and up to 65520 bytes.
struct SNetBuffer
{
    static constexpr uint16_t kCapacity = 65520;
    uint16_t length = 0;
    uint8_t data[kCapacity];
};

// The answer to a user-data request: accepted is non-zero when the other
// side took the request (its password matched).
struct SNetUserCommand
{
    uint8_t accepted = 0;
    uint16_t length = 0;
    std::vector<uint8_t> data;
};

class CNet
{
public:
    virtual ~CNet() = default;
    // The local address to bind to.
    virtual void setLocalIP(const char* address) = 0;
    // Ping values are trusted again after a timing reset.
    static void setNetPingValid(bool valid);
    static bool isNetPingValid();
    // True while a server runs in this process.
    static bool sm_bSrvInit;
    // The clock of this role's packets.
    const CNetTimer* getTimer() const { return &m_Timer; }

private:
    CNetTimer m_Timer;
};

class CServerThread : public CNet
{
public:
    // Inbox ids: drop a client (i16 index), reset timing, upload and
    // download limits ({i16 -1 for all clients, i32 bytes per second}).
    enum EInbox : uint32_t
    {
        MSG_DROP_CLIENT = 3,
        MSG_RESET_TIMING = 5,
        MSG_UPLOAD_LIMIT = 6,
        MSG_DOWNLOAD_LIMIT = 7,
    };

    // True when it listens.
    virtual bool start(int32_t port, uint16_t maxClients) = 0;
    virtual void stop() = 0;
    virtual int32_t getNumActivClients() const = 0;
    virtual const SNetInfo& getNetInfo() const = 0;
    virtual std::string getMyIp() const = 0;
    // Any thread; false when the inbox is full.
    virtual bool postMessage(uint32_t id, uint32_t length, const void* data) = 0;
};

class CClient : public CNet
{
public:
    using Handler = TIFunctor0<bool>;
    using Provider = TIFunctor0<SNetBuffer*>;

    // An address text "host:port" (or a host alone), or a host and a port;
    // false on failure.
    virtual bool connect(const char* address) = 0;
    virtual bool connect(const char* host, int32_t port) = 0;
    // Pumps the connection; the handlers run on the calling thread.
    virtual void recv(float dt) = 0;
    virtual void activate() = 0;
    virtual void disconnect() = 0;
    virtual void setMaxRecvTraffic(int32_t bytesPerSecond) = 0;
    virtual void setMaxSendTraffic(int32_t bytesPerSecond) = 0;
    // The handlers are not owned; null clears one.
    virtual void initConnectionLostFunc(Handler* handler) = 0;
    virtual void initDisconnectionFunc(Handler* handler) = 0;
    virtual void initRemoteDisconnectionFunc(Handler* handler) = 0;
    // The client index of the peer whose departure is being handled.
    virtual int16_t getCurrRemouteIndex() const = 0;
    // A user command the other side may ask for: its data comes from the
    // provider (not owned); replies are not taken (no receiver).
    virtual void initUserCommand(const char* name, uint8_t id, Provider* provider, const char* password) = 0;
    // Asks the other side for a user command's data.
    virtual SNetUserCommand requestUserData(uint8_t id, const char* password) = 0;
    // The round-trip time of a client index (-1: the own) in milliseconds;
    // -1 for an index that is not known.
    virtual int32_t getPing(int16_t index) const
    {
        (void)index;
        return -1;
    }
    // True while the own index may still come before the join check (the
    // user-data request) is made; false once the server has said it comes
    // with that check, or when there is no connection to bring it.
    virtual bool isIndexExpected() const { return true; }
    // The peer side the world's network objects attach to; null when the
    // client has none (the objects then travel some other way).
    virtual CNetObjectController* getObjController() { return nullptr; }
};

class INetRoleMaker
{
public:
    virtual ~INetRoleMaker() = default;
    // Null when no server can be made.
    virtual std::unique_ptr<CServerThread> createServer(const SNetInfo& info, const std::string& password) = 0;
    virtual std::unique_ptr<CClient> createClient(const SNetInfo& info) = 0;
};

// Installs the maker (null: none); returns the previous one.
INetRoleMaker* setNetRoleMaker(INetRoleMaker* maker);
INetRoleMaker* getNetRoleMaker();
