#pragma once
// The map objects of the running mission as they travel: the 80-byte record
// of one object (packet slot 14 and the data of outbound kind 4) and the
// packet of the whole list with its bounded reader. Little-endian.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// One aircraft, vehicle, turret, aerostat, airfield, flag or spotter of the
// map. Every record starts zero; the fields its kind does not set stay 0.
struct SMapObject
{
    int32_t id = 0;
    int32_t parentId = 0;   // -1 for a root body
    int32_t groupId = 0;    // the body's command 10000: its shared group
    uint32_t configHash = 0;
    float position[3] = {};
    float heading = 0;
    char title[20] = {};    // at most 19 characters and the zero
    uint8_t type = 0;
    uint8_t flags = 0;      // EMapObjectFlag
    uint8_t detailType = 0;
    uint8_t count = 0;      // free crew sites (at most 16), a spotter's count byte
    int16_t country = 0;
    uint8_t zero0[2] = {};
    uint32_t infoFlags = 0;
    uint8_t localFlags = 0;
    uint8_t zero1[3] = {};
    float typeValue = 0;    // aerostat altitude, flag capture, spotted craft's command 30000
    int32_t targetId = 0;   // a spotter's target
    int16_t code = 0;       // call sign x 256 + call number
    int16_t extraCode = 0;  // a static vehicle's byte
};
static_assert(sizeof(SMapObject) == 80, "a map object is 80 bytes");

enum EMapObjectFlag : uint8_t
{
    MAP_OBJECT_SITES_LOCKED = 0x1,
    MAP_OBJECT_PLAYER_CRAFT = 0x2,
    MAP_OBJECT_TRACKING = 0x4,
};

// A mission holds at most this many objects.
constexpr int32_t kMaxMapObjects = 100000;

// i32 count, then (count not 0) i32 coded length L and L bytes: the records
// run-length coded.
std::vector<uint8_t> encodeMapObjects(const std::vector<SMapObject>& objects);
// False for a count outside 0 to kMaxMapObjects, a length the bytes do not
// hold, or a stream that does not decode to count records.
bool decodeMapObjects(const uint8_t* bytes, size_t size, std::vector<SMapObject>& out);
} // namespace SimulationSystem
