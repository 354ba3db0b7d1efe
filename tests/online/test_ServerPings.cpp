/*
 * Tests the path from a posted server list to ping replies, the turning of host text into an
 * address, and the record that sends the echoes and measures them. The first fixture steps a
 * service by hand and drains its replies after each step, so the order of work is fixed and no
 * thread timing enters. The second calls the record directly and also compares its printed text.
 * Both swap the process-wide clock for one of their own and restore the old one afterwards, and a
 * scripted network decides which addresses answer and after how many milliseconds.
 */
#include "OnlineTestSupport.h"

#include "online/PingRecord.h"

#include "platform/common/VarValues.h"
#include "platform/win/IcmpApi.h"

#include <cstring>

using namespace InetService;

namespace
{
// Fixture for the queue tests. Members are destroyed in reverse order of declaration, so the
// service goes first, while the network, the log and the clock declared before it still exist.
// Keep the service last when adding members.
class ServerPings : public ::testing::Test
{
protected:
    // Both setters return what was installed before, and that is kept for TearDown. The service is
    // put into its ready state so that the first step can start on messages at once.
    void SetUp() override
    {
        m_pPrevious = win::setClock(&m_clock);
        m_previousLookup = win::setHostLookup(&lookup);
        service.setRequest(STATE_READY, nullptr, 0);
    }
    // Must undo both replacements here: m_clock dies with the fixture right after, and the global
    // clock pointer would otherwise outlive it.
    void TearDown() override
    {
        win::setHostLookup(m_previousLookup);
        win::setClock(m_pPrevious);
    }

    // Names of the test: "server.test" is 10.0.0.3, "six.test" has only a
    // non-IPv4 address, every other name is unknown.
    static bool lookup(const char* name, win::SHostEntry& entry)
    {
        if (std::strcmp(name, "server.test") == 0)
        {
            entry.addressType = win::ADDRESS_FAMILY_INET;
            entry.addresses = {win::inet_addr("10.0.0.3"), win::inet_addr("10.0.0.4")};
            return true;
        }
        if (std::strcmp(name, "six.test") == 0)
        {
            // An address type other than ADDRESS_FAMILY_INET. The lookup itself succeeds, which
            // makes this a different failure from an unknown name.
            entry.addressType = 23;
            entry.addresses = {1};
            return true;
        }
        return false;
    }

    std::vector<SServiceReply> take() { return takeReplies(service); }

    CTestClock m_clock;
    win::IClock* m_pPrevious = nullptr;
    win::HostLookup m_previousLookup = nullptr;
    CScriptedIcmpNetwork network;
    SProxyLog log;
    CTestServiceThread service;
};
} // namespace

