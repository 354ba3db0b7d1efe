#pragma once
// The console's command lines: a line is split into its command name and
// argument words, and a word becomes the typed value a command takes.
#include "platform/console/Functor.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace console
{
// Longest line the console reads; a longer one is refused whole.
inline constexpr size_t MAX_LINE = 1024;

struct SConsoleLine
{
    std::string name;               // empty for a blank line
    std::vector<std::string> words; // the arguments, in order
};

// Splits text (length bytes, not necessarily terminated) at spaces and tabs;
// a word in double quotes may hold spaces, and "" is an empty word. Line
// ends and other control bytes count as spaces. False with an error text for
// an unclosed quote, a quote inside a word, an empty command name (""), a
// line longer than MAX_LINE or a zero byte.
bool parseLine(const char* text, size_t length, SConsoleLine& line, std::string& error);

// The whole word as a 32-bit decimal integer, or as a finite float.
bool readInteger(const std::string& word, int& value);
bool readFloat(const std::string& word, float& value);

// The value a command whose argument has the type named expectedType gets
// from word: an int or a float when the word reads as one, else the word as
// text (which the command then refuses unless it takes text). The text value
// points into word, which must outlive it.
std::unique_ptr<IType> makeArgument(const std::string& word, const char* expectedType);
} // namespace console
