#pragma once
// CRequestStream: one connection of the master service as the HTTP server
// reads and writes it, held to the service's bounds. The head of the
// request is read first, whole, within its time; the body after it may not
// pass the body bound nor the request's time; every wait ends at the idle
// bound and as soon as the service stops. The socket is the caller's and
// must be non-blocking.
#include "tools/master/ServiceLimits.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

class nr_Socket;

namespace master
{
class CRequestStream : public httplib::Stream
{
public:
    enum class EHead
    {
        COMPLETE,
        CLOSED,    // the client went before its head was whole
        TOO_SLOW,  // not whole within the head's time
        TOO_LARGE, // no end within the head's bytes
        NOT_TEXT,  // a byte no request head holds (a TLS handshake, say)
        STOPPED,   // the service stops
    };
    // Why the last read or write failed.
    enum class EFailure
    {
        NONE,
        CLOSED,
        TOO_SLOW,
        TOO_MUCH, // the body passed its bound
        STOPPED,
    };

    CRequestStream(nr_Socket& socket, const SServiceLimits& limits, const std::atomic<bool>& stopping);

    // Reads up to the empty line that ends the head; the bytes after it
    // stay for read().
    EHead readHead();
    // The head as it came, its empty line included.
    std::string head() const { return std::string(m_buffer.data(), m_uHeadEnd); }
    EFailure failure() const { return m_eFailure; }
    // Writes a whole text, each piece within the idle bound.
    bool writeAll(const std::string& text);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

private:
    using Clock = std::chrono::steady_clock;

    // Waits until the socket can be read (or written), at most until then;
    // false (and the failure set) when it cannot.
    bool wait(bool readable, Clock::time_point until);
    // Takes what the socket holds into the buffer, at most until then.
    bool fill(Clock::time_point until);
    // Where the head ends in the buffer (after its empty line), or 0.
    size_t headEnd() const;

    nr_Socket& m_socket;
    const SServiceLimits& m_limits;
    const std::atomic<bool>& m_bStopping;
    Clock::time_point m_headUntil;
    Clock::time_point m_requestUntil;
    std::vector<char> m_buffer;
    size_t m_uStart = 0; // first byte not read yet
    size_t m_uEnd = 0;   // end of what the buffer holds
    size_t m_uHeadEnd = 0;
    size_t m_uReceived = 0; // bytes taken from the socket
    size_t m_uAllowed = 0;  // what the socket may give: the head and the body bound
    EFailure m_eFailure = EFailure::NONE;
};
} // namespace master
