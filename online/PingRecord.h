#pragma once
// SPingRecord: the ICMP echo tool that measures a server or a proxy. One
// record serves one address; a run sends its echoes one after the other and
// keeps the shortest, longest and average round trip of those answered.
//
// ping sends its own echo requests on an ICMP socket; pingIcmp asks the
// system's echo service. Both print nothing but what their texts below say.
#include <cstdint>
#include <string>

namespace InetService
{
// IPv4 address in network byte order: a text beginning with a letter is
// looked up as a host name (the first address, when it is IPv4), any other
// text is read as a dotted address. 0 when a look-up fails.
uint32_t resolveHostAddress(const std::string& text);

struct SPingRecord
{
    static constexpr uint32_t kNoAnswerMinimum = 10000;
    // Bytes of one echo request: the ICMP header, the sending tick, 32 bytes.
    static constexpr size_t kEchoSize = 44;
    static constexpr size_t kReceiveSize = 320;

    uint32_t address = 0;
    uint64_t echoCount = 3;
    uint64_t answered = 0;
    int32_t timeoutSeconds = 3;
    int32_t timeoutMicroseconds = 0;
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    uint32_t average = 0;
    bool reachable = false; // set by ping only

    explicit SPingRecord(uint32_t ipv4Address) : address(ipv4Address) {}

    void setTimeout(int32_t seconds, int32_t microseconds)
    {
        timeoutSeconds = seconds;
        timeoutMicroseconds = microseconds;
    }
    void setEchoCount(uint64_t count) { echoCount = count; }
    uint32_t getAverage() const { return average; }

    // Echoes on an ICMP socket; progress goes to the standard output unless
    // silent (a failed send or receive is told all the same). The number of
    // echoes answered.
    uint64_t ping(bool silent);
    // Echoes through the system's echo service; the number answered. The
    // reachable flag is left as it is.
    uint64_t pingIcmp();

    // The 44-byte echo request carrying the sending tick.
    static void buildEcho(uint8_t (&echo)[kEchoSize], uint32_t tick);
};
} // namespace InetService
