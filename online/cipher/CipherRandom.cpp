#include "online/cipher/CipherRandom.h"

#include <openssl/rand.h>

#include <cstddef>
#include <utility>

namespace
{
// Bytes are fetched in batches: one generator call serves many draws.
constexpr size_t kBatch = 512;

struct SRandomState
{
    uint8_t bytes[kBatch] = {};
    size_t next = kBatch;
    bool failed = false;
    CCipherRandom::Source source;
};

SRandomState& state()
{
    thread_local SRandomState s;
    return s;
}
} // namespace

int CCipherRandom::next()
{
    SRandomState& s = state();
    if (s.source)
    {
        const int value = s.source();
        return value < 0 ? 0 : (value > kMax ? kMax : value);
    }
    if (s.next + 2 > kBatch)
    {
        if (RAND_bytes(s.bytes, static_cast<int>(kBatch)) != 1)
        {
            s.failed = true;
            return 0;
        }
        s.next = 0;
    }
    const int value = (s.bytes[s.next] | (s.bytes[s.next + 1] << 8)) & kMax;
    s.next += 2;
    return value;
}

uint16_t CCipherRandom::nextWord()
{
    const int first = next();
    return static_cast<uint16_t>((first + next()) & 0xFFFF);
}

int CCipherRandom::draw(int n)
{
    return static_cast<int>(static_cast<int64_t>(next()) * n / kMax);
}

bool CCipherRandom::hasFailed()
{
    return state().failed;
}

void CCipherRandom::clearFailure()
{
    state().failed = false;
}

void CCipherRandom::setSource(Source source)
{
    state().source = std::move(source);
}
