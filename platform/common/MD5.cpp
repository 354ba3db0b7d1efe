/*
 * Hashes a memory block through OpenSSL's one-shot EVP digest and keeps the result both as bytes
 * and as hex text.
 */
#include "platform/common/MD5.h"

#include <cstring>
#include <openssl/evp.h>

bool CMD5::CalcMD5(const void* data, size_t size)
{
    std::memset(m_digest, 0, sizeof(m_digest));
    bool ok = data != nullptr || size == 0;
    if (ok)
    {
        // A null block of size 0 is valid input, so a real address stands in for it.
        static const unsigned char nothing = 0;
        unsigned int length = 0;
        ok = EVP_Digest(data ? data : &nothing, size, m_digest, &length, EVP_md5(), nullptr) == 1 &&
             length == sizeof(m_digest);
        if (!ok)
            std::memset(m_digest, 0, sizeof(m_digest));
    }
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof(m_digest); ++i)
    {
        m_text[2 * i] = digits[m_digest[i] >> 4];
        m_text[2 * i + 1] = digits[m_digest[i] & 15];
    }
    m_text[32] = '\0';
    return ok;
}
