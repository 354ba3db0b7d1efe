/*
 * Wraps IPv4 TCP sockets for clients and servers. send and receive loop until the whole length is
 * through, with an optional wait before each step, and the header, string and skip helpers build
 * on them. readSome and writeSome make a single attempt: 0 means try later, -1 means the socket is
 * closed. m_hSocket is the owned descriptor, or -1; m_bOpen is set only once connected or
 * listening, so a descriptor can exist while m_bOpen is still false.
 */
#include "platform/net/Socket.h"

#include "platform/net/LittleEndian.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{
int newSocket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}
} // namespace

nr_Socket::~nr_Socket()
{
    close();
}

// Can be called repeatedly: with the handle back at -1, a later call or the destructor cannot
// close a descriptor number the system has since reused.
void nr_Socket::close()
{
    if (m_hSocket >= 0)
        ::close(m_hSocket);
    m_hSocket = -1;
    m_bOpen = false;
}

// A timeout of zero or less skips the poll, and any blocking is then left to send or recv.
bool nr_Socket::waitFor(bool readable)
{
    return m_iTimeoutMs <= 0 || waitReady(readable, m_iTimeoutMs);
}

bool nr_Socket::waitReady(bool readable, int milliseconds)
{
    if (m_hSocket < 0)
        return false;
    pollfd fd{m_hSocket, static_cast<short>(readable ? POLLIN : POLLOUT), 0};
    for (;;)
    {
        const int got = ::poll(&fd, 1, std::max(milliseconds, 0));
        // poll also counts an error or hang-up as an event; the send or recv that follows then
        // reports it.
        if (got > 0)
            return true;
        // Only an interruption by a signal repeats the wait, with the full time again; a timeout
        // or another error ends it.
        if (got == 0 || errno != EINTR)
            return false;
    }
}

namespace
{
// Clears the results first, so a failure leaves an empty address and port 0. A socket that is not
// IPv4 counts as a failure.
bool nameOf(int handle, bool peer, std::string& address, int& port)
{
    address.clear();
    port = 0;
    sockaddr_in at{};
    socklen_t size = sizeof at;
    if (handle < 0 ||
        (peer ? ::getpeername(handle, reinterpret_cast<sockaddr*>(&at), &size)
              : ::getsockname(handle, reinterpret_cast<sockaddr*>(&at), &size)) != 0 ||
        at.sin_family != AF_INET)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &at.sin_addr, text, sizeof text))
        return false;
    address = text;
    port = ntohs(at.sin_port);
    return true;
}
} // namespace

bool nr_Socket::peerName(std::string& address, int& port) const
{
    return nameOf(m_hSocket, true, address, port);
}

bool nr_Socket::localName(std::string& address, int& port) const
{
    return nameOf(m_hSocket, false, address, port);
}

