#pragma once
// InetService::CInetServiceThread: the one worker thread of the online
// master service.
//
// The game thread (and the keep-alive thread) post numbered messages into
// its message buffer (postMessage of the CThreadBuffer base). The thread
// takes one message at a time, turns it into a request code, runs the
// request through a service proxy and leaves a reply record that the game
// thread collects once per frame with takeReplies.
//
// Use from the game thread:
//   auto* service = new CInetServiceThread();
//   service->init();                       // reads "master.cfg", starts the thread
//   service->postMessage(id, length, payload);
//   service->takeReplies(replies);         // once per frame
//   service->restart(mode);                // 0 online, 1 offline
//   service->shutdown(); delete service;   // nothing is left running
//
// The request state, the abort flag and the mode are words shared between the
// game thread and the service thread; restart and shutdown wait on them by
// polling every 10 ms.
#include "base/ThreadBuffer.h"
#include "online/BaseTarnProxy.h"
#include "online/ServiceReply.h"
#include "online/ServiceRequests.h"

#include <OpenThreads/Mutex>
#include <OpenThreads/Thread>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SUVarValues;

namespace InetService
{
class CInetServiceThread : public OpenThreads::Thread, public CThreadBuffer
{
public:
    static constexpr uint16_t kMessageBufferSize = 65534; // per side
    static constexpr uint32_t kRequestBufferSize = 65535;
    // Longest payload a request takes; the request buffer keeps a zero after it.
    static constexpr uint32_t kMaxPayload = 65534;
    static constexpr size_t kMaxReplies = 16;
    static constexpr const char* kConfigFile = "master.cfg";
    static constexpr const char* kThreadName = "wclib";
    // Default of "\iservice\proxy_name": one endpoint; a reserved name, so
    // nothing is contacted until an installation names its service.
    static constexpr const char* kDefaultProxyName = "master.ostrel.invalid:443";

    enum EMode : int32_t
    {
        MODE_ONLINE = 0,
        MODE_OFFLINE = 1,
    };

    CInetServiceThread();
    CInetServiceThread(const CInetServiceThread&) = delete;
    CInetServiceThread& operator=(const CInetServiceThread&) = delete;
    // Ends a thread that shutdown has not ended, then releases the members.
    ~CInetServiceThread() override;

    // Game thread. Reads the configuration file, splits the proxy name
    // setting, sets the ready state and starts the thread once, at low
    // priority. Always true.
    bool init(const char* configPath = kConfigFile);
    // The part of init that reads the configuration file and splits the
    // proxy name setting (init's first step; also for a thread never started).
    void loadSettings(const char* configPath = kConfigFile);
    // Game thread. Finishes the current request and every message still
    // buffered, tears the proxies down and goes on in the new mode. Returns at
    // once after shutdown.
    void restart(int32_t mode);
    // Game thread. As restart, then the run loop ends; messages still in the
    // buffer are dropped and the thread is waited for. Always true.
    bool shutdown();
    int32_t getMode() const { return m_iMode.load(); }

    // Game thread. Replaces replies by the replies posted since the last
    // take, at most kMaxReplies of them; those beyond wait for the following
    // takes, in posting order. A take with nothing new gives an empty list.
    void takeReplies(std::vector<SServiceReply>& replies);
    // Service thread. Nothing is dropped: a reply beyond kMaxReplies since
    // the last take waits for a later one.
    void postReply(const SServiceReply& reply);

    // Service thread (or while no loop runs). Makes payload the current
    // request: nothing while stopping; dropped, the state kept, when longer
    // than kMaxPayload.
    void setRequest(int32_t request, const void* payload, uint32_t length);

    // The thread body and one pass of its state machine (service thread).
    void run() override;
    void step();

    int32_t getState() const { return m_iState.load(); }
    bool isStarted() const { return m_bStarted.load(); }
    // True while the system thread runs the loop.
    bool isLooping() const { return m_bLooping.load(); }

    // Settings read by init.
    int32_t getUseProxySetting() const { return m_iUseProxy; }
    int32_t getWebPortSetting() const { return m_iTryWebPort; }
    int32_t getPingSetting() const { return m_iTryPing; }
    const std::string& getForcedProxyHost() const { return m_sForcedProxyHost; }
    const std::string& getProxyNameSetting() const { return m_sProxyName; }
    const std::vector<std::string>& getHostList() const { return m_vHosts; }
    const std::vector<std::string>& getPortList() const { return m_vPorts; }

    // Splits a proxy name setting into host and port lists: entries at ';',
    // each "host:port" or a bare host (port "443").
    static void splitProxyNames(const std::string& setting, std::vector<std::string>& hosts,
                                std::vector<std::string>& ports);

    // Makes the proxies of both paths: (kind, host, name, port, secure) to a
    // new proxy, or null for a kind it does not make. Without a factory no
    // proxy is made and every request fails as when no endpoint answers.
    // Set before init, or while the thread is paused.
    using ProxyFactory = std::function<std::unique_ptr<NetConsoleSpace::CBaseTarnProxy>(
        int32_t kind, const std::string& host, const std::string& name, const std::string& port, bool secure)>;
    void setProxyFactory(ProxyFactory factory) { m_proxyFactory = std::move(factory); }

