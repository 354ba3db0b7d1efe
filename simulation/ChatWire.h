#pragma once
// The radio message of the chat object's packet slot 10 and its bounded
// reader. Little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
// The out message that carries a chat line to the game (a table text).
constexpr int32_t OUT_MSG_CHAT_TEXT = 34;

// A radio message as it travels in slot 10: speaker and target ids, the
// phrase point (x, y, z, w), the parameter text (at most 255 bytes) and the
// phrase name.
struct SRadioPacket
{
    int32_t speakerId = -1;
    int32_t targetId = -1;
    double point[4] = {};
    std::string parameters;
    std::string phraseName;
};
// i32 speaker, i32 target, 4 x f64, u8 n, n bytes, i32 m, m bytes (the name
// with its zero). The parameters are cut to 255 bytes.
std::vector<uint8_t> encodeRadioPacket(const SRadioPacket& packet);
// False for a packet shorter than its fixed fields or its parameter text.
// A name length of 128 or more, or one the bytes do not hold or that does
// not end in its zero, leaves the name empty and is not read.
bool decodeRadioPacket(const uint8_t* bytes, size_t size, SRadioPacket& out);

} // namespace SimulationSystem
