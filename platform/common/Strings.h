#pragma once
// Small text helpers.
#include <cstddef>
#include <string>

// Bounded copy: copies src into dst, at most size - 1 characters, and always
// ends dst with a zero. A null src copies "". Writes nothing when size <= 0
// or dst is null. Returns dst.
char* strcpy_t(char* dst, const char* src, int size);

// Two texts equal but for the letter case of ASCII letters (names of keys,
// configurations and classes compare so). Null texts are never equal.
bool sameTextIgnoringCase(const char* a, const char* b);

// Outside text as a trace line can show it: in double quotes, at most shown
// bytes of it, each byte outside printable ASCII as \xNN; a cut text ends in
// "..." and its length in bytes: "abc..." (100000 bytes).
std::string readableText(const char* text, size_t length, size_t shown = 40);

// True when a step of path between '/' or '\' separators is exactly "..":
// the one step that climbs out of the folder a relative name is read in.
// Empty steps and names that merely contain dots ("..a", "a..") are not.
bool hasParentStep(const std::string& path);

// The value of c as a digit of a base up to 36: '0'-'9' are 0-9, the ASCII
// letters of either case 10-35; any other character is 99, at or above
// every base, so that "digit < base" alone decides.
int digitValue(char c);
