#pragma once
// The key text of an SRSAKey: the exponent's words, then the modulus's, each
// word as 4 hexadecimal digits (most significant digit first), the words of
// each number from word 0 upwards. A key of b bits is b / 2 characters.
//   exponent 0x0003 0x0000, modulus 0x1A2B 0x0000  ->  "000300001A2B0000"
#include "online/cipher/RsaKey.h"

#include <string>

// Longest key text read: two numbers of 512 words (an 8192-bit key), so that
// every product of the block encoding stays within the number routines.
constexpr size_t kMaxKeyTextLength = 4096;

// Reads a key text in either case. The first half gives the exponent, the
// second the modulus, L / 8 words each; a group of four characters gives the
// value of its leading hexadecimal digits (0 when there are none). A text
// whose length is below 8, above kMaxKeyTextLength or not a multiple of 8
// is refused: false, and the key is left empty.
bool cKeyFromText(const char* text, SRSAKey& key);

// Upper-case digits.
std::string cKeyToText(const SRSAKey& key);
