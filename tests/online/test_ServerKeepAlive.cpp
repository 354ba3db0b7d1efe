#include "OnlineTestSupport.h"

#include "online/ServerKeepAlive.h"

#include "tests/support/ThreadCount.h"

using namespace InetService;

namespace
{
// Counts the keep-alive messages waiting in a service's buffer, taking them.
int takeKeepAlives(CInetServiceThread& service)
{
    int count = 0;
    for (int side = 0; side < 2; ++side)
        while (const CThreadBuffer::SMessage* message = service.nextMessage())
            count += message->uId == MSG_KEEPALIVE_SERVER && message->length() == 0;
    return count;
}
} // namespace

TEST(ServerKeepAlive, FirstPostAfterFifteenSecondsThenEveryFifteen)
{
    struct SCase
    {
        const char* what;
        uint64_t start;
    };
    // The second start lies just before the 32-bit tick count wraps.
    const SCase cases[] = {{"from zero", 0}, {"over the wrap", 0xFFFFFFFFull - 7000}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TInstalledClock<win::CManualClock> clock(c.start);
        CInetServiceThread service;
        CServerKeepAlive keepAlive(&service);
        ASSERT_TRUE(keepAlive.onBeginRun());
        EXPECT_EQ(keepAlive.getLastPost(), static_cast<uint32_t>(c.start));
        // Each pass sleeps 100 ms: 150 passes bring the clock to 15 s.
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(keepAlive.update());
        EXPECT_EQ(takeKeepAlives(service), 0) << "nothing during the first 15 s";
        keepAlive.update();
        EXPECT_EQ(takeKeepAlives(service), 1);
        EXPECT_EQ(keepAlive.getLastPost(), static_cast<uint32_t>(c.start + 15000));
        for (int i = 0; i < 149; ++i)
            keepAlive.update();
        EXPECT_EQ(takeKeepAlives(service), 0);
        keepAlive.update();
        EXPECT_EQ(takeKeepAlives(service), 1);
    }
}

TEST(ServerKeepAlive, WithoutAServiceOrWithAFullBufferNothingBreaks)
{
    TInstalledClock<win::CManualClock> clock;
    CServerKeepAlive lonely(nullptr);
    lonely.onBeginRun();
    clock.advance(20000);
    EXPECT_TRUE(lonely.update());
    EXPECT_EQ(lonely.getLastPost(), 20000u);

    // A full buffer refuses the post; the next try is an interval later.
    CInetServiceThread service;
    const std::string filler(60000, 'x');
    ASSERT_TRUE(service.postMessage(6, static_cast<uint32_t>(filler.size()), filler.data()));
    std::string rest(service.freeSpace(), 'y');
    ASSERT_TRUE(service.postMessage(6, static_cast<uint32_t>(rest.size()), rest.data()));
    CServerKeepAlive keepAlive(&service);
    keepAlive.onBeginRun();
    clock.advance(15000);
    keepAlive.update();
    EXPECT_EQ(takeKeepAlives(service), 0);
    EXPECT_EQ(keepAlive.getLastPost(), 35100u); // begun after the lonely pass's sleep
}

TEST(ServerKeepAlive, StartedAndStoppedWithTheHostedServer)
{
    TInstalledClock<CTestClock> clock; // sleeps advance it: the thread runs through the intervals at once
    const int before = countAllThreads();
    {
        CInetServiceThread service;
        CServerKeepAlive keepAlive(&service);
        EXPECT_FALSE(keepAlive.isActive());
        ASSERT_TRUE(keepAlive.start());
        int posted = 0;
        EXPECT_TRUE(waitUntil([&] {
            posted += takeKeepAlives(service);
            return posted >= 2;
        }));
        keepAlive.stop();
        EXPECT_FALSE(keepAlive.isActive());
        takeKeepAlives(service);
        EXPECT_EQ(takeKeepAlives(service), 0) << "nothing after stop";

        // Registered again: the schedule starts over.
        ASSERT_TRUE(keepAlive.start());
        EXPECT_TRUE(waitUntil([&] { return takeKeepAlives(service) > 0; }));
        // The destructor stops a running thread.
    }
    EXPECT_EQ(waitForAllThreads(before), before);
}
