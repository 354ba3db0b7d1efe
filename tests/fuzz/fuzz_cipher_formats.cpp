// Fuzz target of the two text decoders under the cipher functions. The bytes
// are read as base64 into a buffer of the capacity the first byte gives, and
// whatever decodes must encode and decode back to itself; the same bytes are
// read as a key text (whole groups of 8 characters or refused), which must
// write back to a text that reads as the same key.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "online/cipher/Base64.h"
#include "online/cipher/KeyText.h"

#include "CipherFuzz.h"

using cipher_fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t capacity = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<uint8_t> bytes(capacity);
    const size_t n = cBase64Decode(text.data(), text.size(), bytes.data(), capacity);
    check(n <= capacity);
    const std::string again = cBase64Encode(bytes.data(), n);
    check(again.size() == (n + 2) / 3 * 4);
    std::vector<uint8_t> back(n + 1);
    check(cBase64Decode(again.data(), again.size(), back.data(), back.size()) == n);
    check(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), back.begin()));

    const std::string keyText = text.substr(0, text.find('\0'));
    SRSAKey key;
    const bool read = cKeyFromText(keyText.c_str(), key);
    check(read == (keyText.size() >= 8 && keyText.size() <= kMaxKeyTextLength && keyText.size() % 8 == 0));
    if (read)
    {
        const std::string written = cKeyToText(key);
        check(written.size() == keyText.size());
        SRSAKey reread;
        check(cKeyFromText(written.c_str(), reread));
        check(reread.exponent == key.exponent && reread.modulus == key.modulus);
    }
    return 0;
}
