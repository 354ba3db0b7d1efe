#pragma once
// A bit stream over a byte buffer, the base of the array coders of
// replication packets and tracks.
//
// Layout: bit k of the stream is bit (k % 8) of byte k / 8, so the first bit
// is the lowest bit of the first byte. writeValue(v, n) puts the n low bits
// of v lowest first. A width-coded value (write/read with code c, 0 to 5)
// carries up to 2^c bits: c bits holding b - 1, where b is the number of
// significant bits of the value (at least 1), then those b bits. So code 3
// carries any 8-bit value in 4 to 11 bits, code 4 any 16-bit value in 5 to
// 20 bits, code 5 any 32-bit value in 6 to 37 bits.
//
// Nothing ever goes past the buffer: a write that does not fit, a value too
// wide for its code or a read past the data writes or reads nothing, makes
// that call return false (or 0) and sets the failed flag. Once failed, the
// stream stays failed until the next open, so a reader never goes on from a
// misaligned position.
#include <cstdint>
#include <vector>

class CCoder
{
public:
    CCoder() = default;
    CCoder(const CCoder&) = delete;
    CCoder& operator=(const CCoder&) = delete;
    virtual ~CCoder() = default;

    // Starts a stream at bit 0 of the caller's buffer of size bytes, for
    // writing or for reading its size bytes. With a null buffer the coder
    // writes into a buffer of its own that grows as needed (size is only a
    // first capacity). Clears the failed flag; false for a buffer of 0 bytes.
    virtual bool open(void* buffer, uint32_t size);
    // Ends the stream. The data written stays readable through getData and
    // getDataSize until the next open.
    virtual void close();
    // A value with width code 0 to 5 (see the layout above).
    virtual bool write(uint32_t value, int code);
    // Reads a width-coded value into *value; on failure *value is 0.
    virtual bool read(uint32_t* value, int code);
    // A sign bit (1 for negative) followed by the magnitude with the code.
    virtual bool writeSigned(int32_t value, int code);
    virtual bool readSigned(int32_t* value, int code);

    // The width-coded value, 0 on failure (see failed()).
    uint32_t read(int code);
    bool writeBit(bool bit);
    bool readBit();
    // Raw values of 0 to 32 bits.
    bool writeValue(uint32_t value, int bits);
    uint32_t readValue(int bits);

    // The stream's bytes: the caller's buffer or the coder's own.
    const uint8_t* getData() const;
    // Copies at most max bytes of the data into buffer; returns the count.
    uint32_t getData(void* buffer, uint32_t max) const;
    // Bytes up to the furthest bit written or read, rounded up.
    uint32_t getDataSize() const;

    bool isOpen() const { return m_bOpen; }
    bool failed() const { return m_bFailed; }

private:
    // True when bits more bits fit (growing the own buffer if need be);
    // otherwise marks the stream failed.
    bool reserveWrite(uint64_t bits);
    bool reserveRead(uint64_t bits);
    void putBits(uint32_t value, int bits);
    uint32_t takeBits(int bits);
    uint8_t* bytes();

    uint8_t* m_pBuffer = nullptr;  // the caller's buffer, or null
    std::vector<uint8_t> m_own;    // the buffer of a coder opened without one
    uint64_t m_uLimit = 0;         // bits the caller's buffer holds
    uint64_t m_uPos = 0;           // next bit
    uint64_t m_uHigh = 0;          // furthest bit reached
    bool m_bOpen = false;
    bool m_bFailed = false;
};
