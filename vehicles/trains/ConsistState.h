#pragma once
// The consist-state record a train car sends its copies (packet slot 29):
// three signed 32-bit integers a, b, c, little-endian, 12 bytes.
//
//   follower on the track   -1              distance behind its lead x 1000   lead id
//   head on the track       previous edge   current edge                      -1
//   off the track           -1              -1                                -1
//
// A record with c = -1 and b = -1 but another a, or with b < 0 and c < 0,
// is malformed.
#include <cstddef>
#include <cstdint>

class CNetPacket;

namespace SimulationSystem
{
constexpr int TRAIN_SLOT_CONSIST = 29;
constexpr uint8_t TRAIN_CONSIST_PACKET_TYPE = 3;
constexpr size_t kConsistStateSize = 12;

struct SConsistState
{
    int32_t a = -1;
    int32_t b = -1;
    int32_t c = -1;
};

enum class EConsistRecord
{
    Malformed,
    OffTrack,
    Follower,
    Head
};

EConsistRecord classifyConsistState(const SConsistState& state);
// False, with nothing taken, when fewer than 12 bytes are left.
bool readConsistState(CNetPacket& packet, SConsistState& state);
void writeConsistState(CNetPacket& packet, const SConsistState& state);
// The follower's distance as the record carries it: metres x 1000,
// truncated toward zero and held within the 32-bit range (NaN as 0).
int32_t packConsistDistance(float metres);
} // namespace SimulationSystem
