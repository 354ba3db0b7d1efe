#include "online/cipher/RsaKey.h"

#include "online/cipher/CipherRandom.h"
#include "online/cipher/Primes.h"

#include <algorithm>

namespace
{
constexpr int kExponentDraws = 2000; // the counter; one more draw takes e untested

void clearKey(SRSAKey& key)
{
    key.exponent = CBigNumber();
    key.modulus = CBigNumber();
}
} // namespace

bool cDrawExponents(const CBigNumber& phi, CBigNumber& e, CBigNumber& d)
{
    const CBigNumber ten(10);
    int counter = kExponentDraws;
    for (;;)
    {
        const int index = std::min(CCipherRandom::next() * kSmallPrimeCount / CCipherRandom::kMax, kSmallPrimeCount - 1);
        e = CBigNumber(cSmallPrimes()[index]);
        e.resize(phi.length());
        const bool untested = counter == 0;
        --counter;
        if (!untested && (e > phi || e < ten || (phi % e).isZero()))
            continue;
        d = cModInverse(phi, e);
        if (counter > 0 && d.isNegative())
            continue;
        break;
    }
    // The last draws keep a negative inverse: bring it into 1 .. phi - 1.
    if (d.isNegative())
        d = d + phi;
    const CBigNumber one(1);
    return (((d * e) - one) % phi).isZero();
}

bool cGenKeys(int bits, SRSAKey& first, SRSAKey& second)
{
    clearKey(first);
    clearKey(second);
    if (bits < kMinKeyBits || bits > kMaxKeyBits)
        return false;

    CBigNumber p = cGenPrime(bits / 2);
    CBigNumber q = cGenPrime(bits / 2);
    if (p.isZero() || q.isZero())
        return false;

    // Twice the key length, so that the products stay whole.
    const int wide = bits / 8;
    p.resize(wide);
    q.resize(wide);
    const CBigNumber one(1);
    CBigNumber n = p * q;
    const CBigNumber phi = (p - one) * (q - one);

    CBigNumber e;
    CBigNumber d;
    if (!cDrawExponents(phi, e, d) || CCipherRandom::hasFailed())
        return false;

    const int words = bits / 16;
    d.resize(words);
    n.resize(words);
    e.resize(words);
    first.exponent = d;
    first.modulus = n;
    second.exponent = e;
    second.modulus = n;
    return true;
}

int64_t cGetRSAEncodedSize(const SRSAKey& key, int64_t x)
{
    const int64_t k = key.blockSize();
    if (k <= 0 || x <= 0)
        return 0;
    return 2 * k * ((x + k - 1) / k);
}

int cRSAEncodeBytes(const SRSAKey& key, const uint8_t* input, int length, uint8_t* output, int capacity)
{
    const int k = key.blockSize();
    if (k <= 0)
        return 0;
    // Room for k bytes and a zero top byte: the block value stays positive.
    CBigNumber m;
    m.resize(k / 2 + 1);
    int written = 0;
    for (int64_t offset = 0; offset < length; offset += k)
    {
        if (static_cast<int64_t>(written) + 2 * k > capacity)
            break;
        m.setBytes(input + offset, static_cast<size_t>(std::min<int64_t>(k, length - offset)));
        const CBigNumber c = cPowMod(m, key.exponent, key.modulus);
        c.getBytes(output + written, static_cast<size_t>(2 * k));
        written += 2 * k;
    }
    return written;
}

int cRSADecodeBytes(const SRSAKey& key, const uint8_t* input, int length, uint8_t* output, int capacity)
{
    const int k = key.blockSize();
    if (k <= 0)
        return 0;
    CBigNumber c;
    c.resize(k + 1); // the top word stays zero: a block reads as positive
    int written = 0;
    for (int64_t offset = 0; offset < length; offset += 2 * k)
    {
        if (static_cast<int64_t>(written) + k > capacity)
            break;
        c.setBytes(input + offset, static_cast<size_t>(std::min<int64_t>(2 * k, length - offset)));
        const CBigNumber m = cPowMod(c, key.exponent, key.modulus);
        m.getBytes(output + written, static_cast<size_t>(k));
        written += k;
    }
    return written;
}
