#include "online/cipher/TextCipher.h"

#include "online/cipher/Base64.h"
#include "online/cipher/CipherRandom.h"
#include "online/cipher/KeyText.h"
#include "online/cipher/RsaKey.h"
#include "online/cipher/SimpleEncoding.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int64_t kEncodedSizeReserve = 1029;

// Copies text cut to capacity - 1 characters and terminates it.
void copyCut(const std::string& text, char* out, int capacity)
{
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool usable(const char* in, const char* out, int capacity)
{
    return in != nullptr && out != nullptr && capacity >= 1;
}

// The size of a scratch buffer, refused when it would not fit an int.
bool fits(int64_t size)
{
    return size > 0 && size <= INT_MAX;
}
// The encoding functions' common path: parse the key, run the encoder over
// the text and its zero into a scratch buffer of the size its scheme gives,
// and write the base64 of the bytes cut to the capacity. False when the key
// is refused, nothing was encoded, the random generator failed or the text
// was cut; out is untouched unless something was encoded.
using EncodedSize = int64_t (*)(const SRSAKey&, int64_t);
using Encoder = int (*)(const SRSAKey&, const uint8_t*, int, uint8_t*, int);

bool encodeText(const char* keyText, const char* text, char* out, int outCapacity, EncodedSize sizeOf,
                Encoder encoder)
{
    try
    {
        SRSAKey key;
        if (!cKeyFromText(keyText, key))
            return false;
        const int64_t t = static_cast<int64_t>(std::strlen(text)) + 1;
        const int64_t size = sizeOf(key, t);
        if (!fits(t) || !fits(size) || !fits(size / 3 * 4 + 4))
            return false;
        CCipherRandom::clearFailure();
        std::vector<uint8_t> scratch(static_cast<size_t>(size));
        const int written = encoder(key, reinterpret_cast<const uint8_t*>(text), static_cast<int>(t), scratch.data(),
                                    static_cast<int>(size));
        if (written == 0 || CCipherRandom::hasFailed())
            return false;
        const std::string encoded = cBase64Encode(scratch.data(), static_cast<size_t>(written));
        copyCut(encoded, out, outCapacity);
        return encoded.size() < static_cast<size_t>(outCapacity);
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

extern "C" bool cGenKeyPair(int bits, char* firstKey, int firstCapacity, char* secondKey, int secondCapacity)
{
    if (!firstKey || !secondKey || firstCapacity < 1 || secondCapacity < 1)
        return false;
    firstKey[0] = '\0';
    secondKey[0] = '\0';
    try
    {
        CCipherRandom::clearFailure();
        SRSAKey first;
        SRSAKey second;
        if (!cGenKeys(bits, first, second) || CCipherRandom::hasFailed())
            return false;
        copyCut(cKeyToText(first), firstKey, firstCapacity);
        copyCut(cKeyToText(second), secondKey, secondCapacity);
        return true;
    }
    catch (...)
    {
        firstKey[0] = '\0';
        secondKey[0] = '\0';
        return false;
    }
}

extern "C" int cGetEncodedSize(const char* keyText, const char* text)
{
    SRSAKey key;
    if (!text || !cKeyFromText(keyText, key))
        return 0;
    const int64_t t = static_cast<int64_t>(std::strlen(text)) + 1;
    const int64_t size = 4 * (cGetSimpleEncodedSize(key, t) / 3) + kEncodedSizeReserve;
    return fits(size) ? static_cast<int>(size) : 0;
}

extern "C" bool cRSAEncodeText(const char* keyText, const char* text, char* out, int outCapacity)
{
    if (!usable(text, out, outCapacity))
        return false;
    return encodeText(keyText, text, out, outCapacity, cGetRSAEncodedSize, cRSAEncodeBytes);
}

extern "C" bool cRSADecodeText(const char* keyText, const char* cipherText, char* out, int outCapacity)
{
    if (!usable(cipherText, out, outCapacity))
        return false;
    try
    {
        SRSAKey key;
        if (!cKeyFromText(keyText, key))
            return false;
        const size_t length = std::strlen(cipherText);
        if (length > INT_MAX)
            return false;
        std::vector<uint8_t> scratch(length);
        const size_t count = cBase64Decode(cipherText, length, scratch.data(), scratch.size());
        const int written = cRSADecodeBytes(key, scratch.data(), static_cast<int>(count),
                                            reinterpret_cast<uint8_t*>(out), outCapacity);
        if (written >= outCapacity)
            return false;
        // Whatever came out (nothing, or the bytes of a wrong key) reads as a
        // terminated text.
        out[written] = '\0';
        return true;
    }
    catch (...)
    {
        return false;
    }
}

extern "C" bool cSimpleEncode(const char* keyText, const char* text, char* out, int outCapacity)
{
    if (!usable(text, out, outCapacity))
        return false;
    out[0] = '\0';
    return encodeText(keyText, text, out, outCapacity, cGetSimpleEncodedSize, cSimpleEncodeBytes);
}

extern "C" bool cSimpleDecode(const char* keyText, const char* encodedText, char* out, int outCapacity)
{
    if (!usable(encodedText, out, outCapacity))
        return false;
    out[0] = '\0';
    out[outCapacity - 1] = '\0';
    try
    {
        SRSAKey key;
        if (!cKeyFromText(keyText, key))
            return false;
        const size_t length = std::strlen(encodedText);
        if (length >= INT_MAX)
            return false;
        std::vector<uint8_t> scratch(length + 1);
        const size_t count = cBase64Decode(encodedText, length, scratch.data(), scratch.size());
        if (count == 0)
            return false;
        const int t = cSimpleDecodeBytes(key, scratch.data(), static_cast<int>(count),
                                         reinterpret_cast<uint8_t*>(out), outCapacity);
        if (t > 0)
            return true;
        // A failed decoding leaves no half text behind.
        out[0] = '\0';
        return false;
    }
    catch (...)
    {
        out[0] = '\0';
        return false;
    }
}
