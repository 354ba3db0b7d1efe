#include "tools/master/RequestStream.h"

#include "platform/net/Socket.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace master
{
namespace
{
// The longest single wait: a stop of the service is seen within it.
constexpr auto kWaitSlice = std::chrono::milliseconds(100);
constexpr size_t kBufferBytes = 16 * 1024;
constexpr char kHeadEnd[] = "\n\r\n"; // the end of the last header line and the empty line
constexpr size_t kHeadEndSize = sizeof kHeadEnd - 1;

// A request head is text: no control character but the line ends and tabs.
bool isHeadText(const char* begin, const char* end)
{
    return std::none_of(begin, end, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\r' && byte != '\n' && byte != '\t') || byte == 0x7f;
    });
}
} // namespace

CRequestStream::CRequestStream(nr_Socket& socket, const SServiceLimits& limits, const std::atomic<bool>& stopping)
    : m_socket(socket), m_limits(limits), m_bStopping(stopping),
      m_buffer(std::max(kBufferBytes, limits.headBytes))
{
    const Clock::time_point start = Clock::now();
    m_headUntil = start + std::chrono::milliseconds(limits.headMs);
    m_requestUntil = start + std::chrono::milliseconds(limits.requestMs);
}

CRequestStream::EHead CRequestStream::readHead()
{
    m_uAllowed = std::numeric_limits<size_t>::max();
    size_t searched = 0;
    for (;;)
    {
        const char* begin = m_buffer.data();
        const char* found = std::search(begin + searched, begin + m_uEnd, kHeadEnd, kHeadEnd + kHeadEndSize);
        if (!isHeadText(begin + searched, found))
            return EHead::NOT_TEXT;
        if (found != begin + m_uEnd)
        {
            m_uHeadEnd = static_cast<size_t>(found - begin) + kHeadEndSize;
            if (m_uHeadEnd > m_limits.headBytes)
                return EHead::TOO_LARGE;
            break;
        }
        searched = m_uEnd >= kHeadEndSize ? m_uEnd - kHeadEndSize + 1 : 0;
        if (m_uEnd >= std::min(m_buffer.size(), m_limits.headBytes))
            return EHead::TOO_LARGE;
        if (!fill(std::min(m_headUntil, m_requestUntil)))
        {
            switch (m_eFailure)
            {
            case EFailure::TOO_SLOW:
                return EHead::TOO_SLOW;
            case EFailure::STOPPED:
                return EHead::STOPPED;
            default:
                return EHead::CLOSED;
            }
        }
    }
    m_uStart = 0;
    m_uAllowed = m_uHeadEnd + m_limits.bodyBytes();
    return EHead::COMPLETE;
}

bool CRequestStream::wait(bool readable, Clock::time_point until)
{
    for (;;)
    {
        if (m_bStopping)
        {
            m_eFailure = EFailure::STOPPED;
            return false;
        }
        const Clock::time_point now = Clock::now();
        if (now >= until)
        {
            m_eFailure = EFailure::TOO_SLOW;
            return false;
        }
        const auto slice = std::min<Clock::duration>(kWaitSlice, until - now);
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(slice).count();
        if (m_socket.waitReady(readable, static_cast<int>(ms)))
            return true;
        if (!m_socket.isOpen())
        {
            m_eFailure = EFailure::CLOSED;
            return false;
        }
    }
}

bool CRequestStream::fill(Clock::time_point until)
{
    const size_t room = std::min(m_buffer.size() - m_uEnd, m_uAllowed - m_uReceived);
    if (room == 0)
    {
        m_eFailure = EFailure::TOO_MUCH;
        return false;
    }
    for (;;)
    {
        if (!wait(true, until))
            return false;
        const long got = m_socket.readSome(m_buffer.data() + m_uEnd, room);
        if (got < 0)
        {
            m_eFailure = EFailure::CLOSED;
            return false;
        }
        if (got > 0)
        {
            m_uEnd += static_cast<size_t>(got);
            m_uReceived += static_cast<size_t>(got);
            return true;
        }
    }
}

ssize_t CRequestStream::read(char* ptr, size_t size)
{
    if (m_uStart == m_uEnd)
    {
        m_uStart = m_uEnd = 0;
        if (!fill(std::min(Clock::now() + std::chrono::milliseconds(m_limits.idleMs), m_requestUntil)))
            return -1;
    }
    const size_t count = std::min(size, m_uEnd - m_uStart);
    std::memcpy(ptr, m_buffer.data() + m_uStart, count);
    m_uStart += count;
    return static_cast<ssize_t>(count);
}

ssize_t CRequestStream::write(const char* ptr, size_t size)
{
    for (;;)
    {
        if (!wait(false, Clock::now() + std::chrono::milliseconds(m_limits.idleMs)))
            return -1;
        const long sent = m_socket.writeSome(ptr, size);
        if (sent < 0)
        {
            m_eFailure = EFailure::CLOSED;
            return -1;
        }
        if (sent > 0 || size == 0)
            return static_cast<ssize_t>(sent);
    }
}

bool CRequestStream::writeAll(const std::string& text)
{
    for (size_t at = 0; at < text.size();)
    {
        const ssize_t sent = write(text.data() + at, text.size() - at);
        if (sent < 0)
            return false;
        at += static_cast<size_t>(sent);
    }
    return true;
}

bool CRequestStream::is_readable() const
{
    return m_uStart < m_uEnd || m_socket.waitReady(true, 0);
}

bool CRequestStream::is_writable() const
{
    return m_socket.waitReady(false, 0);
}

void CRequestStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    m_socket.peerName(ip, port);
}

void CRequestStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    m_socket.localName(ip, port);
}

socket_t CRequestStream::socket() const
{
    return m_socket.handle();
}
} // namespace master
