/*
 * Measures round trips to one IPv4 address in two ways that fill the same result fields. ping
 * builds its own echo packets with buildEcho, stores the sending tick inside each and takes it
 * back out of the answer to get the trip time; pingIcmp leaves the timing to the system's echo
 * service. Both send strictly one echo at a time and gather their figures in locals, writing them
 * to the record only after the loop, so a run that returns early leaves the earlier figures in
 * place. resolveHostAddress supplies the address in the byte order both expect.
 */
#include "online/PingRecord.h"

#include "platform/core/LimitedInt.h"
#include "platform/net/LittleEndian.h"
#include "platform/win/IcmpApi.h"
#include "platform/win/Time.h"
#include "platform/win/Winsock.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace InetService
{
namespace
{
// 20 bytes of IPv4 header without options plus 8 of ICMP header; buildEcho puts the tick at offset
// 8 of the packet.
constexpr size_t kTickOffset = 28; // behind the IPv4 and the ICMP header
constexpr const char kEchoData[] = "Data Buffer";
constexpr size_t kEchoReplyBuffer = 52;

void say(bool silent, const char* text)
{
    if (!silent)
        std::fputs(text, stdout);
}
} // namespace

uint32_t resolveHostAddress(const std::string& text)
{
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0])))
    {
        win::SHostEntry entry;
        if (!win::gethostbyname(text.c_str(), entry) || entry.addressType != win::ADDRESS_FAMILY_INET ||
            entry.addresses.empty())
            return 0;
        return entry.addresses.front();
    }
    return win::inet_addr(text.c_str());
}

void SPingRecord::buildEcho(uint8_t (&echo)[kEchoSize], uint32_t tick)
{
    std::memset(echo, 0, sizeof(echo));
    echo[0] = 8; // echo request, code 0
    echo[4] = 1; // identifier 1, low byte first
    echo[6] = 1; // sequence number 1, low byte first
    // The layout fills the packet exactly: 8 header bytes, 4 of tick, then 32 of pattern make 44.
    LittleEndian::write(echo + 8, tick);
    for (size_t i = 0; i < 32; ++i)
        echo[12 + i] = static_cast<uint8_t>(32 + i);
    // The sum must be taken last, over the finished packet, while bytes 2 and 3 are still zero. It
    // is stored high byte first: 0x1234 becomes 0x12, 0x34.
    const uint16_t checksum = win::internetChecksum(echo, sizeof(echo));
    echo[2] = static_cast<uint8_t>(checksum >> 8);
    echo[3] = static_cast<uint8_t>(checksum);
}

uint64_t SPingRecord::ping(bool silent)
{
    if (!silent)
    {
        // Network order puts the first octet lowest in memory, so the bytes print in dotted order
        // as they lie.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&address);
        std::printf("Pinging %d.%d.%d.%d: ", bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    if (address == 0)
    {
        say(silent, "ping(): wrong ip4 address\n");
        return 0;
    }
    std::unique_ptr<win::IIcmpSocket> socket = win::icmpNetwork().openIcmpSocket();
    if (!socket)
    {
        say(silent, "ping(): can't create socket\n");
        return 0;
    }

    uint32_t shortest = kNoAnswerMinimum;
    uint32_t longest = 0;
    uint32_t sum = 0;
    uint64_t count = 0;
    for (uint64_t i = 0; i < echoCount; ++i)
    {
        uint8_t echo[kEchoSize];
        buildEcho(echo, GetTickCount());
        if (!socket->sendTo(address, echo, sizeof(echo)))
            std::fputs("sendEcho(): sendto() failed\n", stdout);

        const int ready = socket->waitReadable(timeoutSeconds, timeoutMicroseconds);
        if (ready < 0)
        {
            say(silent, "\nping(): waitEcho() failed\n");
            return 0;
        }
        if (ready == 0)
        {
            say(silent, "!");
            continue;
        }
        uint8_t datagram[kReceiveSize];
        const int received = socket->receive(datagram, sizeof(datagram));
        if (received < 0)
        {
            std::fputs("recvEcho(): recvfrom() failed\n", stdout);
            continue;
        }
        // The first datagram that arrives is the answer; one too short to
        // carry the tick counts as unanswered.
        if (static_cast<size_t>(received) < kTickOffset + 4)
            continue;
        // Unsigned subtraction survives the wrap of the tick count: sent at 0xFFFFFFF0 and
        // answered at 0x10 gives 32 ms.
        const uint32_t trip = GetTickCount() - LittleEndian::read<uint32_t>(datagram + kTickOffset);
        shortest = std::min(shortest, trip);
        longest = std::max(longest, trip);
        sum += trip;
        say(silent, ".");
        ++count;
        // The pause follows answered echoes only; the branches that continue skip it.
        Sleep(100);
    }
    maximum = longest;
    // The division drops the fraction: trips of 20, 21 and 24 ms average 21. With no answer the
    // average is 0 and the minimum stays at kNoAnswerMinimum.
    average = count ? static_cast<uint32_t>(sum / count) : 0;
    minimum = shortest;
    answered = count;
    say(silent, "\n");
    reachable = count > 0;
    return count;
}

uint64_t SPingRecord::pingIcmp()
{
    uint32_t shortest = kNoAnswerMinimum;
    uint32_t longest = 0;
    uint32_t sum = 0;
    uint64_t count = 0;
    // Seconds and microseconds join into milliseconds: 0 s and 250000 us give 250.
    const DWORD timeoutMs = core::limitedInt<DWORD>(timeoutSeconds * 1000.0 + timeoutMicroseconds * 0.001);
    for (uint64_t i = 0; i < echoCount; ++i)
    {
        HANDLE handle = IcmpCreateFile();
        if (handle == INVALID_HANDLE_VALUE)
            return 0;
        std::unique_ptr<uint8_t[]> reply(new (std::nothrow) uint8_t[kEchoReplyBuffer]);
        if (!reply)
        {
            // The handle has no owner object, so each way out of the loop body has to close it.
            IcmpCloseHandle(handle);
            return 0;
        }
        if (IcmpSendEcho(handle, address, kEchoData, sizeof(kEchoData), nullptr, reply.get(), kEchoReplyBuffer,
                         timeoutMs) != 0)
        {
            ICMP_ECHO_REPLY echo;
            std::memcpy(&echo, reply.get(), sizeof(echo));
            // A reply can also report an error, such as an unreachable host; only a success counts
            // as answered.
            if (echo.Status == IP_SUCCESS)
            {
                shortest = std::min(shortest, echo.RoundTripTime);
                longest = std::max(longest, echo.RoundTripTime);
                sum += echo.RoundTripTime;
                ++count;
            }
        }
        IcmpCloseHandle(handle);
    }
    average = count ? static_cast<uint32_t>(sum / count) : 0;
    minimum = shortest;
    maximum = longest;
    answered = count;
    return count;
}
} // namespace InetService
