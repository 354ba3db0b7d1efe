#pragma once
// Test doubles of the online service: scripted proxies, a service thread
// that holds them as the proxy selection would, and a clock that only moves
// when slept on.
#include "online/InetServiceThread.h"

#include "platform/win/Time.h"

#include <gtest/gtest.h>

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
    std::vector<std::string> takeEvents()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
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
    int loadProxyList() override { return static_cast<int>(list.size()); }
    const std::vector<CBaseTarnProxy*>& getProxyList() override { return m_vView; }
    int getPingTime() override { return -1; }
    int getWebPortTime() override { return -1; }
    std::string getName() override { return m_sName; }
    std::string getHost() override { return m_sName; }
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

    std::atomic<bool> connects{true};
    std::atomic<bool> gateOpen{true};
    std::atomic<bool> inFlight{false};
    std::deque<SAnswer> answers;
    std::vector<std::unique_ptr<CFakeProxy>> list;

private:
    std::string m_sName;
    SProxyLog& m_log;
    std::mutex m_answersMutex;
    std::vector<CBaseTarnProxy*> m_vView;
};

// The service thread with proxies held as a selection leaves them: each path
// a directory proxy owning the selected one, and its context.
class CTestServiceThread : public InetService::CInetServiceThread
{
public:
    using CInetServiceThread::getPingQueue;
    using CInetServiceThread::getSessionId;
    using CInetServiceThread::getUserId;

    CFakeProxy* holdMainProxy(SProxyLog& log)
    {
        m_pMainContext = std::make_unique<NetConsoleSpace::SProxyContext>();
        m_pMainContext->kind = getMode();
        auto directory = std::make_unique<CFakeProxy>("directory", log);
        directory->setContext(m_pMainContext.get());
        CFakeProxy* selected = directory->addListed("main");
        m_pDirectoryProxy = std::move(directory);
        m_pMainProxy = selected;
        return selected;
    }
    CFakeProxy* holdCareerProxy(SProxyLog& log)
    {
        m_pCareerContext = std::make_unique<NetConsoleSpace::SProxyContext>();
        m_pCareerContext->kind = NetConsoleSpace::PROXY_OFFLINE;
        auto directory = std::make_unique<CFakeProxy>("career directory", log);
        directory->setContext(m_pCareerContext.get());
        CFakeProxy* selected = directory->addListed("career");
        m_pCareerDirectoryProxy = std::move(directory);
        m_pCareerProxy = selected;
        return selected;
    }
    bool holdsAnyProxy() const
    {
        return m_pMainProxy || m_pDirectoryProxy || m_pCareerProxy || m_pCareerDirectoryProxy || m_pMainContext ||
               m_pCareerContext;
    }
};

// Yields until done() holds; false after 10 s of real time, a bound no
// passing run comes near (the loops here wait on other threads, not on time).
template <class Done> bool waitUntil(Done&& done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Threads of this process whose system name is name.
inline int countThreadsNamed(const std::string& name)
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string text;
        std::getline(comm, text);
        count += text == name;
    }
    return count;
}

inline void postText(InetService::CInetServiceThread& service, uint32_t id, const std::string& text)
{
    ASSERT_TRUE(service.postMessage(id, static_cast<uint32_t>(text.size()), text.data())) << service.getErrorText();
}
