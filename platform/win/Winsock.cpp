/*
 * Maps Winsock-style calls onto POSIX sockets in three groups: name look-ups, ICMP sockets for
 * pings, and a TCP connect probe. Look-ups and ICMP sockets go through two atomic pointers that
 * start at the system versions and can be swapped while the program runs. A probe calls
 * openTcpSocket, setNonBlocking, startConnect, waitWritable, socketError and closesocket, in that
 * order. Addresses stay in network byte order throughout; only the port is converted.
 */
#include "platform/win/Winsock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstring>

namespace win
{
namespace
{
bool systemLookup(const char* name, SHostEntry& entry)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0 || !result)
        return false;
    entry.addressType = ADDRESS_FAMILY_INET;
    entry.addresses.clear();
    for (const addrinfo* item = result; item; item = item->ai_next)
        if (item->ai_family == AF_INET)
            entry.addresses.push_back(reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr.s_addr);
    // The addresses were copied into entry above, so nothing refers to the list any more.
    freeaddrinfo(result);
    return !entry.addresses.empty();
}

std::atomic<HostLookup> g_lookup{&systemLookup};

// Owns its descriptor: taken over at construction, closed by the destructor.
class CSystemIcmpSocket : public IIcmpSocket
{
public:
    explicit CSystemIcmpSocket(int fd) : m_fd(fd) {}
    ~CSystemIcmpSocket() override { close(m_fd); }

    bool sendTo(uint32_t address, const void* message, size_t length) override
    {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = address;
        return sendto(m_fd, message, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) ==
               static_cast<ssize_t>(length);
    }

    int waitReadable(int32_t seconds, int32_t microseconds) override
    {
        pollfd item{m_fd, POLLIN, 0};
        // A negative time-out would make poll wait forever, hence the floor of 0. 1 s and 500999
        // us give 1500 ms; less than 1000 us alone gives 0, a check without waiting.
        const int64_t ms = std::max<int64_t>(0, int64_t(seconds) * 1000 + microseconds / 1000);
        const int result = poll(&item, 1, static_cast<int>(std::min<int64_t>(ms, 0x7fffffff)));
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }

    int receive(void* buffer, size_t capacity) override
    {
        // The kernel hands out the ICMP message alone: a header in front of
        // it makes the datagram read as a raw socket's.
        uint8_t message[1500];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t received =
            recvfrom(m_fd, message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0)
            return -1;
        // Header bytes not set below stay 0, among them the checksum and the destination; the
        // time-to-live of 64 is fixed, not the reply's own. A 64-byte message makes a total of 84,
        // stored high byte first as 0x00 0x54. The capacity counts the header too: 28 bytes leave
        // room for 8 of the message.
        uint8_t datagram[IPV4_HEADER_SIZE + sizeof(message)] = {};
        const size_t total = IPV4_HEADER_SIZE + static_cast<size_t>(received);
        datagram[0] = 0x45; // version 4, five 32-bit words
        datagram[2] = static_cast<uint8_t>(total >> 8);
        datagram[3] = static_cast<uint8_t>(total);
        datagram[8] = 64;
        datagram[9] = IPPROTO_ICMP;
        std::memcpy(datagram + 12, &from.sin_addr.s_addr, 4);
        std::memcpy(datagram + IPV4_HEADER_SIZE, message, static_cast<size_t>(received));
        const size_t length = std::min(total, capacity);
        std::memcpy(buffer, datagram, length);
        return static_cast<int>(length);
    }

private:
    int m_fd;
};

class CSystemIcmpNetwork : public IIcmpNetwork
{
public:
    std::unique_ptr<IIcmpSocket> openIcmpSocket() override
    {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0)
            return nullptr;
        return std::make_unique<CSystemIcmpSocket>(fd);
    }
};

CSystemIcmpNetwork g_systemNetwork;
// Not owned: an installed network must outlive its use through icmpNetwork.
std::atomic<IIcmpNetwork*> g_pNetwork{&g_systemNetwork};
} // namespace

uint32_t inet_addr(const char* text)
{
    in_addr address{};
    if (!text || inet_pton(AF_INET, text, &address) != 1)
        return ADDRESS_NONE;
    return address.s_addr;
}

bool gethostbyname(const char* name, SHostEntry& entry)
{
    entry = SHostEntry();
    return name && g_lookup.load()(name, entry);
}

bool gethostname(char* name, size_t size)
{
    if (!name || size == 0)
        return false;
    // Without the :: this function would call itself. A name cut to size may come back
    // unterminated, so the last byte is set whatever the result.
    const bool ok = ::gethostname(name, size) == 0;
    name[size - 1] = 0;
    if (!ok)
        name[0] = 0;
    return ok;
}

HostLookup setHostLookup(HostLookup lookup)
{
    // The previous look-up is returned, so a caller can put it back by passing it in again.
    return g_lookup.exchange(lookup ? lookup : &systemLookup);
}

IIcmpNetwork* setIcmpNetwork(IIcmpNetwork* network)
{
    return g_pNetwork.exchange(network ? network : &g_systemNetwork);
}

IIcmpNetwork& icmpNetwork()
{
    return *g_pNetwork.load();
}

// Adds big-endian 16-bit words, folds the carries back in and inverts. The words 0xFFFF and 0x0002
// sum to 0x10001, fold to 0x0002 and give 0xFFFD. An odd last byte counts as the high half of a
// word. The result is a host-order number, to be stored high byte first.
uint16_t internetChecksum(const uint8_t* bytes, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (length & 1)
        sum += static_cast<uint32_t>(bytes[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

SOCKET openTcpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd < 0 ? INVALID_TCP_SOCKET : fd;
}

bool setNonBlocking(SOCKET socket)
{
    // The flags are read first so that the others survive; this has to come before startConnect,
    // or the connect blocks.
    const int flags = fcntl(static_cast<int>(socket), F_GETFL, 0);
    return flags >= 0 && fcntl(static_cast<int>(socket), F_SETFL, flags | O_NONBLOCK) == 0;
}

bool startConnect(SOCKET socket, uint32_t address, uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    target.sin_port = htons(port);
    const int result = ::connect(static_cast<int>(socket), reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    return result == 0 || errno == EINPROGRESS;
}

int waitWritable(SOCKET socket, int32_t seconds, int32_t microseconds)
{
    pollfd entry{static_cast<int>(socket), POLLOUT, 0};
    const int ms = seconds * 1000 + microseconds / 1000;
    int result;
    // A signal that interrupts the wait is not an error, so poll is called again.
    while ((result = ::poll(&entry, 1, ms)) < 0 && errno == EINTR)
    {
    }
    return result > 0 ? 1 : result;
}

int socketError(SOCKET socket)
{
    int error = 0;
    socklen_t length = sizeof(error);
    // Reading SO_ERROR also clears it, so a second call no longer sees the same error.
    if (::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

void closesocket(SOCKET socket)
{
    if (socket != INVALID_TCP_SOCKET)
        ::close(static_cast<int>(socket));
}
} // namespace win
