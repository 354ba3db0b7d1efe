/*
 * Splits a console line into a command name and argument words, and turns a word into a typed
 * value. parseLine() resets its outputs first and fills the line only on success, so a refused
 * line leaves an empty one beside the error text. makeArgument() chooses by the expected type's
 * name between readInteger(), readFloat() and plain text.
 */
#include "platform/console/ConsoleLine.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace console
{
namespace
{
// A zero byte passes as a space here, so parseLine() tests for zero before it skips spaces. Bytes
// from 0x80 up count as word characters.
bool isSpace(unsigned char c) { return c == ' ' || c < 0x20 || c == 0x7F; }
} // namespace

bool parseLine(const char* text, size_t length, SConsoleLine& line, std::string& error)
{
    line = SConsoleLine();
    error.clear();
    if (length > MAX_LINE)
    {
        error = "the line is longer than " + std::to_string(MAX_LINE) + " characters";
        return false;
    }
    if (length > 0 && !text)
    {
        error = "no text";
        return false;
    }
    std::vector<std::string> words;
    size_t i = 0;
    while (i < length)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0)
        {
            error = "a zero byte in the line";
            return false;
        }
        if (isSpace(c))
        {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"')
        {
            // The text may lack a terminator, so the search is bounded by length; i < length keeps
            // the count from wrapping below zero.
            const char* close = static_cast<const char*>(std::memchr(text + i + 1, '"', length - i - 1));
            if (!close)
            {
                error = "a quote is not closed";
                return false;
            }
            word.assign(text + i + 1, close);
            if (word.find('\0') != std::string::npos)
            {
                error = "a zero byte in the line";
                return false;
            }
            // Steps past the closing quote: in say "a b" the quotes are at 4 and 8, the word is a
            // b, and i becomes 9, the end of the line.
            i = static_cast<size_t>(close - text) + 1;
            if (i < length && !isSpace(static_cast<unsigned char>(text[i])))
            {
                error = "a quoted word runs on into another";
                return false;
            }
        }
        else
        {
            // A zero byte ends the word here, and the outer loop then refuses the line.
            while (i < length && !isSpace(static_cast<unsigned char>(text[i])))
            {
                if (text[i] == '"')
                {
                    error = "a quote inside a word";
                    return false;
                }
                word.push_back(text[i++]);
            }
        }
        words.push_back(std::move(word));
    }
    // A blank line is a success with an empty name, which the caller has to expect.
    if (words.empty())
        return true;
    if (words.front().empty())
    {
        error = "an empty command name";
        return false;
    }
    line.name = std::move(words.front());
    line.words.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    return true;
}

bool readInteger(const std::string& word, int& value)
{
    if (word.empty() || word.size() > 16)
        return false;
    const char* begin = word.c_str();
    // strtoll would skip leading spaces, so the first character must be a digit or a sign with a
    // digit after it. For a lone "-", begin[1] is the terminator and the test fails.
    if (!(std::isdigit(static_cast<unsigned char>(begin[0])) ||
          ((begin[0] == '-' || begin[0] == '+') && std::isdigit(static_cast<unsigned char>(begin[1])))))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    // "12x" stops at the x, and 2147483648 fits a long long but exceeds INT_MAX; both are refused
    // and value stays untouched.
    if (errno != 0 || *end != '\0' || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool readFloat(const std::string& word, float& value)
{
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    const float number = std::strtof(word.c_str(), &end);
    // strtof accepts "inf" and "nan" without setting errno, so the finite test is what refuses
    // them.
    if (errno != 0 || *end != '\0' || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

std::unique_ptr<IType> makeArgument(const std::string& word, const char* expectedType)
{
    if (expectedType && std::strcmp(expectedType, typeName<int>()) == 0)
    {
        int number = 0;
        if (readInteger(word, number))
            return std::make_unique<TCType<int>>(number);
    }
    else if (expectedType && std::strcmp(expectedType, typeName<float>()) == 0)
    {
        float number = 0.0f;
        if (readFloat(word, number))
            return std::make_unique<TCType<float>>(number);
    }
    return std::make_unique<TCType<const char*>>(word.c_str());
}
} // namespace console
