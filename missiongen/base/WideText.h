#pragma once
// Byte texts of the generator as UTF-16: UTF-8 is decoded (characters
// beyond U+FFFF become surrogate pairs); a byte that is not part of a valid
// UTF-8 sequence stands for the character of its own value, so no text is
// lost and ASCII passes unchanged.
#include <string>
#include <string_view>

namespace MissionGeneratorSpace
{
std::u16string toWide(std::string_view text);
// UTF-16 as UTF-8 for the log and the byte texts; a lone surrogate is
// written as the three bytes of its own value.
std::string toUtf8(std::u16string_view text);
} // namespace MissionGeneratorSpace
