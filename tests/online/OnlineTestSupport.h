#pragma once
// Test doubles of the online service: scripted proxies, a service thread
// that holds them as the proxy selection would, and a clock that only moves
// when slept on (TInstalledClock<CTestClock> while it is the process clock).
#include "online/InetServiceThread.h"
#include "online/Preconnect.h"

#include "platform/win/Time.h"
#include "platform/win/Winsock.h"

#include "tests/support/InstalledClock.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using test_support::TInstalledClock;

// Milliseconds that advance only when someone sleeps; a sleep yields so the
// other threads move on. Safe to share between threads.
class CTestClock : public win::IClock
{
public:
    uint64_t milliseconds() override { return m_uNow.load(); }
    void sleep(uint32_t ms) override
    {
        m_uNow.fetch_add(ms);
        std::this_thread::yield();
    }

private:
    std::atomic<uint64_t> m_uNow{0};
};

// An ICMP network of scripted hosts: an address with a round trip answers
// every echo after that many milliseconds of the installed clock; any other
// address stays silent until the wait's time-out has passed on that clock.
// Installed for its lifetime.
class CScriptedIcmpNetwork : public win::IIcmpNetwork
{
public:
    CScriptedIcmpNetwork() : m_pPrevious(win::setIcmpNetwork(this)) {}
    ~CScriptedIcmpNetwork() override { win::setIcmpNetwork(m_pPrevious); }

    void answer(const std::string& dotted, uint32_t roundTripMs)
    {
        std::lock_guard<std::mutex> lock(mutex);
        m_trips[win::inet_addr(dotted.c_str())] = roundTripMs;
    }
    std::unique_ptr<win::IIcmpSocket> openIcmpSocket() override
    {
        if (!opens.load())
            return nullptr;
        return std::make_unique<CSocket>(*this);
    }

    std::atomic<bool> opens{true};
    std::atomic<bool> sendFails{false};
    std::atomic<bool> receiveFails{false};
    std::mutex mutex;
    std::vector<uint32_t> sentTo; // one entry per echo sent
    std::vector<uint32_t> waitsMs; // the time-out of every wait

private:
    class CSocket : public win::IIcmpSocket
    {
    public:
        explicit CSocket(CScriptedIcmpNetwork& network) : m_network(network) {}
        bool sendTo(uint32_t address, const void* message, size_t length) override
        {
            std::lock_guard<std::mutex> lock(m_network.mutex);
            m_network.sentTo.push_back(address);
            m_pending.assign(static_cast<const uint8_t*>(message), static_cast<const uint8_t*>(message) + length);
            m_address = address;
            return !m_network.sendFails.load();
        }
        int waitReadable(int32_t seconds, int32_t microseconds) override
        {
            const uint32_t timeout = static_cast<uint32_t>(seconds * 1000 + microseconds / 1000);
            uint32_t trip = 0;
            bool answers = false;
            {
                std::lock_guard<std::mutex> lock(m_network.mutex);
                m_network.waitsMs.push_back(timeout);
                const auto it = m_network.m_trips.find(m_address);
                answers = it != m_network.m_trips.end() && !m_pending.empty() && it->second <= timeout;
                trip = answers ? it->second : timeout;
            }
            win::clock().sleep(trip);
            return answers ? 1 : 0;
        }
        int receive(void* buffer, size_t capacity) override
        {
            if (m_network.receiveFails.load() || m_pending.empty())
                return -1;
            // The echo comes back as an echo reply behind an IPv4 header.
            std::vector<uint8_t> datagram(win::IPV4_HEADER_SIZE, 0);
            datagram[0] = 0x45;
            datagram[9] = 1;
            std::memcpy(datagram.data() + 12, &m_address, 4);
            datagram.insert(datagram.end(), m_pending.begin(), m_pending.end());
            datagram[win::IPV4_HEADER_SIZE] = 0;
            m_pending.clear();
            const size_t length = std::min(capacity, datagram.size());
            std::memcpy(buffer, datagram.data(), length);
            return static_cast<int>(length);
        }

    private:
        CScriptedIcmpNetwork& m_network;
        std::vector<uint8_t> m_pending;
        uint32_t m_address = 0;
    };

    win::IIcmpNetwork* m_pPrevious;
    std::map<uint32_t, uint32_t> m_trips;
};

// What the doubles saw, shared by every proxy of one test.
struct SProxyLog
{
    struct SCall
    {
        std::string proxy;
        std::string verb;
        std::string body;
        std::string logFile;

