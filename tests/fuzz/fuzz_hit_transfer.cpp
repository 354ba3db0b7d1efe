// Fuzz target of the hit readers of simulation/: the bullet hit records of
// game-mission message 12 and the explosion hit stream of message 51. The
// first four bytes are the message's block count. A stream either reads
// whole, and then writes back to the bytes it was read from (its hits in
// reverse order) and reads again to the same blocks, or is refused with
// only whole blocks read; records unpack to finite values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "simulation/HitTransfer.h"

#include "platform/common/MemStream.h"

#include "FuzzCheck.h"

namespace
{
bool sameHit(const SimulationSystem::SExplosionVictimHit& a, const SimulationSystem::SExplosionVictimHit& b)
{
    return std::memcmp(a.point, b.point, sizeof a.point) == 0 && std::memcmp(a.normal, b.normal, sizeof a.normal) == 0 &&
           a.part == b.part;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    const std::vector<SHitTransferRecord> records = readHitTransferRecords(data, size);
    check(records.size() == size / sizeof(SHitTransferRecord));
    for (const SHitTransferRecord& record : records)
    {
        float impact[3], direction[3];
        unpackHitImpact(record.impact, impact);
        unpackHitDirection(record.direction, direction);
        for (int i = 0; i < 3; ++i)
            check(std::isfinite(impact[i]) && std::fabs(direction[i]) <= 1.01f);
        int16_t packed[3];
        packHitImpact(impact, packed);
        for (int i = 0; i < 3; ++i)
            check(packed[i] == std::max<int16_t>(record.impact[i], -32767));
    }

    if (size < 4)
        return 0;
    int32_t count = 0;
    std::memcpy(&count, data, 4);
    count = count % 64; // any larger count only fails sooner
    const uint8_t* stream = data + 4;
    const size_t length = size - 4;
    std::vector<SExplosionHits> blocks;
    const bool whole = readExplosionHits(stream, length, count, blocks);
    check(blocks.size() <= static_cast<size_t>(count < 0 ? 0 : count));
    check(whole || count < 0 || blocks.size() < static_cast<size_t>(count));
    if (!whole)
        return 0;
    check(blocks.size() == static_cast<size_t>(count));
    CMemStream written;
    writeExplosionHits(blocks, written);
    check(written.GetSize() <= length);
    std::vector<SExplosionHits> again;
    check(readExplosionHits(written.GetDataPointer(), written.GetSize(), count, again));
    check(again.size() == blocks.size());
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        check(again[b].configHash == blocks[b].configHash && again[b].attackerId == blocks[b].attackerId);
        check(again[b].victims.size() == blocks[b].victims.size());
        for (size_t v = 0; v < blocks[b].victims.size(); ++v)
        {
            const auto& hits = blocks[b].victims[v].hits;
            const auto& back = again[b].victims[v].hits;
            check(again[b].victims[v].victimId == blocks[b].victims[v].victimId && back.size() == hits.size());
            for (size_t h = 0; h < hits.size(); ++h)
                check(sameHit(back[h], hits[hits.size() - 1 - h]));
        }
    }
    // Written in the order read, the bytes are the input's own.
    for (auto& block : again)
        for (auto& victim : block.victims)
            std::reverse(victim.hits.begin(), victim.hits.end());
    CMemStream twice;
    writeExplosionHits(again, twice);
    check(twice.GetSize() == written.GetSize());
    CMemStream reversed;
    for (auto& block : blocks)
        for (auto& victim : block.victims)
            std::reverse(victim.hits.begin(), victim.hits.end());
    writeExplosionHits(blocks, reversed);
    check(reversed.GetSize() == 0 || std::memcmp(reversed.GetDataPointer(), stream, reversed.GetSize()) == 0);
    return 0;
}
