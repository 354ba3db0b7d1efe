#pragma once
// The compiled-unit file (".scb"): a compiled unit kept on disk so that a
// script need not be compiled on every start. Little-endian, no padding,
// texts without terminator:
//   format 4 (1) | version stamp (4) | include count (2) | includes:
//     {name length (2, >= 1) | name | stamp (4) | relative (1)}
//   | definitions stamp (4) | valid (1) | instruction count (4) | instructions:
//     {opcode (1) | operand | location (4)}
//   | function count (4) | functions:
//     {name | argument count (1) | argument names | value count (2) |
//      values (4 each) | flags 1, 2, 3 (1 each) | entry (4) | extra (4) | flag 5 (1)}
// An operand is the descriptor's operand width of low bytes, widened on
// reading the way its instruction reads it (zero for unsigned and float
// loads and bit fields, sign for signed loads, offsets and jumps); a
// REFERENCE stores its reference's kind (1), scrambled name and own data.
// Names are scrambled texts: length (1), bytes XORed with a 64-entry key
// table at a running 6-bit name key.
//
// Writer and reader are mirrors: a unit written and read back runs exactly
// like the fresh one. The writer refuses a unit it could not store that
// way; the reader refuses any file it cannot trust (the source is then
// compiled afresh).
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>

class CECodeUnit;

constexpr uint8_t kUnitFileFormat = 4;
constexpr uint32_t kUnitFileVersionMask = 0x30000;

// The stored version stamp of a compiler version (0 without a compiler).
constexpr uint32_t unitFileVersionStamp(int32_t version) { return static_cast<uint32_t>(version) ^ kUnitFileVersionMask; }

// The start of the name key for a unit file: the low 6 bits of the 64-bit
// FNV-1a hash of the text after the path's last "\", 0 without one.
uint8_t unitFileNameKey(const std::string& unitPath);

// Writes one scrambled text and advances the name key per byte; false,
// with nothing written, for a text longer than 255 bytes.
bool writeScrambledText(FILE* file, const std::string& text, uint8_t& nameKey);
// Reads one scrambled text; false when the stream ends first.
bool readScrambledText(std::istream& in, std::string& text, uint8_t& nameKey);

// Writes the whole unit (setting its version stamp from its compiler).
// False, with nothing written, when the unit cannot be stored faithfully:
// an operand its width or widening would change, a name longer than 255
// bytes, an empty or overlong include name, too many includes, arguments
// or values, or a REFERENCE without a reference. False as well when the
// file reports a write error.
bool writeCodeUnit(CECodeUnit& unit, FILE* file, uint8_t& nameKey);

// Fills an empty unit from the stream; the unit's compiler rebuilds the
// references (its current symbol table is the unit's during the read and
// none afterwards). False on a format other than 4, a version other than
// the compiler's, a missing compiler, an empty include name, counts the rest
// of the stream cannot hold, an unknown opcode, a jump, call, copy or entry
// outside the instructions, a reference kind or name the compiler refuses,
// a repeated function name, or a short or damaged stream. A unit left by a
// failed read is only fit for discarding.
bool readCodeUnit(CECodeUnit& unit, std::istream& in, uint8_t& nameKey);
