/*
 * Computes file checksums with zlib and a small hash over memory. Both file checksums go through
 * one helper that opens the file, accepts only regular files and passes the handle and size to a
 * callback. The callback either reads everything or samples blocks, feeding one running CRC.
 * Failures come back as 0, so callers cannot tell them from a checksum that happens to be 0.
 */
#include "platform/common/CRC.h"

#include "platform/core/Pather.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace
{
// Lets the owning pointer close the file on every return path of the callbacks.
struct CFileCloser
{
    void operator()(FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};

uint32_t crcOf(uint32_t crc, const unsigned char* data, size_t size)
{
    // zlib takes uInt lengths; feed it in pieces that always fit.
    while (size > 0)
    {
        // The CRC carries over from piece to piece, so splitting does not change the result: 3 GiB
        // goes in as three pieces.
        const uInt piece = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
        crc = static_cast<uint32_t>(crc32(crc, data, piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

// The size of a regular file, or -1 (a folder, a device, a failed query).
long long fileSize(FILE* file)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long long>(info.st_size);
}

using TFile = std::unique_ptr<FILE, CFileCloser>;

// What checksum(file, size) gives for the named regular file, opened for
// reading; 0 for no path, a file that does not open, or what is no regular
// file.
template <class Checksum> uint32_t checksumOfFile(const char* path, const Checksum& checksum)
{
    if (!path)
        return 0;
    const TFile file(CPather::open(path, "rb"));
    if (!file)
        return 0;
    const long long size = fileSize(file.get());
    if (size < 0)
        return 0;
    return checksum(file.get(), size);
}
} // namespace

void CCRC::crc_init()
{
    (void)get_crc_table();
}

uint32_t CCRC::CalcFileCRC(const char* path)
{
    return checksumOfFile(path, [](FILE* raw, long long) -> uint32_t {
        // This start value is 0, which is also what an empty file returns.
        uint32_t crc = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
        std::vector<unsigned char> buffer(65536);
        size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), raw)) > 0)
            crc = crcOf(crc, buffer.data(), got);
        // A read error (a folder, a vanished file) makes the file unreadable.
        return std::ferror(raw) ? 0u : crc;
    });
}

uint32_t CCRC::CalcFileFastCRC(const char* path)
{
    return checksumOfFile(path, [](FILE* raw, long long size) -> uint32_t {
        // Shifting fixes the byte order whatever the machine's own: size 4097 gives 0x01, 0x10 and
        // six zeros.
        unsigned char sizeBytes[8];
        for (int i = 0; i < 8; ++i)
            sizeBytes[i] = static_cast<unsigned char>(static_cast<unsigned long long>(size) >> (8 * i));
        uint32_t crc = crcOf(static_cast<uint32_t>(crc32(0L, Z_NULL, 0)), sizeBytes, sizeof(sizeBytes));

        const long long block = static_cast<long long>(FAST_BLOCK);
        std::vector<unsigned char> buffer(FAST_BLOCK * FAST_BLOCKS);
        if (size <= block * static_cast<long long>(FAST_BLOCKS))
        {
            const size_t got = std::fread(buffer.data(), 1, static_cast<size_t>(size), raw);
            // A short read means the size already in the CRC no longer matches the contents.
            if (got != static_cast<size_t>(size))
                return 0;
            return crcOf(crc, buffer.data(), got);
        }
        // Dividing before multiplying is part of the checksum: size 20483 gives 15360 for the
        // fourth offset, not 15362. Just above the limit the last two blocks overlap, as with size
        // 20481, where they start at 15360 and 16385.
        const long long offsets[FAST_BLOCKS] = {0, size / 4, size / 2, size / 4 * 3, size - block};
        for (long long offset : offsets)
        {
            if (fseeko(raw, static_cast<off_t>(offset), SEEK_SET) != 0)
                return 0;
            if (std::fread(buffer.data(), 1, FAST_BLOCK, raw) != FAST_BLOCK)
                return 0;
            crc = crcOf(crc, buffer.data(), FAST_BLOCK);
        }
        return crc;
    });
}

uint32_t CCRC::calcFNVHash(const void* data, size_t length, uint32_t start)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Passing an earlier result as start continues that hash over further data. Null data returns
    // start unchanged.
    uint32_t hash = start;
    if (!bytes)
        return hash;
    for (size_t i = 0; i < length; ++i)
    {
        // The order matters: XOR before multiplying would be FNV-1a and give different hashes.
        hash *= 16777619u;
        hash ^= bytes[i];
    }
    return hash;
}
