/*
 * Hides a text behind a short RSA-encoded header that carries the XOR key and the lengths needed
 * to read it back. Encoding draws the key and the filler lengths, encodes the header first and
 * appends the body; decoding takes the same path, checking each header field before the body is
 * touched. Both directions share one XOR loop, because XOR undoes itself as long as the key starts
 * from the same bytes and turns in the same steps. A result of 0 means failure throughout, and
 * output may already hold partial data then.
 */
#include "online/cipher/SimpleEncoding.h"

#include "online/cipher/CipherRandom.h"

#include "platform/net/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kScratch = 1024; // the encoded header's area
constexpr int kSizeReserve = 548;

uint8_t randomByte()
{
    return static_cast<uint8_t>(CCipherRandom::draw(256) % 256);
}

int writeFiller(int count, uint8_t* output, int capacity)
{
    // A cut leading filler leaves no room for a block, so encoding fails. A cut trailing filler
    // still counts as success, since decoding needs only the blocks.
    const int n = std::min(count, capacity);
    for (int i = 0; i < n; ++i)
        output[i] = randomByte();
    return n;
}

// XORs the blocks of input into output with the turning key; stops before a
// block that would pass the capacity. Returns the bytes written and whether
// every input byte was consumed.
int xorBlocks(const uint8_t* input, int length, const uint8_t* key, int k, uint8_t* output, int capacity,
              bool& complete)
{
    // The key turns in a copy, so the caller's bytes stay as they were. Both callers check that k
    // fits this array.
    uint8_t working[kSimpleKeyField];
    std::memcpy(working, key, static_cast<size_t>(k));
    int written = 0;
    int consumed = 0;
    while (consumed < length)
    {
        if (capacity - written < k)
            break;
        const int take = std::min(k, length - consumed);
        for (int i = 0; i < k; ++i)
        {
            // Input past its end counts as zero: with 10 bytes and k 8, the second block takes 2
            // bytes and 6 zeros, and 16 bytes are written.
            const uint8_t plain = i < take ? input[consumed + i] : 0;
            output[written + i] = static_cast<uint8_t>(plain ^ working[i]);
        }
        written += k;
        consumed += take;
        cTurnSimpleKey(working, k);
    }
    complete = consumed >= length;
    return written;
}
} // namespace

int32_t cSimpleChecksum(const uint8_t* text, size_t count)
{
    // Unsigned arithmetic wraps where a signed sum would overflow. For "abc" and its zero: -194 +
    // 98 - 198 + 0 = -294.
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += (i % 2) ? text[i] : static_cast<uint32_t>(-2 * static_cast<int32_t>(text[i]));
    return static_cast<int32_t>(sum);
}

void cTurnSimpleKey(uint8_t* key, int count)
{
    if (count <= 0)
        return;
    // Saved first, because the loop overwrites the last byte. Going downwards lets each byte take
    // the old top bit of its lower neighbour: {0x80, 0x01} becomes {0x00, 0x03}.
    const uint8_t carry = key[count - 1] >> 7;
    for (int i = count - 1; i > 0; --i)
        key[i] = static_cast<uint8_t>((key[i] << 1) | (key[i - 1] >> 7));
    key[0] = static_cast<uint8_t>((key[0] << 1) | carry);
}

int64_t cGetSimpleEncodedSize(const SRSAKey& key, int64_t t)
{
    const int64_t header = cGetRSAEncodedSize(key, kSimpleHeaderSize);
    if (header == 0)
        return 0;
    // The reserve covers the 4 length bytes, two fillers of at most 255 and at most 30 bytes lost
    // and gained by rounding to blocks, 544 together.
    return t / 16 * 16 + header + kSizeReserve;
}

