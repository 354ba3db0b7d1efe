#pragma once
// The frontend's body codec: request bodies and reply texts travel as base64
// (standard alphabet, "=" padding, no line breaks) of scrambled bytes. The
// scrambler works on groups of 4 bytes, padding its input with filler bytes;
// the master service speaks the same codec.
#include <cstdint>
#include <string>
#include <vector>

namespace NetConsoleSpace
{
// Pads to a multiple of 4 with filler bytes and scrambles group by group.
std::vector<uint8_t> scrambleBytes(const uint8_t* bytes, size_t count);
// Undoes scrambleBytes in place; false (and nothing changed) for a length
// that is not a multiple of 4 or an empty input.
bool unscrambleBytes(std::vector<uint8_t>& bytes);

// The base64 of the scrambled text with its terminating zero byte.
std::string encodeWebText(const std::string& text);
// The text in base64 of scrambled bytes, up to the first zero byte. False
// when the text is empty, not strict base64 (length a multiple of 4, only
// alphabet characters, "=" only at the end) or decodes to a byte count that
// is not a multiple of 4.
bool decodeWebText(const std::string& encoded, std::string& text);

// Strict base64 of any bytes, and its reverse (false as decodeWebText's
// base64 rule says).
std::string base64Encode(const uint8_t* bytes, size_t count);
bool base64Decode(const std::string& text, std::vector<uint8_t>& bytes);
} // namespace NetConsoleSpace
