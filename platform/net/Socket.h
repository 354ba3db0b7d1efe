#pragma once
// TCP sockets over IPv4 for the game's own small services (the mission-file
// download). A socket is open while connected (a connection) or listening
// (a listening socket). The blocking calls wait at most the socket's
// time-out for each piece (none by default); the non-blocking calls never
// wait and serve a poll loop.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class nr_Socket
{
public:
    nr_Socket() = default;
    nr_Socket(const nr_Socket&) = delete;
    nr_Socket& operator=(const nr_Socket&) = delete;
    virtual ~nr_Socket();

    // True when every byte went out. A failure closes the socket; on a
    // socket that is not open it fails at once.
    virtual bool send(const void* data, size_t length);
    // True when exactly length bytes arrived. A failure, or a time-out,
    // closes the socket; so does the peer's shutdown when closeOnShutdown.
    // A length of 0 succeeds on an open socket.
    virtual bool receive(void* buffer, size_t length, bool closeOnShutdown);
    virtual bool isOpen() const { return m_bOpen; }
    virtual void close();

    // One 16-byte header of four little-endian words.
    bool sendHeader(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    bool receiveHeader(uint32_t out[4]);
    // n bytes into text, in pieces of at most 131072 bytes.
    bool receiveString(size_t n, std::string& text);
    // Receives and drops n bytes, in pieces of at most 131072 bytes.
    bool skip(size_t n);

    // The wait of each blocking piece in milliseconds; 0 waits for ever.
    void setTimeout(int milliseconds) { m_iTimeoutMs = milliseconds; }
    bool setNonBlocking(bool nonBlocking);
    // What can be read or written now: the byte count, 0 when nothing can
    // move now, -1 when the connection ended or failed (it is closed then).
    long readSome(void* buffer, size_t length);
    long writeSome(const void* data, size_t length);
    // Waits at most milliseconds until the socket can be read (or written):
    // false after that time, at once for 0, and when it is not open.
    bool waitReady(bool readable, int milliseconds);
    // The dotted IPv4 address and port of the other end, or of this one;
    // false (and "" and 0) when there is none.
    bool peerName(std::string& address, int& port) const;
    bool localName(std::string& address, int& port) const;
    int handle() const { return m_hSocket; }

    static constexpr size_t kPiece = 131072;

protected:
    // Waits until the handle can be read (or written); false on a time-out.
    bool waitFor(bool readable);

    bool m_bOpen = false;
    int m_hSocket = -1;
    int m_iTimeoutMs = 0;
};

class nr_ClientSocket : public nr_Socket
{
public:
    // A new socket, not connected.
    nr_ClientSocket();
    // An accepted connection around its handle: open.
    explicit nr_ClientSocket(int acceptedHandle);
    // The address in network byte order; true once connected.
    bool connect(uint32_t address, uint16_t port);
};

class nr_ServerSocket : public nr_Socket
{
public:
    nr_ServerSocket();
    // Binds any local address (or the loopback one) to the port (0: a free
    // one); true at once when already listening. A failure closes it.
    bool bind(uint16_t port, bool loopbackOnly = false);
    // Listens with a backlog of 10; success opens the socket.
    bool listen();
    // A new connection, or null: none waiting on a non-blocking socket, a
    // transient failure (the socket stays open), or a lasting one (closed).
    nr_ClientSocket* accept();
    // The bound port; 0 when none.
    uint16_t getPort() const;
};

// Lets a listening socket's handle queue that many connections before they
// are accepted; false when it is no listening socket.
bool nr_setBacklog(int handle, int backlog);

// The IPv4 address of dotted text in network byte order; 0xFFFFFFFF for
// text that is none.
uint32_t nr_inetAddress(const char* dotted);
