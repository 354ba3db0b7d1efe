#pragma once
// The wire forms of hits on another peer's body: the 40-byte bullet hit
// record of game-mission message 12 and the explosion hit stream of
// game-mission message 51 (both little-endian), with their bounded readers.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class CMemStream;

namespace SimulationSystem
{
static_assert(std::endian::native == std::endian::little, "the hit records are written in host order");

// Game-mission messages of hits.
constexpr int32_t GMM_BULLET_HITS = 12;
constexpr int32_t GMM_FRIENDLY_FIRE = 34;
constexpr int32_t GMM_EXPLOSION_HITS = 51;
// Hit flag of the last hit of a bullet that stopped in the body.
constexpr uint8_t HIT_FLAG_STOPPED = 0x10;
// A group of hits more than this many ticks behind its body is dropped.
constexpr int32_t kOutdatedHitTicks = 199;
constexpr const char* kOutdatedHitText = "Outdated data hit recieved: %s -> %s,%.1f sec";
// The notice goes out as a chat line of this sender type; an attacker
// whose player is not known is named so.
constexpr const char* kOutdatedHitSender = "chat";
constexpr const char* kUnknownPlayerName = "???";
// Friendly fire: the game-mission message that carries a scenario command
// to an object's owner, the notices with the attacker's player name, and
// the ticks within which a further friendly hit is not noted.
constexpr const char* kFriendlyFireText = "sysFriendlyFireNote;%s";
constexpr const char* kReturnFriendlyFireText = "sysReturnFriendlyFireNote;%s";
constexpr int64_t kFriendlyFireTicks = 250;
// The scenario command record of a returned friendly hit: 152 bytes, zero
// but for the command (i32 at 4), two flag bytes (8 and 21) and a value
// (i32 at 16).
constexpr size_t kScenarioCommandSize = 152;

// One bullet hit on a body. The carrier's object id is rebuilt by the
// receiver as serial << 10 | (attacker & 0x3ff): carrier and attacker
// belong to the same peer.
struct SHitTransferRecord
{
    int16_t impact[3];   // relative to the body at the point, units of 0.05 m/s
    int8_t direction[3]; // unit vector × 127
    uint8_t flags;       // hit flags (HIT_FLAG_STOPPED)
    uint16_t serial;     // carrier's object id >> 10
    int16_t part;        // index in the body's part list, -1 none
    uint8_t zero[2];
    int32_t configHash; // of the ammunition or projectile
    int32_t bodyId;
    int32_t attackerId;
    float point[3]; // world, or the part's frame with a part (the direction too)
};
static_assert(sizeof(SHitTransferRecord) == 40, "a hit transfer record is 40 bytes");
static_assert(offsetof(SHitTransferRecord, direction) == 6 && offsetof(SHitTransferRecord, flags) == 9 &&
                  offsetof(SHitTransferRecord, serial) == 10 && offsetof(SHitTransferRecord, part) == 12 &&
                  offsetof(SHitTransferRecord, configHash) == 16 && offsetof(SHitTransferRecord, bodyId) == 20 &&
                  offsetof(SHitTransferRecord, attackerId) == 24 && offsetof(SHitTransferRecord, point) == 28,
              "the hit transfer record's wire layout");

// The impact vector in units of 0.05 m/s: a non-zero vector shorter than
// 0.05 is first made 0.05 long; each component floor(v × 20 + 0.5),
// clamped to ±32767.
void packHitImpact(const float impact[3], int16_t out[3]);
void unpackHitImpact(const int16_t packed[3], float out[3]);
// A direction as floor(unit × 127 + 0.5), clamped to ±127 (zero stays zero).
void packHitDirection(const float direction[3], int8_t out[3]);
void unpackHitDirection(const int8_t packed[3], float out[3]);
// The records of a message payload; a trailing part record is ignored.
std::vector<SHitTransferRecord> readHitTransferRecords(const uint8_t* data, size_t length);

// The explosion hit stream: per explosion block its handler's configuration
// hash, the attacker and its victims; per victim the explosion centre
// relative to the victim and its hits (none: the receiver finds them).
struct SExplosionVictimHit
{
    float point[3]; // relative to the victim's position
    float normal[3];
    int16_t part; // -1 none
};
struct SExplosionVictim
{
    int32_t victimId = -1;
    float centre[3] = {0, 0, 0};
    std::vector<SExplosionVictimHit> hits; // in finding order; written last first
};
struct SExplosionHits
{
    int32_t configHash = 0;
    int32_t attackerId = -1;
    std::vector<SExplosionVictim> victims;
};
void writeExplosionHits(const std::vector<SExplosionHits>& blocks, CMemStream& stream);
// Reads blockCount blocks (the message's parameter 1); false when the stream
// ends inside one or a count is negative: out then holds the blocks read whole.
bool readExplosionHits(const uint8_t* data, size_t length, int32_t blockCount, std::vector<SExplosionHits>& out);
} // namespace SimulationSystem