// The list is posted as c, a, b but answered as a, b, c. pingsLeft is the number of servers still
// queued after the one reported, so it runs 2, 1, 0.
TEST_F(ServerPings, OneReplyPerServerInTheOrderOfTheirIds)
{
    network.answer("10.0.0.2", 40);
    network.answer("10.0.0.3", 7);
    postText(service, 50,
             "serverId=c&ip=10.0.0.9&port=1\nserverId=a&ip=10.0.0.2&port=2\nserverId=b&ip=server.test&port=3\n");
    postText(service, 50, "serverId=a&ip=10.0.0.7\n"); // already queued: changes nothing
    std::vector<SServiceReply> replies;
    // The number of steps is fixed and larger than needed. The surplus steps would expose a fourth
    // reply, for instance one caused by the repeated id "a".
    for (int i = 0; i < 20; ++i)
    {
        service.step();
        for (const SServiceReply& reply : take())
            replies.push_back(reply);
    }
    ASSERT_EQ(replies.size(), 3u);
    struct SExpected
    {
        const char* id;
        const char* ip;
        float ping;
        int pingsLeft;
    };
    const SExpected expected[] = {{"a", "10.0.0.2", 40.0f, 2}, {"b", "server.test", 7.0f, 1}, {"c", "10.0.0.9", -1.0f, 0}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(replies[i].type, MIST_PING_SERVERLIST);
        EXPECT_EQ(replies[i].status, MIS_REQUEST_SUCCESS);
        // The table text travels without a terminating zero.
        const std::string text(reinterpret_cast<const char*>(replies[i].data()), replies[i].length());
        EXPECT_EQ(text.find('\0'), std::string::npos);
        const SUVarValuesTable table(text);
        ASSERT_EQ(table.size(), 1);
        const SUVarValues& row = *table.getRow(0);
        // Pins the column names and their order, since the whole list is compared.
        EXPECT_EQ(row.getVarNames(), (std::vector<std::string>{"serverId", "ip", "ping", "pingsLeft"}));
        EXPECT_EQ(row.find("serverId")->getString(), expected[i].id);
        EXPECT_EQ(row.find("ip")->getString(), expected[i].ip);
        EXPECT_FLOAT_EQ(row.find("ping")->getFloat(), expected[i].ping);
        EXPECT_EQ(row.find("pingsLeft")->getInt(), expected[i].pingsLeft);
    }
    EXPECT_TRUE(service.getPingQueue().empty());
    // Two echoes per server, each waited for at most 310 ms; the silent one
    // took both waits whole.
    EXPECT_EQ(network.sentTo, (std::vector<uint32_t>{win::inet_addr("10.0.0.2"), win::inet_addr("10.0.0.2"),
                                                     win::inet_addr("10.0.0.3"), win::inet_addr("10.0.0.3"),
                                                     win::inet_addr("10.0.0.9"), win::inet_addr("10.0.0.9")}));
    // With two echoes for each of three servers, indexes 4 and 5 are the two sent to 10.0.0.9.
    EXPECT_EQ(network.waitsMs[4], 310u);
    EXPECT_EQ(network.waitsMs[5], 310u);
}

// A server that cannot be measured still gets its reply, with -1, and does not hold up the servers
// behind it.
TEST_F(ServerPings, UnresolvedOrUnreachableServersMeasureMinusOne)
{
    network.answer("10.0.0.2", 5);
    postText(service, 50, "serverId=1&ip=nowhere.test\nserverId=2&ip=six.test\nserverId=3&ip=10.0.0.2\n");
    network.opens = false; // the echo service cannot be opened at all
    std::vector<float> pings;
    for (int i = 0; i < 10; ++i)
    {
        service.step();
        for (const SServiceReply& reply : take())
            pings.push_back(SUVarValuesTable(reply.text()).getRow(0)->find("ping")->getFloat());
        // Works because replies are drained after each step: the service becomes available again
        // after the second result and before the third server is pinged, which then measures its 5
        // ms.
        if (pings.size() == 2)
            network.opens = true;
    }
    EXPECT_EQ(pings, (std::vector<float>{-1.0f, -1.0f, 5.0f}));
}

// The ping list is posted first, yet its replies come last: message 50 merely fills the queue, and
// queued pings wait until no message is left.
TEST_F(ServerPings, MessagesGoFirstAndPingsWaitBetweenThem)
{
    service.holdMainProxy(log);
    network.answer("10.0.0.2", 5);
    postText(service, 50, "serverId=1&ip=10.0.0.2\nserverId=2&ip=10.0.0.2\n");
    postText(service, 6, "");
    postText(service, 6, "");
    std::vector<int32_t> types;
    for (int i = 0; i < 10; ++i)
    {
        service.step();
        for (const SServiceReply& reply : take())
            types.push_back(reply.type);
    }
    // The swap step pings nothing yet; the queue and both requests follow
    // one per step, and only then the pings.
    EXPECT_EQ(types, (std::vector<int32_t>{MIST_TESTREQUEST, MIST_TESTREQUEST, MIST_PING_SERVERLIST,
                                           MIST_PING_SERVERLIST}));
}

