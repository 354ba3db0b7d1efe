// The firing table: reading, the lookup and the generator's writing.
#include "ballistics/BallisticTable.h"

#include "platform/common/Packages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace SimulationSystem
{
// Keeps the firing table as one byte buffer of the file's exact size and decodes numbers from it
// on demand, so loading is a plain copy with no parsing. The loaders clear the buffer first; the
// lookup then reads step, row count and sample counts from the bytes and bounds them itself. The
// generator fills the same buffer through the setters. Row and sample accessors check their
// indices, while the raw readers and writers do not, so their offsets must come from rowAt or the
// header.
CBallisticTable::CBallisticTable() : m_Bytes(kFileSize, 0) {}

bool CBallisticTable::load(const char* path)
{
    // Cleared first, so a short file leaves zeros behind it instead of the previous table; the
    // rows it lacks then have 0 valid samples and the lookup passes over them.
    std::fill(m_Bytes.begin(), m_Bytes.end(), 0);
    std::unique_ptr<CPackageFile> file(path ? PACKMAN->open(path) : nullptr);
    if (!file)
        return false;
    size_t filled = 0;
    // A read may deliver less than was asked, so the loop goes on until the buffer is full or a
    // read brings nothing; a short file still answers true.
    while (filled < kFileSize)
    {
        const int32_t got = file->read(m_Bytes.data() + filled, static_cast<int32_t>(kFileSize - filled));
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    return true;
}

void CBallisticTable::loadFromBytes(const uint8_t* data, size_t size)
{
    std::fill(m_Bytes.begin(), m_Bytes.end(), 0);
    if (data)
        std::memcpy(m_Bytes.data(), data, std::min(size, kFileSize));
}

int32_t CBallisticTable::readInt(size_t at) const
{
    uint32_t v = 0;
    // Built byte by byte, lowest first, so neither alignment nor the host's byte order matters: 10
    // 27 00 00 (hex) gives 10000.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(m_Bytes[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

float CBallisticTable::readFloat(size_t at) const
{
    const uint32_t bits = static_cast<uint32_t>(readInt(at));
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void CBallisticTable::writeInt(size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_Bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

void CBallisticTable::writeFloat(size_t at, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    writeInt(at, static_cast<int32_t>(bits));
}

float CBallisticTable::getElevation(int32_t row) const
{
    return row >= 0 && row < kRows ? readFloat(rowAt(row)) : 0.0f;
}

int32_t CBallisticTable::getValidSamples(int32_t row) const
{
    // A count of 500 in a file becomes 201 and a negative one 0, which keeps the lookup's sample
    // indices inside the row.
    return row >= 0 && row < kRows ? std::clamp(readInt(rowAt(row) + 4), 0, kSamples) : 0;
}

float CBallisticTable::getHeight(int32_t row, int32_t sample) const
{
    if (row < 0 || row >= kRows || sample < 0 || sample >= kSamples)
        return 0;
    return readFloat(rowAt(row) + 8 + 4 * static_cast<size_t>(sample));
}

float CBallisticTable::getTime(int32_t row, int32_t sample) const
{
    if (row < 0 || row >= kRows || sample < 0 || sample >= kSamples)
        return 0;
    return readFloat(rowAt(row) + 8 + 4 * kSamples + 4 * static_cast<size_t>(sample));
}

bool CBallisticTable::lookup(float x, float y, float& elevation, float& time) const
{
    const int32_t step = getStep();
    // A negative step, distance or row count in a file is treated like an
    // empty table rather than read outside the rows.
    if (step <= 0 || !(y <= static_cast<float>(getHeightLimit())) || !(x >= 0) ||
        !(x < static_cast<float>(step) * kSamples))
        return false;
    // x < 201 steps of up to 2^31 m: its whole metres fit 64 bits, i fits 0..200.
    const int32_t i = static_cast<int32_t>(static_cast<int64_t>(x) / step);
    // Weights of the two samples around x: with a step of 100 and x = 250, i is 2 and both weights
    // are 0.5.
    const float w1 = (x - static_cast<float>(step) * i) / static_cast<float>(step);
    const float w0 = (static_cast<float>(step) - (x - static_cast<float>(step) * i)) / static_cast<float>(step);
    const int32_t rows = std::clamp(getRowCount(), 0, kRows);
    // The first pair of neighbouring rows whose heights enclose y ends the search; when none does,
    // elevation and time stay as the caller left them.
    for (int32_t j = 0; j + 1 < rows; ++j)
    {
        // Both rows need samples i and i + 1. At i = 200 this fails for every row, since a count
        // never exceeds 201.
        if (getValidSamples(j) <= i + 1 || getValidSamples(j + 1) <= i + 1)
            continue;
        const float h0 = w0 * getHeight(j, i) + w1 * getHeight(j, i + 1);
        const float h1 = w0 * getHeight(j + 1, i) + w1 * getHeight(j + 1, i + 1);
        const float lo = std::min(h0, h1);
        const float hi = std::max(h0, h1);
        if (!(lo <= y && y <= hi))
            continue;
        // Two rows at one height: the lower row's answer.
        const float u = hi > lo ? (y - lo) / (hi - lo) : 0.0f;
        const float t0 = w0 * getTime(j, i) + w1 * getTime(j, i + 1);
        const float t1 = w0 * getTime(j + 1, i) + w1 * getTime(j + 1, i + 1);
        elevation = u * getElevation(j + 1) + (1 - u) * getElevation(j);
        time = u * t1 + (1 - u) * t0;
        return true;
    }
    return false;
}

void CBallisticTable::setHeader(int32_t heightLimit, int32_t step, int32_t rows)
{
    writeInt(0, heightLimit);
    writeInt(4, step);
    writeInt(8, std::clamp(rows, 0, kRows));
}

void CBallisticTable::setRow(int32_t row, float elevation, int32_t validSamples)
{
    if (row < 0 || row >= kRows)
        return;
    writeFloat(rowAt(row), elevation);
    writeInt(rowAt(row) + 4, std::clamp(validSamples, 0, kSamples));
}

void CBallisticTable::setSample(int32_t row, int32_t sample, float height, float time)
{
    // The row's valid count is not raised here: the lookup ignores samples at or past the count
    // given to setRow.
    if (row < 0 || row >= kRows || sample < 0 || sample >= kSamples)
        return;
    writeFloat(rowAt(row) + 8 + 4 * static_cast<size_t>(sample), height);
    // Times follow the 201 heights: for row 0, sample 2, the height lies at byte 28 and the time
    // at byte 832.
    writeFloat(rowAt(row) + 8 + 4 * kSamples + 4 * static_cast<size_t>(sample), time);
}
} // namespace SimulationSystem
