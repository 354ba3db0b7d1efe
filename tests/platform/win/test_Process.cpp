/*
 * Checks the process functions against a made-up process table, a folder with one numbered entry
 * per process, and then against the system's own table. Ids come from EnumProcesses, a handle from
 * OpenProcess, and the name from GetModuleBaseNameA with that handle. The fixture is built anew
 * for each test, so entries made by one test are not in the table of another.
 */
#include "platform/win/Mutex.h"
#include "platform/win/Process.h"
#include "tests/support/ProcessTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

class ProcessTableTest : public ::testing::Test
{
protected:
    // Called for its effect as well as its result: the entry for the id has to exist before the
    // functions can find it, and the returned path is where a test puts the files of that process.
    fs::path process(int pid) { return m_table.process(pid); }
    CTestProcessTable m_table{"proctable_"};
    // Refers into m_table and so has to be declared after it, as members are initialised in the
    // order of declaration.
    const fs::path& m_root = m_table.root();
};

TEST_F(ProcessTableTest, ListsTheNumberedEntriesUpToTheRoomGiven)
{
    process(7);
    process(42);
    process(100);
    // Neither entry may be listed: "self" has no number, and "123abc" only begins with one.
    fs::create_directories(m_root / "self");
    std::ofstream(m_root / "123abc") << "not a process";

    DWORD ids[8] = {};
    DWORD bytes = 0;
    ASSERT_TRUE(EnumProcesses(ids, sizeof(ids), &bytes));
    ASSERT_EQ(bytes, 3 * sizeof(DWORD));
    // Sorted because a folder gives its entries in no fixed order.
    std::sort(ids, ids + 3);
    EXPECT_EQ(ids[0], 7u);
    EXPECT_EQ(ids[1], 42u);
    EXPECT_EQ(ids[2], 100u);

    // With room for two of the three ids the call still succeeds, so a caller can't tell from the
    // result that the list was cut.
    ASSERT_TRUE(EnumProcesses(ids, 2 * sizeof(DWORD), &bytes));
    EXPECT_EQ(bytes, 2 * sizeof(DWORD)) << "no more ids than there is room for";
    EXPECT_FALSE(EnumProcesses(nullptr, sizeof(ids), &bytes));
    win::setProcessTableRoot((m_root / "missing").string());
    EXPECT_FALSE(EnumProcesses(ids, sizeof(ids), &bytes)) << "an unreadable table";
}

TEST_F(ProcessTableTest, ModuleBaseNameFromTheExecutableTheCommandLineOrTheShortName)
{
    // Each process has just one source for its name: the last part of the link's target, the first
    // word of the command line up to its zero byte, or the short name without its line break. The
    // fourth has none and gives length 0.
    fs::create_symlink("/usr/lib/radio/Client.bin", process(1) / "exe");
    std::ofstream(process(2) / "cmdline", std::ios::binary) << "/opt/x/PELLION-SR-Client.exe" << '\0' << "arg" << '\0';
    std::ofstream(process(3) / "comm") << "shortname\n";
    process(4);
    const struct
    {
        DWORD pid;
        const char* name;
    } cases[] = {{1, "Client.bin"}, {2, "PELLION-SR-Client.exe"}, {3, "shortname"}, {4, ""}};
    for (const auto& test : cases)
    {
        HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, test.pid);
        ASSERT_NE(handle, nullptr) << test.pid;
        HMODULE module = nullptr;
        DWORD needed = 0;
        EXPECT_TRUE(EnumProcessModules(handle, &module, sizeof(module), &needed));
        EXPECT_EQ(needed, sizeof(HMODULE));
        char name[260] = "unchanged";
        const DWORD length = GetModuleBaseNameA(handle, module, name, sizeof(name));
        EXPECT_EQ(length, strlen(test.name)) << test.pid;
        if (length)
            EXPECT_STREQ(name, test.name);
        EXPECT_TRUE(CloseHandle(handle));
    }

    HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 2);
    char small[8];
    EXPECT_EQ(GetModuleBaseNameA(handle, nullptr, small, sizeof(small)), 7u) << "cut to the room with its zero";
    EXPECT_STREQ(small, "PELLION");
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_EQ(GetModuleBaseNameA(handle, nullptr, small, sizeof(small)), 0u) << "a closed handle";
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 99), nullptr) << "no such process";
}

TEST(ProcessTable, TheSystemTableHoldsThisProcess)
{
    DWORD ids[4096];
    DWORD bytes = 0;
    ASSERT_TRUE(EnumProcesses(ids, sizeof(ids), &bytes));
    const DWORD self = static_cast<DWORD>(getpid());
    // The byte count divided by the size of an id gives the end of the filled part. The rest of
    // the array is uninitialised and must not be searched.
    EXPECT_NE(std::find(ids, ids + bytes / sizeof(DWORD), self), ids + bytes / sizeof(DWORD));
    HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, self);
    ASSERT_NE(handle, nullptr);
    char name[260];
    ASSERT_GT(GetModuleBaseNameA(handle, nullptr, name, sizeof(name)), 0u);
    // This is the name of the test program itself, so the text has to change if the program is
    // renamed.
    EXPECT_STREQ(name, "test_platform_win");
    EXPECT_TRUE(CloseHandle(handle));
}
} // namespace