int cSimpleEncodeBytes(const SRSAKey& key, const uint8_t* text, int t, uint8_t* output, int capacity)
{
    if (t < 1 || capacity < 4)
        return 0;
    uint8_t header[kSimpleHeaderSize] = {};
    const int l = kSimpleMinFiller + CCipherRandom::draw(kSimpleMaxFiller - kSimpleMinFiller);
    const int k = kSimpleMinKey + CCipherRandom::draw(kSimpleMaxKey - kSimpleMinKey);
    for (int i = 0; i < k; ++i)
        header[8 + i] = randomByte();
    LittleEndian::write<int32_t>(header + 4, t);
    header[24] = static_cast<uint8_t>(k);
    header[26] = static_cast<uint8_t>(l);
    header[27] = static_cast<uint8_t>(l >> 8);
    LittleEndian::write<int32_t>(header, cSimpleChecksum(text, static_cast<size_t>(t)));

    uint8_t encoded[kScratch];
    const int h = cRSAEncodeBytes(key, header, kSimpleHeaderSize, encoded, kScratch);
    if (h == 0 || h > capacity - 4)
        return 0;
    LittleEndian::write<int32_t>(output, h);
    std::memcpy(output + 4, encoded, static_cast<size_t>(h));
    const int body = cSimpleEncodeBody(l, text, t, header + 8, k, output + 4 + h, capacity - 4 - h);
    return body == 0 ? 0 : 4 + h + body;
}

int cSimpleEncodeBody(int l, const uint8_t* text, int t, const uint8_t* key, int k, uint8_t* output, int capacity)
{
    // A k of 0 would keep the XOR loop from advancing, and one above 16 would overrun its working
    // key.
    if (k < 1 || k > kSimpleKeyField)
        return 0;
    // This length is not stored anywhere: the decoder XORs the trailing filler too and relies on
    // the text length to tell where the text ends.
    const int r = kSimpleMinFiller + CCipherRandom::draw(kSimpleMaxFiller - kSimpleMinFiller);
    int written = writeFiller(l, output, capacity);
    bool complete = false;
    written += xorBlocks(text, t, key, k, output + written, capacity - written, complete);
    written += writeFiller(r, output + written, capacity - written);
    return complete ? written : 0;
}

int cSimpleDecodeBody(int l, const uint8_t* body, int length, const uint8_t* key, int k, uint8_t* output, int capacity)
{
    if (k < 1 || k > kSimpleKeyField || l < 0 || length - l <= 0)
        return 0;
    bool complete = false;
    const int written = xorBlocks(body + l, length - l, key, k, output, capacity, complete);
    return complete ? written : 0;
}

int cSimpleDecodeBytes(const SRSAKey& key, const uint8_t* data, int length, uint8_t* output, int capacity)
{
    // Every field comes from a header that a wrong key decodes to noise: each
    // is checked against its range and the data before it is used.
    if (length < 4)
        return 0;
    const int32_t h = LittleEndian::read<int32_t>(data);
    if (h <= 0 || h > length - 4)
        return 0;
    uint8_t header[kScratch];
    // A shorter result would leave header fields unset. A longer one is accepted, and only the
    // first 28 bytes count.
    if (cRSADecodeBytes(key, data + 4, h, header, kScratch) < kSimpleHeaderSize)
        return 0;
    const int32_t checksum = LittleEndian::read<int32_t>(header);
    const int32_t t = LittleEndian::read<int32_t>(header + 4);
    // Read as signed, so a byte above 127 turns negative and fails the range check below.
    const int k = static_cast<int8_t>(header[24]);
    const int l = static_cast<int16_t>(header[26] | (header[27] << 8));
    const int bodyLength = length - 4 - h;
    if (k < kSimpleMinKey || k > kSimpleMaxKey || l < kSimpleMinFiller || l > kSimpleMaxFiller || t < 1 ||
        t > bodyLength - l)
        return 0;

    // The capacity must hold every block behind the leading filler, not just t bytes.
    const int decoded = cSimpleDecodeBody(l, data + 4 + h, bodyLength, header + 8, k, output, capacity);
    if (decoded < t)
        return 0;
    // The text carries its own terminator.
    if (output[t - 1] != 0 || cSimpleChecksum(output, static_cast<size_t>(t)) != checksum)
        return 0;
    return t;
}
