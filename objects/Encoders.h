#pragma once
// Array coders over the common bit stream: arrays of small unsigned integers
// that change little from one element to the next, or repeat, are packed for
// replication packets and track records.
//
// Stream of one array: the count, then groups. A group is the element, a run
// bit, and when the run bit is 1 a run value r (width code 3): the element
// followed by r + 1 copies of it. CEncoderFELICS writes each element as a
// sign bit and the magnitude of its difference from the previous element
// (modulo 2^w, the shorter way, ties upwards); CEncoderRLE writes it raw.
//
// Neither coder allocates: both work in the buffer the stream was opened on.
// Every read is checked: a short or corrupt stream decodes to 0 values, so
// the caller drops the packet.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "platform/common/Coder.h"

// Width codes of the bit stream.
constexpr int CODER_CODE_8 = 3;  // any 8-bit value; also the run values
constexpr int CODER_CODE_16 = 4; // any 16-bit value
constexpr int CODER_CODE_32 = 5; // any 32-bit value

// The longest run one group carries: the element and 256 copies.
constexpr uint32_t ENCODER_MAX_RUN = 255;

template <class T>
constexpr int encoderMagnitudeCode()
{
    static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>,
                  "elements are unsigned 8-, 16- or 32-bit");
    return sizeof(T) == 1 ? CODER_CODE_8 : sizeof(T) == 2 ? CODER_CODE_16 : CODER_CODE_32;
}

// The interface of an array coder. C is the count type of the interface.
template <class T, class C = uint32_t>
class CEncoder : public CCoder
{
public:
    // Writes count values; false when the stream could not take them all
    // (it then holds a partial array).
    virtual bool encode(const T* values, C count)
    {
        (void)values;
        (void)count;
        return true;
    }
    // Reads an array into values, at most capacity of them; the number of
    // values stored, 0 for a short or corrupt stream.
    virtual C decode(T* values, C capacity)
    {
        (void)values;
        (void)capacity;
        return 0;
    }
    // Reads only the count; 0 when the coder gives none.
    virtual C readCount() { return 0; }

protected:
    // Length of the run of values[i] starting at i, at least 1.
    static uint32_t runLength(const T* values, uint32_t i, uint32_t count)
    {
        uint32_t j = i + 1;
        while (j < count && values[j] == values[i])
            ++j;
        return j - i;
    }

    // The run bit and, for a run, its value r (the group then stands for
    // r + 2 elements). Returns the number of elements the group covers, 0
    // when the stream is full.
    uint32_t writeRun(uint32_t length)
    {
        if (length == 1)
            return this->writeBit(false) ? 1 : 0;
        const uint32_t r = std::min(length - 2, ENCODER_MAX_RUN);
        if (!this->writeBit(true) || !this->write(r, CODER_CODE_8))
            return 0;
        return r + 2;
    }

    // Reads a run bit and run value after an element stored at values[i - 1]
    // and stores the copies, never past n. False for a short stream.
    bool readRun(T* values, uint32_t& i, uint32_t n)
    {
        const bool run = this->readBit();
        if (this->failed())
            return false;
        if (!run)
            return true;
        uint32_t r = 0;
        if (!this->read(&r, CODER_CODE_8))
            return false;
        const T v = values[i - 1];
        for (uint32_t k = 0; k <= r && i < n; ++k)
            values[i++] = v;
        return true;
    }
};

// Differences with a sign bit; C is the type of the count at the head of
// the stream: uint32_t (code 5) or uint16_t (code 4).
template <class T, class C = uint32_t>
class CEncoderFELICS : public CEncoder<T, uint32_t>
{
    static_assert(std::is_same_v<C, uint32_t> || std::is_same_v<C, uint16_t>, "counts are 16- or 32-bit");
    static constexpr int COUNT_CODE = sizeof(C) == 4 ? CODER_CODE_32 : CODER_CODE_16;
    static constexpr int MAGNITUDE_CODE = encoderMagnitudeCode<T>();

public:
    // A count too large for C is refused (false, nothing written).
    bool encode(const T* values, uint32_t count) override
    {
        if (!this->write(count, COUNT_CODE))
            return false;
        T prev = 0;
        uint32_t i = 0;
        while (i < count)
        {
            const T v = values[i];
            const T down = static_cast<T>(prev - v);
            const T up = static_cast<T>(v - prev);
            const bool negative = down < up;
            if (!this->writeBit(negative) || !this->write(negative ? down : up, MAGNITUDE_CODE))
                return false;
            const uint32_t covered = this->writeRun(this->runLength(values, i, count));
            if (covered == 0)
                return false;
            i += covered;
            prev = v;
        }
        return true;
    }

    uint32_t decode(T* values, uint32_t capacity) override
    {
        if (!values)
            capacity = 0;
        const uint32_t n = std::min(readCount(), capacity);
        if (this->failed())
            return 0;
        T prev = 0;
        uint32_t i = 0;
        while (i < n)
        {
            const bool negative = this->readBit();
            uint32_t m = 0;
            if (this->failed() || !this->read(&m, MAGNITUDE_CODE))
                return 0;
            prev = negative ? static_cast<T>(prev - m) : static_cast<T>(prev + m);
            values[i++] = prev;
            if (!this->readRun(values, i, n))
                return 0;
        }
        return n;
    }

    uint32_t readCount() override
    {
        uint32_t count = 0;
        return this->read(&count, COUNT_CODE) ? count : 0;
    }
};

// Raw elements; the count at the head is 32-bit (code 5). readCount gives
// nothing: a user that needs the count alone reads it with code 5.
template <class T>
class CEncoderRLE : public CEncoder<T, uint32_t>
{
    static constexpr int BITS = 8 * sizeof(T);
    static_assert(encoderMagnitudeCode<T>() > 0);

public:
    bool encode(const T* values, uint32_t count) override
    {
        if (!this->write(count, CODER_CODE_32))
            return false;
        uint32_t i = 0;
        while (i < count)
        {
            if (!this->writeValue(values[i], BITS))
                return false;
            const uint32_t covered = this->writeRun(this->runLength(values, i, count));
            if (covered == 0)
                return false;
            i += covered;
        }
        return true;
    }

    uint32_t decode(T* values, uint32_t capacity) override
    {
        if (!values)
            capacity = 0;
        uint32_t count = 0;
        if (!this->read(&count, CODER_CODE_32))
            return 0;
        const uint32_t n = std::min(count, capacity);
        uint32_t i = 0;
        while (i < n)
        {
            const T v = static_cast<T>(this->readValue(BITS));
            if (this->failed())
                return 0;
            values[i++] = v;
            if (!this->readRun(values, i, n))
                return 0;
        }
        return n;
    }
};

// The coders of the body argument state, the mission's icon states and the
// track recorders.
extern template class CEncoderFELICS<uint8_t, uint32_t>;
extern template class CEncoderFELICS<uint16_t, uint32_t>;
extern template class CEncoderFELICS<uint8_t, uint16_t>;
extern template class CEncoderFELICS<uint16_t, uint16_t>;
extern template class CEncoderFELICS<uint32_t, uint16_t>;
extern template class CEncoderRLE<uint8_t>;
extern template class CEncoderRLE<uint16_t>;
