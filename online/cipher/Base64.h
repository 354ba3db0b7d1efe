#pragma once
// Base64 of the cipher texts: the standard alphabet, "=" padding, no line
// breaks.
#include <cstddef>
#include <cstdint>
#include <string>

std::string cBase64Encode(const uint8_t* bytes, size_t count);

// Decodes into at most capacity bytes and returns how many were written. A
// text whose length is 0 or not a multiple of 4 gives none. Characters
// outside the alphabet, "=" included, read as zero bits; each group of four
// gives its first byte unless its second character is "=", its second unless
// the third is "=", its third unless the fourth is "=".
size_t cBase64Decode(const char* text, size_t length, uint8_t* output, size_t capacity);