bool nr_Socket::send(const void* data, size_t length)
{
    if (!m_bOpen)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (length > 0)
    {
        // The timeout bounds each wait, not the whole transfer, so a slow but steady peer can take
        // longer in total.
        if (!waitFor(false))
        {
            // Part of the data may already be sent, so the stream cannot go on from a known point
            // and is closed.
            close();
            return false;
        }
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
        // SIGPIPE, which ends the process by default.
        const ssize_t sent = ::send(m_hSocket, p, length, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
        {
            close();
            return false;
        }
        p += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

// True only when all length bytes arrived; after false the buffer may hold the first part of them.
bool nr_Socket::receive(void* buffer, size_t length, bool closeOnShutdown)
{
    if (!m_bOpen)
        return false;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    while (length > 0)
    {
        if (!waitFor(true))
        {
            close();
            return false;
        }
        const ssize_t got = ::recv(m_hSocket, p, length, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (got < 0)
        {
            close();
            return false;
        }
        if (got == 0)
        {
            // Zero bytes mean the peer has ended its sending side. Without closeOnShutdown the
            // socket stays open, so the caller can still send.
            if (closeOnShutdown)
                close();
            return false;
        }
        p += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

bool nr_Socket::sendHeader(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    uint8_t bytes[16];
    const uint32_t words[4] = {a, b, c, d};
    for (int w = 0; w < 4; ++w)
        LittleEndian::write(bytes + 4 * w, words[w]);
    return send(bytes, sizeof bytes);
}

bool nr_Socket::receiveHeader(uint32_t out[4])
{
    uint8_t bytes[16];
    if (!receive(bytes, sizeof bytes, true))
        return false;
    for (int w = 0; w < 4; ++w)
        out[w] = LittleEndian::read<uint32_t>(bytes + 4 * w);
    return true;
}

bool nr_Socket::receiveString(size_t n, std::string& text)
{
    text.clear();
    // Memory is not reserved for n up front: text grows by at most kPiece as bytes arrive, so a
    // large n costs nothing by itself. On failure text keeps the pieces already received.
    std::vector<char> piece(std::min(n, kPiece));
    while (n > 0)
    {
        const size_t step = std::min(n, kPiece);
        if (!receive(piece.data(), step, true))
            return false;
        text.append(piece.data(), step);
        n -= step;
    }
    return true;
}

// Reads n bytes and drops them, which leaves the stream at whatever follows them.
bool nr_Socket::skip(size_t n)
{
    std::vector<char> piece(std::min(n, kPiece));
    while (n > 0)
    {
        const size_t step = std::min(n, kPiece);
        if (!receive(piece.data(), step, true))
            return false;
        n -= step;
    }
    return true;
}

bool nr_Socket::setNonBlocking(bool nonBlocking)
{
    if (m_hSocket < 0)
        return false;
    const int flags = ::fcntl(m_hSocket, F_GETFL, 0);
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is changed.
    return flags >= 0 && ::fcntl(m_hSocket, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

// length must not be zero: recv would then return 0, which is taken here as the peer's shutdown
// and closes the socket.
long nr_Socket::readSome(void* buffer, size_t length)
{
    if (!m_bOpen)
        return -1;
    const ssize_t got = ::recv(m_hSocket, buffer, length, 0);
    if (got > 0)
        return got;
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    close();
    return -1;
}

// May send less than length, and the caller keeps the rest: if 3000 of 8000 bytes go out, the next
// call starts 3000 bytes further on.
long nr_Socket::writeSome(const void* data, size_t length)
{
    if (!m_bOpen)
        return -1;
    const ssize_t sent = ::send(m_hSocket, data, length, MSG_NOSIGNAL);
    if (sent >= 0)
        return sent;
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    close();
    return -1;
}

nr_ClientSocket::nr_ClientSocket()
{
    m_hSocket = newSocket();
}

// Takes over a handle that is already connected, so the socket counts as open at once and closes
// it in the end.
nr_ClientSocket::nr_ClientSocket(int acceptedHandle)
{
    m_hSocket = acceptedHandle;
    m_bOpen = acceptedHandle >= 0;
}

// address is in network byte order, as nr_inetAddress returns it, while port is in host order.
bool nr_ClientSocket::connect(uint32_t address, uint16_t port)
{
    if (m_hSocket < 0)
        m_hSocket = newSocket();
    if (m_hSocket < 0)
        return m_bOpen;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(port);
    if (::connect(m_hSocket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
    {
        // TCP_NODELAY sends small writes at once instead of holding them back to merge with later
        // ones.
        const int one = 1;
        ::setsockopt(m_hSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_bOpen = true;
    }
    else
    {
        // A failed connect leaves the socket unusable: a fresh one for the next try.
        ::close(m_hSocket);
        m_hSocket = newSocket();
    }
    return m_bOpen;
}

nr_ServerSocket::nr_ServerSocket()
{
    m_hSocket = newSocket();
}

// Comes before listen, which is what sets m_bOpen; on a socket already listening it returns true
// and ignores the arguments.
bool nr_ServerSocket::bind(uint16_t port, bool loopbackOnly)
{
    if (m_bOpen)
        return true;
    if (m_hSocket < 0)
        m_hSocket = newSocket();
    if (m_hSocket < 0)
        return false;
    // Has to be set before the bind call: it lets a restarted server take a port whose old
    // connections still linger in TIME_WAIT.
    const int one = 1;
    ::setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
    at.sin_port = htons(port);
    if (::bind(m_hSocket, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
    {
        close();
        return false;
    }
    return true;
}

bool nr_ServerSocket::listen()
{
    if (m_hSocket < 0 || ::listen(m_hSocket, 10) != 0)
        return false;
    m_bOpen = true;
    return true;
}

// The caller owns the returned socket. Null covers both nothing to accept now and a listener that
// has just been closed; m_bOpen tells them apart.
nr_ClientSocket* nr_ServerSocket::accept()
{
    if (!m_bOpen)
        return nullptr;
    const int handle = ::accept4(m_hSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (handle >= 0)
        return new nr_ClientSocket(handle);
    switch (errno)
    {
    // Nothing waiting, or a failure of one connection or of the moment
    // (a peer that gave up, no descriptors or memory left): try again later.
    case EAGAIN:
#if EAGAIN != EWOULDBLOCK
    // Where both names have the same value, a second case label for it would not compile.
    case EWOULDBLOCK:
#endif
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return nullptr;
    default:
        close();
        return nullptr;
    }
}

// Asks the system instead of remembering the argument of bind, so after binding to port 0 it gives
// the port that was assigned.
uint16_t nr_ServerSocket::getPort() const
{
    if (m_hSocket < 0)
        return 0;
    sockaddr_in at{};
    socklen_t size = sizeof at;
    if (::getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&at), &size) != 0)
        return 0;
    return ntohs(at.sin_port);
}

bool nr_setBacklog(int handle, int backlog)
{
    return handle >= 0 && ::listen(handle, backlog) == 0;
}

uint32_t nr_inetAddress(const char* dotted)
{
    in_addr address{};
    if (!dotted || ::inet_pton(AF_INET, dotted, &address) != 1)
        return 0xFFFFFFFFu;
    return address.s_addr;
}
