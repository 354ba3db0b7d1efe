/*
 * Packs bullet hits into small integers and streams explosion hits field by field, with readers
 * that check the length before they copy. The explosion stream does not hold its own number of
 * blocks, so the sender must pass it along for readExplosionHits. A block takes 10 bytes plus its
 * victims, a victim 18 plus its hits, and a hit 26.
 */
#include "simulation/HitTransfer.h"

#include "platform/common/MemStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float kImpactUnit = 0.05f;

template <class T> void write(CMemStream& stream, const T& value)
{
    stream.Write(&value, sizeof(value), 1);
}

// A bounded reader over the stream's bytes.
class CStreamReader
{
public:
    CStreamReader(const uint8_t* data, size_t length) : m_pData(data), m_uLength(data ? length : 0) {}
    template <class T> bool read(T& value)
    {
        // m_uPos never passes m_uLength, so this subtraction cannot wrap; a null buffer counts as
        // length 0 and fails here.
        if (m_uLength - m_uPos < sizeof(value))
            return false;
        std::memcpy(&value, m_pData + m_uPos, sizeof(value));
        m_uPos += sizeof(value);
        return true;
    }
    bool read(float (&values)[3]) { return read(values[0]) && read(values[1]) && read(values[2]); }

private:
    const uint8_t* m_pData;
    size_t m_uLength;
    size_t m_uPos = 0;
};
} // namespace

void packHitImpact(const float impact[3], int16_t out[3])
{
    double v[3] = {impact[0], impact[1], impact[2]};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Keeps a weak impact from rounding to nothing: (0.02, 0, 0) would give floor(0.4 + 0.5) = 0,
    // but stretched to 0.05 it gives 1. The largest component of a stretched vector is at least
    // 0.57 units, so one of them always survives.
    if (length > 0 && length < kImpactUnit)
        for (double& c : v)
            c *= kImpactUnit / length;
    for (int i = 0; i < 3; ++i)
    {
        const double units = std::floor(v[i] * 20.0 + 0.5);
        // Clamping comes before the cast, since converting an out-of-range double is undefined;
        // the limit is 32767 × 0.05 = 1638.35 m/s per axis. NaN becomes 0.
        out[i] = static_cast<int16_t>(std::isnan(units) ? 0 : std::clamp(units, -32767.0, 32767.0));
    }
}

void unpackHitImpact(const int16_t packed[3], float out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(packed[i]) * kImpactUnit;
}

void packHitDirection(const float direction[3], int8_t out[3])
{
    const double length = std::sqrt(double(direction[0]) * direction[0] + double(direction[1]) * direction[1] +
                                    double(direction[2]) * direction[2]);
    for (int i = 0; i < 3; ++i)
    {
        // Dividing by the length lets the caller pass a vector of any length: (3, 0, 4) becomes
        // 0.6 and 0.8, packed as 76 and 102.
        const double unit = length > 0 ? direction[i] / length : 0.0;
        const double value = std::floor(unit * 127.0 + 0.5);
        out[i] = static_cast<int8_t>(std::isnan(value) ? 0 : std::clamp(value, -127.0, 127.0));
    }
}

void unpackHitDirection(const int8_t packed[3], float out[3])
{
    // The result is not normalised again, so rounding leaves its length slightly off 1.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(packed[i]) / 127.0f;
}

std::vector<SHitTransferRecord> readHitTransferRecords(const uint8_t* data, size_t length)
{
    std::vector<SHitTransferRecord> records;
    if (!data)
        return records;
    // Integer division drops the trailing part: 100 bytes give 2 records. The bytes are copied, so
    // the payload needs no alignment.
    records.resize(length / sizeof(SHitTransferRecord));
    if (!records.empty())
        std::memcpy(records.data(), data, records.size() * sizeof(SHitTransferRecord));
    return records;
}

void writeExplosionHits(const std::vector<SExplosionHits>& blocks, CMemStream& stream)
{
    for (const SExplosionHits& block : blocks)
    {
        write(stream, block.configHash);
        write(stream, block.attackerId);
        // The count written and the loop below share the same cap; if they differed, the reader
        // would lose its place in the stream.
        write(stream, static_cast<int16_t>(std::min<size_t>(block.victims.size(), 32767)));
        for (size_t v = 0; v < block.victims.size() && v < 32767; ++v)
        {
            const SExplosionVictim& victim = block.victims[v];
            write(stream, victim.victimId);
            for (float c : victim.centre)
                write(stream, c);
            const size_t count = std::min<size_t>(victim.hits.size(), 32767);
            write(stream, static_cast<int16_t>(count));
            // Last hit first: A, B, C travel as C, B, A, and readExplosionHits keeps that order.
            // Beyond 32767 hits the later ones are left out.
            for (size_t h = count; h-- > 0;)
            {
                const SExplosionVictimHit& hit = victim.hits[h];
                for (float c : hit.point)
                    write(stream, c);
                for (float c : hit.normal)
                    write(stream, c);
                write(stream, hit.part);
            }
        }
    }
}

bool readExplosionHits(const uint8_t* data, size_t length, int32_t blockCount, std::vector<SExplosionHits>& out)
{
    out.clear();
    if (blockCount < 0)
        return false;
    CStreamReader reader(data, length);
    for (int32_t b = 0; b < blockCount; ++b)
    {
        SExplosionHits block;
        int16_t victims = 0;
        // Each count is checked for a negative value before it becomes a size, where -1 would turn
        // into a huge number.
        if (!reader.read(block.configHash) || !reader.read(block.attackerId) || !reader.read(victims) || victims < 0)
            return false;
        block.victims.resize(static_cast<size_t>(victims));
        for (SExplosionVictim& victim : block.victims)
        {
            int16_t hits = 0;
            if (!reader.read(victim.victimId) || !reader.read(victim.centre) || !reader.read(hits) || hits < 0)
                return false;
            victim.hits.resize(static_cast<size_t>(hits));
            for (SExplosionVictimHit& hit : victim.hits)
                if (!reader.read(hit.point) || !reader.read(hit.normal) || !reader.read(hit.part))
                    return false;
        }
        // A block is added only once all its victims and hits are read; bytes after the last block
        // are ignored.
        out.push_back(std::move(block));
    }
    return true;
}
} // namespace SimulationSystem
