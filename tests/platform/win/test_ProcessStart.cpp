// Starting another program, the process's command line, the UTC time of
// day, folders and beeps.
#include "platform/win/MessageBox.h"
#include "platform/win/Module.h"
#include "platform/win/Mutex.h"
#include "platform/win/ProcessStart.h"
#include "platform/win/SystemTime.h"

#include "tests/support/Wait.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// A new folder under the system's temporary folder, named by the clock's tick count so that runs
// do not share one. It is removed with its content when the object goes out of scope.
class ScratchFolder
{
public:
    ScratchFolder()
        : m_path(fs::temp_directory_path() /
                 ("win_start_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
    {
        fs::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        // With an error code given, remove_all reports a failure there and does not throw it out
        // of the destructor.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// The file a started program writes (whole: it writes another and renames
// it), once it is there within the bound.
std::string readWhenWritten(const fs::path& path)
{
    // On a timeout the caller gets a text that matches no expected output, so the comparison fails
    // and shows the cause.
    if (!test_support::waitFor([&] { return fs::exists(path); }))
        return "<not written>";
    return test_support::readFile(path);
}
} // namespace

TEST(ProcessStartTest, RefusedProgramsSayWhy)
{
    ScratchFolder scratch;
    const fs::path text = scratch.path() / "notes.txt";
    std::ofstream(text) << "not a program\n";
    struct SCase
    {
        std::string program;
        DWORD error;
    };
    const SCase cases[] = {
        {(scratch.path() / "missing.exe").string(), ERROR_FILE_NOT_FOUND},
        {text.string(), ERROR_ACCESS_DENIED}, // not executable
        {scratch.path().string(), ERROR_BAD_EXE_FORMAT}, // a folder
        {"", ERROR_FILE_NOT_FOUND},
    };
    for (const SCase& c : cases)
    {
        STARTUPINFOA startup = {};
        PROCESS_INFORMATION info = {};
        // Cleared before each call, so the code read afterwards can't be left over from the row
        // before.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(CreateProcessA(c.program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                    &info))
            << c.program;
        EXPECT_EQ(GetLastError(), c.error) << c.program;
    }
}

TEST(ProcessStartTest, StartsInTheFolderWithTheCommandLineWords)
{
    ScratchFolder scratch;
    const fs::path program = scratch.path() / "tool";
    // The script writes its folder and its arguments, one to a line in brackets, which shows where
    // words were split. It writes to out.part and renames that, so out.txt is complete as soon as
    // it exists.
    std::ofstream(program) << "#!/bin/sh\n{ pwd -P; for a in \"$@\"; do echo \"[$a]\"; done; } > out.part && mv out.part out.txt\n";
    fs::permissions(program, fs::perms::owner_all);
    std::string backslashed = program.string();
    // The last separator is turned into a backslash to show that a Windows path still finds the
    // program.
    backslashed[backslashed.rfind('/')] = '\\';
    // The first word stands for the program's own name and is not among the arguments, so three
    // lines are expected from four words.
    std::string line = "tool one \"two words\" three";
    STARTUPINFOA startup = {};
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcessA(backslashed.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               scratch.path().string().c_str(), &startup, &info));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(info.hProcess, nullptr) << "nothing of the program is kept";
    // The script's pwd -P prints the folder with links resolved, so the expected path has to be
    // canonical as well.
    EXPECT_EQ(readWhenWritten(scratch.path() / "out.txt"),
              fs::canonical(scratch.path()).string() + "\n[one]\n[two words]\n[three]\n");
}

TEST(ProcessStartTest, ShellOpenHandsTheAddressToTheHandlerAsOneArgument)
{
    ScratchFolder scratch;
    const fs::path handler = scratch.path() / win::URL_HANDLER;
    const fs::path out = scratch.path() / "opened.txt";
    // The script records how many arguments it got and the first one. The output path is absolute,
    // so it does not depend on the folder the handler is started in.
    std::ofstream(handler) << "#!/bin/sh\n{ echo \"$#\"; echo \"[$1]\"; } > '" << out.string() << ".part' && mv '"
                           << out.string() << ".part' '" << out.string() << "'\n";
    fs::permissions(handler, fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied into a string before setenv, which may make the pointer from getenv invalid.
    const std::string keptPath = oldPath ? oldPath : "";
    setenv("PATH", (scratch.path().string() + ":" + keptPath).c_str(), 1);

    // The address has blanks, both kinds of quotes, a semicolon and a command substitution. A
    // shell reading it would split or change it, so a count of 1 and the unchanged text show that
    // none did.
    const std::string address = "https://example.org/a b?x=\"1\";touch $(echo gone)&y='2'";
    const auto result = reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr,
                                                                 SW_SHOWNORMAL));
    // ShellExecuteA reports success by a value above 32; lower values are error codes.
    EXPECT_GT(result, 32);
    EXPECT_EQ(readWhenWritten(out), "1\n[" + address + "]\n");
    EXPECT_FALSE(fs::exists(scratch.path() / "gone"));

    // What is refused never reaches the handler.
    fs::remove(out);
    // The earlier output was just removed, so the check at the end of the test sees only what a
    // refused call might write. Words that begin with a dash would be options to the handler, not
    // addresses.
    for (const char* refused : {"", "--help", "-x"})
        EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", refused, nullptr, nullptr, SW_SHOWNORMAL)),
                  SE_ERR_NOASSOC)
            << refused;
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "print", "https://example.org", nullptr, nullptr,
                                                       SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
    // PATH is cut down to the scratch folder and the handler removed, so one installed on the
    // machine can't be found either.
    setenv("PATH", scratch.path().string().c_str(), 1);
    fs::remove(handler);
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, nullptr, "https://example.org", nullptr, nullptr,
                                                       SW_SHOWNORMAL)),
              SE_ERR_NOASSOC)
        << "no handler on the path";
    // The checks above are EXPECT and not ASSERT, so a failed one still lets the test get here and
    // restore PATH for later tests.
    setenv("PATH", keptPath.c_str(), 1);
    // There is no event to wait for when nothing should happen, so a handler started by mistake
    // gets a short time to write its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fs::exists(out));
}

