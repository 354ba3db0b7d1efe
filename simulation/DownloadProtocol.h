#pragma once
// The mission-file download protocol, one TCP connection carrying requests
// strictly one after another. Every word is unsigned 32-bit little-endian.
//   request: {type 1, name length with its zero, request id, 0}, the name
//   answer:  {type 2, file size (0 on error), request id, status 1 OK / 2 error},
//            then the file's bytes (OK only)
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
namespace Download
{
constexpr uint32_t kRequest = 1;
constexpr uint32_t kAnswer = 2;
constexpr uint32_t kOk = 1;
constexpr uint32_t kError = 2;
constexpr size_t kHeaderSize = 16;
// The file's bytes go in pieces of this size.
constexpr uint32_t kPiece = 8192;
// A request name longer than this (its zero included) is refused unread.
constexpr uint32_t kMaxName = 1024;

inline uint32_t word(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void putWord(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace Download
} // namespace SimulationSystem
