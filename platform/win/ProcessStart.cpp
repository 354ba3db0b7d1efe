#include "platform/win/ProcessStart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/Mutex.h"

namespace
{
std::string withSlashes(const char* path)
{
    std::string text = path ? path : "";
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// The words of a command line; double quotes group words and are dropped.
std::vector<std::string> splitWords(const char* line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (const char* p = line ? line : ""; *p; ++p)
    {
        if (*p == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if ((*p == ' ' || *p == '\t') && !quoted)
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += *p;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// The exec argument vector over words (program alone when there are none);
// it points into words, which must outlive it.
std::vector<char*> argumentVector(std::vector<std::string>& words, const std::string& program)
{
    if (words.empty())
        words.push_back(program);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// A fork with a close-on-exec report pipe between parent and child; -1,
// with nothing left open, when either cannot be made.
pid_t forkWithReport(int report[2])
{
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
    {
        close(report[0]);
        close(report[1]);
    }
    return child;
}

// In a started child whose exec or change of folder failed: the error
// number goes to the parent through the report pipe.
[[noreturn]] void reportStartFailure(int reportFd)
{
    int error = errno;
    (void)!write(reportFd, &error, sizeof(error));
    _exit(127);
}

// The parent's side of the report pipe, read to its end and closed: it
// closes at a successful exec, so true (and the child's error number) only
// when the start failed.
bool readStartFailure(int reportFd, int& error)
{
    error = 0;
    ssize_t got;
    while ((got = read(reportFd, &error, sizeof(error))) < 0 && errno == EINTR)
    {
    }
    close(reportFd);
    return got > 0;
}

// Waits for the child to end, through interruptions; its wait status.
int waitForChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return status;
}
} // namespace

namespace
{
// Starts program (a path) with argv in folder (empty: this process's),
// handed to init through a short-lived middle process so that no zombie is
// left to this one. 0 once the program runs, else the error number of the
// failed start (ENOMEM when no process could be made).
int startDetached(const std::string& program, const std::vector<char*>& argv, const std::string& folder)
{
    int report[2];
    const pid_t middle = forkWithReport(report);
    if (middle < 0)
        return ENOMEM;
    if (middle == 0)
    {
        close(report[0]);
        pid_t child = fork();
        if (child == 0)
        {
            if (!folder.empty() && chdir(folder.c_str()) != 0)
                reportStartFailure(report[1]);
            execv(program.c_str(), argv.data());
            reportStartFailure(report[1]);
        }
        _exit(child < 0 ? 1 : 0);
    }
    close(report[1]);
    const int status = waitForChild(middle);
    if (int error = 0; readStartFailure(report[0], error))
        return error != 0 ? error : EACCES;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EACCES;
}

// The first executable file of that name in the folders of PATH; empty
// when there is none.
std::string findOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
        const std::string candidate = folder + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}
} // namespace

BOOL CreateProcessA(const char* application, char* commandLine, void*, void*, BOOL, DWORD, void*,
                    const char* currentDirectory, STARTUPINFOA*, PROCESS_INFORMATION* processInformation)
{
    const std::string program = withSlashes(application);
    struct stat st;
    if (program.empty() || stat(program.c_str(), &st) != 0)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (!S_ISREG(st.st_mode) || access(program.c_str(), X_OK) != 0)
    {
        SetLastError(S_ISREG(st.st_mode) ? ERROR_ACCESS_DENIED : ERROR_BAD_EXE_FORMAT);
        return FALSE;
    }
    const std::string folder = currentDirectory ? withSlashes(currentDirectory) : std::string();

    // Everything the child needs is made before fork: between fork and exec
    // only calls that are safe in a copy of a threaded process run.
    std::vector<std::string> words = splitWords(commandLine);
    const std::vector<char*> argv = argumentVector(words, program);
    const int error = startDetached(program, argv, folder);
    if (error != 0)
    {
        SetLastError(error == ENOEXEC   ? ERROR_BAD_EXE_FORMAT
                     : error == ENOENT  ? ERROR_FILE_NOT_FOUND
                     : error == ENOMEM  ? ERROR_NOT_ENOUGH_MEMORY
                                        : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (processInformation)
        *processInformation = PROCESS_INFORMATION{nullptr, nullptr, 0, 0};
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char* parameters, const char*, int)
{
    const std::string verb = operation ? operation : "open";
    if (verb != "open" || !file || !*file || file[0] == '-' || (parameters && *parameters))
        return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_NOASSOC));
    const std::string handler = findOnPath(win::URL_HANDLER);
    if (handler.empty())
        return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_NOASSOC));
    std::vector<std::string> words{handler, file};
    const std::vector<char*> argv = argumentVector(words, handler);
    const int error = startDetached(handler, argv, std::string());
    if (error != 0)
        return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(error == ENOMEM ? SE_ERR_OOM : SE_ERR_NOASSOC));
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_SUCCESS));
}

const char* GetCommandLineA()
{
    static std::once_flag once;
    static std::string line;
    std::call_once(once, [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        size_t start = 0;
        while (start < all.size())
        {
            size_t end = all.find('\0', start);
            if (end == std::string::npos)
                end = all.size();
            const std::string word = all.substr(start, end - start);
            if (!line.empty())
                line += ' ';
            line += word.empty() || word.find_first_of(" \t") != std::string::npos ? '"' + word + '"' : word;
            start = end + 1;
        }
    });
    return line.c_str();
}

namespace win
{
ERunResult runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, uint32_t timeoutMs)
{
    // The program is named from this process's folder, before the child
    // changes into its own.
    char resolved[PATH_MAX];
    if (!realpath(program.c_str(), resolved) || access(resolved, X_OK) != 0)
        return ERunResult::NOT_STARTED;
    std::vector<std::string> words = arguments;
    const std::vector<char*> argv = argumentVector(words, program);

    int report[2];
    const pid_t child = forkWithReport(report);
    if (child < 0)
        return ERunResult::NOT_STARTED;
    if (child == 0)
    {
        close(report[0]);
        if (folder.empty() || chdir(folder.c_str()) == 0)
            execv(resolved, argv.data());
        reportStartFailure(report[1]);
    }
    close(report[1]);
    if (int error = 0; readStartFailure(report[0], error))
    {
        waitForChild(child);
        return ERunResult::NOT_STARTED;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR))
            return ERunResult::EXITED;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        const timespec pause{0, 2000000};
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGKILL);
    waitForChild(child);
    return ERunResult::TIMED_OUT;
}
} // namespace win
