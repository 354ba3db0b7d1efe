#pragma once
// Helpers of the start-up and shutdown tests: a scratch copy of the start-up
// data folder as the working directory, a settings store, the print
// channel's lines, the message boxes shown, and the process's thread count
// (to see that nothing is left running).
#include "app/GameThread.h"
#include "tests/app/GameThreadTestSupport.h"

#include "platform/win/MessageBox.h"
#include "platform/win/Process.h"
#include "tests/support/FileText.h"
#include "tests/support/ThreadCount.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace startuptest
{
struct SBox
{
    std::string text;
    std::string caption;
    uint32_t type;
};

inline std::vector<SBox>& boxes()
{
    static std::vector<SBox> shown;
    return shown;
}

using test_support::readFile;

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// True when every part is found in text, each after the one before.
inline bool inOrder(const std::string& text, const std::vector<std::string>& parts)
{
    size_t at = 0;
    for (const std::string& part : parts)
    {
        size_t found = text.find(part, at);
        if (found == std::string::npos)
        {
            ADD_FAILURE() << "missing or out of order: " << part;
            return false;
        }
        at = found + part.size();
    }
    return true;
}

// The start-up's data folder as the working folder, a store of its own, a
// quiet print channel whose lines are kept and the message boxes recorded.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(GAME_TEST_FILE("/startup"), m_folder.path(),
                              std::filesystem::copy_options::recursive);
        boxes().clear();
        m_previousHook = win::setMessageBoxHook([](const char* text, const char* caption, uint32_t type) {
            boxes().push_back({text ? text : "", caption ? caption : "", type});
        });
        // The companion watcher scans an empty process table of its own.
        std::filesystem::create_directories(m_folder.path() / "proc");
        win::setProcessTableRoot((m_folder.path() / "proc").string());
        m_iThreadsBefore = countAllThreads();
    }
    void TearDown() override
    {
        win::setMessageBoxHook(m_previousHook);
        win::setProcessTableRoot("");
        core::setTraceLog("");
    }

    // A settings file for the start-up to load.
    void writeSettings(const std::string& text) { writeFile(m_folder.path() / "startup.cfg", text); }
    std::string savedSettings() const { return readFile(m_folder.path() / "startup.cfg"); }

    gametest::CScratchDataFolder m_folder;
    // The threads' sleeps and polls move this clock instead of waiting.
    gametest::CManualTime m_time;
    gametest::CSettingsStore m_store; // outlives the root object's records
    gametest::CPrintCapture m_print;
    CGameThread m_game{0, 0, false};
    win::MessageBoxHook m_previousHook = nullptr;
    int m_iThreadsBefore = 0;
};
} // namespace startuptest
