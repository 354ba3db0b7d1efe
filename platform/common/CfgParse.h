#pragma once
// Internals of the configuration text syntax shared by the reader and its
// writer: the parser, value records and the quoting rules. Not for use
// outside platform/common.
#include <cstddef>
#include <string>

#include "platform/common/CfgReader.h"

namespace cfg
{
// A value record with its Text and Source in one allocation, its numeric
// readings filled in. Freed with freeValue.
SCFGValue* newValue(const char* text, size_t textLength, const char* source, size_t sourceLength, bool quoted);
void freeValue(SCFGValue* value);

// ASCII case-insensitive equality (locale-independent).
bool equalsNoCase(const char* a, const char* b);

// What the writer puts out for a text so that it reads back as that text.
std::string writtenName(const std::string& name);
std::string writtenValue(const std::string& text);
std::string writtenTitle(const std::string& title);

// Line breaks and control characters other than tab cannot appear in a value.
bool isWritableText(const char* text);

// Parses a whole text into reader. On a fault returns false with the message
// "<sourceName>:<line>: <what>" in error and the line in line.
bool parseText(CFGREADER& reader, const char* text, size_t length, const std::string& sourceName,
               std::string& error, int& line);
// Parses valueText as the right-hand side of "name = ..." into var, which must
// have no values yet. On a fault returns false with the fault in error.
bool parseValues(CFGVARIABLE& var, const char* valueText, std::string& error);
} // namespace cfg
