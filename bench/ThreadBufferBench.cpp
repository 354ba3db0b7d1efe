// Throughput of the inter-thread message channel: posting and draining records
// of a few payload sizes, alone and with a writer on another thread.
#include "base/ThreadBuffer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr uint16_t CAPACITY = 32768;

// One thread fills the write buffer, then drains it: the cost of a post plus
// the cost of reading the record back.
void BM_PostThenDrain(benchmark::State& state)
{
    const uint32_t payload = static_cast<uint32_t>(state.range(0));
    const uint32_t perFill = CAPACITY / (payload + CThreadBuffer::RECORD_HEADER);
    std::vector<uint8_t> data(payload, 0x5A);
    CThreadBuffer buffer(CAPACITY);
    uint64_t checksum = 0;
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < perFill; ++i)
            buffer.postMessage(i, payload, data.data());
        buffer.nextMessage(); // the swap
        while (const CThreadBuffer::SMessage* message = buffer.nextMessage())
            checksum += message->uId + message->length();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(int64_t(state.iterations()) * perFill);
    state.SetBytesProcessed(int64_t(state.iterations()) * perFill * payload);
}
BENCHMARK(BM_PostThenDrain)->Arg(4)->Arg(64)->Arg(512);

// A writer thread posts as fast as the buffer takes it while the benchmark
// thread reads, as the service threads' readers do. One iteration moves one
// batch of records.
void BM_WriterThreadToReader(benchmark::State& state)
{
    const uint32_t payload = static_cast<uint32_t>(state.range(0));
    constexpr uint32_t BATCH = 1000;
    CThreadBuffer buffer(CAPACITY);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<uint8_t> data(payload, 0xA5);
        uint32_t id = 0;
        while (!done.load(std::memory_order_relaxed))
        {
            if (buffer.postMessage(id, payload, data.data()))
                ++id;
            else
                std::this_thread::yield();
        }
    });

    uint64_t checksum = 0;
    for (auto _ : state)
    {
        uint32_t received = 0;
        while (received < BATCH)
        {
            while (const CThreadBuffer::SMessage* message = buffer.nextMessage())
            {
                checksum += message->uId;
                ++received;
            }
        }
    }
    done = true;
    writer.join();
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(int64_t(state.iterations()) * BATCH);
    state.SetBytesProcessed(int64_t(state.iterations()) * BATCH * payload);
}
BENCHMARK(BM_WriterThreadToReader)->Arg(4)->Arg(64)->Arg(512)->UseRealTime();
} // namespace
