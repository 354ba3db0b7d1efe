#include "platform/win/IcmpApi.h"
#include "platform/win/Time.h"
#include "platform/win/Winsock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// A network whose one socket hands out the datagrams queued in it, each
// after the given milliseconds of the manual clock.
class CQueuedNetwork : public win::IIcmpNetwork
{
public:
    struct SDatagram
    {
        uint32_t afterMs;
        std::vector<uint8_t> bytes;
    };

    std::unique_ptr<win::IIcmpSocket> openIcmpSocket() override { return std::make_unique<CSocket>(*this); }

    // An echo reply to the last request sent, with its sequence number changed by delta.
    void answerLast(uint32_t afterMs, int delta = 0, uint8_t type = 0)
    {
        std::vector<uint8_t> datagram(20, 0);
        datagram[0] = 0x45;
        datagram[8] = 61;
        datagram[12] = 127;
        datagram[15] = 1;
        std::vector<uint8_t> icmp = lastSent;
        icmp[0] = type;
        const uint16_t sequence = static_cast<uint16_t>((icmp[6] << 8 | icmp[7]) + delta);
        icmp[6] = static_cast<uint8_t>(sequence >> 8);
        icmp[7] = static_cast<uint8_t>(sequence);
        datagram.insert(datagram.end(), icmp.begin(), icmp.end());
        queue.push_back({afterMs, datagram});
    }

    win::CManualClock* clock = nullptr;
    std::vector<uint8_t> lastSent;
    std::deque<SDatagram> queue;
    // Called right after each send, to queue answers to it.
    std::function<void(CQueuedNetwork&)> onSend;

private:
    class CSocket : public win::IIcmpSocket
    {
    public:
        explicit CSocket(CQueuedNetwork& network) : m_network(network) {}
        bool sendTo(uint32_t, const void* message, size_t length) override
        {
            const auto* bytes = static_cast<const uint8_t*>(message);
            m_network.lastSent.assign(bytes, bytes + length);
            if (m_network.onSend)
                m_network.onSend(m_network);
            return true;
        }
        int waitReadable(int32_t seconds, int32_t microseconds) override
        {
            const uint32_t timeout = static_cast<uint32_t>(seconds * 1000 + microseconds / 1000);
            if (m_network.queue.empty() || m_network.queue.front().afterMs > timeout)
            {
                m_network.clock->advance(timeout);
                return 0;
            }
            m_network.clock->advance(m_network.queue.front().afterMs);
            m_network.queue.front().afterMs = 0;
            return 1;
        }
        int receive(void* buffer, size_t capacity) override
        {
            const std::vector<uint8_t> bytes = m_network.queue.front().bytes;
            m_network.queue.pop_front();
            const size_t length = std::min(capacity, bytes.size());
            std::memcpy(buffer, bytes.data(), length);
            return static_cast<int>(length);
        }

    private:
        CQueuedNetwork& m_network;
    };
};

class IcmpEcho : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPreviousClock = win::setClock(&clock);
        network.clock = &clock;
        m_pPreviousNetwork = win::setIcmpNetwork(&network);
    }
    void TearDown() override
    {
        win::setIcmpNetwork(m_pPreviousNetwork);
        win::setClock(m_pPreviousClock);
    }

    win::CManualClock clock{500};
    CQueuedNetwork network;
    win::IClock* m_pPreviousClock = nullptr;
    win::IIcmpNetwork* m_pPreviousNetwork = nullptr;
};
// An echo request's data and the buffer its reply is written to (aligned
// for the reply record, as a caller's buffer must be).
struct SEcho
{
    const char data[12] = "Data Buffer";
    alignas(ICMP_ECHO_REPLY) uint8_t buffer[sizeof(ICMP_ECHO_REPLY) + sizeof data] = {};

    // The echo sent to the address through the handle; the buffer offered
    // is the whole of it unless a size is given.
    DWORD send(HANDLE handle, IPAddr address, DWORD timeout, DWORD size = sizeof(buffer))
    {
        return IcmpSendEcho(handle, address, data, sizeof data, nullptr, buffer, size, timeout);
    }
    // The reply record at the start of the buffer.
    ICMP_ECHO_REPLY reply() const
    {
        ICMP_ECHO_REPLY record;
        std::memcpy(&record, buffer, sizeof record);
        return record;
    }
};
} // namespace

