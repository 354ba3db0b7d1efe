#include "OnlineTestSupport.h"

#include <cstring>

using namespace InetService;

namespace
{
class Preconnect : public ::testing::Test
{
protected:
    void SetUp() override { m_pPrevious = win::setClock(&m_clock); }
    void TearDown() override { win::setClock(m_pPrevious); }

    CTestClock m_clock;
    win::IClock* m_pPrevious = nullptr;
    SProxyLog log;
};
} // namespace

TEST_F(Preconnect, ThePayloadHoldsTheCutTextItsZeroAndTheRecord)
{
    for (const size_t length : {size_t(0), size_t(20), kPreconnectMaxText, size_t(1016), size_t(3000)})
    {
        SCOPED_TRACE(length);
        CThreadBuffer buffer(4096);
        CPreconnectQuery query;
        const std::string text(length, 't');
        ASSERT_TRUE(query.post(buffer, text));
        buffer.nextMessage(); // the sides swap
        const CThreadBuffer::SMessage* message = buffer.nextMessage();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->uId, 57u);
        ASSERT_EQ(message->length(), 1024u);
        const size_t kept = std::min(length, size_t(1015));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(message->pData)), text.substr(0, kept));
        const SPreconnectData* address = nullptr;
        std::memcpy(&address, message->pData + kept + 1, sizeof(address));
        EXPECT_EQ(address, &query.record());
        EXPECT_EQ(preconnectRecordOf(message->pData, message->length()), &query.record());
        // The message's share is handed back as the service would.
        completePreconnect(preconnectRecordOf(message->pData, message->length()), 1);
        EXPECT_EQ(query.result(), 1);
    }
}

TEST_F(Preconnect, ARecordIsReadOnlyWhenThePayloadHoldsItsAddress)
{
    uint8_t payload[32] = {};
    std::memcpy(payload, "ab", 2);
    void* address = reinterpret_cast<void*>(uintptr_t(0x1234));
    std::memcpy(payload + 3, &address, sizeof(address));
    EXPECT_EQ(preconnectRecordOf(payload, 3 + sizeof(address)), address);
    EXPECT_EQ(preconnectRecordOf(payload, 2 + sizeof(address)), nullptr);
    EXPECT_EQ(preconnectRecordOf(payload, 2), nullptr); // no zero inside
    EXPECT_EQ(preconnectRecordOf(nullptr, 100), nullptr);
}

TEST_F(Preconnect, DroppedMessagesAnswerNotServed)
{
    // Offline the request is online-only: consumed, no reply, the caller told.
    CTestServiceThread offline;
    offline.setRequest(STATE_READY, nullptr, 0);
    offline.holdMainProxy(log);
    offline.restart(CInetServiceThread::MODE_OFFLINE);
    CPreconnectQuery dropped;
    ASSERT_TRUE(dropped.post(offline, "serverId=s"));
    EXPECT_FALSE(dropped.post(offline, "serverId=s")); // one query, one request
    for (int i = 0; i < 3; ++i)
        offline.step();
    EXPECT_TRUE(dropped.isDone());
    EXPECT_EQ(dropped.result(), PRECONNECT_NOT_SERVED);
    std::vector<SServiceReply> replies;
    offline.takeReplies(replies);
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(log.takeCalls().empty());

    // Still buffered when the service goes: dropped with it.
    CPreconnectQuery left;
    {
        CTestServiceThread service;
        ASSERT_TRUE(left.post(service, "serverId=s"));
    }
    EXPECT_TRUE(left.isDone());
    EXPECT_EQ(left.result(), PRECONNECT_NOT_SERVED);

    // A refused post: not done, and the query reports it unserved.
    CThreadBuffer small(512);
    CPreconnectQuery refused;
    EXPECT_FALSE(refused.post(small, "serverId=s"));
    EXPECT_FALSE(refused.isDone());
    EXPECT_EQ(refused.result(), PRECONNECT_NOT_SERVED);
    EXPECT_FALSE(refused.wait(5));
}

TEST_F(Preconnect, ACallerThatGivesUpLeavesTheRecordToTheService)
{
    CTestServiceThread service;
    CFakeProxy* proxy = service.holdMainProxy(log);
    service.init((std::string(GAME_TEST_DATA) + "/master.cfg").c_str());
    proxy->answer(true, "STATUS=1&ip=1.2.3.4&fullMissionName=m");
    proxy->gateOpen = false;
    {
        CPreconnectQuery query;
        ASSERT_TRUE(query.post(service, "serverId=s"));
        ASSERT_TRUE(waitUntil([&] { return proxy->inFlight.load(); }));
        const uint64_t start = m_clock.milliseconds();
        EXPECT_FALSE(query.wait(250));
        EXPECT_GE(m_clock.milliseconds() - start, 250u);
        EXPECT_EQ(query.result(), PRECONNECT_NOT_SERVED);
        // The query goes; the service still holds the record.
    }
    proxy->gateOpen = true;
    std::vector<SServiceReply> replies;
    ASSERT_TRUE(waitUntil([&] {
        service.takeReplies(replies);
        return !replies.empty();
    }));
    EXPECT_EQ(replies[0].type, MIST_GETPRECONNECTDATA);

    // A caller that waits gets the answer.
    proxy->answer(true, "STATUS=1&ip=5.6.7.8&serverState=2");
    CPreconnectQuery query;
    ASSERT_TRUE(query.post(service, "serverId=t"));
    // The query's own time-out runs on the test clock, which every sleep of
    // either thread moves on: the wait for the answer is on the real one.
    ASSERT_TRUE(waitUntil([&] { return query.isDone(); })) << "no answer";
    EXPECT_TRUE(query.wait());
    EXPECT_EQ(query.result(), 1);
    EXPECT_EQ(query.record().ip, "5.6.7.8");
    EXPECT_TRUE(service.shutdown());
}
