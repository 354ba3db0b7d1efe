/*
 * Formats log lines, writes them to standard output and copies them to a file while one is open.
 * mgen_OpenLog picks the file from the settings, mgen_Log tests the shared file pointer on every
 * call, and mgen_CloseLog clears it, so lines logged before opening or after closing still reach
 * standard output.
 */
#include "missiongen/base/GeneratorLog.h"

#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"
#include "platform/win/DateTimeText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr const char* kSettingsFile = "startup.cfg";
constexpr const char* kSettingsBlock = "system";
constexpr const char* kModeKey = "mgenlog";
constexpr const char* kFixedName = "_mgen.log";

enum ELogMode : int32_t
{
    LOG_MODE_NONE = 0,
    LOG_MODE_FIXED = 1,
    LOG_MODE_PER_RUN = 2,
};

FILE* g_pFile = nullptr;
// Wraps from 65535 to 0.
uint16_t g_uRunCounter = 0;

const char* kindName(int32_t kind)
{
    switch (kind)
    {
    case MGEN_LOG_OLD_CAREER:
        return "oldcareer.log";
    case MGEN_LOG_QUICK:
        return "quickmis.log";
    case MGEN_LOG_TARGET_POINT:
        return "career_obj.log";
    case MGEN_LOG_ROUTE_POINTS:
        return "career_wpt.log";
    case MGEN_LOG_CAREER_FINAL:
        return "career-fin.log";
    // An unknown kind is no error: its per-run name just ends in the underscore.
    default:
        return "";
    }
}

// The last "system" block of the settings decides; no such block means 1.
int32_t readLogMode()
{
    CFGREADER settings(kSettingsFile, true, false);
    int32_t mode = LOG_MODE_FIXED;
    for (int i = 0; i < settings.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = settings.GetBlock(i);
        if (block && std::strcmp(block->GetName(), kSettingsBlock) == 0)
            mode = block->GetVarInt(kModeKey, LOG_MODE_FIXED);
    }
    return mode;
}

void closeFile()
{
    if (g_pFile)
    {
        std::fclose(g_pFile);
        // Cleared so that a second close does nothing and mgen_Log stops using the closed file.
        g_pFile = nullptr;
    }
}
} // namespace

namespace MissionGeneratorSpace
{
bool logCoreError(const char* words)
{
    mgen_Log("[core]:error: %s\n", words);
    return false;
}

std::unique_ptr<CPackageFile> openOrLog(const std::string& path, const char* missing)
{
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    // The words go through %s, so a percent sign in them is printed and not read as a format.
    if (!file)
        mgen_Log("%s", missing);
    return file;
}

std::string perRunLogName(int32_t kind, uint16_t counter)
{
    char date[16] = {};
    char time[16] = {};
    _strdate_s(date, sizeof date); // "MM/DD/YY"
    _strtime_s(time, sizeof time); // "HH:MM:SS"
    char name[96];
    // The offsets put the year first, so names sort by time. 03/09/25 at 14:05:30 with counter 7
    // and the quick kind gives "_mgen_25-03-09_14-05-30_  7_quickmis.log".
    std::snprintf(name, sizeof name, "_mgen_%.2s-%.2s-%.2s_%.2s-%.2s-%.2s_%3u_%s", date + 6, date, date + 3, time,
                  time + 3, time + 6, unsigned{counter}, kindName(kind));
    return name;
}

uint16_t logRunCounter()
{
    return g_uRunCounter;
}
} // namespace MissionGeneratorSpace

void mgen_OpenLog(int32_t kind)
{
    // A log left open by an earlier run is closed, never leaked.
    closeFile();
    int32_t mode = readLogMode();
    if (mode == LOG_MODE_NONE)
        return;
    std::string name =
        mode == LOG_MODE_PER_RUN ? MissionGeneratorSpace::perRunLogName(kind, g_uRunCounter) : kFixedName;
    // Counted before the file is opened, so a failed opening uses up a number too. The name is
    // already built, so the first one carries 0.
    ++g_uRunCounter;
    // Mode "w+b" empties an existing file: _mgen.log holds the latest run only.
    g_pFile = std::fopen(name.c_str(), "w+b");
    if (!g_pFile)
        mgen_Log("[core]:error: failed to open file %s.\n", name.c_str());
}

void mgen_Log(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and args stays fresh for the real
    // formatting.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        va_end(args);
        return;
    }
    // One char more for the NUL that vsnprintf adds; the writes below leave it out.
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);

    std::fwrite(text.data(), 1, static_cast<size_t>(length), stdout);
    if (g_pFile)
    {
        std::fwrite(text.data(), 1, static_cast<size_t>(length), g_pFile);
        std::fflush(g_pFile);
    }
}

void mgen_CloseLog()
{
    closeFile();
}
