/*
 * Collects console lines on a worker thread and hands them over in batches. run() polls and reads
 * the descriptor, addBytes() splits the bytes at newlines, endLine() queues each line, and
 * takeLines() empties the queue. Only the queue needs the mutex: the unfinished line and its cut
 * flag belong to the reading thread.
 */
#include "platform/console/ConsoleInput.h"

#include "platform/console/ConsoleLine.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// The thread is the last member declared, so everything run() uses exists before it starts.
CConsoleInputReader::CConsoleInputReader(int fd) : m_fd(fd), m_thread([this] { run(); }) {}

CConsoleInputReader::~CConsoleInputReader()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<std::string> CConsoleInputReader::takeLines()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<std::string> lines;
    lines.swap(m_Lines);
    return lines;
}

bool CConsoleInputReader::isTerminalOrPipe(int fd)
{
    struct stat status = {};
    if (fstat(fd, &status) != 0)
        return false;
    return isatty(fd) == 1 || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

void CConsoleInputReader::run()
{
    char buffer[512];
    while (!m_bStop)
    {
        pollfd wait = {m_fd, POLLIN, 0};
        const int ready = poll(&wait, 1, POLL_MS);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (ready > 0 && (wait.revents & POLLNVAL)))
            break;
        if (ready == 0)
            continue;
        const ssize_t got = read(m_fd, buffer, sizeof(buffer));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        addBytes(buffer, static_cast<size_t>(got));
    }
    if (!m_sPartial.empty() || m_bPartialCut)
        endLine();
    // Set after the last endLine(), so a caller that sees it and then calls takeLines() gets the
    // final line.
    m_bFinished = true;
}

void CConsoleInputReader::addBytes(const char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
        {
            endLine();
            continue;
        }
        // Lets the text reach 1025 bytes, one over MAX_LINE, so 1024 characters plus '\r' still
        // arrive whole.
        if (m_sPartial.size() <= console::MAX_LINE)
            m_sPartial.push_back(data[i]);
        else
            m_bPartialCut = true;
    }
}

void CConsoleInputReader::endLine()
{
    if (!m_sPartial.empty() && m_sPartial.back() == '\r')
        m_sPartial.pop_back();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_Lines.push_back(std::move(m_sPartial));
    m_sPartial.clear();
    m_bPartialCut = false;
}
