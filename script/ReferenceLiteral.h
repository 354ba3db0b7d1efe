#pragma once
// Literal constants of the script language and the number readers behind
// them. The readers follow the C runtime's strtol family as it behaves where
// long is 32 bits (decimal literals saturate at the int range), whatever the
// host's long width, locale or C library: compiled units and scripts must
// read the same everywhere.
#include <cstdint>
#include <string>
#include <string_view>

// strtol with a 32-bit long: leading blanks and a sign, base 0 picks 16 for
// "0x", 8 for a leading 0, else 10; base 16 skips an "0x" prefix. Out of
// range saturates; no digits gives 0.
int32_t parseSignedLong32(std::string_view text, int base);
// strtoul with a 32-bit long: out of range gives 0xFFFFFFFF; a minus sign
// negates modulo 2^32.
uint32_t parseUnsignedLong32(std::string_view text, int base);
// strtoull: out of range gives 2^64 - 1.
uint64_t parseUnsignedLong64(std::string_view text, int base);
// strtod over the leading part of text; 0 when none, +-inf beyond range.
double parseDouble(std::string_view text);

// Replaces the escapes of a string or character literal in place: "\n",
// "\t" and the other letters of the escape table, and numeric escapes of up
// to four characters ("\x41", "\101" decimal, "\0101" octal). An unknown
// escape is kept as written.
void replaceEscapes(std::string& text);

struct SLiteral
{
    uint64_t m_uPayload = 0;
    uint8_t m_uKind = 0; // EValueKind with flags
    bool m_bString = false; // m_sText holds the text; kind VK_TYPED
    std::string m_sText;
};

// The value of a literal's source text: "NULL", a string, a character, a
// hexadecimal (unsigned int), binary (unsigned char) or decimal/octal (int)
// integer, a float (with "f") or a double. A text that is not a number reads
// as what the number reader makes of its leading part.
SLiteral parseLiteral(std::string_view text);
