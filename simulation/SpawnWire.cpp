// The dogfight's spawn records on the wire (SpawnWire.h).
#include "simulation/SpawnWire.h"

#include "simulation/GameMissionWire.h"

#include "platform/net/RecordFields.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// The craft record's one list of fields, for its writer and its reader.
template <class Record, class Field> void craftRecordFields(Record& record, const Field& field)
{
    using RecordFields::as;
    // The numbers are byte offsets within the record, and both directions run through this one
    // list, so a changed offset or type moves the writer and the reader together. Offsets must
    // stay in step with the field sizes: name has the 64 bytes from 356 to 420, skin the 256 from
    // 420 to 676.
    field(0, record.airfieldId);
    field(4, record.spawnKind);
    field(8, record.one); // the player byte
    field(9, record.config);
    field(272, record.position);
    field(296, record.direction);
    field(320, as<int16_t>(record.country));
    field(324, as<uint8_t>(record.aiLevel)); // the skill
    field(328, record.startInAir);
    field(336, record.unit); // the threshold
    field(340, record.fifty); // the report step
    field(344, record.engageable);
    field(345, record.vulnerable);
    field(346, record.limitAmmo);
    field(348, record.payloadId);
    field(352, record.fuel);
    field(356, record.name);
    field(420, record.skin);
    field(676, record.routeTime); // the option value
    field(680, record.aiRtbDecision); // the option flag
    field(681, record.callSign);
    field(682, record.callNum);
    field(684, record.spotter);
    field(688, record.tcode);
    field(704, record.tcodecolors);
}
} // namespace

bool readSpawnRequest(const uint8_t* data, size_t size, SSpawnRequest& out)
{
    // Longer data is accepted and the bytes past the request are ignored.
    if (!data || size < sizeof(SSpawnRequest))
        return false;
    // The struct's memory layout is the wire format, so reordering its members changes the
    // protocol even while the size check still holds.
    std::memcpy(&out, data, sizeof(out));
    return true;
}

std::vector<uint8_t> writeDFCraftRecord(const SSpawnPlaneRecord& record)
{
    // The zero fill settles the bytes no field covers, such as the gaps between fields.
    std::vector<uint8_t> out(kDFCraftRecordSize, 0);
    craftRecordFields(record, RecordFields::SPacker{out.data()});
    return out;
}

bool readDFCraftRecord(const uint8_t* data, size_t size, SSpawnPlaneRecord& out)
{
    if (!data || size < kDFCraftRecordSize)
        return false;
    // Unpacked into a fresh record, so members that are not on the wire get their defaults instead
    // of what out held before.
    SSpawnPlaneRecord record;
    craftRecordFields(record, RecordFields::SUnpacker{data});
    out = record;
    return true;
}

std::vector<uint8_t> writeDFModeState(const std::vector<SDFPlayerRecord>& players, float roundTimeLeft)
{
    const auto count = static_cast<int32_t>(players.size());
    // Two players take 4 + 2 * 40 + 4 = 88 bytes; the time sits in the last four.
    std::vector<uint8_t> out(sizeof(count) + players.size() * sizeof(SDFPlayerRecord) + sizeof(roundTimeLeft));
    std::memcpy(out.data(), &count, sizeof(count));
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (!players.empty())
        std::memcpy(out.data() + sizeof(count), players.data(), players.size() * sizeof(SDFPlayerRecord));
    std::memcpy(out.data() + out.size() - sizeof(roundTimeLeft), &roundTimeLeft, sizeof(roundTimeLeft));
    return out;
}

bool readDFModeState(const uint8_t* data, size_t size, SDFModeState& out)
{
    // Reset before the size check, so out is empty after a false return too.
    out = SDFModeState();
    int32_t count = 0;
    if (!data || size < sizeof(count))
        return false;
    std::memcpy(&count, data, sizeof(count));
    size_t at = sizeof(count);
    // Only whole records count: 100 bytes hold (100 - 4) / 40 = 2, so a count of 3 yields two
    // players and no round time.
    const size_t held = (size - at) / sizeof(SDFPlayerRecord);
    // The clamp comes before the cast, since a negative count would turn into a huge size_t.
    const size_t wanted = std::min<size_t>(static_cast<size_t>(std::clamp<int32_t>(count, 0, kMaxNetPlayers)), held);
    out.players.resize(wanted);
    if (wanted)
        std::memcpy(out.players.data(), data + at, wanted * sizeof(SDFPlayerRecord));
    at += wanted * sizeof(SDFPlayerRecord);
    // The time follows the last record the count names. When fewer were taken, the bytes at this
    // position belong to something else. The subtraction cannot wrap, as wanted never exceeds
    // held.
    if (wanted == static_cast<size_t>(std::max(0, count)) && size - at >= sizeof(float))
    {
        std::memcpy(&out.roundTimeLeft, data + at, sizeof(float));
        out.hasRoundTime = true;
    }
    return true;
}
} // namespace SimulationSystem
