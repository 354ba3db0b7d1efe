#pragma once
// A client of the master service that writes its bytes as it likes: from a
// loopback address of its choosing (127.0.0.x, one "machine" each), a head
// that never ends, a body larger than it announces. It reads what the
// service answers until the service closes, within a bound.
#include "online/WebCodec.h"
#include "platform/common/VarValues.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rawclient
{
using Fields = std::vector<std::pair<std::string, std::string>>;
constexpr const char* kBoundary = "------------------------rawclient7d1f";
constexpr const char* kPath = "/HttpFrontend/AsyncFrontendHandler.ashx";

class CRawClient
{
public:
    CRawClient(const std::string& from, int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        m_bConnected = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                       ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~CRawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CRawClient(const CRawClient&) = delete;
    CRawClient& operator=(const CRawClient&) = delete;

    bool connected() const { return m_bConnected; }
    // Every byte, or false once the service has closed (or reset) the
    // connection.
    bool send(const std::string& bytes)
    {
        for (size_t at = 0; at < bytes.size();)
        {
            const ssize_t sent = ::send(m_fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            at += static_cast<size_t>(sent);
        }
        return true;
    }
    // What the service sends until it closes, at most ms; ended() tells
    // whether it closed.
    std::string readToEnd(int ms)
    {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;)
        {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return got;
            pollfd fd{m_fd, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char piece[4096];
            const ssize_t n = ::recv(m_fd, piece, sizeof piece, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                m_bEnded = true;
                return got;
            }
            got.append(piece, static_cast<size_t>(n));
        }
    }
    bool ended() const { return m_bEnded; }

private:
    int m_fd = -1;
    bool m_bConnected = false;
    bool m_bEnded = false;
};

// The multipart form of these fields, as the online client writes it.
inline std::string formBody(const Fields& fields)
{
    std::string body;
    for (const auto& [name, value] : fields)
        body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                value + "\r\n";
    return body + "--" + kBoundary + "--\r\n";
}

// The head of a form post of that many body bytes.
inline std::string formHead(size_t bodyBytes)
{
    return std::string("POST ") + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nContent-Length: " +
           std::to_string(bodyBytes) + "\r\nContent-Type: multipart/form-data; boundary=" + kBoundary + "\r\n\r\n";
}

// The head of a form post whose body comes in chunks, of no announced size.
inline std::string chunkedHead()
{
    return std::string("POST ") + kPath +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\nContent-Type: multipart/form-data; "
           "boundary=" +
           kBoundary + "\r\n\r\n";
}

// One chunk of a chunked body.
inline std::string chunk(const std::string& bytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

// A statistics upload's form up to the first byte of its log.
inline std::string logStart()
{
    return std::string("--") + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"ACTIONNAME\"\r\n\r\nMASTER/SENDSTAT\r\n--" + kBoundary +
           "\r\nContent-Disposition: form-data; name=\"MISSIONLOG\"\r\n\r\n";
}

inline std::string formPost(const Fields& fields)
{
    const std::string body = formBody(fields);
    return formHead(body.size()) + body;
}

// A verb with its request text, coded as the online client codes it.
inline Fields verbPost(const std::string& verb, const std::string& body)
{
    return {{"ACTIONNAME", verb}, {"ACTIONBODY", NetConsoleSpace::encodeWebText(body)}};
}

// The status of an answer ("HTTP/1.1 413 ..." gives 413); 0 for none.
inline int statusOf(const std::string& answer)
{
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

// The reply text of an answer, decoded.
inline SUVarValues replyOf(const std::string& answer)
{
    const size_t body = answer.find("\r\n\r\n");
    std::string text;
    if (body != std::string::npos)
        NetConsoleSpace::decodeWebText(answer.substr(body + 4), text);
    return SUVarValues(text);
}

inline std::string textOf(const SUVarValues& record, const char* key)
{
    const SUVarVal* value = record.find(key);
    return value ? value->getString() : "<none>";
}
} // namespace rawclient
