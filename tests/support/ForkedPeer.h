#pragma once
// A second peer of a network test in a child process of its own, and the
// loopback port it meets the test's process on. The child is forked before
// any thread runs; it reports on a pipe, line by line as it goes (tell) and
// with the text its body returns when it ends. With a gate, the child waits
// until open() is called; later calls of open() are words the child polls
// for (parentOpened). Waiting is bounded: the parent polls with a deadline
// (waitFor, Wait.h), never for a fixed time.
#include "tests/support/Wait.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support
{
// A free UDP port on loopback, as the layer itself finds one.
inline int32_t freePort()
{
    enet_initialize();
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* host = enet_host_create(&address, 1, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    enet_host_destroy(host);
    return bound.port;
}

class CJoiner
{
public:
    // body runs in the child after the fork and returns its last report.
    CJoiner(std::function<std::string()> body, bool gated)
    {
        int report[2], gate[2];
        EXPECT_EQ(pipe(report), 0);
        EXPECT_EQ(pipe(gate), 0);
        m_Pid = fork();
        if (m_Pid == 0)
        {
            close(report[0]);
            close(gate[1]);
            char go = 0;
            if (gated && read(gate[0], &go, 1) != 1)
                _exit(3);
            childReport() = report[1];
            childGate() = gate[0];
            fcntl(gate[0], F_SETFL, fcntl(gate[0], F_GETFL) | O_NONBLOCK);
            // Nothing may leave the child: the test's own body runs on there otherwise.
            std::string text;
            try
            {
                text = body();
            }
            catch (...)
            {
                _exit(4);
            }
            const ssize_t written = write(report[1], text.data(), text.size());
            _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 2);
        }
        close(report[1]);
        close(gate[0]);
        m_Report = report[0];
        fcntl(m_Report, F_SETFL, fcntl(m_Report, F_GETFL) | O_NONBLOCK);
        m_Gate = gate[1];
    }
    ~CJoiner()
    {
        close(m_Report);
        close(m_Gate);
        if (m_Pid > 0 && !m_bDone)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    CJoiner(const CJoiner&) = delete;
    CJoiner& operator=(const CJoiner&) = delete;

    // In the child: one line of the report, at once.
    static void tell(const std::string& line)
    {
        const std::string text = line + "\n";
        if (write(childReport(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            _exit(2);
    }
    // In the parent: whether the child has told that line so far.
    bool told(const std::string& line)
    {
        readReport();
        return m_sReport.find(line + "\n") != std::string::npos;
    }

    // In the child: whether the parent has called open() (again) since the
    // child last asked; it does not wait.
    static bool parentOpened()
    {
        char go = 0;
        return read(childGate(), &go, 1) == 1;
    }

    // Starts a gated child; later calls are words the child takes with parentOpened.
    void open() { EXPECT_EQ(write(m_Gate, "g", 1), 1); }
    bool exited()
    {
        if (m_bDone)
            return true;
        int status = 0;
        if (waitpid(m_Pid, &status, WNOHANG) != m_Pid)
            return false;
        m_bDone = true;
        m_iStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        readReport();
        return true;
    }
    int status() const { return m_iStatus; }
    const std::string& report() const { return m_sReport; }

private:
    static int& childReport()
    {
        static int fd = -1;
        return fd;
    }
    static int& childGate()
    {
        static int fd = -1;
        return fd;
    }
    void readReport()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = read(m_Report, buffer, sizeof buffer)) > 0)
            m_sReport.append(buffer, static_cast<size_t>(n));
    }

    pid_t m_Pid = -1;
    int m_Report = -1;
    int m_Gate = -1;
    bool m_bDone = false;
    int m_iStatus = -1;
    std::string m_sReport;
};
} // namespace test_support
