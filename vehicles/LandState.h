#pragma once
// The land-state packet of a land object (packet slot 18): who it belongs
// to, where it is attached, where it stands, how it is turned and whether it
// is enabled. 36 bytes, little-endian, in this order:
//
//   2  country (m_CountryID)          4  owning object (m_BelongsToID)
//   4  creator object id              4  parent object id, -1 when free
//   1  attach site in the parent      12 position x, y, z (floats)
//   8  orientation quaternion x, y, z, w: each limited to -1 .. 1, times
//      32767, truncated to a signed 16-bit integer
//   1  enabled byte
#include <cstddef>
#include <cstdint>

class CNetPacket;

namespace SimulationSystem
{
constexpr int LAND_SLOT_STATE = 18;
constexpr uint8_t LAND_STATE_PACKET_TYPE = 3;
constexpr size_t kLandStateSize = 36;
constexpr int16_t kQuaternionScale = 32767;

struct SLandState
{
    int16_t country = 0;
    int32_t belongsTo = -1;
    int32_t creator = -1;
    int32_t parent = -1;
    uint8_t site = 0;
    float position[3] = {0, 0, 0};
    int16_t orientation[4] = {0, 0, 0, kQuaternionScale}; // x, y, z, w scaled
    uint8_t enabled = 1;
};

// A quaternion component in -1 .. 1 as the packet carries it (NaN as 0),
// and back (-32768, which no packing gives, as -1).
int16_t packQuaternionComponent(double q);
float unpackQuaternionComponent(int16_t packed);
// Rows 0 to 2 of a 4x4 rotation (row by row) from the packed quaternion.
void rotationFromPackedQuaternion(const int16_t packed[4], double* matrix);

// Appends the 36 bytes.
void writeLandState(CNetPacket& packet, const SLandState& state);
// Reads exactly 36 bytes; false, with state and packet left as they were,
// when fewer remain.
bool readLandState(CNetPacket& packet, SLandState& state);
} // namespace SimulationSystem
