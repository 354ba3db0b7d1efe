/*
 * Turns the bytes of a location database into LocationRecord objects and back. readLdbHeader
 * yields the count, which goes to readLdbRecords with the bytes after the header; that function
 * walks the records by their stored sizes and has readRecord check each one before it is kept.
 * writeLdb lays out the same fields in sequence, so the reader's offsets and the writer's order of
 * puts must change together.
 */
#include "missiongen/data/LocationDatabase.h"

#include "platform/common/BytesAt.h"

#include <algorithm>
#include <cstring>

namespace MissionGeneratorSpace
{
namespace
{
// Appends the value's bytes in memory order, which is the file's order on a little-endian machine.
// The explicit type at each call fixes the field's width, so changing one shifts the offsets after
// it.
template <class Value>
void put(std::string& out, Value value)
{
    char bytes[sizeof(Value)];
    std::memcpy(bytes, &value, sizeof(Value));
    out.append(bytes, sizeof(Value));
}

// One record at the start of the bytes; false when it is not whole.
bool readRecord(const uint8_t* bytes, size_t size, LocationRecord& record, size_t& recordSize)
{
    // The size test comes first, so the magic and the reads at fixed offsets below 64 stay inside
    // the bytes.
    if (size < kLdbRecordFixedSize || std::memcmp(bytes, kLdbRecordMagic, 4) != 0)
        return false;
    recordSize = readAt<uint32_t>(bytes, 4);
    const size_t countryCount = readAt<uint16_t>(bytes, 8);
    const size_t squadronCount = readAt<uint16_t>(bytes, 10);
    const size_t nameOffset = readAt<uint16_t>(bytes, 14);
    // Two squadrons and three countries end at 64 + 40 + 6 = 110. Both counts are 16-bit, so the
    // sum cannot overflow.
    const size_t listsEnd = kLdbRecordFixedSize + squadronCount * kLdbSquadronEntrySize + countryCount * 2;
    // A record that passes is at least 64 bytes long, so the caller's walk moves forward with each
    // one, and its lists lie within the remaining bytes.
    if (recordSize < listsEnd || recordSize > size || nameOffset >= recordSize)
        return false;
    // The search stops at the record's end, so an unterminated name cannot run on into the next
    // record.
    const void* nameEnd = std::memchr(bytes + nameOffset, 0, recordSize - nameOffset);
    if (!nameEnd)
        return false;
    record.name.assign(reinterpret_cast<const char*>(bytes + nameOffset),
                       static_cast<const uint8_t*>(nameEnd) - (bytes + nameOffset));
    record.x = readAt<float>(bytes, 16);
    record.y = readAt<float>(bytes, 20);
    record.z = readAt<float>(bytes, 24);
    record.orientation = readAt<float>(bytes, 28);
    record.length = readAt<float>(bytes, 32);
    record.width = readAt<float>(bytes, 36);
    record.type = readAt<uint32_t>(bytes, 40);
    record.subtypes = readAt<uint64_t>(bytes, 48);
    record.stateFlags = readAt<uint32_t>(bytes, 56);
    record.squadrons.resize(squadronCount);
    for (size_t i = 0; i < squadronCount; ++i)
    {
        const size_t at = kLdbRecordFixedSize + i * kLdbSquadronEntrySize;
        SquadronEntry& entry = record.squadrons[i];
        entry.countryPart = readAt<uint16_t>(bytes, at);
        entry.numberPart = readAt<uint16_t>(bytes, at + 2);
        entry.firstKey = readAt<uint32_t>(bytes, at + 8);
        entry.lastKey = readAt<uint32_t>(bytes, at + 16);
    }
    record.countries.resize(countryCount);
    const size_t countriesAt = kLdbRecordFixedSize + squadronCount * kLdbSquadronEntrySize;
    for (size_t i = 0; i < countryCount; ++i)
        record.countries[i] = readAt<uint16_t>(bytes, countriesAt + i * 2);
    return true;
}
} // namespace

// The caller must supply at least 8 bytes, as no size is passed; count is left alone on a wrong
// magic.
bool readLdbHeader(const uint8_t* header, uint32_t& count)
{
    if (std::memcmp(header, kLdbMagic, 4) != 0)
        return false;
    count = readAt<uint32_t>(header, 4);
    return true;
}

bool readLdbRecords(const uint8_t* bytes, size_t size, uint32_t count, std::vector<LocationRecord>& out,
                    uint32_t& broken)
{
    // Room for what the bytes can hold at most, whatever the header claims.
    out.reserve(out.size() + std::min<size_t>(count, size / kLdbRecordFixedSize));
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        LocationRecord record;
        size_t recordSize = 0;
        if (!readRecord(bytes + at, size - at, record, recordSize))
        {
            broken = i;
            return false;
        }
        out.push_back(std::move(record));
        // The position never passes size, because readRecord refuses a record larger than the
        // bytes that remain.
        at += recordSize;
    }
    return true;
}

std::string writeLdb(const std::vector<LocationRecord>& records)
{
    std::string out(kLdbMagic, 4);
    put<uint32_t>(out, static_cast<uint32_t>(records.size()));
    for (const LocationRecord& record : records)
    {
        // With one squadron, two countries and the name "Base", the name starts at 64 + 20 + 4 =
        // 88 and the record size is 88 + 4 + 1 = 93.
        const size_t nameOffset =
            kLdbRecordFixedSize + record.squadrons.size() * kLdbSquadronEntrySize + record.countries.size() * 2;
        out.append(kLdbRecordMagic, 4);
        put<uint32_t>(out, static_cast<uint32_t>(nameOffset + record.name.size() + 1));
        put<uint16_t>(out, static_cast<uint16_t>(record.countries.size()));
        put<uint16_t>(out, static_cast<uint16_t>(record.squadrons.size()));
        put<uint16_t>(out, 0);
        put<uint16_t>(out, static_cast<uint16_t>(nameOffset));
        for (float value : {record.x, record.y, record.z, record.orientation, record.length, record.width})
            put<float>(out, value);
        put<uint32_t>(out, record.type);
        put<uint32_t>(out, 0);
        put<uint64_t>(out, record.subtypes);
        put<uint32_t>(out, record.stateFlags);
        put<uint32_t>(out, 0);
        for (const SquadronEntry& entry : record.squadrons)
        {
            put<uint16_t>(out, entry.countryPart);
            put<uint16_t>(out, entry.numberPart);
            put<uint32_t>(out, 0);
            put<uint32_t>(out, entry.firstKey);
            put<uint32_t>(out, 0);
            put<uint32_t>(out, entry.lastKey);
        }
        for (uint16_t country : record.countries)
            put<uint16_t>(out, country);
        out.append(record.name.c_str(), record.name.size() + 1);
    }
    return out;
}
} // namespace MissionGeneratorSpace
