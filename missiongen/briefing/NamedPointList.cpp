/*
 * Reads the place names of one language into memory and answers nearest-point queries on them. The
 * constructor has load() fetch the whole file as bytes without its byte-order mark, then cuts
 * these into lines and points. After that the list does not change, and findNearest() scans it in
 * file order, letting admits() decide by kind which points count.
 */
#include "missiongen/briefing/NamedPointList.h"

#include "platform/common/Packages.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace MissionGeneratorSpace
{
namespace
{
constexpr size_t kBytesPerPoint = 45;
constexpr float kFarthest = 1e20f;

// Kinds 21 to 49 pass in all modes; 20 and below pass only in mode 1, 50 and above only in mode 0.
bool admits(int32_t mode, int32_t kind)
{
    if (mode == 1)
        return kind < 50;
    if (mode == 0)
        return kind > 20;
    return kind > 20 && kind < 50;
}
} // namespace

NamedPointList::NamedPointList(const std::string& path)
{
    std::string bytes;
    if (!load(path, bytes))
    {
        std::printf("[briefing]:error: failed to read '%s'\n", path.c_str());
        return;
    }
    // Only an estimate to save reallocations: 4500 bytes reserve room for 100 points.
    m_points.reserve(bytes.size() / kBytesPerPoint);
    size_t offset = 0;
    while (offset < bytes.size())
    {
        const size_t end = bytes.find_first_of("\r\n", offset);
        if (end == std::string::npos)
            break; // a last line without a line break is not read
        const std::string line = bytes.substr(offset, end - offset);
        if (line.empty())
            break;
        const size_t semicolon = line.rfind(';');
        if (semicolon == std::string::npos)
            break;
        NamedPoint point;
        // A number that does not parse ends the scan, so it and those after it keep the zeros of
        // NamedPoint.
        std::sscanf(line.c_str(), "%d;%f;%f;", &point.kind, &point.x, &point.z);
        point.name = line.substr(semicolon + 1);
        m_points.push_back(std::move(point));
        // Past the line break as found: CR LF, LF or CR.
        offset = end + 1;
        // Without this step the LF of a CR LF would look like an empty line and end the list after
        // its first point.
        if (bytes[end] == '\r' && offset < bytes.size() && bytes[offset] == '\n')
            ++offset;
    }
}

bool NamedPointList::load(const std::string& path, std::string& bytes)
{
    std::unique_ptr<CPackageFile> file(CPackageManager::inst()->open(path));
    if (!file)
    {
        std::printf("[briefing]:error: failed to open file '%s'\n", path.c_str());
        return false;
    }
    int32_t size = file->size();
    uint8_t mark[3];
    // A file shorter than three bytes fails here, even if it has no mark.
    if (file->read(mark, 3) < 3)
    {
        std::printf("[briefing]:error: failed to read header bytes\n");
        return false;
    }
    if (mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        size -= 3;
    else
        file->seek(0);
    if (size < 0)
    {
        std::printf("[briefing]:error: failed to allocate %ld bytes\n", static_cast<long>(size));
        return false;
    }
    bytes.assign(static_cast<size_t>(size), '\0');
    if (file->read(bytes.data(), size) != size)
    {
        std::printf("[briefing]:error: failed to read data\n");
        return false;
    }
    return true;
}

const NamedPoint* NamedPointList::findNearest(float x, float z, int32_t mode) const
{
    const NamedPoint* nearest = nullptr;
    float best = kFarthest;
    for (const NamedPoint& point : m_points)
    {
        if (!admits(mode, point.kind))
            continue;
        const float dx = point.x - x;
        const float dz = point.z - z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        // The strict comparison keeps the first of equally near points.
        if (distance < best)
        {
            best = distance;
            nearest = &point;
        }
    }
    return nearest;
}
} // namespace MissionGeneratorSpace
