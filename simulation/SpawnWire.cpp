// The dogfight's spawn records on the wire (SpawnWire.h).
#include "simulation/SpawnWire.h"

#include "simulation/GameMissionWire.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Offsets of the craft record.
constexpr size_t kAirfield = 0, kKind = 4, kPlayer = 8, kConfig = 9, kPosition = 272, kDirection = 296,
                 kCountry = 320, kSkill = 324, kStartInAir = 328, kThreshold = 336, kReportStep = 340,
                 kEngageable = 344, kVulnerable = 345, kLimitAmmo = 346, kPayload = 348, kFuel = 352, kName = 356,
                 kSkin = 420, kOptionValue = 676, kOptionFlag = 680, kCallSign = 681, kCallNum = 682,
                 kSpotter = 684, kCode = 688, kColours = 704;

template <class T> void put(std::vector<uint8_t>& out, size_t at, const T& value)
{
    std::memcpy(out.data() + at, &value, sizeof(value));
}
template <class T> T get(const uint8_t* data, size_t at)
{
    T value;
    std::memcpy(&value, data + at, sizeof(value));
    return value;
}
template <size_t N> void putText(std::vector<uint8_t>& out, size_t at, const char (&text)[N])
{
    std::memcpy(out.data() + at, text, strnlen(text, N - 1));
}
template <size_t N> void getText(const uint8_t* data, size_t at, char (&text)[N])
{
    const auto* from = reinterpret_cast<const char*>(data + at);
    const size_t length = strnlen(from, N - 1);
    std::memcpy(text, from, length);
    std::memset(text + length, 0, N - length);
}
} // namespace

bool readSpawnRequest(const uint8_t* data, size_t size, SSpawnRequest& out)
{
    if (!data || size < sizeof(SSpawnRequest))
        return false;
    std::memcpy(&out, data, sizeof(out));
    return true;
}

std::vector<uint8_t> writeDFCraftRecord(const SSpawnPlaneRecord& record)
{
    std::vector<uint8_t> out(kDFCraftRecordSize, 0);
    put(out, kAirfield, record.airfieldId);
    put(out, kKind, record.spawnKind);
    out[kPlayer] = record.one;
    putText(out, kConfig, record.config);
    for (int i = 0; i < 3; ++i)
    {
        put(out, kPosition + 8 * i, record.position[i]);
        put(out, kDirection + 8 * i, record.direction[i]);
    }
    put(out, kCountry, static_cast<int16_t>(record.country));
    out[kSkill] = static_cast<uint8_t>(record.aiLevel);
    put(out, kStartInAir, record.startInAir);
    put(out, kThreshold, record.unit);
    put(out, kReportStep, record.fifty);
    out[kEngageable] = record.engageable;
    out[kVulnerable] = record.vulnerable;
    out[kLimitAmmo] = record.limitAmmo;
    put(out, kPayload, record.payloadId);
    put(out, kFuel, record.fuel);
    putText(out, kName, record.name);
    putText(out, kSkin, record.skin);
    put(out, kOptionValue, record.routeTime);
    out[kOptionFlag] = record.aiRtbDecision;
    out[kCallSign] = record.callSign;
    out[kCallNum] = record.callNum;
    put(out, kSpotter, record.spotter);
    putText(out, kCode, record.tcode);
    putText(out, kColours, record.tcodecolors);
    return out;
}

bool readDFCraftRecord(const uint8_t* data, size_t size, SSpawnPlaneRecord& out)
{
    if (!data || size < kDFCraftRecordSize)
        return false;
    SSpawnPlaneRecord record;
    record.airfieldId = get<int32_t>(data, kAirfield);
    record.spawnKind = get<int32_t>(data, kKind);
    record.one = data[kPlayer];
    getText(data, kConfig, record.config);
    for (int i = 0; i < 3; ++i)
    {
        record.position[i] = get<double>(data, kPosition + 8 * i);
        record.direction[i] = get<double>(data, kDirection + 8 * i);
    }
    record.country = get<int16_t>(data, kCountry);
    record.aiLevel = data[kSkill];
    record.startInAir = get<int32_t>(data, kStartInAir);
    record.unit = get<float>(data, kThreshold);
    record.fifty = get<float>(data, kReportStep);
    record.engageable = data[kEngageable];
    record.vulnerable = data[kVulnerable];
    record.limitAmmo = data[kLimitAmmo];
    record.payloadId = get<int32_t>(data, kPayload);
    record.fuel = get<float>(data, kFuel);
    getText(data, kName, record.name);
    getText(data, kSkin, record.skin);
    record.routeTime = get<int32_t>(data, kOptionValue);
    record.aiRtbDecision = data[kOptionFlag];
    record.callSign = data[kCallSign];
    record.callNum = data[kCallNum];
    record.spotter = get<int32_t>(data, kSpotter);
    getText(data, kCode, record.tcode);
    getText(data, kColours, record.tcodecolors);
    out = record;
    return true;
}

std::vector<uint8_t> writeDFModeState(const std::vector<SDFPlayerRecord>& players, float roundTimeLeft)
{
    const auto count = static_cast<int32_t>(players.size());
    std::vector<uint8_t> out(sizeof(count) + players.size() * sizeof(SDFPlayerRecord) + sizeof(roundTimeLeft));
    std::memcpy(out.data(), &count, sizeof(count));
    if (!players.empty())
        std::memcpy(out.data() + sizeof(count), players.data(), players.size() * sizeof(SDFPlayerRecord));
    std::memcpy(out.data() + out.size() - sizeof(roundTimeLeft), &roundTimeLeft, sizeof(roundTimeLeft));
    return out;
}

bool readDFModeState(const uint8_t* data, size_t size, SDFModeState& out)
{
    out = SDFModeState();
    int32_t count = 0;
    if (!data || size < sizeof(count))
        return false;
    std::memcpy(&count, data, sizeof(count));
    size_t at = sizeof(count);
    const size_t held = (size - at) / sizeof(SDFPlayerRecord);
    const size_t wanted = std::min<size_t>(static_cast<size_t>(std::clamp<int32_t>(count, 0, kMaxNetPlayers)), held);
    out.players.resize(wanted);
    if (wanted)
        std::memcpy(out.players.data(), data + at, wanted * sizeof(SDFPlayerRecord));
    at += wanted * sizeof(SDFPlayerRecord);
    if (wanted == static_cast<size_t>(std::max(0, count)) && size - at >= sizeof(float))
    {
        std::memcpy(&out.roundTimeLeft, data + at, sizeof(float));
        out.hasRoundTime = true;
    }
    return true;
}
} // namespace SimulationSystem
