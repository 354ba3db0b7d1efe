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
// The packing and the unpacking of a record walk its one list of fields.
using RecordFields::as;
using RecordFields::SPacker;
using RecordFields::SUnpacker;

// A record of a header and a number of equal items behind it, the number a
// 32-bit word in the header; the header and each item walk their own list
// of fields.
struct SItemList
{
    size_t headerSize;
    size_t itemSize;
    size_t countOffset;

    size_t sizeFor(size_t n) const { return headerSize + itemSize * n; }

    // A zeroed buffer of the header and the items, their number written.
    template <class Info, class Item, class HeaderFields, class ItemFields>
    std::unique_ptr<uint8_t[]> pack(size_t& size, const Info& info, const std::vector<Item>& items,
                                    HeaderFields headerFields, ItemFields itemFields) const
    {
        const size_t n = items.size();
        size = sizeFor(n);
        auto buffer = std::make_unique<uint8_t[]>(size);
        uint8_t* b = buffer.get();
        LittleEndian::write<int32_t>(b + countOffset, static_cast<int32_t>(n));
        headerFields(info, SPacker{b});
        for (size_t i = 0; i < n; ++i)
            itemFields(items[i], SPacker{b + sizeFor(i)});
        return buffer;
    }

    // The bytes past the record; nullptr, and info untouched, when the
    // header is not all there or the number is negative or more than the
    // bytes hold.
    template <class Info, class Item, class HeaderFields, class ItemFields>
    const uint8_t* unpack(const uint8_t* bytes, size_t available, Info& info, std::vector<Item> Info::*items,
                          HeaderFields headerFields, ItemFields itemFields) const
    {
        if (!bytes || available < headerSize)
            return nullptr;
        const int32_t count = LittleEndian::read<int32_t>(bytes + countOffset);
        if (count < 0 || static_cast<size_t>(count) > (available - headerSize) / itemSize)
            return nullptr;
        const size_t n = static_cast<size_t>(count);
        Info out;
        headerFields(out, SUnpacker{bytes});
        (out.*items).resize(n);
        for (size_t i = 0; i < n; ++i)
            itemFields((out.*items)[i], SUnpacker{bytes + sizeFor(i)});
        info = std::move(out);
        return bytes + sizeFor(n);
    }
};

constexpr SItemList kAirfieldList{kAirfieldInfoHeaderSize, kAirfieldPlaneInfoSize, 178};
constexpr SItemList kInfluenceAreaList{kInfluenceAreaInfoHeaderSize, kInfluenceAreaPointSize, 16};

constexpr auto airfieldFields = [](auto& info, const auto& field) {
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
};

constexpr auto airfieldPlaneFields = [](auto& plane, const auto& field) {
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
};

constexpr auto influenceAreaFields = [](auto& info, const auto& field) {
    field(0, info.id);
    field(4, info.enabled);
    field(5, info.country);
    field(9, info.coalition);
    field(11, info.planes);
};

// A boundary point goes as its x and z, each a float; its height reads back 0.
constexpr auto boundaryPointFields = [](auto& point, const auto& field) {
    field(0, as<float>(point[0]));
    field(4, as<float>(point[2]));
};

constexpr auto flagFields = [](auto& info, const auto& field) {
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
};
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
    return kAirfieldList.pack(size, info, info.planes, airfieldFields, airfieldPlaneFields);
}

const uint8_t* unpackAirfieldInfo(const uint8_t* bytes, size_t available, SAirfieldInfo& info)
{
    return kAirfieldList.unpack(bytes, available, info, &SAirfieldInfo::planes, airfieldFields, airfieldPlaneFields);
}

std::unique_ptr<uint8_t[]> packInfluenceAreaInfo(size_t& size, const SInfluenceAreaInfo& info)
{
    return kInfluenceAreaList.pack(size, info, info.boundary, influenceAreaFields, boundaryPointFields);
}

const uint8_t* unpackInfluenceAreaInfo(const uint8_t* bytes, size_t available, SInfluenceAreaInfo& info)
{
    return kInfluenceAreaList.unpack(bytes, available, info, &SInfluenceAreaInfo::boundary, influenceAreaFields,
                                     boundaryPointFields);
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
