// Cost of the array coders on the arrays a body's argument state carries:
// argument ids (16-bit, ascending with small steps), argument values (16-bit,
// long runs of unchanged values) and flags (8-bit, mostly equal).
#include "objects/Encoders.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Parallel arrays: index i in each describes the same argument, so all three keep the same length.
struct SArguments
{
    std::vector<uint16_t> ids;
    std::vector<uint16_t> values;
    std::vector<uint8_t> flags;
};

// count arguments of a typical body: ids a few apart, most values resting
// at 0 or at the full scale, a few moving, flags mostly 0 with a few classes.
SArguments makeArguments(int count)
{
    // The fixed seed gives the same arrays for the same count on every call, so an encode
    // benchmark and its decode counterpart work on identical data.
    std::mt19937 random(42);
    SArguments a;
    uint16_t id = 25000;
    for (int i = 0; i < count; ++i)
    {
        // Each step is 1 to 4, so ids strictly ascend without duplicates. Even 256 arguments end
        // at 26024 at most, far from wrapping 16 bits.
        id = static_cast<uint16_t>(id + 1 + random() % 4);
        a.ids.push_back(id);
        const uint32_t kind = random() % 10;
        // Kinds 0 to 4 give 0, 5 to 7 give 16383, and 8 or 9 draw again for a value from 0 to
        // 16383: about 50, 30 and 20 percent.
        a.values.push_back(kind < 5 ? 0 : kind < 8 ? 16383 : static_cast<uint16_t>(random() % 16384));
        a.flags.push_back(random() % 8 == 0 ? 0x04 : 0x00);
    }
    return a;
}

template <class E, class T>
void encodeArray(benchmark::State& state, const std::vector<T>& values)
{
    // Room for 64 bytes plus 8 per element, so 16 values get 192 bytes where the raw 16-bit array
    // takes 32. Allocated before the loop to keep it out of the timing.
    std::vector<uint8_t> buffer(64 + values.size() * 8);
    E coder;
    uint64_t bytes = 0;
    for (auto _ : state)
    {
        coder.open(buffer.data(), static_cast<uint32_t>(buffer.size()));
        benchmark::DoNotOptimize(coder.encode(values.data(), static_cast<uint32_t>(values.size())));
        coder.close();
        bytes += coder.getDataSize();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
    // Every pass encodes the same array, so this average is the size of one encoding.
    state.counters["bytes/array"] = double(bytes) / double(state.iterations());
}

template <class E, class T>
void decodeArray(benchmark::State& state, const std::vector<T>& values)
{
    std::vector<uint8_t> buffer(64 + values.size() * 8);
    E coder;
    // Encoded once, untimed; the loop then decodes these same bytes again and again.
    coder.open(buffer.data(), static_cast<uint32_t>(buffer.size()));
    coder.encode(values.data(), static_cast<uint32_t>(values.size()));
    coder.close();
    const uint32_t size = coder.getDataSize();
    std::vector<T> out(values.size());
    for (auto _ : state)
    {
        // Opened with the encoded length, not the buffer's full capacity.
        coder.open(buffer.data(), size);
        benchmark::DoNotOptimize(coder.decode(out.data(), static_cast<uint32_t>(out.size())));
        coder.close();
        benchmark::ClobberMemory();
    }
    // Checks the last pass only, outside the timing.
    if (out != values)
        state.SkipWithError("decoded array differs");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}

void BM_EncodeIds(benchmark::State& state)
{
    // The temporary SArguments lives until the call returns, so passing its member by reference is
    // valid.
    encodeArray<CEncoderFELICS<uint16_t, uint32_t>>(state, makeArguments(int(state.range(0))).ids);
}
void BM_DecodeIds(benchmark::State& state)
{
    decodeArray<CEncoderFELICS<uint16_t, uint32_t>>(state, makeArguments(int(state.range(0))).ids);
}
void BM_EncodeValues(benchmark::State& state)
{
    encodeArray<CEncoderRLE<uint16_t>>(state, makeArguments(int(state.range(0))).values);
}
void BM_DecodeValues(benchmark::State& state)
{
    decodeArray<CEncoderRLE<uint16_t>>(state, makeArguments(int(state.range(0))).values);
}
void BM_EncodeFlags(benchmark::State& state)
{
    encodeArray<CEncoderFELICS<uint8_t, uint32_t>>(state, makeArguments(int(state.range(0))).flags);
}
void BM_DecodeFlags(benchmark::State& state)
{
    decodeArray<CEncoderFELICS<uint8_t, uint32_t>>(state, makeArguments(int(state.range(0))).flags);
}
} // namespace

BENCHMARK(BM_EncodeIds)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_DecodeIds)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_EncodeValues)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_DecodeValues)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_EncodeFlags)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_DecodeFlags)->Arg(16)->Arg(64)->Arg(256);
