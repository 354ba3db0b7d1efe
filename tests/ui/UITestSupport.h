#pragma once
// Helpers of the UI bridge tests: a scratch data folder as the working
// directory, the transcript, a settings store, the test clock, a small
// host with handlers of its own, and a simulation track's bytes.
#include "platform/settings/CommonSettings.h"
#include "platform/uikit/Transcript.h"
#include "platform/win/Time.h"
#include "ui/GFX4Single.h"
#include "ui/UI4Movie.h"
#include "ui/UserInterface.h"

#include "tests/support/ScratchFolder.h"
#include "tests/support/SettingsScope.h"
#include "tests/support/FileText.h"
#include "tests/support/InstalledClock.h"
#include "tests/support/LittleEndianText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace uitest
{
inline std::string fixturePath(const std::string& name)
{
    return std::string(GAME_TEST_DATA) + "/" + name;
}

inline std::string readText(const std::filesystem::path& path)
{
    return test_support::readFile(path);
}

inline void writeText(const std::filesystem::path& path, const std::string& text)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder that is the working directory (the data folder) while the
// object lives, named after the test and the moment.
class CScratchDataFolder : public CScratchFolder
{
public:
    CScratchDataFolder() : CScratchFolder(uniqueFolder()) {}

private:
    static std::filesystem::path uniqueFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::temp_directory_path() /
               ("ui_" + std::string(info ? info->name() : "test") + "_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
};

// The transcript on and empty while the object lives.
class CTranscriptOn
{
public:
    CTranscriptOn()
    {
        uikit::transcript().clear();
        uikit::transcript().enable(true);
    }
    ~CTranscriptOn()
    {
        uikit::transcript().enable(false);
        uikit::transcript().clear();
    }
    std::vector<std::string> lines() const { return uikit::transcript().lines(); }
};

// A settings store for the records the hosts read.
using CSettingsStore = CSettingsScope;

// The process clock replaced by a manual one while the object lives.
class CManualTime
{
public:
    explicit CManualTime(uint64_t start = 1000) : m_clock(start) {}
    win::CManualClock& clock() { return m_clock; }

private:
    test_support::TInstalledClock<win::CManualClock> m_clock;
};

// A host whose calls are whatever the test registers.
class CTestHost : public CUserInterface
{
public:
    using Handler = std::function<void(CTestHost&, SUVarValues&)>;

    std::vector<std::pair<std::string, Handler>> calls;
    int registerCount = 0;

    IUIFlash* createMovie(const std::string& path) override
    {
        auto movie = std::make_unique<CUI4Movie>(this, CGFX4Single::getInstance());
        return movie->load(path) ? movie.release() : nullptr;
    }
    void registerCalls() override
    {
        ++registerCount;
        for (auto& [name, handler] : calls)
            registerCall(name, new CLambdaDelegate(this, handler));
    }
    CUI4Movie* movie() { return static_cast<CUI4Movie*>(getMovie()); }

private:
    class CLambdaDelegate : public CUIBaseDelegate
    {
    public:
        CLambdaDelegate(CTestHost* host, Handler handler) : m_pHost(host), m_handler(std::move(handler)) {}
        void invoke(SUVarValues& arguments) override { m_handler(*m_pHost, arguments); }

    private:
        CTestHost* m_pHost;
        Handler m_handler;
    };
};

// The transcript's lines since the last take, without their tags; the
// transcript is left empty.
inline std::vector<std::string> takeTranscript()
{
    std::vector<std::string> lines;
    for (const std::string& line : uikit::transcript().lines())
        lines.push_back(line.substr(line.find("] ") + 2));
    uikit::transcript().clear();
    return lines;
}

// What the track and content calls read of a simulation track: its 4-byte
// header length, then the 164-byte header. A clock is hour << 16 |
// minute << 8 | second; the mission's date and clock are those it is set
// on, the record's those of the recording.
struct STrackHeader
{
    struct SDate
    {
        uint8_t day = 0;
        uint8_t month = 0;
        uint16_t year = 0;
    };

    uint32_t headerLength = 164;
    uint32_t version = 0;
    uint32_t frames = 0;
    std::string mission;
    uint32_t missionClock = 0;
    uint32_t recordClock = 0;
    SDate missionDate;
    SDate recordDate;
};

inline std::string trackFileBytes(const STrackHeader& header)
{
    using test_support::putU16;
    using test_support::putU32;
    std::string bytes(4 + 164, '\0');
    putU32(bytes, 0, header.headerLength);
    putU32(bytes, 4 + 0, header.version);
    putU32(bytes, 4 + 4, header.frames);
    bytes.replace(4 + 17, header.mission.size(), header.mission);
    putU32(bytes, 4 + 148, header.missionClock);
    putU32(bytes, 4 + 152, header.recordClock);
    bytes[4 + 156] = static_cast<char>(header.missionDate.day);
    bytes[4 + 157] = static_cast<char>(header.missionDate.month);
    bytes[4 + 158] = static_cast<char>(header.recordDate.day);
    bytes[4 + 159] = static_cast<char>(header.recordDate.month);
    putU16(bytes, 4 + 160, header.missionDate.year);
    putU16(bytes, 4 + 162, header.recordDate.year);
    return bytes;
}

// A movie file written into the scratch folder from script lines.
inline std::string writeMovie(const std::string& name, const std::string& body)
{
    writeText(name, "uiscript 1\n" + body);
    return name;
}
} // namespace uitest
