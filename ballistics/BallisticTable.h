#pragma once
// The firing table of a gun: for rows of rising barrel elevation, the
// trajectory's height and time of flight at distances k × step. A file of
// exactly 145452 bytes, little-endian, used as it lies in memory:
//
//   0   int32  height limit (m): higher targets are out of the table
//   4   int32  distance step (m); 0 (or less) marks an empty table
//   8   int32  rows in use (at most 90)
//   12  90 rows of 1616 bytes:
//       0    float       elevation (degrees)
//       4    int32       valid samples (at most 201)
//       8    201 floats  height (m) at distance k × step
//       812  201 floats  time of flight (s) to distance k × step
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CBallisticTable
{
public:
    static constexpr int32_t kRows = 90;
    static constexpr int32_t kSamples = 201;
    static constexpr size_t kHeaderSize = 12;
    static constexpr size_t kRowSize = 8 + 2 * 4 * kSamples; // 1616
    static constexpr size_t kFileSize = kHeaderSize + kRows * kRowSize; // 145452

    CBallisticTable();

    // Reads the file through the package manager; a file that cannot be
    // opened leaves an all-zero table (every lookup then answers false).
    // False when it could not be opened.
    bool load(const char* path);
    // The first kFileSize bytes of data (the rest zero when it is shorter).
    void loadFromBytes(const uint8_t* data, size_t size);
    // Elevation (degrees) and time of flight (s) that put a round at
    // distance (m) and height (m), the flattest first; false when the table
    // is empty, the target is above the height limit or outside the samples.
    bool lookup(float distance, float height, float& elevation, float& time) const;

    int32_t getHeightLimit() const { return readInt(0); }
    int32_t getStep() const { return readInt(4); }
    int32_t getRowCount() const { return readInt(8); }
    float getElevation(int32_t row) const;
    int32_t getValidSamples(int32_t row) const;
    float getHeight(int32_t row, int32_t sample) const;
    float getTime(int32_t row, int32_t sample) const;
    const std::vector<uint8_t>& bytes() const { return m_Bytes; }

    // Writing, for the table generator.
    void setHeader(int32_t heightLimit, int32_t step, int32_t rows);
    void setRow(int32_t row, float elevation, int32_t validSamples);
    void setSample(int32_t row, int32_t sample, float height, float time);

private:
    int32_t readInt(size_t at) const;
    float readFloat(size_t at) const;
    void writeInt(size_t at, int32_t value);
    void writeFloat(size_t at, float value);
    static size_t rowAt(int32_t row) { return kHeaderSize + static_cast<size_t>(row) * kRowSize; }

    std::vector<uint8_t> m_Bytes;
};
} // namespace SimulationSystem
