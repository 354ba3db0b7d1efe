#pragma once
// A disk that fills up after a number of bytes, for the tests of saves: the
// process's file-size limit makes every write past that offset of a regular
// file fail (EFBIG), as a full disk fails a write (ENOSPC). The limit and the
// signal it raises are restored when the guard ends.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace savetest
{
class CWriteLimit
{
public:
    explicit CWriteLimit(size_t bytes)
    {
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        m_bSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~CWriteLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    CWriteLimit(const CWriteLimit&) = delete;
    CWriteLimit& operator=(const CWriteLimit&) = delete;

    // False when the limit could not be set (the test cannot run then).
    bool isSet() const { return m_bSet; }

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int) = SIG_DFL;
    bool m_bSet = false;
};
} // namespace savetest
