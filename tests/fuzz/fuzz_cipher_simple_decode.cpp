// Fuzz target of the simple decoder. The first byte picks the path:
// - 0 to 127: the rest is the base64 text for cSimpleDecode with the fixed
//   pair's second key, into a buffer of 1 to 512 bytes (second byte);
// - 128 to 255: the next 28 bytes are a header of the fuzzer's choosing,
//   RSA-encoded with the first key, and the rest is the body behind it, so
//   every header field and the body checks are reached; the byte form is
//   decoded with the second key.
// A decoding never writes past its buffer; a success returns a T within the
// output whose byte T - 1 is the text's terminator.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "online/cipher/KeyText.h"
#include "online/cipher/SimpleEncoding.h"
#include "online/cipher/TextCipher.h"

#include "CipherFuzz.h"

using cipher_fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int capacity = 1 + data[1] * 2;
    std::vector<char> out(static_cast<size_t>(capacity));
    if (data[0] < 128)
    {
        std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
        text = text.substr(0, text.find('\0'));
        if (cSimpleDecode(cipher_fuzz::kSecondKey, text.c_str(), out.data(), capacity))
            check(std::memchr(out.data(), '\0', out.size()) != nullptr);
        return 0;
    }
    if (size < 2 + kSimpleHeaderSize)
        return 0;
    SRSAKey first;
    SRSAKey second;
    check(cKeyFromText(cipher_fuzz::kFirstKey, first));
    check(cKeyFromText(cipher_fuzz::kSecondKey, second));
    std::vector<uint8_t> form(4 + 64);
    const int h = cRSAEncodeBytes(first, data + 2, kSimpleHeaderSize, form.data() + 4, 64);
    check(h == 64);
    form[0] = static_cast<uint8_t>(h);
    form.insert(form.end(), data + 2 + kSimpleHeaderSize, data + size);
    const int t = cSimpleDecodeBytes(second, form.data(), static_cast<int>(form.size()),
                                     reinterpret_cast<uint8_t*>(out.data()), capacity);
    check(t >= 0 && t <= capacity);
    if (t > 0)
        check(out[static_cast<size_t>(t - 1)] == '\0');
    return 0;
}