        bool operator==(const SCall&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const SCall& call)
        {
            return out << call.proxy << " " << call.verb << " [" << call.body << "] [" << call.logFile << "]";
        }
    };

    std::mutex mutex;
    std::vector<SCall> calls;
    std::vector<std::string> events; // "connect main", "disconnect main", "destroy main", ...

    void add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    std::vector<SCall> takeCalls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    // The events since the last take.
    std::vector<std::string> takeEvents()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
};

// A proxy that answers from a script: each request takes the next answer;
// with none left it answers "STATUS=1&verb=<verb>".
class CFakeProxy : public NetConsoleSpace::CBaseTarnProxy
{
public:
    struct SAnswer
    {
        bool result;
        std::string reply;
    };

    CFakeProxy(std::string name, SProxyLog& log) : m_sName(std::move(name)), m_log(log) {}
    ~CFakeProxy() override { m_log.add("destroy " + m_sName); }

    bool connect(bool, bool, bool) override
    {
        m_log.add("connect " + m_sName);
        return connects.load();
    }
    void disconnect() override { m_log.add("disconnect " + m_sName); }
    bool request(const std::string& verb, const std::string& body, std::string& reply,
                 const std::string& logFile) override
    {
        {
            std::lock_guard<std::mutex> lock(m_log.mutex);
            m_log.calls.push_back({m_sName, verb, body, logFile});
        }
        // A request in flight holds here until the test opens the gate.
        inFlight = true;
        while (!gateOpen.load())
            std::this_thread::yield();
        inFlight = false;
        std::lock_guard<std::mutex> lock(m_answersMutex);
        if (answers.empty())
        {
            reply = "STATUS=1&verb=" + verb;
            return true;
        }
        const SAnswer answer = answers.front();
        answers.pop_front();
        reply = answer.reply;
        return answer.result;
    }
    int loadProxyList() override
    {
        m_log.add("list " + m_sName);
        return loadResult == kListSize ? static_cast<int>(list.size()) : loadResult.load();
    }
    const std::vector<CBaseTarnProxy*>& getProxyList() override { return m_vView; }
    // Measures come from their scripts, one per call; -1 once a script is used up.
    int getPingTime() override { return nextMeasure(pingTimes, "ping "); }
    int getWebPortTime() override { return nextMeasure(webPortTimes, "web "); }
    std::string getName() override { return m_sName; }
    std::string getHost() override { return host.empty() ? m_sName : host; }
    std::string getPort() override { return "443"; }
    uint32_t getAddress(uint32_t& out) override { return out = 0; }
    bool responseFailed() override { return false; }

    void answer(bool result, const std::string& reply)
    {
        std::lock_guard<std::mutex> lock(m_answersMutex);
        answers.push_back({result, reply});
    }
    // The directory side: a listed proxy, owned by this one.
    CFakeProxy* addListed(const std::string& name)
    {
        list.push_back(std::make_unique<CFakeProxy>(name, m_log));
        list.back()->setContext(m_pContext);
        m_vView.push_back(list.back().get());
        return list.back().get();
    }

    static constexpr int kListSize = -1000; // loadProxyList answers the list's size
    std::atomic<bool> connects{true};
    std::atomic<int> loadResult{kListSize};
    std::deque<int> pingTimes;
    std::deque<int> webPortTimes;
    std::string host;
    std::atomic<bool> gateOpen{true};
    std::atomic<bool> inFlight{false};
    std::deque<SAnswer> answers;
    std::vector<std::unique_ptr<CFakeProxy>> list;

private:
    int nextMeasure(std::deque<int>& script, const char* what)
    {
        m_log.add(what + m_sName);
        if (script.empty())
            return -1;
        const int value = script.front();
        script.pop_front();
        return value;
    }

    std::string m_sName;
    SProxyLog& m_log;
    std::mutex m_answersMutex;
    std::vector<CBaseTarnProxy*> m_vView;
};

// The proxy factory of a test: hands out the directory proxies made ready
// for each host, in the order asked, and notes every creation.
class CFakeProxyFactory
{
public:
    struct SCreate
    {
        int32_t kind;
        std::string host;
        std::string name;
        std::string port;
        bool secure;

        bool operator==(const SCreate&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const SCreate& c)
        {
            return out << c.kind << " " << c.host << " " << c.name << " " << c.port << " " << c.secure;
        }
    };

    explicit CFakeProxyFactory(SProxyLog& log) : m_log(log) {}

