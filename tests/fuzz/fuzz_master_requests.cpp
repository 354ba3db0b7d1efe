// Fuzz target of the master service's reading of a request: the bytes a
// client sends on one connection, to their end, as the service takes them
// over loopback (its head reader, the form's fields with their bounds, the
// verbs' answers). Besides what the sanitizers watch: the service answers
// with a status line of its own or closes without a word, always closes,
// and counts no connection in a moment after the client has its answer.
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tools/master/MasterService.h"

namespace
{
void check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_master_requests: %s (errno %d)\n", what, errno);
    abort();
}

master::CMasterService& service()
{
    static master::CMasterService* theService = [] {
        master::SServiceLimits limits; // small, so that inputs reach them
        limits.headBytes = 2048;
        limits.verbBytes = 64;
        limits.answeredBodyBytes = 512;
        limits.otherBodyBytes = 2048;
        limits.logBytes = 4096;
        return new master::CMasterService(0, master::CMasterService::ERequestLog::NONE, limits);
    }();
    return *theService;
}

// What the service answered before it closed; a service that neither
// answers nor closes within the bound fails.
std::string exchange(int port, const uint8_t* data, size_t size)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    check(fd >= 0, "no socket");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An interrupted connect goes on: asked again, it says how it ended.
    int connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    while (connected != 0 && (errno == EINTR || errno == EALREADY))
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    check(connected == 0 || errno == EISCONN, "cannot connect");
    for (size_t at = 0; at < size;)
    {
        const ssize_t sent = ::send(fd, data + at, size - at, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            break; // refused before the end
        at += static_cast<size_t>(sent);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
        // The fuzzer's own timer interrupts a wait now and then.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        check(left.count() > 0, "neither an answer nor a close within 10 s");
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        check(ready == 1, "neither an answer nor a close within 10 s");
        char piece[4096];
        const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        answer.append(piece, static_cast<size_t>(got));
    }
    ::close(fd);
    return answer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    master::CMasterService& master = service();
    check(master.port() > 0, "the service does not listen");
    const std::string answer = exchange(master.port(), data, size);
    if (!answer.empty())
    {
        check(answer.rfind("HTTP/1.1 ", 0) == 0, "an answer without a status line");
        const int status = std::atoi(answer.c_str() + 9);
        check(status == 100 || status == 200 || (status >= 400 && status < 600), "a status of no kind it gives");
    }
    // The connection may close a moment before the service counts it out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (master.connections() != 0)
    {
        check(std::chrono::steady_clock::now() < until, "a connection still counted 5 s after its answer");
        std::this_thread::yield();
    }
    return 0;
}
