#pragma once
// The byte form of the simple text encoding. Only a 28-byte header goes
// through RSA with the caller's key; the text is XORed with a random key of
// 8 to 16 bytes that turns by one bit after every block, between two runs of
// random bytes. The checksum is no MAC: this hides a text from a casual
// reader and nothing more, and must never carry passwords or session data.
//
// Header (28 bytes, little-endian, before RSA):
//   0  int32  checksum of the text        4  int32  T, bytes with the zero
//   8  16     XOR key (first K bytes)     24 int8   K, 8 to 16
//   25 zero                               26 int16  L, 127 to 255
// Byte form:
//   int32 H | H bytes: the RSA-encoded header | L random bytes
//   | K × ceil(T / K) bytes: the XOR blocks | R random bytes (127 to 255)
#include "online/cipher/RsaKey.h"

#include <cstddef>
#include <cstdint>

constexpr int kSimpleHeaderSize = 28;
constexpr int kSimpleKeyField = 16;
constexpr int kSimpleMinKey = 8;
constexpr int kSimpleMaxKey = 16;
constexpr int kSimpleMinFiller = 127;
constexpr int kSimpleMaxFiller = 255;

// Sum of b(i) for odd i and -2 × b(i) for even i over unsigned bytes, in
// 32-bit arithmetic that wraps ("abc" with its zero: -294).
int32_t cSimpleChecksum(const uint8_t* text, size_t count);

// Rotates the K key bytes, one little-endian number, left by one bit.
void cTurnSimpleKey(uint8_t* key, int count);

// floor(T / 16) × 16 + the encoded header + 548: always enough for the byte
// form of T bytes (0 for a key without words).
int64_t cGetSimpleEncodedSize(const SRSAKey& key, int64_t t);

// The byte form of T text bytes; 0 when it does not fit the capacity.
int cSimpleEncodeBytes(const SRSAKey& key, const uint8_t* text, int t, uint8_t* output, int capacity);
// T on success; 0 when the header does not decode to fields in their ranges
// that fit the data, the body does not fit the capacity, or the text's
// checksum or terminator is wrong (a wrong key or damaged data). The output
// receives every decoded block, the trailing filler included.
int cSimpleDecodeBytes(const SRSAKey& key, const uint8_t* data, int length, uint8_t* output, int capacity);

// L random bytes, the XOR blocks, R random bytes: the bytes written, or 0
// when the text did not fit.
int cSimpleEncodeBody(int l, const uint8_t* text, int t, const uint8_t* key, int k, uint8_t* output, int capacity);
// Skips L bytes and decodes every block behind them: the bytes written, or 0
// when nothing lies behind the filler or the capacity ran out.
int cSimpleDecodeBody(int l, const uint8_t* body, int length, const uint8_t* key, int k, uint8_t* output, int capacity);
