/*
 * Derives the list path and folder from a mission path, decides which names are acceptable, and
 * reads the list into name and CRC pairs. isInMissionFolder builds on isSafeDataPath; these two
 * work on the text alone, while hasLinkOnPath looks at the disk.
 */
#include "simulation/MissionFiles.h"

#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace SimulationSystem
{
namespace
{
constexpr size_t kMaxName = 1024;

// Equal apart from case, and of the same length: both must end together, so "scb2" does not match
// "scb". The casts matter because tolower is undefined for negative char values.
bool sameFolderName(const std::string& component, const char* folder)
{
    size_t i = 0;
    for (; folder[i] && i < component.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(component[i])) != std::tolower(static_cast<unsigned char>(folder[i])))
            return false;
    return i == component.size() && folder[i] == 0;
}
} // namespace

std::string missionBasePath(const std::string& missionPath)
{
    const size_t dot = missionPath.rfind('.');
    return dot == std::string::npos ? missionPath : missionPath.substr(0, dot);
}

std::string missionListPath(const std::string& missionPath)
{
    return missionBasePath(missionPath) + ".list";
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isSafeDataPath(const std::string& name)
{
    if (name.empty() || name.size() > kMaxName || name.front() == '/')
        return false;
    // The explicit length 3 brings the NUL into the searched set; without it the literal would end
    // before it.
    if (name.find_first_of(std::string("\\:\0", 3)) != std::string::npos)
        return false;
    size_t start = 0;
    for (;;)
    {
        const size_t end = name.find('/', start);
        const std::string component = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty component covers both "a//b" and a trailing '/', as in "a/".
        if (component.empty() || component == "." || component == ".." || sameFolderName(component, "luascripts") ||
            sameFolderName(component, "scb"))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

bool isInMissionFolder(const std::string& name, const std::string& folder)
{
    if (!isSafeDataPath(name))
        return false;
    if (folder.empty())
        return name.find('/') == std::string::npos;
    // The '/' must follow directly: folder "missions/a" holds "missions/a/x.mis" but not
    // "missions/ab/x.mis". The comparison is case-sensitive.
    return name.size() > folder.size() + 1 && name.compare(0, folder.size(), folder) == 0 && name[folder.size()] == '/';
}

bool hasLinkOnPath(const std::string& name)
{
    std::error_code error;
    std::filesystem::path walked;
    // Tests each prefix in turn, for "a/b/c" first "a", then "a/b", then the whole. symlink_status
    // examines the link itself, where status would follow it to its target.
    for (const auto& part : std::filesystem::path(name))
    {
        walked /= part;
        const std::filesystem::file_status status = std::filesystem::symlink_status(walked, error);
        if (error)
            return false; // nothing further exists
        if (std::filesystem::is_symlink(status))
            return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> readMissionList(const char* text, size_t length)
{
    std::vector<std::pair<std::string, std::string>> entries;
    CFGREADER reader;
    reader.ParseText(text, length, "mission list");
    for (int i = 0; i < reader.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader.GetVar(i);
        // Exactly two values name a file.
        if (!var || var->AllVals != 2 || reader.GetVarID(i, "filename:2") != 0)
            continue;
        entries.emplace_back(var->apVal[0]->Text, var->apVal[1]->Text);
    }
    return entries;
}

std::vector<std::pair<std::string, std::string>> readMissionListFile(const std::string& path)
{
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    if (!file)
        return {};
    // A negative size is taken as 0, and an empty file is not read at all.
    std::string text(static_cast<size_t>(std::max(file->size(), 0)), '\0');
    const int32_t got = text.empty() ? 0 : file->read(text.data(), static_cast<int32_t>(text.size()));
    // Cuts the text to what was really read, so a short read leaves no zero padding for the
    // parser; a failed read leaves no text.
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return readMissionList(text.data(), text.size());
}

std::string crcText(uint32_t crc)
{
    // Eight digits and the terminator; 0x1a2b becomes "00001a2b".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}
} // namespace SimulationSystem