    // The name of every configured endpoint's directory proxy.
    static constexpr const char* kDirectoryProxyName = "DefaultProxy";
    // Server pings: two echoes, each answered within 310 ms or not at all.
    static constexpr uint64_t kServerPingEchoes = 2;
    static constexpr int32_t kServerPingTimeoutMicroseconds = 310000;

protected:
    // The proxy that serves a verb, or null: the career path for
    // "MASTER/SENDSTATOFFLINE" and the career verbs, the main path for every
    // other verb.
    NetConsoleSpace::CBaseTarnProxy* proxyForVerb(const std::string& verb);
    // The selected main proxy while it still connects; otherwise a new
    // selection through the directory proxy of the first endpoint that
    // answers. Null, after a failed MIST_CONNECT reply, when none is found.
    NetConsoleSpace::CBaseTarnProxy* getMainProxy();
    // The selected career proxy (no test), or the first of the career
    // directory's list that connects and lists; null without a reply.
    NetConsoleSpace::CBaseTarnProxy* getCareerProxy();
    // Reconnects the main proxy; one that refuses is forgotten.
    bool checkMainProxy();
    // Reconnects the directory proxy; one that refuses is destroyed with its list.
    bool checkDirectoryProxy();
    // One ready step without a message: the first queued server is pinged
    // and its measure posted.
    void pingNextServer();

    // Sends one verb through its proxy and posts one reply record. replyCopy,
    // when given, receives the reply text (also on failure).
    // Returns the status of the posted record.
    int32_t sendRequest(int32_t replyType, const char* verb, const SUVarValues& values, std::string* replyCopy,
                        const std::string& fileName);

    // The login the requests run under (service thread).
    const std::string& getSessionId() const { return m_sSessionId; }
    const std::string& getUserId() const { return m_sUserId; }
    const std::map<std::string, std::string>& getPingQueue() const { return m_mPingQueue; }

    // The proxies of both paths. The directory proxies own the proxies of
    // their lists; the main and career proxies point into those lists.
    NetConsoleSpace::CBaseTarnProxy* m_pMainProxy = nullptr;
    std::unique_ptr<NetConsoleSpace::CBaseTarnProxy> m_pDirectoryProxy;
    NetConsoleSpace::CBaseTarnProxy* m_pCareerProxy = nullptr;
    std::unique_ptr<NetConsoleSpace::CBaseTarnProxy> m_pCareerDirectoryProxy;
    std::unique_ptr<NetConsoleSpace::SProxyContext> m_pMainContext;
    int32_t m_iCareerKind = NetConsoleSpace::PROXY_OFFLINE;
    std::unique_ptr<NetConsoleSpace::SProxyContext> m_pCareerContext;

private:
    // Intake of one message in the ready state.
    void readMessage();
    // Runs the request of the current state's code.
    void runRequest(int32_t request);
    // The standard request: the payload's values plus "sessionId", one verb.
    void runStandardRequest(const SServiceRequestRow& row);
    void runLogin(const SServiceRequestRow& row);
    // The generic action: verb, request text and file name travel in the payload.
    void runAction(const SServiceRequestRow& row);
    void queueServerPings();
    void runPreconnect(const SServiceRequestRow& row);
    std::unique_ptr<NetConsoleSpace::CBaseTarnProxy> createProxy(int32_t kind, const std::string& host,
                                                                 const std::string& name, const std::string& port,
                                                                 bool secure);
    // Tries the configured endpoints in order until one gives a directory
    // proxy that connects and lists; false when none does.
    bool openDirectoryProxy();
    // The fastest proxy of the directory's list that connects and lists, or
    // the forced host's proxy; null when none qualifies.
    NetConsoleSpace::CBaseTarnProxy* chooseMainProxy();
    // Milliseconds to a proxy by ping or web port; -1 when it cannot be measured.
    int measureProxy(NetConsoleSpace::CBaseTarnProxy& proxy);
    void postConnectFailure();
    // A message consumed unserved: a pre-connect record it names is released.
    void dropMessage(const CThreadBuffer::SMessage& message);
    // The reply list after a take: the waiting replies, up to kMaxReplies
    // (under the reply lock).
    void refillReplies();
    // A handler that has completed: back to ready unless stopping.
    void finishRequest();
    // State 3: the proxies and contexts go, then the thread pauses.
    void tearDown();
    // Disconnects the selected proxies, destroys the directory proxies (with
    // their lists), then the contexts they point to.
    void releaseProxies();
    void clearRequestBuffer();
    // The request text: the buffer up to its first zero.
    std::string requestText() const;
    // Polls every 10 ms until the state is the given one. Without a running
    // loop the caller runs the steps itself, so nothing waits forever.
    void waitForState(int32_t state);
    void abortAndTearDown();
    void dropBufferedMessages();
    void joinLoop();
    // Starts the system thread once, at low priority.
    void startLoop();

    std::atomic<int32_t> m_iState{STATE_PAUSED};
    std::atomic<bool> m_bAbort{false};
    std::unique_ptr<uint8_t[]> m_pRequestBuffer;
    uint32_t m_uRequestLength = 0; // bytes of the current payload
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bLooping{false};
    std::map<std::string, std::string> m_mPingQueue; // server id -> IP address text

    OpenThreads::Mutex m_replyLock;
    bool m_bRepliesTaken = false;
    std::vector<SServiceReply> m_vReplies;
    std::deque<SServiceReply> m_dOverflow; // beyond kMaxReplies, oldest first

    std::string m_sSessionId;
    std::string m_sUserId;
    int32_t m_iUseProxy = 1;
    int32_t m_iTryWebPort = 1;
    int32_t m_iTryPing = 0;
    std::string m_sForcedProxyHost;
    std::string m_sProxyName;
    std::vector<std::string> m_vHosts;
    std::vector<std::string> m_vPorts;
    std::string m_sAwardsText;
    std::string m_sProfessionsText;
    std::atomic<int32_t> m_iMode{MODE_ONLINE};
    ProxyFactory m_proxyFactory;
};
} // namespace InetService
