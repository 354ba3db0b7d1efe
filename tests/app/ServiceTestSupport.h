#pragma once
// Helpers of the root object's online-service tests: a service thread that
// is not started (its buffer is read back here, its replies posted here),
// a simulation thread whose buffer is read back, and a main UI host that
// notes every service reply it is handed.
#include "GameThreadTestSupport.h"
#include "tests/online/OnlineTestSupport.h"

#include "platform/core/GlobalError.h"
#include "simulation/SimulationThread.h"

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gametest
{
using SCalls = std::vector<SProxyLog::SCall>;

// One message of a thread buffer: id and payload.
struct SPosted
{
    uint32_t id;
    std::string payload;
    bool operator==(const SPosted&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const SPosted& p) { return out << p.id << " '" << p.payload << "'"; }
};

inline std::vector<SPosted> drainBuffer(CThreadBuffer& buffer)
{
    std::vector<SPosted> out;
    // The first read of an empty side swaps the buffers.
    for (int pass = 0; pass < 2; ++pass)
        while (const CThreadBuffer::SMessage* message = buffer.nextMessage())
            out.push_back({message->uId, std::string(reinterpret_cast<const char*>(message->pData), message->length())});
    return out;
}

// A reply as the UI host was handed it.
struct SHandedReply
{
    int32_t outcome;
    int32_t code;
    int32_t type;
    std::string text;
    int32_t state; // the game state when it was handed over
};

class CReplyRecordingUI : public CGameInterface
{
public:
    explicit CReplyRecordingUI(CGameThread* game) : CGameInterface(game), m_pGame(game) {}
    void onServiceReply(const SStructMessage& reply) override
    {
        const char* bytes = static_cast<const char*>(reply.data);
        handed.push_back({reply.kind, reply.param1, reply.param2,
                          bytes ? std::string(bytes, strnlen(bytes, static_cast<size_t>(reply.size))) : std::string(),
                          m_pGame->getThreadState()});
    }
    std::vector<SHandedReply> handed;

private:
    CGameThread* m_pGame;
};

// Time that moves when the test says so or when someone sleeps; a sleep
// yields, so a thread the game waits for gets to run.
class CYieldingClock : public win::IClock
{
public:
    uint64_t milliseconds() override { return m_uNow.load(); }
    void sleep(uint32_t ms) override
    {
        m_uNow.fetch_add(ms);
        std::this_thread::yield();
    }
    void advance(uint64_t ms) { m_uNow.fetch_add(ms); }

private:
    std::atomic<uint64_t> m_uNow{100000};
};

class GameServiceTest : public GameThreadTest
{
protected:
    void SetUp() override
    {
        GameThreadTest::SetUp();
        m_pPreviousClock = win::setClock(&m_clock);
        m_game.m_pInetService = &m_service;
        // A waiting game thread only yields: the wait ends with the answer.
        m_game.m_uQueryTimeoutMs = 0xFFFFFFFFu;
        CGlobalError::ms_pErr->clear();
    }
    void TearDown() override
    {
        m_game.m_pInetService = nullptr;
        m_game.m_pSimulationThread = nullptr;
        win::setClock(m_pPreviousClock);
        GameThreadTest::TearDown();
    }
    CReplyRecordingUI* useRecordingUI()
    {
        uitest::writeMovie("swf/interface.gfx", "connector\nobject root.cppConnector.batch\n");
        auto* host = new CReplyRecordingUI(&m_game);
        EXPECT_TRUE(host->loadMovie(CGameInterface::MOVIE_PATH));
        m_game.m_pMainUI = host;
        uikit::transcript().clear();
        return host;
    }
    void useSimulation() { m_game.m_pSimulationThread = &m_simulation; }
    std::vector<SPosted> servicePosts() { return drainBuffer(m_service); }
    std::vector<SPosted> simulationPosts() { return drainBuffer(m_simulation); }
    // Fills the service buffer's write side so that the next post is refused.
    void fillServiceBuffer()
    {
        const std::string filler(m_service.freeSpace(), 'f');
        ASSERT_TRUE(m_service.postMessage(99, static_cast<uint32_t>(filler.size()), filler.data()));
    }
    static InetService::SServiceReply reply(int32_t type, int32_t outcome, const std::string& text, int32_t code = 0)
    {
        InetService::SServiceReply r(type, outcome, code);
        if (!text.empty())
            r.setText(text);
        return r;
    }

    CYieldingClock m_clock;
    win::IClock* m_pPreviousClock = nullptr;
    // Before the service: the proxies it holds write to the log as they go.
    SProxyLog m_log;
    CTestServiceThread m_service;
    SimulationSystem::CSimulationThread m_simulation;
};
} // namespace gametest