// Runs without a fixture, so the lookup is replaced and restored by hand. The checks are EXPECT
// and not ASSERT, so a failing one still lets the test reach the restoring line at the end.
TEST(HostAddress, LettersLookUpNamesAnythingElseIsDotted)
{
    const win::HostLookup previous = win::setHostLookup([](const char* name, win::SHostEntry& entry) {
        if (std::strcmp(name, "host.test") != 0)
            return false;
        entry.addressType = win::ADDRESS_FAMILY_INET;
        entry.addresses = {win::inet_addr("192.168.1.9")};
        return true;
    });
    EXPECT_EQ(resolveHostAddress("host.test"), win::inet_addr("192.168.1.9"));
    // A name the lookup refuses gives 0, whereas dotted text that does not parse gives
    // ADDRESS_NONE. Callers have two failure values to tell from an address.
    EXPECT_EQ(resolveHostAddress("Other.test"), 0u);
    EXPECT_EQ(resolveHostAddress("10.1.2.3"), win::inet_addr("10.1.2.3"));
    const uint8_t expected[] = {10, 1, 2, 3};
    const uint32_t address = resolveHostAddress("10.1.2.3");
    EXPECT_EQ(std::memcmp(&address, expected, 4), 0); // network byte order
    EXPECT_EQ(resolveHostAddress("1.2.3"), win::ADDRESS_NONE);
    EXPECT_EQ(resolveHostAddress(""), win::ADDRESS_NONE);
    win::setHostLookup(previous);
}

// Fixture for a single record without a service. The manual clock starts at 1000, so elapsed time
// is checked as a difference from that and not from zero.
class PingRecord : public ::testing::Test
{
protected:
    void SetUp() override { m_pPrevious = win::setClock(&m_clock); }
    void TearDown() override { win::setClock(m_pPrevious); }

    // Runs ping and returns what it printed.
    std::string ping(SPingRecord& record, bool silent, uint64_t* answered = nullptr)
    {
        ::testing::internal::CaptureStdout();
        // Runs while stdout is captured. GetCapturedStdout below ends the capture, so no early
        // return may be put in between.
        const uint64_t count = record.ping(silent);
        if (answered)
            *answered = count;
        return ::testing::internal::GetCapturedStdout();
    }

    win::CManualClock m_clock{1000};
    win::IClock* m_pPrevious = nullptr;
    CScriptedIcmpNetwork network;
};

TEST_F(PingRecord, ANewRecord)
{
    const SPingRecord record(7);
    EXPECT_EQ(record.address, 7u);
    EXPECT_EQ(record.echoCount, 3u);
    EXPECT_EQ(record.timeoutSeconds, 3);
    EXPECT_EQ(record.timeoutMicroseconds, 0);
    EXPECT_EQ(record.minimum + record.maximum + record.average, 0u);
    EXPECT_FALSE(record.reachable);
}