TEST(ProcessStartTest, OwnCommandLineBeginsWithTheProgram)
{
    const std::string line = GetCommandLineA();
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find("test_platform_win"), std::string::npos) << line;
    // Compares the two pointers, not the characters, so both calls have to return the same buffer.
    EXPECT_EQ(GetCommandLineA(), GetCommandLineA()) << "one text for the run";
}

TEST(SystemTimeTest, FixedAndRealTime)
{
    // The fields run year, month, day of the week, day: this is Tuesday, 5 March 2024, which is
    // why wDay is 5 and not 2.
    const SYSTEMTIME fixed{2024, 3, 2, 5, 7, 8, 9, 10};
    win::setSystemTime(&fixed);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 2024);
    EXPECT_EQ(now.wMonth, 3);
    EXPECT_EQ(now.wDay, 5);
    EXPECT_EQ(now.wSecond, 9);
    win::setSystemTime(nullptr);
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
    GetSystemTime(nullptr); // ignored
}

TEST(FolderTest, CreateDirectoryMakesOneFolder)
{
    ScratchFolder scratch;
    // The folder is given with a backslash and has to appear as a child of the scratch folder, not
    // as a name that contains one.
    std::string folder = scratch.path().string() + "\\Screenshots";
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(scratch.path() / "Screenshots"));
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr)) << "it exists already";
    // Only the last folder of a path is made. As "a" does not exist, "a/b" is refused.
    EXPECT_FALSE(CreateDirectoryA((scratch.path() / "a" / "b").string().c_str(), nullptr)) << "no parent";
    EXPECT_FALSE(CreateDirectoryA(nullptr, nullptr));
}

TEST(MessageBeepTest, BeepsAreCounted)
{
    // The counter runs for the whole process, so the test compares with its value at the start and
    // not with zero.
    const uint32_t before = win::getMessageBeepCount();
    MessageBeep(MB_OK);
    MessageBeep(MB_ICONWARNING);
    EXPECT_EQ(win::getMessageBeepCount(), before + 2);
}

TEST(RunAndWaitTest, ArgumentsReachTheProgramAsGivenAndTheWaitIsBounded)
{
    ScratchFolder scratch;
    fs::create_directories(scratch.path() / "sub");
    const fs::path program = scratch.path() / "tool";
    // Given "slow", exec replaces the shell with sleep, so the process being waited for is the
    // sleeper itself and not its parent.
    std::ofstream(program) << "#!/bin/sh\n[ \"$1\" = slow ] && exec sleep 30\n"
                              "{ pwd -P; for a in \"$@\"; do echo \"[$a]\"; done; } > out.txt\n";
    fs::permissions(program, fs::perms::owner_all);
    // No shell reads the words: quotes, blanks and ";" stay inside them.
    EXPECT_EQ(win::runAndWait(program.string(), {"tool", "a \"b\"; rm -rf x", "$(c)"}, (scratch.path() / "sub").string(),
                              5000),
              win::ERunResult::EXITED);
    // Read without waiting, since EXITED means that the script has ended. The sub folder in the
    // path shows that the program ran in the folder it was given and not in its own.
    EXPECT_EQ(test_support::readFile(scratch.path() / "sub" / "out.txt"),
              fs::canonical(scratch.path() / "sub").string() + "\n[a \"b\"; rm -rf x]\n[$(c)]\n");

    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(win::runAndWait(program.string(), {"tool", "slow"}, "", 200), win::ERunResult::TIMED_OUT);
    // The limit lies far above the 200 ms wait, to allow for a busy machine, and far below the 30
    // s sleep, so passing it shows that the wait was cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_EQ(win::runAndWait((scratch.path() / "missing").string(), {}, "", 200), win::ERunResult::NOT_STARTED);
    // The program exists but its folder does not: it is not started in some other folder instead.
    EXPECT_EQ(win::runAndWait(program.string(), {"tool"}, (scratch.path() / "nofolder").string(), 2000),
              win::ERunResult::NOT_STARTED);
}
