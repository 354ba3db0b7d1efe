/*
 * Checks that a named mutex acts as a lock between program instances, and that module path,
 * current directory and string resource calls respect the caller's buffer size. The mutex is
 * backed by a file of the same name in the runtime folder. A taken name still yields a handle, so
 * the outcome has to be read from GetLastError directly after the call. Forked children play the
 * other instance and report through their exit status.
 */
#include "platform/win/Module.h"
#include "platform/win/Mutex.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Each test gets a runtime folder of its own, so parallel test processes
// never see each other's locks.
class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("winlock_" + std::to_string(getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is removed and not created again. The first CreateMutexA has to create it,
        // and one test puts a plain file in its place.
        std::filesystem::remove_all(m_folder);
        win::setRuntimeFolder(m_folder.string());
    }
    void TearDown() override
    {
        win::setRuntimeFolder("");
        std::filesystem::remove_all(m_folder);
    }
    std::filesystem::path m_folder;
};
} // namespace

TEST_F(InstanceLockTest, SecondHolderSeesTheNameTakenUntilTheFirstCloses)
{
    HANDLE first = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "OSTREL_mutex"));

    // The handle is valid although the name is taken. A caller that tests only for null would
    // believe it is the first instance.
    HANDLE second = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(ReleaseMutex(second)) << "a refused holder owns nothing";
    CloseHandle(second);

    EXPECT_TRUE(ReleaseMutex(first));
    // The first release gave up ownership, so a second one on the same handle is refused.
    EXPECT_FALSE(ReleaseMutex(first));
    CloseHandle(first);

    HANDLE third = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "released at close";
    CloseHandle(third);
}

TEST_F(InstanceLockTest, OtherProcessIsRefusedAndADeadHoldersFileDoesNotBlock)
{
    // A lock file left behind, as a crashed run would leave it.
    std::filesystem::create_directories(m_folder);
    // The file alone must not count as a claim, whatever it contains. Only a living holder makes
    // the name taken.
    std::ofstream(m_folder / "OSTREL_mutex") << "12345\n";
    HANDLE mine = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        HANDLE theirs = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
        // A failed expectation in the child would not reach the parent, so the result travels as
        // exit status 0 or 1. _exit also skips TearDown, which would delete the folder the parent
        // still uses.
        _exit(theirs && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process saw the name taken";
    CloseHandle(mine);

    // A holder that dies without closing its handle leaves nothing that blocks.
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        HANDLE held = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
        _exit(held && GetLastError() == ERROR_SUCCESS ? 0 : 1);
    }
    waitpid(child, &status, 0);
    // This must stop the test on failure: if the child never held the name, the check below would
    // pass without proving anything.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    HANDLE after = CreateMutexA(nullptr, TRUE, "OSTREL_mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(after);
}

TEST_F(InstanceLockTest, UnusableRuntimeFolderGivesNoHandle)
{
    // A plain file at this path means that neither the folder nor a lock file inside it can be
    // created.
    std::ofstream(m_folder.string()) << "a file where the folder should be";
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "OSTREL_mutex"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    std::filesystem::remove(m_folder);
}

TEST_F(InstanceLockTest, BadNamesAreRefused)
{
    // The name becomes a file name in the runtime folder, so separators, which could lead out of
    // it, and a leading dot are refused.
    for (const char* name : {"", "../escape", "a/b", ".hidden"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(CreateMutexA(nullptr, TRUE, name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    }
    HANDLE unnamed = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(ReleaseMutex(unnamed));
    CloseHandle(unnamed);
}

TEST(WinModule, PathsDirectoriesAndStrings)
{
    char buffer[4096];
    ASSERT_GT(GetModuleFileNameA(nullptr, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(buffer[0], '/');
    win::setModuleFileName("/opt/game/bin/game/game");
    // Eight bytes hold seven characters and the terminator, and the result counts only the
    // characters.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 8), 7u);
    EXPECT_STREQ(buffer, "/opt/ga") << "cut to the buffer";
    win::setModuleFileName("");

    char start[4096];
    DWORD length = GetCurrentDirectoryA(sizeof(start), start);
    ASSERT_GT(length, 0u);
    char tiny[2];
    // On success the result leaves out the terminator, but the size needed includes it, hence
    // length + 1.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(tiny), tiny), length + 1) << "too small: the size needed";
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    ASSERT_TRUE(SetCurrentDirectoryA(temp.c_str()));
    // The temporary folder may be reached through a symbolic link, while current_path reports the
    // resolved path.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(temp));
    EXPECT_FALSE(SetCurrentDirectoryA("/no/such/folder/here"));
    // The current directory belongs to the whole process, so the starting one is restored for
    // later tests.
    ASSERT_TRUE(SetCurrentDirectoryA(start));
    EXPECT_TRUE(PathFileExistsA(start));
    EXPECT_FALSE(PathFileExistsA("/no/such/folder/here"));

    win::setStringResource(900, "Product");
    char text[5];
    EXPECT_EQ(LoadStringA(nullptr, 900, text, sizeof(text)), 4);
    EXPECT_STREQ(text, "Prod");
    // A missing string also empties the buffer, so the "Prod" from the call before does not
    // remain.
    EXPECT_EQ(LoadStringA(nullptr, 901, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "");
}
