/*
 * Reads the skin table into a list and answers questions about skin files from it. load() cuts the
 * file's text into lines, and parseLine() turns a line with six quoted fields into one entry
 * appended to m_entries. The look-ups walk that list in file order and compare lower-cased copies,
 * so letter case in a path does not matter. checkFile() and isUnlocked() first ask the packages
 * whether the file is there and consult the list only if it is.
 */
#include "ui/SkinTable.h"

#include "platform/common/CRC.h"
#include "platform/common/Packages.h"
#include "platform/core/LowerCase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// Look-ups work on copies cut to this many characters.
constexpr size_t WORK_LENGTH = 1023;
constexpr int CHUNK = 1023;

std::string fitted(const std::string& text, size_t size)
{
    return text.size() < size ? text : text.substr(0, size - 1);
}

std::string lowered(const char* text)
{
    return core::lowerCase(std::string(text).substr(0, WORK_LENGTH));
}

std::string loweredSlashes(const char* text)
{
    return core::lowerSlashes(text, WORK_LENGTH);
}

bool packagesHold(const char* path)
{
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    return file != nullptr;
}
} // namespace

std::string CSkinTable::fileName(const std::string& language)
{
    return "graphics/Skins/skins.tab." + language;
}

void CSkinTable::load(const std::string& path)
{
    // Cleared before the open, so a failed load leaves no entries of an earlier file behind.
    m_entries.clear();
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    if (!file)
        return;
    // The first three bytes are a byte-order mark, whatever they hold.
    char mark[3];
    if (file->read(mark, 3) < 3)
        return;
    std::string text;
    // One byte more than is read, so the zero fill below terminates even a full chunk of 1023
    // bytes.
    char chunk[CHUNK + 1];
    for (;;)
    {
        std::fill(std::begin(chunk), std::end(chunk), '\0');
        const int32_t got = file->read(chunk, CHUNK);
        if (got <= 0)
            break;
        // A zero byte ends the chunk's text.
        text.append(chunk);
    }
    // Ends a last line that has no newline, since the loop below parses only text that a newline
    // follows.
    text.push_back('\n');

    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin))
    {
        if (end > begin)
            parseLine(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

void CSkinTable::parseLine(const std::string& line)
{
    if (line.empty() || line.compare(0, 2, "//") == 0)
        return;
    std::string fields[6];
    size_t position = line.find('"');
    if (position == std::string::npos)
        return;
    for (int field = 0; field < 6; ++field)
    {
        if (field > 0)
        {
            // Text between a closing quote and the next opening one is
            // ignored; a field whose opening quote is missing ends the line.
            position = position < line.size() ? line.find('"', position) : std::string::npos;
            if (position == std::string::npos)
                return;
        }
        const size_t start = position + 1;
        const size_t close = line.find('"', start);
        fields[field] = line.substr(start, close == std::string::npos ? std::string::npos : close - start);
        // Without a closing quote the field takes the rest of the line and the next field finds no
        // opening quote, which drops the line. Only the sixth field may lack its closing quote.
        position = close == std::string::npos ? line.size() : close + 1;
    }

    SSkinEntry entry;
    std::string path = fields[0];
    std::replace(path.begin(), path.end(), '\\', '/');
    entry.path = fitted(path, SSkinEntry::PATH_SIZE);
    const size_t slash = entry.path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = entry.path.rfind('.');
    // A dot counts only inside the file name: "a.b/red" has its dot at 1 but its name starts at 4,
    // so the name is the whole "red".
    const size_t nameEnd = dot != std::string::npos && dot >= nameStart ? dot : entry.path.size();
    entry.name = fitted(entry.path.substr(nameStart, nameEnd - nameStart), SSkinEntry::NAME_SIZE);
    entry.crc = fitted(fields[1], SSkinEntry::CRC_SIZE);
    entry.unlockBit = static_cast<uint8_t>(std::atoi(fields[2].c_str()));
    entry.plane = fitted(fields[3], SSkinEntry::PLANE_SIZE);
    entry.displayName = fitted(fields[4], SSkinEntry::DISPLAY_NAME_SIZE);
    entry.description = fitted(fields[5], SSkinEntry::DESCRIPTION_SIZE);
    m_entries.push_back(std::move(entry));
}

// The pointer refers into m_entries, so a later load() or parseLine() can invalidate it.
const SSkinEntry* CSkinTable::findByPath(const char* path) const
{
    if (!path)
        return nullptr;
    const std::string wanted = loweredSlashes(path);
    for (const SSkinEntry& entry : m_entries)
        if (loweredSlashes(entry.path.c_str()) == wanted)
            return &entry;
    return nullptr;
}

const char* CSkinTable::getDisplayName(const char* path) const
{
    const SSkinEntry* entry = findByPath(path);
    if (!entry)
        return nullptr;
    if (!entry->displayName.empty())
        return entry->displayName.c_str();
    if (!entry->name.empty())
        return entry->name.c_str();
    return nullptr;
}

bool CSkinTable::checkFile(const char* path) const
{
    if (!path)
        return false;
    if (!packagesHold(path))
        return true;
    const std::string wanted = lowered(path);
    for (const SSkinEntry& entry : m_entries)
    {
        if (lowered(entry.path.c_str()) != wanted)
            continue;
        if (entry.crc.empty())
            return true;
        char crc[16];
        // Padded to eight digits: 0x1a2b becomes "00001a2b", so the table must hold the leading
        // zeros too.
        std::snprintf(crc, sizeof(crc), "%08x", CCRC::CalcFileCRC(path));
        // A mismatch moves on to the next entry, so a path listed twice passes if either checksum
        // fits.
        if (lowered(crc) == lowered(entry.crc.c_str()))
            return true;
    }
    return false;
}

bool CSkinTable::isUnlocked(uint32_t mask, const char* plane, const char* path) const
{
    if (!path)
        return false;
    if (!packagesHold(path))
        return true;
    const std::string wantedPlane = loweredSlashes(plane ? plane : "");
    const std::string wantedPath = lowered(path);
    // The first entry with both plane and path decides. With mask 5 (binary 101), unlockBit 2
    // gives true and 1 gives false; the % 32 keeps the shift within the mask's width.
    for (const SSkinEntry& entry : m_entries)
        if (lowered(entry.plane.c_str()) == wantedPlane && lowered(entry.path.c_str()) == wantedPath)
            return ((mask >> (entry.unlockBit % 32)) & 1u) != 0;
    return false;
}
