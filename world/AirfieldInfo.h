#pragma once
// The records airfields, influence areas and capture flags describe
// themselves in, and their packed forms (little-endian, no padding):
//   airfield: a 182-byte header and 432 bytes per plane entry;
//   influence area: 20 bytes and 8 per boundary point (x, z as floats);
//   flag state: 41 bytes.
// Texts are fixed character arrays, cut to size - 1 characters and always
// ended by a zero byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace SimulationSystem
{
// Copies text into a fixed field: at most size - 1 characters and a zero.
void copyField(char* field, size_t size, const char* text);

struct SAirfieldPlaneInfo
{
    char cfg[128] = {};
    char skin[128] = {};
    char missionName[32] = {};
    int32_t WMMask = 0;
    float fuel = 0;
    int32_t number = 0; // negative: unlimited
    int16_t payloadId = 0;
    char AvM[18] = {};
    char AvP[40] = {};
    char AvS[40] = {};
    char tcode[16] = {};
    char tcodecolors[16] = {};
};

struct SAirfieldInfo
{
    int32_t id = 0;
    int32_t coalition = 0;
    int16_t country = 0;
    int32_t activeSet = 0;
    int32_t state = 0; // the change counter
    uint8_t hydrodrome = 0;
    uint8_t balanceLock = 0;
    int32_t spawnKind = 0;
    char name[128] = {};
    double x = 0, y = 0, z = 0;
    std::vector<SAirfieldPlaneInfo> planes;
};

struct SSpawnPlaneRecord
{
    int32_t airfieldId = 0;
    int32_t spawnKind = 0;
    uint8_t one = 1;
    char config[256] = {};
    double position[3] = {0, 0, 0};
    double direction[3] = {0, 0, 0};
    int32_t country = 0;
    int32_t aiLevel = 0;
    int32_t startInAir = 0;
    uint8_t zero = 0;
    float unit = 1.0f;
    float fifty = 50.0f;
    uint8_t engageable = 0, vulnerable = 0, limitAmmo = 0;
    int32_t payloadId = 0;
    float fuel = 0;
    char name[64] = {};
    char skin[256] = {};
    int32_t routeTime = 0;
    uint8_t aiRtbDecision = 0, callSign = 0, callNum = 0;
    int32_t spotter = -1;
    char tcode[16] = {};
    char tcodecolors[16] = {};
};

struct SInfluenceAreaInfo
{
    int32_t id = 0;
    int32_t country = 0;
    int16_t coalition = 0;
    uint8_t enabled = 0;
    uint8_t planes[5] = {}; // active planes inside, per coalition 0..4
    std::vector<std::array<double, 3>> boundary;
};

struct SFlagInfo
{
    int32_t id = 0;
    uint8_t enabled = 0;
    float radius = 0;
    float height = 0; // capture level 0..1
    int32_t country = 0;
    int32_t coalition = 0;
    float captureRate = 0; // per second
    int32_t leadingCoalition = 0;
    float x = 0, y = 0, z = 0;
};

constexpr size_t kAirfieldInfoHeaderSize = 182;
constexpr size_t kAirfieldPlaneInfoSize = 432;
constexpr size_t kInfluenceAreaInfoHeaderSize = 20;
constexpr size_t kInfluenceAreaPointSize = 8;
constexpr size_t kFlagInfoSize = 41;

// Each pack answers a new buffer of the record's packed size; each unpack
// reads one packed record from bytes (available bytes at most) and answers
// the end of what it took, or null (record untouched) when the bytes end
// before the record does.
std::unique_ptr<uint8_t[]> packAirfieldInfo(size_t& size, const SAirfieldInfo& info);
const uint8_t* unpackAirfieldInfo(const uint8_t* bytes, size_t available, SAirfieldInfo& info);
std::unique_ptr<uint8_t[]> packInfluenceAreaInfo(size_t& size, const SInfluenceAreaInfo& info);
const uint8_t* unpackInfluenceAreaInfo(const uint8_t* bytes, size_t available, SInfluenceAreaInfo& info);
std::unique_ptr<uint8_t[]> packFlagInfo(size_t& size, const SFlagInfo& info);
const uint8_t* unpackFlagInfo(const uint8_t* bytes, size_t available, SFlagInfo& info);
} // namespace SimulationSystem
