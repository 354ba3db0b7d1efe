#pragma once
// MD5 digests (RFC 1321) of memory blocks.
#include <cstddef>
#include <cstdint>

class CMD5
{
public:
    // Computes the digest of size bytes and keeps it. False (and an all-zero
    // digest) when data is null with a non-zero size or the digest fails.
    bool CalcMD5(const void* data, size_t size);

    // The 16 bytes of the last digest.
    const uint8_t* getDigest() const { return m_digest; }
    // The last digest as 32 lower-case hex digits.
    const char* getString() const { return m_text; }

private:
    uint8_t m_digest[16] = {};
    char m_text[33] = "00000000000000000000000000000000";
};
