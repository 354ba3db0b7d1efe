// Fuzz target of the array coders. The first two bytes give the capacity of
// the output array, the rest is a stream that every coder decodes. A decode
// never stores more than the capacity (the sanitizers watch the array's
// bounds); whatever decodes re-encodes and decodes back to the same values.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "objects/Encoders.h"

#include "FuzzCheck.h"

namespace
{
template <class E, class T>
void decodeAndRoundTrip(const uint8_t* data, size_t size, uint32_t capacity)
{
    std::vector<T> values(capacity);
    E reader;
    // The coder only reads a stream it was opened on for reading.
    if (!reader.open(const_cast<uint8_t*>(data), static_cast<uint32_t>(size)))
        return;
    const uint32_t n = reader.decode(values.data(), capacity);
    reader.close();
    check(n <= capacity);
    if (n == 0)
        return;

    E writer;
    check(writer.open(nullptr, 64)); // a buffer of its own that grows
    check(writer.encode(values.data(), n));
    writer.close();
    const std::vector<uint8_t> stream(writer.getData(), writer.getData() + writer.getDataSize());

    std::vector<T> again(n);
    E rereader;
    check(rereader.open(const_cast<uint8_t*>(stream.data()), static_cast<uint32_t>(stream.size())));
    check(rereader.decode(again.data(), n) == n);
    check(again == std::vector<T>(values.begin(), values.begin() + n));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint32_t capacity = (data[0] | (data[1] << 8)) & 0x0FFF;
    data += 2;
    size -= 2;
    decodeAndRoundTrip<CEncoderFELICS<uint8_t, uint32_t>, uint8_t>(data, size, capacity);
    decodeAndRoundTrip<CEncoderFELICS<uint16_t, uint32_t>, uint16_t>(data, size, capacity);
    decodeAndRoundTrip<CEncoderFELICS<uint8_t, uint16_t>, uint8_t>(data, size, capacity);
    decodeAndRoundTrip<CEncoderFELICS<uint16_t, uint16_t>, uint16_t>(data, size, capacity);
    decodeAndRoundTrip<CEncoderFELICS<uint32_t, uint16_t>, uint32_t>(data, size, capacity);
    decodeAndRoundTrip<CEncoderRLE<uint8_t>, uint8_t>(data, size, capacity);
    decodeAndRoundTrip<CEncoderRLE<uint16_t>, uint16_t>(data, size, capacity);
    return 0;
}
