#pragma once
// File checksums compared with the lists of the master service, and the FNV
// hash used for small cache keys. Files are read through CPather::open, so a
// path matches its file whatever its letter case and separators.
#include <cstddef>
#include <cstdint>
#include <string>

class CCRC
{
public:
    // Prepares the CRC tables; harmless to call again, from any thread.
    static void crc_init();

    // The CRC-32 (zlib's polynomial) of the whole file; 0 when the file
    // cannot be read (or is empty).
    static uint32_t CalcFileCRC(const char* path);
    static uint32_t CalcFileCRC(const std::string& path) { return CalcFileCRC(path.c_str()); }

    // A cheaper checksum of big files, never equal by design to
    // CalcFileCRC: the CRC-32 over the file size (8 bytes, little-endian)
    // followed by the whole file when it is at most 5 blocks of 4096 bytes,
    // else by five 4096-byte blocks taken at 0, 1/4, 1/2 and 3/4 of the size
    // and at the end. 0 when the file cannot be read.
    static uint32_t CalcFileFastCRC(const char* path);
    static uint32_t CalcFileFastCRC(const std::string& path) { return CalcFileFastCRC(path.c_str()); }

    // 32-bit FNV-1 over length bytes: for each byte, multiply by 16777619,
    // then XOR the byte. The usual start value is 0x811c9dc5.
    static uint32_t calcFNVHash(const void* data, size_t length, uint32_t start = 0x811c9dc5u);

    // Block size and block count of CalcFileFastCRC.
    static constexpr size_t FAST_BLOCK = 4096;
    static constexpr size_t FAST_BLOCKS = 5;
};
