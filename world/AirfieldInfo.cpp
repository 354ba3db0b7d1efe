// Packing and unpacking of the airfield, influence-area and flag records.
#include "world/AirfieldInfo.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
template <class T> void put(uint8_t* at, T value)
{
    using U = std::conditional_t<sizeof(T) == 8, uint64_t,
                                 std::conditional_t<sizeof(T) == 4, uint32_t,
                                                    std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
    U bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <class T> T get(const uint8_t* at)
{
    using U = std::conditional_t<sizeof(T) == 8, uint64_t,
                                 std::conditional_t<sizeof(T) == 4, uint32_t,
                                                    std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
    U bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<U>(static_cast<U>(at[i]) << (8 * i));
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

template <size_t N> void putText(uint8_t* at, const char (&text)[N])
{
    char field[N];
    copyField(field, N, text);
    std::memcpy(at, field, N);
}

template <size_t N> void getText(const uint8_t* at, char (&text)[N])
{
    char field[N + 1] = {};
    std::memcpy(field, at, N);
    copyField(text, N, field);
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
    size = kAirfieldInfoHeaderSize + kAirfieldPlaneInfoSize * n;
    auto buffer = std::make_unique<uint8_t[]>(size);
    uint8_t* b = buffer.get();
    std::memset(b, 0, size);
    put<int32_t>(b + 0, info.coalition);
    put<int16_t>(b + 4, info.country);
    put<int32_t>(b + 8, info.id);
    put<int32_t>(b + 12, info.activeSet);
    put<int32_t>(b + 16, info.state);
    putText(b + 20, info.name);
    put<double>(b + 148, info.x);
    put<double>(b + 156, info.y);
    put<double>(b + 164, info.z);
    b[172] = info.hydrodrome;
    b[173] = info.balanceLock;
    put<int32_t>(b + 174, info.spawnKind);
    put<int32_t>(b + 178, static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
    {
        const SAirfieldPlaneInfo& p = info.planes[i];
        uint8_t* e = b + kAirfieldInfoHeaderSize + kAirfieldPlaneInfoSize * i;
        put<int32_t>(e + 0, p.number);
        putText(e + 4, p.cfg);
        put<int16_t>(e + 132, p.payloadId);
        put<int32_t>(e + 134, p.WMMask);
        put<float>(e + 138, p.fuel);
        putText(e + 142, p.skin);
        putText(e + 270, p.missionName);
        putText(e + 302, p.AvM);
        putText(e + 320, p.AvS);
        putText(e + 360, p.AvP);
        putText(e + 400, p.tcode);
        putText(e + 416, p.tcodecolors);
    }
    return buffer;
}

const uint8_t* unpackAirfieldInfo(const uint8_t* bytes, size_t available, SAirfieldInfo& info)
{
    if (!bytes || available < kAirfieldInfoHeaderSize)
        return nullptr;
    const int32_t count = get<int32_t>(bytes + 178);
    if (count < 0 || static_cast<size_t>(count) > (available - kAirfieldInfoHeaderSize) / kAirfieldPlaneInfoSize)
        return nullptr;
    SAirfieldInfo out;
    out.coalition = get<int32_t>(bytes + 0);
    out.country = get<int16_t>(bytes + 4);
    out.id = get<int32_t>(bytes + 8);
    out.activeSet = get<int32_t>(bytes + 12);
    out.state = get<int32_t>(bytes + 16);
    getText(bytes + 20, out.name);
    out.x = get<double>(bytes + 148);
    out.y = get<double>(bytes + 156);
    out.z = get<double>(bytes + 164);
    out.hydrodrome = bytes[172];
    out.balanceLock = bytes[173];
    out.spawnKind = get<int32_t>(bytes + 174);
    out.planes.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out.planes.size(); ++i)
    {
        SAirfieldPlaneInfo& p = out.planes[i];
        const uint8_t* e = bytes + kAirfieldInfoHeaderSize + kAirfieldPlaneInfoSize * i;
        p.number = get<int32_t>(e + 0);
        getText(e + 4, p.cfg);
        p.payloadId = get<int16_t>(e + 132);
        p.WMMask = get<int32_t>(e + 134);
        p.fuel = get<float>(e + 138);
        getText(e + 142, p.skin);
        getText(e + 270, p.missionName);
        getText(e + 302, p.AvM);
        getText(e + 320, p.AvS);
        getText(e + 360, p.AvP);
        getText(e + 400, p.tcode);
        getText(e + 416, p.tcodecolors);
    }
    info = std::move(out);
    return bytes + kAirfieldInfoHeaderSize + kAirfieldPlaneInfoSize * static_cast<size_t>(count);
}

std::unique_ptr<uint8_t[]> packInfluenceAreaInfo(size_t& size, const SInfluenceAreaInfo& info)
{
    const size_t n = info.boundary.size();
    size = kInfluenceAreaInfoHeaderSize + kInfluenceAreaPointSize * n;
    auto buffer = std::make_unique<uint8_t[]>(size);
    uint8_t* b = buffer.get();
    put<int32_t>(b + 0, info.id);
    b[4] = info.enabled;
    put<int32_t>(b + 5, info.country);
    put<int16_t>(b + 9, info.coalition);
    std::memcpy(b + 11, info.planes, sizeof info.planes);
    put<int32_t>(b + 16, static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
    {
        put<float>(b + 20 + 8 * i, static_cast<float>(info.boundary[i][0]));
        put<float>(b + 24 + 8 * i, static_cast<float>(info.boundary[i][2]));
    }
    return buffer;
}

const uint8_t* unpackInfluenceAreaInfo(const uint8_t* bytes, size_t available, SInfluenceAreaInfo& info)
{
    if (!bytes || available < kInfluenceAreaInfoHeaderSize)
        return nullptr;
    const int32_t count = get<int32_t>(bytes + 16);
    if (count < 0 ||
        static_cast<size_t>(count) > (available - kInfluenceAreaInfoHeaderSize) / kInfluenceAreaPointSize)
        return nullptr;
    SInfluenceAreaInfo out;
    out.id = get<int32_t>(bytes + 0);
    out.enabled = bytes[4];
    out.country = get<int32_t>(bytes + 5);
    out.coalition = get<int16_t>(bytes + 9);
    std::memcpy(out.planes, bytes + 11, sizeof out.planes);
    out.boundary.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out.boundary.size(); ++i)
        out.boundary[i] = {get<float>(bytes + 20 + 8 * i), 0.0, get<float>(bytes + 24 + 8 * i)};
    info = std::move(out);
    return bytes + kInfluenceAreaInfoHeaderSize + kInfluenceAreaPointSize * static_cast<size_t>(count);
}

std::unique_ptr<uint8_t[]> packFlagInfo(size_t& size, const SFlagInfo& info)
{
    size = kFlagInfoSize;
    auto buffer = std::make_unique<uint8_t[]>(size);
    uint8_t* b = buffer.get();
    put<int32_t>(b + 0, info.id);
    b[4] = info.enabled;
    put<float>(b + 5, info.radius);
    put<float>(b + 9, info.height);
    put<int32_t>(b + 13, info.country);
    put<int32_t>(b + 17, info.coalition);
    put<float>(b + 21, info.captureRate);
    put<int32_t>(b + 25, info.leadingCoalition);
    put<float>(b + 29, info.x);
    put<float>(b + 33, info.y);
    put<float>(b + 37, info.z);
    return buffer;
}

const uint8_t* unpackFlagInfo(const uint8_t* bytes, size_t available, SFlagInfo& info)
{
    if (!bytes || available < kFlagInfoSize)
        return nullptr;
    info.id = get<int32_t>(bytes + 0);
    info.enabled = bytes[4];
    info.radius = get<float>(bytes + 5);
    info.height = get<float>(bytes + 9);
    info.country = get<int32_t>(bytes + 13);
    info.coalition = get<int32_t>(bytes + 17);
    info.captureRate = get<float>(bytes + 21);
    info.leadingCoalition = get<int32_t>(bytes + 25);
    info.x = get<float>(bytes + 29);
    info.y = get<float>(bytes + 33);
    info.z = get<float>(bytes + 37);
    return bytes + kFlagInfoSize;
}
} // namespace SimulationSystem
