#pragma once
// Numbers in generator texts: values stay text and are read on demand the
// way the C library reads them, and printed back with printf's forms.
#include <cstdint>
#include <string>

namespace MissionGeneratorSpace
{
// atoi: leading white space, an optional sign, the digits up to the first
// other character; 0 without digits. Out-of-range values keep their low 32
// bits, as the C library's conversion gives them.
int32_t readInt(const char* text);
// readInt of the count characters at that place of the text (fewer at its
// end); 0 past its end.
int32_t readIntAt(const std::string& text, size_t at, size_t count);
// strtod of the whole text (0.0 without a number).
double readDouble(const char* text);
// atof narrowed to float; values beyond the float range become infinite.
float readFloat(const char* text);

// "%d", "%f" (six decimals, never cut) and the unsigned 32-bit decimal of an
// id ("%lu" of an int32, so -1 prints 4294967295).
std::string formatInt(int32_t value);
std::string formatFloat(double value);
std::string formatId(int32_t value);
// "%2.2d": at least two digits, so 7 prints "07".
std::string formatTwoDigits(int32_t value);

// Additions that wrap at 32 bits, as id arithmetic on the generator's ids does.
inline int32_t addWrapped(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
} // namespace MissionGeneratorSpace
