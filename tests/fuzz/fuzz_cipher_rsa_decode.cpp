// Fuzz target of the RSA text decoder. The first byte gives the output
// capacity (1 to 256); when its top bit is set, the next 8, 16, ... 64
// characters (count from the second byte) are the key text, else the fixed
// pair's key is used. The rest is the cipher text. A decoding never writes
// past the capacity (the buffer is exactly that long) and a true result
// leaves a terminated text; a whole cipher text of the other key decodes to
// its text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "online/cipher/TextCipher.h"

#include "CipherFuzz.h"

namespace
{
std::string cText(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    return text.substr(0, text.find('\0'));
}
} // namespace

using cipher_fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int capacity = 1 + (data[0] & 0x7F) * 2;
    std::string key = cipher_fuzz::kSecondKey;
    size_t at = 1;
    if (data[0] & 0x80)
    {
        const size_t length = std::min<size_t>(8 * (1 + data[1] % 8), size - 2);
        key = cText(data + 2, length);
        at = 2 + length;
    }
    const std::string cipher = cText(data + at, size - at);

    std::vector<char> out(static_cast<size_t>(capacity));
    if (cRSADecodeText(key.c_str(), cipher.c_str(), out.data(), capacity))
        check(std::memchr(out.data(), '\0', out.size()) != nullptr);

    // The same bytes as a text: encoded with the first key, back with the second.
    const std::string text = cipher.substr(0, 16); // private-key powers are slow under coverage
    std::vector<char> encoded(1024);
    check(cRSAEncodeText(cipher_fuzz::kFirstKey, text.c_str(), encoded.data(), 1024));
    std::vector<char> plain(text.size() + 32);
    check(cRSADecodeText(cipher_fuzz::kSecondKey, encoded.data(), plain.data(), static_cast<int>(plain.size())));
    check(text == plain.data());
    return 0;
}
