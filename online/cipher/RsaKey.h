#pragma once
// RSA keys over CBigNumber and the block encoding of bytes with one key.
//
// Textbook RSA: no padding, no randomisation, small public exponents. It
// gives no real confidentiality and must never carry passwords or session
// data; it exists for the exported text cipher functions.
#include "online/cipher/BigNumber.h"

#include <cstdint>

// An exponent and a modulus of the same length: bits / 16 words for a key of
// `bits` bits. The block size k of a key is the word count of its exponent.
struct SRSAKey
{
    CBigNumber exponent;
    CBigNumber modulus;

    int blockSize() const { return exponent.length(); }
};

constexpr int kMinKeyBits = 32;
constexpr int kMaxKeyBits = 8192;

// A key pair with one modulus n = p × q: the first key holds the private
// exponent d, the second the public exponent e (a prime of the small-prime
// table), d × e ≡ 1 mod (p - 1)(q - 1). Bits outside kMinKeyBits ..
// kMaxKeyBits, a failed prime search, a failed check or a failure of the
// random generator give false with both keys empty.
bool cGenKeys(int bits, SRSAKey& first, SRSAKey& second);

// One step of cGenKeys: draws e from the small-prime table and d as its
// inverse modulo phi (at most 2001 draws), and checks d × e ≡ 1 (mod phi).
// A negative d is moved into 1 .. phi - 1 before the check.
bool cDrawExponents(const CBigNumber& phi, CBigNumber& e, CBigNumber& d);

// 2k × ceil(x / k): the bytes cRSAEncodeBytes writes for x input bytes (0 for
// a key without words or x of 0 or below).
int64_t cGetRSAEncodedSize(const SRSAKey& key, int64_t x);

// Blocks of k input bytes become blocks of 2k bytes; encoding stops before a
// block that would pass the capacity. Returns the bytes written.
int cRSAEncodeBytes(const SRSAKey& key, const uint8_t* input, int length, uint8_t* output, int capacity);
// Blocks of 2k input bytes (the last one possibly shorter) become blocks of
// k bytes; decoding stops before a block that would pass the capacity.
int cRSADecodeBytes(const SRSAKey& key, const uint8_t* input, int length, uint8_t* output, int capacity);
