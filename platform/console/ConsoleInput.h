#pragma once
// Console lines from a file descriptor (standard input in a headless run),
// read on a thread of their own so that the frame loop never waits for a
// person to type: the thread waits for bytes at most POLL_MS at a time,
// gathers whole lines and the main thread takes them each frame.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CConsoleInputReader
{
public:
    static constexpr int STANDARD_INPUT = 0;
    static constexpr int POLL_MS = 50;

    // Starts reading fd at once; the descriptor stays open and is not owned.
    explicit CConsoleInputReader(int fd);
    CConsoleInputReader(const CConsoleInputReader&) = delete;
    CConsoleInputReader& operator=(const CConsoleInputReader&) = delete;
    // Ends the thread within POLL_MS, also while nothing is typed.
    ~CConsoleInputReader();

    // Main thread: the whole lines read since the last call, without their
    // line ends ("\n" or "\r\n"). A line longer than the console takes is
    // cut one byte past that length, so that the console refuses it.
    std::vector<std::string> takeLines();
    // The input ended (end of file or a read error); a last line without a
    // line end was delivered.
    bool isFinished() const { return m_bFinished.load(); }

    // Whether fd is a terminal or a pipe, the inputs a person or another
    // program drives a headless run through.
    static bool isTerminalOrPipe(int fd);

private:
    void run();
    void addBytes(const char* data, size_t size);
    void endLine();

    const int m_fd;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFinished{false};
    std::string m_sPartial;
    bool m_bPartialCut = false;
    std::mutex m_mutex;
    std::vector<std::string> m_Lines;
    std::thread m_thread;
};
