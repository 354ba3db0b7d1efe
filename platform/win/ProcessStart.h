#pragma once
// Starting another program (the restart program) and the process's own
// command line. A started program runs on by itself: no handle of it is
// kept, and nothing waits for it.
#include "platform/win/Types.h"

#include <string>
#include <vector>

struct STARTUPINFOA
{
    DWORD cb;
    DWORD dwFlags;
    uint16_t wShowWindow;
};

struct PROCESS_INFORMATION
{
    HANDLE hProcess; // always null: the started program is not watched
    HANDLE hThread;  // always null
    DWORD dwProcessId;
    DWORD dwThreadId;
};

constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;

// Starts the program at application (backslashes are folder separators)
// in currentDirectory (null: this process's). The words of commandLine
// (double quotes group words) are its argument vector, the first one its
// name as it sees it; an empty command line gives it application as its
// only word. FALSE, with
// GetLastError telling why, when the program does not exist or cannot be
// run: ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_EXE_FORMAT.
// The attributes, handle inheritance, flags, environment and start-up
// information are accepted and not used.
BOOL CreateProcessA(const char* application, char* commandLine, void* processAttributes, void* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, void* environment, const char* currentDirectory,
                    STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInformation);

// ShellExecuteA's results: above 32 is success.
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_SUCCESS = 42;
constexpr int SW_SHOWNORMAL = 1;

// The "open" operation (null means it too) of a document or web address:
// file goes to the desktop's URL handler (win::URL_HANDLER, found on PATH)
// as its one argument, in a process of its own that nothing waits for; no
// shell reads it. Parameters, folder and window mode are not used; a
// parameter text, another operation, an empty file or one that begins with
// '-' (it would reach the handler as an option) is refused with
// SE_ERR_NOASSOC, as is a missing handler.
HINSTANCE ShellExecuteA(HWND window, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand);

// The command line the process was started with: the program's name, then
// its arguments, joined by blanks, a word with blanks in double quotes.
const char* GetCommandLineA();

namespace win
{
// The program that opens web addresses and documents for the desktop.
inline constexpr const char* URL_HANDLER = "xdg-open";

enum class ERunResult
{
    NOT_STARTED, // the program does not exist or cannot be run
    EXITED,
    TIMED_OUT, // killed after the time limit
};
// Runs program (a path relative to this process's folder, or absolute) with
// its argument vector (the first word included; no shell reads it) in
// folder, and waits for it at most timeoutMs; a program still running then
// is killed. Its standard streams are those of this process.
ERunResult runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, uint32_t timeoutMs);
} // namespace win
