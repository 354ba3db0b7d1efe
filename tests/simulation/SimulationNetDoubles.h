/*
 * Lets a test stand in for both ends of the network without opening a connection. Constructing the
 * role maker installs it as the current one, and the servers and clients it then creates write
 * each notable call into the SNetLog they share by reference. The test sets the log's behaviour
 * fields beforehand to choose which steps succeed, and reads the recorded calls afterwards. The
 * log must outlive the maker and its roles, since even the client's destructor writes to it.
 */
#pragma once
// Test doubles of the network library's roles: a role maker that hands out
// a recording server and client. What they were told survives them in a
// shared log, since the thread deletes the roles it stops.
#include "platform/net/NetIndex.h"
#include "platform/net/NetRoles.h"

#include <memory>
#include <string>
#include <vector>

struct SNetLog
{
    struct SUserCommand
    {
        std::string name;
        uint8_t id;
        CClient::Provider* provider;
        std::string password; // "(none)" for no password
    };

    // What the maker was asked.
    std::vector<SNetInfo> serverInfos;
    std::vector<std::string> serverPasswords;
    std::vector<SNetInfo> clientInfos;
    // Server.
    std::vector<std::string> serverCalls;
    // Message id and a copy of its bytes, in posting order.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> inbox;
    // Client.
    std::vector<std::string> clientCalls;
    std::vector<SUserCommand> userCommands;
    std::vector<std::string> requests; // "id password"
    int recvs = 0;
    // The handlers last registered, kept as plain pointers and not owned: a test may call through
    // them only while their owner lives.
    CClient::Handler* connectionLost = nullptr;
    CClient::Handler* disconnection = nullptr;
    CClient::Handler* remoteDisconnection = nullptr;

    // Behaviour.
    bool createServer = true;
    // Also becomes the value of sm_bSrvInit when the server is started, so false gives a failed
    // start with the flag down.
    bool serverStarts = true;
    bool createClient = true;
    bool connects = true;
    int assignIndexAfter = 0; // receives until the server assigns the index (0: never)
    int16_t assignedIndex = 1;
    // Returned for every request, whatever its id or password.
    SNetUserCommand reply;
    int16_t remoteIndex = 0;
};

class CFakeServer : public CServerThread
{
public:
    CFakeServer(SNetLog& log, const SNetInfo& info) : m_log(log), m_info(info) {}
    void setLocalIP(const char* address) override { m_log.serverCalls.push_back(std::string("local ") + address); }
    bool start(int32_t port, uint16_t maxClients) override
    {
        m_log.serverCalls.push_back("start " + std::to_string(port) + " " + std::to_string(maxClients));
        // The shared static flag follows the outcome of the start, so code that reads the flag
        // instead of the return value sees the same result.
        sm_bSrvInit = m_log.serverStarts;
        return m_log.serverStarts;
    }
    void stop() override
    {
        m_log.serverCalls.push_back("stop");
        sm_bSrvInit = false;
    }
    int32_t getNumActivClients() const override { return 0; }
    const SNetInfo& getNetInfo() const override { return m_info; }
    std::string getMyIp() const override { return "10.0.0.1"; }
    bool postMessage(uint32_t id, uint32_t length, const void* data) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // Null data counts as empty whatever length says: the message is still logged, with no
        // bytes, and no null pointer is read.
        m_log.inbox.emplace_back(id, std::vector<uint8_t>(bytes, bytes + (data ? length : 0)));
        return true;
    }

private:
    SNetLog& m_log;
    SNetInfo m_info;
};

class CFakeClient : public CClient
{
public:
    explicit CFakeClient(SNetLog& log) : m_log(log) {}
    ~CFakeClient() override { m_log.clientCalls.push_back("deleted"); }
    void setLocalIP(const char* address) override { m_log.clientCalls.push_back(std::string("local ") + address); }
    bool connect(const char* address) override
    {
        m_log.clientCalls.push_back(std::string("connect ") + address);
        return m_log.connects;
    }
    bool connect(const char* host, int32_t port) override
    {
        m_log.clientCalls.push_back(std::string("connect ") + host + " " + std::to_string(port));
        return m_log.connects;
    }
    void recv(float) override
    {
        // Counts first, then compares: with assignIndexAfter = 3 the third receive sets the index,
        // and later ones leave it alone. At 0 there is no match, as the count is already 1 on the
        // first call. CGNetIndex::sm_p must point to an index by then.
        if (++m_log.recvs == m_log.assignIndexAfter)
            CGNetIndex::sm_p->set(m_log.assignedIndex);
    }
    void activate() override { m_log.clientCalls.push_back("activate"); }
    void disconnect() override { m_log.clientCalls.push_back("disconnect"); }
    void setMaxRecvTraffic(int32_t) override {}
    void setMaxSendTraffic(int32_t) override {}
    void initConnectionLostFunc(Handler* handler) override { m_log.connectionLost = handler; }
    void initDisconnectionFunc(Handler* handler) override { m_log.disconnection = handler; }
    void initRemoteDisconnectionFunc(Handler* handler) override { m_log.remoteDisconnection = handler; }
    int16_t getCurrRemouteIndex() const override { return m_log.remoteIndex; }
    void initUserCommand(const char* name, uint8_t id, Provider* provider, const char* password) override
    {
        // A null password is logged as "(none)", which keeps it distinct from an empty one.
        m_log.userCommands.push_back({name, id, provider, password ? password : "(none)"});
    }
    SNetUserCommand requestUserData(uint8_t id, const char* password) override
    {
        m_log.requests.push_back(std::to_string(id) + " " + (password ? password : "(none)"));
        return m_log.reply;
    }

private:
    SNetLog& m_log;
};

class CFakeRoleMaker : public INetRoleMaker
{
public:
    // setNetRoleMaker hands back the maker it replaces, kept for the destructor; nested makers
    // must therefore end in reverse order.
    explicit CFakeRoleMaker(SNetLog& log) : m_log(log), m_previous(setNetRoleMaker(this)) {}
    ~CFakeRoleMaker() override
    {
        setNetRoleMaker(m_previous);
        // A fake server deleted without stop() leaves the flag as it was, so it is cleared here to
        // keep it from reaching the next test.
        CNet::sm_bSrvInit = false;
    }
    std::unique_ptr<CServerThread> createServer(const SNetInfo& info, const std::string& password) override
    {
        // Logged before the outcome is chosen, so a refused creation, which returns null, still
        // shows what was asked.
        m_log.serverInfos.push_back(info);
        m_log.serverPasswords.push_back(password);
        return m_log.createServer ? std::make_unique<CFakeServer>(m_log, info) : nullptr;
    }
    std::unique_ptr<CClient> createClient(const SNetInfo& info) override
    {
        m_log.clientInfos.push_back(info);
        return m_log.createClient ? std::make_unique<CFakeClient>(m_log) : nullptr;
    }

private:
    SNetLog& m_log;
    INetRoleMaker* m_previous;
};
