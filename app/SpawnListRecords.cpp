#include "app/SpawnListRecords.h"

#include "world/AirfieldInfo.h"

#include <cstring>

using SimulationSystem::CPayloadReader;

namespace
{
template <size_t N> std::string text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

void fillAirfield(const SimulationSystem::SAirfieldInfo& packed, SAirfieldInfo& out)
{
    out.coalition = packed.coalition;
    out.country = packed.country;
    out.id = packed.id;
    out.planeSet = packed.activeSet;
    out.state = packed.state;
    out.name = text(packed.name);
    out.position[0] = packed.x;
    out.position[1] = packed.y;
    out.position[2] = packed.z;
    out.hydrodrome = packed.hydrodrome;
    out.balanceLock = packed.balanceLock;
    out.spawnKind = packed.spawnKind;
    for (const SimulationSystem::SAirfieldPlaneInfo& from : packed.planes)
    {
        SAirfieldPlaneInfo& plane = out.planes.emplace_back();
        plane.number = from.number;
        plane.cfg = text(from.cfg);
        plane.payloadId = from.payloadId;
        plane.weaponMods = from.WMMask;
        plane.fuel = from.fuel;
        plane.skin = text(from.skin);
        plane.missionName = text(from.missionName);
        plane.availableMods = text(from.AvM);
        plane.availableSkins = text(from.AvS);
        plane.availablePayloads = text(from.AvP);
        plane.tacticalCode = text(from.tcode);
        plane.tacticalColours = text(from.tcodecolors);
    }
}

void fillInfluenceArea(const SimulationSystem::SInfluenceAreaInfo& packed, SInfluenceAreaInfo& out)
{
    out.id = packed.id;
    out.enabled = packed.enabled;
    out.country = packed.country;
    out.coalition = packed.coalition;
    std::memcpy(out.planeCounts, packed.planes, sizeof(out.planeCounts));
    // The points travel as floats: back to floats they are exact.
    for (const auto& point : packed.boundary)
        out.boundary.push_back({static_cast<float>(point[0]), 0.0f, static_cast<float>(point[2])});
}

void fillFlag(const SimulationSystem::SFlagInfo& packed, SFlagInfo& out)
{
    out.id = packed.id;
    out.enabled = packed.enabled;
    out.radius = packed.radius;
    out.height = packed.height;
    out.country = packed.country;
    out.coalition = packed.coalition;
    out.captureRate = packed.captureRate;
    out.leadingCoalition = packed.leadingCoalition;
    out.position[0] = packed.x;
    out.position[1] = packed.y;
    out.position[2] = packed.z;
}

// One packed record taken from the reader by the unpacker of the side that
// packs it, so that both read one field list, and handed to fill; a record
// that does not fit what is left fails the reader and leaves out empty.
template <class Packed, class Out>
bool readPacked(CPayloadReader& in, Out& out, const uint8_t* (*unpack)(const uint8_t*, size_t, Packed&),
                void (*fill)(const Packed&, Out&))
{
    out = Out();
    Packed packed;
    const uint8_t* start = in.rest();
    const uint8_t* end = in.ok() ? unpack(start, in.remaining(), packed) : nullptr;
    if (!end)
    {
        in.skip(in.remaining() + 1); // fails the reader
        return false;
    }
    in.skip(static_cast<size_t>(end - start));
    fill(packed, out);
    return true;
}
} // namespace

bool readAirfieldInfo(CPayloadReader& in, SAirfieldInfo& out)
{
    return readPacked(in, out, SimulationSystem::unpackAirfieldInfo, fillAirfield);
}

bool readInfluenceAreaInfo(CPayloadReader& in, SInfluenceAreaInfo& out)
{
    return readPacked(in, out, SimulationSystem::unpackInfluenceAreaInfo, fillInfluenceArea);
}

bool readFlagInfo(CPayloadReader& in, SFlagInfo& out)
{
    return readPacked(in, out, SimulationSystem::unpackFlagInfo, fillFlag);
}