    // A directory proxy that the next creation for host hands out.
    CFakeProxy* prepare(const std::string& host)
    {
        m_prepared.push_back({host, std::make_unique<CFakeProxy>(host, m_log)});
        return m_prepared.back().second.get();
    }
    InetService::CInetServiceThread::ProxyFactory factory()
    {
        return [this](int32_t kind, const std::string& host, const std::string& name, const std::string& port,
                      bool secure) -> std::unique_ptr<NetConsoleSpace::CBaseTarnProxy> {
            creates.push_back({kind, host, name, port, secure});
            for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it)
                if (it->first == host)
                {
                    std::unique_ptr<CFakeProxy> proxy = std::move(it->second);
                    m_prepared.erase(it);
                    return proxy;
                }
            return nullptr;
        };
    }

    std::vector<SCreate> creates;

private:
    SProxyLog& m_log;
    std::vector<std::pair<std::string, std::unique_ptr<CFakeProxy>>> m_prepared;
};

// The service thread with proxies held as a selection leaves them: each path
// a directory proxy owning the selected one, and its context.
class CTestServiceThread : public InetService::CInetServiceThread
{
public:
    using CInetServiceThread::getPingQueue;
    using CInetServiceThread::getSessionId;
    using CInetServiceThread::getUserId;
    using CInetServiceThread::proxyForVerb;

    NetConsoleSpace::CBaseTarnProxy* mainProxy() const { return m_pMainProxy; }
    NetConsoleSpace::CBaseTarnProxy* directoryProxy() const { return m_pDirectoryProxy.get(); }
    NetConsoleSpace::CBaseTarnProxy* careerProxy() const { return m_pCareerProxy; }
    NetConsoleSpace::SProxyContext* mainContext() const { return m_pMainContext.get(); }
    NetConsoleSpace::SProxyContext* careerContext() const { return m_pCareerContext.get(); }

    CFakeProxy* holdMainProxy(SProxyLog& log)
    {
        return holdProxy(log, getMode(), "directory", "main", m_pMainContext, m_pDirectoryProxy, m_pMainProxy);
    }
    CFakeProxy* holdCareerProxy(SProxyLog& log)
    {
        return holdProxy(log, NetConsoleSpace::PROXY_OFFLINE, "career directory", "career", m_pCareerContext,
                         m_pCareerDirectoryProxy, m_pCareerProxy);
    }
    bool holdsAnyProxy() const
    {
        return m_pMainProxy || m_pDirectoryProxy || m_pCareerProxy || m_pCareerDirectoryProxy || m_pMainContext ||
               m_pCareerContext;
    }

private:
    // A directory proxy on a fresh context of the kind, listing one proxy
    // that it has selected; the thread holds all three as its own.
    static CFakeProxy* holdProxy(SProxyLog& log, int32_t kind, const char* directoryName, const char* listedName,
                                 std::unique_ptr<NetConsoleSpace::SProxyContext>& context,
                                 std::unique_ptr<NetConsoleSpace::CBaseTarnProxy>& directoryProxy,
                                 NetConsoleSpace::CBaseTarnProxy*& selectedProxy)
    {
        context = std::make_unique<NetConsoleSpace::SProxyContext>();
        context->kind = kind;
        auto directory = std::make_unique<CFakeProxy>(directoryName, log);
        directory->setContext(context.get());
        CFakeProxy* selected = directory->addListed(listedName);
        directoryProxy = std::move(directory);
        selectedProxy = selected;
        return selected;
    }
};

// Polls until done() holds; false after 10 s of real time, a bound no
// passing run comes near (the loops here wait on other threads, not on time).
template <class Done> bool waitUntil(Done&& done)
{
    return test_support::waitFor(std::forward<Done>(done));
}

inline std::vector<InetService::SServiceReply> takeReplies(InetService::CInetServiceThread& service)
{
    std::vector<InetService::SServiceReply> replies;
    service.takeReplies(replies);
    return replies;
}

inline void postText(InetService::CInetServiceThread& service, uint32_t id, const std::string& text)
{
    ASSERT_TRUE(service.postMessage(id, static_cast<uint32_t>(text.size()), text.data())) << service.getErrorText();
}

// Several messages posted in their order, each as postText posts it.
inline void postTexts(InetService::CInetServiceThread& service,
                      std::initializer_list<std::pair<uint32_t, std::string>> messages)
{
    for (const auto& [id, text] : messages)
        postText(service, id, text);
}
