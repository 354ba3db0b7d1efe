/*
 * Packs the object list as a count and a run-length coded image of the records, and unpacks it
 * after checking both counts against their limits. The records are coded as they lie in memory, so
 * the layout of SMapObject is itself the wire format.
 */
#include "simulation/MapObjectWire.h"

#include "simulation/GameMissionWire.h"

#include <cstring>

namespace SimulationSystem
{
std::vector<uint8_t> encodeMapObjects(const std::vector<SMapObject>& objects)
{
    const auto count = static_cast<int32_t>(objects.size());
    std::vector<uint8_t> out(sizeof(count));
    std::memcpy(out.data(), &count, sizeof(count));
    // An empty list is just these 4 bytes, without a length; decodeMapObjects returns early for it
    // in the same way.
    if (count == 0)
        return out;
    const std::vector<uint8_t> coded =
        encodeRunLength(reinterpret_cast<const uint8_t*>(objects.data()), objects.size() * sizeof(SMapObject));
    const auto length = static_cast<int32_t>(coded.size());
    const size_t at = out.size();
    out.resize(at + sizeof(length) + coded.size());
    std::memcpy(out.data() + at, &length, sizeof(length));
    std::memcpy(out.data() + at + sizeof(length), coded.data(), coded.size());
    return out;
}

bool decodeMapObjects(const uint8_t* bytes, size_t size, std::vector<SMapObject>& out)
{
    int32_t count = 0;
    if (!bytes || size < sizeof(count))
        return false;
    std::memcpy(&count, bytes, sizeof(count));
    // Checked before anything is allocated, which limits the records to 100000 × 80 = 8000000
    // bytes.
    if (count < 0 || count > kMaxMapObjects)
        return false;
    if (count == 0)
    {
        out.clear();
        return true;
    }
    int32_t length = 0;
    if (size - sizeof(count) < sizeof(length))
        return false;
    std::memcpy(&length, bytes + sizeof(count), sizeof(length));
    const size_t at = sizeof(count) + sizeof(length);
    // The sign is tested before the cast, and size is at least 8 by now, so size - at cannot wrap.
    if (length <= 0 || static_cast<size_t>(length) > size - at)
        return false;
    // Decoding into a local list leaves out as it was when the stream is refused.
    std::vector<SMapObject> objects(static_cast<size_t>(count));
    if (!decodeRunLength(bytes + at, static_cast<size_t>(length), reinterpret_cast<uint8_t*>(objects.data()),
                         static_cast<uint32_t>(objects.size() * sizeof(SMapObject))))
        return false;
    out = std::move(objects);
    return true;
}
} // namespace SimulationSystem
