#pragma once
// The Winsock calls of the online client: IPv4 address texts and host name
// look-ups, and the ICMP socket that pings stand on.
//
// The program's pings use a raw ICMP socket. Here that socket is the kernel's
// unprivileged ICMP echo socket (a datagram socket that carries ICMP), which
// needs no privileges where the system allows it to the process's group; a
// received datagram is handed out as a raw socket gives it, a 20-byte IPv4
// header followed by the ICMP message. A test installs a network of its own
// with setIcmpNetwork.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace win
{
constexpr int16_t ADDRESS_FAMILY_INET = 2;
// What inet_addr gives for a text that is not a dotted IPv4 address.
constexpr uint32_t ADDRESS_NONE = 0xffffffffu;
constexpr size_t IPV4_HEADER_SIZE = 20;

// A host name look-up's answer: the address type and the addresses, each in
// network byte order.
struct SHostEntry
{
    int16_t addressType = 0;
    std::vector<uint32_t> addresses;
};

// Dotted IPv4 text to an address in network byte order; ADDRESS_NONE when
// the text is no such address.
uint32_t inet_addr(const char* text);
// Host name to its addresses; false when the name is not found.
bool gethostbyname(const char* name, SHostEntry& entry);
// This computer's host name into name (size bytes, always terminated);
// false when it cannot be had.
bool gethostname(char* name, size_t size);
// Replaces the name look-up (tests); null restores the system's resolver.
using HostLookup = bool (*)(const char* name, SHostEntry& entry);
HostLookup setHostLookup(HostLookup lookup);

// One open ICMP socket.
class IIcmpSocket
{
public:
    virtual ~IIcmpSocket() = default;
    // Sends one ICMP message to an address (network byte order).
    virtual bool sendTo(uint32_t address, const void* message, size_t length) = 0;
    // 1 when a datagram is waiting, 0 after the time-out, -1 on an error.
    virtual int waitReadable(int32_t seconds, int32_t microseconds) = 0;
    // Receives one datagram (IPv4 header, then the ICMP message), cut to the
    // capacity; the byte count, or -1.
    virtual int receive(void* buffer, size_t capacity) = 0;
};

class IIcmpNetwork
{
public:
    virtual ~IIcmpNetwork() = default;
    // A new socket, or null when none can be made.
    virtual std::unique_ptr<IIcmpSocket> openIcmpSocket() = 0;
};

// Installs a network (tests); null restores the system's. Returns the
// previous one.
IIcmpNetwork* setIcmpNetwork(IIcmpNetwork* network);
IIcmpNetwork& icmpNetwork();

// TCP sockets of the web-port probe: a non-blocking connect and a wait until
// the socket can be written. A refused connect also makes it writable, so the
// caller reads socketError after the wait: 0 means the connection stands.
using SOCKET = intptr_t;
constexpr SOCKET INVALID_TCP_SOCKET = -1;
// An IPv4 stream socket, or INVALID_TCP_SOCKET.
SOCKET openTcpSocket();
bool setNonBlocking(SOCKET socket);
// Starts a connect to an address (network byte order) and port (host byte
// order); false when it failed at once.
bool startConnect(SOCKET socket, uint32_t address, uint16_t port);
// 1 when the socket can be written, 0 after the time-out, -1 on an error.
int waitWritable(SOCKET socket, int32_t seconds, int32_t microseconds);
// The socket's pending error number; 0 when there is none.
int socketError(SOCKET socket);
void closesocket(SOCKET socket);

// The Internet checksum (RFC 1071) of a message whose checksum field is 0.
uint16_t internetChecksum(const uint8_t* bytes, size_t length);
} // namespace win
