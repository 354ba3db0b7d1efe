#include "platform/win/Rand.h"

#include <atomic>

namespace win
{
namespace
{
// The classic linear congruential generator whose upper bits give 15-bit values.
std::atomic<unsigned int> g_uSeed{1};
} // namespace

int rand()
{
    unsigned int seed = g_uSeed.load(std::memory_order_relaxed);
    unsigned int next;
    do
    {
        next = seed * 214013u + 2531011u;
    } while (!g_uSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & RAND_MAX15);
}

void srand(unsigned int seed)
{
    g_uSeed.store(seed, std::memory_order_relaxed);
}
} // namespace win