TEST(Winsock, InternetChecksumAndDottedAddresses)
{
    // The worked example of RFC 1071.
    const uint8_t words[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    EXPECT_EQ(win::internetChecksum(words, sizeof(words)), static_cast<uint16_t>(~0xddf2));
    const uint8_t odd[] = {0x12, 0x34, 0x56};
    EXPECT_EQ(win::internetChecksum(odd, sizeof(odd)), static_cast<uint16_t>(~(0x1234 + 0x5600)));

    const uint32_t address = win::inet_addr("192.168.0.10");
    const uint8_t bytes[] = {192, 168, 0, 10};
    EXPECT_EQ(std::memcmp(&address, bytes, 4), 0);
    for (const char* bad : {"", "1.2.3", "1.2.3.256", "a.b.c.d", "1.2.3.4 "})
        EXPECT_EQ(win::inet_addr(bad), win::ADDRESS_NONE) << bad;
    EXPECT_EQ(win::inet_addr(nullptr), win::ADDRESS_NONE);
}

TEST(Winsock, HostLookupCanBeReplaced)
{
    const win::HostLookup previous = win::setHostLookup([](const char* name, win::SHostEntry& entry) {
        entry.addressType = win::ADDRESS_FAMILY_INET;
        entry.addresses = {static_cast<uint32_t>(std::strlen(name))};
        return true;
    });
    win::SHostEntry entry;
    ASSERT_TRUE(win::gethostbyname("abc", entry));
    EXPECT_EQ(entry.addresses, (std::vector<uint32_t>{3}));
    EXPECT_FALSE(win::gethostbyname(nullptr, entry));
    win::setHostLookup(previous);
    // The system's resolver knows the loopback name without a network.
    ASSERT_TRUE(win::gethostbyname("localhost", entry));
    EXPECT_EQ(entry.addressType, win::ADDRESS_FAMILY_INET);
    EXPECT_EQ(entry.addresses.front(), win::inet_addr("127.0.0.1"));
}

TEST(Winsock, EchoRepliesAreRecognised)
{
    std::vector<uint8_t> datagram(28 + 4, 0);
    datagram[0] = 0x45;
    datagram[20] = 0; // echo reply
    datagram[26] = 0x01;
    datagram[27] = 0x02;
    size_t offset = 0, size = 0;
    ASSERT_TRUE(win::parseEchoReply(datagram.data(), datagram.size(), 0x0102, offset, size));
    EXPECT_EQ(offset, 28u);
    EXPECT_EQ(size, 4u);
    EXPECT_FALSE(win::parseEchoReply(datagram.data(), datagram.size(), 0x0103, offset, size));
    EXPECT_FALSE(win::parseEchoReply(datagram.data(), 27, 0x0102, offset, size));
    EXPECT_FALSE(win::parseEchoReply(nullptr, 40, 0x0102, offset, size));
    auto changed = datagram;
    changed[20] = 8; // a request, not a reply
    EXPECT_FALSE(win::parseEchoReply(changed.data(), changed.size(), 0x0102, offset, size));
    changed = datagram;
    changed[0] = 0x46; // a header with options moves the message
    EXPECT_FALSE(win::parseEchoReply(changed.data(), changed.size(), 0x0102, offset, size));
    changed.insert(changed.begin() + 20, 4, 0);
    ASSERT_TRUE(win::parseEchoReply(changed.data(), changed.size(), 0x0102, offset, size));
    EXPECT_EQ(offset, 32u);
    changed[0] = 0x65; // not IPv4
    EXPECT_FALSE(win::parseEchoReply(changed.data(), changed.size(), 0x0102, offset, size));
}

TEST_F(IcmpEcho, AnAnswerFillsTheReplyRecord)
{
    network.onSend = [](CQueuedNetwork& n) {
        n.answerLast(5, 1);     // a late answer to another echo: passed over
        n.answerLast(2, 0, 3);  // not an echo reply
        n.answerLast(10);
    };
    HANDLE handle = IcmpCreateFile();
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SEcho echo;
    ASSERT_EQ(echo.send(handle, win::inet_addr("127.0.0.1"), 300), 1u);
    const ICMP_ECHO_REPLY reply = echo.reply();
    EXPECT_EQ(reply.Status, IP_SUCCESS);
    EXPECT_EQ(reply.RoundTripTime, 17u);
    EXPECT_EQ(reply.DataSize, sizeof echo.data);
    EXPECT_EQ(std::memcmp(echo.buffer + sizeof(ICMP_ECHO_REPLY), echo.data, sizeof echo.data), 0);
    EXPECT_EQ(reply.Address, win::inet_addr("127.0.0.1"));
    // The request: an echo with the data and a valid checksum.
    ASSERT_EQ(network.lastSent.size(), 8 + sizeof echo.data);
    EXPECT_EQ(network.lastSent[0], 8);
    EXPECT_EQ(win::internetChecksum(network.lastSent.data(), network.lastSent.size()), 0);
    EXPECT_TRUE(IcmpCloseHandle(handle));
}

TEST_F(IcmpEcho, TimeOutsSmallBuffersAndBadHandles)
{
    HANDLE handle = IcmpCreateFile();
    SEcho echo;
    network.onSend = [](CQueuedNetwork& n) { n.answerLast(400); };
    const uint64_t start = clock.milliseconds();
    EXPECT_EQ(echo.send(handle, 1, 310), 0u);
    EXPECT_EQ(clock.milliseconds() - start, 310u);
    EXPECT_EQ(echo.reply().Status, IP_REQ_TIMED_OUT);
    network.queue.clear();

    EXPECT_EQ(echo.send(handle, 1, 310, sizeof echo.buffer - 1), 0u);
    EXPECT_EQ(echo.send(INVALID_HANDLE_VALUE, 1, 310), 0u);
    EXPECT_TRUE(IcmpCloseHandle(handle));
    EXPECT_FALSE(IcmpCloseHandle(INVALID_HANDLE_VALUE));
}

TEST(IcmpLoopback, TheSystemsEchoSocketAnswersOnLoopback)
{
    // Only where the system lets this process's group open echo sockets.
    std::unique_ptr<win::IIcmpSocket> probe = win::icmpNetwork().openIcmpSocket();
    if (!probe)
        GTEST_SKIP() << "unprivileged ICMP echo sockets are not allowed here";
    probe.reset();
    HANDLE handle = IcmpCreateFile();
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    SEcho echo;
    EXPECT_EQ(echo.send(handle, win::inet_addr("127.0.0.1"), 1000), 1u);
    IcmpCloseHandle(handle);
}
