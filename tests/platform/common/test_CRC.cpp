/*
 * Checks the file checksums and the FNV hash of CCRC against known values and against changes made
 * to the data. Fixed files under the test data give the standard results, while the CRCFiles
 * fixture writes larger patterned files into a scratch folder. The fast checksum mixes the file
 * size with sampled blocks, so the tests pin both what it notices and what it passes over. The
 * full checksum is compared with a plain bit-by-bit calculation made in the test itself.
 */
#include "platform/common/CRC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string g_data = GAME_TEST_DATA;

// A scratch folder of this test program, removed at the end of each test.
class CRCFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        m_dir = fs::temp_directory_path() / ("common_crc_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Opening the stream truncates an older file of that name, so a name can be used again. The
    // stream closes on return, which flushes the bytes before the caller reads the file.
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    fs::path m_dir;
};

// The i / 7 term keeps the bytes from repeating every 256: byte 0 is 0, but byte 256 is 36. Blocks
// read from a wrong offset therefore tend to differ.
std::vector<unsigned char> pattern(size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}
} // namespace

TEST(CRC, FullFileCrcIsStandardCrc32)
{
    // Initialising twice must leave the results below unchanged.
    CCRC::crc_init();
    CCRC::crc_init();
    // "123456789" is the check text of CRC-32.
    EXPECT_EQ(CCRC::CalcFileCRC(g_data + "/crc/check.txt"), 0xCBF43926u);
    // The path is found whatever its case and separators.
    EXPECT_EQ(CCRC::CalcFileCRC(g_data + "\\CRC\\Check.TXT"), 0xCBF43926u);
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", CCRC::CalcFileCRC(g_data + "/crc/check.txt"));
    EXPECT_STREQ(text, "cbf43926");
}

TEST(CRC, FastCrcCoversSizeAndContentOfSmallFiles)
{
    // CRC-32 of the 8-byte little-endian size 9 followed by "123456789".
    EXPECT_EQ(CCRC::CalcFileFastCRC(g_data + "/crc/check.txt"), 0x85A458E8u);
    EXPECT_NE(CCRC::CalcFileFastCRC(g_data + "/crc/check.txt"), CCRC::CalcFileCRC(g_data + "/crc/check.txt"));
}

TEST(CRC, UnreadableFilesGiveZero)
{
    // Null, empty, missing and folder paths all give 0. An empty file has a full CRC of 0 as well,
    // so that result alone does not prove a failure.
    const char* paths[] = {nullptr, "", "no/such/file.bin", GAME_TEST_FILE("/crc")};
    for (const char* path : paths)
    {
        EXPECT_EQ(CCRC::CalcFileCRC(path), 0u) << (path ? path : "null");
        EXPECT_EQ(CCRC::CalcFileFastCRC(path), 0u) << (path ? path : "null");
    }
}

TEST_F(CRCFiles, FastCrcSamplesBlocksOfBigFiles)
{
    const size_t size = 200000;
    std::vector<unsigned char> bytes = pattern(size);
    const std::string path = write("big.bin", bytes);
    const uint32_t fast = CCRC::CalcFileFastCRC(path);
    const uint32_t full = CCRC::CalcFileCRC(path);
    EXPECT_NE(fast, 0u);
    EXPECT_NE(fast, full);

    struct SChange
    {
        size_t offset;
        bool seenByFast;
    };
    // With 200000 bytes the quarter points are 50000, 100000 and 150000. The change at 104095 is
    // the last byte of the 4096 that start at the middle, and 199999 is the last byte of the file.
    const SChange changes[] = {
        {0, true},
        {size / 4 + 100, true},
        {size / 2 + 4095, true},
        {size / 4 * 3, true},
        {size - 1, true},
        {10000, false}, // between the first two blocks
    };
    for (const SChange& change : changes)
    {
        std::vector<unsigned char> changed = bytes;
        // XOR with a nonzero value changes the byte whatever it held. CRC-32 detects any change
        // within one byte, so the full checksum is certain to differ.
        changed[change.offset] ^= 0x5A;
        const std::string other = write("changed.bin", changed);
        EXPECT_EQ(CCRC::CalcFileFastCRC(other) != fast, change.seenByFast) << change.offset;
        EXPECT_NE(CCRC::CalcFileCRC(other), full) << change.offset;
    }

    // A byte more changes the size, and so the checksum.
    bytes.push_back(0);
    EXPECT_NE(CCRC::CalcFileFastCRC(write("longer.bin", bytes)), fast);
    // An empty file is readable: its fast checksum is that of the size alone.
    EXPECT_EQ(CCRC::CalcFileFastCRC(write("empty.bin", {})), 0x6522DF69u);
    EXPECT_EQ(CCRC::CalcFileCRC(write("empty.bin", {})), 0u);
}

TEST_F(CRCFiles, FullCrcReadsFilesLargerThanItsBuffer)
{
    std::vector<unsigned char> bytes = pattern(300000);
    const std::string path = write("large.bin", bytes);
    uint32_t expected = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
    {
        expected ^= byte;
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            expected = (expected >> 1) ^ (0xEDB88320u & (0u - (expected & 1u)));
    }
    EXPECT_EQ(CCRC::CalcFileCRC(path), ~expected);
}

TEST(CRC, FnvHashIsFnv1)
{
    struct SCase
    {
        const char* text;
        uint32_t hash;
    };
    // FNV-1 multiplies before it XORs in each byte; FNV-1a does the reverse and gives other
    // values. With no bytes the seed comes back unchanged, as the empty text shows.
    const SCase cases[] = {{"", 0x811C9DC5u}, {"a", 0x050C5D7Eu}, {"foobar", 0x31F0B262u}};
    for (const SCase& c : cases)
        EXPECT_EQ(CCRC::calcFNVHash(c.text, std::strlen(c.text), 0x811C9DC5u), c.hash) << c.text;
    EXPECT_EQ(CCRC::calcFNVHash("foobar", 6), 0x31F0B262u);

    // Hashing in two steps equals one step when the first result seeds the second.
    const unsigned char record[9] = {1, 0, 0, 0, 2, 0, 0, 0, 0x80};
    EXPECT_EQ(CCRC::calcFNVHash(record + 4, 5, CCRC::calcFNVHash(record, 4)), CCRC::calcFNVHash(record, 9));
    // Null data hashes nothing even with a length of 4, and the seed 77 is returned.
    EXPECT_EQ(CCRC::calcFNVHash(nullptr, 4, 77u), 77u);
}
