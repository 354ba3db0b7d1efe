// Packing and unpacking of the airfield, influence-area and flag records.
#include "world/AirfieldInfo.h"

#include "platform/net/LittleEndian.h"
#include "platform/net/RecordFields.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// A record of a header and a number of equal items behind it, the number a
// 32-bit word in the header.
struct SItemList
{
    size_t headerSize;
    size_t itemSize;
    size_t countOffset;

    size_t sizeFor(size_t n) const { return headerSize + itemSize * n; }
    // A zeroed buffer of the header and n items, their number written.
    std::unique_ptr<uint8_t[]> allocate(size_t n, size_t& size) const
    {
        size = sizeFor(n);
        auto buffer = std::make_unique<uint8_t[]>(size);
        LittleEndian::write<int32_t>(buffer.get() + countOffset, static_cast<int32_t>(n));
        return buffer;
    }
    // The number of items; false when the header is not all there or the
    // number is negative or more than the bytes hold.
    bool readCount(const uint8_t* bytes, size_t available, size_t& n) const
    {
        if (!bytes || available < headerSize)
            return false;
        const int32_t count = LittleEndian::read<int32_t>(bytes + countOffset);
        if (count < 0 || static_cast<size_t>(count) > (available - headerSize) / itemSize)
            return false;
        n = static_cast<size_t>(count);
        return true;
    }
};

constexpr SItemList kAirfieldList{kAirfieldInfoHeaderSize, kAirfieldPlaneInfoSize, 178};
constexpr SItemList kInfluenceAreaList{kInfluenceAreaInfoHeaderSize, kInfluenceAreaPointSize, 16};

// The packing and the unpacking of a record walk its one list of fields.
using RecordFields::SPacker;
using RecordFields::SUnpacker;

template <class Info, class Field> void airfieldFields(Info& info, const Field& field)
{
    field(0, info.coalition);
    field(4, info.country);
    field(8, info.id);
    field(12, info.activeSet);
    field(16, info.state);
    field(20, info.name);
    field(148, info.x);
    field(156, info.y);
    field(164, info.z);
    field(172, info.hydrodrome);
    field(173, info.balanceLock);
    field(174, info.spawnKind);
}

template <class Plane, class Field> void airfieldPlaneFields(Plane& plane, const Field& field)
{
    field(0, plane.number);
    field(4, plane.cfg);
    field(132, plane.payloadId);
    field(134, plane.WMMask);
    field(138, plane.fuel);
    field(142, plane.skin);
    field(270, plane.missionName);
    field(302, plane.AvM);
    field(320, plane.AvS);
    field(360, plane.AvP);
    field(400, plane.tcode);
    field(416, plane.tcodecolors);
}

template <class Info, class Field> void influenceAreaFields(Info& info, const Field& field)
{
    field(0, info.id);
    field(4, info.enabled);
    field(5, info.country);
    field(9, info.coalition);
    field(11, info.planes);
}

template <class Info, class Field> void flagFields(Info& info, const Field& field)
{
    field(0, info.id);
    field(4, info.enabled);
    field(5, info.radius);
    field(9, info.height);
    field(13, info.country);
    field(17, info.coalition);
    field(21, info.captureRate);
    field(25, info.leadingCoalition);
    field(29, info.x);
    field(33, info.y);
    field(37, info.z);
}
} // namespace

void copyField(char* field, size_t size, const char* text)
{
    if (!field || size == 0)
        return;
    const size_t length = text ? strnlen(text, size - 1) : 0;
    std::memcpy(field, text ? text : "", length);
    std::memset(field + length, 0, size - length);
}

std::unique_ptr<uint8_t[]> packAirfieldInfo(size_t& size, const SAirfieldInfo& info)
{
    const size_t n = info.planes.size();
    auto buffer = kAirfieldList.allocate(n, size);
    uint8_t* b = buffer.get();
    airfieldFields(info, SPacker{b});
    for (size_t i = 0; i < n; ++i)
        airfieldPlaneFields(info.planes[i], SPacker{b + kAirfieldList.sizeFor(i)});
    return buffer;
}

const uint8_t* unpackAirfieldInfo(const uint8_t* bytes, size_t available, SAirfieldInfo& info)
{
    size_t count = 0;
    if (!kAirfieldList.readCount(bytes, available, count))
        return nullptr;
    SAirfieldInfo out;
    airfieldFields(out, SUnpacker{bytes});
    out.planes.resize(count);
    for (size_t i = 0; i < count; ++i)
        airfieldPlaneFields(out.planes[i], SUnpacker{bytes + kAirfieldList.sizeFor(i)});
    info = std::move(out);
    return bytes + kAirfieldList.sizeFor(count);
}

std::unique_ptr<uint8_t[]> packInfluenceAreaInfo(size_t& size, const SInfluenceAreaInfo& info)
{
    const size_t n = info.boundary.size();
    auto buffer = kInfluenceAreaList.allocate(n, size);
    uint8_t* b = buffer.get();
    influenceAreaFields(info, SPacker{b});
    for (size_t i = 0; i < n; ++i)
    {
        LittleEndian::write<float>(b + kInfluenceAreaList.sizeFor(i), static_cast<float>(info.boundary[i][0]));
        LittleEndian::write<float>(b + kInfluenceAreaList.sizeFor(i) + 4, static_cast<float>(info.boundary[i][2]));
    }
    return buffer;
}

const uint8_t* unpackInfluenceAreaInfo(const uint8_t* bytes, size_t available, SInfluenceAreaInfo& info)
{
    size_t count = 0;
    if (!kInfluenceAreaList.readCount(bytes, available, count))
        return nullptr;
    SInfluenceAreaInfo out;
    influenceAreaFields(out, SUnpacker{bytes});
    out.boundary.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* point = bytes + kInfluenceAreaList.sizeFor(i);
        out.boundary[i] = {LittleEndian::read<float>(point), 0.0, LittleEndian::read<float>(point + 4)};
    }
    info = std::move(out);
    return bytes + kInfluenceAreaList.sizeFor(count);
}

std::unique_ptr<uint8_t[]> packFlagInfo(size_t& size, const SFlagInfo& info)
{
    size = kFlagInfoSize;
    auto buffer = std::make_unique<uint8_t[]>(size);
    uint8_t* b = buffer.get();
    flagFields(info, SPacker{b});
    return buffer;
}

const uint8_t* unpackFlagInfo(const uint8_t* bytes, size_t available, SFlagInfo& info)
{
    if (!bytes || available < kFlagInfoSize)
        return nullptr;
    flagFields(info, SUnpacker{bytes});
    return bytes + kFlagInfoSize;
}
} // namespace SimulationSystem