TEST_F(PingRecord, TheEchoRequest)
{
    uint8_t echo[SPingRecord::kEchoSize];
    SPingRecord::buildEcho(echo, 0x11223344);
    // An ICMP echo request: type 8, code 0, two checksum bytes, identifier 1, sequence 1, then the
    // given value 0x11223344 with its low byte first. The checksum bytes are zero in this array
    // but not in the echo, so the comparison starts at offset 4.
    const uint8_t head[] = {8, 0, 0, 0, 1, 0, 1, 0, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(std::memcmp(echo + 4, head + 4, 8), 0);
    EXPECT_EQ(echo[0], 8);
    EXPECT_EQ(echo[1], 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(echo[12 + i], 32 + i);
    // A message with its checksum in place sums to all ones.
    EXPECT_EQ(win::internetChecksum(echo, sizeof(echo)), 0);
    // Clearing the checksum must spoil the sum, which shows that the zero above came from the
    // stored checksum.
    echo[2] = echo[3] = 0;
    EXPECT_NE(win::internetChecksum(echo, sizeof(echo)), 0);
}

TEST_F(PingRecord, AnsweredEchoes)
{
    network.answer("10.0.0.2", 30);
    SPingRecord record(win::inet_addr("10.0.0.2"));
    uint64_t answered = 0;
    EXPECT_EQ(ping(record, false, &answered), "Pinging 10.0.0.2: ...\n");
    EXPECT_EQ(answered, 3u);
    EXPECT_EQ(record.answered, 3u);
    EXPECT_EQ(record.minimum, 30u);
    EXPECT_EQ(record.maximum, 30u);
    EXPECT_EQ(record.getAverage(), 30u);
    EXPECT_TRUE(record.reachable);
    // Each answer is followed by a 100 ms pause.
    EXPECT_EQ(m_clock.milliseconds(), 1000u + 3 * 130);
}

TEST_F(PingRecord, TextsAndSilence)
{
    struct SCase
    {
        const char* what;
        const char* address;
        bool opens, sendFails, receiveFails, answers;
        const char* loud;
        const char* silent;
    };
    // Silent mode drops the heading, the "!" marks and the two messages about a wrong address or a
    // missing socket, but the errors of sendEcho and recvEcho are printed in both modes. A lost or
    // unsent echo is marked with "!", a failed receive is not.
    const SCase cases[] = {
        {"no address", "0.0.0.0", true, false, false, true, "Pinging 0.0.0.0: ping(): wrong ip4 address\n", ""},
        {"no socket", "10.0.0.2", false, false, false, true, "Pinging 10.0.0.2: ping(): can't create socket\n", ""},
        {"no answers", "10.0.0.5", true, false, false, false, "Pinging 10.0.0.5: !!!\n", ""},
        {"failed sends", "10.0.0.5", true, true, false, false,
         "Pinging 10.0.0.5: sendEcho(): sendto() failed\n!sendEcho(): sendto() failed\n!sendEcho(): sendto() failed\n!\n",
         "sendEcho(): sendto() failed\nsendEcho(): sendto() failed\nsendEcho(): sendto() failed\n"},
        {"failed receives", "10.0.0.2", true, false, true, true,
         "Pinging 10.0.0.2: recvEcho(): recvfrom() failed\nrecvEcho(): recvfrom() failed\nrecvEcho(): recvfrom() failed\n\n",
         "recvEcho(): recvfrom() failed\nrecvEcho(): recvfrom() failed\nrecvEcho(): recvfrom() failed\n"},
    };
    network.answer("10.0.0.2", 20);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        network.opens = c.opens;
        network.sendFails = c.sendFails;
        network.receiveFails = c.receiveFails;
        for (const bool silent : {false, true})
        {
            SPingRecord record(c.address[0] == '0' ? 0 : win::inet_addr(c.address));
            record.minimum = 77; // a run that gets nowhere leaves the record as it was
            // Starts at a value ping cannot return here, so the 0 checked below must have come
            // from the call.
            uint64_t answered = 9;
            EXPECT_EQ(ping(record, silent, &answered), silent ? c.silent : c.loud);
            EXPECT_EQ(answered, 0u);
            EXPECT_FALSE(record.reachable);
            // The first two cases stop before an echo is tried and leave 77 in place. The other
            // three start measuring, which resets the minimum to kNoAnswerMinimum.
            const bool ran = c.opens && c.address[0] != '0';
            EXPECT_EQ(record.minimum, ran ? SPingRecord::kNoAnswerMinimum : 77u);
        }
    }
}

TEST_F(PingRecord, TheEchoServiceMeasure)
{
    network.answer("10.0.0.2", 12);
    SPingRecord record(win::inet_addr("10.0.0.2"));
    record.setEchoCount(2);
    record.setTimeout(0, 310000);
    EXPECT_EQ(record.pingIcmp(), 2u);
    EXPECT_EQ(record.getAverage(), 12u);
    EXPECT_EQ(record.minimum, 12u);
    EXPECT_EQ(record.maximum, 12u);
    EXPECT_FALSE(record.reachable); // only ping sets it

    SPingRecord silent(win::inet_addr("10.0.0.5"));
    silent.setEchoCount(2);
    silent.setTimeout(1, 500000);
    EXPECT_EQ(silent.pingIcmp(), 0u);
    EXPECT_EQ(silent.getAverage(), 0u);
    EXPECT_EQ(silent.minimum, SPingRecord::kNoAnswerMinimum);
    // Seconds and microseconds are added into one wait: 1 s + 500000 us = 1500 ms. By the same sum
    // (0, 310000) gives 310 ms.
    EXPECT_EQ(network.waitsMs.back(), 1500u);

    network.opens = false;
    SPingRecord closed(win::inet_addr("10.0.0.2"));
    // A value set beforehand shows that a run which cannot open the echo service returns 0 without
    // touching the earlier results.
    closed.average = 5;
    EXPECT_EQ(closed.pingIcmp(), 0u);
    EXPECT_EQ(closed.average, 5u); // unchanged
}
