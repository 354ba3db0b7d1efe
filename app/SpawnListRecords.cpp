#include "app/SpawnListRecords.h"

#include <cstring>
#include <vector>

using SimulationSystem::CPayloadReader;

std::string readTextField(CPayloadReader& in, size_t size)
{
    if (!in.ok() || in.remaining() < size)
    {
        in.skip(size); // fails the reader
        return {};
    }
    const char* start = reinterpret_cast<const char*>(in.rest());
    std::string text(start, strnlen(start, size));
    in.skip(size);
    return text;
}

namespace
{
// A point of an influence area's boundary: x and z, two floats.
constexpr size_t BOUNDARY_POINT_SIZE = 8;

bool readPlane(CPayloadReader& in, SAirfieldPlaneInfo& plane)
{
    plane.number = in.i32();
    plane.cfg = readTextField(in, 128);
    plane.payloadId = in.i16();
    plane.weaponMods = in.i32();
    plane.fuel = in.f32();
    plane.skin = readTextField(in, 128);
    plane.missionName = readTextField(in, 32);
    plane.availableMods = readTextField(in, 18);
    plane.availableSkins = readTextField(in, 40);
    plane.availablePayloads = readTextField(in, 40);
    plane.tacticalCode = readTextField(in, 16);
    plane.tacticalColours = readTextField(in, 16);
    return in.ok();
}

// A list of records of one size after a 32-bit count; the count comes from
// outside: the payload bounds it, never the count.
template <class T, class Read> bool readCountedList(CPayloadReader& in, size_t size, std::vector<T>& out, Read read)
{
    const int32_t count = in.i32();
    if (!in.ok() || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        if (in.remaining() < size)
        {
            in.skip(size); // fails the reader
            return false;
        }
        read(out.emplace_back());
    }
    return in.ok();
}
} // namespace

bool readAirfieldInfo(CPayloadReader& in, SAirfieldInfo& out)
{
    out = SAirfieldInfo();
    out.coalition = in.i32();
    out.country = static_cast<int16_t>(in.u32() & 0xFFFF);
    out.id = in.i32();
    out.planeSet = in.i32();
    out.state = in.i32();
    out.name = readTextField(in, 128);
    for (double& coordinate : out.position)
        coordinate = in.f64();
    out.hydrodrome = in.u8();
    out.balanceLock = in.u8();
    out.spawnKind = in.i32();
    return readCountedList(in, SAirfieldPlaneInfo::PACKED_SIZE, out.planes,
                           [&in](SAirfieldPlaneInfo& plane) { readPlane(in, plane); });
}

bool readInfluenceAreaInfo(CPayloadReader& in, SInfluenceAreaInfo& out)
{
    out = SInfluenceAreaInfo();
    out.id = in.i32();
    out.enabled = in.u8();
    out.country = in.i32();
    out.coalition = in.i16();
    for (uint8_t& planes : out.planeCounts)
        planes = in.u8();
    return readCountedList(in, BOUNDARY_POINT_SIZE, out.boundary, [&in](SInfluenceAreaInfo::SPoint& point) {
        point.x = in.f32();
        point.z = in.f32();
    });
}

bool readFlagInfo(CPayloadReader& in, SFlagInfo& out)
{
    out = SFlagInfo();
    out.id = in.i32();
    out.enabled = in.u8();
    out.radius = in.f32();
    out.height = in.f32();
    out.country = in.i32();
    out.coalition = in.i32();
    out.captureRate = in.f32();
    out.leadingCoalition = in.i32();
    for (float& coordinate : out.position)
        coordinate = in.f32();
    return in.ok();
}
